/*
 * Writes scenes into JSON save records and reads such records back, checking the JSON, the rebuilt
 * actors and the log. A save holds an "Actors" list with type, info key and position, and beside
 * it one object per record, "Actor0", "Actor1" and so on, with what the actor writes itself. On
 * reading, the scene asks its CreateSavedActor hook for an actor for each record, places it and
 * lets it read the object with the same index. The test scene answers that hook from the global
 * actor manager, so the environment with the bundle's prototypes has to exist first.
 */
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZActorSaveData.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZSceneInfoTestEnv.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

// The scene's save record: which root children are written, the records and
// the actors' own objects, reading them back through the scene's hook, and
// records that are malformed.

namespace {

/// An actor that saves a number of its own and a save type.
class SavingActor : public OZActor {
public:
    // Actors made by the restoring hook start at 0, so any other count must have come from the
    // save.
    explicit SavingActor(int hits = 0) : mHits(hits) {}
    // Shows up as "Type" in the records and tells these actors from a plain OZActor, which gives
    // -1.
    int GetSaveType() override { return 2; }
    void WriteJson(Json::Value& json) override { json["Hits"] = mHits; }
    // A missing "Hits" gives -1, and mReads counts completed reads, so "read without a value" and
    // "not read at all" can be told apart. The throw comes before either member changes.
    void ReadJson(const Json::Value& json) override
    {
        if (mThrows) {
            throw std::runtime_error("bad hits");
        }
        mHits = json.get("Hits", -1).asInt();
        ++mReads;
    }
    int mHits;
    int mReads = 0;
    bool mThrows = false;
};

/// A scene that rebuilds saved actors from the prototype its record names.
class RestoringScene : public OZScene {
public:
    // The request is noted before anything is decided, so mAsked also lists records that get no
    // actor. Null means that the record is passed over. The position is not set here; the scene
    // does that from the record.
    OZActor* CreateSavedActor(int type, const OZString& infoKey) override
    {
        mAsked.push_back(std::to_string(type) + " " + std::string(infoKey));
        if (gpActorMgr == nullptr || gpActorMgr->FindInfo(infoKey) == nullptr) {
            return nullptr;
        }
        SavingActor* actor = new SavingActor();
        actor->LoadFromInfo(gpActorMgr->FindInfo(infoKey));
        // Marks only the actor whose key matches mThrowFor, so one record can fail while the
        // others read normally.
        actor->mThrows = mThrowFor == infoKey;
        return actor;
    }
    std::vector<std::string> mAsked;
    OZString mThrowFor;
};

class OZSceneSaveTest : public ::testing::Test {
protected:
    /// A root child built from a prototype of the bundle's "Actors".
    SavingActor* AddChild(OZScene& scene, const char* infoKey, bool saved, int hits, const OZVector3& position)
    {
        SavingActor* actor = new SavingActor(hits);
        // The info is loaded first, so that nothing it sets can replace the flag and the position
        // given by the test.
        actor->LoadFromInfo(gpActorMgr->FindInfo(infoKey));
        actor->SetFlag(OZActor::SavedFlag, saved);
        actor->SetPosition3D(position);
        scene.AddActor(actor);
        return actor;
    }

