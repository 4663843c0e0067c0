#include "Code/Core/OZMessageMgr.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

OZMessageMgr* gpMessageMgr = nullptr;

OZMessageMgr::CallbackData::~CallbackData()
{
    mTargetIndices.DeleteAll();
    mCallbacks.DeleteAll();
    mDoomed.DeleteAll();
}

struct OZMessageMgr::Sync {
    /// One listener call now running, or one thread waiting for such a call.
    struct Call {
        const OZCallback* mpCallback;
        std::thread::id mThread;
    };

    std::mutex mLock;
    /// Signalled when a call ends while a thread waits in RemoveListener.
    std::condition_variable mCallEnded;
    /// Every listener call now running, on any thread (nested ones included).
    std::vector<Call> mCalls;
    /// Threads in RemoveListener waiting for a call to end, with its callback.
    std::vector<Call> mWaiting;
    bool mFlushing = false;
    std::thread::id mFlushThread;

    void BeginCall(const OZCallback* callback, std::thread::id thread) { mCalls.push_back({callback, thread}); }

    void EndCall(const OZCallback* callback, std::thread::id thread)
    {
        for (size_t i = mCalls.size(); i-- > 0;) {
            if (mCalls[i].mpCallback == callback && mCalls[i].mThread == thread) {
                mCalls.erase(mCalls.begin() + static_cast<long>(i));
                break;
            }
        }
        if (!mWaiting.empty()) {
            mCallEnded.notify_all();
        }
    }

    bool Runs(const OZCallback* callback, std::thread::id thread) const
    {
        for (const Call& call : mCalls) {
            if (call.mpCallback == callback && call.mThread == thread) {
                return true;
            }
        }
        return false;
    }

    /// A thread other than `self` is inside a call of `callback`.
    bool RunsElsewhere(const OZCallback* callback, std::thread::id self) const
    {
        for (const Call& call : mCalls) {
            if (call.mpCallback == callback && call.mThread != self) {
                return true;
            }
        }
        return false;
    }

    /// Waiting for `callback` would never end: a thread running it waits itself
    /// for a call that `self` is inside.
    bool WaitWouldDeadlock(const OZCallback* callback, std::thread::id self) const
    {
        for (const Call& call : mCalls) {
            if (call.mpCallback != callback || call.mThread == self) {
                continue;
            }
            for (const Call& waiter : mWaiting) {
                if (waiter.mThread == call.mThread && Runs(waiter.mpCallback, self)) {
                    return true;
                }
            }
        }
        return false;
    }
};

OZMessageMgr::OZMessageMgr() : mpSync(new Sync) {}

OZMessageMgr::~OZMessageMgr()
{
    mRecords.DeleteAll();
    for (OZArray<DelayedMessageData>* queue : {&mQueue, &mLaterQueue}) {
        for (DelayedMessageData& entry : *queue) {
            delete entry.mpData;
            entry.mpData = nullptr;
        }
        queue->Clear();
    }
}

