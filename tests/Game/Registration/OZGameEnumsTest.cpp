/*
 * Checks that enumeration members can be looked up by name and by number once the engine's and the
 * game's tables share one registry. One test walks the game's whole table, another fixes chosen
 * numbers, and the last goes through JSON fields. That last path needs the global registry set by
 * the fixture, as GetEnum is handed no registry.
 */
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Registration/OZRegisterEnums.h"
#include "Game/Registration/OZRegisterGameEnums.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <climits>
#include <set>
#include <string>

namespace {

class OZGameEnumsTest : public ::testing::Test {
protected:
    OZGameEnumsTest()
    {
        OZRegisterEngineEnums(mRegistry);
        OZRegisterGameEnums(mRegistry);
    }

    OZEnumRegistry mRegistry;
    oztest::ScopedGlobal<OZEnumRegistry> mSetRegistry{gpEnumRegistry, &mRegistry};
};

TEST_F(OZGameEnumsTest, TwentySevenEnumerationsWhoseEveryMemberReadsBothWays)
{
    size_t count = 0;
    // The call returns the start of the table and writes its length into count, which bounds the
    // loop below.
    const OZEnumDef* defs = OZGameEnums(count);
    ASSERT_EQ(count, 27u);
    std::set<std::string> names;
    for (size_t e = 0; e < count; ++e) {
        names.insert(defs[e].mName);
        for (size_t i = 0; i < defs[e].mValueCount; ++i) {
            const OZEnumValueDef& value = defs[e].mValues[i];
            EXPECT_EQ(mRegistry.GetValue(defs[e].mName, value.mName), value.mValue)
                << defs[e].mName << "." << value.mName;
            // Reading back by number works only if the members of an enumeration have distinct
            // values. If two shared the number 3, GetName could return just one of them and the
            // other would fail here.
            const OZString* back = mRegistry.GetName(defs[e].mName, value.mValue);
            ASSERT_NE(back, nullptr) << defs[e].mName << "." << value.mName;
            EXPECT_EQ(*back, value.mName);
        }
    }
    // The set drops repeats, so 27 entries with one name used twice would leave 26.
    EXPECT_EQ(names.size(), 27u) << "no enumeration is registered twice";
    EXPECT_EQ(std::string(defs[0].mName), "PickupType");
    EXPECT_EQ(std::string(defs[count - 1].mName), "Difficulty");
}

TEST_F(OZGameEnumsTest, TheValuesTheGameComparesByName)
{
    // "None" is -1 in some enumerations and 0 in others, so its number has to be looked up per
    // enumeration and cannot be assumed.
    const struct {
        const char* mEnum;
        const char* mMember;
        int mValue;
    } cases[] = {
        {"ZoneBhv", "None", -1},
        {"Facing", "None", -1},
        {"ColliderType", "None", 0},
        {"AttackType", "None", 0},
        {"BombType", "None", 0},
        {"RailFreezeBhv", "None", 0},
        {"BreakFlag", "None", 0},
        {"BlendMode", "Custom", INT_MIN},
        {"EnemyNode", "weapon", 23},
        {"EnemyNode", "forearm_right1", 24},
        {"ZoneBhv", "Remove", 3},
        {"ZoneBhv", "Camera", 4},
        {"PhysicsGroup", "Cannon", -5},
        {"DepthLayer", "Background", -50},
        {"DepthLayer", "Zubble", 80},
        {"CollisionFlag", "Misc", 32},
        {"CamBhv", "MultiAxis", 4},
        {"Difficulty", "Hardcore", 3},
        // A member name that is not registered reads as 0, as "Dir" does.
        {"SpawnType", "Sideways", 0},
        {"SpawnType", "Dir", 0},
        {"SpawnType", "Fan", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mRegistry.GetValue(c.mEnum, c.mMember), c.mValue) << c.mEnum << "." << c.mMember;
    }
    // INT_MIN is -2147483648; converted to a 32-bit unsigned it becomes 2147483648, which is
    // 0x80000000.
    EXPECT_EQ(static_cast<unsigned>(mRegistry.GetValue("BlendMode", "Custom")), 0x80000000u);
    // An unknown number gives null, whereas an unknown name gives 0. A 0 from GetValue therefore
    // does not tell a real member from a missing one.
    EXPECT_EQ(mRegistry.GetName("BlendMode", 4), nullptr) << "no blend mode is 4";
    ASSERT_NE(mRegistry.GetName("CamBhv", 2), nullptr);
    EXPECT_EQ(*mRegistry.GetName("CamBhv", 2), "Chase") << "a camera choice turns back into its behaviour's name";
    // The engine's enumerations are still there.
    EXPECT_EQ(mRegistry.GetValue("EaseCurve", "Bounce"), 10);
}

TEST_F(OZGameEnumsTest, DataNamesAMemberAndReadsItsNumber)
{
    Json::Value entry(Json::objectValue);
    entry["ZoneType"] = "PermaReveal";
    entry["Facing"] = "None";
    entry["SwitchType"] = "Exploding";
    // The field is called ZoneType but its enumeration ZoneBhv, so both names are passed. The 99
    // matches no expected result, so a fallback could not pass for a value that was read.
    EXPECT_EQ(OZJsonUtils::GetEnum(entry, "ZoneType", "ZoneBhv", 99), 1);
    EXPECT_EQ(OZJsonUtils::GetEnum(entry, "Facing", "Facing", 99), -1);
    EXPECT_EQ(OZJsonUtils::GetEnum(entry, "SwitchType", "SwitchType", 99), 0) << "an unknown member reads as 0";
}

} // namespace
