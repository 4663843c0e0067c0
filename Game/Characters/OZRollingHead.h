#pragma once

#include "Code/Core/OZEase.h"
#include "Game/Actors/OZLevelActor.h"

class OZAnimation;
class OZCallbackData;
class OZZubbleActor;

/// The fight of a giant head that rolls after the zubble of player 0 under
/// physics, shared by the Headmaster and Cleopatra. The level drops it
/// ("BossDrop"), sends it along boss nodes ("MoveBoss"), lets it chase
/// ("BossChase"), makes it fall ("BossFall") and has it turn the plain pieces
/// of "MidRail1" into falling debris ("BreakActor"). A touch kills the zubble
/// unless the head is stunned; a giant zubble ramming it stuns it and bounces
/// off. Its eyes follow the zubble. It posts no codes. What sets one head apart
/// from the other (figure, weight, eyes, moods, fright, the final fall) is its
/// Traits and the giant power-up's listeners. Main thread.
class OZRollingHead : public OZLevelActor {
public:
    /// The states of both heads; each head enters only those its class lists.
    enum State : int {
        Idle = 0,
        Drop = 1,
        Angry = 2,
        Chase = 3,
        Scared = 4,
        Stunned = 5,
        Fall = 6,
        FinalFall = 7,
    };

    /// Seconds of the drop and of the anger before the chase.
    static constexpr float kDropTime = 1.25f;
    static constexpr float kAngerTime = 0.625f;
    /// Seconds of the stun left once the calm timer has been set.
    static constexpr float kCalmTime = 2.0f;
    /// Normalized time of the eye layers' resting look.
    static constexpr float kRestingLook = 0.7f;

    /// One eye: the variant of the tree node "Default" that turns it, and the
    /// mesh node it looks from. A null variant is no eye.
    struct Eye {
        const char* mVariant;
        int mNode;
    };
    /// What sets a head apart. The texts are literals (never freed).
    struct Traits {
        const char* mName; ///< mesh folder, animation tree and texture of the figure
        float mMeshScale;
        float mDensity;  ///< of the body's circle
        Eye mEyes[2];    ///< the near eye ("EyeLook") and the far one, or none
        bool mMoods;     ///< plays "Angry", "Scared" and "StunnedLoop"
        bool mFinalFall; ///< hears "BossFinalFall"
    };

    ~OZRollingHead() override;
    OZRollingHead& operator=(const OZRollingHead&) = delete;

    /// The level actor's; the active collider; the listeners; the figure with
    /// its shadow; the eye layers.
    void OnAddedToScene(OZScene* scene) override;
    /// The active collider goes; the level actor's; the listeners go.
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
    /// The giant power-up began or ended; heard but ignored here.
    virtual void OnGiantZubbleStart(const OZCallbackData* data) { (void)data; }
    virtual void OnGiantZubbleStopped(const OZCallbackData* data) { (void)data; }
    /// The switch code's work (OnSwitchTriggered).
    void HandleCode(const OZString& code);

    /// Turns the eye layers toward the zubble.
    void UpdateEyeLook();

    int GetState() const { return mState; }
    bool IsFinalFall() const { return mFinalFall; }
    float GetMaxSpeed() const { return mMaxSpeed; }
    float GetTimer() const { return mTimer; }
    float GetCalmTimer() const { return mCalmTimer; }
    const OZEase<float>& GetHitFlash() const { return mHitFlash; }
    const OZEase<float>& GetUprightEase() const { return mUprightEase; }
    /// The figure (a child, owned through the tree), or null before the scene.
    OZAnimMeshActor* GetMesh() const { return mpMesh; }
    /// The eye layers (owned by the figure's animation tree), or null.
    OZAnimation* GetEyeLook() const { return mpEyeLook; }
    OZAnimation* GetEyeLookFar() const { return mpEyeLookFar; }
    /// Whether the eye layers are layers of the figure now.
    bool AreEyesShown() const { return mEyesShown; }
    const Traits& GetTraits() const { return mTraits; }

protected:
    /// Idle; the speed cap from the player's difficulty; the body and the
    /// circle area; break category Boss.
    explicit OZRollingHead(const Traits& traits);
    /// A copy for the class creator's Clone, outside any scene and at the same
    /// step of the fight (state, timers, speed cap, eases, final fall). It
    /// owns a body (the same circle, not yet in a world) and a circle area of
    /// its own; it has no figure and no eye layers until it enters a scene, and
    /// registers no listener.
    OZRollingHead(const OZRollingHead& source);

    /// Plays the variant at once and queues the next one, for a head with moods.
    void PlayMood(const char* variant, const char* queued);
    /// Shows or takes away the eye layers (each change once).
    void ShowEyes(bool shown);

    int mState = Idle;
    float mMaxSpeed = 0.0f;
    float mTimer = kDropTime;
    /// Counts down in the Stunned state once set; only a head that hears the
    /// giant power-up's end sets it.
    float mCalmTimer = 0.0f;
    bool mFinalFall = false;
    /// Turns the body upright while the head is Scared.
    OZEase<float> mUprightEase;
    OZEase<float> mHitFlash;

private:
    void SetEyesTime(float time);
    void RemoveListeners();

    Traits mTraits;
    OZAnimMeshActor* mpMesh = nullptr;
    OZAnimation* mpEyeLook = nullptr;
    OZAnimation* mpEyeLookFar = nullptr;
    bool mEyesShown = false;
    bool mListening = false;
};
