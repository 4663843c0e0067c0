#pragma once

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZRect.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Code/Scene/OZScene.h"
#include "Game/Level/OZShadowMgr.h"

#include <cstdint>
#include <memory>

class OZActorInfo;
class OZCoinTexture;
class OZCallbackData;
class OZLevelCameraBehavior;
class OZRenderTarget;
class OZSprite;
class OZShadowOverlayActor;
class OZTexture;
class OZTransform;
class OZILevelZubble;
class OZIZubble;
class OZZubbleActor;
class OZZubbleSceneActor;

/// A level actor destroyed since the last checkpoint, to be built again from
/// its info under its parent at the next respawn.
struct OZResetPair {
    OZActorInfo* mpInfo = nullptr;
    /// Tracked: a parent deleted since (its own group destroyed for good) is
    /// null, and the actor is not restored.
    OZActorRef<OZActor> mpParent;
};

/// The scene of a level, the class of every scene made from a scene info. On
/// top of the engine scene's actors and physics it keeps the player zubbles,
/// the four camera behaviours of the CamBhv enumeration, the level setting,
/// coins drawn as bare sprites, short-lived debris sprites, the checkpoint and
/// the actors to restore at a respawn, the light lookup of the shadows, a
/// line-of-sight test against the zubbles and the slow-motion time scale. Its
/// root actor is an OZZubbleSceneActor. Main thread.
class OZLevelScene : public OZScene, public OZShadowMgr::Delegate {
public:
    /// A coin: a 0.33 x 0.33 square drawn with the coin texture.
    struct CoinInfo {
        OZVector2 mPosition;
        /// Owned; null when none.
        std::unique_ptr<OZSprite> mpSprite;
        /// Units per second; 0 resting, above 0 flying to its owner.
        float mSpeed = 0.0f;
        bool mCollected = false;
        /// The player it flies to; -1 for none.
        int mOwner = -1;
        float mDepth = 0.0f;
    };
    /// A debris sprite: a quad that falls with gravity and spins until its
    /// lifetime is over.
    struct PhysicsInfo {
        PhysicsInfo() = default;
        ~PhysicsInfo();
        PhysicsInfo(const PhysicsInfo&) = delete;
        PhysicsInfo& operator=(const PhysicsInfo&) = delete;

        OZVector2 mHalfSize;
        OZVector2 mVelocity;
        /// Per second.
        OZAngle mSpin;
        OZAngle mAngle;
        std::unique_ptr<OZSprite> mpSprite;
        float mLifetime = 0.0f;
        /// One reference held each.
        OZTexture* mpTexture = nullptr;
        OZTransform* mpTransform = nullptr;
        float mDepth = 0.0f;
    };

    /// The coin square's side.
    static constexpr float kCoinSize = 0.33f;
    /// The side of a draw cell.
    static constexpr float kDrawCellSize = 4.0f;
    /// When set, files the camera behaviours of a new level scene on its camera
    /// in place of the four standard ones ("Rail", "Chase", "Multi" and
    /// "MultiAxis", under OZScene::AddCameraBehavior); null gives the standard
    /// ones. Lets a caller watch what the scene asks of its behaviours.
    using CameraBehaviorMaker = void (*)(OZLevelScene& scene, OZCamera* camera);
    static void SetCameraBehaviorMaker(CameraBehaviorMaker maker);
    static CameraBehaviorMaker GetCameraBehaviorMaker();
    /// Makes the zubble of a player index for the scene (owned by the caller),
    /// or null; the game installs the maker of its zubble. Without a maker no
    /// zubble is made (logged once).
    using ZubbleMaker = OZILevelZubble* (*)(int playerIndex);
    static void SetZubbleMaker(ZubbleMaker maker);
    static ZubbleMaker GetZubbleMaker();

