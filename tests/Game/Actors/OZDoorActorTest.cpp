/*
 * Plays one level with four doors, moves them by posting switch codes, and reads back their state
 * and place after a counted number of frames. Every test calls Play first, because Door looks
 * actors up in the scene being played. A code acts at once, while movement and delays need Frames.
 * 32 frames are about 0.5 s, so a one-second move is given 66 frames, a little more than it needs.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Game/Actors/OZDoorActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>

// Doors in a level scene played on the real engine, moved by switch codes.

namespace {

class OZDoorActorTest : public oztest::LevelGameTestEnv {
protected:
    // Slide names no codes and answers to Open and Close, Late has its own codes and a 2 s delay,
    // Turn has one code for both ways, and Bare has no children. The linear curves make the way
    // covered proportional to the time, which is what lets a test expect the middle after half a
    // second.
    OZLevelScene* Play()
    {
        Start();
        const std::string linear = "\"OpenEaseCurve\": \"Linear\", \"CloseEaseCurve\": \"Linear\", "
                                   "\"OpenEaseTime\": 1, \"CloseEaseTime\": 1";
        // A door without children does not move, as the last test shows, so each door that is
        // meant to move gets this leaf.
        const std::string leaf = "\"Children\": [ { \"Key\": \"Leaf\", \"Class\": \"OZLevelActor\" } ]";
        WriteScene("Doors", "\"Children\": ["
                            "{ \"Key\": \"Slide\", \"Class\": \"OZDoorActor\", \"Position\": [4, 4], "
                            "  \"OpenPosition\": [0, 2], " +
                                linear + ", " + leaf +
                                " },"
                                "{ \"Key\": \"Late\", \"Class\": \"OZDoorActor\", \"Position\": [8, 4], "
                                "  \"OpenPosition\": [0, 2], \"OpenDelay\": 2, \"OpenCode\": \"Late\", "
                                "  \"CloseCode\": \"Shut\", " +
                                linear + ", " + leaf +
                                " },"
                                "{ \"Key\": \"Turn\", \"Class\": \"OZDoorActor\", \"Position\": [12, 4], "
                                "  \"OpenRotation\": 90, \"OpenCode\": \"Toggle\", \"CloseCode\": \"Toggle\", " +
                                linear + ", " + leaf +
                                " },"
                                "{ \"Key\": \"Bare\", \"Class\": \"OZDoorActor\", \"Position\": [16, 4], "
                                "  \"OpenPosition\": [0, 2] } ]");
        OZLevelScene* scene = PlayScene("Doors");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    // Null when the path names no actor or one of another class. A scene must be playing.
    OZDoorActor* Door(const char* path) const
    {
        return dynamic_cast<OZDoorActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    // Posted as Immediate, so a test can check the new state on the next line without running a
    // frame.
    void Code(const char* code) { OZSwitchCode::Post(OZString(code), OZMessageMgr::Immediate); }
};

TEST_F(OZDoorActorTest, TheDoorOpensAlongItsOffsetAndCloses)
{
    ASSERT_NE(Play(), nullptr);
    OZDoorActor* door = Door("Slide");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->Translates());
    EXPECT_FALSE(door->Rotates());
    EXPECT_EQ(door->GetClosedPosition(), OZVector2(4.0f, 4.0f));
    EXPECT_EQ(door->GetOpenPosition(), OZVector2(4.0f, 6.0f)) << "the offset from the door's place";
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateClosed);
    Code("Open");
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateOpening);
    Frames(32);
    EXPECT_NEAR(door->GetWorldPosition().y, 5.0f, 0.05f) << "half way after 0.5 s";
    // 32 + 34 = 66 frames, just past the one second of OpenEaseTime.
    Frames(34);
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateOpen);
    EXPECT_NEAR(door->GetWorldPosition().y, 6.0f, 1e-4f);
    Code("Close");
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateClosing);
    Frames(66);
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateClosed);
    EXPECT_NEAR(door->GetWorldPosition().y, 4.0f, 1e-4f);
}

TEST_F(OZDoorActorTest, AReversedDoorTakesOnlyTheWayBack)
{
    ASSERT_NE(Play(), nullptr);
    OZDoorActor* door = Door("Slide");
    Code("Open");
    Frames(32);
    const float halfWay = door->GetWorldPosition().y;
    ASSERT_GT(halfWay, 4.8f);
    ASSERT_LT(halfWay, 5.2f);
    Code("Close");
    // The door turned back after about half of its one-second opening, so 16 + 18 = 34 frames
    // bring it home, where a full closing is given 66.
    Frames(16);
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateClosing);
    EXPECT_LT(door->GetWorldPosition().y, halfWay);
    Frames(18);
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateClosed) << "back in about half the time";
    EXPECT_NEAR(door->GetWorldPosition().y, 4.0f, 1e-4f);
}

TEST_F(OZDoorActorTest, ClosingADoorThatHasNotMovedLetsItsOpeningRunOn)
{
    ASSERT_NE(Play(), nullptr);
    OZDoorActor* door = Door("Slide");
    Code("Open");
    // No frame runs between the two codes, so the door still stands at its closed place when the
    // second arrives. The state reads closing at once, yet the door ends open at y 6.
    Code("Close");
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateClosing);
    Frames(66);
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateOpen);
    EXPECT_NEAR(door->GetWorldPosition().y, 6.0f, 1e-4f);
}

TEST_F(OZDoorActorTest, ADelayedOpeningWaitsIgnoresRepeatsAndIsCancelledByTheCloseCode)
{
    ASSERT_NE(Play(), nullptr);
    OZDoorActor* door = Door("Late");
    Code("Open");
    Code("Close");
    EXPECT_FALSE(door->IsOpenPending()) << "other codes are ignored";
    Code("Late");
    EXPECT_TRUE(door->IsOpenPending());
    // About 1 s into the 2 s delay, which ends near frame 128. The door is still closed at 64 + 62
    // = 126 frames and opening at 130; a delay restarted by the repeat would run until about frame
    // 192.
    Frames(64);
    Code("Late");
    Frames(62);
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateClosed) << "a repeat does not restart the delay";
    Frames(4);
    EXPECT_FALSE(door->IsOpenPending());
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateOpening) << "2 s after the first code";
    Frames(66);
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateOpen);

    Code("Shut");
    Frames(66);
    ASSERT_EQ(door->GetDoorState(), OZDoorActor::StateClosed);
    Code("Late");
    Frames(32);
    Code("Shut");
    EXPECT_FALSE(door->IsOpenPending()) << "the close code cancels the pending opening";
    // 32 + 192 = 224 frames after the code, longer than the 2 s delay and the 1 s opening
    // together, so an opening that was still pending would have shown by now.
    Frames(192);
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateClosed);
    EXPECT_NEAR(door->GetWorldPosition().y, 4.0f, 1e-4f);
}

TEST_F(OZDoorActorTest, ATurningDoorWithOneCodeForBothOnlyOpens)
{
    ASSERT_NE(Play(), nullptr);
    OZDoorActor* door = Door("Turn");
    EXPECT_TRUE(door->Rotates());
    EXPECT_FALSE(door->Translates());
    Code("Toggle");
    Frames(66);
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateOpen);
    EXPECT_NEAR(door->GetWorldRotation().GetDegrees(), 90.0f, 1e-3f);
    Code("Toggle");
    // Long enough for a full closing, so a door that took the second code as its close code would
    // be back near 0 degrees.
    Frames(66);
    EXPECT_EQ(door->GetDoorState(), OZDoorActor::StateOpen) << "the open code is tested first";
    EXPECT_NEAR(door->GetWorldRotation().GetDegrees(), 90.0f, 1e-3f);
}

// Bare has an OpenPosition like the others but no leaf, and that alone makes Translates false.
TEST_F(OZDoorActorTest, ADoorWithoutChildrenNeverMoves)
{
    ASSERT_NE(Play(), nullptr);
    OZDoorActor* door = Door("Bare");
    Code("Open");
    Frames(66);
    EXPECT_EQ(door->GetWorldPosition(), OZVector2(16.0f, 4.0f));
    EXPECT_FALSE(door->Translates());
}

} // namespace
