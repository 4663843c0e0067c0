#pragma once

#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"

class OZAngle;
class OZPolygon;
namespace Json {
class Value;
}

/// An axis-aligned float rectangle: minimum corner (x, y), width and height
/// (16 bytes, trivially copyable). Registered value type "OZRect"; JSON form
/// [x, y, width, height].
class OZRect {
public:
    constexpr OZRect() : x(0.0f), y(0.0f), width(0.0f), height(0.0f) {}
    constexpr OZRect(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }
    constexpr OZRect(const OZVector2& origin, const OZSize& size)
        : x(origin.x), y(origin.y), width(size.width), height(size.height)
    {
    }

    OZVector2 GetOrigin() const { return OZVector2(x, y); }
    OZSize GetSize() const { return OZSize(width, height); }
    OZVector2 GetCenter() const { return OZVector2(x + width * 0.5f, y + height * 0.5f); }
    float GetMaxX() const { return x + width; }
    float GetMaxY() const { return y + height; }

    /// Grows this rectangle to contain the other. An empty rectangle is not special:
    /// a zero rectangle at (0, 0) still contains (0, 0) afterwards.
    void Union(const OZRect& other);
    /// The corners (x, y), (x, y + height), (x + width, y + height), (x + width, y),
    /// each rotated about the coordinate origin (not the rectangle) by a:
    /// (c px + s py, c py - s px).
    OZPolygon GetRotatedCorners(const OZAngle& a) const;
    /// Replaces the rectangle by the axis-aligned bounds of GetRotatedCorners(a).
    void RotateBounds(const OZAngle& a);

    bool operator==(const OZRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const OZRect& o) const { return !(*this == o); }

    /// Reads [x, y, width, height] (elements 0..3, any JSON numbers). Anything else
    /// leaves the rectangle unchanged and returns false (logged unless null).
    bool ReadJson(const Json::Value& value);
    /// Replaces `out` with [x, y, width, height] as reals.
    void WriteJson(Json::Value& out) const;

    float x;
    float y;
    float width;
    float height;

    /// (0, 0, 0, 0).
    static const OZRect Zero;
    /// (0, 0, 1, 1): the frame of views built to fill their parent.
    static const OZRect Unit;
};

static_assert(sizeof(OZRect) == 16, "OZRect is copied as 16 bytes");
