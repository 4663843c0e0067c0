/*
 * Exercises OZValue, a tagged holder for numbers, texts, arrays, dictionaries and class objects,
 * from construction through conversion, cloning, comparison and JSON in both directions. Many
 * tests parse a JSON text, turn it into a value with FromJson and then inspect that value or write
 * it back. Operations on class objects go through gpValueTypeFactory, which the fixture fills
 * before a test and clears after it. Enum names, schema hooks and the class schema lookup are
 * global too, so a test that replaces them puts the old state back before it ends.
 */
#include "Code/Core/OZColor.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Data/OZCallbackDataValue.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Registration/OZRegisterValueTypes.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <memory>

namespace {

using oztest::ParseJsonText;

using ValuePtr = std::unique_ptr<OZValue>;

// A value-type factory with the engine's value types, set as the global one.
class OZValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory is filled before the global pointer is set, so code reaching it through the
        // global finds the engine's types already registered.
        mFactory = std::make_unique<OZTypedFactory<void>>(OZHashKey::Null);
        OZRegisterValueTypes(*mFactory);
        gpValueTypeFactory = mFactory.get();
    }
    // The global does not own the factory. It is cleared here because mFactory dies with the
    // fixture, after TearDown, and the pointer would otherwise dangle.
    void TearDown() override { gpValueTypeFactory = nullptr; }

    std::unique_ptr<OZTypedFactory<void>> mFactory;
};

} // namespace

TEST_F(OZValueTest, ConstructorsMakeTheirTypes)
{
    EXPECT_EQ(OZValue(3).GetType(), OZValue::TypeInt);
    EXPECT_EQ(OZValue(0.1f).GetType(), OZValue::TypeDouble);
    // 0.1f is widened to double without rounding back, so the expected number is the float nearest
    // to 0.1 written out at double precision, not 0.1 itself.
    EXPECT_EQ(OZValue(0.1f).AsDouble(), 0.10000000149011612);
    EXPECT_EQ(OZValue(true).GetType(), OZValue::TypeBool);
    EXPECT_EQ(OZValue("text").GetType(), OZValue::TypeString);
    EXPECT_EQ(*OZValue(OZString("text")).GetString(), "text");
    // A float passed by value is stored as TypeDouble, but a heap float keeps TypeFloat. The test
    // does not delete these allocations because the value takes them over.
    EXPECT_EQ(OZValue(new float(1.5f)).GetType(), OZValue::TypeFloat);
    EXPECT_EQ(OZValue(new int(4)).AsInt(), 4);
    EXPECT_TRUE(OZValue(new bool(true)).AsBool());
    EXPECT_EQ(OZValue(new OZValueDictionary()).GetType(), OZValue::TypeDictionary);
    EXPECT_EQ(OZValue(new OZValueArray()).GetType(), OZValue::TypeArray);
    EXPECT_TRUE(OZValue().IsNone());

    OZValue object(OZVector2(1, 2));
    EXPECT_EQ(object.GetType(), OZValue::TypeObject);
    EXPECT_EQ(object.GetClassKey(), OZHashKey("OZVector2"));
    EXPECT_EQ(static_cast<OZVector2*>(object.GetObject())->y, 2.0f);
    OZValue owned(new OZSize());
    EXPECT_EQ(owned.GetClassKey(), OZHashKey("OZSize"));
    // A class object counts as a scalar, which separates it from arrays and dictionaries, though
    // it is not a number.
    EXPECT_TRUE(owned.IsScalar());
    EXPECT_FALSE(owned.IsNumber());
}

