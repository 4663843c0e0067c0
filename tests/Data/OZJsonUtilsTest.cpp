/*
 * Pins down how typed values are read from and written to JSON: numbers, flags, texts,
 * enumerations, arrays, objects and vectors. Most tests parse a small text, call a getter with a
 * recognisable default and check whether the value, a converted value or the default comes back.
 * Absent members give the default, while null and mismatched members follow rules that differ by
 * type. The enumeration getter also depends on the global gpEnumRegistry, which its test sets and
 * clears. Arrays and dictionaries of objects hand over heap objects that the caller frees.
 */
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZJsonUtils.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <limits>

namespace {

using oztest::ParseJsonText;

// A tiny object with its own JSON reader and writer.
struct Pair {
    // Minus one marks a field that was not read. ReadJson passes the current value as the default,
    // so an absent member leaves its field as it was.
    int mA = -1;
    int mB = -1;
    void ReadJson(const Json::Value& value)
    {
        mA = OZJsonUtils::GetInt(value, "A", mA);
        mB = OZJsonUtils::GetInt(value, "B", mB);
    }
    void WriteJson(Json::Value& value) const
    {
        OZJsonUtils::SetInt(value, "A", mA);
        OZJsonUtils::SetInt(value, "B", mB);
    }
};

} // namespace

TEST(OZJsonUtils, GettersOfWellTypedMembers)
{
    const Json::Value json =
        ParseJsonText(R"({"S": "text", "I": -3, "U": 4294967295, "F": 0.1, "B": true, "N": null})");
    EXPECT_EQ(OZJsonUtils::GetString(json, "S", "d"), "text");
    EXPECT_EQ(OZJsonUtils::GetInt(json, "I", 9), -3);
    EXPECT_EQ(OZJsonUtils::GetUInt(json, "U", 9), 4294967295u);
    // An integer too large for int wraps to the same 32 bits: 4294967295 becomes -1. Real numbers
    // are clamped instead, as the mismatch test shows.
    EXPECT_EQ(OZJsonUtils::GetInt(json, "U", 9), -1);
    EXPECT_EQ(OZJsonUtils::GetDouble(json, "F", 9), 0.1);
    EXPECT_EQ(OZJsonUtils::GetFloat(json, "F", 9), 0.1f);
    // Widening the result back to double shows that it really was rounded to float; 0.1 itself
    // would compare different.
    EXPECT_EQ(static_cast<double>(OZJsonUtils::GetFloat(json, "F", 9)), 0.10000000149011612);
    EXPECT_TRUE(OZJsonUtils::GetBool(json, "B", false));
    // A member holding null reads as that null for numbers and flags...
    EXPECT_EQ(OZJsonUtils::GetInt(json, "N", 9), 0);
    EXPECT_EQ(OZJsonUtils::GetDouble(json, "N", 9), 0.0);
    EXPECT_FALSE(OZJsonUtils::GetBool(json, "N", true));
    // ...and gives the default for texts.
    EXPECT_EQ(OZJsonUtils::GetString(json, "N", "d"), "d");
    // Absent members give the default.
    EXPECT_EQ(OZJsonUtils::GetString(json, "X", "d"), "d");
    EXPECT_EQ(OZJsonUtils::GetInt(json, "X", 9), 9);
    EXPECT_EQ(OZJsonUtils::GetUInt(json, "X", 9), 9u);
    EXPECT_EQ(OZJsonUtils::GetFloat(json, "X", 9), 9.0f);
    EXPECT_TRUE(OZJsonUtils::GetBool(json, "X", true));
}

TEST(OZJsonUtils, NumbersBeyondTheFloatRangeBecomeInfinitiesOfTheirSign)
{
    // The largest float is about 3.4e38, so 1e39 has no finite float form, and a plain cast of
    // such a double is undefined in C++. The last entry is the largest float itself, which has to
    // stay finite.
    const struct {
        double mNumber;
        float mExpected;
    } cases[] = {
        {1.5, 1.5f},
        {-2.25, -2.25f},
        {1e39, std::numeric_limits<float>::infinity()},
        {-1e39, -std::numeric_limits<float>::infinity()},
        {static_cast<double>(std::numeric_limits<float>::max()), std::numeric_limits<float>::max()},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(OZJsonUtils::NarrowToFloat(entry.mNumber), entry.mExpected) << entry.mNumber;
        Json::Value object(Json::objectValue);
        object["Number"] = entry.mNumber;
        // The getter is expected to narrow in the same way as the direct call.
        EXPECT_EQ(OZJsonUtils::GetFloat(object, OZString("Number")), entry.mExpected) << entry.mNumber;
    }
}

