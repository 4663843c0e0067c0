#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

class OZCallbackData;
class OZSpriteActor;

/// A straight beam from the actor along its facing (cos r, -sin r) to the
/// first body of the Ground group in its way, at most 100 units. A zubble
/// touching the beam gets an electric hit; breakables at the beam's end whose
/// mask takes lasers are hit every frame. With an "ArmCode" the laser waits
/// invisible and harmless for that switch code (and "ArmDelay"); with a
/// "FadeTime" it is a single shot that fades out and removes itself. The beam
/// is drawn by ten sprites on a holder actor of the scene. Main thread.
class OZLaserActor : public OZLevelActor {
public:
    /// The longest beam (units).
    static constexpr float kBeamLength = 100.0f;
    /// Radius of the area at the beam's end that hits breakables.
    static constexpr float kHitRadius = 0.5f;
    /// Seconds between two hits of the zubble.
    static constexpr float kHitCooldown = 0.12f;
    /// A zubble slower than this is pushed away from the beam's start.
    static constexpr float kSlowSpeed = 3.0f;
    static constexpr float kSlowPushX = 18.0f;
    /// The BreakFlag bit of lasers.
    static constexpr unsigned kLaserBreakBit = 32;

    /// Usable (CanInteractFlag), no cooldown; armed, damage 1, fading in 1 s.
    OZLaserActor();
    /// A copy for the class creator's Clone: the values; no beam holder, sprites or scene.
    OZLaserActor(const OZLaserActor& source);
    /// The sprites go with their holder; the listener goes.
    ~OZLaserActor() override;

    /// The level actor's keys; the beam along the facing; then "FadeTime",
    /// "Color", "ArmCode", "ArmDelay", "Damage" (on Casual a damage of 2 is 1).
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's update, then the breakables at the beam's end are hit
    /// while armed.
    void Update() override;
    /// The level actor's; the beam; the laser becomes an area collider and an
    /// area actor; an arm code disarms and hides it; the fade starts; listens
    /// for "SwitchTriggered".
    void OnAddedToScene(OZScene* scene) override;
    /// The level actor's; the holder and its sprites go; the listener goes.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The level actor's, then the beam and its sprites follow.
    void OnWorldTransformChanged(const OZMatrix4& world) override;
    /// A zubble touching the beam: see the class comment.
    void OnInteract(OZActor* other) override;
    /// Reserved; no operation.
    virtual void Reserved() {}

    /// Aims the beam from the start point along the direction (enemies and bosses).
    void SetBeam(const OZVector2& start, const OZVector2& direction);
    /// The ray from the world position: the hit point, the length, the two areas
    /// and the holder's place. Nothing without a scene.
    void UpdateBeam(OZScene* scene);
    /// The ten beam sprites made again for the current length.
    void RebuildBeamSprites();
    /// The beam's alpha, on the laser and every sprite.
    void SetBeamAlpha(float alpha);
    /// Armed and shown (plays "LaserShot" when it had a delay).
    void Arm(const OZCallbackData* data = nullptr);
    /// "SwitchTriggered": the arm code arms the laser after the delay.
    void OnSwitchTriggered(const OZCallbackData* data);

    bool IsArmed() const { return mArmed; }
    int GetDamage() const { return mDamage; }
    const OZString& GetArmCode() const { return mArmCode; }
    float GetArmDelay() const { return mArmDelay; }
    float GetFadeTime() const { return mFadeTime; }
    const OZColor& GetColor() const { return mColor; }
    const OZVector2& GetBeamStart() const { return mBeamStart; }
    const OZVector2& GetBeamEnd() const { return mBeamEnd; }
    const OZVector2& GetBeamHit() const { return mBeamHit; }
    float GetBeamLength() const { return mSize.x; }
    OZActor* GetBeamHolder() const { return mpBeamHolder.Get(); }
    const OZArray<OZSpriteActor*>& GetBeamSprites() const { return mBeamSprites; }

private:
    void DeleteBeamSprites();

    bool mArmed = true;
    int mDamage = 1;
    OZString mArmCode{"None"};
    float mArmDelay = 0.0f;
    float mFadeTime = 1.0f;
    OZVector2 mBeamStart;
    OZVector2 mBeamEnd;
    OZVector2 mBeamHit;
    OZColor mColor{0, 0, 0, 255};
    /// A plain actor of the scene carrying the sprites; tracked, since the
    /// scene may delete it first when it ends.
    OZActorRef<OZActor> mpBeamHolder;
    /// Children of the holder.
    OZArray<OZSpriteActor*> mBeamSprites;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZLaserActor> {
    using Type = OZLevelActor;
};
