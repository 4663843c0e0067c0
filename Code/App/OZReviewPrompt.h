#pragma once

class OZGameStats;
class OZInfo;

/// The review prompt's counters and the engine's rule for when the prompt is due.
/// The counters live in the game statistics store ("ReviewComplete",
/// "ReviewRemindSessionCount", and its session and major-event counts); the
/// thresholds are integers of the "Game" info ("ReviewMajorEventCount",
/// "ReviewSessionCount", "ReviewRemindSessionCount"; a missing key counts as 0).
/// The review dialog's three answers record themselves through the members
/// below. Main thread.
class OZReviewPrompt {
public:
    /// Stat names in the statistics store.
    static constexpr const char* kCompleteStat = "ReviewComplete";
    static constexpr const char* kRemindSessionStat = "ReviewRemindSessionCount";

    /// The engine's rule: not due once rated or declined; not due below the
    /// configured major-event count; otherwise due when the sessions since the
    /// last remind-later answer (since the start without one) reach the
    /// configured remind count (the session count without one). Counts compare
    /// as unsigned numbers. Not due without a statistics store; a null
    /// configuration counts every threshold as 0.
    static bool IsDue(const OZGameStats* stats, const OZInfo* config);

    /// Rate now: "ReviewComplete" becomes 1 (the store saves at once). Opening the
    /// store page is the platform services' (OZPlatformServices::RateApp).
    static void RecordRated(OZGameStats* stats);
    /// Remind me later: "ReviewRemindSessionCount" becomes the current session count.
    static void RecordRemindLater(OZGameStats* stats);
    /// No thanks: "ReviewComplete" becomes 1.
    static void RecordDeclined(OZGameStats* stats);
};
