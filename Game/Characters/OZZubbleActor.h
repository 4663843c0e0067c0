#pragma once

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZILevelZubble.h"

#include <cstdint>
#include <memory>

class OZAnimMeshActor;
class OZAnimation;
class OZCallbackData;
class OZCircleArea;
class OZLevelScene;
class OZColor;
class OZParticleEffectActor;
class OZSprite;
class OZSpriteActor;
class OZTexture;
class OZZubbleBhvDead;
class OZZubbleBhvFly;
class OZZubbleBhvUse;
class OZZubbleInfo;

/// The player's zubble: a ball-shaped character that the player aims by
/// dragging away from it and launches with a fixed impulse. It flies under
/// Box2D physics, rolls on surfaces, rides rails and hands through its use
/// behaviour, bumps the other player's zubble and carries six timed power-ups.
/// One per player in the level scene, which makes it with the player
/// constructor (through the installed creator) at the level's start and on
/// every respawn. Main thread.
class OZZubbleActor : public OZIZubble, public OZILevelZubble {
public:
    /// The power-up timers, by power-up: OZIZubble::PowerUp.
    /// Makes the zubble of a player index (0 or 1); owned by the caller.
    using Creator = OZZubbleActor* (*)(int playerIndex);

    /// Physics of the two bodies: group 1 (the zubbles), category 4 (giant 8).
    static constexpr int kPhysicsGroup = 1;
    static constexpr int kNormalCategory = OZCollisionFlag::Zubble;
    static constexpr int kGiantCategory = OZCollisionFlag::GiantZubble;
    static constexpr int kCollisionMask = OZCollisionFlag::AllButPickups;
    static constexpr float kNormalDiameter = 0.36f;
    static constexpr float kGiantDiameter = 1.62f;
    static constexpr float kDensity = 1.8486f;
    /// Speed limit (units a second) and the rail pull's speed.
    static constexpr float kMaxSpeed = 18.0f;
    /// Aiming: the drag threshold, the drag beyond it for full stretch, the
    /// launch impulses and the impulse-to-velocity factor of the aim path.
    static constexpr float kDragThreshold = 0.1f;
    static constexpr float kFullStretch = 1.112f;
    static constexpr float kLaunchImpulse = 1.96f;
    static constexpr float kGiantLaunchImpulse = 39.69f;
    static constexpr float kPathSpeedFactor = 5.3145f;
    static constexpr int kAimDotCount = 18;
    static constexpr float kAimDotStep = 0.05f;
    /// Seconds of the release snap (real time) and of the re-touch lock.
    static constexpr float kSnapTime = 0.1f;
    static constexpr float kRetouchLock = 0.1f;
    static constexpr float kSlowMotionScale = 0.2f;

    /// The factory's zubble: fields cleared, nothing built.
    OZZubbleActor();
    /// The zubble of a player index: the character chosen for the player, its
    /// two bodies and areas, the aim dots, the three behaviours and the textures.
    explicit OZZubbleActor(int playerIndex);
    ~OZZubbleActor() override;
    /// A copy for the class creator's Clone: the level actor's copy, the
    /// character, health, timers, aim and power-up state. A copy of a player's
    /// zubble builds its own bodies, areas, aim dots and behaviours (the giant
    /// pair current when the source's is) and holds its own reference to the
    /// character's textures; the mesh, effects, highlight, sticky contacts and
    /// sound loops stay the source's, and no behaviour is current: the copy
    /// makes its own and starts flying once it is added to a scene.
    OZZubbleActor(const OZZubbleActor& source);
    OZZubbleActor& operator=(const OZZubbleActor&) = delete;

    /// The zubble of a player made by the installed creator (the zubble's player
    /// constructor unless another was installed); null, logged once, while none
    /// is installed.
    static OZZubbleActor* Create(int playerIndex);
    /// Installs the creator (null removes it).
    static void SetCreator(Creator creator);
    static Creator GetCreator();
    /// Whether an obstacle actor has its "Sticky" flag set; installed by the
    /// obstacle actor (none: no obstacle is sticky).
    using StickyTest = bool (*)(OZActor* obstacle);
    static void SetStickyTest(StickyTest test);
    /// Where the zubble stands on a rail: the point of the rail's path at a
    /// distance from its start (a negative distance counts back from its end);
    /// false when the actor has no path. Installed by the rail actor; without
    /// it, the rail's own position.
    using RailPoint = bool (*)(OZActor* rail, float distance, OZVector2* point);
    static void SetRailPoint(RailPoint railPoint);
    /// Where a hand holds the zubble (its position plus its grip offset);
    /// installed by the hand actor; without it, the hand's own position.
    using GripPoint = bool (*)(OZActor* hand, OZVector2* point);
    static void SetGripPoint(GripPoint gripPoint);

