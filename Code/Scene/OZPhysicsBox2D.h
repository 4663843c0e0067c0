#pragma once

// Conversions between the engine's types and Box2D's, for the physics sources
// only (this header pulls in Box2D).

#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZPhysicsObjectDef.h"

#include <box2d/b2_body.h>
#include <box2d/b2_math.h>

#include <cstdint>

class OZPhysicsObject;

inline b2Vec2 OZToB2(const OZVector2& v)
{
    return b2Vec2(v.x, v.y);
}

inline OZVector2 OZFromB2(const b2Vec2& v)
{
    return OZVector2(v.x, v.y);
}

/// Box2D's body type for a `PhysicsBodyType` value; unknown values are dynamic.
inline b2BodyType OZToB2BodyType(int bodyType)
{
    switch (bodyType) {
    case OZPhysicsObjectDef::Static:
        return b2_staticBody;
    case OZPhysicsObjectDef::Kinematic:
        return b2_kinematicBody;
    default:
        return b2_dynamicBody;
    }
}

/// The physics object a body carries in its user data; null for none.
inline OZPhysicsObject* OZObjectOfBody(b2Body* body)
{
    return body != nullptr ? reinterpret_cast<OZPhysicsObject*>(body->GetUserData().pointer) : nullptr;
}

inline void OZSetObjectOfBody(b2Body* body, OZPhysicsObject* object)
{
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(object);
}
