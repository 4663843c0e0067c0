/*
 * Runs the pause screen: the level is paused once the screen is presented and resumed when it is
 * dismissed, so each way out goes through Dismiss. Restart, exit and an accepted skip share
 * LeaveWith, which sets up a black wipe and passes a completion callback; the game mode changes in
 * that callback and not in the button's handler. The sliders write each new volume both to the
 * game, from which they are filled next time, and to the sound manager, which plays with it.
 */
#include "Game/Play/OZPauseScreen.h"

#include "Code/App/OZAnalytics.h"
#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZDialogController.h"
#include "Code/UI/OZSliderControl.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelSkipPauseDialog.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZTitleMode.h"

namespace {

const char* const kViewInfoName = "PauseScreen";
constexpr int kIrisWipe = 2;

// False without a level mode, so that case is treated as single-player.
bool TwoPlayers()
{
    return gpLevelMode != nullptr && gpLevelMode->IsMultiplayerLevel();
}

void SetLevelPaused(bool paused)
{
    if (gpLevelMode != nullptr) {
        gpLevelMode->SetPaused(paused);
    }
}

bool MusicAudible()
{
    return gpGame != nullptr && gpGame->GetMusicVolume() > 0.0f;
}

// The child mode is chosen before the switch, so the menu mode already knows which menu to open
// when it is entered.
void ToMenus(int child)
{
    if (gpMenuMode != nullptr) {
        gpMenuMode->SetChildModeToEnter(child);
    }
    if (gpGame != nullptr) {
        gpGame->SetGameMode(OZMenuMode::kModeId);
    }
}

// The cast of the data is unchecked, so this may only be used in handlers of control events.
// Missing data or a control that is no slider gives 0.
float SliderValue(const OZCallbackData* data)
{
    const OZControlEventData* event = static_cast<const OZControlEventData*>(data);
    const OZSliderControl* slider = event != nullptr ? dynamic_cast<const OZSliderControl*>(event->mpControl) : nullptr;
    return slider != nullptr ? slider->GetValue() : 0.0f;
}

} // namespace

OZPauseScreen::OZPauseScreen() : OZScreenController(OZString(), OZHashKey::Null)
{
    mViewInfoName = kViewInfoName;
    // The screen is its own owner once shown: the HUD that opens it keeps no pointer and deletes
    // it only if it could not be presented.
    mAutoDelete = true;
}

OZPauseScreen::~OZPauseScreen() = default;

void OZPauseScreen::ViewDidLoad()
{
    OZScreenController::ViewDidLoad();
    OZView* root = mpRootView;
    if (root == nullptr) {
        return;
    }
    struct Entry {
        const char* name;
        void (OZPauseScreen::*handler)(const OZCallbackData*);
    };
    const Entry buttons[] = {
        {"HiddenDebug", &OZPauseScreen::OnHiddenDebug}, {"Resume", &OZPauseScreen::OnResume},
        {"Restart", &OZPauseScreen::OnRestart},         {"Exit", &OZPauseScreen::OnExit},
        {"SkipButton", &OZPauseScreen::OnSkip},
    };
    // The controls are looked up as the general OZControl, so any kind of control can carry these
    // names in the layout, and a missing one is skipped.
    for (const Entry& entry : buttons) {
        if (OZControl* control = dynamic_cast<OZControl*>(root->FindChildByName(entry.name))) {
            control->AddEventCallback(OZMakeCallback(this, entry.handler), OZControlEvent::TouchUpInside);
        }
    }
    // Looked up again as a button because the member needs the narrower type; its touch handler
    // was already attached in the loop above.
    mSkipButton = dynamic_cast<OZButtonControl*>(root->FindChildByName("SkipButton"));
    if (mSkipButton != nullptr) {
        // Hidden unless the level mode offers the skip, and hidden as well when there is no level
        // mode to ask.
        mSkipButton->SetHidden(gpLevelMode == nullptr || !gpLevelMode->ShouldOfferLevelSkip(false));
    }
    mpReport = dynamic_cast<OZCollectionReport*>(root->FindChildByName("Report"));
    if (mpReport != nullptr) {
        if (TwoPlayers()) {
            // A two-player level has no card to show here, so the report is hidden and not filled.
            mpReport->SetHidden(true);
        } else if (OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr) {
            mpReport->ShowLevel(level, false);
        }
    }
    mSfxSlider = dynamic_cast<OZSliderControl*>(root->FindChildByName("SfxSlider"));
    if (mSfxSlider != nullptr) {
        mSfxSlider->AddEventCallback(OZMakeCallback(this, &OZPauseScreen::OnSfxChanged), OZControlEvent::ValueChanged);
        // A release counts both on and off the slider, because a finger often drifts away while
        // dragging; either way the sample sound is heard.
        mSfxSlider->AddEventCallback(OZMakeCallback(this, &OZPauseScreen::OnSfxReleased),
                                     OZControlEvent::TouchUpInside);
        mSfxSlider->AddEventCallback(OZMakeCallback(this, &OZPauseScreen::OnSfxReleased),
                                     OZControlEvent::TouchUpOutside);
    }
    mMusicSlider = dynamic_cast<OZSliderControl*>(root->FindChildByName("MusicSlider"));
    if (mMusicSlider != nullptr) {
        mMusicSlider->AddEventCallback(OZMakeCallback(this, &OZPauseScreen::OnMusicChanged),
                                       OZControlEvent::ValueChanged);
    }
}

