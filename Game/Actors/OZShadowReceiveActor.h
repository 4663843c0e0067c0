#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActor.h"

/// A surface that takes the level's cast shadows: a white quad of its size on
/// the draw layer "ShadowReceive", which the level scene draws when the root
/// actor enables shadow receivers. Main thread.
class OZShadowReceiveActor : public OZActor {
public:
    OZShadowReceiveActor();
    /// The size; the quad is made again when the copy enters a scene.
    OZShadowReceiveActor(const OZShadowReceiveActor& source);
    ~OZShadowReceiveActor() override;

    /// The actor's keys, then "Size".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's, then the receiving quad becomes the last child (once).
    void OnAddedToScene(OZScene* scene) override;

    const OZVector2& GetReceiverSize() const { return mReceiverSize; }

private:
    OZVector2 mReceiverSize;
    /// The receiving quad, a child once made (owned through the tree).
    OZActor* mpReceiver = nullptr;
};

template <> struct OZParentClassOf<OZShadowReceiveActor> {
    using Type = OZActor;
};
