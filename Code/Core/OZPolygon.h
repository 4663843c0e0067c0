#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZVector2.h"

class OZAngle;
class b2Fixture;
namespace Json {
class Value;
}

/// A polygon: its points in order. Registered value type "OZPolygon"; JSON form
/// an array of [x, y] arrays. Copying copies the points.
class OZPolygon {
public:
    OZPolygon() = default;
    OZPolygon(const OZPolygon&) = default;
    OZPolygon(OZPolygon&&) noexcept = default;
    OZPolygon& operator=(const OZPolygon&) = default;
    OZPolygon& operator=(OZPolygon&&) noexcept = default;
    OZPolygon(std::initializer_list<OZVector2> points) : mPoints(points) {}
    /// The outline of a physics fixture in world space: a polygon shape's vertices
    /// in order, or for a circle of radius r the corners (h, 0), (0, h), (-h, 0),
    /// (0, -h) of the square of equal area (h = r sqrt(pi / 4)) about the body
    /// origin (the circle's own offset is not used), each through the body
    /// transform. Null fixtures and other shapes give no points.
    explicit OZPolygon(const b2Fixture* fixture);

    size_t Size() const { return mPoints.Size(); }
    OZVector2& operator[](size_t index) { return mPoints[index]; }
    const OZVector2& operator[](size_t index) const { return mPoints[index]; }

    /// Adds v to every point.
    void Translate(const OZVector2& v);
    /// Multiplies every point component-wise by v.
    void Scale(const OZVector2& v);
    /// Divides every point component-wise by v.
    void Divide(const OZVector2& v);
    /// Maps every point through OZMatrix3::CreateRotation(a), about the origin.
    void Rotate(const OZAngle& a);

    /// Even-odd containment; points outside the bounding box are outside at once.
    /// An empty polygon contains nothing.
    bool ContainsPoint(const OZVector2& p) const;
    /// True when the polygon contains p or p is closer than `distance` to one of
    /// its edges (the last point joins the first).
    bool IsNearPoint(const OZVector2& p, float distance) const;
    /// p when the polygon contains it, else the nearest point on its edges (the
    /// earlier edge on a tie). p for an empty polygon.
    OZVector2 GetClosestPoint(const OZVector2& p) const;

    bool operator==(const OZPolygon& o) const { return mPoints == o.mPoints; }
    bool operator!=(const OZPolygon& o) const { return !(*this == o); }

    /// Appends the points of an array of [x, y] arrays. A null value adds nothing;
    /// a value that is not an array adds nothing and returns false; an element that
    /// is not a point is skipped (and makes the result false). Logged once.
    bool ReadJson(const Json::Value& value);
    /// Replaces `out` with the array of points, each in the OZVector2 form.
    void WriteJson(Json::Value& out) const;

    OZArray<OZVector2> mPoints;
};
