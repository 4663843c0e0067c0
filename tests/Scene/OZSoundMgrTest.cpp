/*
 * Plays named effects and music through an OZSoundMgr and checks what is heard, which effects are
 * live and how many sources are free. The fixture's manager mixes into a loopback device, so sound
 * moves on when a test calls Render, while delays count down when Frame ticks the clock and
 * updates the manager. A finished or stopped effect keeps its source until the next Update, so
 * many tests render, update and then count. The last two tests use the bundle's own data.
 */
#include "Code/Scene/OZSoundMgr.h"

#include "Code/System/OZAudioDevice.h"
#include "Code/Scene/OZMusicTrack.h"
#include "Code/Scene/OZSoundCache.h"
#include "Code/Scene/OZSoundInfo.h"
#include "tests/Scene/OZSoundTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using oztest::IsSilent;
using oztest::Peak;

/// A sound manager over the fixtures' "Sounds", active on a stereo loopback device.
class SoundMgrTest : public oztest::SoundTestEnv {
protected:
    void SetUp() override
    {
        mMgr.reset(new OZSoundMgr);
        std::unique_ptr<OZAudioDevice> device = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
        ASSERT_NE(device, nullptr);
        // Taken before the move below: the manager owns the device from then on, and the tests
        // still need it for rendering.
        mDevice = device.get();
        ASSERT_TRUE(mMgr->SetDevice(std::move(device)));
        // A manager starts out inactive and plays nothing until its first Resume.
        mMgr->Resume();
        ASSERT_TRUE(mMgr->IsActive());
        ASSERT_EQ(mMgr->GetSourceCount(), OZSoundMgr::kMaxSources);
    }
    // The device goes with the manager, so mDevice must not be used after this.
    void TearDown() override { mMgr.reset(); }

    // Mixes the given length of sound at once and returns it; a sound gets no further without it,
    // however much clock time passes.
    std::vector<int16_t> Render(double seconds) { return mDevice->Render(Frames(seconds)); }
    /// One frame of `seconds` of real time: the clock ticks, the manager updates.
    void Frame(double seconds = 1.0 / 64.0)
    {
        // The tick comes first, so the update counts delays down by this frame's time and not by
        // the last one's.
        Tick(seconds);
        mMgr->Update();
    }

    std::unique_ptr<OZSoundMgr> mMgr;
    OZAudioDevice* mDevice = nullptr;
};

TEST_F(SoundMgrTest, SilenceIsZeros)
{
    EXPECT_TRUE(IsSilent(Render(0.25)));
}

TEST_F(SoundMgrTest, ShortEffectPlaysStopsAndIsFreedAtTheNextUpdate)
{
    const uint32_t id = mMgr->PlayEffect("Beep");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(mMgr->GetFreeSourceCount(), OZSoundMgr::kMaxSources - 1);

    // "Beep" lasts 0.1 s, so this takes in the whole sound and the next render hears nothing.
    const std::vector<int16_t> heard = Render(0.1);
    EXPECT_GT(Peak(heard), 8000);
    EXPECT_TRUE(IsSilent(Render(0.1)));
    // Stopped, but freed only by the next update.
    ASSERT_NE(mMgr->FindEffect(id), nullptr);
    EXPECT_TRUE(mMgr->FindEffect(id)->IsStopped());
    mMgr->Update();
    EXPECT_EQ(mMgr->FindEffect(id), nullptr);
    EXPECT_EQ(mMgr->GetEffectCount(), 0u);
    EXPECT_EQ(mMgr->GetFreeSourceCount(), OZSoundMgr::kMaxSources);
}

TEST_F(SoundMgrTest, PlaysNothingBeforeTheFirstResume)
{
    OZSoundMgr fresh;
    EXPECT_FALSE(fresh.IsActive());
    EXPECT_EQ(fresh.PlayEffect("Beep"), 0u);
    // The device isn't opened by the constructor but by the first resume, unless SetDevice gives
    // one before.
    EXPECT_EQ(fresh.GetDevice(), nullptr);
}

