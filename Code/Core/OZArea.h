#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"

class OZAngle;
class OZColor;

/// A 2-D hit-test shape of an actor: a circle, a rectangle, a polygon, or a
/// collection of child areas. Intersects dispatches twice: an area asks the other
/// to test itself against its own concrete shape, so every pair answers the same
/// in both orders. Edges that touch count as overlap for rectangles; circle tests
/// are strict (circles of radius 1 exactly 2 apart do not meet). Main thread.
class OZArea {
public:
    OZArea() = default;
    virtual ~OZArea() = default;

    /// Whether this area and the other overlap.
    virtual bool Intersects(const OZArea& other) const = 0;
    virtual OZVector2 GetPosition() const = 0;
    virtual void SetPosition(const OZVector2& position) = 0;
    virtual void Translate(const OZVector2& delta) = 0;
    virtual bool IntersectsRect(const OZRect& rect) const = 0;
    virtual bool IntersectsCircle(const OZVector2& centre, float radius) const = 0;
    virtual bool IntersectsPolygon(const OZPolygon& polygon) const = 0;
    virtual bool ContainsPoint(const OZVector2& point) const = 0;
    /// Draws the outline through the debug drawer (nothing when none is set).
    virtual void DebugDraw(const OZColor& color) const = 0;

protected:
    OZArea(const OZArea&) = default;
    OZArea& operator=(const OZArea&) = default;
};

/// A circle; its position is the centre.
class OZCircleArea : public OZArea {
public:
    OZCircleArea(const OZVector2& centre, float radius) : mCenter(centre), mRadius(radius) {}
    OZCircleArea(const OZCircleArea&) = default;
    OZCircleArea& operator=(const OZCircleArea&) = default;
    void Set(const OZVector2& centre, float radius)
    {
        mCenter = centre;
        mRadius = radius;
    }
    float GetRadius() const { return mRadius; }

    bool Intersects(const OZArea& other) const override;
    OZVector2 GetPosition() const override { return mCenter; }
    void SetPosition(const OZVector2& position) override { mCenter = position; }
    void Translate(const OZVector2& delta) override { mCenter += delta; }
    bool IntersectsRect(const OZRect& rect) const override;
    bool IntersectsCircle(const OZVector2& centre, float radius) const override;
    bool IntersectsPolygon(const OZPolygon& polygon) const override;
    bool ContainsPoint(const OZVector2& point) const override;
    void DebugDraw(const OZColor& color) const override;

    OZVector2 mCenter;
    float mRadius;
};

/// An axis-aligned rectangle; its position is the rectangle's centre.
class OZRectArea : public OZArea {
public:
    OZRectArea(const OZVector2& origin, const OZSize& size) : mRect(origin, size) {}
    explicit OZRectArea(const OZRect& rect) : mRect(rect) {}
    OZRectArea(const OZRectArea&) = default;
    OZRectArea& operator=(const OZRectArea&) = default;
    const OZRect& GetRect() const { return mRect; }

    bool Intersects(const OZArea& other) const override;
    OZVector2 GetPosition() const override { return mRect.GetCenter(); }
    /// Moves the rectangle so that its centre is `position`.
    void SetPosition(const OZVector2& position) override;
    void Translate(const OZVector2& delta) override;
    bool IntersectsRect(const OZRect& rect) const override;
    bool IntersectsCircle(const OZVector2& centre, float radius) const override;
    bool IntersectsPolygon(const OZPolygon& polygon) const override;
    /// Inclusive: the corners belong to the rectangle.
    bool ContainsPoint(const OZVector2& point) const override;
    void DebugDraw(const OZColor& color) const override;

    OZRect mRect;
};

/// A polygon given in local points about a position; the world points are the
/// local ones moved by the position, rebuilt after every change.
class OZPolyArea : public OZArea {
public:
    OZPolyArea(const OZVector2& position, const OZPolygon& localPoints);
    OZPolyArea(const OZPolyArea&) = default;
    OZPolyArea& operator=(const OZPolyArea&) = default;
    /// Replaces the position and the local points.
    void Set(const OZVector2& position, const OZPolygon& localPoints);
    /// Rotates the local points about the local origin.
    void Rotate(const OZAngle& angle);
    const OZPolygon& GetLocalPoints() const { return mLocalPoints; }
    const OZPolygon& GetWorldPoints() const { return mWorldPoints; }

    bool Intersects(const OZArea& other) const override;
    OZVector2 GetPosition() const override { return mPosition; }
    void SetPosition(const OZVector2& position) override;
    void Translate(const OZVector2& delta) override;
    bool IntersectsRect(const OZRect& rect) const override;
    bool IntersectsCircle(const OZVector2& centre, float radius) const override;
    bool IntersectsPolygon(const OZPolygon& polygon) const override;
    bool ContainsPoint(const OZVector2& point) const override;
    void DebugDraw(const OZColor& color) const override;

private:
    void RebuildWorldPoints();

    OZVector2 mPosition;
    OZPolygon mLocalPoints;
    OZPolygon mWorldPoints;
};

/// Child areas that move together, with bounds as a cheap first test: an area
/// that misses the bounds misses every child. Owns and deletes its children.
/// The bounds start as the zero rectangle and only grow, so they always hold
/// the point where they started.
class OZCollectionArea : public OZArea {
public:
    explicit OZCollectionArea(const OZVector2& position);
    ~OZCollectionArea() override;
    OZCollectionArea(const OZCollectionArea&) = delete;
    OZCollectionArea& operator=(const OZCollectionArea&) = delete;

    /// Appends a circle child and grows the bounds by its bounding square.
    void AddCircle(const OZVector2& centre, float radius);
    /// Deletes every child; position and bounds back to zero.
    void RemoveAll();
    /// Index of the first child that intersects the other area, else -1.
    int FindIntersectingChild(const OZArea& other) const;
    const OZRect& GetBounds() const { return mBounds; }
    const OZArray<OZArea*>& GetAreas() const { return mAreas; }

    bool Intersects(const OZArea& other) const override;
    OZVector2 GetPosition() const override { return mPosition; }
    void SetPosition(const OZVector2& position) override;
    /// Moves the position, every child and the bounds.
    void Translate(const OZVector2& delta) override;
    bool IntersectsRect(const OZRect& rect) const override;
    bool IntersectsCircle(const OZVector2& centre, float radius) const override;
    bool IntersectsPolygon(const OZPolygon& polygon) const override;
    bool ContainsPoint(const OZVector2& point) const override;
    /// Every child in yellow, then the bounds in red; the colour is not used.
    void DebugDraw(const OZColor& color) const override;

private:
    OZVector2 mPosition;
    OZRect mBounds;
    OZArray<OZArea*> mAreas;
};
