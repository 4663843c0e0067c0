#include "Code/System/OZAudioSession.h"

#include <algorithm>

bool OZAudioSession::SetCategory(Category category)
{
    if (!mAvailable) {
        return false;
    }
    mCategory = category;
    return true;
}

bool OZAudioSession::SetActive(bool active)
{
    if (active && !mAvailable) {
        return false;
    }
    mActive = active;
    return true;
}

int OZAudioSession::AddInterruptionObserver(InterruptionHandler handler)
{
    const int id = mNextObserverId++;
    mObservers.push_back(Observer{id, std::move(handler)});
    return id;
}

void OZAudioSession::RemoveInterruptionObserver(int id)
{
    mObservers.erase(std::remove_if(mObservers.begin(), mObservers.end(),
                                    [id](const Observer& observer) { return observer.mId == id; }),
                     mObservers.end());
}

void OZAudioSession::PostInterruption(InterruptionType type, unsigned options)
{
    if (type == InterruptionType::Began) {
        mActive = false;
    }
    // A handler may add or remove receivers: walk a snapshot of the ids and
    // skip those removed meanwhile.
    std::vector<int> ids;
    for (const Observer& observer : mObservers) {
        ids.push_back(observer.mId);
    }
    for (int id : ids) {
        auto it = std::find_if(mObservers.begin(), mObservers.end(),
                               [id](const Observer& observer) { return observer.mId == id; });
        if (it == mObservers.end()) {
            continue;
        }
        // A copy: the handler may remove itself, which frees the stored one.
        InterruptionHandler handler = it->mHandler;
        handler(type, options);
    }
}
