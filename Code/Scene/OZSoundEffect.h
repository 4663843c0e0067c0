#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector3.h"

#include <cstdint>

class OZSoundCache;
class OZSoundCacheInfo;

/// One OpenAL source of the sound manager's pool: its name and whether an
/// effect holds it.
struct OZOpenALSource {
    uint32_t mSource = 0;
    bool mFree = true;
};

/// One playing or waiting sound effect: a pool source playing a buffer made from
/// a decoded sound of the sound cache. Owned by whichever of the sound manager's
/// lists holds it; the manager releases it before deleting it (the destructor
/// releases what is still held). Main thread, with the manager's OpenAL context
/// current.
class OZSoundEffect {
public:
    /// Takes the first free source of the pool (none free: the effect has no
    /// source and stops there), acquires the decoded sound of `file` from the
    /// cache (none: stops there), makes a buffer of its samples and attaches it
    /// to the source, which loops, sits at the origin and is attenuated between 6
    /// and 12 units (rolloff 1). Nothing plays yet.
    OZSoundEffect(uint32_t id, const OZString& file, bool musicClass, float delay, OZArray<OZOpenALSource>& pool,
                  OZSoundCache& cache);
    ~OZSoundEffect();
    OZSoundEffect(const OZSoundEffect&) = delete;
    OZSoundEffect& operator=(const OZSoundEffect&) = delete;

    /// Whether the effect got both a source and a decoded sound (it may still
    /// play nothing: a file that did not decode has no samples).
    bool IsPlayable() const { return mpSource != nullptr && mpCacheInfo != nullptr; }
    /// With a decoded sound: stops the source, detaches and deletes the buffer,
    /// frees the source and releases the decoded sound. With only a source: frees
    /// it. Afterwards the effect holds nothing.
    void Release();
    /// Nothing while a delay remains; otherwise sets the gain and plays the
    /// source (from the start when it had stopped).
    void Start(float gain);
    /// Stops the source.
    void Stop();
    /// Sets the source's gain (negative counts as 0).
    void ApplyGain(float gain);
    /// Whether the source has stopped (played to its end, or was stopped after
    /// playing). A source that never played is not stopped.
    bool IsStopped() const;
    void SetPosition(const OZVector3& position);
    void SetLoop(bool loop);
    /// mVolume x mVariationVolume x the volume of the effect's class.
    float GetGain(float effectVolume, float musicVolume) const;

    const OZOpenALSource* GetSource() const { return mpSource; }
    const OZSoundCacheInfo* GetCacheInfo() const { return mpCacheInfo; }

    uint32_t mId;
    /// FNV-1a of the requested name: counts the copies of one sound.
    uint32_t mNameHash = 0;
    int32_t mPriority = 0;
    /// Seconds of scaled game time left before the effect starts.
    float mDelay;
    bool mLoop = false;
    /// Follows the music volume instead of the effect volume.
    bool mMusicClass;
    /// Per-effect volume (SetSoundVolume).
    float mVolume = 1.0f;
    /// Volume of the chosen variation.
    float mVariationVolume = 1.0f;

private:
    OZSoundCacheInfo* mpCacheInfo = nullptr;
    OZSoundCache* mpCache = nullptr;
    OZVector3 mPosition;
    uint32_t mBuffer = 0;
    OZOpenALSource* mpSource = nullptr;
};
