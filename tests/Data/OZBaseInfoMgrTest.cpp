#include "Code/Data/OZBaseInfoMgr.h"

#include "Code/Core/OZNames.h"
#include "Code/Data/OZContentMgr.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Data/OZValue.h"
#include "tests/Data/OZInfoTestEnv.h"

#include "Code/Core/OZPlatformSettings.h"

#include <json/json.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using oztest::ParseJsonText;
using oztest::PlainInfoMgr;
using oztest::PrototypeInfoMgr;

class OZBaseInfoMgrTest : public oztest::InfoTestEnv {
protected:
    /// The names of the manager's infos in their array order.
    template <typename T> static std::vector<std::string> Names(const OZArray<T*>& infos)
    {
        std::vector<std::string> names;
        for (const T* info : infos) {
            names.push_back(info->GetName());
        }
        return names;
    }
};

TEST_F(OZBaseInfoMgrTest, PlainEntriesFirstThenChildrenThenPrototypes)
{
    PrototypeInfoMgr manager;
    ASSERT_TRUE(manager.LoadFile("Order"));
    EXPECT_EQ(Names(manager.GetInfos()), (std::vector<std::string>{"Plain", "Parent", "Both", "Copy"}));
    // Ids follow the order of adding.
    EXPECT_EQ(manager.FindInfoByName("Plain")->GetId(), 0);
    EXPECT_EQ(manager.FindInfoByName("Copy")->GetId(), 3);
    // Both found its prototype, and kept its own children.
    OZInfo* both = manager.FindInfoByName("Both");
    EXPECT_EQ(both->GetPrototype(), manager.FindInfoByName("Plain"));
    EXPECT_EQ(both->Get<int>("Health", 0), 7);
    ASSERT_EQ(both->GetChildren().Size(), 1u);
    EXPECT_EQ(both->GetChildren()[0]->Get<int>("Speed", 0), 2);
    EXPECT_EQ(manager.GetLoadedFiles().Size(), 1u);
}

TEST_F(OZBaseInfoMgrTest, PrototypesMustBeFiledFirst)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/Chain.json", R"({
        "A": {"InstanceOf": "B"},
        "B": {"InstanceOf": "C", "Speed": 1},
        "C": {"Health": 2},
        "Self": {"InstanceOf": "Self", "Speed": 3}})"));
    mFileMgr.AddSearchPathFirst(dir.Path());
    PrototypeInfoMgr manager;
    ASSERT_TRUE(manager.LoadFile("Chain"));
    // A is read before B, its prototype, is filed; B finds C.
    EXPECT_EQ(manager.FindInfoByName("A")->GetPrototype(), nullptr);
    EXPECT_EQ(manager.FindInfoByName("B")->GetPrototype(), manager.FindInfoByName("C"));
    EXPECT_EQ(manager.FindInfoByName("B")->Get<int>("Health", 0), 2);
    // An entry naming itself has no prototype, and is written back whole.
    OZInfo* self = manager.FindInfoByName("Self");
    EXPECT_EQ(self->GetPrototype(), nullptr);
    Json::Value json;
    self->SaveJson(json);
    EXPECT_EQ(json, ParseJsonText(R"({"InstanceOf": "Self", "Speed": 3})"));
}

TEST_F(OZBaseInfoMgrTest, EntryNamesCarryIds)
{
    struct Case {
        bool parseIds;
        const char* name;
        int id;
        const char* filedAs;
    };
    // Ids.json holds 12_Orc, 1_Big_Orc and Goblin, read in that order.
    const Case cases[] = {
        {true, "12_Orc", 12, "Orc"},
        // More than one "_": the whole name, and the next id.
        {true, "1_Big_Orc", 1, "1_Big_Orc"},
        {true, "Goblin", 2, "Goblin"},
        {false, "12_Orc", 0, "12_Orc"},
        {false, "1_Big_Orc", 1, "1_Big_Orc"},
        {false, "Goblin", 2, "Goblin"},
    };
    for (bool parseIds : {true, false}) {
        PlainInfoMgr manager(OZHashKey::Null);
        manager.SetParseIds(parseIds);
        ASSERT_TRUE(manager.LoadFile("Ids"));
        for (const Case& c : cases) {
            if (c.parseIds != parseIds) {
                continue;
            }
            OZInfo* info = manager.FindInfoByName(c.filedAs);
            ASSERT_NE(info, nullptr) << c.name;
            EXPECT_EQ(info->GetId(), c.id) << c.name;
            EXPECT_EQ(manager.FindInfoById(c.id), info) << c.name;
        }
    }
}

