/*
 * Checks that classes registered with a factory can be found by key, created, cloned and carried
 * through JSON, and that their class records give the right parent and schema. Value types use
 * factories over void made with the null key, while the small shape family uses factories over its
 * root type. Records are reached both through a factory and through static lookups on OZClassInfo,
 * and the tests expect the two to agree. The global value factory pointer and the schema lookup
 * outlive a test, so a test that swaps one puts the old one back at its end.
 */
#include "Code/Core/OZColor.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <iterator>
#include <memory>

// A small class family of this test (outside any namespace, as class names are
// taken from the source): a root and a child that names it as parent.
struct OZTestShape {
    // A triangle is handed to Destroy as a pointer to this root, and deleting through such a
    // pointer is only defined with a virtual destructor.
    virtual ~OZTestShape() = default;
    int mSides = 0;
};
struct OZTestTriangle : OZTestShape {
    // Three sides against the root's zero let a test see that the child's constructor ran.
    OZTestTriangle() { mSides = 3; }
};

namespace {

using oztest::ParseJsonText;

} // namespace

// Names the parent that the triangle's record reports and whose schema it falls back on. It has to
// stand before the first use of the template for this type. OZTestShape has no such entry, and its
// record gives the null key as parent.
template <> struct OZParentClassOf<OZTestTriangle> {
    using Type = OZTestShape;
};

TEST(OZTypedFactory, ClassNamesAndKeys)
{
    EXPECT_EQ(OZClassNameOf<OZColor>(), "OZColor");
    EXPECT_EQ(OZClassNameOf<OZTestTriangle>(), "OZTestTriangle");
    EXPECT_EQ(OZClassKeyOf<OZVector2>(), OZHashKey("OZVector2"));
}

TEST(OZTypedFactory, EveryValueTypeMakesCopiesWritesAndDestroys)
{
    OZTypedFactory<void> factory(OZHashKey::Null);
    OZRegisterValueTypes(factory);
    OZTypedFactory<void>* old = gpValueTypeFactory;
    // The global now points at a local object, so the old pointer must be back before this test's
    // scope ends.
    gpValueTypeFactory = &factory;
    ASSERT_FALSE(factory.GetClassNames().IsEmpty());
    for (const OZHashKey& key : factory.GetClassNames()) {
        const char* name = key.GetName().c_str();
        auto* creator = factory.FindCreator(key);
        ASSERT_NE(creator, nullptr) << name;
        std::unique_ptr<OZValue> value(creator->CreateValue());
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(value->GetClassKey(), key) << name;
        std::unique_ptr<OZValue> copy(value->Clone());
        ASSERT_NE(copy, nullptr) << name;
        // A clone owns an object of its own; sharing one would let a change to the copy reach the
        // original.
        EXPECT_NE(copy->GetObject(), value->GetObject()) << name;
        // The UI's style looks never compare equal, not even to themselves.
        const bool comparable = key != OZHashKey("OZButtonStateStyle") && key != OZHashKey("OZBackgroundLayerStyle");
        EXPECT_EQ(copy->Equals(*value), comparable) << name;
        Json::Value json;
        // Writes the clone but compares the value read back with the original, so one pass covers
        // cloning, writing and reading.
        OZValue::WriteJson(*copy, json);
        std::unique_ptr<OZValue> back(factory.CreateValueFromJson(key, json));
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(back->Equals(*value), comparable) << name;

        OZClassInfo* info = factory.FindClassInfo(key);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->GetClassName(), key);
        EXPECT_EQ(info->GetParentClassName(), OZHashKey::Null);
        EXPECT_EQ(info->GetDescription(), key.GetName() + " object");
        EXPECT_GT(info->GetInstanceSize(), 0);
        // The static lookup must give the very same record as the factory, not an equal one.
        EXPECT_EQ(OZClassInfo::FindClassInfo(key), info);
        void* object = creator->Create();
        creator->Destroy(object);
        // Destroy has to accept a null pointer.
        creator->Destroy(nullptr);
    }
    // The list of names keeps the order of registration, so adding, dropping or moving a value
    // type means changing this table as well.
    const char* const order[] = {
        "OZColor",    "OZRect",    "OZSize",    "OZVector2",          "OZVector3",          "OZFlags",
        "OZBitArray", "OZPolygon", "OZPhysics", "OZLabelOutlineInfo", "OZButtonStateStyle", "OZBackgroundLayerStyle"};
    ASSERT_EQ(factory.GetClassNames().Size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_EQ(factory.GetClassNames()[i].GetName(), order[i]);
    }
    // A new colour value is opaque black.
    std::unique_ptr<OZValue> color(factory.CreateValueFromJson(OZHashKey("OZColor"), ParseJsonText("[10, 20, 30]")));
    EXPECT_EQ(*static_cast<OZColor*>(color->GetObject()), OZColor(10, 20, 30, 255));
    EXPECT_EQ(factory.CreateValueFromJson(OZHashKey("OZNothing"), ParseJsonText("1")), nullptr);
    color.reset();
    gpValueTypeFactory = old;
}

