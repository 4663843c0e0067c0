/*
 * Tests how fixture descriptions become Box2D shapes, and what happens to the ones Box2D would
 * abort on. Chains, loops and polygons are checked by how bodies move against them and by the
 * shapes they produce. Bad shapes must be left out with a log line while the body and its good
 * fixtures are still made, and bad body values are replaced or the object refused. The last test
 * calls the polygon check on its own and hands each accepted polygon to Box2D, so the two cannot
 * drift apart unnoticed.
 */
#include "Code/Scene/OZPhysicsShapeCheck.h"

#include "Code/Scene/OZPhysics.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "tests/Scene/OZPhysicsTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using oztest::BodyDef;
using oztest::BoxFixture;
using oztest::ChainFixture;
using oztest::CircleFixture;

// Box2D keeps a body's fixtures in a linked list, which is walked here. The object must have a
// body.
int FixtureCount(const OZPhysicsObject* object)
{
    int count = 0;
    for (const b2Fixture* f = object->GetBody()->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        ++count;
    }
    return count;
}

class OZPhysicsShapeTest : public oztest::PhysicsWorldTest {};

// Counter-clockwise, 10 across and centred on the origin, so its walls lie 5 out on each axis.
const OZPolygon kSquare{OZVector2(-5, -5), OZVector2(5, -5), OZVector2(5, 5), OZVector2(-5, 5)};

// A Box2D chain collides from one side only, and its winding decides which. The loop must hold
// from both, so each winding is tried with one ball inside and one outside.
TEST_F(OZPhysicsShapeTest, AChainLoopHoldsABallInsideWhicheverWayItWinds)
{
    const OZPolygon clockwise = [] {
        OZPolygon points(kSquare);
        std::reverse(points.mPoints.begin(), points.mPoints.end());
        return points;
    }();
    for (const OZPolygon* loop : {&kSquare, &clockwise}) {
        // A new world for each winding, so nothing carries over from the first.
        OZPhysicsWorld world;
        OZPhysicsObject bounds(BodyDef(OZPhysicsObjectDef::Static, ChainFixture(*loop, true), "Bounds"));
        world.AddObject(&bounds, OZVector2(), OZAngle());
        OZFixtureDef ballFixture = CircleFixture(0.5f);
        // Keeps the ball bouncing, so it meets the walls many times.
        ballFixture.mRestitution = 0.9f;
        OZPhysicsObjectDef ballDef = BodyDef(OZPhysicsObjectDef::Dynamic, ballFixture, "Ball");
        // A bullet gets continuous collision, which keeps a fast body from passing a thin wall
        // between two steps. Both balls use this definition.
        ballDef.mBullet = true;
        OZPhysicsObject ball(ballDef);
        world.AddObject(&ball, OZVector2(0, 0), OZAngle());
        ball.SetLinearVelocity(OZVector2(37, 23));
        // Outside, a ball thrown at the loop bounces off it too.
        OZPhysicsObject outside(ballDef);
        world.AddObject(&outside, OZVector2(-8, 0), OZAngle());
        // Without gravity this ball flies level along y = 0 straight at the left wall.
        outside.SetGravityScale(0.0f);
        outside.SetLinearVelocity(OZVector2(20, 0));

        mClock.Clock().SetFixedDelta(OZPhysicsWorld::kStep);
        float farthest = 0.0f;
        for (int i = 0; i < 400; ++i) {
            // These worlds are local to the test, so it moves the clock on by one step itself
            // before each call to Step.
            mClock.Advance(OZPhysicsWorld::kStep);
            world.Step();
            const b2Vec2 p = ball.GetBody()->GetPosition();
            // The larger of the two coordinates is what counts against a square: at (4, 3) the
            // ball is 4 out, not 5.
            farthest = std::max(farthest, std::max(std::fabs(p.x), std::fabs(p.y)));
            // Checked after each step, so a ball that slips through is reported with the step
            // where it happened.
            EXPECT_LT(outside.GetBody()->GetPosition().x, -5.0f) << i;
        }
        // The clock belongs to the fixture, so the fixed delta is put back to 0 after the loop.
        mClock.Clock().SetFixedDelta(0.0);
        EXPECT_LT(farthest, 5.0f);
        // Objects declared after the world are destroyed before it, so they are taken out while
        // all of them still exist.
        world.RemoveObject(&outside);
        world.RemoveObject(&ball);
        world.RemoveObject(&bounds);
    }
}

