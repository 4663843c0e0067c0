/*
 * Has eight threads ask at once for a key and a name that are built on first use, and checks that
 * each thread gets the same object.
 */
#include "Code/Data/OZClassKey.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Classes whose keys no other test builds, so that the threads below are the
// first to ask for them.
struct OZThreadKeyA {};
struct OZThreadKeyB {};

TEST(OZClassKeyThread, KeysAreBuiltOnceWhenThreadsAskAtTheSameTime)
{
    std::atomic<bool> go{false};
    // Sized before the threads start: each thread writes its own slot, and the joins come before
    // the slots are compared, so no lock is needed.
    std::vector<const OZHashKey*> seenA(8, nullptr);
    std::vector<const OZString*> seenB(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seenA.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) {
            }
            seenA[i] = &OZClassKeyOf<OZThreadKeyA>();
            seenB[i] = &OZClassNameOf<OZThreadKeyB>();
        });
    }
    go.store(true);
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t i = 0; i < seenA.size(); ++i) {
        EXPECT_EQ(seenA[i], seenA[0]);
        EXPECT_EQ(seenB[i], seenB[0]);
    }
    EXPECT_EQ(seenA[0]->GetName(), "OZThreadKeyA");
    EXPECT_EQ(*seenB[0], "OZThreadKeyB");
}
