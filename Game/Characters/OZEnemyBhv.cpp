/*
 * Drives what an enemy does from frame to frame: stand, patrol, swing a weapon, throw bombs,
 * shoot, fire a laser, sit out a stun or fall apart into bones. Begin picks the animation and sets
 * up the first state, Update runs timers and sight tests, and the end of an animation moves most
 * state machines on. The attacks share a target player and an alert timer that sight refills and
 * CountDownAlert drains until the enemy gives up. Movement, facing, layers and spawning go through
 * the enemy, while hits on the zubble are dealt from here.
 */
#include "Game/Characters/OZEnemyBhv.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Data/OZInfo.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/App/OZGame.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZMesh.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "Game/Characters/OZBoneActor.h"
#include "Game/Level/OZLevelMode.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Code/Core/OZCallback.h"
#include "Game/Actors/OZClothingActor.h"
#include "Game/Actors/OZLaserActor.h"
#include "Game/Characters/OZEnemyActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"

#include <algorithm>
#include <iterator>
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
// Only the newest triangles are tested against the zubble, so an area the weapon swept earlier in
// the swing stops hurting as it moves on.
constexpr size_t kCheckedTriangles = 4;

/// Whether the point is inside the triangle (edges included).
bool TriangleContains(const OZPolygon& triangle, const OZVector2& p)
{
    if (triangle.Size() < 3) {
        return false;
    }
    // Twice the signed area of a, b, c; the sign tells on which side of the edge a-b the point c
    // lies.
    auto cross = [](const OZVector2& a, const OZVector2& b, const OZVector2& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const float d1 = cross(triangle[0], triangle[1], p);
    const float d2 = cross(triangle[1], triangle[2], p);
    const float d3 = cross(triangle[2], triangle[0], p);
    // Only mixed signs mean outside, so both windings work and a zero (a point on an edge) never
    // excludes. For (0,0), (1,0), (0,1) the point (0.2, 0.2) gives 0.2, 0.6, 0.2 and is inside;
    // (1, 1) gives 1, -1, 1 and is outside.
    const bool negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(negative && positive);
}

} // namespace

void OZEnemyBhv::PlayNamed(const char* sound)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(sound);
    }
}

// Without a frame clock the step is 0, so the timers of the behaviours stand still instead of
// expiring.
float OZEnemyBhv::Delta()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime() : 0.0f;
}

// Turns only when the zubble is more than 0.2 to the side the enemy faces away from. The dead band
// keeps the enemy from flipping back and forth while the zubble hangs right above the head: at dx
// = -0.1 nothing changes, at dx = -0.3 an enemy facing Right turns Left.
void OZEnemyBhv::TurnTowardZubble(int player)
{
    constexpr float kSlack = 0.2f;
    OZZubbleActor* zubble = mpEnemy->GetZubble(player);
    OZBreakableActor* head = mpEnemy->GetHead();
    if (zubble == nullptr || head == nullptr) {
        return;
    }
    const float dx = zubble->GetWorldPosition().x - head->GetWorldPosition().x;
    if (dx < -kSlack && mpEnemy->GetFacing() == OZEnemyActor::Right) {
        mpEnemy->SetFacing(OZEnemyActor::Left, false);
    } else if (dx > kSlack && mpEnemy->GetFacing() == OZEnemyActor::Left) {
        mpEnemy->SetFacing(OZEnemyActor::Right, false);
    }
}

// Attacks.

bool OZEnemyBhvAttack::CountDownAlert()
{
    // Drains the time left since the zubble was last noticed; the attacks refill mAlertTimer while
    // they see it. A return of true means the enemy has been sent back to its default behaviour,
    // so the caller should do no more work for this attack in the same update.
    mAlertTimer -= Delta();
    if (mAlertTimer > 0.0f) {
        return false;
    }
    mpEnemy->ReturnToDefaultBehavior();
    return true;
}

void OZEnemyBhvAttack::PostDetected()
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::ZubbleDetected(), new OZMessageData(mpEnemy->GetZubble(mTarget)));
    }
}

namespace {
/// The aim layer runs over half a turn.
constexpr float kAimRange = 180.0f;
/// Added to the angle to the zubble: the shooter's and the laser's aim.
constexpr float kShooterAimOffset = 9.0f;
// The laser's offset shifts more than the pose: UpdateAim builds the beam's end point from the
// same offset angle.
constexpr float kLaserAimOffset = 3.0f;
} // namespace

// Adds the layer at most once until RemoveAimLayer. AddLayer gives null when the skeleton's tree
// has no such variant; the pointer then stays null, SeekAim does nothing and the attack goes on
// without a turning weapon.
void OZEnemyBhvAiming::AddAimLayer(const char* variant)
{
    if (mpAimLayer == nullptr) {
        mpAimLayer = mpEnemy->AddLayer("Gun", variant);
    }
}

