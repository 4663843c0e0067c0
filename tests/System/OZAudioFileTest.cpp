#include "Code/System/OZAudioFile.h"

#include "tests/Scene/OZSoundTestEnv.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string SoundFile(const std::string& name)
{
    return oztest::SoundFixtures() + "Audio/SD/Sounds/" + name;
}

void PutLE(std::string& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

/// A 16-bit PCM WAV file whose header claims `claimedFrames` frames and which
/// holds `frames` frames of a ramp.
std::string Wav(int channels, int rate, uint32_t claimedFrames, uint32_t frames)
{
    const uint32_t blockAlign = 2u * static_cast<uint32_t>(channels);
    std::string bytes = "RIFF";
    PutLE(bytes, 36 + claimedFrames * blockAlign, 4);
    bytes += "WAVEfmt ";
    PutLE(bytes, 16, 4);
    PutLE(bytes, 1, 2);
    PutLE(bytes, static_cast<uint32_t>(channels), 2);
    PutLE(bytes, static_cast<uint32_t>(rate), 4);
    PutLE(bytes, static_cast<uint32_t>(rate) * blockAlign, 4);
    PutLE(bytes, blockAlign, 2);
    PutLE(bytes, 16, 2);
    bytes += "data";
    PutLE(bytes, claimedFrames * blockAlign, 4);
    for (uint32_t i = 0; i < frames * static_cast<uint32_t>(channels); ++i) {
        PutLE(bytes, i * 7u, 2);
    }
    return bytes;
}

TEST(AudioFileTest, DecodesTheFixtures)
{
    struct Case {
        const char* mFile;
        int mChannels;
        size_t mFrames;
    };
    // Wave.caf holds WAV bytes under the cache's extension: the reader goes by
    // the content, not the name.
    const Case cases[] = {
        {"Beep.caf", 1, 4410}, {"Stereo.caf", 2, 4410}, {"Long.caf", 1, 44100}, {"Wave.caf", 1, 4410}};
    for (const Case& c : cases) {
        OZAudioFile::Samples samples;
        std::string error;
        ASSERT_TRUE(OZAudioFile::DecodeFile(SoundFile(c.mFile), samples, &error)) << c.mFile << ": " << error;
        EXPECT_EQ(samples.mChannels, c.mChannels) << c.mFile;
        EXPECT_EQ(samples.mSampleRate, 44100) << c.mFile;
        EXPECT_EQ(samples.GetFrameCount(), c.mFrames) << c.mFile;
        EXPECT_EQ(samples.GetByteSize(), c.mFrames * 2 * static_cast<size_t>(c.mChannels)) << c.mFile;
        // Half of full scale.
        EXPECT_NEAR(oztest::Peak(samples.mData), 16384, 200) << c.mFile;
    }
}

TEST(AudioFileTest, SineDecodesToItsSamples)
{
    OZAudioFile::Samples samples;
    ASSERT_TRUE(OZAudioFile::DecodeFile(SoundFile("Beep.caf"), samples));
    // 441 Hz at 44.1 kHz: a period of 100 frames, highest a quarter period in.
    EXPECT_NEAR(samples.mData[0], 0, 64);
    EXPECT_NEAR(samples.mData[25], 16384, 16);
    EXPECT_NEAR(samples.mData[75], -16384, 16);
    int crossings = 0;
    for (size_t i = 1; i < samples.mData.size(); ++i) {
        crossings += (samples.mData[i - 1] < 0) != (samples.mData[i] < 0) ? 1 : 0;
    }
    EXPECT_NEAR(crossings, 88, 1);
}

TEST(AudioFileTest, RefusesWhatIsNoPlayableSound)
{
    struct Case {
        const char* mWhat;
        std::string mBytes;
        const char* mReason;
    };
    const Case cases[] = {
        {"junk", oztest::ReadFile(SoundFile("Junk.caf")), "not a sound file"},
        {"truncated CAF", oztest::ReadFile(SoundFile("Truncated.caf")), "not a sound file"},
        {"empty", "", "empty"},
        {"three channels", Wav(3, 44100, 100, 100), "3 channels"},
        {"no frames", Wav(1, 44100, 0, 0), "no samples"},
        {"header only", Wav(2, 44100, 1000, 0), ""},
    };
    for (const Case& c : cases) {
        OZAudioFile::Samples samples;
        samples.mData.assign(10, 1);
        std::string error;
        EXPECT_FALSE(OZAudioFile::Decode(c.mBytes.data(), c.mBytes.size(), samples, &error)) << c.mWhat;
        EXPECT_NE(error.find(c.mReason), std::string::npos) << c.mWhat << ": " << error;
        EXPECT_TRUE(samples.mData.empty()) << c.mWhat;
        EXPECT_EQ(samples.mChannels, 0) << c.mWhat;
    }
}

// Sound effects are CAF files (WAV is read too); every other format is refused
// from its first bytes, before the library that would read it sees them. A
// truncated OGG Vorbis stream would leak the library's decoder state (the
// sanitizer build's leak check fails the test then).
TEST(AudioFileTest, FormatsOtherThanCAFAndWAVAreRefusedUnread)
{
    struct Case {
        const char* mWhat;
        std::string mBytes;
    };
    std::string aiff = "FORM";
    PutLE(aiff, 4, 4);
    aiff += "AIFF";
    const Case cases[] = {
        {"truncated OGG Vorbis", oztest::ReadFile(SoundFile("TruncatedVorbis.caf"))},
        {"FLAC magic", "fLaC" + std::string(60, '\0')},
        {"AIFF", aiff},
        {"RIFF that is no WAVE", "RIFF" + std::string(4, '\0') + "AVI " + std::string(40, '\0')},
        {"three bytes of a CAF", "caf"},
    };
    for (const Case& c : cases) {
        OZAudioFile::Samples samples;
        std::string error;
        EXPECT_FALSE(OZAudioFile::Decode(c.mBytes.data(), c.mBytes.size(), samples, &error)) << c.mWhat;
        EXPECT_NE(error.find("CAF"), std::string::npos) << c.mWhat << ": " << error;
        EXPECT_TRUE(samples.mData.empty()) << c.mWhat;
    }
    ASSERT_EQ(oztest::ReadFile(SoundFile("TruncatedVorbis.caf")).compare(0, 4, "OggS"), 0);
}

TEST(AudioFileTest, ShortWaveDataGivesTheFramesItHolds)
{
    // The header claims a million frames; 500 are there.
    const std::string bytes = Wav(1, 22050, 1000000, 500);
    OZAudioFile::Samples samples;
    ASSERT_TRUE(OZAudioFile::Decode(bytes.data(), bytes.size(), samples));
    EXPECT_EQ(samples.GetFrameCount(), 500u);
    EXPECT_EQ(samples.mSampleRate, 22050);
    EXPECT_EQ(samples.mData[3], 21);
}

TEST(AudioFileTest, MissingFileFails)
{
    OZAudioFile::Samples samples;
    std::string error;
    EXPECT_FALSE(OZAudioFile::DecodeFile(SoundFile("NoSuch.caf"), samples, &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

} // namespace