    // Actor.
    /// Aiming starts on an accepted touch (see the zubble's touch rules);
    /// "TouchedDown" is queued for every touch that reaches the zubble.
    bool OnTouchBegan(OZInputEvent* event) override;
    bool OnTouchMoved(OZInputEvent* event) override;
    bool OnTouchEnded(OZInputEvent* event) override;
    /// The captured touch was taken away: a running aim is cancelled.
    bool OnTouchCancelled(OZInputEvent* event) override;
    /// Power-up timers, speed cap, damping, behaviours, rail pull, locks, dust,
    /// the release snap and launch, aiming, rolling and the effects.
    void Update() override;
    /// Placement at its start node, the fly behaviour, effects, listeners, the
    /// mesh display and the two-player extras.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    // Level actor.
    /// The zubble never changes draw group.
    void UpdateDrawGroup() override {}
    /// Under the hand that holds the zubble, else under the zubble.
    void UpdateShadowPosition() override;

    /// Attachment to and interaction with an overlapping actor.
    void OnCollision(const OZCollisionInfo& info) override;
    void OnPhysicsCollision(const OZCollisionInfo& info) override { OnCollision(info); }
    /// Zubbles are in physics group 1.
    bool IsInGroup(int group) override { return group == kPhysicsGroup; }
    void OnBeginContact(b2Contact* contact, const OZVector2& normal, OZPhysicsObject* other) override;
    void OnEndContact(b2Contact* contact, OZPhysicsObject* other) override;

    // Hits, damage, healing and death.
    /// Seconds of the hit lock after an applied hit, and of one blink step.
    static constexpr float kHitLock = 0.3f;
    static constexpr float kBlinkStep = 0.05f;
    /// Coins lost per hit at most.
    static constexpr int kMaxCoinsLost = 10;
    /// A contact pushing harder than this crushes the zubble (single player).
    static constexpr float kCrushImpulse = 20.0f;
    /// What a "BombExplosion" payload tells the zubble.
    struct Explosion {
        OZVector2 mCentre;
        float mPower = 0.0f;
        float mRadius = 0.0f;
        int mDamage = 0;
    };
    /// Reads a "BombExplosion" payload; false when it is not one. Installed by
    /// the bomb; without it explosions do not touch the zubble.
    using ExplosionReader = bool (*)(const OZCallbackData* data, Explosion* explosion);
    static void SetExplosionReader(ExplosionReader reader);
    /// Has a spawner made from "ZubbleSpawner" release `count` actors of the
    /// named info. Installed by the spawner; without it the lost coins are only
    /// taken from the player.
    using CoinRelease = void (*)(OZActor* spawner, const OZString& infoName, int count);
    static void SetCoinRelease(CoinRelease release);

