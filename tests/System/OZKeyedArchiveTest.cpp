/*
 * Pins the exact bytes OZKeyedArchive writes and checks that its reader accepts nothing else.
 * Archives are filled through the setters, turned into bytes by Encode and handed back to Decode,
 * while other tests give Decode hand-written or shortened input. The layout is four magic bytes, a
 * version byte and a four-byte count, then the entries in key order, with all numbers low byte
 * first. A Decode that fails leaves the archive empty, so callers never see half of the entries or
 * the old ones.
 */
#include "Code/System/OZKeyedArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The length comes from the string, not from a terminator, so zero bytes inside the text are kept
// and no trailing zero is added.
OZArray<unsigned char> Bytes(const std::string& text)
{
    OZArray<unsigned char> bytes;
    bytes.Items().assign(text.begin(), text.end());
    return bytes;
}

OZArray<unsigned char> Encoded(const OZKeyedArchive& archive)
{
    OZArray<unsigned char> out;
    archive.Encode(out);
    return out;
}

// Takes ints so that character literals and values such as 0xff can share one braced list; as
// unsigned char elements, plain char values could be rejected as narrowing.
OZArray<unsigned char> Raw(std::initializer_list<int> values)
{
    OZArray<unsigned char> bytes;
    for (int value : values) {
        bytes.Append(static_cast<unsigned char>(value));
    }
    return bytes;
}

} // namespace

TEST(OZKeyedArchive, EncodesTheDocumentedLayout)
{
    OZKeyedArchive archive;
    // "b" goes in before "a", yet the expected bytes start with "a": the order in the file is the
    // key order, not the order of the calls.
    archive.SetBytes("b", Bytes("xy"));
    archive.SetUnsigned("a", 0x0102030405060708ull);
    OZArray<unsigned char> expected = Raw({
        'O', 'Z', 'K', 'A', 1,   2, 0, 0, 0,                    // magic, version, two entries
        1,   0,   0,   0,   'a', 1, 8, 7, 6, 5, 4,   3,   2, 1, // "a": unsigned
        1,   0,   0,   0,   'b', 2, 2, 0, 0, 0, 'x', 'y',       // "b": two bytes
    });
    EXPECT_EQ(Encoded(archive), expected);
}

TEST(OZKeyedArchive, RoundTripsEveryKindOfValue)
{
    // The explicit length 3 keeps the zero byte and 0xff in the key; without it the string would
    // end after "k".
    const std::string binaryKey("k\0\xff", 3);
    OZKeyedArchive archive;
    archive.SetUnsigned("checksum", 4294967295u);
    archive.SetUnsigned("zero", 0);
    archive.SetBytes("data", Bytes(std::string("\0\x01\xfe\xff", 4)));
    archive.SetBytes("empty", OZArray<unsigned char>());
    archive.SetBytes(binaryKey, Bytes("v"));
    archive.SetBytes("", Bytes("empty key"));

    OZKeyedArchive decoded;
    ASSERT_TRUE(decoded.Decode(Encoded(archive)));
    ASSERT_EQ(decoded.Size(), 6u);
    uint64_t value = 1;
    // 4294967295 is the largest 32-bit value and must come back without sign extension. The "zero"
    // entry is read into the same variable afterwards, so its 0 must really be written.
    EXPECT_TRUE(decoded.GetUnsigned("checksum", value));
    EXPECT_EQ(value, 4294967295u);
    EXPECT_TRUE(decoded.GetUnsigned("zero", value));
    EXPECT_EQ(value, 0u);
    ASSERT_NE(decoded.FindBytes("data"), nullptr);
    EXPECT_EQ(*decoded.FindBytes("data"), Bytes(std::string("\0\x01\xfe\xff", 4)));
    // An entry holding no bytes is found as a non-null empty array, which keeps it apart from a
    // missing key, where FindBytes gives null.
    ASSERT_NE(decoded.FindBytes("empty"), nullptr);
    EXPECT_TRUE(decoded.FindBytes("empty")->IsEmpty());
    ASSERT_NE(decoded.FindBytes(binaryKey), nullptr);
    ASSERT_NE(decoded.FindBytes(""), nullptr);
    // The same archive always gives the same bytes.
    EXPECT_EQ(Encoded(decoded), Encoded(archive));
}

