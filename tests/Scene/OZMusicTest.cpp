/*
 * Plays music through a sound manager into a loopback audio device and checks the rendered samples
 * as well as the state the track reports. The fixture hands the device to the manager, keeps a raw
 * pointer for rendering, and resumes the manager, so tests begin active. Play then alternates
 * rendering, clock and manager update, and returns what was heard. Pitch serves as the position
 * marker: in "Theme", 441 Hz means playback is back at the start, 551 Hz that it is still in the
 * second second.
 */
#include "Code/Scene/OZMusicTrack.h"

#include "Code/Core/OZHashKey.h"
#include "Code/System/OZAudioDevice.h"
#include "Code/System/OZAudioPlayer.h"
#include "Code/Scene/OZSoundMgr.h"
#include "tests/Scene/OZSoundTestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using oztest::IsSilent;
using oztest::Peak;

// "Theme" is four seconds of tones: 441, 551, 661 and 771 Hz, one second each;
// "Loop1s" one second of 441 Hz. Both stereo at the test rate.

/// Sign changes of the left channel per second: twice the tone's frequency.
double LeftFrequency(const std::vector<int16_t>& stereo)
{
    int crossings = 0;
    // Samples are interleaved, so even indices are the left channel; starting at 2 gives the first
    // comparison a predecessor.
    for (size_t i = 2; i < stereo.size(); i += 2) {
        // Zero counts as non-negative, so digital silence yields no crossings.
        crossings += (stereo[i - 2] < 0) != (stereo[i] < 0) ? 1 : 0;
    }
    const double seconds = static_cast<double>(stereo.size() / 2) / oztest::kTestSampleRate;
    // A period crosses zero twice: 882 crossings in one second give 441 Hz. The input must hold at
    // least one stereo frame, because its length is the divisor.
    return crossings / seconds / 2.0;
}

/// A sound manager whose music plays on a stereo loopback device, stepped in
/// frames of 1/16 s of rendering and one update each.
class MusicTest : public oztest::SoundTestEnv {
protected:
    void SetUp() override
    {
        mMgr.reset(new OZSoundMgr);
        std::unique_ptr<OZAudioDevice> device = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
        ASSERT_NE(device, nullptr);
        // Taken before the move, which leaves the local pointer null. The manager owns the device
        // from here on, so this pointer is good only as long as the manager keeps it.
        mDevice = device.get();
        mMgr->SetDevice(std::move(device));
        mMgr->Resume();
        ASSERT_TRUE(mMgr->IsActive());
    }
    void TearDown() override { mMgr.reset(); }

    /// Renders `seconds` (a multiple of 1/16) frame by frame; returns what played.
    std::vector<int16_t> Play(double seconds)
    {
        std::vector<int16_t> heard;
        // A sixteenth is exact in binary, so the sum carries no rounding error: 1.5 s is exactly
        // 24 frames. A length that is no multiple is rounded up to the next frame.
        for (double t = 0.0; t < seconds; t += kFrame) {
            std::vector<int16_t> chunk = mDevice->Render(Frames(kFrame));
            heard.insert(heard.end(), chunk.begin(), chunk.end());
            // The clock gets the same length that was just rendered, and the update comes last, so
            // the manager sees audio and time in step.
            Tick(kFrame);
            mMgr->Update();
        }
        return heard;
    }
    double Time() const { return mMgr->GetMusic()->GetCurrentTime(); }

    static constexpr double kFrame = 1.0 / 16.0;
    std::unique_ptr<OZSoundMgr> mMgr;
    OZAudioDevice* mDevice = nullptr;
};

TEST_F(MusicTest, TrackPlaysAndLoops)
{
    mMgr->PlayMusic("Loop1s", false);
    ASSERT_NE(mMgr->GetMusic(), nullptr);
    EXPECT_TRUE(mMgr->GetMusic()->IsLooping());
    EXPECT_TRUE(mMgr->GetMusic()->IsPlaying());
    // Three passes of a one-second loop, audible in every 1/64 s without a gap
    // where the passes join.
    const std::vector<int16_t> heard = Play(3.0);
    // Doubled because the vector counts samples, two to a frame. A window holds almost seven
    // periods of 441 Hz, so a playing tone surely peaks inside each one, and a dropout that fills
    // a window fails the test.
    const size_t window = static_cast<size_t>(Frames(1.0 / 64.0)) * 2;
    for (size_t begin = 0; begin + window <= heard.size(); begin += window) {
        ASSERT_GT(Peak(heard, begin, begin + window), 8000) << "at " << begin / 2 << " frames";
    }
    EXPECT_NEAR(LeftFrequency(heard), 441.0, 3.0);
    EXPECT_TRUE(mMgr->GetMusic()->IsPlaying());
}

