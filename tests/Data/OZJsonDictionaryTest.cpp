/*
 * Checks how string-keyed dictionaries of counters and of bit arrays go to a JSON member and come
 * back. Each write test starts from an empty dictionary and then fills it, so both forms of the
 * member are seen. Reading merges into the dictionary it is given. The bit-array values are raw
 * pointers that the test has to free.
 */
#include "Code/Core/OZBitArray.h"
#include "Code/Data/OZJsonUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

TEST(OZJsonDictionary, IntDictionaryWritesNameOrderAndNullWhenEmpty)
{
    Json::Value root;
    OZDictionary<OZString, int> counters;
    OZJsonUtils::SetIntDictionary(root, "StatDict", counters);
    EXPECT_TRUE(root.isMember("StatDict"));
    EXPECT_TRUE(root["StatDict"].isNull());

    counters.Set("b", 2);
    counters.Set("B", -1);
    counters.Set("a", 1);
    OZJsonUtils::SetIntDictionary(root, "StatDict", counters);
    ASSERT_TRUE(root["StatDict"].isObject());
    // jsoncpp sorts member names by byte, so "B" (66) comes before "a" (97) whatever the order of
    // the Set calls. It also shows that "b" and "B" are separate keys.
    EXPECT_EQ(root["StatDict"].getMemberNames(), std::vector<std::string>({"B", "a", "b"}));
    EXPECT_EQ(root["StatDict"]["B"].asInt(), -1);
}

TEST(OZJsonDictionary, IntDictionaryReadKeepsWhatTheFileDoesNotName)
{
    Json::Value root;
    root["StatDict"]["a"] = 5;
    root["StatDict"]["big"] = 4000000000u;
    root["StatDict"]["text"] = "7";
    root["StatDict"]["list"] = Json::Value(Json::arrayValue);
    OZDictionary<OZString, int> counters;
    counters.Set("a", 1);
    counters.Set("kept", 9);
    OZJsonUtils::GetIntDictionary(root, "StatDict", counters);
    EXPECT_EQ(counters.Get("a"), 5);
    EXPECT_EQ(counters.Get("kept"), 9);
    // The value is past the int range and wraps: 4000000000 - 4294967296 = -294967296. It is
    // neither clamped nor skipped.
    EXPECT_EQ(counters.Get("big"), static_cast<int>(4000000000u));
    EXPECT_FALSE(counters.Contains("text"));
    EXPECT_FALSE(counters.Contains("list"));

    // Null, missing and non-object members add nothing.
    const char* members[] = {"Null", "Missing", "Number"};
    root["Null"] = Json::Value();
    root["Number"] = 3;
    for (const char* member : members) {
        OZDictionary<OZString, int> none;
        OZJsonUtils::GetIntDictionary(root, member, none);
        EXPECT_TRUE(none.IsEmpty()) << member;
    }
}

TEST(OZJsonDictionary, ObjectDictionaryRoundTripsFlagArrays)
{
    OZDictionary<OZString, OZBitArray*> flags;
    Json::Value root;
    OZJsonUtils::SetObjectDictionary(root, "BitArrayDict", flags);
    EXPECT_TRUE(root.isMember("BitArrayDict"));
    EXPECT_TRUE(root["BitArrayDict"].isNull());

    flags.Set("Seen", new OZBitArray());
    flags.Get("Seen")->SetBit(9);
    flags.Set("Achievement", new OZBitArray());
    flags.Get("Achievement")->SetBit(20);
    OZJsonUtils::SetObjectDictionary(root, "BitArrayDict", flags);
    EXPECT_EQ(root["BitArrayDict"].getMemberNames(), std::vector<std::string>({"Achievement", "Seen"}));
    // Bit 20 lies in byte 20 / 8 = 2 at position 20 % 8 = 4, so the array is [0, 0, 16], with 1 <<
    // 4 last.
    EXPECT_EQ(root["BitArrayDict"]["Achievement"].size(), 3u);
    EXPECT_EQ(root["BitArrayDict"]["Achievement"][2].asInt(), 16);

    OZDictionary<OZString, OZBitArray*> read;
    OZJsonUtils::GetObjectDictionary(root, "BitArrayDict", read);
    ASSERT_EQ(read.Size(), 2u);
    EXPECT_TRUE(read.Get("Achievement")->TestBit(20));
    EXPECT_TRUE(read.Get("Seen")->TestBit(9));
    EXPECT_FALSE(read.Get("Seen")->TestBit(8));
    // The read made bit arrays of its own, so both dictionaries free theirs.
    read.DeleteAll();
    flags.DeleteAll();
}
