#pragma once

#include "Code/Core/OZCacheInfo.h"
#include "Code/Core/OZResourceCache.h"

#include <cstdint>
#include <vector>

/// A decoded sound file, shared by the effects that play it: signed 16-bit PCM,
/// interleaved, in one block. A file that cannot be decoded still gives an entry,
/// without samples (size, format and rate 0), and one log line: effects made from
/// it play nothing. Always reports loaded.
class OZSoundCacheInfo : public OZCacheInfo {
public:
    /// The OpenAL formats of the samples (AL_FORMAT_MONO16, AL_FORMAT_STEREO16).
    static constexpr int kFormatMono16 = 0x1101;
    static constexpr int kFormatStereo16 = 0x1103;

    /// Decodes the file at mPath (the platform's audio-file reader).
    void Load() override;
    /// Frees the samples.
    void Unload() override;

    /// The samples; null when there are none.
    const int16_t* GetSamples() const { return mSamples.empty() ? nullptr : mSamples.data(); }
    bool HasSamples() const { return !mSamples.empty(); }
    /// kFormatMono16 (fewer than 2 channels) or kFormatStereo16; 0 without samples.
    int GetFormat() const { return mFormat; }
    /// Bytes of samples.
    uint32_t GetSize() const { return mSize; }
    /// Hz; 0 without samples.
    int GetSampleRate() const { return mSampleRate; }

private:
    std::vector<int16_t> mSamples;
    int mFormat = 0;
    uint32_t mSize = 0;
    int mSampleRate = 0;
};

/// The cache of decoded sound files: "Audio/SD/Sounds/" + name + ".caf", kept
/// loaded when no effect uses them until Purge (no reloading between the plays
/// of a level). No default entry, no lock: main thread only.
class OZSoundCache : public OZResourceCache<OZSoundCacheInfo> {
public:
    OZSoundCache();

    /// Calls `visit` with every filed entry, in name order (reports).
    template <typename Visit> void ForEachEntry(Visit visit) const
    {
        for (const auto& entry : mEntries) {
            visit(*entry.second);
        }
    }
};
