/*
 * Checks the easing curves as plain functions and the tween object that runs them over time. Curve
 * tests look a function up by curve and type and call it with start, change, elapsed time and
 * duration. Tween tests choose a function, set the range, then alternate between stepping a
 * hand-driven clock and calling Update. The fixture publishes its clock through the global
 * gpFrameClock and clears it afterwards; the tests outside the fixture run without a clock. Step
 * lengths are binary exact, which is what allows exact float comparisons.
 */
#include "Code/Core/OZEase.h"
#include "Code/Core/OZFrameClock.h"

#include <gtest/gtest.h>

namespace {

using namespace OZEaseCurve;
using namespace OZEaseType;

// Indexed by curve value in the failure messages, so the order must follow the numbering in
// OZEaseCurve.
const char* const kCurveNames[] = {"Linear",  "Sine",    "Circular", "Cubic", "Exponential", "Quadratic",
                                   "Quartic", "Quintic", "Elastic",  "Back",  "Bounce"};

// Start, change and duration used for the curve tables: all binary exact.
constexpr float kB = 10.0f;
constexpr float kC = 20.0f;
constexpr float kD = 2.0f;

// Gives the curve's value at the fraction u of the duration. The type must be one of the three
// ease types, because GetFunction returns null for others.
float Evaluate(int curve, int type, float u)
{
    OZEase<float>::Function f = OZEase<float>::GetFunction(curve, type);
    EXPECT_NE(f, nullptr);
    return f(kB, kC, u * kD, kD);
}

// A frame clock whose time the test advances by hand.
class EaseClock : public ::testing::Test {
protected:
    // The clock reads mNow through the captured this, so a test moves time by changing that field.
    // Update finds the clock through the global.
    EaseClock() : mClock([this] { return mNow; }) { gpFrameClock = &mClock; }
    // The clock dies with the fixture, so the global must not keep pointing at it; a later test
    // also asserts that it is null.
    ~EaseClock() override { gpFrameClock = nullptr; }

    // Moves time and ticks, since the delta only changes on a tick. The clock clamps a step to 0.1
    // s, so longer spans have to be built from several short steps.
    void Step(double seconds)
    {
        mNow += seconds;
        mClock.Tick();
    }

    // Declared before mClock so that it is already initialised if the clock reads the time while
    // being constructed.
    double mNow = 1000.0;
    OZFrameClock mClock;
};

} // namespace

TEST(OZEase, EveryCurveStartsAtTheStartAndEndsAtTheEnd)
{
    for (int curve = Linear; curve <= Bounce; ++curve) {
        for (int type = EaseIn; type <= EaseInOut; ++type) {
            // A tolerance is needed because some curves reach their ends through rounded
            // arithmetic.
            EXPECT_NEAR(Evaluate(curve, type, 0.0f), kB, 1e-4f) << kCurveNames[curve] << " type " << type;
            EXPECT_NEAR(Evaluate(curve, type, 1.0f), kB + kC, 1e-4f) << kCurveNames[curve] << " type " << type;
        }
    }
}

TEST(OZEase, ExactEndsWhereTheCurveSaysSo)
{
    // Exponential and elastic test for their ends exactly, so these are exact.
    EXPECT_EQ(Evaluate(Exponential, EaseIn, 0.0f), kB);
    EXPECT_EQ(Evaluate(Exponential, EaseOut, 1.0f), kB + kC);
    EXPECT_EQ(Evaluate(Exponential, EaseInOut, 0.0f), kB);
    EXPECT_EQ(Evaluate(Exponential, EaseInOut, 1.0f), kB + kC);
    for (int type = EaseIn; type <= EaseInOut; ++type) {
        EXPECT_EQ(Evaluate(Elastic, type, 0.0f), kB) << type;
        EXPECT_EQ(Evaluate(Elastic, type, 1.0f), kB + kC) << type;
    }
}

