#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

#include <cstddef>
#include <functional>

class OZMatchDelegate;
class OZRTMatchDelegate;

/// The platform game service's multiplayer matches, for a game that offers
/// online play (this game plays head to head on one device, and the local game
/// service has no matches). Completions run on the main thread.

/// A turn-based match of the game service.
class OZTurnBasedMatch {
public:
    /// Participant outcomes.
    enum Outcome { None = 0, Quit = 1, Won = 2 };
    using DataLoaded = std::function<void(bool ok, const OZArray<unsigned char>& data)>;
    /// `error` is empty on success.
    using Ended = std::function<void(const OZString& error)>;

    virtual ~OZTurnBasedMatch() = default;
    virtual OZString GetMatchId() const = 0;
    virtual size_t GetParticipantCount() const = 0;
    /// The participant whose turn it is.
    virtual size_t GetCurrentParticipant() const = 0;
    virtual void SetOutcome(size_t participant, Outcome outcome) = 0;
    /// Ends the match in this turn with the match data.
    virtual void EndMatchInTurn(const OZArray<unsigned char>& data, Ended done) = 0;
    /// Loads the match's data from the service.
    virtual void LoadMatchData(DataLoaded done) = 0;
};

/// A real-time match of the game service.
class OZRealTimeMatch {
public:
    virtual ~OZRealTimeMatch() = default;
    /// The delegate told of the match's events (not owned).
    virtual void SetDelegate(OZRTMatchDelegate* delegate) = 0;
    /// Sends the bytes to every player; false when the service refused (dropped).
    virtual bool SendDataToAllPlayers(const void* bytes, size_t length, bool reliable) = 0;
};

/// The platform's matchmaker screens and its turn-event handler.
class OZMatchmaker {
public:
    virtual ~OZMatchmaker() = default;
    /// Dismisses the matchmaker screen shown over the GL view controller (animated).
    virtual void DismissMatchmaker() = 0;
    /// Makes the delegate the handler of the service's turn-based events.
    virtual void SetTurnEventDelegate(OZMatchDelegate* delegate) = 0;
};
