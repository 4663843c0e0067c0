/*
 * Wraps one platform audio player for a music file. CreatePlayer must run before the track can
 * sound; until then, or when it fails, the player stays null and the other operations pass it by.
 * The pause flag is kept apart from the player, so it changes even without one.
 */
#include "Code/Scene/OZMusicTrack.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZAudioPlayer.h"

OZMusicTrack::OZMusicTrack(const OZString& name, bool loop) : mLoop(loop), mName(name) {}

OZMusicTrack::~OZMusicTrack() = default;

void OZMusicTrack::CreatePlayer()
{
    if (mPlayerCreated) {
        return;
    }
    // Set before the search, so a missing file is not looked for again.
    mPlayerCreated = true;
    OZString path;
    if (gpFileMgr == nullptr || !gpFileMgr->FindFile("Audio/SD/Music/" + mName + ".mp3", path)) {
        OZLogOnce(OZLogLevel::Warning, mName + ":music-missing", "No music file for the track %s", mName.c_str());
        return;
    }
    mpPlayer = OZAudioPlayer::Create(path);
    if (mpPlayer) {
        mpPlayer->SetNumberOfLoops(mLoop ? -1 : 0);
    }
}

void OZMusicTrack::Play(float volume)
{
    mPaused = false;
    if (!mpPlayer) {
        return;
    }
    mpPlayer->SetVolume(volume);
    // Volume 0 sets the level but starts nothing. SetVolume does not start the player later
    // either; that takes another Play.
    if (volume > 0.0f) {
        mpPlayer->Play();
    }
}

void OZMusicTrack::Pause()
{
    mPaused = true;
    if (mpPlayer) {
        mpPlayer->Pause();
    }
}

void OZMusicTrack::StopAndRewind()
{
    // The pause flag is left as it was.
    if (mpPlayer) {
        mpPlayer->Stop();
        mpPlayer->SetCurrentTime(0.0);
    }
}

void OZMusicTrack::SetVolume(float volume)
{
    if (mpPlayer) {
        mpPlayer->SetVolume(volume);
    }
}

bool OZMusicTrack::IsPlaying() const
{
    return mpPlayer && mpPlayer->IsPlaying();
}

double OZMusicTrack::GetCurrentTime() const
{
    return mpPlayer ? mpPlayer->GetCurrentTime() : 0.0;
}

void OZMusicTrack::Update()
{
    if (mpPlayer) {
        mpPlayer->Update();
    }
}
