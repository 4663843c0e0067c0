#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"

class OZCallback;
class OZCallbackData;

/// A sender's table of callbacks by integer event id (views, controls, camera
/// behaviours fire their own events through one). Each event's callbacks are
/// owned and fired in registration order. Main thread only.
///
/// Callbacks may add and remove callbacks while the table fires: one added
/// during a firing is invoked in that same firing; one removed during a firing
/// is not invoked from then on, and every other callback still is (removal
/// leaves a gap that is closed when the outermost firing ends, and the removed
/// callback is deleted then).
class OZCallbackTable : public OZDictionary<int, OZArray<OZCallback*>*> {
public:
    /// `sender` is what listeners receive as the payload's sender when Fire is
    /// given no data; null means the table itself.
    explicit OZCallbackTable(void* sender = nullptr);
    /// Deletes every callback of every list, and the lists.
    ~OZCallbackTable() override;
    OZCallbackTable(const OZCallbackTable&) = delete;
    OZCallbackTable& operator=(const OZCallbackTable&) = delete;

    /// Appends `callback` (owned from now on) to the event's list. Null is ignored.
    void AddCallback(OZCallback* callback, int eventId);
    /// Removes and deletes every callback of the event whose IsTarget answers true
    /// for `target`; the others keep their order.
    void RemoveCallbacks(const void* target, int eventId);
    /// Invokes the event's callbacks in registration order with `data`, or, when
    /// it is null, with a temporary payload whose sender is the table's sender.
    void Fire(int eventId, const OZCallbackData* data = nullptr);

    void* GetSender() const { return mpSender; }
    /// Number of live callbacks of an event.
    size_t GetCallbackCount(int eventId) const;

protected:
    void* mpSender;

private:
    void CloseGaps();

    int mFiringDepth = 0;
    bool mHasGaps = false;
    OZArray<OZCallback*> mDoomed;
};
