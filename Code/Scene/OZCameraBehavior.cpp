/*
 * Gives the neutral camera controller: a position goes straight to the camera, a target is ignored
 * and touches are declined, so a subclass overrides only what it wants to handle.
 */
#include "Code/Scene/OZCameraBehavior.h"

#include "Code/Core/OZVector3.h"
#include "Code/Scene/OZCamera.h"

OZCameraBehavior::OZCameraBehavior(OZCamera* camera, const OZHashKey& key) : mpCamera(camera), mKey(key) {}

void OZCameraBehavior::SetCameraPosition(const OZVector3& position)
{
    if (mpCamera != nullptr) {
        mpCamera->SetPosition3D(position);
    }
}

void OZCameraBehavior::SetTarget(const OZVector3&) {}

bool OZCameraBehavior::OnTouchBegan(OZInputEvent*)
{
    return false;
}

bool OZCameraBehavior::OnTouchMoved(OZInputEvent*)
{
    return false;
}

bool OZCameraBehavior::OnTouchEnded(OZInputEvent*)
{
    return false;
}
