/*
 * Runs a collectable from loading to collection. LoadFromInfo sets its values, body and collection
 * circle, OnAddedToScene subscribes it to respawn and magnet messages, and Update either homes on
 * the target or runs down the lifespan. OnInteract credits the collector by category and then
 * destroys the pickup. Two flags record which listeners are registered, so that entering, leaving
 * and destruction stay in balance. Healing goes through function pointers shared by all pickups.
 */
#include "Game/Actors/OZPickupActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZIZubbleGame.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

/// The depth of the collection effects.
constexpr float kEffectDepth = 10.0f;

// One set for the whole program. Either pointer may be null, and CollectBrain tests each before
// calling it.
OZPickupActor::ZubbleHealth gZubbleHealth;

// Leaves `out` alone when the key is absent, so the members' initial values serve as the defaults.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

bool IsNone(const OZString& name)
{
    return name.empty() || name == "None";
}

/// The bosses that walk through pickups without collecting them.
bool IsIgnoredBoss(const OZActor* other)
{
    // Static, so the keys are built once, on the first call, and not at every touch.
    static const OZHashKey kBosses[] = {OZHashKey("OZHeadMaster"), OZHashKey("OZCabone"), OZHashKey("OZConman"),
                                        OZHashKey("OZCleopatra")};
    for (const OZHashKey& boss : kBosses) {
        if (other->IsKindOf(boss, true)) {
            return true;
        }
    }
    return false;
}

void PlayEffectSound(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

bool IsEditor()
{
    return gpGame != nullptr && gpGame->IsEditor();
}

} // namespace

// Every character that isn't a digit only separates runs, signs and points included: "-5" gives 5
// and "1.5" gives 1, 5.
void OZParseIntegers(const OZString& text, OZArray<unsigned>& out)
{
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        unsigned long long value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Clamped after each digit, so the 64-bit value never exceeds ten times UINT_MAX plus
            // 9 and can't overflow. Once at the limit it stays there: "4294967296" gives
            // 4294967295.
            value = std::min<unsigned long long>(value * 10 + static_cast<unsigned>(text[i] - '0'), UINT_MAX);
        }
        out.Append(static_cast<unsigned>(value));
    }
}

OZPickupActor::OZPickupActor()
{
    mClassKey = OZClassKeyOf<OZPickupActor>();
    mFlags.SetBit(CanInteractFlag);
}

// The listener flags must not be copied: with them set, the copy would skip its own subscription
// in OnAddedToScene and later remove listeners it never added.
OZPickupActor::OZPickupActor(const OZPickupActor& source)
    : OZLevelActor(source), mEffectName(source.mEffectName), mCategory(source.mCategory),
      mAutoTracking(source.mAutoTracking), mCoinValue(source.mCoinValue), mBlinkCount(source.mBlinkCount),
      mPickupIndex(source.mPickupIndex), mTrackingSpeed(source.mTrackingSpeed), mLifespan(source.mLifespan),
      mLifeLeft(source.mLifeLeft), mWaitForGroup(source.mWaitForGroup), mPickupType(source.mPickupType)
{
}

// The message manager would otherwise keep callbacks to a deleted pickup. After OnRemovedFromScene
// both flags are false and nothing is removed twice.
OZPickupActor::~OZPickupActor()
{
    if (gpMessageMgr != nullptr) {
        if (mListensForRespawn) {
            gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
        }
        if (mListensForMagnet) {
            gpMessageMgr->RemoveListener(OZGameMsg::MagnetToggled(), this);
        }
    }
}

void OZPickupActor::SetZubbleHealth(const ZubbleHealth& health)
{
    // Copied by value, so the caller's struct need not outlive the call.
    gZubbleHealth = health;
}

const OZPickupActor::ZubbleHealth& OZPickupActor::GetZubbleHealth()
{
    return gZubbleHealth;
}

// Loading.

void OZPickupActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    bool hasZone = false;
    if (info != nullptr) {
        ReadIfPresent(*info, "PickupEffect", mEffectName);
        ReadIfPresent(*info, "PickupCategory", mCategory);
        ReadIfPresent(*info, "AutoTracking", mAutoTracking);
        ReadIfPresent(*info, "CoinValue", mCoinValue);
        ReadIfPresent(*info, "Lifespan", mLifespan);
        ReadIfPresent(*info, "PickupType", mPickupType);
        ReadIfPresent(*info, "WaitForGroup", mWaitForGroup);
        ReadIfPresent(*info, "HasZone", hasZone);

        const OZString& name = info->GetName();
        if (name.find("Pickup") != OZString::npos) {
            OZArray<unsigned> numbers;
            OZParseIntegers(name, numbers);
            // "W1L01Pickup2" yields 1, 1, 2 and so index 2. "Pickup2" yields a single number and
            // leaves the index as it was. The highest index accepted is 63.
            if (numbers.Size() == 3) {
                if (numbers[2] < kMaxPickupIndex) {
                    mPickupIndex = static_cast<int>(numbers[2]);
                } else {
                    OZLogOnce(OZLogLevel::Warning, "Pickup:index:" + name,
                              "Pickup %s: special pickup %u is beyond the %u a level may have; it marks none",
                              name.c_str(), numbers[2], kMaxPickupIndex);
                }
            }
        }
    }
    // Outside the info test, so a pickup loaded without info still starts with its full lifespan.
    // A lifespan of 0 means it never runs out.
    mLifeLeft = mLifespan;

    if (mPickupType == Physics) {
        CreatePhysicsBody();
        if (mLifespan > 0.0f) {
            mDrawOptimization = Always;
        }
    }
    const float radius = mSize.x * 0.5f;
    SetArea(new OZCircleArea(OZVector2(), radius));
    // The zone gets a circle of its own, so a magnet that widens the collection circle leaves the
    // zone at half the width.
    if (hasZone) {
        SetOverlapArea(new OZCircleArea(OZVector2(), radius));
    }
    // Update doesn't start homing until this has run down to 0.
    mInteractCooldown = kCollectDelay;
}

// Entering and leaving the scene.

void OZPickupActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    if (mLifespan > 0.0f) {
        // A pickup with a lifespan never outlives a respawn, reset or not.
        mExemptFromReset = true;
        // The flag keeps a second entry into a scene from registering the listener twice.
        if (gpMessageMgr != nullptr && !mListensForRespawn) {
            gpMessageMgr->AddListener(OZGameMsg::ZubbleRespawn(), OZMakeCallback(this, &OZActor::DestroyCallback));
            mListensForRespawn = true;
        }
    }
    if (mCategory == Health) {
        StartPulsing();
    }
    if (mCategory == Coins && !mAutoTracking) {
        // A coin that appears while the magnet is already running has missed the message, so it
        // takes its radius from the scene at once.
        if (mpLevelScene != nullptr && mpLevelScene->IsMagnetActive()) {
            SetCollectRadius(MagnetRadius());
        }
        if (gpMessageMgr != nullptr && !mListensForMagnet) {
            gpMessageMgr->AddListener(OZGameMsg::MagnetToggled(),
                                      OZMakeCallback(this, &OZPickupActor::OnMagnetToggled));
            mListensForMagnet = true;
        }
    }
    // The body exists since LoadFromInfo. Whatever releases the group has to activate it again;
    // neither Update nor Home does.
    if (mWaitForGroup && mpPhysicsObject != nullptr) {
        mpPhysicsObject->SetActive(false);
    }
}

void OZPickupActor::OnRemovedFromScene(OZScene* scene)
{
    if (gpMessageMgr != nullptr) {
        if (mListensForRespawn) {
            gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
        }
        if (mListensForMagnet) {
            gpMessageMgr->RemoveListener(OZGameMsg::MagnetToggled(), this);
        }
    }
    // Cleared so that a pickup added to a scene again subscribes anew.
    mListensForRespawn = false;
    mListensForMagnet = false;
    OZLevelActor::OnRemovedFromScene(scene);
}

// Magnet and pulsing.