    /// The one entry of every harm. When the zubble can be hurt (alive, not
    /// giant, no hit lock, not hidden, not pulled to a rail) the damage is kept
    /// and ApplyHit runs from the scene timer; independently a non-zero impulse
    /// pushes it unless it is giant, hidden or pulled.
    void TakeHit(const OZVector2& impulse, int damage) override;
    /// The deferred part of a hit: camera shake, flash, the aim cancelled, coins
    /// dropped, "ZubbleHit", then death or one "ZubbleDamaged" and one debris
    /// piece per point lost and the hit lock. Nothing when the zubble can no
    /// longer be hurt. In two-player play no points are lost.
    void ApplyHit();
    /// Heals up to the maximum health; false (nothing done) when dead or full.
    bool Heal(int amount);
    /// Stops every power-up, shatters into bone pieces, leaves the colliders,
    /// hands the level to its dead child mode, posts "ZubbleDied" and turns to
    /// the dead behaviour. Final for this zubble.
    void Die();
    /// A screen flash of the colour: a 500 x 500 quad about the zubble at depth
    /// 200 fading from `alpha` to 0 over `duration` seconds; replaces a running one.
    void Flash(const OZColor& color, double duration, float alpha);
    /// Takes up to 10 of the player's coins and throws them out as pickups.
    void DropCoins();
    /// The debris piece of the i-th hit point lost (mesh node 1, grey).
    void SpawnDamagePiece(int index);
    /// Zones with the Crusher and Blocker behaviours: inside one of each at once
    /// the zubble takes damage 3 and both counts reset.
    void EnterCrusherZone();
    void ExitCrusherZone();
    void EnterBlockerZone();
    void ExitBlockerZone();
    int GetCrusherContacts() const { return mCrusherContacts; }
    int GetBlockerContacts() const { return mBlockerContacts; }
    /// The level's bottom boundary kills in single-player play (the contact is
    /// disabled then).
    bool OnPreSolve(const OZPreSolveInfo& info) override;
    /// A crushing contact (normal impulse above 20) kills in single-player play.
    void OnPostSolve(b2Contact* contact, const b2ContactImpulse* impulse, OZPhysicsObject* other) override;
    /// Whether a hit would cost anything now.
    bool CanBeHurt() const;
    float GetHitLock() const { return mHitLock; }
    int GetFlashCount() const { return mFlashCount; }
    OZSprite* GetFlashSprite() const { return mpFlashSprite.get(); }
    double GetFlashTime() const { return mFlashTime; }

    // Behaviours.
    /// Flying or dead: the velocity is set, the impulse applied at the centre and
    /// the touched-surface and saved-roll flags cleared. Otherwise both are kept
    /// for the fly behaviour, which applies them when it begins.
    void Launch(const OZVector2& impulse, const OZVector2& velocity) override;
    /// Flies so as to reach the offset after `time` seconds under gravity.
    void LaunchToward(const OZVector2& offset, float time) override;
    /// Reverses and caps the horizontal speed, zeroes the vertical one and
    /// launches with the impulse turned against the motion (7.5 x while giant).
    void KnockBack(const OZVector2& impulse, const OZVector2& limit);
    /// In the use behaviour on a hand, a head node or a circuit node.
    bool IsHeldByHand() const override;
    bool IsOnHeadNode() const;
    bool IsOnCircuitNode() const override;
    /// The actor of the use behaviour (null when none or not using).
    OZActor* GetUsedActor() const override;
    /// Whether the current behaviour is the one filed under the key.
    bool IsInBehavior(const OZHashKey& key) const override;
    OZZubbleBhvFly* GetFlyBehavior() const { return mpFlyBehavior; }
    OZZubbleBhvUse* GetUseBehavior() const { return mpUseBehavior; }
    /// "ReportToPosition": a rail summons the zubble (payload: the rail).
    void OnReportToPosition(const OZCallbackData* data);
    /// Starts the pull towards the rail's first node (OnReportToPosition's work).
    void PullToRail(OZActor* rail);
    OZActor* GetPullTarget() const { return mpPullTarget.Get(); }
    bool IsBeingPulled() const { return mPulling; }

    // Aiming.
    /// The world point of the touch-down minus that of the latest touch point.
    OZVector2 GetDragVector() const override;
    /// Stretch and turn from the drag; nothing within the drag threshold.
    void UpdateAim();
    /// Starts the release snap; the zubble hangs still until it is done.
    void Release();
    /// Ends aiming from outside: the rest of the touch is swallowed.
    void CancelAim();
    /// Ends a running snap without launching.
    void CancelLaunch();
    /// Slows the game (single player) or the zubble's own fall (two players).
    void SetAimSlowMotion(bool on);
    /// The predicted path of a launch with the impulse, relative to the zubble.
    void ComputeAimPath(const OZVector2& impulse);
    void PlaceAimDots();
    /// Dot i takes the dot ease's value minus i/18, clamped to [0, 1].
    void UpdateAimDotAlpha();
    /// While held by a hand: the mesh display follows the finger or leans back.
    void UpdateHandAimOffset();
    /// Fades the aim dots from the first dot's alpha to `alpha` in `seconds`.
    void FadeAimDots(float alpha, float seconds);
    void FadeInHighlight();
    void FadeOutHighlight();
    /// Adds or removes the two-player touch highlight.
    void ShowTouchHighlight(bool on);
    /// Mesh rotation pi and mirrored for left, rotation 0 for right.
    void SetFacing(bool left);

