#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

class OZAnimMeshActor;
class OZAnimation;
class OZCallback;
class OZObstacleActor;
class OZSpawnerActor;
class OZZubbleActor;

/// What the walking bosses (the Conman, Frank and the Cabone) share below
/// their own scripts: the animated figure they are the delegate of, the head
/// obstacle that rides a node of it, the children taken by index, the spawners
/// handed to the scene, the root-motion walk in cycles, facing with its mirror
/// and the listeners they register in the scene. Not registered as a class of
/// its own: data names the bosses. Main thread.
class OZWalkingBoss : public OZLevelActor {
public:
    enum Facing : int { Left = 0, Right = 1 };

    ~OZWalkingBoss() override;
    OZWalkingBoss& operator=(const OZWalkingBoss&) = delete;

    /// Steps by the root motion of the mesh in the states the boss walks in
    /// (`RootMotionFactor`): the cycle's motion so far times the mesh scale and
    /// the factor, turned round while the mesh is mirrored, from the cycle start.
    void OnRootMotion(const OZVector3& displacement) override;
    /// Switches and pickups that the boss touches are pressed and taken.
    void OnCollision(const OZCollisionInfo& info) override;
    void OnPhysicsCollision(const OZCollisionInfo& info) override;
    /// `OnContact` with the actor behind the other body; true disables the contact.
    bool OnPreSolve(const OZPreSolveInfo& info) override;

    /// Stores the cycle start, the facing (Left 0, anything else Right), the
    /// mesh's mirror and the front obstacle's place for it.
    void SetFacing(int facing);
    /// The contact answer for the other actor touching the body `ownBody` of
    /// the boss (one of its obstacles, its head or its own body).
    virtual bool OnContact(OZActor* other, OZPhysicsObject* ownBody) = 0;

    int GetFacing() const { return mFacing; }
    float GetSpeedFactor() const { return mSpeedFactor; }
    const OZVector2& GetCycleStart() const { return mCycleStart; }
    OZAnimMeshActor* GetMesh() const { return mpMesh; }
    OZObstacleActor* GetHead() const { return mHead.Get(); }
    /// Whether the mesh is mirrored for the current facing.
    bool IsMirrored() const { return mFacing == mMirroredFacing; }

    /// The figure of a boss: "<name>/" and the tree "<name>" from "Default",
    /// model size (the mesh is scaled per axis to the boss's "Size"), depth and
    /// the node that carries the root motion.
    struct Figure {
        const char* mName;
        float mModelWidth;
        float mModelHeight;
        float mDepth;
        int mTrackedNode;
    };

protected:
    /// `mirroredFacing`: the facing in which the figure is mirrored.
    OZWalkingBoss(int facing, float speedFactor, int mirroredFacing);
    /// The copy's layer: facing, cycle and speed factor as the source's; no
    /// mesh, head or listeners of the source's (they belong to the source's
    /// figure and scene); the tracked references with registrations of their own.
    OZWalkingBoss(const OZWalkingBoss& source);

    /// The child at the index as T, or null (missing or another class).
    template <typename T> T* ChildAt(size_t index) const
    {
        return index < mChildren.Size() ? dynamic_cast<T*>(mChildren[index]) : nullptr;
    }
    /// The boss becomes the delegate of the obstacle's body, so that its
    /// contacts reach the boss.
    void TakeContactsOf(OZObstacleActor* obstacle);
    /// A spawner child leaves the boss for the scene, so that it turns freely.
    void HandSpawnerToScene(OZSpawnerActor* spawner, OZScene* scene);
    /// A spawner handed to the scene is destroyed with the boss's removal; the
    /// reference is cleared either way.
    void DestroySpawner(OZActorRef<OZSpawnerActor>& spawner);

    /// Builds the figure once (later calls keep it): bounds padded 10 x 10, the
    /// texture "Bosses/<name>Tex", depth of the mesh actor and of the mesh, the
    /// scale, the tracked node evaluated while hidden, the boss as delegate;
    /// added as the last child; the shadow gets the mesh as a caster. True when
    /// the mesh's model loaded (the holders may be attached); a missing model
    /// is logged once with `who`.
    bool BuildFigure(const Figure& figure, const char* who);
    /// The head obstacle from the actor info, attached to the mesh node: info
    /// keys cleared, marked inherited, at (0, 0), the boss the delegate of its
    /// body, which the actor drives. Nothing when the boss has its own head
    /// already; logged once (`missing` says what is lost) without such an info.
    void BuildHead(const char* infoName, int node, const char* missing);
    /// Whether the actor hangs in the boss's own tree.
    bool IsOwnPart(const OZActor* actor) const;

    /// Registers the listener and remembers the message, to be removed by
    /// `StopListening` or the destructor.
    void ListenTo(const OZHashKey& message, OZCallback* callback);
    void StopListening();

