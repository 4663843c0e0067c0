#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZIAchievementService.h"

#include <memory>

class OZGameService;

/// One friend of the local player; nothing fills the friend list yet.
struct OZFriend {
    OZString mPlayerId;
    OZString mAlias;
    OZString mDisplayName;
};

/// The engine's client of the platform game service: signs the local player
/// in, keeps the player's alias and id, reports achievements at 100 percent once
/// per run, reloads those already reported, resets them, reports leaderboard
/// scores and opens the service's views. Every operation quietly does nothing
/// when the service is unavailable or the player is not signed in. The
/// service's completions run from Update, on the main thread; all members are
/// used there only.
class OZSocialMgr : public OZIAchievementService {
public:
    /// What the game object gives the manager (its hooks and its options).
    class Host {
    public:
        virtual ~Host() = default;
        /// The sign-in gave a player with an alias and an id.
        virtual void OnLocalPlayerAuthenticated(const OZString& alias, const OZString& playerId) = 0;
        /// The "ShowAnnouncements" option.
        virtual bool AreAnnouncementsShown() const = 0;
    };
    /// Told when a real-time match is found and when match data arrives.
    class RealTimeListener {
    public:
        virtual ~RealTimeListener() = default;
        virtual void OnMatchFound() = 0;
        virtual void OnMatchData(const void* bytes, size_t length) = 0;
    };
    /// Receives turn-based match events.
    class TurnBasedListener {
    public:
        virtual ~TurnBasedListener() = default;
        virtual void OnTurnMatchFound(const OZString& matchId) = 0;
        virtual void OnTurnMatchEnded(const OZString& matchId) = 0;
        virtual void OnTurnMatchDataLoaded(const OZString& matchId) = 0;
        virtual void OnTurnEvent(const OZString& matchId) = 0;
    };
    /// The review-prompt rule and dialog the platform services ask for.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual bool IsReviewPromptDue() = 0;
        virtual void ShowReviewPrompt() = 0;
    };

    /// Over the platform's game service (not owned; null: unavailable).
    /// Available when the service runs on system version 4.1 or later; the
    /// single view from 6.0. The achievement dictionary exists only when available.
    explicit OZSocialMgr(OZGameService* service);
    ~OZSocialMgr() override;
    OZSocialMgr(const OZSocialMgr&) = delete;
    OZSocialMgr& operator=(const OZSocialMgr&) = delete;

    /// Compares dotted version numbers part by part as numbers, missing parts
    /// as 0 ("10.0" is later than "6.0"): negative, 0 or positive.
    static int CompareVersions(const OZString& a, const OZString& b);
    /// True when there is a service and its system version is not lower than `version`.
    bool IsGameKitAvailable(const OZString& version) const;

    /// Runs the service's finished completions; the game object calls it every frame.
    void Update();

    /// When available and not signed in, starts the sign-in; its completion
    /// runs UpdateLocalPlayer.
    void AuthenticateLocalPlayer();
    /// Takes the local player's state from the service: signed in only with
    /// both an alias and an id, which then tell the host.
    void UpdateLocalPlayer();
    /// When available and signed in, asks for the achievements already
    /// reported; a list that comes back is added to the dictionary, then
    /// OnAchievementsLoaded runs.
    void LoadAchievements();
    /// Marks unlocked (without a report) every achievement record named by an
    /// identifier of the dictionary.
    void OnAchievementsLoaded();
    /// When available and signed in, and the identifier is new in this run:
    /// records it and reports it at 100 percent, with the service's banner
    /// only when `showBanner` and the "ShowAnnouncements" option are on.
    void ReportAchievement(const OZString& identifier, bool showBanner);
    /// When available and signed in, asks the service to forget the player's
    /// achievements; the dictionary keeps its entries.
    void ResetAchievements() override;
    /// When available and signed in, reports the value to the leaderboard of the category.
    void ReportScore(int value, const OZString& category);
    /// When signed in: the single view on its leaderboards or achievements
    /// page, or (without it) the leaderboards or achievements view alone.
    void ShowGameCenter(bool leaderboards);

    /// The real-time listener's OnMatchFound / OnMatchData, when a listener is
    /// set; dropped otherwise.
    void ForwardMatchFound();
    void ForwardMatchData(const void* bytes, size_t length);
    /// A turn event of a match: the turn-based listener's OnTurnEvent; then the
    /// match of that id is taken from the turn-based delegate (gpMatchDelegate)
    /// and its data loaded; data that arrives is stored under the id and the
    /// listener told OnTurnMatchDataLoaded (data the delegate refuses is not).
    void OnTurnEvent(const OZString& matchId);

    bool IsAvailable() const { return mAvailable; }
    bool IsAuthenticated() const { return mAuthenticated; }
    bool HasUnifiedView() const { return mUnifiedView; }
    /// Shown to the player only; never log it.
    const OZString& GetAlias() const { return mAlias; }
    const OZString& GetPlayerId() const { return mPlayerId; }
    /// Whether the dictionary exists (only when available).
    bool HasAchievementDictionary() const { return mpAchievements != nullptr; }
    /// True when the identifier was reported or loaded in this run.
    bool IsAchievementKnown(const OZString& identifier) const;
    const OZArray<OZFriend>& GetFriends() const { return mFriends; }

    /// Not owned; null: announcements on, no one told of a sign-in.
    void SetHost(Host* host) { mpHost = host; }
    void SetRealTimeListener(RealTimeListener* listener) { mpRealTimeListener = listener; }
    void SetTurnBasedListener(TurnBasedListener* listener) { mpTurnBasedListener = listener; }
    RealTimeListener* GetRealTimeListener() const { return mpRealTimeListener; }
    TurnBasedListener* GetTurnBasedListener() const { return mpTurnBasedListener; }

private:
    bool IsUsable() const { return mAvailable && mAuthenticated; }

    OZGameService* mpService;
    Host* mpHost = nullptr;
    RealTimeListener* mpRealTimeListener = nullptr;
    TurnBasedListener* mpTurnBasedListener = nullptr;
    bool mAvailable;
    bool mAuthenticated = false;
    bool mUnifiedView;
    OZString mAlias;
    OZString mPlayerId;
    /// Identifier -> percent reported or loaded in this run.
    std::unique_ptr<OZDictionary<OZString, double>> mpAchievements;
    OZArray<OZFriend> mFriends;
    /// Completions still queued when this object goes hold a weak copy and do nothing.
    std::shared_ptr<char> mAlive;
};

/// The one game-service manager, made by the game object; null before and after.
extern OZSocialMgr* gpSocialMgr;