    /// The limits of the quality tier, light tracking, the physics world, the
    /// camera over the screen's shape, the line-of-sight groups and the shadow
    /// manager (the global one from now on, this scene its delegate).
    OZLevelScene();
    /// A copy for the class creator's Clone: the engine scene's copy, built as a
    /// new level scene, with the source's limits, setting, camera choice, level
    /// time, slow-motion state, line-of-sight groups and pickup infos, and its
    /// coins' places and states (without sprites); no zubbles, checkpoint,
    /// reset pairs or debris (debris sprites are the source's).
    OZLevelScene(const OZLevelScene& source);
    /// Leaves the scene if still active, then deletes the reset pairs, the
    /// debris (last first), the coins, the shadow manager (with every shadow
    /// still listed) and the shadow target.
    ~OZLevelScene() override;

    // The scene.

    /// The scene takes no touches itself (the zubbles do).
    bool OnTouchBegan(OZInputEvent* event) override;
    bool OnTouchMoved(OZInputEvent* event) override;
    bool OnTouchEnded(OZInputEvent* event) override;
    /// The base activation; the rail's camera nodes; the camera's start
    /// ("CameraStart", else "StartNode" or on a restart "RestartNode"); the
    /// listeners; the shadow target above quality tier 0; the level's special
    /// pickups ("<level>Pickup0", "<level>Pickup1", ... up to the first missing).
    void Activate() override;
    /// The zubbles forgotten, every coin sprite deleted (the coins stay), the
    /// listeners removed, then the base.
    void Deactivate() override;
    /// The base frame, the magnet burst, the level clock, a running slow-motion
    /// ease, the coins and the debris.
    void Update() override;
    /// The base drawing. The shadow target is cleared to black every frame; when
    /// its "ShadowCast" layer has nothing to draw the target stays black, and
    /// the shadow sprite, which would darken the screen by nothing, is left out.
    /// While that lasts, the shadow layers are drawn once (their clear) and then
    /// skipped, until a caster draws or the target is made again.
    void Draw() override;
    /// Whether the shadow sprite took part in the last Draw.
    bool IsShadowSpriteDrawn() const { return mShadowSpriteDrawn; }
    /// The draw group of a world rectangle in the 4 x 4 cells: the cell of its
    /// centre when the rectangle fits it (its group made on first use), or when
    /// it fits once the cell has grown by 0.375 on every side (the group keeps
    /// the growth; a cell grows while narrower than 4.75); else -1.
    int GetDrawGroupForRect(const OZRect& rect) override;
    /// A static closed chain around the root's "Size" as the physics world's
    /// ground object (group -1, category 1, mask 0xFFFF, friction 0.4).
    void CreateWorldBounds() override;
    /// The base pass, then the shadows.
    void DetectAreaOverlaps() override;
    /// The actor tree of the actor info of that name; the type is not used.
    OZActor* CreateSavedActor(int type, const OZString& infoKey) override;
    /// The nearest light actor within 3 units: intensity 1 - d / 3 and the unit
    /// direction from the light to the point (zero when they coincide). With
    /// none, intensity 0 and the direction is left alone.
    void GetLightAt(const OZVector2& point, float& intensity, OZVector2& direction) override;

    // The level.

    /// The root actor as the level's root, or null.
    OZZubbleSceneActor* GetLevelRoot() const;
    /// Stores the setting; a change queues "LevelSettingChanged".
    void SetSetting(int setting);
    int GetSetting() const { return mSetting; }
    /// Whether the root's setting at the point is Inside.
    bool IsInsideAt(const OZVector2& point) const;
    void SetUseShadowReceivers(bool use) { mUseShadowReceivers = use; }
    bool GetUseShadowReceivers() const { return mUseShadowReceivers; }

    // Zubbles.

    /// Makes the zubble of the next player index (the number of zubbles so far),
    /// adds it to the scene and appends it to the zubbles; null, with nothing
    /// added, when no zubble can be made.
    OZZubbleActor* AddPlayerZubble();
    /// The zubble of a player index, or null.
    OZZubbleActor* GetZubble(size_t playerIndex) const;
    /// The same zubble as the placed actors see it (Game/Actors' OZIZubble), or null.
    OZIZubble* GetIZubble(size_t playerIndex) const;
    /// The same zubble as level play sees it, or null.
    OZILevelZubble* GetLevelZubble(size_t playerIndex) const;
    size_t GetZubbleCount() const { return mZubbles.Size(); }
    /// Whether the ray from the point to the player's target point first meets a
    /// fixture of the Player group (only the Ground, Player and None groups
    /// count); false without a physics world or a zubble.
    bool CanSeeZubble(int player, const OZVector2& from);
    /// Prepares the scene for play: the zubbles and the default camera on first
    /// entry, deletions done, the reset actors restored, and zubble 0 updated
    /// last in a single-player level. Nothing in the editor.
    void PrepareForPlay();

