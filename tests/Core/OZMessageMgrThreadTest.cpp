#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const OZHashKey kLoaded("TestLoaded");

struct Listener {
    std::atomic<int> mHeard{0};
    void OnMessage(const OZCallbackData*) { ++mHeard; }
};

TEST(OZMessageMgr, RegistrationsFromTheLoadingThreadWhileTheMainThreadPostsAndFlushes)
{
    OZMessageMgr mgr;
    const int kListeners = 400;
    std::vector<Listener> listeners(kListeners);
    std::atomic<bool> done{false};
    std::thread loading([&] {
        for (Listener& listener : listeners) {
            mgr.AddListener(kLoaded, OZMakeCallback(&listener, &Listener::OnMessage));
            mgr.PostMessage(kLoaded); // queued from the loading thread
        }
        // Half of them go away again while the main thread delivers.
        for (int i = 0; i < kListeners; i += 2) {
            mgr.RemoveListener(kLoaded, &listeners[static_cast<size_t>(i)]);
        }
        done = true;
    });
    while (!done.load()) {
        mgr.PostMessage(kLoaded, nullptr, OZMessageMgr::Immediate);
        mgr.Flush();
    }
    loading.join();
    mgr.Flush();
    EXPECT_EQ(mgr.GetListenerCount(kLoaded), static_cast<size_t>(kListeners / 2));
    EXPECT_EQ(mgr.GetQueuedCount(), 0u);

    // Every listener still registered hears the next delivery exactly once.
    std::vector<int> before;
    for (Listener& listener : listeners) {
        before.push_back(listener.mHeard.load());
    }
    mgr.PostMessage(kLoaded, nullptr, OZMessageMgr::Immediate);
    for (int i = 0; i < kListeners; ++i) {
        EXPECT_EQ(listeners[static_cast<size_t>(i)].mHeard.load() - before[static_cast<size_t>(i)], i % 2);
    }
}

// A listener that the loading thread makes, registers, removes and deletes
// while the main thread delivers to it. Each call looks at the listener's own
// flag (through the listener, so a call after the delete is a use after free)
// at its start and again at its end: set means the removal had returned.
struct Churned {
    std::atomic<bool>* mpRemoved;
    std::atomic<int>* mpLate;
    std::atomic<bool> mEntered{false};
    void OnMessage(const OZCallbackData*)
    {
        if (mpRemoved->load()) {
            ++*mpLate;
        }
        mEntered = true;
        // A call that takes a moment, so that the removal lands in the middle of it.
        for (volatile int i = 0; i < 2000; i = i + 1) {
        }
        if (mpRemoved->load()) {
            ++*mpLate;
        }
    }
};

TEST(OZMessageMgr, AListenerRemovedOnTheLoadingThreadIsNeverCalledAfterTheRemovalReturns)
{
    OZMessageMgr mgr;
    const int kChurns = 1000;
    std::vector<std::atomic<bool>> removed(kChurns);
    std::atomic<int> late{0};
    std::atomic<bool> done{false};
    // One listener stays, so the key always has someone to deliver to.
    Listener steady;
    mgr.AddListener(kLoaded, OZMakeCallback(&steady, &Listener::OnMessage));
    std::thread loading([&] {
        for (int i = 0; i < kChurns; ++i) {
            Churned* listener = new Churned{&removed[static_cast<size_t>(i)], &late};
            mgr.AddListener(kLoaded, OZMakeCallback(listener, &Churned::OnMessage));
            // Most removals come while a call of the listener runs, the others
            // between calls.
            if (i % 4 != 0) {
                while (!listener->mEntered.load()) {
                    std::this_thread::yield();
                }
            }
            mgr.RemoveListener(kLoaded, listener);
            removed[static_cast<size_t>(i)] = true;
            delete listener;
        }
        done = true;
    });
    int posts = 0;
    while (!done.load()) {
        mgr.PostMessage(kLoaded, nullptr, OZMessageMgr::Immediate);
        if (++posts % 64 == 0) {
            mgr.Flush(); // compacts the slots the churn leaves
        }
    }
    loading.join();
    EXPECT_EQ(late.load(), 0) << "in " << posts << " deliveries";
    EXPECT_EQ(mgr.GetListenerCount(kLoaded), 1u);
}

