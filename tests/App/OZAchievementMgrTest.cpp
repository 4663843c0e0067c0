/*
 * Tests achievement records end to end: a record's unlocked state is a bit in the current
 * profile's flag array, and unlocking also sends a report through the social manager to the game
 * service. The fixture puts a profile, a social manager over a fake service and the record manager
 * in the globals, and the tests then read the fake's reports and reset count. A test that replaces
 * one of these objects must set its global again before calling the manager.
 */
#include "Code/App/OZAchievementMgr.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/Data/OZValue.h"
#include "Code/System/OZFakeGameService.h"
#include "tests/Data/OZInfoTestEnv.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>

namespace {

/// Achievement records over a profile in a temporary documents folder and a
/// signed-in fake game service.
class AchievementMgrTest : public oztest::InfoTestEnv {
protected:
    void SetUp() override
    {
        InfoTestEnv::SetUp();
        mSavedSettings = gPlatformSettings;
        // The folder is redirected before any OZPlayerInfo is made, so that the profile is read
        // and written under mDir. StoredBit depends on this too.
        gPlatformSettings.mDocumentsFolder = mDir.Path();
        mFileMgr.AddSearchPath(std::string(OZ_TEST_FIXTURES) + "achievements/");
        mPlayer.reset(new OZPlayerInfo(1));
        gpCurrentPlayerInfo = mPlayer.get();
        mSocial.reset(new OZSocialMgr(&mService));
        // A social manager fresh from its constructor counts as signed out and reports nothing, so
        // the sign-in runs here, before a test counts reports.
        mSocial->AuthenticateLocalPlayer();
        mSocial->Update();
        gpSocialMgr = mSocial.get();
        gpAchievementMgr = &mMgr;
    }
    void TearDown() override
    {
        // The globals are cleared before the objects they point to are deleted, so that none of
        // them dangles. The platform settings are one global for the whole test program, hence the
        // copy put back below.
        gpAchievementMgr = nullptr;
        gpSocialMgr = nullptr;
        gpCurrentPlayerInfo = nullptr;
        mSocial.reset();
        mPlayer.reset();
        gPlatformSettings = mSavedSettings;
        InfoTestEnv::TearDown();
    }

    /// Adds records with these ids, named "A<id>", in this order.
    void AddRecords(std::initializer_list<int> ids)
    {
        for (int id : ids) {
            mMgr.AddInfo(id, OZString("A") + std::to_string(id), nullptr);
        }
    }
    OZArray<OZString> ReportedIdentifiers() const
    {
        OZArray<OZString> names;
        for (const auto& report : mService.mReports) {
            names.Append(report.mIdentifier);
        }
        return names;
    }
    /// The stored profile's "Achievement" bits 0..63, read back from the file.
    bool StoredBit(unsigned int bit)
    {
        // A second profile object with the same id 1 takes its flags from the file, so true means
        // that the bit was saved and not merely set in mPlayer.
        OZPlayerInfo reread(1);
        return reread.TestFlag(OZAchievementInfo::FlagArrayName(), bit);
    }

    oztest::TempDir mDir;
    OZPlatformSettings mSavedSettings;
    std::unique_ptr<OZPlayerInfo> mPlayer;
    // Declared before mSocial, which is given its address: members are destroyed in reverse order,
    // so the service outlives its user.
    OZFakeGameService mService;
    std::unique_ptr<OZSocialMgr> mSocial;
    OZAchievementMgr mMgr;
};

TEST_F(AchievementMgrTest, RecordsLoadFromTheInfoFile)
{
    ASSERT_TRUE(mMgr.LoadFile("Achievements"));
    ASSERT_EQ(mMgr.GetInfos().Size(), 3u);

    OZAchievementInfo* world = mMgr.FindInfoByName("BeatWorld1");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetId(), 5);
    EXPECT_EQ(world->GetIdentifier(), "BeatWorld1");
    EXPECT_EQ(world->GetIconName(), "AchWorld1");
    EXPECT_EQ(world->GetGPlayID(), "CgkI-world1");
    // Without a string table the texts are their keys.
    EXPECT_EQ(world->GetName(), "BeatWorld1Name");
    EXPECT_EQ(world->GetLockedText(), "BeatWorld1Locked");
    EXPECT_EQ(world->GetUnlockedText(), "BeatWorld1Unlocked");

