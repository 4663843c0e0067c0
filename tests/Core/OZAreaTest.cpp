/*
 * Checks intersection, containment, movement and debug drawing of circle, rectangle, polygon and
 * collection areas. The tables hold makers instead of areas, so a row builds fresh objects when it
 * runs. Pairs are tried both ways round because an area answers by calling a typed test on the
 * other one, so the two orders can run different code. A spy area shows which typed tests a
 * collection asks for, and a recording drawer turns draw calls into text.
 */
#include "Code/Core/OZArea.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZIDebugDrawer.h"
#include "Code/Core/OZRect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using AreaMaker = std::function<std::unique_ptr<OZArea>()>;

AreaMaker Circle(float x, float y, float r)
{
    // Captures by value, because the maker runs after these parameters are gone.
    return [=] { return std::unique_ptr<OZArea>(new OZCircleArea(OZVector2(x, y), r)); };
}
AreaMaker Rect(float x, float y, float w, float h)
{
    return [=] { return std::unique_ptr<OZArea>(new OZRectArea(OZRect(x, y, w, h))); };
}
// The points are relative to (x, y), not world positions.
AreaMaker Poly(float x, float y, OZPolygon local)
{
    return [=] { return std::unique_ptr<OZArea>(new OZPolyArea(OZVector2(x, y), local)); };
}
// Two circles of radius 1 at (0, 0) and (10, 0): bounds (-1, -1) to (11, 1).
AreaMaker Pair()
{
    return [] {
        auto collection = std::make_unique<OZCollectionArea>(OZVector2::Zero);
        collection->AddCircle(OZVector2(0, 0), 1);
        collection->AddCircle(OZVector2(10, 0), 1);
        return std::unique_ptr<OZArea>(collection.release());
    };
}

const OZPolygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// The slanted side lies on x + y = 4, which settles several rows below: (1, 1) sums to 2 and is
// inside, (3, 3) sums to 6 and is outside.
const OZPolygon kTriangle{{0, 0}, {4, 0}, {0, 4}};

struct PairCase {
    const char* mName;
    AreaMaker mA;
    AreaMaker mB;
    bool mExpected;
};