void OZPauseScreen::WillPresent(OZView* parent)
{
    OZScreenController::WillPresent(parent);
    if (gpGame != nullptr) {
        if (mSfxSlider != nullptr) {
            // Read from the game on each presentation, before the screen is visible, so the
            // sliders start at the volumes in force.
            mSfxSlider->SetValue(gpGame->GetSoundVolume());
        }
        if (mMusicSlider != nullptr) {
            mMusicSlider->SetValue(gpGame->GetMusicVolume());
        }
    }
}

// The pause starts here and not in the button's handler, so a screen that fails to present leaves
// the level running.
void OZPauseScreen::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    SetLevelPaused(true);
    if (MusicAudible() && gpSoundMgr != nullptr) {
        gpSoundMgr->PauseMusic();
    }
}

void OZPauseScreen::DidDismiss()
{
    OZScreenController::DidDismiss();
    SetLevelPaused(false);
    if (MusicAudible() && gpSoundMgr != nullptr) {
        gpSoundMgr->ResumeMusic();
    }
    if (gpMessageMgr != nullptr) {
        // Posted after the level has been unpaused, so listeners find it running again.
        gpMessageMgr->PostMessage(OZGameMsg::GameResumed(), nullptr, OZMessageMgr::Queued);
    }
}

void OZPauseScreen::OnHiddenDebug(const OZCallbackData* /*data*/)
{
    if (gpGame != nullptr) {
        gpGame->OpenDebugMenu();
    }
}

void OZPauseScreen::OnResume(const OZCallbackData* /*data*/)
{
    // Nothing else is needed: DidDismiss unpauses the level, resumes the music and posts
    // GameResumed.
    Dismiss(nullptr);
}

// Closes the timed analytics event of a single-player level with the reason it ended, "Restart" or
// "Quit". Two-player levels are left out because the event covers single-player play only.
void OZPauseScreen::EndLevelEvent(const char* reason)
{
    if (TwoPlayers() || gpAnalytics == nullptr) {
        return;
    }
    OZKeyValueDict parameters;
    parameters.SetValue(OZHashKey("EndReason"), OZString(reason));
    gpAnalytics->EndTimedEvent(OZGameEvent::SinglePlayerLevel(), &parameters);
}

// The wipe and its colour must be set before Dismiss, which starts the transition that uses them.
// The completion then runs the part that changes the game mode.
void OZPauseScreen::LeaveWith(OZCallback* completion)
{
    SetDismissWipe(kIrisWipe);
    SetWipeColor(OZColor(0, 0, 0, 255));
    Dismiss(completion);
}

// The analytics event is ended first, while the level being left is still the current one.
void OZPauseScreen::OnRestart(const OZCallbackData* /*data*/)
{
    EndLevelEvent("Restart");
    LeaveWith(OZMakeCallback(this, &OZPauseScreen::OnRestartDismissed));
}

