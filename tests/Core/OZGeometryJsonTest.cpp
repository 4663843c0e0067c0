// JSON forms of the registered geometry and colour value types, both ways, with
// malformed input.
#include "Code/Core/OZColor.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <string>

namespace {

using oztest::ParseJsonText;

// Serialises on one line and drops the newline that FastWriter appends, so the result can be
// compared with a plain literal.
std::string Text(const Json::Value& value)
{
    Json::FastWriter writer;
    std::string text = writer.write(value);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

// Written numbers are reals and the array has the expected numbers.
void ExpectRealArray(const Json::Value& value, std::initializer_list<double> numbers)
{
    ASSERT_TRUE(value.isArray());
    // A fatal assertion returns from this helper, so the loop below does not index past the array
    // when the sizes differ.
    ASSERT_EQ(value.size(), numbers.size());
    Json::ArrayIndex i = 0;
    for (double n : numbers) {
        // The type is checked separately because asDouble would also accept a whole number stored
        // as an integer.
        EXPECT_EQ(value[i].type(), Json::realValue) << i;
        EXPECT_EQ(value[i].asDouble(), n) << i;
        ++i;
    }
}

// Inputs that none of the array forms accepts, for every type.
const char* const kMalformed[] = {
    "{\"x\": 1, \"y\": 2}", "\"1, 2, 3, 4\"", "7", "true", "[]", "[1]", "[\"1\", 2, 3, 4]", "[1, null, 3, 4]",
    "[[1], 2, 3, 4]",       "[true, 1, 1, 1]"};

} // namespace

TEST(OZGeometryJson, VectorsSizesAndRectsReadAnyNumbers)
{
    OZVector2 v;
    EXPECT_TRUE(v.ReadJson(ParseJsonText("[1, -2.5]")));
    EXPECT_EQ(v, OZVector2(1, -2.5f));
    // 3000000000 is too large for a signed 32-bit integer, so this covers the unsigned number type
    // next to a real one.
    EXPECT_TRUE(v.ReadJson(ParseJsonText("[3000000000, 0.1, 99]"))); // unsigned, real; extra element ignored
    EXPECT_EQ(v, OZVector2(3e9f, 0.1f));

    OZVector3 v3;
    EXPECT_TRUE(v3.ReadJson(ParseJsonText("[1, 2.5, -3]")));
    EXPECT_EQ(v3, OZVector3(1, 2.5f, -3));

    OZSize s;
    EXPECT_TRUE(s.ReadJson(ParseJsonText("[640, 480.5]")));
    EXPECT_EQ(s, OZSize(640, 480.5f));

    OZRect r;
    EXPECT_TRUE(r.ReadJson(ParseJsonText("[1, 2, 3.25, -4]")));
    EXPECT_EQ(r, OZRect(1, 2, 3.25f, -4));
}

TEST(OZGeometryJson, VectorsSizesAndRectsWriteReals)
{
    // One value is reused for the writes below, so each must discard what the previous one left,
    // starting with an object.
    Json::Value out = ParseJsonText("{\"old\": 1}"); // replaced, not appended to
    OZVector2(1, -2.5f).WriteJson(out);
    ExpectRealArray(out, {1, -2.5});
    OZVector3(1, 2, 0.125f).WriteJson(out);
    ExpectRealArray(out, {1, 2, 0.125});
    OZSize(640, 480).WriteJson(out);
    ExpectRealArray(out, {640, 480});
    OZRect(0, 0.5f, 10, 20).WriteJson(out);
    ExpectRealArray(out, {0, 0.5, 10, 20});

    OZRect back;
    // Goes through text and back, so whole numbers written as reals must also be readable again.
    ASSERT_TRUE(back.ReadJson(ParseJsonText(Text(out))));
    EXPECT_EQ(back, OZRect(0, 0.5f, 10, 20));
}

TEST(OZGeometryJson, MalformedInputLeavesTheValueAndIsLogged)
{
    for (const char* text : kMalformed) {
        Json::Value json = ParseJsonText(text);
        // Distinct, recognisable starting values reveal a partial write: "[1, null, 3, 4]" has a
        // good first element that must not be stored before the second is refused.
        OZVector2 v(7, 8);
        OZVector3 v3(7, 8, 9);
        OZSize s(7, 8);
        OZRect r(7, 8, 9, 10);
        OZColor c(7, 8, 9, 10);
        // Created inside the loop, so the count at the end covers only the five reads of this
        // input.
        oztest::LogCapture log;
        EXPECT_FALSE(v.ReadJson(json)) << text;
        EXPECT_FALSE(v3.ReadJson(json)) << text;
        EXPECT_FALSE(s.ReadJson(json)) << text;
        EXPECT_FALSE(r.ReadJson(json)) << text;
        EXPECT_FALSE(c.ReadJson(json)) << text;
        EXPECT_EQ(v, OZVector2(7, 8)) << text;
        EXPECT_EQ(v3, OZVector3(7, 8, 9)) << text;
        EXPECT_EQ(s, OZSize(7, 8)) << text;
        EXPECT_EQ(r, OZRect(7, 8, 9, 10)) << text;
        EXPECT_EQ(c, OZColor(7, 8, 9, 10)) << text;
        // Five types each refuse the input with exactly one log line.
        EXPECT_EQ(log.Lines().size(), 5u) << text;
    }
}

TEST(OZGeometryJson, ShortArraysAreRefusedPerForm)
{
    oztest::LogCapture log;
    OZVector3 v3(7, 8, 9);
    // Two elements are enough for OZVector2 but not here, so the minimum length belongs to each
    // type.
    EXPECT_FALSE(v3.ReadJson(ParseJsonText("[1, 2]")));
    EXPECT_EQ(v3, OZVector3(7, 8, 9));
    OZRect r(7, 8, 9, 10);
    EXPECT_FALSE(r.ReadJson(ParseJsonText("[1, 2, 3]")));
    EXPECT_EQ(r, OZRect(7, 8, 9, 10));
    // The message names the type that refused the input.
    EXPECT_TRUE(log.Contains("OZRect"));
}

TEST(OZGeometryJson, NullIsRefusedQuietly)
{
    oztest::LogCapture log;
    // A default-constructed Json::Value is null.
    Json::Value null;
    OZVector2 v(7, 8);
    OZColor c(1, 2, 3, 4);
    EXPECT_FALSE(v.ReadJson(null));
    EXPECT_FALSE(c.ReadJson(null));
    EXPECT_EQ(v, OZVector2(7, 8));
    EXPECT_EQ(c, OZColor(1, 2, 3, 4));
    // Null is refused like malformed input and leaves the value alone, but it produces no log
    // line.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(OZGeometryJson, ColourForms)
{
    struct Case {
        const char* in;
        OZColor color;
        // The text expected when the colour is written back: alpha is left out when it is 255, so
        // reading and writing need not reproduce the input.
        const char* out;
    } cases[] = {
        {"[10, 20, 30]", OZColor(10, 20, 30, 255), "[10,20,30]"},
        {"[10, 20, 30, 255]", OZColor(10, 20, 30, 255), "[10,20,30]"},
        {"[10, 20, 30, 0]", OZColor(10, 20, 30, 0), "[10,20,30,0]"},
        {"[10, 20, 30, 40, 50]", OZColor(10, 20, 30, 255), "[10,20,30]"},    // alpha only from exactly 4
        {"[256, 511, 300, 257]", OZColor(0, 255, 44, 1), "[0,255,44,1]"},    // low 8 bits
        {"[10.9, 20.5, 30.0, 0.5]", OZColor(10, 20, 30, 0), "[10,20,30,0]"}, // fractions truncated
        {"[-1, 0, 1e30, 128]", OZColor(255, 0, 0, 128), "[255,0,0,128]"},
    };
    for (const Case& c : cases) {
        // The starting alpha of 4 shows that a three-element array sets alpha to 255 instead of
        // keeping the old one.
        OZColor color(1, 2, 3, 4);
        EXPECT_TRUE(color.ReadJson(ParseJsonText(c.in))) << c.in;
        // Numbers are truncated and reduced to their low 8 bits, not clamped: 300 - 256 = 44, 257
        // becomes 1 and -1 becomes 255.
        EXPECT_EQ(color, c.color) << c.in;
        Json::Value out;
        color.WriteJson(out);
        EXPECT_EQ(Text(out), c.out) << c.in;
        for (Json::ArrayIndex i = 0; i < out.size(); ++i) {
            // isUInt alone is not enough, as it also accepts a non-negative signed integer; the
            // stored type must be unsigned too.
            EXPECT_TRUE(out[i].isUInt() && out[i].type() == Json::uintValue) << c.in;
        }
    }
}

TEST(OZGeometryJson, ColourWithABadAlphaIsRefused)
{
    oztest::LogCapture log;
    OZColor color(1, 2, 3, 4);
    // The first three elements are valid, yet the bad alpha refuses the whole array and no channel
    // changes.
    EXPECT_FALSE(color.ReadJson(ParseJsonText("[10, 20, 30, \"opaque\"]")));
    EXPECT_EQ(color, OZColor(1, 2, 3, 4));
    // With five elements the fourth is not read at all.
    EXPECT_TRUE(color.ReadJson(ParseJsonText("[10, 20, 30, \"opaque\", 1]")));
    EXPECT_EQ(color, OZColor(10, 20, 30, 255));
}