TEST(OZAreaTest, IntersectionsAgreeInBothOrders)
{
    // Touching counts for two rectangles but not for a circle: with radii 1 + 1, centres exactly 2
    // apart miss. The corner rows turn on the distance from (11, 11) to (10, 10), about 1.414,
    // between radii 1.4 and 1.5. The circles at y = -0.5 lie 0.5 below the triangle's edge, so 0.6
    // reaches and 0.4 does not. The unit square at (3, 3) lies within the triangle's bounding box
    // but past its slanted side, so a test of bounds alone would get it wrong.
    const PairCase cases[] = {
        {"circles exactly 2 apart", Circle(0, 0, 1), Circle(2, 0, 1), false},
        {"circles 1.999 apart", Circle(0, 0, 1), Circle(1.999f, 0, 1), true},
        {"rects touching edges", Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), true},
        {"rects apart", Rect(0, 0, 10, 10), Rect(10.01f, 0, 5, 5), false},
        {"rect inside rect", Rect(0, 0, 10, 10), Rect(2, 2, 1, 1), true},
        {"circle touching rect side", Circle(12, 5, 2), Rect(0, 0, 10, 10), false},
        {"circle reaching into rect", Circle(12, 5, 2.01f), Rect(0, 0, 10, 10), true},
        {"circle near rect corner", Circle(11, 11, 1.5f), Rect(0, 0, 10, 10), true},
        {"circle off rect corner", Circle(11, 11, 1.4f), Rect(0, 0, 10, 10), false},
        {"circle centre inside polygon", Circle(1, 1, 0.1f), Poly(0, 0, kTriangle), true},
        {"circle near polygon edge", Circle(2, -0.5f, 0.6f), Poly(0, 0, kTriangle), true},
        {"circle off polygon edge", Circle(2, -0.5f, 0.4f), Poly(0, 0, kTriangle), false},
        {"circle near moved polygon", Circle(12, -0.5f, 0.6f), Poly(10, 0, kTriangle), true},
        {"rect crossing polygon", Rect(3, -1, 2, 2), Poly(0, 0, kTriangle), true},
        {"rect holding polygon", Rect(-1, -1, 10, 10), Poly(0, 0, kTriangle), true},
        {"polygon holding rect", Rect(0.5f, 0.5f, 0.5f, 0.5f), Poly(0, 0, kTriangle), true},
        {"rect beyond polygon hypotenuse", Rect(3, 3, 2, 2), Poly(0, 0, kTriangle), false},
        {"polygons crossing", Poly(0, 0, kTriangle), Poly(3.5f, -0.5f, kUnitSquare), true},
        {"polygon inside polygon", Poly(0, 0, kTriangle), Poly(0.5f, 0.5f, kUnitSquare), true},
        {"polygons apart", Poly(0, 0, kTriangle), Poly(3, 3, kUnitSquare), false},
        {"collection: gap between children", Pair(), Circle(5, 0, 1), false},
        {"collection: second child", Pair(), Circle(10, 1.5f, 1), true},
        {"collection: outside bounds", Pair(), Circle(5, 5, 1), false},
        {"collection: rect over one child", Pair(), Rect(-2, -2, 1.5f, 4), true},
        {"collection: rect in the gap", Pair(), Rect(3, -1, 4, 2), false},
        {"collection: polygon over a child", Pair(), Poly(9.5f, -0.5f, kUnitSquare), true},
        {"collection: polygon in the gap", Pair(), Poly(4.5f, -0.5f, kUnitSquare), false},
        {"collection against collection", Pair(), Pair(), true},
    };
    for (const PairCase& c : cases) {
        std::unique_ptr<OZArea> a = c.mA();
        std::unique_ptr<OZArea> b = c.mB();
        EXPECT_EQ(a->Intersects(*b), c.mExpected) << c.mName << " (a with b)";
        EXPECT_EQ(b->Intersects(*a), c.mExpected) << c.mName << " (b with a)";
    }
}

