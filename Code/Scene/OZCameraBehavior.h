#pragma once

#include "Code/Core/OZHashKey.h"

class OZCamera;
class OZInputEvent;
class OZVector3;

/// A scene's camera controller: the scene files camera behaviours by key (and
/// owns them) and has at most one current, updated once a frame after the actor
/// updates and handed the touches no actor takes. No lock, no restart.
class OZCameraBehavior {
public:
    /// The camera is not owned.
    OZCameraBehavior(OZCamera* camera, const OZHashKey& key);
    virtual ~OZCameraBehavior() = default;
    OZCameraBehavior(const OZCameraBehavior&) = delete;
    OZCameraBehavior& operator=(const OZCameraBehavior&) = delete;

    virtual void Begin() {}
    virtual void End() {}
    virtual void Update() {}
    /// Moves the camera there (OZCamera::SetPosition3D).
    virtual void SetCameraPosition(const OZVector3& position);
    /// The point the behaviour follows; nothing here.
    virtual void SetTarget(const OZVector3& target);
    virtual bool OnTouchBegan(OZInputEvent* event);
    virtual bool OnTouchMoved(OZInputEvent* event);
    virtual bool OnTouchEnded(OZInputEvent* event);
    /// Read by the scene when a touch ends: true lets the scene give up the
    /// first-responder role (default true).
    virtual bool IsActive() { return true; }

    OZCamera* GetCamera() const { return mpCamera; }
    void SetCamera(OZCamera* camera) { mpCamera = camera; }
    /// The key it is filed under (set by OZScene::AddCameraBehavior).
    const OZHashKey& GetKey() const { return mKey; }
    void SetKey(const OZHashKey& key) { mKey = key; }

protected:
    OZCamera* mpCamera;
    OZHashKey mKey;
};