TEST(OZEase, CurvesAtQuarterHalfAndThreeQuarters)
{
    // Expected values as fractions of the change, at u = 0.25, 0.5 and 0.75.
    struct Case {
        int curve;
        int type;
        float u;
        // Where in and in-out share their constants, in-out at 0.25 is half of in at 0.5: cubic
        // gives 0.125 / 2 = 0.0625. Elastic and back break this pattern, as their in-out forms use
        // another period or overshoot.
        float fraction;
    } cases[] = {
        {Linear, EaseIn, 0.25f, 0.25f},
        {Linear, EaseInOut, 0.75f, 0.75f},
        {Sine, EaseIn, 0.5f, 0.29289322f},
        {Sine, EaseOut, 0.5f, 0.70710678f},
        {Sine, EaseInOut, 0.5f, 0.5f},
        {Sine, EaseInOut, 0.25f, 0.14644661f},
        {Circular, EaseIn, 0.5f, 0.13397460f},
        {Circular, EaseOut, 0.5f, 0.86602540f},
        {Circular, EaseInOut, 0.25f, 0.06698730f},
        {Circular, EaseInOut, 0.75f, 0.93301270f},
        {Quadratic, EaseIn, 0.5f, 0.25f},
        {Quadratic, EaseOut, 0.5f, 0.75f},
        {Quadratic, EaseInOut, 0.25f, 0.125f},
        {Quadratic, EaseInOut, 0.75f, 0.875f},
        {Cubic, EaseIn, 0.5f, 0.125f},
        {Cubic, EaseOut, 0.5f, 0.875f},
        {Cubic, EaseInOut, 0.25f, 0.0625f},
        {Cubic, EaseInOut, 0.75f, 0.9375f},
        {Quartic, EaseIn, 0.5f, 0.0625f},
        {Quartic, EaseOut, 0.5f, 0.9375f},
        {Quartic, EaseInOut, 0.25f, 0.03125f},
        {Quartic, EaseInOut, 0.75f, 0.96875f},
        {Quintic, EaseIn, 0.5f, 0.03125f},
        {Quintic, EaseOut, 0.5f, 0.96875f},
        {Quintic, EaseInOut, 0.25f, 0.015625f},
        {Quintic, EaseInOut, 0.75f, 0.984375f},
        {Exponential, EaseIn, 0.5f, 0.03125f},
        {Exponential, EaseOut, 0.5f, 0.96875f},
        {Exponential, EaseInOut, 0.25f, 0.015625f},
        {Exponential, EaseInOut, 0.75f, 0.984375f},
        // Amplitude = change, period 0.3 d (0.45 d in-out), phase a quarter period.
        {Elastic, EaseIn, 0.5f, -0.015625f},
        {Elastic, EaseOut, 0.5f, 1.015625f},
        {Elastic, EaseInOut, 0.25f, 0.01196944f},
        {Elastic, EaseInOut, 0.75f, 0.98803056f},
        // Overshoot 1.70158; in-out 1.70158 x 1.525.
        {Back, EaseIn, 0.5f, -0.08769750f},
        {Back, EaseOut, 0.5f, 1.08769750f},
        {Back, EaseInOut, 0.25f, -0.09968184f},
        {Back, EaseInOut, 0.75f, 1.09968184f},
        {Bounce, EaseOut, 0.25f, 0.47265625f},
        {Bounce, EaseOut, 0.5f, 0.765625f},
        {Bounce, EaseOut, 0.75f, 0.97265625f},
        {Bounce, EaseOut, 0.875f, 0.96191406f},
        {Bounce, EaseOut, 0.9375f, 0.98657227f},
        {Bounce, EaseIn, 0.5f, 0.234375f},
        {Bounce, EaseInOut, 0.25f, 0.1171875f},
        {Bounce, EaseInOut, 0.75f, 0.8828125f},
    };
    for (const Case& c : cases) {
        // The fraction is applied to the change and added to the start: quadratic in at 0.5 gives
        // 10 + 20 * 0.25 = 15.
        EXPECT_NEAR(Evaluate(c.curve, c.type, c.u), kB + kC * c.fraction, 1e-4f)
            << kCurveNames[c.curve] << " type " << c.type << " at " << c.u;
    }
}

TEST(OZEase, BackInOutIsTheSameOnEveryEvaluation)
{
    float first = Evaluate(Back, EaseInOut, 0.25f);
    // In-out multiplies the overshoot by 1.525. If that product were carried from one call to the
    // next, the results would drift, so repeated calls must match exactly.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Evaluate(Back, EaseInOut, 0.25f), first);
    }
}

