#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"

#include <memory>

class OZCallback;
class OZCallbackData;

/// The global message manager. Listeners register a callback for a message key;
/// senders post a message under the key, delivered at once (the last registered
/// listener first) or queued until the flush near the end of each update.
///
/// Messages are posted, delivered and flushed on the main thread; registrations,
/// removals and queued posts may also come from the loading thread. One lock
/// guards the tables and the queue; it is never held while a listener runs, so
/// listeners may register, remove and post from inside their calls.
class OZMessageMgr {
public:
    /// Flags of PostMessage.
    enum PostFlags {
        Queued = 0,    ///< delivered by the next Flush
        Immediate = 1, ///< delivered before PostMessage returns
    };

    /// The listeners of one message key.
    struct CallbackData {
        CallbackData() = default;
        ~CallbackData();
        CallbackData(const CallbackData&) = delete;
        CallbackData& operator=(const CallbackData&) = delete;

        /// Listener object to the indices of its callbacks in mCallbacks, oldest
        /// first; a target has an entry only while it has an index.
        OZDictionary<void*, OZArray<unsigned int>*> mTargetIndices;
        /// The callbacks in registration order (owned); a removed one leaves a null
        /// slot, so indices stay valid until compaction.
        OZArray<OZCallback*> mCallbacks;
        /// Null slots made since the last compaction.
        int mRemovedCount = 0;
        /// Deliveries of this key now running; while above 0 the list is never
        /// compacted and removed callbacks wait in mDoomed to be deleted.
        int mDeliveryDepth = 0;
        OZArray<OZCallback*> mDoomed;
    };

    /// A queued message.
    struct DelayedMessageData {
        OZHashKey mKey;
        /// The payload, owned until delivery; null when the message has none.
        OZCallbackData* mpData = nullptr;
    };

    /// A key's list is compacted at the start of a flush once more than this
    /// many null slots have piled up in it.
    static constexpr int kCompactionThreshold = 350;

    OZMessageMgr();
    /// Deletes every listener record with its callbacks, then the payloads of the
    /// messages still queued (undelivered).
    ~OZMessageMgr();
    OZMessageMgr(const OZMessageMgr&) = delete;
    OZMessageMgr& operator=(const OZMessageMgr&) = delete;

    /// Registers `callback` (owned from now on) for `key`. A null callback is ignored.
    void AddListener(const OZHashKey& key, OZCallback* callback);
    /// Removes and deletes the oldest remaining callback of `target` for `key`;
    /// one call removes one registration. Unknown keys or targets do nothing.
    /// Once it returns, the callback is never called again: a call of it running
    /// on another thread is waited for (never one this thread is inside, so a
    /// listener may remove itself), so the caller may then delete the listener.
    void RemoveListener(const OZHashKey& key, const void* target);
    /// Posts a message; the manager owns `data` (may be null) in both modes and
    /// deletes it after delivery. Listeners of a message without payload receive
    /// `OZMessageData::Empty()`.
    void PostMessage(const OZHashKey& key, OZCallbackData* data = nullptr, int flags = Queued);
    /// Compacts crowded listener lists, then delivers the queue in order,
    /// including messages its listeners queue during the flush (on the flushing
    /// thread). Messages queued by other threads meanwhile wait for the next
    /// flush, so a flush ends however fast they come. Main thread, once per
    /// update. A flush started from inside a flush does nothing.
    void Flush();
    /// The debug menu's message report; produces nothing.
    void Report() {}

    /// Number of listener slots of a key, null ones included (0 without a record).
    size_t GetSlotCount(const OZHashKey& key) const;
    /// Number of live registrations of a key.
    size_t GetListenerCount(const OZHashKey& key) const;
    /// Number of queued messages (for this flush and the next).
    size_t GetQueuedCount() const;

private:
    struct Sync;

    void Deliver(const OZHashKey& key, OZCallbackData* data);
    static void Compact(CallbackData& record);

    OZDictionary<OZHashKey, CallbackData*> mRecords;
    OZArray<DelayedMessageData> mQueue;
    /// Messages queued by other threads while a flush runs: the next flush's.
    OZArray<DelayedMessageData> mLaterQueue;
    /// The lock, the calls now running and the threads waiting for them to end.
    std::unique_ptr<Sync> mpSync;
};

/// The process-wide message manager, set by the game object (and by tests).
extern OZMessageMgr* gpMessageMgr;
