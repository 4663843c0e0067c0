/*
 * Plays a scene with one group of five coin markers and checks which coins stay collected over
 * respawns and checkpoints. Tests collect a coin by putting the zubble on it for one frame and
 * then parking it far away, and they trigger respawns by message. Only a group with
 * "ResetOnRespawn" brings its coins back. Such a group stops doing so for good measure of all its
 * coins once a checkpoint is activated while one of them is collected.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Game/Actors/OZCoinsActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>

// Coin groups in scenes played by the level mode: their children become the
// level scene's coins, collected by the test zubble standing on them.

namespace {

class OZCoinsActorTest : public oztest::LevelGameTestEnv {
protected:
    /// A group at (4, 2) of five markers one unit apart (coins at x = 4 ... 8),
    /// with the given extra members, and a checkpoint marker.
    OZLevelScene* PlayGroup(const std::string& groupMembers)
    {
        // The extra members are pasted after the depth, so they must be empty or begin with a
        // comma.
        WriteScene("Coins", "\"Children\": [ { \"Key\": \"Group\", \"Class\": \"OZCoinsActor\", \"Position\": [4, 2], "
                            "\"Depth\": 3" +
                                groupMembers +
                                ", \"Children\": ["
                                "{ \"Key\": \"C0\", \"Class\": \"OZActor\", \"Position\": [0, 0] },"
                                "{ \"Key\": \"C1\", \"Class\": \"OZActor\", \"Position\": [1, 0] },"
                                "{ \"Key\": \"C2\", \"Class\": \"OZActor\", \"Position\": [2, 0] },"
                                "{ \"Key\": \"C3\", \"Class\": \"OZActor\", \"Position\": [3, 0] },"
                                "{ \"Key\": \"C4\", \"Class\": \"OZActor\", \"Position\": [4, 0.5] } ] },"
                                "{ \"Key\": \"Mark\", \"Class\": \"OZActor\", \"Position\": [12, 6] } ]");
        OZLevelScene* scene = PlayScene("Coins");
        if (scene != nullptr) {
            BeginPlay();
            // Parked before the test body begins, so the zubble's starting place can't collect a
            // coin by chance.
            Park(scene);
        }
        return scene;
    }
    OZCoinsActor* Group(OZLevelScene* scene) const
    {
        return dynamic_cast<OZCoinsActor*>(scene->FindActorByPath("Group"));
    }
    /// The zubble out of every coin's reach.
    void Park(OZLevelScene* scene)
    {
        scene->GetZubble(0)->SetWorldPosition(OZVector2(20, 10));
        Frames(1);
    }
    /// The zubble on a coin for a frame, then parked again.
    void Collect(OZLevelScene* scene, const OZVector2& at)
    {
        scene->GetZubble(0)->SetWorldPosition(at);
        Frames(1);
        // Parking matters for the respawn checks: a zubble left on the coin could pick it up again
        // in the frame in which it is restored.
        Park(scene);
    }
    void Respawn()
    {
        gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
        Frames(1);
    }
    // True means that the coin has been collected; the index is the scene's, not the group's.
    static bool Collected(OZLevelScene* scene, unsigned index) { return scene->GetCoinState(static_cast<int>(index)); }
};

TEST_F(OZCoinsActorTest, EachChildBecomesACoinInChildOrderAndARespawnBringsThemBack)
{
    Start();
    OZLevelScene* scene = PlayGroup(", \"ResetOnRespawn\": true");
    ASSERT_NE(scene, nullptr);
    OZCoinsActor* group = Group(scene);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetCoinIndices().Size(), 5u);
    ASSERT_EQ(scene->GetCoins().Size(), 5u);
    // The group's position plus each child's own: the last is (4 + 4, 2 + 0.5) = (8, 2.5).
    const OZVector2 expected[] = {{4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2.5f}};
    for (unsigned i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The group stores indices into the scene's coin list. They equal the child order here
        // only because this is the scene's one group.
        const unsigned index = group->GetCoinIndices()[i];
        EXPECT_EQ(index, i) << "child order";
        const OZLevelScene::CoinInfo& coin = *scene->GetCoins()[index];
        EXPECT_EQ(coin.mPosition, expected[i]) << "the child's world position";
        EXPECT_FLOAT_EQ(coin.mDepth, 3.0f) << "the group's depth";
        EXPECT_EQ(coin.mOwner, -1);
        EXPECT_NE(coin.mpSprite, nullptr);
    }

    Collect(scene, OZVector2(5, 2));
    Collect(scene, OZVector2(8, 2.5f));
    EXPECT_TRUE(Collected(scene, 1));
    EXPECT_TRUE(Collected(scene, 4));
    EXPECT_FALSE(Collected(scene, 0));
    // The player's count is checked before the respawn; nothing is claimed about it afterwards.
    EXPECT_EQ(gpLevelMode->GetPlayerData(0)->mCoins, 2);

    Respawn();
    for (unsigned i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Collected(scene, i)) << "every coin is back";
        EXPECT_EQ(scene->GetCoins()[i]->mPosition, expected[i]);
        EXPECT_NE(scene->GetCoins()[i]->mpSprite, nullptr);
    }
    // Looked up again by path, since the respawn could have replaced the actor with a new one.
    EXPECT_EQ(Group(scene), group) << "the group itself is not destroyed";
    EXPECT_EQ(scene->GetCoins().Size(), 5u) << "no coin is made twice";
}

TEST_F(OZCoinsActorTest, ACheckpointAfterACollectedCoinKeepsItGone)
{
    Start();
    OZLevelScene* scene = PlayGroup(", \"ResetOnRespawn\": true");
    ASSERT_NE(scene, nullptr);
    OZCoinsActor* group = Group(scene);
    ASSERT_NE(group, nullptr);

    // A checkpoint before anything was collected changes nothing.
    ASSERT_TRUE(scene->ActivateCheckpoint(scene->FindActorByPath("Mark")));
    // A checkpoint exempts a resetting group only if one of its coins is collected at that moment.
    // Here none is, so the next respawn still restores coin 2.
    EXPECT_FALSE(group->IsExemptFromReset());
    Collect(scene, OZVector2(6, 2));
    Respawn();
    EXPECT_FALSE(Collected(scene, 2)) << "still restored";

    // Collected a second time, because the respawn has just brought it back.
    Collect(scene, OZVector2(6, 2));
    // A marker of the group serves as the second checkpoint; only the activation matters here, not
    // the place.
    ASSERT_TRUE(scene->ActivateCheckpoint(scene->FindActorByPath("Group/C0")));
    EXPECT_TRUE(group->IsExemptFromReset());
    Collect(scene, OZVector2(4, 2));
    Respawn();
    EXPECT_TRUE(Collected(scene, 2)) << "collected before the checkpoint";
    // The exemption covers the whole group: coin 0 was collected after the checkpoint and stays
    // gone too.
    EXPECT_TRUE(Collected(scene, 0)) << "from this checkpoint on the coins stay as they are";
    EXPECT_FALSE(Collected(scene, 1));
}

TEST_F(OZCoinsActorTest, AGroupThatDoesNotResetNeverRestoresItsCoins)
{
    Start();
    // Without the key a group doesn't reset.
    OZLevelScene* scene = PlayGroup("");
    ASSERT_NE(scene, nullptr);
    Collect(scene, OZVector2(7, 2));
    ASSERT_TRUE(Collected(scene, 3));
    Respawn();
    EXPECT_TRUE(Collected(scene, 3));
    EXPECT_EQ(scene->GetCoins()[3]->mpSprite, nullptr);
    // Coin 3 is collected at this moment, so a resetting group would become exempt here.
    ASSERT_TRUE(scene->ActivateCheckpoint(scene->FindActorByPath("Mark")));
    EXPECT_FALSE(Group(scene)->IsExemptFromReset()) << "only a resetting group becomes exempt";
}

} // namespace
