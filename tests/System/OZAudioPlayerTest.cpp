/*
 * Plays music fixtures on a loopback device, where time passes only as a test renders samples. The
 * fixture opens the device and makes it current before a player is created, and its Play helper
 * alternates rendering with the player's Update, as a game loop would. The tests then look for
 * peaks and silence in what was rendered and compare the player's time with the amount rendered.
 */
#include "Code/System/OZAudioPlayer.h"

#include "Code/System/OZAudioDevice.h"
#include "tests/Scene/OZSoundTestEnv.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using oztest::IsSilent;
using oztest::Peak;

std::string MusicFile(const std::string& name)
{
    return oztest::SoundFixtures() + "Audio/SD/Music/" + name;
}

/// A player on a current stereo loopback device.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The configuration has to be in place before the device is opened.
        oztest::UseTestOpenALConfig();
        mDevice = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
        ASSERT_NE(mDevice, nullptr);
        ASSERT_TRUE(mDevice->MakeCurrent());
    }
    void TearDown() override
    {
        // The player goes first because its OpenAL source lives in the device's context.
        mPlayer.reset();
        mDevice.reset();
    }

    void Open(const char* name)
    {
        mPlayer = OZAudioPlayer::Create(MusicFile(name));
        ASSERT_NE(mPlayer, nullptr);
    }
    /// Renders `seconds` in frames of 1/16 s with an update after each; returns what played.
    std::vector<int16_t> Play(double seconds, bool update = true)
    {
        std::vector<int16_t> heard;
        // 1/16 is exact in binary, so the sum does not drift: 0.5 s gives 8 chunks and 0.0625 s
        // gives one. Other lengths are rounded up to a whole chunk.
        for (double t = 0.0; t < seconds; t += 1.0 / 16.0) {
            std::vector<int16_t> chunk = mDevice->Render(oztest::kTestSampleRate / 16);
            heard.insert(heard.end(), chunk.begin(), chunk.end());
            if (update) {
                mPlayer->Update();
            }
        }
        return heard;
    }

    std::unique_ptr<OZAudioDevice> mDevice;
    std::unique_ptr<OZAudioPlayer> mPlayer;
};

TEST_F(AudioPlayerTest, PlaysOnceThenStopsAtTheStart)
{
    Open("Loop1s.mp3");
    EXPECT_EQ(mPlayer->GetNumberOfLoops(), 0);
    EXPECT_FALSE(mPlayer->IsPlaying());
    EXPECT_TRUE(mPlayer->Play());
    const std::vector<int16_t> heard = Play(1.5);
    // One second counted in interleaved samples, two per frame, so second / 2 lies half a second
    // in.
    const size_t second = static_cast<size_t>(oztest::kTestSampleRate) * 2;
    EXPECT_GT(Peak(heard, 0, second / 2), 8000);
    EXPECT_GT(Peak(heard, second / 2, second), 8000);
    // The 64 samples (32 stereo frames) after the expected end are left out, so the test does not
    // depend on the exact frame where the sound stops.
    EXPECT_TRUE(IsSilent(std::vector<int16_t>(heard.begin() + second + 64, heard.end())));
    EXPECT_FALSE(mPlayer->IsPlaying());
    // Running to the end puts the time back to exactly 0, whereas Stop keeps it.
    EXPECT_EQ(mPlayer->GetCurrentTime(), 0.0);
}

TEST_F(AudioPlayerTest, LoopsAsOftenAsAsked)
{
    Open("Loop1s.mp3");
    // The number counts repeats after the first pass, so 1 makes a one-second file sound for two
    // seconds.
    mPlayer->SetNumberOfLoops(1);
    mPlayer->Play();
    const std::vector<int16_t> heard = Play(2.5);
    const size_t second = static_cast<size_t>(oztest::kTestSampleRate) * 2;
    EXPECT_GT(Peak(heard, second + second / 2, 2 * second), 8000);
    EXPECT_TRUE(IsSilent(std::vector<int16_t>(heard.begin() + 2 * second + 64, heard.end())));
    EXPECT_FALSE(mPlayer->IsPlaying());
}

TEST_F(AudioPlayerTest, CurrentTimeFollowsWhatIsHeardAndWrapsWithTheLoop)
{
    Open("Loop1s.mp3");
    mPlayer->SetNumberOfLoops(-1);
    mPlayer->Play();
    Play(0.5);
    EXPECT_NEAR(mPlayer->GetCurrentTime(), 0.5, 0.01);
    Play(0.75);
    // 0.5 s and 0.75 s make 1.25 s of a one-second file, which is 0.25 s into the second pass.
    EXPECT_NEAR(mPlayer->GetCurrentTime(), 0.25, 0.01);
}