TEST_F(OZValueTest, NumberConversions)
{
    ValuePtr unsignedOne(OZValue::CreateUInt(1));
    ValuePtr unsignedMax(OZValue::CreateUInt(4294967295u));
    struct Case {
        const char* what;
        const OZValue* value;
        int asInt;
        unsigned int asUInt;
        double asDouble;
        bool asBool;
    };
    OZValue intTwo(2);
    OZValue intMinus(-1);
    OZValue realNeg(-2.75f);
    OZValue real(2.75f);
    OZValue huge(1e20f);
    OZValue floatOne(new float(1.0f));
    OZValue flag(true);
    OZValue text("7");
    OZValue none;
    // The table pins down uneven rules. A negative int wraps when read as unsigned (-1 gives
    // 4294967295), while a negative real is clamped to 0. Reals are cut toward zero (-2.75 gives
    // -2) and saturate at the integer limits (1e20 gives 2147483647). AsBool is true just for a
    // non-zero int or a true bool, so unsigned 1 and float 1 both read false, and a bool reads as
    // 0 in every numeric form.
    const Case cases[] = {
        {"int 2", &intTwo, 2, 2u, 2.0, true},
        {"int -1", &intMinus, -1, 4294967295u, -1.0, true},
        {"unsigned 1", unsignedOne.get(), 1, 1u, 1.0, false},
        {"unsigned max", unsignedMax.get(), -1, 4294967295u, 4294967295.0, false},
        {"double 2.75", &real, 2, 2u, 2.75, false},
        {"double -2.75", &realNeg, -2, 0u, -2.75, false},
        {"double 1e20", &huge, 2147483647, 4294967295u, static_cast<double>(1e20f), false},
        {"float 1", &floatOne, 1, 1u, 1.0, false},
        {"bool", &flag, 0, 0u, 0.0, true},
        {"string", &text, 0, 0u, 0.0, false},
        {"none", &none, 0, 0u, 0.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value->AsInt(), c.asInt) << c.what;
        EXPECT_EQ(c.value->AsUInt(), c.asUInt) << c.what;
        EXPECT_EQ(c.value->AsDouble(), c.asDouble) << c.what;
        // The float column is derived by narrowing the expected double, so 4294967295.0 is
        // expected to come back rounded to the nearest float.
        EXPECT_EQ(c.value->AsFloat(), static_cast<float>(c.asDouble)) << c.what;
        EXPECT_EQ(c.value->AsBool(), c.asBool) << c.what;
    }

    // The target starts with old text to show that ReadString overwrites it even when the value
    // holds no string, so a caller can't use it to keep a default.
    OZString out("old");
    OZValue("hi").ReadString(out);
    EXPECT_EQ(out, "hi");
    none.ReadString(out);
    EXPECT_EQ(out, "");
    out = "old";
    intTwo.ReadString(out);
    EXPECT_EQ(out, "");
}

TEST_F(OZValueTest, VectorsFromArrays)
{
    ValuePtr four(OZValue::FromJson(ParseJsonText("[1, 2.5, 3, 4, 5]")));
    const std::array<float, 4> v4 = four->AsVector4();
    // The source has five elements; the fifth is ignored here, and AsVector2 on the same array
    // takes the first two.
    EXPECT_EQ(v4, (std::array<float, 4>{1, 2.5f, 3, 4}));
    EXPECT_EQ(four->AsVector2(), OZVector2(1, 2.5f));

    // Short arrays, null slots and non-arrays read as 0 where elements are missing.
    ValuePtr shortArray(OZValue::FromJson(ParseJsonText("[7, null]")));
    EXPECT_EQ(shortArray->AsVector4(), (std::array<float, 4>{7, 0, 0, 0}));
    EXPECT_EQ(OZValue(3).AsVector2(), OZVector2(0, 0));
}

