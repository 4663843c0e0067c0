/*
 * Runs the playing phase of a level. Enter reports the start to analytics, prepares the scene,
 * builds the HUD and begins listening for pause and inactivity messages; Update then advances the
 * level time, and Exit stops the listening. The level time and the scene belong to gpLevelMode, so
 * this mode can be left and entered again without losing them. Pausing goes through the HUD, and
 * the platform hears of it by message.
 */
#include "Game/Level/OZLevelPlayMode.h"

#include "Code/App/OZAnalytics.h"
#include "Code/App/OZGame.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZILevelHUD.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"

OZLevelPlayMode* gpLevelPlayMode = nullptr;

namespace {

// Shared by all instances and kept between visits; while it is null, play runs without a HUD.
OZLevelPlayMode::HUDCreator gHUDCreator = nullptr;

const OZHashKey& NameParameter()
{
    static const OZHashKey key("Name");
    return key;
}

} // namespace

OZLevelPlayMode::OZLevelPlayMode()
{
    gpLevelPlayMode = this;
}

OZLevelPlayMode::~OZLevelPlayMode()
{
    // Still true only when the mode is destroyed without a completed Exit; the message manager
    // would otherwise keep callbacks into a dead object.
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::GameBecameInactive(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::GamePaused(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::GameResumed(), this);
    }
    // A newer instance may have taken the pointer over, and it must not be cleared then.
    if (gpLevelPlayMode == this) {
        gpLevelPlayMode = nullptr;
    }
}

void OZLevelPlayMode::SetHUDCreator(HUDCreator creator)
{
    gHUDCreator = creator;
}

OZLevelPlayMode::HUDCreator OZLevelPlayMode::GetHUDCreator()
{
    return gHUDCreator;
}

void OZLevelPlayMode::Enter()
{
    const bool twoPlayers = gpLevelMode != nullptr && gpLevelMode->IsMultiplayerLevel();
    const OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    if (gpAnalytics != nullptr) {
        OZKeyValueDict parameters;
        if (twoPlayers) {
            parameters.SetValue(NameParameter(), level != nullptr ? level->GetLocalizedName() : OZString());
            gpAnalytics->LogEvent(OZGameEvent::MultiPlayerLevel(), &parameters);
        } else {
            // A level chosen by scene name has no record, so its scene file name identifies it;
            // the name is empty only without a level mode.
            parameters.SetValue(NameParameter(), level != nullptr         ? level->GetNumberLabel()
                                                 : gpLevelMode != nullptr ? gpLevelMode->GetSceneFileName()
                                                                          : OZString());
            gpAnalytics->LogTimedEvent(OZGameEvent::SinglePlayerLevel(), &parameters);
        }
    }
    if (OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr) {
        // Play starts (not a return after a respawn) while the scene has no
        // zubble yet: with a fixed seed it draws the same whatever the preview
        // and the frames before drew.
        if (scene->GetZubbleCount() == 0 && gpGame != nullptr) {
            gpGame->ReseedIfFixed();
        }
        scene->PrepareForPlay();
    }
    mpHUD = gHUDCreator != nullptr ? gHUDCreator(twoPlayers) : nullptr;
    // The HUD of the last visit goes with the replacement.
    SetScreen(mpHUD);
    OZGameMode::Enter();
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::LevelStarted());
        // A second Enter without an Exit must not register the callbacks twice.
        if (!mListening) {
            gpMessageMgr->AddListener(OZMsg::GameBecameInactive(),
                                      OZMakeCallback(this, &OZLevelPlayMode::OnGameBecameInactive));
            gpMessageMgr->AddListener(OZGameMsg::GamePaused(), OZMakeCallback(this, &OZLevelPlayMode::OnGamePaused));
            gpMessageMgr->AddListener(OZGameMsg::GameResumed(), OZMakeCallback(this, &OZLevelPlayMode::OnGameResumed));
            mListening = true;
        }
    }
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->OnLevelStart();
    }
}

void OZLevelPlayMode::Update()
{
    OZGameMode::Update();
    // Freezing stops only the level time; the base update above has already run.
    if (mTimerFrozen || gpLevelMode == nullptr) {
        return;
    }
    const float before = gpLevelMode->GetLevelTime();
    // Unscaled time keeps slow motion from stretching the level time.
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Unscaled) : 0.0f;
    const float after = before + dt;
    gpLevelMode->SetLevelTime(after);
    const int seconds = static_cast<int>(after);
    // The text changes only with the whole second: 4.99 to 5.01 writes 5, 5.01 to 5.03 writes
    // nothing. Second 0 is written every frame, since no change of second would ever bring up the
    // starting 0.
    if (!gpLevelMode->IsMultiplayerLevel() && mpHUD != nullptr &&
        (seconds != static_cast<int>(before) || seconds == 0)) {
        mpHUD->SetTimerText(seconds);
    }
}

void OZLevelPlayMode::Exit()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::GameBecameInactive(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::GamePaused(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::GameResumed(), this);
    }
    // Cleared even when the message manager is gone, so that the next Enter registers again.
    mListening = false;
    OZGameMode::Exit();
}

void OZLevelPlayMode::OnGameBecameInactive(const OZCallbackData* /*data*/)
{
    // No pause screen opens over a game already paused, nor when a restart is pending or this mode
    // is on its way out.
    if ((gpLevelMode != nullptr && gpLevelMode->IsPaused()) || (gpGame != nullptr && gpGame->IsModeRestartPending()) ||
        IsLeaving()) {
        return;
    }
    if (mpHUD != nullptr) {
        mpHUD->OpenPauseScreen();
    }
}

// The platform is told here and not in OnGameBecameInactive, so losing the foreground alone does
// not count as a pause.
void OZLevelPlayMode::OnGamePaused(const OZCallbackData* /*data*/)
{
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->OnLevelPause(true);
    }
}

void OZLevelPlayMode::OnGameResumed(const OZCallbackData* /*data*/)
{
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->OnLevelPause(false);
    }
}