    // Level actors' setters.
    void SetInWater(bool inWater) override;
    void SetDampingTime(float seconds) { mDampingTime = seconds; }
    float GetDampingTime() const { return mDampingTime; }
    /// Seconds of the speed burst: every slower motion is raised to full speed.
    void SetSpeedBurstTime(float seconds) { mSpeedBurstTime = seconds; }
    void SetRollInhibited(bool inhibited) { mRollInhibited = inhibited; }
    void SetHidden(bool hidden);
    void SetInPipe(bool inPipe) override;
    // Power-ups.
    /// Starts (or restarts) a power-up for `duration` seconds of game time;
    /// `position` places the flame's rings. Indices outside 0 to 5 are ignored.
    void StartPowerUp(int powerUp, const OZVector2& position, float duration);
    /// Ends a running power-up and its effects; nothing when its time is 0.
    void StopPowerUp(int powerUp) override;
    /// The flame's sound ends and the giant shrinks back: one second is left.
    void WarnPowerUpEnding(int powerUp);
    void ShowFlameRings(const OZVector2& position);
    void PulseMagnetRing();
    void BurstMagnetRing();
    void PulseElectricRing();
    /// Scene-timer ends of the giant's growth and of its ending warning.
    void OnGiantGrowthDone();
    void OnGiantWarningDone();
    /// A fading flat copy of the zubble where it is.
    void SpawnAfterImage();
    /// Seconds of the after-image period (0 while the trail is off).
    float GetSlowTrailTimer() const { return mSlowTrailTimer; }
    uint32_t GetBurningLoopId() const { return mBurningLoopId; }
    uint32_t GetMagnetLoopId() const { return mMagnetLoopId; }
    uint32_t GetElectricLoopId() const { return mElectricLoopId; }
    OZActor* GetFireballTrail() const { return mpFireballTrail; }
    OZActor* GetMagnetRings() const { return mpMagnetRings; }
    OZActor* GetElectricRings() const { return mpElectricRings; }
    OZParticleEffectActor* GetFireEffect() const { return mpFireEffect; }
    OZParticleEffectActor* GetMagnetDust() const { return mpMagnetDust; }
    OZParticleEffectActor* GetElectricDust() const { return mpElectricDust; }
    float GetSpeedBurstTime() const { return mSpeedBurstTime; }

    // Messages heard.
    void OnLevelStarted(const OZCallbackData* data);
    void OnLevelCompleted(const OZCallbackData* data);
    void OnBombExplosion(const OZCallbackData* data);
    void OnLevelSettingChanged(const OZCallbackData* data);

