#pragma once

#include "Code/Core/OZVector2.h"

class OZPhysicsObject;
class b2Contact;

/// What each object of a touching contact is told before Box2D solves it
/// (`OZPhysicsObject::OnPreSolve`). Both objects get the same normal and
/// relative velocity; only the self and other pointers change sides.
struct OZPreSolveInfo {
    b2Contact* mpContact = nullptr;
    /// The other body's object; null when that body carries none.
    OZPhysicsObject* mpOther = nullptr;
    /// The object being asked.
    OZPhysicsObject* mpSelf = nullptr;
    /// The contact's world normal, from body A to body B.
    OZVector2 mNormal;
    /// Velocity of body B minus velocity of body A at the first contact point (m/s).
    OZVector2 mRelativeVelocity;
    /// |relative velocity . normal| (m/s).
    float mApproachSpeed = 0.0f;
};