void OZEnemyBhvAiming::RemoveAimLayer()
{
    // The layer belongs to the skeleton's animation tree, so it is taken off through the skeleton
    // and never deleted here. The pointer is forgotten even without a skeleton, which lets the
    // next Begin add a new layer.
    if (mpAimLayer != nullptr && mpEnemy->GetSkeleton() != nullptr) {
        mpEnemy->GetSkeleton()->RemoveAnimLayer(mpAimLayer);
    }
    mpAimLayer = nullptr;
}

float OZEnemyBhvAiming::AimAngle(float offset) const
{
    float a = mpEnemy->GetAngleToZubble(mTarget) + offset;
    // Facing Left, the aim crosses the place where angles jump from 180 to -180, so negative ones
    // are taken once round to keep the range continuous. With the shooter's offset, a zubble at
    // -170 gives -161 and then 199.
    if (mpEnemy->GetFacing() != OZEnemyActor::Right && a < 0.0f) {
        a += 360.0f;
    }
    return a;
}

void OZEnemyBhvAiming::SeekAim(float angle)
{
    if (mpAimLayer == nullptr) {
        return;
    }
    mpAimLayer->SetNormalizedTime(mpEnemy->GetTurnLayerTime(angle, kAimRange));
}

// Idle.

OZEnemyBhvIdle::OZEnemyBhvIdle(OZEnemyActor* enemy) : OZEnemyBhv(enemy, OZEnemyBhvName::Idle()) {}

void OZEnemyBhvIdle::Begin()
{
    mpEnemy->GoToAnimNode(mpEnemy->GetWeaponNodeName(), "Idle");
    mTimer = mIdleTime;
}

// The timer only runs down here; leaving is left to OnAnimationFinished, so the idle ends on a
// finished clip and not in the middle of one. With an idle time of 2 s and a clip of 1.5 s that
// repeats, the enemy leaves after 3 s.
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
    // The first patrol sets off away from the facing the enemy was placed with. Later ones, after
    // an alert or a stun for example, keep the current facing unless the longer probe of
    // IsPathBlocked finds the way ahead closed.
    if (!mStarted) {
        mStarted = true;
        mDirection = OtherFacing(mpEnemy->GetFacing());
    } else if (mpEnemy->IsPathBlocked(true)) {
        mDirection = OtherFacing(mpEnemy->GetFacing());
    }
    SetState(Pause);
}

// Unlike the attacks' SetState, this one accepts the state it is already in, so Begin can restart
// a pause with a full timer. The turn happens only on entering Walk; mDirection may change earlier
// without being seen.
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
        // The new direction is just stored here, so the enemy stands through the pause still
        // facing the obstacle and turns when the timer lets it walk again.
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
        // The walk moves the enemy by the root motion of its clip, so the clip has to be started
        // again at its end or the patrol would stop.
        mpEnemy->PlayWalk();
    }
}

// Alert.

OZEnemyBhvAlert::OZEnemyBhvAlert(OZEnemyActor* enemy) : OZEnemyBhvAttack(enemy, OZEnemyBhvName::Alert()) {}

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
    // The weapon is drawn 5 depth units away from the enemy's own depth while the alert lasts; End
    // puts it back.
    if (OZClothingActor* weapon = mWeapon.Get()) {
        OZClothingActor::SetPieceDepth(weapon, mpEnemy->GetDepth() + 5.0f);
    }
    mpEnemy->StartHeadLook();
    SetState(Watch);
    PostDetected();
}

// Undoes whatever a swing left open. Update no longer runs for this behaviour after it ends, so
// the swing window could not expire by itself and the head would stay invulnerable. The state goes
// to None because SetState ignores an unchanged state, and the next Begin must be able to enter
// Watch.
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
        // Tip points and triangles of the previous swing are dropped first; otherwise the new
        // swing would join up with the old one and could hit where the weapon never passed.
        mSampleTimer = 0.0;
        mTipPoints.Clear();
        mSwingPolygons.Clear();
        mSwingWindow = kSwingWindow;
        OZZubbleActor* zubble = mpEnemy->GetZubble(mTarget);
        OZBreakableActor* head = mpEnemy->GetHead();
        // The head cannot be hurt during the swing window, except against a giant zubble, which
        // can still break it mid-swing. Update or End takes the protection away again.
        if (head != nullptr && (zubble == nullptr || !zubble->IsGiant())) {
            head->SetInvulnerable(true);
        }
        const float h = mpEnemy->GetSize().y;
        const bool up = zubble != nullptr &&
                        zubble->GetWorldPosition3D().y > mpEnemy->GetWorldPosition().y + kSwingUpHeight + h * 0.5f;
        // The start time set by ShouldSwing skips the beginning of the clip when the zubble is
        // nearly there, but only up to the clip's own limit. A start of 0.2 from the reach circle
        // becomes 0.16 for a swing up and 0.04 for a swing down.
        if (up) {
            mSwingStart = std::clamp(mSwingStart, 0.0f, kSwingUpStart);
            mpEnemy->PlayAnimVariantAt("SwingUp_to_BatVulnerableV2", mSwingStart);
        } else {
            mSwingStart = std::clamp(mSwingStart, 0.0f, kSwingDownStart);
            mpEnemy->PlayAnimVariantAt("SwingDown_to_BatVulnerableV2", mSwingStart);
        }
        // The start time is used up by this swing, and the hit test is armed until the zubble is
        // struck, the window closes or the state returns to Watch.
        mSwingStart = 0.0f;
        mSwingActive = true;
    } else if (state == Approach) {
        mAlertTimer = mAlertTime;
        mpEnemy->PlayWalk();
    }
}

