/*
 * Holds a level in its preview until play may begin. Enter picks one of two timers by the kind of
 * level, and Update runs it down on gameplay time: the pause delay ends by pausing the level mode,
 * the countdown ends by switching the level mode to play. The unused timer is set to zero or
 * below, which keeps its branch in Update from running. Exit lifts the pause again.
 */
#include "Game/Level/OZLevelPreviewMode.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Level/OZILevelPreview.h"
#include "Game/Level/OZLevelMode.h"

#include <string>

OZLevelPreviewMode* gpLevelPreviewMode = nullptr;

namespace {

/// A two-player level's countdown, and the single-player level's one frame.
constexpr float kCountdown = 1.0f;
// Far shorter than a frame, so the first update with a normal time step uses it up.
constexpr float kPauseDelay = 0.0001f;

OZLevelPreviewMode::ScreenCreator gScreenCreator = nullptr;

/// The countdown label: its frame, its starting scale and the animation's ease
/// (curve Sine, type EaseInOut).
const OZRect kLabelFrame(-25.0f, -50.0f, 50.0f, 100.0f);
constexpr float kLabelScale = 2.4f;
constexpr int kEaseSine = 1;
constexpr int kEaseInOut = 2;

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
    // No real number is -1, so the first number of a new visit is shown even when it equals the
    // last one of the previous visit.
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
    // A frame with a zero time step leaves the delay running, so the pause waits until gameplay
    // time has really advanced.
    if (mPauseDelay > 0.0f) {
        mPauseDelay -= dt;
        if (mPauseDelay <= 0.0f && gpLevelMode != nullptr) {
            gpLevelMode->SetPaused(true);
        }
    }
    if (mCountdown > 0.0f) {
        mCountdown -= dt;
        // The fraction is cut off and ShowCountdownNumber adds one: 0.98 left gives 0 and the
        // label 1. At or below zero the number is set to 0 directly, which keeps a negative value
        // out of the unsigned conversion and shows no further label.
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

OZLabel* OZLevelPreviewMode::AddCountdownLabel(OZView* root, int number)
{
    if (root == nullptr) {
        return nullptr;
    }
    const float scale = gPlatformSettings.mContentScale;
    // The frame reaches equally far to both sides of its own origin, so placing that origin at the
    // root's middle centres the label.
    const OZRect frame(kLabelFrame.x * scale, kLabelFrame.y * scale, kLabelFrame.width * scale,
                       kLabelFrame.height * scale);
    OZLabel* label = new OZLabel(frame, OZString(std::to_string(number)), OZHashKey("Default"));
    label->GetOrCreateTransform();
    label->SetUniformScale(kLabelScale);
    // The label starts transparent to match the first alpha key, so it cannot flash at full
    // strength before the animation runs.
    label->SetAlpha(0.0f);
    const OZRect bounds = root->GetFrame();
    label->SetPosition(OZVector2(bounds.width * 0.5f, bounds.height * 0.5f));
    root->AddChild(label);
    OZViewAnimation* animation = new OZViewAnimation(label, OZHashKey("Countdown"));
    animation->SetEase(kEaseSine, kEaseInOut);
    animation->AddAlphaKey(0.0f, 0.0f);
    animation->AddAlphaKey(1.0f, 0.2f);
    animation->AddAlphaKey(0.0f, 1.0f);
    animation->AddUniformScaleKey(kLabelScale, 0.0f);
    animation->AddUniformScaleKey(1.0f, 0.3f);
    animation->PlayThenDeleteView();
    return label;
}

void OZLevelPreviewMode::Exit()
{
    OZGameMode::Exit();
    if (gpLevelMode != nullptr) {
        // This is done after either kind of visit, including a two-player one that set no pause of
        // its own.
        gpLevelMode->SetPaused(false);
    }
}
