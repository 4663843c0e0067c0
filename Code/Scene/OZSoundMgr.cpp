/*
 * Plays effects and music through one OpenAL context and a pool of sources. A live effect is in
 * mEffects; Suspend moves loops to mParkedEffects, to be started again by Resume, and the rest to
 * mDiscardedEffects, to be freed. PlaySound adds effects and Update frees those whose source has
 * stopped. Resume also sets up the audio session, the device and the sources, so it has to succeed
 * before a sound can be heard. OpenAL works on the current context, so code that touches sources
 * or buffers needs the device's context made current first.
 */
#include "Code/Scene/OZSoundMgr.h"

#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZAudioDevice.h"
#include "Code/Scene/OZMusicTrack.h"
#include "Code/Scene/OZSoundCache.h"
#include "Code/Scene/OZSoundInfo.h"

#include <AL/al.h>

#include <cstdlib>
#include <random>

OZSoundMgr* gpSoundMgr = nullptr;

namespace {

/// The sound manager's own draws of variations. Whether a sound plays at all
/// (its copies still playing, free sources) follows the audio device's clock,
/// not the game's, so a draw from the process's generator would move the
/// game's random sequence by the audio's timing: seeded play would not repeat.
std::minstd_rand& VariationDraws()
{
    // Default-constructed, the generator starts from the standard's fixed seed, so each run draws
    // the same sequence.
    static std::minstd_rand draws;
    return draws;
}

} // namespace

OZAudioObserver::OZAudioObserver(OZAudioSession& session, OZSoundMgr& manager)
    : mSession(session), mManager(manager), mObserverId(0)
{
    mObserverId = mSession.AddInterruptionObserver(
        [this](OZAudioSession::InterruptionType type, unsigned options) { HandleInterruption(type, options); });
}

OZAudioObserver::~OZAudioObserver()
{
    // The registered callback holds this observer's address, so it has to go before the observer
    // does.
    mSession.RemoveInterruptionObserver(mObserverId);
}

void OZAudioObserver::HandleInterruption(OZAudioSession::InterruptionType type, unsigned options)
{
    if (type == OZAudioSession::InterruptionType::Began) {
        mManager.Suspend();
    } else if (type == OZAudioSession::InterruptionType::Ended && options == OZAudioSession::kOptionShouldResume) {
        // An interruption that ends without the resume option leaves the manager suspended until
        // Resume is called from elsewhere.
        mManager.Resume();
    }
}

OZSoundMgr::OZSoundMgr() : mpInfoMgr(new OZSoundInfoMgr), mpCache(new OZSoundCache)
{
    if (!mpInfoMgr->LoadFile("Sounds")) {
        OZLogWarning("No sound info file Sounds: sounds are played by their file names");
    }
    // Made last: from here on an interruption can call into the manager, which needs its other
    // members ready.
    mpObserver.reset(new OZAudioObserver(mSession, *this));
}

OZSoundMgr::~OZSoundMgr()
{
    // Goes first, so that no interruption reaches a manager that is half taken down.
    mpObserver.reset();
    {
        // Every OpenAL object goes while its context lives, so that no buffer
        // or source outlives it and every decoded sound is given back to the
        // cache before the cache goes.
        OZAudioDevice::ScopedCurrent current(mpDevice.get());
        // Effects go before the sources: Release stops a source, detaches its buffer and marks it
        // free in mSources.
        for (auto* list : {&mEffects, &mParkedEffects, &mDiscardedEffects}) {
            for (auto& entry : *list) {
                Free(entry.second);
            }
            list->Clear();
        }
        mpMusic.reset();
        for (OZOpenALSource& source : mSources) {
            ALuint name = source.mSource;
            alDeleteSources(1, &name);
        }
        mSources.Clear();
    }
    // Only after the scope above has closed, since it was given this device.
    mpDevice.reset();
    mpCache.reset();
    mpInfoMgr.reset();
}

bool OZSoundMgr::SetDevice(std::unique_ptr<OZAudioDevice> device)
{
    // Sources belong to the context they were made in, so the device cannot be exchanged once
    // InitOpenAL has made them.
    if (mOpenALStarted) {
        OZLogError("The sound manager already plays on a device; the new one is not used");
        return false;
    }
    mpDevice = std::move(device);
    return true;
}

