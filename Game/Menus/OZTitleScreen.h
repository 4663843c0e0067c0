#pragma once

#include "Code/UI/OZScreenController.h"

class OZCallbackData;

/// The screen of menu child mode 0 (view info "Title"), the first thing shown
/// after loading: single play, head-to-head, options, achievements and the
/// information screen, two social buttons, and a spotlight sweeping over the
/// title. While it is up a language change relabels its buttons and a
/// difficulty change (made on the difficulty screen it opened) moves on to the
/// world select screen. The title mode owns it; its view tree is built again on
/// every presentation and goes after each dismissal, under an iris wipe in
/// black. Main thread.
class OZTitleScreen : public OZScreenController {
public:
    OZTitleScreen();

    /// Wires the buttons (the options, achievements and information buttons play
    /// "DrawerOpen"), hides "ReplaysButton" and "SpinButton", starts the sweep.
    void ViewDidLoad() override;
    /// The base's, then the two listeners; a head-to-head set-up asked for by
    /// level play opens now (the request is cleared).
    void DidPresent(OZView* parent) override;
    /// The listeners go, then the base's.
    void DidDismiss() override;

    /// "PlayButton": world select when the player has chosen a difficulty, else
    /// the difficulty screen.
    void OnPlayButton(const OZCallbackData* data);
    void OnMultiplayButton(const OZCallbackData* data);
    void OnTwitterButton(const OZCallbackData* data);
    void OnFacebookButton(const OZCallbackData* data);
    /// Does nothing.
    void OnCloseButton(const OZCallbackData* data);
    /// The chest game (the button is hidden).
    void OnSpinButton(const OZCallbackData* data);
    void OnOptionsButton(const OZCallbackData* data);
    void OnAchievementsButton(const OZCallbackData* data);
    void OnInfoButton(const OZCallbackData* data);
    /// "LanguageChanged": the play, multiplay and spin buttons take their texts
    /// again and are laid out anew.
    void OnLanguageChanged(const OZCallbackData* data);
    /// "DifficultyChanged": world select.
    void OnDifficultyChanged(const OZCallbackData* data);

private:
    /// Wires a button's click when the view info has it; the button or null.
    OZView* Wire(const char* name, void (OZTitleScreen::*handler)(const OZCallbackData*));
    bool mListening = false;
};
