/*
 * Checks what levels and worlds read from their definitions, what they save for the current
 * player, and the totals counted over both. A test writes its info and progress files first and
 * then calls Reload, which builds new managers from them. Saving is checked by reloading and
 * asking the new records, so a value that stayed only in memory would fail. Pointers from Level
 * belong to the current managers and have to be fetched again after each Reload.
 */
#include "Code/App/OZAchievementInfo.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelObjective.h"
#include "Game/Level/OZWorldMgr.h"
#include "tests/Game/OZGameDataTestEnv.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <string>

namespace {

// Used unless a test writes its own worlds. World 1 leaves out the wall value and world 3 the next
// world, so both defaults can be checked.
const char kWorlds[] = R"({
    "1_World1": {"Active": true, "NextWorld": 2},
    "2_World2": {"Active": true, "NextWorld": 3, "WallDarkenAmount": 0.5},
    "3_World3": {"Active": false}
})";

class OZLevelRecordsTest : public oztest::GameDataTestEnv {
protected:
    OZLevelRecordsTest() { WriteInfo("Worlds", kWorlds); }
    ~OZLevelRecordsTest() override
    {
        // The managers are destroyed after this body has run, so the globals are cleared first and
        // do not point at objects being deleted.
        gpWorldMgr = nullptr;
        gpLevelInfoMgr = nullptr;
        OZLoadStringTable("");
    }

    /// Makes the level and world managers again, as a player switch does.
    void Reload()
    {
        // The globals are cleared before their managers go. The old worlds are dropped before the
        // old levels because they hold pointers to them, and the new levels are published and
        // loaded before the worlds that gather them.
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
    OZLevelInfo* Level(const char* name) { return mLevels->FindInfo(name); }
    // The folder text is joined straight to the name, so it has to end in a separator. Saving
    // writes this file, while WriteProgress puts a readable .json in the same folder, which
    // loading accepts as well.
    std::string ProgressFile(const char* name) { return mPlayer.GetFolder() + name + ".ozbin"; }
    void WriteProgress(const char* name, const std::string& json)
    {
        oztest::WriteFile(mPlayer.GetFolder() + name + ".json", json);
    }

    // Declared before the managers, so the player is destroyed after the records that keep
    // progress in its folder.
    OZPlayerInfo mPlayer{0};
    oztest::ScopedGlobal<OZPlayerInfo> mSetPlayer{gpCurrentPlayerInfo, &mPlayer};
    std::unique_ptr<OZTypedInfoMgr<OZLevelInfo>> mLevels;
    std::unique_ptr<OZWorldMgr> mWorlds;
    oztest::LogCapture mLog;
};

TEST_F(OZLevelRecordsTest, TheDefinitionOfALevel)
{
    // Canyon sets nearly everything: id 305 gives world 3, and with unlock index 2 the label 3-2.
    // Its third objective has no parameter. Sprint names only a scene, so its pars of 90 and 100
    // and its unlock index of -1 are the defaults.
    WriteInfo("Levels", R"({
        "305_Canyon": {"UnlockIndex": 2, "SceneFileName": "W3Canyon", "Music": "Desert", "TimePar": 75,
                       "BonePar": 40, "Objectives": [1, 5, 12], "ObjectivesParams": [30, "90"]},
        "101_Start": {"UnlockIndex": 1},
        "102_Sprint": {"SceneFileName": "W1Speed"}
    })");
    Reload();
    OZLevelInfo* canyon = Level("Canyon");
    ASSERT_NE(canyon, nullptr);
    EXPECT_EQ(canyon->GetId(), 305);
    EXPECT_EQ(canyon->GetWorldNumber(), 3);
    EXPECT_EQ(canyon->GetNumberLabel(), "3-2");
    EXPECT_EQ(canyon->GetMusic(), "Desert");
    EXPECT_EQ(canyon->GetTimePar(), 75u);
    EXPECT_EQ(canyon->GetBonePar(), 40u);
    ASSERT_EQ(canyon->GetObjectives().Size(), 3u);
    EXPECT_EQ(canyon->GetObjectives()[1]->GetType(), 5);
    EXPECT_EQ(canyon->GetObjectives()[2]->GetParameterInt(), 0) << "a missing parameter counts as 0";
    EXPECT_TRUE(canyon->IsLocked());
    EXPECT_FALSE(canyon->IsSpeedOrBashLevel());
    EXPECT_TRUE(Level("Sprint")->IsSpeedOrBashLevel());
    EXPECT_EQ(Level("Sprint")->GetTimePar(), 90u);
    EXPECT_EQ(Level("Sprint")->GetBonePar(), 100u);
    EXPECT_EQ(Level("Sprint")->GetUnlockIndex(), -1);
    EXPECT_FALSE(Level("Start")->IsLocked()) << "the first level of a world is always open";
    EXPECT_EQ(canyon->GetPreviewTextureName(), "CanyonPreview");
    // Types 5 and 14 have a stamp, while 0 and 15 lie outside the table and give the fallback name
    // instead of reading past it.
    EXPECT_STREQ(OZLevelObjective::GetStampTextureName(5), "UI/Stamps/BeatTheClock");
    EXPECT_STREQ(OZLevelObjective::GetStampTextureName(14), "UI/Stamps/ZubbleCracker");
    EXPECT_STREQ(OZLevelObjective::GetStampTextureName(15), "missing");
    EXPECT_STREQ(OZLevelObjective::GetStampTextureName(0), "missing");