TEST(OZKeyedArchive, EncodingDoesNotDependOnInsertionOrder)
{
    OZKeyedArchive first;
    OZKeyedArchive second;
    const char* keys[] = {"PlayerData.ozbin", "B.ozbin", "a.ozbin", "\xc3\xa9.ozbin"};
    for (const char* key : keys) {
        first.SetBytes(key, Bytes(key));
    }
    for (int i = 3; i >= 0; --i) {
        second.SetBytes(keys[i], Bytes(keys[i]));
    }
    EXPECT_EQ(Encoded(first), Encoded(second));
}

TEST(OZKeyedArchive, KindsAreNotMixedUp)
{
    OZKeyedArchive archive;
    archive.SetUnsigned("n", 7);
    archive.SetBytes("b", Bytes("1"));
    // 99 is a marker: a failed GetUnsigned must leave the caller's variable as it was.
    uint64_t value = 99;
    EXPECT_FALSE(archive.GetUnsigned("b", value));
    EXPECT_FALSE(archive.GetUnsigned("missing", value));
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(archive.FindBytes("n"), nullptr);
    EXPECT_EQ(archive.FindBytes("missing"), nullptr);
}

TEST(OZKeyedArchive, EveryTruncationIsRefused)
{
    OZKeyedArchive archive;
    archive.SetUnsigned("checksum", 12345);
    archive.SetBytes("data", Bytes("some bytes"));
    OZArray<unsigned char> whole = Encoded(archive);
    // The whole archive is 53 bytes: 9 of header, 21 for "checksum" and 23 for "data". A prefix of
    // 30 bytes ends neatly between the entries and must still fail, because the count promises
    // two.
    for (size_t size = 0; size < whole.Size(); ++size) {
        OZKeyedArchive decoded;
        EXPECT_FALSE(decoded.Decode(whole.Data(), size)) << "prefix of " << size << " bytes";
        EXPECT_TRUE(decoded.IsEmpty());
    }
}

TEST(OZKeyedArchive, MalformedArchivesAreRefused)
{
    struct Case {
        const char* what;
        OZArray<unsigned char> bytes;
    };
    // Each case breaks one rule of the layout. The 0xffffffff lengths also catch a bounds check
    // that adds the length to the position and wraps. A repeated key is refused like a wrong
    // order, so keys must strictly ascend.
    const Case cases[] = {
        {"no bytes", Raw({})},
        {"wrong magic", Raw({'O', 'Z', 'K', 'B', 1, 0, 0, 0, 0})},
        {"wrong version", Raw({'O', 'Z', 'K', 'A', 2, 0, 0, 0, 0})},
        {"a byte after the last entry", Raw({'O', 'Z', 'K', 'A', 1, 0, 0, 0, 0, 0})},
        {"unknown kind", Raw({'O', 'Z', 'K', 'A', 1, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 3, 0, 0, 0, 0})},
        {"kind zero", Raw({'O', 'Z', 'K', 'A', 1, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 0})},
        {"key length past the end", Raw({'O', 'Z', 'K', 'A', 1, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 'a'})},
        {"value length past the end",
         Raw({'O', 'Z', 'K', 'A', 1, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 2, 0xff, 0xff, 0xff, 0xff, 'x'})},
        {"count larger than the entries",
         Raw({'O', 'Z', 'K', 'A', 1, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 'a', 2, 0, 0, 0, 0})},
        {"keys out of order",
         Raw({'O', 'Z', 'K', 'A', 1, 2, 0, 0, 0, 1, 0, 0, 0, 'b', 2, 0, 0, 0, 0, 1, 0, 0, 0, 'a', 2, 0, 0, 0, 0})},
        {"a key twice", Raw({'O', 'Z', 'K', 'A', 1, 2, 0,   0, 0, 1, 0, 0, 0, 'a', 2, 0, 0,
                             0,   0,   1,   0,   0, 0, 'a', 1, 0, 0, 0, 0, 0, 0,   0, 0})},
    };
    for (const Case& item : cases) {
        OZKeyedArchive archive;
        // An entry from before the call shows whether a refused Decode clears the archive or
        // leaves old data behind.
        archive.SetUnsigned("old", 1);
        EXPECT_FALSE(archive.Decode(item.bytes)) << item.what;
        EXPECT_TRUE(archive.IsEmpty()) << item.what;
    }
}

TEST(OZKeyedArchive, DecodeReplacesTheOldEntries)
{
    OZKeyedArchive source;
    source.SetBytes("new", Bytes("1"));
    OZKeyedArchive archive;
    archive.SetUnsigned("old", 1);
    ASSERT_TRUE(archive.Decode(Encoded(source)));
    EXPECT_FALSE(archive.Contains("old"));
    EXPECT_TRUE(archive.Contains("new"));
}
