#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"

#include <gtest/gtest.h>

#include <atomic>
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

} // namespace