TEST_F(OZBaseInfoMgrTest, ClassKeyIsAddedToEntriesWithoutClass)
{
    PlainInfoMgr typed(OZHashKey("TestBase"));
    ASSERT_TRUE(typed.LoadFile("Ids"));
    OZInfo* orc = typed.FindInfoByName("Orc");
    ASSERT_NE(orc, nullptr);
    OZString className;
    EXPECT_TRUE(orc->GetValue(className, "Class"));
    EXPECT_EQ(className, "TestBase");
    EXPECT_EQ(orc->GetSchema(), OZInfoSchemaRegistry::GetSchema("TestBase"));
    // An entry's own "Class" wins.
    ASSERT_TRUE(typed.LoadFile("Units"));
    typed.FindInfoByName("Grunt")->GetValue(className, "Class");
    EXPECT_EQ(className, "TestUnit");

    PlainInfoMgr untyped(OZHashKey::Null);
    ASSERT_TRUE(untyped.LoadFile("Ids"));
    EXPECT_EQ(untyped.FindInfoByName("Orc")->FindValue("Class"), nullptr);
}

TEST_F(OZBaseInfoMgrTest, ReloadKeepsInfosInPlace)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/Live.json", R"({"3_A": {"Speed": 1, "Children": [{}]}, "B": {}})"));
    mFileMgr.AddSearchPathFirst(dir.Path());
    PlainInfoMgr manager(OZHashKey::Null);
    ASSERT_TRUE(manager.LoadFile("Live"));
    OZInfo* a = manager.FindInfoByName("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetChildren().Size(), 1u);

    ASSERT_TRUE(oztest::WriteFile(dir / "Info/Live.json", R"({"A": {"Speed": 2}, "C": {}})"));
    ASSERT_TRUE(manager.LoadFile("Live"));
    EXPECT_EQ(manager.FindInfoByName("A"), a);
    EXPECT_EQ(a->Get<int>("Speed", 0), 2);
    EXPECT_EQ(a->GetId(), 3); // the id stays as it was
    EXPECT_TRUE(a->GetChildren().IsEmpty());
    EXPECT_NE(manager.FindInfoByName("B"), nullptr); // removed entries stay
    EXPECT_NE(manager.FindInfoByName("C"), nullptr);
    EXPECT_EQ(manager.GetInfos().Size(), 3u);

    // A null entry keeps the values and drops the children.
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/Live.json", R"({"A": null})"));
    ASSERT_TRUE(manager.LoadFile("Live"));
    EXPECT_EQ(a->Get<int>("Speed", 0), 2);
}

TEST_F(OZBaseInfoMgrTest, SortsByIdOnFirstSortedRead)
{
    PlainInfoMgr manager(OZHashKey::Null);
    for (int id : {5, 2, 9}) {
        manager.AddInfo(id, "I" + std::to_string(id), nullptr);
    }
    EXPECT_EQ(Names(manager.GetInfos()), (std::vector<std::string>{"I5", "I2", "I9"}));
    EXPECT_EQ(Names(manager.GetSortedInfos()), (std::vector<std::string>{"I2", "I5", "I9"}));
    manager.AddInfo(1, "I1", nullptr);
    EXPECT_EQ(Names(manager.GetInfos()), (std::vector<std::string>{"I2", "I5", "I9", "I1"}));
    EXPECT_EQ(Names(manager.GetSortedInfos()), (std::vector<std::string>{"I1", "I2", "I5", "I9"}));

    // The next id is the number of infos filed by id.
    OZInfo* next = manager.AddInfoWithNextId("Next", nullptr);
    EXPECT_EQ(next->GetId(), 4);
    EXPECT_EQ(manager.AddInfo(-1, "Auto", nullptr)->GetId(), 5);
}

TEST_F(OZBaseInfoMgrTest, FoldersLoadAcrossSearchFolders)
{
    AddSecondFolder();
    struct Case {
        bool recursive;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {false, {"Folder/A", "Folder/B", "Folder/C", "Folder/Notes"}},
        {true, {"Folder/A", "Folder/B", "Folder/C", "Folder/Notes", "Folder/Sub/D"}},
    };
    for (const Case& c : cases) {
        PlainInfoMgr manager(OZHashKey::Null);
        manager.LoadFolder("Folder/", c.recursive);
        // Notes.txt has no ".json" sibling: tried, not found, not remembered.
        std::vector<std::string> expected = c.files;
        expected.erase(std::find(expected.begin(), expected.end(), "Folder/Notes"));
        std::vector<std::string> loaded(manager.GetLoadedFiles().begin(), manager.GetLoadedFiles().end());
        EXPECT_EQ(loaded, expected) << c.recursive;
        // B comes from the first search folder; its copy in the second is not read.
        ASSERT_NE(manager.FindInfoByName("B1"), nullptr);
        OZString label;
        manager.FindInfoByName("B1")->GetValue(label, "Label");
        EXPECT_EQ(label, "bundle");
        EXPECT_EQ(manager.FindInfoByName("B2"), nullptr);
        EXPECT_NE(manager.FindInfoByName("C1"), nullptr);
        EXPECT_EQ(manager.FindInfoByName("Hidden"), nullptr);
        EXPECT_EQ(manager.FindInfoByName("D1") != nullptr, c.recursive);
    }
}