int OZSoundMgr::GetFreeSourceCount() const
{
    int count = 0;
    for (const OZOpenALSource& source : mSources) {
        count += source.mFree ? 1 : 0;
    }
    return count;
}

uint32_t OZSoundMgr::NextId()
{
    // After a wrap-around 0 stays the answer for a sound that did not play,
    // and an id still held keeps its one effect.
    while (mNextId == 0 || mEffects.Contains(mNextId) || mParkedEffects.Contains(mNextId) ||
           mDiscardedEffects.Contains(mNextId)) {
        ++mNextId;
    }
    // With ids 1 and 2 held and the counter wrapped to 0, the loop above stops at 3, which is
    // returned, and 4 is tried next.
    return mNextId++;
}

// Takes the effect out of no list: the caller removes its entry before, or clears the whole list
// right after. The context must be current.
void OZSoundMgr::Free(OZSoundEffect* effect)
{
    effect->Release();
    delete effect;
}

void OZSoundMgr::FreeDiscarded()
{
    for (auto& entry : mDiscardedEffects) {
        Free(entry.second);
    }
    mDiscardedEffects.Clear();
}

// Returns 0 when the sound does not play, else an id that StopSound and SetSoundVolume accept
// while the effect is held. The limits are checked before an effect is built, so a refused sound
// takes no source and loads no file.
uint32_t OZSoundMgr::PlaySound(const OZString& name, bool loop, const OZVector3* position, bool musicClass, float delay)
{
    if (!mActive) {
        return 0;
    }
    OZAudioDevice::ScopedCurrent current(mpDevice.get());

    const OZSoundInfo* info = mpInfoMgr->FindInfo(name);
    const uint32_t nameHash = OZHashBytes(name.data(), name.size());
    // A name without an info is played as a file name, with the same limit and priority an info
    // has by default.
    const int32_t limit = info != nullptr ? info->GetMaxPlaybackCount() : 5;
    const int32_t priority = info != nullptr ? info->GetPriority() : 0;
    // A sound without variations plays nothing: it must not take a source either.
    if (info != nullptr && info->GetVariations().IsEmpty()) {
        return 0;
    }

    int32_t copies = 0;
    OZSoundEffect* candidate = nullptr;
    // One pass counts the copies and finds the effect to give up. Waiting copies count too, as do
    // finished ones until Update frees them. The candidate is the first of the lowest priority
    // strictly below the new one: with 3, 1 and 1 playing, a sound of priority 2 displaces the
    // first 1, while a sound of priority 1 displaces none.
    for (auto& entry : mEffects) {
        OZSoundEffect* effect = entry.second;
        if (effect->mNameHash == nameHash && ++copies >= limit) {
            return 0;
        }
        if (effect->mPriority < priority && (candidate == nullptr || effect->mPriority < candidate->mPriority)) {
            candidate = effect;
        }
    }

    // Each live effect holds one source, so the list's size stands for the sources in use. If
    // GenerateSources made none, even an empty list is full and nothing can be displaced, so the
    // sound is refused here.
    if (mEffects.Size() >= static_cast<size_t>(mSourceCount)) {
        if (candidate == nullptr) {
            return 0;
        }
        candidate->mDelay = 0.0f;
        candidate->Stop();
        // Removed while its id can still be read, then freed, which puts its source back in the
        // pool for the new effect to take.
        mEffects.Remove(candidate->mId);
        Free(candidate);
    }

    const uint32_t id = NextId();
    OZSoundEffect* effect = nullptr;
    if (info != nullptr) {
        // The list is not empty, as checked above, so the remainder is defined: a draw of 48271
        // among 3 variations picks index 1.
        const OZArray<OZSoundInfo::VariationData*>& variations = info->GetVariations();
        const OZSoundInfo::VariationData* variation =
            variations[static_cast<size_t>(VariationDraws()()) % variations.Size()];
        effect = new OZSoundEffect(id, variation->mFile, musicClass, delay, mSources, *mpCache);
        effect->mVariationVolume = variation->mVolume;
    } else {
        effect = new OZSoundEffect(id, name, musicClass, delay, mSources, *mpCache);
    }
    effect->mNameHash = nameHash;
    effect->mPriority = priority;
    if (!effect->IsPlayable()) {
        Free(effect);
        return 0;
    }

    // The constructor left the source looping at the origin, so both are set before it starts.
    // With a delay, Start does nothing yet and Update starts the effect later.
    effect->SetPosition(position != nullptr ? *position : mDefaultPosition);
    effect->SetLoop(loop);
    effect->Start(GainOf(*effect));
    mEffects.Set(id, effect);
    return id;
}

