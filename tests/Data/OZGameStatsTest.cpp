/*
 * Checks how OZGameStats keeps its counters, session times and version strings in one stored file,
 * and when it writes that file. The fixture points the settings, file and clock globals at a
 * temporary folder and at mNow, so a test moves time by assigning a number. A hook that runs
 * before a save's rename counts the writes and can refuse them. Tests seed a file with Store,
 * start an object with Make and compare its answers with what Stored reads back. Calling Make
 * again plays the part of the next start.
 */
#include "Code/Data/OZGameStats.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZStats.h"
#include "Code/Data/OZJsonDoc.h"
#include "Code/Data/OZSafeFile.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <sys/stat.h>

namespace {

class GameStatsTest : public ::testing::Test {
protected:
    // mSavedSettings takes its copy here, before the body changes the documents folder. Taken
    // later, the copy would make the destructor put back the temporary path.
    GameStatsTest() : mSavedSettings(gPlatformSettings), mStats([this] { return mNow; })
    {
        gPlatformSettings.mDocumentsFolder = mDir.Path();
        gpFileMgr = &mFiles;
        gpStats = &mStats;
        OZSafeFile::SetBeforeRenameHook([this](const OZString&) {
            ++mWrites;
            return !mFailWrites;
        });
    }
    ~GameStatsTest() override
    {
        // The hook captures this and the globals point at members, so they are cleared before the
        // members are destroyed.
        OZSafeFile::SetBeforeRenameHook(nullptr);
        gpStats = nullptr;
        gpFileMgr = nullptr;
        gPlatformSettings = mSavedSettings;
    }

    std::unique_ptr<OZGameStats> Make(const char* app = "1.2", const char* build = "42")
    {
        return std::make_unique<OZGameStats>(app, build);
    }

    /// The stored file as JSON; null when it cannot be read.
    Json::Value Stored()
    {
        Json::Value root;
        // The file manager is given the .json name, while the bytes on disk lie in
        // GameStats.ozbin, the name the damage tests use.
        mFiles.LoadJson(mDir / "GameStats.json", root);
        return root;
    }

    /// Writes a stored file from JSON, as an earlier run would have.
    void Store(const Json::Value& root)
    {
        // With the hook off, a seeded file is not counted in mWrites and cannot be refused by
        // mFailWrites.
        OZSafeFile::SetBeforeRenameHook(nullptr);
        ASSERT_TRUE(mFiles.SaveJson(mDir / "GameStats.json", root, 1));
        OZSafeFile::SetBeforeRenameHook([this](const OZString&) {
            ++mWrites;
            return !mFailWrites;
        });
    }

    bool FileExists() const
    {
        struct stat info;
        return ::stat((mDir / "GameStats.ozbin").c_str(), &info) == 0;
    }

    // Declared first and so destroyed last: the folder outlives the file manager and the other
    // members.
    oztest::TempDir mDir;
    OZPlatformSettings mSavedSettings;
    OZFileMgr mFiles;
    double mNow = 1000000000.0;
    // Stands after mNow, so the clock has its starting value even if it is read while mStats is
    // being built.
    OZStats mStats;
    int mWrites = 0;
    bool mFailWrites = false;
    oztest::LogCapture mLog;
};

} // namespace

TEST_F(GameStatsTest, FirstStartWritesOneSessionWithTheVersions)
{
    auto stats = Make();
    // With no stored file there is nothing to compare the versions with, so a first start is not a
    // version change and writes nothing.
    EXPECT_FALSE(stats->IsVersionChanged());
    EXPECT_EQ(stats->GetSessionCount(), 0);
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(mWrites, 0);

    // The fraction shows that times are stored in whole seconds, cut and not rounded:
    // 1500000000.75 is kept as 1500000000.
    mNow = 1500000000.75;
    stats->BeginSession();
    EXPECT_EQ(mWrites, 1);
    Json::Value root = Stored();
    EXPECT_EQ(root["SessionCount"].asInt(), 1);
    EXPECT_EQ(root["SessionBeginTime"].asUInt(), 1500000000u);
    EXPECT_EQ(root["TotalSessionDuration"].asUInt(), 0u);
    EXPECT_EQ(root["MajorEventCount"].asInt(), 0);
    // Must come before the null check: operator[] on a non-const Json::Value adds a missing member
    // as null, so isNull alone would also pass for a file without StatDict.
    EXPECT_TRUE(root.isMember("StatDict"));
    EXPECT_TRUE(root["StatDict"].isNull());
    EXPECT_EQ(root["GameVersion"].asString(), "1.2");
    EXPECT_EQ(root["BuildVersion"].asString(), "42");
    EXPECT_DOUBLE_EQ(root["Version"].asDouble(), 1.0);
}

