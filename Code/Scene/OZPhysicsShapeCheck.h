#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"

/// What Box2D 2.4 accepts. Debian's Box2D is built with its asserts on, so a
/// shape it cannot take aborts the process; the physics world asks these
/// checks first and leaves the shape out. Each answers an empty text when the
/// shape is fine, else the reason, worded to follow "Body <name>: ".
class OZPhysicsShapeCheck {
public:
    /// Box2D's linear slop: points of a shape must lie further apart (metres).
    static constexpr float kMinDistance = 0.005f;
    /// Coordinates beyond this (metres) overflow Box2D's mass and area sums.
    static constexpr float kMaxCoordinate = 1.0e6f;

    /// 3 to 8 finite points, each pair further apart than kMinDistance, whose
    /// convex hull (as Box2D builds it) has 3 corners and an area.
    static OZString CheckPolygon(const OZVector2* points, int count);
    /// An open chain of 2 or more points, or a loop of 3 or more, each point
    /// further than kMinDistance from the next (a loop's last from its first).
    static OZString CheckChain(const OZVector2* points, int count, bool loop);
    static OZString CheckCircle(const OZVector2& centre, float radius);
    /// Positive half extents of at least half kMinDistance.
    static OZString CheckBox(const OZVector2& centre, float halfWidth, float halfHeight);
    static OZString CheckEdge(const OZVector2& from, const OZVector2& to);
    /// Finite values, density and friction not negative.
    static OZString CheckMaterial(float density, float friction, float restitution);
    /// A finite point within kMaxCoordinate.
    static bool IsUsablePoint(const OZVector2& point);
};
