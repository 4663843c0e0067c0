#pragma once

// A zubble that uses what it touches, as the characters' zubble does: it is an
// active collider of its scene with a circle area, and every area overlap
// offers the other actor CanInteract, then OnInteract. On request it carries a
// dynamic circle body, so that a real physics step moves it. It also stands in
// for the zubble's health through the pickup's hooks.

#include "Code/Core/OZArea.h"
#include "Code/Scene/OZFixtureDef.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZScene.h"
#include "Game/Actors/OZPickupActor.h"
#include "tests/Game/Level/OZLevelTestSupport.h"

namespace oztest {

class InteractingZubble : public TestZubble {
public:
    /// Whether the zubbles made from now on carry a dynamic body.
    static inline bool sWithBody = false;
    static constexpr float kRadius = 0.5f;
    const bool mFalls = sWithBody;

    explicit InteractingZubble(int playerIndex) : TestZubble(playerIndex)
    {
        SetArea(new OZCircleArea(OZVector2(), kRadius));
        if (sWithBody) {
            OZFixtureDef circle;
            circle.mShape = OZFixtureDef::Circle;
            circle.mSize = OZVector2(kRadius * 2.0f, kRadius * 2.0f);
            circle.mDensity = 1.0f;
            circle.mGroup = 1;
            OZPhysicsObjectDef body;
            body.mBodyType = OZPhysicsObjectDef::Dynamic;
            body.mFixedRotation = true;
            body.mFixtureDefs.Append(circle);
            CreatePhysicsObject(body)->SetDelegate(this);
        }
    }
    static OZZubbleActor* Make(int playerIndex) { return new InteractingZubble(playerIndex); }

    void OnAddedToScene(OZScene* scene) override
    {
        TestZubble::OnAddedToScene(scene);
        // A zubble made with its own body falls like the player's.
        if (mFalls && GetPhysicsObject() != nullptr) {
            GetPhysicsObject()->SetGravityScale(1.0f);
        }
        scene->AddActiveCollider(this);
    }
    void OnRemovedFromScene(OZScene* scene) override
    {
        scene->RemoveActiveCollider(this);
        TestZubble::OnRemovedFromScene(scene);
    }
    void OnCollision(const OZCollisionInfo& info) override
    {
        OZActor* other = dynamic_cast<OZActor*>(info.mpOther);
        if (other != nullptr && other != this && other->CanInteract(this)) {
            other->OnInteract(this);
            mUsed.push_back(other);
        }
    }

    int mHitPoints = 3;
    std::vector<int> mHeals;
    std::vector<OZActor*> mUsed;
};

/// Installs the interacting zubble's creator and the pickups' health hooks
/// for the life of the object.
class ScopedInteractingZubbles {
public:
    ScopedInteractingZubbles() : mOldHealth(OZPickupActor::GetZubbleHealth())
    {
        OZPickupActor::ZubbleHealth health;
        health.mGetHitPoints = [](const OZIZubble& zubble) {
            return static_cast<const InteractingZubble&>(zubble).mHitPoints;
        };
        health.mHeal = [](OZIZubble& zubble, int points) {
            InteractingZubble& test = static_cast<InteractingZubble&>(zubble);
            test.mHeals.push_back(points);
            test.mHitPoints += points;
        };
        OZPickupActor::SetZubbleHealth(health);
    }
    ~ScopedInteractingZubbles()
    {
        OZPickupActor::SetZubbleHealth(mOldHealth);
        InteractingZubble::sWithBody = false;
    }
    ScopedInteractingZubbles(const ScopedInteractingZubbles&) = delete;
    ScopedInteractingZubbles& operator=(const ScopedInteractingZubbles&) = delete;

private:
    ScopedZubbleCreator mCreator{&InteractingZubble::Make};
    OZPickupActor::ZubbleHealth mOldHealth;
};

} // namespace oztest
