/*
 * Plays a decoded MP3 through a small ring of OpenAL buffers: Fill decodes into mScratch, loads a
 * free buffer and queues it on the source, and ReclaimPlayed returns heard buffers to
 * mFreeBuffers. mQueue mirrors the source's queue in order, which lets CurrentFrame turn the
 * source's offset into a place in the file. While mQueue is empty, mStartFrame holds that place; a
 * filled mQueue with mPlaying false is a pause. Decoding runs ahead of hearing, so mDecodeFrame
 * and mLoopsLeft describe the sound being queued, not the sound being heard.
 */
#include "Code/System/OZAudioPlayer.h"

#include "Code/Core/OZLog.h"
#include "Code/System/OZAudioMP3Decoder.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

std::unique_ptr<OZAudioPlayer> OZAudioPlayer::Create(const std::string& path)
{
    std::string error;
    std::unique_ptr<OZAudioMP3Decoder> decoder = OZAudioMP3Decoder::OpenFile(path, &error);
    if (!decoder) {
        OZLogOnce(OZLogLevel::Error, path + ":music", "The music %s cannot be played: %s", path.c_str(), error.c_str());
        return nullptr;
    }

    // From here an early return cleans up through the destructor, which skips a source still 0 and
    // an empty buffer list.
    std::unique_ptr<OZAudioPlayer> player(new OZAudioPlayer);
    player->mPath = path;
    player->mpDecoder = std::move(decoder);
    // Clears an older error, so that the check below sees only what alGenSources raised.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        OZLogError("The music %s cannot be played: OpenAL gives no source", path.c_str());
        return nullptr;
    }
    player->mSource = source;
    ALuint buffers[kBufferCount] = {};
    alGenBuffers(kBufferCount, buffers);
    if (alGetError() != AL_NO_ERROR) {
        OZLogError("The music %s cannot be played: OpenAL gives no buffers", path.c_str());
        return nullptr;
    }
    // Handed over only after the check, so the destructor never deletes names that were not
    // generated.
    player->mFreeBuffers.assign(buffers, buffers + kBufferCount);

    // Music is not placed in the world: it plays at the listener, unattenuated.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourcef(source, AL_GAIN, player->mVolume);

    // Rounded up to whole frames: 0.25 s at 22050 Hz is 5512.5, so 5513 frames, or 11026 samples
    // in stereo.
    const size_t framesPerBuffer = static_cast<size_t>(std::ceil(kBufferSeconds * player->mpDecoder->GetSampleRate()));
    player->mScratch.resize(framesPerBuffer * static_cast<size_t>(player->mpDecoder->GetChannels()));
    return player;
}

OZAudioPlayer::~OZAudioPlayer()
{
    if (mSource != 0) {
        // OpenAL refuses to delete a buffer that is still queued, so the queue is emptied into
        // mFreeBuffers before the source and then the buffers go.
        DropQueue();
        alDeleteSources(1, &mSource);
    }
    if (!mFreeBuffers.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(mFreeBuffers.size()), mFreeBuffers.data());
    }
}

int OZAudioPlayer::GetSampleRate() const
{
    return mpDecoder->GetSampleRate();
}

int OZAudioPlayer::GetChannels() const
{
    return mpDecoder->GetChannels();
}

void OZAudioPlayer::SetNumberOfLoops(int loops)
{
    mNumberOfLoops = loops < 0 ? -1 : loops;
    // The new count applies from the pass being decoded, which may be later than the one being
    // heard.
    mLoopsLeft = mNumberOfLoops;
}

void OZAudioPlayer::SetVolume(float volume)
{
    mVolume = std::min(1.0f, std::max(0.0f, volume));
    alSourcef(mSource, AL_GAIN, mVolume);
}

bool OZAudioPlayer::Play()
{
    if (mPlaying) {
        return true;
    }
    // A paused player still has its queue, so it skips this and keeps both its place and its
    // remaining loops.
    if (mQueue.empty()) {
        // Stopped or never started: decode from the current time.
        Seek(mStartFrame);
        mLoopsLeft = mNumberOfLoops;
    }
    Fill();
    // Happens when the start is at or past the end and no loops are left; with loops left, Fill
    // wraps to the start instead.
    if (mQueue.empty()) {
        return false;
    }
    alSourcePlay(mSource);
    mPlaying = true;
    return true;
}

void OZAudioPlayer::Pause()
{
    if (!mPlaying) {
        return;
    }
    alSourcePause(mSource);
    mPlaying = false;
}

void OZAudioPlayer::Stop()
{
    // The place must be read before DropQueue, because CurrentFrame needs the queue to work it
    // out.
    if (!mQueue.empty()) {
        mStartFrame = CurrentFrame();
    }
    DropQueue();
    mPlaying = false;
}

double OZAudioPlayer::GetCurrentTime() const
{
    return static_cast<double>(CurrentFrame()) / mpDecoder->GetSampleRate();
}

void OZAudioPlayer::SetCurrentTime(double seconds)
{
    // Both states are noted first, since DropQueue and the reset below erase them.
    const bool wasPlaying = mPlaying;
    const bool wasQueued = !mQueue.empty();
    DropQueue();
    mPlaying = false;
    mStartFrame = seconds > 0.0 ? static_cast<int64_t>(seconds * mpDecoder->GetSampleRate()) : 0;
    if (wasPlaying) {
        // The queue is empty now, so Play seeks to mStartFrame and also restores the full loop
        // count.
        Play();
    } else if (wasQueued) {
        // Paused: keep the new place ready, as a pause keeps its place.
        Seek(mStartFrame);
        Fill();
    }
}

