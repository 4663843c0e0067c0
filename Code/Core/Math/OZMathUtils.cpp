/*
 * Computes plane geometry in floats and seeds the C library's random generator. The overlap tests
 * build on each other: signs of cross products decide whether segments meet, segments decide
 * whether polygons meet, and clamping a point into a rectangle decides whether a circle reaches
 * it. The functions keep no state of their own; only the seeding has an effect beyond the result.
 */
#include "Code/Core/Math/OZMathUtils.h"

#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// Which side of the line a-b the point c lies on: > 0 left, < 0 right, 0 on it.
float Orientation(const OZVector2& a, const OZVector2& b, const OZVector2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// For c collinear with a-b: whether c lies within the segment's bounding box.
bool WithinSegmentBox(const OZVector2& a, const OZVector2& b, const OZVector2& c)
{
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

// Reduces an orientation to -1, 0 or 1, so that two sides can be compared with != whatever the
// size of the cross products.
int Sign(float value)
{
    return (value > 0.0f) - (value < 0.0f);
}

} // namespace

unsigned int OZMathUtils::SeedRandomWithTime()
{
    // The clock counts whole seconds here, so two calls within the same second start the same
    // sequence.
    unsigned int seed = static_cast<unsigned int>(time(nullptr));
    srand(seed);
    return seed;
}

void OZMathUtils::SeedRandom(unsigned int seed)
{
    srand(seed);
}

OZVector2 OZMathUtils::GetClosestPointOnSegment(const OZVector2& a, const OZVector2& b, const OZVector2& p)
{
    const OZVector2 ab = b - a;
    const float lengthSquared = ab.LengthSquared();
    if (lengthSquared == 0.0f) {
        return a;
    }
    // ab is not normalised, so dividing by the squared length gives a fraction of the segment
    // without a square root. For a (0, 0), b (4, 0) and p (1, 3), t is 4 / 16 = 0.25 and the
    // result is (1, 0).
    float t = (p - a).Dot(ab) / lengthSquared;
    t = std::min(1.0f, std::max(0.0f, t));
    return a + ab * t;
}

void OZMathUtils::ProjectPointOnSegment(const OZVector2& a, const OZVector2& b, const OZVector2& p, OZVector2& out)
{
    const OZVector2 ab = b - a;
    const float length = ab.Length();
    if (length == 0.0f) {
        out = a;
        return;
    }
    const OZVector2 direction = ab / length;
    // With a unit direction, s is a distance from a and can be compared with the length. For a
    // segment from (0, 0) to (4, 0) and p (5, 3), s is 5, so the result is exactly b.
    const float s = (p - a).Dot(direction);
    if (s <= 0.0f) {
        out = a;
    } else if (s >= length) {
        out = b;
    } else {
        out = a + direction * s;
    }
}

bool OZMathUtils::IsPointNearSegment(const OZVector2& a, const OZVector2& b, const OZVector2& p, float distance)
{
    // Without this test the projection would return a, and a point close to it would count as
    // near.
    if (a == b) {
        return false;
    }
    OZVector2 projected;
    ProjectPointOnSegment(a, b, p, projected);
    return (p - projected).LengthSquared() < distance * distance;
}

bool OZMathUtils::ClipPolygon(const OZPolygon& subject, const OZPolygon& clip, OZPolygon& out)
{
    // The working polygon starts as the whole subject and is cut by one clip edge per pass. A clip
    // polygon without points cuts nothing.
    out.mPoints = subject.mPoints;
    if (clip.Size() == 0) {
        return out.Size() > 0;
    }
    // Starting from the last point makes the closing edge of the clip polygon the first one used.
    OZVector2 cp1 = clip[clip.Size() - 1];
    for (size_t c = 0; c < clip.Size(); ++c) {
        const OZVector2 cp2 = clip[c];
        // An earlier edge may have removed everything; going on would index the last point of an
        // empty array below.
        if (out.Size() == 0) {
            return false;
        }
        // Each pass reads the previous result and writes a new one, so the points are moved out
        // before the output is refilled.
        const OZArray<OZVector2> input = std::move(out.mPoints);
        out.mPoints.Clear();
        // True strictly to the left of the line cp1-cp2, which is the inner side when the clip
        // polygon runs counter-clockwise.
        auto inside = [&](const OZVector2& p) {
            return (cp2.x - cp1.x) * (p.y - cp1.y) > (cp2.y - cp1.y) * (p.x - cp1.x);
        };
        // Meets the two infinite lines by determinants. It is called only when s and e lie on
        // different sides, so the lines are not parallel and the divisor is not zero in exact
        // arithmetic. Clip edge (0, 0)-(2, 0) with s (1, -1) and e (1, 1) gives n1 0, n2 2 and k
        // 0.25, hence (1, 0).
        auto intersection = [&](const OZVector2& s, const OZVector2& e) {
            const OZVector2 dc = cp1 - cp2;
            const OZVector2 dp = s - e;
            const float n1 = cp1.x * cp2.y - cp1.y * cp2.x;
            const float n2 = s.x * e.y - s.y * e.x;
            const float k = 1.0f / (dc.x * dp.y - dc.y * dp.x);
            return OZVector2((n1 * dp.x - n2 * dc.x) * k, (n1 * dp.y - n2 * dc.y) * k);
        };
        OZVector2 s = input[input.Size() - 1];
        for (size_t i = 0; i < input.Size(); ++i) {
            const OZVector2 e = input[i];
            // Entering adds the crossing and then the end point, staying inside adds the end
            // point, leaving adds only the crossing. This order keeps the outline connected.
            if (inside(e)) {
                if (!inside(s)) {
                    out.mPoints.Append(intersection(s, e));
                }
                out.mPoints.Append(e);
            } else if (inside(s)) {
                out.mPoints.Append(intersection(s, e));
            }
            s = e;
        }
        cp1 = cp2;
    }
    return out.Size() > 0;
}

OZVector2 OZMathUtils::computeCentroid(const OZPolygon& points, float* outArea)
{
    if (points.Size() < 3) {
        if (outArea != nullptr) {
            *outArea = 0.0f;
        }
        return OZVector2::Zero;
    }
    float area = 0.0f;
    float cx = 0.0f;
    float cy = 0.0f;
    const float third = 0.33333334f;
    for (size_t i = 0; i < points.Size(); ++i) {
        const OZVector2& p = points[i];
        const OZVector2& q = points[(i + 1) % points.Size()];
        // Signed area of the triangle origin-p-q; its centroid is (p + q) / 3, weighted by that
        // area in the sums. For the unit square the areas add up to 1 and cx to 0.5.
        const float e = (p.x * q.y - p.y * q.x) * 0.5f;
        area += e;
        cx += e * third * (p.x + q.x);
        cy += e * third * (p.y + q.y);
    }
    if (area > 1.1920929e-7f) {
        if (outArea != nullptr) {
            *outArea = area;
        }
        return OZVector2(cx / area, cy / area);
    }
    if (outArea != nullptr) {
        *outArea = 0.0f;
    }
    return OZVector2(cx, cy);
}

bool OZMathUtils::SegmentsIntersect(const OZVector2& a1, const OZVector2& a2, const OZVector2& b1, const OZVector2& b2)
{
    const int o1 = Sign(Orientation(a1, a2, b1));
    const int o2 = Sign(Orientation(a1, a2, b2));
    const int o3 = Sign(Orientation(b1, b2, a1));
    const int o4 = Sign(Orientation(b1, b2, a2));
    // Each segment has its ends on different sides of the other's line. A zero differs from 1 and
    // -1, so an end touching the other segment also passes here.
    if (o1 != o2 && o3 != o4) {
        return true;
    }
    // Collinear segments have four zeros and need the box test: (0, 0)-(2, 0) meets (1, 0)-(3, 0),
    // but not (3, 0)-(4, 0).
    return (o1 == 0 && WithinSegmentBox(a1, a2, b1)) || (o2 == 0 && WithinSegmentBox(a1, a2, b2)) ||
           (o3 == 0 && WithinSegmentBox(b1, b2, a1)) || (o4 == 0 && WithinSegmentBox(b1, b2, a2));
}

bool OZMathUtils::PolygonsIntersect(const OZPolygon& a, const OZPolygon& b)
{
    if (a.Size() == 0 || b.Size() == 0) {
        return false;
    }
    for (size_t i = 0; i < a.Size(); ++i) {
        const OZVector2& a1 = a[i];
        const OZVector2& a2 = a[(i + 1) % a.Size()];
        for (size_t j = 0; j < b.Size(); ++j) {
            if (SegmentsIntersect(a1, a2, b[j], b[(j + 1) % b.Size()])) {
                return true;
            }
        }
    }
    // No edges meet: either one lies wholly inside the other, or they are apart.
    return b.ContainsPoint(a[0]) || a.ContainsPoint(b[0]);
}

bool OZMathUtils::RectsOverlap(const OZRect& a, const OZRect& b)
{
    // Negates separation on either axis. The comparisons are strict, so a right edge at 1 and a
    // left edge at 1 still overlap.
    return !(a.y + a.height < b.y || a.y > b.y + b.height) && !(a.x + a.width < b.x || a.x > b.x + b.width);
}

bool OZMathUtils::RectContainsPoint(const OZRect& rect, const OZVector2& p)
{
    return rect.x <= p.x && p.x <= rect.x + rect.width && rect.y <= p.y && p.y <= rect.y + rect.height;
}

OZVector2 OZMathUtils::ClosestPointInRect(const OZRect& rect, const OZVector2& p)
{
    return OZVector2(std::min(std::max(p.x, rect.x), rect.x + rect.width),
                     std::min(std::max(p.y, rect.y), rect.y + rect.height));
}

bool OZMathUtils::RectIntersectsCircle(const OZRect& rect, const OZVector2& centre, float radius)
{
    // A centre inside the rectangle is its own nearest point, giving distance 0, so a radius of 0
    // is the one that still fails.
    return (ClosestPointInRect(rect, centre) - centre).LengthSquared() < radius * radius;
}

OZPolygon OZMathUtils::RectCorners(const OZRect& rect)
{
    // The corners run in the direction that gives a positive area in computeCentroid.
    return OZPolygon{OZVector2(rect.x, rect.y), OZVector2(rect.x + rect.width, rect.y),
                     OZVector2(rect.x + rect.width, rect.y + rect.height), OZVector2(rect.x, rect.y + rect.height)};
}
