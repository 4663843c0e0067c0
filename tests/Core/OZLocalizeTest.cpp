/*
 * Checks text lookup by key against string tables written to a temporary directory. The table is
 * global and outlives a test, so the fixture installs its own file manager, and after each test it
 * replaces the table and clears the pointer again.
 */
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLocalize.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

namespace {

class OZLocalizeTest : public ::testing::Test {
protected:
    void SetUp() override { gpFileMgr = &mFiles; }
    void TearDown() override
    {
        // Leave an empty table behind for the other tests.
        oztest::LogCapture quiet;
        // The file does not exist, so the load leaves no texts. It has to run before the file
        // manager pointer is cleared.
        OZLoadStringTable(mDir / "None.json");
        gpFileMgr = nullptr;
    }

    OZFileMgr mFiles;
    oztest::TempDir mDir;
};

} // namespace

TEST_F(OZLocalizeTest, MissingKeysShowThemselves)
{
    oztest::LogCapture log;
    OZLoadStringTable(mDir / "Missing.json");
    // Counted before the lookups, so the single line comes from the failed load.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(OZLocalize("Play"), "Play");
    EXPECT_EQ(OZLocalize("Play"), "Play");
}

TEST_F(OZLocalizeTest, ReloadReplacesTheTexts)
{
    ASSERT_TRUE(oztest::WriteFile(mDir / "en/StringTable.json", R"({"Play": "Play!", "Count": 3, "Quit": "Quit"})"));
    ASSERT_TRUE(oztest::WriteFile(mDir / "fr/StringTable.json", R"({"Play": "Jouer", "Later": "Plus tard"})"));

    // A key looked up before any table was loaded, then found in the new file.
    EXPECT_EQ(OZLocalize("Later"), "Later");
    OZLoadStringTable(mDir / "en/StringTable.json");
    EXPECT_EQ(OZLocalize("Play"), "Play!");
    EXPECT_EQ(OZLocalize("Count"), "Count"); // not a string: no text
    EXPECT_EQ(OZLocalize("Later"), "Later");

    OZLoadStringTable(mDir / "fr/StringTable.json");
    EXPECT_EQ(OZLocalize("Play"), "Jouer");
    // The earlier lookups gave the key itself back; that result must not stick once a table has a
    // text for it.
    EXPECT_EQ(OZLocalize("Later"), "Plus tard");
    EXPECT_EQ(OZLocalize("Quit"), "Quit");
}

TEST_F(OZLocalizeTest, BinarySiblingIsRead)
{
    // The two writes give "Play" different texts, so the lookup tells which data the load took.
    ASSERT_TRUE(oztest::WriteFile(mDir / "StringTable.json", R"({"Play": "text"})"));
    Json::Value root;
    root["Play"] = "binary";
    ASSERT_TRUE(mFiles.SaveJson(mDir / "StringTable.json", root, 1));
    OZLoadStringTable(mDir / "StringTable.json");
    EXPECT_EQ(OZLocalize("Play"), "binary");
}
