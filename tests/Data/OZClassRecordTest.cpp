#include "Code/Data/OZClassInfo.h"

#include "Code/Data/OZInfo.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZValue.h"
#include "tests/Data/OZInfoTestEnv.h"

#include <memory>

// Classes named like the test bundle's schemas (class names come from the
// source, so these live outside any namespace).
struct TestBase {};
struct TestUnit {};
struct TestUnitKid {};
struct TestOrphan {};
struct TestLoner {};

template <> struct OZParentClassOf<TestUnit> {
    using Type = TestBase;
};
template <> struct OZParentClassOf<TestUnitKid> {
    using Type = TestUnit;
};
// Its parent is never registered.
template <> struct OZParentClassOf<TestOrphan> {
    using Type = TestUnit;
};

namespace {

class OZClassRecordTest : public oztest::InfoTestEnv {};

TEST_F(OZClassRecordTest, ClassesTakeTheirOwnSchemaOrTheirParents)
{
    OZTypedClassInfo<TestBase> base;
    base.LinkSchema();
    OZTypedClassInfo<TestUnit> unit;
    unit.LinkSchema();
    OZTypedClassInfo<TestUnitKid> kid;
    kid.LinkSchema();

    ASSERT_NE(unit.GetSchema(), nullptr);
    EXPECT_EQ(base.GetSchema(), OZInfoSchemaRegistry::GetSchema("TestBase"));
    // Its own schema, not merged with the parent's (it names its super class itself).
    EXPECT_EQ(unit.GetSchema(), OZInfoSchemaRegistry::GetSchema("TestUnit"));
    // No file of its own: the parent's schema.
    EXPECT_EQ(kid.GetSchema(), unit.GetSchema());
    EXPECT_EQ(OZClassInfo::FindSchemaByClassName("TestUnitKid"), unit.GetSchema());

    // A parent that is not registered leaves the class without a schema.
    OZTypedClassInfo<TestOrphan> orphan;
    {
        OZTypedClassInfo<TestUnit> gone;
    }
    orphan.LinkSchema();
    EXPECT_EQ(orphan.GetSchema(), nullptr);
}

TEST_F(OZClassRecordTest, TheLastRecordOfANameWins)
{
    OZTypedClassInfo<TestLoner> first;
    OZTypedClassInfo<TestLoner> second;
    EXPECT_EQ(OZClassInfo::FindClassInfo(OZHashKey("TestLoner")), &second);
    EXPECT_EQ(OZClassInfo::GetClassInfos().Get(OZHashKey("TestLoner"), nullptr), &second);
}

TEST_F(OZClassRecordTest, SchemaByClassNameSearchesOnlyForUnregisteredNames)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/.keep", ""));
    mFileMgr.AddSearchPathFirst(dir.Path());
    {
        // Registered without a schema: null, and a file added later is not looked for.
        OZTypedClassInfo<TestLoner> loner;
        loner.LinkSchema();
        ASSERT_TRUE(oztest::WriteFile(dir / "Info/Schema/TestLoner.json", R"({"Values": {"X": {"DefaultValue": 1}}})"));
        EXPECT_EQ(OZClassInfo::FindSchemaByClassName("TestLoner"), nullptr);
        EXPECT_EQ(mRegistry->FindLoaded("TestLoner"), nullptr);
    }
    // Unregistered: the file is loaded.
    OZInfoSchema* schema = OZClassInfo::FindSchemaByClassName("TestLoner");
    ASSERT_NE(schema, nullptr);
    EXPECT_TRUE(schema->HasValue("X"));
    EXPECT_EQ(OZClassInfo::FindSchemaByClassName("NoSuchClass"), nullptr);
}

TEST_F(OZClassRecordTest, InfosAndValuesAreTypedThroughTheClassRecords)
{
    // A registered class without a schema file of its own gives its infos the
    // parent's schema, also where the data only names the class.
    OZTypedClassInfo<TestBase> base;
    base.LinkSchema();
    OZTypedClassInfo<TestUnit> unit;
    unit.LinkSchema();
    OZTypedClassInfo<TestUnitKid> kid;
    kid.LinkSchema();
    std::unique_ptr<OZValue> value(
        OZValue::FromJson(oztest::ParseJsonText(R"({"Class": "TestUnitKid", "Kind": "Giant", "Tags": ["Small"]})")));
    ASSERT_NE(value, nullptr);
    std::unique_ptr<OZInfo> info(new OZInfo);
    info->Init(value.get());
    EXPECT_EQ(info->GetSchema(), unit.GetSchema());
    EXPECT_EQ(info->Get<int>("Kind", 0), 4);
    EXPECT_EQ(info->Get<int>("Armor", 0), 1);
    const OZValue* tags = info->FindValue("Tags");
    ASSERT_NE(tags, nullptr);
    ASSERT_EQ(tags->GetType(), OZValue::TypeArray);
    EXPECT_EQ((*tags->GetArray())[0]->AsInt(), 1);
}

} // namespace
