#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

class OZIZubble;

/// Appends each run of decimal digits of the text to the list, in order
/// ("W1L01Pickup2" gives 1, 1, 2). A run too long for 32 bits gives the
/// largest unsigned value.
void OZParseIntegers(const OZString& text, OZArray<unsigned>& out);

/// The collectable of a level: coins, brains (Health), loot, the level's
/// special pickups (MultiLoot) and gems. The zubble collects it by touching it
/// (OnInteract, once its first 0.24 s are over); the pickup then hands its
/// worth to the level scene or the level mode, plays its sound and effect and
/// destroys itself. It may blink out after a lifespan, home on a target zubble
/// (with a physics body), grow its collection circle while the zubble's
/// magnet runs (coins), pulse (brains) and splat when a physical brain lands
/// hard. Main thread.
class OZPickupActor : public OZLevelActor {
public:
    /// Values of "PickupCategory".
    enum Category : int {
        Coins = 0,
        Health = 1,
        Loot = 2,
        MultiLoot = 3,
        Gems = 4,
    };
    /// Values of "PickupType".
    enum Type : int {
        Default = 0,
        Physics = 1, ///< builds a physics body from the info
    };
    /// What a brain asks of the zubble that collects it. The characters install
    /// their answers; without them a zubble counts as at full health and is
    /// never healed.
    struct ZubbleHealth {
        int (*mGetHitPoints)(const OZIZubble& zubble) = nullptr;
        void (*mHeal)(OZIZubble& zubble, int points) = nullptr;
    };

    /// Seconds after loading during which the pickup can be neither collected nor home.
    static constexpr float kCollectDelay = 0.24f;
    /// Homing: acceleration (units/s each second) and top speed (units/s).
    static constexpr float kTrackingAcceleration = 99.0f;
    static constexpr float kMaxTrackingSpeed = 66.0f;
    /// The last seconds of a lifespan, during which the pickup blinks every 0.1 s.
    static constexpr float kBlinkTime = 2.4f;
    static constexpr float kBlinkPeriod = 0.1f;
    /// Collection radii of a coin while the magnet runs: during its first burst, then after.
    static constexpr float kMagnetBurstRadius = 2.25f;
    static constexpr float kMagnetRadius = 1.0f;
    /// A physical brain hitting something faster than this (units/s) splats.
    static constexpr float kSplatSpeed = 3.0f;
    /// Special-pickup indices at or above this are refused.
    static constexpr unsigned kMaxPickupIndex = 64;

    /// Collectable (CanInteractFlag), category Coins, no target.
    OZPickupActor();
    /// A copy for the class creator's Clone: the values; no target, listeners,
    /// display or body.
    OZPickupActor(const OZPickupActor& source);
    /// The listeners of a pickup still in a scene removed, then the level actor's.
    ~OZPickupActor() override;

    /// The level actor's keys, then "PickupEffect", "PickupCategory",
    /// "AutoTracking", "CoinValue", "Lifespan", "PickupType", "WaitForGroup"
    /// and "HasZone"; the special-pickup index from a name holding "Pickup" and
    /// exactly three numbers; a body for Physics; the collection circle of half
    /// the width; the 0.24 s delay.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's update, then homing on the target, else the lifespan.
    void Update() override;
    /// The level actor's; a pickup with a lifespan goes at the next respawn;
    /// brains pulse; resting coins follow the magnet; a body waiting for its
    /// group rests.
    void OnAddedToScene(OZScene* scene) override;
    /// The listeners removed, then the level actor's.
    void OnRemovedFromScene(OZScene* scene) override;
    /// Collection by `other` (a zubble, or anything else that consumes it
    /// without credit; bosses are ignored). Called once CanInteract allowed it.
    void OnInteract(OZActor* other) override;
    /// A physical brain faster than kSplatSpeed splats (effect and sound).
    /// Inside the physics step: changes no body.
    void OnBeginContact(b2Contact* contact, const OZVector2& normal, OZPhysicsObject* other) override;

    /// "MagnetToggled": a resting coin's collection radius follows the level
    /// scene's magnet (2.25 during the burst, 1.0 after, half the width when off).
    void OnMagnetToggled(const OZCallbackData* data);
    /// The brain's looping squash of its display, under the key "Pulsate".
    void StartPulsing();

    /// The actor the pickup homes on (a spawner sets the one that released it).
    void SetTarget(OZActor* target) { mTarget = target; }
    /// Null once the target has been deleted.
    OZActor* GetTarget() const { return mTarget.Get(); }

    static void SetZubbleHealth(const ZubbleHealth& health);
    static const ZubbleHealth& GetZubbleHealth();

    int GetCategory() const { return mCategory; }
    int GetCoinValue() const { return mCoinValue; }
    /// The bit of the level's special-pickup set; -1 for none.
    int GetPickupIndex() const { return mPickupIndex; }
    bool GetAutoTracking() const { return mAutoTracking; }
    int GetPickupType() const { return mPickupType; }
    float GetLifespan() const { return mLifespan; }
    float GetLifeLeft() const { return mLifeLeft; }
    int GetBlinkCount() const { return mBlinkCount; }
    float GetTrackingSpeed() const { return mTrackingSpeed; }
    bool GetWaitForGroup() const { return mWaitForGroup; }
    const OZString& GetEffectName() const { return mEffectName; }

private:
    /// The effect at the pickup's world position (depth 10), unless "None".
    void SpawnEffect();
    void SetCollectRadius(float radius);
    /// The radius of the magnet's state, or half the width without it.
    float MagnetRadius() const;
    void Home(float dt);
    void CountDownLife(float dt);
    /// The Health rules: a heal below the maximum, else a gem; a brain in both cases.
    void CollectBrain(OZIZubble& zubble);

    OZActorRef<OZActor> mTarget;
    OZString mEffectName;
    int mCategory = Coins;
    bool mAutoTracking = false;
    int mCoinValue = 0;
    int mBlinkCount = 0;
    int mPickupIndex = -1;
    float mTrackingSpeed = 0.0f;
    float mLifespan = 0.0f;
    float mLifeLeft = 0.0f;
    bool mWaitForGroup = false;
    int mPickupType = Default;
    bool mListensForRespawn = false;
    bool mListensForMagnet = false;
};

template <> struct OZParentClassOf<OZPickupActor> {
    using Type = OZLevelActor;
};
