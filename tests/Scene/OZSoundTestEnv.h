#pragma once

// What sound tests run against: OpenAL Soft configured for exact output (no
// dither, no limiter, no HRTF: silence renders as zeros), a loopback device that
// mixes into memory, the sound fixtures as the file manager's bundle, and a
// frame clock stepped by hand.

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/System/OZAudioDevice.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace oztest {

/// The loopback device's rate: the fixtures' own, so nothing is resampled.
constexpr int kTestSampleRate = 44100;

/// The temporary folder of OpenAL's test configuration and log; made once per process.
inline TempDir& OpenALFolder()
{
    static TempDir* folder = [] {
        TempDir* made = new TempDir;
        WriteFile(*made / "alsoft.conf", "[general]\n"
                                         "dither = false\n"
                                         "output-limiter = false\n"
                                         "hrtf = false\n"
                                         "stereo-mode = speakers\n"
                                         "stereo-encoding = panpot\n"
                                         "resampler = linear\n");
        setenv("ALSOFT_CONF", (*made / "alsoft.conf").c_str(), 1);
        // Warnings go to a file the tests read: OpenAL reports there the buffers
        // and sources still alive when a context or device is destroyed.
        setenv("ALSOFT_LOGLEVEL", "2", 1);
        setenv("ALSOFT_LOGFILE", (*made / "openal.log").c_str(), 1);
        return made;
    }();
    return *folder;
}

/// Points OpenAL Soft at a configuration of our own in a temporary folder, once
/// per process, before anything opens a device (OpenAL reads it once).
inline void UseTestOpenALConfig()
{
    OpenALFolder();
}

/// What OpenAL has logged in this process so far.
inline std::string OpenALLog()
{
    return ReadFile(OpenALFolder() / "openal.log");
}

inline std::string SoundFixtures()
{
    return std::string(OZ_TEST_FIXTURES) + "sounds/";
}

/// The largest magnitude of the samples.
inline int Peak(const std::vector<int16_t>& samples, size_t begin = 0, size_t end = SIZE_MAX)
{
    int peak = 0;
    for (size_t i = begin; i < samples.size() && i < end; ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

/// Root mean square of the samples.
inline double Rms(const std::vector<int16_t>& samples)
{
    if (samples.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (int16_t sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

inline bool IsSilent(const std::vector<int16_t>& samples)
{
    return Peak(samples) == 0;
}

/// A file manager over the sound fixtures, a frame clock that moves only when
/// the test steps it, and a stereo loopback device made on demand.
class SoundTestEnv : public ::testing::Test {
protected:
    SoundTestEnv()
    {
        UseTestOpenALConfig();
        mFileMgr.AddSearchPath(SoundFixtures());
    }

    /// Moves the clock by real seconds and ticks it (binary-exact steps only).
    void Tick(double seconds)
    {
        mNow += seconds;
        mClock.Tick();
    }
    /// Frames of `seconds` at the test rate.
    static int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kTestSampleRate)); }

    double mNow = 1000.0;
    OZFileMgr mFileMgr;
    OZFrameClock mClock{[this] { return mNow; }};
    ScopedGlobal<OZFileMgr> mSetFileMgr{gpFileMgr, &mFileMgr};
    ScopedGlobal<OZFrameClock> mSetClock{gpFrameClock, &mClock};
};

} // namespace oztest
