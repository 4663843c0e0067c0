/*
 * Checks that lists of points and a size survive the trip through JSON, and what malformed input
 * does to them. A table of texts is parsed and read into an array that already holds one point,
 * which shows that reading appends. The second test writes, reads back and compares.
 */
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZJsonUtils.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

// Point arrays and sizes in their JSON forms: [[x, y], ...] and [w, h], under
// a member or as the value itself.

namespace {

Json::Value Parse(const std::string& text)
{
    Json::Value json;
    // A failed parse is reported but does not stop the test, because the fatal ASSERT macros
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(Json::Reader().parse(text, json)) << text;
    return json;
}

TEST(OZJsonPointArrayTest, ReadingAppendsThePointsFoundAndNothingElse)
{
    struct Case {
        const char* json;
        const char* name;
        size_t added;
    };
    // The last field counts the points added, not the well-formed ones: "x" still adds a point,
    // hence 2. In the final case the name asks for a member, but the root is an array, so nothing
    // is found.
    const Case cases[] = {
        {R"({"P": [[1, 2], [3, 4]]})", "P", 2},
        {R"([[1, 2], [3, 4], [5, 6]])", "", 3},
        {R"({"Q": [[1, 2]]})", "P", 0},
        {R"({"P": null})", "P", 0},
        {R"({"P": []})", "P", 0},
        {R"({"P": 7})", "P", 0},
        {R"({"P": [[1, 2], "x"]})", "P", 2},
        {R"([1, 2])", "P", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        OZArray<OZVector2> points;
        points.Append(OZVector2(9, 9));
        OZJsonUtils::GetPointArray(Parse(c.json), c.name, points);
        ASSERT_EQ(points.Size(), 1 + c.added);
        EXPECT_EQ(points[0], OZVector2(9, 9)) << "points already there stay in front";
        if (c.added > 0) {
            EXPECT_EQ(points[1], OZVector2(1, 2));
        }
    }
    OZArray<OZVector2> odd;
    OZJsonUtils::GetPointArray(Parse(R"({"P": [[1, 2], "x"]})"), "P", odd);
    EXPECT_EQ(odd[1], OZVector2()) << "an element that is no point reads as (0, 0)";
}

TEST(OZJsonPointArrayTest, WritingAndReadingBackGiveTheSamePointsAndSize)
{
    OZArray<OZVector2> points;
    // These fractions are exact in binary, so the comparisons below can ask for equality.
    points.Append(OZVector2(0.5f, -1));
    points.Append(OZVector2(3, 0.25f));
    Json::Value object;
    OZJsonUtils::SetPointArray(object, "Positions", points);
    OZJsonUtils::SetSize(object, "Dimensions", OZSize(2, 1));
    ASSERT_TRUE(object["Positions"].isArray());
    EXPECT_EQ(object["Positions"].size(), 2u);
    EXPECT_EQ(object["Dimensions"].size(), 2u);

    OZArray<OZVector2> read;
    OZJsonUtils::GetPointArray(object, "Positions", read);
    ASSERT_EQ(read.Size(), 2u);
    EXPECT_EQ(read[0], points[0]);
    EXPECT_EQ(read[1], points[1]);
    // Starts at a value unlike the stored one, so an untouched size would be noticed.
    OZSize size(7, 7);
    OZJsonUtils::GetSize(object, "Dimensions", size);
    EXPECT_EQ(size, OZSize(2, 1));
    OZJsonUtils::GetSize(object, "Missing", size);
    EXPECT_EQ(size, OZSize(2, 1)) << "an absent size leaves the value";

    Json::Value bare;
    // An empty name replaces the value itself, which was null before the call.
    OZJsonUtils::SetPointArray(bare, "", OZArray<OZVector2>());
    EXPECT_TRUE(bare.isArray()) << "no points: an empty array as the value itself";
    EXPECT_EQ(bare.size(), 0u);
}

} // namespace
