#include "Game/Characters/OZEnemyBhv.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Data/OZInfo.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZCallback.h"
#include "Game/Actors/OZClothingActor.h"
#include "Game/Characters/OZEnemyActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRadiansToDegrees = 57.295776f;
/// Alert: the swing's approach cone (degrees), the lead times of a low and a
/// high target, the speed above which the rush rectangle counts.
constexpr float kApproachCone = 20.0f;
constexpr float kLowLead = 0.26666668f;
constexpr float kHighLead = 0.35f;
constexpr float kRushSpeed = 6.0f;
/// Height (above half the enemy's) from which a swing goes up, and the
/// clamps of the swing's start time.
constexpr float kSwingUpHeight = 0.2f;
constexpr float kHighTargetHeight = 0.3f;
constexpr float kSwingUpStart = 0.16f;
constexpr float kSwingDownStart = 0.04f;
/// Weapons sampled for the swept triangles: the tip's shortening.
constexpr float kTipShortening = 0.05f;
/// The swept triangles' apex, beside the enemy at half its height.
constexpr float kApexOffset = 0.75f;
constexpr size_t kCheckedTriangles = 4;

/// Whether the point is inside the triangle (edges included).
bool TriangleContains(const OZPolygon& triangle, const OZVector2& p)
{
    if (triangle.Size() < 3) {
        return false;
    }
    auto cross = [](const OZVector2& a, const OZVector2& b, const OZVector2& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const float d1 = cross(triangle[0], triangle[1], p);
    const float d2 = cross(triangle[1], triangle[2], p);
    const float d3 = cross(triangle[2], triangle[0], p);
    const bool negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(negative && positive);
}

} // namespace

float OZEnemyBhv::Delta()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime() : 0.0f;
}

// Idle.

OZEnemyBhvIdle::OZEnemyBhvIdle(OZEnemyActor* enemy) : OZEnemyBhv(enemy, OZEnemyBhvName::Idle()) {}

void OZEnemyBhvIdle::Begin()
{
    mpEnemy->GoToAnimNode(mpEnemy->GetWeaponNodeName(), "Idle");
    mTimer = mIdleTime;
}

void OZEnemyBhvIdle::Update()
{
    if (mTimer > 0.0f) {
        mTimer -= Delta();
    }
}

void OZEnemyBhvIdle::OnAnimationFinished()
{
    if (mTimer <= 0.0f) {
        mpEnemy->ReturnToDefaultBehavior();
    }
}

// Patrol.

OZEnemyBhvPatrol::OZEnemyBhvPatrol(OZEnemyActor* enemy) : OZEnemyBhv(enemy, OZEnemyBhvName::Patrol()) {}

namespace {
int OtherFacing(int facing)
{
    return facing == OZEnemyActor::Right ? OZEnemyActor::Left : OZEnemyActor::Right;
}
} // namespace

void OZEnemyBhvPatrol::Begin()
{
    mDirection = mpEnemy->GetFacing();
    if (!mStarted) {
        mStarted = true;
        mDirection = OtherFacing(mpEnemy->GetFacing());
    } else if (mpEnemy->IsPathBlocked(true)) {
        mDirection = OtherFacing(mpEnemy->GetFacing());
    }
    SetState(Pause);
}

void OZEnemyBhvPatrol::SetState(int state)
{
    if (state == Walk) {
        mpEnemy->SetFacing(mDirection, false);
        mpEnemy->PlayWalk();
    } else if (state == Pause) {
        mpEnemy->GoToAnimNode(mpEnemy->GetWeaponNodeName(), "Idle");
        mTimer = mIdleTime;
    }
    mState = state;
}

void OZEnemyBhvPatrol::Update()
{
    if (mState == Walk) {
        if (mpEnemy->IsPathBlocked(false)) {
            SetState(Pause);
            mDirection = OtherFacing(mDirection);
        }
    } else if (mState == Pause) {
        mTimer -= Delta();
        if (mTimer <= 0.0f) {
            SetState(Walk);
        }
    }
}

