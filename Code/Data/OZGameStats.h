#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

#include <cstdint>

namespace Json {
class Value;
}

/// The device-wide statistics of the game: sessions begun, when the current one
/// began, the time all sessions lasted together, a major-event count, named
/// integer counters, and the versions that last wrote the file. It lives in
/// "GameStats.ozbin" in the documents folder (the binary value format) and
/// writes itself back, whole and safely, after every change. Main thread only.
class OZGameStats {
public:
    /// Reads the file. `appVersion` and `buildVersion` are the running game's
    /// (the application version and the "BuildVersion" of the "Game" info); when
    /// the file was written by other versions the store saves at once, so that
    /// the file then carries these. No file (or no readable one): zero counters
    /// and nothing written.
    OZGameStats(const OZString& appVersion, const OZString& buildVersion);
    /// Writes nothing.
    ~OZGameStats();
    OZGameStats(const OZGameStats&) = delete;
    OZGameStats& operator=(const OZGameStats&) = delete;

    /// Reads the file into the store; false when there is none readable.
    bool Load();
    /// Writes the whole store (failures are logged by the file manager; the
    /// memory copy stays and the next change writes again).
    void Save();
    void ToJson(Json::Value& root) const;
    void FromJson(const Json::Value& root);

    /// The named counter, 0 when absent.
    int GetStat(const OZString& name) const;
    /// Sets a counter and saves, unless it already holds the value (an absent
    /// name holds 0). Returns the value.
    int SetStat(const OZString& name, int value);

    /// Opens a session: counts it, notes the start time (whole seconds since
    /// 1970) and saves.
    void BeginSession();
    /// Closes the open session: adds its length to the total and saves. Without
    /// an open session it does nothing, so resigning active and then terminating
    /// count the session once; a clock set back before the start adds nothing.
    void EndSession();
    /// Empties the counters, zeroes the session values and saves; an open
    /// session is closed without being counted. The version flag is kept.
    void Reset();

    const OZString& GetFilePath() const { return mFilePath; }
    int GetSessionCount() const { return mSessionCount; }
    uint32_t GetSessionBeginTime() const { return mSessionBeginTime; }
    /// Seconds.
    uint32_t GetTotalSessionDuration() const { return mTotalSessionDuration; }
    int GetMajorEventCount() const { return mMajorEventCount; }
    /// Set by a load that found other versions than the running ones.
    bool IsVersionChanged() const { return mVersionChanged; }
    bool IsSessionOpen() const { return mSessionOpen; }
    const OZDictionary<OZString, int>& GetStats() const { return mStats; }

    /// The current time in whole seconds since 1970 (the statistics' clock when
    /// set), truncated to 32 unsigned bits.
    static uint32_t CurrentTime();

private:
    OZString mFilePath;
    int mSessionCount = 0;
    uint32_t mSessionBeginTime = 0;
    uint32_t mTotalSessionDuration = 0;
    int mMajorEventCount = 0;
    bool mVersionChanged = false;
    OZDictionary<OZString, int> mStats;
    OZString mAppVersion;
    OZString mBuildVersion;
    bool mSessionOpen = false;
};

/// The process-wide statistics store, set by the game object (and by tests).
extern OZGameStats* gpGameStats;
