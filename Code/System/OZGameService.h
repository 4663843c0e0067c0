#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/System/OZCompletionQueue.h"

#include <functional>

/// The platform's game service: a local player who signs in, achievements
/// reported at a percentage, leaderboard scores and the service's own views.
/// Every operation but the queries finishes later: its completion is queued
/// and runs on the main thread from Poll(), never inside the call that
/// started it. The player's alias is shown to the player only: no backend logs it.
class OZGameService {
public:
    /// What the service knows of the local player. Missing parts read as false.
    struct LocalPlayer {
        bool mSignedIn = false;
        bool mHasAlias = false;
        OZString mAlias;
        bool mHasPlayerId = false;
        OZString mPlayerId;
    };
    /// The service's views: the single view of newer systems (on its
    /// leaderboards or achievements page) or either of the two separate views.
    enum class View { UnifiedLeaderboards, UnifiedAchievements, Leaderboards, Achievements };

    using Done = std::function<void(bool ok)>;
    /// `identifiers` is null when no list came back (an error).
    using AchievementsDone = std::function<void(bool ok, const OZArray<OZString>* identifiers)>;

    OZGameService() = default;
    virtual ~OZGameService();
    OZGameService(const OZGameService&) = delete;
    OZGameService& operator=(const OZGameService&) = delete;

    /// The version of the system the service runs on ("6.0"); empty when the
    /// service does not exist on this system.
    virtual OZString GetSystemVersion() const = 0;
    /// The local player, or null when the service has no local player object.
    virtual const LocalPlayer* GetLocalPlayer() const = 0;
    /// Signs the local player in; the completion runs once the state is known.
    virtual void Authenticate(Done done) = 0;
    /// The identifiers of the achievements reported for the player.
    virtual void LoadAchievements(AchievementsDone done) = 0;
    /// Reports an achievement as `percent` complete (0 to 100); `showBanner`
    /// lets the service show its completion banner.
    virtual void ReportAchievement(const OZString& identifier, double percent, bool showBanner, Done done) = 0;
    /// Forgets every achievement of the player.
    virtual void ResetAchievements(Done done) = 0;
    /// Reports a score to the leaderboard of a category.
    virtual void ReportScore(const OZString& category, long long value, Done done) = 0;
    /// Opens one of the service's views.
    virtual void ShowView(View view) = 0;

    /// Runs the completions queued so far, in order; main thread only. A
    /// completion queued while they run waits for the next Poll.
    void Poll() { mCompletions.Poll(); }
    /// Number of completions waiting for Poll.
    size_t PendingCount() const { return mCompletions.PendingCount(); }

    /// A readable name of a view ("leaderboards", ...), for log lines.
    static const char* ViewName(View view);

protected:
    /// Queues a completion for the next Poll. Any thread.
    void Post(std::function<void()> completion) { mCompletions.Post(std::move(completion)); }

private:
    OZCompletionQueue mCompletions;
};

/// The game service of the process, set by the platform layer (tests set a
/// fake); not owned. Null: no game service.
extern OZGameService* gpGameService;