TEST_F(OZValueTest, CloneIsDeepAndFloatsBecomeDoubles)
{
    OZValue floatValue(new float(1.5f));
    ValuePtr floatCopy(floatValue.Clone());
    // Cloning a TypeFloat value yields TypeDouble. The number survives, yet Equals compares types
    // first, so the copy of a float is not equal to its source.
    EXPECT_EQ(floatCopy->GetType(), OZValue::TypeDouble);
    EXPECT_EQ(floatCopy->AsDouble(), 1.5);
    EXPECT_FALSE(floatCopy->Equals(floatValue));

    ValuePtr unsignedValue(OZValue::CreateUInt(7));
    ValuePtr unsignedCopy(unsignedValue->Clone());
    EXPECT_EQ(unsignedCopy->GetType(), OZValue::TypeUInt);
    EXPECT_TRUE(unsignedCopy->Equals(*unsignedValue));

    ValuePtr tree(OZValue::FromJson(ParseJsonText(R"({"A": [1, null, {"B": "x"}], "C": true})")));
    ValuePtr copy(tree->Clone());
    EXPECT_TRUE(copy->Equals(*tree));
    // Index 2 is the dictionary behind 1 and the null slot. Changing a text this far down shows
    // whether any level of the tree is shared between copy and source.
    OZValue* inner = (*copy->GetDictionary()->Get("A")->GetArray())[2];
    inner->GetDictionary()->Get("B")->GetString()->assign("changed");
    EXPECT_FALSE(copy->Equals(*tree));
    EXPECT_EQ(*(*tree->GetDictionary()->Get("A")->GetArray())[2]->GetDictionary()->Get("B")->GetString(), "x");
    // An empty slot stays a null pointer in the copy, so code walking a cloned array has to check
    // its elements just as with the source.
    EXPECT_EQ((*copy->GetDictionary()->Get("A")->GetArray())[1], nullptr);

    OZPolygon triangle{OZVector2(0, 0), OZVector2(1, 0), OZVector2(1, 1)};
    OZValue polygon(triangle);
    ValuePtr polygonCopy(polygon.Clone());
    ASSERT_NE(polygonCopy, nullptr);
    EXPECT_EQ(polygonCopy->GetClassKey(), OZHashKey("OZPolygon"));
    // The polygon keeps its points in a container, so a copy that shared them would show the 9 in
    // the source as well.
    static_cast<OZPolygon*>(polygonCopy->GetObject())->mPoints[0].x = 9;
    EXPECT_EQ(static_cast<OZPolygon*>(polygon.GetObject())->mPoints[0].x, 0.0f);
    EXPECT_FALSE(polygonCopy->Equals(polygon));
}

TEST_F(OZValueTest, Equality)
{
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        bool equal;
    };
    // The tolerance for reals is strict and is applied to numbers read at float precision. 1.00009
    // lies about 0.00009 from 1.0 and passes; 1.0001 becomes roughly 1.00010002 as a float, just
    // over 0.0001 away, and fails. Key order does not matter in dictionaries, but element order
    // does in arrays.
    const Case cases[] = {
        {"reals within 1e-4", "1.0", "1.00009", true},
        {"reals 1e-4 apart", "1.0", "1.0001", false},
        {"int and real", "1", "1.0", false},
        {"texts", R"("a")", R"("a")", true},
        {"texts differ", R"("a")", R"("b")", false},
        {"empty arrays", "[]", "[]", true},
        {"arrays in order", "[1, 2]", "[1, 2]", true},
        {"arrays out of order", "[1, 2]", "[2, 1]", false},
        {"array lengths", "[1]", "[1, 1]", false},
        {"null slots", "[null, 1]", "[null, 1]", true},
        {"null slot against a value", "[null]", "[0]", false},
        {"dictionaries", R"({"a": 1, "b": 2})", R"({"b": 2, "a": 1})", true},
        {"one key differs", R"({"a": 1, "b": 2})", R"({"a": 1, "c": 2})", false},
        {"one value differs", R"({"a": 1})", R"({"a": 2})", false},
        {"bools", "true", "true", true},
    };
    for (const Case& c : cases) {
        ValuePtr a(OZValue::FromJson(ParseJsonText(c.a)));
        ValuePtr b(OZValue::FromJson(ParseJsonText(c.b)));
        ASSERT_TRUE(a && b) << c.what;
        EXPECT_EQ(a->Equals(*b), c.equal) << c.what;
        // The comparison is repeated with the sides swapped, which catches a check that looks at
        // the keys or elements of one side alone.
        EXPECT_EQ(b->Equals(*a), c.equal) << c.what;
    }

    // Objects: same class and contents, compared exactly.
    EXPECT_TRUE(OZValue(OZRect(1, 2, 3, 4)).Equals(OZValue(OZRect(1, 2, 3, 4))));
    // The two heights differ by about 0.00001, which the tolerance for plain reals would accept;
    // objects get no such tolerance.
    EXPECT_FALSE(OZValue(OZRect(1, 2, 3, 4)).Equals(OZValue(OZRect(1, 2, 3, 4.00001f))));
    // Both hold the numbers 1 and 2, so the class key alone makes them unequal.
    EXPECT_FALSE(OZValue(OZSize(1, 2)).Equals(OZValue(OZVector2(1, 2))));
    EXPECT_TRUE(OZValue(OZColor(1, 2, 3, 4)).Equals(OZValue(OZColor(1, 2, 3, 4))));

    ValuePtr one(OZValue::CreateUInt(1));
    // Int and unsigned are separate types to Equals, even when the numbers agree.
    EXPECT_FALSE(one->Equals(OZValue(1)));
    EXPECT_TRUE(OZValue(new float(1.0f)).Equals(OZValue(new float(1.00005f))));
}