float OZPickupActor::MagnetRadius() const
{
    // Worked out from the level scene's present state and not from the message, so one handler
    // serves the magnet going on and going off.
    if (mpLevelScene == nullptr || !mpLevelScene->IsMagnetActive()) {
        return mSize.x * 0.5f;
    }
    return mpLevelScene->GetMagnetBurst() > 0.0f ? kMagnetBurstRadius : kMagnetRadius;
}

void OZPickupActor::SetCollectRadius(float radius)
{
    // Keeps the circle's centre; an area of another shape is left as it is.
    if (OZCircleArea* circle = dynamic_cast<OZCircleArea*>(mpArea.get())) {
        circle->Set(circle->GetPosition(), radius);
    }
}

void OZPickupActor::OnMagnetToggled(const OZCallbackData* /*data*/)
{
    SetCollectRadius(MagnetRadius());
}

void OZPickupActor::StartPulsing()
{
    // The display has to be in a scene already, so OnAddedToScene calls this after the base class
    // has run.
    if (mpDisplay == nullptr || mpDisplay->GetScene() == nullptr) {
        return;
    }
    OZActorAnimation* pulse = new OZActorAnimation();
    pulse->AddChannel<OZVector2, OZActor>("Scale", &OZActor::SetScale2D, OZVector2(1.0f, 1.0f));
    pulse->AddKey<OZVector2>("Scale", OZVector2(0.92f, 1.16f), 0.5f);
    // Ends on the scale the channel was created with, so the loop closes without a jump.
    pulse->AddKey<OZVector2>("Scale", OZVector2(1.0f, 1.0f), 1.0f);
    pulse->SetLooping(true);
    mpDisplay->PlayAnimation("Pulsate", pulse, false);
}

// Every frame.

void OZPickupActor::Update()
{
    OZLevelActor::Update();
    // In the editor a pickup neither homes nor ages.
    if (IsEditor()) {
        return;
    }
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    OZActor* target = mTarget.Get();
    // While the pickup homes, its lifespan stands still, because this branch returns before
    // CountDownLife. During the collection delay, or once the target is gone, the lifespan runs.
    if (target != nullptr && !target->IsDestroyed() && mAutoTracking && mInteractCooldown <= 0.0f) {
        // With a target that isn't a zubble, the pickup is removed uncollected at the moment
        // homing would begin.
        if (dynamic_cast<OZIZubble*>(target) == nullptr) {
            Destroy();
            return;
        }
        Home(dt);
        return;
    }
    CountDownLife(dt);
}

// From rest, the top speed of 66 is reached after two thirds of a second at 99 units/s each
// second. The speed is kept between frames, and the velocity is aimed anew at the target in each
// one.
void OZPickupActor::Home(float dt)
{
    mTrackingSpeed = std::min(mTrackingSpeed + kTrackingAcceleration * dt, kMaxTrackingSpeed);
    if (mpPhysicsObject == nullptr || dt <= 0.0f) {
        return;
    }
    const OZVector2 d = mTarget->GetWorldPosition() - GetWorldPosition();
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // When the target is within one frame's travel, the velocity is chosen to land exactly on it
    // instead of overshooting: at 66 units/s and 1/60 s the reach is 1.1, so a distance of 0.5
    // gives 30 units/s. A distance of 0 also ends up here, which keeps the division below from
    // dividing by zero.
    if (distance < dt * mTrackingSpeed) {
        mpPhysicsObject->SetLinearVelocity(d * (1.0f / dt));
    } else {
        mpPhysicsObject->SetLinearVelocity(d * (mTrackingSpeed / distance));
    }
}

void OZPickupActor::CountDownLife(float dt)
{
    // Covers pickups without a lifespan, which start at 0 and so never expire.
    if (mLifeLeft <= 0.0f) {
        return;
    }
    mLifeLeft -= dt;
    if (mLifeLeft <= 0.0f) {
        Destroy();
        return;
    }
    // The threshold drops by 0.1 with each blink: the first flip comes below 2.4 s left, the
    // second below 2.3 s. There is at most one flip a frame, so after a slow frame the count
    // catches up over the next ones.
    if (mLifeLeft < kBlinkTime - kBlinkPeriod * static_cast<float>(mBlinkCount)) {
        if (OZSpriteActor* sprite = dynamic_cast<OZSpriteActor*>(mpDisplay)) {
            // The exact comparison holds because this line sets the alpha to exactly 0 or 1. A
            // half-transparent sprite goes to 0 first and comes back at 1.
            sprite->SetAlpha(sprite->GetAlpha() == 0.0f ? 1.0f : 0.0f);
        }
        ++mBlinkCount;
    }
}

