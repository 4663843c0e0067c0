// The recursive lock: taken again by the thread holding it, held by the scoped
// lock for its scope (also when the scope is left by an exception), shared by
// threads that contend for it, and the library's error on an unlock by a thread
// that does not hold it.

#include "Code/Core/OZMutex.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#define OZ_TEST_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OZ_TEST_UNDER_TSAN 1
#endif
#endif

namespace {

using namespace std::chrono_literals;

/// A thread that takes the lock, says so, and lets it go when told.
class Contender {
public:
    explicit Contender(OZMutex& mutex)
        : mThread([this, &mutex] {
              mutex.Lock();
              mHolding = true;
              while (!mLetGo) {
                  std::this_thread::sleep_for(1ms);
              }
              mutex.Unlock();
          })
    {
    }
    ~Contender()
    {
        mLetGo = true;
        mThread.join();
    }
    Contender(const Contender&) = delete;
    Contender& operator=(const Contender&) = delete;

    /// Whether the thread got the lock within `wait` (a minute is a failure).
    bool GotLockWithin(std::chrono::milliseconds wait) const
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!mHolding && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return mHolding;
    }
    void LetGo() { mLetGo = true; }

private:
    std::atomic<bool> mHolding{false};
    std::atomic<bool> mLetGo{false};
    std::thread mThread;
};

TEST(OZMutex, TheHoldingThreadMayLockAgainAndOthersWaitForTheLastUnlock)
{
    OZMutex mutex;
    mutex.Lock();
    mutex.Lock(); // recursive: no deadlock
    Contender other(mutex);
    mutex.Unlock();
    // Still held once: the other thread must not get in. (A slow machine can
    // only make this pass wrongly, never fail it.)
    EXPECT_FALSE(other.GotLockWithin(50ms)) << "one unlock of two leaves the lock held";
    mutex.Unlock();
    EXPECT_TRUE(other.GotLockWithin(60s));
    other.LetGo();
}

TEST(OZMutex, AScopedLockHoldsForItsScopeAlsoWhenLeftByAnException)
{
    OZMutex mutex;
    struct Case {
        const char* what;
        bool throwOut;
    };
    for (const Case c : {Case{"normal end", false}, Case{"exception", true}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Contender> other;
        try {
            OZMutex::ScopedLock lock(mutex);
            OZMutex::ScopedLock again(mutex); // nested in the same thread
            other.reset(new Contender(mutex));
            EXPECT_FALSE(other->GotLockWithin(20ms));
            if (c.throwOut) {
                throw std::runtime_error("leaving the scope");
            }
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(other->GotLockWithin(60s)) << "both scoped locks let go";
        other.reset();
    }
    // Free again for this thread.
    mutex.Lock();
    mutex.Unlock();
}

TEST(OZMutex, ContendingThreadsLoseNoUpdate)
{
    OZMutex mutex;
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    long total = 0; // guarded by the lock only
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                OZMutex::ScopedLock lock(mutex);
                const long seen = total;
                {
                    // Re-entered as a callee that takes the same lock would.
                    OZMutex::ScopedLock inner(mutex);
                    total = seen + 1;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    OZMutex::ScopedLock lock(mutex);
    EXPECT_EQ(total, static_cast<long>(kThreads) * kRounds);
}

TEST(OZMutex, AnUnlockByAThreadNotHoldingItRaisesTheLibrarysError)
{
#ifdef OZ_TEST_UNDER_TSAN
    GTEST_SKIP() << "ThreadSanitizer reports the misuse itself";
#endif
    auto unlockError = [](OZMutex& mutex) -> std::string {
        try {
            mutex.Unlock();
        } catch (const Poco::SystemException& error) {
            return error.message();
        }
        return "no error";
    };

    OZMutex never;
    EXPECT_EQ(unlockError(never), "cannot unlock mutex") << "never locked";

    OZMutex held;
    held.Lock();
    std::string fromOther;
    std::thread([&] { fromOther = unlockError(held); }).join();
    EXPECT_EQ(fromOther, "cannot unlock mutex") << "locked by another thread";
    // The failed unlock changed nothing: the owner still holds it, once.
    Contender other(held);
    EXPECT_FALSE(other.GotLockWithin(20ms));
    held.Unlock();
    EXPECT_TRUE(other.GotLockWithin(60s));
    other.LetGo();

    held.Lock();
    held.Unlock();
    EXPECT_EQ(unlockError(held), "cannot unlock mutex") << "one unlock too many";
}

} // namespace