TEST_F(SoundMgrTest, CopyLimitRefusesWithoutStealing)
{
    // 27 looping copies of a priority-0 sound and five of "Urgent" (priority 1,
    // limit 5) take every source: a sixth "Urgent" is refused by its limit
    // before any source is taken from the lower priority.
    std::vector<uint32_t> loops;
    for (int i = 0; i < 27; ++i) {
        loops.push_back(mMgr->PlayEffect("Loop", true));
        ASSERT_NE(loops.back(), 0u);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(mMgr->PlayEffect("Urgent"), 0u) << i;
    }
    EXPECT_EQ(mMgr->PlayEffect("Urgent"), 0u);
    // A steal would show as a missing loop, even if the new effect had then been refused.
    for (uint32_t id : loops) {
        EXPECT_NE(mMgr->FindEffect(id), nullptr);
    }
    EXPECT_EQ(mMgr->GetEffectCount(), 32u);
}

TEST_F(SoundMgrTest, CopyLimitsByTable)
{
    struct Case {
        const char* mName;
        int mPlayable;
    };
    // "Beep" has the default limit 5; a limit of 0 is compared only with the
    // copies already live, so one copy plays; a name without info gets 5.
    const Case cases[] = {{"Beep", 5}, {"BeepTwo", 2}, {"BeepOnce", 1}, {"Var01", 5}};
    for (const Case& c : cases) {
        int played = 0;
        // Eight tries are more than the highest limit in the table, so the count stops at the
        // limit and not at the end of the loop.
        for (int i = 0; i < 8; ++i) {
            played += mMgr->PlayEffect(c.mName) != 0 ? 1 : 0;
        }
        EXPECT_EQ(played, c.mPlayable) << c.mName;
        // Renders one second in 16 steps with an update after each, so the copies end and are
        // freed before the next row counts its own.
        for (int i = 0; i < 16; ++i) {
            Render(1.0 / 16.0);
            mMgr->Update();
        }
        ASSERT_EQ(mMgr->GetEffectCount(), 0u) << c.mName;
    }
}

TEST_F(SoundMgrTest, HigherPriorityTakesTheFirstSourceOfTheLowest)
{
    std::vector<uint32_t> loops;
    // "Loop" has a limit high enough to fill the whole pool by itself.
    for (int i = 0; i < OZSoundMgr::kMaxSources; ++i) {
        loops.push_back(mMgr->PlayEffect("Loop", true));
        ASSERT_NE(loops.back(), 0u);
    }
    EXPECT_EQ(mMgr->GetFreeSourceCount(), 0);
    // Equal priority takes nothing.
    EXPECT_EQ(mMgr->PlayEffect("Beep"), 0u);

    // Kept for comparing only. The effect is about to be freed, but its source stays in the pool
    // and passes to the new effect.
    const OZOpenALSource* first = mMgr->FindEffect(loops[0])->GetSource();
    const uint32_t urgent = mMgr->PlayEffect("Urgent");
    ASSERT_NE(urgent, 0u);
    // A steal frees the old effect at once, without waiting for an update.
    EXPECT_EQ(mMgr->FindEffect(loops[0]), nullptr);
    EXPECT_EQ(mMgr->FindEffect(urgent)->GetSource(), first);
    for (size_t i = 1; i < loops.size(); ++i) {
        EXPECT_NE(mMgr->FindEffect(loops[i]), nullptr) << i;
    }
    // One went and one came, so the count stays at 32.
    EXPECT_EQ(mMgr->GetEffectCount(), 32u);

    // Priority 2 takes from the lowest priority first: the next loop, not "Urgent".
    const uint32_t top = mMgr->PlayEffect("Under_Score");
    ASSERT_NE(top, 0u);
    EXPECT_EQ(mMgr->FindEffect(loops[1]), nullptr);
    EXPECT_NE(mMgr->FindEffect(urgent), nullptr);
    EXPECT_GT(Peak(Render(0.05)), 0);
}

