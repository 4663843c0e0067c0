/*
 * Runs a small state machine once per frame: it watches an area, rises and waits when a zubble
 * comes in, flies in a straight line until its time is up, or sinks back to watching. The states
 * share mTimer, which counts up while alerted or returning and down while attacking, so it is set
 * anew on each entry that uses it. A touch can also start an attack from outside Update. The rise
 * and the return are both computed from mHome, so the flyer must enter a scene before either runs.
 */
#include "Game/Actors/OZHomingActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZRect.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZAnimActor.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Level/OZLevelScene.h"

#include <algorithm>
#include <cmath>

namespace {

/// The side of the alert mark.
constexpr float kAlertSize = 0.4f;
/// Where a flyer touched from behind flies off to, from itself.
const OZVector2 kFlyOffPoint(5.0f, 20.0f);
/// The wait before the flyer can be touched again.
constexpr float kTouchCooldown = 1.0f;

/// The cubic ease in and out over [0, 2]: 0 at 0, 0.5 at 1, 1 at 2.
float Ease(float x)
{
    // The two halves meet at x = 1: this one gives 0.5, and the other, with t = -1, gives 0.5 *
    // (-1 + 2) = 0.5.
    if (x < 1.0f) {
        return 0.5f * x * x * x;
    }
    const float t = x - 2.0f;
    return 0.5f * (t * t * t + 2.0f);
}

float FrameDelta()
{
    // Without a clock the step is 0, which holds the timers where they are.
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
}

} // namespace

const OZVector2 OZHomingActor::kRise(0.0f, 0.05f);

OZHomingActor::OZHomingActor()
{
    mClassKey = OZClassKeyOf<OZHomingActor>();
    SetFlag(CanInteractFlag, true);
}

// The child and animation pointers are left out, since they belong to the source's tree;
// OnAddedToScene makes or looks up the copy's own.
OZHomingActor::OZHomingActor(const OZHomingActor& source)
    : OZLevelActor(source), mTrailEffect(source.mTrailEffect), mState(source.mState), mAlertOffset(source.mAlertOffset),
      mDirection(source.mDirection), mMaxSpeed(source.mMaxSpeed), mSpeed(source.mSpeed),
      mAcceleration(source.mAcceleration), mTimer(source.mTimer), mRiseTime(source.mRiseTime),
      mArmTime(source.mArmTime), mDisarmTime(source.mDisarmTime), mHome(source.mHome)
{
}

OZHomingActor::~OZHomingActor() = default;

void OZHomingActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mMaxSpeed, "MaxVel");
    OZInfoValues::ReadVector2(info, "AlertOffset", mAlertOffset);
    info->GetValue(mTrailEffect, "TrailEffect");
    info->GetValue(mDisarmTime, "DisarmTime");
    info->GetValue(mArmTime, "ArmTime");
    // The rise never outlasts the arming: an arm time of 0.7 gives a rise of 0.7, one of 2 gives
    // 1.3. An arm time of 0 gives 0, and Update then attacks without an alert.
    mRiseTime = std::min(kMaxRiseTime, mArmTime);
    OZRect zone;
    OZInfoValues::ReadRect(info, "WatchZone", zone);
    SetArea(new OZRectArea(OZRect(-mSize.x * 0.5f, -mSize.y * 0.5f, mSize.x, mSize.y)));
    // The zone's rectangle starts at 0, 0 because its position is passed separately, as the offset
    // from the flyer.
    SetOverlapArea(new OZRectArea(OZRect(0.0f, 0.0f, zone.width, zone.height)), OZVector2(zone.x, zone.y));
}

void OZHomingActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    mHome = GetWorldPosition();
    // An empty name and "None" both mean no trail; the null check keeps a second entry from adding
    // a second one.
    if (!mTrailEffect.empty() && mTrailEffect != "None" && mpTrail == nullptr) {
        mpTrail = new OZParticleEffectActor(mTrailEffect);
        AddChild(mpTrail);
    }
    OZAnimActor* animated = dynamic_cast<OZAnimActor*>(mpDisplay);
    mpAnimMgr = animated != nullptr ? animated->GetAnimMgr() : nullptr;
    if (mpAlertMark == nullptr) {
        mpAlertMark = new OZSpriteActor("Enemies/EnemyAlert", OZVector2(kAlertSize, kAlertSize));
        if (mFlip.y < 0.0f) {
            mpAlertMark->SetFlipY(true);
        }
        AddChild(mpAlertMark);
        // The offset is mirrored with the flyer: (0.3, 0.5) under a horizontal flip of -1 becomes
        // (-0.3, 0.5).
        mpAlertMark->SetPosition(OZVector2(mAlertOffset.x * mFlip.x, mAlertOffset.y * mFlip.y));
    }
    SetAlertVisible(false);
}

