/*
 * Checks the arithmetic a polygon does on its points, its JSON form, the outline it takes from a
 * Box2D fixture, and the copy a polygon set keeps. The point operations change the polygon in
 * place, so a test can chain them and compare after each step. Exact comparison is used where the
 * numbers are exact in binary, and a tolerance where a rotation or a root is involved.
 */
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZPolygonSet.h"
#include "tests/support/OZTestUtils.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

namespace {

using oztest::ParseJsonText;

// The size check is fatal so that the indexing below stays in range. It leaves only this helper,
// and the calling test carries on.
void ExpectPoints(const OZPolygon& polygon, std::initializer_list<OZVector2> points, float tolerance)
{
    ASSERT_EQ(polygon.Size(), points.size());
    size_t i = 0;
    for (const OZVector2& p : points) {
        EXPECT_NEAR(polygon[i].x, p.x, tolerance) << "point " << i;
        EXPECT_NEAR(polygon[i].y, p.y, tolerance) << "point " << i;
        ++i;
    }
}

// A world with one static body at a position and angle (radians).
class FixtureOutline : public ::testing::Test {
protected:
    // The body and the fixtures made on it belong to mWorld and go with it, so the tests keep bare
    // pointers and free nothing.
    b2Body* MakeBody(float x, float y, float angle)
    {
        b2BodyDef def;
        def.position.Set(x, y);
        def.angle = angle;
        return mWorld.CreateBody(&def);
    }

    // The world is never stepped, so a body stays exactly where MakeBody put it.
    b2World mWorld{b2Vec2(0.0f, 0.0f)};
};

} // namespace

TEST(OZPolygon, PointOperations)
{
    // Each step works on the result of the one before. The second point goes (-4, 8), (-3, 6),
    // (-6, 3), (-1.5, 12) and ends at (12, 1.5) after the rotation.
    OZPolygon p({OZVector2(1, 2), OZVector2(-4, 8)});
    p.Translate(OZVector2(1, -2));
    EXPECT_EQ(p, OZPolygon({OZVector2(2, 0), OZVector2(-3, 6)}));
    p.Scale(OZVector2(2, 0.5f));
    EXPECT_EQ(p, OZPolygon({OZVector2(4, 0), OZVector2(-6, 3)}));
    p.Divide(OZVector2(4, 0.25f));
    EXPECT_EQ(p, OZPolygon({OZVector2(1, 0), OZVector2(-1.5f, 12)}));
    p.Rotate(OZAngle(90.0f, OZAngle::Degrees)); // (x, y) -> (y, -x)
    ExpectPoints(p, {OZVector2(0, -1), OZVector2(12, 1.5f)}, 1e-5f);
}

TEST(OZPolygon, CopiesAreIndependent)
{
    OZPolygon original({OZVector2(1, 1)});
    OZPolygon copy(original);
    copy.Translate(OZVector2(1, 0));
    OZPolygon assigned;
    assigned = original;
    // Appending, unlike changing a point, also shows whether the assigned polygon has a point list
    // of its own.
    assigned.mPoints.Append(OZVector2(5, 5));
    EXPECT_EQ(original, OZPolygon({OZVector2(1, 1)}));
    EXPECT_EQ(copy, OZPolygon({OZVector2(2, 1)}));
    EXPECT_EQ(assigned.Size(), 2u);
}

TEST(OZPolygon, JsonFormAppendsPoints)
{
    OZPolygon p({OZVector2(9, 9)});
    // Reading does not clear the polygon first: (9, 9) stays in front of the three points read.
    EXPECT_TRUE(p.ReadJson(ParseJsonText("[[0, 0], [1.5, 0], [1, 2]]")));
    EXPECT_EQ(p, OZPolygon({OZVector2(9, 9), OZVector2(0, 0), OZVector2(1.5f, 0), OZVector2(1, 2)}));

    Json::Value out;
    p.WriteJson(out);
    ASSERT_TRUE(out.isArray());
    ASSERT_EQ(out.size(), 4u);
    // Index 2 is the point (1.5, 0), because (9, 9) was written first.
    EXPECT_EQ(out[2][0].type(), Json::realValue);
    EXPECT_EQ(out[2][0].asDouble(), 1.5);
    OZPolygon back;
    EXPECT_TRUE(back.ReadJson(out));
    EXPECT_EQ(back, p);

    OZPolygon empty;
    // The value still holds the four points written above, so this shows that writing replaces the
    // contents, and that no points give an empty array, not null.
    empty.WriteJson(out);
    EXPECT_TRUE(out.isArray());
    EXPECT_EQ(out.size(), 0u);
}

