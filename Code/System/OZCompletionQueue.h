#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

/// The completions of a platform service's operations: queued from any thread,
/// run in order on the main thread by Poll(), never inside the call that started
/// the operation.
class OZCompletionQueue {
public:
    /// Queues a completion for the next Poll. Any thread.
    void Post(std::function<void()> completion);
    /// Runs the completions queued so far, in order; main thread only. A
    /// completion queued while they run waits for the next Poll.
    void Poll();
    /// Number of completions waiting for Poll.
    size_t PendingCount() const;

private:
    mutable std::mutex mLock;
    std::deque<std::function<void()>> mQueue;
};
