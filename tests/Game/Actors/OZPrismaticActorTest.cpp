/*
 * Plays one scene with three sliding bodies and drives them by posting switch codes. Each actor
 * holds a list of "code,speed" sequences, and a matching code sets the motor of its Box2D joint.
 * The tests read the joint for the immediate effect of a code, then step frames at 64 a second and
 * read the body's position for the physical one. Lift covers the motor and its stop code, Limited
 * the translation limits, and Idle malformed sequences and a motor without force.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZPrismaticActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "tests/Game/Actors/OZGadgetTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

// Prismatic joints in a level scene played on the real engine with a real
// Box2D world: limits, motors and the sequences that drive them.

namespace {

class OZPrismaticActorTest : public oztest::GadgetTestEnv {
protected:
    // Returns null if the scene could not be played, and in that case does not begin play, so
    // every test asserts on the result before it looks up an actor.
    OZLevelScene* Play()
    {
        Start();
        WriteScene("Slides",
                   "\"Children\": ["
                   "{ \"Key\": \"Lift\", \"Class\": \"OZPrismaticActor\", \"Position\": [4, 4], \"Size\": [1, 1],"
                   "  \"PhysicsMask\": 0, \"Axis\": [0, 1], \"MaxForce\": 1000, \"TranslationLower\": 0,"
                   "  \"TranslationUpper\": 5, \"Sequences\": [\"Up,2.5\", \"Down,-2.5\", \"Halt,-999\"] },"
                   "{ \"Key\": \"Limited\", \"Class\": \"OZPrismaticActor\", \"Position\": [10, 4], \"Size\": [1, 1],"
                   "  \"PhysicsMask\": 0, \"Axis\": [1, 0], \"MaxForce\": 1000, \"TranslationLower\": -1,"
                   "  \"TranslationUpper\": 0.5, \"Sequences\": [\"Right,4\", \"Left,-4\"] },"
                   "{ \"Key\": \"Idle\", \"Class\": \"OZPrismaticActor\", \"Position\": [16, 4], \"Size\": [1, 1],"
                   "  \"PhysicsMask\": 0, \"Axis\": [1, 0], \"GravityScale\": 0,"
                   "  \"Sequences\": [\"Go,3\", \"Go,1\", \"NoComma\", \"Bad,fast\", \"\"] } ]");
        OZLevelScene* scene = PlayScene("Slides");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZPrismaticActor* Slide(const char* path) const { return Find<OZPrismaticActor>(path); }
    // Posted as Immediate, a code takes effect within this call, so the joint can be checked on
    // the next line without stepping a frame.
    static void Code(const char* code) { OZSwitchCode::Post(code, OZMessageMgr::Immediate); }
};

TEST_F(OZPrismaticActorTest, SequenceCodesDriveTheBodyAlongItsAxisAndTheStopCodeFreesTheMotor)
{
    ASSERT_NE(Play(), nullptr);
    OZPrismaticActor* lift = Slide("Lift");
    ASSERT_NE(lift, nullptr);
    b2PrismaticJoint* joint = lift->GetJoint();
    ASSERT_NE(joint, nullptr);
    EXPECT_FALSE(joint->IsLimitEnabled()) << "a zero limit means no limits at all";
    EXPECT_TRUE(joint->IsMotorEnabled());
    EXPECT_EQ(joint->GetMotorSpeed(), 0.0f) << "the motor holds the body at first";
    // Lift keeps its normal gravity, so staying at y = 4 for a quarter of a second shows that a
    // motor at speed 0 with a force of 1000 really holds it.
    Frames(16);
    EXPECT_NEAR(lift->GetWorldPosition().y, 4.0f, 0.01f);

    // The rows build on each other. "Other" matches no sequence and must leave the speed of "Up"
    // in place; "Halt" carries the stop value -999, which turns the motor off but leaves the last
    // speed, -2.5, in the joint.
    const struct {
        const char* mCode;
        bool mMotor;
        float mSpeed;
    } cases[] = {{"Up", true, 2.5f}, {"Other", true, 2.5f}, {"Down", true, -2.5f}, {"Halt", false, -2.5f}};
    for (const auto& c : cases) {
        Code(c.mCode);
        EXPECT_EQ(joint->IsMotorEnabled(), c.mMotor) << c.mCode;
        EXPECT_EQ(joint->GetMotorSpeed(), c.mSpeed) << c.mCode;
    }

    Code("Up");
    const float start = lift->GetWorldPosition().y;
    Frames(32);
    EXPECT_NEAR(lift->GetWorldPosition().y - start, 2.5f * 0.5f, 0.15f) << "half a second upwards";
    EXPECT_NEAR(lift->GetWorldPosition().x, 4.0f, 1e-3f) << "only along the axis";
    Code("Halt");
    const float halted = lift->GetWorldPosition().y;
    // The body still moves up at 2.5 when the motor goes off, so it rises a little first. The wait
    // must be long enough for gravity to bring it back below the height where it was halted.
    Frames(32);
    EXPECT_LT(lift->GetWorldPosition().y, halted) << "without the motor it falls along its axis";
}

TEST_F(OZPrismaticActorTest, BothNonZeroTranslationsLimitTheSlide)
{
    ASSERT_NE(Play(), nullptr);
    OZPrismaticActor* limited = Slide("Limited");
    ASSERT_NE(limited, nullptr);
    b2PrismaticJoint* joint = limited->GetJoint();
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE(joint->IsLimitEnabled());
    EXPECT_EQ(joint->GetLowerLimit(), -1.0f);
    EXPECT_EQ(joint->GetUpperLimit(), 0.5f);
    Code("Right");
    // Limits count from the starting position at x = 10, so -1 and 0.5 become 9 and 10.5. At speed
    // 4 one second would cover 4 units, far more than the slide allows, so the body is sure to
    // reach the limit.
    Frames(64);
    EXPECT_NEAR(limited->GetWorldPosition().x, 10.5f, 0.05f) << "stopped at the upper limit";
    Code("Left");
    Frames(64);
    EXPECT_NEAR(limited->GetWorldPosition().x, 9.0f, 0.05f) << "stopped at the lower limit";
}

TEST_F(OZPrismaticActorTest, WithoutForceTheMotorStartsOffAndACodeEnablesItWithNoForce)
{
    ASSERT_NE(Play(), nullptr);
    OZPrismaticActor* idle = Slide("Idle");
    ASSERT_NE(idle, nullptr);
    // Both "Go" entries share one key, and the entries without a comma or without a numeric speed
    // add nothing, so one sequence remains.
    EXPECT_EQ(idle->GetSequences().Size(), 1u) << "the malformed entries are skipped";
    EXPECT_EQ(idle->GetSequences().Get("Go"), 1.0f) << "the later speed of a code given twice";
    EXPECT_TRUE(mLog.Contains("NoComma"));
    EXPECT_TRUE(mLog.Contains("Bad,fast"));
    b2PrismaticJoint* joint = idle->GetJoint();
    ASSERT_NE(joint, nullptr);
    EXPECT_FALSE(joint->IsMotorEnabled());
    Code("Go");
    EXPECT_TRUE(joint->IsMotorEnabled());
    EXPECT_EQ(joint->GetMotorSpeed(), 1.0f);
    EXPECT_EQ(joint->GetMaxMotorForce(), 0.0f);
    // Idle has no gravity either, so nothing but the motor could move it.
    Frames(32);
    EXPECT_NEAR(idle->GetWorldPosition().x, 16.0f, 1e-3f) << "a motor without force moves nothing";
}

} // namespace
