/*
 * Runs a gun that shoots through a spawner child, either on a fixed clock or by aiming at a
 * zubble. Update is a chain of countdowns: the charge, the pause after a shot and the search for a
 * target each return early, so one phase runs per frame while the reload counts alongside. Track
 * starts the charge, the end of the charge calls Fire, and Fire restarts the reload. The smash
 * flag set in OnPreSolve stops this chain, and a scheduled callback then breaks the gun apart.
 * Actor rotations read clockwise while atan2 and physics angles read counterclockwise, hence the
 * sign changes throughout.
 */
#include "Game/Actors/OZGunActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZFixtureDef.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelScene.h"

#include <cmath>
#include <cstdlib>

namespace {

// A missing key leaves `out` untouched, so the member's default stands.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

constexpr float kPi = 3.14159265f;
constexpr float kDegreesPerRadian = 180.0f / kPi;
/// Aim errors (radians) within which the gun charges.
constexpr float kAimTolerance = 0.1f;
// Radians, about 57 degrees to either side: a Fixed gun cannot turn to improve its aim, so it
// accepts a much wider error.
constexpr float kFixedAimTolerance = 1.0f;
// Radians, about 2.9 degrees; closer than this, ReturnToRest snaps to the rest rotation instead of
// stepping past it.
constexpr float kRestTolerance = 0.05f;
/// The charge's largest shake, and the recoil's length.
constexpr float kShakeAmplitude = 0.1f;
constexpr float kRecoilDistance = 0.5f;
// Shares of the fire time. They add up to 1, so with a FireTime of 1 second the gun kicks back for
// 0.35 seconds and returns for 0.65.
constexpr float kRecoilPart = 0.35f;
constexpr float kReturnPart = 0.65f;
constexpr float kWheelDepth = 100.0f;
constexpr float kRingSize = 1.6f;

bool IsEditor()
{
    return gpGame != nullptr && gpGame->IsEditor();
}

void PlayEffect(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

/// A shrinking ring of the charge under `parent` (in a scene), from `scale`
/// to 0.3 and from clear to opaque over `seconds`.
void AddRing(OZActor* parent, float scale, const OZColor& color, float depth, float seconds)
{
    OZSpriteActor* ring = new OZSpriteActor(OZString("Ring"), OZVector2(kRingSize, kRingSize));
    ring->SetColor(color, true);
    ring->SetDepth(depth);
    ring->SetScale(scale);
    ring->SetAlpha(0.0f);
    parent->AddChild(ring);
    OZActorAnimation* downscale = new OZActorAnimation();
    downscale->AddChannel<float, OZActor>("Scale", &OZActor::SetScale, scale);
    downscale->AddKey<float>("Scale", 0.3f, seconds);
    downscale->AddChannel<float, OZSpriteActor>("Alpha", &OZSpriteActor::SetAlpha, 0.0f);
    downscale->AddKey<float>("Alpha", 1.0f, seconds);
    ring->PlayAnimation("Downscale", downscale, false);
}

} // namespace

OZGunActor::OZGunActor()
{
    mClassKey = OZClassKeyOf<OZGunActor>();
    mRecoilEase.mType = OZEaseType::EaseIn;
    mRecoilEase.mCurve = OZEaseCurve::Sine;
    mRecoilEase.ChooseFunction();
    mReturnEase.mType = OZEaseType::EaseIn;
    mReturnEase.mCurve = OZEaseCurve::Sine;
    mReturnEase.ChooseFunction();
}

// The running state is left out of the list: a copy taken during a charge starts uncharged, and it
// finds its own children in FindGroup and makes its own wheel in OnAddedToScene.
OZGunActor::OZGunActor(const OZGunActor& source)
    : OZLevelActor(source), mAutoTarget(source.mAutoTarget), mReloadTimer(source.mReloadTimer),
      mReloadTime(source.mReloadTime), mFireTime(source.mFireTime), mWaitTime(source.mWaitTime),
      mRecoilEase(source.mRecoilEase), mReturnEase(source.mReturnEase), mRotationRange(source.mRotationRange)
{
}

OZGunActor::~OZGunActor()
{
    // The obstacle child outlives the gun for a moment: its body must not call
    // a deleted delegate.
    if (OZObstacleActor* obstacle = mpObstacle.Get()) {
        if (OZPhysicsObject* body = obstacle->GetPhysicsObject()) {
            if (body->GetDelegate() == this) {
                body->SetDelegate(obstacle);
            }
        }
    }
}

void OZGunActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    float alertRadius = 0.0f;
    if (info != nullptr) {
        ReadIfPresent(*info, "ReloadTime", mReloadTime);
        ReadIfPresent(*info, "AutoTarget", mAutoTarget);
        ReadIfPresent(*info, "FireTime", mFireTime);
        ReadIfPresent(*info, "WaitTime", mWaitTime);
        ReadIfPresent(*info, "RotationRange", mRotationRange);
        ReadIfPresent(*info, "AlertRadius", alertRadius);
    }
    // Without an "AlertRadius" key the circle has radius 0.
    SetOverlapArea(new OZCircleArea(OZVector2(), alertRadius));
    mWaitTimer = 0.0f;
    // A fixed-clock gun needs a positive ReloadTime, because Update fires when this timer runs
    // down from above zero.
    mReloadTimer = mAutoTarget ? 0.0f : mReloadTime;
}

