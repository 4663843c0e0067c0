/*
 * Measures one step per Tick and holds it in mDelta, so GetDeltaTime gives consistent steps until
 * the next Tick, while GetCurrentTime reads the source afresh.
 */
#include "Code/Core/OZFrameClock.h"

#include <algorithm>
#include <chrono>

OZFrameClock* gpFrameClock = nullptr;

OZFrameClock::OZFrameClock(TimeSource source) : mSource(std::move(source))
{
    // Measuring from the construction time keeps the first step within 0..0.1 s.
    mLastTick = Now();
}

double OZFrameClock::GetSystemTime()
{
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

void OZFrameClock::SetTimeSource(TimeSource source)
{
    mSource = std::move(source);
    // Without this the next step would subtract times from two different sources.
    mLastTick = Now();
}

double OZFrameClock::Now() const
{
    return mSource ? mSource() : GetSystemTime();
}

double OZFrameClock::Tick()
{
    double now = Now();
    if (mLastTick > now) {
        // The wall clock was set back: this frame does not advance.
        mLastTick = now;
    }
    // After a 3 s stall the step is 0.1 s, and the other 2.9 s are dropped because mLastTick still
    // moves to now.
    mDelta = std::min(now - mLastTick, kMaxDelta);
    mLastTick = now;
    return now;
}

float OZFrameClock::GetDeltaTime(int mode) const
{
    // The fixed step ignores the time scale.
    if (mode == Gameplay && mFixedDelta != 0.0) {
        return static_cast<float>(mFixedDelta);
    }
    if (mode == Unscaled) {
        return static_cast<float>(mDelta);
    }
    return static_cast<float>(mDelta * static_cast<double>(mTimeScale));
}

double OZFrameClock::GetCurrentTime() const
{
    double now = Now();
    if (mTimeBase == 0.0) {
        return now;
    }
    // Holds at the base if the clock falls behind the moment it was set.
    return mTimeBase + std::max(0.0, now - mTimeBaseSetAt);
}

void OZFrameClock::SetTimeBase(double base)
{
    mTimeBase = base;
    mTimeBaseSetAt = Now();
}
