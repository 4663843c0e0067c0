/*
 * Checks OZInfo, a set of named values with a schema, an optional prototype and child infos, from
 * reading through lookup, change and copying to saving. A getter asks the info first, then the
 * schema's default, and last takes the caller's fallback. SaveJson goes the other way and leaves
 * out what a default or prototype already supplies. Infos come from a manager that loads a data
 * file, from MakeInfo, or from CreateFromJson, which resolves neither schema nor children. The
 * last tests bound how deep children may go.
 */
#include "Code/Data/OZInfo.h"

#include "Code/Data/OZBaseInfoMgr.h"
#include "Code/Data/OZInfoFactory.h"
#include "Code/Data/OZValue.h"
#include "tests/Data/OZInfoTestEnv.h"

#include <json/json.h>

#include <memory>

namespace {

using oztest::ParseJsonText;
using oztest::PlainInfoMgr;
using oztest::PrototypeInfoMgr;

// Has no members of its own; the separate class gives the suite its name.
class OZInfoTest : public oztest::InfoTestEnv {};

/// A factory-made info with the given JSON values.
std::unique_ptr<OZInfo> MakeInfo(const std::string& text)
{
    std::unique_ptr<OZInfo> info(OZInfoFactory<OZInfo>().CreateInfo(nullptr));
    // The parsed value is freed when this function returns, so the info cannot keep pointers into
    // it after Init.
    std::unique_ptr<OZValue> value(OZValue::FromJson(ParseJsonText(text)));
    info->Init(value.get());
    return info;
}

TEST_F(OZInfoTest, GettersFallBackToSchemaDefaultsThenToTheCaller)
{
    std::unique_ptr<OZInfo> info = MakeInfo(R"({"Class": "TestUnit", "Speed": 3, "Label": "own", "Flag": true})");
    ASSERT_NE(info->GetSchema(), nullptr);

    EXPECT_EQ(info->Get<int>("Speed", 1), 3);
    // TestUnit does not describe Health, so the lookup goes on to TestBase and finds 10. The
    // caller's 1 is used for a name that neither of them describes.
    EXPECT_EQ(info->Get<int>("Health", 1), 10); // the base schema's default
    EXPECT_EQ(info->Get<int>("Nothing", 1), 1);
    EXPECT_TRUE(info->Get<bool>("Flag", false));
    EXPECT_TRUE(info->Get<bool>("Nothing", true));

    // The value 77 matches nothing in the data, so a getter that wrote to its out parameter before
    // failing would show.
    int untouched = 77;
    EXPECT_FALSE(info->GetValue(untouched, "Nothing"));
    EXPECT_EQ(untouched, 77);
    // "Speed" of TestUnit has no default, and the base's 5 is hidden by it.
    std::unique_ptr<OZInfo> bare = MakeInfo(R"({"Class": "TestUnit"})");
    EXPECT_FALSE(bare->GetValue(untouched, "Speed"));

    float armor = 0;
    EXPECT_TRUE(info->GetValue(armor, "Armor"));
    EXPECT_EQ(armor, 1.5f);
    unsigned int health = 0;
    info->GetValueOrDefault(health, "Health", 3u);
    // The default is read into an unsigned variable here and into an int above; the getter
    // converts to the type asked for.
    EXPECT_EQ(health, 10u);
    float fallback = 0;
    info->GetValueOrDefault(fallback, "Nothing", 2.5f);
    EXPECT_EQ(fallback, 2.5f);

    OZString text;
    info->GetStringValue(text, "Label", "none");
    EXPECT_EQ(text, "own");
    bare->GetStringValue(text, "Label", "none");
    // Unlike Speed, Label gets its default "base" from the schema when the info has no value of
    // its own.
    EXPECT_EQ(text, "base");
    bare->GetStringValue(text, "Nothing", "none");
    EXPECT_EQ(text, "none");
    // A value that is not a text leaves the out parameter alone.
    text = "kept";
    EXPECT_FALSE(info->GetValue(text, "Speed"));
    EXPECT_EQ(text, "kept");
}

TEST_F(OZInfoTest, ObjectGettersCopyOnlyTheirOwnClass)
{
    std::unique_ptr<OZInfo> info = MakeInfo(R"({"Speed": 3})");
    // The temporary OZValue dies at the end of this statement, so SetValue has to store a copy,
    // which the getter below reads.
    info->SetValue("Tint", std::unique_ptr<OZValue>(new OZValue(new OZColor(1, 2, 3, 4))).get());
    OZColor color(9, 9, 9, 9);
    EXPECT_TRUE(info->GetValue(color, "Tint"));
    EXPECT_EQ(color, OZColor(1, 2, 3, 4));

    OZColor untouched(9, 9, 9, 9);
    // Speed is a number and not an object, so the colour getter fails and leaves its target alone,
    // as it does for a missing name.
    EXPECT_FALSE(info->GetValue(untouched, "Speed"));
    EXPECT_FALSE(info->GetValue(untouched, "Nothing"));
    EXPECT_EQ(untouched, OZColor(9, 9, 9, 9));
    info->GetValueOrDefault(untouched, "Nothing", OZColor(5, 5, 5, 5));
    EXPECT_EQ(untouched, OZColor(5, 5, 5, 5));
}

TEST_F(OZInfoTest, PrototypeValuesAreCopiedAndNotWrittenBack)
{
    PrototypeInfoMgr manager;
    ASSERT_TRUE(manager.LoadFile("Units"));
    OZInfo* elite = manager.FindInfoByName("Elite");
    ASSERT_NE(elite, nullptr);
    EXPECT_EQ(elite->GetPrototype(), manager.FindInfoByName("Grunt"));
    // Elite's own entry holds just InstanceOf and Health. Speed 3 is taken over from Grunt, while
    // its own Health of 40 wins.
    EXPECT_EQ(elite->Get<int>("Speed", 0), 3);
    EXPECT_EQ(elite->Get<int>("Health", 0), 40);
    // The prototype's class gives the schema; its "Kind" was read as an enumeration.
    EXPECT_EQ(elite->GetSchema(), OZInfoSchemaRegistry::GetSchema("TestUnit"));
    EXPECT_EQ(elite->Get<int>("Kind", 0), 1);

    Json::Value json;
    elite->SaveJson(json);
    // Speed and Kind can be read from Elite but came from Grunt, so they are left out. Saved, they
    // would freeze in Elite and hide later changes to Grunt.
    EXPECT_EQ(json, ParseJsonText(R"({"InstanceOf": "Grunt", "Health": 40})"));
}

TEST_F(OZInfoTest, WithoutAnInfoManagerInstanceOfIsAPlainValue)
{
    PlainInfoMgr manager(OZHashKey::Null);
    ASSERT_TRUE(manager.LoadFile("Units"));
    OZInfo* elite = manager.FindInfoByName("Elite");
    ASSERT_NE(elite, nullptr);
    EXPECT_EQ(elite->GetPrototype(), nullptr);
    // Under this manager the text in InstanceOf links to nothing, so Grunt's Speed cannot be seen
    // through Elite.
    EXPECT_EQ(elite->FindValue("Speed"), nullptr);

    Json::Value json;
    elite->SaveJson(json);
    // The same JSON comes out as with a prototype, so loading and saving through either manager
    // keeps the entry as it was.
    EXPECT_EQ(json, ParseJsonText(R"({"InstanceOf": "Grunt", "Health": 40})"));
}

TEST_F(OZInfoTest, SaveJsonLeavesOutDefaultsAndWritesEnumNames)
{
    struct Case {
        const char* values;
        const char* written;
    };
    // The first row is 0.00005 away from the default and is left out. The second is 0.0002 away
    // and is written, with the digits of a float widened to a double. "Giant" goes because it is
    // the default of Kind, while "Nobody" reads as 0, which has no name and is written as a
    // number. Class is kept throughout.
    const Case cases[] = {
        // Within 0.0001 of the default 2.0 counts as the default.
        {R"({"Class": "TestBase", "Scale": 2.00005})", R"({"Class": "TestBase"})"},
        {R"({"Class": "TestBase", "Scale": 2.0002})", R"({"Class": "TestBase", "Scale": 2.000200033187866})"},
        // Enumerations are written by name, and as the number when it has none.
        {R"({"Class": "TestBase", "Kind": "Small"})", R"({"Class": "TestBase", "Kind": "Small"})"},
        {R"({"Class": "TestBase", "Kind": "Giant"})", R"({"Class": "TestBase"})"},
        {R"({"Class": "TestBase", "Kind": "Nobody", "Health": 11})",
         R"({"Class": "TestBase", "Kind": 0, "Health": 11})"},
        // No schema: everything is written as it is.
        {R"({"Speed": 5, "List": [1, "a"], "Sub": {"X": true}})",
         R"({"Speed": 5, "List": [1, "a"], "Sub": {"X": true}})"},
        // A member named by the empty text stays a member.
        {R"({"": 1, "A": 2})", R"({"": 1, "A": 2})"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<OZInfo> info = MakeInfo(c.values);
        Json::Value json;
        info->SaveJson(json);
        EXPECT_EQ(json, ParseJsonText(c.written)) << c.values << " wrote " << json.toStyledString();
    }
}

TEST_F(OZInfoTest, ChildrenComeFromTheEntryOrTheSchemaDefault)
{
    PlainInfoMgr manager(OZHashKey::Null);
    ASSERT_TRUE(manager.LoadFile("Units"));
    OZInfo* squad = manager.FindInfoByName("Squad");
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->GetChildren().Size(), 2u);
    EXPECT_EQ(squad->GetChildren()[0]->GetName(), "Left");
    EXPECT_EQ(squad->GetChildren()[1]->GetName(), "Right");
    EXPECT_EQ(squad->GetChildren()[0]->GetParent(), squad);
    // Squad's own values hold no Children, so its two children were made from the default of its
    // class.
    EXPECT_EQ(squad->GetValues()->Get("Children", nullptr), nullptr);

    // Entries that are not dictionaries are skipped.
    ASSERT_TRUE(manager.LoadFile("Order"));
    OZInfo* parent = manager.FindInfoByName("Parent");
    ASSERT_NE(parent, nullptr);
    // The second child has no Key and is still made, so a missing name is no reason to skip an
    // entry.
    ASSERT_EQ(parent->GetChildren().Size(), 2u);
    EXPECT_EQ(parent->GetChildren()[0]->GetName(), "Kid");
    EXPECT_EQ(parent->GetChildren()[1]->Get<int>("Speed", 0), 4);

    Json::Value json;
    parent->SaveJson(json);
    // Children are written from the child infos, so entries skipped while loading do not come
    // back.
    EXPECT_EQ(json, ParseJsonText(R"({"Children": [{"Key": "Kid", "Speed": 1}, {"Speed": 4}]})"));

    // Init with a value that is not a dictionary drops the children and keeps the values.
    OZValue number(5);
    // Squad came from the first file and is used after the second was loaded, so the manager must
    // keep earlier infos alive.
    squad->Init(&number);
    EXPECT_TRUE(squad->GetChildren().IsEmpty());
    EXPECT_NE(squad->FindValue("Class"), nullptr);
}

TEST_F(OZInfoTest, KeyNamesTheInfo)
{
    PlainInfoMgr manager(OZHashKey::Null);
    ASSERT_TRUE(manager.LoadFile("Units"));
    OZInfo* boss = manager.FindInfoByName("Boss");
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->GetName(), "BigBoss");
    // The manager files an info under its name in the data file. Key changes what GetName returns
    // but not how the info is found.
    EXPECT_EQ(manager.FindInfoByName("BigBoss"), nullptr);

