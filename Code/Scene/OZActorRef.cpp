/*
 * Keeps a held, unowned actor pointer from dangling. Both constructors register this object's own
 * listener for the actor-deleted message, the handler nulls the pointer when the sender is the
 * held actor, and the destructor unregisters.
 */
#include "Code/Scene/OZActorRef.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZActor.h"

OZActorRefBase::OZActorRefBase(OZActor* actor) : mpActor(actor)
{
    Listen();
}

OZActorRefBase::OZActorRefBase(const OZActorRefBase& other) : mpActor(other.mpActor)
{
    Listen();
}

OZActorRefBase& OZActorRefBase::operator=(const OZActorRefBase& other)
{
    // Only the pointer changes: the registered callback is bound to this object and compares with
    // whatever mpActor holds when a message arrives.
    mpActor = other.mpActor;
    return *this;
}

OZActorRefBase::~OZActorRefBase()
{
    // A manager that is no longer the process's one may be gone already.
    if (mpListeningTo != nullptr && mpListeningTo == gpMessageMgr) {
        mpListeningTo->RemoveListener(OZMsg::ActorDeleted(), this);
    }
}

void OZActorRefBase::Listen()
{
    if (gpMessageMgr != nullptr) {
        mpListeningTo = gpMessageMgr;
        mpListeningTo->AddListener(OZMsg::ActorDeleted(), OZMakeCallback(this, &OZActorRefBase::OnActorDeleted));
    }
}

void OZActorRefBase::OnActorDeleted(const OZCallbackData* data)
{
    if (data != nullptr && mpActor != nullptr && data->mpSender == static_cast<void*>(mpActor)) {
        mpActor = nullptr;
    }
}