void OZGunActor::FindGroup(OZScene* scene)
{
    OZLevelActor::FindGroup(scene);
    // With several children of one kind, the last one is kept.
    for (size_t i = 0; i < mChildren.Size(); ++i) {
        OZActor* child = mChildren[i];
        if (OZSpawnerActor* spawner = dynamic_cast<OZSpawnerActor*>(child)) {
            mpSpawner = spawner;
            spawner->SetDestroySpawnedOnRemoval(true);
        } else if (OZObstacleActor* obstacle = dynamic_cast<OZObstacleActor*>(child)) {
            mpObstacle = obstacle;
            obstacle->SetSize(mSize);
            // The order matters: the body is rebuilt after the size is set so that it takes the
            // gun's size, and the delegate goes on the new body, not on the one being replaced.
            obstacle->RecreatePhysicsBody();
            if (OZPhysicsObject* body = obstacle->GetPhysicsObject()) {
                body->SetDelegate(this);
            }
        }
    }
}

void OZGunActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // Taken once the level actor has finished its own work. Shake, recoil and the return to rest
    // all refer back to these two values, so moving the gun later does not move its home.
    mRestRotation = Rotation();
    mHomePosition = GetWorldPosition();
    // The kind of gun comes from its info key alone; it selects the wheel texture, the sounds and
    // the charge rings.
    mIsLaser = GetInfoKey().find("Laser") != std::string::npos;
    if (mpWheel.Get() == nullptr && scene != nullptr) {
        OZSpriteActor* wheel =
            new OZSpriteActor(OZString(mIsLaser ? "W4/LaserGear" : "Level/CannonWheel"), OZVector2(mSize.y, mSize.y));
        wheel->SetDrawGroup(GetDrawGroup());
        wheel->SetPosition(mHomePosition);
        wheel->SetDepth(kWheelDepth);
        // The wheel belongs to the scene and is not a child, so it stays in place while the gun
        // shakes and kicks back. For the same reason OnRemovedFromScene has to destroy it
        // explicitly.
        scene->AddActor(wheel);
        mpWheel = wheel;
    }
}

void OZGunActor::OnRemovedFromScene(OZScene* scene)
{
    if (OZSpriteActor* wheel = mpWheel.Get()) {
        if (!wheel->IsDestroyed()) {
            wheel->Destroy();
        }
    }
    // Clearing the reference lets OnAddedToScene build a new wheel if the gun joins a scene again.
    mpWheel = nullptr;
    if (OZObstacleActor* obstacle = mpObstacle.Get()) {
        if (OZPhysicsObject* body = obstacle->GetPhysicsObject()) {
            if (body->GetDelegate() == this) {
                body->SetDelegate(obstacle);
            }
        }
    }
    OZLevelActor::OnRemovedFromScene(scene);
}

float OZGunActor::Rotation() const
{
    return GetRotation().GetRadians();
}