    // State.
    /// The point that guns and line-of-sight tests aim at: while a hand holds the
    /// zubble, the hand's world position; otherwise the zubble's world position.
    OZVector2 GetTargetPoint() override;
    int GetPlayerIndex() const override { return mPlayerIndex; }
    const OZZubbleInfo* GetZubbleInfo() const { return mpZubbleInfo; }
    /// Seconds left of a power-up; above 0 while it runs. 0 for an index outside
    /// the table.
    float GetPowerUpTime(int powerUp) const override;
    bool IsGiant() const override { return mPowerUpTimers[Giant] > 0.0f; }
    /// Level play's view of the zubble (OZILevelZubble): this zubble as the
    /// scene's actor, as itself and as the placed actors see it; whether the
    /// giant power-up runs.
    OZActor* GetSceneActor() override { return this; }
    OZZubbleActor* GetZubbleActor() override { return this; }
    OZIZubble* GetActorsZubble() override { return this; }
    bool HasGiantPowerUp() const override { return GetPowerUpTime(Giant) > 0.0f; }
    /// Set in a hiding place or a pipe.
    bool IsHidden() const override { return mHidden; }
    bool IsInWater() const { return mInWater; }
    bool IsAlive() const override { return mHitPoints > 0; }
    int GetHitPoints() const { return mHitPoints; }
    int GetPendingDamage() const { return mPendingDamage; }
    bool IsAiming() const override { return mAiming; }
    /// The held touch's latest point (screen pixels) while aiming.
    const OZVector2& GetTouchPoint() const { return mTouchPoint; }
    bool IsDragActive() const { return mDragActive; }
    bool IsTouchBlocked() const { return mTouchBlocked; }
    float GetAimPower() const { return mAimPower; }
    float GetRetouchLock() const { return mRetouchLock; }
    /// Seconds during which touches are ignored (a rail's exit delay).
    void SetRetouchLock(float seconds) override { mRetouchLock = seconds; }
    bool IsSnapDone() const override { return mSnapEase.IsFinished(); }
    const OZAngle& GetMeshRotation() const { return mMeshRotation; }
    bool IsFlipped() const override { return mFlipped; }
    const OZVector2& GetLastVelocity() const override { return mLastVelocity; }
    bool HasTouchedSurface() const { return mTouchedSurface; }
    float GetBumpCooldown() const { return mBumpCooldown; }
    float GetDustCooldown() const { return mDustCooldown; }
    const OZArray<OZSpriteActor*>& GetAimDots() const { return mAimDots; }
    const OZArray<OZVector2>& GetAimPath() const { return mAimPath; }
    OZAnimMeshActor* GetMesh() const override { return mpMesh; }
    OZSpriteActor* GetHighlight() const { return mpHighlight; }
    OZPhysicsObject* GetNormalBody() const;
    OZPhysicsObject* GetGiantBody() const;
    OZParticleEffectActor* GetSpeedTrail() const { return mpSpeedTrail; }
    OZParticleEffectActor* GetBubbleTrail() const { return mpBubbleTrail; }

protected:
    float mPowerUpTimers[kPowerUpCount] = {};
    bool mHidden = false;

private:
    void BuildBodies();
    void BuildAimDots();
    void BuildBehaviors();
    void PlaceAtStart();
    void BuildEffects();
    void BuildMesh();
    void RegisterListeners();
    void RemoveListeners();
    bool IsTwoPlayer() const;
    /// The scene as a level scene; null while it is being destroyed (its level
    /// part is gone by then) or for another scene.
    OZLevelScene* LiveLevelScene() const;
    /// The current body while it is a dynamic one in a world, else null.
    OZPhysicsObject* DynamicBody() const;
    /// A zubble moved since the last update takes its body to the new place.
    void CarryBodyAlong();
    void UpdatePowerUpTimers(float dt);
    /// The stop's work, whatever the time left.
    void EndPowerUp(int powerUp);
    /// Takes the other body (and area) as the current one at the current one's
    /// place and velocity; `rejoin` adds it to the world.
    void SwapBodies(bool rejoin);
    void UpdateSlowTrail(float dt);
    void StopLoop(uint32_t& id);
    /// A "Ring" sprite of the colour at the depth, under the parent (the scene
    /// root when null).
    OZSpriteActor* MakeRing(const OZColor& color, float depth, OZActor* parent);
    void PulseRing(OZActor* holder, const OZColor& color);
    void ShrinkHolder(OZActor*& holder);
    void OnPulseMagnetTimer(const OZCallbackData* data);
    void OnPulseElectricTimer(const OZCallbackData* data);
    void OnGiantGrowthTimer(const OZCallbackData* data);
    void OnGiantWarningTimer(const OZCallbackData* data);
    void CapSpeed();
    void UpdateDamping(float dt);
    void UpdateRailPull(float dt);
    /// Collisions, gravity, depth and touches back after a pull.
    void EndRailPull(OZPhysicsObject* body);
    void UpdateDust(float dt);
    void UpdateSnap();
    void UpdateRolling(float dt);
    void UpdateBubbleTrail();
    void SetStretch(float power);
    /// Dark while hidden or while the level's setting is Outside.
    void UpdateShadowDark();
    void ApplyMeshRotation();
    /// The snap ended: the aimed launch.
    void LaunchFromAim();
    void SpawnEffect(const char* name, float depth);
    OZVector2 DustPosition();
    void OnApplyHitTimer(const OZCallbackData* data);
    /// Hit lock and blink (a step of the update).
    void UpdateHitLock(float dt);
    void UpdateFlash(float dt);
    void EndFlash();
    /// A bone piece of a mesh node of the zubble (its material grey for a
    /// damage piece), in the scene; null when the node has no drawable part.
    OZActor* SpawnPiece(int node, bool grey, float lifetime, float depth, const OZVector2& velocity, float spin);
    void SpawnSplatter();

