#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZEnemyDelegate.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Core/OZGameEnums.h"

#include <cstdint>

class OZAnimation;
class OZCallbackData;
class OZCircleArea;
class OZClothingActor;
class OZEnemyBhvAlert;
class OZEnemyBhvBomber;
class OZEnemyBhvBroken;
class OZEnemyBhvLaser;
class OZEnemyBhvShooter;
class OZEnemyBhvIdle;
class OZEnemyBhvPatrol;
class OZEnemyBhvStunned;
class OZRectArea;
class OZRenderTarget;
class OZZubbleActor;

/// A placed enemy of a level: an animated skeleton mesh ("Skeleton") wearing
/// clothing items on its nodes, with two extra actors for its physics: a
/// breakable head on node 14 (holding the enemy's hit points, the enemy is its
/// delegate) and a body on node 0 whose first child is the solid part the
/// zubble bumps into. It stands or patrols, notices a zubble that meets its
/// sight area (the first actor area) and can see it, attacks, is stunned or
/// enraged by head hits, strikes back at a zubble that bumps into the body, and
/// dies when its head breaks, a heavy object or a bomb hits it, or (with at most
/// one hit point) a fast zubble slams into it. Deaths are posted ("HeadShotKill",
/// then "EnemyDestroyed", queued) and carried out from the scene timer. Main
/// thread.
class OZEnemyActor : public OZLevelActor, public OZBreakableActor::Delegate {
public:
    /// Told by the enemy when it dies (its clothing items).
    using Delegate = OZEnemyDelegate;

    enum EnemyType : int { Stationary = 0, Patrol = 1 };
    enum AttackType : int { NoAttack = 0, Club = 1, Bomb = 2, Gun = 3, Caster = 4, Laser = 5, Torch = 6 };
    enum Facing : int { NoFacing = -1, Left = 0, Right = 1 };

    /// Skeleton nodes used by index.
    static constexpr int kBodyNode = 0;
    static constexpr int kHeadNode = 14;
    static constexpr int kBombNode = 17;
    static constexpr int kMuzzleNode = 22;
    static constexpr int kWeaponNode = 23;
    static constexpr int kTrackedNode = 26;
    /// The skeleton mesh's model size that the level actor's size scales to.
    static constexpr float kModelWidth = 1.54471f;
    static constexpr float kModelHeight = 2.18306f;
    /// Farthest distance (units) at which the enemy sees a zubble.
    static constexpr float kSightRange = 8.0f;
    /// Seconds of the cooldown after a strike back.
    static constexpr float kStrikeCooldown = 0.2f;
    /// Hit points from which head hits enrage instead of stunning.
    static constexpr int kEnrageHitpoints = 100;
    /// A wrecking ball's break category and the speed at which it kills.
    static constexpr unsigned kWreckingBallCategory = OZBreakFlag::WreckingBall;
    static constexpr float kCrushSpeed = 5.0f;

    /// Replaces the shatter of a broken enemy into bones (mode 0 head off, 1
    /// burst from the world point with the strength); unset, the broken
    /// behaviour makes the bones itself.
    using Shatter = void (*)(OZEnemyActor* enemy, int mode, const OZVector2& point, float strength);
    static void SetShatter(Shatter shatter);
    static Shatter GetShatter();
    /// Asks a spawner to spawn now toward the target (the spawner installs it;
    /// unset, a broken head drops nothing).
    using DropRequest = void (*)(OZActor* spawner, OZActor* target);
    static void SetDropRequest(DropRequest request);

    /// Patrol, facing Left, black tint; the eight behaviours filed; can interact.
    OZEnemyActor();
    /// A copy for the class creator's Clone: the level actor's copy, the
    /// enemy's settings and state, its own eight behaviours (none current),
    /// copies of the reach and hit circles and the rush rectangle, and a skin
    /// target of its own. The skeleton, head, body, spawners and clothing are
    /// parts of the source's tree: the copy has none until it is loaded again,
    /// and it keeps no sound loop or pending hitter of the source's.
    OZEnemyActor(const OZEnemyActor& source);
    OZEnemyActor& operator=(const OZEnemyActor&) = delete;
    /// Deletes the extra areas and the texture clothing items.
    ~OZEnemyActor() override;

