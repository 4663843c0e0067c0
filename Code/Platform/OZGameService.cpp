/*
 * Queues completions under a lock and runs them, oldest first, on the thread that calls Poll.
 */
#include "Code/Platform/OZGameService.h"

OZGameService* gpGameService = nullptr;

OZGameService::~OZGameService() = default;

void OZGameService::Post(std::function<void()> completion)
{
    std::lock_guard<std::mutex> guard(mLock);
    mQueue.push_back(std::move(completion));
}

void OZGameService::Poll()
{
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // The swap takes the whole batch: a completion posted while the batch runs waits for the
        // next Poll, so this loop ends.
        ready.swap(mQueue);
    }
    // Outside the lock: a completion may start the next operation.
    for (auto& completion : ready) {
        // Calling an empty std::function would throw.
        if (completion) {
            completion();
        }
    }
}

// Completions that Poll has already taken out are not counted, even if they have yet to run.
size_t OZGameService::PendingCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mQueue.size();
}

const char* OZGameService::ViewName(View view)
{
    switch (view) {
    case View::UnifiedLeaderboards:
        return "game service (leaderboards page)";
    case View::UnifiedAchievements:
        return "game service (achievements page)";
    case View::Leaderboards:
        return "leaderboards";
    case View::Achievements:
        return "achievements";
    }
    return "unknown";
}