uint32_t OZSoundMgr::PlayEffect(const OZString& name, bool loop, const OZVector3* position)
{
    return PlaySound(name, loop, position, false, 0.0f);
}

uint32_t OZSoundMgr::PlayLoop(const OZString& name)
{
    // Counts as music, so its loudness follows the music volume although it is played as an
    // effect.
    return PlaySound(name, true, nullptr, true, 0.0f);
}

void OZSoundMgr::StopSound(uint32_t id)
{
    if (OZSoundEffect* effect = mEffects.Get(id, nullptr)) {
        OZAudioDevice::ScopedCurrent current(mpDevice.get());
        if (effect->mDelay > 0.0f) {
            // Its source never played, and stopping a source in its first state
            // leaves it there: Update would never see it stop. Free it now.
            mEffects.Remove(id);
            Free(effect);
            return;
        }
        effect->mDelay = 0.0f;
        // The effect stays in the list; the next Update finds its source stopped and frees it.
        effect->Stop();
        return;
    }
    // Parked effects exist while suspended, when Suspend has left no context current. The effect
    // is only moved here, which keeps Resume from starting it, and is freed by FreeDiscarded.
    if (OZSoundEffect* parked = mParkedEffects.Remove(id)) {
        mDiscardedEffects.Set(id, parked);
    }
}

void OZSoundMgr::SetSoundVolume(uint32_t id, float volume)
{
    // Only live effects are looked up: the id of a parked or finished one changes nothing.
    OZSoundEffect* effect = mEffects.Get(id, nullptr);
    if (effect == nullptr) {
        return;
    }
    OZAudioDevice::ScopedCurrent current(mpDevice.get());
    effect->mVolume = volume;
    effect->ApplyGain(GainOf(*effect));
}

void OZSoundMgr::ApplyClassGains(bool musicClass)
{
    OZAudioDevice::ScopedCurrent current(mpDevice.get());
    for (auto& entry : mEffects) {
        OZSoundEffect* effect = entry.second;
        // A waiting effect's source has not played, so it does not count as stopped and gets the
        // gain too.
        if (effect->mMusicClass == musicClass && !effect->IsStopped()) {
            effect->ApplyGain(GainOf(*effect));
        }
    }
}

void OZSoundMgr::SetEffectVolume(float volume)
{
    mEffectVolume = volume;
    ApplyClassGains(false);
}

void OZSoundMgr::SetMusicVolume(float volume)
{
    mMusicVolume = volume;
    if (mpMusic) {
        OZAudioDevice::ScopedCurrent current(mpDevice.get());
        mpMusic->SetVolume(volume);
        // Silence stops the track instead of playing it unheard, so raising the volume again
        // starts it from the beginning.
        if (volume <= 0.0f) {
            mpMusic->StopAndRewind();
        } else if (!mpMusic->IsPlaying() && !mOtherAudioPlaying && mActive) {
            mpMusic->Play(volume);
        }
    }
    ApplyClassGains(true);
}

void OZSoundMgr::Update()
{
    OZAudioDevice::ScopedCurrent current(mpDevice.get());
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    // The ids are gathered first, since removing entries inside the loop would change the list
    // being walked.
    OZArray<uint32_t> stopped;
    for (auto& entry : mEffects) {
        OZSoundEffect* effect = entry.second;
        if (effect->mDelay > 0.0f) {
            // A delay of 0.05 with frames of 0.03 leaves 0.02, then -0.01, and the effect starts
            // in the second frame. Without a frame clock dt is 0 and the effect keeps waiting.
            effect->mDelay -= dt;
            if (effect->mDelay <= 0.0f) {
                effect->Start(GainOf(*effect));
            }
        } else if (effect->IsStopped()) {
            stopped.Append(entry.first);
        }
    }
    for (uint32_t id : stopped) {
        Free(mEffects.Remove(id));
    }
    if (mActive && mpMusic) {
        mpMusic->Update();
    }
}