void OZGunActor::SetAim(const OZAngle& angle)
{
    SetRotation(angle);
    if (OZSpriteActor* wheel = mpWheel.Get()) {
        wheel->SetRotation(OZAngle(angle.GetRadians() * 2.0f, OZAngle::Radians));
    }
}

void OZGunActor::Update()
{
    OZActor::Update();
    // A smashed gun stays in the scene until its removal callback, but it no longer moves, aims or
    // fires.
    if (mIsDestroyed || IsEditor() || IsDestroyed()) {
        return;
    }
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;

    // The return is started when the recoil ends, so at most one of the two eases sets the
    // position in a frame. A shake further down may still override that position.
    if (!mReturnEase.IsFinished()) {
        SetWorldPosition(mReturnEase.Update(false));
    } else if (!mRecoilEase.IsFinished()) {
        SetWorldPosition(mRecoilEase.Update(false));
        if (mRecoilEase.IsFinished()) {
            const OZVector2 from = GetWorldPosition();
            // The offset is measured from where the recoil really ended, so the return lands
            // exactly on the home position.
            mReturnEase.Start(from, mHomePosition - from, mFireTime * kReturnPart);
        }
    }

    if (!mAutoTarget) {
        if (mReloadTimer > 0.0f) {
            mReloadTimer -= dt;
            if (mReloadTimer <= 0.0f) {
                // Fire sets the timer back to the full reload time; any overrun of this frame is
                // dropped rather than carried into the next interval.
                Fire();
            }
        }
        return;
    }

    // The reload keeps counting through the charge and the kick, so those phases do not lengthen
    // it.
    if (mReloadTimer > 0.0f) {
        mReloadTimer -= dt;
    }
    if (mWaitTimer > 0.0f) {
        mWaitTimer -= dt;
        if (mWaitTimer > 0.0f) {
            // The shake grows as the charge fills: with a WaitTime of 2 and 0.5 seconds left, d is
            // 0.75 * 0.1 = 0.075, and each axis strays by up to about 0.0375 either way from home.
            const float d = (1.0f - mWaitTimer / mWaitTime) * kShakeAmplitude;
            const float x = static_cast<float>(rand() % 100) * d / 100.0f - d * 0.5f;
            const float y = static_cast<float>(rand() % 100) * d / 100.0f - d * 0.5f;
            SetWorldPosition(mHomePosition + OZVector2(x, y));
            // No tracking happens during the charge, so the aim and the target point stay as they
            // were when it began.
            return;
        }
        if (mIsLaser) {
            HideChargeRings();
        }
        Fire();
        mFireTimer = mFireTime;
        const OZVector2 toTarget = mTargetPoint - GetWorldPosition();
        const float angle = std::atan2(toTarget.y, toTarget.x);
        const OZVector2 u(std::cos(angle), std::sin(angle));
        mRecoilEase.mType = OZEaseType::EaseOut;
        mRecoilEase.mCurve = OZEaseCurve::Bounce;
        // The constructor set up a sine ease; the function is chosen again after the type and
        // curve change so that the kick uses the bounce.
        mRecoilEase.ChooseFunction();
        // The kick goes away from the target: for one directly to the right, u is (1, 0) and the
        // gun moves 0.5 to the left. Starting from home discards the last shake offset.
        mRecoilEase.Start(mHomePosition, u * -kRecoilDistance, mFireTime * kRecoilPart);
        return;
    }
    // The gun neither tracks nor turns to rest until the fire time has passed.
    if (mFireTimer > 0.0f) {
        mFireTimer -= dt;
        return;
    }

    // Only the nearest zubble is tested for sight below. If it is hidden, a farther visible one is
    // not tried in this frame.
    const int player = FindNearestZubble(GetZubblesInArea(true));
    OZLevelScene* scene = GetLevelScene();
    if (player < 0 || scene == nullptr) {
        ReturnToRest(dt);
        return;
    }
    // Each sighting refills the grace period. When sight is lost the gun goes on following the
    // hidden zubble's current position until the 0.25 seconds are used up, then turns back to
    // rest.
    if (scene->CanSeeZubble(player, GetWorldPosition())) {
        mSightTimer = kSightGrace;
    } else if (mSightTimer <= 0.0f) {
        ReturnToRest(dt);
        return;
    }
    mSightTimer -= dt;
    if (OZIZubble* zubble = scene->GetIZubble(static_cast<size_t>(player))) {
        mTargetPoint = zubble->GetTargetPoint();
    }
    Track(dt);
}

