/*
 * Drives a level mode directly, on small info files and test zubbles, through level selection,
 * music, collected items, checkpoints, touches and debug keys. The fixture points the game's
 * globals at its own members, loads the records and only then builds the mode, which relies on
 * both. Tests call the mode or post messages to it and read the result from the player data, the
 * achievements, the log or a Recorder listening on the same message manager. The mode borrows its
 * scene from the fixture, which therefore controls the order in which the two are released.
 */
#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Core/OZCollectRecord.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "tests/Game/Level/OZLevelTestSupport.h"
#include "tests/Game/OZGameDataTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// A level mode whose scene the test hands it (a level loads its own).
class SceneLevelMode : public OZLevelMode {
public:
    // A plain assignment that loads nothing and takes no ownership: the caller's scene has to
    // outlive its use by the mode.
    void SetScene(OZLevelScene* scene) { mpScene = scene; }
};

/// Notes the messages of a key it is handed.
class Recorder {
public:
    void OnMessage(const OZCallbackData* data)
    {
        mSubjects.push_back(data->mpSender);
        // The flag has to match what the message carries. PickupCollected brings a collect record
        // in a two-player level but has the pickup itself as its subject in single player, so a
        // test switches the flag when it switches the level.
        const OZCollectRecord* record = mReadsRecords ? OZCollectRecord::FromData(data) : nullptr;
        if (record != nullptr) {
            // The record is copied, so it can still be read once the message is over.
            mRecords.push_back(*record);
        }
    }
    std::vector<void*> mSubjects;
    std::vector<OZCollectRecord> mRecords;
    bool mReadsRecords = false;
};

class OZLevelModeTest : public oztest::GameDataTestEnv {
protected:
    OZLevelModeTest()
    {
        // The number before the underscore is the id and the rest is the name: "103_C" is found as
        // C and is the third level of world 1, while "3_Coins1" is looked up by id 3.
        WriteInfo("Worlds", R"({"1_One": {"Active": true}, "2_Two": {"Active": true}})");
        WriteInfo("Levels", R"({"101_A": {"UnlockIndex": 1}, "102_B": {"UnlockIndex": 2},
                                "103_C": {"UnlockIndex": 3, "SceneFileName": "W1C"},
                                "201_D": {"UnlockIndex": 1, "Music": "Caves"}, "10001_Duel": {"Multiplayer": true}})");
        WriteInfo("Achievements", R"({"3_Coins1": {}, "4_Coins5": {}, "5_Coins10": {}, "6_Gems30": {},
                                      "7_Gems60": {}, "8_Gems90": {}, "12_Brains20": {}, "13_Brains40": {},
                                      "14_Brains60": {}})");
        mAchievements.LoadFile("Achievements");
        mLevels.LoadFile("Levels");
        mWorlds.LoadFile("Worlds");
        // The mode comes last because it starts out with a level already chosen, the third of
        // world 1, and needs the loaded records and the globals for that.
        mMode = std::make_unique<SceneLevelMode>();
    }
    ~OZLevelModeTest() override
    {
        // The mode is released before the scene it points to, and both while the globals and the
        // log capture are still in place.
        mMode.reset();
        mScene.reset();
    }

    OZLevelInfo* Level(const char* name) { return mLevels.FindInfo(name); }
    // The id has to be one of those written in the constructor, since the lookup's result is used
    // without a null check.
    bool Unlocked(int id) { return static_cast<OZAchievementInfo*>(mAchievements.FindInfoById(id))->IsUnlocked(); }
    /// A scene with `zubbles` test zubbles, handed to the mode.
    void GiveScene(int zubbles)
    {
        mScene = std::make_unique<OZLevelScene>();
        for (int i = 0; i < zubbles; ++i) {
            mScene->AddPlayerZubble();
        }
        mMode->SetScene(mScene.get());
    }
    // The downcast is valid because this fixture's scenes are filled while mCreator is in force,
    // which makes their zubbles test zubbles.
    oztest::TestZubble* Zubble(size_t player) { return static_cast<oztest::TestZubble*>(mScene->GetZubble(player)); }
    // Only the fields these tests depend on are set: x counts for touches, and mIntValue1 carries
    // the key of a key event.
    static OZInputEvent Event(int type, int x, int key = 0)
    {
        OZInputEvent event;
        event.mType = type;
        event.mX = x;
        event.mIntValue1 = key;
        return event;
    }
    // Immediate runs the listeners before this returns, so a test can check the effect on the next
    // line without a Flush.
    void Post(const OZHashKey& key) { mMessages.PostMessage(key, nullptr, OZMessageMgr::Immediate); }
    void Listen(const OZHashKey& key, Recorder& recorder)
    {
        mMessages.AddListener(key, OZMakeCallback(&recorder, &Recorder::OnMessage));
    }

    // Each object is declared before the ScopedGlobal that publishes it. Members are destroyed in
    // reverse order, so a global is put back before the object it pointed to is gone. This player
    // serves as both the zubble player and the current profile, so stats set on it are the totals
    // the mode reads.
    OZZubblePlayer mPlayer{0};
    oztest::ScopedGlobal<OZZubblePlayer> mSetPlayer{gpZubblePlayer, &mPlayer};
    oztest::ScopedGlobal<OZPlayerInfo> mSetProfile{gpCurrentPlayerInfo, &mPlayer};
    OZAchievementMgr mAchievements;
    oztest::ScopedGlobal<OZAchievementMgr> mSetAchievements{gpAchievementMgr, &mAchievements};
    OZTypedInfoMgr<OZLevelInfo> mLevels{OZHashKey::Null};
    oztest::ScopedGlobal<OZTypedInfoMgr<OZLevelInfo>> mSetLevels{gpLevelInfoMgr, &mLevels};
    OZWorldMgr mWorlds;
    oztest::ScopedGlobal<OZWorldMgr> mSetWorlds{gpWorldMgr, &mWorlds};
    // The clock reads this value through the lambda, and no test here changes it, so time stands
    // still and only the time scale is observed.
    double mNow = 1000.0;
    OZFrameClock mClock{[this] { return mNow; }};
    oztest::ScopedGlobal<OZFrameClock> mSetClock{gpFrameClock, &mClock};
    oztest::ScopedZubbleCreator mCreator;
    std::unique_ptr<OZLevelScene> mScene;
    std::unique_ptr<SceneLevelMode> mMode;
    oztest::LogCapture mLog;
};

