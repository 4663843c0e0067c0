#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// mpg123's decoder handle (mpg123_handle), kept out of this header.
struct mpg123_handle_struct;

/// Decodes an MP3 stream to signed 16-bit interleaved PCM with mpg123 in its
/// feed mode: the compressed bytes are handed to the decoder in small chunks as
/// it asks for them, from a file (streamed, never read whole) or from memory.
/// Gapless: the encoder's delay and padding (the LAME header) are trimmed, so a
/// looping track joins without a gap. The first audio frame fixes the rate and
/// channel count; a stream that changes them later ends there. One thread at a
/// time.
class OZAudioMP3Decoder {
public:
    /// Over a file. Null, with the reason in `error`, when the file cannot be
    /// opened or no MP3 audio frame is found in it.
    static std::unique_ptr<OZAudioMP3Decoder> OpenFile(const std::string& path, std::string* error = nullptr);
    /// Over a copy of the bytes; as OpenFile otherwise.
    static std::unique_ptr<OZAudioMP3Decoder> OpenMemory(const void* bytes, size_t size, std::string* error = nullptr);
    ~OZAudioMP3Decoder();
    OZAudioMP3Decoder(const OZAudioMP3Decoder&) = delete;
    OZAudioMP3Decoder& operator=(const OZAudioMP3Decoder&) = delete;

    /// Hz.
    int GetSampleRate() const { return mSampleRate; }
    /// 1 or 2.
    int GetChannels() const { return mChannels; }

    /// Decodes up to `maxFrames` frames into `out` (room for maxFrames x channels
    /// samples) and returns how many it wrote; fewer only at the end of the stream.
    size_t Read(int16_t* out, size_t maxFrames);
    /// Decodes and drops up to `frames` frames; returns how many were dropped.
    size_t Skip(size_t frames);
    /// Whether the stream has ended (its bytes are used up, it failed, or it
    /// changed its format).
    bool IsAtEnd() const { return mAtEnd; }
    /// Why the stream ended early, or empty.
    const std::string& GetEndReason() const { return mEndReason; }
    /// Starts again at the first frame; false when the decoder cannot be remade.
    bool Rewind();

private:
    OZAudioMP3Decoder() = default;
    bool Start(std::string* error);
    bool Reset();
    /// Hands the decoder the next chunk of bytes; false at the end of the input.
    bool FeedMore();
    void Close();

    mpg123_handle_struct* mpHandle = nullptr;
    FILE* mpFile = nullptr;
    std::vector<unsigned char> mMemory;
    size_t mMemoryPosition = 0;
    int mSampleRate = 0;
    int mChannels = 0;
    bool mAtEnd = false;
    std::string mEndReason;
};