TEST_F(SoundMgrTest, DelayCountsDownInScaledGameTime)
{
    mClock.SetTimeScale(0.5f);
    const uint32_t id = mMgr->PlaySound("Beep", false, nullptr, false, 1.0f);
    ASSERT_NE(id, 0u);
    // The waiting effect holds its source.
    EXPECT_EQ(mMgr->GetFreeSourceCount(), OZSoundMgr::kMaxSources - 1);
    // Frames of 1/16 s of real time are 1/32 s of game time: the delay runs out
    // at the 32nd update.
    for (int frame = 1; frame < 32; ++frame) {
        // 1/32 has an exact binary value, so the countdown has no rounding: 31 updates leave 1/32
        // s of the 1 s delay, and the next one uses it up.
        Frame(1.0 / 16.0);
        // Rendering doesn't count towards the delay; the clock alone does.
        ASSERT_TRUE(IsSilent(Render(1.0 / 16.0))) << "update " << frame;
    }
    Frame(1.0 / 16.0);
    EXPECT_GT(Peak(Render(1.0 / 16.0)), 8000);
}

TEST_F(SoundMgrTest, DelayedEffectsCountTowardsTheLimit)
{
    EXPECT_NE(mMgr->PlaySound("BeepTwo", false, nullptr, false, 0.5f), 0u);
    EXPECT_NE(mMgr->PlaySound("BeepTwo", false, nullptr, false, 0.5f), 0u);
    // Both copies are still waiting and silent, yet they fill the limit of 2.
    EXPECT_EQ(mMgr->PlayEffect("BeepTwo"), 0u);
}

TEST_F(SoundMgrTest, StoppedDelayedEffectFreesItsSourceAtOnce)
{
    const uint32_t id = mMgr->PlaySound("Beep", false, nullptr, false, 1.0f);
    ASSERT_NE(id, 0u);
    mMgr->StopSound(id);
    // No update is needed, unlike for an effect that is already playing: the source of a waiting
    // one was never started.
    EXPECT_EQ(mMgr->FindEffect(id), nullptr);
    EXPECT_EQ(mMgr->GetFreeSourceCount(), OZSoundMgr::kMaxSources);
    // 80 ticks of 1/32 s make 2.5 s, well past the 1 s delay. Had the effect started after all,
    // the render below would still catch it, since nothing is mixed during the loop.
    for (int frame = 0; frame < 80; ++frame) {
        Frame(1.0 / 32.0);
    }
    EXPECT_TRUE(IsSilent(Render(0.25)));

    // Every source waiting and then stopped: the pool is whole again.
    for (int i = 0; i < OZSoundMgr::kMaxSources; ++i) {
        // One source is taken and given back in each of the 32 turns. If a stop kept its source,
        // the pool would be empty after the loop.
        const uint32_t waiting = mMgr->PlaySound("Loop", true, nullptr, false, 2.0f);
        ASSERT_NE(waiting, 0u);
        mMgr->StopSound(waiting);
    }
    EXPECT_EQ(mMgr->GetFreeSourceCount(), OZSoundMgr::kMaxSources);
    EXPECT_NE(mMgr->PlayEffect("Beep"), 0u);
}

TEST_F(SoundMgrTest, StoppedPlayingEffectIsFreedByTheNextUpdate)
{
    const uint32_t id = mMgr->PlayEffect("Loop", true);
    Render(0.05);
    mMgr->StopSound(id);
    // StopSound silences the source at once, but the effect can be found until the update.
    ASSERT_NE(mMgr->FindEffect(id), nullptr);
    EXPECT_TRUE(IsSilent(Render(0.05)));
    mMgr->Update();
    EXPECT_EQ(mMgr->FindEffect(id), nullptr);
    EXPECT_EQ(mMgr->GetFreeSourceCount(), OZSoundMgr::kMaxSources);
}