TEST_F(OZLevelModeTest, ALevelOrASceneNameIsSelectedWithItsPreview)
{
    EXPECT_EQ(gpLevelMode, mMode.get());
    EXPECT_EQ(mMode->GetLevelInfo(), Level("C")) << "the third level of world 1 by default";
    EXPECT_EQ(mMode->GetSceneFileName(), "W1C");
    EXPECT_EQ(mMode->GetChildMgr()->GetModeCount(), 4u);
    // The ids from Preview to Dead are consecutive, so the loop reaches all four child modes
    // counted above.
    for (int id = OZLevelMode::Preview; id <= OZLevelMode::Dead; ++id) {
        EXPECT_NE(mMode->GetChildMgr()->FindMode(id), nullptr) << id;
    }
    // There are two player slots, 0 and 1, and an index beyond them gives null instead of the
    // nearest slot.
    ASSERT_NE(mMode->GetPlayerData(1), nullptr);
    EXPECT_EQ(mMode->GetPlayerData(1)->mPlayerIndex, 1);
    EXPECT_EQ(mMode->GetPlayerData(2), nullptr);

    // Turned off first, so that the next check proves SetLevel turns the preview back on.
    mMode->SetShowPreview(false);
    mMode->SetLevel(Level("Duel"));
    EXPECT_TRUE(mMode->GetShowPreview());
    EXPECT_TRUE(mMode->IsMultiplayerLevel());
    mMode->SetLevelName("Video/V1");
    EXPECT_EQ(mMode->GetLevelInfo(), nullptr) << "a scene name selects no level record";
    EXPECT_EQ(mMode->GetSceneFileName(), "Video/V1");
    EXPECT_FALSE(mMode->IsMultiplayerLevel());
}

TEST_F(OZLevelModeTest, TheMusicFollowsTheLevelElseTheSceneName)
{
    // A record's own Music wins: D gives "Caves" whatever its scene is called. B has no Music, so
    // "W1Speed" leads to "W1Theme", and with a null level the scene name alone decides.
    const struct {
        const char* mLevel;
        const char* mScene;
        const char* mTrack;
    } cases[] = {
        {"D", "W1L06", "Caves"},         {"Duel", "Arena", "BossIntroLoop"}, {nullptr, "W3L03L06", "BossIntroLoop"},
        {nullptr, "W2L05", "Alt1Theme"}, {nullptr, "W2L03", "Alt1Theme"},    {"B", "W1Speed", "W1Theme"},
    };
    for (const auto& c : cases) {
        const OZLevelInfo* level = c.mLevel != nullptr ? Level(c.mLevel) : nullptr;
        EXPECT_EQ(OZLevelMode::ChooseMusicTrack(level, c.mScene), OZString(c.mTrack)) << c.mScene;
    }
}

