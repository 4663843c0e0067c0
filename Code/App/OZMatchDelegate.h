#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

#include <memory>

class OZMatchmaker;
class OZTurnBasedMatch;

/// Connects the game service's turn-based matches to the engine: keeps the
/// matches and their data by match id, dismisses the matchmaker, ends a match
/// when a player quits, and passes every event on to the turn-based listener of
/// the game-service manager (gpSocialMgr). Nothing in the game makes one; a game
/// that offers online matches does. Main thread.
class OZMatchDelegate {
public:
    /// Match data larger than this (the service's limit for turn-based data) is
    /// refused, not stored.
    static constexpr size_t kMaxMatchDataBytes = 64 * 1024;

    /// Becomes the turn-event delegate of the matchmaker (not owned, may be null).
    explicit OZMatchDelegate(OZMatchmaker* matchmaker);
    ~OZMatchDelegate();
    OZMatchDelegate(const OZMatchDelegate&) = delete;
    OZMatchDelegate& operator=(const OZMatchDelegate&) = delete;

    /// The stored match or data of an id, or null.
    std::shared_ptr<OZTurnBasedMatch> MatchForMatchID(const OZString& matchId) const;
    const OZArray<unsigned char>* MatchDataForMatchID(const OZString& matchId) const;
    /// Stores a match under its own id.
    void SetMatch(const std::shared_ptr<OZTurnBasedMatch>& match);
    /// Stores data under an id; false (logged, nothing stored) when it is larger
    /// than kMaxMatchDataBytes.
    bool SetMatchData(const OZArray<unsigned char>& data, const OZString& matchId);

    /// Does nothing.
    void HandleInviteFromGameCenter() {}
    /// The matchmaker found a match: stored, the listener's OnTurnMatchFound, the
    /// matchmaker dismissed, the turn-event delegate set again.
    void DidFindMatch(const std::shared_ptr<OZTurnBasedMatch>& match);
    /// A player quit from the matchmaker: the match ends in this turn with its
    /// stored data (4 bytes holding the integer 1 when none is stored), the
    /// current participant's outcome Quit and every other's Won.
    void PlayerQuitForMatch(const std::shared_ptr<OZTurnBasedMatch>& match);
    /// The matchmaker failed or was cancelled: dismissed, the delegate set again.
    void DidFailWithError(const OZString& error);
    void WasCancelled();
    /// A turn event of the service: OZSocialMgr::OnTurnEvent with the match id.
    void HandleTurnEvent(const std::shared_ptr<OZTurnBasedMatch>& match, bool didBecomeActive);

    /// The data a quit sends when none is stored: the 32-bit integer 1 in the
    /// machine's byte order.
    static OZArray<unsigned char> DefaultQuitData();

private:
    void Reregister();

    OZMatchmaker* mpMatchmaker;
    std::unique_ptr<OZDictionary<OZString, std::shared_ptr<OZTurnBasedMatch>>> mpMatchDict;
    std::unique_ptr<OZDictionary<OZString, OZArray<unsigned char>>> mpMatchDataDict;
};

/// The turn-based delegate OZSocialMgr::OnTurnEvent takes matches from; not
/// owned, null unless a game sets it.
extern OZMatchDelegate* gpMatchDelegate;
