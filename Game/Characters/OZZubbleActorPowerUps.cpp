// The zubble's six timed power-ups (members of OZZubbleActor).
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Render/OZRenderStateMgr.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZTrailActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZLevelScene.h"

namespace {

// The two channel names tie keys to the value they drive; the other names identify whole
// animations, so that EndPowerUp can stop the giant's growth or warning tween by the key it was
// played under.
OZ_NAME_KEY(ScaleChannel, "Scale")
OZ_NAME_KEY(AlphaChannel, "Alpha")
OZ_NAME_KEY(GiantKey, "Giant")
OZ_NAME_KEY(UpscaleKey, "Upscale")
OZ_NAME_KEY(DownscaleKey, "Downscale")
OZ_NAME_KEY(FadeKey, "Fade")

/// The break flag of a giant zubble (BreakFlag GiantZubble).
constexpr unsigned kBreakGiant = OZBreakFlag::GiantZubble;
// Also the length of the giant's shrinking tween and the limit by which OnGiantWarningDone tells a
// renewed giant, so these must change together.
constexpr float kWarningTime = 1.0f;
constexpr float kSpeedBurst = 0.3f;
// Shorter than a usual frame, so at 60 updates a second a moving zubble leaves an image at each
// one.
constexpr float kSlowTrailPeriod = 0.006f;
/// A zubble slower than this (squared speed) leaves no after-image.
constexpr float kAfterImageSpeedSquared = 0.04f;
constexpr float kGiantScale = 4.5f;
constexpr float kGiantTimeScale = 0.05f;
constexpr float kGiantGrowthTime = 0.0405f;
// One past the depth of the flash sprite, 200, so the growing zubble does not share a depth with
// the black flash that starts along with it.
constexpr float kGiantMeshDepth = 201.0f;
constexpr float kGrownMeshDepth = 80.0f;
constexpr float kRingSize = 1.6f;
constexpr float kPulseSpacing = 0.33f;
constexpr float kHolderShrinkTime = 0.5f;

const OZColor kFlameRing1(210, 100, 10, 255);
const OZColor kFlameRing2(210, 210, 10, 255);
const OZColor kMagnetRing(238, 223, 99, 255);
const OZColor kElectricRing(99, 223, 238, 255);

void PlaySound(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

// Returns 0 when nothing can be played; the loop ids use 0 for "no loop" throughout.
uint32_t PlayLooping(const char* name)
{
    return gpSoundMgr != nullptr ? gpSoundMgr->PlayEffect(name, true) : 0;
}

// Carries no data and does not ask for immediate delivery, unlike the messages about hits.
void PostQueued(const OZHashKey& key)
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(key);
    }
}

/// A scale tween of a 2-D actor from `from` through the keys (value, seconds).
OZActorAnimation* ScaleAnimation(float from, std::initializer_list<std::pair<float, float>> keys)
{
    // Both axes get the same value. The times in the keys count from the start of the tween, not
    // from the key before, so they must rise.
    OZActorAnimation* animation = new OZActorAnimation();
    animation->AddChannel<OZVector2, OZActor>(ScaleChannel(), &OZActor::SetScale2D, OZVector2(from, from));
    for (const auto& key : keys) {
        animation->AddKey<OZVector2>(ScaleChannel(), OZVector2(key.first, key.first), key.second);
    }
    return animation;
}

// Adds to an animation that already has its scale, so both run as one. The channel calls
// OZSpriteActor::SetAlpha, so such an animation may only be played on a sprite actor.
void AddAlpha(OZActorAnimation* animation, float from, std::initializer_list<std::pair<float, float>> keys)
{
    animation->AddChannel<float, OZSpriteActor>(AlphaChannel(), &OZSpriteActor::SetAlpha, from);
    for (const auto& key : keys) {
        animation->AddKey<float>(AlphaChannel(), key.first, key.second);
    }
}

} // namespace

// Starting.