    // Loaded after the levels, so the texts have to be looked up when asked for and not kept from
    // loading. Objective keys carry the type and not the position: type 5 is second in the list
    // but reads Objective5Desc. One parameter is a number for %d and the other a string for %s.
    oztest::WriteFile(mDir / "Data/Strings/en/StringTable.json", R"({
        "Objective1Desc": "Collect %d coins", "Objective5Desc": "Finish within %s seconds",
        "Objective12Desc": "No hits", "CollectorGoal": "Collect %d bones", "CollectorStatus": "%d collected",
        "AssetStatus": "Found: ", "CanyonName": "The Canyon"
    })");
    OZLoadStringTable(mDir / "Data/Strings/en/StringTable.json");
    EXPECT_EQ(canyon->GetObjectives()[0]->GetDescription(), "Collect 30 coins");
    EXPECT_EQ(canyon->GetObjectives()[1]->GetDescription(), "Finish within 90 seconds");
    EXPECT_EQ(canyon->GetObjectives()[2]->GetDescription(), "No hits");
    EXPECT_EQ(canyon->GetCollectorGoalText(), "Collect 40 bones");
    EXPECT_EQ(canyon->GetCollectorStatusText(7), "7 collected");
    EXPECT_EQ(canyon->GetAssetStatusText(2), "Found: 2");
    EXPECT_EQ(canyon->GetLocalizedName(), "The Canyon");
}

