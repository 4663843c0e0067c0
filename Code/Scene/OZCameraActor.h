#pragma once

#include "Code/Scene/OZActor.h"

class OZCallbackData;
class OZCamera2D;
class OZMessageMgr;

/// The actor that carries the scene camera's position into the actor tree, so
/// that actors attached to it follow the camera. It listens for
/// "CameraTransformModified": a move of its camera moves it, and any camera's
/// change applies the pending transforms of it and its direct children. Its
/// class key stays the actor's.
class OZCameraActor : public OZActor {
public:
    /// The camera is not owned (may be null); the actor starts at its position.
    explicit OZCameraActor(OZCamera2D* camera = nullptr);
    /// Stops listening, then the actor.
    ~OZCameraActor() override;

    OZCamera2D* GetCamera() const { return mpCamera; }
    void SetCamera(OZCamera2D* camera) { mpCamera = camera; }

    void OnCameraTransformModified(const OZCallbackData* data);

private:
    OZCamera2D* mpCamera;
    /// The message manager the listener is registered with.
    OZMessageMgr* mpListeningTo = nullptr;
};
