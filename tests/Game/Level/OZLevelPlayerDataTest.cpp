/*
 * Checks how a player's level record counts game messages, adds them to all-time totals for
 * achievements, and behaves when copied or reset. Records for players 0 and 1 listen at the same
 * time, so each message shows who gets the credit and who does not. Messages are delivered
 * immediately, so counts can be read as soon as Post returns. Some tests run without a level scene
 * on purpose, while others call LoadScene first because kills, head shots and blocks are credited
 * through the scene's zubbles.
 */
#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"
#include "tests/Game/Level/OZLevelTestSupport.h"
#include "tests/Game/OZGameDataTestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// A level mode whose scene the test hands it (a level loads its own).
class SceneLevelMode : public OZLevelMode {
public:
    void SetScene(OZLevelScene* scene) { mpScene = scene; }
};

class OZLevelPlayerDataTest : public oztest::GameDataTestEnv {
protected:
    OZLevelPlayerDataTest()
    {
        // The number before the underscore is the id that Unlocked looks up. Heads rows are 9 to
        // 11 and blocks rows 15 to 17, and the tests use the number ending each name as the total
        // that unlocks it.
        WriteInfo("Achievements", R"({"9_Heads20": {}, "10_Heads40": {}, "11_Heads60": {},
                                      "15_Blocks100": {}, "16_Blocks200": {}, "17_Blocks500": {}})");
        mAchievements.LoadFile("Achievements");
        mPlayer0.AddListeners();
        mPlayer1.AddListeners();
    }
    ~OZLevelPlayerDataTest() override
    {
        mPlayer0.RemoveListeners();
        mPlayer1.RemoveListeners();
    }

    // A null subject posts no data at all, rather than data holding a null subject.
    void Post(const OZHashKey& key, void* subject)
    {
        mMessages.PostMessage(key, subject != nullptr ? new OZMessageData(subject) : nullptr, OZMessageMgr::Immediate);
    }
    // The id has to be one of the six rows written in the constructor, because the result is used
    // directly.
    bool Unlocked(int id) { return static_cast<OZAchievementInfo*>(mAchievements.FindInfoById(id))->IsUnlocked(); }
    /// A level mode with a scene holding zubbles 0 and 1.
    void LoadScene()
    {
        mMode = std::make_unique<SceneLevelMode>();
        mScene = std::make_unique<OZLevelScene>();
        mScene->AddPlayerZubble();
        mScene->AddPlayerZubble();
        mMode->SetScene(mScene.get());
    }

    // Each object stands before the ScopedGlobal that publishes it. Members are destroyed in
    // reverse, so the global is restored while the object still exists.
    OZPlayerInfo mProfile{0};
    oztest::ScopedGlobal<OZPlayerInfo> mSetProfile{gpCurrentPlayerInfo, &mProfile};
    OZAchievementMgr mAchievements;
    oztest::ScopedGlobal<OZAchievementMgr> mSetAchievements{gpAchievementMgr, &mAchievements};
    oztest::ScopedZubbleCreator mCreator;
    // These two zubbles belong to no scene and serve the messages that are matched by zubble index
    // alone. The crate is a plain actor, for subjects that are not zubbles.
    oztest::TestZubble mZubble0{0};
    oztest::TestZubble mZubble1{1};
    OZActor mCrate;
    OZLevelPlayerData mPlayer0{0, nullptr};
    OZLevelPlayerData mPlayer1{1, nullptr};
    std::unique_ptr<OZLevelScene> mScene;
    // Declared after the scene, so the mode is destroyed first and does not outlive the scene it
    // points to.
    std::unique_ptr<SceneLevelMode> mMode;
    oztest::LogCapture mLog;
};

