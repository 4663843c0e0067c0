#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

class OZAnimation;
class OZCallbackData;
class OZZubbleActor;

/// The first rolling head: a giant head that rolls after the zubble of player
/// 0 under physics. The level drops it ("BossDrop"), sends it along boss nodes
/// ("MoveBoss"), lets it chase ("BossChase"), makes it fall ("BossFall") and
/// has it turn the plain pieces of "MidRail1" into falling debris
/// ("BreakActor"). A touch kills the zubble, except while the zubble is giant:
/// then the head is frightened, and a giant zubble ramming it stuns it and
/// bounces off. Its two eyes follow the zubble. It posts no codes. Main thread.
class OZHeadMaster : public OZLevelActor {
public:
    enum State : int { Idle = 0, Drop = 1, Angry = 2, Chase = 3, Scared = 4, Stunned = 5, Fall = 6 };

    /// Seconds of the drop and of the anger before the chase.
    static constexpr float kDropTime = 1.25f;
    static constexpr float kAngerTime = 0.625f;
    /// Seconds of the stun left once the giant power-up has ended.
    static constexpr float kCalmTime = 2.0f;
    /// Normalized time of the eye layers' resting look.
    static constexpr float kRestingLook = 0.7f;
    /// Mesh nodes of the two eyes.
    static constexpr int kEyeNode = 5;
    static constexpr int kFarEyeNode = 6;

    /// Idle; the speed cap from the player's difficulty; the body (density 1)
    /// and the circle area; break category Boss.
    OZHeadMaster();
    OZHeadMaster(const OZHeadMaster&) = delete;
    OZHeadMaster& operator=(const OZHeadMaster&) = delete;
    ~OZHeadMaster() override;

    /// The level actor's; the active collider; the listeners; the mesh with its
    /// shadow; the eye layers.
    void OnAddedToScene(OZScene* scene) override;
    /// The active collider and the listeners go; the level actor's.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The state's work while play runs, then the hit flash.
    void Update() override;

    /// Switches pressed and pickups taken by the boss.
    void OnCollision(const OZCollisionInfo& info) override;
    void OnPhysicsCollision(const OZCollisionInfo& info) override { OnCollision(info); }
    /// A zubble touching the body: rammed by a giant one, else hurt.
    void OnPostSolve(b2Contact* contact, const b2ContactImpulse* impulse, OZPhysicsObject* other) override;
    /// The contact's work once the zubble is known (OnPostSolve).
    void OnZubbleContact(OZZubbleActor* zubble);

    // Listeners.
    void OnSwitchTriggered(const OZCallbackData* data);
    void OnGiantZubbleStart(const OZCallbackData* data);
    void OnGiantZubbleStopped(const OZCallbackData* data);
    /// The switch code's work (OnSwitchTriggered).
    void HandleCode(const OZString& code);

    /// Turns the eye layers toward the zubble.
    void UpdateEyeLook();

    int GetState() const { return mState; }
    float GetMaxSpeed() const { return mMaxSpeed; }
    float GetTimer() const { return mTimer; }
    float GetCalmTimer() const { return mCalmTimer; }
    const OZEase<float>& GetHitFlash() const { return mHitFlash; }
    const OZEase<float>& GetUprightEase() const { return mUprightEase; }
    /// The figure (a child, owned through the tree), or null before the scene.
    OZAnimMeshActor* GetMesh() const { return mpMesh; }
    /// The eye layers (owned by the mesh's animation tree), or null.
    OZAnimation* GetEyeLook() const { return mpEyeLook; }
    OZAnimation* GetEyeLookFar() const { return mpEyeLookFar; }
    /// Whether the eye layers are layers of the mesh now.
    bool AreEyesShown() const { return mEyesShown; }

private:
    void ShowEyes(bool shown);
    void SetEyesTime(float time);
    void RemoveListeners();

    int mState = Idle;
    OZAnimMeshActor* mpMesh = nullptr;
    float mMaxSpeed = 0.0f;
    float mTimer = kDropTime;
    float mCalmTimer = 0.0f;
    OZEase<float> mUprightEase;
    OZEase<float> mHitFlash;
    OZAnimation* mpEyeLook = nullptr;
    OZAnimation* mpEyeLookFar = nullptr;
    bool mEyesShown = false;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZHeadMaster> {
    using Type = OZLevelActor;
};