TEST_F(MusicTest, SameTrackUnforcedKeepsPlayingForcedRestarts)
{
    mMgr->PlayMusic("Theme", false);
    Play(1.5);
    const OZMusicTrack* track = mMgr->GetMusic();
    const double before = Time();
    EXPECT_NEAR(before, 1.5, 0.3);

    mMgr->PlayMusic("Theme", false);
    // An unchanged pointer and a time that did not go back show together that the track was
    // neither replaced nor rewound.
    EXPECT_EQ(mMgr->GetMusic(), track);
    EXPECT_GE(Time(), before);
    // Playback goes on from about 1.5 s, so another 0.25 s stays inside the second tone.
    EXPECT_NEAR(LeftFrequency(Play(0.25)), 551.0, 4.0);

    mMgr->PlayMusic("Theme", true);
    EXPECT_LT(Time(), 0.3);
    EXPECT_NEAR(LeftFrequency(Play(0.5)), 441.0, 4.0);
}

TEST_F(MusicTest, NamesOfOneHashAreOneTrack)
{
    // Checked at compile time, because the test means nothing unless the two names really share a
    // hash.
    static_assert(OZHashName("costarring") == OZHashName("liquid"), "a known FNV-1a collision");
    oztest::LogCapture log;
    mMgr->PlayMusic("liquid", false);
    const OZMusicTrack* track = mMgr->GetMusic();
    mMgr->PlayMusic("costarring", false);
    EXPECT_EQ(mMgr->GetMusic(), track);
    // The first name stays: the second request counts as the track already playing, so nothing is
    // loaded for it.
    EXPECT_EQ(mMgr->GetMusic()->GetName(), "liquid");
}

TEST_F(MusicTest, VolumeZeroStopsAndRewindsAndAVolumeRestartsFromTheStart)
{
    mMgr->PlayMusic("Theme", false);
    // The peak at full volume is measured, not assumed, so the half-volume check below is relative
    // to it.
    const int full = Peak(Play(1.5));
    mMgr->SetMusicVolume(0.0f);
    EXPECT_FALSE(mMgr->GetMusic()->IsPlaying());
    // Volume zero is a stop, not a mute: the position is lost.
    EXPECT_EQ(Time(), 0.0);
    EXPECT_TRUE(IsSilent(Play(0.5)));

    mMgr->SetMusicVolume(0.5f);
    EXPECT_TRUE(mMgr->GetMusic()->IsPlaying());
    const std::vector<int16_t> heard = Play(0.5);
    EXPECT_NEAR(LeftFrequency(heard), 441.0, 4.0);
    // The tolerance is 5 % of the full peak, that is 10 % of the expected half.
    EXPECT_NEAR(Peak(heard), full / 2, full / 20);
    EXPECT_FLOAT_EQ(mMgr->GetMusic()->GetPlayer()->GetVolume(), 0.5f);
}

TEST_F(MusicTest, VolumeZeroNeverStartsATrack)
{
    // Set before any track exists, so PlayMusic, ResumeMusic and the device resume each meet a
    // zero volume, and none of them may start the track.
    mMgr->SetMusicVolume(0.0f);
    mMgr->PlayMusic("Loop1s", false);
    EXPECT_FALSE(mMgr->GetMusic()->IsPlaying());
    mMgr->ResumeMusic();
    EXPECT_FALSE(mMgr->GetMusic()->IsPlaying());
    mMgr->Suspend();
    mMgr->Resume();
    EXPECT_FALSE(mMgr->GetMusic()->IsPlaying());
    EXPECT_TRUE(IsSilent(Play(0.25)));
}

