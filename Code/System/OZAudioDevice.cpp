/*
 * Opens an OpenAL device with one context, either on the system output or as a loopback that mixes
 * into the caller's memory, and switches which context is current. Both open functions close the
 * device themselves when a later step fails; once device and context are stored in an Impl, the
 * destructor releases them. Neither makes its context current, so a caller needs MakeCurrent or a
 * ScopedCurrent before issuing AL calls. The current context is state shared by all devices.
 */
#include "Code/System/OZAudioDevice.h"

#include "Code/Core/OZLog.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

struct OZAudioDevice::Impl {
    ALCdevice* mpDevice = nullptr;
    ALCcontext* mpContext = nullptr;
    bool mLoopback = false;
    int mSampleRate = 0;
    int mChannels = 2;
    // Set by OpenLoopback and null on a default device, which is why both Render overloads test
    // mLoopback before calling it.
    LPALCRENDERSAMPLESSOFT mpRender = nullptr;
};

namespace {

// The loopback entry points, looked up once through OpenAL itself.
struct LoopbackCalls {
    LPALCLOOPBACKOPENDEVICESOFT mpOpen = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT mpIsFormatSupported = nullptr;
    LPALCRENDERSAMPLESSOFT mpRender = nullptr;

    // Leaves the pointers null when the extension is absent, which IsComplete then reports.
    LoopbackCalls()
    {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
            return;
        }
        mpOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        mpIsFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        mpRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    }
    bool IsComplete() const { return mpOpen != nullptr && mpIsFormatSupported != nullptr && mpRender != nullptr; }
};

} // namespace

OZAudioDevice::OZAudioDevice(std::unique_ptr<Impl> impl) : mpImpl(std::move(impl)) {}

// The order matters: the context is released before it is destroyed, and it has to go before its
// device, since alcCloseDevice fails while a device still has contexts. A current context that
// belongs to another device is left alone.
OZAudioDevice::~OZAudioDevice()
{
    if (mpImpl->mpContext != nullptr) {
        if (alcGetCurrentContext() == mpImpl->mpContext) {
            alcMakeContextCurrent(nullptr);
        }
        alcDestroyContext(mpImpl->mpContext);
    }
    if (mpImpl->mpDevice != nullptr) {
        alcCloseDevice(mpImpl->mpDevice);
    }
}

std::unique_ptr<OZAudioDevice> OZAudioDevice::OpenDefault()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        OZLogOnce(OZLogLevel::Error, "OpenAL:default-device", "Could not open the default sound output device");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        OZLogError("Could not create an OpenAL context on the default sound output device");
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<Impl> impl(new Impl);
    impl->mpDevice = device;
    impl->mpContext = context;
    ALCint rate = 0;
    // The context was created without attributes, so the rate is the device's choice and has to be
    // read back.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    impl->mSampleRate = rate;
    return std::unique_ptr<OZAudioDevice>(new OZAudioDevice(std::move(impl)));
}

std::unique_ptr<OZAudioDevice> OZAudioDevice::OpenLoopback(int sampleRate, int channels)
{
    // Filled on the first loopback request; the result, a failed lookup included, is kept for the
    // rest of the process.
    static const LoopbackCalls calls;
    if (!calls.IsComplete()) {
        OZLogError("OpenAL has no loopback device (ALC_SOFT_loopback)");
        return nullptr;
    }
    if (sampleRate <= 0 || (channels != 1 && channels != 2)) {
        OZLogError("A loopback device of %d Hz and %d channels cannot be made", sampleRate, channels);
        return nullptr;
    }
    ALCdevice* device = calls.mpOpen(nullptr);
    if (device == nullptr) {
        OZLogError("Could not open an OpenAL loopback device");
        return nullptr;
    }
    const ALCenum layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    if (calls.mpIsFormatSupported(device, sampleRate, layout, ALC_SHORT_SOFT) != ALC_TRUE) {
        OZLogError("The OpenAL loopback device cannot mix %d Hz, %d channels, 16-bit", sampleRate, channels);
        alcCloseDevice(device);
        return nullptr;
    }
    // Key and value pairs, ended by 0. Render's int16_t buffers depend on ALC_SHORT_SOFT here, and
    // their length depends on the channel layout.
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        OZLogError("Could not create an OpenAL context on the loopback device");
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<Impl> impl(new Impl);
    impl->mpDevice = device;
    impl->mpContext = context;
    impl->mLoopback = true;
    impl->mSampleRate = sampleRate;
    impl->mChannels = channels;
    impl->mpRender = calls.mpRender;
    return std::unique_ptr<OZAudioDevice>(new OZAudioDevice(std::move(impl)));
}

bool OZAudioDevice::MakeCurrent()
{
    return alcMakeContextCurrent(mpImpl->mpContext) == ALC_TRUE;
}

void OZAudioDevice::ClearCurrent()
{
    alcMakeContextCurrent(nullptr);
}

bool OZAudioDevice::IsCurrent() const
{
    // Without the null test, a missing context would match the null that OpenAL reports when
    // nothing is current.
    return mpImpl->mpContext != nullptr && alcGetCurrentContext() == mpImpl->mpContext;
}

bool OZAudioDevice::IsLoopback() const
{
    return mpImpl->mLoopback;
}

int OZAudioDevice::GetSampleRate() const
{
    return mpImpl->mSampleRate;
}

int OZAudioDevice::GetChannels() const
{
    return mpImpl->mChannels;
}

bool OZAudioDevice::Render(int16_t* out, int frames)
{
    // Zero frames pass this test and count as success.
    if (!mpImpl->mLoopback || frames < 0 || out == nullptr) {
        return false;
    }
    mpImpl->mpRender(mpImpl->mpDevice, out, frames);
    return true;
}

std::vector<int16_t> OZAudioDevice::Render(int frames)
{
    std::vector<int16_t> samples;
    if (!mpImpl->mLoopback || frames <= 0) {
        return samples;
    }
    // One sample for each channel of a frame: 480 stereo frames need 960 samples, while the render
    // call below is given the 480.
    samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(mpImpl->mChannels));
    mpImpl->mpRender(mpImpl->mpDevice, samples.data(), frames);
    return samples;
}

OZAudioDevice::ScopedCurrent::ScopedCurrent(OZAudioDevice* device)
{
    // Both cases leave mSwitched false, so the destructor does nothing. A nested scope on the same
    // device therefore leaves the restoring to the outer one.
    if (device == nullptr || device->IsCurrent()) {
        return;
    }
    // Has to be read before MakeCurrent replaces it. It is null when nothing was current, and
    // putting that null back clears the current context again.
    mpPrevious = alcGetCurrentContext();
    mSwitched = device->MakeCurrent();
}

OZAudioDevice::ScopedCurrent::~ScopedCurrent()
{
    if (mSwitched) {
        alcMakeContextCurrent(static_cast<ALCcontext*>(mpPrevious));
    }
}