// Decides whether to swing now and, when it returns true, leaves the clip's start time in
// mSwingStart for SetState(Swing). Three cases are tried in order: a zubble flying at the head,
// one already inside the reach circle, and a fast one inside the rush rectangle.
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
    // Flying at the head means moving toward it along x, with a velocity less than 20 degrees off
    // the line to the head. As this requires v.x to be non-zero, the division by the speed below
    // cannot be by zero.
    const bool approaching = ((z.x > head.x && v.x < 0.0f) || (z.x < head.x && v.x > 0.0f)) && coneGap < kApproachCone;
    const float h = mpEnemy->GetSize().y;
    mHighTarget = z.y > mpEnemy->GetWorldPosition().y + kHighTargetHeight + h * 0.5f;
    if (approaching) {
        // t is the time until the zubble arrives at its present speed. Before the lead time the
        // answer is no, even inside the reach circle, so the blow is timed to the arrival. A high
        // target at t = 0.3 is 0.05 inside its lead of 0.35 and starts the clip at 0.075.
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
    // The window runs in whatever state the alert is in, because the swing's animation can finish
    // and return to Watch before the window is over. Its end makes the head vulnerable again and
    // disarms the weapon.
    if (mSwingWindow > 0.0) {
        mSwingWindow -= Delta();
        if (mSwingWindow <= 0.0) {
            if (OZBreakableActor* head = mpEnemy->GetHead()) {
                head->SetInvulnerable(false);
            }
            mSwingActive = false;
        }
    }
    if (mState == Watch) {
        if (mpEnemy->CanSeeZubble(mTarget, false)) {
            if (ShouldSwing()) {
                // A patrolling enemy walks up to a zubble in its sight area that is not yet in
                // range for a swing. If the way is blocked it stays in Watch, with the alert timer
                // neither refilled nor drained.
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
            CountDownAlert();
        }
    } else if (mState == Swing) {
        UpdateSwing();
    } else if (mState == Approach) {
        const bool seen = mpEnemy->CanSeeZubble(mTarget, false);
        // Approach never swings directly: it goes back to Watch, where the next update asks
        // ShouldSwing again with fresh positions and starts the swing from there.
        if ((seen && ShouldSwing()) || mpEnemy->IsPathBlocked(false)) {
            SetState(Watch);
        } else if (seen) {
            mAlertTimer = mAlertTime;
        } else {
            CountDownAlert();
        }
    }
}

void OZEnemyBhvAlert::UpdateSwing()
{
    if (!mSwingActive) {
        return;
    }
    const float scale = gpFrameClock != nullptr ? gpFrameClock->GetTimeScale() : 1.0f;
    // At normal speed the weapon is tested on every update. When time is scaled, tests are spaced
    // by kSampleTime, which keeps slow motion from piling up many almost identical tip points and
    // very thin triangles.
    if (scale != 1.0f && mSampleTimer > 0.0) {
        mSampleTimer -= Delta();
        return;
    }
    // The hit circle counts only while the swing window is open and is tried first; the swept
    // weapon is sampled only when the circle finds nothing.
    if (mSwingWindow > 0.0 && mpEnemy->IsZubbleInArea(static_cast<unsigned>(mTarget), mpEnemy->GetHitCircle(), false)) {
        HitZubble();
    } else if (mWeapon.Get() != nullptr) {
        SampleWeapon();
    }
    mSampleTimer = kSampleTime;
}

// Follows the weapon's tip through the swing and tests the area it swept between samples, so a
// fast swing cannot jump over the zubble between two frames.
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
    // The tip lies along the line from the weapon to its first child, at the child's height times
    // the skeleton's scale less 0.05. With a height of 2 and a scale of 1 it is 1.9 from the
    // weapon's origin. A child that is no level actor has height 0, which puts the tip on the
    // origin.
    const OZVector2 tip = base + along * (height * (skeletonScale - kTipShortening));
    // A tip that has not moved adds no point, as it would only make a triangle without area.
    if (mTipPoints.IsEmpty() || !(mTipPoints[mTipPoints.Size() - 1] == tip)) {
        mTipPoints.Append(tip);
    }
    const size_t count = mTipPoints.Size();
    // The first triangle waits for the third tip point and spans the two newest ones. The apex is
    // on the side the enemy faces away from, so the triangle also covers the space close to the
    // body.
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
    // HitZubble clears mSwingActive, which ends this loop; overlapping triangles therefore cannot
    // strike twice in one swing.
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
    // The push goes the way the enemy faces and a little upward: (-1.5, 1) when facing Left.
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
    // The swinging flag is lowered before Watch is entered; while it is up the enemy counts as
    // swinging and may not turn.
    if (mState == Swing) {
        mpEnemy->SetSwinging(false);
        SetState(Watch);
    } else if (mState == Approach) {
        mpEnemy->PlayWalk();
    }
}

