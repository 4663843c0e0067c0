/*
 * Checks growth, single-bit edits, JSON and equality of a bit array stored in whole bytes. Bit n
 * lies in byte n / 8, lowest bit first. Setting or toggling a bit past the end grows the array,
 * while testing or clearing one leaves it alone. Reading JSON replaces the content and can leave
 * no bytes at all, a state a new array, with its one byte, does not start in.
 */
#include "Code/Core/OZBitArray.h"
#include "tests/support/OZTestUtils.h"

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using oztest::ParseJsonText;

TEST(OZBitArray, GrowsByWholeBytesWithNewBytesClear)
{
    struct Case {
        uint32_t bit;
        uint32_t bytes;
    };
    // The count is bit / 8 + 1: bit 100 gives 12 + 1 = 13.
    const Case cases[] = {{0, 1}, {7, 1}, {8, 2}, {15, 2}, {16, 3}, {100, 13}};
    for (const Case& c : cases) {
        OZBitArray bits;
        EXPECT_EQ(bits.GetByteCount(), 1u);
        bits.SetBit(c.bit);
        EXPECT_EQ(bits.GetByteCount(), c.bytes) << "bit " << c.bit;
        for (uint32_t i = 0; i < c.bytes * 8; ++i) {
            EXPECT_EQ(bits.TestBit(i), i == c.bit) << "bit " << c.bit << " index " << i;
        }
    }
}

TEST(OZBitArray, ClearToggleAndOutsideIndices)
{
    OZBitArray bits;
    bits.ClearBit(50); // outside: ignored, no growth
    EXPECT_EQ(bits.GetByteCount(), 1u);
    EXPECT_FALSE(bits.TestBit(50));
    bits.ToggleBit(9); // outside: sets, growing
    EXPECT_TRUE(bits.TestBit(9));
    EXPECT_EQ(bits.GetByteCount(), 2u);
    bits.ToggleBit(9);
    EXPECT_FALSE(bits.TestBit(9));
    bits.Reserve(3); // inside already: no change
    EXPECT_EQ(bits.GetByteCount(), 2u);

    bits.SetAll();
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_TRUE(bits.TestBit(i));
    }
    // SetAll fills only the two bytes present, so bit 16 stays outside.
    EXPECT_FALSE(bits.TestBit(16));
    EXPECT_EQ(bits.GetByteCount(), 2u);
    bits.ClearAll();
    EXPECT_FALSE(bits.TestBit(3));
    EXPECT_EQ(bits.GetByteCount(), 2u);
}

// The bytes a bit array wrote, checking that each is an unsigned integer (the
// binary save format keeps that type byte).
std::vector<unsigned> WrittenBytes(const Json::Value& array)
{
    std::vector<unsigned> bytes;
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(array.isArray());
    for (const Json::Value& element : array) {
        EXPECT_EQ(element.type(), Json::uintValue);
        bytes.push_back(element.asUInt());
    }
    return bytes;
}

TEST(OZBitArray, JsonBytesRoundTrip)
{
    OZBitArray bits;
    bits.ReadJson(ParseJsonText("[1, 128, 255]"));
    ASSERT_EQ(bits.GetByteCount(), 3u);
    for (uint32_t i = 0; i < 24; ++i) {
        // 128 sets the top bit of byte 1, which is 8 + 7 = 15; 255 fills bits 16 to 23.
        EXPECT_EQ(bits.TestBit(i), i == 0 || i == 15 || i >= 16) << i;
    }
    Json::Value written;
    bits.WriteJson(written);
    EXPECT_EQ(WrittenBytes(written), (std::vector<unsigned>{1, 128, 255}));

    // Values are cut to their low 8 bits; non-numbers count as 0.
    bits.ReadJson(ParseJsonText("[257, -1, \"x\", 2.0]"));
    bits.WriteJson(written);
    // Writing replaces the three values already in the variable instead of adding to them. 257
    // becomes 257 - 256 = 1.
    EXPECT_EQ(WrittenBytes(written), (std::vector<unsigned>{1, 255, 0, 2}));
}

TEST(OZBitArray, EmptyOrNullJsonGivesNoBytes)
{
    for (const char* text : {"[]", "null", "{}", "7"}) {
        OZBitArray bits;
        bits.ReadJson(ParseJsonText(text));
        // An object or a bare number is treated like an empty array.
        EXPECT_EQ(bits.GetByteCount(), 0u) << text;
        EXPECT_FALSE(bits.TestBit(0));
        bits.ClearBit(0);
        bits.SetAll();
        EXPECT_EQ(bits.GetByteCount(), 0u);
        Json::Value written;
        bits.WriteJson(written);
        EXPECT_EQ(written, Json::Value(Json::arrayValue));
        // Growth also has to work from zero bytes.
        bits.SetBit(0);
        EXPECT_EQ(bits.GetByteCount(), 1u);
        EXPECT_TRUE(bits.TestBit(0));
    }
}

TEST(OZBitArray, EqualityNeedsTheSameByteCount)
{
    OZBitArray a, b;
    a.SetBit(3);
    b.SetBit(3);
    EXPECT_EQ(a, b);
    b.SetBit(12);
    b.ClearBit(12); // grown by a clear high byte
    EXPECT_NE(a, b);

    OZBitArray copy(b);
    EXPECT_EQ(copy, b);
    // Assignment takes over the size as well, from two bytes down to one.
    copy = a;
    EXPECT_EQ(copy, a);
    copy.SetBit(40);
    EXPECT_FALSE(a.TestBit(40)); // a deep copy
    OZBitArray empty;
    empty.ReadJson(Json::Value(Json::arrayValue));
    OZBitArray fromEmpty(empty);
    EXPECT_EQ(fromEmpty, empty);
}

} // namespace
