/*
 * Has several threads create objects and queue their release while the main thread keeps emptying
 * the queue. An atomic counter raised by the destructor serves as both the loop's condition and
 * the result.
 */
#include "Code/Core/OZObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class Counted : public OZObject {
public:
    explicit Counted(std::atomic<int>& deletions) : mDeletions(deletions) {}
    ~Counted() override { ++mDeletions; }
    std::atomic<int>& mDeletions;
};

TEST(OZObject, ReleaseLaterFromOtherThreadsIsPerformedOnTheMainThread)
{
    std::atomic<int> deletions{0};
    const int kThreads = 4;
    const int kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                (new Counted(deletions))->ReleaseLater();
            }
        });
    }
    // The main thread keeps processing while the others queue.
    while (deletions.load() < kThreads * kPerThread) {
        // The loop ends when 4 * 500 = 2000 objects are deleted; a lost release would keep it
        // running for ever.
        OZObject::ProcessDeferredReleases();
        std::this_thread::yield();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // With the threads joined nothing more can be queued, so this pass would bring out a surplus
    // release.
    OZObject::ProcessDeferredReleases();
    EXPECT_EQ(deletions.load(), kThreads * kPerThread);
    EXPECT_EQ(OZObject::GetDeferredReleaseCount(), 0u);
}

} // namespace
