#include "Code/System/OZCompletionQueue.h"

void OZCompletionQueue::Post(std::function<void()> completion)
{
    std::lock_guard<std::mutex> guard(mLock);
    mQueue.push_back(std::move(completion));
}

void OZCompletionQueue::Poll()
{
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> guard(mLock);
        ready.swap(mQueue);
    }
    // Run outside the lock: a completion usually starts the next operation,
    // which queues its own completion for the next poll.
    for (auto& completion : ready) {
        if (completion) {
            completion();
        }
    }
}

size_t OZCompletionQueue::PendingCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mQueue.size();
}