TEST_F(OZLevelModeTest, CoinsGemsAndBrainsCountAndUnlockByAllTimeTotals)
{
    Recorder updates;
    Listen(OZGameMsg::CoinsUpdated(), updates);
    mMode->SetLevel(Level("A"));
    // The unlock goes by the profile's total, not by the level's coins: 990 + 9 = 999 is one
    // short, and the next coin reaches 1000 while the level has counted just 10.
    mPlayer.SetStat(OZProfileKey::CoinsCollected(), 990);
    mMode->AddCoins(0, 9);
    EXPECT_FALSE(Unlocked(3)) << "999";
    mMode->AddCoins(0, 1);
    EXPECT_TRUE(Unlocked(3)) << "1000";
    EXPECT_FALSE(Unlocked(4));
    EXPECT_EQ(mMode->GetPlayerData(0)->mCoins, 10);
    EXPECT_TRUE(updates.mSubjects.empty()) << "queued";
    // Coin updates wait in the queue until the flush and are not merged there: two AddCoins calls
    // give two messages.
    mMessages.Flush();
    EXPECT_EQ(updates.mSubjects.size(), 2u);
    mPlayer.SetStat(OZProfileKey::CoinsCollected(), 9990);
    // These coins are player 1's, yet they count towards the same profile total: 9990 + 10 =
    // 10000.
    mMode->AddCoins(1, 10);
    EXPECT_TRUE(Unlocked(4)) << "a total of exactly 10000 unlocks the whole row";
    EXPECT_TRUE(Unlocked(5));

    Recorder brains;
    Listen(OZGameMsg::BrainCollected(), brains);
    OZActor brain;
    // Same pattern as the coins: 18 + 1 = 19 is not enough and the second brain reaches 20.
    mPlayer.SetStat(OZProfileKey::BrainsCollected(), 18);
    mMode->CollectBrain(0, &brain);
    EXPECT_FALSE(Unlocked(12)) << "19";
    mMode->CollectBrain(0, &brain);
    EXPECT_TRUE(Unlocked(12)) << "20";
    EXPECT_EQ(brains.mSubjects, (std::vector<void*>{&brain, &brain})) << "posted at once";

    Recorder gems;
    gems.mReadsRecords = true;
    Listen(OZGameMsg::GemCollected(), gems);
    OZActor gem;
    // Both values are exact in a float, so the record's position can be compared with plain
    // equality.
    gem.SetPosition(OZVector2(3.0f, 4.5f));
    mMode->CollectGem(1, &gem);
    EXPECT_EQ(mMode->GetPlayerData(1)->mGems, 1);
    ASSERT_EQ(gems.mRecords.size(), 1u);
    EXPECT_EQ(gems.mRecords[0].mPlayerIndex, 1);
    EXPECT_EQ(gems.mRecords[0].mX, 3.0f);
    EXPECT_EQ(gems.mRecords[0].mY, 4.5f);
    EXPECT_EQ(gems.mRecords[0].mpActor, &gem);

    mMode->AddCoins(2, 5);
    EXPECT_TRUE(mLog.Contains("coins for player 2")) << "a player beyond the two is refused";
}

TEST_F(OZLevelModeTest, ATwoPlayerLevelUnlocksNothingAndPostsCollectRecords)
{
    mMode->SetLevel(Level("Duel"));
    // 20000 lies above both coin totals that unlock in a single-player level, so only the level's
    // being two-player can keep the achievement locked.
    mPlayer.SetStat(OZProfileKey::CoinsCollected(), 20000);
    mMode->AddCoins(0, 1);
    EXPECT_FALSE(Unlocked(3));

    Recorder pickups;
    pickups.mReadsRecords = true;
    Listen(OZGameMsg::PickupCollected(), pickups);
    OZActor pickup;
    // The 2 is the bit that a special pickup sets in the player's mPickups, as the single-player
    // half of the test shows.
    mMode->CollectPickup(1, &pickup, 2);
    ASSERT_EQ(pickups.mRecords.size(), 1u);
    EXPECT_EQ(pickups.mRecords[0].mPlayerIndex, 1);
    EXPECT_FALSE(mMode->GetPlayerData(1)->mPickups.TestBit(2)) << "special pickups are single-player's";

    mMode->SetLevel(Level("A"));
    pickups.mReadsRecords = false;
    mMode->CollectPickup(0, &pickup, 2);
    EXPECT_TRUE(mMode->GetPlayerData(0)->mPickups.TestBit(2));
    EXPECT_EQ(pickups.mSubjects.back(), &pickup) << "single player: the pickup is the subject";
}