// Bomber.

OZEnemyBhvBomber::OZEnemyBhvBomber(OZEnemyActor* enemy) : OZEnemyBhvAttack(enemy, OZEnemyBhvName::Bomber()) {}

void OZEnemyBhvBomber::Begin()
{
    mpEnemy->GoToAnimNode("ProjectileAlert", "Idle");
    // The state is set directly because GoToAnimNode has just started the idle clip;
    // SetState(Watch) would play it a second time.
    mState = Watch;
    mpEnemy->StartHeadLook();
}

void OZEnemyBhvBomber::End()
{
    mpEnemy->StopHeadLook();
}

void OZEnemyBhvBomber::SetState(int state)
{
    if (state == mState) {
        return;
    }
    if (state == Throw) {
        // The bomb leaves the hand at frame 4 of the throw and a new one appears at frame 9. If
        // the previous bomb is already out, no clip is started, but the state still becomes Throw,
        // so the end of the running animation readies the hand and returns to Watch.
        if (!mpEnemy->IsDead() && !mBombReleased) {
            mpEnemy->PlayAnimVariant("Throw");
            if (OZAnimation* playing = mpEnemy->GetPlayingAnimation()) {
                playing->AddFrameCallback(4, OZMakeCallback(this, &OZEnemyBhvBomber::ReleaseBomb));
                playing->AddFrameCallback(9, OZMakeCallback(this, &OZEnemyBhvBomber::ShowBomb));
            }
        }
    } else if (state == Watch) {
        mAlertTimer = mAlertTime;
        mpEnemy->PlayAnimVariant("Idle");
    }
    mState = state;
}

void OZEnemyBhvBomber::Update()
{
    if (mState != Watch) {
        return;
    }
    if (mpEnemy->CanSeeZubble(mTarget, false)) {
        mAlertTimer = mAlertTime;
        SetState(Throw);
    } else {
        CountDownAlert();
    }
}

void OZEnemyBhvBomber::OnAnimationFinished()
{
    if (mState == Throw) {
        // The throw is over: the hand holds a new bomb for the next throw.
        mBombReleased = false;
        SetState(Watch);
    }
}

void OZEnemyBhvBomber::ReleaseBomb(const OZCallbackData* data)
{
    (void)data;
    if (mBombReleased || mpEnemy->IsDead()) {
        return;
    }
    // The first clothing item is the bomb in the hand: it is made invisible here and shown again
    // by ShowBomb, instead of being removed and rebuilt.
    if (!mpEnemy->GetClothing().IsEmpty()) {
        OZClothingActor::SetPieceAlpha(mpEnemy->GetClothing()[0], 0.0f);
    }
    // Marked before the bomb is made, so a failure to create it also counts as this throw and is
    // not tried again until the clip ends.
    mBombReleased = true;
    OZScene* scene = mpEnemy->GetScene();
    OZActorInfo* info = gpActorMgr != nullptr ? gpActorMgr->FindInfo("EnemyBomb") : nullptr;
    OZActor* bomb = info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
    if (bomb == nullptr || scene == nullptr) {
        delete bomb;
        OZLogOnce(OZLogLevel::Error, "Enemy:no bomb", "Enemy: there is no actor info \"EnemyBomb\"; nothing is thrown");
        return;
    }
    bomb->ClearInfoKeys();
    const OZVector2 p = mpEnemy->GetWorldPosition() + mpEnemy->GetNodePosition(OZEnemyActor::kBombNode);
    bomb->SetPosition(p);
    scene->AddActor(bomb);
    ++mBombCount;
    OZZubbleActor* zubble = mpEnemy->GetZubble(mTarget);
    OZPhysicsObject* body = bomb->GetPhysicsObject();
    if (zubble == nullptr || body == nullptr) {
        return;
    }
    // The zubble's own gravity is the world's: the bomb flies to where the
    // zubble will be after the lead time.
    const float gravity = scene->GetPhysicsWorld() != nullptr ? scene->GetPhysicsWorld()->GetGravity().y : 0.0f;
    const OZVector2 z = zubble->GetWorldPosition();
    const OZVector2 v = zubble->GetLastVelocity();
    // Dividing the predicted distance by the lead time gives the launch speed. The gravity
    // constants are half of 0.4 squared and half of 0.4, so they belong to a lead time of 0.4 s,
    // where the two gravity terms cancel out; a different kLeadTime needs both changed with it.
    body->SetLinearVelocity(OZVector2((v.x * kLeadTime + z.x - p.x) / kLeadTime,
                                      (v.y * kLeadTime + gravity * 0.08f + z.y - p.y) / kLeadTime - 0.2f * gravity));
}

