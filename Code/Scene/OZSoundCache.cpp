/*
 * Decodes a sound file whole into memory and keeps its size, format and rate, which is what an
 * effect needs to fill an OpenAL buffer.
 */
#include "Code/Scene/OZSoundCache.h"

#include "Code/Core/OZLog.h"
#include "Code/System/OZAudioFile.h"

#include <string>

void OZSoundCacheInfo::Load()
{
    // A failed decode then leaves an empty entry, not the old samples.
    Unload();
    OZAudioFile::Samples samples;
    std::string error;
    if (!OZAudioFile::DecodeFile(mPath, samples, &error)) {
        OZLogOnce(OZLogLevel::Error, mPath + ":decode", "The sound %s plays nothing: %s", mPath.c_str(), error.c_str());
        return;
    }
    mSize = static_cast<uint32_t>(samples.GetByteSize());
    mFormat = samples.mChannels < 2 ? kFormatMono16 : kFormatStereo16;
    mSampleRate = samples.mSampleRate;
    mSamples = std::move(samples.mData);
}

void OZSoundCacheInfo::Unload()
{
    mSamples.clear();
    // clear alone would keep the memory reserved.
    mSamples.shrink_to_fit();
    mFormat = 0;
    mSize = 0;
    mSampleRate = 0;
}

OZSoundCache::OZSoundCache() : OZResourceCache<OZSoundCacheInfo>("caf", "Audio/SD/Sounds/")
{
    SetKeepLoaded(true);
}
