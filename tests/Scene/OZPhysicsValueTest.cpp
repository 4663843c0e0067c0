/*
 * Checks how a set of polygons is read from JSON, written back, compared and used as a registered
 * value type. Points are held as fractions of the dimensions: reading divides by them and writing
 * multiplies by them again. Most cases go through Read, which starts from an empty object; the
 * append case calls ReadJson on one that already holds a polygon. The last case takes the same
 * data through the factory and OZValue, where the class is known only by its key.
 */
#include "Code/Scene/OZPhysics.h"

#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

namespace {

using oztest::ParseJsonText;

OZPhysics Read(const std::string& text)
{
    OZPhysics physics;
    physics.ReadJson(ParseJsonText(text));
    return physics;
}

TEST(OZPhysicsValue, ReadingDividesThePointsByTheDimensions)
{
    // Each axis has its own divisor: (64, 32) becomes (64 / 64, 32 / 32) = (1, 1).
    const OZPhysics physics = Read(R"({"Polygons": [[[0, 0], [64, 0], [64, 32]]], "Dimensions": [64, 32]})");
    ASSERT_EQ(physics.mPolygons.Size(), 1u);
    EXPECT_EQ(physics.mPolygons[0], (OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(1, 1)}));
    EXPECT_EQ(physics.mDimensions, OZSize(64, 32));

    EXPECT_TRUE(Read(R"({"Dimensions": [64, 32]})").mPolygons.IsEmpty());
    EXPECT_EQ(Read(R"({"Dimensions": [64, 32]})").mDimensions, OZSize(64, 32));
    // Other members, such as an entry's "Class", are ignored.
    const OZPhysics typed = Read(R"({"Class": "OZPhysics", "Polygons": [[[2, 4], [4, 4], [2, 8]]],
                                     "Dimensions": [2, 4], "Extra": 1})");
    EXPECT_EQ(typed.mPolygons[0], (OZPolygon{OZVector2(1, 1), OZVector2(2, 1), OZVector2(1, 2)}));
}

TEST(OZPhysicsValue, ReadingAppendsAndDividesEverythingHeld)
{
    // A polygon given to the constructor comes with dimensions of 1 x 1, so its points are already
    // in their final scale.
    OZPhysics physics(OZPolygon{OZVector2(2, 2), OZVector2(4, 2), OZVector2(2, 4)});
    EXPECT_EQ(physics.mDimensions, OZSize(1, 1));
    // The division runs over the polygons held before as well as the new ones: the old (4, 2)
    // becomes (2, 1) and the new (2, 0) becomes (1, 0). Reading twice into one object therefore
    // rescales what the first read left.
    physics.ReadJson(ParseJsonText(R"({"Polygons": [[[2, 0], [0, 2], [2, 2]]], "Dimensions": [2, 2]})"));
    ASSERT_EQ(physics.mPolygons.Size(), 2u);
    EXPECT_EQ(physics.mPolygons[0], (OZPolygon{OZVector2(1, 1), OZVector2(2, 1), OZVector2(1, 2)}));
    EXPECT_EQ(physics.mPolygons[1], (OZPolygon{OZVector2(1, 0), OZVector2(0, 1), OZVector2(1, 1)}));
}

TEST(OZPhysicsValue, BadJsonReadsWhatItCan)
{
    oztest::LogCapture log;
    OZResetLogOnce();
    // Without dimensions (0 x 0) or with a zero axis, that axis is not divided.
    const OZPhysics undivided = Read(R"({"Polygons": [[[6, 8], [2, 4], [0, 1]]]})");
    EXPECT_EQ(undivided.mPolygons[0], (OZPolygon{OZVector2(6, 8), OZVector2(2, 4), OZVector2(0, 1)}));
    EXPECT_TRUE(log.Contains("kept undivided"));
    // Only x has a divisor: 6 / 2 = 3, while y stays 8.
    const OZPhysics half = Read(R"({"Polygons": [[[6, 8]]], "Dimensions": [2, 0]})");
    EXPECT_EQ(half.mPolygons[0][0], OZVector2(3, 8));
    // Not an object, polygons not an array, points that are not points.
    EXPECT_TRUE(Read("[1, 2]").mPolygons.IsEmpty());
    EXPECT_TRUE(Read(R"({"Polygons": 3})").mPolygons.IsEmpty());
    // A bad point is dropped but a bad polygon is kept as an empty one, so the count and the
    // indices still match the JSON array. Dimensions that cannot be read become 0 x 0.
    const OZPhysics odd = Read(R"({"Polygons": [[[1, 1], "x", [2]], 7], "Dimensions": "big"})");
    ASSERT_EQ(odd.mPolygons.Size(), 2u);
    EXPECT_EQ(odd.mPolygons[0].Size(), 1u);
    EXPECT_EQ(odd.mPolygons[1].Size(), 0u);
    EXPECT_EQ(odd.mDimensions, OZSize(0, 0));
    OZPhysics nothing;
    nothing.ReadJson(Json::Value());
    EXPECT_EQ(nothing, OZPhysics());
}

