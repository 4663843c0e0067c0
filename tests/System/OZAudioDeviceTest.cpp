/*
 * Checks the audio device wrapper against real OpenAL: what a loopback device mixes into memory,
 * which context is current as devices come and go, and which requests are refused. Tests open a
 * device, make its context current before calling OpenAL directly, and pull samples with Render.
 * On a loopback device time advances only by the frames rendered, so results do not depend on the
 * machine's speed.
 */
#include "Code/System/OZAudioDevice.h"

#include "tests/Scene/OZSoundTestEnv.h"
#include "tests/support/OZTestUtils.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { oztest::UseTestOpenALConfig(); }

    /// Plays a 441 Hz mono tone of `frames` frames at half scale on the current context.
    static void PlayTone(int frames, ALuint& buffer, ALuint& source)
    {
        // At 44100 frames a second a period of 100 frames gives 441 Hz; frame 25 is the first
        // crest, 16384.
        std::vector<int16_t> tone(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            tone[static_cast<size_t>(i)] =
                static_cast<int16_t>(std::lround(16384.0 * std::sin(2.0 * M_PI * i / 100.0)));
        }
        alGenBuffers(1, &buffer);
        // The size is in bytes, two for each mono sample. OpenAL copies the data, so the vector
        // may go when this returns. The caller must have a current context, and must delete the
        // source before the buffer, since a buffer attached to a source cannot be deleted.
        alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), frames * 2, oztest::kTestSampleRate);
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcePlay(source);
    }
};

TEST_F(AudioDeviceTest, LoopbackSilenceIsZeros)
{
    for (int channels : {1, 2}) {
        std::unique_ptr<OZAudioDevice> device = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, channels);
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->IsLoopback());
        EXPECT_EQ(device->GetChannels(), channels);
        EXPECT_EQ(device->GetSampleRate(), oztest::kTestSampleRate);
        // The count is in frames, so stereo returns 8192 samples. No context was made current
        // beforehand.
        const std::vector<int16_t> silence = device->Render(4096);
        ASSERT_EQ(silence.size(), 4096u * static_cast<size_t>(channels));
        EXPECT_TRUE(oztest::IsSilent(silence));
    }
}

TEST_F(AudioDeviceTest, LoopbackRendersExactlyAndRepeatably)
{
    std::vector<int16_t> runs[2];
    // A fresh device for each run, so no mixer state carries over.
    for (std::vector<int16_t>& run : runs) {
        std::unique_ptr<OZAudioDevice> device = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
        ASSERT_TRUE(device->MakeCurrent());
        ALuint buffer = 0;
        ALuint source = 0;
        PlayTone(4410, buffer, source);
        // Exactly the tone's length, 0.1 seconds; the source has stopped by the end of the short
        // render that follows.
        run = device->Render(4410);
        // Nothing after the tone's last frame.
        EXPECT_TRUE(oztest::IsSilent(device->Render(64)));
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_STOPPED);
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
    }
    // Without this, two silent runs would also compare equal.
    EXPECT_GT(oztest::Peak(runs[0]), 8000);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(AudioDeviceTest, StoppingASourceThatNeverPlayedLeavesItInItsFirstState)
{
    // Why the sound manager frees a delayed effect at once when it is stopped.
    std::unique_ptr<OZAudioDevice> device = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
    ASSERT_TRUE(device->MakeCurrent());
    ALuint source = 0;
    alGenSources(1, &source);
    // On a source still in its initial state, a stop has no effect.
    alSourceStop(source);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_INITIAL);
    alDeleteSources(1, &source);
}

TEST_F(AudioDeviceTest, ScopedCurrentPutsBackThePreviousContext)
{
    std::unique_ptr<OZAudioDevice> first = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
    std::unique_ptr<OZAudioDevice> second = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
    ASSERT_TRUE(first->MakeCurrent());
    {
        OZAudioDevice::ScopedCurrent current(second.get());
        EXPECT_TRUE(second->IsCurrent());
        EXPECT_FALSE(first->IsCurrent());
    }
    EXPECT_TRUE(first->IsCurrent());
    // The second case starts with no current context, and the scope must restore just that.
    OZAudioDevice::ClearCurrent();
    {
        OZAudioDevice::ScopedCurrent current(first.get());
        EXPECT_TRUE(first->IsCurrent());
    }
    EXPECT_FALSE(first->IsCurrent());
    // A null device is accepted too, both on entry and on leaving the scope.
    OZAudioDevice::ScopedCurrent none(nullptr);
}

TEST_F(AudioDeviceTest, DestroyingTheCurrentDeviceLeavesNoContextCurrent)
{
    std::unique_ptr<OZAudioDevice> device = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
    ASSERT_TRUE(device->MakeCurrent());
    device.reset();
    std::unique_ptr<OZAudioDevice> other = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
    // Opening a device does not make it current either.
    EXPECT_FALSE(other->IsCurrent());
}

TEST_F(AudioDeviceTest, RefusesFormatsItCannotMix)
{
    oztest::LogCapture log;
    EXPECT_EQ(OZAudioDevice::OpenLoopback(0, 2), nullptr);
    EXPECT_EQ(OZAudioDevice::OpenLoopback(44100, 6), nullptr);
    // One line logged for each refusal: a rate of zero, and six channels.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(AudioDeviceTest, DefaultDeviceOpensOnTheNullDriverAndDoesNotRender)
{
    std::unique_ptr<OZAudioDevice> device = OZAudioDevice::OpenDefault();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->IsLoopback());
    EXPECT_GT(device->GetSampleRate(), 0);
    EXPECT_TRUE(device->Render(16).empty());
    // A marker value: a failed render must leave the caller's buffer untouched.
    int16_t sample = 7;
    EXPECT_FALSE(device->Render(&sample, 1));
    EXPECT_EQ(sample, 7);
}

} // namespace
