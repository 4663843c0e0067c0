/*
 * Runs several threads against one OZResourceCache with locking on and checks that entries are
 * shared, counted and freed correctly. The entry type counts its live objects, loads and unloads
 * in static members, and its Load can hold threads until a chosen number are inside, which makes
 * two loads of one name overlap. The fixture resets those statics, writes two small files and puts
 * its own file manager in the global pointer while a test runs. The tests compare the counters
 * with the cache's state after the threads have joined.
 */
#include "Code/Core/OZResourceCache.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Loads stall until `sRendezvous` loaders are inside Load at once (or a second
// has passed), so that two threads are sure to load the same name together.
class SlowEntry : public OZCacheInfo {
public:
    SlowEntry() { ++sAlive; }
    ~SlowEntry() override { --sAlive; }
    void Load() override
    {
        ++sLoads;
        std::unique_lock<std::mutex> lock(sMutex);
        ++sLoading;
        sChanged.notify_all();
        // The wait gives up the lock while it sleeps, which lets the second loader in to raise
        // sLoading. That count is not lowered during a test, so with sRendezvous at 1 the
        // condition holds at once and Load does not stall.
        sChanged.wait_for(lock, std::chrono::seconds(1), [] { return sLoading >= sRendezvous; });
    }
    void Unload() override { ++sUnloads; }

    static std::atomic<int> sAlive;
    static std::atomic<int> sLoads;
    static std::atomic<int> sUnloads;
    static std::mutex sMutex;
    static std::condition_variable sChanged;
    static int sLoading;
    static int sRendezvous;
};
std::atomic<int> SlowEntry::sAlive{0};
std::atomic<int> SlowEntry::sLoads{0};
std::atomic<int> SlowEntry::sUnloads{0};
std::mutex SlowEntry::sMutex;
std::condition_variable SlowEntry::sChanged;
int SlowEntry::sLoading = 0;
int SlowEntry::sRendezvous = 1;

class OZResourceCacheThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SlowEntry::sAlive = SlowEntry::sLoads = SlowEntry::sUnloads = 0;
        SlowEntry::sLoading = 0;
        SlowEntry::sRendezvous = 1;
        ASSERT_TRUE(oztest::WriteFile(mDir / "Images/shared.png", "x"));
        ASSERT_TRUE(oztest::WriteFile(mDir / "Images/other.png", "y"));
        mFileMgr.AddSearchPath(mDir.Path());
        mOldFileMgr = gpFileMgr;
        gpFileMgr = &mFileMgr;
    }
    void TearDown() override
    {
        // Put back before the fixture is destroyed, since the global would otherwise point at a
        // dead mFileMgr.
        gpFileMgr = mOldFileMgr;
        EXPECT_EQ(SlowEntry::sAlive.load(), 0);
    }

    oztest::TempDir mDir;
    OZFileMgr mFileMgr;
    OZFileMgr* mOldFileMgr = nullptr;
};

TEST_F(OZResourceCacheThreadTest, SecondLoaderAdoptsTheFiledEntry)
{
    OZResourceCache<SlowEntry> cache("png", "Images/");
    cache.EnableLocking();
    // Must be set before the threads start, because Load reads it.
    SlowEntry::sRendezvous = 2;

    SlowEntry* results[2] = {nullptr, nullptr};
    std::thread first([&] { results[0] = cache.Acquire("shared"); });
    std::thread second([&] { results[1] = cache.Acquire("shared.png"); });
    first.join();
    second.join();

    // Both loaded, one entry won; the other was unloaded and deleted.
    EXPECT_EQ(SlowEntry::sLoads.load(), 2);
    ASSERT_NE(results[0], nullptr);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0]->mRefCount, 2);
    EXPECT_EQ(SlowEntry::sAlive.load(), 1);
    EXPECT_EQ(cache.Find("shared"), results[0]);

    // Releasing both really frees the shared entry and empties the index.
    cache.Release(results[0]);
    cache.Release(results[1]);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_EQ(SlowEntry::sAlive.load(), 0);
    // One unload belongs to the losing duplicate, the other to the last release of the shared
    // entry.
    EXPECT_EQ(SlowEntry::sUnloads.load(), 2);
}

TEST_F(OZResourceCacheThreadTest, ConcurrentAcquireAndReleaseKeepCountsWhole)
{
    OZResourceCache<SlowEntry> cache("png", "Images/");
    cache.EnableLocking();
    // A name without a file yields null and must leave no entry behind, or the final count of zero
    // fails.
    SlowEntry* held = cache.Acquire("missing-file");
    EXPECT_EQ(held, nullptr);

    auto worker = [&cache](const char* name) {
        for (int i = 0; i < 200; ++i) {
            SlowEntry* a = cache.Acquire(name);
            SlowEntry* b = cache.Acquire("shared");
            // When the name is "shared" or "shared.png", a and b are two references to one entry,
            // so it must survive this first release.
            cache.Release(a);
            cache.Release(b);
        }
    };
    std::thread t1(worker, "shared");
    std::thread t2(worker, "other");
    std::thread t3(worker, "shared.png");
    t1.join();
    t2.join();
    t3.join();
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_EQ(SlowEntry::sAlive.load(), 0);
    EXPECT_EQ(SlowEntry::sLoads.load(), SlowEntry::sUnloads.load());
}

} // namespace