TEST_F(MusicTest, PauseKeepsTheOffset)
{
    mMgr->PlayMusic("Theme", false);
    Play(1.5);
    mMgr->PauseMusic();
    EXPECT_TRUE(mMgr->GetMusic()->IsPaused());
    EXPECT_FALSE(mMgr->GetMusic()->IsPlaying());
    const double paused = Time();
    EXPECT_TRUE(IsSilent(Play(0.5)));
    // The device went on rendering for half a second, yet the track's time must not move at all.
    EXPECT_DOUBLE_EQ(Time(), paused);

    mMgr->ResumeMusic();
    EXPECT_FALSE(mMgr->GetMusic()->IsPaused());
    // Still in the second tone, not back at the first.
    EXPECT_NEAR(LeftFrequency(Play(0.25)), 551.0, 4.0);
    EXPECT_GT(Time(), paused);
}

TEST_F(MusicTest, SuspensionStopsAndRewindsAndResumePlaysFromTheStart)
{
    mMgr->PlayMusic("Theme", false);
    Play(1.5);
    mMgr->Suspend();
    EXPECT_FALSE(mMgr->GetMusic()->IsPlaying());
    EXPECT_TRUE(IsSilent(Play(0.25)));
    mMgr->Resume();
    EXPECT_TRUE(mMgr->GetMusic()->IsPlaying());
    // Had the suspension kept the offset, 551 Hz would be heard here.
    EXPECT_NEAR(LeftFrequency(Play(0.5)), 441.0, 4.0);
}

TEST_F(MusicTest, PausedTrackStaysPausedAcrossASuspension)
{
    mMgr->PlayMusic("Theme", false);
    Play(1.5);
    mMgr->PauseMusic();
    mMgr->Suspend();
    mMgr->Resume();
    // A track that was playing restarts by itself at Resume; one that was paused waits for
    // ResumeMusic.
    EXPECT_FALSE(mMgr->GetMusic()->IsPlaying());
    EXPECT_TRUE(IsSilent(Play(0.25)));
    // The suspension rewound it.
    mMgr->ResumeMusic();
    EXPECT_NEAR(LeftFrequency(Play(0.5)), 441.0, 4.0);
}

TEST_F(MusicTest, MusicPlaysBesideAFullEffectPool)
{
    // Looping effects do not end, so each keeps its source and the pool stays full for the whole
    // test.
    for (int i = 0; i < OZSoundMgr::kMaxSources; ++i) {
        ASSERT_NE(mMgr->PlayEffect("Loop", true), 0u);
    }
    // The effects play on, unheard; what is heard is the music.
    mMgr->SetEffectVolume(0.0f);
    mMgr->PlayMusic("Loop1s", false);
    // With no source free, a player here shows that music does not draw on the effect pool.
    ASSERT_NE(mMgr->GetMusic()->GetPlayer(), nullptr);
    const std::vector<int16_t> heard = Play(0.5);
    EXPECT_GT(Peak(heard), 8000);
    EXPECT_NEAR(LeftFrequency(heard), 441.0, 4.0);
    EXPECT_EQ(mMgr->GetFreeSourceCount(), 0);
    EXPECT_EQ(mMgr->GetEffectCount(), 32u);
    // A zero handle means that no source could be had; the music has not freed one either.
    EXPECT_EQ(mMgr->PlayEffect("Beep"), 0u);
}

TEST_F(MusicTest, FilesThatDoNotDecodeGiveASilentTrackAndOneLogLine)
{
    // Lines that are logged once may have been used up by an earlier test in the same process.
    OZResetLogOnce();
    for (const char* name : {"Junk", "Empty", "Truncated", "NoSuchTrack"}) {
        // A fresh capture for each name, so the count below covers both requests for it and the
        // calls in between.
        oztest::LogCapture log;
        mMgr->PlayMusic(name, false);
        ASSERT_NE(mMgr->GetMusic(), nullptr) << name;
        EXPECT_EQ(mMgr->GetMusic()->GetPlayer(), nullptr) << name;
        EXPECT_FALSE(mMgr->GetMusic()->IsPlaying()) << name;
        EXPECT_TRUE(IsSilent(Play(0.25))) << name;
        // The same name again, not forced, keeps the silent track.
        const OZMusicTrack* track = mMgr->GetMusic();
        mMgr->PlayMusic(name, false);
        EXPECT_EQ(mMgr->GetMusic(), track);
        // Volume, pause and resume must cope with a track that has no player, and add no log line.
        mMgr->SetMusicVolume(0.5f);
        mMgr->PauseMusic();
        mMgr->ResumeMusic();
        EXPECT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_TRUE(log.Contains(name)) << name;
    }
}