TEST_F(OZBaseInfoMgrTest, MissingAndUnreadableFiles)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/.keep", ""));
    mFileMgr.AddSearchPathFirst(dir.Path());
    // Only the binary form: the ".json" must exist for it to be read.
    Json::Value root = ParseJsonText(R"({"X": {"Speed": 1}})");
    ASSERT_TRUE(mFileMgr.SaveJson(dir / "Info/BinaryOnly.json", root, 1));
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/Bad.json", "{ not json"));
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/List.json", "[1, 2]"));

    PlainInfoMgr manager(OZHashKey::Null);
    EXPECT_FALSE(manager.LoadFile("BinaryOnly"));
    EXPECT_FALSE(manager.LoadFile("Nothing"));
    EXPECT_TRUE(manager.GetLoadedFiles().IsEmpty());
    {
        oztest::LogCapture log;
        EXPECT_FALSE(manager.LoadFile("Bad"));
        EXPECT_TRUE(log.Contains("Bad.json"));
    }
    EXPECT_TRUE(manager.GetLoadedFiles().Contains("Bad"));
    EXPECT_TRUE(manager.LoadFile("List"));
    EXPECT_TRUE(manager.GetInfosByName().IsEmpty());

    // With the ".json" present the binary sibling is read instead.
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/BinaryOnly.json", R"({"Y": {}})"));
    EXPECT_TRUE(manager.LoadFile("BinaryOnly"));
    EXPECT_NE(manager.FindInfoByName("X"), nullptr);
    EXPECT_EQ(manager.FindInfoByName("Y"), nullptr);
}

TEST_F(OZBaseInfoMgrTest, RenameRefilesTopLevelInfosOnly)
{
    PlainInfoMgr manager(OZHashKey::Null);
    ASSERT_TRUE(manager.LoadFile("Order"));
    OZInfo* plain = manager.FindInfoByName("Plain");
    plain->SetName("Renamed");
    mMessages.PostMessage(OZMsg::InfoKeyChanged(), new OZInfoKeyChangedData(plain, "Plain"), OZMessageMgr::Immediate);
    EXPECT_EQ(manager.FindInfoByName("Renamed"), plain);
    EXPECT_EQ(manager.FindInfoByName("Plain"), nullptr);

    // A child is not filed and is not re-filed.
    OZInfo* kid = manager.FindInfoByName("Parent")->GetChildren()[0];
    kid->SetName("Orphan");
    manager.RenameInfo(kid, "Kid");
    EXPECT_EQ(manager.FindInfoByName("Orphan"), nullptr);
    // An old name that does not file the info changes nothing.
    manager.RenameInfo(plain, "Copy");
    EXPECT_NE(manager.FindInfoByName("Copy"), plain);
    // Other payloads are ignored.
    mMessages.PostMessage(OZMsg::InfoKeyChanged(), nullptr, OZMessageMgr::Immediate);
}

TEST_F(OZBaseInfoMgrTest, InfoReplacedByNameLeavesEveryIndex)
{
    PrototypeInfoMgr manager;
    ASSERT_TRUE(manager.LoadFile("Order"));
    OZInfo* plain = manager.FindInfoByName("Plain");
    OZInfo* copy = manager.FindInfoByName("Copy");
    ASSERT_EQ(copy->GetPrototype(), plain);
    const int plainId = plain->GetId();

    // Renaming Copy to Plain replaces Plain by name.
    copy->SetName("Plain");
    manager.RenameInfo(copy, "Copy");
    EXPECT_EQ(manager.FindInfoByName("Plain"), copy);
    EXPECT_EQ(manager.FindInfoById(plainId), nullptr);
    EXPECT_EQ(manager.GetInfos().IndexOf(static_cast<oztest::PrototypeInfo*>(plain)), -1);
    EXPECT_EQ(manager.GetSortedInfos().Size(), 3u);
    // The replaced info lives on for the infos that point to it.
    EXPECT_EQ(copy->GetPrototype()->Get<int>("Health", 0), 7);

    // Adding under a taken name replaces in the same way.
    OZInfo* first = manager.AddInfo(20, "Twice", nullptr);
    OZInfo* second = manager.AddInfo(21, "Twice", nullptr);
    EXPECT_EQ(manager.FindInfoByName("Twice"), second);
    EXPECT_EQ(manager.FindInfoById(20), nullptr);
    EXPECT_EQ(manager.FindInfoById(21), second);
    EXPECT_EQ(manager.GetInfos().IndexOf(static_cast<oztest::PrototypeInfo*>(first)), -1);

    // Two names with one id: the later is filed by id, both stay by name.
    OZInfo* x = manager.AddInfo(30, "X", nullptr);
    OZInfo* y = manager.AddInfo(30, "Y", nullptr);
    EXPECT_EQ(manager.FindInfoById(30), y);
    EXPECT_EQ(manager.FindInfoByName("X"), x);
}