void OZZubbleActor::StartPowerUp(int powerUp, const OZVector2& position, float duration)
{
    // Has to come before the timer is read, as the number is used as an index.
    if (powerUp < 0 || powerUp >= kPowerUpCount) {
        return;
    }
    // The time left before this start: above 0 the power-up is being renewed, otherwise it is
    // fresh. The timer is overwritten only after the switch, so the cases can still tell the two
    // apart.
    const float current = mPowerUpTimers[powerUp];
    switch (powerUp) {
    case Flame:
        // Renewed while its loop plays: only the rings are shown, and only if more than a second
        // has been used up. With a duration of 10, 8 left shows them and 9.5 left does not, so
        // quick pickups do not stack rings.
        if (current > 0.0f && mBurningLoopId != 0) {
            if (current < duration - 1.0f) {
                ShowFlameRings(position);
            }
        } else if (current > 0.0f) {
            // Still burning but without a loop, as after the warning has stopped it: the sound
            // starts again, while the fire and trail never ended.
            mBurningLoopId = PlayLooping("BurningLoop");
            ShowFlameRings(position);
        } else {
            if (mpFireEffect != nullptr) {
                mpFireEffect->Start();
            }
            mBurningLoopId = PlayLooping("BurningLoop");
            if (mpFireballTrail == nullptr && mpScene != nullptr) {
                OZTrailActor* trail = new OZTrailActor();
                trail->SetBlendMode(OZBlendPreset::Additive);
                trail->SetTextureName(OZString("Fireball"));
                AddChild(trail);
                mpFireballTrail = trail;
            }
            ShowFlameRings(position);
        }
        break;
    case SlowTimeTrail:
        // Only arms the timer; UpdateSlowTrail makes the images for as long as it is above 0.
        mSlowTrailTimer = kSlowTrailPeriod;
        break;
    case Magnet:
        // The holder doubles as the sign that the effect is running, so a renewal starts no second
        // loop and no further pulses.
        if (mpMagnetRings == nullptr && mpScene != nullptr) {
            mMagnetLoopId = PlayLooping("MagnetLoop");
            mpMagnetRings = new OZActor();
            AddChild(mpMagnetRings);
            // The three pulses start at 0, 0.33 and 0.66 s, which spreads the looping rings
            // instead of having them shrink as one.
            for (int i = 0; i < 3; ++i) {
                mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZZubbleActor::OnPulseMagnetTimer), nullptr,
                                          kPulseSpacing * static_cast<float>(i));
            }
            if (mpMagnetDust != nullptr) {
                mpMagnetDust->Start();
            }
        }
        if (OZLevelScene* levelScene = LiveLevelScene()) {
            levelScene->SetMagnetActive(true);
        }
        PostQueued(OZGameMsg::MagnetToggled());
        BurstMagnetRing();
        break;
    case SpeedBurst:
        if (mAiming) {
            CancelAim();
        }
        if (current <= 0.0f && mpSpeedTrail != nullptr) {
            mpSpeedTrail->Start();
        }
        // Set anew at each pickup, apart from the power-up's own timer, so the push lasts 0.3
        // whatever the duration.
        mSpeedBurstTime = kSpeedBurst;
        if (mInWater) {
            PlaySound("SplashRipple");
        }
        break;
    case Giant:
        // Already giant: only the time is renewed below. Starting over would grow the zubble from
        // 1 again and lock the time scale once more.
        if (current > 0.0f) {
            break;
        }
        if (mpScene != nullptr) {
            // Swells and falls back by half twice, 2.25 to 1.125 and 2.997 to 1.4985, before it
            // settles at 4.5.
            PlayAnimation(GiantKey(),
                          ScaleAnimation(1.0f, {{2.25f, 0.00675f},
                                                {1.125f, 0.018f},
                                                {2.997f, 0.02475f},
                                                {1.4985f, 0.036f},
                                                {kGiantScale, 0.045f}}),
                          false);
        }
        PlaySound("GiantZubbleUp");
        // SwapBodies toggles, so without this test a zubble already on the giant body would be put
        // back on the small one.
        if (!mGiantBodyCurrent) {
            SwapBodies(true);
        }
        FadeAimDots(0.0f, 0.001f);
        if (mpMesh != nullptr && mpMesh->GetMeshActor() != nullptr && mpZubbleInfo != nullptr) {
            mpMesh->GetMeshActor()->SetTexture(mpZubbleInfo->GetTextureHD());
        }
        mBreakCategory |= kBreakGiant;
        PostQueued(OZGameMsg::GiantZubbleStart());
        if (mpMesh != nullptr) {
            mpMesh->SetDepth(kGiantMeshDepth);
        }
        Flash(OZColor(0, 0, 0, 255), 0.324, 0.6f);
        if (OZLevelScene* levelScene = LiveLevelScene()) {
            // The scale is set first and then locked; OnGiantGrowthDone undoes the lock in the
            // same order, unlocking before it touches the time scale again.
            levelScene->SetTimeScale(kGiantTimeScale, 0.0f);
            levelScene->SetTimeScaleLocked(true);
            levelScene->ScheduleCallback(this, OZMakeCallback(this, &OZZubbleActor::OnGiantGrowthTimer), nullptr,
                                         kGiantGrowthTime);
        }
        break;
    case Electric:
        // Works like the magnet and plays the same sound, but keeps its own id and holder, so that
        // ending one leaves the other running.
        if (mpElectricRings == nullptr && mpScene != nullptr) {
            mElectricLoopId = PlayLooping("MagnetLoop");
            mpElectricRings = new OZActor();
            AddChild(mpElectricRings);
            for (int i = 0; i < 3; ++i) {
                mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZZubbleActor::OnPulseElectricTimer), nullptr,
                                          kPulseSpacing * static_cast<float>(i));
            }
            if (mpElectricDust != nullptr) {
                mpElectricDust->Start();
            }
        }
        PostQueued(OZGameMsg::ElectricZubbleStarted());
        break;
    default:
        break;
    }
    // The new duration replaces what was left; times are not added up.
    mPowerUpTimers[powerUp] = duration;
}

