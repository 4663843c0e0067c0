#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector3.h"
#include "Code/System/OZAudioSession.h"
#include "Code/Scene/OZSoundEffect.h"

#include <cstdint>
#include <memory>
#include <random>

class OZAudioDevice;
class OZMusicTrack;
class OZSoundCache;
class OZSoundInfoMgr;
class OZSoundMgr;

/// Receives the audio session's interruptions for the sound manager: one that
/// begins suspends it, one that ends with exactly the should-resume option
/// resumes it. Registered while it lives.
class OZAudioObserver {
public:
    OZAudioObserver(OZAudioSession& session, OZSoundMgr& manager);
    ~OZAudioObserver();
    OZAudioObserver(const OZAudioObserver&) = delete;
    OZAudioObserver& operator=(const OZAudioObserver&) = delete;

    void HandleInterruption(OZAudioSession::InterruptionType type, unsigned options);

private:
    OZAudioSession& mSession;
    OZSoundMgr& mManager;
    int mObserverId;
};

/// Plays sound effects through OpenAL by the name of a sound info and owns the
/// music track. An effect gets an id (0 when nothing plays); a sound plays at
/// most its info's "MaxPlaybackCount" copies at once; when every source of the
/// pool (up to 32) is busy, a sound of higher priority takes the source of the
/// first live effect of the lowest lower priority; a random variation of the
/// sound is played (drawn from the manager's own generator, never from the
/// rand() that play draws from); effects and music follow separate volumes;
/// start delays count down in scaled game time (the frame clock's mode 0);
/// effects whose source stopped are freed by the next Update.
///
/// Nothing sounds before the first Resume, which sets up the audio session and
/// starts OpenAL (the default output, or the device handed in by SetDevice).
/// Suspend stops everything when the application resigns active or an
/// interruption begins; Resume restarts the music and the looping effects that
/// were playing. The manager keeps its OpenAL context current while it is active.
/// Main thread only.
class OZSoundMgr {
public:
    /// Most sources of the effect pool.
    static constexpr int kMaxSources = 32;

    /// Creates the sound-info manager and loads the info file "Sounds" into it
    /// (through gpFileMgr), registers for the session's interruptions and makes
    /// the sound cache. Inactive: every play returns 0 until the first Resume.
    OZSoundMgr();
    /// Releases every effect and the music, deletes the sources, then destroys
    /// the OpenAL context and device, the sound cache and the sound-info manager.
    ~OZSoundMgr();
    OZSoundMgr(const OZSoundMgr&) = delete;
    OZSoundMgr& operator=(const OZSoundMgr&) = delete;

    /// Hands the manager the device its first Resume starts OpenAL on, in place
    /// of the default output (a loopback device in tests and captures). Refused
    /// (false, logged) once OpenAL has started.
    bool SetDevice(std::unique_ptr<OZAudioDevice> device);
    /// The device OpenAL runs on; null before it starts.
    OZAudioDevice* GetDevice() const { return mpDevice.get(); }

    /// Plays the sound of the info name (a name without info is played as a
    /// file of that name, at most 5 copies, priority 0). `position` (copied; null:
    /// the default position) places the source; the music class follows the music
    /// volume; the effect starts after `delay` seconds of scaled game time.
    /// Returns the effect id, or 0 when inactive, at the sound's copy limit, when
    /// every source is busy with sounds of no lower priority, or when the sound
    /// has no file that the sound cache finds.
    uint32_t PlaySound(const OZString& name, bool loop, const OZVector3* position, bool musicClass, float delay);
    /// PlaySound of the effect class without delay.
    uint32_t PlayEffect(const OZString& name, bool loop = false, const OZVector3* position = nullptr);
    /// PlaySound looping, without position, of the music class, without delay.
    uint32_t PlayLoop(const OZString& name);
    /// A live effect stops: one still waiting for its delay is freed at once,
    /// one that played is freed by the next Update. A parked effect (suspended)
    /// will not restart. An unknown id does nothing.
    void StopSound(uint32_t id);
    /// The per-effect volume of a live effect, applied at once; unknown ids do nothing.
    void SetSoundVolume(uint32_t id, float volume);

    /// Volume of the effect class (0 to 1), re-applied to its live effects.
    void SetEffectVolume(float volume);
    float GetEffectVolume() const { return mEffectVolume; }
    /// Volume of the music class (0 to 1): the music track and the music-class
    /// effects. 0 stops and rewinds the track; above 0 starts a track that does
    /// not play (unless another program's audio plays).
    void SetMusicVolume(float volume);
    float GetMusicVolume() const { return mMusicVolume; }

    /// Once per frame (also while loading): counts down delays and starts the
    /// effects whose delay ran out, frees effects whose source stopped, and feeds
    /// the music player.
    void Update();
    /// The application resigns active or an interruption began: the music stops
    /// and rewinds, the session is deactivated, every effect stops; looping ones
    /// that were still playing are parked for the next Resume, the others freed.
    /// No OpenAL context is current afterwards.
    void Suspend();
    /// The application became active or an interruption ended: activates the
    /// session (on failure the manager stays inactive), starts OpenAL the first
    /// time, makes its context current, plays the music again from the start
    /// (unless paused or another program's audio plays) and restarts the parked
    /// effects under their ids.
    void Resume();