TEST_F(OZValueTest, UntypedJsonReading)
{
    // A JSON number above the int range still becomes TypeInt and keeps its 32 bits: 4294967295
    // reads as -1 through AsInt and comes back whole through AsUInt.
    ValuePtr big(OZValue::FromJson(ParseJsonText("4294967295")));
    EXPECT_EQ(big->GetType(), OZValue::TypeInt);
    EXPECT_EQ(big->AsInt(), -1);
    EXPECT_EQ(big->AsUInt(), 4294967295u);

    ValuePtr half(OZValue::FromJson(ParseJsonText("2.5")));
    EXPECT_EQ(half->GetType(), OZValue::TypeDouble);
    EXPECT_EQ(half->AsDouble(), 2.5);
    ValuePtr tenth(OZValue::FromJson(ParseJsonText("0.1")));
    // JSON reals pass through float on the way in, so 0.1 gives the same double as the constructor
    // does for 0.1f.
    EXPECT_EQ(tenth->AsDouble(), 0.10000000149011612);

    // Null is treated by position: at the top it gives no value at all, in a dictionary the key is
    // dropped, and in an array the slot is kept as a null pointer so later indices don't shift.
    EXPECT_EQ(OZValue::FromJson(Json::Value()), nullptr);

    ValuePtr tree(OZValue::FromJson(ParseJsonText(R"({"N": null, "A": [null, 1], "S": "s", "B": false})")));
    ASSERT_EQ(tree->GetType(), OZValue::TypeDictionary);
    EXPECT_FALSE(tree->GetDictionary()->Contains("N"));
    const OZValueArray& array = *tree->GetDictionary()->Get("A")->GetArray();
    ASSERT_EQ(array.Size(), 2u);
    EXPECT_EQ(array[0], nullptr);
    EXPECT_EQ(array[1]->AsInt(), 1);
    EXPECT_EQ(tree->GetDictionary()->Get("B")->GetType(), OZValue::TypeBool);

    ValuePtr member(OZValue::FromJsonMember(ParseJsonText(R"({"M": 3})"), "M"));
    EXPECT_EQ(member->AsInt(), 3);
    // A missing member and a source that is not a JSON object both give a null pointer, so the
    // result needs a check before use.
    EXPECT_EQ(OZValue::FromJsonMember(ParseJsonText(R"({"M": 3})"), "X"), nullptr);
    EXPECT_EQ(OZValue::FromJsonMember(ParseJsonText("[1]"), "M"), nullptr);
}

