/*
 * Checks how polygon sets get from JSON into named records and from there into Box2D fixtures. The
 * manager parses each entry into a value through the global value-type factory, and the entry's
 * record takes the physics set out of that value. Fixture definitions then hold a plain pointer to
 * the record's set, so a reload has to change the set in place. The factory and the file manager
 * therefore have to be set up before a manager loads anything.
 */
#include "Code/Scene/OZPhysicsInfoMgr.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Scene/OZPhysics.h"
#include "Code/Scene/OZPhysicsInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "tests/support/OZTestUtils.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

namespace {

using oztest::ParseJsonText;

/// The value-type factory with the engine's types, and a file manager on the
/// game's sample data.
class OZPhysicsInfoTest : public ::testing::Test {
protected:
    OZPhysicsInfoTest()
    {
        OZRegisterValueTypes(mFactory);
        mFileMgr.AddSearchPath(OZ_TEST_DATA);
    }

    // Each object is declared before the guard that points a global at it. Members are destroyed
    // in reverse order, so a guard goes before the object it refers to.
    OZTypedFactory<void> mFactory{OZHashKey::Null};
    oztest::ScopedGlobal<OZTypedFactory<void>> mSetFactory{gpValueTypeFactory, &mFactory};
    OZFileMgr mFileMgr;
    oztest::ScopedGlobal<OZFileMgr> mSetFileMgr{gpFileMgr, &mFileMgr};
};

TEST_F(OZPhysicsInfoTest, TheSampleFileGivesBodiesBox2DTakes)
{
    OZPhysicsInfoMgr manager;
    EXPECT_EQ(manager.GetClassKey(), OZHashKey("OZPhysics"));
    EXPECT_TRUE(manager.IsValueTypeMgr());
    ASSERT_TRUE(manager.LoadFile("Physics"));

    const OZPhysicsInfo* crate = manager.FindInfo("Crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->GetPhysics(), nullptr);
    EXPECT_EQ(crate->GetPhysics()->mDimensions, OZSize(64, 64));
    EXPECT_EQ(crate->GetPhysics()->mPolygons[0][0], OZVector2(-0.5f, -0.5f));
    EXPECT_EQ(manager.FindInfoByName("Nothing"), nullptr);

    // Every record makes its polygons into fixtures, at a size of 2 x 1 m.
    oztest::LogCapture log;
    OZPhysicsWorld world;
    for (OZPhysicsInfo* info : manager.GetSortedInfos()) {
        OZFixtureDef fixture;
        fixture.mShape = OZFixtureDef::Polygon;
        // The definition borrows the record's set and does not own it, so the manager has to
        // outlive its use.
        fixture.mpPolygons = info->GetPhysics();
        fixture.mSize = OZVector2(2, 1);
        fixture.mDensity = 1;
        OZPhysicsObjectDef def;
        def.mFixtureDefs.Append(fixture);
        def.mName = info->GetName();
        OZPhysicsObject body(def);
        world.AddObject(&body, OZVector2(), OZAngle());
        int fixtures = 0;
        for (b2Fixture* f = body.GetBody()->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            ++fixtures;
        }
        // One fixture per polygon means that none was dropped on the way to Box2D, and the empty
        // log below confirms that nothing was complained about.
        EXPECT_EQ(fixtures, static_cast<int>(info->GetPhysics()->mPolygons.Size())) << info->GetName();
        world.RemoveObject(&body);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(OZPhysicsInfoTest, AReloadKeepsTheRecordAndItsPolygons)
{
    OZPhysicsInfoMgr manager;
    manager.ParseJson(ParseJsonText(R"({"Crate": {"Polygons": [[[0, 0], [2, 0], [0, 2]]], "Dimensions": [2, 2]}})"));
    OZPhysicsInfo* crate = manager.FindInfo("Crate");
    ASSERT_NE(crate, nullptr);
    // The pointer is kept across the second parse on purpose: reading through it afterwards finds
    // the new polygon of 4 points in place of the old one of 3.
    const OZPhysics* polygons = crate->GetPhysics();
    ASSERT_NE(polygons, nullptr);
    // Fixture definitions point at the set: a reload changes it in place, and
    // the set it held before is freed (the leak check would see it).
    manager.ParseJson(
        ParseJsonText(R"({"Crate": {"Polygons": [[[0, 0], [4, 0], [0, 4], [4, 4]]], "Dimensions": [4, 4]}})"));
    EXPECT_EQ(manager.FindInfo("Crate"), crate);
    EXPECT_EQ(crate->GetPhysics(), polygons);
    EXPECT_EQ(polygons->mPolygons[0].Size(), 4u);
    EXPECT_EQ(polygons->mDimensions, OZSize(4, 4));
}

TEST_F(OZPhysicsInfoTest, InitTakesThePhysicsValueAndLeavesTheValueEmpty)
{
    OZPhysicsInfo info;
    EXPECT_EQ(info.GetPhysics(), nullptr);
    // The value owns the new set until Init takes it over. Init must leave the value empty, or
    // both would own the same set.
    OZValue value(new OZPhysics(OZPolygon{OZVector2(0, 0), OZVector2(1, 0), OZVector2(0, 1)}));
    const void* payload = value.GetObject();
    info.Init(&value);
    EXPECT_EQ(info.GetPhysics(), payload);
    EXPECT_EQ(value.GetObject(), nullptr);
    EXPECT_TRUE(value.IsNone());
    // Another set held before is freed, the object kept.
    OZValue second(new OZPhysics(OZPolygon{OZVector2(0, 0), OZVector2(3, 0), OZVector2(0, 3)}));
    info.Init(&second);
    EXPECT_EQ(info.GetPhysics(), payload);
    // The second set's contents move into the object the record already has. The address stays
    // that of the first payload, while point 1 changes from (1, 0) to (3, 0).
    EXPECT_EQ(info.GetPhysics()->mPolygons[0][1], OZVector2(3, 0));
}

TEST_F(OZPhysicsInfoTest, AnEntryThatIsNotAPhysicsValueHasNoPolygons)
{
    oztest::LogCapture log;
    OZResetLogOnce();
    OZPhysicsInfoMgr manager;
    // The entries fail in three ways: a class that is not a physics one, a bare number, and a
    // class name the factory does not know. Each still yields a record with an empty set, so
    // GetPhysics is not null after parsing, whereas a record never initialised returns null.
    manager.ParseJson(
        ParseJsonText(R"({"Tinted": {"Class": "OZColor"}, "Odd": 7, "Unknown": {"Class": "OZNoSuchClass"}})"));
    for (const char* name : {"Tinted", "Odd", "Unknown"}) {
        const OZPhysicsInfo* info = manager.FindInfo(name);
        ASSERT_NE(info, nullptr) << name;
        ASSERT_NE(info->GetPhysics(), nullptr) << name;
        EXPECT_TRUE(info->GetPhysics()->mPolygons.IsEmpty()) << name;
    }
    EXPECT_TRUE(log.Contains("Physics info Tinted: the entry is not a physics value"));
}

TEST_F(OZPhysicsInfoTest, TheGameLoadsThePhysicsFileIntoTheGlobalManager)
{
    OZGame game;
    game.LoadGameInfos(); // no manager yet: nothing to load into
    OZPhysicsInfoMgr manager;
    // The game finds the manager only through this global, so the second load is the one that
    // fills it.
    oztest::ScopedGlobal<OZPhysicsInfoMgr> setManager(gpPhysicsInfoMgr, &manager);
    game.LoadGameInfos();
    EXPECT_NE(manager.FindInfo("Crate"), nullptr);
    EXPECT_EQ(manager.GetLoadedFiles().Size(), 1u);
}

} // namespace