TEST_F(GameStatsTest, AVersionChangeRewritesTheFileAtOnce)
{
    struct Case {
        const char* what;
        const char* storedGame; // null: not stored
        const char* storedBuild;
        bool changed;
    };
    const Case cases[] = {
        {"same versions", "1.2", "42", false},
        {"new application version", "1.1", "42", true},
        {"new build", "1.2", "41", true},
        {"versions missing, defaults differ", nullptr, nullptr, true},
        {"build with a suffix", "1.2", "42a", true},
    };
    for (const Case& item : cases) {
        Json::Value root;
        root["SessionCount"] = 3;
        // A null storedGame leaves out both version strings. The defaults "1.0" and "0" then stand
        // in, and they differ from the running "1.2" and "42".
        if (item.storedGame != nullptr) {
            root["GameVersion"] = item.storedGame;
            root["BuildVersion"] = item.storedBuild;
        }
        Store(root);
        // Clears the count left by the previous case, whose start may have rewritten the file.
        mWrites = 0;
        auto stats = Make();
        EXPECT_EQ(stats->IsVersionChanged(), item.changed) << item.what;
        EXPECT_EQ(mWrites, item.changed ? 1 : 0) << item.what;
        EXPECT_EQ(stats->GetSessionCount(), 3) << item.what;
        EXPECT_EQ(Stored()["GameVersion"].asString(), "1.2") << item.what;
        EXPECT_EQ(Stored()["BuildVersion"].asString(), "42") << item.what;
        // The next start finds the running versions.
        EXPECT_FALSE(Make()->IsVersionChanged()) << item.what;
    }
    // Defaults "1.0" and "0" match a game of those versions.
    Store(Json::Value(Json::objectValue));
    EXPECT_FALSE(Make("1.0", "0")->IsVersionChanged());
}

TEST_F(GameStatsTest, CountersSaveOnlyWhenTheyChange)
{
    auto stats = Make();
    EXPECT_EQ(stats->GetStat("Reviews"), 0);
    // A missing counter reads as 0, so setting it to 0 changes nothing: no write and no entry in
    // the dictionary.
    EXPECT_EQ(stats->SetStat("Reviews", 0), 0);
    EXPECT_EQ(mWrites, 0);
    EXPECT_TRUE(stats->GetStats().IsEmpty());
    EXPECT_EQ(stats->SetStat("Reviews", 2), 2);
    EXPECT_EQ(mWrites, 1);
    stats->SetStat("Reviews", 2);
    EXPECT_EQ(mWrites, 1);
    stats->SetStat("Asked", -1);
    EXPECT_EQ(mWrites, 2);

    auto again = Make();
    EXPECT_EQ(again->GetStat("Reviews"), 2);
    EXPECT_EQ(again->GetStat("Asked"), -1);
    Json::Value root = Stored();
    EXPECT_EQ(root["StatDict"]["Reviews"].asInt(), 2);
}

TEST_F(GameStatsTest, SessionTimeCountsOnlyOpenSessions)
{
    auto stats = Make();
    mNow = 1000.0;
    stats->BeginSession();
    mNow = 1030.5;
    stats->EndSession();
    // From 1000 to 1030.5 the session adds 30 whole seconds.
    EXPECT_EQ(stats->GetTotalSessionDuration(), 30u);

    // Resigning active, then terminating: the session counts once.
    int writes = mWrites;
    mNow = 1100.0;
    stats->EndSession();
    EXPECT_EQ(stats->GetTotalSessionDuration(), 30u);
    EXPECT_EQ(mWrites, writes);

    // A clock set back adds nothing, rather than four billion seconds.
    mNow = 2000.0;
    stats->BeginSession();
    mNow = 1500.0;
    stats->EndSession();
    // The session began at 2000 and ended at 1500. Plain unsigned subtraction would add 4294966796
    // to the total.
    EXPECT_EQ(stats->GetTotalSessionDuration(), 30u);
    EXPECT_FALSE(stats->IsSessionOpen());
    // Sessions are counted when they begin, so the two BeginSession calls give 2, whatever the
    // three EndSession calls did.
    EXPECT_EQ(stats->GetSessionCount(), 2);

    // A clock before 1970 reads as 0.
    mNow = -5.0;
    EXPECT_EQ(OZGameStats::CurrentTime(), 0u);
    // A new object reads the 30 seconds from the file, so the total was saved and did not just
    // live in memory.
    EXPECT_EQ(Make()->GetTotalSessionDuration(), 30u);
}

