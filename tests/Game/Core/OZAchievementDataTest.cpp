// The bundle's achievement records against the ids the game unlocks.

#include "Code/App/OZAchievementMgr.h"
#include "Code/Core/OZLocalize.h"
#include "tests/Game/OZGameDataTestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

/// Every id the game unlocks, by what unlocks it.
const struct {
    const char* mWhat;
    // Unused places are filled with -1 because a shorter list would be padded with 0, which is a
    // real id; the test skips negative ids.
    int mIds[5];
} kUnlockedIds[] = {
    {"treasures, bone medals and stamps over every world", {0, 1, 2, -1, -1}},
    {"coins 1000 / 5000 / 10000", {3, 4, 5, -1, -1}},
    {"gems 30 / 60 / 90", {6, 7, 8, -1, -1}},
    {"head shots 20 / 40 / 60", {9, 10, 11, -1, -1}},
    {"brains 20 / 40 / 60", {12, 13, 14, -1, -1}},
    {"blocks 100 / 200 / 500", {15, 16, 17, -1, -1}},
    {"zubbles unlocked 1 / 5 / 10", {18, 19, 20, -1, -1}},
    {"world 1: medals, treasures, stamps, finished, all four", {21, 22, 23, 24, 25}},
    {"world 2: medals, treasures, stamps, finished, all four", {26, 27, 28, 29, 30}},
    {"world 3: medals, treasures, stamps, finished, all four", {31, 32, 33, 34, 35}},
    {"worlds 1 to 3 passed on Hardcore", {36, 37, 38, -1, -1}},
};

class OZAchievementDataTest : public oztest::GameDataTestEnv {
protected:
    OZAchievementDataTest()
    {
        // Points the file lookup at the bundle's real data, so the records and icons checked are
        // those the game loads.
        mFiles.AddSearchPath(OZ_TEST_DATA);
        OZLoadStringTable(std::string(OZ_TEST_DATA) + "Strings/en/StringTable.json");
    }
    // The string table does not belong to the fixture and outlasts it, so the one loaded above is
    // replaced before the next test runs.
    ~OZAchievementDataTest() override { OZLoadStringTable(""); }

    OZAchievementMgr mAchievements;
};

TEST_F(OZAchievementDataTest, EveryIdTheGameUnlocksIsARecordWithItsTextsAndIcon)
{
    ASSERT_TRUE(mAchievements.LoadFile("Achievements"));
    for (const auto& row : kUnlockedIds) {
        SCOPED_TRACE(row.mWhat);
        for (int id : row.mIds) {
            if (id < 0) {
                continue;
            }
            SCOPED_TRACE(id);
            const auto* record = static_cast<const OZAchievementInfo*>(mAchievements.FindInfoById(id));
            // Stops the test at the first missing record, since the lines below read through the
            // pointer.
            ASSERT_NE(record, nullptr) << "no achievement record has this id";
            const std::string name = record->GetIdentifier();
            // A text the table lacks comes back as its key, which is the identifier with "Name",
            // "Locked" or "Unlocked" added. Getting anything else shows that the table has an
            // entry.
            EXPECT_NE(std::string(record->GetName()), name + "Name") << "the English table names it";
            EXPECT_NE(std::string(record->GetLockedText()), name + "Locked");
            EXPECT_NE(std::string(record->GetUnlockedText()), name + "Unlocked");
            OZString icon;
            EXPECT_TRUE(mFiles.FindFile("Images/" + record->GetIconName() + ".png", icon)) << record->GetIconName();
        }
    }
    // The table above holds 39 ids, 0 to 38: seven rows of three, three world rows of five and the
    // Hardcore row of three. All were found, so an equal count rules out extra records.
    EXPECT_EQ(mAchievements.GetLoadOrder().Size(), 39u) << "no record beyond those the game unlocks";
    EXPECT_EQ(mAchievements.FindInfoByName("BeatWorld1")->GetId(), 24) << "finishing world 1";
}

TEST_F(OZAchievementDataTest, IdsAndNamesAreUniqueInTheFile)
{
    // Read as text: the manager keeps one record of a repeated id or name.
    std::ifstream in(std::string(OZ_TEST_DATA) + "Info/Achievements.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = text.str();
    // Matches a key such as "24_BeatWorld1": and splits it into 24 and BeatWorld1. The colon keeps
    // string values of the same shape out.
    const std::regex entry("\"([0-9]+)_([A-Za-z0-9]+)\"\\s*:");
    std::map<int, std::string> byId;
    std::map<std::string, int> byName;
    for (auto it = std::sregex_iterator(file.begin(), file.end(), entry); it != std::sregex_iterator(); ++it) {
        const int id = std::stoi((*it)[1]);
        const std::string name = (*it)[2];
        // emplace leaves the first entry in place when the id is taken, so byId[id] in the message
        // names the earlier holder.
        EXPECT_TRUE(byId.emplace(id, name).second) << "id " << id << " is used by " << byId[id] << " and " << name;
        EXPECT_TRUE(byName.emplace(name, id).second) << name << " appears twice";
    }
    // Also guards the check itself: with a file that did not open or an expression that matched
    // nothing, the loop would pass without comparing anything.
    EXPECT_EQ(byId.size(), 39u);
}

} // namespace
