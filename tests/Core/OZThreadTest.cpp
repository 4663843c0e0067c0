#include "Code/Core/OZCallback.h"
#include "Code/Core/OZThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

struct Body {
    std::atomic<int> mRuns{0};
    const OZCallbackData* mpData = nullptr;
    bool mThrow = false;

    void Run(const OZCallbackData* data)
    {
        mpData = data;
        ++mRuns;
        if (mThrow) {
            throw std::runtime_error("body failed");
        }
    }
};

TEST(OZThread, RunsTheCallbackWithItsPayload)
{
    Body body;
    OZThread thread(OZMakeCallback(&body, &Body::Run));
    OZCallbackData* data = new OZCallbackData(&body);
    thread.SetData(data);
    thread.Start();
    thread.Join();
    EXPECT_EQ(body.mRuns.load(), 1);
    EXPECT_EQ(body.mpData, data);
    EXPECT_FALSE(thread.IsRunning());

    // Started again after it ended: a second run.
    thread.Start();
    thread.Join();
    EXPECT_EQ(body.mRuns.load(), 2);
    EXPECT_EQ(thread.GetStartCount(), 2u);
}

TEST(OZThread, ExceptionsOfTheBodyAreSwallowed)
{
    Body body;
    body.mThrow = true;
    OZThread thread(OZMakeCallback(&body, &Body::Run));
    thread.Start();
    thread.Join();
    EXPECT_EQ(body.mRuns.load(), 1);
    EXPECT_FALSE(thread.IsRunning());
}

// A thread whose platform thread waits at a gate before it goes on to run its
// callback, so that a test can set the stop flag in between.
class GatedThread : public OZThread {
public:
    using OZThread::OZThread;
    ~GatedThread() override { Stop(); }

    void Run() override
    {
        {
            std::unique_lock<std::mutex> guard(mLock);
            mReached = true;
            mChanged.notify_all();
            mChanged.wait(guard, [this] { return mOpen; });
        }
        OZThread::Run();
    }
    void WaitReached()
    {
        std::unique_lock<std::mutex> guard(mLock);
        mChanged.wait(guard, [this] { return mReached; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mOpen = true;
        mChanged.notify_all();
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mReached = false;
    bool mOpen = false;
};

TEST(OZThread, StopBeforeTheThreadRunsSkipsTheCallback)
{
    Body body;
    GatedThread thread(OZMakeCallback(&body, &Body::Run));
    thread.Start();
    thread.WaitReached();
    // The platform thread is up but has not looked at the stop flag: it is let
    // on only once Stop has set it, and Stop returns only after the thread ended.
    std::thread opener([&] {
        while (!thread.IsStopRequested()) {
            std::this_thread::yield();
        }
        thread.Open();
    });
    thread.Stop();
    opener.join();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(body.mRuns.load(), 0);
}

TEST(OZThread, StopOfAThreadNeverStartedReturnsAtOnce)
{
    Body body;
    OZThread thread(OZMakeCallback(&body, &Body::Run));
    thread.Stop();
    EXPECT_TRUE(thread.IsStopRequested());
    EXPECT_EQ(body.mRuns.load(), 0);
    // Start clears the stop flag.
    thread.Start();
    EXPECT_FALSE(thread.IsStopRequested());
    thread.Join();
    EXPECT_EQ(body.mRuns.load(), 1);
}

} // namespace
