#include "Code/Core/OZMessageMgr.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMutex.h"

OZMessageMgr* gpMessageMgr = nullptr;

OZMessageMgr::CallbackData::~CallbackData()
{
    mTargetIndices.DeleteAll();
    mCallbacks.DeleteAll();
    mDoomed.DeleteAll();
}

OZMessageMgr::OZMessageMgr() : mpLock(new OZMutex) {}

OZMessageMgr::~OZMessageMgr()
{
    mRecords.DeleteAll();
    for (DelayedMessageData& entry : mQueue) {
        delete entry.mpData;
        entry.mpData = nullptr;
    }
    mQueue.Clear();
}

void OZMessageMgr::AddListener(const OZHashKey& key, OZCallback* callback)
{
    if (callback == nullptr) {
        return;
    }
    OZMutex::ScopedLock guard(*mpLock);
    CallbackData*& record = mRecords[key];
    if (record == nullptr) {
        record = new CallbackData;
    }
    unsigned int index = static_cast<unsigned int>(record->mCallbacks.Size());
    record->mCallbacks.Append(callback);
    OZArray<unsigned int>*& indices = record->mTargetIndices[callback->GetTarget()];
    if (indices == nullptr) {
        indices = new OZArray<unsigned int>;
    }
    indices->Append(index);
}

void OZMessageMgr::RemoveListener(const OZHashKey& key, const void* target)
{
    OZCallback* removed = nullptr;
    {
        OZMutex::ScopedLock guard(*mpLock);
        CallbackData* record = mRecords.Get(key, nullptr);
        if (record == nullptr) {
            return;
        }
        auto entry = record->mTargetIndices.Find(const_cast<void*>(target));
        if (entry == record->mTargetIndices.End()) {
            return;
        }
        OZArray<unsigned int>* indices = entry->second;
        unsigned int index = (*indices)[0];
        indices->Erase(0);
        if (indices->IsEmpty()) {
            delete indices;
            record->mTargetIndices.Erase(entry);
        }
        if (index >= record->mCallbacks.Size()) {
            return;
        }
        removed = record->mCallbacks[index];
        record->mCallbacks[index] = nullptr;
        record->mRemovedCount += 1;
        if (record->mDeliveryDepth > 0) {
            // A delivery of this key may hold the pointer (on another thread, or
            // further up this one's stack): delete it when the delivery ends.
            record->mDoomed.Append(removed);
            removed = nullptr;
        }
    }
    delete removed;
}

void OZMessageMgr::PostMessage(const OZHashKey& key, OZCallbackData* data, int flags)
{
    if ((flags & Immediate) != 0) {
        Deliver(key, data);
        return;
    }
    OZMutex::ScopedLock guard(*mpLock);
    DelayedMessageData entry;
    entry.mKey = key;
    entry.mpData = data;
    mQueue.Append(entry);
}

void OZMessageMgr::Deliver(const OZHashKey& key, OZCallbackData* data)
{
    const OZCallbackData* payload = data != nullptr ? data : &OZMessageData::Empty();
    CallbackData* record = nullptr;
    size_t count = 0;
    {
        OZMutex::ScopedLock guard(*mpLock);
        record = mRecords.Get(key, nullptr);
        if (record != nullptr) {
            count = record->mCallbacks.Size();
            record->mDeliveryDepth += 1;
        }
    }
    if (record != nullptr) {
        // Newest first. Listeners registered meanwhile sit at `count` and above
        // and do not hear this delivery; removed ones leave null slots and are
        // skipped. Each slot is read afresh because the list may have grown
        // (and moved) while a listener ran.
        for (size_t i = count; i-- > 0;) {
            OZCallback* callback = nullptr;
            {
                OZMutex::ScopedLock guard(*mpLock);
                if (i < record->mCallbacks.Size()) {
                    callback = record->mCallbacks[i];
                }
            }
            if (callback != nullptr) {
                callback->Invoke(payload);
            }
        }
        OZArray<OZCallback*> doomed;
        {
            OZMutex::ScopedLock guard(*mpLock);
            record->mDeliveryDepth -= 1;
            if (record->mDeliveryDepth == 0 && !record->mDoomed.IsEmpty()) {
                doomed = record->mDoomed;
                record->mDoomed.Clear();
            }
        }
        doomed.DeleteAll();
    }
    delete data;
}

void OZMessageMgr::Compact(CallbackData& record)
{
    for (auto& entry : record.mTargetIndices) {
        entry.second->Clear();
    }
    OZArray<OZCallback*> compacted(static_cast<unsigned>(record.mCallbacks.Size() - record.mRemovedCount));
    for (OZCallback* callback : record.mCallbacks) {
        if (callback == nullptr) {
            continue;
        }
        unsigned int index = static_cast<unsigned int>(compacted.Size());
        compacted.Append(callback);
        OZArray<unsigned int>*& indices = record.mTargetIndices[callback->GetTarget()];
        if (indices == nullptr) {
            indices = new OZArray<unsigned int>;
        }
        indices->Append(index);
    }
    record.mCallbacks = std::move(compacted);
    record.mRemovedCount = 0;
}

void OZMessageMgr::Flush()
{
    if (mFlushing) {
        return;
    }
    mFlushing = true;
    {
        OZMutex::ScopedLock guard(*mpLock);
        for (auto& entry : mRecords) {
            CallbackData* record = entry.second;
            if (record != nullptr && record->mRemovedCount > kCompactionThreshold && record->mDeliveryDepth == 0) {
                Compact(*record);
            }
        }
    }
    // Walk by index, reading the length again after every message: messages
    // queued by listeners (or by the loading thread) during the flush are
    // delivered in this flush, in order. The queue is emptied under the same
    // lock that sees its end, so no message posted meanwhile is lost.
    for (size_t i = 0;; ++i) {
        DelayedMessageData entry;
        {
            OZMutex::ScopedLock guard(*mpLock);
            if (i >= mQueue.Size()) {
                mQueue.Clear();
                break;
            }
            entry = mQueue[i];
            mQueue[i].mpData = nullptr;
        }
        Deliver(entry.mKey, entry.mpData);
    }
    mFlushing = false;
}

size_t OZMessageMgr::GetSlotCount(const OZHashKey& key) const
{
    OZMutex::ScopedLock guard(*mpLock);
    const CallbackData* record = mRecords.Get(key, nullptr);
    return record != nullptr ? record->mCallbacks.Size() : 0;
}

size_t OZMessageMgr::GetListenerCount(const OZHashKey& key) const
{
    OZMutex::ScopedLock guard(*mpLock);
    const CallbackData* record = mRecords.Get(key, nullptr);
    if (record == nullptr) {
        return 0;
    }
    size_t count = 0;
    for (const OZCallback* callback : record->mCallbacks) {
        count += callback != nullptr ? 1 : 0;
    }
    return count;
}

size_t OZMessageMgr::GetQueuedCount() const
{
    OZMutex::ScopedLock guard(*mpLock);
    return mQueue.Size();
}