// Timers.

void OZZubbleActor::UpdatePowerUpTimers(float dt)
{
    for (int powerUp = 0; powerUp < kPowerUpCount; ++powerUp) {
        const float time = mPowerUpTimers[powerUp];
        if (time <= 0.0f) {
            continue;
        }
        const float next = time - dt;
        // True only on the update that crosses the limit, so the warning comes once: 1.01 less
        // 0.02 warns, and the next update starts from 0.99. A duration of 1 or less gets no
        // warning, and a renewal can lead to another.
        if (time > kWarningTime && next <= kWarningTime) {
            WarnPowerUpEnding(powerUp);
        }
        // Stored before the end is handled, because EndPowerUp sets the timer to 0. One long step
        // can both warn and end: 1.2 less 1.5 does both in this call.
        mPowerUpTimers[powerUp] = next;
        // A time that lands on exactly 0 ends the power-up as well.
        if (next <= 0.0f) {
            EndPowerUp(powerUp);
        }
    }
}

void OZZubbleActor::WarnPowerUpEnding(int powerUp)
{
    switch (powerUp) {
    case Flame:
        PlaySound("BurningLoopEnd");
        // Also clears the id, by which StartPowerUp knows that a flame renewed in its last second
        // needs its loop again.
        StopLoop(mBurningLoopId);
        break;
    case Giant:
        if (mpScene != nullptr) {
            // Wavers between half and full size and reaches 1 after exactly the warning time, so
            // the zubble has its normal size when EndPowerUp brings the small body back.
            PlayAnimation(GiantKey(),
                          ScaleAnimation(
                              kGiantScale,
                              {{2.25f, 0.15f}, {kGiantScale, 0.4f}, {2.25f, 0.55f}, {kGiantScale, 0.8f}, {1.0f, 1.0f}}),
                          false);
            // Runs as the tween ends, to undo the shrinking if the giant was renewed meanwhile.
            mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZZubbleActor::OnGiantWarningTimer), nullptr, 1.0f);
        }
        PlaySound("GiantZubbleDown");
        break;
    default:
        break;
    }
}

// Stopping.

void OZZubbleActor::StopPowerUp(int powerUp)
{
    // EndPowerUp leaves exactly 0, so stopping a power-up that is not running does nothing and
    // posts no message; Die relies on this when it stops them all.
    if (powerUp < 0 || powerUp >= kPowerUpCount || mPowerUpTimers[powerUp] == 0.0f) {
        return;
    }
    EndPowerUp(powerUp);
}

