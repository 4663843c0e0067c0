#pragma once

#include "Code/UI/OZScreenController.h"

class OZCallbackData;

/// The title's information menu (view info "InfoMenu"): the credits, the
/// player's manual, the maker's more-games and support pages (the "Game" info's
/// "MoreGamesURL" and "SupportURL") and the store's rating page. Modal;
/// deletes itself after its dismissal. Main thread.
class OZInfoScreen : public OZScreenController {
public:
    OZInfoScreen();

    /// Wires the six buttons ("CloseButton" plays "DrawerClose",
    /// "CreditsButton" "DrawerOpen").
    void ViewDidLoad() override;

private:
    void OnClose(const OZCallbackData* data);
    void OnCredits(const OZCallbackData* data);
    void OnHelp(const OZCallbackData* data);
    void OnMoreGames(const OZCallbackData* data);
    void OnSupport(const OZCallbackData* data);
    void OnRate(const OZCallbackData* data);
};
