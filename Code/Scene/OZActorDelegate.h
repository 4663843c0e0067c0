#pragma once

class OZActor;

/// An observer of one actor's children and transform, set by the actor's
/// owner (not owned by the actor). Main thread only.
class OZActorDelegate {
public:
    virtual ~OZActorDelegate() = default;
    virtual void WillAddChild(OZActor* parent, OZActor* child) = 0;
    virtual void DidAddChild(OZActor* parent, OZActor* child) = 0;
    virtual void WillRemoveChild(OZActor* parent, OZActor* child) = 0;
    virtual void DidRemoveChild(OZActor* parent, OZActor* child) = 0;
    /// After each transform pass that found the actor dirty.
    virtual void DidUpdateTransform(OZActor* actor) = 0;
};