void OZPauseScreen::OnRestartDismissed(const OZCallbackData* /*data*/)
{
    // Entered again without the preview, the level starts at its start node.
    if (gpLevelMode != nullptr) {
        gpLevelMode->SetShowPreview(false);
    }
    if (gpGame != nullptr) {
        gpGame->RestartGameMode();
    }
}

void OZPauseScreen::OnExit(const OZCallbackData* /*data*/)
{
    EndLevelEvent("Quit");
    LeaveWith(OZMakeCallback(this, &OZPauseScreen::OnExitDismissed));
}

// A two-player level returns to the title menu with the head-to-head request made beforehand; any
// other case goes to world select. The level's id is handed to the menu mode before ToMenus, so it
// is there when the menus are entered.
void OZPauseScreen::OnExitDismissed(const OZCallbackData* /*data*/)
{
    OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    if (level != nullptr && TwoPlayers()) {
        if (OZTitleMode* title = OZTitleMode::GetInstance()) {
            title->RequestHeadToHead();
        }
        ToMenus(OZMenuMode::Title);
        return;
    }
    if (level != nullptr && gpMenuMode != nullptr) {
        gpMenuMode->SetUnlockedLevel(level->GetId());
    }
    ToMenus(OZMenuMode::WorldSelect);
}

void OZPauseScreen::OnSkip(const OZCallbackData* /*data*/)
{
    OZLevelSkipPauseDialog* dialog = new OZLevelSkipPauseDialog();
    // Set before Show, so the result cannot arrive without a receiver.
    dialog->SetResultCallback(OZMakeCallback(this, &OZPauseScreen::OnSkipResult));
    dialog->Show();
    if (!dialog->IsPresented()) {
        OZLogWarning("PauseScreen: the skip offer could not be shown");
        // A dialog that was never presented gives no result and is not dismissed, so it is freed
        // here.
        delete dialog;
    }
}

void OZPauseScreen::OnSkipResult(const OZCallbackData* data)
{
    const auto* dialog = data != nullptr ? static_cast<const OZDialogController*>(data->mpSender) : nullptr;
    // Only button 0 accepts the skip. Any other result returns here, and the pause screen stays
    // open with the level still paused.
    if (dialog == nullptr || dialog->GetPressedButton() != 0) {
        return;
    }
    LeaveWith(OZMakeCallback(this, &OZPauseScreen::OnSkipDismissed));
}

// Each lookup depends on the one before, so a missing level, world manager or world leaves next
// null, just as when the world has no further level. All of these lead to world select.
void OZPauseScreen::OnSkipDismissed(const OZCallbackData* /*data*/)
{
    OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    OZWorldInfo* world =
        level != nullptr && gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(level->GetWorldNumber()) : nullptr;
    OZLevelInfo* next = world != nullptr ? world->GetNextLevel(level) : nullptr;
    if (next != nullptr) {
        // Needs no null check: next can only be set if gpLevelMode gave a level. The new level is
        // set before the restart, so the mode is entered again with it.
        gpLevelMode->SetLevel(next);
        SetLevelPaused(false);
        if (gpGame != nullptr) {
            gpGame->RestartGameMode();
        }
        return;
    }
    SetLevelPaused(false);
    ToMenus(OZMenuMode::WorldSelect);
}

void OZPauseScreen::OnSfxChanged(const OZCallbackData* data)
{
    const float value = SliderValue(data);
    if (gpGame != nullptr) {
        gpGame->SetSoundVolume(value);
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->SetEffectVolume(value);
    }
}

// Plays one sample at the volume just chosen. Doing this on release and not in OnSfxChanged avoids
// a burst of sounds during the drag.
void OZPauseScreen::OnSfxReleased(const OZCallbackData* /*data*/)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("BoneRattle");
    }
}

// No sample is played for music, unlike for effects: the new volume is stored in the game and
// passed on to the sound manager at every slider change.
void OZPauseScreen::OnMusicChanged(const OZCallbackData* data)
{
    const float value = SliderValue(data);
    if (gpGame != nullptr) {
        gpGame->SetMusicVolume(value);
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->SetMusicVolume(value);
    }
}
