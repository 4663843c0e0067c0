#include "Code/Data/OZBinaryJson.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(std::initializer_list<int> values)
{
    std::vector<unsigned char> bytes;
    for (int value : values) {
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return bytes;
}

std::vector<unsigned char> Encode(const Json::Value& root)
{
    std::string bytes;
    EXPECT_TRUE(OZBinaryJson::Encode(root, bytes));
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

using oztest::ParseJsonText;

bool Decode(const std::vector<unsigned char>& bytes, Json::Value& root, std::string* error = nullptr)
{
    return OZBinaryJson::Decode(bytes.data(), bytes.size(), root, error);
}

void PutU32(std::vector<unsigned char>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

uint32_t GetU32(const std::vector<unsigned char>& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

} // namespace

TEST(OZBinaryJson, OneIntegerMemberIsThirtySixBytes)
{
    Json::Value root;
    root["A"] = 1;
    const std::vector<unsigned char> expected = Bytes(
        {0x00, 0x00, 0x80, 0x3F, 0x16, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xCC, 0xF6, 0x0B, 0xC4, 0x02,
         0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xCC, 0xF6, 0x0B, 0xC4, 0x02, 0x00, 0x00, 0x00, 0x41, 0x00});
    EXPECT_EQ(Encode(root), expected);

    Json::Value back;
    ASSERT_TRUE(Decode(expected, back));
    EXPECT_EQ(back, root);
}

TEST(OZBinaryJson, TableIsInAscendingIdOrder)
{
    Json::Value root;
    root["A"] = "Hi";
    const std::vector<unsigned char> bytes = Encode(root);
    const uint32_t table = GetU32(bytes, 4);
    ASSERT_EQ(GetU32(bytes, table), 2u);
    EXPECT_EQ(GetU32(bytes, table + 4), 0x67EB44BAu);             // "Hi"
    EXPECT_EQ(GetU32(bytes, table + 4 + 4 + 4 + 3), 0xC40BF6CCu); // "A"
}

TEST(OZBinaryJson, TextSharedByNameAndValueIsStoredOnce)
{
    Json::Value root;
    root["A"] = "A";
    root[""] = "";
    const std::vector<unsigned char> bytes = Encode(root);
    const uint32_t table = GetU32(bytes, 4);
    EXPECT_EQ(GetU32(bytes, table), 2u);
    // The empty text: id 0x811c9dc5, length 1.
    EXPECT_EQ(GetU32(bytes, table + 4), 0x811c9dc5u);
    EXPECT_EQ(GetU32(bytes, table + 8), 1u);
}

TEST(OZBinaryJson, RoundTripOfEveryType)
{
    const Json::Value root = ParseJsonText(R"({
        "Object": {"Inner": {"Deep": [1, [2, [3]]]}, "Name": "Object"},
        "Array": [1, -2, 3.5, true, false, null, "text", {"K": 1}],
        "Negative": -7,
        "Unsigned": 4000000000,
        "Real": 0.1,
        "Bool": true,
        "String": "Hi",
        "Null": null,
        "Utf8": "caf\u00e9"
    })");
    Json::Value back;
    ASSERT_TRUE(Decode(Encode(root), back));
    EXPECT_EQ(back, root);
    EXPECT_TRUE(back["Unsigned"].isUInt());
    EXPECT_EQ(back["Unsigned"].type(), Json::uintValue);
    EXPECT_EQ(back["Negative"].type(), Json::intValue);
    EXPECT_EQ(back["Real"].asDouble(), 0.1);
    EXPECT_TRUE(back.isMember("Null"));
    EXPECT_TRUE(back["Null"].isNull());
}

TEST(OZBinaryJson, NumbersTakeTheirTypeByte)
{
    struct Case {
        Json::Value value;
        uint8_t type;
    };
    const Case cases[] = {
        {Json::Value(-5), 2},
        {Json::Value(Json::UInt(4000000000u)), 3},
        {Json::Value(2.5), 4},
        {Json::Value(true), 5},
        {Json::Value(), 7},
        // Beyond 32 bits: stored as a double.
        {Json::Value(Json::Int64(-5000000000LL)), 4},
        {Json::Value(Json::UInt64(5000000000ULL)), 4},
        // A positive 64-bit signed value that fits 32 unsigned bits.
        {Json::Value(Json::Int64(3000000000LL)), 3},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> bytes = Encode(c.value);
        EXPECT_EQ(bytes[8], c.type) << c.value.toStyledString();
        Json::Value back;
        ASSERT_TRUE(Decode(bytes, back));
        EXPECT_EQ(back.asDouble(), c.value.asDouble());
    }
}

TEST(OZBinaryJson, EmptyContainersReadBackAsNull)
{
    Json::Value root;
    root["Object"] = Json::Value(Json::objectValue);
    root["Array"] = Json::Value(Json::arrayValue);
    Json::Value back;
    ASSERT_TRUE(Decode(Encode(root), back));
    ASSERT_TRUE(back.isMember("Object"));
    ASSERT_TRUE(back.isMember("Array"));
    EXPECT_TRUE(back["Object"].isNull());
    EXPECT_TRUE(back["Array"].isNull());
}

TEST(OZBinaryJson, TwoTextsWithOneIdAreRefused)
{
    // "costarring" and "liquid" share the hash 0x5e4daa9d.
    struct Case {
        const char* name;
        Json::Value root;
    };
    Json::Value values;
    values["a"] = "costarring";
    values["b"] = "liquid";
    Json::Value names;
    names["costarring"] = 1;
    names["liquid"] = 2;
    Json::Value mixed;
    mixed["costarring"] = "liquid";
    for (const Case& c : {Case{"values", values}, Case{"names", names}, Case{"name and value", mixed}}) {
        std::string bytes;
        std::string error;
        EXPECT_FALSE(OZBinaryJson::Encode(c.root, bytes, &error)) << c.name;
        EXPECT_NE(error.find("share one id"), std::string::npos) << c.name;
    }
    // The same text twice is fine.
    Json::Value same;
    same["a"] = "liquid";
    same["b"] = "liquid";
    std::string bytes;
    EXPECT_TRUE(OZBinaryJson::Encode(same, bytes));
}

TEST(OZBinaryJson, TextsEndAtTheirFirstZeroByte)
{
    Json::Value root;
    root["A"] = Json::Value(std::string("Hi\0there", 8));
    Json::Value back;
    ASSERT_TRUE(Decode(Encode(root), back));
    EXPECT_EQ(back["A"].asString(), "Hi");
}

TEST(OZBinaryJson, NestingIsLimitedBothWays)
{
    Json::Value deep;
    Json::Value* cursor = &deep;
    for (int i = 0; i <= OZBinaryJson::kMaxDepth; ++i) {
        cursor = &(*cursor)[0];
    }
    *cursor = 1;
    std::string bytes;
    std::string error;
    EXPECT_FALSE(OZBinaryJson::Encode(deep, bytes, &error));
    EXPECT_EQ(error, "nested too deeply");

    // Exactly kMaxDepth levels are written and read back.
    Json::Value ok;
    cursor = &ok;
    for (int i = 0; i < OZBinaryJson::kMaxDepth; ++i) {
        cursor = &(*cursor)[0];
    }
    *cursor = 1;
    Json::Value back;
    ASSERT_TRUE(Decode(Encode(ok), back));
    EXPECT_EQ(back, ok);
}

// A good file and the ways it can be damaged: none may be read, and the target
// must be left as it was.
class OZBinaryJsonCorrupt : public ::testing::Test {
protected:
    void SetUp() override
    {
        mGood = Encode(ParseJsonText(R"({"A": [1, "Hi", {"B": true}], "C": 2.5})"));
        mTable = GetU32(mGood, 4);
    }

    void ExpectRefused(const std::vector<unsigned char>& bytes, const std::string& what)
    {
        Json::Value target("untouched");
        std::string error;
        EXPECT_FALSE(Decode(bytes, target, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_EQ(target, Json::Value("untouched")) << what;
    }

    std::vector<unsigned char> mGood;
    uint32_t mTable = 0;
};

TEST_F(OZBinaryJsonCorrupt, EveryTruncationIsRefused)
{
    for (size_t size = 0; size < mGood.size(); ++size) {
        ExpectRefused(std::vector<unsigned char>(mGood.begin(), mGood.begin() + size), "size " + std::to_string(size));
    }
}

TEST_F(OZBinaryJsonCorrupt, DamagedFieldsAreRefused)
{
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Root: 00 <count 2> <id A> 01 <count 3> ...
    const Case cases[] = {
        {"header word", 0, 0x3F800001u},
        {"table offset past the end", 4, 0x7FFFFFF0u},
        {"table offset inside the header", 4, 4},
        {"table offset at the very end", 4, 0}, // patched below to the file size
        {"root member count 0x7FFFFFFF", 9, 0x7FFFFFFFu},
        {"root member count negative", 9, 0x80000000u},
        {"array count 0x7FFFFFFF", 18, 0x7FFFFFFFu},
        {"member name id missing", 13, 0x12345678u},
        {"table count 0x7FFFFFFF", 0, 0x7FFFFFFFu},        // at the table
        {"table entry length 0xFFFFFFFF", 8, 0xFFFFFFFFu}, // at the table
        {"table entry length 0", 8, 0},                    // at the table
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = mGood;
        size_t offset = c.offset;
        uint32_t value = c.value;
        if (std::string(c.what).find("table count") == 0 || std::string(c.what).find("table entry") == 0) {
            offset += mTable;
        }
        if (std::string(c.what) == "table offset at the very end") {
            value = static_cast<uint32_t>(bytes.size());
        }
        PutU32(bytes, offset, value);
        ExpectRefused(bytes, c.what);
    }
}

TEST_F(OZBinaryJsonCorrupt, BadTreesAndTablesAreRefused)
{
    // A string id that the table lacks: a file whose root is one string.
    std::vector<unsigned char> missingString =
        Bytes({0x00, 0x00, 0x80, 0x3F, 0x0D, 0x00, 0x00, 0x00, 0x06, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x00});
    ExpectRefused(missingString, "string id missing");

    std::vector<unsigned char> unknownType = mGood;
    unknownType[8] = 0x08;
    ExpectRefused(unknownType, "unknown type byte");

    std::vector<unsigned char> trailing = mGood;
    trailing.push_back(0);
    ExpectRefused(trailing, "bytes after the table");

    std::vector<unsigned char> noZero = mGood;
    ASSERT_FALSE(noZero.empty());
    noZero.back() = 'x';
    ExpectRefused(noZero, "table text without its zero byte");

    // The tree ends before the table: a null root followed by a stray byte.
    ExpectRefused(Bytes({0x00, 0x00, 0x80, 0x3F, 0x0A, 0x00, 0x00, 0x00, 0x07, 0x07, 0x00, 0x00, 0x00, 0x00}),
                  "tree shorter than its space");

    // Nesting one level past the limit: kMaxDepth + 1 arrays of one element.
    std::vector<unsigned char> deep = Bytes({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00});
    for (int i = 0; i <= OZBinaryJson::kMaxDepth; ++i) {
        for (int b : {0x01, 0x01, 0x00, 0x00, 0x00}) {
            deep.push_back(static_cast<unsigned char>(b));
        }
    }
    deep.push_back(0x07);
    PutU32(deep, 4, static_cast<uint32_t>(deep.size()));
    for (int i = 0; i < 4; ++i) {
        deep.push_back(0);
    }
    ExpectRefused(deep, "deep nesting");
}

TEST(OZBinaryJson, NullRootIsThirteenBytes)
{
    const std::vector<unsigned char> bytes = Encode(Json::Value());
    EXPECT_EQ(bytes, Bytes({0x00, 0x00, 0x80, 0x3F, 0x09, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00}));
    Json::Value back(5);
    ASSERT_TRUE(Decode(bytes, back));
    EXPECT_TRUE(back.isNull());
}

TEST(OZBinaryJson, RepeatedMemberNameKeepsTheLastValue)
{
    // {"A": {"B": 1}, "C": {"C": 2}} with the second name's id changed to A's.
    std::vector<unsigned char> bytes = Encode(ParseJsonText(R"({"A": {"B": 1}, "C": {"C": 2}})"));
    ASSERT_EQ(GetU32(bytes, 31), OZBinaryJson::TextId("C", 1));
    PutU32(bytes, 31, OZBinaryJson::TextId("A", 1));
    Json::Value back;
    ASSERT_TRUE(Decode(bytes, back));
    EXPECT_EQ(back, ParseJsonText(R"({"A": {"C": 2}})"));
}

namespace {

// A file from a tree's bytes and a table of texts (written in the order given,
// which must be ascending by id).
std::vector<unsigned char> FileOf(const std::vector<unsigned char>& tree, const std::vector<std::string>& texts)
{
    std::vector<unsigned char> bytes = Bytes({0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0});
    bytes.insert(bytes.end(), tree.begin(), tree.end());
    const size_t table = bytes.size();
    bytes.resize(table + 4);
    PutU32(bytes, 4, static_cast<uint32_t>(table));
    PutU32(bytes, table, static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts) {
        const size_t at = bytes.size();
        bytes.resize(at + 8);
        PutU32(bytes, at, OZBinaryJson::TextId(text.data(), text.size()));
        PutU32(bytes, at + 4, static_cast<uint32_t>(text.size() + 1));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    return bytes;
}

void AppendU32(std::vector<unsigned char>& bytes, uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    PutU32(bytes, bytes.size() - 4, value);
}

// An array of `count` references to one text.
std::vector<unsigned char> ReferencesTo(const std::string& text, uint32_t count)
{
    const uint32_t id = OZBinaryJson::TextId(text.data(), text.size());
    std::vector<unsigned char> tree = {0x01};
    AppendU32(tree, count);
    for (uint32_t i = 0; i < count; ++i) {
        tree.push_back(0x06);
        AppendU32(tree, id);
    }
    return FileOf(tree, {text});
}

// An array of `count` objects, each with one member named `name` holding null.
std::vector<unsigned char> MembersNamed(const std::string& name, uint32_t count)
{
    const uint32_t id = OZBinaryJson::TextId(name.data(), name.size());
    std::vector<unsigned char> tree = {0x01};
    AppendU32(tree, count);
    for (uint32_t i = 0; i < count; ++i) {
        tree.push_back(0x00);
        AppendU32(tree, 1);
        AppendU32(tree, id);
        tree.push_back(0x07);
    }
    return FileOf(tree, {name});
}

} // namespace

TEST(OZBinaryJson, TheLimitIsTheSmallerOfTheCapAndTheRatio)
{
    EXPECT_EQ(OZBinaryJson::DecodeLimit(0), 0u);
    EXPECT_EQ(OZBinaryJson::DecodeLimit(1000), 1000 * OZBinaryJson::kMaxDecodedRatio);
    EXPECT_EQ(OZBinaryJson::DecodeLimit(size_t(1) << 20), OZBinaryJson::kMaxDecodedBytes);
    EXPECT_EQ(OZBinaryJson::DecodeLimit(static_cast<size_t>(-1)), OZBinaryJson::kMaxDecodedBytes);
}

TEST(OZBinaryJson, FilesThatWouldBuildPastTheLimitAreRefusedBeforeTheyDo)
{
    const std::string megabyte(size_t(1) << 20, 'x');
    const std::string tenKilobytes(10 * 1024, 'y');
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        bool accepted;
    } cases[] = {
        // About 1 MB on disk asking for 1.5 GB: stopped by the fixed cap.
        {"1 MB text referenced 1,500 times", ReferencesTo(megabyte, 1500), false},
        {"1 MB member name used 1,500 times", MembersNamed(megabyte, 1500), false},
        // 15 KB asking for 10 MB: under the cap, past the ratio.
        {"10 KB text referenced 1,000 times", ReferencesTo(tenKilobytes, 1000), false},
        // 10.5 KB building 1 MB: within both.
        {"10 KB text referenced 100 times", ReferencesTo(tenKilobytes, 100), true},
        // The densest tree the format has: one byte per value.
        {"100,000 nulls",
         FileOf(
             [] {
                 std::vector<unsigned char> tree = {0x01};
                 AppendU32(tree, 100000);
                 tree.insert(tree.end(), 100000, 0x07);
                 return tree;
             }(),
             {}),
         true},
    };
    for (const auto& c : cases) {
        Json::Value root("untouched");
        std::string error;
        size_t built = 0;
        const bool decoded = OZBinaryJson::Decode(c.bytes.data(), c.bytes.size(), root, &error, &built);
        const size_t limit = OZBinaryJson::DecodeLimit(c.bytes.size());
        EXPECT_EQ(decoded, c.accepted) << c.what;
        // The reader's own count never passes the limit, accepted or not.
        EXPECT_LE(built, limit) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(error, "decoded size past the limit") << c.what;
            EXPECT_EQ(root, Json::Value("untouched")) << c.what;
            // It stopped at the value that would have passed the limit, not
            // earlier: what it built and one more text reach past the limit.
            EXPECT_GT(built + c.bytes.size(), limit) << c.what;
        } else {
            EXPECT_GT(built, 0u) << c.what;
        }
    }
}

TEST(OZBinaryJson, TheWriterRefusesWhatTheReaderWould)
{
    // Seventy copies of a 1 MB text make a file of 1 MB that builds 70 MB.
    Json::Value big(Json::arrayValue);
    const std::string megabyte(size_t(1) << 20, 'x');
    for (int i = 0; i < 70; ++i) {
        big.append(megabyte);
    }
    std::string bytes;
    std::string error;
    EXPECT_FALSE(OZBinaryJson::Encode(big, bytes, &error));
    EXPECT_EQ(error, "the document would decode past the size limit");

    // Sixty fit under the cap: written, and read back whole.
    big.resize(60);
    ASSERT_TRUE(OZBinaryJson::Encode(big, bytes, &error)) << error;
    Json::Value back;
    size_t built = 0;
    ASSERT_TRUE(
        OZBinaryJson::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), back, &error, &built))
        << error;
    EXPECT_EQ(back, big);
    EXPECT_LE(built, OZBinaryJson::kMaxDecodedBytes);
}

namespace {

// What a tree reads back as: its empty objects and arrays become null.
Json::Value AsReadBack(const Json::Value& value)
{
    if ((value.isObject() || value.isArray()) && value.empty()) {
        return Json::Value();
    }
    if (value.isObject()) {
        Json::Value out(Json::objectValue);
        for (auto it = value.begin(); it != value.end(); ++it) {
            out[it.name()] = AsReadBack(*it);
        }
        return out;
    }
    if (value.isArray()) {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& element : value) {
            out.append(AsReadBack(element));
        }
        return out;
    }
    return value;
}

// Where the tree holds the id of a text (the first time), before the table.
size_t IdOffset(const std::vector<unsigned char>& bytes, const std::string& text, size_t from)
{
    const uint32_t id = OZBinaryJson::TextId(text.data(), text.size());
    for (size_t at = from; at + 4 <= GetU32(bytes, 4); ++at) {
        if (GetU32(bytes, at) == id) {
            return at;
        }
    }
    return 0;
}

} // namespace