    // Actor.
    /// The level actor's keys, the areas, the enemy's keys, the behaviour keys
    /// and times, the clothing names and the skeleton.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The behaviour, the pending clothing knock-off, the head look, the strike
    /// cooldown and a pending turn.
    void Update() override;
    /// The level actor's, then the spawner children: "IsWeapon" ones become the
    /// weapon spawner, others the drop spawner (the last of each wins).
    void FindGroup(OZScene* scene) override;
    /// Head, body, default behaviour, shadow, clothing, facing, listeners.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    /// A zubble that is seen, while the enemy attacks and is not attacking yet.
    bool CanInteract(OZActor* other) override;
    /// The zubble becomes the target and the attack behaviour begins.
    void OnInteract(OZActor* other) override;
    /// The level actor's, then the reach and hit circles and the rush rectangle.
    void OnWorldTransformChanged(const OZMatrix4& world) override;
    void OnAnimationFinished(OZAnimMeshActor* actor) override;
    void OnAnimationFinished() override;
    /// The walk's root motion moves the enemy from its walk anchor.
    void OnRootMotion(const OZVector3& displacement) override;
    /// The body obstacle's contacts: true disables the contact.
    bool OnPreSolve(const OZPreSolveInfo& info) override;

    // Head.
    void OnBreakableBroken(OZActor* breaker) override;
    void OnBreakableHit(OZActor* hitter) override;
    /// The body contact's work once the other actor is known (OnPreSolve).
    bool OnBodyContact(OZActor* other);

    // Services of the behaviours.
    /// Whether the zubble of the player is alive, visible, within 8 of the
    /// head, in front (unless facing is ignored) and on a clear ray from the head.
    bool CanSeeZubble(int player, bool ignoreFacing);
    /// As CanSeeZubble, the ray starting 0.5 ahead of the head (and, ignoring
    /// facing, 0.5 behind when that fails).
    bool CanSeeZubbleWide(int player, bool ignoreFacing);
    /// Degrees of the zubble seen from the head, growing clockwise; 0 along +x.
    float GetAngleToZubble(int player);
    /// Where a layer that turns the head or a weapon toward the zubble stands
    /// (normalised time, 0 to 1) for that angle (degrees, as GetAngleToZubble
    /// gives it, offset or not) over a turn of `range` degrees: facing Right
    /// the angle runs down from range / 2; facing Left a negative angle is
    /// taken once round the circle and the turn starts at 110 degrees.
    float GetTurnLayerTime(float angle, float range) const;
    void StartHeadLook();
    void UpdateHeadLook();
    void StopHeadLook();
    /// Nothing when the facing is the current one and not forced.
    void SetFacing(int facing, bool force);
    void PlayWalk();
    void GoToAnimNode(const char* node, const char* variant);
    void PlayAnimVariant(const char* variant);
    void PlayAnimVariantAt(const char* variant, float normalizedTime);
    /// The animation the skeleton plays now, or null.
    OZAnimation* GetPlayingAnimation() const;
    /// Adds the node's variant of the skeleton's tree as a layer; null when the
    /// tree has none.
    OZAnimation* AddLayer(const char* node, const char* variant);
    /// The skeleton node's position in the mesh's own space ((0, 0) without a mesh).
    OZVector2 GetNodePosition(int node);
    /// Moves the weapon spawner to the point and asks it for one actor at the
    /// angle (nothing without a weapon spawner or an installed spawn hook).
    void SpawnFromWeapon(const OZAngle& angle, const OZVector2& point);
    /// Spawns one actor from a spawner at its place, now, in the direction (the
    /// spawner installs it).
    using WeaponSpawn = void (*)(OZActor* spawner, const OZAngle& angle);
    static void SetWeaponSpawn(WeaponSpawn spawn);
    /// The point the laser fires from: the weapon tip, else the gun muzzle.
    OZVector2 GetWeaponTipPosition();
    /// The "MagnetLoop" sound and two shrinking "Ring" sprites on a holder
    /// under the weapon tip (made on the next scene-timer pass).
    void StartChargeRing();
    /// The holder shrinks away in 0.5 s and is forgotten; the loop stops.
    void StopChargeRing();
    /// The rings' scheduled work: the two sprites on the holder.
    void OnChargeRingStarted(const OZCallbackData* data);
    /// A wall ahead at half height (closer than 0.45, or 1.35 when near) or a
    /// floor step beyond the vertical tolerance.
    bool IsPathBlocked(bool near);
    /// A stationary enemy with "SwapDirAfterIdle" turns round; then the default.
    void ReturnToDefaultBehavior();
    /// The world position of skeleton node 0.
    OZVector2 GetBodyPoint();
    /// Death is under way: scheduled on the scene timer, delay 0.
    void BeginDeath(OZActor* hitter);
    /// The death itself (the scheduled callback's work).
    void Die(OZActor* hitter);
    /// The first attached item that is not the weapon nor removed on death
    /// comes off; at most one a call.
    void KnockOffClothing();
    /// Every attached item is told of the death; texture items are deleted.
    void RemoveClothing();
    /// Paints the skin target: the base texture tinted by the colour over the
    /// whole target, then each texture item's children at their node's point
    /// (items removed on death are left out once the enemy is dead). Nothing
    /// without a renderer.
    void PaintSkin();
    /// "ContextCreated": the skin is painted again while in a scene.
    void OnContextCreated(const OZCallbackData* data);
    /// The painted skin (one reference held), or null without a renderer.
    OZRenderTarget* GetSkinTarget() const { return mpSkinTarget; }
    /// The skin point of a texture item on the node (0 to 29), in texels at content scale 1.
    static OZVector2 GetSkinPoint(int node);

