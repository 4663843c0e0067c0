/*
 * Tests shape and material numbers against Box2D's limits before a shape is built, and answers
 * with a reason text that is empty on success. The checks run from cheap to costly: counts first,
 * then the range of each point, then distances, and for polygons a rehearsal of Box2D's own hull
 * and area sums. Later steps lean on the earlier ones, since the hull walk and its fixed array
 * need a count of 3 to 8 and finite points. Nothing is kept between calls.
 */
#include "Code/Scene/OZPhysicsShapeCheck.h"

#include <cfloat>
#include <cmath>

namespace {

// Sizes the hull array in CheckPolygon, and CreateFixture copies accepted points into an array of
// b2_maxPolygonVertices, so this must not exceed Box2D's own limit.
constexpr int kMaxPolygonVertices = 8;
constexpr float kMinDistanceSquared = OZPhysicsShapeCheck::kMinDistance * OZPhysicsShapeCheck::kMinDistance;

bool UsableValue(float value)
{
    return std::isfinite(value) && std::fabs(value) <= OZPhysicsShapeCheck::kMaxCoordinate;
}

/// Box2D's own cross product and length, term by term, so that the hull below
/// makes the same decisions as b2PolygonShape::Set.
float Cross(const OZVector2& a, const OZVector2& b)
{
    return a.x * b.y - a.y * b.x;
}

float LengthSquared(const OZVector2& v)
{
    return v.x * v.x + v.y * v.y;
}

} // namespace

bool OZPhysicsShapeCheck::IsUsablePoint(const OZVector2& point)
{
    return UsableValue(point.x) && UsableValue(point.y);
}

OZString OZPhysicsShapeCheck::CheckPolygon(const OZVector2* points, int count)
{
    if (count < 3) {
        return OZString().Format("a polygon of %d points, 3 at least,", count);
    }
    if (count > kMaxPolygonVertices) {
        return OZString().Format("a polygon of %d points, %d at most,", count, kMaxPolygonVertices);
    }
    for (int i = 0; i < count; ++i) {
        if (!IsUsablePoint(points[i])) {
            return OZString().Format("a polygon with a point out of range (%g, %g)", points[i].x, points[i].y);
        }
    }
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            // Written as a negated greater-than, so a distance of exactly kMinDistance is refused
            // too.
            if (!(LengthSquared(points[j] - points[i]) > kMinDistanceSquared)) {
                return OZString().Format("a polygon with points %d and %d closer than %g", i, j, kMinDistance);
            }
        }
    }

    // The gift wrap of b2PolygonShape::Set: from the rightmost (then lowest)
    // point, always the next point clockwise-most, the farther one when in line.
    int i0 = 0;
    float x0 = points[0].x;
    for (int i = 1; i < count; ++i) {
        float x = points[i].x;
        if (x > x0 || (x == x0 && points[i].y < points[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[kMaxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        // The walk has to be back at i0 within count corners. With 8 points a ninth would be
        // written past the end of hull, so a walk that misses its start ends here.
        if (m >= count) {
            return OZString().Format("a degenerate polygon");
        }
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < count; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            OZVector2 r = points[ie] - points[hull[m]];
            OZVector2 v = points[j] - points[hull[m]];
            float c = Cross(r, v);
            // A negative cross product means j lies clockwise of the candidate: with r (1, 0) and
            // v (0, -1) it is 1 * -1 - 0 * 0 = -1, so j takes over.
            if (c < 0.0f) {
                ie = j;
            }
            if (c == 0.0f && LengthSquared(v) > LengthSquared(r)) {
                ie = j;
            }
        }
        ++m;
        ih = ie;
        if (ie == i0) {
            break;
        }
    }
    if (m < 3) {
        return OZString().Format("a polygon of points in a line");
    }

    // The area as b2PolygonShape computes it (a fan from the first corner),
    // with room to spare above Box2D's limit of FLT_EPSILON.
    const OZVector2 s = points[hull[0]];
    float area = 0.0f;
    for (int i = 0; i < m; ++i) {
        OZVector2 e1 = points[hull[i]] - s;
        OZVector2 e2 = (i + 1 < m ? points[hull[i + 1]] : points[hull[0]]) - s;
        // For a unit square walked from (1, 0) the four terms are 0, 0.5, 0.5 and 0, an area of 1;
        // the first and last are flat because one side has no length.
        area += 0.5f * Cross(e1, e2);
    }
    if (!(area > 4.0f * FLT_EPSILON) || !std::isfinite(area)) {
        return OZString().Format("a polygon of points nearly in a line (area %g)", area);
    }
    return OZString();
}

OZString OZPhysicsShapeCheck::CheckChain(const OZVector2* points, int count, bool loop)
{
    const int least = loop ? 3 : 2;
    const char* kind = loop ? "a chain loop" : "a chain";
    if (points == nullptr || count < least) {
        return OZString().Format("%s of %d points, %d at least,", kind, points == nullptr ? 0 : count, least);
    }
    for (int i = 0; i < count; ++i) {
        if (!IsUsablePoint(points[i])) {
            return OZString().Format("%s with a point out of range (%g, %g)", kind, points[i].x, points[i].y);
        }
    }
    // An open chain of 4 points has 3 neighbouring pairs, a loop has 4: its last pair is 3 and (3
    // + 1) % 4 = 0.
    const int pairs = loop ? count : count - 1;
    for (int i = 0; i < pairs; ++i) {
        const int next = (i + 1) % count;
        if (!(LengthSquared(points[next] - points[i]) > kMinDistanceSquared)) {
            return OZString().Format("%s with points %d and %d closer than %g", kind, i, next, kMinDistance);
        }
    }
    return OZString();
}

OZString OZPhysicsShapeCheck::CheckCircle(const OZVector2& centre, float radius)
{
    if (!IsUsablePoint(centre) || !UsableValue(radius) || !(radius > 0.0f)) {
        return OZString().Format("a circle of radius %g at (%g, %g)", radius, centre.x, centre.y);
    }
    return OZString();
}

OZString OZPhysicsShapeCheck::CheckBox(const OZVector2& centre, float halfWidth, float halfHeight)
{
    // The caller passes half extents, so the least is 0.0025, which makes a full side of 0.005.
    const float least = 0.5f * kMinDistance;
    if (!IsUsablePoint(centre) || !UsableValue(halfWidth) || !UsableValue(halfHeight) || !(halfWidth >= least) ||
        !(halfHeight >= least)) {
        return OZString().Format("a box of size (%g, %g)", 2.0f * halfWidth, 2.0f * halfHeight);
    }
    return OZString();
}

OZString OZPhysicsShapeCheck::CheckEdge(const OZVector2& from, const OZVector2& to)
{
    if (!IsUsablePoint(from) || !IsUsablePoint(to) || !(LengthSquared(to - from) > kMinDistanceSquared)) {
        return OZString().Format("an edge from (%g, %g) to (%g, %g)", from.x, from.y, to.x, to.y);
    }
    return OZString();
}

OZString OZPhysicsShapeCheck::CheckMaterial(float density, float friction, float restitution)
{
    // Restitution has only to be finite; a negative one passes.
    if (!std::isfinite(density) || !std::isfinite(friction) || !std::isfinite(restitution) || density < 0.0f ||
        friction < 0.0f) {
        return OZString().Format("a fixture of density %g, friction %g, restitution %g", density, friction,
                                 restitution);
    }
    return OZString();
}