TEST_F(OZLevelModeTest, CheckpointsAndRespawnsKeepOrDropTheStatistics)
{
    mMode->SetLevel(Level("A"));
    // The mode listens while it runs (here without a scene: no scene factory).
    mMode->Enter();
    EXPECT_TRUE(mLog.Contains("yields no scene"));
    for (int difficulty : {OZDifficulty::Normal, OZDifficulty::Hardcore}) {
        mPlayer.SetDifficulty(difficulty);
        // The same mode serves both rounds, so the statistics are cleared by hand; otherwise
        // Hardcore would begin with the coins and checkpoint of the Normal round.
        mMode->GetPlayerData(0)->Reset();
        mMode->GetCheckpointPlayerData(0)->Reset();
        mMode->GetPlayerData(0)->mCoins = 5;
        Post(OZGameMsg::ZubbleDied());
        EXPECT_EQ(mMode->GetDeathsSinceCheckpoint(), 1);
        Post(OZGameMsg::CheckpointActivated());
        EXPECT_EQ(mMode->GetDeathsSinceCheckpoint(), 0);
        EXPECT_EQ(mMode->GetCheckpointPlayerData(0)->mCoins, 5);
        // Moving from 5 to 9 coins after the checkpoint separates the outcomes: 5 after the
        // respawn can only be the saved copy, 9 would mean nothing was restored, and 0 means the
        // saved copy was dropped too.
        mMode->GetPlayerData(0)->mCoins = 9;
        mMode->GetPlayerData(0)->mHits = 2;
        mMode->SetLevelTime(30.0f);
        Post(OZGameMsg::ZubbleRespawn());
        if (difficulty == OZDifficulty::Hardcore) {
            EXPECT_EQ(mMode->GetPlayerData(0)->mCoins, 0) << "Hardcore starts afresh";
            EXPECT_EQ(mMode->GetLevelTime(), 0.0f);
            // The Normal round runs first and leaves the count at 1, so this 0 shows a reset and
            // not merely a missing increment.
            EXPECT_EQ(mMode->GetRespawnCount(), 0);
        } else {
            EXPECT_EQ(mMode->GetPlayerData(0)->mCoins, 5) << "the checkpoint's statistics come back";
            EXPECT_EQ(mMode->GetPlayerData(0)->mHits, 0);
            // The level time is not rolled back with the statistics: 30 was set after the
            // checkpoint and stays.
            EXPECT_EQ(mMode->GetLevelTime(), 30.0f);
            EXPECT_EQ(mMode->GetRespawnCount(), 1);
        }
    }
    // Checkpoints on Hardcore only at the last level of a world.
    EXPECT_FALSE(mMode->AreCheckpointsAllowed());
    // The difficulty is still Hardcore from the second round. C is the last level the fixture
    // gives world 1 and A is not, while on Casual A is allowed as well.
    mMode->SetLevel(Level("C"));
    EXPECT_TRUE(mMode->AreCheckpointsAllowed());
    mPlayer.SetDifficulty(OZDifficulty::Casual);
    mMode->SetLevel(Level("A"));
    EXPECT_TRUE(mMode->AreCheckpointsAllowed());

    mMode->Exit();
    // A listener left behind by Exit would raise the count to 1 here.
    Post(OZGameMsg::ZubbleDied());
    EXPECT_EQ(mMode->GetDeathsSinceCheckpoint(), 0) << "no listener after the exit";
}