TEST_F(OZPhysicsShapeTest, AnOpenChainHoldsFromBothSides)
{
    const OZPolygon line{OZVector2(-5, 0), OZVector2(0, 0), OZVector2(5, 0)};
    const OZPolygon backwards{OZVector2(5, 0), OZVector2(0, 0), OZVector2(-5, 0)};
    // The same line drawn both ways, since the direction of the points decides which side a
    // one-sided chain would hold.
    for (const OZPolygon* points : {&line, &backwards}) {
        OZPhysicsWorld world;
        OZPhysicsObject floor(BodyDef(OZPhysicsObjectDef::Static, ChainFixture(*points, false), "Floor"));
        world.AddObject(&floor, OZVector2(), OZAngle());
        OZPhysicsObject above(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(0.5f)));
        world.AddObject(&above, OZVector2(-2, 2), OZAngle());
        OZPhysicsObject below(BodyDef(OZPhysicsObjectDef::Dynamic, CircleFixture(0.5f)));
        world.AddObject(&below, OZVector2(2, -2), OZAngle());
        // Thrown up at the underside from 2 below it, while the other ball falls on the top.
        below.SetLinearVelocity(OZVector2(0, 20));
        mClock.Clock().SetFixedDelta(OZPhysicsWorld::kStep);
        for (int i = 0; i < 80; ++i) {
            mClock.Advance(OZPhysicsWorld::kStep);
            world.Step();
            EXPECT_LT(below.GetBody()->GetPosition().y, 0.0f) << i;
        }
        mClock.Clock().SetFixedDelta(0.0);
        // At rest on the line, the centre is one radius up: half the diameter of 0.5.
        EXPECT_NEAR(above.GetBody()->GetPosition().y, 0.25f, 0.02f);
        world.RemoveObject(&below);
        world.RemoveObject(&above);
        world.RemoveObject(&floor);
    }
}

TEST_F(OZPhysicsShapeTest, PolygonFixturesAreScaledAndMirrored)
{
    // A right triangle in the units of a 64 x 32 image, and a second polygon.
    OZPhysics shapes;
    shapes.mPolygons.Append(OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(0, 1)});
    shapes.mPolygons.Append(OZPolygon{OZVector2(-1, -1), OZVector2(-0.5f, -1), OZVector2(-0.5f, -0.5f)});
    // A negative width mirrors the polygons, which also reverses their winding. The mass and the
    // point count must come out the same.
    for (float sign : {1.0f, -1.0f}) {
        OZFixtureDef fixture;
        fixture.mShape = OZFixtureDef::Polygon;
        fixture.mpPolygons = &shapes;
        fixture.mDensity = 1.0f;
        fixture.mSize = OZVector2(2.0f * sign, 4.0f);
        OZPhysicsObject* body = Add(BodyDef(OZPhysicsObjectDef::Dynamic, fixture), OZVector2());
        // One fixture definition makes one Box2D fixture for each polygon in the set.
        ASSERT_EQ(FixtureCount(body), 2);
        // The last fixture made comes first in Box2D's list.
        const b2Fixture* triangle = body->GetBody()->GetFixtureList()->GetNext();
        const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(triangle->GetShape());
        ASSERT_EQ(shape->m_count, 3);
        // At density 1 the mass is the area. The triangle scaled by 2 and 4 has 0.5 * 2 * 4 = 4,
        // the second polygon 0.5 * 0.5 * 0.5 = 0.125 times 8 = 1.
        EXPECT_NEAR(body->GetMass(), 4.0f + 1.0f, 1e-4f) << sign;
        // The triangle's right angle sits at the origin, its legs 2 across and 4 up.
        b2AABB box;
        shape->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
        // The tolerance leaves room for the thin skin Box2D adds around a polygon when it works
        // out its bounds.
        EXPECT_NEAR(box.lowerBound.x, sign > 0 ? 0.0f : -2.0f, 0.02f);
        EXPECT_NEAR(box.upperBound.x, sign > 0 ? 2.0f : 0.0f, 0.02f);
        EXPECT_NEAR(box.upperBound.y, 4.0f, 0.02f);
        mWorld.RemoveObject(body);
    }
}