void OZGunActor::ReturnToRest(float dt)
{
    const float current = Rotation();
    float diff = mRestRotation - current;
    if (std::fabs(diff) > kPi) {
        // Only the sign matters from here on, and flipping it picks the shorter way round. From
        // -3.0 to a rest of 3.0 radians the difference is 6.0, so the gun turns in the negative
        // direction and crosses the half-turn mark.
        diff = -diff;
    }
    if (std::fabs(diff) > kRestTolerance) {
        // Degrees for this frame: 50 a second gives 1 degree at a dt of 0.02.
        const float step = (diff >= 0.0f ? kRestSpeed : -kRestSpeed) * dt;
        SetAim(OZAngle(current * kDegreesPerRadian + step, OZAngle::Degrees));
    } else {
        SetAim(OZAngle(mRestRotation, OZAngle::Radians));
    }
}

void OZGunActor::Track(float dt)
{
    const OZVector2 toTarget = mTargetPoint - GetWorldPosition();
    const float theta = std::atan2(toTarget.y, toTarget.x);
    // atan2 counts counterclockwise, so the sign is changed to get an actor rotation. A target
    // straight below has theta -90 and r 90.
    float r = -theta * kDegreesPerRadian;
    const float current = Rotation();
    // Measured against the true direction, before the range limits r. A gun held at its limit
    // therefore does not charge at a target well outside its range.
    float aimError = -theta - current;
    // The same direction read either way round the circle.
    aimError = std::remainder(aimError, 2.0f * kPi);
    // Positive r points below the horizontal. For Up, a target 30 degrees below on the right has r
    // = 30 and is replaced by -1; on the left it becomes -179. The one degree of margin also keeps
    // the short way round inside the range: for Left, 91 to -91 is 182 degrees apart, so the turn
    // reverses and passes through 180 instead of 0.
    switch (mRotationRange) {
    case Up:
        if (r > 0.0f && r < 180.0f) {
            r = std::cos(theta) > 0.0f ? -1.0f : -179.0f;
        }
        break;
    case Down:
        if (r > -180.0f && r < 0.0f) {
            r = std::cos(theta) > 0.0f ? 1.0f : 179.0f;
        }
        break;
    case Left:
        if (r > -90.0f && r < 90.0f) {
            r = std::sin(theta) < 0.0f ? 91.0f : -91.0f;
        }
        break;
    case Right:
        if ((r > 90.0f && r < 180.0f) || (r > -180.0f && r < -90.0f)) {
            r = std::sin(theta) < 0.0f ? 89.0f : -89.0f;
        }
        break;
    default:
        break;
    }
    // A Fixed gun skips all turning and waits for a target to come within its wider tolerance.
    if (mRotationRange == Fixed) {
        if (mFireTimer <= 0.0f && std::fabs(aimError) < kFixedAimTolerance) {
            StartCharge();
        }
        return;
    }
    float diff = r / kDegreesPerRadian - current;
    // As in ReturnToRest, the flipped sign selects the shorter way round.
    if (std::fabs(diff) > kPi) {
        diff = -diff;
    }
    if (std::fabs(diff) > kAimTolerance) {
        const float step = (diff >= 0.0f ? kTrackSpeed : -kTrackSpeed) * dt;
        SetAim(OZAngle(current * kDegreesPerRadian + step, OZAngle::Degrees));
        return;
    }
    // Within 0.1 radians, about 5.7 degrees, the gun snaps to the wanted rotation, which avoids
    // swinging back and forth around it.
    SetAim(OZAngle(r, OZAngle::Degrees));
    if (mFireTimer <= 0.0f && std::fabs(aimError) < kAimTolerance) {
        StartCharge();
    }
}