TEST(OZTypedFactory, LaterRegistrationWins)
{
    OZTypedFactory<void> factory(OZHashKey::Null);
    factory.RegisterClass<OZSize>();
    OZClassInfo* first = factory.FindClassInfo(OZHashKey("OZSize"));
    factory.RegisterClass<OZSize>();
    OZClassInfo* second = factory.FindClassInfo(OZHashKey("OZSize"));
    EXPECT_NE(first, second);
    EXPECT_EQ(OZClassInfo::FindClassInfo(OZHashKey("OZSize")), second);
    // A second registration adds a second entry to the names instead of replacing the first, so
    // the list may hold duplicates, while lookups by key give the newer record.
    ASSERT_EQ(factory.GetClassNames().Size(), 2u);
    EXPECT_EQ(factory.GetClassNames()[1], OZHashKey("OZSize"));
}

TEST(OZTypedFactory, FactoriesWithAKeyAreFiled)
{
    OZClassFactory<OZTestShape> first(OZClassKeyOf<OZTestShape>());
    EXPECT_EQ(OZTypedFactory<OZTestShape>::FindFactory(), &first);
    {
        OZClassFactory<OZTestShape> second(OZClassKeyOf<OZTestShape>());
        // With two live factories under one key, the one made last is found.
        EXPECT_EQ(OZTypedFactory<OZTestShape>::FindFactory(), &second);
    }
    // A factory made with the null key is not filed: even while this one lives, a lookup by that
    // key finds nothing.
    OZTypedFactory<void> values(OZHashKey::Null);
    EXPECT_EQ(OZBaseFactory::FindFactoryByKey(OZHashKey::Null), nullptr);

    first.RegisterClass<OZTestShape>();
    first.RegisterClass<OZTestTriangle>();
    auto* creator = first.FindCreator(OZHashKey("OZTestTriangle"));
    ASSERT_NE(creator, nullptr);
    OZTestShape* shape = creator->Create();
    EXPECT_EQ(shape->mSides, 3);
    creator->Destroy(shape);
    EXPECT_EQ(first.FindClassInfo(OZHashKey("OZTestTriangle"))->GetParentClassName(), OZHashKey("OZTestShape"));
    EXPECT_EQ(first.FindClassInfo(OZHashKey("OZTestShape"))->GetParentClassName(), OZHashKey::Null);
    std::unique_ptr<OZValue> value(creator->CreateValue());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetClassKey(), OZHashKey("OZTestTriangle"));
    // The key checked just above tells the type behind GetObject, which is what makes this cast
    // valid.
    EXPECT_EQ(static_cast<OZTestTriangle*>(value->GetObject())->mSides, 3);
    EXPECT_EQ(first.FindCreator(OZHashKey("OZTestCircle")), nullptr);
    EXPECT_EQ(first.FindClassInfo(OZHashKey("OZTestCircle")), nullptr);
}

TEST(OZTypedFactory, SchemasComeFromTheRegistryOrTheParent)
{
    // Only the addresses of these two matter, as distinct schema pointers to compare; the test
    // does not read through them. Being static, they can be used in the lambda without a capture.
    static int shapeSchema = 0;
    static int circleSchema = 0;
    static int lookups = 0;
    // A static keeps its value when the test is repeated in one process, so the count is cleared
    // by hand.
    lookups = 0;
    // Set before any class is registered. OZSize is first asked for its schema after the count is
    // cleared, yet causes no lookup, so its null answer must be settled by then.
    const OZClassInfo::SchemaLookup old = OZClassInfo::SetSchemaLookup([](const OZString& name) -> OZInfoSchema* {
        ++lookups;
        if (name == "OZTestShape") {
            return reinterpret_cast<OZInfoSchema*>(&shapeSchema);
        }
        if (name == "OZTestCircle") {
            return reinterpret_cast<OZInfoSchema*>(&circleSchema);
        }
        return nullptr;
    });
    OZClassFactory<OZTestShape> factory(OZHashKey("OZTestShapes"));
    factory.RegisterClass<OZTestShape>();
    factory.RegisterClass<OZTestTriangle>();
    OZTypedFactory<void> values(OZHashKey::Null);
    values.RegisterClass<OZSize>();
    EXPECT_EQ(factory.FindClassInfo(OZHashKey("OZTestShape"))->GetSchema(),
              reinterpret_cast<OZInfoSchema*>(&shapeSchema));
    // No schema of its own: the parent's.
    EXPECT_EQ(factory.FindClassInfo(OZHashKey("OZTestTriangle"))->GetSchema(),
              reinterpret_cast<OZInfoSchema*>(&shapeSchema));

    // Registered classes answer from their record without a new lookup, even null.
    lookups = 0;
    EXPECT_EQ(OZClassInfo::FindSchemaByClassName("OZSize"), nullptr);
    EXPECT_EQ(OZClassInfo::FindSchemaByClassName("OZTestTriangle"), reinterpret_cast<OZInfoSchema*>(&shapeSchema));
    EXPECT_EQ(lookups, 0);
    // Unregistered names ask the registry.
    EXPECT_EQ(OZClassInfo::FindSchemaByClassName("OZTestCircle"), reinterpret_cast<OZInfoSchema*>(&circleSchema));
    // Exactly one call: the circle has no record to answer from, and the two registered names
    // before it added none.
    EXPECT_EQ(lookups, 1);
    OZClassInfo::SetSchemaLookup(old);
}
