/*
 * Answers overlap and containment questions for four kinds of shape, and moves and draws them.
 * Intersects hands a simple shape's own geometry to the matching test of the other area, so
 * neither side has to know the other's type. A collection first checks its bounds and then asks
 * its children until one answers yes. A polygon's world points and a collection's bounds are
 * derived data that must follow each move, because the tests read them rather than the position.
 */
#include "Code/Core/OZArea.h"

#include "Code/Core/Math/OZMathUtils.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZIDebugDrawer.h"

// Circle

bool OZCircleArea::Intersects(const OZArea& other) const
{
    return other.IntersectsCircle(mCenter, mRadius);
}

bool OZCircleArea::IntersectsRect(const OZRect& rect) const
{
    return OZMathUtils::RectIntersectsCircle(rect, mCenter, mRadius);
}

bool OZCircleArea::IntersectsCircle(const OZVector2& centre, float radius) const
{
    const float reach = mRadius + radius;
    // Comparing squares saves the square root. Radii 1 and 2 with centres 3 apart give 9 < 9, so
    // they do not meet.
    return (centre - mCenter).LengthSquared() < reach * reach;
}

bool OZCircleArea::IntersectsPolygon(const OZPolygon& polygon) const
{
    // OZPolyArea::IntersectsCircle makes the same call with the roles swapped, which keeps the
    // pair's answer equal in both orders.
    return polygon.IsNearPoint(mCenter, mRadius);
}

bool OZCircleArea::ContainsPoint(const OZVector2& point) const
{
    return (point - mCenter).LengthSquared() < mRadius * mRadius;
}

void OZCircleArea::DebugDraw(const OZColor& color) const
{
    if (gpDebugDrawer != nullptr) {
        gpDebugDrawer->DrawCircle(mCenter, color, false, mRadius);
    }
}

// Rectangle

bool OZRectArea::Intersects(const OZArea& other) const
{
    return other.IntersectsRect(mRect);
}

void OZRectArea::SetPosition(const OZVector2& position)
{
    // The stored rectangle begins at its low corner, so half the size is taken off: width 4
    // centred on x 10 starts at 8.
    mRect.x = position.x - mRect.width * 0.5f;
    mRect.y = position.y - mRect.height * 0.5f;
}

void OZRectArea::Translate(const OZVector2& delta)
{
    mRect.x += delta.x;
    mRect.y += delta.y;
}

bool OZRectArea::IntersectsRect(const OZRect& rect) const
{
    return OZMathUtils::RectsOverlap(mRect, rect);
}

bool OZRectArea::IntersectsCircle(const OZVector2& centre, float radius) const
{
    return OZMathUtils::RectIntersectsCircle(mRect, centre, radius);
}

bool OZRectArea::IntersectsPolygon(const OZPolygon& polygon) const
{
    // The rectangle becomes a four-point polygon, so that edges crossing without any corner inside
    // are found too.
    return OZMathUtils::PolygonsIntersect(OZMathUtils::RectCorners(mRect), polygon);
}

bool OZRectArea::ContainsPoint(const OZVector2& point) const
{
    return OZMathUtils::RectContainsPoint(mRect, point);
}

void OZRectArea::DebugDraw(const OZColor& color) const
{
    if (gpDebugDrawer != nullptr) {
        gpDebugDrawer->DrawRect(mRect, color);
    }
}

// Polygon

OZPolyArea::OZPolyArea(const OZVector2& position, const OZPolygon& localPoints)
    : mPosition(position), mLocalPoints(localPoints)
{
    RebuildWorldPoints();
}

void OZPolyArea::Set(const OZVector2& position, const OZPolygon& localPoints)
{
    mPosition = position;
    mLocalPoints = localPoints;
    RebuildWorldPoints();
}

void OZPolyArea::Rotate(const OZAngle& angle)
{
    // The local points themselves are turned, so successive rotations add up. The position is not
    // involved and stays the pivot in the world.
    mLocalPoints.Rotate(angle);
    RebuildWorldPoints();
}

void OZPolyArea::SetPosition(const OZVector2& position)
{
    mPosition = position;
    RebuildWorldPoints();
}

void OZPolyArea::Translate(const OZVector2& delta)
{
    mPosition += delta;
    RebuildWorldPoints();
}

// Must run after each change of mPosition or mLocalPoints, or the tests would use the old place.
// Starting again from the local points keeps rounding from repeated moves out of the shape.
void OZPolyArea::RebuildWorldPoints()
{
    mWorldPoints = mLocalPoints;
    mWorldPoints.Translate(mPosition);
}

bool OZPolyArea::Intersects(const OZArea& other) const
{
    return other.IntersectsPolygon(mWorldPoints);
}

bool OZPolyArea::IntersectsRect(const OZRect& rect) const
{
    return OZMathUtils::PolygonsIntersect(mWorldPoints, OZMathUtils::RectCorners(rect));
}

bool OZPolyArea::IntersectsCircle(const OZVector2& centre, float radius) const
{
    return mWorldPoints.IsNearPoint(centre, radius);
}

