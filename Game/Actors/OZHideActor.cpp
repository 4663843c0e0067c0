/*
 * Runs a container that closes over a zubble entering its zone and tips over when that zubble is
 * launched. Joining a scene scans the children and makes this actor the delegate of the wall
 * bodies, the lock and the zone; from then on their callbacks and the launch message drive it.
 * Zone entry and exit set the tracked zubble, which the contact filter and the launch handler both
 * read. A launch disables one side wall, and the zone exit enables it again. The delegate roles
 * must be handed back before the actor leaves its scene or is destroyed.
 */
#include "Game/Actors/OZHideActor.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameNames.h"

#include <cmath>

namespace {

// The values double as child indexes and as slots in mpWalls, so the order of the children in the
// level data decides which obstacle plays which wall.
enum Wall : int { LeftWall = 0, RightWall = 1, Cover = 2, LeftWall2 = 3, RightWall2 = 4, kWallCount = 5 };

// Leaves out untouched when the key is absent, so the member's default survives.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

void PlayEffect(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

const OZVector2 kLeftPivot(-0.5f, -0.25f);
const OZVector2 kRightPivot(0.5f, -0.25f);

} // namespace

OZHideActor::OZHideActor()
{
    mClassKey = OZClassKeyOf<OZHideActor>();
    SetFlag(CanInteractFlag, true);
}

// The child references and mListening keep their defaults, so a copy has to enter a scene to find
// its own children and register its own listener.
OZHideActor::OZHideActor(const OZHideActor& source)
    : OZLevelActor(source), OZZoneActor::Delegate(source), OZBreakableActor::Delegate(source), OZAnimation::Delegate(
                                                                                                   source),
      mBlockedLeft(source.mBlockedLeft), mBlockedRight(source.mBlockedRight)
{
}

OZHideActor::~OZHideActor()
{
    ReleaseChildren();
    // Still registered only if the actor was never removed from its scene; the message manager
    // would otherwise keep a callback to a deleted object.
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleLaunched(), this);
    }
}

void OZHideActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        ReadIfPresent(*info, "BlockedLeft", mBlockedLeft);
        ReadIfPresent(*info, "BlockedRight", mBlockedRight);
    }
}

void OZHideActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    ScanChildren();
    // The flag keeps a repeated call from registering the listener twice.
    if (!mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::ZubbleLaunched(), OZMakeCallback(this, &OZHideActor::OnZubbleLaunched));
        mListening = true;
    }
}

void OZHideActor::OnRemovedFromScene(OZScene* scene)
{
    ReleaseChildren();
    OZLevelActor::OnRemovedFromScene(scene);
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleLaunched(), this);
    }
    mListening = false;
}

void OZHideActor::ScanChildren()
{
    // A snapshot: nothing here should change the children, but the walk must
    // not depend on it.
    const OZArray<OZActor*> children = mChildren;
    for (size_t i = 0; i < children.Size(); ++i) {
        OZActor* child = children[i];
        if (i < kWallCount) {
            OZObstacleActor* wall = dynamic_cast<OZObstacleActor*>(child);
            if (wall == nullptr) {
                OZLogOnce(OZLogLevel::Warning, "HideActor:wall:" + GetKeyPath() + std::to_string(i),
                          "Hiding place %s: child %zu is no obstacle; that wall is left out", GetKeyPath().c_str(), i);
            } else {
                mpWalls[i] = wall;
                // Contacts of this wall now reach OnPreSolve here instead of the wall's own
                // handler.
                if (OZPhysicsObject* body = wall->GetPhysicsObject()) {
                    body->SetDelegate(this);
                }
            }
        }
        if (OZBreakableActor* lock = dynamic_cast<OZBreakableActor*>(child)) {
            mpBreakable = lock;
            // The lock test comes before the look test, and the walls are matched by index alone,
            // so one child can fill a wall slot and a second role.
            lock->SetDelegate(this);
        } else if (child->GetClassKey() == OZClassKeyOf<OZLevelActor>() && mpClosedLook.Get() == nullptr) {
            // The exact class key keeps subclasses out: the first plain level actor is the closed
            // look, and its next sibling is taken as the open look. With the closed look at index
            // 5, index 6 is the open one and is skipped by the loop.
            mpClosedLook = static_cast<OZLevelActor*>(child);
            if (i + 1 < children.Size()) {
                mpOpenLook = dynamic_cast<OZLevelActor*>(children[i + 1]);
                ShowLook(mpOpenLook.Get(), false);
                ++i;
            }
        } else if (OZZoneActor* zone = dynamic_cast<OZZoneActor*>(child)) {
            zone->SetZoneDelegate(this);
            mpZone = zone;
            const OZArray<OZActor*>& zoneChildren = zone->GetChildren();
            mpZoneChild = zoneChildren.Size() != 0 ? dynamic_cast<OZLevelActor*>(zoneChildren[0]) : nullptr;
        }
    }
}

