/*
 * Exercises a player's saved profile: counters, flags and XP kept in memory and written to a file
 * in the folder of its slot. The fixture points the global services at its own members and a
 * temporary folder, and a hook in the safe-file writer counts saves or makes them fail. Tests
 * change a profile, then look at the write count, the stored JSON or a second profile opened on
 * the same slot. Damaged files, interrupted saves and the file-less slot -1 are covered too.
 */
#include "Code/Data/OZPlayerInfo.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZIAchievementService.h"
#include "Code/Data/OZSafeFile.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <sys/stat.h>

namespace {

class FakeAchievements : public OZIAchievementService {
public:
    void ResetAchievements() override { ++mResets; }
    int mResets = 0;
};

/// Counts deliveries of a message.
class Listener {
public:
    void OnMessage(const OZCallbackData*) { ++mCount; }
    int mCount = 0;
};

/// A game's profile with a key of its own.
class GameProfile : public OZPlayerInfo {
public:
    // The base constructor cannot reach the overrides of a derived class, so the file is loaded
    // again here, when LoadJson resolves to this class. By then mLevels has had its initial 0,
    // which therefore cannot overwrite the loaded value.
    explicit GameProfile(int slot) : OZPlayerInfo(slot) { LoadFile(); }
    void SaveJson(Json::Value& root) const override
    {
        // The base writes its keys first and this class adds its own to the same root.
        OZPlayerInfo::SaveJson(root);
        root["Levels"] = mLevels;
    }
    void LoadJson(const Json::Value& root) override
    {
        OZPlayerInfo::LoadJson(root);
        // A file without the key reads as 0 levels.
        mLevels = root.get("Levels", 0).asInt();
    }
    int mLevels = 0;
};

class PlayerInfoTest : public ::testing::Test {
protected:
    // The settings are copied before the body changes them, so the destructor can put them back.
    PlayerInfoTest() : mSavedSettings(gPlatformSettings)
    {
        gPlatformSettings.mDocumentsFolder = mDir.Path();
        gpFileMgr = &mFiles;
        gpMessageMgr = &mMessages;
        gpAchievementService = &mAchievements;
        mMessages.AddListener(OZMsg::StatUpdate(), OZMakeCallback(&mListener, &Listener::OnMessage));
        // Runs before a finished temporary file takes the place of the real one. Returning false
        // stops the save there. The count goes up first, so mWrites includes failed attempts.
        OZSafeFile::SetBeforeRenameHook([this](const OZString&) {
            ++mWrites;
            return !mFailWrites;
        });
    }
    ~PlayerInfoTest() override
    {
        // The hook captures this and the globals point at members, so they are cleared here,
        // before the members are destroyed.
        OZSafeFile::SetBeforeRenameHook(nullptr);
        gpAchievementService = nullptr;
        gpMessageMgr = nullptr;
        gpFileMgr = nullptr;
        gPlatformSettings = mSavedSettings;
    }

    /// The stored profile of slot 1 as JSON (null when none is readable).
    Json::Value Stored()
    {
        Json::Value root;
        // The path goes without its extension; on disk the file is PlayerData.ozbin.
        mFiles.LoadJson(mDir / "Player1/PlayerData", root);
        return root;
    }

    oztest::TempDir mDir;
    OZPlatformSettings mSavedSettings;
    OZFileMgr mFiles;
    OZMessageMgr mMessages;
    FakeAchievements mAchievements;
    Listener mListener;
    int mWrites = 0;
    bool mFailWrites = false;
    oztest::LogCapture mLog;
};

} // namespace