TEST_F(AudioPlayerTest, PauseHoldsAndPlayContinues)
{
    Open("Theme.mp3");
    mPlayer->Play();
    Play(1.0);
    mPlayer->Pause();
    const double paused = mPlayer->GetCurrentTime();
    EXPECT_NEAR(paused, 1.0, 0.01);
    EXPECT_TRUE(IsSilent(Play(0.5)));
    // Half a second was rendered since the time was read, yet it must be equal and not just near:
    // a paused player does not advance.
    EXPECT_DOUBLE_EQ(mPlayer->GetCurrentTime(), paused);
    mPlayer->Play();
    Play(0.5);
    EXPECT_NEAR(mPlayer->GetCurrentTime(), paused + 0.5, 0.01);
}

TEST_F(AudioPlayerTest, StopKeepsTheTimeAndSettingTheTimeMoves)
{
    Open("Theme.mp3");
    mPlayer->Play();
    Play(1.0);
    mPlayer->Stop();
    EXPECT_FALSE(mPlayer->IsPlaying());
    EXPECT_NEAR(mPlayer->GetCurrentTime(), 1.0, 0.01);
    EXPECT_TRUE(IsSilent(Play(0.25)));
    mPlayer->SetCurrentTime(0.0);
    EXPECT_EQ(mPlayer->GetCurrentTime(), 0.0);
    mPlayer->SetCurrentTime(2.5);
    mPlayer->Play();
    Play(0.25);
    EXPECT_NEAR(mPlayer->GetCurrentTime(), 2.75, 0.01);
    // While playing, a new time is taken up at once.
    mPlayer->SetCurrentTime(0.5);
    EXPECT_TRUE(mPlayer->IsPlaying());
    Play(0.25);
    EXPECT_NEAR(mPlayer->GetCurrentTime(), 0.75, 0.01);
}

TEST_F(AudioPlayerTest, VolumeScalesTheSound)
{
    Open("Loop1s.mp3");
    mPlayer->SetNumberOfLoops(-1);
    mPlayer->Play();
    const int full = Peak(Play(0.25));
    mPlayer->SetVolume(0.5f);
    // One chunk is rendered and dropped, so that sound mixed around the volume change does not
    // count towards the peak measured next.
    Play(0.0625);
    EXPECT_NEAR(Peak(Play(0.25)), full / 2, full / 50);
    mPlayer->SetVolume(0.0f);
    Play(0.0625);
    EXPECT_TRUE(IsSilent(Play(0.25)));
    mPlayer->SetVolume(7.0f);
    // A volume above the range is cut to 1.
    EXPECT_FLOAT_EQ(mPlayer->GetVolume(), 1.0f);
}

TEST_F(AudioPlayerTest, RunningDryWithoutUpdatesResumesWhereItStopped)
{
    Open("Theme.mp3");
    mPlayer->Play();
    // The queue holds a second; two seconds without an update run it dry.
    const std::vector<int16_t> dry = Play(2.0, false);
    // The length of the full queue in interleaved samples: buffers times seconds per buffer times
    // rate, times two channels. Sound is expected up to here and silence after it.
    const size_t lead =
        static_cast<size_t>(OZAudioPlayer::kBufferCount * OZAudioPlayer::kBufferSeconds * oztest::kTestSampleRate) * 2;
    EXPECT_GT(Peak(dry, 0, lead), 8000);
    EXPECT_TRUE(IsSilent(std::vector<int16_t>(dry.begin() + lead + 64, dry.end())));
    mPlayer->Update();
    EXPECT_TRUE(mPlayer->IsPlaying());
    EXPECT_GT(Peak(Play(0.25)), 8000);
    // One second was heard before the queue ran dry, the silence does not count, and 0.25 s
    // follow. The tolerance is a little more than one rendered chunk of 0.0625 s.
    EXPECT_NEAR(mPlayer->GetCurrentTime(), 1.25, 0.07);
}

TEST_F(AudioPlayerTest, FilesWithoutAudioMakeNoPlayer)
{
    for (const char* name : {"Junk.mp3", "Empty.mp3", "Truncated.mp3", "NoSuch.mp3"}) {
        // Messages that are logged once are re-armed for each name; otherwise a later file could
        // fail without its line.
        OZResetLogOnce();
        oztest::LogCapture log;
        EXPECT_EQ(OZAudioPlayer::Create(MusicFile(name)), nullptr) << name;
        EXPECT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_TRUE(log.Contains(name)) << name;
    }
}

TEST_F(AudioPlayerTest, UsesASourceOfItsOwn)
{
    Open("Loop1s.mp3");
    std::unique_ptr<OZAudioPlayer> second = OZAudioPlayer::Create(MusicFile("Loop1s.mp3"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(mPlayer->GetSource(), 0u);
    // With a shared source, stopping one player or changing its volume would affect the other.
    EXPECT_NE(mPlayer->GetSource(), second->GetSource());
}

} // namespace