TEST_F(OZValueTest, TypedReadingByTypeName)
{
    OZEnumRegistry registry;
    registry.AddValue("Size", "Giant", 4);
    // The registry is a local, so the global pointer must be reset before this test returns.
    gpEnumRegistry = &registry;

    // Descriptions of this test: a type name and a sub-type, reached through the hooks.
    struct Desc {
        OZString type;
        const Desc* sub;
    };
    OZValue::SchemaHooks hooks;
    // The explicit return type matters: a deduced one would drop the reference and return a copy
    // of the string.
    hooks.mpTypeName = [](const OZInfoSchemaValueInfo& info) -> const OZString& {
        return reinterpret_cast<const Desc&>(info).type;
    };
    hooks.mpSubType = [](const OZInfoSchemaValueInfo& info) {
        return reinterpret_cast<const OZInfoSchemaValueInfo*>(reinterpret_cast<const Desc&>(info).sub);
    };
    // SetSchemaHooks returns the hooks it replaces; they are kept to be put back at the end, since
    // the setting outlives the test.
    const OZValue::SchemaHooks old = OZValue::SetSchemaHooks(hooks);
    // Desc is unrelated to OZInfoSchemaValueInfo. It is cast on the way in and cast back inside
    // the hooks, so a description has a meaning here only when it is read through them.
    auto typed = [](const std::string& json, const Desc& desc) {
        return ValuePtr(
            OZValue::FromJsonTyped(ParseJsonText(json), reinterpret_cast<const OZInfoSchemaValueInfo&>(desc)));
    };

    const Desc sizeEnum{"Size", nullptr};
    // An enum is resolved in two steps: the outer description says "Enum", and its sub-type names
    // the enum to search. "Giant" is thus looked up in "Size" and becomes the int 4.
    const Desc enumDesc{"Enum", &sizeEnum};
    ValuePtr giant = typed(R"("Giant")", enumDesc);
    EXPECT_EQ(giant->GetType(), OZValue::TypeInt);
    EXPECT_EQ(giant->AsInt(), 4);
    // An unknown name and an enum without a sub-type both read as int 0, which can't be told apart
    // from a real entry of value 0.
    EXPECT_EQ(typed(R"("Tiny")", enumDesc)->AsInt(), 0);
    EXPECT_EQ(typed(R"("Giant")", Desc{"Enum", nullptr})->AsInt(), 0);

    ValuePtr vector = typed("[1, 2]", Desc{"OZVector2", nullptr});
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->GetClassKey(), OZHashKey("OZVector2"));
    EXPECT_EQ(*static_cast<OZVector2*>(vector->GetObject()), OZVector2(1, 2));
    // A class the factory does not know gives a null pointer, not a none value.
    EXPECT_EQ(typed("[1, 2]", Desc{"OZNoSuchClass", nullptr}), nullptr);

    for (const char* type : {"Enum", "OZColor", "Array", "LocalizedString", "Int"}) {
        // With a type given, JSON null becomes a none value that can be dereferenced, where
        // untyped reading returns a null pointer.
        ValuePtr none = typed("null", Desc{type, &sizeEnum});
        ASSERT_NE(none, nullptr) << type;
        EXPECT_TRUE(none->IsNone()) << type;
    }

    // The descriptions nest: the array's sub-type is the enum, whose own sub-type is "Size". Each
    // element is read with the array's sub-type, so the null element becomes a none value here and
    // not a null slot.
    const Desc arrayOfEnums{"Array", &enumDesc};
    ValuePtr enums = typed(R"(["Giant", "Tiny", null])", arrayOfEnums);
    ASSERT_EQ(enums->GetType(), OZValue::TypeArray);
    ASSERT_EQ(enums->GetArray()->Size(), 3u);
    EXPECT_EQ((*enums->GetArray())[0]->AsInt(), 4);
    EXPECT_EQ((*enums->GetArray())[1]->AsInt(), 0);
    EXPECT_TRUE((*enums->GetArray())[2]->IsNone());
    for (const char* notArray : {"3", R"("x")", "true"}) {
        ValuePtr empty = typed(notArray, arrayOfEnums);
        ASSERT_EQ(empty->GetType(), OZValue::TypeArray) << notArray;
        EXPECT_EQ(empty->GetArray()->Size(), 0u) << notArray;
    }

    EXPECT_EQ(*typed(R"("NoText")", Desc{"LocalizedString", nullptr})->GetString(), "NoText");
    EXPECT_EQ(typed("7", Desc{"Number", nullptr})->AsInt(), 7);

    OZValue::SetSchemaHooks(old);
    gpEnumRegistry = nullptr;
}

