#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

#include <functional>

/// The frame-rate meter and the named timers of the debug display. Main thread.
class OZStats {
public:
    /// Where the statistics read the current Unix time from.
    using TimeSource = std::function<double()>;

    /// A named timer: code that measures adds the seconds it spent; every update
    /// rolls the sum into a sample and averages the last kMaxSamples samples.
    struct Timer {
        static constexpr size_t kMaxSamples = 20;

        /// Adds measured seconds to the current update's sum.
        void Add(double seconds) { mAccumulated += seconds; }

        double mAccumulated = 0.0; ///< seconds measured since the last update
        double mAverage = 0.0;     ///< mean of the kept samples
        OZArray<double> mSamples;  ///< at most kMaxSamples, oldest first
    };

    /// The frame rate is measured once this many frames have been counted.
    static constexpr int kFramesPerMeasurement = 31;

    /// Over the system clock, or over `source` (tests).
    explicit OZStats(TimeSource source = TimeSource());
    /// Deletes every timer.
    ~OZStats();
    OZStats(const OZStats&) = delete;
    OZStats& operator=(const OZStats&) = delete;

    /// The current Unix time in seconds.
    double GetTime() const;
    /// Once per update, right after the clock tick: rolls every timer.
    void Update();
    /// Once per drawn frame: counts the frame and, every 31 frames, measures the
    /// frame rate (frames per second divided by the game's updates per frame).
    void BeginFrame();
    /// Replaces `report` with one line per timer in name order: "%s:%0.4f" of the
    /// name and average, then " \n ". Empty without timers.
    void GetReport(OZString& report) const;
    /// The debug menu's statistics command; produces nothing.
    void Report() {}

    /// The timer of a name, made on first use (owned by the statistics).
    Timer* GetTimer(const OZString& name);
    /// The timer of a name, or null.
    const Timer* FindTimer(const OZString& name) const { return mTimers.Get(name, nullptr); }

    float GetFrameRate() const { return mFrameRate; }
    /// The game's updates per drawn frame (1 in this game).
    void SetUpdatesPerFrame(int updates) { mUpdatesPerFrame = updates > 0 ? updates : 1; }

private:
    float mFrameRate = 0.0f;
    int mFrameCount = 0;
    double mFrameTime = 0.0;
    double mLastFrameTime = 0.0;
    OZDictionary<OZString, Timer*> mTimers;
    int mUpdatesPerFrame = 1;
    TimeSource mSource;
};

/// The process-wide statistics, set by the game object (and by tests).
extern OZStats* gpStats;
