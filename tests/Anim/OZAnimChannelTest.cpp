/*
 * Samples animation channels built from small hand-made key tables and compares the results with
 * numbers worked out separately. MakeKeys builds the key data, and Expected, with B for its bounce
 * cases, restates the easing curves in double precision as a second source for the channel's own
 * easing. A test sets a time, or advances, and then reads the value, key index and time the
 * channel holds afterwards. No state is shared, as each test makes its own channels.
 */
#include "Code/Core/OZEase.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Anim/OZAnimKeyData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Key evaluation: finding the segment of a time, easing float and vector
// channels along every curve, interpolating quaternions, and advancing a
// channel to its end.

namespace {

using namespace OZEaseCurve;
using namespace OZEaseType;

// The curve sweep indexes this by curve number to label failures, so the order must follow the
// constants from Linear to Bounce.
const char* const kCurveNames[] = {"Linear",  "Sine",    "Circular", "Cubic", "Exponential", "Quadratic",
                                   "Quartic", "Quintic", "Elastic",  "Back",  "Bounce"};

/// Key data over flat values, frame-based with `step`, or timed.
OZAnimKeyData* MakeKeys(std::vector<float> values, float step, std::vector<float> times = {})
{
    // Returned as a bare pointer that nothing here deletes; each caller passes it straight to a
    // channel together with `true`.
    OZAnimKeyData* keys = new OZAnimKeyData();
    keys->mTimeStep = step;
    // The components of a key lie side by side, so {3, 4} is two float keys but a single Vector2
    // key.
    keys->mpValues.reset(new OZArray<float>());
    for (float v : values) {
        keys->mpValues->Append(v);
    }
    // Without times mpTimes stays null, which makes the keys frame-based: key i then lies at i *
    // step.
    if (!times.empty()) {
        keys->mpTimes.reset(new OZArray<float>());
        for (float t : times) {
            keys->mpTimes->Append(t);
        }
    }
    return keys;
}

// The bounce-out shape.
double B(double u)
{
    // Four parabolas that meet at height 1. Since 7.5625 is 2.75 squared, the first reaches 1 at u
    // = 1/2.75; the next has its low point of 0.75 at 1.5/2.75 and is back at 0.25 + 0.75 = 1 by
    // 2/2.75.
    if (u < 1 / 2.75) {
        return 7.5625 * u * u;
    }
    if (u < 2 / 2.75) {
        u -= 1.5 / 2.75;
        return 7.5625 * u * u + 0.75;
    }
    if (u < 2.5 / 2.75) {
        u -= 2.25 / 2.75;
        return 7.5625 * u * u + 0.9375;
    }
    u -= 2.625 / 2.75;
    return 7.5625 * u * u + 0.984375;
}

/// The normalised curves as the table of curves writes them, for u strictly
/// inside (0, 1) and a segment of length d.
double Expected(int curve, int type, double u, double d)
{
    const double pi = 3.14159265358979;
    // Runs from 0 to 2 over the segment, so the in-out forms change halves at w = 1.
    const double w = 2 * u;
    const double s = 1.70158;
    const double S = 1.70158 * 1.525;
    switch (curve) {
    case Sine:
        return type == EaseIn    ? 1 - std::cos(u * pi / 2)
               : type == EaseOut ? std::sin(u * pi / 2)
                                 : -0.5 * (std::cos(pi * u) - 1);
    case Circular:
        if (type == EaseIn) {
            return -(std::sqrt(1 - u * u) - 1);
        }
        if (type == EaseOut) {
            return std::sqrt(1 - (u - 1) * (u - 1));
        }
        return w < 1 ? -0.5 * (std::sqrt(1 - w * w) - 1) : 0.5 * (std::sqrt(1 - (w - 2) * (w - 2)) + 1);
    case Cubic:
        if (type == EaseIn) {
            return u * u * u;
        }
        if (type == EaseOut) {
            return std::pow(u - 1, 3) + 1;
        }
        return w < 1 ? 0.5 * w * w * w : 0.5 * (std::pow(w - 2, 3) + 2);
    case Exponential:
        // At u = 0 this is 2^-10, about 0.001, rather than 0, which is why the formulas serve only
        // inside a segment.
        if (type == EaseIn) {
            return std::pow(2, 10 * (u - 1));
        }
        if (type == EaseOut) {
            return 1 - std::pow(2, -10 * u);
        }
        return w < 1 ? 0.5 * std::pow(2, 10 * (w - 1)) : 0.5 * (2 - std::pow(2, -10 * (w - 1)));
    case Quadratic:
        if (type == EaseIn) {
            return u * u;
        }
        if (type == EaseOut) {
            return -u * (u - 2);
        }
        return w < 1 ? 0.5 * w * w : -0.5 * ((w - 1) * (w - 3) - 1);
    case Quartic:
        if (type == EaseIn) {
            return std::pow(u, 4);
        }
        if (type == EaseOut) {
            return -(std::pow(u - 1, 4) - 1);
        }
        return w < 1 ? 0.5 * std::pow(w, 4) : -0.5 * (std::pow(w - 2, 4) - 2);
    case Quintic:
        if (type == EaseIn) {
            return std::pow(u, 5);
        }
        if (type == EaseOut) {
            return std::pow(u - 1, 5) + 1;
        }
        return w < 1 ? 0.5 * std::pow(w, 5) : 0.5 * (std::pow(w - 2, 5) + 2);
    case Elastic: {
        if (type == EaseIn || type == EaseOut) {
            // The period is a fixed share of the segment length, so d cancels out and both
            // segments of the sweep follow the same shape. The quarter-period shift q makes the
            // sine -1 at u = 1, where easing in therefore arrives at 1.
            const double p = 0.3 * d;
            const double q = p / 4;
            if (type == EaseIn) {
                return -std::pow(2, 10 * (u - 1)) * std::sin(((u - 1) * d - q) * 2 * pi / p);
            }
            return std::pow(2, -10 * u) * std::sin((u * d - q) * 2 * pi / p) + 1;
        }
        const double p = 0.3 * 1.5 * d;
        const double q = p / 4;
        const double a = std::sin(((w - 1) * d - q) * 2 * pi / p);
        return w < 1 ? -0.5 * std::pow(2, 10 * (w - 1)) * a : 0.5 * std::pow(2, -10 * (w - 1)) * a + 1;
    }
    case Back:
        // Leaves the range of the keys: at u = 0.5 it gives about -0.088, so between keys 10 and
        // 30 the value dips to about 8.25.
        if (type == EaseIn) {
            return u * u * ((s + 1) * u - s);
        }
        if (type == EaseOut) {
            return (u - 1) * (u - 1) * ((s + 1) * (u - 1) + s) + 1;
        }
        return w < 1 ? 0.5 * w * w * ((S + 1) * w - S) : 0.5 * ((w - 2) * (w - 2) * ((S + 1) * (w - 2) + S) + 2);
    case Bounce:
        if (type == EaseIn) {
            // Easing in is the bounce-out shape turned around in both time and value; the in-out
            // form squeezes one of each into the two halves.
            return 1 - B(1 - u);
        }
        if (type == EaseOut) {
            return B(u);
        }
        return u < 0.5 ? 0.5 * (1 - B(1 - w)) : 0.5 * B(w - 1) + 0.5;
    default:
        return u;
    }
}

TEST(OZAnimChannelTest, FrameBasedKeysEvaluateLinearlyWithTheUpperKeyAsIndex)
{
    OZAnimChannel channel(OZAnimChannel::Float, MakeKeys({0, 10, 20}, 0.1f), true, Linear, EaseIn);
    struct Case {
        float time;
        float value;
        int index;
    };
    // A time exactly on a key belongs to the segment that ends there, so 0.1 still has index 1,
    // and time 0 has index 1 too because the index names the upper key. Past the end the value
    // holds at 20, while the time itself is not clamped.
    const Case cases[] = {
        {0.0f, 0.0f, 1}, {0.05f, 5.0f, 1}, {0.1f, 10.0f, 1}, {0.15f, 15.0f, 2}, {0.2f, 20.0f, 2}, {0.3f, 20.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        channel.SetTime(c.time);
        EXPECT_FLOAT_EQ(channel.GetFloat(), c.value);
        EXPECT_EQ(channel.GetKeyIndex(), c.index);
        EXPECT_EQ(channel.GetTime(), c.time);
    }
}

TEST(OZAnimChannelTest, OneKeyHoldsAtAnyTimeAndTimesBeforeTheFirstKeyExtendTheFirstSegment)
{
    // One Vector2 key makes no segment, so the index is 0 here rather than that of an upper key.
    OZAnimChannel single(OZAnimChannel::Vector2, MakeKeys({3, 4}, 0.1f), true, Cubic, EaseOut);
    for (float time : {-1.0f, 0.0f, 0.5f, 100.0f}) {
        single.SetTime(time);
        EXPECT_EQ(single.GetVector2(), OZVector2(3, 4));
        EXPECT_EQ(single.GetKeyIndex(), 0);
    }
    EXPECT_EQ(single.GetDuration(), 0.0f);

    // Keys at 1 s and 2 s: half a second before the first, linear easing runs backwards.
    OZAnimChannel late(OZAnimChannel::Float, MakeKeys({10, 20}, 0.1f, {1.0f, 2.0f}), true, Linear, EaseIn);
    // The fraction is (0.5 - 1) / (2 - 1) = -0.5, giving 10 + 10 * -0.5 = 5.
    late.SetTime(0.5f);
    EXPECT_FLOAT_EQ(late.GetFloat(), 5.0f);
    EXPECT_EQ(late.GetKeyIndex(), 1);
}

TEST(OZAnimChannelTest, SegmentsOfNoLengthShowTheirEndKeyRatherThanDividingByZero)
{
    // All three keys lie at time 0, and the first segment is the one chosen, so its end key 2
    // shows and not the last key 3.
    OZAnimChannel zeroStep(OZAnimChannel::Float, MakeKeys({1, 2, 3}, 0.0f), true, Linear, EaseIn);
    zeroStep.SetTime(0.0f);
    EXPECT_EQ(zeroStep.GetFloat(), 2.0f);
    EXPECT_EQ(zeroStep.GetDuration(), 0.0f);
    OZAnimChannel sameTimes(OZAnimChannel::Vector3, MakeKeys({1, 1, 1, 2, 2, 2}, 0.1f, {0.5f, 0.5f}), true, Sine,
                            EaseInOut);
    sameTimes.SetTime(0.5f);
    EXPECT_EQ(sameTimes.GetVector3(), OZVector3(2, 2, 2));
}

TEST(OZAnimChannelTest, EveryCurveAndTypeMeetsTheKeysAtTheKeyTimesAndFollowsItsCurveBetween)
{
    // Keys 10 at 0 s, 30 at 2 s, 50 at 3 s: two segments of different lengths.
    for (int curve = Linear; curve <= Bounce; ++curve) {
        for (int type = EaseIn; type <= EaseInOut; ++type) {
            SCOPED_TRACE(std::string(kCurveNames[curve]) + " type " + std::to_string(type));
            // The three channels carry one motion in different forms: v2 adds its negative, v3 a
            // tenth of it in z and a constant 0 in y. One expected number can then check every
            // component, including falling and unchanging ones.
            OZAnimChannel f(OZAnimChannel::Float, MakeKeys({10, 30, 50}, 0.0f, {0, 2, 3}), true, curve, type);
            OZAnimChannel v2(OZAnimChannel::Vector2, MakeKeys({10, -10, 30, -30, 50, -50}, 0.0f, {0, 2, 3}), true,
                             curve, type);
            OZAnimChannel v3(OZAnimChannel::Vector3, MakeKeys({10, 0, 1, 30, 0, 3, 50, 0, 5}, 0.0f, {0, 2, 3}), true,
                             curve, type);
            const struct {
                float time;
                float value;
            } keys[] = {{0.0f, 10.0f}, {2.0f, 30.0f}, {3.0f, 50.0f}};
            for (const auto& key : keys) {
                f.SetTime(key.time);
                v2.SetTime(key.time);
                v3.SetTime(key.time);
                EXPECT_NEAR(f.GetFloat(), key.value, 1e-4) << "at " << key.time;
                EXPECT_NEAR(v2.GetVector2().y, -key.value, 1e-4) << "at " << key.time;
                EXPECT_NEAR(v3.GetVector3().z, key.value / 10, 1e-5) << "at " << key.time;
            }
            for (double u : {0.25, 0.5, 0.75}) {
                // In the first segment (length 2) and in the second (length 1).
                const double e1 = 10 + 20 * Expected(curve, type, u, 2.0);
                // For quadratic easing in at u = 0.5, e1 is 10 + 20 * 0.25 = 15 and e2 is 30 + 20
                // * 0.25 = 35.
                const double e2 = 30 + 20 * Expected(curve, type, u, 1.0);
                f.SetTime(static_cast<float>(2 * u));
                v2.SetTime(static_cast<float>(2 * u));
                v3.SetTime(static_cast<float>(2 * u));
                EXPECT_NEAR(f.GetFloat(), e1, 1e-3) << "u " << u;
                EXPECT_NEAR(v2.GetVector2().x, e1, 1e-3) << "u " << u;
                EXPECT_NEAR(v2.GetVector2().y, -e1, 1e-3) << "u " << u;
                EXPECT_NEAR(v3.GetVector3().x, e1, 1e-3) << "u " << u;
                EXPECT_NEAR(v3.GetVector3().z, e1 / 10, 1e-4) << "u " << u;
                EXPECT_EQ(v3.GetVector3().y, 0.0f);
                f.SetTime(static_cast<float>(2 + u));
                EXPECT_NEAR(f.GetFloat(), e2, 1e-3) << "u " << u;
                EXPECT_EQ(f.GetKeyIndex(), 2);
            }
        }
    }
}

TEST(OZAnimChannelTest, ExactEndsOfTheExponentialAndElasticCurves)
{
    // The plain formula would give 3 + 4 * 2^-10, about 3.004, at the start, so the exact
    // comparison needs the key itself.
    OZAnimChannel in(OZAnimChannel::Float, MakeKeys({3, 7}, 0.0f, {0, 0.5f}), true, Exponential, EaseIn);
    in.SetTime(0.0f);
    EXPECT_EQ(in.GetFloat(), 3.0f);
    // Here the formula ends about 0.002 above 7, so the end key must also be returned exactly.
    OZAnimChannel out(OZAnimChannel::Float, MakeKeys({3, 7}, 0.0f, {0, 0.5f}), true, Elastic, EaseOut);
    out.SetTime(0.5f);
    EXPECT_EQ(out.GetFloat(), 7.0f);
}

TEST(OZAnimChannelTest, SetEaseTakesLinearForUnknownCurvesAndKeepsTheFunctionForUnknownTypes)
{
    OZAnimChannel channel(OZAnimChannel::Float, MakeKeys({0, 1}, 0.0f, {0, 1}), true, Quadratic, EaseIn);
    channel.SetTime(0.5f);
    EXPECT_FLOAT_EQ(channel.GetFloat(), 0.25f);
    // Curve 3 is cubic and would give 0.125 when easing in, so 0.25 shows that the valid curve is
    // not taken either.
    channel.SetEase(3, 3); // no such type: still quadratic
    channel.SetTime(0.5f);
    EXPECT_FLOAT_EQ(channel.GetFloat(), 0.25f);
    // Linear gives 0.5 where quadratic easing out would give 0.75, so the fallback can be told
    // from the valid type being put on the old curve.
    channel.SetEase(11, EaseOut); // no such curve: linear
    channel.SetTime(0.5f);
    EXPECT_FLOAT_EQ(channel.GetFloat(), 0.5f);
    channel.SetEase(Quadratic, EaseOut);
    channel.SetTime(0.5f);
    EXPECT_FLOAT_EQ(channel.GetFloat(), 0.75f);
}

TEST(OZAnimChannelTest, QuaternionsInterpolateSphericallyAlongTheShorterArc)
{
    const float h = std::sqrt(0.5f);
    // Identity to a quarter turn about z, the second key written with its sign flipped.
    OZAnimChannel channel(OZAnimChannel::Quaternion, MakeKeys({0, 0, 0, 1, 0, 0, -h, -h}, 1.0f), true, Sine, EaseIn);
    EXPECT_EQ(channel.GetQuaternion(), OZQuaternion());
    channel.SetTime(0.5f);
    const OZQuaternion q = channel.GetQuaternion();
    // The sine curve would be only about 0.29 of the way at this time, so the expected half shows
    // that quaternions move evenly in time whatever the ease.
    const float angle = 3.14159265f / 8; // half of the eighth turn halfway along
    // A quaternion and its negative are the same rotation, so only magnitudes are compared; the
    // product of w and z below then fixes the direction of the turn.
    EXPECT_NEAR(std::fabs(q.w), std::cos(angle), 1e-5);
    EXPECT_NEAR(std::fabs(q.z), std::sin(angle), 1e-5);
    EXPECT_GT(q.w * q.z, 0.0f);
    EXPECT_NEAR(q.Length(), 1.0f, 1e-5);
    EXPECT_EQ(channel.GetKeyIndex(), 1);
}

TEST(OZAnimChannelTest, AdvanceReportsTheOvershootOnceAtTheEndAndNoLongerEvaluates)
{
    OZAnimChannel channel(OZAnimChannel::Float, MakeKeys({0, 4}, 0.0f, {0, 1}), true, Linear, EaseIn);
    // -1 means that the end has not been reached.
    EXPECT_EQ(channel.Advance(0.5f), -1.0f);
    EXPECT_FLOAT_EQ(channel.GetFloat(), 2.0f);
    channel.SetTime(0.875f);
    // 0.875 + 0.25 = 1.125, which is 0.125 past the last key at 1.
    EXPECT_FLOAT_EQ(channel.Advance(0.25f), 0.125f);
    EXPECT_EQ(channel.GetTime(), 1.125f);
    EXPECT_EQ(channel.GetFloat(), 4.0f);
    // Once past the end a further step does not move the time: it stays at 1.125 instead of 1.375,
    // and the same overshoot comes back.
    EXPECT_FLOAT_EQ(channel.Advance(0.25f), 0.125f);
    EXPECT_EQ(channel.GetTime(), 1.125f);
}

TEST(OZAnimChannelTest, ChannelsWithoutKeyDataOrTypeOnlyKeepTheirTime)
{
    OZAnimChannel none(OZAnimChannel::None, MakeKeys({1, 2}, 0.1f), true, Linear, EaseIn);
    EXPECT_EQ(none.GetValuePointer(), nullptr);
    EXPECT_EQ(none.GetDuration(), -1.0f);
    none.SetTime(0.5f);
    EXPECT_EQ(none.GetTime(), 0.5f);
    OZAnimChannel bare(OZAnimChannel::Float, nullptr, false, Linear, EaseIn);
    bare.SetTime(0.25f);
    EXPECT_EQ(bare.GetFloat(), 0.0f);
    EXPECT_EQ(bare.GetKeyCount(), 0);
    // The duration is -1 without keys, so the channel already counts as ended: the time stays at
    // 0.25 and the result is 0.25 - (-1) = 1.25.
    EXPECT_EQ(bare.Advance(0.25f), 1.25f);
}

} // namespace