// The one way out for both a timer that runs down and an early stop. It undoes what StartPowerUp
// set up and does not check the index, so callers must pass a valid one.
void OZZubbleActor::EndPowerUp(int powerUp)
{
    mPowerUpTimers[powerUp] = 0.0f;
    switch (powerUp) {
    case Flame:
        if (mpFireballTrail != nullptr) {
            // Detached before it is deleted, or the zubble would keep a child that no longer
            // exists; the null lets the next flame make a new trail.
            RemoveChild(mpFireballTrail);
            delete mpFireballTrail;
            mpFireballTrail = nullptr;
        }
        if (mpFireEffect != nullptr) {
            mpFireEffect->StopSpawning();
        }
        StopLoop(mBurningLoopId);
        break;
    case SlowTimeTrail:
        mSlowTrailTimer = 0.0f;
        break;
    case Magnet:
        ShrinkHolder(mpMagnetRings);
        if (mpMagnetDust != nullptr) {
            mpMagnetDust->StopSpawning();
        }
        if (OZLevelScene* levelScene = LiveLevelScene()) {
            levelScene->SetMagnetActive(false);
        }
        PostQueued(OZGameMsg::MagnetToggled());
        StopLoop(mMagnetLoopId);
        break;
    case SpeedBurst:
        if (mpSpeedTrail != nullptr) {
            mpSpeedTrail->StopSpawning();
        }
        break;
    case Giant:
        // Guards the toggle as at the start. When the zubble is leaving the scene, the small body
        // becomes current but is not put into the world.
        if (mGiantBodyCurrent) {
            SwapBodies(!mLeavingScene);
        }
        if (mpMesh != nullptr && mpMesh->GetMeshActor() != nullptr && mpZubbleInfo != nullptr) {
            mpMesh->GetMeshActor()->SetTexture(mpZubbleInfo->GetTexture());
        }
        // Clears only the giant's bit, so other break flags stay.
        mBreakCategory &= ~kBreakGiant;
        // A giant stopped early (a rail pull, a boss, death) must not stay
        // drawn giant on the small body; the timer's end has shrunk back already.
        if (mpScene != nullptr) {
            StopAnimation(GiantKey());
        }
        // After the tween is stopped, or its next step would overwrite this size.
        SetScale2D(OZVector2(1.0f, 1.0f));
        if (OZLevelScene* levelScene = LiveLevelScene()) {
            // Still locked only if the giant ended before OnGiantGrowthDone ran; otherwise time
            // would stay locked with no giant left.
            if (levelScene->IsTimeScaleLocked()) {
                levelScene->SetTimeScaleLocked(false);
            }
        }
        PostQueued(OZGameMsg::GiantZubbleStopped());
        break;
    case Electric:
        ShrinkHolder(mpElectricRings);
        if (mpElectricDust != nullptr) {
            mpElectricDust->StopSpawning();
        }
        StopLoop(mElectricLoopId);
        PostQueued(OZGameMsg::ElectricZubbleStopped());
        break;
    default:
        break;
    }
}

// Takes the id by reference and clears it even without a sound manager, so a later stop cannot
// reach a sound that has since been given the same id.
void OZZubbleActor::StopLoop(uint32_t& id)
{
    if (id != 0 && gpSoundMgr != nullptr) {
        gpSoundMgr->StopSound(id);
    }
    id = 0;
}

// Exchanges the current body and area with the spare pair and flips mGiantBodyCurrent; calling it
// twice restores the first body. Nothing changes if either body is missing, so the flag stays true
// to what is in use.
void OZZubbleActor::SwapBodies(bool rejoin)
{
    OZPhysicsObject* current = GetPhysicsObject();
    if (current == nullptr || mpSpareBody == nullptr) {
        return;
    }
    OZPhysicsWorld* world = current->GetWorld();
    // Place and speed are read before the body leaves the world, since they are needed for its
    // successor.
    const OZVector2 position = current->GetBody() != nullptr ? current->GetPosition() : GetWorldPosition();
    const OZVector2 velocity = current->GetLinearVelocity();
    if (world != nullptr) {
        world->RemoveObject(current);
    }
    mpPhysicsObject.swap(mpSpareBody);
    mpArea.swap(mpSpareArea);
    mGiantBodyCurrent = !mGiantBodyCurrent;
    OZPhysicsObject* next = GetPhysicsObject();
    if (world != nullptr && rejoin) {
        // The new body takes over place and linear speed, but starts upright and without the old
        // spin.
        world->AddObject(next, position, OZAngle());
        next->SetLinearVelocity(velocity);
    }
}