void OZEnemyBhvBomber::ShowBomb(const OZCallbackData* data)
{
    (void)data;
    if (!mpEnemy->IsDead() && !mpEnemy->GetClothing().IsEmpty()) {
        OZClothingActor::SetPieceAlpha(mpEnemy->GetClothing()[0], 1.0f);
    }
}

// Shooter.

namespace {
constexpr float kPointBlank = 1.5f;
constexpr float kDirectRange = 3.0f;
constexpr float kMissSpeed = 6.0f;
} // namespace

OZEnemyBhvShooter::OZEnemyBhvShooter(OZEnemyActor* enemy) : OZEnemyBhvAiming(enemy, OZEnemyBhvName::Shooter(), 0.8f) {}

bool OZEnemyBhvShooter::IsCaster() const
{
    return mpEnemy->GetAttackType() == OZEnemyActor::Caster;
}

void OZEnemyBhvShooter::Begin()
{
    mAlertTimer = mAlertTime;
    if (IsCaster()) {
        mpEnemy->GoToAnimNode("Gun", "CasterIdle");
        // Casters fire after 0.4 s instead of the 0.8 s given to the constructor. This has to come
        // before SetState(Aim), which copies the delay into the running timer.
        mFireDelay = 0.4f;
    } else {
        mpEnemy->GoToAnimNode("Gun", "Idle");
    }
    SetState(Aim);
    StartAim();
    PostDetected();
}

void OZEnemyBhvShooter::End()
{
    RemoveAimLayer();
    mState = None;
}

void OZEnemyBhvShooter::StartAim()
{
    AddAimLayer(IsCaster() ? "CasterAim" : "Aim");
    UpdateAim();
}

void OZEnemyBhvShooter::UpdateAim()
{
    // Without sight in the facing direction the aim layer keeps its last pose.
    if (mpAimLayer == nullptr || !mpEnemy->CanSeeZubble(mTarget, false)) {
        return;
    }
    SeekAim(AimAngle(kShooterAimOffset));
}

void OZEnemyBhvShooter::SetState(int state)
{
    if (state == mState) {
        return;
    }
    if (state == Fire) {
        // Sight is tested again at the moment of firing. If the zubble is hidden, nothing is
        // played or shot, yet the state becomes Fire, and the next animation end leads back to Aim
        // with a full delay.
        if (mpEnemy->CanSeeZubble(mTarget, false)) {
            mpEnemy->PlayAnimVariant(IsCaster() ? "CasterFire" : "Fire_Large");
            FireShot();
        }
    } else if (state == Aim) {
        mFireTimer = mFireDelay;
        if (IsCaster()) {
            mpEnemy->GoToAnimNode("Gun", "CasterIdle");
        } else {
            mpEnemy->PlayAnimVariant("Idle");
        }
    }
    mState = state;
}

void OZEnemyBhvShooter::Update()
{
    if (mState == Aim) {
        OZZubbleActor* zubble = mpEnemy->GetZubble(mTarget);
        OZBreakableActor* head = mpEnemy->GetHead();
        // Facing is ignored here so that a zubble behind the enemy is noticed and turned to. The
        // shot itself needs sight in the facing direction, which is why the turn comes before the
        // fire timer. Closer than 1.5 to the head, the delay is skipped.
        if (zubble != nullptr && head != nullptr && mpEnemy->CanSeeZubble(mTarget, true)) {
            TurnTowardZubble(mTarget);
            mAlertTimer = mAlertTime;
            mFireTimer -= Delta();
            if (mFireTimer <= 0.0f || zubble->GetWorldPosition().Distance(head->GetWorldPosition()) < kPointBlank) {
                SetState(Fire);
            }
        } else if (CountDownAlert()) {
            return;
        }
    }
    if (mpAimLayer != nullptr) {
        UpdateAim();
    }
}

void OZEnemyBhvShooter::OnAnimationFinished()
{
    // The end of the idle clip also triggers a shot, so the fire delay is the longest wait only if
    // the clip outlasts it.
    if (mState == Aim) {
        SetState(Fire);
    } else if (mState == Fire) {
        SetState(Aim);
    }
}

