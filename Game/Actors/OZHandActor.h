#pragma once

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

#include <cstdint>

class OZAnimMeshActor;
class OZPhysicsObject;
class OZSpriteActor;
class OZIZubble;
class b2Joint;

/// A hand on a springy arm that catches the zubble and holds it until the
/// player launches it again. The arm is a kinematic root body and a free body
/// at the hand joined by a soft weld, so the hand sways when the zubble lands
/// in it or leaves it; the level actor's display is the forearm, re-aimed along
/// the arm every frame, with an animated hand at its end that plays idle
/// gestures while nobody is held. Two looks: a skeleton arm out of the earth
/// (throwing up "EarthMove" dirt as it moves) and a hanging hand that pins its
/// parent while the held zubble is dragged. Main thread.
class OZHandActor : public OZLevelActor {
public:
    enum State : int32_t { Idle = 0, Gesture = 1, Holding = 2 };
    static constexpr float kHangingRadius = 0.36f;
    static constexpr float kRadius = 0.2f;
    /// Impulse given to the hand end by a grab or a release (along the motion).
    static constexpr float kSwingImpulse = 0.15f;
    static constexpr float kReattachDelay = 0.3f;
    /// How far below the forearm the skeleton arm meets the ground.
    static constexpr float kGroundDepth = 0.45f;

    /// Can attach and attachable on contact.
    OZHandActor();
    /// The values read from the info; nothing built.
    OZHandActor(const OZHandActor& source);
    /// Deletes the bodies when the hand never left its scene.
    ~OZHandActor() override;

    /// The level actor's keys, then "RootPos", "NodePos", "AttachPos" (turned
    /// by the actor's rotation) and "HangingHand"; a catch circle of 0.36
    /// (hanging) or 0.2.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The arm's idle gestures, its aim and its decorations.
    void Update() override;
    /// The two bodies and their weld, the forearm, the hand mesh and the look's
    /// sprites; the idle timer starts.
    void OnAddedToScene(OZScene* scene) override;
    /// The bodies and the hanging weld go; then the level actor's.
    void OnRemovedFromScene(OZScene* scene) override;
    /// False while a zubble is held; else the engine's answer (cooldown).
    bool CanAttach(OZActor* other) override;
    /// Grabs the zubble: it sits at the attach offset, the hand swings along
    /// its flight, the camera follows the hand, "HelpingHand", the statistics.
    void OnAttach(OZActor* other) override;
    /// Keeps the zubble at the swinging hand; a dragged zubble on a hanging
    /// hand pins the hand's parent to the world.
    void UpdateAttached(OZActor* other) override;
    /// Lets go: idle again, the camera back on the zubble, the hand swings
    /// along the drag.
    void OnDetach(OZActor* other) override;
    float GetReattachDelay() override { return kReattachDelay; }
    /// The gesture that finished: idle again.
    void OnAnimationFinished() override;

    /// Wakes the hand end so that the arm springs back (the zubble's finger
    /// lifted).
    void WakeBody();
    /// Where the held zubble sits now: the hand's world position plus the
    /// attach offset.
    OZVector2 GetGripPoint();
    /// The zubble's grip point (OZZubbleActor::SetGripPoint, installed by the
    /// game's hooks): a hand's GetGripPoint; false for any other actor.
    static bool FindGripPoint(OZActor* hand, OZVector2* point);

    int32_t GetState() const { return mState; }
    float GetIdleTimer() const { return mIdleTimer; }
    OZIZubble* GetHeldZubble() const { return mpHeldZubble.Get(); }
    OZPhysicsObject* GetNodeBody() const { return mpNodeBody; }
    OZPhysicsObject* GetRootBody() const { return mpRootBody; }
    const OZVector2& GetRootPos() const { return mRootPos; }
    const OZVector2& GetNodePos() const { return mNodePos; }
    const OZVector2& GetAttachOffset() const { return mAttachOffset; }
    bool IsHanging() const { return mHangingHand; }
    b2Joint* GetHangJoint() const { return mpHangJoint; }
    OZActor* GetArmDisplay() const { return mpArmDisplay; }
    OZAnimMeshActor* GetHandMesh() const { return mpHandMesh; }
    /// The last gesture node chosen ("IdleFlex", "IdleRoll" or "IdleOverHere").
    const OZString& GetLastGesture() const { return mLastGesture; }
    const OZVector2& GetLastEarthPoint() const { return mLastEarthPoint; }
    /// Effects "EarthMove" spawned so far.
    int GetEarthMoveCount() const { return mEarthMoves; }

private:
    void ResetIdle();
    void PlayIdleGesture();
    void BeginHold();
    void UpdateArm();
    /// The forearm at world position p with angle phi (radians).
    void PlaceForearm(const OZVector2& p, float phi);
    void PlaceArmDecorations(const OZVector2& p, float phi);
    void SpawnEarthMove(const OZVector2& point);
    /// The current arm (node minus root body positions).
    OZVector2 CurrentArm() const;
    void GoToNode(const char* node);
    void DestroyHangJoint();
    void DeleteBodies();

    int32_t mState = Idle;
    float mIdleTimer = 0.0f;
    /// Tracked: a zubble deleted while held frees the hand.
    OZActorRef<OZIZubble> mpHeldZubble;
    /// Owned.
    OZPhysicsObject* mpNodeBody = nullptr;
    OZPhysicsObject* mpRootBody = nullptr;
    OZVector2 mRootPos;
    OZVector2 mNodePos;
    OZVector2 mAttachOffset;
    bool mHangingHand = false;
    b2Joint* mpHangJoint = nullptr;
    OZVector2 mRestArm;
    OZVector2 mLastEarthPoint;
    OZVector2 mRestDisplayPosition;
    OZAngle mRestDisplayAngle;
    OZVector2 mUpVector;
    OZActor* mpArmDisplay = nullptr;
    /// Children of the forearm and of the hand (owned through the tree).
    OZAnimMeshActor* mpHandMesh = nullptr;
    OZSpriteActor* mpArmSprite = nullptr;
    OZSpriteActor* mpArmBackSprite = nullptr;
    OZSpriteActor* mpHangFrontSprite = nullptr;
    OZSpriteActor* mpHangBackSprite = nullptr;
    OZString mLastGesture;
    int mEarthMoves = 0;
};

template <> struct OZParentClassOf<OZHandActor> {
    using Type = OZLevelActor;
};
