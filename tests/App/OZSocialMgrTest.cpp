/*
 * Drives the social manager against a fake game service and a recording host, then checks what
 * reached either side. Sign-in and achievement loading only queue a completion in the service, and
 * their results show after the manager's Update has run. The fixture therefore builds a manager,
 * attaches the host, requests sign-in and updates, in that order. Service and host belong to the
 * fixture, so settings, counters and recorded calls carry over when a test builds another manager.
 */
#include "Code/App/OZSocialMgr.h"

#include "Code/System/OZFakeGameService.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class RecordingHost : public OZSocialMgr::Host {
public:
    void OnLocalPlayerAuthenticated(const OZString& alias, const OZString& playerId) override
    {
        ++mCalls;
        mAlias = alias;
        mPlayerId = playerId;
    }
    bool AreAnnouncementsShown() const override { return mAnnouncements; }

    int mCalls = 0;
    OZString mAlias;
    OZString mPlayerId;
    bool mAnnouncements = true;
};

/// A manager over a fake service, signed in unless told otherwise.
class SocialMgrTest : public ::testing::Test {
protected:
    // Settings of the service must be in place before this call, since a whole sign-in may run
    // inside it. It can be called again within a test; the previous manager is then destroyed.
    void Make(bool signIn = true)
    {
        mMgr.reset(new OZSocialMgr(&mService));
        mMgr->SetHost(&mHost);
        if (signIn) {
            mMgr->AuthenticateLocalPlayer();
            mMgr->Update();
        }
    }

    // Members are destroyed in reverse order, so the manager, declared last, goes while the
    // service and host it points to still exist.
    OZFakeGameService mService;
    RecordingHost mHost;
    std::unique_ptr<OZSocialMgr> mMgr;
};