void OZEnemyBhvShooter::FireShot()
{
    OZZubbleActor* zubble = mpEnemy->GetZubble(mTarget);
    OZBreakableActor* head = mpEnemy->GetHead();
    OZScene* scene = mpEnemy->GetScene();
    if (zubble == nullptr || head == nullptr || scene == nullptr) {
        return;
    }
    ++mShotCount;
    OZVector2 muzzle = mpEnemy->GetNodePosition(OZEnemyActor::kMuzzleNode);
    // The node position is in the mesh's own space, which is mirrored when the enemy faces Right,
    // so x changes sign before the world position is added.
    if (mpEnemy->GetFacing() == OZEnemyActor::Right) {
        muzzle.x = -muzzle.x;
    }
    const OZVector2 m = mpEnemy->GetWorldPosition() + muzzle;
    const OZVector2 z = zubble->GetWorldPosition();
    const OZVector2 a = z - m;
    const float d = z.Distance(head->GetWorldPosition());
    const bool casual = gpZubblePlayer != nullptr && gpZubblePlayer->GetDifficulty() == OZDifficulty::Casual;
    // On Casual a hit still pushes the zubble but takes no damage.
    const int damage = casual ? 0 : 1;
    const OZVector2 push = a.GetNormalized() * 2.0f;
    if (IsCaster()) {
        // The blast covers the first third of the way to the zubble. For a target 6 units to the
        // right the effects stand at 0, 0.99 and 1.98 from the muzzle, and the weapon's spawner
        // releases its actor at the last of them.
        const OZVector2 reach = a * 0.33f;
        for (const OZVector2& point : {m, m + reach * 0.5f, m + reach}) {
            scene->SpawnParticleEffect("BombBlast", OZVector3(point.x, point.y, 0.0f), OZAngle(), false, 500.0f);
        }
        mpEnemy->SpawnFromWeapon(OZAngle(std::atan2(reach.y, reach.x), OZAngle::Radians), m + reach);
        if (d < kDirectRange) {
            zubble->TakeHit(push, damage);
        }
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlayEffect("Magic");
        }
        return;
    }
    // The dust streak is centred halfway between muzzle and zubble and turned along the shot, then
    // fades out. It is only the trace; the hit is decided below without a flying bullet.
    const OZVector2 half = a * 0.5f;
    OZSpriteActor* dust = new OZSpriteActor("Dust", OZVector2(half.Length(), 0.03f));
    dust->SetPosition(m + half);
    dust->SetRotation(OZAngle(-std::atan2(a.y, a.x), OZAngle::Radians));
    scene->AddActor(dust);
    OZActorAnimation* fade = new OZActorAnimation();
    fade->AddChannel<float, OZSpriteActor>("Alpha", &OZSpriteActor::SetAlpha, 1.0f);
    fade->AddKey<float>("Alpha", 0.0f, 0.15f);
    dust->PlayAnimation("Fadeout", fade, true);
    const OZPhysicsObject* body = zubble->GetPhysicsObject();
    const float speed = body != nullptr ? body->GetLinearVelocity().Length() : 0.0f;
    // Within 3 units of the head the shot lands whatever the speed; farther away, moving at 6 or
    // more dodges it. At 5 units a zubble flying at 7 gets away and one at 4 is hit. A zubble
    // without a physics body counts as standing still.
    if (d < kDirectRange || speed < kMissSpeed) {
        zubble->TakeHit(push, damage);
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("Gunshot");
    }
}

// Laser.

OZEnemyBhvLaser::OZEnemyBhvLaser(OZEnemyActor* enemy) : OZEnemyBhvAiming(enemy, OZEnemyBhvName::Laser(), 0.125f) {}

void OZEnemyBhvLaser::Begin()
{
    mAlertTimer = mAlertTime;
    mpEnemy->GoToAnimNode("Gun", "Idle");
    SetState(Aim);
    StartAim();
    PostDetected();
}

// A charge can be cut short by a stun or by death, so the rings and the charge sound are stopped
// here as well as on firing.
void OZEnemyBhvLaser::End()
{
    RemoveAimLayer();
    mpEnemy->StopChargeRing();
    StopChargeSound();
    mState = None;
}

void OZEnemyBhvLaser::StopChargeSound()
{
    if (mChargeSoundId != 0 && gpSoundMgr != nullptr) {
        gpSoundMgr->StopSound(mChargeSoundId);
    }
    mChargeSoundId = 0;
}

void OZEnemyBhvLaser::StartAim()
{
    AddAimLayer("Aim");
    UpdateAim();
}

void OZEnemyBhvLaser::UpdateAim()
{
    if (!mpEnemy->CanSeeZubbleWide(mTarget, true)) {
        return;
    }
    const float a = AimAngle(kLaserAimOffset);
    mAimAngle = a;
    SeekAim(a);
    // The angle grows clockwise, so adding 90 degrees and taking (sin, cos) yields (cos a, -sin
    // a): 0 points to +x and 90 straight down. The end point is one unit from the weapon tip and
    // only gives the beam its direction.
    const float radians = (a + 90.0f) / kRadiansToDegrees;
    mBeamEnd = mpEnemy->GetWeaponTipPosition() + OZVector2(std::sin(radians), std::cos(radians));
}

