/*
 * Pins how OZFlags converts between JSON numbers and its 32-bit word, including the top bit,
 * negative numbers and input that is not a usable number.
 */
#include "Code/Core/OZFlags.h"

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

namespace {

TEST(OZFlags, ReadsTheWholeUnsignedRange)
{
    struct Case {
        const char* json;
        uint32_t word;
    };
    const Case cases[] = {
        {"0", 0u},           {"5", 5u},     {"2147483648", 0x80000000u}, {"4294967295", 0xFFFFFFFFu},
        {"-1", 0xFFFFFFFFu},                                    // a word saved as a signed number
        {"null", 0u},        {"\"5\"", 0u}, {"4294967296", 0u}, // does not fit 32 bits
        {"[1]", 0u},
    };
    for (const Case& c : cases) {
        Json::Value value;
        Json::Reader reader;
        ASSERT_TRUE(reader.parse(c.json, value)) << c.json;
        // Starts from a non-zero word, so the cases expecting 0 prove that unusable input resets
        // the flags instead of leaving them.
        OZFlags flags(123);
        flags.ReadJson(value);
        EXPECT_EQ(flags.GetWord(), c.word) << c.json;
    }
}

TEST(OZFlags, WritesAnUnsignedNumberThatReadsBack)
{
    OZFlags flags;
    // Sets bits 31 and 0. Clearing bit 0 leaves 0x80000000, which would come out negative if
    // written as a signed number.
    flags.Set(0x80000001u);
    EXPECT_TRUE(flags.Test(1u));
    flags.Clear(1u);
    EXPECT_FALSE(flags.Test(1u));
    Json::Value value;
    flags.WriteJson(value);
    EXPECT_TRUE(value.isUInt());
    EXPECT_EQ(value.asUInt(), 0x80000000u);
    OZFlags read;
    read.ReadJson(value);
    EXPECT_EQ(read, flags);
    EXPECT_NE(read, OZFlags());
}

} // namespace