TEST(OZPhysicsValue, WritingGivesBackWhatWasRead)
{
    const char* text = R"({"Polygons": [[[0, 0], [64, 0], [64, 32]], [[8, 8], [16, 8], [8, 16]]],
                           "Dimensions": [64, 32]})";
    const OZPhysics physics = Read(text);
    Json::Value written;
    physics.WriteJson(written);
    // Json::Value compares the type along with the number, so the expected text needs 64.0, not
    // 64.
    EXPECT_EQ(written["Dimensions"], ParseJsonText("[64.0, 32.0]"));
    EXPECT_EQ(written["Polygons"][0][1], ParseJsonText("[64.0, 0.0]"));
    // Exact equality holds after the round trip because dividing by 64 and 32 loses nothing in a
    // float.
    EXPECT_EQ(Read(written.toStyledString()), physics);

    Json::Value empty;
    OZPhysics().WriteJson(empty);
    // An empty object still writes both members.
    EXPECT_EQ(empty, ParseJsonText(R"({"Polygons": [], "Dimensions": [0.0, 0.0]})"));
}

TEST(OZPhysicsValue, ComparesPointsPolygonsAndDimensionsExactly)
{
    const OZPhysics a = Read(R"({"Polygons": [[[0, 0], [1, 0], [0, 1]]], "Dimensions": [1, 1]})");
    OZPhysics b = a;
    EXPECT_EQ(a, b);
    // The third point's y goes from 1 to 1.00001, a change that a comparison with a tolerance
    // could miss.
    b.mPolygons[0][2].y += 0.00001f;
    EXPECT_NE(a, b);
    b = a;
    b.mDimensions.width = 2;
    EXPECT_NE(a, b);
    b = a;
    // An added polygon counts even when it has no points.
    b.mPolygons.Append(OZPolygon());
    EXPECT_NE(a, b);
}

TEST(OZPhysicsValue, IsARegisteredValueType)
{
    OZTypedFactory<void> factory(OZHashKey::Null);
    OZRegisterValueTypes(factory);
    // The global points at the local factory for this case only. The values below are declared
    // later, so they are deleted while it is still installed.
    oztest::ScopedGlobal<OZTypedFactory<void>> setFactory(gpValueTypeFactory, &factory);
    const OZHashKey key("OZPhysics");
    ASSERT_NE(factory.FindCreator(key), nullptr);
    EXPECT_EQ(factory.FindClassInfo(key)->GetDescription(), "OZPhysics object");
    EXPECT_EQ(factory.FindClassInfo(key)->GetInstanceSize(), static_cast<int>(sizeof(OZPhysics)));

    std::unique_ptr<OZValue> value(factory.CreateValueFromJson(
        key, ParseJsonText(R"({"Polygons": [[[0, 0], [4, 0], [0, 4]]], "Dimensions": [4, 4]})")));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetType(), OZValue::TypeObject);
    EXPECT_EQ(value->GetClassKey(), key);
    // A clone shares nothing with its source.
    std::unique_ptr<OZValue> clone(value->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Equals(*value));
    // The clone's first x goes from 0 to 9; the source must still read 0, which shows that the
    // polygons were copied deeply.
    static_cast<OZPhysics*>(clone->GetObject())->mPolygons[0][0].x = 9;
    EXPECT_FALSE(clone->Equals(*value));
    EXPECT_EQ(static_cast<OZPhysics*>(value->GetObject())->mPolygons[0][0].x, 0.0f);
    // Unequal to a value of another class whatever it holds.
    std::unique_ptr<OZValue> polygon(factory.CreateValueFromJson(OZHashKey("OZPolygon"), ParseJsonText("[]")));
    EXPECT_FALSE(value->Equals(*polygon));

    Json::Value written;
    OZValue::WriteJson(*value, written);
    // The point is held as (1, 0) and written as (1 * 4, 0 * 4), so writing through OZValue scales
    // back just as WriteJson does.
    EXPECT_EQ(written["Polygons"][0][1], ParseJsonText("[4.0, 0.0]"));
}

} // namespace