    std::unique_ptr<OZInfo> info = MakeInfo(R"({"Speed": 1})");
    // The caller owns the new child. It is declared after info and so destroyed first, while its
    // parent still exists.
    std::unique_ptr<OZInfo> child(info->CreateChild(nullptr, "Named"));
    EXPECT_EQ(child->GetName(), "Named");
    EXPECT_EQ(child->GetParent(), info.get());
}

TEST_F(OZInfoTest, CloneIsDeepAndReparentsTheChildren)
{
    std::unique_ptr<OZInfo> source =
        MakeInfo(R"({"Class": "TestBase", "Speed": 2, "Children": [{"Key": "A"}, {"Key": "B", "Speed": 9}]})");
    source->SetIdAndName(7, "Source");
    std::unique_ptr<OZInfo> copy(source->Clone());
    EXPECT_EQ(copy->GetId(), 7);
    EXPECT_EQ(copy->GetName(), "Source");
    EXPECT_EQ(copy->GetSchema(), source->GetSchema());
    ASSERT_EQ(copy->GetChildren().Size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(copy->GetChildren()[i]->GetParent(), copy.get());
        // Shared child pointers would be freed twice and would still name the source as their
        // parent.
        EXPECT_NE(copy->GetChildren()[i], source->GetChildren()[i]);
    }
    EXPECT_EQ(copy->GetChildren()[1]->Get<int>("Speed", 0), 9);

    copy->SetValue("Speed", std::unique_ptr<OZValue>(new OZValue(5)).get());
    // Changing the copy must not reach the source, which shows that the values were copied and not
    // shared.
    EXPECT_EQ(source->Get<int>("Speed", 0), 2);
    EXPECT_EQ(copy->Get<int>("Speed", 0), 5);

    // A plain info made from JSON has no factory and copies as it stands.
    std::unique_ptr<OZInfo> plain(OZInfo::CreateFromJson(ParseJsonText(R"({"Class": "TestBase", "Speed": 4})")));
    EXPECT_EQ(plain->GetSchema(), nullptr);
    std::unique_ptr<OZInfo> plainCopy(plain->Clone());
    // Such a copy has no schema to ask, so 4 can only come from its own copied values.
    EXPECT_EQ(plainCopy->Get<int>("Speed", 0), 4);
}

