/*
 * Runs the zubble collection on small info tables that the fixture writes itself, and checks
 * unlocking, the save file, the collection achievements and the derived texts. Level progress
 * feeds the earned unlocks; these go into the save and may reach the announcer, here a recorder,
 * while the achievements follow the number of counted unlocks. Building the manager again through
 * MakeZubbles acts as a restart, as the new one reads what was saved. A save that a test prepares
 * must be written before that call.
 */
#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/Data/OZSafeFile.h"
#include "Game/Core/OZIAnnouncer.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "tests/Game/OZGameDataTestEnv.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class RecordingAnnouncer : public OZIAnnouncer {
public:
    void Announce(const OZString& text, const OZString& iconName, int kind) override
    {
        mTexts.push_back(text);
        mIcons.push_back(iconName);
        mKinds.push_back(kind);
    }
    std::vector<std::string> mTexts;
    std::vector<std::string> mIcons;
    std::vector<int> mKinds;
};

class OZZubbleCollectionTest : public oztest::GameDataTestEnv {
protected:
    OZZubbleCollectionTest()
    {
        WriteInfo("Worlds", R"({"1_World1": {}})");
        WriteInfo("Levels", R"({"101_A": {"UnlockIndex": 1, "Objectives": [1, 2, 3]},
                                "102_B": {"UnlockIndex": 2, "Objectives": [1, 2, 3]}})");
        // The two levels hold 3 objectives each, 6 stamps in all: Frell's 5 can be reached and
        // Vex's 50 can't. Gim has no condition, Orla waits for level id 102, which is B, and Tobb
        // has id 0.
        WriteInfo("Zubbles", R"({
            "0_Tobb": {"Name": "Tobb", "Mesh": "Tobb"},
            "1_Frell": {"Name": "Frell", "Unlock": 5, "Mesh": "Frell", "Texture": "Skins/Frell"},
            "2_Gim": {"Name": "Gim"},
            "3_Orla": {"Name": "Orla", "UnlockLevel": 102},
            "4_Vex": {"Name": "Vex", "Unlock": 50}
        })");
        WriteInfo("Achievements", R"({"18_Collector1": {}, "19_Collector5": {}, "20_Collector10": {}})");
        oztest::WriteFile(mDir / "Data/Strings/en/StringTable.json", R"({"ZubbleUnlocked": "%s joins the team!"})");
        OZLoadStringTable(mDir / "Data/Strings/en/StringTable.json");
        mAchievements.LoadFile("Achievements");
    }
    ~OZZubbleCollectionTest() override
    {
        // The destructor body runs before the members are destroyed, so the globals are cleared
        // while their objects still exist.
        gpZubbleInfoMgr = nullptr;
        gpWorldMgr = nullptr;
        gpLevelInfoMgr = nullptr;
        OZLoadStringTable("");
    }

    /// A new zubble manager (reading the save) with its records, as start-up makes it.
    OZZubbleInfoMgr& MakeZubbles()
    {
        // Cleared first, because the assignment below destroys the previous manager and the global
        // would point at it. References from an earlier call are invalid afterwards.
        gpZubbleInfoMgr = nullptr;
        mZubbles = std::make_unique<OZZubbleInfoMgr>();
        gpZubbleInfoMgr = mZubbles.get();
        mZubbles->LoadFile("Zubbles");
        return *mZubbles;
    }
    void LoadLevels()
    {
        gpWorldMgr = nullptr;
        gpLevelInfoMgr = nullptr;
        // Worlds hand out pointers to levels, so they go before the levels are replaced, and they
        // are loaded after them.
        mWorlds.reset();
        mLevels = std::make_unique<OZTypedInfoMgr<OZLevelInfo>>(OZHashKey::Null);
        gpLevelInfoMgr = mLevels.get();
        mLevels->LoadFile("Levels");
        mWorlds = std::make_unique<OZWorldMgr>();
        gpWorldMgr = mWorlds.get();
        mWorlds->LoadFile("Worlds");
    }
    /// Completes `count` objectives over the two levels.
    void CompleteObjectives(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Indexes 0 to 2 give A's objectives 1 to 3, index 3 gives B's objective 1. Each call
            // starts from the first again, so 4 and then 5 make 5 stamps, not 9; beyond 6 it
            // repeats B's.
            mLevels->FindInfo(i < 3 ? "A" : "B")->SetObjectiveComplete(i % 3 + 1);
        }
    }
    Json::Value ReadSaveFile()
    {
        OZJsonFile file;
        EXPECT_TRUE(file.Load(Documents() + "ZubbleData.ozbin"));
        return file.GetRoot();
    }
    // Looks in the current manager, so it still works after MakeZubbles has been called again.
    bool IsUnlocked(const char* name) { return !mZubbles->FindInfo(name)->IsLocked(); }

    OZPlayerInfo mPlayer{0};
    oztest::ScopedGlobal<OZPlayerInfo> mSetPlayer{gpCurrentPlayerInfo, &mPlayer};
    OZAchievementMgr mAchievements;
    oztest::ScopedGlobal<OZAchievementMgr> mSetAchievements{gpAchievementMgr, &mAchievements};
    RecordingAnnouncer mAnnouncer;
    oztest::ScopedGlobal<OZIAnnouncer> mSetAnnouncer{gpAnnouncer, &mAnnouncer};
    std::unique_ptr<OZTypedInfoMgr<OZLevelInfo>> mLevels;
    std::unique_ptr<OZWorldMgr> mWorlds;
    std::unique_ptr<OZZubbleInfoMgr> mZubbles;
    oztest::LogCapture mLog;
};