    /// Whether the enemy may turn now (not stunned, not swinging).
    bool CanTurn();
    /// The zubble of the player in the level scene, or null.
    OZZubbleActor* GetZubble(int player) const;
    /// Sets the target player of every attack behaviour.
    void SetTarget(int player);

    // Messages.
    void OnBombExplosion(const OZCallbackData* data);
    void OnDeathCallback(const OZCallbackData* data);

    // State.
    int GetFacing() const { return mFacing; }
    int GetWantedFacing() const { return mWantedFacing; }
    void SetWantedFacing(int facing) { mWantedFacing = facing; }
    int GetEnemyType() const { return mEnemyType; }
    int GetAttackType() const { return mAttackType; }
    int GetHitpoints() const { return mHitpoints; }
    float GetAlertTime() const { return mAlertTime; }
    float GetIdleTime() const { return mIdleTime; }
    float GetPatrolVertTolerance() const { return mPatrolVertTolerance; }
    bool GetSwapDirAfterIdle() const { return mSwapDirAfterIdle; }
    bool IsDead() const { return mIsDead; }
    bool IsSwinging() const { return mIsSwinging; }
    void SetSwinging(bool swinging) { mIsSwinging = swinging; }
    float GetStrikeCooldown() const { return mStrikeCooldown; }
    const OZColor& GetColor() const { return mColor; }
    const OZString& GetEnemyTexture() const { return mEnemyTexture; }
    const OZArray<OZString>& GetClothingNames() const { return mClothingNames; }
    const OZArray<OZClothingActor*>& GetClothing() const { return mClothing; }
    const OZHashKey& GetDefaultBhvKey() const { return mDefaultBhvKey; }
    const OZHashKey& GetAttackBhvKey() const { return mAttackBhvKey; }
    const char* GetWeaponNodeName() const { return mWeaponNodeName; }
    OZBreakableActor* GetHead() const { return mHead.Get(); }
    OZActor* GetBody() const { return mBody.Get(); }
    OZAnimMeshActor* GetSkeleton() const { return mpSkeleton; }
    OZActor* GetDropSpawner() const { return mpDropSpawner; }
    OZActor* GetWeaponSpawner() const { return mpWeaponSpawner; }
    OZCircleArea* GetReachCircle() const { return mpReachCircle; }
    OZCircleArea* GetHitCircle() const { return mpHitCircle; }
    OZRectArea* GetRushRect() const { return mpRushRect; }
    const OZVector2& GetReachOffset() const { return mReachOffset; }
    const OZVector2& GetHeadOffset() const { return mHeadOffset; }
    const OZVector2& GetAreaOffset() const { return mAreaOffset; }
    const OZVector2& GetOverlapAreaOffset() const { return mOverlapAreaOffset; }
    OZAnimation* GetHeadLookLayer() const { return mpHeadLookLayer; }
    OZEnemyBhvAlert* GetAlertBehavior() const { return mpAlert; }
    OZEnemyBhvBroken* GetBrokenBehavior() const { return mpBroken; }
    OZEnemyBhvPatrol* GetPatrolBehavior() const { return mpPatrol; }
    OZEnemyBhvIdle* GetIdleBehavior() const { return mpIdle; }
    OZEnemyBhvStunned* GetStunnedBehavior() const { return mpStunned; }
    OZEnemyBhvBomber* GetBomberBehavior() const { return mpBomber; }
    OZEnemyBhvShooter* GetShooterBehavior() const { return mpShooter; }
    OZEnemyBhvLaser* GetLaserBehavior() const { return mpLaser; }
    /// The holder of the laser's charge rings (a child of the weapon tip), or null.
    OZActor* GetChargeRing() const { return mpChargeRing; }
    /// Whether the current behaviour is the one filed under the key.
    bool IsInBehavior(const OZHashKey& key) const;

private:
    /// Makes and files the eight behaviours.
    void BuildBehaviors();
    /// A skin target of its own (none without a renderer).
    void MakeSkinTarget();
    void BuildHeadAndBody();
    void BuildClothing();
    /// Places the reach and hit circles and the rush rectangle.
    void PlaceExtraAreas();
    void RemoveListeners();
    /// A facing that turns toward the zubble whose x is given, from the body point.
    void TurnTowards(float zubbleX);
    /// The sight tests shared by both sight rays: the zubble, or null.
    OZZubbleActor* SeenCandidate(int player, bool ignoreFacing);