void OZMessageMgr::AddListener(const OZHashKey& key, OZCallback* callback)
{
    if (callback == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(mpSync->mLock);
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
    const std::thread::id self = std::this_thread::get_id();
    OZCallback* removed = nullptr;
    {
        std::unique_lock<std::mutex> lock(mpSync->mLock);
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
        // The slot is empty, so no delivery starts a new call of it. A call
        // already running on another thread is waited for: the caller may delete
        // the listener as soon as this returns. A call this thread is inside is
        // not (the listener is removing itself, or one further up its stack).
        while (mpSync->RunsElsewhere(removed, self)) {
            if (mpSync->WaitWouldDeadlock(removed, self)) {
                OZLogWarning("Messages: a listener removed while two threads wait for each other's calls");
                break;
            }
            mpSync->mWaiting.push_back({removed, self});
            mpSync->mCallEnded.wait(lock);
            for (size_t i = 0; i < mpSync->mWaiting.size(); ++i) {
                if (mpSync->mWaiting[i].mThread == self) {
                    mpSync->mWaiting.erase(mpSync->mWaiting.begin() + static_cast<long>(i));
                    break;
                }
            }
        }
        if (record->mDeliveryDepth > 0) {
            // A delivery of this key is running (on this thread, maybe inside
            // this very callback): delete the callback when the delivery ends.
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
    std::lock_guard<std::mutex> guard(mpSync->mLock);
    DelayedMessageData entry;
    entry.mKey = key;
    entry.mpData = data;
    // Another thread's message posted during a flush waits for the next one, so
    // that a thread posting without pause cannot keep a flush from ending.
    if (mpSync->mFlushing && mpSync->mFlushThread != std::this_thread::get_id()) {
        mLaterQueue.Append(entry);
    } else {
        mQueue.Append(entry);
    }
}

void OZMessageMgr::Deliver(const OZHashKey& key, OZCallbackData* data)
{
    const OZCallbackData* payload = data != nullptr ? data : &OZMessageData::Empty();
    const std::thread::id self = std::this_thread::get_id();
    OZArray<OZCallback*> doomed;
    {
        std::unique_lock<std::mutex> lock(mpSync->mLock);
        CallbackData* record = mRecords.Get(key, nullptr);
        if (record != nullptr) {
            record->mDeliveryDepth += 1;
            auto finish = [&] {
                record->mDeliveryDepth -= 1;
                if (record->mDeliveryDepth == 0 && !record->mDoomed.IsEmpty()) {
                    doomed = record->mDoomed;
                    record->mDoomed.Clear();
                }
            };
            // Newest first. Listeners registered meanwhile sit at `count` and
            // above and do not hear this delivery; removed ones leave null slots
            // and are skipped. Each slot is read afresh, under the lock, because
            // the list may have grown (and moved) while a listener ran; the call
            // is filed as running before the lock is let go, so that a removal on
            // another thread waits for it to end.
            const size_t count = record->mCallbacks.Size();
            for (size_t i = count; i-- > 0;) {
                OZCallback* callback = i < record->mCallbacks.Size() ? record->mCallbacks[i] : nullptr;
                if (callback == nullptr) {
                    continue;
                }
                mpSync->BeginCall(callback, self);
                lock.unlock();
                try {
                    callback->Invoke(payload);
                } catch (...) {
                    lock.lock();
                    mpSync->EndCall(callback, self);
                    finish();
                    lock.unlock();
                    doomed.DeleteAll();
                    delete data;
                    throw;
                }
                lock.lock();
                mpSync->EndCall(callback, self);
            }
            finish();
        }
    }
    doomed.DeleteAll();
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
    {
        std::lock_guard<std::mutex> guard(mpSync->mLock);
        if (mpSync->mFlushing) {
            return;
        }
        mpSync->mFlushing = true;
        mpSync->mFlushThread = std::this_thread::get_id();
        for (auto& entry : mRecords) {
            CallbackData* record = entry.second;
            if (record != nullptr && record->mRemovedCount > kCompactionThreshold && record->mDeliveryDepth == 0) {
                Compact(*record);
            }
        }
    }
    // Walk by index, reading the length again after every message: messages
    // queued by listeners during the flush are delivered in this flush, in order.
    // Other threads' messages posted meanwhile were set aside for the next flush;
    // they become its queue under the same lock that sees this queue's end, so no
    // message is lost.
    for (size_t i = 0;; ++i) {
        DelayedMessageData entry;
        {
            std::lock_guard<std::mutex> guard(mpSync->mLock);
            if (i >= mQueue.Size()) {
                mQueue.Clear();
                std::swap(mQueue, mLaterQueue);
                mpSync->mFlushing = false;
                break;
            }
            entry = mQueue[i];
            mQueue[i].mpData = nullptr;
        }
        Deliver(entry.mKey, entry.mpData);
    }
}

size_t OZMessageMgr::GetSlotCount(const OZHashKey& key) const
{
    std::lock_guard<std::mutex> guard(mpSync->mLock);
    const CallbackData* record = mRecords.Get(key, nullptr);
    return record != nullptr ? record->mCallbacks.Size() : 0;
}

size_t OZMessageMgr::GetListenerCount(const OZHashKey& key) const
{
    std::lock_guard<std::mutex> guard(mpSync->mLock);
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
    std::lock_guard<std::mutex> guard(mpSync->mLock);
    return mQueue.Size() + mLaterQueue.Size();
}