TEST_F(OZInfoTest, CloneOfAnInfoWithDefaultChildrenCopiesThemOnce)
{
    // The copy's children are copies of the source's, not the schema default again.
    PlainInfoMgr manager(OZHashKey::Null);
    ASSERT_TRUE(manager.LoadFile("Units"));
    OZInfo* squad = manager.FindInfoByName("Squad");
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->GetChildren().Size(), 2u);
    // The changed Speed tells a copied child from one made afresh from the default, which would
    // not have 6. Making the defaults as well would give four children instead of two.
    squad->GetChildren()[0]->SetValue("Speed", std::unique_ptr<OZValue>(new OZValue(6)).get());

    std::unique_ptr<OZInfo> copy(squad->Clone());
    ASSERT_EQ(copy->GetChildren().Size(), 2u);
    EXPECT_EQ(copy->GetChildren()[0]->GetName(), "Left");
    EXPECT_EQ(copy->GetChildren()[0]->Get<int>("Speed", 0), 6);
    EXPECT_EQ(copy->GetChildren()[1]->GetName(), "Right");
    EXPECT_EQ(copy->GetChildren()[1]->GetParent(), copy.get());
}

TEST_F(OZInfoTest, SetValueAndCopiedDefaults)
{
    std::unique_ptr<OZInfo> info = MakeInfo(R"({"Class": "TestBase", "Speed": 2})");
    // Setting a value from the value it replaces.
    info->SetValue("Speed", info->FindValue("Speed"));
    EXPECT_EQ(info->Get<int>("Speed", 0), 2);
    info->SetValue("Ready", true);
    EXPECT_TRUE(info->Get<bool>("Ready", false));
    // A null pointer is accepted and leaves no value under the name.
    info->SetValue("Nothing", nullptr);
    EXPECT_EQ(info->FindValue("Nothing"), nullptr);

    EXPECT_EQ(info->GetValues()->Get("Health", nullptr), nullptr);
    OZValue* health = info->FindOrCopyDefaultValue("Health");
    ASSERT_NE(health, nullptr);
    // The default is copied into the info's own values and the stored copy is returned. Changes
    // through this pointer affect this info and not the default other infos share.
    EXPECT_EQ(info->GetValues()->Get("Health", nullptr), health);
    EXPECT_EQ(health->AsInt(), 10);
    EXPECT_EQ(info->FindOrCopyDefaultValue("Nothing"), nullptr);
}