TEST(OZEase, VectorsFollowTheFloatFactorPerComponent)
{
    const OZVector2 start(1, 10);
    const OZVector2 change(2, -20);
    for (int curve = Linear; curve <= Bounce; ++curve) {
        for (int type = EaseIn; type <= EaseInOut; ++type) {
            for (float u : {0.125f, 0.5f, 0.875f}) {
                // With start 0 and change 1 the float function returns the bare factor, which must
                // then apply to both vector components.
                float f = OZEase<float>::GetFunction(curve, type)(0.0f, 1.0f, u * kD, kD);
                OZVector2 v = OZEase<OZVector2>::GetFunction(curve, type)(start, change, u * kD, kD);
                EXPECT_FLOAT_EQ(v.x, start.x + change.x * f) << kCurveNames[curve] << " " << type << " " << u;
                EXPECT_FLOAT_EQ(v.y, start.y + change.y * f) << kCurveNames[curve] << " " << type << " " << u;
            }
        }
    }
}

TEST(OZEase, ChoosingTheFunction)
{
    OZEase<float> ease;
    EXPECT_EQ(ease.mType, EaseIn);
    EXPECT_EQ(ease.mCurve, Sine);
    // A new tween already has a function that matches its default curve and type, before
    // ChooseFunction is called.
    EXPECT_EQ(ease.mpFunction, OZEase<float>::GetFunction(Sine, EaseIn));
    EXPECT_EQ(ease.mElapsed, 0.0f);
    EXPECT_EQ(ease.mStart, 0.0f);
    EXPECT_EQ(ease.mChange, 0.0f);
    EXPECT_EQ(ease.mDuration, 0.0f);
    EXPECT_EQ(ease.mOvershoot, 0.0f);

    // Every curve value outside 1..10 means Linear.
    for (int curve : {0, 11, -1, 1000}) {
        // The type is ignored in this fallback too: out and in-out both give the same function as
        // linear in.
        EXPECT_EQ(OZEase<float>::GetFunction(curve, EaseOut), OZEase<float>::GetFunction(Linear, EaseIn)) << curve;
        EXPECT_EQ(OZEase<OZVector2>::GetFunction(curve, EaseInOut), OZEase<OZVector2>::GetFunction(Linear, EaseIn))
            << curve;
    }
    // Distinct curves and types are distinct functions.
    EXPECT_NE(OZEase<float>::GetFunction(Bounce, EaseIn), OZEase<float>::GetFunction(Bounce, EaseOut));
    EXPECT_NE(OZEase<float>::GetFunction(Bounce, EaseOut), OZEase<float>::GetFunction(Back, EaseOut));

    ease.mCurve = Cubic;
    ease.mType = EaseOut;
    // Setting the curve and type does not select anything by itself; this call looks the function
    // up and stores it.
    ease.ChooseFunction();
    EXPECT_EQ(ease.mpFunction, OZEase<float>::GetFunction(Cubic, EaseOut));

    // A type outside 0..2 keeps the function chosen before, whatever the curve.
    for (int type : {3, -1}) {
        ease.mCurve = Bounce;
        ease.mType = type;
        ease.ChooseFunction();
        // The lookup yields null for such a type, and ChooseFunction keeps the cubic function
        // instead of storing that null, so Update still has something to call.
        EXPECT_EQ(ease.mpFunction, OZEase<float>::GetFunction(Cubic, EaseOut)) << type;
        EXPECT_EQ(OZEase<float>::GetFunction(Bounce, type), nullptr);
    }

    OZEase<OZVector2> vector;
    EXPECT_EQ(vector.mpFunction, OZEase<OZVector2>::GetFunction(Sine, EaseIn));
    EXPECT_EQ(vector.mStart, OZVector2::Zero);
}