void OZHideActor::ReleaseChildren()
{
    for (int i = 0; i < kWallCount; ++i) {
        OZObstacleActor* wall = mpWalls[i].Get();
        OZPhysicsObject* body = wall != nullptr ? wall->GetPhysicsObject() : nullptr;
        // The role goes back to the wall only if this actor still holds it, so a delegate
        // installed later by someone else is kept and a second call changes nothing.
        if (body != nullptr && body->GetDelegate() == static_cast<OZPhysicsObject::Delegate*>(this)) {
            body->SetDelegate(wall);
        }
    }
    if (OZBreakableActor* lock = mpBreakable.Get()) {
        lock->SetDelegate(nullptr);
    }
    if (OZZoneActor* zone = mpZone.Get()) {
        if (zone->GetZoneDelegate() == this) {
            zone->SetZoneDelegate(nullptr);
        }
    }
}

void OZHideActor::ShowLook(OZLevelActor* look, bool shown)
{
    if (look == nullptr) {
        return;
    }
    // Only the alpha changes, so a hidden look stays in the tree; a look whose display is no
    // sprite is left as it is.
    if (OZSpriteActor* sprite = dynamic_cast<OZSpriteActor*>(look->GetDisplay())) {
        sprite->SetAlpha(shown ? 1.0f : 0.0f);
    }
}

void OZHideActor::Shake(float start, float seconds)
{
    // The amplitude runs from start through zero to its negative: 20 goes to -20. Update
    // multiplies it by a sine of the elapsed time to get degrees.
    mShakeEase.Start(start, -start, seconds);
}

void OZHideActor::SetPivotTo(const OZVector2& pivot)
{
    mTipPivot = pivot;
    SetPivot(pivot);
}

void OZHideActor::OnInteract(OZActor* /*other*/) {}

void OZHideActor::Update()
{
    OZActor::Update();
    if (mShakeEase.mElapsed < mShakeEase.mDuration) {
        const float value = mShakeEase.Update(false);
        SetRotationDegrees(value * std::sin(mShakeEase.mElapsed * kWobbleFrequency));
    }
}

void OZHideActor::OnZoneEntered(OZIZubble* zubble)
{
    // Set first, since OnPreSolve keeps the side walls solid as long as a zubble is recorded here.
    mpZubbleInside = zubble;
    if (zubble != nullptr && zubble->GetPhysicsObject() != nullptr) {
        zubble->GetPhysicsObject()->SetLinearVelocity(OZVector2());
    }
    Shake(20.0f, 0.3f);
    PlayEffect("TrunkClose01");
    ShowLook(mpOpenLook.Get(), false);
    ShowLook(mpClosedLook.Get(), true);
}

void OZHideActor::OnZoneExited(OZIZubble* /*zubble*/)
{
    mpZubbleInside = nullptr;
    // These are the two walls ThrowOut can disable; the second pair is never switched off there.
    for (int wall : {LeftWall, RightWall}) {
        if (OZObstacleActor* obstacle = mpWalls[wall].Get()) {
            if (OZPhysicsObject* body = obstacle->GetPhysicsObject()) {
                body->SetCollisionsDisabled(false);
            }
        }
    }
    PlayEffect("TrunkOpen01");
    ShowLook(mpOpenLook.Get(), true);
    ShowLook(mpClosedLook.Get(), false);
    ShowLook(mpZoneChild.Get(), true);
}

void OZHideActor::OnBreakableBroken(OZActor* breaker)
{
    // A copy, so that the walk stays valid if a spawn request changes the child list.
    const OZArray<OZActor*> children = mChildren;
    for (size_t i = children.Size(); i-- > 0;) {
        if (OZSpawnerActor* spawner = dynamic_cast<OZSpawnerActor*>(children[i])) {
            spawner->RequestSpawn(breaker);
        }
    }
    Shake(10.0f, 0.6f);
    PlayEffect("TrunkOpen01");
    ShowLook(mpOpenLook.Get(), true);
    ShowLook(mpClosedLook.Get(), false);
}

void OZHideActor::OnZubbleLaunched(const OZCallbackData* data)
{
    OZIZubble* inside = GetZubbleInside();
    // The message can come from any zubble, so only the one inside may tip the trunk.
    if (inside == nullptr || data == nullptr || data->mpSender != inside) {
        return;
    }
    ThrowOut(inside->GetDragVector());
}

