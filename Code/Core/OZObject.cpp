#include "Code/Core/OZObject.h"

#include "Code/Core/OZArray.h"
#include "Code/Core/OZMutex.h"

namespace {

// The deferred-release list and its lock. Built on first use and never
// destroyed, so that objects released during static destruction still find it.
struct DeferredReleases {
    OZMutex mLock;
    OZArray<OZObject*> mObjects;
};

DeferredReleases& Deferred()
{
    static DeferredReleases* deferred = new DeferredReleases;
    return *deferred;
}

// Built during static initialisation, before any second thread can exist.
[[maybe_unused]] const DeferredReleases& gDeferredAtStart = Deferred();

} // namespace

void OZObject::Release()
{
    if (--mRefCount == 0) {
        Cleanup();
        delete this;
    }
}

void OZObject::ReleaseLater()
{
    DeferredReleases& deferred = Deferred();
    OZMutex::ScopedLock guard(deferred.mLock);
    deferred.mObjects.Append(this);
}

void OZObject::ProcessDeferredReleases()
{
    DeferredReleases& deferred = Deferred();
    // The lock is recursive: a destructor that queues further releases takes it
    // again, and its entries are met by this walk, which reads the size anew.
    OZMutex::ScopedLock guard(deferred.mLock);
    for (size_t i = 0; i < deferred.mObjects.Size(); ++i) {
        OZObject* object = deferred.mObjects[i];
        if (object == nullptr) {
            continue;
        }
        deferred.mObjects[i] = nullptr;
        object->Release();
    }
    deferred.mObjects.Clear();
}

unsigned int OZObject::GetDeferredReleaseCount()
{
    DeferredReleases& deferred = Deferred();
    OZMutex::ScopedLock guard(deferred.mLock);
    return static_cast<unsigned int>(deferred.mObjects.Size());
}
