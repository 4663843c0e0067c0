#include "Game/Level/OZLevelPreviewMode.h"

#include "Code/Core/OZFrameClock.h"
#include "Game/Level/OZILevelPreview.h"
#include "Game/Level/OZLevelMode.h"

OZLevelPreviewMode* gpLevelPreviewMode = nullptr;

namespace {

/// A two-player level's countdown, and the single-player level's one frame.
constexpr float kCountdown = 1.0f;
constexpr float kPauseDelay = 0.0001f;

OZLevelPreviewMode::ScreenCreator gScreenCreator = nullptr;

} // namespace

OZLevelPreviewMode::OZLevelPreviewMode()
{
    gpLevelPreviewMode = this;
}

OZLevelPreviewMode::~OZLevelPreviewMode()
{
    if (gpLevelPreviewMode == this) {
        gpLevelPreviewMode = nullptr;
    }
}

void OZLevelPreviewMode::SetScreenCreator(ScreenCreator creator)
{
    gScreenCreator = creator;
}

OZLevelPreviewMode::ScreenCreator OZLevelPreviewMode::GetScreenCreator()
{
    return gScreenCreator;
}

void OZLevelPreviewMode::Enter()
{
    mpPreviewScreen = gScreenCreator != nullptr ? gScreenCreator() : nullptr;
    // The screen of the last visit goes with the replacement.
    SetScreen(mpPreviewScreen);
    mShownNumber = -1;
    OZGameMode::Enter();
    if (gpLevelMode != nullptr && gpLevelMode->IsMultiplayerLevel()) {
        mCountdown = kCountdown;
        mPauseDelay = 0.0f;
    } else {
        mCountdown = -1.0f;
        mPauseDelay = kPauseDelay;
    }
}

void OZLevelPreviewMode::Update()
{
    OZGameMode::Update();
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    if (mPauseDelay > 0.0f) {
        mPauseDelay -= dt;
        if (mPauseDelay <= 0.0f && gpLevelMode != nullptr) {
            gpLevelMode->SetPaused(true);
        }
    }
    if (mCountdown > 0.0f) {
        mCountdown -= dt;
        ShowCountdownNumber(mCountdown > 0.0f ? static_cast<int>(static_cast<unsigned>(mCountdown)) : 0);
        if (mCountdown <= 0.0f && gpLevelMode != nullptr) {
            gpLevelMode->SetChildMode(OZLevelMode::Play);
        }
    }
}

void OZLevelPreviewMode::ShowCountdownNumber(int number)
{
    if (number == mShownNumber) {
        return;
    }
    mShownNumber = number;
    if (mpPreviewScreen != nullptr) {
        mpPreviewScreen->ShowCountdownLabel(number + 1);
    }
}

void OZLevelPreviewMode::Exit()
{
    OZGameMode::Exit();
    if (gpLevelMode != nullptr) {
        gpLevelMode->SetPaused(false);
    }
}