TEST_F(OZZubbleCollectionTest, AFreshCollectionIsSavedWithItsDefaults)
{
    OZZubbleInfoMgr& zubbles = MakeZubbles();
    const Json::Value save = ReadSaveFile();
    // The binary value format reads an empty array back as null.
    EXPECT_EQ(save["ZubbleList"].size(), 0u);
    EXPECT_EQ(save["ZubbleSpinsAvail"].asInt(), 3);
    EXPECT_EQ(save["ChestGamePlays"].asInt(), 0);
    EXPECT_EQ(save["NonPremiumUnlocks"].asInt(), 0);
    EXPECT_TRUE(IsUnlocked("Tobb")) << "id 0 is every player's";
    // Tobb counts as unlocked although the saved list is empty.
    EXPECT_EQ(zubbles.CountUnlocked(), 1);
    EXPECT_TRUE(OZZubbleInfo::IsLocked(nullptr));
    EXPECT_EQ(zubbles.GetSpinsAvailable(), 3);
    zubbles.AddSpins(2);
    EXPECT_EQ(zubbles.GetSpinsAvailable(), 3) << "spins are not granted";
}

TEST_F(OZZubbleCollectionTest, EarnedUnlocksByStampsByALevelAndWithoutCondition)
{
    LoadLevels();
    OZZubbleInfoMgr& zubbles = MakeZubbles();
    CompleteObjectives(4);
    zubbles.UnlockEarned(false);
    EXPECT_TRUE(IsUnlocked("Gim")) << "no condition: unlocked at the first pass";
    EXPECT_FALSE(IsUnlocked("Frell")) << "4 stamps of 5";
    EXPECT_EQ(zubbles.GetEarnedUnlockCount(), 0) << "an unconditional unlock does not count";
    EXPECT_TRUE(mAnnouncer.mTexts.empty()) << "nor is it announced";

    CompleteObjectives(5);
    mLevels->FindInfo("B")->SetLevelPassed(true);
    zubbles.UnlockEarned(false);
    EXPECT_TRUE(IsUnlocked("Frell")) << "exactly 5 stamps";
    EXPECT_TRUE(IsUnlocked("Orla")) << "its level is passed";
    EXPECT_FALSE(IsUnlocked("Vex"));
    // Frell and Orla; Gim is unlocked and listed but not counted.
    EXPECT_EQ(zubbles.GetEarnedUnlockCount(), 2);
    ASSERT_EQ(mAnnouncer.mTexts.size(), 2u);
    EXPECT_EQ(mAnnouncer.mTexts[0], "Frell joins the team!");
    EXPECT_EQ(mAnnouncer.mIcons[0], "ZubbleIcons/Frell");
    EXPECT_EQ(mAnnouncer.mKinds[0], OZIAnnouncer::FadingView);
    // Gim (2) came in the first pass, Frell (1) and Orla (3) in the second. Tobb (0) is open from
    // the start and isn't listed.
    EXPECT_EQ(zubbles.GetUnlockedIds(), OZArray<int>({2, 1, 3})) << "in unlock order";

    // The save has every unlock; a new manager reads it.
    MakeZubbles();
    // The checks now go through mZubbles, because the reference zubbles belonged to the manager
    // just replaced.
    EXPECT_TRUE(IsUnlocked("Frell"));
    EXPECT_TRUE(IsUnlocked("Gim"));
    EXPECT_EQ(mZubbles->GetEarnedUnlockCount(), 2);
    EXPECT_EQ(mZubbles->CountUnlocked(), 4);

    // Silent unlocks are recorded and counted but not announced.
    mZubbles->FindInfo("Vex")->Unlock(false, true);
    // Unlock doesn't ask for the condition: Vex opens with 5 of its 50 stamps. The count goes from
    // 2 to 3 and the texts stay at two.
    EXPECT_EQ(mAnnouncer.mTexts.size(), 2u);
    EXPECT_EQ(mZubbles->GetEarnedUnlockCount(), 3);
    EXPECT_EQ(mZubbles->PickRandomLocked(), nullptr) << "every record is unlocked";
}