    oztest::SceneInfoEnv mEnv;
};

// Five actors are made and two are written. The others each miss one condition: the flag, the
// info, or being a direct child of the root.
TEST_F(OZSceneSaveTest, OnlyFlaggedRootChildrenWithAnInfoAreWrittenInOrder)
{
    OZScene scene;
    AddChild(scene, "Crate", true, 1, OZVector3(1.0f, 2.0f, 3.0f));
    AddChild(scene, "Marker", false, 2, OZVector3());
    SavingActor* third = AddChild(scene, "Marker", true, 3, OZVector3(-4.0f, 0.5f, 0.0f));
    // Flagged but not built from an info; and a flagged grandchild.
    SavingActor* infoless = new SavingActor(4);
    infoless->SetFlag(OZActor::SavedFlag, true);
    // Without an info there is no key from which a later load could rebuild the actor, so the flag
    // alone is not enough.
    scene.AddActor(infoless);
    SavingActor* grandchild = new SavingActor(5);
    grandchild->LoadFromInfo(gpActorMgr->FindInfo("Crate"));
    grandchild->SetFlag(OZActor::SavedFlag, true);
    // Its parent is saved, but the scene looks at the root's own children only.
    third->AddChild(grandchild);

    Json::Value json;
    scene.WriteJson(json);
    // Compares the whole value, so an extra member would fail too. The index counts written
    // records, not children: the third child is the second record and becomes "Actor1".
    EXPECT_EQ(json, oztest::ParseJson(R"({
        "Actors": [
            {"Type": 2, "InfoKey": "Crate", "Posn": [1.0, 2.0, 3.0]},
            {"Type": 2, "InfoKey": "Marker", "Posn": [-4.0, 0.5, 0.0]}
        ],
        "Actor0": {"Hits": 1},
        "Actor1": {"Hits": 3}
    })"))
        << json.toStyledString();

    // An actor that writes nothing of its own gets an empty object.
    OZScene plain;
    OZActor* actor = new OZActor();
    actor->LoadFromInfo(gpActorMgr->FindInfo("Crate"));
    actor->SetFlag(OZActor::SavedFlag, true);
    plain.AddActor(actor);
    Json::Value plainJson;
    plain.WriteJson(plainJson);
    EXPECT_EQ(plainJson["Actors"][0]["Type"].asInt(), -1);
    // The object is there even when empty, so each record has its counterpart under the same
    // index.
    EXPECT_EQ(plainJson["Actor0"], Json::Value(Json::objectValue));

    // A scene without saved actors writes an empty list.
    OZScene empty;
    // Starts as an array to show that WriteJson replaces what it is given; members cannot be added
    // by name to a JSON array.
    Json::Value emptyJson(Json::arrayValue);
    empty.WriteJson(emptyJson);
    EXPECT_EQ(emptyJson, oztest::ParseJson(R"({"Actors": []})"));
}

TEST_F(OZSceneSaveTest, ASaveReadBackRebuildsTheActorsWhereTheyWere)
{
    Json::Value json;
    {
        // The inner block ends the first scene before the read, so nothing can be taken from the
        // original actors.
        OZScene scene;
        AddChild(scene, "Crate", true, 1, OZVector3(1.0f, 2.0f, 3.0f));
        AddChild(scene, "Marker", false, 2, OZVector3());
        AddChild(scene, "Marker", true, 3, OZVector3(-4.0f, 0.5f, 0.0f));
        scene.WriteJson(json);
    }
    // Through text, as a save file goes.
    json = oztest::ParseJson(Json::FastWriter().write(json));

    RestoringScene scene;
    // A child that is there before the read shows that ReadJson adds to the root and does not
    // clear it.
    OZActor* existing = new OZActor();
    scene.AddActor(existing);
    scene.ReadJson(json);
    // One request per record in the order of the list; the unsaved Marker left no record and is
    // not asked for.
    EXPECT_EQ(scene.mAsked, (std::vector<std::string>{"2 Crate", "2 Marker"}));
    const OZArray<OZActor*>& children = scene.GetRootActor()->GetChildren();
    ASSERT_EQ(children.Size(), 3u);
    EXPECT_EQ(children[0], existing) << "appended after what the root had";
    // The cast holds because this scene's hook makes nothing but SavingActor, and index 0 is the
    // older child.
    auto* crate = static_cast<SavingActor*>(children[1]);
    auto* marker = static_cast<SavingActor*>(children[2]);
    EXPECT_EQ(crate->GetInfoKey(), "Crate");
    EXPECT_EQ(crate->GetPosition(), OZVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(crate->mHits, 1);
    EXPECT_EQ(marker->GetInfoKey(), "Marker");
    EXPECT_EQ(marker->GetPosition(), OZVector3(-4.0f, 0.5f, 0.0f));
    EXPECT_EQ(marker->mHits, 3) << "the third child's object, written as \"Actor1\"";

    // With the engine's hook no actor is made at all.
    OZScene engine;
    engine.ReadJson(json);
    EXPECT_TRUE(engine.GetRootActor()->GetChildren().IsEmpty());
}

TEST_F(OZSceneSaveTest, RecordsAndTheirActorsAreMatchedByIndex)
{
    // A record for which no actor is made still uses its index.
    RestoringScene scene;
    // The first record gets no actor but still uses up index 0. The first child therefore comes
    // from record 1 and reads 11; counting only the actors made would give it 10.
    scene.ReadJson(oztest::ParseJson(R"({
        "Actors": [{"Type": 1, "InfoKey": "Unknown"}, {"Type": 1, "InfoKey": "Marker"}, {"InfoKey": "Crate"}],
        "Actor0": {"Hits": 10}, "Actor1": {"Hits": 11}
    })"));
    const OZArray<OZActor*>& children = scene.GetRootActor()->GetChildren();
    ASSERT_EQ(children.Size(), 2u);
    EXPECT_EQ(static_cast<SavingActor*>(children[0])->mHits, 11);
    // No "Actor2": the actor reads nothing; no "Posn": the origin.
    EXPECT_EQ(static_cast<SavingActor*>(children[1])->mReads, 0);
    EXPECT_EQ(children[1]->GetPosition(), OZVector3());
    EXPECT_EQ(scene.mAsked.back(), "-1 Crate") << "no \"Type\": -1";
}

TEST_F(OZSceneSaveTest, MalformedRecordsFallBackToTheDefaultsWithOneLogLine)
{
    // Each row holds a record, the type, key and position expected from it, and the number of log
    // lines, which is 0 or 1.
    const struct {
        const char* mRecord;
        int mType;
        const char* mInfoKey;
        OZVector3 mPosition;
        size_t mLines;
    } cases[] = {
        {R"({"Type": 3, "InfoKey": "Crate", "Posn": [1, 2, 3]})", 3, "Crate", OZVector3(1, 2, 3), 0},
        {R"({"Type": 3, "InfoKey": "Crate", "Posn": [1, 2, 3, 4]})", 3, "Crate", OZVector3(1, 2, 3), 0},
        {R"({"Type": 3, "InfoKey": "Crate", "Posn": [1]})", 3, "Crate", OZVector3(), 1},
        {R"({"Type": 3, "InfoKey": "Crate", "Posn": "x"})", 3, "Crate", OZVector3(), 1},
        {R"({"Type": 3, "InfoKey": "Crate", "Posn": [1, 2, "3"]})", 3, "Crate", OZVector3(), 1},
        {R"({"Type": 3, "InfoKey": "Crate", "Posn": [1e300, 0, 0]})", 3, "Crate", OZVector3(), 1},
        {R"({"Type": 3, "InfoKey": "Crate", "Posn": {"x": 1}})", 3, "Crate", OZVector3(), 1},
        {R"({"Type": "3", "InfoKey": "Crate", "Posn": [1, 2, 3]})", -1, "Crate", OZVector3(1, 2, 3), 1},
        {R"({"Type": 1e20, "InfoKey": "Crate"})", -1, "Crate", OZVector3(), 1},
        {R"({"Type": true, "InfoKey": "Crate"})", -1, "Crate", OZVector3(), 1},
        {R"({"Type": 2.75, "InfoKey": "Crate"})", 2, "Crate", OZVector3(), 0},
        {R"({"Type": "x", "InfoKey": 7, "Posn": [1]})", -1, "", OZVector3(), 1},
        {R"({"Type": null, "InfoKey": null, "Posn": null})", -1, "", OZVector3(), 0},
        {R"({})", -1, "", OZVector3(), 0},
        {R"("record")", -1, "", OZVector3(), 1},
        {R"([1, 2, 3])", -1, "", OZVector3(), 1},
    };
    // Members fail one by one: a bad "Type" leaves a good position in place. Null counts as absent
    // and logs nothing, 2.75 is cut to 2, extra position entries are ignored, and numbers too
    // large for the member's type give the default. A record with three bad members still logs one
    // line.
    for (const auto& c : cases) {
        oztest::LogCapture log;
        // Starts from values that are not the defaults, so a fallback that merely left the old
        // value in place would be noticed.
        OZActorSaveData record(9, "Old", OZVector3(7.0f, 7.0f, 7.0f));
        // The return value and the log agree: true exactly when no line is written.
        EXPECT_EQ(record.ReadJson(oztest::ParseJson(c.mRecord)), c.mLines == 0) << c.mRecord;
        EXPECT_EQ(record.mType, c.mType) << c.mRecord;
        EXPECT_EQ(record.mInfoKey, c.mInfoKey) << c.mRecord;
        EXPECT_EQ(record.mPosition, c.mPosition) << c.mRecord;
        EXPECT_EQ(log.Lines().size(), c.mLines) << c.mRecord;
    }

    // In a save, the actor is still made, at the origin.
    RestoringScene scene;
    oztest::LogCapture log;
    // The first record has two bad members, the second is a plain number. Both still reach the
    // hook, with type -1, and the second is asked for with an empty key.
    scene.ReadJson(oztest::ParseJson(R"({"Actors": [{"Type": "2", "InfoKey": "Marker", "Posn": [1]}, 5]})"));
    ASSERT_EQ(scene.GetRootActor()->GetChildren().Size(), 1u);
    EXPECT_EQ(scene.GetRootActor()->GetChildren()[0]->GetPosition(), OZVector3());
    EXPECT_EQ(scene.mAsked, (std::vector<std::string>{"-1 Marker", "-1 "}));
    EXPECT_EQ(log.Lines().size(), 2u) << "one line per malformed record";
}

TEST_F(OZSceneSaveTest, ASaveWithoutActorsOrOfTheWrongFormReadsNothing)
{
    // Covers a missing, null, wrongly typed and empty "Actors", and saves that are not objects at
    // all.
    const char* const saves[] = {
        R"({})",   R"({"Actors": null})", R"({"Actors": {"a": 1}})", R"({"Actors": "x"})", R"([1])", R"("save")",
        R"(null)", R"({"Actors": []})"};
    for (const char* save : saves) {
        oztest::LogCapture log;
        RestoringScene scene;
        scene.ReadJson(oztest::ParseJson(save));
        EXPECT_TRUE(scene.GetRootActor()->GetChildren().IsEmpty()) << save;
        EXPECT_TRUE(scene.mAsked.empty()) << save;
        // Only an upper limit, as the forms differ in whether they log; none may log more than
        // once.
        EXPECT_LE(log.Lines().size(), 1u) << save;
    }
}

TEST_F(OZSceneSaveTest, AnActorThatThrowsWhileReadingIsLeftOut)
{
    RestoringScene scene;
    scene.mThrowFor = "Crate";
    oztest::LogCapture log;
    // The exception must be caught for each actor in turn: the Crate fails first, and the Marker
    // after it still has to be read.
    scene.ReadJson(oztest::ParseJson(R"({
        "Actors": [{"Type": 2, "InfoKey": "Crate"}, {"Type": 2, "InfoKey": "Marker"}],
        "Actor0": {"Hits": 1}, "Actor1": {"Hits": 2}
    })"));
    ASSERT_EQ(scene.GetRootActor()->GetChildren().Size(), 1u);
    EXPECT_EQ(scene.GetRootActor()->GetChildren()[0]->GetInfoKey(), "Marker");
    EXPECT_TRUE(log.Contains("bad hits"));
}

TEST_F(OZSceneSaveTest, ARecordWritesItsThreeMembers)
{
    OZActorSaveData record(4, "Crate", OZVector3(0.5f, -1.0f, 2.0f));
    // Begins as a number, which WriteJson has to replace by an object.
    Json::Value json(7);
    record.WriteJson(json);
    // The three coordinates are exact in binary, so the step from float to the doubles of the JSON
    // does not disturb the comparison.
    EXPECT_EQ(json, oztest::ParseJson(R"({"Type": 4, "InfoKey": "Crate", "Posn": [0.5, -1.0, 2.0]})"));
    OZActorSaveData back;
    EXPECT_TRUE(back.ReadJson(json));
    EXPECT_EQ(back.mType, 4);
    EXPECT_EQ(back.mInfoKey, "Crate");
    EXPECT_EQ(back.mPosition, OZVector3(0.5f, -1.0f, 2.0f));
    // These are the values that absent or malformed members fall back to.
    const OZActorSaveData defaults;
    EXPECT_EQ(defaults.mType, -1);
    EXPECT_TRUE(defaults.mInfoKey.empty());
    EXPECT_EQ(defaults.mPosition, OZVector3());
}

} // namespace
