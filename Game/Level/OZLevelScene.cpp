#include "Game/Level/OZLevelScene.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelMode.h"

namespace {

bool IsEditor()
{
    return gpGame != nullptr && gpGame->IsEditor();
}

float FrameDelta()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
}

} // namespace

OZLevelScene::OZLevelScene(const OZLevelScene& source) : OZScene(source) {}

OZZubbleActor* OZLevelScene::AddPlayerZubble()
{
    OZZubbleActor* zubble = OZZubbleActor::Create(static_cast<int>(mZubbles.Size()));
    if (zubble == nullptr) {
        return nullptr;
    }
    AddActor(zubble);
    mZubbles.Append(zubble);
    return zubble;
}

OZZubbleActor* OZLevelScene::GetZubble(size_t playerIndex) const
{
    return playerIndex < mZubbles.Size() ? mZubbles[playerIndex] : nullptr;
}

void OZLevelScene::Update()
{
    OZScene::Update();
    mLevelTime += FrameDelta();
    if (mTimeScaleEase.mDuration > 0.0f && gpFrameClock != nullptr) {
        gpFrameClock->SetTimeScale(mTimeScaleEase.Update(false));
    }
}

void OZLevelScene::SetCamBhv(int camBhv)
{
    if (camBhv == mCamBhv) {
        return;
    }
    mCamBhv = camBhv;
    if (camBhv == OZCamBhv::None) {
        ClearCameraBehavior();
        return;
    }
    const OZString* name = gpEnumRegistry != nullptr ? gpEnumRegistry->GetName("CamBhv", camBhv) : nullptr;
    // A value without a name selects no behaviour.
    SetCameraBehavior(name != nullptr ? OZHashKey(*name) : OZHashKey::Null);
}

void OZLevelScene::SetTimeScale(float scale, float duration)
{
    if (IsEditor() || mTimeScaleLocked || (gpLevelMode != nullptr && gpLevelMode->IsMultiplayerLevel())) {
        return;
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(scale == 1.0f ? OZGameMsg::TimeNormalized() : OZGameMsg::TimeSlowed());
    }
    if (gpFrameClock == nullptr) {
        return;
    }
    if (duration == 0.0f) {
        gpFrameClock->SetTimeScale(scale);
        mTimeScaleEase.mDuration = 0.0f;
        return;
    }
    const float from = gpFrameClock->GetTimeScale();
    mTimeScaleEase.Start(from, scale - from, duration);
}
