#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// The audio-file reader: decodes a whole sample file into signed 16-bit
/// interleaved PCM at the file's own rate and channel count. It reads the sound
/// effects' format, CAF, and WAV (the two told apart by their first bytes, not
/// the file name); every other format is refused before libsndfile sees it. The
/// bytes are read from memory, so a file and a buffer take the same path. Any
/// thread; no shared state.
class OZAudioFile {
public:
    /// The most decoded bytes one file may give (about six minutes of 44.1 kHz
    /// stereo); a file that claims more is refused rather than allocated.
    static constexpr size_t kMaxDecodedBytes = size_t(64) << 20;

    /// A decoded sound.
    struct Samples {
        /// frames x channels samples, interleaved.
        std::vector<int16_t> mData;
        /// 1 or 2.
        int mChannels = 0;
        /// Hz, above 0.
        int mSampleRate = 0;

        size_t GetFrameCount() const { return mChannels > 0 ? mData.size() / static_cast<size_t>(mChannels) : 0; }
        /// Bytes of mData.
        size_t GetByteSize() const { return mData.size() * sizeof(int16_t); }
    };

    /// Decodes the bytes. True with `out` filled; false with `out` emptied and
    /// the reason in `error` (when given) for bytes that are neither CAF nor WAV
    /// (the reason then names both), bytes that are no sound file, a file
    /// whose samples end before its header says (a truncated file), a file of no
    /// frames, more than two channels, or more than kMaxDecodedBytes.
    static bool Decode(const void* bytes, size_t size, Samples& out, std::string* error = nullptr);
    /// Reads the whole file and decodes it as Decode does; a file that cannot
    /// be read fails too.
    static bool DecodeFile(const std::string& path, Samples& out, std::string* error = nullptr);
};
