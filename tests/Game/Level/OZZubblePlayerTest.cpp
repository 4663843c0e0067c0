/*
 * Checks the player profile of a slot: its defaults, when it is saved, and how worlds and levels
 * depend on it. Changes are written to the slot's file without a separate save call, so a second
 * OZZubblePlayer on the same slot shows what was really stored. Tests that need levels write their
 * tables, then call Select, which makes the player global and loads the levels and worlds for it.
 */
#include "Code/App/OZAchievementInfo.h"
#include "Code/Core/OZCallback.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "tests/Game/OZGameDataTestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// Counts deliveries of a message.
class Counter {
public:
    void OnMessage(const OZCallbackData*) { ++mCount; }
    int mCount = 0;
};

class OZZubblePlayerTest : public oztest::GameDataTestEnv {
protected:
    OZZubblePlayerTest()
    {
        // The message manager calls into mDifficulty by pointer; the count rises on delivery, not
        // when a message is posted.
        mMessages.AddListener(OZGameMsg::DifficultyChanged(), OZMakeCallback(&mDifficulty, &Counter::OnMessage));
    }
    ~OZZubblePlayerTest() override
    {
        // By now the player of the test body is gone, so the globals that Select set must not stay
        // behind.
        gpLevelInfoMgr = nullptr;
        gpWorldMgr = nullptr;
        gpZubblePlayer = nullptr;
        gpCurrentPlayerInfo = nullptr;
    }
    /// Makes the slot's profile current, as a player switch does.
    void Select(OZZubblePlayer& player)
    {
        // The player goes first so that levels and worlds load with its progress. The old worlds
        // go before the levels they point to.
        gpZubblePlayer = &player;
        gpCurrentPlayerInfo = &player;
        gpWorldMgr = nullptr;
        gpLevelInfoMgr = nullptr;
        mWorlds.reset();
        mLevels = std::make_unique<OZTypedInfoMgr<OZLevelInfo>>(OZHashKey::Null);
        gpLevelInfoMgr = mLevels.get();
        mLevels->LoadFile("Levels");
        mWorlds = std::make_unique<OZWorldMgr>();
        gpWorldMgr = mWorlds.get();
        mWorlds->LoadFile("Worlds");
    }
    std::string ProfileFile(int slot) { return Documents() + "Player" + std::to_string(slot) + "/PlayerData.ozbin"; }

    Counter mDifficulty;
    std::unique_ptr<OZTypedInfoMgr<OZLevelInfo>> mLevels;
    std::unique_ptr<OZWorldMgr> mWorlds;
};

TEST_F(OZZubblePlayerTest, ANewProfileReadsItsDefaults)
{
    OZZubblePlayer player(0);
    EXPECT_EQ(player.GetDifficulty(), 0);
    EXPECT_EQ(player.GetCurrentWorld(), 1);
    EXPECT_EQ(player.GetZubbleIndex(), 0);
    EXPECT_EQ(player.GetPlayerZubbleIndex(0), 0);
    // For the two players checked the default is the player's own index: 0 gives 0, 1 gives 1.
    EXPECT_EQ(player.GetPlayerZubbleIndex(1), 1);
    EXPECT_EQ(player.GetMPLevelIndex(), 10001);
    EXPECT_TRUE(player.IsWorldUnlocked(1));
    EXPECT_FALSE(player.IsWorldUnlocked(2));
    EXPECT_FALSE(player.IsReviewDialogShown());
    EXPECT_TRUE(oztest::ReadFile(ProfileFile(0)).empty()) << "reading writes nothing";
}

TEST_F(OZZubblePlayerTest, TheSameDifficultyPostsAndSavesNothingAnotherDoesBoth)
{
    OZZubblePlayer player(1);
    // 0 is already the default, so nothing changes and no file appears.
    player.SetDifficulty(0);
    mMessages.Flush();
    EXPECT_EQ(mDifficulty.mCount, 0);
    EXPECT_TRUE(oztest::ReadFile(ProfileFile(1)).empty());
    player.SetDifficulty(3);
    EXPECT_EQ(mDifficulty.mCount, 0) << "queued";
    mMessages.Flush();
    EXPECT_EQ(mDifficulty.mCount, 1);
    EXPECT_FALSE(oztest::ReadFile(ProfileFile(1)).empty());
    player.SetDifficulty(3);
    mMessages.Flush();
    // Setting 3 over 3 posts nothing, so the count stays at 1 even after a flush.
    EXPECT_EQ(mDifficulty.mCount, 1);
    OZZubblePlayer again(1);
    EXPECT_EQ(again.GetDifficulty(), 3);
}