void OZEnemyBhvPatrol::OnAnimationFinished()
{
    if (mState == Walk) {
        mpEnemy->PlayWalk();
    }
}

// Alert.

OZEnemyBhvAlert::OZEnemyBhvAlert(OZEnemyActor* enemy) : OZEnemyBhv(enemy, OZEnemyBhvName::Alert()) {}

void OZEnemyBhvAlert::SetWeapon(OZClothingActor* weapon)
{
    mWeapon = weapon;
}

OZClothingActor* OZEnemyBhvAlert::GetWeapon() const
{
    return mWeapon.Get();
}

void OZEnemyBhvAlert::Begin()
{
    if (OZClothingActor* weapon = mWeapon.Get()) {
        OZClothingActor::SetPieceDepth(weapon, mpEnemy->GetDepth() + 5.0f);
    }
    mpEnemy->StartHeadLook();
    SetState(Watch);
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::ZubbleDetected(), new OZMessageData(mpEnemy->GetZubble(mTarget)));
    }
}

void OZEnemyBhvAlert::End()
{
    mpEnemy->StopHeadLook();
    mSwingActive = false;
    mTarget = -1;
    mState = None;
    mSwingWindow = 0.0;
    if (OZBreakableActor* head = mpEnemy->GetHead()) {
        head->SetInvulnerable(false);
    }
    if (OZClothingActor* weapon = mWeapon.Get()) {
        OZClothingActor::SetPieceDepth(weapon, mpEnemy->GetDepth());
    }
}

void OZEnemyBhvAlert::SetState(int state)
{
    if (state == mState) {
        return;
    }
    mState = state;
    if (state == Watch) {
        mAlertTimer = mAlertTime;
        mpEnemy->GoToAnimNode("BatAlert", "Idle");
        mSwingActive = false;
    } else if (state == Swing) {
        mpEnemy->SetSwinging(true);
        mSampleTimer = 0.0;
        mTipPoints.Clear();
        mSwingPolygons.Clear();
        mSwingWindow = kSwingWindow;
        OZZubbleActor* zubble = mpEnemy->GetZubble(mTarget);
        OZBreakableActor* head = mpEnemy->GetHead();
        if (head != nullptr && (zubble == nullptr || !zubble->IsGiant())) {
            head->SetInvulnerable(true);
        }
        const float h = mpEnemy->GetSize().y;
        const bool up = zubble != nullptr &&
                        zubble->GetWorldPosition3D().y > mpEnemy->GetWorldPosition().y + kSwingUpHeight + h * 0.5f;
        if (up) {
            mSwingStart = std::clamp(mSwingStart, 0.0f, kSwingUpStart);
            mpEnemy->PlayAnimVariantAt("SwingUp_to_BatVulnerableV2", mSwingStart);
        } else {
            mSwingStart = std::clamp(mSwingStart, 0.0f, kSwingDownStart);
            mpEnemy->PlayAnimVariantAt("SwingDown_to_BatVulnerableV2", mSwingStart);
        }
        mSwingStart = 0.0f;
        mSwingActive = true;
    } else if (state == Approach) {
        mAlertTimer = mAlertTime;
        mpEnemy->PlayWalk();
    }
}

