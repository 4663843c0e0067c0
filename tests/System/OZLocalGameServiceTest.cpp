/*
 * Tests the game service that keeps a player's achievements and scores in a JSON file inside a
 * given folder. Authenticate signs the player in, later requests change the data, and the
 * completions of all of them run in Poll. Restarts are played by building a second service on the
 * same folder, which must find what the first one stored. Damaged files, signed-out requests and
 * failing saves are covered as well.
 */
#include "Code/System/OZLocalGameService.h"

#include "Code/Data/OZSafeFile.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>

namespace {

/// Runs the service's completions and returns whether the last one said ok.
struct Results {
    bool mOk = false;
    int mCalls = 0;
    OZArray<OZString> mIdentifiers;
    bool mHadList = false;

    // The returned callback captures this object, so the Results must outlive the Poll that runs
    // it. One object may serve several requests: mOk then tells about the last completion alone,
    // and mCalls counts them all.
    OZGameService::Done Done()
    {
        return [this](bool ok) {
            mOk = ok;
            ++mCalls;
        };
    }
    // A null list means that nothing could be loaded, while an empty list means a player without
    // achievements. mHadList keeps that difference, which the copied array alone would lose.
    OZGameService::AchievementsDone Loaded()
    {
        return [this](bool ok, const OZArray<OZString>* identifiers) {
            mOk = ok;
            ++mCalls;
            mHadList = identifiers != nullptr;
            mIdentifiers = identifiers != nullptr ? *identifiers : OZArray<OZString>();
        };
    }
};

TEST(OZLocalGameServiceTest, SignsInAtOnceAndCompletesOnPoll)
{
    oztest::TempDir dir;
    OZLocalGameService service(dir.Path(), "Alice");
    EXPECT_EQ(service.GetSystemVersion(), "6.0");
    // The player record exists before signing in; mSignedIn is what changes.
    ASSERT_NE(service.GetLocalPlayer(), nullptr);
    EXPECT_FALSE(service.GetLocalPlayer()->mSignedIn);

    oztest::LogCapture log;
    Results results;
    service.Authenticate(results.Done());
    EXPECT_EQ(results.mCalls, 0);
    service.Poll();
    EXPECT_EQ(results.mCalls, 1);
    EXPECT_TRUE(results.mOk);
    const OZGameService::LocalPlayer* player = service.GetLocalPlayer();
    EXPECT_TRUE(player->mSignedIn);
    EXPECT_TRUE(player->mHasAlias && player->mHasPlayerId);
    EXPECT_EQ(player->mAlias, "Alice");
    EXPECT_FALSE(player->mPlayerId.empty());

    service.ShowView(OZGameService::View::UnifiedAchievements);
    EXPECT_TRUE(log.Contains("achievements page"));
    // The player's alias must not appear in any log line, including those for signing in and
    // showing the page.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("Alice"), std::string::npos) << line;
    }
}

TEST(OZLocalGameServiceTest, AchievementsAndScoresSurviveARestart)
{
    oztest::TempDir dir;
    OZString playerId;
    {
        OZLocalGameService service(dir.Path());
        Results results;
        service.Authenticate(results.Done());
        // These requests follow Authenticate with no Poll between them, so they are accepted
        // before the sign-in completion has run.
        service.ReportAchievement("BeatWorld1", 100.0, true, results.Done());
        service.ReportAchievement("Halfway", 50.0, false, results.Done());
        // The order 300, 100, 200 makes the highest, the lowest and the last score three different
        // values, so mixing them up is noticed below.
        service.ReportScore("ZQWorld1Score", 300, results.Done());
        service.ReportScore("ZQWorld1Score", 100, results.Done());
        service.ReportScore("ZQWorld1Score", 200, results.Done());
        service.Poll();
        // One sign-in, two achievements and three scores make six completions.
        EXPECT_EQ(results.mCalls, 6);
        EXPECT_TRUE(results.mOk);
        playerId = service.GetLocalPlayer()->mPlayerId;
    }
    // The first service is gone by now, so what this one knows comes from the file.
    OZLocalGameService service(dir.Path());
    Results results;
    service.Authenticate(results.Done());
    service.LoadAchievements(results.Loaded());
    service.Poll();
    EXPECT_EQ(service.GetLocalPlayer()->mPlayerId, playerId);
    ASSERT_TRUE(results.mHadList);
    ASSERT_EQ(results.mIdentifiers.Size(), 1u); // only complete achievements count
    EXPECT_EQ(results.mIdentifiers[0], "BeatWorld1");

    const Json::Value& score = service.GetData()["Scores"]["ZQWorld1Score"];
    EXPECT_EQ(score["Highest"].asInt64(), 300);
    EXPECT_EQ(score["Lowest"].asInt64(), 100);
    EXPECT_EQ(score["Last"].asInt64(), 200);
    EXPECT_EQ(score["Count"].asInt64(), 3);

    // A reset forgets the achievements, also after the next restart; scores stay.
    service.ResetAchievements(results.Done());
    // The reset is made through one service and checked through another, which proves that it
    // reached the file and not just memory.
    service.Poll();
    EXPECT_TRUE(results.mOk);
    OZLocalGameService again(dir.Path());
    again.Authenticate(results.Done());
    again.LoadAchievements(results.Loaded());
    again.Poll();
    EXPECT_EQ(results.mIdentifiers.Size(), 0u);
    EXPECT_EQ(again.GetData()["Scores"]["ZQWorld1Score"]["Count"].asInt64(), 3);
}