void OZGunActor::StartCharge()
{
    // Nothing is remembered while reloading. Track calls again on each frame the aim holds, so the
    // charge begins on the first such frame after the reload.
    if (mReloadTimer > 0.0f) {
        return;
    }
    mWaitTimer = mWaitTime;
    if (mIsLaser) {
        ShowChargeRings(mWaitTime);
    }
    if (mWaitTime <= 0.0f) {
        // No charge time: the shot comes at the next update.
        mWaitTimer = 1e-6f;
    }
}

void OZGunActor::Fire()
{
    // Both timers that lead here have already run down; the check also limits direct callers to
    // one shot per reload.
    if (mReloadTimer > 0.0f) {
        return;
    }
    if (mIsLaser) {
        if (mChargeSoundId != 0 && gpSoundMgr != nullptr) {
            gpSoundMgr->StopSound(mChargeSoundId);
        }
        mChargeSoundId = 0;
        PlayEffect("LaserShot");
    } else {
        PlayEffect("CannonFire");
    }
    if (OZSpawnerActor* spawner = mpSpawner.Get()) {
        const float rho = Rotation();
        // Gives the rotation's opposite, wrapped into -pi to pi: a clockwise rotation of 4 radians
        // becomes about 2.28 counterclockwise.
        const float angle = std::atan2(-std::sin(rho), std::cos(rho));
        spawner->SpawnActor(OZAngle(angle, OZAngle::Radians), false);
    }
    // The reload restarts even when the spawner is gone, so the sound keeps to the same rhythm.
    mReloadTimer = mReloadTime;
}

void OZGunActor::ShowChargeRings(float seconds)
{
    OZSpawnerActor* spawner = mpSpawner.Get();
    if (spawner == nullptr || spawner->GetScene() == nullptr) {
        return;
    }
    // Rings left from an earlier charge are dismissed first, since mpChargeRings can refer to one
    // set at a time.
    HideChargeRings();
    OZActor* rings = new OZActor();
    // The holder joins the spawner before it gets its rings, because AddRing needs a parent that
    // is already in a scene.
    spawner->AddChild(rings);
    mpChargeRings = rings;
    AddRing(rings, 0.5f, OZColor(255, 0, 0, 255), -1.0f, seconds);
    AddRing(rings, 2.0f, OZColor(255, 255, 255, 255), 0.0f, seconds);
    if (gpSoundMgr != nullptr) {
        // The id is kept so that Fire can cut the charge sound off when the shot comes.
        mChargeSoundId = gpSoundMgr->PlayEffect("LaserCharge");
    }
}

void OZGunActor::HideChargeRings()
{
    OZActor* rings = mpChargeRings.Get();
    // The reference is cleared before the half-second shrink, so a second call does not restart
    // the animation and a new charge can make its own rings.
    mpChargeRings = nullptr;
    if (rings == nullptr || rings->IsDestroyed()) {
        return;
    }
    OZActorAnimation* shrink = new OZActorAnimation();
    shrink->AddChannel<float, OZActor>("Scale", &OZActor::SetScale, 1.0f);
    shrink->AddKey<float>("Scale", 0.0f, 0.5f);
    rings->PlayAnimation("Downscale", shrink, true);
}

bool OZGunActor::OnPreSolve(const OZPreSolveInfo& info)
{
    OZPhysicsObject* other = info.mpOther;
    OZIZubble* zubble = other != nullptr ? dynamic_cast<OZIZubble*>(other->GetDelegate()) : nullptr;
    if (zubble == nullptr || !zubble->IsGiant()) {
        return false;
    }
    // Later contacts of the same step pass through as well; the smash is once.
    if (mIsDestroyed) {
        return true;
    }
    // The flag is set at once, but the bodies are changed in a zero-delay callback rather than
    // inside this contact.
    mIsDestroyed = true;
    if (mpScene != nullptr && !mpScene->IsEnding()) {
        mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZGunActor::OnDestroyedByZubble),
                                  new OZMessageData(zubble), 0.0f);
    }
    if (OZActor* rings = mpChargeRings.Get()) {
        mpChargeRings = nullptr;
        if (!rings->IsDestroyed()) {
            rings->Destroy();
        }
    }
    return true;
}