    int mFacing = NoFacing;
    int mWantedFacing = Left;
    int mEnemyType = Patrol;
    bool mSwapDirAfterIdle = false;
    float mAlertTime = 0.0f;
    float mIdleTime = 0.0f;
    float mPatrolVertTolerance = 0.0f;
    bool mResizeMesh = false;
    int mAttackType = NoAttack;
    int mHitpoints = 0;
    OZColor mColor{0, 0, 0, 255};
    OZString mEnemyTexture;
    OZArray<OZString> mClothingNames;

    bool mIsDead = false;
    /// Not owned: the last head hitter that left the head whole, for one update.
    OZActor* mpPendingHitter = nullptr;
    /// Children of the enemy (owned through the tree), or null.
    OZActor* mpDropSpawner = nullptr;
    OZActor* mpWeaponSpawner = nullptr;
    /// A descendant of the weapon item, or null.
    OZLevelActor* mpWeaponTip = nullptr;
    /// Owned; swinging enemies only.
    OZCircleArea* mpReachCircle = nullptr;
    OZVector2 mReachOffset;
    OZCircleArea* mpHitCircle = nullptr;
    OZVector2 mHitCircleOffset;
    OZRectArea* mpRushRect = nullptr;
    OZVector2 mHeadOffset;
    const char* mWeaponNodeName = "Default";
    bool mIsSwinging = false;
    OZActorRef<OZBreakableActor> mHead;
    OZActorRef<OZActor> mBody;
    float mStrikeCooldown = 0.0f;
    /// A child of the enemy (owned through the tree).
    OZAnimMeshActor* mpSkeleton = nullptr;
    OZHashKey mDefaultBhvKey;
    OZHashKey mAttackBhvKey;
    OZArray<int16_t> mRayGroups;
    /// Every item in "Clothing" order; attached ones are owned through the
    /// skeleton's node holders, texture ones by the enemy.
    OZArray<OZClothingActor*> mClothing;
    OZArray<OZClothingActor*> mTextureClothing;
    /// One reference held.
    OZRenderTarget* mpSkinTarget = nullptr;
    /// A layer of the skeleton (owned by its animation tree), or null.
    OZAnimation* mpHeadLookLayer = nullptr;
    /// A child of the weapon tip, or null.
    OZActor* mpChargeRing = nullptr;
    uint32_t mChargeLoopId = 0;
    OZVector2 mWalkAnchor;
    /// Root motion gathered since the walk anchor was set.
    OZVector2 mWalkMotion;
    bool mListening = false;

    // Behaviours (owned through the behaviour table).
    OZEnemyBhvIdle* mpIdle = nullptr;
    OZEnemyBhvPatrol* mpPatrol = nullptr;
    OZEnemyBhvAlert* mpAlert = nullptr;
    OZEnemyBhvBroken* mpBroken = nullptr;
    OZEnemyBhvStunned* mpStunned = nullptr;
    OZEnemyBhvBomber* mpBomber = nullptr;
    OZEnemyBhvShooter* mpShooter = nullptr;
    OZEnemyBhvLaser* mpLaser = nullptr;
};

template <> struct OZParentClassOf<OZEnemyActor> {
    using Type = OZLevelActor;
};
