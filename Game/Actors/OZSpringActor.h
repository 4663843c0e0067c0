#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

class OZSpriteActor;

/// A spring: it catches the zubble that touches it, holds it on its pad and
/// throws it along a ballistic arc that reaches the spring's first child after
/// the travel time. The zubble's touches stay locked for the touch delay after
/// the throw. Each throw counts for the zubble's player in the level statistics.
/// Main thread.
class OZSpringActor : public OZLevelActor {
public:
    /// Seconds during which the spring ignores the zubble after a throw.
    static constexpr float kCooldown = 0.2f;
    /// The touch circle's radius, as a part of the width.
    static constexpr float kTouchRadiusFactor = 0.3f;

    /// Can interact; travel time 1 s, touch delay the travel time.
    OZSpringActor();
    /// A copy for the class creator's Clone: the values, no base sprite.
    OZSpringActor(const OZSpringActor& source);
    ~OZSpringActor() override;

    /// The level actor's keys, "TravelTime" and "TouchDelay" (negative: the
    /// travel time); the touch circle; the display becomes the animated mesh
    /// "Spring" with the texture "Spring" and the animations "Spring/".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's, then the base sprite "SpringBase" of the size as the
    /// last child (once).
    void OnAddedToScene(OZScene* scene) override;
    /// False for anything but a zubble, and for a zubble that rides a rail, is
    /// giant or has its blocking flag set; else the actor's answer.
    bool CanInteract(OZActor* other) override;
    /// The throw (see the class comment); without a child the zubble is only
    /// held at the spring.
    void OnInteract(OZActor* other) override;
    /// The display goes back to its "Idle" variant.
    void OnAnimationFinished() override;

    /// Seconds.
    float GetTravelTime() const { return mTravelTime; }
    float GetTouchDelay() const { return mTouchDelay; }
    OZSpriteActor* GetBase() const { return mpBase; }

private:
    float mTravelTime = 1.0f;
    float mTouchDelay = -1.0f;
    /// A child (owned through the tree), or null before the scene.
    OZSpriteActor* mpBase = nullptr;
};

template <> struct OZParentClassOf<OZSpringActor> {
    using Type = OZLevelActor;
};
