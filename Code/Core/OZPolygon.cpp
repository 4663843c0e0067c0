/*
 * Holds a polygon as a plain ordered list of points, with edges running from each point to the
 * next and from the last back to the first. The transforms rewrite the points in place, so their
 * order of use matters. ContainsPoint is the base of the two distance queries, which walk the
 * edges only for points it rejects. ReadJson adds to whatever points are already held.
 */
#include "Code/Core/OZPolygon.h"

#include "Code/Core/Math/OZMathUtils.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMatrix3.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <json/value.h>

#include <algorithm>
#include <cmath>

OZPolygon::OZPolygon(const b2Fixture* fixture)
{
    if (fixture == nullptr || fixture->GetBody() == nullptr || fixture->GetShape() == nullptr) {
        return;
    }
    const b2Transform& transform = fixture->GetBody()->GetTransform();
    float px = transform.p.x;
    float py = transform.p.y;
    float c = transform.q.c;
    float s = transform.q.s;
    // Body space to world space: rotate by (c, s), then add the body position. With position (5,
    // 0) and a quarter turn (c = 0, s = 1), vertex (1, 0) lands on (5, 1).
    auto addMapped = [&](float vx, float vy) { mPoints.Append(OZVector2(px + c * vx - s * vy, py + s * vx + c * vy)); };

    const b2Shape* shape = fixture->GetShape();
    if (shape->GetType() == b2Shape::e_circle) {
        float r = shape->m_radius;
        float h = std::sqrt(r * (r * 0.7853982f));
        addMapped(h, 0.0f);
        addMapped(0.0f, h);
        addMapped(-h, 0.0f);
        addMapped(0.0f, -h);
    } else if (shape->GetType() == b2Shape::e_polygon) {
        const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < polygon->m_count; ++i) {
            addMapped(polygon->m_vertices[i].x, polygon->m_vertices[i].y);
        }
    }
}

void OZPolygon::Translate(const OZVector2& v)
{
    for (OZVector2& p : mPoints) {
        p += v;
    }
}

void OZPolygon::Scale(const OZVector2& v)
{
    for (OZVector2& p : mPoints) {
        p.x *= v.x;
        p.y *= v.y;
    }
}

void OZPolygon::Divide(const OZVector2& v)
{
    // Both components of v must be non-zero, since nothing here guards the division.
    for (OZVector2& p : mPoints) {
        p.x /= v.x;
        p.y /= v.y;
    }
}

void OZPolygon::Rotate(const OZAngle& a)
{
    OZMatrix3 rotation = OZMatrix3::CreateRotation(a);
    for (OZVector2& p : mPoints) {
        p.TransformByMatrix3(rotation);
    }
}

bool OZPolygon::ReadJson(const Json::Value& value)
{
    // Null counts as success, so an absent value leaves the polygon as it was.
    if (value.isNull()) {
        return true;
    }
    if (!value.isArray()) {
        OZLogError("OZPolygon: JSON value is not an array of points; nothing read");
        return false;
    }
    unsigned skipped = 0;
    for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
        const Json::Value& element = value[i];
        // The size test must precede the indexing. Elements past the second are ignored: [1, 2, 9]
        // reads as (1, 2).
        if (element.isArray() && element.size() >= 2 && element[0].isNumeric() && element[1].isNumeric()) {
            mPoints.Append(
                OZVector2(static_cast<float>(element[0].asDouble()), static_cast<float>(element[1].asDouble())));
        } else {
            ++skipped;
        }
    }
    // Good points are already appended by now, so a false result can still leave the polygon
    // changed.
    if (skipped > 0) {
        OZLogError("OZPolygon: %u JSON elements are not [x, y] points; skipped", skipped);
        return false;
    }
    return true;
}

void OZPolygon::WriteJson(Json::Value& out) const
{
    out = Json::Value(Json::arrayValue);
    for (const OZVector2& p : mPoints) {
        Json::Value point;
        p.WriteJson(point);
        out.append(point);
    }
}

bool OZPolygon::ContainsPoint(const OZVector2& p) const
{
    const size_t count = mPoints.Size();
    if (count == 0) {
        return false;
    }
    // Seeding from the first point is why the empty case has to return earlier.
    float minX = mPoints[0].x;
    float maxX = minX;
    float minY = mPoints[0].y;
    float maxY = minY;
    for (const OZVector2& point : mPoints) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY) {
        return false;
    }
    bool inside = false;
    // i trails j by one and starts at the last point, so the closing edge is tested first.
    for (size_t j = 0, i = count - 1; j < count; i = j++) {
        const OZVector2& pj = mPoints[j];
        const OZVector2& pi = mPoints[i];
        // Counts edges crossed to the right of p. The two y tests differ only if pi.y and pj.y do,
        // so a horizontal edge never reaches the division, and a shared vertex is not counted
        // twice. For the square (0, 0), (4, 0), (4, 4), (0, 4) and p = (1, 2), the left edge
        // crosses at x = 0 (no toggle) and the right at x = 4 (toggle), giving inside.
        if ((p.y < pj.y) != (p.y < pi.y) && p.x < pj.x + (p.y - pj.y) * (pi.x - pj.x) / (pi.y - pj.y)) {
            inside = !inside;
        }
    }
    return inside;
}

bool OZPolygon::IsNearPoint(const OZVector2& p, float distance) const
{
    if (ContainsPoint(p)) {
        return true;
    }
    const size_t count = mPoints.Size();
    for (size_t i = 0; i < count; ++i) {
        if (OZMathUtils::IsPointNearSegment(mPoints[i], mPoints[(i + 1) % count], p, distance)) {
            return true;
        }
    }
    return false;
}

OZVector2 OZPolygon::GetClosestPoint(const OZVector2& p) const
{
    if (ContainsPoint(p)) {
        return p;
    }
    // Stays p when no edge yields a candidate, as with a one-point polygon, whose only edge has no
    // length.
    OZVector2 best = p;
    float bestDistance = 3.4028235e38f;
    const size_t count = mPoints.Size();
    for (size_t i = 0; i < count; ++i) {
        const OZVector2& a = mPoints[i];
        const OZVector2& b = mPoints[(i + 1) % count];
        if (a == b) {
            continue; // an edge of no length has no closest point of its own
        }
        const OZVector2 candidate = OZMathUtils::GetClosestPointOnSegment(a, b, p);
        // Squared lengths order the same as lengths, so no square root is needed.
        const float distance = (candidate - p).LengthSquared();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}