TEST_F(OZLevelRecordsTest, ProgressIsSavedAndReadAgainForThePlayer)
{
    WriteInfo("Levels", R"({"101_Start": {"UnlockIndex": 1, "Objectives": [1, 4]},
                            "102_Second": {"UnlockIndex": 2}})");
    Reload();
    OZLevelInfo* start = Level("Start");
    ASSERT_NE(start, nullptr);
    // Two objectives are defined but the progress has three values, and the saved file keeps the
    // same count.
    EXPECT_EQ(start->GetObjectiveProgress(), OZArray<int>({0, 0, 0}));
    EXPECT_EQ(start->GetBestTime(), -1);
    start->SetLevelPassed(true);
    start->SetPassedDifficulty(3);
    start->SetBestScore(12345);
    start->SetMostCoins(88);
    start->SetBestTime(61);
    start->SetPickupCollected(0);
    start->SetPickupCollected(2);
    // Takes the objective's type, whereas IsObjectiveComplete takes its position. Type 4 is the
    // second entry of the list, so position 1 reads as complete after the reload.
    start->SetObjectiveComplete(4);
    ASSERT_TRUE(start->SaveProgress());
    EXPECT_TRUE(oztest::ReadFile(ProgressFile("Start")).size() > 0) << "saved in the player's folder";
    EXPECT_TRUE(oztest::ReadFile(ProgressFile("Second")).empty()) << "nothing is written unasked";

    // The old record is deleted here, so the pointer is fetched again before it is used.
    Reload();
    start = Level("Start");
    EXPECT_TRUE(start->IsLevelPassed());
    EXPECT_EQ(start->GetPassedDifficulty(), 3);
    EXPECT_EQ(start->GetBestScore(), 12345u);
    EXPECT_EQ(start->GetMostCoins(), 88u);
    EXPECT_EQ(start->GetBestTime(), 61);
    EXPECT_TRUE(start->IsPickupCollected(0));
    EXPECT_FALSE(start->IsPickupCollected(1));
    EXPECT_TRUE(start->IsPickupCollected(2));
    EXPECT_EQ(start->CountCollectedPickups(), 2);
    EXPECT_FALSE(start->IsObjectiveComplete(0));
    EXPECT_TRUE(start->IsObjectiveComplete(1));
    EXPECT_EQ(start->CountCompletedObjectives(), 1);

    // The record as written, in its order.
    OZJsonFile file;
    ASSERT_TRUE(file.Load(mPlayer.GetFolder() + "Start"));
    const Json::Value& root = file.GetRoot();
    EXPECT_EQ(root["Version"].asFloat(), 1.0f);
    // Pickups are packed as bits: 0 and 2 give 1 + 4 = 5.
    EXPECT_EQ(root["Pickups"][0].asUInt(), 5u) << "bits 0 and 2 of byte 0";
    EXPECT_EQ(root["Objectives"].size(), 3u);

    // Nothing else saves before the reload, so the reset has to write the file itself. It also
    // clears the best score along with the objectives.
    start->ResetObjectives();
    Reload();
    start = Level("Start");
    EXPECT_EQ(start->CountCompletedObjectives(), 0);
    EXPECT_EQ(start->GetBestScore(), 0u);
    EXPECT_TRUE(start->IsLevelPassed()) << "a reset of the objectives keeps the rest";
    EXPECT_EQ(start->GetMostCoins(), 88u);
    EXPECT_EQ(start->GetBestTime(), 61);
}

TEST_F(OZLevelRecordsTest, OldOrShortProgressFilesReadWithTheirDefaults)
{
    WriteInfo("Levels", R"({"101_Start": {"UnlockIndex": 1, "Objectives": [1, 2, 3]},
                            "102_Second": {"UnlockIndex": 2, "Objectives": [1, 2]},
                            "103_Third": {"UnlockIndex": 3}})");
    // Passed without a difficulty: passed on Normal. Locked in the file, but the
    // first level of its world. One objective value for two objectives.
    WriteProgress("Start", R"({"LevelPassed": true, "Locked": true})");
    // The score is a string and the pickups are a number instead of a list. Each falls back to its
    // own default, while the valid lock and objective value beside them are still read.
    WriteProgress("Second", R"({"Objectives": [1], "Locked": false, "BestScore": "lots", "Pickups": 3})");
    WriteProgress("Third", R"([1, 2, 3])");
    Reload();
    OZLevelInfo* start = Level("Start");
    EXPECT_EQ(start->GetPassedDifficulty(), 2);
    EXPECT_FALSE(start->IsLocked());
    // A level with no progress file starts with zeros instead, so the two cases differ in size
    // though neither has a completed objective.
    EXPECT_EQ(start->GetObjectiveProgress().Size(), 0u) << "a saved level without values has none";
    EXPECT_FALSE(start->IsObjectiveComplete(0));
    OZLevelInfo* second = Level("Second");
    EXPECT_TRUE(second->IsObjectiveComplete(0));
    EXPECT_FALSE(second->IsObjectiveComplete(1)) << "a value beyond the file reads as 0";
    EXPECT_EQ(second->GetBestScore(), 0u);
    EXPECT_FALSE(second->IsLocked());
    EXPECT_EQ(second->CountCollectedPickups(), 0);
    OZLevelInfo* third = Level("Third");
    EXPECT_TRUE(third->IsLocked()) << "a file that is not an object gives the defaults";
    EXPECT_FALSE(third->IsLevelPassed());
}

