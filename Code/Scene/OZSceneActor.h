#pragma once

#include "Code/Core/OZSize.h"
#include "Code/Scene/OZActor.h"

/// The root actor of a scene; its size describes the scene's world ("Size"),
/// read by scene subclasses when they build their world. Its constructor keeps
/// the class key "OZActor"; the actor builder gives it its registered key.
class OZSceneActor : public OZActor {
public:
    OZSceneActor() = default;
    /// A copy for the class creator's Clone: the actor's copy and the size.
    OZSceneActor(const OZSceneActor& source) = default;

    /// The actor's keys, then "Size".
    void LoadFromInfo(OZActorInfo* info) override;

    const OZSize& GetSize() const { return mSize; }
    void SetSize(const OZSize& size) { mSize = size; }

private:
    OZSize mSize;
};

template <> struct OZParentClassOf<OZSceneActor> {
    using Type = OZActor;
};
