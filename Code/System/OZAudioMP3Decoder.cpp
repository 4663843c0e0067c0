/*
 * Streams MP3 data, from a file or a private copy of a buffer, into interleaved 16-bit samples
 * through mpg123's feed mode. Both open functions call Start, which resets the decoder and feeds
 * it compressed chunks until the output format is known; Read then takes samples and calls
 * FeedMore when mpg123 runs dry. Skip decodes into a scratch buffer, and Rewind rebuilds the
 * decoder at the start of the source. Read and Skip stop once mAtEnd is set, and an ordinary end
 * of the data leaves mEndReason empty.
 */
#include "Code/System/OZAudioMP3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>

namespace {

// Compressed bytes handed to the decoder at a time.
constexpr size_t kFeedChunk = 16384;
// Decoder calls that report progress without giving samples or asking for
// input, in a row, before the stream is taken as stuck.
constexpr int kMaxIdleCalls = 64;

bool InitLibrary()
{
    // Needed by older libraries, harmless in newer ones; once per process.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

} // namespace

std::unique_ptr<OZAudioMP3Decoder> OZAudioMP3Decoder::OpenFile(const std::string& path, std::string* error)
{
    std::unique_ptr<OZAudioMP3Decoder> decoder(new OZAudioMP3Decoder);
    decoder->mpFile = fopen(path.c_str(), "rb");
    if (decoder->mpFile == nullptr) {
        if (error != nullptr) {
            *error = "the file cannot be opened";
        }
        return nullptr;
    }
    if (!decoder->Start(error)) {
        return nullptr;
    }
    return decoder;
}

std::unique_ptr<OZAudioMP3Decoder> OZAudioMP3Decoder::OpenMemory(const void* bytes, size_t size, std::string* error)
{
    std::unique_ptr<OZAudioMP3Decoder> decoder(new OZAudioMP3Decoder);
    if (bytes != nullptr && size > 0) {
        const unsigned char* begin = static_cast<const unsigned char*>(bytes);
        // The copy lets the caller free its buffer after opening. Null or empty input leaves
        // mMemory empty, and Start then fails because FeedMore has nothing to give.
        decoder->mMemory.assign(begin, begin + size);
    }
    if (!decoder->Start(error)) {
        return nullptr;
    }
    return decoder;
}

OZAudioMP3Decoder::~OZAudioMP3Decoder()
{
    Close();
    if (mpFile != nullptr) {
        fclose(mpFile);
    }
}

// Drops the handle but not the file, because Reset calls this and then reads the same file again
// from the start.
void OZAudioMP3Decoder::Close()
{
    if (mpHandle != nullptr) {
        mpg123_delete(mpHandle);
        mpHandle = nullptr;
    }
}

// Makes a new handle, so input buffered in the old one is discarded. mSampleRate and mChannels
// keep their values, so after a Rewind Read can check the newly announced format against them.
bool OZAudioMP3Decoder::Reset()
{
    Close();
    mAtEnd = false;
    mEndReason.clear();
    mMemoryPosition = 0;
    if (mpFile != nullptr && fseek(mpFile, 0, SEEK_SET) != 0) {
        return false;
    }
    if (!InitLibrary()) {
        return false;
    }
    int status = MPG123_OK;
    mpHandle = mpg123_new(nullptr, &status);
    if (mpHandle == nullptr) {
        return false;
    }
    // No printing on stderr; gapless trimming on; 16-bit output at the
    // stream's own rate and channel count.
    mpg123_param(mpHandle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Empties the table of accepted formats, so that the loop below leaves signed 16-bit as the
    // one encoding mpg123 can choose.
    mpg123_format_none(mpHandle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(mpHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    return mpg123_open_feed(mpHandle) == MPG123_OK;
}

bool OZAudioMP3Decoder::Start(std::string* error)
{
    if (!Reset()) {
        if (error != nullptr) {
            *error = "the MP3 decoder cannot be made";
        }
        return false;
    }
    // Feed the stream until the decoder has found its first audio frame and
    // with it the output format; no samples are given before that.
    int idle = 0;
    for (;;) {
        size_t done = 0;
        unsigned char unused[1];
        // With an output size of 0 the call can parse input but store no samples, so the first
        // audio is left for Read.
        const int result = mpg123_read(mpHandle, unused, 0, &done);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            if (mpg123_getformat(mpHandle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
                (channels != 1 && channels != 2) || encoding != MPG123_ENC_SIGNED_16) {
                break;
            }
            mSampleRate = static_cast<int>(rate);
            mChannels = channels;
            return true;
        }
        if (result == MPG123_NEED_MORE) {
            if (!FeedMore()) {
                break;
            }
            // New input counts as progress. Just an unbroken run of MPG123_OK results reaches the
            // limit, and the 65th gives up.
            idle = 0;
        } else if (result == MPG123_OK) {
            if (++idle > kMaxIdleCalls) {
                break;
            }
        } else {
            break;
        }
    }
    if (error != nullptr) {
        *error = "no MP3 audio was found in it";
    }
    return false;
}

// Passes on one chunk, from the file if there is one and otherwise from mMemory: a buffer of 40000
// bytes goes in as 16384, 16384 and 7232. False means that the input is used up or that mpg123
// refused it, and both callers stop in either case.
bool OZAudioMP3Decoder::FeedMore()
{
    unsigned char chunk[kFeedChunk];
    const unsigned char* bytes = chunk;
    size_t size = 0;
    if (mpFile != nullptr) {
        size = fread(chunk, 1, sizeof(chunk), mpFile);
    } else if (mMemoryPosition < mMemory.size()) {
        size = std::min(kFeedChunk, mMemory.size() - mMemoryPosition);
        bytes = mMemory.data() + mMemoryPosition;
        mMemoryPosition += size;
    }
    if (size == 0) {
        return false;
    }
    // mpg123_feed copies the bytes, so the chunk on the stack need not outlive this call.
    return mpg123_feed(mpHandle, bytes, size) == MPG123_OK;
}

size_t OZAudioMP3Decoder::Read(int16_t* out, size_t maxFrames)
{
    if (mpHandle == nullptr || mChannels == 0) {
        return 0;
    }
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(mChannels);
    // mpg123_read counts in bytes: 1000 stereo frames are 4000 bytes.
    const size_t wanted = maxFrames * frameBytes;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    size_t total = 0;
    int idle = 0;
    while (total < wanted && !mAtEnd) {
        size_t done = 0;
        const int result = mpg123_read(mpHandle, bytes + total, wanted - total, &done);
        // Added before the result is examined, because mpg123 can deliver samples together with
        // MPG123_NEED_MORE or MPG123_DONE.
        total += done;
        if (done > 0) {
            idle = 0;
        }
        if (result == MPG123_OK) {
            if (done == 0 && ++idle > kMaxIdleCalls) {
                mAtEnd = true;
                mEndReason = "the decoder makes no progress";
            }
        } else if (result == MPG123_NEED_MORE) {
            if (!FeedMore()) {
                // Samples gathered so far are still returned; the next Read gives 0.
                mAtEnd = true;
            }
        } else if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(mpHandle, &rate, &channels, &encoding);
            // The first announcement after a Rewind comes through here too and passes when it
            // repeats the known format. A real change ends the stream, since frameBytes and the
            // rate found at opening would no longer fit.
            if (rate != mSampleRate || channels != mChannels || encoding != MPG123_ENC_SIGNED_16) {
                mAtEnd = true;
                mEndReason = "the stream changes its format";
            }
        } else if (result == MPG123_DONE) {
            mAtEnd = true;
        } else {
            mAtEnd = true;
            mEndReason = mpg123_strerror(mpHandle);
        }
    }
    // The decoder gives whole frames; a stray byte would shift every channel after it.
    return total / frameBytes;
}

size_t OZAudioMP3Decoder::Skip(size_t frames)
{
    int16_t scratch[4096];
    // Halved for stereo, the wider case: 4096 samples hold 2048 frames, and mono uses half of the
    // buffer. Skipping 5000 frames takes reads of 2048, 2048 and 904 when each is filled.
    const size_t framesPerRead = sizeof(scratch) / sizeof(scratch[0]) / 2;
    size_t skipped = 0;
    while (skipped < frames && !mAtEnd) {
        const size_t got = Read(scratch, std::min(framesPerRead, frames - skipped));
        if (got == 0) {
            break;
        }
        skipped += got;
    }
    return skipped;
}

bool OZAudioMP3Decoder::Rewind()
{
    if (!Reset()) {
        // Reset clears the end state before it can fail, so it is set again here to keep Read and
        // Skip off a half-made decoder.
        mAtEnd = true;
        mEndReason = "the MP3 decoder cannot be remade";
        return false;
    }
    return true;
}
