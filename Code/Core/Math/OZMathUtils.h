#pragma once

#include "Code/Core/OZVector2.h"

class OZPolygon;
class OZRect;

/// Free geometric functions of the engine: segments, polygon clipping and
/// centroids, the overlap tests the hit-test areas share, and the seeding of the
/// process's standard random generator. Plain float arithmetic; any thread, except
/// that the seeding functions change process-wide state.
class OZMathUtils {
public:
    /// Seeds srand with the current time in seconds and returns that seed, so the
    /// same sequence can be started again with SeedRandom.
    static unsigned int SeedRandomWithTime();
    /// srand(seed).
    static void SeedRandom(unsigned int seed);

    /// The point of segment a-b nearest p: a + (b - a) t with t clamped to [0, 1];
    /// a when the segment has no length.
    static OZVector2 GetClosestPointOnSegment(const OZVector2& a, const OZVector2& b, const OZVector2& p);
    /// p projected on segment a-b, clamped to its ends; a when the segment has no length.
    static void ProjectPointOnSegment(const OZVector2& a, const OZVector2& b, const OZVector2& p, OZVector2& out);
    /// Whether p is closer than `distance` to segment a-b (strictly). A segment of
    /// no length is never near anything.
    static bool IsPointNearSegment(const OZVector2& a, const OZVector2& b, const OZVector2& p, float distance);

    /// Clips `subject` by a convex, counter-clockwise `clip` polygon (Sutherland-
    /// Hodgman; points exactly on a clip edge count as outside). `out` is replaced
    /// by the result; false when nothing is left.
    static bool ClipPolygon(const OZPolygon& subject, const OZPolygon& clip, OZPolygon& out);
    /// Centroid and area of a counter-clockwise polygon by a triangle fan about the
    /// origin. When the area is not above the float epsilon (clockwise or
    /// degenerate polygons) `*outArea` is 0 and the undivided sums come back.
    /// Fewer than three points give (0, 0) and area 0. `outArea` may be null.
    static OZVector2 computeCentroid(const OZPolygon& points, float* outArea);

    /// Whether two closed segments share a point (touching ends and collinear
    /// overlaps count).
    static bool SegmentsIntersect(const OZVector2& a1, const OZVector2& a2, const OZVector2& b1, const OZVector2& b2);
    /// Whether two polygons overlap: an edge of one crosses or touches an edge of
    /// the other, or one holds a point of the other. Empty polygons overlap nothing.
    static bool PolygonsIntersect(const OZPolygon& a, const OZPolygon& b);
    /// Whether two rectangles overlap; touching edges count.
    static bool RectsOverlap(const OZRect& a, const OZRect& b);
    /// Inclusive containment of a point in a rectangle.
    static bool RectContainsPoint(const OZRect& rect, const OZVector2& p);
    /// The point of the rectangle nearest p: p clamped into it on each axis.
    static OZVector2 ClosestPointInRect(const OZRect& rect, const OZVector2& p);
    /// Whether a circle reaches into a rectangle: the squared distance from the
    /// centre to the rectangle's nearest point is below radius squared.
    static bool RectIntersectsCircle(const OZRect& rect, const OZVector2& centre, float radius);
    /// The corners (x, y), (x + w, y), (x + w, y + h), (x, y + h).
    static OZPolygon RectCorners(const OZRect& rect);
};