void OZGunActor::OnDestroyedByZubble(const OZCallbackData* data)
{
    // The zubble may have gone meanwhile: only one of the scene's own counts.
    OZIZubble* zubble = nullptr;
    OZLevelScene* scene = GetLevelScene();
    for (size_t i = 0; scene != nullptr && data != nullptr && i < scene->GetZubbleCount(); ++i) {
        // The sender is compared by address and not used otherwise, since it may no longer exist.
        if (scene->GetZubble(i) == data->mpSender) {
            zubble = scene->GetIZubble(i);
        }
    }
    const OZPhysicsObject* zubbleBody = zubble != nullptr ? zubble->GetPhysicsObject() : nullptr;
    const float vx = zubbleBody != nullptr ? zubbleBody->GetLinearVelocity().x : 0.0f;

    if (OZObstacleActor* obstacle = mpObstacle.Get()) {
        obstacle->SetFlag(DrivesBodyFlag, false);
        if (OZPhysicsObject* body = obstacle->GetPhysicsObject()) {
            body->SetBodyType(OZPhysicsObjectDef::Dynamic);
            body->SetGravityScale(0.4f);
            body->SetCollisionsDisabled(true);
            // The body flies the way the zubble was moving and the wheel the opposite way: vx = 5
            // gives the body 2 and the wheel -2. At vx = 0, as when the zubble is gone, both get
            // -2.
            body->SetLinearVelocity(OZVector2(vx > 0.0f ? 2.0f : -2.0f, 3.0f));
            body->SetAngularVelocity(6.0f);
        }
    }
    OZSpriteActor* wheel = mpWheel.Get();
    OZPhysicsWorld* world = mpScene != nullptr ? mpScene->GetPhysicsWorld() : nullptr;
    if (wheel != nullptr && world != nullptr && wheel->GetPhysicsObject() == nullptr) {
        OZFixtureDef circle;
        circle.mShape = OZFixtureDef::Circle;
        circle.mSize = OZVector2(1.0f, 1.0f);
        circle.mSensor = true;
        circle.mDensity = 0.1f;
        circle.mFriction = 0.2f;
        circle.mRestitution = 0.0f;
        circle.mCategory = OZCollisionFlag::Default;
        circle.mMask = OZCollisionFlag::All;
        circle.mGroup = 0;
        OZPhysicsObjectDef def;
        def.mBodyType = OZPhysicsObjectDef::Dynamic;
        def.mGravityScale = 1.0f;
        def.mFixtureDefs.Append(circle);
        if (OZPhysicsObject* body = wheel->CreatePhysicsObject(def)) {
            // The sign change turns the wheel's clockwise rotation into a physics angle, so it
            // starts flying from the angle at which it was drawn.
            world->AddObject(body, GetWorldPosition(), OZAngle(-wheel->GetRotation().GetRadians(), OZAngle::Radians));
            body->SetLinearVelocity(OZVector2(vx < 0.0f ? 2.0f : -2.0f, 3.0f));
            body->SetAngularVelocity(6.0f);
            // Replaces the definition's 1.0. At 0.6 against the body's 0.4, the wheel falls
            // faster.
            body->SetGravityScale(0.6f);
        }
    }
    PlayEffect("Break");
    if (gpMessageMgr != nullptr) {
        // The zubble in the message is null when it was not found in the scene.
        gpMessageMgr->PostMessage(OZGameMsg::GunDestroyed(), new OZMessageData(zubble), OZMessageMgr::Queued);
    }
    if (mpScene != nullptr && !mpScene->IsEnding()) {
        // The wait leaves time for the pieces to be seen flying; the wheel then goes in
        // OnRemovedFromScene.
        mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZActor::DestroyCallback), nullptr, kRemovalDelay);
    }
}

// Returns null before FindGroup has found a spawner child; GetObstacle works the same way.
OZSpawnerActor* OZGunActor::GetSpawner() const
{
    return mpSpawner.Get();
}

OZObstacleActor* OZGunActor::GetObstacle() const
{
    return mpObstacle.Get();
}

OZSpriteActor* OZGunActor::GetWheel() const
{
    return mpWheel.Get();
}

OZActor* OZGunActor::GetChargeRings() const
{
    return mpChargeRings.Get();
}
