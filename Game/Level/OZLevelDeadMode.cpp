/*
 * Handles the time between a zubble's death and its return, which is either a respawn or a restart
 * of the level, and makes the help offers in between. Enter starts the delay, or pauses the level
 * if an offer is due; the dialog appears once the dead screen reports that it is presented, and
 * its callback resumes the level. Update does nothing while the level is paused, so an open offer
 * holds everything up. Two flags carry an accepted offer from the callbacks to Update.
 */
#include "Game/Level/OZLevelDeadMode.h"

#include "Code/App/OZAnalytics.h"
#include "Code/App/OZGame.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Code/UI/OZDialogController.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelDeadScreen.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZLevelSkipDialog.h"
#include "Game/Level/OZTooHardDialog.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubbleSceneActor.h"
#include "Game/Level/OZILevelMenus.h"

namespace {

/// The pressed button of a dialog's result; -1 without a dialog.
int PressedButton(const OZCallbackData* data)
{
    // The cast is unchecked, so this fits only callbacks sent by an OZDialogController. The -1
    // matches no button and therefore counts as declining.
    const auto* dialog = data != nullptr ? static_cast<const OZDialogController*>(data->mpSender) : nullptr;
    return dialog != nullptr ? dialog->GetPressedButton() : -1;
}

void SetLevelPaused(bool paused)
{
    if (gpLevelMode != nullptr) {
        gpLevelMode->SetPaused(paused);
    }
}

void RestartLevel()
{
    if (gpGame != nullptr) {
        gpGame->RestartGameMode();
    }
}

/// Shows an offer with its result callback. A dialog that cannot be shown
/// (no screen layer) is deleted and counts as declined, so that the level is
/// not left paused with nothing to answer.
void ShowOffer(OZSkillCheckDialog* dialog, OZCallback* callback)
{
    dialog->SetResultCallback(callback);
    dialog->Show();
    if (!dialog->IsPresented()) {
        OZLogWarning("LevelDead: the help offer could not be shown; the zubble respawns");
        delete dialog;
        // Enter has already set the timer to 0 for an offer, so the next Update after this goes
        // straight on to the respawn or restart.
        SetLevelPaused(false);
    }
}

} // namespace

OZLevelDeadMode::OZLevelDeadMode() : mpDeadScreen(new OZLevelDeadScreen())
{
    mpDeadScreen->SetDelegate(this);
    SetScreen(mpDeadScreen);
}

OZLevelDeadMode::~OZLevelDeadMode()
{
    if (mpDeadScreen != nullptr) {
        // The screen must not report to a mode that no longer exists.
        mpDeadScreen->SetDelegate(nullptr);
    }
}

void OZLevelDeadMode::Enter()
{
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->OnLevelStop();
    }
    // The answers belong to one death; left set, they would block or redirect the next one.
    mSkipAccepted = false;
    mTooHardAccepted = false;
    // Undoes the wipe that an accepted skip sets, which would otherwise stay for later deaths.
    mpDeadScreen->SetDismissWipe(OZScreenController::kNoWipe);
    if (gpAnalytics != nullptr && gpLevelMode != nullptr && !gpLevelMode->IsMultiplayerLevel()) {
        OZKeyValueDict values;
        values.SetValue(OZHashKey("EndReason"), OZString("Death"));
        gpAnalytics->EndTimedEvent(OZGameEvent::SinglePlayerLevel(), &values);
    }
    mTimer = kRespawnDelay;
    // Has to match the tests in OnDeadScreenPresented: a pause here without a dialog there would
    // leave the level frozen.
    if (gpLevelMode != nullptr && (gpLevelMode->ShouldOfferLevelSkip(true) || gpLevelMode->ShouldOfferTooHard())) {
        // Nothing respawns until the offer is answered.
        gpLevelMode->SetPaused(true);
        mTimer = 0.0f;
    }
    // Comes last so that the flags, timer and pause are in place when the dead screen reports its
    // presentation.
    OZGameMode::Enter();
}

void OZLevelDeadMode::ViewControllerDidPresent(OZViewController* controller)
{
    OnDeadScreenPresented(controller);
}

void OZLevelDeadMode::OnDeadScreenPresented(OZViewController* controller)
{
    if (controller != mpDeadScreen || gpLevelMode == nullptr) {
        return;
    }
    // The skip offer goes first, and a single death brings up one dialog at most.
    if (gpLevelMode->ShouldOfferLevelSkip(true)) {
        ShowOffer(new OZLevelSkipDialog(), OZMakeCallback(this, &OZLevelDeadMode::OnSkipDialogResult));
    } else if (gpLevelMode->ShouldOfferTooHard()) {
        ShowOffer(new OZTooHardDialog(), OZMakeCallback(this, &OZLevelDeadMode::OnTooHardDialogResult));
    }
}

void OZLevelDeadMode::OnSkipDialogResult(const OZCallbackData* data)
{
    if (PressedButton(data) != 0) {
        SetLevelPaused(false);
        return;
    }
    // Stops Update from respawning the zubble in the old level while the change is under way.
    mSkipAccepted = true;
    mpDeadScreen->SetDismissWipe(0);
    OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    OZWorldInfo* world =
        level != nullptr && gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(level->GetWorldNumber()) : nullptr;
    OZLevelInfo* next = world != nullptr ? world->GetNextLevel(level) : nullptr;
    // The new level is set before the restart, so that the restart applies to it. Without a next
    // level the menus take over instead.
    if (next != nullptr) {
        // SetLevel also asks for the next level's preview.
        gpLevelMode->SetLevel(next);
        SetLevelPaused(false);
        RestartLevel();
        return;
    }
    SetLevelPaused(false);
    if (gpILevelMenus != nullptr) {
        gpILevelMenus->ReturnToWorldSelect();
    }
}

void OZLevelDeadMode::OnTooHardDialogResult(const OZCallbackData* data)
{
    if (PressedButton(data) == 0 && gpLevelMode != nullptr) {
        gpLevelMode->SetShowPreview(true);
        // Makes Update restart the level rather than respawn the zubble, even where respawning is
        // allowed.
        mTooHardAccepted = true;
    }
    SetLevelPaused(false);
}

void OZLevelDeadMode::Update()
{
    OZGameMode::Update();
    if (IsLeaving() || gpLevelMode == nullptr || gpLevelMode->IsPaused() || mSkipAccepted) {
        return;
    }
    // Without a frame clock the delay stands still, but a timer already at 0 still passes the test
    // below.
    mTimer -= gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    if (mTimer > 0.0f) {
        return;
    }
    OZLevelScene* scene = gpLevelMode->GetScene();
    const OZZubbleSceneActor* root = scene != nullptr ? scene->GetLevelRoot() : nullptr;
    // A respawn needs a level root that allows it; in every other case the whole level starts
    // again.
    if (root == nullptr || !root->GetAllowRespawn() || mTooHardAccepted) {
        RestartLevel();
        return;
    }
    // The zubble is brought back before play resumes, so Play does not begin with a dead one.
    scene->RespawnZubble(0);
    gpLevelMode->SetChildMode(OZLevelMode::Play);
}