TEST_F(OZBaseInfoMgrTest, SaveJsonWritesEveryInfoByName)
{
    PlainInfoMgr manager(OZHashKey::Null);
    ASSERT_TRUE(manager.LoadFile("Ids"));
    Json::Value json;
    manager.SaveJson(json);
    EXPECT_EQ(json, ParseJsonText(R"({"Orc": {"Health": 12}, "1_Big_Orc": {"Health": 1}, "Goblin": {"Health": 2}})"));

    // A target that is not an object is left alone.
    oztest::LogCapture log;
    Json::Value number(5);
    manager.SaveJson(number);
    manager.FindInfoByName("Orc")->SaveJson(number);
    EXPECT_EQ(number, Json::Value(5));
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(OZBaseInfoMgrTest, ValueTypeManagersMakeObjects)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/Colors.json",
                                  R"({"Red": [255, 0, 0], "Other": {"Class": "OZNoSuchClass"}, "Null": null})"));
    mFileMgr.AddSearchPathFirst(dir.Path());
    PlainInfoMgr manager(OZHashKey("OZColor"));
    manager.SetValueTypeMgr(true);
    ASSERT_TRUE(manager.LoadFile("Colors"));
    ASSERT_EQ(manager.GetInfosByName().Size(), 3u);
    // The object made for an entry is not a dictionary, so the info keeps no
    // values; an entry whose object cannot be made gives an empty dictionary.
    EXPECT_EQ(manager.FindInfoByName("Red")->GetValues(), nullptr);
    ASSERT_NE(manager.FindInfoByName("Other")->GetValues(), nullptr);
    EXPECT_TRUE(manager.FindInfoByName("Other")->GetValues()->IsEmpty());
}

TEST_F(OZBaseInfoMgrTest, ContentUpdatesReloadLoadedFiles)
{
    oztest::TempDir dir;
    oztest::TempDir caches;
    ASSERT_TRUE(oztest::WriteFile(dir / "Info/Live.json", R"({"A": {"Speed": 1}})"));
    mFileMgr.AddSearchPathFirst(dir.Path());
    std::string oldCaches = gPlatformSettings.mCachesFolder;
    gPlatformSettings.mCachesFolder = caches.Path();
    {
        OZContentMgr content;
        gpContentMgr = &content;
        auto manager = std::make_unique<PlainInfoMgr>(OZHashKey::Null);
        ASSERT_TRUE(manager->LoadFile("Live"));
        OZInfo* a = manager->FindInfoByName("A");
        ASSERT_TRUE(oztest::WriteFile(dir / "Info/Live.json", R"({"A": {"Speed": 2}})"));

        struct Case {
            const char* path;
            int speed;
        };
        const Case cases[] = {
            {"Info/Other.json", 1},  // not a loaded file
            {"Images/Live.json", 1}, // not an info path
            {"Info/Live.json", 2},   // reloaded in place
        };
        for (const Case& c : cases) {
            content.NotifyContentUpdated(c.path);
            EXPECT_EQ(a->Get<int>("Speed", 0), c.speed) << c.path;
        }
        // A changed schema reloads the info file of the same name.
        ASSERT_TRUE(oztest::WriteFile(dir / "Info/Live.json", R"({"A": {"Speed": 3}})"));
        content.NotifyContentUpdated("Info/Schema/Live.json");
        EXPECT_EQ(a->Get<int>("Speed", 0), 3);

        // A destroyed manager is no longer told.
        EXPECT_EQ(content.GetHandlers().Size(), 1u);
        manager.reset();
        EXPECT_TRUE(content.GetHandlers().IsEmpty());
        content.NotifyContentUpdated("Info/Live.json");
    }
    EXPECT_EQ(gpContentMgr, nullptr);
    gPlatformSettings.mCachesFolder = oldCaches;
}

} // namespace