TEST(OZJsonUtils, MismatchedTypesNeverThrow)
{
    // Each of these makes jsoncpp's own as*() throw.
    const Json::Value json = ParseJsonText(
        R"({"S": "text", "A": [1], "O": {"x": 1}, "Big": 1e30, "Neg": -1e30, "NegInt": -5, "Real": -2.7})");
    EXPECT_EQ(OZJsonUtils::GetInt(json, "S", 9), 9);
    EXPECT_EQ(OZJsonUtils::GetInt(json, "A", 9), 9);
    EXPECT_EQ(OZJsonUtils::GetInt(json, "O", 9), 9);
    // Reals outside the int range stop at its nearest end, in contrast to the wrapping of
    // integers.
    EXPECT_EQ(OZJsonUtils::GetInt(json, "Big", 9), std::numeric_limits<int>::max());
    EXPECT_EQ(OZJsonUtils::GetInt(json, "Neg", 9), std::numeric_limits<int>::min());
    // The fraction is cut off towards zero; rounding would give -3.
    EXPECT_EQ(OZJsonUtils::GetInt(json, "Real", 9), -2);
    // A negative integer wraps when read as unsigned: 4294967296 - 5 = 4294967291.
    EXPECT_EQ(OZJsonUtils::GetUInt(json, "NegInt", 9), 4294967291u);
    // A negative real does not wrap but stops at 0, so -2.7 and -5 take different paths.
    EXPECT_EQ(OZJsonUtils::GetUInt(json, "Real", 9), 0u);
    EXPECT_EQ(OZJsonUtils::GetUInt(json, "Big", 9), std::numeric_limits<unsigned int>::max());
    EXPECT_EQ(OZJsonUtils::GetDouble(json, "S", 9), 9.0);
    EXPECT_TRUE(OZJsonUtils::GetBool(json, "S", true));
    // Numbers are not turned into text, so a string getter on -5 gives the default.
    EXPECT_EQ(OZJsonUtils::GetString(json, "NegInt", "d"), "d");
    EXPECT_EQ(OZJsonUtils::GetString(json, "A", "d"), "d");

    // Values that are not objects have no members.
    for (const Json::Value& notObject : {ParseJsonText("[1, 2]"), Json::Value(5), Json::Value("x"), Json::Value()}) {
        // jsoncpp's own member lookup insists on an object or null, so the getters have to check
        // the kind of value before they look up a name.
        EXPECT_EQ(OZJsonUtils::GetInt(notObject, "A", 9), 9);
        EXPECT_EQ(OZJsonUtils::GetFloat(notObject, "A", 9), 9.0f);
        EXPECT_EQ(OZJsonUtils::GetString(notObject, "A", "d"), "d");
    }
}

TEST(OZJsonUtils, EmptyNameMeansTheValueItselfForSomeGetters)
{
    EXPECT_EQ(OZJsonUtils::GetUInt(Json::Value(Json::UInt(4294967295u)), "", 7), 4294967295u);
    EXPECT_EQ(OZJsonUtils::GetInt(Json::Value(12), "", 7), 12);
    EXPECT_EQ(OZJsonUtils::GetString(Json::Value("self"), "", "d"), "self");

    // The others read a member named by the empty text.
    const Json::Value json = ParseJsonText(R"({"": 2.5})");
    EXPECT_EQ(OZJsonUtils::GetFloat(json, "", 9), 2.5f);
    EXPECT_EQ(OZJsonUtils::GetDouble(json, "", 9), 2.5);
    EXPECT_TRUE(OZJsonUtils::GetBool(json, "", false));
    // With an empty name this getter still looks for a member, and a bare number has none, so the
    // default comes back instead of 3.5.
    EXPECT_EQ(OZJsonUtils::GetFloat(Json::Value(3.5), "", 9), 9.0f);
}

TEST(OZJsonUtils, Setters)
{
    Json::Value json;
    OZJsonUtils::SetString(json, "S", "text");
    OZJsonUtils::SetInt(json, "I", -3);
    OZJsonUtils::SetUInt(json, "U", 4000000000u);
    OZJsonUtils::SetFloat(json, "F", 0.1f);
    OZJsonUtils::SetDouble(json, "D", 0.1);
    OZJsonUtils::SetBool(json, "B", true);
    EXPECT_EQ(json["S"], Json::Value("text"));
    EXPECT_EQ(json["I"].type(), Json::intValue);
    // 4000000000 does not fit a signed int, so the stored type has to be unsigned.
    EXPECT_EQ(json["U"].type(), Json::uintValue);
    // SetFloat stores the float widened to double, which is not the double 0.1; SetDouble keeps
    // the full precision.
    EXPECT_EQ(json["F"].asDouble(), static_cast<double>(0.1f));
    EXPECT_EQ(json["D"].asDouble(), 0.1);
    EXPECT_EQ(json["B"], Json::Value(true));

    Json::Value self(Json::objectValue);
    // An empty name overwrites the whole value: the object turns into the number 5.
    OZJsonUtils::SetInt(self, "", 5);
    EXPECT_EQ(self, Json::Value(5));

    // A value that is not an object is left alone.
    oztest::LogCapture log;
    Json::Value array(Json::arrayValue);
    OZJsonUtils::SetInt(array, "I", 1);
    EXPECT_EQ(array, Json::Value(Json::arrayValue));
    // The refused write is logged with the quoted name of the member.
    EXPECT_TRUE(log.Contains("\"I\""));
}

