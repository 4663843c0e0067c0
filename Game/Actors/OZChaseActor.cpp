/*
 * Drives a child obstacle along the line from this actor to its destination, speeding up or
 * slowing down according to where the first zubble is. A switch code starts the chase, and Update
 * then sets the speed of the obstacle's body until it passes either end, where Stop fixes it in
 * place. BindMover makes this actor the delegate of that body, so the obstacle's contacts arrive
 * in OnPreSolve, which knocks a held zubble loose through a scheduled callback.
 */
#include "Game/Actors/OZChaseActor.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZMoveNode.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Level/OZIZubbleGame.h"
#include "Game/Level/OZLevelScene.h"

#include <algorithm>
#include <cmath>

namespace {

float GameDelta()
{
    // Without a clock no time passes, so the speed stays as it is.
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(0) : 0.0f;
}

} // namespace

OZChaseActor::OZChaseActor()
{
    mClassKey = OZClassKeyOf<OZChaseActor>();
}

// Takes the loaded values only. The mover, target, gear sound and listening state belong to one
// actor in one scene; sharing the sound id would let a copy stop the source's sound.
OZChaseActor::OZChaseActor(const OZChaseActor& source)
    : OZLevelActor(source), mDestination(source.mDestination), mCodeOn(source.mCodeOn), mCodeOff(source.mCodeOff),
      mMaxSpeed(source.mMaxSpeed), mRubberBandRange(source.mRubberBandRange)
{
}

OZChaseActor::~OZChaseActor()
{
    // Done here too for an actor deleted while still listening or sounding, whose callback would
    // otherwise point to a dead object.
    StopGears();
    if (mListening) {
        OZSwitchCode::StopListening(this);
    }
}

void OZChaseActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        info->GetValue(mCodeOn, "CodeOn");
        info->GetValue(mCodeOff, "CodeOff");
        info->GetValue(mMaxSpeed, "MaxSpeed");
        info->GetValue(mRubberBandRange, "RubberBandRange");
        OZInfoValues::ReadVector2(info, "Destination", mDestination);
    }
    mSpeed = 0.0f;
    mAcceleration = kAcceleration;
    // Scaled once the key has been read: a MaxSpeed of 4 with a scale of 1.5 gives a limit of 6.
    mMaxSpeed *= OZIZubbleGame::GetChaseSpeedScale();
}

void OZChaseActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    for (size_t i = 0; i < GetChildren().Size(); ++i) {
        OZActor* child = GetChildren()[i];
        if (dynamic_cast<OZMoveNode*>(child) != nullptr || child == mpDisplay) {
            continue;
        }
        // Only obstacles (and move nodes) belong under a chase actor.
        if (OZObstacleActor* mover = dynamic_cast<OZObstacleActor*>(child)) {
            // With several obstacles the last one becomes the mover.
            mpMover = mover;
        } else {
            OZLogOnce(OZLogLevel::Warning, "Chase:mover:" + GetInfoKey(),
                      "Chase: %s has a child that is not an obstacle; it does not move", GetInfoKey().c_str());
        }
    }
    // Makes BindMover set the flag and the delegate again, as the mover may have a new body in
    // this scene.
    mMoverBound = false;
    BindMover();
    // An actor whose start code is not wired does not listen at all, and the mListening check
    // prevents a second registration.
    if (!mListening && OZSwitchCode::IsWired(mCodeOn)) {
        mListening = OZSwitchCode::Listen(mCodeOn, OZMakeCallback(this, &OZChaseActor::OnSwitchTriggered));
    }
}

void OZChaseActor::OnRemovedFromScene(OZScene* scene)
{
    StopGears();
    OZLevelActor::OnRemovedFromScene(scene);
    if (mListening) {
        OZSwitchCode::StopListening(this);
        mListening = false;
    }
}

// Returns true only when the mover and its body both exist, so callers may use them without
// further checks. It can be called each frame, because the flag and delegate are set just once per
// binding.
bool OZChaseActor::BindMover()
{
    OZLevelActor* mover = mpMover.Get();
    if (mover == nullptr) {
        return false;
    }
    if (mover->GetPhysicsObject() == nullptr && mover->GetScene() != nullptr && mover->GetInfo() != nullptr) {
        // A mover whose kind builds no body of its own gets the one its keys describe.
        mover->RecreatePhysicsBody();
    }
    if (mover->GetPhysicsObject() == nullptr) {
        return false;
    }
    if (!mMoverBound) {
        // The body moves the mover, and its contacts come here.
        mover->SetFlag(DrivesBodyFlag, false);
        mover->GetPhysicsObject()->SetDelegate(this);
        mMoverBound = true;
    }
    return true;
}

void OZChaseActor::StopGears()
{
    if (mGearsSoundId != 0 && gpSoundMgr != nullptr) {
        gpSoundMgr->StopSound(mGearsSoundId);
    }
    // Zero stands for no sound, which makes repeated calls harmless.
    mGearsSoundId = 0;
}

void OZChaseActor::OnSwitchTriggered(const OZCallbackData* data)
{
    if (OZSwitchCode::Matches(data, mCodeOn)) {
        StartChase();
    } else if (OZSwitchCode::Matches(data, mCodeOff)) {
        StopGears();
        // Without a target Update no longer sets the velocity, so the body has to be halted here.
        // The value in mSpeed stays, and a chase started again goes on from it.
        mpTarget = nullptr;
        if (BindMover()) {
            mpMover->GetPhysicsObject()->SetLinearVelocity(OZVector2());
        }
    }
}