    /// Plays the looping track "Audio/SD/Music/" + name + ".mp3". The track that
    /// is current goes on unchanged when its name has the same hash and `force` is
    /// false; otherwise it is replaced. Asked for before the first Resume, the
    /// track starts at that Resume.
    void PlayMusic(const OZString& name, bool force);
    /// Pauses the track; it stays paused across a suspension.
    void PauseMusic();
    /// Continues the track from where it was paused (unless another program's
    /// audio plays; while inactive, at the next Resume).
    void ResumeMusic();
    /// The current track; null before the first PlayMusic.
    OZMusicTrack* GetMusic() const { return mpMusic.get(); }

    /// Writes the live effects and the sound cache's entries to the log.
    void DumpSounds() const;
    /// Unloads every decoded sound that no effect uses.
    void PurgeSoundCache();

    /// The position of effects played without one (initially the origin).
    void SetDefaultPosition(const OZVector3& position) { mDefaultPosition = position; }
    const OZVector3& GetDefaultPosition() const { return mDefaultPosition; }

    /// The session is active and OpenAL started.
    bool IsActive() const { return mActive; }
    /// Another program's audio was playing at the last resume.
    bool IsOtherAudioPlaying() const { return mOtherAudioPlaying; }
    /// Sources in the pool (0 before OpenAL starts).
    int GetSourceCount() const { return mSourceCount; }
    int GetFreeSourceCount() const;
    /// Live effects (playing, waiting for a delay, or stopped and not yet freed).
    size_t GetEffectCount() const { return mEffects.Size(); }
    /// The live effect of the id; null when it is not live.
    const OZSoundEffect* FindEffect(uint32_t id) const { return mEffects.Get(id, nullptr); }
    /// Effects parked by a suspension.
    size_t GetParkedEffectCount() const { return mParkedEffects.Size(); }
    bool IsParked(uint32_t id) const { return mParkedEffects.Contains(id); }

    OZSoundInfoMgr& GetInfoMgr() const { return *mpInfoMgr; }
    OZSoundCache& GetCache() const { return *mpCache; }
    /// The audio session the manager sets up at each resume.
    OZAudioSession& GetAudioSession() { return mSession; }

private:
    /// Reads whether other audio plays, sets the category and activates the
    /// session; false when the category or the activation is refused.
    bool SetUpAudioSession();
    /// Opens the device (unless one was handed in), makes its context current,
    /// chooses inverse-distance-clamped attenuation and fills the pool. Once; a
    /// failure to open a device is tried again at the next resume.
    void InitOpenAL();
    /// Up to kMaxSources sources, until OpenAL refuses one; returns how many.
    int GenerateSources();
    /// The next id that is neither 0 nor held by an effect.
    uint32_t NextId();
    /// Releases and deletes the effect.
    static void Free(OZSoundEffect* effect);
    /// Frees every discarded effect.
    void FreeDiscarded();
    /// Re-applies the gain of every live effect of the class whose source has not stopped.
    void ApplyClassGains(bool musicClass);
    float GainOf(const OZSoundEffect& effect) const { return effect.GetGain(mEffectVolume, mMusicVolume); }
    /// Makes the track's player once OpenAL runs.
    void PrepareMusic();

    bool mOtherAudioPlaying = false;
    OZDictionary<uint32_t, OZSoundEffect*> mEffects;
    std::unique_ptr<OZMusicTrack> mpMusic;
    OZVector3 mDefaultPosition;
    bool mActive = false;
    float mEffectVolume = 1.0f;
    float mMusicVolume = 1.0f;
    int32_t mSourceCount = 0;
    OZDictionary<uint32_t, OZSoundEffect*> mParkedEffects;
    OZDictionary<uint32_t, OZSoundEffect*> mDiscardedEffects;
    /// The OpenAL device with its context.
    std::unique_ptr<OZAudioDevice> mpDevice;
    bool mOpenALStarted = false;

    std::unique_ptr<OZSoundInfoMgr> mpInfoMgr;
    std::unique_ptr<OZSoundCache> mpCache;
    /// Never reallocated once filled: effects point at their entry.
    OZArray<OZOpenALSource> mSources;
    uint32_t mNextId = 1;
    /// Picks the variations. The manager's own: whether a sound plays at all
    /// follows the device's mix in real time (copies still sounding, sources
    /// busy), so drawing from the program's rand() would move the game's random
    /// sequence by how fast the frames ran.
    std::minstd_rand mVariationPicker;
    OZAudioSession mSession;
    std::unique_ptr<OZAudioObserver> mpObserver;
};

/// The process-wide sound manager, set by the game object; null before and after.
extern OZSoundMgr* gpSoundMgr;