    OZAchievementInfo* stamps = mMgr.FindInfoByName("AllStamps");
    ASSERT_NE(stamps, nullptr);
    EXPECT_EQ(stamps->GetId(), 40);
    EXPECT_EQ(stamps->GetIconName(), "");
    EXPECT_EQ(mMgr.FindInfoById(2), mMgr.FindInfoByName("FirstZubble"));
    EXPECT_EQ(mMgr.FindInfoByName("Missing"), nullptr);
}

TEST_F(AchievementMgrTest, UnlockSetsTheBitSavesAndReportsOnce)
{
    ASSERT_TRUE(mMgr.LoadFile("Achievements"));
    OZAchievementInfo* stamps = mMgr.FindInfoByName("AllStamps");
    ASSERT_NE(stamps, nullptr);
    EXPECT_FALSE(stamps->IsUnlocked());

    EXPECT_TRUE(stamps->Unlock());
    EXPECT_TRUE(stamps->IsUnlocked());
    // The flag is indexed by the record's id, not by its place in the file: AllStamps has id 40,
    // though only three records are loaded.
    EXPECT_TRUE(StoredBit(40)); // bit 40: the flag array grew to hold it
    ASSERT_EQ(mService.mReports.Size(), 1u);
    EXPECT_EQ(mService.mReports[0].mIdentifier, "AllStamps");
    EXPECT_TRUE(mService.mReports[0].mShowBanner);

    // False means that nothing changed: the bit was already set, so no second report goes out.
    EXPECT_FALSE(stamps->Unlock());
    EXPECT_EQ(mService.mReports.Size(), 1u);

    stamps->Relock();
    EXPECT_FALSE(stamps->IsUnlocked());
    EXPECT_FALSE(StoredBit(40));
}

TEST_F(AchievementMgrTest, UnlockAllRunsInIdOrderAndReportUnlockedInLoadOrder)
{
    AddRecords({5, 2, 9});
    // This deletes the manager that gpSocialMgr points to, so the global must be set again before
    // UnlockAll can reach it.
    mSocial.reset(new OZSocialMgr(&mService)); // signed out: nothing is reported
    gpSocialMgr = mSocial.get();
    mMgr.UnlockAll();
    EXPECT_EQ(mService.mReports.Size(), 0u);
    // The bits are set even though no report could be sent, which leaves ReportUnlocked something
    // to catch up on after the sign-in.
    for (int id : {2, 5, 9}) {
        EXPECT_TRUE(mMgr.FindInfoById(id) != nullptr &&
                    static_cast<OZAchievementInfo*>(mMgr.FindInfoById(id))->IsUnlocked());
    }

    mSocial->AuthenticateLocalPlayer();
    mSocial->Update();
    mMgr.ReportUnlocked();
    OZArray<OZString> reported = ReportedIdentifiers();
    ASSERT_EQ(reported.Size(), 3u);
    // ReportUnlocked follows the order of AddRecords, 5, 2, 9, where UnlockAll goes by ascending
    // id, 2, 5, 9.
    EXPECT_EQ(reported[0], "A5");
    EXPECT_EQ(reported[1], "A2");
    EXPECT_EQ(reported[2], "A9");
    for (const auto& report : mService.mReports) {
        // Catching up shows no banner, unlike a direct Unlock.
        EXPECT_FALSE(report.mShowBanner);
    }
}

TEST_F(AchievementMgrTest, UnlockAllReportsInIdOrder)
{
    AddRecords({5, 2, 9});
    // The fixture is signed in here, so each record is reported as it is unlocked and the reports
    // show the order of the walk: 5, 2, 9 were added, 2, 5, 9 come out.
    mMgr.UnlockAll();
    OZArray<OZString> reported = ReportedIdentifiers();
    ASSERT_EQ(reported.Size(), 3u);
    EXPECT_EQ(reported[0], "A2");
    EXPECT_EQ(reported[1], "A5");
    EXPECT_EQ(reported[2], "A9");
}

