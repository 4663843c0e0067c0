#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/// An OpenAL output device with its one context. The default kind opens the
/// system's default output with a context of no attributes; the loopback kind
/// (the ALC_SOFT_loopback extension) plays nowhere and mixes into memory when
/// Render is called, sample-exact and as fast as the caller asks (tests, offline
/// capture). The sound manager opens the default kind at its first resume unless
/// it was handed a device. Main thread only.
class OZAudioDevice {
public:
    /// Opens the default output and makes a context on it (not made current).
    /// Null, with a log line, when no device opens.
    static std::unique_ptr<OZAudioDevice> OpenDefault();
    /// Opens a loopback device that mixes interleaved signed 16-bit samples at
    /// `sampleRate` Hz with `channels` channels (1 or 2), and makes its context
    /// (not made current). Null, with a log line, when OpenAL lacks the extension
    /// or the format.
    static std::unique_ptr<OZAudioDevice> OpenLoopback(int sampleRate, int channels);

    /// Destroys the context (made not current first when it is current) and
    /// closes the device. OpenAL objects still alive on the context are lost:
    /// delete them first.
    ~OZAudioDevice();
    OZAudioDevice(const OZAudioDevice&) = delete;
    OZAudioDevice& operator=(const OZAudioDevice&) = delete;

    /// Makes this device's context the current one; false when OpenAL refuses.
    bool MakeCurrent();
    /// Makes no context current.
    static void ClearCurrent();
    /// Whether this device's context is the current one.
    bool IsCurrent() const;

    bool IsLoopback() const;
    /// The mixing rate in Hz and the channel count of the output.
    int GetSampleRate() const;
    int GetChannels() const;

    /// Loopback only: mixes the next `frames` frames into `out` (frames x channels
    /// samples). False, leaving `out` alone, on a default device.
    bool Render(int16_t* out, int frames);
    /// Loopback only: the next `frames` frames, interleaved; empty on a default device.
    std::vector<int16_t> Render(int frames);

    /// Makes the device's context current for the life of the object, when it is
    /// not, and then puts back the context that was current before. A null
    /// device changes nothing.
    class ScopedCurrent {
    public:
        explicit ScopedCurrent(OZAudioDevice* device);
        ~ScopedCurrent();
        ScopedCurrent(const ScopedCurrent&) = delete;
        ScopedCurrent& operator=(const ScopedCurrent&) = delete;

    private:
        // The OpenAL context to put back (an ALCcontext), kept opaque here.
        void* mpPrevious = nullptr;
        bool mSwitched = false;
    };

private:
    struct Impl;
    explicit OZAudioDevice(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> mpImpl;
};
