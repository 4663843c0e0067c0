/*
 * Requests are recorded at once, while their completions are posted to run later. Load and report
 * fix their failure flag at the call, but a sign-in reads its result only when its completion
 * runs.
 */
#include "Code/System/OZFakeGameService.h"

OZFakeGameService::OZFakeGameService()
{
    mSignInResult.mSignedIn = true;
    mSignInResult.mHasAlias = true;
    mSignInResult.mAlias = "Tester";
    mSignInResult.mHasPlayerId = true;
    mSignInResult.mPlayerId = "G:1234";
}

void OZFakeGameService::Authenticate(Done done)
{
    ++mAuthentications;
    Post([this, done] {
        // The player is set before the callback, so a callback that asks for the local player sees
        // the new one.
        mPlayer = mSignInResult;
        if (done) {
            done(mPlayer.mSignedIn);
        }
    });
}

void OZFakeGameService::LoadAchievements(AchievementsDone done)
{
    ++mLoads;
    const bool fail = mFailLoad;
    OZArray<OZString> identifiers = mStoredAchievements;
    Post([done, fail, identifiers] {
        if (done) {
            // The list is the completion's own copy, so the pointer is good only during the
            // callback.
            done(!fail, fail ? nullptr : &identifiers);
        }
    });
}

void OZFakeGameService::ReportAchievement(const OZString& identifier, double percent, bool showBanner, Done done)
{
    mReports.Append(Report{identifier, percent, showBanner});
    const bool ok = !mFailReport;
    Post([done, ok] {
        if (done) {
            done(ok);
        }
    });
}

void OZFakeGameService::ResetAchievements(Done done)
{
    // A reset is only counted; mStoredAchievements stays as the test set it.
    ++mResets;
    Post([done] {
        if (done) {
            done(true);
        }
    });
}

void OZFakeGameService::ReportScore(const OZString& category, long long value, Done done)
{
    mScores.Append(Score{category, value});
    Post([done] {
        if (done) {
            done(true);
        }
    });
}
