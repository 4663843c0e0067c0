#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/Scene/OZFixtureDef.h"

#include <cstdint>

/// The description of one physics body, filled by its owner and copied into
/// the `OZPhysicsObject` made from it.
class OZPhysicsObjectDef {
public:
    /// Values of `mBodyType` (the enumeration "PhysicsBodyType").
    enum BodyType : int32_t { Dynamic = 0, Static = 1, Kinematic = 2 };

    int32_t mBodyType = Dynamic;
    float mGravityScale = 1.0f;
    /// The body never rotates.
    bool mFixedRotation = false;
    float mLinearDamping = 0.0f;
    float mAngularDamping = 0.0f;
    /// Continuous collision against other moving bodies, for fast bodies.
    bool mBullet = false;
    bool mAllowSleep = true;
    /// The fixtures, made in this order.
    OZArray<OZFixtureDef> mFixtureDefs;
    /// The name log lines give the body (the owner's info name); may be empty.
    OZString mName;
};