TEST(OZPolygon, JsonNullAddsNothingQuietly)
{
    oztest::LogCapture log;
    OZPolygon p({OZVector2(9, 9)});
    // A null value counts as a list without points: the read succeeds, and the points already
    // there stay.
    EXPECT_TRUE(p.ReadJson(Json::Value()));
    EXPECT_TRUE(p.ReadJson(ParseJsonText("[]")));
    EXPECT_EQ(p, OZPolygon({OZVector2(9, 9)}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(OZPolygon, MalformedJsonIsSkippedAndLogged)
{
    oztest::LogCapture log;
    OZPolygon p;
    // An object in place of the outer array is refused as a whole, even though it contains a valid
    // list.
    EXPECT_FALSE(p.ReadJson(ParseJsonText("{\"points\": [[1, 2]]}")));
    EXPECT_EQ(p.Size(), 0u);
    // The number, the pair with a string and the pair with one element are left out, while the
    // valid points on either side are kept. The result is still false.
    EXPECT_FALSE(p.ReadJson(ParseJsonText("[[1, 2], 3, [\"x\", 4], [5], [6, 7]]")));
    EXPECT_EQ(p, OZPolygon({OZVector2(1, 2), OZVector2(6, 7)}));
    // Two failed reads gave two lines, although the second one met three bad entries.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(FixtureOutline, CircleBecomesTheSquareOfEqualArea)
{
    b2CircleShape circle;
    circle.m_radius = 1.0f;
    circle.m_p.Set(5.0f, 5.0f); // the circle's own offset is not used
    // The corners lie on the axes through the body's position (3, 4), each 0.886 away, starting at
    // 3 + 0.886 = 3.886. The tolerance allows for the three decimals written here.
    b2Fixture* fixture = MakeBody(3, 4, 0)->CreateFixture(&circle, 1.0f);
    ExpectPoints(OZPolygon(fixture),
                 {OZVector2(3.886f, 4), OZVector2(3, 4.886f), OZVector2(2.114f, 4), OZVector2(3, 3.114f)}, 5e-4f);
}

TEST_F(FixtureOutline, PolygonVerticesGoThroughTheBodyTransform)
{
    b2PolygonShape box;
    box.SetAsBox(1.0f, 0.5f); // vertices (-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5)
    // A quarter turn: the first vertex (-1, -0.5) lands on (10 + 0.5, 20 - 1) = (10.5, 19), and
    // the vertex order is kept.
    b2Fixture* fixture = MakeBody(10, 20, 1.5707964f)->CreateFixture(&box, 1.0f);
    // Box2D's body rotation: (x, y) -> (px + c x - s y, py + s x + c y), here (10 - y, 20 + x).
    ExpectPoints(OZPolygon(fixture),
                 {OZVector2(10.5f, 19), OZVector2(10.5f, 21), OZVector2(9.5f, 21), OZVector2(9.5f, 19)}, 1e-5f);
}

TEST_F(FixtureOutline, OtherShapesAndNullHaveNoOutline)
{
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(0, 0), b2Vec2(1, 0));
    b2Fixture* fixture = MakeBody(0, 0, 0)->CreateFixture(&edge, 0.0f);
    EXPECT_EQ(OZPolygon(fixture).Size(), 0u);
    // The cast gives the null its fixture type, so the fixture constructor is the one under test.
    EXPECT_EQ(OZPolygon(static_cast<const b2Fixture*>(nullptr)).Size(), 0u);
}

TEST(OZPolygonSet, HoldsOneCopy)
{
    OZPolygon p({OZVector2(1, 2), OZVector2(3, 4)});
    OZPolygonSet set(p);
    // Moves the source after the set was built; a set that shared its points would move too.
    p.Translate(OZVector2(1, 1));
    ASSERT_EQ(set.mPolygons.Size(), 1u);
    EXPECT_EQ(set.mPolygons[0], OZPolygon({OZVector2(1, 2), OZVector2(3, 4)}));
    EXPECT_EQ(set.mScaleX, 1.0f);
    EXPECT_EQ(set.mScaleY, 1.0f);
}
