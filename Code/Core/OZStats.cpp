/*
 * Keeps named timers and a frame rate, both fed by one clock. Measuring code adds seconds to a
 * timer, Update turns each sum into a sample and an average, and GetReport prints the averages.
 * BeginFrame works apart from the timers and sets a new rate after every 31 frames.
 */
#include "Code/Core/OZStats.h"

#include "Code/Core/OZFrameClock.h"

#include <cmath>

OZStats* gpStats = nullptr;

OZStats::OZStats(TimeSource source) : mSource(std::move(source))
{
    // Starts the first frame's interval here; from 0 it would span the whole Unix time.
    mLastFrameTime = GetTime();
}

OZStats::~OZStats()
{
    mTimers.DeleteAll();
}

double OZStats::GetTime() const
{
    return mSource ? mSource() : OZFrameClock::GetSystemTime();
}

void OZStats::Update()
{
    for (auto& entry : mTimers) {
        Timer& timer = *entry.second;
        // Makes room before appending, so the window never exceeds kMaxSamples.
        if (timer.mSamples.Size() >= Timer::kMaxSamples) {
            timer.mSamples.Erase(0);
        }
        timer.mSamples.Append(timer.mAccumulated);
        double sum = 0.0;
        for (double sample : timer.mSamples) {
            sum += sample;
        }
        timer.mAverage = sum / static_cast<double>(timer.mSamples.Size());
        timer.mAccumulated = 0.0;
    }
}

void OZStats::BeginFrame()
{
    mFrameCount += 1;
    double now = GetTime();
    mFrameTime += now - mLastFrameTime;
    if (mFrameCount >= kFramesPerMeasurement) {
        // A clock that did not move gives no rate rather than an infinite one.
        double rate = mFrameTime > 0.0 ? std::round(mFrameCount / mFrameTime) : 0.0;
        // For example, 31 frames in 0.5 s give 62, and with 2 updates per frame the rate is 31.
        mFrameRate = static_cast<float>(rate / mUpdatesPerFrame);
        mFrameCount = 0;
        mFrameTime = 0.0;
    }
    mLastFrameTime = now;
}

void OZStats::GetReport(OZString& report) const
{
    // Format appends, so the old text must go first.
    report.clear();
    for (const auto& entry : mTimers) {
        report.Format("%s:%0.4f", entry.first.c_str(), entry.second->mAverage);
        report += " \n ";
    }
}

OZStats::Timer* OZStats::GetTimer(const OZString& name)
{
    Timer*& timer = mTimers[name];
    if (timer == nullptr) {
        timer = new Timer;
    }
    return timer;
}
