/*
 * Parses sound entries from JSON text and checks the variations, volumes, copy limit and priority
 * that come out, including what wrong types and odd counts turn into. Parse wraps one entry as a
 * whole document and looks it up again by name in the manager, which keeps the infos. Parsing a
 * name again refills the same info object.
 */
#include "Code/Scene/OZSoundInfo.h"

#include "tests/Data/OZInfoTestEnv.h"
#include "tests/Scene/OZSoundTestEnv.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

namespace {

class SoundInfoTest : public oztest::InfoTestEnv {
protected:
    /// Parses one entry named `name` from JSON text into the manager.
    const OZSoundInfo* Parse(const std::string& name, const std::string& entry)
    {
        // The name goes in unescaped, so it must not hold quotes or backslashes. Parse("Hit",
        // "{}") reads {"Hit": {}}.
        mMgr.ParseJson(oztest::ParseJsonText("{\"" + name + "\": " + entry + "}"));
        return mMgr.FindInfo(name);
    }

    OZSoundInfoMgr mMgr;
};

TEST_F(SoundInfoTest, ReadsVariationsVolumesLimitAndPriority)
{
    // One entry and what it should become; mFiles and mVolumes run in parallel, one element for
    // each variation.
    struct Case {
        const char* mName;
        const char* mJson;
        std::vector<std::string> mFiles;
        std::vector<float> mVolumes;
        int mLimit;
        int mPriority;
    };
    // A list in "File" is used as it stands and makes "VariationCount" count for nothing. A string
    // is a base name numbered from 01, and without a usable string the entry's own name is the
    // base: "Boom" gives "Boom01". In a list, elements that are not strings keep their place as
    // empty names. Volumes that are missing or not numbers become 1, so [0.5, 0.25] for three
    // files gives 0.5, 0.25, 1. A count of zero or less gives no variations.
    const Case cases[] = {
        {"Pair", R"({"File": ["A", "B"]})", {"A", "B"}, {1.0f, 1.0f}, 5, 0},
        {"Boom", R"({})", {"Boom01"}, {1.0f}, 5, 0},
        {"Hits", R"({"File": "Hit", "VariationCount": 3})", {"Hit01", "Hit02", "Hit03"}, {1.0f, 1.0f, 1.0f}, 5, 0},
        {"Some",
         R"({"File": "Hit", "VariationCount": 3, "Volume": [0.5, 0.25]})",
         {"Hit01", "Hit02", "Hit03"},
         {0.5f, 0.25f, 1.0f},
         5,
         0},
        {"Even", R"({"File": ["A", "B"], "Volume": 0.25})", {"A", "B"}, {0.25f, 0.25f}, 5, 0},
        {"ListWins", R"({"File": ["A"], "VariationCount": 4})", {"A"}, {1.0f}, 5, 0},
        {"NoFiles", R"({"File": []})", {}, {}, 5, 0},
        {"NoCount", R"({"VariationCount": 0})", {}, {}, 5, 0},
        {"Negative", R"({"VariationCount": -3})", {}, {}, 5, 0},
        {"Limits", R"({"File": ["A"], "MaxPlaybackCount": 0, "Priority": -2})", {"A"}, {1.0f}, 0, -2},
        {"Numeric", R"({"File": 7})", {"Numeric01"}, {1.0f}, 5, 0},
        {"Mixed", R"({"File": ["A", 3, null], "Volume": [0.5, null]})", {"A", "", ""}, {0.5f, 1.0f, 1.0f}, 5, 0},
        {"Loud", R"({"File": ["A"], "Volume": "loud"})", {"A"}, {1.0f}, 5, 0},
        {"Wide",
         R"({"File": "W", "VariationCount": 12})",
         {"W01", "W02", "W03", "W04", "W05", "W06", "W07", "W08", "W09", "W10", "W11", "W12"},
         std::vector<float>(12, 1.0f),
         5,
         0},
    };
    for (const Case& c : cases) {
        const OZSoundInfo* info = Parse(c.mName, c.mJson);
        ASSERT_NE(info, nullptr) << c.mName;
        std::vector<std::string> files;
        std::vector<float> volumes;
        for (const OZSoundInfo::VariationData* variation : info->GetVariations()) {
            files.push_back(variation->mFile);
            volumes.push_back(variation->mVolume);
        }
        EXPECT_EQ(files, c.mFiles) << c.mName;
        // Exact comparison works because 0.25, 0.5 and 1 have exact float values.
        EXPECT_EQ(volumes, c.mVolumes) << c.mName;
        EXPECT_EQ(info->GetMaxPlaybackCount(), c.mLimit) << c.mName;
        EXPECT_EQ(info->GetPriority(), c.mPriority) << c.mName;
        // Only the fields remain.
        EXPECT_EQ(info->GetValues(), nullptr) << c.mName;
    }
}

TEST_F(SoundInfoTest, HostileCountsAreCut)
{
    oztest::LogCapture log;
    const OZSoundInfo* info = Parse("Many", R"({"VariationCount": 2000000000})");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetVariations().Size(), static_cast<size_t>(OZSoundInfo::kMaxVariations));
    // Index 99 is the hundredth variation: numbers are padded to two digits but not cut to them.
    EXPECT_EQ(info->GetVariations()[99]->mFile, "Many100");
    EXPECT_TRUE(log.Contains("Many"));
}

TEST_F(SoundInfoTest, NamesAreFiledWhole)
{
    // The digits before the underscore are not split off as an id, so neither "Boom" nor 12 finds
    // the entry.
    Parse("12_Boom", R"({"File": ["A"]})");
    EXPECT_NE(mMgr.FindInfo("12_Boom"), nullptr);
    EXPECT_EQ(mMgr.FindInfo("Boom"), nullptr);
    EXPECT_EQ(mMgr.FindInfoById(12), nullptr);
}

TEST_F(SoundInfoTest, ReloadReadsTheEntryAgainInPlace)
{
    const OZSoundInfo* first = Parse("Hit", R"({"File": ["A", "B"], "Priority": 1})");
    const OZSoundInfo* second = Parse("Hit", R"({"File": ["C"]})");
    // Code that holds the info sees the new values after a reload, but must not keep pointers to
    // its variations, since the list is filled anew.
    EXPECT_EQ(first, second);
    ASSERT_EQ(second->GetVariations().Size(), 1u);
    EXPECT_EQ(second->GetVariations()[0]->mFile, "C");
    // The second text has no "Priority", so it falls back to 0 instead of keeping the 1 of the
    // first.
    EXPECT_EQ(second->GetPriority(), 0);
}

TEST_F(SoundInfoTest, LoadsTheSoundsFile)
{
    // Put first, so the fixtures' "Sounds" is found before a file of that name in another search
    // path.
    mFileMgr.AddSearchPathFirst(oztest::SoundFixtures());
    ASSERT_TRUE(mMgr.LoadFile("Sounds"));
    // Tied to the fixture file: adding or removing an entry there changes this number.
    EXPECT_EQ(mMgr.GetInfos().Size(), 18u);
    const OZSoundInfo* varied = mMgr.FindInfo("Varied");
    ASSERT_NE(varied, nullptr);
    ASSERT_EQ(varied->GetVariations().Size(), 2u);
    EXPECT_EQ(varied->GetVariations()[1]->mFile, "Var02");
    EXPECT_FLOAT_EQ(varied->GetVariations()[1]->mVolume, 0.5f);
    EXPECT_NE(mMgr.FindInfo("Under_Score"), nullptr);
}

} // namespace