void OZEnemyBhvLaser::SetState(int state)
{
    if (state == mState) {
        return;
    }
    if (state == Fire) {
        mpEnemy->PlayAnimVariant("Fire_Large");
        mpEnemy->StopChargeRing();
        FireBeam();
    } else if (state == Charge) {
        mChargeTimer = kChargeTime;
        // The stored id keeps a second charge sound from starting while one is still held;
        // StopChargeSound resets it to 0.
        if (mChargeSoundId == 0 && gpSoundMgr != nullptr) {
            mChargeSoundId = gpSoundMgr->PlayEffect("LaserCharge");
        }
        mpEnemy->StartChargeRing();
    } else if (state == Aim) {
        mFireTimer = mFireDelay;
        mpEnemy->PlayAnimVariant("Idle");
    }
    mState = state;
}

void OZEnemyBhvLaser::Update()
{
    OZZubbleActor* zubble = mpEnemy->GetZubble(mTarget);
    OZBreakableActor* head = mpEnemy->GetHead();
    const bool close =
        zubble != nullptr && head != nullptr && zubble->GetWorldPosition().Distance(head->GetWorldPosition()) < 1.0f;
    // Once charging has begun there is no way back to the alert countdown: the beam is fired even
    // if the zubble hides, toward the last point at which UpdateAim saw it.
    if (mState == Charge) {
        mChargeTimer -= Delta();
        if (mChargeTimer <= 0.0f) {
            SetState(Fire);
            return;
        }
        // The aim holds for the last moment of the charge, unless the zubble is close.
        if (mChargeTimer > kHoldTime || close) {
            TurnTowardZubble(mTarget);
            UpdateAim();
        }
    } else if (mState == Aim) {
        if (!mpEnemy->CanSeeZubbleWide(mTarget, true)) {
            CountDownAlert();
            return;
        }
        TurnTowardZubble(mTarget);
        mAlertTimer = mAlertTime;
        mFireTimer -= Delta();
        if (mFireTimer <= 0.0f) {
            SetState(Charge);
        }
        UpdateAim();
    }
}

void OZEnemyBhvLaser::OnAnimationFinished()
{
    if (mState == Fire) {
        SetState(Aim);
    }
}

void OZEnemyBhvLaser::FireBeam()
{
    OZScene* scene = mpEnemy->GetScene();
    const OZVector2 origin = mpEnemy->GetWeaponTipPosition();
    OZActorInfo* info = gpActorMgr != nullptr ? gpActorMgr->FindInfo("LaserBeam") : nullptr;
    OZActor* made = info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
    OZLaserActor* beam = dynamic_cast<OZLaserActor*>(made);
    if (beam == nullptr || scene == nullptr) {
        delete made;
        OZLogOnce(OZLogLevel::Error, "Enemy:no laser", "Enemy: there is no laser info \"LaserBeam\"; no beam is fired");
        return;
    }
    beam->ClearInfoKeys();
    beam->SetPosition(origin);
    // The direction runs from where the tip is now to the end point stored by the last UpdateAim,
    // so a tip that moved during the hold changes it slightly.
    beam->SetBeam(origin, mBeamEnd - origin);
    scene->AddActor(beam);
    ++mBeamCount;
    StopChargeSound();
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("LaserShot");
    }
}

// Broken.

OZEnemyBhvBroken::OZEnemyBhvBroken(OZEnemyActor* enemy) : OZEnemyBhv(enemy, OZEnemyBhvName::Broken()) {}

void OZEnemyBhvBroken::Begin()
{
    // The lock is never released here, since the enemy is destroyed after shattering. The tiny
    // delay moves the shatter out of the call that began the behaviour and into the first Update
    // in which time advances.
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
    // Shatters once at most, however often it is called. The enemy is destroyed last because both
    // the installed hook and MakeBones still read its skeleton, skin and position.
    if (mShattered) {
        return;
    }
    mShattered = true;
    if (OZEnemyActor::Shatter shatter = OZEnemyActor::GetShatter()) {
        shatter(mpEnemy, mode, point, strength);
    } else {
        MakeBones(mode, point, strength);
    }
    if (mpEnemy->GetScene() != nullptr && !mpEnemy->IsDestroyed()) {
        mpEnemy->Destroy();
    }
}