    // Camera.

    /// Selects a camera behaviour (CamBhv): nothing when it is the current one;
    /// None clears the scene's behaviour; Rail and Chase follow zubble 0; Multi
    /// and MultiAxis frame every zubble; then the behaviour filed under the
    /// value's CamBhv name is selected (none for a value without one).
    void SetCamBhv(int camBhv);
    int GetCamBhv() const { return mCamBhv; }
    /// The followed actor of the Rail or Chase behaviour (only while selected).
    void SetCameraTarget(OZActor* actor);
    /// Rail or Chase keep (true) or drop the offset to the followed actor;
    /// nothing in a two-player level.
    void LockCameraOffset(bool lock);
    /// Restarts the shake of the Chase, Rail or Multi behaviour while selected.
    void ShakeCamera();
    /// The behaviour filed under a CamBhv value, as a level camera behaviour.
    OZLevelCameraBehavior* GetLevelCameraBehavior(int camBhv) const;

    // Time.

    /// Eases the game clock's time scale to `scale` over `duration` seconds (at
    /// once for 0) and queues "TimeNormalized" (scale 1) or "TimeSlowed".
    /// Nothing in the editor, in a two-player level or while locked.
    void SetTimeScale(float scale, float duration);
    /// While set, slow-motion requests are ignored.
    void SetTimeScaleLocked(bool locked) { mTimeScaleLocked = locked; }
    bool IsTimeScaleLocked() const { return mTimeScaleLocked; }
    bool IsTimeScaleEasing() const { return mTimeScaleEase.mElapsed < mTimeScaleEase.mDuration; }
    /// Seconds of scaled time since the scene was made (the level actors' clock).
    float GetLevelTime() const { return mLevelTime; }

    // Checkpoints and respawn.

    /// Files a destroyed level actor for restoring at the next respawn.
    void AddResetPair(OZActorInfo* info, OZActor* parent);
    const OZArray<OZResetPair*>& GetResetPairs() const { return mResetPairs; }
    /// Builds every filed actor anew under its parent (a group it finds is
    /// hidden), then forgets them.
    void RestoreResetActors();
    /// False when checkpoints are not allowed or it is the current one; else
    /// "CheckpointActivated" now, the reset pairs forgotten, true.
    bool ActivateCheckpoint(OZActor* checkpoint);
    OZActor* GetCheckpoint() const { return mCheckpoint; }
    /// Replaces a player's zubble by a new one at the checkpoint or start: the
    /// old one removed and deleted, the checkpoint's (else the root's starting)
    /// level setting, "ZubbleRespawn" now, the new zubble added, the root's
    /// default camera behaviour and the camera on the new zubble. An index
    /// beyond the next free slot is refused (logged).
    void RespawnZubble(size_t playerIndex);
    /// The actor info "DeadlyRubble" or "Rubble" built, placed and added.
    void SpawnRubble(const OZVector2& position, bool deadly);

    // Coins.

    /// A coin at the position; with an owner (a player index) it flies to that
    /// player at once. The index of the coin.
    int AddCoin(const OZVector2& position, int owner, float depth);
    /// The coin placed again, resting, not collected, without owner.
    void MoveCoin(int index, const OZVector2& position);
    /// Whether the coin was collected (false for an index out of range).
    bool GetCoinState(int index) const;
    /// Deletes the coin's sprite; the coin stays.
    void TakeCoinSprite(int index);
    const OZArray<CoinInfo*>& GetCoins() const { return mCoins; }
    /// The coin magnet of the zubble's power-up: on with a burst of 0.25 s.
    void SetMagnetActive(bool active);
    bool IsMagnetActive() const { return mMagnetActive; }
    /// Seconds left of the magnet's first burst (0 once it has run out).
    float GetMagnetBurst() const { return mMagnetBurst; }

    // Debris.

