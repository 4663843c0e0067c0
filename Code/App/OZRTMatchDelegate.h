#pragma once

#include "Code/Core/OZString.h"

#include <cstddef>
#include <memory>

class OZMatchmaker;
class OZRealTimeMatch;

/// Connects the game service's real-time matches to the engine: keeps the
/// current match, dismisses the matchmaker, sends data to every player and
/// passes the match and its data on to the real-time listener of the
/// game-service manager (gpSocialMgr). Nothing in the game makes one. Main thread.
class OZRTMatchDelegate {
public:
    /// Data larger than this is neither sent nor passed on.
    static constexpr size_t kMaxMatchDataBytes = 64 * 1024;

    /// `matchmaker` is not owned and may be null.
    explicit OZRTMatchDelegate(OZMatchmaker* matchmaker);
    ~OZRTMatchDelegate();
    OZRTMatchDelegate(const OZRTMatchDelegate&) = delete;
    OZRTMatchDelegate& operator=(const OZRTMatchDelegate&) = delete;

    void MatchmakerWasCancelled();
    /// Dismissed, and "Error finding match: <error>" logged.
    void MatchmakerDidFail(const OZString& error);
    /// Dismissed; the match becomes the current one with this as its delegate;
    /// OZSocialMgr::ForwardMatchFound.
    void MatchmakerDidFindMatch(const std::shared_ptr<OZRealTimeMatch>& match);
    void MatchDidChangeState() {}
    /// Send to all players of the current match, reliably or not; false when there
    /// is no match, the data is empty or too large, or the service refused.
    bool SendData(const void* bytes, size_t length);
    bool SendDataUnreliable(const void* bytes, size_t length);
    /// "Match didFailWithError <error>" logged.
    void MatchDidFail(const OZString& error);
    /// OZSocialMgr::ForwardMatchData with the bytes (the sender is not passed on);
    /// null or oversized data is dropped.
    void MatchDidReceiveData(const void* bytes, size_t length);

    const std::shared_ptr<OZRealTimeMatch>& GetMatch() const { return mTheMatch; }

private:
    bool Send(const void* bytes, size_t length, bool reliable);

    OZMatchmaker* mpMatchmaker;
    std::shared_ptr<OZRealTimeMatch> mTheMatch;
};