void OZEnemyBhvBroken::MakeBones(int mode, const OZVector2& point, float strength)
{
    OZScene* scene = mpEnemy->GetScene();
    OZAnimMeshActor* skeleton = mpEnemy->GetSkeleton();
    OZMeshActor* meshActor = skeleton != nullptr ? skeleton->GetMeshActor() : nullptr;
    OZMesh* mesh = meshActor != nullptr ? meshActor->GetMesh() : nullptr;
    if (scene == nullptr || mesh == nullptr) {
        return;
    }
    // Nodes that make no bone: joints inside other parts, the weapon, the
    // root and the helpers; the hands and feet only on the better tiers.
    static const int kSkipped[] = {2, 6, 8, 10, 11, 13, 16, 18, 19, 21, 23, 24, 25, 26, 27, 28, 29};
    static const int kDetail[] = {3, 4, 7, 9, 17, 22};
    const OZVector2 scale(skeleton->GetScale().x, skeleton->GetScale().y);
    const bool mirrored = mpEnemy->GetFacing() == OZEnemyActor::Right;
    const int tier = gpGame != nullptr ? gpGame->GetQualityTier() : 1;
    OZMaterial* material = OZMaterial::Create();
    if (mpEnemy->GetSkinTarget() != nullptr) {
        material->InitWithTexture(mpEnemy->GetSkinTarget());
    }
    // Mirroring reverses the winding of the triangles, so the front face is switched too;
    // otherwise the bones would show their inner sides.
    if (mirrored) {
        material->GetRenderStates().SetFrontFace(1);
    }
    bool rattle = false;
    for (int node = 0; node < mesh->GetNodeCount(); ++node) {
        // The skip lists cover only the first 30 nodes; later ones make a bone whenever the mesh
        // has a part for them. In a burst (mode 1) the head makes no bone.
        if (node < 30) {
            if (std::find(std::begin(kSkipped), std::end(kSkipped), node) != std::end(kSkipped) ||
                (tier <= 0 && std::find(std::begin(kDetail), std::end(kDetail), node) != std::end(kDetail)) ||
                (node == OZEnemyActor::kHeadNode && mode == 1)) {
                continue;
            }
        }
        OZVector2 centre;
        if (!OZBoneActor::GetNodePartCentre(mesh, node, &centre)) {
            continue;
        }
        OZVector2 offset(scale.x * centre.x, scale.y * centre.y);
        OZVector2 collision(0.4f * scale.x, 0.4f * scale.y);
        if (mirrored) {
            offset.x = -offset.x;
            collision.x = -collision.x;
        }
        const bool head = node == OZEnemyActor::kHeadNode;
        const float lifetime = head && tier == 0 ? 3.0f : OZLevelMode::sDebrisLifetime;
        OZBoneActor* bone = new OZBoneActor(mesh, material, node, offset, collision, false, lifetime);
        bone->SetScale2D(scale);
        bone->SetPosition(mpEnemy->GetWorldPosition());
        if (mirrored) {
            bone->GetTransform()->SetFlip(true, false, false);
        }
        // Only a head that is knocked off carries the drop, taken from the drop spawner's info
        // when the enemy has one.
        if (head && mode == 0) {
            bone->SetDropInfo(mpEnemy->GetDropSpawner() != nullptr ? mpEnemy->GetDropSpawner()->GetInfo() : nullptr);
        }
        scene->AddActor(bone);
        OZPhysicsObject* body = bone->GetPhysicsObject();
        if (body != nullptr) {
            if (mode == 1) {
                const OZVector2 d = bone->GetWorldPosition() - point;
                const float d2 = d.LengthSquared();
                if (d2 > 0.0f) {
                    // The impulse falls off with distance: its size is half the strength divided
                    // by the distance. Strength 4 at 2 units gives 1, at 4 units 0.5. A bone
                    // exactly on the point has no direction and is left alone.
                    body->ApplyImpulse(d * (strength * 0.5f / d2));
                }
                rattle = true;
            } else if (head) {
                body->SetGravityScale(0.5f);
                // The sign of the strength picks the side the head flies to. A strength of -2
                // gives -3 along x, 5.5 upward and a spin of -12; half gravity keeps it in the air
                // longer.
                body->SetLinearVelocity(OZVector2(strength * 1.5f, 5.5f));
                body->SetAngularVelocity(strength * 6.0f);
                PlayNamed("SkeletonCrack01");
                rattle = true;
            }
            // On the lowest tier only the head still collides, which saves physics work for the
            // other bones.
            if (tier == 0 && !head) {
                body->SetCollisionsDisabled(true);
            }
        }
        ++mBoneCount;
    }
    if (rattle) {
        PlayNamed("BoneRattle");
    }
    // Pairs with Create above. The early return lies before Create and nothing leaves the function
    // in between, so the reference is given back on all paths.
    material->Release();
}

// Stunned.

OZEnemyBhvStunned::OZEnemyBhvStunned(OZEnemyActor* enemy) : OZEnemyBhv(enemy, OZEnemyBhvName::Stunned()) {}

void OZEnemyBhvStunned::Begin()
{
    mpEnemy->GoToAnimNode("Stunned", "Idle");
    mTimer = kStunTime;
    SetLocked(true);
    // A stun can interrupt a swing, whose animation end would have lowered this flag. Left up, it
    // would keep the enemy from turning after the stun.
    mpEnemy->SetSwinging(false);
}

void OZEnemyBhvStunned::Update()
{
    if (mTimer > 0.0f) {
        mTimer -= Delta();
        if (mTimer <= 0.0f) {
            mTimer = 0.0f;
            // The lock from Begin is dropped before the default behaviour is asked for; keep this
            // order, as the switch happens while this behaviour is still current.
            SetLocked(false);
            mpEnemy->ReturnToDefaultBehavior();
        }
    }
}
