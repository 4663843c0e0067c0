/*
 * Pins the channel arithmetic of OZColor: construction, comparison, brightening, darkening,
 * interpolation, subtraction and scaling. Apart from the direct equality checks, results go
 * through one helper that compares four channels and prints the actual ones on a mismatch. The
 * expected numbers fix the conventions: fractions are truncated, and results beyond 0..255 clamp,
 * except in subtraction, which wraps.
 */
#include "Code/Core/OZColor.h"
#include "Code/Core/OZVector3.h"

#include <gtest/gtest.h>

namespace {

::testing::AssertionResult Channels(const OZColor& c, int r, int g, int b, int a)
{
    if (c.r == r && c.g == g && c.b == b && c.a == a) {
        return ::testing::AssertionSuccess();
    }
    // The casts make the channels print as numbers; a character type would be streamed as
    // characters.
    return ::testing::AssertionFailure() << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a)
                                         << ")";
}

} // namespace

TEST(OZColor, DefaultAndNamedColours)
{
    EXPECT_TRUE(Channels(OZColor(), 0, 0, 0, 255));
    EXPECT_EQ(OZColor(), OZColor::Black);
    struct Named {
        const OZColor& color;
        int r, g, b, a;
    } named[] = {{OZColor::White, 255, 255, 255, 255},     {OZColor::Black, 0, 0, 0, 255},
                 {OZColor::Red, 255, 0, 0, 255},           {OZColor::Green, 0, 255, 0, 255},
                 {OZColor::Blue, 0, 0, 255, 255},          {OZColor::LightBlue, 100, 100, 255, 255},
                 {OZColor::Yellow, 255, 255, 0, 255},      {OZColor::Orange, 255, 127, 0, 255},
                 {OZColor::LightGrey, 190, 190, 190, 255}, {OZColor::Grey, 127, 127, 127, 255},
                 {OZColor::DarkGrey, 90, 90, 90, 255},     {OZColor::Clear, 0, 0, 0, 0}};
    for (const Named& n : named) {
        EXPECT_TRUE(Channels(n.color, n.r, n.g, n.b, n.a));
    }
}

TEST(OZColor, EqualityLooksAtEveryChannel)
{
    const OZColor base(1, 2, 3, 4);
    EXPECT_EQ(base, OZColor(1, 2, 3, 4));
    // Each colour differs from base in one channel, so a comparison that skipped a channel would
    // fail here.
    const OZColor others[] = {OZColor(9, 2, 3, 4), OZColor(1, 9, 3, 4), OZColor(1, 2, 9, 4), OZColor(1, 2, 3, 9)};
    for (const OZColor& other : others) {
        EXPECT_NE(base, other);
        EXPECT_FALSE(base == other);
    }
}

TEST(OZColor, Constructors)
{
    // The float scales the alpha already present: 200 * 0.5 = 100.
    EXPECT_TRUE(Channels(OZColor(OZColor(10, 20, 30, 200), 0.5f), 10, 20, 30, 100));
    EXPECT_TRUE(Channels(OZColor(OZColor(10, 20, 30, 255), 0.999f), 10, 20, 30, 254)); // truncated
    // Unit floats are scaled by 255 and truncated: 0.5 gives 127.5, so 127, and 0.25 gives 63.75,
    // so 63.
    EXPECT_TRUE(Channels(OZColor(OZVector3(1, 0.5f, 0), 0.25f), 255, 127, 0, 63));
    // Outside 0..1 the channels clamp rather than wrap.
    EXPECT_TRUE(Channels(OZColor(OZVector3(2, -1, 0), 1.5f), 255, 0, 0, 255));
}

TEST(OZColor, BrightenAndDarken)
{
    OZColor c(200, 10, 0, 77);
    c.Brighten(0.5f);
    // Brightening adds amount * 255 to the colour channels and leaves alpha: 10 + 127.5 becomes
    // 137, while 200 + 127.5 clamps to 255.
    EXPECT_TRUE(Channels(c, 255, 137, 127, 77));

    OZColor d(200, 11, 0, 77);
    d.Darken(0.5f);
    // Darkening multiplies by the amount, so a smaller amount is darker: 11 * 0.5 = 5.5 becomes 5.
    EXPECT_TRUE(Channels(d, 100, 5, 0, 77));

    const OZColor original(200, 10, 0, 77);
    EXPECT_TRUE(Channels(original.Brightened(0.5f), 255, 137, 127, 77));
    EXPECT_TRUE(Channels(original.Darkened(0.25f), 50, 2, 0, 77));
    EXPECT_TRUE(Channels(original, 200, 10, 0, 77));

    // Out of the documented ranges: clamped.
    EXPECT_TRUE(Channels(original.Darkened(2.0f), 255, 20, 0, 77));
    EXPECT_TRUE(Channels(original.Darkened(-1.0f), 0, 0, 0, 77));
    // A negative amount subtracts: 200 - 127.5 = 72.5 becomes 72, and 10 stops at 0.
    EXPECT_TRUE(Channels(original.Brightened(-0.5f), 72, 0, 0, 77));
}

TEST(OZColor, LerpDifferenceAndScale)
{
    EXPECT_TRUE(Channels(OZColor::Lerp(OZColor(0, 0, 0, 0), OZColor(255, 255, 255, 255), 0.5f), 127, 127, 127, 127));
    EXPECT_TRUE(Channels(OZColor::Lerp(OZColor(10, 200, 0, 255), OZColor(20, 100, 0, 0), 0.0f), 10, 200, 0, 255));
    EXPECT_TRUE(Channels(OZColor::Lerp(OZColor(10, 200, 0, 255), OZColor(20, 100, 0, 0), 1.0f), 20, 100, 0, 0));
    // The factor itself is not clamped, only the result: red goes to 10 + 2 * 10 = 30, and alpha
    // to 255 - 510, held at 0.
    EXPECT_TRUE(Channels(OZColor::Lerp(OZColor(10, 200, 0, 255), OZColor(20, 100, 0, 0), 2.0f), 30, 0, 0, 0));

    // Subtraction wraps modulo 256, so 0 - 1 is 255.
    EXPECT_TRUE(Channels(OZColor(0, 0, 0, 0) - OZColor(1, 1, 1, 1), 255, 255, 255, 255));
    EXPECT_TRUE(Channels(OZColor(10, 20, 30, 40) - OZColor(1, 2, 3, 4), 9, 18, 27, 36));

    EXPECT_TRUE(Channels(OZColor(255, 100, 3, 200) * 0.5f, 127, 50, 1, 100));
    EXPECT_TRUE(Channels(OZColor(255, 100, 3, 200) * 0.0f, 0, 0, 0, 0));
}
