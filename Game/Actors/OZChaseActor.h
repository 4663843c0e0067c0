#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

#include <cstdint>

class OZCallbackData;
class OZIZubble;

/// Drives a moving obstacle (its child with a body) along the straight line
/// from the chase actor towards "Destination", chasing player 0's zubble once
/// the "CodeOn" switch code arrives. The mover accelerates towards the side
/// the zubble is on; its top speed applies only within "RubberBandRange"
/// horizontally of the zubble, so a mover that fell behind catches up at any
/// speed. A looping gear sound fades with horizontal distance. Reaching the
/// destination, or being pushed back past the start, stops it for good. A
/// zubble on a hand or a circuit node that the mover touches is knocked
/// loose. Main thread.
class OZChaseActor : public OZLevelActor {
public:
    static constexpr float kAcceleration = 4.0f;
    /// Seconds the hand or node of a knocked-loose zubble cannot attach.
    static constexpr float kKnockCooldown = 1.0f;

    OZChaseActor();
    /// The values read from the info; no mover, target or sound.
    OZChaseActor(const OZChaseActor& source);
    /// Stops the gear sound and the listener.
    ~OZChaseActor() override;

    /// The level actor's keys, then "CodeOn", "CodeOff", "MaxSpeed" (scaled by
    /// the difficulty's chase speed), "RubberBandRange", "Destination".
    void LoadFromInfo(OZActorInfo* info) override;
    /// Drives the mover while chasing; stops it at either end.
    void Update() override;
    /// The level actor's; the last level actor child that is not a move node
    /// becomes the mover (its body, once made, moves it); the code listener.
    void OnAddedToScene(OZScene* scene) override;
    /// The gear sound stops; the level actor's; the listener goes.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The mover's contacts: a zubble on a hand or a circuit node is knocked
    /// loose (the contact disabled for the step).
    bool OnPreSolve(const OZPreSolveInfo& info) override;

    /// "SwitchTriggered": CodeOn starts the chase, CodeOff halts it.
    void OnSwitchTriggered(const OZCallbackData* data);
    /// Chases player 0's zubble with the gear sound running.
    void StartChase();
    /// Launches the chased zubble along the mover's velocity.
    void KnockZubbleLoose(const OZCallbackData* data);

    OZLevelActor* GetMover() const { return mpMover.Get(); }
    OZIZubble* GetTarget() const { return mpTarget.Get(); }
    const OZVector2& GetDestination() const { return mDestination; }
    float GetMaxSpeed() const { return mMaxSpeed; }
    float GetSpeed() const { return mSpeed; }
    float GetRubberBandRange() const { return mRubberBandRange; }
    bool HasArrived() const { return mArrived; }
    uint32_t GetGearsSoundId() const { return mGearsSoundId; }
    /// The gear volume the distance asks for (also without a playing sound).
    float GetGearsVolume() const { return mGearsVolume; }

private:
    /// The mover's body is taken over once it exists; whether it does.
    bool BindMover();
    void StopGears();
    /// Stops for good at the destination or at the start.
    void Stop(bool atDestination);

    OZActorRef<OZLevelActor> mpMover;
    OZActorRef<OZIZubble> mpTarget;
    OZVector2 mDestination;
    OZString mCodeOn;
    OZString mCodeOff;
    float mMaxSpeed = 0.0f;
    float mSpeed = 0.0f;
    float mAcceleration = kAcceleration;
    float mRubberBandRange = 0.0f;
    bool mArrived = false;
    uint32_t mGearsSoundId = 0;
    float mGearsVolume = 1.0f;
    bool mListening = false;
    bool mMoverBound = false;
};

template <> struct OZParentClassOf<OZChaseActor> {
    using Type = OZLevelActor;
};