TEST_F(AchievementMgrTest, RelockAllThenUnlockAllReportsOnlyWhatIsNewInThisRun)
{
    AddRecords({1, 3});
    // FindInfoById returns the base record type, hence the cast; FindInfoByName gives an
    // OZAchievementInfo directly.
    static_cast<OZAchievementInfo*>(mMgr.FindInfoById(1))->Unlock();
    mMgr.RelockAll();
    EXPECT_EQ(mService.mResets, 1);
    EXPECT_FALSE(static_cast<OZAchievementInfo*>(mMgr.FindInfoById(1))->IsUnlocked());

    mMgr.UnlockAll();
    EXPECT_TRUE(StoredBit(1));
    EXPECT_TRUE(StoredBit(3));
    OZArray<OZString> reported = ReportedIdentifiers();
    // Two entries over the whole test: record 1 was unlocked twice, before and after the relock,
    // but is listed once, although both bits are stored again.
    ASSERT_EQ(reported.Size(), 2u);
    EXPECT_EQ(reported[0], "A1");
    EXPECT_EQ(reported[1], "A3");
}

TEST_F(AchievementMgrTest, LoadedAchievementsUnlockTheirRecordsWithoutAReport)
{
    ASSERT_TRUE(mMgr.LoadFile("Achievements"));
    mService.mStoredAchievements.Append("FirstZubble");
    // A name the service knows but no record carries must pass without effect.
    mService.mStoredAchievements.Append("NotARecord");
    mSocial->LoadAchievements();
    mSocial->Update();
    EXPECT_TRUE(mMgr.FindInfoByName("FirstZubble")->IsUnlocked());
    EXPECT_FALSE(mMgr.FindInfoByName("BeatWorld1")->IsUnlocked());
    EXPECT_EQ(mService.mReports.Size(), 0u);
    // Already loaded: unlocking it locally reports nothing more.
    mMgr.ReportUnlocked();
    EXPECT_EQ(mService.mReports.Size(), 0u);
}

TEST_F(AchievementMgrTest, AProfileResetReachesTheServiceThroughTheProfileSeam)
{
    AddRecords({0});
    static_cast<OZAchievementInfo*>(mMgr.FindInfoById(0))->Unlock();
    // The profile knows the service only through gpAchievementService, which the fixture does not
    // set. The social manager is installed just for the reset, and the old pointer is put back
    // because TearDown does not touch this global.
    OZIAchievementService* old = gpAchievementService;
    gpAchievementService = mSocial.get();
    mPlayer->Reset();
    gpAchievementService = old;
    EXPECT_EQ(mService.mResets, 1);
    EXPECT_FALSE(static_cast<OZAchievementInfo*>(mMgr.FindInfoById(0))->IsUnlocked());
}

TEST_F(AchievementMgrTest, WithoutACurrentPlayerNothingIsUnlocked)
{
    AddRecords({4});
    // Records look up the current player at the time of each call, so clearing the global after
    // they are added is enough. The calls below that have no expectation of their own must simply
    // return without a player.
    gpCurrentPlayerInfo = nullptr;
    auto* info = static_cast<OZAchievementInfo*>(mMgr.FindInfoById(4));
    EXPECT_FALSE(info->Unlock());
    EXPECT_FALSE(info->IsUnlocked());
    info->SetUnlockedFlag();
    info->Relock();
    mMgr.UnlockAll();
    mMgr.ReportUnlocked();
    EXPECT_EQ(mService.mReports.Size(), 0u);
}

TEST_F(AchievementMgrTest, ARecordReplacedByNameLeavesTheLoadOrder)
{
    AddRecords({7});
    // The new record has another id, 8, but the name of record 7. The name decides: the old record
    // is dropped, and the load order holds one entry instead of two.
    OZInfo* replacement = mMgr.AddInfo(8, "A7", nullptr);
    ASSERT_EQ(mMgr.GetLoadOrder().Size(), 1u);
    EXPECT_EQ(mMgr.GetLoadOrder()[0], replacement);
    EXPECT_EQ(mMgr.FindInfoByName("A7"), replacement);
}

} // namespace
