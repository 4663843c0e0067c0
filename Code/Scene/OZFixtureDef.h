#pragma once

#include "Code/Core/OZVector2.h"

#include <cstdint>
#include <memory>

class OZPhysics;
class OZPolygon;

/// One fixture of a physics body: its shape, collision filter and material. A
/// plain value: copies share the vertex list of a chain (reference counted)
/// and point at the same polygon set, which they do not own.
class OZFixtureDef {
public:
    /// Values of `mShape` (the enumeration "PhysicsShape"). Any other value
    /// makes no fixture.
    enum Shape : int32_t {
        Circle = 0,    ///< centre `mOffset`, diameter the larger component of `mSize`
        Box = 1,       ///< full extents `mSize`, centred at `mOffset`
        Polygon = 2,   ///< the polygons of `mpPolygons`, scaled by `mSize` (a negative product mirrors)
        Edge = 3,      ///< from (0, 0) to (width of `mSize`, 0)
        Chain = 4,     ///< an open chain through `mVertices`, unscaled
        ChainLoop = 5, ///< a closed loop through `mVertices`, unscaled
    };

    int32_t mShape = Circle;
    /// Box2D group index, category and mask bits (stored in 16-bit fields).
    int32_t mGroup = 0;
    int32_t mCategory = 0x0001;
    int32_t mMask = 0xFFFF;
    float mFriction = 0.2f;
    float mDensity = 0.0f;
    float mRestitution = 0.0f;
    /// A sensor reports contacts and takes no collision response.
    bool mSensor = false;
    /// Metres: box extents, circle diameter (the larger of the two), edge
    /// length (width), polygon scale.
    OZVector2 mSize;
    /// Centre of a circle or box in body space (metres).
    OZVector2 mOffset;
    /// Points of a Chain or ChainLoop fixture (shared by copies).
    std::shared_ptr<OZPolygon> mVertices;
    /// Polygon set of a Polygon fixture (a physics info's value); not owned, and
    /// read only while the body is made.
    const OZPhysics* mpPolygons = nullptr;
};