    /// A debris sprite of the named texture (dropped when the limit is reached).
    void AddPhysicsSprite(const OZVector2& position, const OZAngle& rotation, const OZString& textureName,
                          const OZVector2& size, const OZColor& color, float lifetime, float depth);
    const OZArray<PhysicsInfo*>& GetPhysicsSprites() const { return mPhysicsSprites; }

    // Limits and lookups.

    int GetMaxParticleEffects() const { return mMaxParticleEffects; }
    int GetMaxPhysicsSprites() const { return mMaxPhysicsSprites; }
    float GetMaxPhysicsSpriteLifetime() const { return mMaxPhysicsSpriteLifetime; }
    const OZArray<int16_t>& GetLineOfSightGroups() const { return mLineOfSightGroups; }
    const OZArray<OZActorInfo*>& GetPickupInfos() const { return mPickupInfos; }
    OZShadowMgr* GetShadowMgr() const { return mpShadowMgr.get(); }
    OZRenderTarget* GetShadowTarget() const { return mpShadowTarget; }
    OZShadowOverlayActor* GetShadowSprite() const { return mpShadowSprite; }
    /// Debug drawing: 0 physics, 1 touch areas, 2 collision areas, 3 draw volumes.
    OZBitArray& GetDebugDrawFlags() { return mDebugDrawFlags; }

    // Listeners.

    void OnCameraTransformModified(const OZCallbackData* data);

private:
    /// The installed maker's zubble, or null.
    static OZILevelZubble* MakeZubble(int playerIndex);
    /// The constructor's steps after the scene base.
    void Build();
    void PlaceCameraAtStart();
    void BuildShadowTarget();
    void FindPickupInfos();
    void UpdateCoins(float dt);
    void UpdatePhysicsSprites(float dt);
    void RemovePhysicsSprite(size_t index);
    /// A coin sprite in the draw manager, centred on the coin, white.
    std::unique_ptr<OZSprite> MakeCoinSprite(OZDrawMgr* drawMgr, const CoinInfo& coin);
    OZTexture* GetCoinTexture();

    int mMaxParticleEffects = 1000;
    int mMaxPhysicsSprites = 1000;
    float mMaxPhysicsSpriteLifetime = 60.0f;
    float mLevelTime = 0.0f;
    int mSetting = 1;
    /// -1 until the first selection, so that it always takes effect.
    int mCamBhv = -1;
    bool mTimeScaleLocked = false;
    OZArray<OZResetPair*> mResetPairs;
    OZArray<int16_t> mLineOfSightGroups;
    bool mMagnetActive = false;
    float mMagnetBurst = 0.0f;
    /// From the clock's scale to the requested one; EaseIn, Sine.
    OZEase<float> mTimeScaleEase;
    /// The player zubbles (owned through the tree), index = player index.
    OZArray<OZILevelZubble*> mZubbles;
    /// The last activated checkpoint; forgets it when that actor is deleted.
    OZActorRef<OZActor> mCheckpoint;
    bool mUseShadowReceivers = false;
    /// A child of the camera actor (owned through the tree), or null.
    OZShadowOverlayActor* mpShadowSprite = nullptr;
    std::unique_ptr<OZShadowMgr> mpShadowMgr;
    /// One reference held; null until built.
    OZRenderTarget* mpShadowTarget = nullptr;
    /// The coins' texture, made on the first coin.
    std::unique_ptr<OZCoinTexture> mpCoinTexture;
    OZArray<CoinInfo*> mCoins;
    OZArray<PhysicsInfo*> mPhysicsSprites;
    /// Not owned (the actor-info manager's).
    OZArray<OZActorInfo*> mPickupInfos;
    bool mListening = false;
    OZBitArray mDebugDrawFlags;
    bool mShadowSpriteDrawn = false;
    /// Set when the shadow layers were last drawn with no caster (the target then
    /// holds only their black clear), to the target's makings then: while no
    /// caster draws and the target is not made again, drawing the layers would
    /// give the same black, so they are skipped.
    bool mShadowTargetCleared = false;
    unsigned mShadowTargetMakings = 0;
};

template <> struct OZParentClassOf<OZLevelScene> {
    using Type = OZScene;
};