TEST_F(OZZubblePlayerTest, ValuesWithADefaultOtherThanZeroCanBeSetToZero)
{
    {
        OZZubblePlayer player(2);
        // This default and the current world's are 1, so reading a stored 0 as missing would bring
        // back 1 in the second profile below.
        player.SetPlayerZubbleIndex(1, 0);
        player.SetCurrentWorld(0);
        player.SetMPLevelIndex(10003);
        player.SetWorldUnlocked(3);
        player.SetReviewDialogShown();
        EXPECT_EQ(player.GetPlayerZubbleIndex(1), 0) << "player 1 chose zubble 0";
        EXPECT_EQ(player.GetCurrentWorld(), 0);
    }
    OZZubblePlayer again(2);
    EXPECT_EQ(again.GetPlayerZubbleIndex(1), 0);
    EXPECT_EQ(again.GetCurrentWorld(), 0);
    EXPECT_EQ(again.GetMPLevelIndex(), 10003);
    EXPECT_TRUE(again.IsWorldUnlocked(3));
    // Unlocking world 3 doesn't open the world before it.
    EXPECT_FALSE(again.IsWorldUnlocked(2));
    EXPECT_TRUE(again.IsReviewDialogShown());
}

TEST_F(OZZubblePlayerTest, AWorldIsLockedUntilTheCurrentPlayerUnlocksIt)
{
    WriteInfo("Worlds", R"({"1_World1": {}, "2_World2": {}})");
    WriteInfo("Levels", R"({})");
    OZZubblePlayer player(0);
    Select(player);
    EXPECT_FALSE(mWorlds->FindWorld(1)->IsLocked());
    EXPECT_TRUE(mWorlds->FindWorld(2)->IsLocked());
    player.SetWorldUnlocked(2);
    // The same loaded world answers differently without a reload, so the lock follows the player
    // and isn't fixed on loading.
    EXPECT_FALSE(mWorlds->FindWorld(2)->IsLocked());
}

TEST_F(OZZubblePlayerTest, AResetZeroesStampsAndBestScoresAndKeepsTheRestOfTheLevels)
{
    WriteInfo("Worlds", R"({"1_World1": {}})");
    WriteInfo("Levels", R"({"101_A": {"UnlockIndex": 1, "Objectives": [1, 2]}, "102_B": {"UnlockIndex": 2}})");
    OZZubblePlayer player(0);
    Select(player);
    OZLevelInfo* a = mLevels->FindInfo("A");
    a->SetObjectiveComplete(2);
    a->SetBestScore(500);
    a->SetLevelPassed(true);
    a->SetBestTime(40);
    a->SetMostCoins(70);
    a->SaveProgress();
    mLevels->FindInfo("B")->Unlock();
    mLevels->FindInfo("B")->SaveProgress();
    player.SetDifficulty(2);
    player.SetWorldUnlocked(2);

    player.Reset();
    EXPECT_EQ(player.GetDifficulty(), 0);
    EXPECT_FALSE(player.IsWorldUnlocked(2));
    // Loads the levels again, so the checks see what was saved and not the old objects. The
    // pointer a is looked up anew because its record went with the old manager.
    Select(player);
    a = mLevels->FindInfo("A");
    EXPECT_EQ(a->CountCompletedObjectives(), 0);
    EXPECT_EQ(a->GetBestScore(), 0u);
    EXPECT_TRUE(a->IsLevelPassed());
    EXPECT_EQ(a->GetBestTime(), 40);
    EXPECT_EQ(a->GetMostCoins(), 70u);
    EXPECT_FALSE(mLevels->FindInfo("B")->IsLocked()) << "an opened level stays open";
}

} // namespace
