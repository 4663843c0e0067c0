#pragma once

#include "Code/Core/OZVector2.h"

class OZArea;
class OZICollider;

/// What a collider is told of a collision: the other collider, the normal from
/// the receiver towards the other, and the receiver's own linear velocity when
/// the contact began. The scene's area-overlap test passes zero normal and velocity.
struct OZCollisionInfo {
    OZICollider* mpOther = nullptr;
    OZVector2 mNormal;
    OZVector2 mVelocity;
};

/// The interface of things that collide: actors (through the scene's area test)
/// and physics objects (through the physics world's queued collisions).
class OZICollider {
public:
    virtual ~OZICollider() = default;
    /// Whether the collider belongs to the group of that id.
    virtual bool IsInGroup(int groupId) = 0;
    /// True for actors, false for physics objects.
    virtual bool IsActorCollider() = 0;
    /// A disabled collider is skipped by the tests that would report to it.
    virtual bool IsCollisionEnabled() = 0;
    /// The collision area in world space, or null when there is none.
    virtual OZArea* GetArea() = 0;
    /// Only colliders of one category collide in the area test (default 0).
    virtual int GetCollisionCategory() { return 0; }
    /// One collision with the other collider named in the record.
    virtual void OnCollision(const OZCollisionInfo& info) = 0;
};