bool OZEnemyBhvAlert::ShouldSwing()
{
    OZZubbleActor* zubble = mpEnemy->GetZubble(mTarget);
    OZBreakableActor* headActor = mpEnemy->GetHead();
    if (zubble == nullptr || headActor == nullptr) {
        return false;
    }
    const OZVector2 z = zubble->GetWorldPosition();
    const OZVector2 v = zubble->GetLastVelocity();
    const OZVector2 head = headActor->GetWorldPosition();
    const OZVector2 toHead = head - z;
    const float coneGap = std::fabs(std::atan2(toHead.y, toHead.x) - std::atan2(v.y, v.x)) * kRadiansToDegrees;
    const bool approaching = ((z.x > head.x && v.x < 0.0f) || (z.x < head.x && v.x > 0.0f)) && coneGap < kApproachCone;
    const float h = mpEnemy->GetSize().y;
    mHighTarget = z.y > mpEnemy->GetWorldPosition().y + kHighTargetHeight + h * 0.5f;
    if (approaching) {
        const float t = toHead.Length() / v.Length();
        const float lead = mHighTarget ? kHighLead : kLowLead;
        if (t > lead) {
            return false;
        }
        mSwingStart = (lead - t) * 1.5f;
        return true;
    }
    if (mpEnemy->IsZubbleInArea(static_cast<unsigned>(mTarget), mpEnemy->GetReachCircle(), true)) {
        mSwingStart = 0.2f;
        return true;
    }
    if (v.Length() > kRushSpeed &&
        mpEnemy->IsZubbleInArea(static_cast<unsigned>(mTarget), mpEnemy->GetRushRect(), true)) {
        mSwingStart = 0.0f;
        return true;
    }
    return false;
}

void OZEnemyBhvAlert::Update()
{
    if (mSwingWindow > 0.0) {
        mSwingWindow -= Delta();
        if (mSwingWindow <= 0.0) {
            if (OZBreakableActor* head = mpEnemy->GetHead()) {
                head->SetInvulnerable(false);
            }
            mSwingActive = false;
        }
    }
    const float dt = Delta();
    if (mState == Watch) {
        if (mpEnemy->CanSeeZubble(mTarget, false)) {
            if (ShouldSwing()) {
                SetState(Swing);
            } else if (mpEnemy->GetEnemyType() == OZEnemyActor::Patrol &&
                       mpEnemy->IsZubbleInArea(static_cast<unsigned>(mTarget), mpEnemy->GetArea(), true)) {
                if (!mpEnemy->IsPathBlocked(false)) {
                    SetState(Approach);
                }
            } else {
                mAlertTimer = mAlertTime;
            }
        } else {
            mAlertTimer -= dt;
            if (mAlertTimer <= 0.0f) {
                mpEnemy->ReturnToDefaultBehavior();
            }
        }
    } else if (mState == Swing) {
        UpdateSwing();
    } else if (mState == Approach) {
        const bool seen = mpEnemy->CanSeeZubble(mTarget, false);
        if ((seen && ShouldSwing()) || mpEnemy->IsPathBlocked(false)) {
            SetState(Watch);
        } else if (seen) {
            mAlertTimer = mAlertTime;
        } else {
            mAlertTimer -= dt;
            if (mAlertTimer <= 0.0f) {
                mpEnemy->ReturnToDefaultBehavior();
            }
        }
    }
}

void OZEnemyBhvAlert::UpdateSwing()
{
    if (!mSwingActive) {
        return;
    }
    const float scale = gpFrameClock != nullptr ? gpFrameClock->GetTimeScale() : 1.0f;
    if (scale != 1.0f && mSampleTimer > 0.0) {
        mSampleTimer -= Delta();
        return;
    }
    if (mSwingWindow > 0.0 && mpEnemy->IsZubbleInArea(static_cast<unsigned>(mTarget), mpEnemy->GetHitCircle(), false)) {
        HitZubble();
    } else if (mWeapon.Get() != nullptr) {
        SampleWeapon();
    }
    mSampleTimer = kSampleTime;
}