TEST_F(OZPhysicsShapeTest, ShapesBox2DWouldAbortOnAreLeftOutWithALogLine)
{
    // The fixtures hold only a pointer to their polygon set, so the sets are static and outlive
    // each definition that uses them.
    static const OZPhysics sNine(OZPolygon{OZVector2(1, 0), OZVector2(0.77f, 0.64f), OZVector2(0.17f, 0.98f),
                                           OZVector2(-0.5f, 0.87f), OZVector2(-0.94f, 0.34f), OZVector2(-0.94f, -0.34f),
                                           OZVector2(-0.5f, -0.87f), OZVector2(0.17f, -0.98f),
                                           OZVector2(0.77f, -0.64f)});
    static const OZPhysics sTwo(OZPolygon{OZVector2(0, 0), OZVector2(1, 0)});
    static const OZPhysics sInLine(OZPolygon{OZVector2(0, 0), OZVector2(1, 1), OZVector2(2, 2)});
    // The third point is a ten-millionth off the line, so a test for exactly zero area would let
    // it pass.
    static const OZPhysics sNearlyInLine(OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(2, 0.0000001f)});
    // Points 1 and 2 are 0.001 apart, under the 0.005 of Box2D's linear slop.
    static const OZPhysics sClose(OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(1.001f, 0), OZVector2(0, 1)});
    static const OZPhysics sTriangle(OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(0, 1)});
    static const OZPhysics sNotFinite(OZPolygon{OZVector2(0, 0), OZVector2(NAN, 0), OZVector2(0, 1)});

    auto polygon = [](const OZPhysics* set, const OZVector2& size) {
        OZFixtureDef fixture;
        fixture.mShape = OZFixtureDef::Polygon;
        fixture.mpPolygons = set;
        fixture.mSize = size;
        fixture.mDensity = 1.0f;
        return fixture;
    };
    auto circle = [](float diameter) { return CircleFixture(diameter); };
    auto edge = [](float length) {
        OZFixtureDef fixture;
        fixture.mShape = OZFixtureDef::Edge;
        fixture.mSize = OZVector2(length, 1);
        return fixture;
    };
    auto material = [](float density, float friction) {
        OZFixtureDef fixture = BoxFixture(OZVector2(1, 1), density);
        fixture.mFriction = friction;
        return fixture;
    };
    struct Case {
        const char* name;
        OZFixtureDef fixture;
        const char* logged;
    };
    // Each text is the start of the expected log line after the body's name. Sizes count after
    // scaling: the unit triangle at 0.004 has points 0.004 apart, which is under 0.005.
    const Case cases[] = {
        {"nine points", polygon(&sNine, OZVector2(1, 1)), "a polygon of 9 points, 8 at most, is left out"},
        {"two points", polygon(&sTwo, OZVector2(1, 1)), "a polygon of 2 points, 3 at least, is left out"},
        {"points in a line", polygon(&sInLine, OZVector2(1, 1)), "a polygon of points in a line"},
        {"nearly in a line", polygon(&sNearlyInLine, OZVector2(1, 1)), "a polygon of points nearly in a line"},
        {"points too close", polygon(&sClose, OZVector2(1, 1)), "a polygon with points 1 and 2 closer than 0.005"},
        {"scaled too small", polygon(&sTriangle, OZVector2(0.004f, 0.004f)), "a polygon with points 0 and 1 closer"},
        {"a point not finite", polygon(&sNotFinite, OZVector2(1, 1)), "a polygon with a point out of range"},
        {"no polygons", polygon(nullptr, OZVector2(1, 1)), "a polygon fixture without polygons"},
        {"box of negative width", BoxFixture(OZVector2(-1, 1)), "a box of size (-1, 1)"},
        {"box of zero height", BoxFixture(OZVector2(1, 0)), "a box of size (1, 0)"},
        {"box not finite", BoxFixture(OZVector2(INFINITY, 1)), "a box of size (inf, 1)"},
        {"circle of radius 0", circle(0.0f), "a circle of radius 0"},
        {"circle of negative radius", circle(-2.0f), "a circle of radius -1"},
        {"edge of no length", edge(0.001f), "an edge from (0, 0) to (0.001, 0)"},
        {"chain of one point", ChainFixture(OZPolygon{OZVector2(0, 0)}, false), "a chain of 1 points, 2 at least"},
        {"chain doubling a point", ChainFixture(OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(1, 0)}, false),
         "a chain with points 1 and 2 closer than 0.005"},
        {"loop of two points", ChainFixture(OZPolygon{OZVector2(0, 0), OZVector2(1, 0)}, true),
         "a chain loop of 2 points, 3 at least"},
        {"loop closed on its first point",
         ChainFixture(OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(1, 1), OZVector2(0, 0)}, true),
         "a chain loop with points 3 and 0 closer than 0.005"},
        {"negative density", material(-1.0f, 0.2f), "a fixture of density -1"},
        {"friction not finite", material(1.0f, NAN), "a fixture of density 1, friction nan"},
    };
    for (const Case& c : cases) {
        oztest::LogCapture log;
        // Each case needs its own line, and some share a body name and a kind of fault, so the
        // once-only memory is cleared every time.
        OZResetLogOnce();
        OZPhysicsObjectDef def = BodyDef(OZPhysicsObjectDef::Dynamic, c.fixture, "Crate");
        // A good fixture after the bad one is still made.
        def.mFixtureDefs.Append(BoxFixture(OZVector2(1, 1)));
        OZPhysicsObject* body = Add(def, OZVector2());
        ASSERT_NE(body->GetBody(), nullptr) << c.name;
        // Only the good box is left. None would mean that the bad fixture stopped the loop, two
        // that it was made after all.
        EXPECT_EQ(FixtureCount(body), 1) << c.name;
        EXPECT_TRUE(log.Contains(std::string("Body Crate: ") + c.logged)) << c.name;
        mWorld.RemoveObject(body);
    }
    // The bodies step without trouble.
    RunSteps(2);
}

