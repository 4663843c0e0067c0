/*
 * Answers requests for advertisements with a negative result one Update later, and counts time
 * meanwhile. ShowAd queues a completion, Update answers it and Cancel drops it by target.
 * Whichever way a completion leaves the queue, it is deleted there.
 */
#include "Code/App/OZAdService.h"

#include "Code/Core/OZFrameClock.h"

#include <utility>

OZAdService* gpAdService = nullptr;

OZAdService::~OZAdService()
{
    for (OZCallback* completion : mPending) {
        delete completion;
    }
    mPending.Clear();
}

void OZAdService::Update()
{
    if (gpFrameClock != nullptr) {
        mSeconds += gpFrameClock->GetDeltaTime(OZFrameClock::Unscaled);
    }
    if (mPending.IsEmpty()) {
        return;
    }
    // Taken off first: an answer may ask for the next advertisement.
    OZArray<OZCallback*> answering = std::move(mPending);
    mPending.Clear();
    for (OZCallback* completion : answering) {
        OZAdResult result(false);
        completion->Invoke(&result);
        delete completion;
    }
}

void OZAdService::ShowAd(OZCallback* completion, const OZString& /*placement*/)
{
    if (completion != nullptr) {
        mPending.Append(completion);
    }
}

void OZAdService::Cancel(const void* target)
{
    // Walks from the back, so an erase shifts only entries already checked and no index is
    // skipped.
    for (size_t i = mPending.Size(); i > 0; --i) {
        if (mPending[i - 1]->IsTarget(target)) {
            delete mPending[i - 1];
            mPending.Erase(i - 1);
        }
    }
}