void OZHomingActor::GoToNode(const char* node)
{
    if (mpAnimMgr != nullptr) {
        mpAnimMgr->GoToNode(OZHashKey(node).GetHash(), OZHashKey("Default").GetHash());
    }
}

void OZHomingActor::SetAlertVisible(bool visible)
{
    if (mpAlertMark != nullptr) {
        mpAlertMark->SetAlpha(visible ? 1.0f : 0.0f);
    }
}

void OZHomingActor::Alert()
{
    mState = Alerted;
    mTimer = 0.0f;
    GoToNode("Alert");
    SetAlertVisible(true);
}

void OZHomingActor::Attack(const OZVector2& target)
{
    // A dive under way is neither re-aimed nor given more time, even when a touch asks for it.
    if (mState == Attacking) {
        return;
    }
    GoToNode("Attack");
    SetAlertVisible(false);
    mState = Attacking;
    const OZVector2 d = target - GetWorldPosition();
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // The direction is fixed here and does not follow the zubble afterwards. An offset of (3, 4)
    // has length 5 and gives (0.6, 0.8); a target at the flyer's own position would divide by 0,
    // so it goes straight up.
    mDirection = length > 0.0f ? d * (1.0f / length) : OZVector2(0.0f, 1.0f);
    mSpeed = 0.0f;
    mAcceleration = kAcceleration;
    mTimer = kAttackTime;
    if (mpTrail != nullptr) {
        mpTrail->Start();
    }
}

int OZHomingActor::FindWatchedZubble()
{
    const uint8_t inside = GetZubblesInArea(true);
    return inside != 0 ? FindNearestZubble(inside) : -1;
}

void OZHomingActor::Update()
{
    OZActor::Update();
    if ((gpGame != nullptr && gpGame->IsEditor()) || IsDestroyed()) {
        return;
    }
    const float dt = FrameDelta();
    switch (mState) {
    case Watching: {
        const int nearest = FindWatchedZubble();
        if (nearest < 0) {
            break;
        }
        if (mArmTime > 0.0f) {
            Alert();
        } else if (OZIZubble* zubble = mpLevelScene->GetIZubble(static_cast<size_t>(nearest))) {
            Attack(zubble->GetWorldPosition());
        }
        break;
    }
    case Alerted: {
        mTimer += dt;
        // Dividing by half the rise time maps the rise to Ease's range of 0 to 2: with 0.7 s, the
        // flyer is half way up at 0.35 s.
        if (mTimer <= mRiseTime) {
            SetWorldPosition(mHome + kRise * Ease(mTimer / (mRiseTime * 0.5f)));
            break;
        }
        if (mTimer <= mArmTime) {
            break;
        }
        // Looked for again on each frame after arming, so the attack aims at where the zubble is
        // now. With the default times the search lasts from 0.7 s to 1.7 s.
        const int nearest = FindWatchedZubble();
        OZIZubble* zubble = nearest >= 0 ? mpLevelScene->GetIZubble(static_cast<size_t>(nearest)) : nullptr;
        if (zubble != nullptr) {
            Attack(zubble->GetWorldPosition());
        } else if (mTimer > mArmTime + mDisarmTime) {
            mState = Returning;
            mTimer = 0.0f;
            GoToNode("Idle");
            SetAlertVisible(false);
        }
        break;
    }
    case Returning:
        mTimer += dt;
        // Sinking takes one second, and no zubble is looked for meanwhile. The last step sets home
        // exactly, so no remainder of the rise is left.
        if (mTimer <= 1.0f) {
            SetWorldPosition(mHome + kRise - kRise * Ease(2.0f * mTimer));
        } else {
            SetWorldPosition(mHome);
            mState = Watching;
        }
        break;
    case Attacking: {
        mTimer -= dt;
        // The gain is scaled by time but the step below is not, as mSpeed is a distance per
        // update. With a maximum of 0.13 the cap is reached after 0.2 s.
        mSpeed = std::min(mMaxSpeed, mSpeed + mAcceleration * dt);
        const OZVector3& position = GetPosition();
        SetPosition(OZVector2(position.x, position.y) + mDirection * mSpeed);
        if (mTimer <= 0.0f) {
            Destroy();
        }
        break;
    }
    default:
        break;
    }
}

void OZHomingActor::OnInteract(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return;
    }
    const float x = GetWorldPosition().x;
    const float zubbleX = zubble->GetWorldPosition().x;
    // True when the zubble is behind: a flyer at x = 2 with flip -1 touched by a zubble at x = 5
    // flies off. Equal x counts as the zubble being on the left.
    if ((x < zubbleX && mFlip.x == -1.0f) || (x >= zubbleX && mFlip.x == 1.0f)) {
        Attack(GetWorldPosition() + kFlyOffPoint);
    } else {
        // The hit carries no push: the zubble's own hit reaction moves it.
        zubble->TakeHit(OZVector2(), 1);
    }
    SetInteractCooldown(kTouchCooldown);
}