TEST_F(OZLevelRecordsTest, BoneMedalsFromPassingAndTheCoinPar)
{
    WriteInfo("Levels", R"({"101_Start": {"UnlockIndex": 1}})");
    Reload();
    OZLevelInfo* level = Level("Start");
    // The level sets no bone par, so it is the default of 100. Passing gives one medal, two thirds
    // of the par another and the full par a third. Two thirds is 66.7, so 66 coins fall short and
    // 67 are enough. Coins count without passing too: 100 coins on an unpassed level give 2.
    const struct {
        bool mPassed;
        unsigned mCoins;
        int mMedals;
    } cases[] = {{true, 66, 1},   {true, 67, 2}, {true, 99, 2}, {true, 100, 3},
                 {false, 100, 2}, {false, 0, 0}, {true, 0, 1}};
    for (const auto& c : cases) {
        level->SetLevelPassed(c.mPassed);
        level->SetMostCoins(c.mCoins);
        EXPECT_EQ(level->GetBoneMedalCount(), c.mMedals) << c.mPassed << " " << c.mCoins;
    }
}

TEST_F(OZLevelRecordsTest, AWorldSortsItsLevelsAndOpensThoseBeforeAnOpenOne)
{
    WriteInfo("Levels", R"({
        "101_A": {"UnlockIndex": 3}, "102_B": {"UnlockIndex": -1}, "103_C": {"UnlockIndex": 1},
        "104_D": {"UnlockIndex": 2}, "201_E": {"UnlockIndex": 1}
    })");
    // Only A is opened in its file. It is third by unlock index, so opening the world should also
    // open D, which stands before it.
    WriteProgress("A", R"({"Locked": false})");
    Reload();
    OZWorldInfo* world = mWorlds->FindWorld(1);
    ASSERT_NE(world, nullptr);
    // Has to stand before GetLevels: that call sorts the levels and opens the earlier ones, and
    // finding the world alone changes nothing.
    EXPECT_TRUE(Level("D")->IsLocked());
    const OZArray<OZLevelInfo*>& levels = world->GetLevels();
    ASSERT_EQ(levels.Size(), 4u);
    EXPECT_EQ(levels[0]->GetName(), "C");
    EXPECT_EQ(levels[1]->GetName(), "D");
    EXPECT_EQ(levels[2]->GetName(), "A");
    EXPECT_EQ(levels[3]->GetName(), "B") << "an unlock index of -1 sorts last";
    EXPECT_FALSE(Level("D")->IsLocked()) << "the second level opens: the third is open";
    EXPECT_TRUE(Level("B")->IsLocked());
    EXPECT_FALSE(oztest::ReadFile(ProgressFile("D")).empty()) << "and is saved";
    // C comes first and is open without a saved lock, so there was nothing to change and no file
    // to write.
    EXPECT_TRUE(oztest::ReadFile(ProgressFile("C")).empty()) << "the first was open already";

    EXPECT_EQ(world->GetNextLevel(Level("D")), Level("A"));
    EXPECT_EQ(world->GetNextLevel(Level("B")), nullptr);
    EXPECT_TRUE(Level("B")->IsLastLevelOfWorld());
    EXPECT_FALSE(Level("A")->IsLastLevelOfWorld());
    EXPECT_EQ(world->GetNextWorld(), mWorlds->FindWorld(2));
    EXPECT_EQ(mWorlds->FindWorld(3)->GetNextWorld(), nullptr);
    // World 3 names no next world, which reads as id -1 and gives a null pointer.
    EXPECT_EQ(mWorlds->FindWorld(3)->GetNextWorldId(), -1);
    EXPECT_FALSE(mWorlds->FindWorld(3)->IsActive());
    EXPECT_EQ(world->GetWallDarkenAmount(), 0.25f);
    EXPECT_EQ(mWorlds->FindWorld(2)->GetWallDarkenAmount(), 0.5f);
    // Four levels with three medals and three pickups each.
    EXPECT_EQ(world->GetMaxBoneMedalCount(), 12);
    EXPECT_EQ(world->GetMaxPickupCount(), 12);

    // After a player switch the records are new and read the saved lock.
    Reload();
    EXPECT_FALSE(Level("D")->IsLocked());
}