void OZHideActor::ThrowOut(const OZVector2& drag)
{
    const float length = drag.Length();
    // The negated comparison also rejects NaN, and both tests run before the divisions below.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return;
    }
    const float x = kLaunchScale * drag.x / length;
    const float y = kLaunchScale * drag.y / length;
    // Only the direction counts, not the drag's strength. Drag (3, 4) has length 5 and gives x =
    // 1.176, y = 1.568, which passes; a mostly level or downward drag passes only through x.
    if (!(std::fabs(x) > kThrowThreshold || y > 0.0f)) {
        return;
    }
    OZActorAnimation* tip = new OZActorAnimation();
    tip->AddChannel<float, OZActor>("Rotation", &OZActor::SetRotationDegrees, 0.0f);
    // Scales both the angle and the key times: x = 1.176 gives d = 0.588 and an angle of about
    // 52.9 degrees. A fully sideways launch gives d = 0.98 and 88.2 degrees.
    const float d = std::fabs(x) * 0.5f;
    float angle = 90.0f * d;
    if (x < 0.0f) {
        // A blocked side keeps the trunk upright, but its wall still stops colliding so the zubble
        // can leave.
        angle = mBlockedLeft ? 0.0f : angle;
        SetPivotTo(kLeftPivot);
        tip->AddKey<float>("Rotation", -angle, 0.15f * d);
        tip->AddKey<float>("Rotation", 0.0f, 0.5f * d);
        if (OZObstacleActor* wall = mpWalls[LeftWall].Get()) {
            if (OZPhysicsObject* body = wall->GetPhysicsObject()) {
                body->SetCollisionsDisabled(true);
            }
        }
    } else if (x > 0.0f) {
        angle = mBlockedRight ? 0.0f : angle;
        SetPivotTo(kRightPivot);
        tip->AddKey<float>("Rotation", angle, 0.15f * d);
        tip->AddKey<float>("Rotation", 0.0f, 0.5f * d);
        if (OZObstacleActor* wall = mpWalls[RightWall].Get()) {
            if (OZPhysicsObject* body = wall->GetPhysicsObject()) {
                body->SetCollisionsDisabled(true);
            }
        }
    }
    tip->SetDelegate(this);
    PlayAnimation("ThrowZubbleOut", tip, false);
}

void OZHideActor::AnimationFinished(OZAnimation* /*animation*/)
{
    // The pivot returns to the origin before the wobble starts, so the wobble no longer turns
    // about the corner.
    SetPivotTo(OZVector2());
    Shake(3.0f, 0.3f);
}

bool OZHideActor::OnPreSolve(const OZPreSolveInfo& info)
{
    OZIZubble* inside = GetZubbleInside();
    const OZPhysicsObject* self = info.mpSelf;
    auto is = [&](int wall) {
        const OZObstacleActor* obstacle = mpWalls[wall].Get();
        return obstacle != nullptr && self != nullptr && obstacle->GetPhysicsObject() == self;
    };
    // The cover lets everything through while the trunk is empty; once occupied it lets only the
    // held zubble through and stops other bodies.
    if (is(Cover)) {
        return inside == nullptr || (info.mpOther != nullptr && info.mpOther == inside->GetPhysicsObject());
    }
    if (inside != nullptr || info.mpOther == nullptr) {
        return false;
    }
    const OZVector2 v = info.mpOther->GetLinearVelocity();
    // Squared values avoid a root, and the limit itself does not pass: velocity (2, 1.5) gives
    // 6.25, equal to 2.5 squared, and collides.
    if (v.x * v.x + v.y * v.y <= kPassSpeed * kPassSpeed) {
        return false;
    }
    // The sign of the normal picks the direction of travel, so each side opens one way and a body
    // inside cannot leave through it by speed alone.
    return (info.mNormal.x < 0.0f && (is(LeftWall) || is(LeftWall2))) ||
           (info.mNormal.x > 0.0f && (is(RightWall) || is(RightWall2)));
}

void OZHideActor::OnCheckpointActivated(const OZCallbackData* data)
{
    OZLevelActor::OnCheckpointActivated(data);
    // The exemption goes on whichever actor carries the reset mark, this one or an ancestor;
    // without one there is nothing to exempt.
    OZLevelActor* marked = mResetOnRespawn ? this : FindResetAncestor();
    if (marked == nullptr) {
        return;
    }
    const OZBreakableActor* lock = mpBreakable.Get();
    // A lock already deleted, or never found, counts as broken.
    if (lock == nullptr || lock->IsDestroyed()) {
        marked->SetExemptFromReset(true);
    }
}

OZIZubble* OZHideActor::GetZubbleInside() const
{
    return mpZubbleInside.Get();
}

OZObstacleActor* OZHideActor::GetWall(int index) const
{
    return index >= 0 && index < kWallCount ? mpWalls[index].Get() : nullptr;
}