TEST_F(PlayerInfoTest, ANewSlotStartsEmptyInItsOwnFolder)
{
    OZPlayerInfo profile(1);
    EXPECT_EQ(profile.GetFolder(), mDir / "Player1/");
    struct stat info;
    // Constructing the profile is enough to create the folder, yet no profile is written.
    EXPECT_EQ(::stat((mDir / "Player1").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_FALSE(profile.IsSaved());
    EXPECT_EQ(profile.GetXP(), 0.0);
    EXPECT_EQ(mWrites, 0);
}

TEST_F(PlayerInfoTest, CountersSaveAtOnceAndQueueStatUpdate)
{
    OZPlayerInfo profile(1);
    EXPECT_EQ(profile.GetStat("Coins", 7), 7);
    // An absent counter counts as 0, so setting it to 0 is no change: nothing is saved, queued or
    // even added to the dictionary.
    EXPECT_EQ(profile.SetStat("Coins", 0), 0);
    EXPECT_EQ(mWrites, 0);
    EXPECT_EQ(mMessages.GetQueuedCount(), 0u);
    EXPECT_TRUE(profile.GetStats().IsEmpty());

    profile.SetStat("Coins", 5);
    // Works on the same "Coins" counter: 5 + 3 = 8, with a second save and a second message.
    profile.AddCoins(3);
    EXPECT_EQ(profile.GetStat("Coins", 0), 8);
    EXPECT_EQ(mWrites, 2);
    EXPECT_TRUE(profile.IsSaved());
    EXPECT_EQ(Stored()["StatDict"]["Coins"].asInt(), 8);
    // Queued, not delivered, until the next flush; then both arrive.
    EXPECT_EQ(mListener.mCount, 0);
    EXPECT_EQ(mMessages.GetQueuedCount(), 2u);
    mMessages.Flush();
    EXPECT_EQ(mListener.mCount, 2);

    // The counter is already 8, so this call neither saves nor adds to the two writes.
    profile.SetStat("Coins", 8);
    EXPECT_EQ(mWrites, 2);
    // Starts from 0 for a missing counter, and the result may be negative.
    EXPECT_EQ(profile.AddStat("Stars", -2), -2);
}

TEST_F(PlayerInfoTest, FlagsAreBitArraysInTheFile)
{
    OZPlayerInfo profile(1);
    EXPECT_FALSE(profile.TestFlag("Achievement", 20));
    EXPECT_TRUE(profile.GetFlags().IsEmpty());
    // Testing or clearing a flag in a group that does not exist creates no group and saves
    // nothing.
    profile.ClearFlag("Achievement", 20);
    EXPECT_EQ(mWrites, 0);

    profile.SetFlag("Achievement", 20);
    EXPECT_TRUE(profile.TestFlag("Achievement", 20));
    EXPECT_FALSE(profile.TestFlag("Achievement", 19));
    // A bit past the end of the stored bytes reads as not set.
    EXPECT_FALSE(profile.TestFlag("Achievement", 5000));
    Json::Value expected(Json::arrayValue);
    expected.append(0);
    expected.append(0);
    // Bit 20 is bit 4 of the third byte, and 1 << 4 = 16.
    expected.append(16);
    Json::Value flags = Stored()["BitArrayDict"]["Achievement"];
    ASSERT_EQ(flags.size(), 3u);
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        // Compared as ints because jsoncpp's == treats signed and unsigned values as different,
        // even when the number is the same.
        EXPECT_EQ(flags[i].asInt(), expected[i].asInt());
    }

    // Setting a bit already set still saves; flags post nothing.
    profile.SetFlag("Achievement", 20);
    EXPECT_EQ(mWrites, 2);
    profile.ClearFlag("Achievement", 20);
    EXPECT_EQ(mWrites, 3);
    EXPECT_FALSE(profile.TestFlag("Achievement", 20));
    // Clearing the highest bit does not shorten the array; it keeps its three bytes.
    EXPECT_EQ(profile.GetFlags().Get("Achievement", nullptr)->GetByteCount(), 3u);
    EXPECT_EQ(mMessages.GetQueuedCount(), 0u);
}

TEST_F(PlayerInfoTest, AProfileReadsBackWhatItWrote)
{
    {
        OZPlayerInfo profile(1);
        // Setting XP does not save by itself. The value reaches the file with the next counter or
        // flag change, which is why four setters give only three writes.
        profile.SetXP(12.5);
        profile.SetStat("Coins", 30);
        profile.SetFlag("Achievement", 3);
        profile.SetFlag("Seen", 9);
    }
    OZPlayerInfo profile(1);
    EXPECT_TRUE(profile.IsSaved());
    EXPECT_EQ(profile.GetStat("Coins", 0), 30);
    EXPECT_TRUE(profile.TestFlag("Achievement", 3));
    EXPECT_TRUE(profile.TestFlag("Seen", 9));
    EXPECT_DOUBLE_EQ(profile.GetXP(), 12.5);
    // Neither destroying the first profile nor loading the second adds a write.
    EXPECT_EQ(mWrites, 3);
}

TEST_F(PlayerInfoTest, EmptyDictionariesAreStoredAsNull)
{
    OZPlayerInfo profile(1);
    profile.Save();
    Json::Value root = Stored();
    EXPECT_TRUE(root.isMember("StatDict"));
    EXPECT_TRUE(root["StatDict"].isNull());
    EXPECT_TRUE(root.isMember("BitArrayDict"));
    EXPECT_TRUE(root["BitArrayDict"].isNull());
    OZPlayerInfo again(1);
    EXPECT_TRUE(again.IsSaved());
    EXPECT_TRUE(again.GetStats().IsEmpty());
    EXPECT_TRUE(again.GetFlags().IsEmpty());
}

TEST_F(PlayerInfoTest, ResetKeepsXPAndResetsAchievements)
{
    OZPlayerInfo profile(1);
    profile.SetXP(40.0);
    profile.SetStat("Coins", 3);
    profile.SetFlag("Achievement", 1);
    profile.Reset();
    EXPECT_EQ(mAchievements.mResets, 1);
    EXPECT_TRUE(profile.GetStats().IsEmpty());
    EXPECT_TRUE(profile.GetFlags().IsEmpty());
    Json::Value root = Stored();
    // XP is read from the file, so the reset has also saved the emptied profile.
    EXPECT_DOUBLE_EQ(root["XP"].asDouble(), 40.0);
    EXPECT_TRUE(root["StatDict"].isNull());

    gpAchievementService = nullptr;
    // There is nothing to check afterwards: the reset only has to get through without an
    // achievement service.
    profile.Reset();
}

TEST_F(PlayerInfoTest, SlotMinusOneNeverTouchesFiles)
{
    // Slot -1 has no folder. Its changes stay in memory, and it reports itself as saved although
    // nothing is written.
    OZPlayerInfo profile(-1);
    profile.SetStat("Coins", 2);
    profile.SetFlag("Achievement", 1);
    profile.DeleteFiles();
    EXPECT_TRUE(profile.IsSaved());
    EXPECT_EQ(profile.GetStat("Coins", 0), 2);
    EXPECT_EQ(mWrites, 0);
    EXPECT_TRUE(profile.GetFolder().empty());
}

TEST_F(PlayerInfoTest, DeleteFilesKeepsTheMemoryCopyAndSubFolders)
{
    OZPlayerInfo profile(1);
    profile.SetStat("Coins", 2);
    oztest::WriteFile(mDir / "Player1/Level1.ozbin", "x");
    oztest::WriteFile(mDir / "Player1/Sub/Keep.ozbin", "x");
    profile.DeleteFiles();
    // Only the files directly in the slot folder go; the counter in memory is still there and a
    // later save would write it again.
    EXPECT_EQ(profile.GetStat("Coins", 0), 2);
    EXPECT_TRUE(oztest::ReadFile(mDir / "Player1/PlayerData.ozbin").empty());
    EXPECT_TRUE(oztest::ReadFile(mDir / "Player1/Level1.ozbin").empty());
    EXPECT_EQ(oztest::ReadFile(mDir / "Player1/Sub/Keep.ozbin"), "x");
}

TEST_F(PlayerInfoTest, ADamagedProfileIsNotReadAsGood)
{
    // The explicit length is needed because the data begins with zero bytes; as a plain C string
    // it would be empty.
    oztest::WriteFile(mDir / "Player1/PlayerData.ozbin", std::string("\0\0\x80\x3f\xff\xff\xff\xff", 8));
    OZPlayerInfo profile(1);
    EXPECT_FALSE(profile.IsSaved());
    EXPECT_TRUE(profile.GetStats().IsEmpty());
}

TEST_F(PlayerInfoTest, ADamagedProfileGivesWayToTheLastGoodOne)
{
    {
        OZPlayerInfo profile(1);
        profile.SetStat("Coins", 10);
        // The second save leaves the first one behind as the earlier good copy, so there is
        // something to fall back on.
        profile.SetStat("Coins", 11);
    }
    std::string whole = oztest::ReadFile(mDir / "Player1/PlayerData.ozbin");
    // Cutting off the last five bytes spoils the newest file, so the load returns 10 from the
    // earlier save, not 11.
    oztest::WriteFile(mDir / "Player1/PlayerData.ozbin", whole.substr(0, whole.size() - 5));
    OZPlayerInfo profile(1);
    EXPECT_TRUE(profile.IsSaved());
    EXPECT_EQ(profile.GetStat("Coins", 0), 10);
}

TEST_F(PlayerInfoTest, AnInterruptedSaveKeepsTheLastGoodFile)
{
    OZPlayerInfo profile(1);
    profile.SetStat("Coins", 1);
    mFailWrites = true;
    profile.SetStat("Coins", 2);
    // The failed save does not roll back memory: this profile says 2, while a new one on the same
    // slot reads 1 from disk.
    EXPECT_EQ(profile.GetStat("Coins", 0), 2);
    EXPECT_EQ(OZPlayerInfo(1).GetStat("Coins", 0), 1);
}

TEST_F(PlayerInfoTest, ADerivedProfileReadsItsOwnKeys)
{
    {
        GameProfile profile(2);
        profile.mLevels = 6;
        // Changing mLevels does not save. The counter's save does, and it goes through the virtual
        // SaveJson, so the levels are written too.
        profile.SetStat("Coins", 1);
    }
    GameProfile profile(2);
    EXPECT_EQ(profile.mLevels, 6);
    EXPECT_EQ(profile.GetStat("Coins", 0), 1);
}

TEST_F(PlayerInfoTest, TheSharedLevelsManagerFollowsTheProfiles)
{
    // The level table and its search path are set up before the first profile, whose construction
    // brings the shared manager into being.
    oztest::WriteFile(mDir / "Bundle/Info/PlayerLevels.json", R"({ "Level1": { "XP": 10 }, "Level2": { "XP": 30 } })");
    mFiles.AddSearchPath(mDir / "Bundle/");
    auto first = std::make_unique<OZPlayerInfo>(-1);
    ASSERT_NE(gpPlayerLevelsMgr, nullptr);
    EXPECT_NE(gpPlayerLevelsMgr->FindInfoByName("Level2"), nullptr);
    auto second = std::make_unique<OZPlayerInfo>(-1);
    first.reset();
    // Destroying the first profile clears the global although the second is still alive, so code
    // using it has to allow for null. Constructing a third profile sets it again.
    EXPECT_EQ(gpPlayerLevelsMgr, nullptr);
    auto third = std::make_unique<OZPlayerInfo>(-1);
    EXPECT_NE(gpPlayerLevelsMgr, nullptr);
    second.reset();
    third.reset();
    EXPECT_EQ(gpPlayerLevelsMgr, nullptr);
}