    int mPlayerIndex = 0;
    const OZZubbleInfo* mpZubbleInfo = nullptr;

    // Physics. The actor's own body slot holds the current body; the other one
    // waits here (the giant power-up swaps them).
    std::unique_ptr<OZPhysicsObject> mpSpareBody;
    bool mGiantBodyCurrent = false;
    OZCircleArea* mpNormalArea = nullptr;
    /// The area not in use (the giant one while the zubble is normal).
    std::unique_ptr<OZArea> mpSpareArea;
    OZVector2 mLastVelocity;
    /// The body's pose the actor took at the last update.
    OZVector2 mFollowedPosition;
    OZVector2 mContactNormal;
    float mContactAngle = 0.0f;
    OZDictionary<b2Contact*, bool> mStickyContacts;
    bool mTouchedSurface = false;
    bool mRollFromSaved = false;
    float mSavedRollSpeed = 0.0f;
    bool mRollInhibited = false;
    float mDampingTime = 0.0f;
    /// Damping steps the play time so far asks for and not yet taken (within
    /// half a step of 0 after each update).
    double mDampingOwed = 0.0;
    float mBumpCooldown = 0.0f;
    float mDustCooldown = 0.0f;
    OZVector2 mDustPosition;
    uint16_t mCrusherContacts = 0;
    uint16_t mBlockerContacts = 0;

    // Display.
    OZAnimMeshActor* mpMesh = nullptr;
    OZAnimation* mpStretchAnim = nullptr;
    OZTexture* mpTexture = nullptr;
    OZTexture* mpTextureHD = nullptr;
    OZAngle mMeshRotation;
    bool mFlipped = false;
    OZParticleEffectActor* mpSpeedTrail = nullptr;
    OZParticleEffectActor* mpBubbleTrail = nullptr;
    OZParticleEffectActor* mpFireEffect = nullptr;
    OZParticleEffectActor* mpSparkles = nullptr;
    OZParticleEffectActor* mpMagnetDust = nullptr;
    OZParticleEffectActor* mpElectricDust = nullptr;
    /// Two-player play; a child while attached, else owned here.
    OZSpriteActor* mpHighlight = nullptr;
    OZEase<float> mHighlightAlphaEase;
    OZEase<float> mHighlightScaleEase;
    float mHitLock = 0.0f;
    int mFlashCount = 0;
    std::unique_ptr<OZSprite> mpFlashSprite;
    double mFlashTime = 0.0;
    double mFlashDuration = 1.0;
    float mFlashAlpha = 0.0f;

    // Aiming and touch.
    bool mTouchBlocked = false;
    bool mIgnoreTouch = false;
    bool mAiming = false;
    bool mDragActive = false;
    OZVector2 mTouchDownPoint;
    OZVector2 mTouchPoint;
    float mAimPower = 0.0f;
    OZEase<float> mSnapEase;
    float mRetouchLock = 0.0f;
    /// Children of the zubble.
    OZArray<OZSpriteActor*> mAimDots;
    OZArray<OZVector2> mAimPath;
    OZEase<float> mAimDotEase;
    OZVector2 mGravity;

    // Health and state.
    int16_t mHitPoints = 0;
    int mPendingDamage = 0;
    bool mInWater = false;
    /// Tracked: a rail deleted during the pull ends it.
    OZActorRef<OZActor> mpPullTarget;
    bool mPulling = false;
    float mSpeedBurstTime = 0.0f;
    float mSlowTrailTimer = 0.0f;
    uint32_t mBurningLoopId = 0;
    uint32_t mMagnetLoopId = 0;
    uint32_t mElectricLoopId = 0;
    /// Children while their power-up runs.
    OZActor* mpFireballTrail = nullptr;
    OZActor* mpMagnetRings = nullptr;
    OZActor* mpElectricRings = nullptr;
    /// Set while the zubble leaves its scene: a body swap then joins no world.
    bool mLeavingScene = false;

    // Behaviours (owned through the behaviour table).
    OZZubbleBhvFly* mpFlyBehavior = nullptr;
    OZZubbleBhvUse* mpUseBehavior = nullptr;
    OZZubbleBhvDead* mpDeadBehavior = nullptr;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZZubbleActor> {
    using Type = OZLevelActor;
};