TEST_F(OZLevelRecordsTest, TwoPlayerLevelsAreOpenAndSortByTheirMedalCount)
{
    // None of the three arenas gives an unlock index, yet they are open. Their ids lead to world
    // 100, since 10001 / 100 is 100. The counts 20, 0 and 5 are out of order in the file, so the
    // sort has to move them.
    WriteInfo("Levels", R"({
        "10001_Arena": {"Multiplayer": true, "BoneMedalCount": 20},
        "10002_Pit": {"Multiplayer": true, "BoneMedalCount": 0},
        "10003_Ring": {"Multiplayer": true, "BoneMedalCount": 5},
        "101_Start": {"UnlockIndex": 1}
    })");
    WriteInfo("Worlds", R"({"1_World1": {}, "100_Multi": {}})");
    Reload();
    EXPECT_FALSE(Level("Arena")->IsLocked());
    const OZArray<OZLevelInfo*>& multi = mWorlds->GetMultiplayerLevels();
    // Start is left out because it is not a multiplayer level.
    ASSERT_EQ(multi.Size(), 3u);
    EXPECT_EQ(multi[0]->GetName(), "Pit");
    EXPECT_EQ(multi[1]->GetName(), "Ring");
    EXPECT_EQ(multi[2]->GetName(), "Arena");
    const OZArray<OZLevelInfo*>& world = mWorlds->FindWorld(100)->GetLevels();
    ASSERT_EQ(world.Size(), 3u);
    EXPECT_EQ(world[0]->GetName(), "Pit") << "a world of two-player levels sorts by medal count";
    EXPECT_TRUE(mWorlds->FindWorld(1)->IsActive()) << "a world that does not say is active";
}

