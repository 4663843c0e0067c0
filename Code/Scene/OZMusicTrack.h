#pragma once

#include "Code/Core/OZString.h"

#include <memory>

class OZAudioPlayer;

/// The one music track of the sound manager: an MP3 file "Audio/SD/Music/" +
/// name + ".mp3" played by the platform's audio player. The player is made on
/// the first use once OpenAL runs (a track asked for before the first resume
/// waits for it); a name without a file, or a file that does not decode, gives a
/// track without player that never sounds (one log line). Every player
/// operation does nothing without a player. Main thread, with the sound
/// manager's OpenAL context current.
class OZMusicTrack {
public:
    /// Stores the name and the loop flag; not paused; no player yet.
    OZMusicTrack(const OZString& name, bool loop);
    /// Releases the player.
    ~OZMusicTrack();
    OZMusicTrack(const OZMusicTrack&) = delete;
    OZMusicTrack& operator=(const OZMusicTrack&) = delete;

    /// Makes the player once: resolves the file through the file manager's search
    /// folders and opens it, endless when looping, else once. Later calls do
    /// nothing. Needs a current OpenAL context.
    void CreatePlayer();
    /// Clears mPaused; sets the player's volume; plays when the volume is above 0.
    void Play(float volume);
    /// Sets mPaused and pauses the player.
    void Pause();
    /// Clears mPaused only (the next resume plays the track).
    void Unpause() { mPaused = false; }
    /// Stops the player and rewinds it to time 0.
    void StopAndRewind();
    void SetVolume(float volume);
    /// Whether the player plays.
    bool IsPlaying() const;
    /// Seconds into the file, 0 without a player.
    double GetCurrentTime() const;
    /// Feeds the player (the sound manager's update).
    void Update();

    const OZString& GetName() const { return mName; }
    bool IsLooping() const { return mLoop; }
    bool IsPaused() const { return mPaused; }
    /// Whether CreatePlayer has run.
    bool IsPlayerCreated() const { return mPlayerCreated; }
    /// The player; null without one.
    OZAudioPlayer* GetPlayer() const { return mpPlayer.get(); }

private:
    bool mLoop;
    bool mPaused = false;
    OZString mName;
    std::unique_ptr<OZAudioPlayer> mpPlayer;
    bool mPlayerCreated = false;
};
