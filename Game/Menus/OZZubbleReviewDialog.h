#pragma once

#include "Code/UI/OZScreenController.h"

class OZCallbackData;

/// The game's rate-the-app prompt (view info "ReviewDialog"): a title, a rate
/// button and a close button. The game shows it once per player (the profile's
/// "ReviewDialogShown" is set before it is shown, whatever the answer). Modal;
/// deletes itself after its dismissal. Main thread.
class OZZubbleReviewDialog : public OZScreenController {
public:
    OZZubbleReviewDialog();

    /// Wires "RateButton" and "CancelButton" and gives them and "Title" their
    /// texts: in English the game's own question, "Rate Us" and "No Thanks";
    /// in every other language the generic "RATEAPP", "Ok" and "Cancel".
    void ViewDidLoad() override;
    /// Rates the game (records "ReviewComplete" and opens the store page when
    /// the store id is defined), then dismisses.
    virtual void OnRateButton();
    /// Dismisses; records nothing.
    virtual void OnCloseButton();

    /// The English title's string-table key (also its English text).
    static constexpr const char* kEnglishTitleKey = "Enjoying the zubbles? Would you rate the game?";

private:
    void OnRateClicked(const OZCallbackData* data);
    void OnCloseClicked(const OZCallbackData* data);
};
