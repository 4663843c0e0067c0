/*
 * Plays levels with one mover and checks where its moved actors stand after a counted number of
 * frames. PlayMover builds the scene; among the mover's children, chains of move nodes form the
 * paths and the other actors are what gets moved. A code and the path at the same index make up a
 * row, and Switch sends a code that starts the matching rows. Other tests cover the node times by
 * difficulty, the velocity flag at the end of a path and the gear sound of the treasure door.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZSoundEffect.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZMoveActor.h"
#include "Game/Actors/OZMoveNode.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Movers in played levels: moved actors follow paths of move nodes, started at
// once or by switch codes, frames of 1/64 s.

namespace {

/// A path of three nodes: (0, 0), (4, 0) at 1 s turned by 90 degrees, (4, 4)
/// at 2 s (each node placed under the one before).
const char* const kPath = "{ \"Key\": \"N1\", \"Class\": \"OZMoveNode\", \"Children\": ["
                          "  { \"Key\": \"N2\", \"Class\": \"OZMoveNode\", \"Position\": [4, 0], \"MoveTime\": 1,"
                          "    \"MoveRotation\": 90, \"Children\": ["
                          "    { \"Key\": \"N3\", \"Class\": \"OZMoveNode\", \"Position\": [0, 4], \"MoveTime\": 2 }"
                          "  ] } ] }";

class OZMoveActorTest : public oztest::LevelGameTestEnv {
protected:
    OZMoveActorTest()
    {
        // Puts the test audio into this test's data folder before Start is called, as the gear
        // sound is looked up in the sound manager. This form of copy throws when it fails, so the
        // test does not go on without the files.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Audio", mDir / "Data/Audio",
                              std::filesystem::copy_options::recursive);
    }
    /// Plays a level whose mover "M" at the origin has the members and children.
    OZMoveActor* PlayMover(const std::string& members, const std::string& children)
    {
        // The comma is added only when there are members, so the scene text stays well formed with
        // or without them.
        WriteScene("Move", "\"Children\": [ { \"Key\": \"M\", \"Class\": \"OZMoveActor\"" +
                               (members.empty() ? std::string() : ", " + members) + ", \"Children\": [ " + children +
                               " ] } ]");
        if (PlayScene("Move") == nullptr) {
            return nullptr;
        }
        BeginPlay();
        // Null stands for a scene that did not play as well as for an actor that is not a mover.
        // Callers assert on it before they switch or run frames.
        return dynamic_cast<OZMoveActor*>(gpLevelMode->GetScene()->FindActorByPath("M"));
    }
    OZActor* Find(const char* path) const { return gpLevelMode->GetScene()->FindActorByPath(path); }
    static void Switch(const char* code)
    {
        const OZString text(code);
        // The message carries a pointer to the local string, which is why it is sent as Immediate:
        // it has to be handled before this function returns. A queued message would point to a
        // string that is gone.
        gpMessageMgr->PostMessage(OZGameMsg::SwitchTriggered(), new OZMessageData(const_cast<OZString*>(&text)),
                                  OZMessageMgr::Immediate);
    }
    static void ExpectAt(OZActor* actor, float x, float y)
    {
        // World positions are compared. The mover stands at the origin, so they equal the
        // positions its children were given plus the path's offset.
        const OZVector2 position = actor->GetWorldPosition();
        EXPECT_NEAR(position.x, x, 1e-3f);
        EXPECT_NEAR(position.y, y, 1e-3f);
    }
};

TEST_F(OZMoveActorTest, ACodeStartsItsRowAndTheActorFollowsThePath)
{
    Start();
    OZMoveActor* mover = PlayMover("\"KeyCodes\": [\"None\", \"Go\"]",
                                   std::string(kPath) + ", { \"Key\": \"Box\", \"Class\": \"OZActor\", \"Position\": "
                                                        "[1, 1], \"Rotation\": 10 }");
    ASSERT_NE(mover, nullptr);
    // With "None" dropped, "Go" moves up to index 0 and so pairs with the only path.
    ASSERT_EQ(mover->GetKeyCodes().Size(), 1u) << "\"None\" entries are dropped";
    ASSERT_EQ(mover->GetPaths().Size(), 1u);
    EXPECT_EQ(mover->GetPaths()[0].Size(), 3u);
    ASSERT_EQ(mover->GetMovedActors().Size(), 1u);
    OZActor* box = Find("M/Box");
    ASSERT_NE(box, nullptr);
    // A mover with codes waits for one; frames alone must not move the box.
    Frames(16);
    ExpectAt(box, 1, 1);

    Switch("Stop");
    Frames(16);
    ExpectAt(box, 1, 1); // an unknown code does nothing

    Switch("Go");
    Frames(32);
    // 32 frames are 0.5 s, half of the way to the node at (4, 0). The path is added to the box's
    // own place: (1, 1) plus (2, 0) is (3, 1).
    ExpectAt(box, 3, 1);
    EXPECT_NEAR(box->GetRotation().GetDegrees(), 55.0f, 1e-2f) << "its own 10 plus half of 90";
    Frames(32);
    ExpectAt(box, 5, 1);
    EXPECT_NEAR(box->GetRotation().GetDegrees(), 100.0f, 1e-2f);
    // MoveTime counts from the start of the path, not from the node before. The third node's 2 s
    // are therefore reached after 64 more frames, at (1, 1) plus (4, 4).
    Frames(64);
    ExpectAt(box, 5, 5);
    Frames(32);
    ExpectAt(box, 5, 5); // without a loop it stays at the last node

    Switch("Go");
    Frames(1);
    // The first stretch covers 4 units a second, so one frame from the start puts the box at 1 +
    // 4/64 = 1.0625, well away from the 5 where it was resting.
    EXPECT_LT(box->GetWorldPosition().x, 1.1f) << "a new start goes back to the first node";
}

TEST_F(OZMoveActorTest, WithoutCodesRowZeroStartsAtOnceAndLoops)
{
    Start();
    OZMoveActor* mover =
        PlayMover("\"Loop\": true", std::string(kPath) + ", { \"Key\": \"Box\", \"Class\": \"OZActor\" }");
    ASSERT_NE(mover, nullptr);
    OZActor* box = Find("M/Box");
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->GetWorldPosition().x, 0.0f) << "moving from the start";
    // How far the loop has run by now depends on the frames played while starting, so the test
    // compares with this place and not with a fixed number.
    const float x0 = box->GetWorldPosition().x;
    // The last node is at 2 s, so 128 frames make one whole loop.
    Frames(128);
    EXPECT_NEAR(box->GetWorldPosition().x, x0, 1e-3f) << "back at the same point after a whole loop";
    EXPECT_NEAR(box->GetWorldPosition().y, 0.0f, 1e-3f);
}

TEST_F(OZMoveActorTest, AStaggerSpacesTheMovedActors)
{
    Start();
    OZMoveActor* mover =
        PlayMover("\"KeyCodes\": [\"Go\"], \"ActorTimeOffset\": 1",
                  "{ \"Key\": \"N1\", \"Class\": \"OZMoveNode\", \"Children\": ["
                  "  { \"Key\": \"N2\", \"Class\": \"OZMoveNode\", \"Position\": [8, 0], \"MoveTime\": 4 } ] },"
                  "{ \"Key\": \"A\", \"Class\": \"OZActor\" }, { \"Key\": \"B\", \"Class\": \"OZActor\" },"
                  "{ \"Key\": \"C\", \"Class\": \"OZActor\" }");
    ASSERT_NE(mover, nullptr);
    ASSERT_EQ(mover->GetMovedActors().Size(), 3u);
    Switch("Go");
    // The path runs 8 units in 4 s, 2 a second. After 1 s A is at 2, while B is a further
    // ActorTimeOffset of 1 s ahead at 4 and C two of them ahead at 6.
    Frames(64);
    ExpectAt(Find("M/A"), 2, 0);
    ExpectAt(Find("M/B"), 4, 0);
    ExpectAt(Find("M/C"), 6, 0);
}

TEST_F(OZMoveActorTest, CodesPickTheirRowsAndTheHigherRowWins)
{
    Start();
    const char* paths = "{ \"Key\": \"R0\", \"Class\": \"OZMoveNode\", \"Children\": ["
                        "  { \"Class\": \"OZMoveNode\", \"Position\": [2, 0], \"MoveTime\": 0.5 } ] },"
                        "{ \"Key\": \"R1\", \"Class\": \"OZMoveNode\", \"Children\": ["
                        "  { \"Class\": \"OZMoveNode\", \"Position\": [0, 3], \"MoveTime\": 0.5 } ] },"
                        "{ \"Key\": \"Box\", \"Class\": \"OZActor\" }";
    const struct {
        const char* mCodes;
        const char* mCode;
        float mX;
        float mY;
    } cases[] = {
        {"[\"A\", \"B\"]", "A", 2, 0},        {"[\"A\", \"B\"]", "B", 0, 3},
        {"[\"A\", \"A\"]", "A", 0, 3},        // both rows start, the later replaces
        {"[\"A\", \"B\", \"C\"]", "C", 0, 0}, // a code without a path
        {"[\"A\", \"B\"]", "a", 0, 0},        // codes match case and all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mCodes) + " " + c.mCode);
        ASSERT_NE(PlayMover(std::string("\"KeyCodes\": ") + c.mCodes, paths), nullptr);
        Switch(c.mCode);
        // 48 frames are 0.75 s, past the 0.5 s of both paths, so the box is either at the end of
        // its path or has not left the origin.
        Frames(48);
        ExpectAt(Find("M/Box"), c.mX, c.mY);
        // Each case plays a new scene under the same name, so the level of this one has to be left
        // first.
        gpMenuMode->ReturnToWorldSelect();
        Frames(3);
    }
}

TEST_F(OZMoveActorTest, SlowingDownDoublesTheTimeOnCasual)
{
    Start();
    const struct {
        int mDifficulty;
        const char* mSlowdown;
        float mTime;
    } cases[] = {
        {OZDifficulty::Casual, "true", 8.0f},
        {OZDifficulty::Normal, "true", 4.0f},
        {OZDifficulty::Casual, "false", 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mDifficulty);
        // Set before the scene is played, because the node's time is read back already doubled
        // once it is loaded.
        gpZubblePlayer->SetDifficulty(c.mDifficulty);
        ASSERT_NE(PlayMover("", std::string("{ \"Key\": \"N\", \"Class\": \"OZMoveNode\", \"MoveTime\": 4,"
                                            " \"SlowdownAllowed\": ") +
                                    c.mSlowdown + " }"),
                  nullptr);
        OZMoveNode* node = dynamic_cast<OZMoveNode*>(Find("M/N"));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetMoveTime(), c.mTime);
        gpMenuMode->ReturnToWorldSelect();
        Frames(3);
    }
}

TEST_F(OZMoveActorTest, TheEndBringsVelocityDrivenActorsToRest)
{
    Start();
    OZMoveActor* mover = PlayMover("\"KeyCodes\": [\"Go\"]", std::string(kPath) + ", { \"Key\": \"Box\", \"Class\": "
                                                                                  "\"OZActor\" }");
    ASSERT_NE(mover, nullptr);
    OZActor* box = Find("M/Box");
    // The flag is set by hand, so that its removal can be put down to the mover reaching its end.
    box->SetFlag(OZActor::DrivesByVelocityFlag, true);
    Switch("Go");
    // One second in, half of the 2 s path: the flag must still be there.
    Frames(64);
    EXPECT_TRUE(box->TestFlag(OZActor::DrivesByVelocityFlag));
    // Together with the 64 frames above this makes 136, 8 frames past the end of the path at 128.
    Frames(72);
    EXPECT_FALSE(box->TestFlag(OZActor::DrivesByVelocityFlag)) << "cleared at the end";
}

TEST_F(OZMoveActorTest, TheTreasureDoorRunsItsGearsUntilTheLevelCompletes)
{
    Start();
    OZMoveActor* mover =
        PlayMover("\"KeyCodes\": [\"Open\"]",
                  std::string(kPath) + ", { \"Key\": \"Door\", \"InstanceOf\": \"LeftTreasureDoor\" }");
    ASSERT_NE(mover, nullptr);
    ASSERT_TRUE(mover->IsTreasureDoor());
    ASSERT_NE(gpSoundMgr, nullptr);
    // The headless game starts without an audio session; the null device plays.
    gpSoundMgr->Resume();
    ASSERT_TRUE(gpSoundMgr->IsActive());
    EXPECT_EQ(mover->GetGearsSoundId(), 0u) << "quiet until it moves";
    Switch("Open");
    // Read with no frame in between, so the sound must start while the code is being handled. An
    // id of 0 stands for no gears running.
    const uint32_t gears = mover->GetGearsSoundId();
    ASSERT_NE(gears, 0u);
    ASSERT_NE(gpSoundMgr->FindEffect(gears), nullptr);
    EXPECT_FLOAT_EQ(mover->GetGearsVolume(), 0.5f);
    // 320 frames are 5 s, halfway through the 10 s rise from 0.5 to 1, so the volume must lie
    // strictly between the two.
    Frames(320);
    EXPECT_GT(mover->GetGearsVolume(), 0.5f);
    EXPECT_LT(mover->GetGearsVolume(), 1.0f);
    // 650 frames in all, just over the 640 that make 10 s. The path itself ended after 2 s, so the
    // gears run on when the door has stopped moving.
    Frames(330);
    EXPECT_FLOAT_EQ(mover->GetGearsVolume(), 1.0f) << "full after 10 s";
    Switch("Open");
    EXPECT_EQ(mover->GetGearsSoundId(), gears) << "one gear sound at a time";

    gpMessageMgr->PostMessage(OZGameMsg::LevelCompleted(), nullptr, OZMessageMgr::Immediate);
    // The mover forgets its sound id as soon as the message is handled, which is why the id was
    // kept in `gears` for the lookup below.
    EXPECT_EQ(mover->GetGearsSoundId(), 0u);
    const OZSoundEffect* effect = gpSoundMgr->FindEffect(gears);
    // The sound manager may have dropped the effect already or still hold it as stopped; either
    // way it must no longer play.
    EXPECT_TRUE(effect == nullptr || effect->IsStopped());

    // Moving again, the gears run again until the door's draw group leaves the view.
    Switch("Open");
    ASSERT_NE(mover->GetGearsSoundId(), 0u);
    mover->OnGroupLeftView();
    EXPECT_EQ(mover->GetGearsSoundId(), 0u);
}

TEST_F(OZMoveActorTest, AnOrdinaryMoverIsNoTreasureDoor)
{
    Start();
    OZMoveActor* mover = PlayMover("", std::string(kPath) + ", { \"Key\": \"Box\", \"Class\": \"OZActor\" }");
    ASSERT_NE(mover, nullptr);
    EXPECT_FALSE(mover->IsTreasureDoor());
    EXPECT_EQ(mover->GetGearsSoundId(), 0u);
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    // A mover without nodes or actors has a row zero with no path and nothing to move. It must get
    // through the start, a code and two frames with both lists empty.
    OZMoveActor* bare = PlayMover("", "");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetPaths().Size(), 0u);
    EXPECT_EQ(bare->GetMovedActors().Size(), 0u);
    Switch("Go");
    Frames(2);
}

} // namespace
