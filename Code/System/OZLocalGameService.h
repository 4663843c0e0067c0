#pragma once

#include "Code/Core/OZFileMgr.h"
#include "Code/System/OZGameService.h"

#include <memory>

namespace Json {
class Value;
}

/// The game service of a desktop without one: the local player signs in at
/// once, and achievements and leaderboard scores are kept in "GameService.json"
/// of a folder (the documents folder), rewritten safely after every change. A
/// damaged file is read as empty, with a log line. Views are log lines. The
/// alias is the user's login name, never logged. Main thread only.
///
/// The file: {"PlayerId": text, "Achievements": {identifier: {"Percent": p,
/// "Time": seconds since 1970}}, "Scores": {category: {"Highest": n, "Lowest":
/// n, "Last": n, "Count": n}}}. A leaderboard's order is the service's setting,
/// unknown here, so both ends are kept.
class OZLocalGameService : public OZGameService {
public:
    /// The file's name in the folder.
    static const char* FileName() { return "GameService.json"; }
    /// The system version the local service reports: it offers the single view.
    static const char* SystemVersion() { return "6.0"; }

    /// `folder` ends in "/"; an empty alias takes $USER, else "Player". Reads the
    /// file when there is one.
    explicit OZLocalGameService(const OZString& folder, const OZString& alias = OZString());
    ~OZLocalGameService() override;

    OZString GetSystemVersion() const override { return SystemVersion(); }
    const LocalPlayer* GetLocalPlayer() const override { return &mPlayer; }
    /// Signs in at once; a new player id is made and saved on the first sign-in.
    void Authenticate(Done done) override;
    /// The identifiers reported at 100 percent, in byte order. Fails while signed out.
    void LoadAchievements(AchievementsDone done) override;
    /// Keeps the higher of the stored and the new percentage. Fails while signed out.
    void ReportAchievement(const OZString& identifier, double percent, bool showBanner, Done done) override;
    void ResetAchievements(Done done) override;
    void ReportScore(const OZString& category, long long value, Done done) override;
    void ShowView(View view) override;

    const OZString& GetPath() const { return mPath; }
    /// The stored document (for tests and the views).
    const Json::Value& GetData() const { return *mpData; }

private:
    void Load();
    bool Save();

    OZString mPath;
    LocalPlayer mPlayer;
    std::unique_ptr<Json::Value> mpData;
    OZFileMgr mFiles;
};