    /// Starts a walk cycle from where the boss stands (the motion so far is
    /// forgotten).
    void StartCycle();
    /// The end of a walk animation: the speed factor from the horizontal
    /// distance to the zubble (`StepFactor`, when there is a zubble), then the
    /// next cycle (`StartWalkCycle`).
    void NextWalkCycle();
    virtual float StepFactor(float dx) const = 0;
    virtual void StartWalkCycle() = 0;
    /// The factor of the root motion in the current state; false when the
    /// boss does not walk by it now.
    virtual bool RootMotionFactor(float* factor) const = 0;
    /// The front obstacle's local position for the facing (SetFacing moves it).
    virtual OZVector2 FrontPosition(int facing) const = 0;
    /// After SetFacing: what the boss keeps in step with its facing.
    virtual void OnFacingSet() {}

    /// The mesh's animation tree goes to the node's variant.
    void GoToNode(const char* node, const char* variant);
    /// The zubble of player 0 of the level scene, or null.
    OZZubbleActor* GetZubble() const;
    /// Whether the player plays on Casual.
    static bool IsCasual();

    int mFacing;
    OZVector2 mCycleStart;
    /// The root motion of the current cycle, in mesh space.
    OZVector2 mCycleMotion;
    float mSpeedFactor;
    /// A child of the boss through the actor tree; null until built.
    OZAnimMeshActor* mpMesh = nullptr;
    OZActorRef<OZObstacleActor> mFront;
    OZActorRef<OZObstacleActor> mHead;

private:
    int mMirroredFacing;
    /// The messages listened to since the boss entered its scene.
    OZArray<OZHashKey> mListenedTo;
};

/// The fight the Conman and the Cabone share on top of the walk: its states,
/// the walk delay that ends in Walk and the attack delay that ends in Attack,
/// the cooldown of the shots at a zubble out of reach, the switch code last
/// posted, the spawner that fires, the body obstacle, and the aim layer and
/// fire animation of the figure. Not registered either (the bosses' class
/// records name OZLevelActor as their parent). Main thread.
class OZFightingBoss : public OZWalkingBoss {
public:
    enum State : int { Idle = 0, Ready = 1, Walk = 2, AttackWait = 7, Attack = 8, Fall = 9, Beaten = 10, Dead = 11 };

    int GetState() const { return mState; }
    float GetWalkDelay() const { return mWalkDelay; }
    float GetAttackDelay() const { return mAttackDelay; }
    float GetFireCooldown() const { return mFireCooldown; }
    const OZString& GetSwitchCode() const { return mSwitchCode; }
    OZSpawnerActor* GetSpawner() const { return mSpawner.Get(); }
    OZObstacleActor* GetBody() const { return mBody.Get(); }
    OZAnimation* GetAimLayer() const { return mpAimLayer; }

protected:
    using OZWalkingBoss::OZWalkingBoss;
    /// The fight as it stands (state, delays, cooldown, code text) with tracked
    /// references of its own to the same spawner and body; no aim layer or fire
    /// animation of the source's figure.
    OZFightingBoss(const OZFightingBoss& source);

    /// The boss's own entry into a state of the fight (its SetState).
    virtual void EnterState(int state) = 0;
    /// The start of an update of the fight: the actor's update; false when the
    /// level is not being played; else dt is the frame's gameplay step, the
    /// boss has broken through the level's breakables it touches and the fire
    /// cooldown has counted down.
    bool StartFightUpdate(float& dt);
    /// The front obstacle at (-0.5, 2.5) facing right, (0.5, 2.5) facing left.
    OZVector2 FrontPosition(int facing) const override;
    /// The update's countdowns: the walk delay, which enters Walk when it runs
    /// out; else the attack delay, which enters Attack when it runs out while the
    /// boss waits in AttackWait and is dropped in any other state.
    void CountDownDelays(float dt);
    /// Whether a zubble at this world point is within the boss's reach: close
    /// beside its body, or just in front of its feet.
    bool IsInReach(const OZVector2& zubble);
    /// Whether the boss shoots at the zubble from afar now: it walks, the zubble
    /// of player 0 is out of reach and the cooldown is over.
    bool IsTimeToFireFromAfar();
    /// Posts the switch code with the message manager's flags and keeps it.
    void PostCode(const OZString& code, int flags);
    /// The figure's aim layer of the animation node, added once the first time.
    void AddAimLayer(const char* node);
    /// The head, the body and the front obstacle stop colliding (death).
    void DisableObstacleCollisions();

    int mState = Idle;
    float mWalkDelay = 0.0f;
    float mAttackDelay = 0.0f;
    float mFireCooldown = 0.0f;
    OZString mSwitchCode;
    /// The figure's aim layer, added on the first aim; null before.
    OZAnimation* mpAimLayer = nullptr;
    /// The animation that carries the fire callback while attacking, or null.
    OZAnimation* mpFireAnimation = nullptr;
    OZActorRef<OZSpawnerActor> mSpawner;
    OZActorRef<OZObstacleActor> mBody;
};
