#pragma once

class OZActor;
class OZCallbackData;
class OZMessageMgr;

/// The listener part of OZActorRef: for as long as it exists it listens for
/// "ActorDeleted" and forgets the actor when that one is deleted. Each object,
/// copies included, registers its own listener.
class OZActorRefBase {
public:
    /// Null when the actor has been deleted (or none was given).
    OZActor* GetActor() const { return mpActor; }

    void OnActorDeleted(const OZCallbackData* data);

protected:
    explicit OZActorRefBase(OZActor* actor);
    OZActorRefBase(const OZActorRefBase& other);
    /// Copies the actor; the listener stays this object's own.
    OZActorRefBase& operator=(const OZActorRefBase& other);
    ~OZActorRefBase();

    OZActor* mpActor;

private:
    void Listen();

    /// The message manager the listener is registered with.
    OZMessageMgr* mpListeningTo = nullptr;
};

/// How an object holds an actor it does not own: a T* that becomes null when
/// the actor is deleted. Check it for null before use. Main thread only.
template <typename T> class OZActorRef : public OZActorRefBase {
public:
    OZActorRef(T* actor = nullptr) : OZActorRefBase(actor) {}
    OZActorRef(const OZActorRef& other) = default;
    OZActorRef& operator=(const OZActorRef& other) = default;
    OZActorRef& operator=(T* actor)
    {
        mpActor = actor;
        return *this;
    }

    T* Get() const { return static_cast<T*>(mpActor); }
    T* operator->() const { return Get(); }
    operator T*() const { return Get(); }
};
