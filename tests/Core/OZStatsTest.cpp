/*
 * Checks OZStats against a clock that the test controls, and the calls an OZSessionLogRegistry
 * makes to the logs it owns. The stats object reads the time through a function passed to its
 * constructor, so a test moves time by changing a member before it begins a frame. The logs write
 * their events to one shared list, which shows both their order and their deletion.
 */
#include "Code/Core/OZSessionLog.h"
#include "Code/Core/OZSessionLogRegistry.h"
#include "Code/Core/OZStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class OZStatsTest : public ::testing::Test {
protected:
    double mNow = 100.0;
    OZStats mStats{[this] { return mNow; }};
};

TEST_F(OZStatsTest, FrameRateIsMeasuredOnThe31stFrame)
{
    for (int i = 0; i < 30; ++i) {
        // 1/64 is exact in binary, so the times add up without rounding and the rate can be
        // compared exactly.
        mNow += 0.015625; // 64 frames a second
        mStats.BeginFrame();
    }
    EXPECT_EQ(mStats.GetFrameRate(), 0.0f);
    mNow += 0.015625;
    mStats.BeginFrame();
    EXPECT_EQ(mStats.GetFrameRate(), 64.0f);

    // Two updates per frame halve the reported rate.
    mStats.SetUpdatesPerFrame(2);
    for (int i = 0; i < 31; ++i) {
        mNow += 0.03125;
        mStats.BeginFrame();
    }
    EXPECT_EQ(mStats.GetFrameRate(), 16.0f);
}

TEST_F(OZStatsTest, TimersKeepTheirLast20Samples)
{
    OZStats::Timer* timer = mStats.GetTimer("Draw");
    EXPECT_EQ(mStats.GetTimer("Draw"), timer);
    // The two amounts added in a round form one sample, which Update closes. The 25 rounds give
    // 1.5 to 25.5, and the mean of the 20 that remain is (6.5 + 25.5) / 2 = 16.
    for (int i = 1; i <= 25; ++i) {
        timer->Add(i);
        timer->Add(0.5);
        mStats.Update();
    }
    ASSERT_EQ(timer->mSamples.Size(), 20u);
    EXPECT_EQ(timer->mSamples[0], 6.5); // the first five were dropped
    EXPECT_EQ(timer->mSamples[19], 25.5);
    EXPECT_DOUBLE_EQ(timer->mAverage, 16.0); // mean of 6.5 .. 25.5
    EXPECT_EQ(timer->mAccumulated, 0.0);
}

TEST_F(OZStatsTest, ReportListsTimersInByteOrderOfTheirNames)
{
    OZString report("old");
    mStats.GetReport(report);
    EXPECT_EQ(report, "");

    mStats.GetTimer("physics")->Add(0.25);
    mStats.GetTimer("Draw")->Add(0.125);
    mStats.Update();
    mStats.GetReport(report);
    // Capital D sorts before small p by byte value, although "physics" was created first.
    EXPECT_EQ(report, "Draw:0.1250 \n physics:0.2500 \n ");
}

struct CountingLog : OZSessionLog {
    CountingLog(const char* name, std::vector<std::string>& calls) : OZSessionLog(name), mCalls(calls) {}
    ~CountingLog() override { mCalls.push_back("delete " + GetName()); }
    void OnBecomeActive() override { mCalls.push_back("active " + GetName()); }
    void OnResignActive() override { mCalls.push_back("resign " + GetName()); }
    std::vector<std::string>& mCalls;
};

TEST(OZSessionLogRegistry, VisitsEveryLogInNameOrderAndOwnsThem)
{
    // Declared outside the block because the logs still write to it from their destructors when
    // the registry goes.
    std::vector<std::string> calls;
    {
        OZSessionLogRegistry registry;
        registry.AddLog(new CountingLog("b", calls));
        registry.AddLog(new CountingLog("a", calls));
        registry.AddLog(new CountingLog("b", calls)); // replaces and deletes the old "b"
        registry.OnBecomeActive();
        registry.OnResignActive();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"delete b", "active a", "active b", "resign a", "resign b", "delete a",
                                               "delete b"}));
}

} // namespace