TEST(OZJsonUtils, Enumerations)
{
    OZEnumRegistry registry;
    // The global points at a local registry, so it has to be cleared before this test returns.
    gpEnumRegistry = &registry;
    registry.AddValue("Size", "Small", 1);
    registry.AddValue("Size", "Giant", 4);
    const Json::Value json = ParseJsonText(R"({"Known": "Giant", "Unknown": "Tiny", "Number": 3})");
    EXPECT_EQ(OZJsonUtils::GetEnum(json, "Known", "Size", 9), 4);
    // A text that the registry cannot resolve gives 0, not the default of 9. The default is kept
    // for members that are absent or hold no text.
    EXPECT_EQ(OZJsonUtils::GetEnum(json, "Unknown", "Size", 9), 0);
    EXPECT_EQ(OZJsonUtils::GetEnum(json, "Known", "NoSuchEnum", 9), 0);
    EXPECT_EQ(OZJsonUtils::GetEnum(json, "Absent", "Size", 9), 9);
    EXPECT_EQ(OZJsonUtils::GetEnum(json, "Number", "Size", 9), 9);
    gpEnumRegistry = nullptr;
    // Without a registry no name can be resolved, so a known text gives 0 as well.
    EXPECT_EQ(OZJsonUtils::GetEnum(json, "Known", "Size", 9), 0);
}

TEST(OZJsonUtils, Arrays)
{
    Json::Value json;
    // An empty name makes the value itself the array.
    OZJsonUtils::SetArray<int>(json, "", OZArray<int>{1, 2, 3});
    EXPECT_EQ(json, ParseJsonText("[1, 2, 3]"));

    Json::Value object;
    OZJsonUtils::SetArray<unsigned char>(object, "Bytes", OZArray<unsigned char>{0, 255});
    OZJsonUtils::SetArray<float>(object, "Floats", OZArray<float>{0.5f});
    OZJsonUtils::SetArray<unsigned int>(object, "Empty", OZArray<unsigned int>());
    EXPECT_EQ(object["Bytes"][1].type(), Json::uintValue);
    EXPECT_EQ(object["Floats"][0].type(), Json::realValue);
    EXPECT_TRUE(object["Empty"].isArray());
    // An empty array is written as [], unlike an empty dictionary, which is written as null.
    EXPECT_EQ(object["Empty"].size(), 0u);

    // Reading appends; a byte keeps the low 8 bits; non-numbers give 0.
    OZArray<unsigned char> bytes{7};
    OZJsonUtils::GetArray(ParseJsonText(R"({"B": [1, 257, -1, "x", 2.9]})"), "B", bytes);
    // After the 7 already there: 1 stays, 257 - 256 = 1, -1 becomes 255, "x" gives 0 and 2.9 is
    // cut to 2. A bad element takes up a place, so positions still match the source.
    EXPECT_EQ(bytes, (OZArray<unsigned char>{7, 1, 1, 255, 0, 2}));

    OZArray<float> floats{1.0f};
    // A missing member, null, a number and an object are not arrays, so none of them adds an
    // element or clears the list.
    for (const char* text : {R"({})", R"({"B": null})", R"({"B": 5})", R"({"B": {"x": 1}})"}) {
        OZJsonUtils::GetArray(ParseJsonText(text), "B", floats);
    }
    EXPECT_EQ(floats, OZArray<float>{1.0f});

    OZArray<unsigned int> self;
    OZJsonUtils::GetArray(ParseJsonText("[4000000000, 1]"), "", self);
    EXPECT_EQ(self, (OZArray<unsigned int>{4000000000u, 1u}));
}

