/*
 * Loads sounds by name through an OZSoundCache and checks the decoded format and the reference
 * counts. An entry whose count falls to zero stays loaded until Purge. A file that can't be
 * decoded still gives an entry, without samples, while a missing file gives null and leaves no
 * entry.
 */
#include "Code/Scene/OZSoundCache.h"

#include "tests/Scene/OZSoundTestEnv.h"

#include <gtest/gtest.h>

namespace {

class SoundCacheTest : public oztest::SoundTestEnv {
protected:
    OZSoundCache mCache;
};

TEST_F(SoundCacheTest, DecodesTo16BitPcm)
{
    struct Case {
        const char* mName;
        int mFormat;
        uint32_t mSize;
    };
    // Sizes are in bytes: 8820 / 2 bytes = 4410 mono samples, 0.1 s at 44100 Hz. "Stereo" has 4
    // bytes a frame, so 17640 is 0.1 s too, and "Long" is 1 s.
    const Case cases[] = {{"Beep", OZSoundCacheInfo::kFormatMono16, 8820},
                          {"Stereo", OZSoundCacheInfo::kFormatStereo16, 17640},
                          {"Long", OZSoundCacheInfo::kFormatMono16, 88200}};
    for (const Case& c : cases) {
        OZSoundCacheInfo* sound = mCache.Acquire(c.mName);
        ASSERT_NE(sound, nullptr) << c.mName;
        EXPECT_TRUE(sound->HasSamples()) << c.mName;
        EXPECT_EQ(sound->GetFormat(), c.mFormat) << c.mName;
        EXPECT_EQ(sound->GetSize(), c.mSize) << c.mName;
        EXPECT_EQ(sound->GetSampleRate(), 44100) << c.mName;
        EXPECT_NE(sound->GetPath().find("Audio/SD/Sounds/" + std::string(c.mName) + ".caf"), std::string::npos);
        mCache.Release(sound);
    }
}

TEST_F(SoundCacheTest, UndecodableFilesGiveEntriesWithoutSamplesAndOneLogLine)
{
    for (const char* name : {"Junk", "Truncated", "Empty", "TruncatedVorbis"}) {
        // Forgets which lines were already logged, so that a line written earlier in the process
        // can't be held back and make the count 0.
        OZResetLogOnce();
        oztest::LogCapture log;
        OZSoundCacheInfo* sound = mCache.Acquire(name);
        ASSERT_NE(sound, nullptr) << name;
        EXPECT_FALSE(sound->HasSamples()) << name;
        EXPECT_EQ(sound->GetSamples(), nullptr) << name;
        EXPECT_EQ(sound->GetSize(), 0u) << name;
        EXPECT_EQ(sound->GetFormat(), 0) << name;
        EXPECT_EQ(sound->GetSampleRate(), 0) << name;
        // A failed entry is shared like a good one, so the second Acquire gives the same pointer
        // and adds no log line.
        OZSoundCacheInfo* again = mCache.Acquire(name);
        EXPECT_EQ(again, sound) << name;
        EXPECT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_TRUE(log.Contains(std::string(name) + ".caf")) << name;
        mCache.Release(again);
        mCache.Release(sound);
    }
}

TEST_F(SoundCacheTest, KeepsSoundsLoadedUntilPurged)
{
    // With or without ".caf" the name leads to the same entry, as the Find below shows.
    OZSoundCacheInfo* sound = mCache.Acquire("Beep.caf");
    ASSERT_NE(sound, nullptr);
    mCache.Release(sound);
    EXPECT_EQ(mCache.Find("Beep"), sound);
    EXPECT_EQ(sound->GetRefCount(), 0);
    EXPECT_EQ(mCache.Acquire("Beep"), sound);
    EXPECT_EQ(sound->GetRefCount(), 1);
    mCache.Release(sound);
    mCache.Purge();
    EXPECT_EQ(mCache.Find("Beep"), nullptr);
    // The purge ended the old entry, so `sound` must not be used from here. The new one may lie at
    // the same address, which is why the two pointers are not compared.
    OZSoundCacheInfo* fresh = mCache.Acquire("Beep");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->HasSamples());
    mCache.Release(fresh);
}

TEST_F(SoundCacheTest, MissingFileGivesNothing)
{
    // A null result holds no reference, so there is nothing to release.
    EXPECT_EQ(mCache.Acquire("NoSuchSound"), nullptr);
    EXPECT_EQ(mCache.GetEntryCount(), 0u);
}

} // namespace