TEST_F(OZLevelPlayerDataTest, EachRecordCountsWhatItsOwnZubbleReports)
{
    Post(OZGameMsg::ZubbleHit(), &mZubble1);
    Post(OZGameMsg::ZubbleHit(), &mZubble1);
    Post(OZGameMsg::ZubbleDetected(), &mZubble0);
    Post(OZGameMsg::GunDestroyed(), &mZubble0);
    Post(OZGameMsg::GunDestroyed(), nullptr);
    Post(OZGameMsg::ZubbleHit(), &mCrate);
    Post(OZGameMsg::HiddenRoomDiscovered(), nullptr);
    EXPECT_EQ(mPlayer1.mHits, 2) << "player 1's zubble was hit";
    EXPECT_EQ(mPlayer0.mHits, 0) << "and only player 1 counts it; a crate is no zubble";
    EXPECT_EQ(mPlayer0.mDetections, 1);
    EXPECT_EQ(mPlayer1.mDetections, 0);
    EXPECT_EQ(mPlayer0.mGunsDestroyed, 1) << "a gun message without a subject counts for nobody";
    EXPECT_EQ(mPlayer0.mHiddenRooms, 1) << "every record counts a hidden room";
    EXPECT_EQ(mPlayer1.mHiddenRooms, 1);

    // Without a level scene there is no first zubble: these count for nobody.
    Post(OZGameMsg::EnemyDestroyed(), &mZubble0);
    Post(OZGameMsg::HeadShotKill(), &mZubble0);
    Post(OZGameMsg::BlockBroken(), &mZubble0);
    EXPECT_EQ(mPlayer0.mEnemiesDestroyed, 0);
    EXPECT_EQ(mPlayer0.mHeadShots, 0);
    EXPECT_EQ(mPlayer0.mBlocksBroken, 0);

    mPlayer1.RemoveListeners();
    Post(OZGameMsg::ZubbleHit(), &mZubble1);
    EXPECT_EQ(mPlayer1.mHits, 2) << "removed listeners count no more";
    // Puts the listeners back, so that the fixture's destructor finds them to remove.
    mPlayer1.AddListeners();
}

TEST_F(OZLevelPlayerDataTest, KillsHeadShotsAndBlocksGoThroughTheScenesZubbles)
{
    LoadScene();
    // The casts hold only while the scene's zubbles are made as TestZubble.
    oztest::TestZubble* first = static_cast<oztest::TestZubble*>(mScene->GetZubble(0));
    oztest::TestZubble* second = static_cast<oztest::TestZubble*>(mScene->GetZubble(1));
    // Sent for the second zubble on purpose: the kill still goes to player 0, so the subject does
    // not choose the record here, unlike for head shots below.
    Post(OZGameMsg::EnemyDestroyed(), second);
    EXPECT_EQ(mPlayer0.mEnemiesDestroyed, 1) << "kills are credited to the first zubble's player";
    EXPECT_EQ(mPlayer1.mEnemiesDestroyed, 0);

    // Three posts give one head shot each: the one without a subject goes to player 0, the second
    // zubble's to player 1, and the crate's to neither.
    Post(OZGameMsg::HeadShotKill(), nullptr);
    Post(OZGameMsg::HeadShotKill(), second);
    Post(OZGameMsg::HeadShotKill(), &mCrate);
    EXPECT_EQ(mPlayer0.mHeadShots, 1) << "no subject: the first zubble's; a crate's: nobody's";
    EXPECT_EQ(mPlayer1.mHeadShots, 1);

    Post(OZGameMsg::BlockBroken(), first);
    Post(OZGameMsg::BlockBroken(), nullptr);
    EXPECT_EQ(mPlayer0.mBlocksBroken, 1) << "a block message without a subject counts for nobody";
}

TEST_F(OZLevelPlayerDataTest, AllTimeTotalsUnlockTheirRowsForPlayer0)
{
    LoadScene();
    OZZubbleActor* first = mScene->GetZubble(0);
    // The total compared with a row is the saved stat plus this level's count. Four blocks give 95
    // + 4 = 99 and the fifth gives 100. One head shot on top of 39 gives 40, which opens the rows
    // for 20 and 40 but not 60.
    mProfile.SetStat(OZProfileKey::BlocksBroken(), 95);
    mProfile.SetStat(OZProfileKey::HeadShots(), 39);
    for (int i = 0; i < 4; ++i) {
        Post(OZGameMsg::BlockBroken(), first);
    }
    EXPECT_FALSE(Unlocked(15)) << "95 + 4 is not yet 100";
    Post(OZGameMsg::BlockBroken(), first);
    EXPECT_TRUE(Unlocked(15)) << "the 100th block of all time";
    EXPECT_FALSE(Unlocked(16));
    Post(OZGameMsg::HeadShotKill(), first);
    EXPECT_TRUE(Unlocked(9)) << "40 unlocks the row up to its step";
    EXPECT_TRUE(Unlocked(10));
    EXPECT_FALSE(Unlocked(11));
    EXPECT_EQ(mProfile.GetStat(OZProfileKey::HeadShots(), 0), 39) << "the stats grow only when the level ends";

    // Player 1 unlocks nothing.
    mProfile.SetStat(OZProfileKey::BlocksBroken(), 600);
    Post(OZGameMsg::BlockBroken(), mScene->GetZubble(1));
    EXPECT_EQ(mPlayer1.mBlocksBroken, 1);
    EXPECT_FALSE(Unlocked(16));
}

