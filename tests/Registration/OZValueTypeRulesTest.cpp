/*
 * Feeds short JSON texts and hand-built objects through a value factory and checks what is written
 * back and which pairs count as equal. The fixture points the global value-type factory at one of
 * its own and has the game object fill it before each test body runs. The JSON checks go text to
 * value to text, and both sides are printed by the same writer before they are compared. The
 * equality checks call Equals on values built directly, read from JSON or cloned.
 */
#include "Code/App/OZGame.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

// The registered value types through the value-type factory, as the info files
// reach them: the JSON each reads and writes, and the exact comparison. Rows of
// a type that is not registered yet are passed over; they run once it is.

namespace {

using oztest::ParseJsonText;

/// Compact JSON text: unsigned and signed integers write alike, reals with a point.
std::string Text(const Json::Value& value)
{
    // Expected and actual JSON both pass through here, so spacing and the order of object keys
    // cannot fail a test. The number form still can: 1 and 1.0 print differently.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

class OZValueTypeRulesTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the global already points at mValues when the game
    // registers its types.
    void SetUp() override { mGame.RegisterValueTypes(); }

    /// The JSON a value read from `text` writes back; null when the class is not registered.
    Json::Value RoundTrip(const char* className, const std::string& text)
    {
        // Writing starts from the finished object, so a member absent from the text still appears
        // in the result with its default.
        std::unique_ptr<OZValue> value(mValues.CreateValueFromJson(OZHashKey(className), ParseJsonText(text)));
        Json::Value written;
        if (value != nullptr) {
            OZValue::WriteJson(*value, written);
        }
        return written;
    }
    bool Registered(const char* className) const { return mValues.FindCreator(OZHashKey(className)) != nullptr; }

    // Declared before mSetValues, which takes its address; destruction runs in reverse, so the
    // factory outlives the global's use of it.
    OZTypedFactory<void> mValues{OZHashKey::Null};
    oztest::ScopedGlobal<OZTypedFactory<void>> mSetValues{gpValueTypeFactory, &mValues};
    OZGame mGame;
};

TEST_F(OZValueTypeRulesTest, EachTypeReadsAndWritesItsJsonForm)
{
    // Colour parts keep their low byte: 300 - 256 = 44. Alpha is read only from a list of exactly
    // four, so five entries leave it opaque, and an opaque colour is written with three parts. The
    // rectangle ignores its fifth entry. Whole numbers read into real members come back with a
    // point, as 64 becomes 64.0.
    const struct {
        const char* mClass;
        const char* mRead;
        const char* mWritten;
    } cases[] = {
        {"OZColor", "[10, 20, 30, 40]", "[10, 20, 30, 40]"},
        {"OZColor", "[10, 20, 30]", "[10, 20, 30]"},
        {"OZColor", "[10, 20, 30, 40, 50]", "[10, 20, 30]"},
        {"OZColor", "[300, 0, 0]", "[44, 0, 0]"},
        {"OZColor", "[1, 2, 3, 254]", "[1, 2, 3, 254]"},
        {"OZRect", "[1, 2, 3, 4, 5]", "[1.0, 2.0, 3.0, 4.0]"},
        {"OZSize", "[64, 32]", "[64.0, 32.0]"},
        {"OZVector2", "[0.5, -1]", "[0.5, -1.0]"},
        {"OZVector3", "[1, 2, 3]", "[1.0, 2.0, 3.0]"},
        {"OZFlags", "5", "5"},
        {"OZBitArray", "[]", "[]"},
        {"OZBitArray", "[1, 0, 300]", "[1, 0, 44]"},
        {"OZPolygon", "[[0, 0], [2, 1]]", "[[0.0, 0.0], [2.0, 1.0]]"},
        {"OZLabelOutlineInfo", "{}", R"({"Thickness": 0, "Color": [0, 0, 0]})"},
        {"OZLabelOutlineInfo", R"({"Color": [255, 0, 0]})", R"({"Thickness": 0, "Color": [255, 0, 0]})"},
        {"OZPhysics", R"({"Dimensions": [64, 32]})", R"({"Polygons": [], "Dimensions": [64.0, 32.0]})"},
    };
    for (const auto& c : cases) {
        if (!Registered(c.mClass)) {
            continue;
        }
        EXPECT_EQ(Text(RoundTrip(c.mClass, c.mRead)), Text(ParseJsonText(c.mWritten))) << c.mClass << " " << c.mRead;
    }
    // The defaults: opaque black, no bytes but one, no points.
    const struct {
        const char* mClass;
        const char* mWritten;
    } defaults[] = {
        {"OZColor", "[0, 0, 0]"}, {"OZRect", "[0.0, 0.0, 0.0, 0.0]"}, {"OZFlags", "0"}, {"OZBitArray", "[0]"},
        {"OZPolygon", "[]"},
    };
    // An empty list read from JSON gives a bit array of no bytes, while a freshly created one
    // holds a single zero byte.
    for (const auto& d : defaults) {
        std::unique_ptr<OZValue> value(mValues.FindCreator(OZHashKey(d.mClass))->CreateValue());
        Json::Value written;
        OZValue::WriteJson(*value, written);
        EXPECT_EQ(Text(written), Text(ParseJsonText(d.mWritten))) << d.mClass;
    }
}

TEST_F(OZValueTypeRulesTest, ValuesCompareExactlyAndOnlyWithinOneClass)
{
    // NaN is unequal to itself, so two sizes holding it differ even though they were built alike.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows hold raw pointers; the loop below takes ownership of both in each row, so no value
    // may appear twice.
    const struct {
        const char* mWhat;
        OZValue* mA;
        OZValue* mB;
        bool mEqual;
    } cases[] = {
        {"same rectangle", new OZValue(new OZRect(1, 2, 3, 4)), new OZValue(new OZRect(1, 2, 3, 4)), true},
        {"a rectangle 0.00001 off", new OZValue(new OZRect(1, 2, 3, 4)), new OZValue(new OZRect(1, 2, 3, 4.00001f)),
         false},
        {"a rectangle and a size", new OZValue(new OZRect(0, 0, 0, 0)), new OZValue(new OZSize(0, 0)), false},
        {"a NaN component", new OZValue(new OZSize(nan, 1)), new OZValue(new OZSize(nan, 1)), false},
        {"colours differing in alpha", new OZValue(new OZColor(1, 2, 3, 255)), new OZValue(new OZColor(1, 2, 3, 254)),
         false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<OZValue> a(c.mA);
        std::unique_ptr<OZValue> b(c.mB);
        EXPECT_EQ(a->Equals(*b), c.mEqual) << c.mWhat;
    }
    // Bit arrays differing only in a trailing zero byte differ.
    std::unique_ptr<OZValue> one(mValues.CreateValueFromJson(OZHashKey("OZBitArray"), ParseJsonText("[1]")));
    std::unique_ptr<OZValue> two(mValues.CreateValueFromJson(OZHashKey("OZBitArray"), ParseJsonText("[1, 0]")));
    EXPECT_FALSE(one->Equals(*two));
    // Plain reals keep their tolerance; value types do not.
    EXPECT_TRUE(OZValue(1.0f).Equals(OZValue(1.00001f)));
}

TEST_F(OZValueTypeRulesTest, PolygonsAndPhysicsValuesCompareTheirPoints)
{
    // Only the second point's y differs, 0 against 0.5, so comparing point counts or x alone would
    // not tell them apart.
    std::unique_ptr<OZValue> a(mValues.CreateValueFromJson(OZHashKey("OZPolygon"), ParseJsonText("[[0, 0], [1, 0]]")));
    std::unique_ptr<OZValue> b(
        mValues.CreateValueFromJson(OZHashKey("OZPolygon"), ParseJsonText("[[0, 0], [1, 0.5]]")));
    std::unique_ptr<OZValue> c(a->Clone());
    EXPECT_FALSE(a->Equals(*b));
    EXPECT_TRUE(a->Equals(*c));
    // Ends the test early, so checks that do not need this class belong above it.
    if (!Registered("OZPhysics")) {
        return;
    }
    // The two shapes share their dimensions and differ in one y, 32 against 16, so the inequality
    // has to come from the nested points.
    const char* const shape = R"({"Polygons": [[[0, 0], [64, 0], [64, 32]]], "Dimensions": [64, 32]})";
    const char* const other = R"({"Polygons": [[[0, 0], [64, 0], [64, 16]]], "Dimensions": [64, 32]})";
    std::unique_ptr<OZValue> p(mValues.CreateValueFromJson(OZHashKey("OZPhysics"), ParseJsonText(shape)));
    std::unique_ptr<OZValue> q(mValues.CreateValueFromJson(OZHashKey("OZPhysics"), ParseJsonText(other)));
    std::unique_ptr<OZValue> r(p->Clone());
    EXPECT_FALSE(p->Equals(*q));
    EXPECT_TRUE(p->Equals(*r));
}

} // namespace
