/*
 * Ties a source of a shared pool to a buffer filled from a cached sound, and gives them back
 * together. The constructor takes the source, then the sound, then the buffer, and stops at the
 * first of the two pointers it cannot get, so mpSource and mpCacheInfo tell Release how much there
 * is to undo.
 */
#include "Code/Scene/OZSoundEffect.h"

#include "Code/Scene/OZSoundCache.h"

#include <AL/al.h>

OZSoundEffect::OZSoundEffect(uint32_t id, const OZString& file, bool musicClass, float delay,
                             OZArray<OZOpenALSource>& pool, OZSoundCache& cache)
    : mId(id), mDelay(delay), mMusicClass(musicClass)
{
    for (size_t i = 0; i < pool.Size(); ++i) {
        if (pool[i].mFree) {
            pool[i].mFree = false;
            // This points into the pool's array, so the pool must not grow or be cleared while an
            // effect holds a source.
            mpSource = &pool[i];
            break;
        }
    }
    if (mpSource == nullptr) {
        return;
    }
    mpCacheInfo = cache.Acquire(file);
    if (mpCacheInfo == nullptr) {
        return;
    }
    mpCache = &cache;

    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    mBuffer = buffer;
    // A sound without samples keeps an empty buffer: its source stops as soon
    // as it plays.
    if (mpCacheInfo->HasSamples()) {
        alBufferData(buffer, mpCacheInfo->GetFormat(), mpCacheInfo->GetSamples(),
                     static_cast<ALsizei>(mpCacheInfo->GetSize()), mpCacheInfo->GetSampleRate());
    }
    const ALuint source = mpSource->mSource;
    alSourcei(source, AL_LOOPING, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // Under the inverse clamped model the sound manager sets, the gain is 1 up to 6 units, 6 / (6
    // + 3) = 0.67 at 9, and 6 / 12 = 0.5 from 12 on: it never fades to silence.
    alSourcef(source, AL_REFERENCE_DISTANCE, 6.0f);
    alSourcef(source, AL_MAX_DISTANCE, 12.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
}

OZSoundEffect::~OZSoundEffect()
{
    Release();
}

void OZSoundEffect::Release()
{
    // OpenAL refuses to delete a buffer that is still attached, hence stop, detach, delete. The
    // pointers are cleared, so a second call, such as the destructor's, does nothing.
    if (mpCacheInfo != nullptr) {
        if (mpSource != nullptr) {
            alSourceStop(mpSource->mSource);
            alSourcei(mpSource->mSource, AL_BUFFER, 0);
            mpSource->mFree = true;
            mpSource = nullptr;
        }
        ALuint buffer = mBuffer;
        alDeleteBuffers(1, &buffer);
        mBuffer = 0;
        mpCache->Release(mpCacheInfo);
        mpCacheInfo = nullptr;
        mpCache = nullptr;
    } else if (mpSource != nullptr) {
        mpSource->mFree = true;
        mpSource = nullptr;
    }
}

void OZSoundEffect::Start(float gain)
{
    if (mDelay > 0.0f || mpSource == nullptr) {
        return;
    }
    ApplyGain(gain);
    alSourcePlay(mpSource->mSource);
}

void OZSoundEffect::Stop()
{
    if (mpSource != nullptr) {
        alSourceStop(mpSource->mSource);
    }
}

void OZSoundEffect::ApplyGain(float gain)
{
    if (mpSource != nullptr) {
        alSourcef(mpSource->mSource, AL_GAIN, gain > 0.0f ? gain : 0.0f);
    }
}

bool OZSoundEffect::IsStopped() const
{
    if (mpSource == nullptr) {
        return true;
    }
    // Preset so that a query that fails reads as not stopped.
    ALint state = AL_INITIAL;
    alGetSourcei(mpSource->mSource, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

void OZSoundEffect::SetPosition(const OZVector3& position)
{
    mPosition = position;
    if (mpSource != nullptr) {
        alSource3f(mpSource->mSource, AL_POSITION, position.x, position.y, position.z);
    }
}

void OZSoundEffect::SetLoop(bool loop)
{
    mLoop = loop;
    if (mpSource != nullptr) {
        alSourcei(mpSource->mSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

float OZSoundEffect::GetGain(float effectVolume, float musicVolume) const
{
    // An effect at volume 1.0 with a variation at 0.5 and a class volume of 0.8 gets 0.4.
    return mVolume * mVariationVolume * (mMusicClass ? musicVolume : effectVolume);
}