TEST_F(OZPhysicsShapeTest, ALeftOutShapeIsLoggedOnce)
{
    oztest::LogCapture log;
    OZResetLogOnce();
    // Spawned again and again, each time at another (bad) size: one line.
    for (int i = 0; i < 3; ++i) {
        // The widths are 0, -1 and -2, all refused.
        const OZPhysicsObjectDef def =
            BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(-static_cast<float>(i), 1)), "Spawned");
        OZPhysicsObject* body = Add(def, OZVector2(static_cast<float>(i) * 3.0f, 0));
        EXPECT_EQ(body->GetBody()->GetFixtureList(), nullptr);
    }
    // The size would make each message different, so the once-only rule cannot go by the whole
    // text of the line.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(OZPhysicsShapeTest, AShapeWhoseMassCannotBeCentredIsLeftOut)
{
    // A tiny box far from its body's origin: Box2D's inertia about the centre
    // of mass cancels to nothing in float, and its mass reset would abort.
    oztest::LogCapture log;
    OZResetLogOnce();
    // The box has a mass of 0.0001 and an inertia about the body's origin of about 900. Its own
    // inertia about its centre, near 2e-9, is far below what a float can hold beside 900, so
    // subtracting the offset's share leaves nothing.
    OZPhysicsObject* far =
        Add(BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(0.01f, 0.01f), 1.0f, OZVector2(3000, 0)), "Far"),
            OZVector2());
    EXPECT_EQ(FixtureCount(far), 0);
    EXPECT_TRUE(log.Contains("Body Far: a shape whose mass cannot be centred on the body is left out"));
    // The same box near the origin is fine, and so is a far one without density.
    OZPhysicsObject* near = Add(
        BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(0.01f, 0.01f), 1.0f, OZVector2(3, 0))), OZVector2());
    // At a distance of 3 the inertia about the origin is only about 0.0009, and the box's own
    // share survives the subtraction.
    EXPECT_EQ(FixtureCount(near), 1);
    OZPhysicsObject* light =
        Add(BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(0.01f, 0.01f), 0.0f, OZVector2(3000, 0))),
            OZVector2());
    // Box2D skips fixtures without density when it adds up mass, so there is no inertia to lose.
    EXPECT_EQ(FixtureCount(light), 1);
    RunSteps(2);
}