TEST_F(OZLevelRecordsTest, CountsOverEveryWorld)
{
    WriteInfo("Levels", R"({
        "101_A": {"UnlockIndex": 1, "Objectives": [1, 2, 3]}, "102_B": {"UnlockIndex": 2, "Objectives": [4]},
        "201_C": {"UnlockIndex": 1, "Objectives": [5, 6]}, "301_D": {"UnlockIndex": 1}
    })");
    // A has three objectives but four saved values, so the last is ignored and two count. C's
    // value of 2 counts as complete like a 1, which makes three in all.
    WriteProgress("A", R"({"Objectives": [1, 0, 1, 1], "LevelPassed": true, "MostCoins": 100, "BestScore": 10,
                           "PassedDifficulty": 3, "Pickups": [7]})");
    WriteProgress("C", R"({"Objectives": [0, 2], "BestScore": 5, "Pickups": [2]})");
    Reload();
    // All three come from A: one for passing and two for reaching the default par of 100 coins.
    EXPECT_EQ(OZCountBoneMedals(), 3);
    EXPECT_EQ(OZCountCompletedObjectives(), 3) << "only values of defined objectives count";
    EXPECT_EQ(OZGetTotalObjectiveCount(), 6);
    // Four levels of three medals each, including the one in world 3, which is not active.
    EXPECT_EQ(OZGetTotalMaxBoneMedalCount(), 12);
    // Pickup byte 7 has three bits set and byte 2 has one.
    EXPECT_EQ(mWorlds->CountCollectedPickups(), 4);
    // A's 10 plus nothing for B. C's 5 belongs to world 2 and is left out.
    EXPECT_EQ(mWorlds->FindWorld(1)->GetTotalBestScore(), 10u);
    // A was passed at difficulty 3 but B was not passed at all, and one such level is enough to
    // fail the world.
    EXPECT_FALSE(mWorlds->FindWorld(1)->AreAllLevelsPassedOnHardcore());
    EXPECT_FALSE(mWorlds->FindWorld(3)->AreAllLevelsPassedOnHardcore());
    WriteInfo("Worlds", R"({"1_World1": {}, "4_World4": {}})");
    Reload();
    // With no level to fail the check the answer is true, so a caller that needs at least one
    // level has to test for that itself.
    EXPECT_TRUE(mWorlds->FindWorld(4)->AreAllLevelsPassedOnHardcore()) << "a world without levels";
    // Without a world manager the count is 0 rather than a read through null.
    gpWorldMgr = nullptr;
    EXPECT_EQ(OZCountBoneMedals(), 0);
}

TEST_F(OZLevelRecordsTest, ALevelsSpecialPickupsAreTheActorInfosNamedAfterIt)
{
    WriteInfo("Levels", R"({"101_Start": {"UnlockIndex": 1}, "102_Empty": {"UnlockIndex": 2}})");
    // Number 2 is missing, so the search stops there and StartPickup3 is not found although it
    // exists.
    WriteInfo("Actors", R"({"StartPickup0": {"Class": "OZActor"}, "StartPickup1": {"Class": "OZActor"},
                            "StartPickup3": {"Class": "OZActor"}})");
    Reload();
    OZArray<OZActorInfo*> infos;
    Level("Start")->GetSpecialPickupInfos(infos);
    EXPECT_EQ(infos.Size(), 0u) << "no actor manager";
    OZActorMgr::Create("Actors");
    Level("Start")->GetSpecialPickupInfos(infos);
    ASSERT_EQ(infos.Size(), 2u) << "up to the first name without an info";
    EXPECT_EQ(infos[1]->GetName(), "StartPickup1");
    // The list is emptied first, so the zero below shows that nothing was found for Empty and not
    // what an earlier call left.
    infos.Clear();
    Level("Empty")->GetSpecialPickupInfos(infos);
    EXPECT_EQ(infos.Size(), 0u);
    // The fixture does not own this manager, so the test deletes it once the infos are no longer
    // used.
    delete gpActorMgr;
}

TEST_F(OZLevelRecordsTest, ANameThatIsNoFileNameKeepsNoProgress)
{
    // The dot in the first name makes it unfit for a file name. The level still loads and can be
    // found, but its path is empty and saving fails with a log entry.
    WriteInfo("Levels", R"({"101_Up.Level": {"UnlockIndex": 1}, "102_Plain": {"UnlockIndex": 2}})");
    Reload();
    OZLevelInfo* odd = Level("Up.Level");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetProgressPath(), "");
    EXPECT_FALSE(odd->SaveProgress());
    EXPECT_TRUE(mLog.Contains("cannot name a progress file"));
    // Taken away for one call and put back, so that the last check shows the same level saves once
    // there is a player again.
    gpCurrentPlayerInfo = nullptr;
    EXPECT_FALSE(Level("Plain")->SaveProgress()) << "no player, no progress file";
    gpCurrentPlayerInfo = &mPlayer;
    EXPECT_TRUE(Level("Plain")->SaveProgress());
}

} // namespace