TEST_F(OZInfoTest, CreateFromJsonResolvesNothing)
{
    Json::Value json = ParseJsonText(R"({"Inner": {"Class": "TestBase", "Key": "K", "Children": [{}]}})");
    std::unique_ptr<OZInfo> info(OZInfo::CreateFromJson(json, "Inner"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetSchema(), nullptr);
    EXPECT_EQ(info->GetName(), "");
    EXPECT_TRUE(info->GetChildren().IsEmpty());
    // Children stays a plain value here, as Class and Key do, so no child infos are made and the
    // name stays empty.
    EXPECT_NE(info->GetValues()->Get("Children", nullptr), nullptr);
    // A missing member gives no info at all, while JSON that is not an object gives an info
    // without values.
    EXPECT_EQ(OZInfo::CreateFromJson(json, "Missing"), nullptr);
    std::unique_ptr<OZInfo> fromNumber(OZInfo::CreateFromJson(Json::Value(3)));
    EXPECT_EQ(fromNumber->FindValue("X"), nullptr);
}

TEST_F(OZInfoTest, ChildrenNestedWithoutEndAreCut)
{
    // 200 levels of children in the data: the info tree stops at a fixed depth.
    std::string text;
    // Builds one object inside another, with a single child at each level, so following the first
    // child walks the whole tree.
    for (int i = 0; i < 200; ++i) {
        text += R"({"Children": [)";
    }
    text += "{}";
    for (int i = 0; i < 200; ++i) {
        text += "]}";
    }
    oztest::LogCapture log;
    std::unique_ptr<OZInfo> info = MakeInfo(text);
    int depth = 0;
    for (const OZInfo* node = info.get(); !node->GetChildren().IsEmpty(); node = node->GetChildren()[0]) {
        ++depth;
    }
    // The loop counts steps down from the root, so 128 levels of children are kept and the
    // remaining 72 are dropped.
    EXPECT_EQ(depth, 128);
    EXPECT_TRUE(log.Contains("deeper"));
}

TEST_F(OZInfoTest, DefaultChildrenOfTheirOwnClassAreMadeOnce)
{
    // Each default child would take the same two default children again.
    oztest::LogCapture log;
    std::unique_ptr<OZInfo> info = MakeInfo(R"({"Class": "LoopChildren"})");
    // Without the cut the tree would double at each level: 2, 4, 8 and so on. The first two are
    // made, with the right schema, and get no default children of their own.
    ASSERT_EQ(info->GetChildren().Size(), 2u);
    for (const OZInfo* child : info->GetChildren()) {
        EXPECT_EQ(child->GetSchema(), info->GetSchema());
        EXPECT_TRUE(child->GetChildren().IsEmpty());
    }
    EXPECT_TRUE(log.Contains("lead back"));
    // Children of its own in the data are made as given.
    std::unique_ptr<OZInfo> given =
        MakeInfo(R"({"Class": "LoopChildren", "Children": [{"Class": "LoopChildren", "Children": [{}]}]})");
    ASSERT_EQ(given->GetChildren().Size(), 1u);
    ASSERT_EQ(given->GetChildren()[0]->GetChildren().Size(), 1u);
    // The innermost entry names no class, so it has no default children to take. The two levels
    // above it bring their own lists, and the cut does not touch them.
    EXPECT_EQ(given->GetChildren()[0]->GetChildren()[0]->GetChildren().Size(), 0u);
}

} // namespace