TEST_F(OZPhysicsShapeTest, UnknownShapesMakeNothing)
{
    // Shape numbers that name no shape, one of them negative. The body is made without a fixture.
    for (int32_t shape : {6, 42, -1}) {
        OZFixtureDef fixture = BoxFixture(OZVector2(1, 1));
        fixture.mShape = shape;
        OZPhysicsObject* body = Add(BodyDef(OZPhysicsObjectDef::Dynamic, fixture), OZVector2());
        EXPECT_NE(body->GetBody(), nullptr);
        EXPECT_EQ(FixtureCount(body), 0) << shape;
    }
}

TEST_F(OZPhysicsShapeTest, BodiesWithValuesBox2DAbortsOnAreFixedOrRefused)
{
    oztest::LogCapture log;
    OZResetLogOnce();
    OZPhysicsObjectDef def = BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(1, 1)), "Odd");
    def.mLinearDamping = -1.0f;
    def.mAngularDamping = NAN;
    OZPhysicsObject* odd = Add(def, OZVector2());
    ASSERT_NE(odd->GetBody(), nullptr);
    // Both bad dampings become 0 and the body is still made. A position has no such neutral value,
    // so the object below is refused outright.
    EXPECT_EQ(odd->GetBody()->GetLinearDamping(), 0.0f);
    EXPECT_EQ(odd->GetBody()->GetAngularDamping(), 0.0f);
    EXPECT_TRUE(log.Contains("Body Odd: gravity scale 1 or damping -1, nan out of range; neutral values used"));
    OZPhysicsObject* lost =
        Add(BodyDef(OZPhysicsObjectDef::Dynamic, BoxFixture(OZVector2(1, 1)), "Lost"), OZVector2(NAN, 0));
    EXPECT_EQ(lost->GetBody(), nullptr);
    EXPECT_FALSE(mWorld.HasObject(lost));
    EXPECT_TRUE(log.Contains("Body Lost: position (nan, 0)"));
    // An object already in a world is not added twice.
    mWorld.AddObject(odd, OZVector2(), OZAngle());
    // Only the first object counts: the lost one was never added, and adding the first again
    // changed nothing.
    EXPECT_EQ(mWorld.GetObjects().Size(), 1u);
    RunSteps(2);
}

// Runs the check without a world or a body. Winding, dents and points on an edge are allowed
// because Box2D builds the convex hull itself.
TEST(OZPhysicsShapeCheck, PolygonsAsBox2DBuildsThem)
{
    struct Case {
        const char* name;
        OZPolygon points;
        bool ok;
    };
    const Case cases[] = {
        {"a triangle", OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(0, 1)}, true},
        {"clockwise", OZPolygon{OZVector2(0, 0), OZVector2(0, 1), OZVector2(1, 0)}, true},
        {"concave: its hull", OZPolygon{OZVector2(0, 0), OZVector2(2, 0), OZVector2(1, 0.5f), OZVector2(1, 2)}, true},
        {"a point on an edge", OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(2, 0), OZVector2(1, 1)}, true},
        {"smallest spacing", OZPolygon{OZVector2(0, 0), OZVector2(0.0051f, 0), OZVector2(0, 0.0051f)}, true},
        {"collinear", OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(3, 0), OZVector2(2, 0)}, false},
        {"too far out", OZPolygon{OZVector2(0, 0), OZVector2(2e6f, 0), OZVector2(0, 1)}, false},
    };
    for (const Case& c : cases) {
        const OZString reason =
            OZPhysicsShapeCheck::CheckPolygon(c.points.mPoints.Data(), static_cast<int>(c.points.Size()));
        // An empty reason means the polygon is accepted; otherwise it says what is wrong.
        EXPECT_EQ(reason.empty(), c.ok) << c.name << ": " << reason;
        if (c.ok) {
            // Box2D takes it.
            b2Vec2 vertices[8];
            // The cases have four points at most, so they fit the array of 8, which is also
            // Box2D's limit.
            for (size_t i = 0; i < c.points.Size(); ++i) {
                vertices[i] = b2Vec2(c.points[i].x, c.points[i].y);
            }
            b2PolygonShape shape;
            shape.Set(vertices, static_cast<int32>(c.points.Size()));
            // At least three, not the number passed in: the hull drops dents and points on an
            // edge, so four points can come out as three.
            EXPECT_GE(shape.m_count, 3) << c.name;
        }
    }
}

} // namespace