TEST_F(SoundMgrTest, IdsAreNotReusedAndFreedIdsDoNothing)
{
    const uint32_t first = mMgr->PlayEffect("Beep");
    // Longer than the 0.1 s of "Beep", so the update frees the first effect and its source can
    // serve the second.
    Render(0.25);
    mMgr->Update();
    const uint32_t second = mMgr->PlayEffect("Beep");
    EXPECT_GT(second, first);
    // An old id must not reach the second effect, even if that one now plays on the same source.
    mMgr->StopSound(first);
    mMgr->SetSoundVolume(first, 0.0f);
    EXPECT_NE(mMgr->FindEffect(second), nullptr);
    EXPECT_GT(Peak(Render(0.05)), 8000);
}

TEST_F(SoundMgrTest, SuspendParksLoopsAndResumeBringsThemBackUnderTheirIds)
{
    const uint32_t loop = mMgr->PlayEffect("Loop", true);
    const uint32_t once = mMgr->PlayEffect("Beep");
    const uint32_t stoppedLoop = mMgr->PlayEffect("Loop", true);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(once, 0u);
    Render(0.05);
    // A loop stopped but not yet freed has stopped: it does not come back.
    mMgr->StopSound(stoppedLoop);

    mMgr->Suspend();
    EXPECT_FALSE(mMgr->IsActive());
    EXPECT_FALSE(mMgr->GetAudioSession().IsActive());
    EXPECT_FALSE(mDevice->IsCurrent());
    // Suspending empties the list of live effects. The loop is then known by its id in the parked
    // list alone, and a sound that plays once is dropped.
    EXPECT_EQ(mMgr->GetEffectCount(), 0u);
    EXPECT_TRUE(mMgr->IsParked(loop));
    EXPECT_FALSE(mMgr->IsParked(once));
    EXPECT_FALSE(mMgr->IsParked(stoppedLoop));
    EXPECT_EQ(mMgr->GetParkedEffectCount(), 1u);
    // A sound asked for while suspended is refused, not kept for later.
    EXPECT_EQ(mMgr->PlayEffect("Beep"), 0u);
    EXPECT_TRUE(IsSilent(Render(0.1)));

    mMgr->Resume();
    EXPECT_TRUE(mMgr->IsActive());
    EXPECT_TRUE(mDevice->IsCurrent());
    ASSERT_NE(mMgr->FindEffect(loop), nullptr);
    EXPECT_EQ(mMgr->FindEffect(once), nullptr);
    EXPECT_EQ(mMgr->GetParkedEffectCount(), 0u);
    // Just the one loop took a source again.
    EXPECT_EQ(mMgr->GetFreeSourceCount(), OZSoundMgr::kMaxSources - 1);
    EXPECT_GT(Peak(Render(0.1)), 8000);
    EXPECT_NE(mMgr->PlayEffect("Beep"), 0u);
}

TEST_F(SoundMgrTest, StoppingAParkedEffectKeepsItFromRestarting)
{
    const uint32_t loop = mMgr->PlayEffect("Loop", true);
    Render(0.05);
    mMgr->Suspend();
    ASSERT_TRUE(mMgr->IsParked(loop));
    // The id of a parked effect still works: stopping it takes it off the list that Resume
    // restarts.
    mMgr->StopSound(loop);
    EXPECT_FALSE(mMgr->IsParked(loop));
    mMgr->Resume();
    EXPECT_EQ(mMgr->FindEffect(loop), nullptr);
    EXPECT_EQ(mMgr->GetFreeSourceCount(), OZSoundMgr::kMaxSources);
    EXPECT_TRUE(IsSilent(Render(0.1)));
}

TEST_F(SoundMgrTest, DelayedLoopIsParkedAndStartsAtTheResume)
{
    const uint32_t loop = mMgr->PlaySound("Loop", true, nullptr, false, 5.0f);
    mMgr->Suspend();
    ASSERT_TRUE(mMgr->IsParked(loop));
    mMgr->Resume();
    // The 5 s delay is dropped by the suspend: the loop is heard right after the resume, with no
    // frame in between.
    EXPECT_GT(Peak(Render(0.05)), 8000);
}