void OZAudioPlayer::Update()
{
    if (!mPlaying) {
        return;
    }
    // Reclaiming comes first: Fill needs the free buffers, and a stopped source restarts at the
    // head of its queue, which would repeat sound already heard.
    ReclaimPlayed();
    Fill();
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        return;
    }
    if (!mQueue.empty()) {
        // The source ran dry between two updates: go on with what is queued now.
        alSourcePlay(mSource);
        return;
    }
    // The last pass has been heard: stopped, back at the start.
    mPlaying = false;
    mStartFrame = 0;
}

int64_t OZAudioPlayer::CurrentFrame() const
{
    if (mQueue.empty()) {
        return mStartFrame;
    }
    // The offset counts from the head of the source's queue, including played buffers not yet
    // reclaimed. Example across a loop: the queue holds 5900 frames starting at 44100, then a
    // buffer starting at 0. Offset 6000 passes the first buffer, leaves 100, and gives frame 100
    // of the new pass.
    ALint offset = 0;
    alGetSourcei(mSource, AL_SAMPLE_OFFSET, &offset);
    int64_t remaining = std::max<ALint>(offset, 0);
    for (const Queued& queued : mQueue) {
        if (remaining < queued.mFrames) {
            return queued.mStartFrame + remaining;
        }
        remaining -= queued.mFrames;
    }
    // The offset lies beyond all queued sound, so the answer is the end of the last buffer.
    return mQueue.back().mStartFrame + mQueue.back().mFrames;
}

void OZAudioPlayer::Seek(int64_t frame)
{
    mpDecoder->Rewind();
    // The decoder only moves forward, so a seek rewinds and decodes up to the frame. Skip returns
    // fewer frames when the file is shorter, which keeps mDecodeFrame within it.
    mDecodeFrame = static_cast<int64_t>(mpDecoder->Skip(static_cast<size_t>(std::max<int64_t>(frame, 0))));
    // Skipped frames count as part of the pass, so a seek right to the end can still loop.
    mPassFrames = mDecodeFrame;
    mDecodeFinished = false;
}

void OZAudioPlayer::Fill()
{
    const int channels = mpDecoder->GetChannels();
    const size_t framesPerBuffer = mScratch.size() / static_cast<size_t>(channels);
    const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    while (!mFreeBuffers.empty() && !mDecodeFinished) {
        // A buffer ends where a pass ends, so each knows its place in the file.
        const size_t frames = mpDecoder->Read(mScratch.data(), framesPerBuffer);
        // A read may give nothing at the end of a pass; the buffer then stays free for the next
        // one.
        if (frames > 0) {
            const ALuint buffer = mFreeBuffers.back();
            mFreeBuffers.pop_back();
            // OpenAL copies the samples, so mScratch can be reused on the next turn.
            alBufferData(buffer, format, mScratch.data(),
                         static_cast<ALsizei>(frames * static_cast<size_t>(channels) * sizeof(int16_t)),
                         mpDecoder->GetSampleRate());
            alSourceQueueBuffers(mSource, 1, &buffer);
            mQueue.push_back(Queued{buffer, mDecodeFrame, static_cast<int64_t>(frames)});
            mDecodeFrame += static_cast<int64_t>(frames);
            mPassFrames += static_cast<int64_t>(frames);
        }
        if (!mpDecoder->IsAtEnd()) {
            continue;
        }
        if (!mpDecoder->GetEndReason().empty()) {
            OZLogOnce(OZLogLevel::Warning, mPath + ":music-end", "The music %s ends early: %s", mPath.c_str(),
                      mpDecoder->GetEndReason().c_str());
        }
        // A pass that gave nothing would loop without end and without sound.
        if (mLoopsLeft == 0 || mPassFrames == 0) {
            mDecodeFinished = true;
            break;
        }
        // A count of -1 is left alone, which is what makes the looping endless.
        if (mLoopsLeft > 0) {
            --mLoopsLeft;
        }
        mpDecoder->Rewind();
        mDecodeFrame = 0;
        mPassFrames = 0;
    }
}

void OZAudioPlayer::ReclaimPlayed()
{
    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    // Buffers come off in the order they were queued, so the front of mQueue is the one OpenAL
    // releases.
    while (processed-- > 0 && !mQueue.empty()) {
        ALuint buffer = mQueue.front().mBuffer;
        alSourceUnqueueBuffers(mSource, 1, &buffer);
        mQueue.pop_front();
        mFreeBuffers.push_back(buffer);
    }
}

void OZAudioPlayer::DropQueue()
{
    alSourceStop(mSource);
    // A stopped source has played every buffer: all of them come off.
    while (!mQueue.empty()) {
        ALuint buffer = mQueue.front().mBuffer;
        alSourceUnqueueBuffers(mSource, 1, &buffer);
        mQueue.pop_front();
        mFreeBuffers.push_back(buffer);
    }
    // A source left with no queue is back in its first state, ready to be queued again.
    alSourcei(mSource, AL_BUFFER, 0);
}
