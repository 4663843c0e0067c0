#include "Code/Core/OZFrameClock.h"

#include <gtest/gtest.h>

namespace {

// A clock over a time the test sets.
class OZFrameClockTest : public ::testing::Test {
protected:
    double mNow = 1000.0;
    OZFrameClock mClock{[this] { return mNow; }};

    float TickAfter(double seconds)
    {
        mNow += seconds;
        mClock.Tick();
        return mClock.GetDeltaTime(OZFrameClock::Unscaled);
    }
};

TEST_F(OZFrameClockTest, StepIsClampedToATenthOfASecond)
{
    struct Case {
        double gap;
        double step;
    };
    const Case cases[] = {{0.5, 0.1},   {0.015625, 0.015625}, {0.09375, 0.09375},
                          {0.125, 0.1}, {0.0, 0.0},           {3600.0, 0.1}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(TickAfter(c.gap), static_cast<float>(c.step)) << "gap " << c.gap;
        EXPECT_DOUBLE_EQ(mClock.GetMeasuredDelta(), c.step);
    }
}

TEST_F(OZFrameClockTest, TickReturnsNowAndAWallClockSetBackGivesZero)
{
    mNow += 0.25;
    EXPECT_EQ(mClock.Tick(), mNow);
    mNow -= 30.0;
    mClock.Tick();
    EXPECT_EQ(mClock.GetDeltaTime(), 0.0f);
    // Measuring goes on from the new, earlier time.
    EXPECT_EQ(TickAfter(0.03125), 0.03125f);
}

TEST_F(OZFrameClockTest, FirstStepLiesWithinTheClamp)
{
    OZFrameClock real;
    real.Tick();
    EXPECT_GE(real.GetDeltaTime(), 0.0f);
    EXPECT_LE(real.GetDeltaTime(), 0.1f);
    EXPECT_GT(real.GetCurrentTime(), 1.5e9); // a Unix time, not a time since boot
}

TEST_F(OZFrameClockTest, DeltaModes)
{
    mClock.SetTimeScale(0.2f);
    TickAfter(0.016);
    EXPECT_FLOAT_EQ(mClock.GetDeltaTime(0), 0.0032f);
    EXPECT_FLOAT_EQ(mClock.GetDeltaTime(2), 0.016f);
    EXPECT_FLOAT_EQ(mClock.GetDeltaTime(1), 0.0032f);

    // A fixed step replaces the scaled one in mode 0 only.
    mClock.SetFixedDelta(0.03125);
    EXPECT_FLOAT_EQ(mClock.GetDeltaTime(0), 0.03125f);
    EXPECT_FLOAT_EQ(mClock.GetDeltaTime(1), 0.0032f);
    EXPECT_FLOAT_EQ(mClock.GetDeltaTime(2), 0.016f);
}

TEST_F(OZFrameClockTest, CurrentTimeCountsFromATimeBase)
{
    EXPECT_EQ(mClock.GetCurrentTime(), mNow);
    mClock.SetTimeBase(50.0);
    mNow += 2.5;
    EXPECT_EQ(mClock.GetCurrentTime(), 52.5);
    mNow -= 10.0; // before the base was set: never earlier than the base
    EXPECT_EQ(mClock.GetCurrentTime(), 50.0);
    mClock.SetTimeBase(0.0);
    EXPECT_EQ(mClock.GetCurrentTime(), mNow);
}

} // namespace
