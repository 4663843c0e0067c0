/*
 * Turns presses on the title menu into a switch of the menu's child mode, another menu screen or a
 * web page. ViewDidLoad connects the buttons by name through Wire, so a button absent from the
 * view info is passed over. DidPresent and DidDismiss add and remove the two message listeners as
 * a pair, with mListening recording whether they are in place. The difficulty listener completes
 * the path that OnPlayButton starts when no difficulty has been chosen yet.
 */
#include "Game/Menus/OZTitleScreen.h"

#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZUIStyle.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZTitleMode.h"

namespace {

/// The menu's switch to a child mode (nothing without a menu mode).
void SetMenuChildMode(int id)
{
    if (OZMenuMode* menu = OZMenuMode::GetInstance()) {
        menu->SetChildMode(id);
    }
}

} // namespace

OZTitleScreen::OZTitleScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "Title";
    // The views do not outlive a dismissal, so anything set on them, handlers included, has to be
    // set in ViewDidLoad again.
    mDeleteRootViewOnDismiss = true;
    mDismissWipeType = OZUIStyle::IrisWipe;
    mWipeColor = OZColor(0, 0, 0, 255);
}

OZView* OZTitleScreen::Wire(const char* name, void (OZTitleScreen::*handler)(const OZCallbackData*))
{
    OZControl* control = OZFindMenuView<OZControl>(mpRootView, name);
    // The event is TouchUpInside, so a press counts when the finger lifts within the button. The
    // result is null when the name is missing or is not a control.
    if (control != nullptr) {
        control->AddEventCallback(OZMakeCallback(this, handler), OZControlEvent::TouchUpInside);
    }
    return control;
}

void OZTitleScreen::ViewDidLoad()
{
    Wire("PlayButton", &OZTitleScreen::OnPlayButton);
    Wire("MultiplayButton", &OZTitleScreen::OnMultiplayButton);
    Wire("TwitterButton", &OZTitleScreen::OnTwitterButton);
    Wire("FacebookButton", &OZTitleScreen::OnFacebookButton);
    Wire("CloseButton", &OZTitleScreen::OnCloseButton);
    Wire("SpinButton", &OZTitleScreen::OnSpinButton);
    OZSetButtonSound(Wire("OptionsButton", &OZTitleScreen::OnOptionsButton), "DrawerOpen");
    OZSetButtonSound(Wire("AchievementsButton", &OZTitleScreen::OnAchievementsButton), "DrawerOpen");
    OZSetButtonSound(Wire("InfoButton", &OZTitleScreen::OnInfoButton), "DrawerOpen");
    // Looked up as a plain view: it is only hidden and gets no handler.
    if (OZView* replays = mpRootView->FindChildByName("ReplaysButton")) {
        replays->SetHidden(true);
    }
    OZPlaySpotlightSweep(mpRootView->FindChildByName("Spotlight"));
    // The chest game is complete but no screen of the front end leads to it.
    if (OZView* spin = mpRootView->FindChildByName("SpinButton")) {
        spin->SetHidden(true);
    }
}

void OZTitleScreen::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    // The flag keeps a second presentation without a dismissal between from adding the listeners
    // twice, which would run each handler twice per message.
    if (gpMessageMgr != nullptr && !mListening) {
        gpMessageMgr->AddListener(OZMsg::LanguageChanged(), OZMakeCallback(this, &OZTitleScreen::OnLanguageChanged));
        gpMessageMgr->AddListener(OZGameMsg::DifficultyChanged(),
                                  OZMakeCallback(this, &OZTitleScreen::OnDifficultyChanged));
        mListening = true;
    }
    OZTitleMode* mode = OZTitleMode::GetInstance();
    if (mode != nullptr && mode->IsHeadToHeadRequested()) {
        // Cleared before the set-up opens, so that one request opens it once and a later
        // presentation shows the plain title.
        mode->ClearHeadToHeadRequest();
        OZShowMenuScreen("OZHeadToHeadScreen");
    }
}

void OZTitleScreen::DidDismiss()
{
    // Listeners are removed by their owner, this screen. Without this a message sent after the
    // dismissal would reach handlers whose views are gone.
    if (gpMessageMgr != nullptr && mListening) {
        gpMessageMgr->RemoveListener(OZMsg::LanguageChanged(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::DifficultyChanged(), this);
    }
    mListening = false;
    OZScreenController::DidDismiss();
}

void OZTitleScreen::OnPlayButton(const OZCallbackData* /*data*/)
{
    // Difficulty 0 means none chosen yet. With no player record the difficulty screen opens as
    // well.
    if (gpZubblePlayer != nullptr && gpZubblePlayer->GetDifficulty() != 0) {
        SetMenuChildMode(OZMenuMode::WorldSelect);
    } else {
        OZShowMenuScreen("OZDifficultyScreen");
    }
}

void OZTitleScreen::OnMultiplayButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZHeadToHeadScreen");
}

void OZTitleScreen::OnTwitterButton(const OZCallbackData* /*data*/)
{
    OZOpenMenuSettingURL("MicroblogURL");
}

void OZTitleScreen::OnFacebookButton(const OZCallbackData* /*data*/)
{
    OZOpenMenuSettingURL("SocialNetworkURL");
}

void OZTitleScreen::OnCloseButton(const OZCallbackData* /*data*/) {}

void OZTitleScreen::OnSpinButton(const OZCallbackData* /*data*/)
{
    SetMenuChildMode(OZMenuMode::ChestGame);
}

void OZTitleScreen::OnOptionsButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZOptionsScreen");
}

void OZTitleScreen::OnAchievementsButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZAchievementsScreen");
}

void OZTitleScreen::OnInfoButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZInfoScreen");
}

void OZTitleScreen::OnLanguageChanged(const OZCallbackData* /*data*/)
{
    // Pairs of button name and text key. A new button whose text must follow the language needs a
    // row here.
    static const char* const kButtons[][2] = {
        {"PlayButton", "SINGLE_PLAYER"},
        {"MultiplayButton", "LOCAL_MULTIPLAYER"},
        {"SpinButton", "SpinButton:WinZubbles"},
    };
    for (const auto& entry : kButtons) {
        OZTextButton* button = OZFindMenuView<OZTextButton>(mpRootView, entry[0]);
        OZLabel* label = button != nullptr ? button->GetLabel() : nullptr;
        // Skips a button that is missing or has no label in the tree; the others are still
        // relabelled.
        if (label == nullptr || label->GetParent() == nullptr) {
            continue;
        }
        // Taken out and added back, so that the label is laid out again with its new text.
        OZView* holder = label->GetParent();
        // The holder is read before this call, since the label no longer has a parent afterwards.
        label->RemoveFromParent();
        label->SetProperty(OZViewKey::Text(), OZLocalize(entry[1]));
        holder->AddChild(label);
    }
}

void OZTitleScreen::OnDifficultyChanged(const OZCallbackData* /*data*/)
{
    // Any difficulty change heard while the title is up leads here, not only one that began with
    // the play button.
    SetMenuChildMode(OZMenuMode::WorldSelect);
}
