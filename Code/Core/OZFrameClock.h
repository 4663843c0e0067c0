#pragma once

#include <functional>

/// The one clock of the game. Tick measures the time since the previous update,
/// clamped to kMaxDelta, and every piece of logic of the update reads that step
/// through GetDeltaTime, scaled by the time scale that slow motion changes.
/// Absolute times are Unix times: seconds since 1970-01-01 00:00 UTC, as doubles.
/// Main thread only.
class OZFrameClock {
public:
    /// Where the clock reads the current Unix time from.
    using TimeSource = std::function<double()>;

    /// No frame step is ever longer than this many seconds.
    static constexpr double kMaxDelta = 0.1;

    /// Delta modes of GetDeltaTime.
    enum DeltaMode {
        Gameplay = 0, ///< the fixed step when set, else the measured step times the time scale
        Unscaled = 2, ///< the measured step, unscaled (UI animations, real-time effects)
    };

    /// A clock over the system's clock, or over `source` (tests, the headless host).
    explicit OZFrameClock(TimeSource source = TimeSource());
    OZFrameClock(const OZFrameClock&) = delete;
    OZFrameClock& operator=(const OZFrameClock&) = delete;

    /// The system's current Unix time in seconds.
    static double GetSystemTime();

    /// Replaces the time source (null means the system clock) and measures the
    /// next step from its current time.
    void SetTimeSource(TimeSource source);

    /// Once per update, first of all: measures the step since the last tick
    /// (0 when the wall clock was set back, at most kMaxDelta). Returns now.
    double Tick();
    /// The frame's step in seconds: mode 0 the fixed step when it is not 0, else
    /// the measured step times the time scale; mode 2 the measured step; any
    /// other mode the measured step times the time scale.
    float GetDeltaTime(int mode = Gameplay) const;
    /// The current Unix time, counted from the time base when one is set.
    double GetCurrentTime() const;

    void SetTimeScale(float scale) { mTimeScale = scale; }
    float GetTimeScale() const { return mTimeScale; }
    /// A fixed step (seconds) that replaces the measured one in mode 0; 0 for none.
    void SetFixedDelta(double seconds) { mFixedDelta = seconds; }
    double GetFixedDelta() const { return mFixedDelta; }
    /// The step measured by the last tick, unscaled (seconds).
    double GetMeasuredDelta() const { return mDelta; }
    /// Makes GetCurrentTime count from `base` (a Unix time) from now on; 0 clears it.
    void SetTimeBase(double base);
    double GetLastTick() const { return mLastTick; }

private:
    double Now() const;

    float mTimeScale = 1.0f;
    double mFixedDelta = 0.0;
    double mDelta = 0.0;
    double mTimeBase = 0.0;
    double mTimeBaseSetAt = 0.0;
    double mLastTick = 0.0;
    TimeSource mSource;
};

/// The process-wide frame clock, set by the game object (and by tests).
extern OZFrameClock* gpFrameClock;
