#pragma once

#include "Code/UI/OZScreenController.h"

class OZCallbackData;

/// The engine's own first screen (its test mode): the view info and layout
/// "TestScreen", a title and a "Play" button; the button shows an alert. It stands
/// in while a game's first mode shows no screen (OZGame::ShowFirstScreen), and
/// draws with the engine's "System" style set.
class OZTestScreen : public OZScreenController {
public:
    OZTestScreen();

    /// Binds the button "Play" (when the view info has one).
    void ViewDidLoad() override;
    /// The "Play" button: an alert with one "Ok".
    void OnPlay(const OZCallbackData* data);
    /// How many times "Play" was pressed.
    int GetPlayCount() const { return mPlayCount; }

private:
    int mPlayCount = 0;
};
