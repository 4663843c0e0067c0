#pragma once

#include "Code/Core/OZArray.h"

#include <cstdint>

class OZCallback;
class OZCallbackData;
class OZScreenController;

/// One delayed callback of the UI scheduler: the seconds still to wait, the
/// callback and its data (both owned: deleted with the entry; the data through
/// its virtual destructor, and it may be null).
class UITimedCallbackData {
public:
    UITimedCallbackData(OZCallback* callback, OZCallbackData* data, float delay);
    ~UITimedCallbackData();
    UITimedCallbackData(const UITimedCallbackData&) = delete;
    UITimedCallbackData& operator=(const UITimedCallbackData&) = delete;

    float mDelay;
    OZCallback* mpCallback;
    OZCallbackData* mpData;
    /// Told apart from a later entry made at the same address.
    uint64_t mSerial = 0;
};

/// The UI's frame bookkeeping, one global object (gpUIScheduler) made by the game
/// at start-up and updated once per game update (also while loading): it deletes
/// the auto-delete screens once their root view has left the tree, and runs
/// callbacks after a delay of game time (the gameplay step, which follows the
/// time scale). Main thread only.
class OZUIScheduler {
public:
    /// A delay of exactly 0 becomes this, so the callback fires at the next update.
    static constexpr float kMinimumDelay = 0.0001f;

    OZUIScheduler() = default;
    /// Deletes the screens still waiting (each first taken off the list), then the
    /// timed entries with their callbacks and data.
    ~OZUIScheduler();
    OZUIScheduler(const OZUIScheduler&) = delete;
    OZUIScheduler& operator=(const OZUIScheduler&) = delete;

    /// Deletes every waiting screen whose root view is missing or has no parent
    /// (taken off the list first), then RunTimedCallbacks.
    void Update();
    /// Subtracts the gameplay step from every entry, last to first; an entry whose
    /// delay reaches 0 or less is taken off the list, its callback invoked with its
    /// data, and the entry deleted. Entries added by a callback wait for the next
    /// update; entries a callback removes are not visited.
    void RunTimedCallbacks();

    /// Appends an entry (callback and data owned from now on; a delay of 0 becomes
    /// kMinimumDelay). Returns the callback, the handle of the entry. Null is refused.
    OZCallback* AddTimedCallback(OZCallback* callback, OZCallbackData* data, float delay);
    /// Deletes and removes the first entry holding the callback. A callback no
    /// entry holds is left alone (it stays its caller's).
    void RemoveTimedCallback(OZCallback* callback);
    /// The remaining delay of the first entry holding the callback (0 becomes
    /// kMinimumDelay); nothing when none holds it.
    void SetTimedCallbackDelay(OZCallback* callback, float delay);
    bool HasTimedCallback(const OZCallback* callback) const;
    size_t GetTimedCallbackCount() const { return mTimedCallbacks.Size(); }

    /// Files a screen to delete once dismissed (owned from now on). A screen
    /// already filed is not filed again, so a screen presented twice is deleted once.
    void AddAutoDeleteController(OZScreenController* controller);
    /// Takes a screen off the list without deleting it (its destructor calls this).
    void ForgetController(OZScreenController* controller);
    bool IsAutoDeleteController(const OZScreenController* controller) const;
    const OZArray<OZScreenController*>& GetAutoDeleteControllers() const { return mAutoDeleteControllers; }

private:
    OZArray<OZScreenController*> mAutoDeleteControllers;
    OZArray<UITimedCallbackData*> mTimedCallbacks;
    uint64_t mNextSerial = 1;
};

/// The UI scheduler, set by the game object (and by tests); null when none.
extern OZUIScheduler* gpUIScheduler;