TEST(OZJsonUtils, Objects)
{
    Pair pair;
    pair.mA = 1;
    pair.mB = 2;
    Json::Value json;
    OZJsonUtils::SetObject(json, "P", pair);
    EXPECT_EQ(json, ParseJsonText(R"({"P": {"A": 1, "B": 2}})"));

    Pair read;
    OZJsonUtils::GetObject(json, "P", read);
    EXPECT_EQ(read.mA, 1);
    EXPECT_EQ(read.mB, 2);
    Pair untouched;
    OZJsonUtils::GetObject(json, "Absent", untouched);
    // An absent member leaves the object alone, so its fields keep the -1 they started with.
    EXPECT_EQ(untouched.mA, -1);

    OZArray<Pair*> pairs;
    // One new Pair is made for each list element and the array holds raw pointers to them;
    // DeleteAll below frees them.
    OZJsonUtils::GetObjectArray(ParseJsonText(R"({"L": [{"A": 5}, {"B": 6}]})"), "L", pairs);
    ASSERT_EQ(pairs.Size(), 2u);
    EXPECT_EQ(pairs[0]->mA, 5);
    // Fields not named in the element keep the defaults of a fresh Pair, and writing the list back
    // spells them out as -1.
    EXPECT_EQ(pairs[0]->mB, -1);
    EXPECT_EQ(pairs[1]->mB, 6);
    Json::Value list;
    OZJsonUtils::SetObjectArray(list, "L", pairs);
    EXPECT_EQ(list, ParseJsonText(R"({"L": [{"A": 5, "B": -1}, {"A": -1, "B": 6}]})"));
    pairs.DeleteAll();

    OZDictionary<OZString, Pair*> byName;
    byName.Set("Old", new Pair());
    byName.Set("X", new Pair());
    OZJsonUtils::GetObjectDictionary(ParseJsonText(R"({"D": {"X": {"A": 1}, "Y": {"B": 2}}})"), "D", byName);
    // "Old" survives although the JSON does not name it, "X" is in both and counts once, and "Y"
    // is added, which makes 3.
    ASSERT_EQ(byName.Size(), 3u);
    EXPECT_EQ(byName.Get("X")->mA, 1);
    EXPECT_EQ(byName.Get("Y")->mB, 2);
    byName.DeleteAll();
}

TEST(OZEnumRegistry, NamesAndNumbers)
{
    OZEnumRegistry registry;
    registry.AddValue("E", "X", 1);
    // Two names may share a number. Both resolve to 1, but the way back from 1 gives the name
    // registered last, "Y".
    registry.AddValue("E", "Y", 1);
    registry.AddValue("E", "Z", 2);
    registry.EndEnum("E", 3);
    EXPECT_EQ(registry.GetValue("E", "X"), 1);
    EXPECT_EQ(registry.GetValue("E", "Y"), 1);
    ASSERT_NE(registry.GetName("E", 1), nullptr);
    EXPECT_EQ(*registry.GetName("E", 1), "Y");
    EXPECT_EQ(*registry.GetName("E", 2), "Z");
    // The number passed to EndEnum gets no name, so looking it up gives null.
    EXPECT_EQ(registry.GetName("E", 3), nullptr);
    // Unknown names and unknown enumerations give 0, which a caller cannot tell from a real value
    // of 0.
    EXPECT_EQ(registry.GetValue("E", "W"), 0);
    EXPECT_EQ(registry.GetValue("Never", "X"), 0);
    EXPECT_EQ(registry.GetName("Never", 1), nullptr);
    // A name registered again takes the new number.
    registry.AddValue("E", "X", 5);
    EXPECT_EQ(registry.GetValue("E", "X"), 5);
}

TEST(OZJsonUtils, Vector3)
{
    const Json::Value json = ParseJsonText(R"({"Short": [1, 2], "Long": [1, 2, 3, 4], "Number": 5, "Null": null,
                                       "Mixed": ["x", 2.5, true]})");
    // The fallback is used only when the member is absent. A member that is null or a plain number
    // still counts as present and reads as zeros.
    const OZVector3 fallback(7, 8, 9);
    struct Case {
        const char* name;
        OZVector3 expected;
    };
    // Missing components become 0, a fourth one is ignored, and in the mixed array "x" gives 0
    // while true gives 1.
    const Case cases[] = {
        {"Short", OZVector3(1, 2, 0)}, {"Long", OZVector3(1, 2, 3)},     {"Number", OZVector3(0, 0, 0)},
        {"Null", OZVector3(0, 0, 0)},  {"Mixed", OZVector3(0, 2.5f, 1)}, {"Absent", fallback},
    };
    for (const Case& c : cases) {
        const OZVector3 v = OZJsonUtils::GetVector3(json, c.name, fallback);
        EXPECT_EQ(v.x, c.expected.x) << c.name;
        EXPECT_EQ(v.y, c.expected.y) << c.name;
        EXPECT_EQ(v.z, c.expected.z) << c.name;
    }
}
