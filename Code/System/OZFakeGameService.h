#pragma once

#include "Code/System/OZGameService.h"

/// A game service for tests: the system version, the local player a sign-in
/// yields (or none), and failures are set by the test; every request is
/// recorded. Completions wait for Poll like those of a real service.
class OZFakeGameService : public OZGameService {
public:
    struct Report {
        OZString mIdentifier;
        double mPercent = 0.0;
        bool mShowBanner = false;
    };
    struct Score {
        OZString mCategory;
        long long mValue = 0;
    };

    /// The system version reported; empty: no service on this system.
    OZString mSystemVersion = "6.0";
    /// Whether the service has a local player object at all.
    bool mHasLocalPlayer = true;
    /// The player a sign-in yields.
    LocalPlayer mSignInResult;
    /// Failures of the operations (the completion gets false, a load no list).
    bool mFailLoad = false;
    bool mFailReport = false;
    /// The identifiers a load returns.
    OZArray<OZString> mStoredAchievements;

    int mAuthentications = 0;
    int mLoads = 0;
    int mResets = 0;
    OZArray<Report> mReports;
    OZArray<Score> mScores;
    OZArray<View> mViews;

    /// A sign-in that succeeds with this alias and id.
    OZFakeGameService();

    OZString GetSystemVersion() const override { return mSystemVersion; }
    const LocalPlayer* GetLocalPlayer() const override { return mHasLocalPlayer ? &mPlayer : nullptr; }
    void Authenticate(Done done) override;
    void LoadAchievements(AchievementsDone done) override;
    void ReportAchievement(const OZString& identifier, double percent, bool showBanner, Done done) override;
    void ResetAchievements(Done done) override;
    void ReportScore(const OZString& category, long long value, Done done) override;
    void ShowView(View view) override { mViews.Append(view); }

private:
    LocalPlayer mPlayer;
};