TEST(OZAreaTest, ContainsPoint)
{
    struct Case {
        const char* mName;
        AreaMaker mArea;
        OZVector2 mPoint;
        bool mExpected;
    };
    // A circle leaves out its rim while a rectangle includes its edges. Polygon points are judged
    // after taking off the position: (11, 1) is local (1, 1), (13, 3) is local (3, 3). The point
    // (5, 0) is within the collection's bounds but in neither child.
    const Case cases[] = {
        {"circle inside", Circle(0, 0, 1), {0.5f, 0.5f}, true},
        {"circle rim is outside", Circle(0, 0, 1), {1, 0}, false},
        {"rect corner", Rect(0, 0, 10, 10), {10, 10}, true},
        {"rect outside", Rect(0, 0, 10, 10), {10.01f, 5}, false},
        {"polygon inside", Poly(10, 0, kTriangle), {11, 1}, true},
        {"polygon beyond the hypotenuse", Poly(10, 0, kTriangle), {13, 3}, false},
        {"collection child", Pair(), {10.5f, 0}, true},
        {"collection gap inside bounds", Pair(), {5, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mArea()->ContainsPoint(c.mPoint), c.mExpected) << c.mName;
    }
}

// Records which typed tests it is asked for and answers them all with `mAnswer`.
class SpyArea : public OZArea {
public:
    bool Intersects(const OZArea&) const override { return Note("Intersects"); }
    OZVector2 GetPosition() const override { return OZVector2::Zero; }
    void SetPosition(const OZVector2&) override {}
    void Translate(const OZVector2&) override {}
    bool IntersectsRect(const OZRect& rect) const override
    {
        mRects.push_back(rect);
        return Note("Rect");
    }
    bool IntersectsCircle(const OZVector2&, float) const override { return Note("Circle"); }
    bool IntersectsPolygon(const OZPolygon&) const override { return Note("Polygon"); }
    bool ContainsPoint(const OZVector2&) const override { return Note("Point"); }
    void DebugDraw(const OZColor&) const override {}

    bool Note(const char* call) const
    {
        mCalls.push_back(call);
        return mAnswer;
    }
    bool mAnswer = false;
    // Mutable because the typed tests that fill them are const.
    mutable std::vector<std::string> mCalls;
    mutable std::vector<OZRect> mRects;
};

TEST(OZAreaTest, CollectionTestsBoundsBeforeChildren)
{
    OZCollectionArea collection(OZVector2::Zero);
    collection.AddCircle(OZVector2(0, 0), 1);
    collection.AddCircle(OZVector2(10, 0), 1);

    SpyArea missing;
    // The spy denies the bounds test, so the collection stops before asking about either child.
    EXPECT_FALSE(collection.Intersects(missing));
    ASSERT_EQ(missing.mCalls, std::vector<std::string>{"Rect"});
    // The circles span x from -1 to 11 and y from -1 to 1, which gives width 12 and height 2.
    EXPECT_EQ(missing.mRects[0], OZRect(-1, -1, 12, 2));
    EXPECT_EQ(collection.FindIntersectingChild(missing), -1);

    SpyArea hit;
    hit.mAnswer = true;
    EXPECT_TRUE(collection.Intersects(hit));
    // After the bounds pass, the first child already hits, so the second is not asked: one
    // "Circle", not two. The list is compared before FindIntersectingChild, whose own tests could
    // add to it.
    EXPECT_EQ(hit.mCalls, (std::vector<std::string>{"Rect", "Circle"}));
    EXPECT_EQ(collection.FindIntersectingChild(hit), 0);

    // Its centre is 1.5 from the second child, less than 1 + 1, and about 10 from the first.
    OZCircleArea nearSecond(OZVector2(10, 1.5f), 1);
    EXPECT_EQ(collection.FindIntersectingChild(nearSecond), 1);
}

TEST(OZAreaTest, PositionsAndMoves)
{
    OZCircleArea circle(OZVector2(1, 2), 3);
    circle.Translate(OZVector2(1, 1));
    EXPECT_EQ(circle.GetPosition(), OZVector2(2, 3));
    circle.SetPosition(OZVector2(-1, 0));
    EXPECT_EQ(circle.mCenter, OZVector2(-1, 0));

    OZRectArea rect(OZVector2(0, 0), OZSize(4, 2));
    // A rectangle's position is its centre, so moving it to (10, 10) puts the corner at (10 - 2,
    // 10 - 1) = (8, 9).
    EXPECT_EQ(rect.GetPosition(), OZVector2(2, 1));
    rect.SetPosition(OZVector2(10, 10));
    EXPECT_EQ(rect.GetRect(), OZRect(8, 9, 4, 2));
    rect.Translate(OZVector2(-8, -9));
    EXPECT_EQ(rect.GetRect(), OZRect(0, 0, 4, 2));

    OZPolyArea poly(OZVector2(5, 5), kUnitSquare);
    EXPECT_EQ(poly.GetWorldPoints()[2], OZVector2(6, 6));
    poly.Translate(OZVector2(1, 0));
    EXPECT_EQ(poly.GetWorldPoints()[0], OZVector2(6, 5));
    poly.SetPosition(OZVector2(0, 0));
    EXPECT_EQ(poly.GetWorldPoints(), kUnitSquare);
    // A quarter turn about the local origin: (1, 0) goes to (0, -1).
    poly.Rotate(OZAngle::FromDegrees(90));
    // Near, not equal: a quarter turn in floating point need not give an exact 0.
    EXPECT_NEAR(poly.GetLocalPoints()[1].x, 0, 1e-5f);
    EXPECT_NEAR(poly.GetLocalPoints()[1].y, -1, 1e-5f);
    // The position is still (0, 0), so this holds only if the rotation also refreshed the world
    // points.
    EXPECT_EQ(poly.GetWorldPoints(), poly.GetLocalPoints());
    poly.Set(OZVector2(2, 2), kTriangle);
    EXPECT_EQ(poly.GetWorldPoints()[1], OZVector2(6, 2));
    EXPECT_TRUE(poly.ContainsPoint(OZVector2(3, 3)));
}

TEST(OZAreaTest, CollectionMovesItsChildrenAndBounds)
{
    OZCollectionArea collection(OZVector2::Zero);
    // The bounds start at the zero rectangle, so they keep the origin.
    collection.AddCircle(OZVector2(10, 10), 1);
    // The circle alone spans 9 to 11 on both axes; joined with the zero rectangle it becomes 0 to
    // 11.
    EXPECT_EQ(collection.GetBounds(), OZRect(0, 0, 11, 11));
    collection.AddCircle(OZVector2(-2, 3), 2);
    // The second circle spans x -4 to 0 and y 1 to 5, so only the left side moves: width 11 + 4 =
    // 15.
    EXPECT_EQ(collection.GetBounds(), OZRect(-4, 0, 15, 11));

    collection.Translate(OZVector2(1, 2));
    EXPECT_EQ(collection.GetPosition(), OZVector2(1, 2));
    EXPECT_EQ(collection.GetBounds(), OZRect(-3, 2, 15, 11));
    EXPECT_EQ(collection.GetAreas()[0]->GetPosition(), OZVector2(11, 12));
    // Setting a position moves the children by the difference, here (-1, -2), so child 1 returns
    // from (-1, 5) to (-2, 3).
    collection.SetPosition(OZVector2(0, 0));
    EXPECT_EQ(collection.GetAreas()[1]->GetPosition(), OZVector2(-2, 3));
    EXPECT_EQ(collection.GetBounds(), OZRect(-4, 0, 15, 11));

    collection.RemoveAll();
    EXPECT_TRUE(collection.GetAreas().IsEmpty());
    EXPECT_EQ(collection.GetBounds(), OZRect::Zero);
    EXPECT_EQ(collection.GetPosition(), OZVector2::Zero);
    OZCircleArea anywhere(OZVector2(0, 0), 100);
    EXPECT_FALSE(collection.Intersects(anywhere));
}

struct RecordingDrawer : OZIDebugDrawer {
    void DrawCircle(const OZVector2& c, const OZColor& color, bool filled, float r) override
    {
        mCalls.push_back("circle " + std::to_string(int(c.x)) + " r" + std::to_string(int(r)) +
                         (filled ? " filled" : "") + Name(color));
    }
    void DrawRect(const OZRect& rect, const OZColor& color) override
    {
        mCalls.push_back("rect " + std::to_string(int(rect.width)) + Name(color));
    }
    void DrawPolygon(const OZVector2*, int count, const OZColor& color, bool filled) override
    {
        mCalls.push_back("polygon " + std::to_string(count) + (filled ? " filled" : "") + Name(color));
    }
    void DrawWireBox(const OZVector3&, const OZVector3&, const OZColor& color) override
    {
        mCalls.push_back("box" + Name(color));
    }
    static std::string Name(const OZColor& c)
    {
        return c == OZColor::Yellow ? " yellow" : c == OZColor::Red ? " red" : c == OZColor::Blue ? " blue" : " other";
    }
    std::vector<std::string> mCalls;
};

TEST(OZAreaTest, DebugDrawing)
{
    RecordingDrawer drawer;
    // The global points at a local object, so it must be set back to null before this test ends,
    // or later drawing would go through a dead drawer.
    gpDebugDrawer = &drawer;
    OZCollectionArea collection(OZVector2::Zero);
    collection.AddCircle(OZVector2(4, 0), 1);
    // The collection ignores the given blue: children are drawn yellow first, then the bounds red.
    // The bounds run from the origin to x = 5, hence "rect 5", not "rect 2".
    collection.DebugDraw(OZColor::Blue);
    OZRectArea(OZRect(0, 0, 3, 3)).DebugDraw(OZColor::Blue);
    OZPolyArea(OZVector2::Zero, kTriangle).DebugDraw(OZColor::Blue);
    gpDebugDrawer = nullptr;
    OZCircleArea(OZVector2::Zero, 1).DebugDraw(OZColor::Blue); // no drawer: nothing

    EXPECT_EQ(drawer.mCalls,
              (std::vector<std::string>{"circle 4 r1 yellow", "rect 5 red", "rect 3 blue", "polygon 3 blue"}));
}

} // namespace