TEST_F(GameStatsTest, SessionCountAtTheTopOfItsRangeWraps)
{
    // A stored count of 2147483647 (or a real that saturates to it) is counted on
    // as the 32-bit counter it is, without signed overflow.
    Json::Value root;
    root["SessionCount"] = 2147483647;
    root["GameVersion"] = "1.2";
    root["BuildVersion"] = "42";
    Store(root);
    auto stats = Make();
    ASSERT_EQ(stats->GetSessionCount(), 2147483647);
    stats->BeginSession();
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be spelled as one negated int literal.
    EXPECT_EQ(stats->GetSessionCount(), -2147483647 - 1);
    EXPECT_EQ(Stored()["SessionCount"].asInt(), -2147483647 - 1);
}

TEST_F(GameStatsTest, ResetZeroesEverythingButTheVersionFlag)
{
    Json::Value root;
    root["GameVersion"] = "0.9";
    root["SessionCount"] = 5;
    root["MajorEventCount"] = 7;
    root["StatDict"]["A"] = 1;
    Store(root);
    auto stats = Make();
    ASSERT_TRUE(stats->IsVersionChanged());
    mNow = 5000.0;
    stats->BeginSession();
    stats->Reset();
    // The flag tells how this start compared with the stored versions, which a reset of the
    // counters does not alter.
    EXPECT_TRUE(stats->IsVersionChanged());
    EXPECT_EQ(stats->GetSessionCount(), 0);
    EXPECT_EQ(stats->GetMajorEventCount(), 0);
    EXPECT_TRUE(stats->GetStats().IsEmpty());
    Json::Value stored = Stored();
    EXPECT_TRUE(stored["StatDict"].isNull());
    EXPECT_EQ(stored["SessionCount"].asInt(), 0);
    EXPECT_EQ(stored["SessionBeginTime"].asUInt(), 0u);

    // The session open at the reset is not counted from 1970 when it ends.
    mNow = 5010.0;
    stats->EndSession();
    // The reset set the begin time to 0, so ending the session normally would add 5010 seconds.
    // The total stays 0 instead.
    EXPECT_EQ(stats->GetTotalSessionDuration(), 0u);
}

TEST_F(GameStatsTest, ADamagedFileIsNotReadAsGood)
{
    oztest::WriteFile(mDir / "GameStats.ozbin", "not a statistics file at all");
    auto stats = Make();
    EXPECT_EQ(stats->GetSessionCount(), 0);
    // With no earlier save to fall back on, the object starts as on a first run. It also writes
    // nothing, so the damaged bytes stay as they were.
    EXPECT_FALSE(stats->IsVersionChanged());
    EXPECT_EQ(mWrites, 0);
    EXPECT_EQ(oztest::ReadFile(mDir / "GameStats.ozbin"), "not a statistics file at all");
}

TEST_F(GameStatsTest, ADamagedFileGivesWayToThePreviousSave)
{
    Json::Value root;
    root["SessionCount"] = 4;
    root["GameVersion"] = "1.2";
    root["BuildVersion"] = "42";
    Store(root);
    root["SessionCount"] = 5;
    Store(root);
    // The newest file is cut short, as a failing disk might leave it.
    std::string whole = oztest::ReadFile(mDir / "GameStats.ozbin");
    oztest::WriteFile(mDir / "GameStats.ozbin", whole.substr(0, whole.size() / 2));
    // The count tells which file was read: 5 would be the cut one, 0 a fresh start, and 4 is the
    // save before it.
    EXPECT_EQ(Make()->GetSessionCount(), 4);
}

TEST_F(GameStatsTest, AnInterruptedSaveKeepsTheLastGoodFile)
{
    auto stats = Make();
    stats->SetStat("A", 1);
    // From here the hook returns false and the save stops before the rename, so the file on disk
    // still holds A as 1.
    mFailWrites = true;
    stats->SetStat("A", 2);
    EXPECT_EQ(stats->GetStat("A"), 2);
    EXPECT_EQ(Make()->GetStat("A"), 1);
    // The memory copy stays the truth and the next change writes it all.
    mFailWrites = false;
    stats->SetStat("B", 1);
    auto again = Make();
    EXPECT_EQ(again->GetStat("A"), 2);
    EXPECT_EQ(again->GetStat("B"), 1);
}
