/*
 * Checks how a shape, its points and its dimensions pass through JSON, OZValue and the info
 * manager. JSON text is parsed into an OZShape, compared field by field, then written out and read
 * again by a second shape. The manager test writes an info file through the fixture and loads it
 * twice, holding on to the pointers of the first load so that it can compare them after the
 * second.
 */
#include "Code/Data/OZValue.h"
#include "Game/Core/OZShape.h"
#include "Game/Core/OZShapeInfoMgr.h"
#include "tests/Game/OZGameDataTestEnv.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/json.h>

namespace {

using oztest::ParseJsonText;

class OZShapeTest : public oztest::GameDataTestEnv {
protected:
    oztest::LogCapture mLog;
};

TEST_F(OZShapeTest, ReadsAppendsAndWritesItsJsonForm)
{
    OZShape shape;
    shape.ReadJson(ParseJsonText(R"({"Positions": [[0, 0], [2, 0], [1, 1.5]], "Dimensions": [2, 1]})"));
    ASSERT_EQ(shape.mPositions.Size(), 3u);
    EXPECT_EQ(shape.mPositions[2], OZVector2(1.0f, 1.5f));
    EXPECT_EQ(shape.mDimensions, OZSize(2.0f, 1.0f));

    Json::Value written;
    shape.WriteJson(written);
    ASSERT_TRUE(written["Positions"].isArray());
    EXPECT_EQ(written["Positions"].size(), 3u);
    EXPECT_EQ(written["Dimensions"][0].asFloat(), 2.0f);
    OZShape again;
    again.ReadJson(written);
    EXPECT_TRUE(again == shape);

    // Reading appends to the points already there.
    again.ReadJson(ParseJsonText(R"({"Positions": [[5, 5]]})"));
    EXPECT_EQ(again.mPositions.Size(), 4u);
    EXPECT_EQ(again.mDimensions, OZSize(2.0f, 1.0f)) << "no \"Dimensions\": the size stays";
}

TEST_F(OZShapeTest, AbsentOrMalformedMembersGiveTheDefaults)
{
    // The last two texts have a root that is no object. jsoncpp refuses a lookup by member name on
    // such a value, so the reader has to look at the root's type before it asks for "Positions".
    for (const char* text :
         {R"({})", R"({"Positions": null})", R"({"Positions": 7, "Dimensions": "big"})", R"([1, 2])", R"("shape")"}) {
        OZShape shape;
        shape.ReadJson(ParseJsonText(text));
        EXPECT_EQ(shape.mPositions.Size(), 0u) << text;
        EXPECT_EQ(shape.mDimensions, OZSize(0.0f, 0.0f)) << text;
    }
    OZShape empty;
    // Starting from an array shows that writing turns the value into an object; the lookups by
    // name below would fail on an array.
    Json::Value written(Json::arrayValue);
    empty.WriteJson(written);
    EXPECT_TRUE(written["Positions"].isArray());
    EXPECT_EQ(written["Positions"].size(), 0u) << "no points write an empty array";
}

TEST_F(OZShapeTest, EqualityIsExactOverPointsAndDimensions)
{
    OZShape a;
    a.mPositions.Append(OZVector2(1.0f, 2.0f));
    a.mDimensions = OZSize(3.0f, 4.0f);
    OZShape b = a;
    EXPECT_TRUE(a == b);
    // Off by 0.0001, which a comparison with a tolerance could let pass. Assigning `a` again
    // before each later change keeps every check to a single difference.
    b.mPositions[0].y = 2.0001f;
    EXPECT_FALSE(a == b);
    b = a;
    b.mDimensions.height = 4.5f;
    EXPECT_FALSE(a == b);
    b = a;
    b.mPositions.Append(OZVector2(1.0f, 2.0f));
    EXPECT_FALSE(a == b);

    // As values through the factory: the class record compares the contents.
    OZValue first(new OZShape(a));
    // A separate object with the same contents, so equality cannot come from a shared pointer.
    OZValue second(new OZShape(a));
    OZValue other(new OZVector2(1.0f, 2.0f));
    EXPECT_TRUE(first.Equals(second));
    EXPECT_FALSE(first.Equals(other));
    std::unique_ptr<OZValue> clone(first.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Equals(first));
}

TEST_F(OZShapeTest, TheShapeManagerKeepsEachEntrysObject)
{
    WriteInfo("Shapes", R"({
        "1_Triangle": {"Positions": [[0, 0], [1, 0], [0, 1]], "Dimensions": [1, 1]},
        "2_Point": {"Class": "OZVector2", "Comment": "not a shape"},
        "3_Nothing": {"Class": "OZNoSuchType"}
    })");
    OZShapeInfoMgr shapes;
    ASSERT_TRUE(shapes.LoadFile("Shapes"));
    // The key's number is the id and the rest the name: "1_Triangle" is found as "Triangle" with
    // id 1.
    const OZShapeInfo* triangle = shapes.FindInfo("Triangle");
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->GetId(), 1);
    ASSERT_NE(triangle->GetShape(), nullptr);
    EXPECT_EQ(triangle->GetShape()->mPositions.Size(), 3u);
    EXPECT_EQ(triangle->GetShape()->mDimensions, OZSize(1.0f, 1.0f));

    const OZShapeInfo* point = shapes.FindInfo("Point");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetShape(), nullptr) << "an entry naming another value type becomes that type";
    EXPECT_EQ(point->GetObjectClass(), OZHashKey("OZVector2"));
    const OZShapeInfo* nothing = shapes.FindInfo("Nothing");
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->GetShape(), nullptr);

    // Loaded again in place: the old objects are freed, the pointers stay valid.
    WriteInfo("Shapes", R"({"1_Triangle": {"Positions": [[9, 9]]}})");
    ASSERT_TRUE(shapes.LoadFile("Shapes"));
    EXPECT_EQ(shapes.FindInfo("Triangle"), triangle);
    ASSERT_NE(triangle->GetShape(), nullptr);
    // One point and not four: reading appends, so the reload must have read into a new object.
    EXPECT_EQ(triangle->GetShape()->mPositions.Size(), 1u);
}

} // namespace