TEST_F(OZValueTest, ObjectsAreTypedByTheirClassSchema)
{
    // A class whose schema describes one member with type "Enum".
    OZEnumRegistry registry;
    registry.AddValue("Size", "Giant", 4);
    gpEnumRegistry = &registry;
    struct Desc {
        OZString type;
        const Desc* sub;
    };
    // Static storage lets the hook below name kindDesc without capturing it, so the lambda stays
    // free of captures.
    static const Desc sizeEnum{"Size", nullptr};
    static const Desc kindDesc{"Enum", &sizeEnum};
    OZValue::SchemaHooks hooks;
    hooks.mpTypeName = [](const OZInfoSchemaValueInfo& info) -> const OZString& {
        return reinterpret_cast<const Desc&>(info).type;
    };
    hooks.mpSubType = [](const OZInfoSchemaValueInfo& info) {
        return reinterpret_cast<const OZInfoSchemaValueInfo*>(reinterpret_cast<const Desc&>(info).sub);
    };
    hooks.mpFindValueInfo = [](const OZInfoSchema&, const OZString& name) {
        return name == "Kind" ? reinterpret_cast<const OZInfoSchemaValueInfo*>(&kindDesc) : nullptr;
    };
    const OZValue::SchemaHooks oldHooks = OZValue::SetSchemaHooks(hooks);
    // Only the address of this int is used, as a non-null stand for a schema; the hook above
    // ignores the schema it is passed.
    static int schemaToken = 0;
    const OZClassInfo::SchemaLookup oldLookup = OZClassInfo::SetSchemaLookup([](const OZString& name) {
        return name == "Monster" ? reinterpret_cast<OZInfoSchema*>(&schemaToken) : nullptr;
    });

    // The "Class" member picks the schema, and each other key is then looked up in it. "Kind" has
    // a description and turns into 4 by way of "Size"; "Other" has none and stays text.
    ValuePtr typed(OZValue::FromJson(ParseJsonText(R"({"Class": "Monster", "Kind": "Giant", "Other": "Giant"})")));
    EXPECT_EQ(typed->GetDictionary()->Get("Kind")->GetType(), OZValue::TypeInt);
    EXPECT_EQ(typed->GetDictionary()->Get("Kind")->AsInt(), 4);
    EXPECT_EQ(*typed->GetDictionary()->Get("Other")->GetString(), "Giant");
    // No schema is found for "Plant", so the same "Kind" member is read untyped.
    ValuePtr untyped(OZValue::FromJson(ParseJsonText(R"({"Class": "Plant", "Kind": "Giant"})")));
    EXPECT_EQ(untyped->GetDictionary()->Get("Kind")->GetType(), OZValue::TypeString);

    OZClassInfo::SetSchemaLookup(oldLookup);
    OZValue::SetSchemaHooks(oldHooks);
    gpEnumRegistry = nullptr;
}