TEST_F(OZLevelModeTest, TouchesGoToTheZubbleOfTheirHalfInATwoPlayerLevel)
{
    // A width of 200 puts the border at 100: a touch that begins at 99 goes to zubble 0 and one at
    // 100 to zubble 1.
    gPlatformSettings.mScreenWidth = 200.0f;
    mMode->SetLevel(Level("Duel"));
    const OZInputEvent began = Event(OZInputEvent::TouchBegan, 100);
    OZInputEvent touch = began;
    EXPECT_FALSE(mMode->OnTouchBegan(&touch)) << "no zubble yet";
    OZInputEvent moved = Event(OZInputEvent::TouchMoved, 10);
    EXPECT_TRUE(mMode->OnTouchMoved(&moved)) << "a two-player level takes moves without zubbles";

    GiveScene(2);
    EXPECT_TRUE(mMode->OnTouchBegan(&touch));
    OZInputEvent left = Event(OZInputEvent::TouchBegan, 99);
    EXPECT_TRUE(mMode->OnTouchBegan(&left));
    EXPECT_EQ(Zubble(1)->mBegan, std::vector<int>{100}) << "exactly half the width is the right half";
    EXPECT_EQ(Zubble(0)->mBegan, std::vector<int>{99});

    // A move is not sent by screen half like a beginning touch. It is offered to zubble 0 and then
    // to zubble 1 until one takes it, so x = 10, on the left, can still reach zubble 1.
    Zubble(0)->mTakesTouches = false;
    EXPECT_TRUE(mMode->OnTouchMoved(&moved));
    EXPECT_EQ(Zubble(0)->mMoved, std::vector<int>{10});
    EXPECT_EQ(Zubble(1)->mMoved, std::vector<int>{10}) << "offered to zubble 1 when zubble 0 does not take it";
    Zubble(0)->mTakesTouches = true;
    OZInputEvent ended = Event(OZInputEvent::TouchEnded, 20);
    EXPECT_TRUE(mMode->OnTouchEnded(&ended));
    // Zubble 0 takes touches again and ends the search, so the end of the touch never gets to
    // zubble 1.
    EXPECT_TRUE(Zubble(1)->mEnded.empty());

    mMode->SetPaused(true);
    EXPECT_FALSE(mMode->OnTouchBegan(&left)) << "paused";
    mMode->SetPaused(false);

    mMode->SetLevel(Level("A"));
    EXPECT_TRUE(mMode->OnTouchBegan(&touch));
    EXPECT_EQ(Zubble(0)->mBegan.back(), 100) << "single player: zubble 0 whatever the half";
}

TEST_F(OZLevelModeTest, TheDebugKeys)
{
    mMode->SetLevel(Level("A"));
    GiveScene(1);
    // The keys sent through this helper act on release, whereas the debug draw key further down
    // acts on the press.
    const auto Up = [&](int key) {
        OZInputEvent event = Event(OZInputEvent::KeyUp, 0, key);
        return mMode->OnKeyUp(&event);
    };
    EXPECT_TRUE(Up(OZLevelMode::KeyHit));
    ASSERT_EQ(Zubble(0)->mHits.size(), 1u);
    EXPECT_EQ(Zubble(0)->mHits[0].mImpulse.y, 1.0f);
    EXPECT_EQ(Zubble(0)->mHits[0].mDamage, 1);
    EXPECT_TRUE(Up(OZLevelMode::KeyChaseCamera));
    EXPECT_EQ(mScene->GetCamBhv(), OZCamBhv::Chase);
    // The key toggles: the first release slows the clock to 0.2 and the second brings back 1.0.
    EXPECT_TRUE(Up(OZLevelMode::KeySlowMotion));
    EXPECT_EQ(mClock.GetTimeScale(), 0.2f);
    EXPECT_TRUE(Up(OZLevelMode::KeySlowMotion));
    EXPECT_EQ(mClock.GetTimeScale(), 1.0f);
    EXPECT_TRUE(Up(OZLevelMode::KeyCoins));
    // The amount is checked as a range, 40 to 399 for one release, and no coins were added before
    // it in this test.
    EXPECT_GE(mMode->GetPlayerData(0)->mCoins, 40);
    EXPECT_LE(mMode->GetPlayerData(0)->mCoins, 399);
    EXPECT_TRUE(Up(OZLevelMode::KeyComplete));
    EXPECT_TRUE(mMode->IsPlayerFinished(0));
    EXPECT_EQ(mMode->GetChildMode(), mMode->GetChildMgr()->FindMode(OZLevelMode::Complete))
        << "with no child mode running the switch is immediate";
    EXPECT_TRUE(Up(5)) << "every key is taken; the digits do nothing";

    // The checks sample a group of flags: the first press sets bits 0 and 2 and leaves bit 3
    // alone, and after the second press bit 1 is off, so the key works as a toggle.
    OZInputEvent down = Event(OZInputEvent::KeyDown, 0, OZLevelMode::KeyDebugDraw);
    EXPECT_TRUE(mMode->OnKeyDown(&down));
    EXPECT_TRUE(mScene->GetDebugDrawFlags().TestBit(0));
    EXPECT_TRUE(mScene->GetDebugDrawFlags().TestBit(2));
    EXPECT_FALSE(mScene->GetDebugDrawFlags().TestBit(3));
    EXPECT_TRUE(mMode->OnKeyDown(&down));
    EXPECT_FALSE(mScene->GetDebugDrawFlags().TestBit(1));
}

} // namespace