// Growth.

void OZZubbleActor::OnGiantGrowthTimer(const OZCallbackData* /*data*/)
{
    OnGiantGrowthDone();
}

// Ends the slow motion of the growth. The lock comes off first, then SetAimSlowMotion sets the
// pace for whether the zubble is aiming at this moment, as an aim may have begun or ended
// meanwhile.
void OZZubbleActor::OnGiantGrowthDone()
{
    if (OZLevelScene* levelScene = LiveLevelScene()) {
        levelScene->SetTimeScaleLocked(false);
    }
    SetAimSlowMotion(mAiming);
    if (mpMesh != nullptr) {
        mpMesh->SetDepth(kGrownMeshDepth);
    }
}

void OZZubbleActor::OnGiantWarningTimer(const OZCallbackData* /*data*/)
{
    OnGiantWarningDone();
}

// The warning's tween has just brought the size to 1. A giant of 8 s renewed 0.4 s into the
// warning has about 7.4 left here and is set back to 4.5; one not renewed is at or near 0 and
// keeps its normal size.
void OZZubbleActor::OnGiantWarningDone()
{
    // Collected again during the warning: giant for a while yet.
    if (mPowerUpTimers[Giant] > kWarningTime) {
        SetScale(kGiantScale);
    }
}

// Rings.

OZSpriteActor* OZZubbleActor::MakeRing(const OZColor& color, float depth, OZActor* parent)
{
    if (mpScene == nullptr) {
        return nullptr;
    }
    OZSpriteActor* ring = new OZSpriteActor(OZString("Ring"), OZVector2(kRingSize, kRingSize));
    ring->SetColor(color, true);
    ring->SetDepth(depth);
    // With a parent the ring moves and scales with it; without one it belongs to the scene and
    // stays where the caller puts it.
    if (parent != nullptr) {
        parent->AddChild(ring);
    } else {
        mpScene->AddActor(ring);
    }
    return ring;
}

void OZZubbleActor::ShowFlameRings(const OZVector2& position)
{
    struct Ring {
        const OZColor& mColor;
        float mDepth;
        float mScale;
        float mFadeTime;
    };
    // Both rings grow for 0.6 s, but the second has faded out after 0.4 s, so the larger one is
    // seen last.
    for (const Ring& r : {Ring{kFlameRing1, -1.0f, 4.0f, 0.6f}, Ring{kFlameRing2, 0.0f, 3.5f, 0.4f}}) {
        OZSpriteActor* ring = MakeRing(r.mColor, r.mDepth, nullptr);
        if (ring == nullptr) {
            return;
        }
        ring->SetWorldPosition(position);
        // Keeps the ring from showing at full size before the tween first sets its scale.
        ring->SetScale(0.0f);
        OZActorAnimation* upscale = ScaleAnimation(0.1f, {{r.mScale, 0.6f}});
        AddAlpha(upscale, 1.0f, {{0.0f, r.mFadeTime}});
        ring->PlayAnimation(UpscaleKey(), upscale, true);
    }
}

// Rings close in on the zubble: from full size to 0.1 in 0.7 s, fading in to 0.6 over the first
// 0.2 s, over and over. The delayed pulses may fire after the power-up has ended; the holder is
// null by then and no ring is made.
void OZZubbleActor::PulseRing(OZActor* holder, const OZColor& color)
{
    OZSpriteActor* ring = holder != nullptr ? MakeRing(color, -1.0f, holder) : nullptr;
    if (ring == nullptr) {
        return;
    }
    OZActorAnimation* downscale = ScaleAnimation(1.0f, {{0.1f, 0.7f}});
    AddAlpha(downscale, 0.0f, {{0.6f, 0.2f}});
    downscale->SetLooping(true);
    ring->PlayAnimation(DownscaleKey(), downscale, false);
}