// The reader makes later objects as copies of the form of the first one under the
// same first name; objects that part from that form read back as written all the same.
TEST(OZBinaryJson, ObjectsThatPartFromTheFormOfAnEarlierOneReadBackAsWritten)
{
    const char* cases[][2] = {
        {"the same form", R"([{"A": 1, "B": {"C": [1, 2]}}, {"A": 2, "B": {"C": [3, 4]}}])"},
        {"fewer members", R"([{"A": 1, "B": 2, "C": 3}, {"A": 1, "C": 3}, {"A": 1, "B": 5}])"},
        {"more members", R"([{"A": 1, "B": 2}, {"A": 1, "B": 2, "C": 3, "D": 4}, {"A": 1, "B": 2}])"},
        {"other names after the first", R"([{"A": 1, "B": 2}, {"A": 1, "X": 2}, {"A": 1, "B": 2, "X": 3}])"},
        {"a number or text where the form has an object",
         R"([{"A": {"B": 1}, "C": 1}, {"A": 5, "C": 1}, {"A": "t", "C": [1, 2]}, {"A": {"B": 2}, "C": 1}])"},
        {"an object or array where the form has a number", R"([{"A": 1, "C": 1}, {"A": {"B": 1}, "C": [1, 2]}])"},
        {"arrays of other lengths",
         R"([{"A": [1, 2, 3], "B": 1}, {"A": [1], "B": 1}, {"A": [1, 2, 3, 4, 5], "B": 1}, {"A": [7, 8, 9], "B": 2}])"},
        {"empty and null where the form has containers",
         R"([{"A": {"B": 1}, "C": [1, 2]}, {"A": {}, "C": []}, {"A": null, "C": null}, {"A": {"B": 3}, "C": [4, 5]}])"},
        {"nested forms parting at every depth",
         R"([{"A": {"B": {"C": 1, "D": 2}}, "E": 1}, {"A": {"B": {"C": 1}}, "E": 2},
             {"A": {"B": {"C": 1, "D": 2, "F": 3}}, "E": 3}, {"A": {"B": [1, 2]}, "E": 4}])"},
        {"texts of the first object are not kept", R"([{"A": "x", "B": "y"}, {"A": "z", "B": "w"}, {"A": 1, "B": 2}])"},
        {"an object as deep as the form under another name", R"({"P": {"A": 1, "B": 2}, "Q": {"A": 3, "B": 4}})"},
    };
    for (const auto& c : cases) {
        const Json::Value document = ParseJsonText(c[1]);
        Json::Value back;
        ASSERT_TRUE(Decode(Encode(document), back)) << c[0];
        EXPECT_EQ(back, AsReadBack(document)) << c[0];
    }
}

