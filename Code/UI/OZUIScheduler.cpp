/*
 * Deletes dismissed screens and fires delayed callbacks, once per Update and in that order. Both
 * lists own their objects, and the code run from here may change them, so an object leaves its
 * list before it is deleted or invoked. Timed entries are found by their callback pointer, which
 * AddTimedCallback returns as the handle.
 */
#include "Code/UI/OZUIScheduler.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZView.h"

#include <utility>
#include <vector>

OZUIScheduler* gpUIScheduler = nullptr;

namespace {

float ClampDelay(float delay)
{
    // Only exactly 0 is replaced; a negative delay passes through and is due at the next run. The
    // replacement is still above 0, so with a time step of 0 the callback keeps waiting.
    return delay == 0.0f ? OZUIScheduler::kMinimumDelay : delay;
}

} // namespace

UITimedCallbackData::UITimedCallbackData(OZCallback* callback, OZCallbackData* data, float delay)
    : mDelay(delay), mpCallback(callback), mpData(data)
{
}

UITimedCallbackData::~UITimedCallbackData()
{
    delete mpCallback;
    delete mpData;
}

OZUIScheduler::~OZUIScheduler()
{
    // A screen's destructor may file or forget others: one at a time, off the list first.
    while (!mAutoDeleteControllers.IsEmpty()) {
        OZScreenController* controller = mAutoDeleteControllers[0];
        mAutoDeleteControllers.Erase(0);
        delete controller;
    }
    while (!mTimedCallbacks.IsEmpty()) {
        UITimedCallbackData* entry = mTimedCallbacks[0];
        mTimedCallbacks.Erase(0);
        delete entry;
    }
    // Cleared last, so destructors run by the loops above still find the scheduler through the
    // global. Another scheduler set there in the meantime is left alone.
    if (gpUIScheduler == this) {
        gpUIScheduler = nullptr;
    }
}

void OZUIScheduler::Update()
{
    for (size_t i = 0; i < mAutoDeleteControllers.Size();) {
        OZScreenController* controller = mAutoDeleteControllers[i];
        const OZView* root = controller->GetRootView();
        // A root view with a parent is still in the tree, so its screen stays. The index moves on
        // only here, since an erase already brings another screen to it.
        if (root != nullptr && root->GetParent() != nullptr) {
            ++i;
            continue;
        }
        // Off the list before it goes: its destructor (or what it deletes) may
        // change the list, which is read afresh at the same index.
        mAutoDeleteControllers.Erase(i);
        delete controller;
    }
    RunTimedCallbacks();
}

void OZUIScheduler::RunTimedCallbacks()
{
    // Without a clock the step is 0: positive delays stand still, while entries already at or
    // below 0 still fire.
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    // The entries of this update, last to first; a callback may add entries (left
    // for the next update) or remove some (then no longer on the list).
    std::vector<std::pair<UITimedCallbackData*, uint64_t>> entries;
    entries.reserve(mTimedCallbacks.Size());
    for (UITimedCallbackData* entry : mTimedCallbacks) {
        entries.emplace_back(entry, entry->mSerial);
    }
    for (size_t i = entries.size(); i > 0; --i) {
        UITimedCallbackData* entry = entries[i - 1].first;
        const int index = mTimedCallbacks.IndexOf(entry);
        // The pointer alone is not enough: a callback may delete an entry and add one that lands
        // at the same address. The serial differs then, and the new entry waits for the next
        // update.
        if (index < 0 || entry->mSerial != entries[i - 1].second) {
            continue;
        }
        // With a delay of 0.05 and steps of 0.02 the rest is 0.03, then 0.01, then -0.01, so the
        // callback fires in the third update.
        entry->mDelay -= dt;
        if (entry->mDelay > 0.0f) {
            continue;
        }
        // Detached before the call: the callback may remove, re-add or delete anything.
        mTimedCallbacks.Erase(static_cast<size_t>(index));
        entry->mpCallback->Invoke(entry->mpData);
        delete entry;
    }
}

OZCallback* OZUIScheduler::AddTimedCallback(OZCallback* callback, OZCallbackData* data, float delay)
{
    if (callback == nullptr) {
        // The data is taken over even when the callback is refused, so it is deleted here.
        delete data;
        return nullptr;
    }
    UITimedCallbackData* entry = new UITimedCallbackData(callback, data, ClampDelay(delay));
    entry->mSerial = mNextSerial++;
    mTimedCallbacks.Append(entry);
    return callback;
}

void OZUIScheduler::RemoveTimedCallback(OZCallback* callback)
{
    for (size_t i = 0; i < mTimedCallbacks.Size(); ++i) {
        if (mTimedCallbacks[i]->mpCallback == callback) {
            UITimedCallbackData* entry = mTimedCallbacks[i];
            mTimedCallbacks.Erase(i);
            // This deletes the callback and its data too, so the caller's handle is dangling
            // afterwards.
            delete entry;
            return;
        }
    }
}

void OZUIScheduler::SetTimedCallbackDelay(OZCallback* callback, float delay)
{
    for (UITimedCallbackData* entry : mTimedCallbacks) {
        if (entry->mpCallback == callback) {
            entry->mDelay = ClampDelay(delay);
            return;
        }
    }
}

bool OZUIScheduler::HasTimedCallback(const OZCallback* callback) const
{
    for (const UITimedCallbackData* entry : mTimedCallbacks) {
        if (entry->mpCallback == callback) {
            return true;
        }
    }
    return false;
}

void OZUIScheduler::AddAutoDeleteController(OZScreenController* controller)
{
    if (controller != nullptr && !mAutoDeleteControllers.Contains(controller)) {
        mAutoDeleteControllers.Append(controller);
    }
}

void OZUIScheduler::ForgetController(OZScreenController* controller)
{
    mAutoDeleteControllers.Remove(controller);
}

bool OZUIScheduler::IsAutoDeleteController(const OZScreenController* controller) const
{
    return mAutoDeleteControllers.Contains(const_cast<OZScreenController*>(controller));
}
