#include "Code/Core/OZCallbackTable.h"

#include "Code/Core/OZCallback.h"

OZCallbackTable::OZCallbackTable(void* sender) : mpSender(sender) {}

OZCallbackTable::~OZCallbackTable()
{
    for (auto& entry : *this) {
        if (entry.second != nullptr) {
            entry.second->DeleteAll();
        }
    }
    DeleteAll();
    mDoomed.DeleteAll();
    mpSender = nullptr;
}

void OZCallbackTable::AddCallback(OZCallback* callback, int eventId)
{
    if (callback == nullptr) {
        return;
    }
    OZArray<OZCallback*>*& list = (*this)[eventId];
    if (list == nullptr) {
        list = new OZArray<OZCallback*>;
    }
    list->Append(callback);
}

void OZCallbackTable::RemoveCallbacks(const void* target, int eventId)
{
    OZArray<OZCallback*>* list = Get(eventId, nullptr);
    if (list == nullptr) {
        return;
    }
    if (mFiringDepth > 0) {
        // A firing walks this list by index: erasing would shift the callbacks
        // behind the removed one and skip the next. Leave a gap instead, and
        // keep the callback alive until the firing is over (it may be the one
        // running now).
        for (size_t i = 0; i < list->Size(); ++i) {
            OZCallback* callback = (*list)[i];
            if (callback != nullptr && callback->IsTarget(target)) {
                (*list)[i] = nullptr;
                mDoomed.Append(callback);
                mHasGaps = true;
            }
        }
        return;
    }
    size_t kept = 0;
    for (size_t i = 0; i < list->Size(); ++i) {
        OZCallback* callback = (*list)[i];
        if (callback != nullptr && callback->IsTarget(target)) {
            delete callback;
        } else {
            (*list)[kept++] = callback;
        }
    }
    list->Resize(kept);
}

void OZCallbackTable::Fire(int eventId, const OZCallbackData* data)
{
    OZArray<OZCallback*>* list = Get(eventId, nullptr);
    if (list == nullptr) {
        return;
    }
    OZCallbackData senderData(mpSender != nullptr ? mpSender : this);
    const OZCallbackData* payload = data != nullptr ? data : &senderData;
    mFiringDepth += 1;
    // The length is read again after every call, so callbacks appended during
    // the firing are invoked in it too.
    for (size_t i = 0; i < list->Size(); ++i) {
        OZCallback* callback = (*list)[i];
        if (callback != nullptr) {
            callback->Invoke(payload);
        }
    }
    mFiringDepth -= 1;
    if (mFiringDepth == 0) {
        CloseGaps();
    }
}

void OZCallbackTable::CloseGaps()
{
    if (mHasGaps) {
        mHasGaps = false;
        for (auto& entry : *this) {
            OZArray<OZCallback*>* list = entry.second;
            if (list == nullptr) {
                continue;
            }
            size_t kept = 0;
            for (size_t i = 0; i < list->Size(); ++i) {
                if ((*list)[i] != nullptr) {
                    (*list)[kept++] = (*list)[i];
                }
            }
            list->Resize(kept);
        }
    }
    mDoomed.DeleteAll();
}

size_t OZCallbackTable::GetCallbackCount(int eventId) const
{
    const OZArray<OZCallback*>* list = Get(eventId, nullptr);
    if (list == nullptr) {
        return 0;
    }
    size_t count = 0;
    for (const OZCallback* callback : *list) {
        count += callback != nullptr ? 1 : 0;
    }
    return count;
}