void OZChaseActor::StartChase()
{
    mpTarget = mpLevelScene != nullptr ? mpLevelScene->GetIZubble(0) : nullptr;
    // A chase started again keeps one gear sound.
    StopGears();
    if (gpSoundMgr != nullptr) {
        mGearsSoundId = gpSoundMgr->PlaySound("GearsRunning", true, nullptr, false, 0.0f);
    }
}

void OZChaseActor::Update()
{
    OZLevelActor::Update();
    // The mover's body is made when the mover enters the scene, after this actor.
    if (!BindMover()) {
        return;
    }
    OZLevelActor* mover = mpMover.Get();
    OZPhysicsObject* body = mover->GetPhysicsObject();
    const float dt = GameDelta();
    OZIZubble* target = mpTarget.Get();
    if (target != nullptr && !target->IsDestroyed()) {
        const OZVector2 d = target->GetWorldPosition() - mover->GetWorldPosition();
        if ((d.x != 0.0f || d.y != 0.0f) && !mArrived) {
            // The dot product tells whether the zubble lies ahead along the destination. With
            // destination (10,0), an offset of (3,0) gives 30 and speeds up, while (-2,0) gives
            // -20 and slows down; the speed may drop below zero and carry the mover back towards
            // the start.
            mSpeed += dt * (d.Dot(mDestination) > 0.0f ? mAcceleration : -mAcceleration);
            // The limit holds only near the zubble, so a mover left behind can catch up. With a
            // range of 5 and a limit of 4, a speed of 6 is cut to 4 at distance 3 but kept at
            // distance 8.
            if (std::fabs(d.x) < mRubberBandRange) {
                mSpeed = std::min(mSpeed, mMaxSpeed);
            }
            body->SetLinearVelocity(mDestination.GetNormalized() * mSpeed);
            // Fades with horizontal distance: 0.6 at 4 units, and never below 0.1, reached at 9.
            mGearsVolume = std::max(1.0f - std::fabs(d.x) * 0.1f, 0.1f);
            if (mGearsSoundId != 0 && gpSoundMgr != nullptr) {
                gpSoundMgr->SetSoundVolume(mGearsSoundId, mGearsVolume);
            }
        }
    }
    if (mArrived) {
        return;
    }
    // Progress is measured on x alone, relative to this actor, and checked even without a target.
    // The sign of the destination decides which side is which: for -8, an x of -8.1 stops at the
    // destination and 0.2 at the start. The comparisons are strict, so a mover resting exactly at
    // the start is not stopped.
    const float x = mover->GetWorldPosition().x - GetWorldPosition().x;
    const float end = mDestination.x;
    if (end < 0.0f) {
        if (x < end) {
            Stop(true);
        } else if (x > 0.0f) {
            Stop(false);
        }
    } else {
        if (x > end) {
            Stop(true);
        } else if (x < 0.0f) {
            Stop(false);
        }
    }
}

// Needs a mover with a body, which Update has checked through BindMover. Setting mArrived ends
// both driving and end checks in Update.
void OZChaseActor::Stop(bool atDestination)
{
    OZLevelActor* mover = mpMover.Get();
    OZPhysicsObject* body = mover->GetPhysicsObject();
    mArrived = true;
    body->SetLinearVelocity(OZVector2());
    const OZVector2 place = GetWorldPosition() + (atDestination ? mDestination : OZVector2());
    // Takes back the overshoot, for example from 10.3 to 10. Body and actor are both placed, since
    // the mover no longer drives its body.
    body->SetPosition(place);
    mover->SetWorldPosition(place);
    body->SetBodyType(OZPhysicsObjectDef::Static);
    StopGears();
    mpTarget = nullptr;
    body->SetLinearVelocity(OZVector2());
}

bool OZChaseActor::OnPreSolve(const OZPreSolveInfo& info)
{
    OZPhysicsObject* other = info.mpOther;
    OZIZubble* zubble = other != nullptr ? dynamic_cast<OZIZubble*>(other->GetDelegate()) : nullptr;
    // Only a zubble held by a hand or sitting on a circuit node is let through; other contacts
    // stay solid.
    if (zubble == nullptr || !(zubble->IsHeldByHand() || zubble->IsOnCircuitNode())) {
        return false;
    }
    if (OZActor* holder = zubble->GetUsedActor()) {
        holder->SetAttachCooldown(kKnockCooldown);
    }
    if (mpScene != nullptr) {
        // Scheduled with no delay instead of launching at once, because this runs inside the
        // physics step's contact handling.
        mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZChaseActor::KnockZubbleLoose), nullptr, 0.0f);
    }
    return true;
}

void OZChaseActor::KnockZubbleLoose(const OZCallbackData* /*data*/)
{
    OZIZubble* target = mpTarget.Get();
    OZLevelActor* mover = mpMover.Get();
    // Checked again because the chase may have ended or the mover gone between the contact and
    // this call.
    if (target == nullptr || !BindMover()) {
        return;
    }
    const OZVector2 velocity = mover->GetPhysicsObject()->GetLinearVelocity();
    target->Launch(velocity.GetNormalized(), OZVector2());
}