TEST(OZLocalGameServiceTest, SignedOutRequestsFailAndStoreNothing)
{
    oztest::TempDir dir;
    OZLocalGameService service(dir.Path());
    Results results;
    service.LoadAchievements(results.Loaded());
    service.Poll();
    EXPECT_FALSE(results.mOk);
    EXPECT_FALSE(results.mHadList);
    for (int i = 0; i < 3; ++i) {
        // Set to true first, so the check passes only if the completion really reports a failure.
        results.mOk = true;
        if (i == 0) {
            service.ReportAchievement("A", 100.0, false, results.Done());
        } else if (i == 1) {
            service.ReportScore("S", 1, results.Done());
        } else {
            service.ResetAchievements(results.Done());
        }
        service.Poll();
        EXPECT_FALSE(results.mOk) << i;
    }
    EXPECT_EQ(oztest::ReadFile(dir / OZLocalGameService::FileName()), "");
}

TEST(OZLocalGameServiceTest, ADamagedFileIsReadAsEmptyWithALogLine)
{
    // The first text breaks off inside an object; the second is valid JSON but has an array at the
    // top, where members cannot be looked up by name.
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"not JSON", "{\"Achievements\": {\"A\": "},
        {"not an object", "[1, 2, 3]"},
    };
    for (const auto& c : cases) {
        oztest::TempDir dir;
        ASSERT_TRUE(oztest::WriteFile(dir / OZLocalGameService::FileName(), c.text));
        oztest::LogCapture log;
        OZLocalGameService service(dir.Path());
        // Checked before any request is made, so the file is read, and the problem logged, in the
        // constructor.
        EXPECT_TRUE(log.Contains("GameService.json")) << c.what;
        Results results;
        service.Authenticate(results.Done());
        service.LoadAchievements(results.Loaded());
        service.Poll();
        EXPECT_TRUE(results.mHadList) << c.what;
        EXPECT_EQ(results.mIdentifiers.Size(), 0u) << c.what;
    }
    // Members of the wrong shape are dropped, the rest kept.
    oztest::TempDir dir;
    // The player id is a number, "B" is not an object and the scores are an array. Only "A" has a
    // usable shape, so it is the one achievement that loads.
    ASSERT_TRUE(oztest::WriteFile(dir / OZLocalGameService::FileName(),
                                  "{\"PlayerId\": 7, \"Achievements\": {\"A\": {\"Percent\": 100}, \"B\": 3}, "
                                  "\"Scores\": [1]}"));
    OZLocalGameService service(dir.Path());
    Results results;
    service.Authenticate(results.Done());
    service.LoadAchievements(results.Loaded());
    // A score can still be stored although the file had an array in that place.
    service.ReportScore("S", 5, results.Done());
    service.Poll();
    ASSERT_EQ(results.mIdentifiers.Size(), 1u);
    EXPECT_EQ(results.mIdentifiers[0], "A");
    EXPECT_TRUE(results.mOk);
    // The unusable id 7 is replaced by a non-empty string once the player signs in.
    EXPECT_FALSE(service.GetLocalPlayer()->mPlayerId.empty());
}

TEST(OZLocalGameServiceTest, AFailedSaveIsReportedAndTheOldFileKept)
{
    oztest::TempDir dir;
    {
        OZLocalGameService service(dir.Path());
        Results results;
        service.Authenticate(results.Done());
        service.ReportAchievement("Kept", 100.0, false, results.Done());
        service.Poll();
    }
    // A hook returning false stops the save before the new file takes the old one's name, which
    // stands in for a write that fails late. It is shared by all saves, so it has to be removed
    // again below.
    OZSafeFile::SetBeforeRenameHook([](const OZString&) { return false; });
    {
        oztest::LogCapture log;
        OZLocalGameService service(dir.Path());
        Results results;
        service.Authenticate(results.Done());
        service.ReportAchievement("Lost", 100.0, false, results.Done());
        service.Poll();
        EXPECT_FALSE(results.mOk);
    }
    OZSafeFile::SetBeforeRenameHook(nullptr);
    // A new service reads the disk again: "Kept" is there, and "Lost", which lived in memory
    // alone, is not.
    OZLocalGameService service(dir.Path());
    Results results;
    service.Authenticate(results.Done());
    service.LoadAchievements(results.Loaded());
    service.Poll();
    ASSERT_EQ(results.mIdentifiers.Size(), 1u);
    EXPECT_EQ(results.mIdentifiers[0], "Kept");
}

} // namespace
