#pragma once

#include "Game/Actors/OZLevelActor.h"

/// A beam of light that leans with the camera: every camera move turns it by
/// its factor, in radians per unit of horizontal distance between the camera
/// and the shaft. Main thread.
class OZLightShaft : public OZLevelActor {
public:
    OZLightShaft();
    /// A copy for the class creator's Clone: the lean factor; it listens for
    /// the camera only once it is added to a scene.
    OZLightShaft(const OZLightShaft& source);
    ~OZLightShaft() override;

    /// The level actor's keys, then "Factor".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's, then the shaft listens for camera moves.
    void OnAddedToScene(OZScene* scene) override;
    /// The level actor's, then the listener goes.
    void OnRemovedFromScene(OZScene* scene) override;

    /// "CameraTransformModified": the rotation becomes (camera x - world x) x
    /// factor radians, applied at once to the shaft and its children.
    void OnCameraMoved(const OZCallbackData* data);

    float GetFactor() const { return mFactor; }

private:
    float mFactor = 0.0f;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZLightShaft> {
    using Type = OZLevelActor;
};
