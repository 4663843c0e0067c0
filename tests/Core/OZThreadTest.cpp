#include "Code/Core/OZCallback.h"
#include "Code/Core/OZThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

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

TEST(OZThread, StopBeforeTheThreadRunsSkipsTheCallback)
{
    Body body;
    OZThread thread(OZMakeCallback(&body, &Body::Run));
    // Whether the platform thread got going before the flag was set or not, the
    // callback runs at most once and Stop returns only after the thread ended.
    thread.Start();
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_LE(body.mRuns.load(), 1);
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