// Collection.

void OZPickupActor::SpawnEffect()
{
    // The effect goes into the scene at the pickup's world position, not below the pickup, which
    // is destroyed right after collection.
    if (mpScene == nullptr || IsNone(mEffectName)) {
        return;
    }
    const OZVector2 position = GetWorldPosition();
    mpScene->SpawnParticleEffect(mEffectName, OZVector3(position.x, position.y, 0.0f), OZAngle(), false, kEffectDepth);
}

void OZPickupActor::CollectBrain(OZIZubble& zubble)
{
    const unsigned player = static_cast<unsigned>(zubble.GetPlayerIndex());
    const int maximum = OZIZubbleGame::GetMaxHealth();
    // Read before healing, so a brain that restores the last missing point doesn't also give a
    // gem. With a maximum of 3, a zubble at 2 is healed to 3; one already at 3 gets the gem.
    const int hitPoints = gZubbleHealth.mGetHitPoints != nullptr ? gZubbleHealth.mGetHitPoints(zubble) : maximum;
    if (hitPoints < maximum) {
        if (gZubbleHealth.mHeal != nullptr) {
            gZubbleHealth.mHeal(zubble, 1);
        }
    } else if (gpLevelMode != nullptr) {
        gpLevelMode->CollectGem(player, this);
    }
    if (gpLevelMode != nullptr) {
        gpLevelMode->CollectBrain(player, this);
    }
    SpawnEffect();
}

void OZPickupActor::OnInteract(OZActor* other)
{
    // Returns before the flag is cleared, so a zubble can still collect the pickup after a boss
    // has passed through it.
    if (other == nullptr || IsIgnoredBoss(other)) {
        return;
    }
    // Cleared before anything is credited, so another touch can't collect the same pickup twice.
    mFlags.ClearBit(CanInteractFlag);
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    // The 0 for other actors is only a filler: each use of `player` below first tests `zubble`.
    const unsigned player = zubble != nullptr ? static_cast<unsigned>(zubble->GetPlayerIndex()) : 0u;
    switch (mCategory) {
    case Coins:
        if (zubble != nullptr && mpLevelScene != nullptr) {
            mpLevelScene->AddCoin(GetWorldPosition(), zubble->GetPlayerIndex(), mDepth);
        }
        break;
    case Health:
        // Played for whoever takes the brain; the visual effect comes from CollectBrain and so
        // needs a zubble.
        PlayEffectSound("BrainSplatSquishy");
        if (zubble != nullptr) {
            CollectBrain(*zubble);
        }
        break;
    case Loot:
    case MultiLoot:
        SpawnEffect();
        if (zubble != nullptr && gpLevelMode != nullptr) {
            gpLevelMode->CollectPickup(player, this, mPickupIndex);
        }
        break;
    case Gems:
        SpawnEffect();
        PlayEffectSound("GemPickup");
        if (zubble != nullptr && gpLevelMode != nullptr) {
            gpLevelMode->CollectGem(player, this);
        }
        break;
    default:
        // An unknown category is spent but stays where it is.
        return;
    }
    Destroy();
}

void OZPickupActor::OnBeginContact(b2Contact* /*contact*/, const OZVector2& /*normal*/, OZPhysicsObject* /*other*/)
{
    if (mCategory != Health || mpPhysicsObject == nullptr) {
        return;
    }
    const OZVector2 v = mpPhysicsObject->GetLinearVelocity();
    // Compares squares to spare the root: a velocity of (2, 2) gives 8 and stays quiet, (2, 2.5)
    // gives 10.25 and splats. The brain remains and can still be collected.
    if (v.x * v.x + v.y * v.y > kSplatSpeed * kSplatSpeed) {
        SpawnEffect();
        PlayEffectSound("BrainSplatBounce");
    }
}