void OZSoundMgr::Suspend()
{
    if (!mActive) {
        return;
    }
    mActive = false;
    // Made current for the stops and frees below; the end of the method clears it, so that none
    // stays current while suspended.
    if (mpDevice) {
        mpDevice->MakeCurrent();
    }
    if (mpMusic) {
        mpMusic->StopAndRewind();
    }
    mSession.SetActive(false);
    for (auto& entry : mEffects) {
        OZSoundEffect* effect = entry.second;
        // The state is read before the stop: afterwards every source has stopped.
        const bool wasStopped = effect->IsStopped();
        // Start refuses an effect with a delay left. A loop that was still waiting is parked
        // without one, so Resume plays it at once.
        effect->mDelay = 0.0f;
        effect->Stop();
        // Only loops that had not stopped come back. One-shot sounds are given up even when cut
        // off midway, and so is a loop that StopSound had stopped but Update had not yet freed.
        OZDictionary<uint32_t, OZSoundEffect*>& list =
            effect->mLoop && !wasStopped ? mParkedEffects : mDiscardedEffects;
        // Setting over an entry of the same id would lose the pointer to the effect it held.
        if (OZSoundEffect* replaced = list.Remove(entry.first)) {
            Free(replaced);
        }
        list.Set(entry.first, effect);
    }
    // Drops the entries only: their effects now belong to the other two lists.
    mEffects.Clear();
    FreeDiscarded();
    OZAudioDevice::ClearCurrent();
}

void OZSoundMgr::Resume()
{
    if (mActive) {
        return;
    }
    // If the session fails, the manager stays suspended and the parked effects stay where they
    // are, so a later Resume can try again.
    mActive = SetUpAudioSession();
    if (!mActive) {
        OZLogOnce(OZLogLevel::Warning, "SoundMgr:session", "The audio session could not be activated: no sound");
        return;
    }
    InitOpenAL();
    if (mpDevice) {
        mpDevice->MakeCurrent();
    }
    PrepareMusic();
    if (mpMusic && !mOtherAudioPlaying && !mpMusic->IsPaused()) {
        mpMusic->Play(mMusicVolume);
    }
    for (auto& entry : mParkedEffects) {
        if (OZSoundEffect* replaced = mEffects.Remove(entry.first)) {
            Free(replaced);
        }
        mEffects.Set(entry.first, entry.second);
        // A parked effect kept its source and buffer, so it needs no loading; a stopped source
        // plays from its beginning.
        entry.second->Start(GainOf(*entry.second));
    }
    mParkedEffects.Clear();
    // Frees what StopSound moved here during the suspension, now that a context is current again.
    FreeDiscarded();
}

bool OZSoundMgr::SetUpAudioSession()
{
    // Linux has one answer for both of the phone's questions (the other-audio
    // flag of old systems and the silence hint of newer ones).
    mOtherAudioPlaying = mSession.GetSecondaryAudioShouldBeSilencedHint();
    // Ambient mixes with the audio of other applications, SoloAmbient silences it. The category is
    // set before the session becomes active.
    const OZAudioSession::Category category =
        mOtherAudioPlaying ? OZAudioSession::Category::Ambient : OZAudioSession::Category::SoloAmbient;
    if (!mSession.SetCategory(category)) {
        return false;
    }
    return mSession.SetActive(true);
}

void OZSoundMgr::InitOpenAL()
{
    // Set only at the end, so after a failure the next Resume tries again, while later ones leave
    // the running device alone.
    if (mOpenALStarted) {
        return;
    }
    if (!mpDevice) {
        mpDevice = OZAudioDevice::OpenDefault();
        if (!mpDevice) {
            return;
        }
    }
    if (!mpDevice->MakeCurrent()) {
        OZLogError("The sound device's OpenAL context cannot be made current: no sound");
        return;
    }
    // The reference and maximum distances that effects set on their sources take effect through
    // this model.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    mSourceCount = GenerateSources();
    mOpenALStarted = true;
}

