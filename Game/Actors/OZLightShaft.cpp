/*
 * Turns a light shaft according to where the camera stands horizontally. The shaft registers for
 * camera messages when it enters a scene and recomputes its rotation on each one, so it needs no
 * per-frame update.
 */
#include "Game/Actors/OZLightShaft.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZScene.h"

OZLightShaft::OZLightShaft()
{
    mClassKey = OZClassKeyOf<OZLightShaft>();
}

OZLightShaft::OZLightShaft(const OZLightShaft& source) : OZLevelActor(source), mFactor(source.mFactor) {}

OZLightShaft::~OZLightShaft()
{
    // Covers a shaft deleted while still registered, whose callback would otherwise point at a
    // dead object.
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::CameraTransformModified(), this);
    }
}

void OZLightShaft::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        info->GetValue(mFactor, "Factor");
    }
}

void OZLightShaft::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // The flag stops a second registration if the shaft is added again without being removed.
    if (gpMessageMgr != nullptr && !mListening) {
        gpMessageMgr->AddListener(OZMsg::CameraTransformModified(), OZMakeCallback(this, &OZLightShaft::OnCameraMoved));
        mListening = true;
    }
}

void OZLightShaft::OnRemovedFromScene(OZScene* scene)
{
    OZLevelActor::OnRemovedFromScene(scene);
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::CameraTransformModified(), this);
    }
    mListening = false;
}

void OZLightShaft::OnCameraMoved(const OZCallbackData* /*data*/)
{
    OZScene* scene = GetScene();
    if (scene == nullptr || scene->GetCamera() == nullptr) {
        return;
    }
    const float cameraX = scene->GetCamera()->GetPosition().x;
    // The angle is set, not accumulated: camera x 10, shaft x 4 and factor 0.05 give 0.3 radians
    // however often the message arrives.
    SetRotation(OZAngle((cameraX - GetWorldPosition().x) * mFactor, OZAngle::Radians));
    ApplyTransformToChildren();
}
