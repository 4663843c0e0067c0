#pragma once

#include "Code/UI/OZScreenController.h"

/// The modal "Loading" screen: a dark backdrop that swallows touches, the
/// localized "Loading" text, a spinner turning once every 4 s and, when a cancel
/// callback is given, a "Cancel" button. The layout "LoadingScreen" places the
/// three by name ("LoadingLabel", "Spinner", "CancelButton"). One loading screen
/// at a time is known globally (from Show until Hide, a cancel or any other
/// dismissal); it is auto-delete. Main thread only.
class OZLoadingScreen : public OZScreenController {
public:
    /// Seconds of one turn of the spinner.
    static constexpr float kSpinSeconds = 4.0f;

    /// A loading screen with the cancel callback (owned; null: no cancel button).
    explicit OZLoadingScreen(OZCallback* cancelCallback = nullptr);
    /// Deletes the cancel callback; no longer the global loading screen.
    ~OZLoadingScreen() override;

    /// A new loading screen with the callback becomes the global one and is shown
    /// in the screen layer. Returns it.
    static OZLoadingScreen* Show(OZCallback* cancelCallback);
    using OZScreenController::Show;
    /// Dismisses the global loading screen (no completion) and forgets it; nothing
    /// without one.
    static void Hide();
    /// The global loading screen, or null.
    static OZLoadingScreen* GetCurrent();

    /// The backdrop with its label, spinner and optional button (see the class).
    OZView* LoadView() override;
    /// No longer the global loading screen.
    void WillDismiss() override;
    /// "Cancel": forgets the global screen, calls the cancel callback (no data),
    /// then dismisses without a completion.
    void OnCancel(const OZCallbackData* data);

private:
    OZCallback* mpCancelCallback = nullptr;
};
