/*
 * Keeps an actor at its camera's position: the constructor copies the position and registers a
 * callback, and a message from that camera copies it again.
 */
#include "Code/Scene/OZCameraActor.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZCamera2D.h"

OZCameraActor::OZCameraActor(OZCamera2D* camera) : mpCamera(camera)
{
    if (camera != nullptr) {
        SetPosition3D(camera->GetPosition());
    }
    if (gpMessageMgr != nullptr) {
        mpListeningTo = gpMessageMgr;
        mpListeningTo->AddListener(OZMsg::CameraTransformModified(),
                                   OZMakeCallback(this, &OZCameraActor::OnCameraTransformModified));
    }
}

OZCameraActor::~OZCameraActor()
{
    // The comparison avoids calling a manager that has since been replaced or cleared.
    if (mpListeningTo != nullptr && mpListeningTo == gpMessageMgr) {
        mpListeningTo->RemoveListener(OZMsg::CameraTransformModified(), this);
    }
}

void OZCameraActor::OnCameraTransformModified(const OZCallbackData* data)
{
    // The sender is untyped, so the camera is cast to its OZCamera base before the addresses are
    // compared.
    if (mpCamera != nullptr && data != nullptr &&
        data->mpSender == static_cast<void*>(static_cast<OZCamera*>(mpCamera))) {
        SetPosition3D(mpCamera->GetPosition());
    }
    ApplyTransformToChildren();
}