int OZSoundMgr::GenerateSources()
{
    // Clears an error left from before, which the first check in the loop would take for a failure
    // of alGenSources.
    alGetError();
    // Stops at kMaxSources or at the first source OpenAL refuses; what was made until then is the
    // pool. It is filled before effects exist, because they keep pointers into the array.
    while (mSources.Size() < static_cast<size_t>(kMaxSources)) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        OZOpenALSource entry;
        entry.mSource = source;
        entry.mFree = true;
        mSources.Append(entry);
    }
    return static_cast<int>(mSources.Size());
}

void OZSoundMgr::PrepareMusic()
{
    // A track chosen before OpenAL started has no player yet. Resume calls this again, and a
    // player that exists is kept.
    if (mpMusic && mOpenALStarted && !mpMusic->IsPlayerCreated()) {
        OZAudioDevice::ScopedCurrent current(mpDevice.get());
        mpMusic->CreatePlayer();
        mpMusic->SetVolume(mMusicVolume);
    }
}

void OZSoundMgr::PlayMusic(const OZString& name, bool force)
{
    OZAudioDevice::ScopedCurrent current(mpDevice.get());
    if (mpMusic) {
        // Asking for the current track again changes nothing unless forced: it neither restarts
        // nor unpauses it.
        if (!force && OZHashBytes(mpMusic->GetName().data(), mpMusic->GetName().size()) ==
                          OZHashBytes(name.data(), name.size())) {
            return;
        }
        mpMusic->StopAndRewind();
        mpMusic.reset();
    }
    mpMusic.reset(new OZMusicTrack(name, true));
    PrepareMusic();
    mpMusic->SetVolume(mMusicVolume);
    // Before the first resume, or while suspended, the track waits for the
    // next resume, which plays it.
    if (!mOtherAudioPlaying && mMusicVolume > 0.0f && mActive) {
        mpMusic->Play(mMusicVolume);
    }
}

void OZSoundMgr::PauseMusic()
{
    if (mpMusic) {
        OZAudioDevice::ScopedCurrent current(mpDevice.get());
        mpMusic->Pause();
    }
}

void OZSoundMgr::ResumeMusic()
{
    if (!mpMusic || mOtherAudioPlaying) {
        return;
    }
    if (!mActive) {
        // No sound while inactive: the next resume plays the track.
        mpMusic->Unpause();
        return;
    }
    OZAudioDevice::ScopedCurrent current(mpDevice.get());
    mpMusic->Play(mMusicVolume);
}

void OZSoundMgr::DumpSounds() const
{
    // Reads stored fields only and asks OpenAL nothing, so it needs no current context.
    OZLogInfo("Sounds: %zu live effects, %zu parked, %d of %d sources free", mEffects.Size(), mParkedEffects.Size(),
              GetFreeSourceCount(), mSourceCount);
    for (const auto& entry : mEffects) {
        const OZSoundEffect* effect = entry.second;
        const OZSoundCacheInfo* sound = effect->GetCacheInfo();
        OZLogInfo("  effect %u: %s, priority %d, delay %.3f, %s, volume %.2f", entry.first,
                  sound != nullptr ? sound->GetName().c_str() : "-", effect->mPriority, effect->mDelay,
                  effect->mLoop ? "looping" : "once", effect->mVolume);
    }
    OZLogInfo("Sound cache: %zu decoded sounds", mpCache->GetEntryCount());
    mpCache->ForEachEntry([](const OZSoundCacheInfo& sound) {
        OZLogInfo("  %s: %u bytes at %d Hz, %d users", sound.GetName().c_str(), sound.GetSize(), sound.GetSampleRate(),
                  sound.GetRefCount());
    });
}

void OZSoundMgr::PurgeSoundCache()
{
    // Sounds that no effect uses stay decoded until this is called; playing one afterwards decodes
    // its file again.
    mpCache->Purge();
}