TEST_F(OZValueTest, JsonWriting)
{
    // Every type written back reads the same; reals were read at float precision.
    for (const char* text : {"1", "-5", "2.5", "true", R"("s")", "[1, [2, 3]]", R"({"a": {"b": [true]}})"}) {
        ValuePtr value(OZValue::FromJson(ParseJsonText(text)));
        Json::Value written;
        OZValue::WriteJson(*value, written);
        EXPECT_EQ(written, ParseJsonText(text)) << text;
    }

    ValuePtr unsignedValue(OZValue::CreateUInt(4000000000u));
    Json::Value written;
    // 4000000000 is above the int limit of 2147483647, so the unsigned JSON type has to be kept.
    // WriteJson returns the target it wrote, which allows the chained call.
    EXPECT_EQ(OZValue::WriteJson(*unsignedValue, written).type(), Json::uintValue);
    Json::Value floatJson;
    OZValue::WriteJson(OZValue(new float(0.5f)), floatJson);
    EXPECT_EQ(floatJson, Json::Value(0.5));

    // Empty containers and none values leave a fresh target null.
    for (OZValue* empty : {new OZValue(new OZValueArray()), new OZValue(new OZValueDictionary()), new OZValue()}) {
        Json::Value fresh;
        OZValue::WriteJson(*empty, fresh);
        EXPECT_TRUE(fresh.isNull());
        // The list holds raw pointers, so each round frees its own value.
        delete empty;
    }

    // Null slots keep their index as JSON nulls.
    ValuePtr holes(OZValue::FromJson(ParseJsonText("[null, 1]")));
    Json::Value holesJson;
    OZValue::WriteJson(*holes, holesJson);
    EXPECT_EQ(holesJson, ParseJsonText("[null, 1]"));

    Json::Value color;
    OZValue::WriteJson(OZValue(OZColor(1, 2, 3, 255)), color);
    // With an alpha of 255 the colour is written as three numbers, the alpha left out.
    ASSERT_EQ(color.size(), 3u);
    EXPECT_EQ(color[2].asInt(), 3);

    Json::Value object;
    OZValue::WriteJsonMember(object, "M", OZValue(3));
    OZValue::WriteJsonMember(object, "V", OZValue(OZVector2(1, 2)));
    // The vector is expected as 1.0 and 2.0 because JsonCpp compares number types too; an array of
    // the ints 1 and 2 would not be equal.
    EXPECT_EQ(object, ParseJsonText(R"({"M": 3, "V": [1.0, 2.0]})"));
    Json::Value self;
    OZValue::WriteJsonMember(self, "", OZValue("x"));
    EXPECT_EQ(self, Json::Value("x"));
}

TEST_F(OZValueTest, ClearAndDetach)
{
    OZValue value(OZColor(1, 2, 3, 4));
    value.Clear();
    EXPECT_TRUE(value.IsNone());
    EXPECT_EQ(value.GetObject(), nullptr);
    // Clear drops the object but leaves the class key, so a class key alone does not prove that an
    // object is present.
    EXPECT_EQ(value.GetClassKey(), OZHashKey("OZColor"));

    OZValueDictionary* dictionary = new OZValueDictionary();
    dictionary->Set("a", new OZValue(1));
    OZValue holder(dictionary);
    // Detach empties the holder without freeing the dictionary. Ownership falls back to the test,
    // which reads it and then deletes it.
    holder.Detach();
    EXPECT_TRUE(holder.IsNone());
    EXPECT_EQ(dictionary->Get("a")->AsInt(), 1);
    delete dictionary;
}

TEST_F(OZValueTest, UnregisteredObjectsAreNotMadeCopiedOrCompared)
{
    OZTypedFactory<void> empty(OZHashKey::Null);
    OZValue color(OZColor(1, 2, 3, 4));
    // The colour is built first and the empty factory swapped in afterwards, so the value holds a
    // real object whose class can no longer be looked up.
    gpValueTypeFactory = &empty;
    EXPECT_EQ(color.Clone(), nullptr);
    // Even a comparison with itself fails, because without a registered class there is nothing to
    // compare the contents with.
    EXPECT_FALSE(color.Equals(color));
    EXPECT_EQ(empty.CreateValueFromJson(OZHashKey("OZColor"), ParseJsonText("[1, 2, 3]")), nullptr);
    // The global is restored before the local factory goes out of scope.
    gpValueTypeFactory = mFactory.get();
}

TEST_F(OZValueTest, CallbackDataOwnsItsValue)
{
    OZCallbackData* data = new OZCallbackDataValue(new OZValue(OZRect(1, 2, 3, 4)));
    EXPECT_EQ(static_cast<OZCallbackDataValue*>(data)->mpValue->GetClassKey(), OZHashKey("OZRect"));
    // Deletion goes through the base pointer, so freeing the value relies on a virtual destructor.
    // The test frees nothing else, as the callback data owns the value it was given.
    delete data;
}