void OZEnemyBhvAlert::SampleWeapon()
{
    OZClothingActor* weapon = mWeapon.Get();
    OZZubbleActor* zubble = mpEnemy->GetZubble(mTarget);
    if (weapon == nullptr || weapon->GetChildren().IsEmpty()) {
        return;
    }
    OZActor* first = weapon->GetChildren()[0];
    const OZVector2 base = weapon->GetWorldPosition();
    OZVector2 along = first->GetWorldPosition() - base;
    along.Normalize();
    const OZLevelActor* level = dynamic_cast<const OZLevelActor*>(first);
    const float height = level != nullptr ? level->GetSize().y : 0.0f;
    const float skeletonScale = mpEnemy->GetSkeleton() != nullptr ? mpEnemy->GetSkeleton()->GetScale().y : 1.0f;
    const OZVector2 tip = base + along * (height * (skeletonScale - kTipShortening));
    if (mTipPoints.IsEmpty() || !(mTipPoints[mTipPoints.Size() - 1] == tip)) {
        mTipPoints.Append(tip);
    }
    const size_t count = mTipPoints.Size();
    if (count >= 3) {
        const OZVector2 enemy = mpEnemy->GetWorldPosition();
        const float apexX = mpEnemy->GetFacing() == OZEnemyActor::Left ? enemy.x + kApexOffset : enemy.x - kApexOffset;
        mSwingPolygons.Append(OZPolygon{OZVector2(apexX, enemy.y + mpEnemy->GetSize().y * 0.5f), mTipPoints[count - 1],
                                        mTipPoints[count - 2]});
    }
    if (zubble == nullptr) {
        return;
    }
    const OZVector2 z = zubble->GetWorldPosition();
    const size_t polygons = mSwingPolygons.Size();
    const size_t from = polygons > kCheckedTriangles ? polygons - kCheckedTriangles : 0;
    for (size_t i = from; i < polygons && mSwingActive; ++i) {
        if (TriangleContains(mSwingPolygons[i], z)) {
            HitZubble();
        }
    }
}

void OZEnemyBhvAlert::HitZubble()
{
    OZZubbleActor* zubble = mpEnemy->GetZubble(mTarget);
    if (zubble == nullptr) {
        return;
    }
    ++mHitCount;
    const float x = mpEnemy->GetFacing() == OZEnemyActor::Left ? -1.5f : 1.5f;
    zubble->TakeHit(OZVector2(x, 1.0f), mSwingDamage);
    OZString sound;
    if (mpEnemy->GetInfo() != nullptr && mpEnemy->GetInfo()->GetValue(sound, "SFXSwingHit") && !sound.empty() &&
        gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(sound);
    }
    mSwingActive = false;
}

void OZEnemyBhvAlert::OnAnimationFinished()
{
    if (mState == Swing) {
        mpEnemy->SetSwinging(false);
        SetState(Watch);
    } else if (mState == Approach) {
        mpEnemy->PlayWalk();
    }
}

// Broken.

OZEnemyBhvBroken::OZEnemyBhvBroken(OZEnemyActor* enemy) : OZEnemyBhv(enemy, OZEnemyBhvName::Broken()) {}

void OZEnemyBhvBroken::Begin()
{
    SetLocked(true);
    mDelay = 0.001f;
}

void OZEnemyBhvBroken::Update()
{
    if (mDelay > 0.0f) {
        mDelay -= Delta();
        if (mDelay <= 0.0f) {
            mDelay = 0.0f;
            Shatter(mMode, mPoint, mStrength);
        }
    }
}

void OZEnemyBhvBroken::Shatter(int mode, const OZVector2& point, float strength)
{
    if (mShattered) {
        return;
    }
    mShattered = true;
    if (OZEnemyActor::Shatter shatter = OZEnemyActor::GetShatter()) {
        shatter(mpEnemy, mode, point, strength);
    }
    if (mpEnemy->GetScene() != nullptr && !mpEnemy->IsDestroyed()) {
        mpEnemy->Destroy();
    }
}

// Stunned.

OZEnemyBhvStunned::OZEnemyBhvStunned(OZEnemyActor* enemy) : OZEnemyBhv(enemy, OZEnemyBhvName::Stunned()) {}

void OZEnemyBhvStunned::Begin()
{
    mpEnemy->GoToAnimNode("Stunned", "Idle");
    mTimer = kStunTime;
    SetLocked(true);
    mpEnemy->SetSwinging(false);
}

void OZEnemyBhvStunned::Update()
{
    if (mTimer > 0.0f) {
        mTimer -= Delta();
        if (mTimer <= 0.0f) {
            mTimer = 0.0f;
            SetLocked(false);
            mpEnemy->ReturnToDefaultBehavior();
        }
    }
}