TEST_F(SoundMgrTest, InterruptionsSuspendAndResume)
{
    struct Case {
        unsigned mOptions;
        bool mResumes;
    };
    // Of these three option values, should-resume alone makes the end of an interruption bring the
    // sound back; 0 and 3 leave the manager suspended.
    const Case cases[] = {{OZAudioSession::kOptionShouldResume, true}, {0, false}, {3, false}};
    for (const Case& c : cases) {
        const uint32_t loop = mMgr->PlayEffect("Loop", true);
        Render(0.05);
        mMgr->GetAudioSession().PostInterruption(OZAudioSession::InterruptionType::Began, 0);
        EXPECT_FALSE(mMgr->IsActive());
        EXPECT_TRUE(mMgr->IsParked(loop));
        mMgr->GetAudioSession().PostInterruption(OZAudioSession::InterruptionType::Ended, c.mOptions);
        EXPECT_EQ(mMgr->IsActive(), c.mResumes) << c.mOptions;
        // Brings back the rows that stayed suspended; in the first row the manager is already
        // active. Either way the loop is live again or still parked under its id, and the stop
        // ends it before the next row.
        mMgr->Resume();
        mMgr->StopSound(loop);
        Render(0.01);
        mMgr->Update();
        ASSERT_EQ(mMgr->GetEffectCount(), 0u);
    }
}

TEST_F(SoundMgrTest, SessionThatRefusesToActivateKeepsTheManagerSilent)
{
    mMgr->Suspend();
    mMgr->GetAudioSession().SetAvailable(false);
    oztest::LogCapture log;
    mMgr->Resume();
    EXPECT_FALSE(mMgr->IsActive());
    EXPECT_EQ(mMgr->PlayEffect("Beep"), 0u);
    mMgr->GetAudioSession().SetAvailable(true);
    // A refused activation isn't final: the next Resume asks the session again.
    mMgr->Resume();
    EXPECT_TRUE(mMgr->IsActive());
    EXPECT_NE(mMgr->PlayEffect("Beep"), 0u);
}

TEST_F(SoundMgrTest, OtherAudioChoosesTheAmbientCategory)
{
    mMgr->Suspend();
    // Set while suspended, because the category is checked after the Resume that follows.
    mMgr->GetAudioSession().SetOtherAudioPlaying(true);
    mMgr->Resume();
    EXPECT_TRUE(mMgr->IsOtherAudioPlaying());
    EXPECT_EQ(mMgr->GetAudioSession().GetCategory(), OZAudioSession::Category::Ambient);
    mMgr->Suspend();
    mMgr->GetAudioSession().SetOtherAudioPlaying(false);
    mMgr->Resume();
    EXPECT_FALSE(mMgr->IsOtherAudioPlaying());
    EXPECT_EQ(mMgr->GetAudioSession().GetCategory(), OZAudioSession::Category::SoloAmbient);
}

TEST_F(SoundMgrTest, VariationsPickTheirFiles)
{
    struct Case {
        const char* mName;
        std::vector<const char*> mFiles;
    };
    // A single "File" string with the default count plays base + "01".
    const Case cases[] = {{"Numbered", {"Var01"}}, {"Varied", {"Var01", "Var02"}}, {"Listed", {"Var02", "Var01"}}};
    for (const Case& c : cases) {
        // Twenty draws check that no file from outside the list is played. They don't check that
        // each listed file comes up.
        for (int i = 0; i < 20; ++i) {
            const uint32_t id = mMgr->PlayEffect(c.mName);
            ASSERT_NE(id, 0u);
            const OZString played = mMgr->FindEffect(id)->GetCacheInfo()->GetName();
            EXPECT_NE(std::find_if(c.mFiles.begin(), c.mFiles.end(), [&](const char* file) { return played == file; }),
                      c.mFiles.end())
                << c.mName << " played " << played;
            // Stopped and freed in each turn, so the copy limit is never reached.
            mMgr->StopSound(id);
            mMgr->Update();
        }
    }
}