TEST(OZBinaryJson, ManyObjectsNearOneFormReadBackAsWritten)
{
    // Objects of one form with a random change now and then: a member left out or
    // added, a value of another kind, an array of another length.
    uint32_t random = 99u;
    auto next = [&random](uint32_t range) {
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % range;
    };
    Json::Value document(Json::arrayValue);
    for (int i = 0; i < 600; ++i) {
        Json::Value object;
        object["Id"] = i;
        object["Name"] = "Item " + std::to_string(i % 7);
        object["Stats"]["Hits"] = i * 3;
        object["Stats"]["Time"] = 0.5 * i;
        for (int k = 0; k < 4; ++k) {
            object["Flags"].append(k * i);
        }
        switch (next(8)) {
        case 0:
            object.removeMember("Name");
            break;
        case 1:
            object["Zed"] = true;
            break;
        case 2:
            object["Stats"] = "none";
            break;
        case 3:
            object["Flags"].append(1);
            break;
        case 4:
            object["Stats"].removeMember("Hits");
            break;
        case 5:
            object["Flags"] = Json::Value(Json::arrayValue);
            break;
        default:
            break;
        }
        document.append(object);
    }
    Json::Value back;
    ASSERT_TRUE(Decode(Encode(document), back));
    EXPECT_EQ(back, AsReadBack(document));
}