TEST_F(OZZubbleCollectionTest, CollectionAchievementsFollowTheEarnedUnlocks)
{
    OZZubbleInfoMgr& zubbles = MakeZubbles();
    auto unlocked = [this](int id) {
        return static_cast<OZAchievementInfo*>(mAchievements.FindInfoById(id))->IsUnlocked();
    };
    zubbles.AwardUnlockAchievements();
    EXPECT_FALSE(unlocked(18));
    for (int i = 0; i < 4; ++i) {
        // Recording doesn't reject an id that is already listed, so one record is enough to raise
        // the count.
        zubbles.RecordUnlock(zubbles.FindInfo("Vex"), false);
    }
    zubbles.AwardUnlockAchievements();
    EXPECT_TRUE(unlocked(18));
    EXPECT_FALSE(unlocked(19)) << "4 earned unlocks";
    // With true the id is listed but not counted, so the count stays at 4 and the next counted one
    // makes it 5, where achievement 19 unlocks.
    zubbles.RecordUnlock(zubbles.FindInfo("Vex"), true);
    zubbles.AwardUnlockAchievements();
    EXPECT_FALSE(unlocked(19)) << "an uncounted unlock does not count";
    zubbles.RecordUnlock(zubbles.FindInfo("Vex"), false);
    zubbles.AwardUnlockAchievements();
    EXPECT_TRUE(unlocked(19));
    EXPECT_FALSE(unlocked(20));
    EXPECT_EQ(zubbles.GetUnlockedIds().Size(), 6u) << "the same id may be listed again";
}

TEST_F(OZZubbleCollectionTest, TheSaveIsReadFromTextAndDeletedInEveryForm)
{
    oztest::WriteFile(Documents() + "ZubbleData.json",
                      R"({"ZubbleList": [4, 1], "ZubbleSpinsAvail": 7, "ChestGamePlays": 2})");
    OZZubbleInfoMgr& zubbles = MakeZubbles();
    EXPECT_EQ(zubbles.GetUnlockedIds(), OZArray<int>({4, 1}));
    EXPECT_EQ(zubbles.GetSpinsAvailable(), 7);
    EXPECT_EQ(zubbles.GetChestGamePlays(), 2);
    EXPECT_EQ(zubbles.GetEarnedUnlockCount(), 0) << "a missing member reads as its default";

    // Two saves leave a previous version beside the save.
    zubbles.RecordUnlock(zubbles.FindInfo("Gim"), false);
    zubbles.RecordUnlock(zubbles.FindInfo("Orla"), false);
    EXPECT_FALSE(oztest::ReadFile(OZSafeFile::BackupPath(Documents() + "ZubbleData.ozbin")).empty());
    zubbles.DeleteSaveFiles();
    MakeZubbles();
    // If the text file were left behind, its two ids and 7 spins could be read again, so an empty
    // list and 3 spins show that it went too.
    EXPECT_EQ(mZubbles->GetUnlockedIds().Size(), 0u) << "no older save comes back";
    EXPECT_EQ(mZubbles->GetSpinsAvailable(), 3);
}

TEST_F(OZZubbleCollectionTest, TextsAndTheAnimationFolder)
{
    oztest::WriteFile(mDir / "Data/Anims/Frell/Tree.json", "{}");
    // Replaces the table from the constructor. Only Frell has a Tree.json in a folder named after
    // its mesh.
    WriteInfo("Zubbles", R"({"0_Tobb": {"Name": "Tobb", "Mesh": "Tobb"}, "1_Frell": {"Mesh": "Frell",
                             "Texture": "Skins/Frell"}, "2_Odd": {"Mesh": "../Frell"}})");
    OZZubbleInfoMgr& zubbles = MakeZubbles();
    const OZZubbleInfo* frell = zubbles.FindInfo("Frell");
    EXPECT_EQ(frell->GetAnimFolder(), "Frell/");
    EXPECT_EQ(zubbles.FindInfo("Tobb")->GetAnimFolder(), "Zubble/") << "no tree of its own";
    // The mesh leads out of the animation folder, and the default folder is used.
    EXPECT_EQ(zubbles.FindInfo("Odd")->GetAnimFolder(), "Zubble/");
    EXPECT_EQ(frell->GetTexture(), "Skins/Frell");
    EXPECT_EQ(frell->GetTextureHD(), "Skins/FrellHD");
    EXPECT_EQ(frell->GetMesh(), "Frell");
    EXPECT_EQ(frell->GetIconPath(), "ZubbleIcons/Frell");
    // -1 means the record names no level.
    EXPECT_EQ(frell->GetUnlockLevel(), -1);
    EXPECT_EQ(zubbles.FindInfo("Tobb")->GetName(), "Tobb");
}

} // namespace