TEST_F(SoundMgrTest, VariationDrawsLeaveTheProcessRandomSequenceAlone)
{
    // Whether a sound plays at all follows the audio device's clock; seeded
    // play draws from the process's sequence and must draw the same whatever
    // the sounds did. Both variations still come up.
    std::srand(7);
    // The first four numbers that follow seed 7, drawn with no sound playing.
    std::vector<int> expected;
    for (int i = 0; i < 4; ++i) {
        expected.push_back(std::rand());
    }
    std::srand(7);
    std::vector<int> drawn;
    bool played[2] = {false, false};
    for (int i = 0; i < 40; ++i) {
        // True for i = 0, 13, 26 and 39: four draws, as many as above, with sounds started in
        // between. One stray draw by the sound code would shift the numbers after it.
        if (i % 13 == 0) {
            drawn.push_back(std::rand());
        }
        const uint32_t id = mMgr->PlayEffect("Varied");
        ASSERT_NE(id, 0u);
        const OZString file = mMgr->FindEffect(id)->GetCacheInfo()->GetName();
        // Slot 1 is "Var02"; another name counts as "Var01".
        played[file == "Var02" ? 1 : 0] = true;
        mMgr->StopSound(id);
        mMgr->Update();
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_TRUE(played[0] && played[1]);
}

TEST_F(SoundMgrTest, SoundsThatCannotPlayLeaveNoEffect)
{
    oztest::LogCapture log;
    for (const char* name : {"Missing", "NoFiles", "NoVariations", "NoSuchSoundAtAll"}) {
        EXPECT_EQ(mMgr->PlayEffect(name), 0u) << name;
        EXPECT_EQ(mMgr->GetEffectCount(), 0u) << name;
        // A failed play must give back a source it may have taken, or the pool would shrink with
        // each try.
        EXPECT_EQ(mMgr->GetFreeSourceCount(), OZSoundMgr::kMaxSources) << name;
    }
}

TEST_F(SoundMgrTest, FilesThatDoNotDecodePlayNothingWithOneLogLine)
{
    // Once is enough for the whole loop, since each file has a log line of its own.
    OZResetLogOnce();
    for (const char* name : {"Junk", "Truncated", "Empty", "TruncatedVorbis"}) {
        oztest::LogCapture log;
        const uint32_t first = mMgr->PlayEffect(name, true);
        const uint32_t second = mMgr->PlayEffect(name, true);
        // Unlike a missing file, one that can't be decoded gives real ids: the effect exists but
        // has no samples to play.
        EXPECT_NE(first, 0u) << name;
        EXPECT_NE(second, 0u) << name;
        EXPECT_TRUE(IsSilent(Render(0.1))) << name;
        // Two plays of the same file, but one line.
        EXPECT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_TRUE(log.Contains(name)) << name;
        // Their sources stop at once, even looping: the next update frees them.
        mMgr->Update();
        EXPECT_EQ(mMgr->GetEffectCount(), 0u) << name;
    }
}

TEST_F(SoundMgrTest, OtherSampleFilesAndStereoPlay)
{
    for (const char* name : {"Wave", "Stereo"}) {
        const uint32_t id = mMgr->PlayEffect(name);
        ASSERT_NE(id, 0u) << name;
        EXPECT_GT(Peak(Render(0.05)), 8000) << name;
        // Freed before the next name, so that its peak is measured alone.
        mMgr->StopSound(id);
        mMgr->Update();
    }
}

TEST_F(SoundMgrTest, VolumesMultiply)
{
    // The peak of "Loop" at full volume, measured first as the scale for the checks below.
    const int full = [&] {
        const uint32_t id = mMgr->PlayEffect("Loop", true);
        const int peak = Peak(Render(0.05));
        mMgr->StopSound(id);
        mMgr->Update();
        return peak;
    }();
    ASSERT_GT(full, 8000);

    const uint32_t effect = mMgr->PlayEffect("Loop", true);
    // The same file on the music side, so both classes reach the same peak and it shows which of
    // them is heard.
    const uint32_t music = mMgr->PlayLoop("Loop");
    ASSERT_NE(music, 0u);
    // Each class follows its own volume; the per-effect volume multiplies.
    mMgr->SetMusicVolume(0.0f);
    // Thrown away: the mixer may fade a new volume in over some frames, and a peak taken across
    // the change would be too high.
    Render(0.02);
    EXPECT_NEAR(Peak(Render(0.05)), full, 4);
    mMgr->SetEffectVolume(0.5f);
    Render(0.02);
    EXPECT_NEAR(Peak(Render(0.05)), full / 2, 4);
    mMgr->SetSoundVolume(effect, 0.5f);
    Render(0.02);
    // The two factors multiply: a full peak of 10000 would become 10000 * 0.5 * 0.5 = 2500. The
    // margin of 4 is for rounding in the mixer.
    EXPECT_NEAR(Peak(Render(0.05)), full / 4, 4);
    mMgr->SetEffectVolume(0.0f);
    Render(0.02);
    EXPECT_TRUE(IsSilent(Render(0.05)));
    mMgr->SetMusicVolume(1.0f);
    Render(0.02);
    // The effects are still at 0, so the full peak now comes from the music alone.
    EXPECT_NEAR(Peak(Render(0.05)), full, 4);
}

TEST_F(SoundMgrTest, VariationVolumeApplies)
{
    const uint32_t id = mMgr->PlayEffect("Quiet");
    ASSERT_NE(id, 0u);
    EXPECT_FLOAT_EQ(mMgr->FindEffect(id)->mVariationVolume, 0.5f);
    const int quiet = Peak(Render(0.05));
    // About half of a full peak. Played at volume 1, the test sounds go above 8000 and would miss
    // this range.
    EXPECT_GT(quiet, 4000);
    EXPECT_LT(quiet, 6000);
}

TEST_F(SoundMgrTest, PositionedEffectsAreAttenuatedByDistance)
{
    // Inverse distance clamped between 6 and 12: at 12 units the gain is 6 / 12.
    const OZVector3 near(0.0f, 0.0f, 0.0f);
    const OZVector3 far(12.0f, 0.0f, 0.0f);
    const uint32_t a = mMgr->PlayEffect("Loop", true, &near);
    // The clamp lifts a distance below 6 to 6, so the near gain is 6 / 6 = 1.
    const double nearRms = oztest::Rms(Render(0.1));
    mMgr->StopSound(a);
    // Frees the near loop, so that it adds nothing to the far measurement.
    mMgr->Update();
    mMgr->PlayEffect("Loop", true, &far);
    Render(0.02);
    const double farRms = oztest::Rms(Render(0.1));
    EXPECT_GT(farRms, 0.0);
    // The gains 1 and 0.5 would give a ratio of 0.5. 0.75 leaves room for the way the sound is
    // spread over the two channels, yet still fails without attenuation.
    EXPECT_LT(farRms, nearRms * 0.75);
}

TEST_F(SoundMgrTest, PurgeUnloadsSoundsNoEffectUses)
{
    const uint32_t id = mMgr->PlayEffect("Beep");
    mMgr->PlayEffect("Var01", true);
    EXPECT_EQ(mMgr->GetCache().GetEntryCount(), 2u);
    // Past the end of "Beep", while the loop of "Var01" goes on and keeps its cache entry in use.
    Render(0.2);
    mMgr->Update();
    ASSERT_EQ(mMgr->FindEffect(id), nullptr);
    // The finished sound stays decoded until the purge; the playing one stays.
    EXPECT_NE(mMgr->GetCache().Find("Beep"), nullptr);
    mMgr->PurgeSoundCache();
    EXPECT_EQ(mMgr->GetCache().Find("Beep"), nullptr);
    EXPECT_NE(mMgr->GetCache().Find("Var01"), nullptr);
}

TEST_F(SoundMgrTest, DumpSoundsWritesTheEffectsAndTheCache)
{
    mMgr->PlayEffect("Beep");
    // Created after the play, so the captured lines come from the dump and not from loading the
    // sound.
    oztest::LogCapture log;
    mMgr->DumpSounds();
    EXPECT_TRUE(log.Contains("1 live effects"));
    EXPECT_TRUE(log.Contains("Beep"));
}

TEST_F(SoundMgrTest, DestructorReleasesEverythingBeforeTheContextGoes)
{
    // Brings the manager to its end with mixed contents: loops that were parked and restarted,
    // music, and an effect started after the resume.
    mMgr->PlayEffect("Loop", true);
    mMgr->PlaySound("Beep", false, nullptr, false, 2.0f);
    const uint32_t parked = mMgr->PlayEffect("Loop", true);
    mMgr->PlayMusic("Loop1s", false);
    Render(0.05);
    mMgr->Suspend();
    ASSERT_TRUE(mMgr->IsParked(parked));
    mMgr->Resume();
    mMgr->PlayEffect("Beep");

    // Marks the end of the log so far, so that just the lines written during the destruction are
    // searched.
    const size_t logged = oztest::OpenALLog().size();
    mMgr.reset();
    // Sources and buffers have to be deleted while their context still exists; leftovers would
    // show up in OpenAL's log as it closes.
    const std::string after = oztest::OpenALLog().substr(logged);
    EXPECT_EQ(after.find("Deleted"), std::string::npos) << after;
    EXPECT_EQ(after.find("not deleted"), std::string::npos) << after;
}

TEST(SoundMgrStartTest, FirstResumePlaysANamedEffectOfTheBundleOnTheDefaultDevice)
{
    // The bundle's own data on the default output (the null driver in tests):
    // the first resume starts the session and OpenAL.
    oztest::UseTestOpenALConfig();
    OZFileMgr files;
    files.AddSearchPath(OZ_TEST_DATA);
    // Set before the manager is made: its infos can be found right after construction, with no
    // load call in between.
    oztest::ScopedGlobal<OZFileMgr> setFiles(gpFileMgr, &files);
    OZSoundMgr manager;
    ASSERT_NE(manager.GetInfoMgr().FindInfo("HiddenRoom"), nullptr);
    // The info is there, but nothing plays before the resume.
    EXPECT_EQ(manager.PlayEffect("HiddenRoom"), 0u);
    manager.Resume();
    ASSERT_TRUE(manager.IsActive());
    ASSERT_NE(manager.GetDevice(), nullptr);
    EXPECT_FALSE(manager.GetDevice()->IsLoopback());
    // The default output may offer fewer sources than kMaxSources, so the exact number isn't
    // checked.
    EXPECT_GT(manager.GetSourceCount(), 0);
    EXPECT_NE(manager.PlayEffect("HiddenRoom"), 0u);
    EXPECT_NE(manager.PlayEffect("ButtonClick"), 0u);
    manager.PlayMusic("UI", false);
    EXPECT_TRUE(manager.GetMusic()->IsPlaying());
}

TEST(SoundMgrStartTest, EveryBundleSoundDecodes)
{
    oztest::UseTestOpenALConfig();
    OZFileMgr files;
    files.AddSearchPath(OZ_TEST_DATA);
    oztest::ScopedGlobal<OZFileMgr> setFiles(gpFileMgr, &files);
    OZSoundInfoMgr infos;
    ASSERT_TRUE(infos.LoadFile("Sounds"));
    // Without this, a nearly empty table would let the loop below pass with hardly a sound
    // decoded.
    ASSERT_GT(infos.GetInfos().Size(), 20u);
    OZSoundCache cache;
    for (const OZSoundInfo* info : infos.GetInfos()) {
        // An entry without variations would slip through the inner loop unchecked.
        ASSERT_FALSE(info->GetVariations().IsEmpty()) << info->GetName();
        for (const OZSoundInfo::VariationData* variation : info->GetVariations()) {
            OZSoundCacheInfo* sound = cache.Acquire(variation->mFile);
            ASSERT_NE(sound, nullptr) << variation->mFile;
            EXPECT_TRUE(sound->HasSamples()) << variation->mFile;
            // Released but not purged, so a file that several entries share stays loaded in the
            // cache.
            cache.Release(sound);
        }
    }
}

} // namespace