bool OZPolyArea::IntersectsPolygon(const OZPolygon& polygon) const
{
    return OZMathUtils::PolygonsIntersect(mWorldPoints, polygon);
}

bool OZPolyArea::ContainsPoint(const OZVector2& point) const
{
    return mWorldPoints.ContainsPoint(point);
}

void OZPolyArea::DebugDraw(const OZColor& color) const
{
    // The size test keeps an empty polygon's data pointer and a count of 0 from reaching the
    // drawer.
    if (gpDebugDrawer != nullptr && mWorldPoints.Size() > 0) {
        gpDebugDrawer->DrawPolygon(mWorldPoints.mPoints.Data(), static_cast<int>(mWorldPoints.Size()), color, false);
    }
}

// Collection

OZCollectionArea::OZCollectionArea(const OZVector2& position) : mPosition(position), mBounds(OZRect::Zero) {}

OZCollectionArea::~OZCollectionArea()
{
    // The array holds plain pointers to children made with new in AddCircle, so they have to be
    // deleted explicitly.
    mAreas.DeleteAll();
}

// The centre is taken as given, in the same space as the bounds; mPosition is not added. Centre
// (10, 10) with radius 2 adds the square from (8, 8) to (12, 12).
void OZCollectionArea::AddCircle(const OZVector2& centre, float radius)
{
    mAreas.Append(new OZCircleArea(centre, radius));
    mBounds.Union(OZRect(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius));
}

void OZCollectionArea::RemoveAll()
{
    // With the position back at zero, the next SetPosition moves later children by the full new
    // position.
    mPosition = OZVector2::Zero;
    mBounds = OZRect::Zero;
    mAreas.DeleteAll();
}

// Does not look at the bounds itself; Intersects does that before calling. Children are tried in
// the order they were added, and an empty collection gives -1.
int OZCollectionArea::FindIntersectingChild(const OZArea& other) const
{
    for (size_t i = 0; i < mAreas.Size(); ++i) {
        if (mAreas[i]->Intersects(other)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool OZCollectionArea::Intersects(const OZArea& other) const
{
    // The other area is asked about the bounds because its shape is unknown here. If it is a
    // collection as well, it tests its own bounds and children against this rectangle.
    return other.IntersectsRect(mBounds) && FindIntersectingChild(other) >= 0;
}

void OZCollectionArea::SetPosition(const OZVector2& position)
{
    // Turned into a relative move so that the children keep their offsets: from (5, 5) to (8, 5),
    // everything shifts by (3, 0).
    Translate(position - mPosition);
}

void OZCollectionArea::Translate(const OZVector2& delta)
{
    mPosition += delta;
    for (OZArea* area : mAreas) {
        area->Translate(delta);
    }
    // The bounds shift by the same delta as the children; left behind, they would reject areas
    // that do meet a child.
    mBounds.x += delta.x;
    mBounds.y += delta.y;
}

bool OZCollectionArea::IntersectsRect(const OZRect& rect) const
{
    if (!OZMathUtils::RectsOverlap(mBounds, rect)) {
        return false;
    }
    // Overlapping the bounds is not enough, since they also cover the gaps between children.
    for (const OZArea* area : mAreas) {
        if (area->IntersectsRect(rect)) {
            return true;
        }
    }
    return false;
}

bool OZCollectionArea::IntersectsCircle(const OZVector2& centre, float radius) const
{
    if (!OZMathUtils::RectIntersectsCircle(mBounds, centre, radius)) {
        return false;
    }
    for (const OZArea* area : mAreas) {
        if (area->IntersectsCircle(centre, radius)) {
            return true;
        }
    }
    return false;
}

bool OZCollectionArea::IntersectsPolygon(const OZPolygon& polygon) const
{
    // The bounds go through the polygon test as corners, which also turns away a polygon without
    // points.
    if (!OZMathUtils::PolygonsIntersect(OZMathUtils::RectCorners(mBounds), polygon)) {
        return false;
    }
    for (const OZArea* area : mAreas) {
        if (area->IntersectsPolygon(polygon)) {
            return true;
        }
    }
    return false;
}

bool OZCollectionArea::ContainsPoint(const OZVector2& point) const
{
    // The bounds test is inclusive while a circle child's is strict, so a point on the border can
    // pass here and still be refused below.
    if (!OZMathUtils::RectContainsPoint(mBounds, point)) {
        return false;
    }
    for (const OZArea* area : mAreas) {
        if (area->ContainsPoint(point)) {
            return true;
        }
    }
    return false;
}

void OZCollectionArea::DebugDraw(const OZColor&) const
{
    for (const OZArea* area : mAreas) {
        area->DebugDraw(OZColor::Yellow);
    }
    // The children check the drawer themselves, so this test guards just the bounds.
    if (gpDebugDrawer != nullptr) {
        gpDebugDrawer->DrawRect(mBounds, OZColor::Red);
    }
}