TEST_F(EaseClock, LinearTweenRunsToItsEndAndStays)
{
    OZEase<float> ease;
    ease.mCurve = Linear;
    ease.ChooseFunction();
    // Filled in field by field instead of through Start, which shows the state that Update works
    // from.
    ease.mStart = 10.0f;
    ease.mChange = 20.0f;
    ease.mDuration = 2.0f;
    ease.mElapsed = 0.0f;

    float value = 0.0f;
    for (int i = 0; i < 8; ++i) { // 8 x 1/16 s
        Step(0.0625);
        value = ease.Update(false);
    }
    // Eight steps make 0.5 s, a quarter of the duration: 10 + 20 * 0.25 = 15.
    EXPECT_EQ(value, 15.0f);
    EXPECT_FALSE(ease.IsFinished());

    for (int i = 0; i < 24; ++i) { // to exactly 2 s
        Step(0.0625);
        value = ease.Update(false);
    }
    EXPECT_EQ(value, 30.0f);
    // Reaching the end sets the duration to zero, so code that needs the original length must keep
    // its own copy.
    EXPECT_EQ(ease.mDuration, 0.0f);
    EXPECT_TRUE(ease.IsFinished());
    EXPECT_EQ(ease.mOvershoot, 0.0f);

    // Later updates give the end again, the overshoot being the whole elapsed time.
    Step(0.0625);
    EXPECT_EQ(ease.Update(false), 30.0f);
    // Elapsed time goes on counting after the end: 33 steps of 1/16 s are 2.0625 s, measured
    // against a duration that is now zero.
    EXPECT_EQ(ease.mOvershoot, 2.0625f);
}

TEST_F(EaseClock, OvershootIsTheTimePastTheEnd)
{
    OZEase<OZVector2> ease;
    ease.mType = EaseOut;
    ease.mCurve = Quadratic;
    ease.ChooseFunction();
    // The function is chosen before Start; the duration is three steps of 1/16 s.
    ease.Start(OZVector2(1, 2), OZVector2(4, -8), 0.1875f);

    Step(0.0625);
    OZVector2 v = ease.Update(true);
    // u = 1/3: out-quadratic factor 5/9.
    EXPECT_FLOAT_EQ(v.x, 1 + 4 * 5.0f / 9);
    EXPECT_FLOAT_EQ(v.y, 2 - 8 * 5.0f / 9);
    Step(0.0625);
    ease.Update(true);
    Step(0.09375);
    EXPECT_EQ(ease.Update(true), OZVector2(5, -6));
    // The steps add up to 0.0625 + 0.0625 + 0.09375 = 0.21875 s, which is 0.03125 s beyond 0.1875.
    // The value itself stops at start plus change.
    EXPECT_EQ(ease.mOvershoot, 0.03125f);
    EXPECT_EQ(ease.mDuration, 0.0f);
}

TEST_F(EaseClock, UnscaledTweensIgnoreTheTimeScale)
{
    for (float scale : {0.25f, 0.2f}) {
        mClock.SetTimeScale(scale);
        OZEase<float> scaled;
        OZEase<float> unscaled;
        // Both tweens are set up alike and share one clock, so the flag passed to Update is the
        // only difference between them.
        for (OZEase<float>* ease : {&scaled, &unscaled}) {
            ease->mCurve = Linear;
            ease->ChooseFunction();
            ease->Start(0.0f, 1.0f, 1.0f);
        }
        float s = 0.0f;
        float u = 0.0f;
        for (int i = 0; i < 8; ++i) {
            Step(0.0625);
            s = scaled.Update(false);
            u = unscaled.Update(true);
        }
        EXPECT_EQ(u, 0.5f) << scale;
        // After 0.5 s of real time the scaled tween has covered 0.125 at scale 0.25 and about 0.1
        // at scale 0.2. The tolerance is for 0.2, which has no exact binary form.
        EXPECT_NEAR(s, 0.5f * scale, 1e-6f) << scale;
    }
}

TEST(OZEase, WithoutAFrameClockNothingAdvances)
{
    // Stops the test if another one left a clock installed, since the checks below would then mean
    // nothing.
    ASSERT_EQ(gpFrameClock, nullptr);
    OZEase<float> ease;
    ease.Start(3.0f, 4.0f, 1.0f);
    // A missing clock counts as a delta of zero, so Update still evaluates the curve and returns
    // the start.
    EXPECT_EQ(ease.Update(false), 3.0f);
    EXPECT_EQ(ease.mElapsed, 0.0f);
}

TEST(OZEase, AZeroDurationFinishesOnTheFirstUpdate)
{
    OZEase<float> ease;
    ease.Start(3.0f, 4.0f, 0.0f);
    // Elapsed time 0 has already reached duration 0, so the end value 3 + 4 is returned even
    // though no clock is running.
    EXPECT_EQ(ease.Update(false), 7.0f);
    EXPECT_TRUE(ease.IsFinished());
}
