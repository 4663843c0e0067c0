#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

#include <cstdint>

class OZAnimation;
class OZCallbackData;
class OZObstacleActor;
class OZSpawnerActor;
class OZSpriteActor;
class OZZubbleActor;

/// The walking gangster boss with a tommy gun, fought over several platforms.
/// The level moves it between boss nodes and tells it to walk (single shots at
/// the zubble), attack (a burst with a muzzle flash) or fall. A fast wrecking
/// ball stuns it; while stunned the zubble bashes its head, which throws the
/// zubble back and reports "BossHeadHit" + n. After "ReleaseLoot" the next
/// fast wrecking ball kills it: it falls and posts "DropFloor". Main thread.
class OZCabone : public OZLevelActor {
public:
    enum State : int {
        Idle = 0,
        Ready = 1,
        Walk = 2,
        Stun = 4,
        HitReact = 5,
        Stunned = 6,
        AttackWait = 7,
        Attack = 8,
        Fall = 9,
        Beaten = 10,
        Dead = 11
    };
    enum Facing : int { Left = 0, Right = 1 };

    static constexpr float kModelWidth = 2.0f;
    static constexpr float kModelHeight = 4.0f;
    static constexpr int kHeadNode = 9;
    static constexpr int kAimNode = 23;
    static constexpr int kGunNode = 24;
    static constexpr int kTrackedNode = 29;
    /// The break category of a wrecking ball, and the speed above which it hurts.
    static constexpr unsigned kWreckingBall = 16;
    static constexpr float kWreckingSpeed = 3.0f;

    OZCabone();
    OZCabone(const OZCabone&) = delete;
    OZCabone& operator=(const OZCabone&) = delete;
    ~OZCabone() override;

    // Actor.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    void Update() override;
    void OnAnimationFinished(OZAnimMeshActor* actor) override;
    void OnRootMotion(const OZVector3& displacement) override;
    void OnCollision(const OZCollisionInfo& info) override;
    void OnPhysicsCollision(const OZCollisionInfo& info) override;
    /// Wrecking balls, head hits and the zubble's touch; true disables the contact.
    bool OnPreSolve(const OZPreSolveInfo& info) override;

    // Messages.
    void OnSwitchTriggered(const OZCallbackData* data);
    void OnGamePaused(const OZCallbackData* data);
    void OnGameResumed(const OZCallbackData* data);

    /// Nothing when the state is the current one and `force` is false.
    void SetState(int state, bool force = false);
    /// Right (1) or left (0); the Cabone's figure is mirrored when facing right.
    void SetFacing(int facing);
    /// The contact answer for the other actor touching the body `ownBody` of
    /// the Cabone (OnPreSolve's work once both are known).
    bool OnContact(OZActor* other, OZPhysicsObject* ownBody);
    /// From the aim point on the Cabone's body to the zubble of player 0.
    OZVector2 GetAimVector();
    /// The spawner fires one shot along the aim.
    void FireGun(const OZCallbackData* data = nullptr);

    int GetState() const { return mState; }
    int GetFacing() const { return mFacing; }
    int GetPlatform() const { return mPlatform; }
    int GetHeadHitCount() const { return mHeadHitCount; }
    bool IsLootReleased() const { return mLootReleased; }
    bool HasStunKickback() const { return mStunKickback; }
    float GetSpeedFactor() const { return mSpeedFactor; }
    float GetStunTimer() const { return mStunTimer; }
    float GetFireCooldown() const { return mFireCooldown; }
    float GetHitLock() const { return mHitLock; }
    uint32_t GetGunLoopSound() const { return mGunLoopSound; }
    const OZString& GetSwitchCode() const { return mSwitchCode; }
    OZAnimMeshActor* GetMesh() const { return mpMesh; }
    OZSpawnerActor* GetSpawner() const { return mSpawner.Get(); }
    OZObstacleActor* GetHead() const { return mHead.Get(); }
    OZObstacleActor* GetBody() const { return mBody.Get(); }
    OZSpriteActor* GetMuzzleFlash() const { return mpMuzzleFlash; }
    OZAnimation* GetAimLayer() const { return mpAimLayer; }
    bool IsFlashing() const { return !mHitFlash.IsFinished(); }

private:
    void TakeChildren();
    void BuildMesh();
    void BuildHead();
    void RemoveListeners();
    OZZubbleActor* GetZubble() const;
    void GoToNode(const char* node, const char* variant);
    void StartWalkCycle();
    void StartAim();
    void UpdateAim();
    void RemoveAim();
    void UpdateSpawner();
    void CreateMuzzleFlash();
    void MakeBody();
    void RemoveBody();
    void OnHeadHit(OZZubbleActor* zubble);
    void PostCode(const OZString& code, int flags);
    bool IsCasual() const;

    int mState = Idle;
    int mFacing = Right;
    OZVector2 mCycleStart;
    OZVector2 mCycleMotion;
    float mSpeedFactor = 0.33f;
    float mWalkDelay = 0.0f;
    float mAttackDelay = 0.0f;
    float mStunTimer = 0.0f;
    float mFireCooldown = 0.0f;
    float mHitLock = 0.0f;
    int mPlatform = 0;
    int mHeadHitCount = 0;
    bool mLootReleased = false;
    bool mStunKickback = false;
    bool mBegan = false;
    OZEase<float> mHitFlash;
    OZString mSwitchCode;
    uint32_t mGunLoopSound = 0;
    /// A child of the spawner while the Cabone attacks, or null.
    OZSpriteActor* mpMuzzleFlash = nullptr;
    /// The animation that carries the fire callback, or null.
    OZAnimation* mpFireAnimation = nullptr;

    OZAnimMeshActor* mpMesh = nullptr;
    OZActor* mpGunPoint = nullptr;
    OZAnimation* mpAimLayer = nullptr;
    OZActorRef<OZSpawnerActor> mSpawner;
    OZActorRef<OZObstacleActor> mBody;
    OZActorRef<OZObstacleActor> mFront;
    OZActorRef<OZObstacleActor> mHead;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZCabone> {
    using Type = OZLevelActor;
};