TEST(OZMessageMgr, AListenerRemovingItselfOrAnotherFromInsideItsCallDoesNotWait)
{
    OZMessageMgr mgr;
    struct SelfRemover {
        OZMessageMgr* mpMgr;
        int mCalls = 0;
        void OnMessage(const OZCallbackData*)
        {
            ++mCalls;
            mpMgr->RemoveListener(kLoaded, this);
        }
    } self{&mgr};
    struct OtherRemover {
        OZMessageMgr* mpMgr;
        void* mpOther;
        void OnMessage(const OZCallbackData*) { mpMgr->RemoveListener(kLoaded, mpOther); }
    };
    Listener later;
    OtherRemover other{&mgr, &later};
    mgr.AddListener(kLoaded, OZMakeCallback(&later, &Listener::OnMessage));
    mgr.AddListener(kLoaded, OZMakeCallback(&self, &SelfRemover::OnMessage));
    mgr.AddListener(kLoaded, OZMakeCallback(&other, &OtherRemover::OnMessage));
    // Newest first: `other` removes `later` before its turn, `self` removes itself.
    std::thread poster([&] { mgr.PostMessage(kLoaded, nullptr, OZMessageMgr::Immediate); });
    poster.join();
    EXPECT_EQ(self.mCalls, 1);
    EXPECT_EQ(later.mHeard.load(), 0);
    EXPECT_EQ(mgr.GetListenerCount(kLoaded), 1u);
}

TEST(OZMessageMgr, AFlushEndsWhileAnotherThreadKeepsPosting)
{
    // The posting thread queues the next message as soon as the previous one
    // is heard, and the listener waits for it before it returns: a flush that
    // delivered other threads' messages as they came would never run out of them.
    OZMessageMgr mgr;
    const int kMessages = 200;
    std::mutex lock;
    std::condition_variable changed;
    int posted = 0;
    int heard = 0;
    struct Waiter {
        std::mutex& mLock;
        std::condition_variable& mChanged;
        int& mPosted;
        int& mHeard;
        void OnMessage(const OZCallbackData*)
        {
            std::unique_lock<std::mutex> guard(mLock);
            ++mHeard;
            mChanged.notify_all();
            mChanged.wait(guard, [this] { return mPosted > mHeard || mPosted == kMessages; });
        }
    } waiter{lock, changed, posted, heard};
    mgr.AddListener(kLoaded, OZMakeCallback(&waiter, &Waiter::OnMessage));

    std::thread loading([&] {
        std::unique_lock<std::mutex> guard(lock);
        while (posted < kMessages) {
            changed.wait(guard, [&] { return heard == posted; });
            mgr.PostMessage(kLoaded);
            ++posted;
            changed.notify_all();
        }
    });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return posted == 1; });
    }
    int flushes = 0;
    for (;;) {
        int before = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            before = heard;
        }
        if (before == kMessages) {
            break;
        }
        mgr.Flush();
        ++flushes;
        std::lock_guard<std::mutex> guard(lock);
        // Each flush delivers the one message queued before it began.
        ASSERT_EQ(heard - before, 1) << "flush " << flushes;
    }
    loading.join();
    EXPECT_EQ(flushes, kMessages);
    EXPECT_EQ(mgr.GetQueuedCount(), 0u);
}

TEST(OZMessageMgr, FlushesEndWhileTheLoadingThreadPostsAndChurnsListenersAndLoseNothing)
{
    OZMessageMgr mgr;
    const OZHashKey kChurn("TestChurn");
    Listener counter;
    mgr.AddListener(kLoaded, OZMakeCallback(&counter, &Listener::OnMessage));
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::thread loading([&] {
        std::vector<std::unique_ptr<Listener>> churn;
        while (!stop.load()) {
            mgr.PostMessage(kLoaded);
            ++posted;
            churn.emplace_back(new Listener);
            mgr.AddListener(kChurn, OZMakeCallback(churn.back().get(), &Listener::OnMessage));
            if (churn.size() > 8) {
                mgr.RemoveListener(kChurn, churn.front().get());
                churn.erase(churn.begin());
            }
        }
        for (auto& listener : churn) {
            mgr.RemoveListener(kChurn, listener.get());
        }
    });
    for (int i = 0; i < 300; ++i) {
        mgr.PostMessage(kChurn, nullptr, OZMessageMgr::Immediate);
        mgr.Flush();
    }
    stop = true;
    loading.join();
    mgr.Flush();
    EXPECT_EQ(counter.mHeard.load(), posted.load());
    EXPECT_EQ(mgr.GetQueuedCount(), 0u);
    EXPECT_EQ(mgr.GetListenerCount(kChurn), 0u);
}

} // namespace
