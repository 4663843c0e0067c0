/*
 * Hangs gears under plain actors, moves those actors and checks how far each gear has turned. A
 * test builds its scene with PlayGears, moves the carriers with Translate and then runs a frame,
 * in which the gear compares its place with the last one and turns by the distance. One
 * circumference of travel is one full turn, and clockwise is negative.
 */
#include "Game/Actors/OZGearActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Gears carried by level actors (standing for the zubble or a mover) in a scene
// played by the level mode; the test moves the carriers frame by frame.

namespace {

// A gear 1 wide has a circumference of pi, so this distance turns it by 90 degrees.
constexpr float kQuarter = 3.1415927f / 4.0f; // a quarter of a unit-wide gear's circumference

class OZGearActorTest : public oztest::LevelGameTestEnv {
protected:
    /// Carriers "C0" ... at (4, 2 + 2i), each with a gear "G" of the members.
    OZLevelScene* PlayGears(const std::string* gears, int count)
    {
        std::string children;
        for (int i = 0; i < count; ++i) {
            children += std::string(i > 0 ? "," : "") + "{ \"Key\": \"C" + std::to_string(i) +
                        "\", \"Class\": \"OZLevelActor\", \"Position\": [4, " + std::to_string(2 + 2 * i) +
                        "], \"Children\": [ { \"Key\": \"G\", \"Class\": \"OZGearActor\", \"Position\": [0.5, 0], "
                        "\"Size\": [1, 1]" +
                        gears[i] + " } ] }";
        }
        WriteScene("Gears", "\"Children\": [ " + children + " ]");
        OZLevelScene* scene = PlayScene("Gears");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    static OZGearActor* Gear(OZLevelScene* scene, int i)
    {
        return dynamic_cast<OZGearActor*>(scene->FindActorByPath(OZString("C" + std::to_string(i) + "/G")));
    }
    static OZActor* Carrier(OZLevelScene* scene, int i)
    {
        return scene->FindActorByPath(OZString("C" + std::to_string(i)));
    }
    // The gear's own rotation relative to its carrier; the tests move the carriers but do not turn
    // them.
    static float Degrees(OZGearActor* gear) { return gear->GetRotation().GetDegrees(); }
};

TEST_F(OZGearActorTest, AGearTurnsByTheDistanceItIsCarried)
{
    Start();
    // The turn is distance / circumference * 360 * Scalar, so a quarter gives 90 and Scalar 2
    // makes it 180. Without a direction flag the sign is negative whichever way the gear is
    // carried. With one, moving left or down along that axis turns it back.
    const struct {
        const char* mName;
        std::string mMembers;
        OZVector2 mMove;
        float mDegrees;
    } cases[] = {
        {"rightward, clockwise", ", \"XDirectional\": true", {kQuarter, 0}, -90},
        {"leftward turns back", ", \"XDirectional\": true", {-kQuarter, 0}, 90},
        {"the vertical part counts toward the distance", ", \"XDirectional\": true", {0, kQuarter}, -90},
        {"without a direction always the same way", "", {-kQuarter, 0}, -90},
        {"downward turns back", ", \"YDirectional\": true", {0, -kQuarter}, 90},
        {"XDirectional wins over YDirectional",
         ", \"XDirectional\": true, \"YDirectional\": true",
         {kQuarter, -0.0f},
         -90},
        {"scalar 0 keeps it still", ", \"Scalar\": 0", {kQuarter, 0}, 0},
        {"scalar 2 turns twice as fast", ", \"Scalar\": 2", {kQuarter, 0}, -180},
    };
    // A constant expression, which is what allows it to size the array below.
    const int count = static_cast<int>(sizeof(cases) / sizeof(cases[0]));
    std::string members[count];
    for (int i = 0; i < count; ++i) {
        members[i] = cases[i].mMembers;
    }
    OZLevelScene* scene = PlayGears(members, count);
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].mName);
        ASSERT_NE(Gear(scene, i), nullptr);
        EXPECT_FLOAT_EQ(Degrees(Gear(scene, i)), 0.0f) << "placing the gear under its carrier is no move";
        EXPECT_FLOAT_EQ(Gear(scene, i)->GetCircumference(), 3.1415927f);
        // The last position is in world coordinates: the carrier's x of 4 plus the gear's offset
        // of 0.5.
        EXPECT_EQ(Gear(scene, i)->GetLastPosition(), OZVector2(4.5f, static_cast<float>(2 + 2 * i)));
    }
    // The carriers are all moved before the one frame that follows, so each gear sees its whole
    // move in a single step.
    for (int i = 0; i < count; ++i) {
        Carrier(scene, i)->Translate(cases[i].mMove);
    }
    Frames(1);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].mName);
        EXPECT_NEAR(Degrees(Gear(scene, i)), cases[i].mDegrees, 0.01f);
    }
    Frames(2);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].mName);
        EXPECT_NEAR(Degrees(Gear(scene, i)), cases[i].mDegrees, 0.01f) << "standing still, it stays";
    }
}

TEST_F(OZGearActorTest, ACircumferenceToTheRightIsOneRevolution)
{
    Start();
    // The second gear names Size twice, and the later one, with a width of 0, is meant to count.
    const std::string members[] = {", \"XDirectional\": true", ", \"XDirectional\": true, \"Size\": [0, 1]"};
    OZLevelScene* scene = PlayGears(members, 2);
    ASSERT_NE(scene, nullptr);
    OZGearActor* gear = Gear(scene, 0);
    ASSERT_NE(gear, nullptr);
    float turned = 0.0f;
    for (int step = 0; step < 4; ++step) {
        const float before = Degrees(gear);
        Carrier(scene, 0)->Translate(OZVector2(kQuarter, 0));
        Carrier(scene, 1)->Translate(OZVector2(kQuarter, 0));
        Frames(1);
        float delta = Degrees(gear) - before;
        // Brings the step back to between -180 and 180, as the angle may wrap between two
        // readings. From -180 to 90 reads as 270, which becomes 270 - 360 = -90. It works because
        // a step is just a quarter turn.
        delta -= 360.0f * std::round(delta / 360.0f);
        turned += delta;
    }
    EXPECT_NEAR(turned, -360.0f, 0.01f) << "one full revolution clockwise";
    for (int step = 0; step < 4; ++step) {
        Carrier(scene, 0)->Translate(OZVector2(-kQuarter, 0));
        Frames(1);
    }
    // The remainder lies between -180 and 180, so an angle just under a full turn also reads as
    // close to 0.
    EXPECT_NEAR(std::remainder(Degrees(gear), 360.0f), 0.0f, 0.01f) << "carried back, it turns back";
    EXPECT_FLOAT_EQ(Degrees(Gear(scene, 1)), 0.0f) << "a gear without a width does not turn";
}

} // namespace