void OZZubbleActor::PulseMagnetRing()
{
    PulseRing(mpMagnetRings, kMagnetRing);
}

void OZZubbleActor::PulseElectricRing()
{
    PulseRing(mpElectricRings, kElectricRing);
}

void OZZubbleActor::OnPulseMagnetTimer(const OZCallbackData* /*data*/)
{
    PulseMagnetRing();
}

void OZZubbleActor::OnPulseElectricTimer(const OZCallbackData* /*data*/)
{
    PulseElectricRing();
}

void OZZubbleActor::BurstMagnetRing()
{
    OZSpriteActor* ring = mpMagnetRings != nullptr ? MakeRing(kMagnetRing, -1.0f, mpMagnetRings) : nullptr;
    if (ring == nullptr) {
        return;
    }
    // Grows to 12 times 1.6, so 19.2 across, while it fades. As a child of the holder it also
    // shrinks if the magnet ends meanwhile.
    OZActorAnimation* upscale = ScaleAnimation(0.1f, {{12.0f, 0.6f}});
    AddAlpha(upscale, 1.0f, {{0.0f, 0.6f}});
    ring->PlayAnimation(UpscaleKey(), upscale, true);
}

// The pointer is cleared at once, before the tween has run, so a power-up started again meanwhile
// gets a new holder instead of one that is vanishing.
void OZZubbleActor::ShrinkHolder(OZActor*& holder)
{
    if (holder == nullptr) {
        return;
    }
    OZActor* shrinking = holder;
    holder = nullptr;
    if (mpScene == nullptr || mLeavingScene) {
        // Leaving the scene: the holder goes with the zubble's children.
        return;
    }
    // Shrinking the holder takes its looping rings along, so they need no stop of their own.
    shrinking->PlayAnimation(DownscaleKey(), ScaleAnimation(1.0f, {{0.0f, kHolderShrinkTime}}), true);
}

// After-images.

void OZZubbleActor::UpdateSlowTrail(float dt)
{
    // 0 means the trail is off; EndPowerUp sets it so.
    if (mSlowTrailTimer <= 0.0f) {
        return;
    }
    mSlowTrailTimer -= dt;
    if (mSlowTrailTimer > 0.0f) {
        return;
    }
    // A full period again, without carrying over the excess, so a long frame leaves one image and
    // not several.
    mSlowTrailTimer = kSlowTrailPeriod;
    const OZPhysicsObject* body = GetPhysicsObject();
    // Squared speeds are compared, so the limit of 0.04 stands for a speed of 0.2.
    if (body != nullptr && body->GetLinearVelocity().LengthSquared() > kAfterImageSpeedSquared) {
        SpawnAfterImage();
    }
}

// Leaves a flat picture of the zubble with its present place, rotation and flip. It is added to
// the scene and not to the zubble, so it stays behind as the zubble moves on.
void OZZubbleActor::SpawnAfterImage()
{
    if (mpScene == nullptr) {
        return;
    }
    OZSpriteActor* image = new OZSpriteActor(OZString("Zubbles/Tobb/ZubbleFlat"), OZVector2(0.36f, 0.36f));
    image->SetDepth(78.0f);
    image->SetDepthInVertices(true);
    image->SetWorldPosition(GetWorldPosition());
    image->SetRotation(mMeshRotation);
    if (mFlipped) {
        image->SetFlipY(true);
    }
    image->SetAlpha(0.0f);
    mpScene->AddActor(image);
    OZActorAnimation* fade = ScaleAnimation(1.0f, {{0.1f, 0.36f}});
    // Unseen for 0.01 s, up to 0.33 at 0.02 s, then fading until 0.36 s, when the shrinking ends
    // as well.
    AddAlpha(fade, 0.0f, {{0.0f, 0.01f}, {0.33f, 0.02f}, {0.0f, 0.36f}});
    image->PlayAnimation(FadeKey(), fade, true);
}