TEST_F(MusicTest, OtherAudioKeepsTheTrackFromStarting)
{
    mMgr->Suspend();
    // Set between Suspend and Resume so that the resume meets it.
    mMgr->GetAudioSession().SetOtherAudioPlaying(true);
    mMgr->Resume();
    // Three separate ways to start music, each of which must respect the other audio.
    mMgr->PlayMusic("Loop1s", false);
    mMgr->ResumeMusic();
    mMgr->SetMusicVolume(0.5f);
    EXPECT_FALSE(mMgr->GetMusic()->IsPlaying());
    EXPECT_TRUE(IsSilent(Play(0.25)));
    // Only a resume that finds no other audio starts it.
    mMgr->Suspend();
    mMgr->GetAudioSession().SetOtherAudioPlaying(false);
    mMgr->Resume();
    EXPECT_TRUE(mMgr->GetMusic()->IsPlaying());
}

TEST_F(MusicTest, MusicAskedForBeforeTheDeviceExistsStartsAtTheResume)
{
    // Destroys the fixture's manager together with its device; mDevice must not be used until it
    // is set again below.
    mMgr.reset(new OZSoundMgr);
    mMgr->PlayMusic("Loop1s", false);
    ASSERT_NE(mMgr->GetMusic(), nullptr);
    // The request is remembered as a track without a player; the resume creates the player once
    // there is a device.
    EXPECT_FALSE(mMgr->GetMusic()->IsPlayerCreated());
    EXPECT_FALSE(mMgr->GetMusic()->IsPlaying());
    std::unique_ptr<OZAudioDevice> device = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
    mDevice = device.get();
    mMgr->SetDevice(std::move(device));
    mMgr->Resume();
    EXPECT_TRUE(mMgr->GetMusic()->IsPlaying());
    EXPECT_GT(Peak(Play(0.25)), 8000);
}

TEST_F(MusicTest, TracksChangedWhileSuspendedWaitForTheResume)
{
    mMgr->PlayMusic("Theme", false);
    Play(0.25);
    mMgr->Suspend();
    mMgr->PlayMusic("Loop1s", false);
    mMgr->SetMusicVolume(0.75f);
    mMgr->PauseMusic();
    mMgr->ResumeMusic();
    EXPECT_FALSE(mMgr->GetMusic()->IsPlaying());
    // Changing track, volume and pause state while suspended must not make the device current
    // again.
    EXPECT_FALSE(mDevice->IsCurrent());
    EXPECT_TRUE(IsSilent(Play(0.25)));
    mMgr->Resume();
    EXPECT_TRUE(mMgr->GetMusic()->IsPlaying());
    // The 8000 expected at full volume, times 0.75.
    EXPECT_GT(Peak(Play(0.25)), 6000);
}

TEST_F(MusicTest, MusicClassEffectsFollowTheMusicVolume)
{
    const uint32_t loop = mMgr->PlayLoop("Loop");
    ASSERT_NE(loop, 0u);
    const int full = Peak(mDevice->Render(Frames(0.05)));
    mMgr->SetMusicVolume(0.25f);
    // Rendered and thrown away, so that the measured stretch begins 0.02 s after the volume
    // change.
    mDevice->Render(Frames(0.02));
    EXPECT_NEAR(Peak(mDevice->Render(Frames(0.05))), full / 4, 4);
    // The loop belongs to the music class, so silencing the effects must leave its level at a
    // quarter.
    mMgr->SetEffectVolume(0.0f);
    mDevice->Render(Frames(0.02));
    EXPECT_NEAR(Peak(mDevice->Render(Frames(0.05))), full / 4, 4);
}

} // namespace