TEST(OZBinaryJson, ARepeatedNameInAnObjectOfAKnownFormKeepsTheLastValue)
{
    // [{"A": 1, "B": 2}, {"A": 1, "C": 3}] with the second object's C renamed A:
    // the second object follows the form for A, then leaves it.
    std::vector<unsigned char> bytes = Encode(ParseJsonText(R"([{"A": 1, "B": 2}, {"A": 1, "C": 3}])"));
    const size_t at = IdOffset(bytes, "C", 8);
    ASSERT_NE(at, 0u);
    PutU32(bytes, at, OZBinaryJson::TextId("A", 1));
    Json::Value back;
    ASSERT_TRUE(Decode(bytes, back));
    EXPECT_EQ(back, ParseJsonText(R"([{"A": 1, "B": 2}, {"A": 3}])"));
}

TEST(OZBinaryJson, ADecodedTreeKeepsNothingOfTheBytes)
{
    // Objects of one form (made from a prototype whose names last) and of others;
    // the bytes are overwritten once read.
    const Json::Value document =
        ParseJsonText(R"({"Items": [{"Alpha": "one", "Beta": [1, 2], "Gamma": {"D": 1, "E": "x"}},
        {"Alpha": "two", "Beta": [3, 4], "Gamma": {"D": 2, "E": "y"}}, {"Other": 3, "Names": "z"}], "Last": "end"})");
    std::vector<unsigned char> bytes = Encode(document);
    Json::Value back;
    ASSERT_TRUE(Decode(bytes, back));
    std::fill(bytes.begin(), bytes.end(), 0xA5);
    bytes.clear();
    bytes.shrink_to_fit();
    EXPECT_EQ(back, document);
    Json::Value copy = back;
    back = Json::Value();
    EXPECT_EQ(copy, document);
}