TEST(OZSocialMgrVersionTest, VersionsCompareNumericallyPartByPart)
{
    // "10.0" against "6.0" fails a plain text comparison, where '1' sorts before '6'. A missing
    // part counts as 0, so "6" equals "6.0" but "4.1.1" beats "4.1", and the letter in "6.0b2"
    // does not make it differ from "6.0".
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"10.0", "6.0", 1}, {"6.0", "6.0", 0},   {"6", "6.0", 0},     {"5.1", "6.0", -1}, {"4.1", "4.1", 0},
        {"4.0", "4.1", -1}, {"4.1.1", "4.1", 1}, {"6.0b2", "6.0", 0}, {"", "4.1", -1},
    };
    for (const auto& c : cases) {
        int result = OZSocialMgr::CompareVersions(c.a, c.b);
        // Only the sign of the result matters. The subtraction folds any int to -1, 0 or 1: a
        // result of 4 gives 1 - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST_F(SocialMgrTest, SystemVersionDecidesAvailabilityAndTheUnifiedView)
{
    const struct {
        const char* version;
        bool available;
        bool unified;
    } cases[] = {{"", false, false},   {"4.0", false, false}, {"4.1", true, false},
                 {"5.1", true, false}, {"6.0", true, true},   {"10.2", true, true}};
    for (const auto& c : cases) {
        mService.mSystemVersion = c.version;
        OZSocialMgr mgr(&mService);
        EXPECT_EQ(mgr.IsAvailable(), c.available) << c.version;
        EXPECT_EQ(mgr.HasUnifiedView(), c.unified) << c.version;
        EXPECT_EQ(mgr.HasAchievementDictionary(), c.available) << c.version;
        EXPECT_FALSE(mgr.IsAuthenticated());
    }
    OZSocialMgr none(nullptr);
    EXPECT_FALSE(none.IsAvailable());
}

TEST_F(SocialMgrTest, SignInCompletesOnUpdateAndTellsTheHost)
{
    Make(false);
    mMgr->AuthenticateLocalPlayer();
    EXPECT_FALSE(mMgr->IsAuthenticated());
    EXPECT_EQ(mHost.mCalls, 0);
    mMgr->Update();
    EXPECT_TRUE(mMgr->IsAuthenticated());
    EXPECT_EQ(mMgr->GetAlias(), "Tester");
    EXPECT_EQ(mMgr->GetPlayerId(), "G:1234");
    EXPECT_EQ(mHost.mCalls, 1);
    EXPECT_EQ(mHost.mAlias, "Tester");
    // Signed in: a second request starts nothing.
    mMgr->AuthenticateLocalPlayer();
    EXPECT_EQ(mService.mAuthentications, 1);
}

TEST_F(SocialMgrTest, IncompleteSignInsLeaveThePlayerSignedOut)
{
    // Every row breaks a single condition and leaves the others true, so each is shown to be
    // needed by itself. An alias without an id, or the reverse, is dropped whole: both getters
    // stay empty.
    const struct {
        const char* what;
        bool hasPlayer;
        bool signedIn;
        bool hasAlias;
        bool hasId;
    } cases[] = {
        {"no local player", false, true, true, true},
        {"not signed in", true, false, true, true},
        {"alias but no id", true, true, true, false},
        {"id but no alias", true, true, false, true},
    };
    for (const auto& c : cases) {
        mHost.mCalls = 0;
        mService.mHasLocalPlayer = c.hasPlayer;
        mService.mSignInResult.mSignedIn = c.signedIn;
        mService.mSignInResult.mHasAlias = c.hasAlias;
        mService.mSignInResult.mHasPlayerId = c.hasId;
        Make();
        EXPECT_FALSE(mMgr->IsAuthenticated()) << c.what;
        EXPECT_EQ(mMgr->GetAlias(), "") << c.what;
        EXPECT_EQ(mMgr->GetPlayerId(), "") << c.what;
        EXPECT_EQ(mHost.mCalls, 0) << c.what;
    }
}

TEST_F(SocialMgrTest, AnAchievementIsReportedAtFullOnlyOncePerRun)
{
    Make();
    // The first call sends the report; the next two find the identifier known and stop there, with
    // or without the banner flag.
    mMgr->ReportAchievement("BeatWorld1", true);
    mMgr->ReportAchievement("BeatWorld1", true);
    mMgr->ReportAchievement("BeatWorld1", false);
    ASSERT_EQ(mService.mReports.Size(), 1u);
    EXPECT_EQ(mService.mReports[0].mIdentifier, "BeatWorld1");
    EXPECT_EQ(mService.mReports[0].mPercent, 100.0);
    EXPECT_TRUE(mService.mReports[0].mShowBanner);
    EXPECT_TRUE(mMgr->IsAchievementKnown("BeatWorld1"));
}

TEST_F(SocialMgrTest, TheBannerNeedsTheFlagAndTheAnnouncementsOption)
{
    const struct {
        bool banner;
        bool announcements;
        bool shown;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    // Gives the cases the identifiers A0 to A3, so none is dropped as a repeat.
    int n = 0;
    for (const auto& c : cases) {
        mHost.mAnnouncements = c.announcements;
        Make();
        mMgr->ReportAchievement(OZString("A") + std::to_string(n++), c.banner);
        ASSERT_FALSE(mService.mReports.IsEmpty());
        // Reports pile up in the shared service, so this case's report is the last one.
        EXPECT_EQ(mService.mReports[mService.mReports.Size() - 1].mShowBanner, c.shown);
    }
}

TEST_F(SocialMgrTest, LoadedAchievementsAreNotReportedAgain)
{
    mService.mStoredAchievements.Append("FirstZubble");
    Make();
    mMgr->LoadAchievements();
    EXPECT_FALSE(mMgr->IsAchievementKnown("FirstZubble"));
    mMgr->Update();
    EXPECT_TRUE(mMgr->IsAchievementKnown("FirstZubble"));
    // This run never reported it; the loaded list alone is enough to hold the report back.
    mMgr->ReportAchievement("FirstZubble", false);
    EXPECT_EQ(mService.mReports.Size(), 0u);

    // A failed load adds nothing.
    mService.mFailLoad = true;
    mService.mStoredAchievements.Append("Other");
    mMgr->LoadAchievements();
    mMgr->Update();
    EXPECT_FALSE(mMgr->IsAchievementKnown("Other"));
}

TEST_F(SocialMgrTest, ResetKeepsTheIdentifiersOfThisRun)
{
    Make();
    mMgr->ReportAchievement("BeatWorld1", true);
    // The reset reaches the service but leaves the manager's known identifiers alone, so the
    // second report below is held back and the count stays at 1.
    mMgr->ResetAchievements();
    EXPECT_EQ(mService.mResets, 1);
    mMgr->ReportAchievement("BeatWorld1", true);
    EXPECT_EQ(mService.mReports.Size(), 1u);
}

TEST_F(SocialMgrTest, ScoresGoToTheirLeaderboards)
{
    Make();
    mMgr->ReportScore(1234, "ZQWorld1Score");
    mMgr->ReportScore(-5, "ZQTotalScore");
    ASSERT_EQ(mService.mScores.Size(), 2u);
    EXPECT_EQ(mService.mScores[0].mCategory, "ZQWorld1Score");
    EXPECT_EQ(mService.mScores[0].mValue, 1234);
    EXPECT_EQ(mService.mScores[1].mValue, -5);
}

TEST_F(SocialMgrTest, ViewsFollowTheSystemVersion)
{
    using View = OZGameService::View;
    const struct {
        const char* version;
        View leaderboards;
        View achievements;
    } cases[] = {{"6.0", View::UnifiedLeaderboards, View::UnifiedAchievements},
                 {"5.1", View::Leaderboards, View::Achievements}};
    for (const auto& c : cases) {
        mService.mSystemVersion = c.version;
        // Views recorded for the previous version would otherwise make the count 4.
        mService.mViews.Clear();
        Make();
        mMgr->ShowGameCenter(true);
        mMgr->ShowGameCenter(false);
        ASSERT_EQ(mService.mViews.Size(), 2u) << c.version;
        EXPECT_EQ(mService.mViews[0], c.leaderboards) << c.version;
        EXPECT_EQ(mService.mViews[1], c.achievements) << c.version;
    }
}

TEST_F(SocialMgrTest, EverythingQuietlyDoesNothingWhenSignedOutOrUnavailable)
{
    // The first row has a usable version but never asks for sign-in. The other two ask, but their
    // versions fall below 4.1, so the request does not reach the service and mAuthentications
    // stays 0.
    const struct {
        const char* what;
        const char* version;
        bool signIn;
    } cases[] = {{"signed out", "6.0", false}, {"system 4.0", "4.0", true}, {"no service", "", true}};
    for (const auto& c : cases) {
        mService.mSystemVersion = c.version;
        Make(c.signIn);
        mMgr->LoadAchievements();
        mMgr->ReportAchievement("BeatWorld1", true);
        mMgr->ResetAchievements();
        mMgr->ReportScore(10, "ZQTotalScore");
        mMgr->ShowGameCenter(true);
        mMgr->ShowGameCenter(false);
        mMgr->OnAchievementsLoaded();
        mMgr->Update();
        EXPECT_FALSE(mMgr->IsAuthenticated()) << c.what;
        EXPECT_EQ(mService.mAuthentications, 0) << c.what;
        EXPECT_EQ(mService.mLoads, 0) << c.what;
        EXPECT_EQ(mService.mReports.Size(), 0u) << c.what;
        EXPECT_EQ(mService.mResets, 0) << c.what;
        EXPECT_EQ(mService.mScores.Size(), 0u) << c.what;
        EXPECT_EQ(mService.mViews.Size(), 0u) << c.what;
        // A report that was not sent must not mark the identifier as known, or it would be held
        // back after a later sign-in.
        EXPECT_FALSE(mMgr->IsAchievementKnown("BeatWorld1")) << c.what;
    }
    OZSocialMgr none(nullptr);
    none.AuthenticateLocalPlayer();
    none.ReportAchievement("BeatWorld1", true);
    none.ShowGameCenter(true);
    none.Update();
    EXPECT_FALSE(none.IsAuthenticated());
}

TEST_F(SocialMgrTest, CompletionsAfterTheManagerIsGoneDoNothing)
{
    Make(false);
    mMgr->AuthenticateLocalPlayer();
    // The completion stays queued in the service after the manager dies. Polling then runs it, and
    // it must notice that its manager is gone instead of calling into freed memory.
    mMgr.reset();
    EXPECT_EQ(mService.PendingCount(), 1u);
    mService.Poll();
    EXPECT_EQ(mHost.mCalls, 0);
}

TEST_F(SocialMgrTest, MatchEventsReachTheRealTimeListener)
{
    class Listener : public OZSocialMgr::RealTimeListener {
    public:
        void OnMatchFound() override { ++mFound; }
        void OnMatchData(const void*, size_t length) override { mBytes += length; }
        int mFound = 0;
        size_t mBytes = 0;
    } listener;
    Make(false);
    const char data[] = "abc";
    // Without a listener these two events are dropped, not kept for later: the totals below are 1
    // and 3, not 2 and 6.
    mMgr->ForwardMatchFound();
    mMgr->ForwardMatchData(data, 3);
    mMgr->SetRealTimeListener(&listener);
    mMgr->ForwardMatchFound();
    mMgr->ForwardMatchData(data, 3);
    EXPECT_EQ(listener.mFound, 1);
    EXPECT_EQ(listener.mBytes, 3u);
}

} // namespace
