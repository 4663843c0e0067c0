/*
 * Decodes MP3 fixtures and checks the lengths, peaks and exact samples that come out. The tests
 * open a decoder from a file or from memory, and those that need the sound drain it through
 * DecodeAll, which reads until the decoder gives nothing more. Reading moves the decoder forward,
 * so comparing two passes takes either a Rewind in between or a second decoder on the same data.
 */
#include "Code/System/OZAudioMP3Decoder.h"

#include "tests/Scene/OZSoundTestEnv.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string MusicFile(const std::string& name)
{
    return oztest::SoundFixtures() + "Audio/SD/Music/" + name;
}

// Read counts frames while the vectors hold interleaved samples, so the buffer is sized by the
// channel count. The copy below takes two samples per frame, so the stream must be stereo: 1000
// frames read append 2000 samples.
std::vector<int16_t> DecodeAll(OZAudioMP3Decoder& decoder, size_t framesPerRead = 1000)
{
    std::vector<int16_t> all;
    std::vector<int16_t> chunk(framesPerRead * static_cast<size_t>(decoder.GetChannels()));
    size_t got = 0;
    while ((got = decoder.Read(chunk.data(), framesPerRead)) > 0) {
        all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got * 2));
    }
    return all;
}

TEST(AudioMP3DecoderTest, DecodesTheExactLengthOfAGaplessFile)
{
    std::unique_ptr<OZAudioMP3Decoder> decoder = OZAudioMP3Decoder::OpenFile(MusicFile("Loop1s.mp3"));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetSampleRate(), 44100);
    EXPECT_EQ(decoder->GetChannels(), 2);
    const std::vector<int16_t> samples = DecodeAll(*decoder);
    // The encoder's delay and padding are trimmed: one second exactly.
    EXPECT_EQ(samples.size(), 44100u * 2);
    EXPECT_TRUE(decoder->IsAtEnd());
    EXPECT_TRUE(decoder->GetEndReason().empty());
    // The fixture peaks at half of full scale. Lossy coding does not keep peaks exactly, hence the
    // wide tolerance.
    EXPECT_NEAR(oztest::Peak(samples), 16384, 1500);
}

TEST(AudioMP3DecoderTest, RewindDecodesTheSameSamplesAgain)
{
    std::unique_ptr<OZAudioMP3Decoder> decoder = OZAudioMP3Decoder::OpenFile(MusicFile("Theme.mp3"));
    ASSERT_NE(decoder, nullptr);
    // The two passes read 777 and 4096 frames at a time, so their equality also shows that the
    // read size does not change the samples.
    const std::vector<int16_t> first = DecodeAll(*decoder, 777);
    ASSERT_TRUE(decoder->Rewind());
    EXPECT_FALSE(decoder->IsAtEnd());
    const std::vector<int16_t> second = DecodeAll(*decoder, 4096);
    EXPECT_EQ(first.size(), 4u * 44100 * 2);
    EXPECT_EQ(first, second);
}

TEST(AudioMP3DecoderTest, SkipDropsFrames)
{
    std::unique_ptr<OZAudioMP3Decoder> whole = OZAudioMP3Decoder::OpenFile(MusicFile("Theme.mp3"));
    std::unique_ptr<OZAudioMP3Decoder> skipped = OZAudioMP3Decoder::OpenFile(MusicFile("Theme.mp3"));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(skipped, nullptr);
    const std::vector<int16_t> all = DecodeAll(*whole);
    EXPECT_EQ(skipped->Skip(50000), 50000u);
    const std::vector<int16_t> rest = DecodeAll(*skipped);
    // 50000 skipped frames are 100000 interleaved stereo samples.
    ASSERT_EQ(rest.size(), all.size() - 100000);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), all.begin() + 100000));
    // With the stream drained there is nothing left to skip, so the count returned is 0 and not
    // the 10 asked for.
    EXPECT_EQ(skipped->Skip(10), 0u);
}

TEST(AudioMP3DecoderTest, MemoryAndFileGiveTheSameSamples)
{
    const std::string bytes = oztest::ReadFile(MusicFile("Loop1s.mp3"));
    std::unique_ptr<OZAudioMP3Decoder> memory = OZAudioMP3Decoder::OpenMemory(bytes.data(), bytes.size());
    std::unique_ptr<OZAudioMP3Decoder> file = OZAudioMP3Decoder::OpenFile(MusicFile("Loop1s.mp3"));
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(DecodeAll(*memory), DecodeAll(*file));
}

TEST(AudioMP3DecoderTest, RefusesWhatHoldsNoAudio)
{
    for (const char* name : {"Junk.mp3", "Empty.mp3", "Truncated.mp3", "NoSuch.mp3"}) {
        std::string error;
        EXPECT_EQ(OZAudioMP3Decoder::OpenFile(MusicFile(name), &error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_EQ(OZAudioMP3Decoder::OpenMemory(nullptr, 0), nullptr);
}

TEST(AudioMP3DecoderTest, CutStreamGivesWhatItHolds)
{
    const std::string bytes = oztest::ReadFile(MusicFile("Theme.mp3"));
    const std::string half = bytes.substr(0, bytes.size() / 2);
    std::unique_ptr<OZAudioMP3Decoder> decoder = OZAudioMP3Decoder::OpenMemory(half.data(), half.size());
    ASSERT_NE(decoder, nullptr);
    const size_t frames = DecodeAll(*decoder).size() / 2;
    // Half the bytes of a four-second file should hold roughly two seconds. The bounds of one and
    // three seconds leave room for an uneven bit rate.
    EXPECT_GT(frames, 44100u);
    EXPECT_LT(frames, 3u * 44100);
}

} // namespace
