#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

class OZAnimation;
class OZCallbackData;
class OZZubbleActor;

/// The second rolling head, built as the Headmaster's (its chase, codes and
/// the giant zubble's ram) with these differences: a heavier body (density
/// 6), one eye, no mood animations, no fright at the giant power-up, no
/// recovery from a stun but by a code, and a last state, the final fall
/// ("BossFinalFall"), after which it neither pushes nor hurts. It posts no
/// codes. Main thread.
class OZCleopatra : public OZLevelActor {
public:
    enum State : int { Idle = 0, Drop = 1, Angry = 2, Chase = 3, Stunned = 5, Fall = 6, FinalFall = 7 };

    static constexpr float kDropTime = 1.25f;
    static constexpr float kAngerTime = 0.625f;
    static constexpr float kRestingLook = 0.7f;
    /// Mesh node of the eye.
    static constexpr int kEyeNode = 2;

    /// Idle; the speed cap from the player's difficulty; the body (density 6)
    /// and the circle area; break category Boss.
    OZCleopatra();
    OZCleopatra(const OZCleopatra&) = delete;
    OZCleopatra& operator=(const OZCleopatra&) = delete;
    ~OZCleopatra() override;

    /// The level actor's; the active collider; the listeners; the mesh with its
    /// shadow; the eye layer.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    /// The state's work while play runs, then the hit flash.
    void Update() override;

    void OnCollision(const OZCollisionInfo& info) override;
    void OnPhysicsCollision(const OZCollisionInfo& info) override { OnCollision(info); }
    void OnPostSolve(b2Contact* contact, const b2ContactImpulse* impulse, OZPhysicsObject* other) override;
    /// The contact's work once the zubble is known (OnPostSolve).
    void OnZubbleContact(OZZubbleActor* zubble);

    // Listeners.
    void OnSwitchTriggered(const OZCallbackData* data);
    /// Heard but ignored: the giant power-up does not frighten this head.
    void OnGiantZubbleStart(const OZCallbackData* data) { (void)data; }
    void OnGiantZubbleStopped(const OZCallbackData* data) { (void)data; }
    void HandleCode(const OZString& code);

    /// Turns the eye layer toward the zubble.
    void UpdateEyeLook();

    int GetState() const { return mState; }
    bool IsFinalFall() const { return mFinalFall; }
    float GetMaxSpeed() const { return mMaxSpeed; }
    float GetTimer() const { return mTimer; }
    float GetCalmTimer() const { return mCalmTimer; }
    const OZEase<float>& GetHitFlash() const { return mHitFlash; }
    OZAnimMeshActor* GetMesh() const { return mpMesh; }
    OZAnimation* GetEyeLook() const { return mpEyeLook; }
    bool IsEyeShown() const { return mEyeShown; }

private:
    void ShowEye(bool shown);
    void RemoveListeners();

    int mState = Idle;
    OZAnimMeshActor* mpMesh = nullptr;
    float mMaxSpeed = 0.0f;
    float mTimer = kDropTime;
    /// Nothing sets it: a stun lasts until a code changes the state.
    float mCalmTimer = 0.0f;
    bool mFinalFall = false;
    OZEase<float> mHitFlash;
    OZAnimation* mpEyeLook = nullptr;
    bool mEyeShown = false;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZCleopatra> {
    using Type = OZLevelActor;
};