TEST_F(OZLevelPlayerDataTest, ResetAndCopiesKeepWhatTheyShould)
{
    OZActor hand;
    for (int i = 0; i < 3; ++i) {
        mPlayer0.mHandsUsed.Insert(&hand);
    }
    EXPECT_EQ(mPlayer0.mHandsUsed.Size(), 1u) << "the same hand three times";
    // A value unlike either player index, so its survival through Reset cannot be mistaken for a
    // default.
    mPlayer0.mZubbleIndex = 4;
    mPlayer0.mPickups.SetBit(2);
    mPlayer0.mCoins = 12;
    mPlayer0.mFinished = true;

    // Made for player 1 so that the assignment visibly changes its index to 0.
    OZLevelPlayerData checkpoint(1, nullptr);
    checkpoint = mPlayer0;
    EXPECT_EQ(checkpoint.mPlayerIndex, 0) << "assignment copies the player index too";
    EXPECT_EQ(checkpoint.mCoins, 12);
    EXPECT_TRUE(checkpoint.mPickups.TestBit(2));
    EXPECT_EQ(checkpoint.mHandsUsed.Size(), 1u);

    // The live record counts this hit and the checkpoint does not. Assigning the checkpoint back
    // then overwrites the 1 with 0, which is how going back to a checkpoint drops later events.
    Post(OZGameMsg::ZubbleHit(), &mZubble0);
    EXPECT_EQ(checkpoint.mHits, 0) << "a copy has no listeners of its own";
    mPlayer0 = checkpoint;
    EXPECT_EQ(mPlayer0.mHits, 0) << "restoring the copy loses the hit taken since";

    mPlayer0.Reset();
    EXPECT_EQ(mPlayer0.mCoins, 0);
    EXPECT_FALSE(mPlayer0.mFinished);
    EXPECT_FALSE(mPlayer0.mPickups.TestBit(2));
    EXPECT_EQ(mPlayer0.mHandsUsed.Size(), 0u);
    EXPECT_EQ(mPlayer0.mZubbleIndex, 4) << "a chosen zubble survives restarts";
    EXPECT_EQ(mPlayer0.mPlayerIndex, 0);
}

TEST_F(OZLevelPlayerDataTest, AUsedActorDeletedSinceStillCountsAndANewOneMadeAfterItCountsAgain)
{
    // On the heap so that it can be deleted while the sets still remember it. Insert returns true
    // only for an actor the set does not hold yet.
    auto* first = new OZActor();
    EXPECT_TRUE(mPlayer0.mSpringsUsed.Insert(first));
    EXPECT_FALSE(mPlayer0.mSpringsUsed.Insert(first)) << "once";
    OZLevelPlayerData checkpoint(0, nullptr);
    checkpoint = mPlayer0;
    delete first;
    EXPECT_EQ(mPlayer0.mSpringsUsed.Size(), 1u) << "a deleted spring was used all the same";
    EXPECT_EQ(checkpoint.mSpringsUsed.Size(), 1u);

    // The allocator may well make the next actor where the first one was.
    auto* second = new OZActor();
    // The new actor may have the old one's address, so the set cannot tell actors apart by address
    // alone. If it did, this spring would be taken for the deleted one and not be counted.
    EXPECT_FALSE(mPlayer0.mSpringsUsed.Contains(second));
    EXPECT_TRUE(mPlayer0.mSpringsUsed.Insert(second)) << "another spring, wherever it was made";
    EXPECT_EQ(mPlayer0.mSpringsUsed.Size(), 2u);
    EXPECT_TRUE(mPlayer0.mSpringsUsed.Contains(second));
    // The checkpoint was copied before the second insert and has its own set, so it stays at one
    // spring.
    EXPECT_FALSE(checkpoint.mSpringsUsed.Contains(second));
    delete second;
}

} // namespace
