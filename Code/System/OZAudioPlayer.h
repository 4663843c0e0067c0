#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class OZAudioMP3Decoder;

/// The audio player of music: plays one MP3 file, streamed (decoded a little at
/// a time with mpg123) into a queue of buffers on an OpenAL source of its own,
/// outside the sound manager's effect pool. It loops a given number of times,
/// pauses, stops, seeks and follows a volume, as the phone's player did.
///
/// The player makes its OpenAL objects on the context current when it is made,
/// and uses whatever context is current afterwards: the caller keeps that one
/// current while it calls the player (the sound manager does). Update feeds the
/// queue and must be called every frame while the player plays; the queue holds
/// kBufferCount x kBufferSeconds of sound, so frames may be that far apart before
/// the music stops for want of data (it then starts again where it ran dry).
/// Main thread only.
class OZAudioPlayer {
public:
    /// Buffers of the queue, and the seconds of sound each holds.
    static constexpr int kBufferCount = 4;
    static constexpr double kBufferSeconds = 0.25;

    /// A player of the MP3 file, stopped at time 0, volume 1, playing once.
    /// Null, with one log line naming the file, when it cannot be read, holds no
    /// MP3 audio, or OpenAL (on the current context) gives no source.
    static std::unique_ptr<OZAudioPlayer> Create(const std::string& path);
    /// Stops and deletes the source and buffers (on the current context).
    ~OZAudioPlayer();
    OZAudioPlayer(const OZAudioPlayer&) = delete;
    OZAudioPlayer& operator=(const OZAudioPlayer&) = delete;

    /// How often the file repeats after its first pass: -1 without end, 0 once.
    void SetNumberOfLoops(int loops);
    int GetNumberOfLoops() const { return mNumberOfLoops; }

    /// Gain 0 to 1 (clamped), applied at once.
    void SetVolume(float volume);
    float GetVolume() const { return mVolume; }

    /// Plays from the current time; true when it plays (false for a file that
    /// gives no samples from there).
    bool Play();
    /// Holds the sound where it is; Play continues from there.
    void Pause();
    /// Stops the sound and drops what was queued; the current time stays, so
    /// Play continues from there unless the time is set.
    void Stop();
    /// Whether it is playing (not paused, stopped or finished).
    bool IsPlaying() const { return mPlaying; }

    /// Seconds from the start of the file to the sound being heard now.
    double GetCurrentTime() const;
    /// Moves to the time (seconds, from 0); a playing player goes on from there.
    void SetCurrentTime(double seconds);

    /// Moves played buffers back to the decoder, queues new sound, and restarts
    /// the source when it ran dry. At the end of the last pass the player stops
    /// and goes back to time 0.
    void Update();

    int GetSampleRate() const;
    int GetChannels() const;
    /// The OpenAL source name (tests).
    uint32_t GetSource() const { return mSource; }

private:
    struct Queued {
        uint32_t mBuffer;
        /// Position in the file of the buffer's first frame.
        int64_t mStartFrame;
        int64_t mFrames;
    };

    OZAudioPlayer() = default;
    /// Queues decoded sound into every free buffer; false when nothing is queued
    /// and nothing more will come.
    void Fill();
    /// Unqueues the buffers the source has played.
    void ReclaimPlayed();
    /// Stops the source and unqueues every buffer.
    void DropQueue();
    /// Puts the decoder at a frame of the file.
    void Seek(int64_t frame);
    int64_t CurrentFrame() const;

    std::string mPath;
    std::unique_ptr<OZAudioMP3Decoder> mpDecoder;
    uint32_t mSource = 0;
    std::vector<uint32_t> mFreeBuffers;
    std::deque<Queued> mQueue;
    std::vector<int16_t> mScratch;
    int mNumberOfLoops = 0;
    /// Passes still to start after the current one (-1 without end).
    int mLoopsLeft = 0;
    float mVolume = 1.0f;
    bool mPlaying = false;
    /// The frame the next Play starts from while nothing is queued.
    int64_t mStartFrame = 0;
    /// The decoder's position in the file, in frames.
    int64_t mDecodeFrame = 0;
    /// Frames the current pass has given so far (a pass of none ends looping).
    int64_t mPassFrames = 0;
    /// The decoder is at the end of the last pass.
    bool mDecodeFinished = false;
};
