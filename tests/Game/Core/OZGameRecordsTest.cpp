/*
 * Writes small JSON files of records, loads them through their managers and checks what the
 * records answer, above all where a field is missing or of the wrong type. Tips are covered most
 * closely: the choice of a language variant, the scaled frame, the label style and the text from
 * the string table. A final test needs no records and checks how format strings that come from
 * data are filled or refused.
 */
#include "Code/Core/OZLocalize.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Core/OZLangInfoMgr.h"
#include "Game/Core/OZSpinInfoMgr.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Core/OZTipInfoMgr.h"
#include "tests/Game/OZGameDataTestEnv.h"

#include <gtest/gtest.h>

namespace {

class OZGameRecordsTest : public oztest::GameDataTestEnv {
protected:
    // One test loads a string table, which is global, so it is replaced here before the next test.
    ~OZGameRecordsTest() override { OZLoadStringTable(""); }

    // An assertion that fails in here leaves only this helper and not the calling test, so the
    // tests check the records they need before using them.
    void LoadTips()
    {
        // The number before the underscore is the record's id and the rest its name, while the
        // text depends on "TipIndex": Jump-de has id 2 and index 7. The second record has a number
        // and a string where a bool and a number belong, and the third leaves both out.
        WriteInfo("Tips", R"({
            "1_Jump": {"TipIndex": 0, "YScreenPct": 0.25, "FrameDim": [200, 100], "UseSmallFont": true},
            "2_Jump-de": {"TipIndex": 7, "UseSmallFont": 1, "YScreenPct": "high"},
            "3_Swing": {"TipIndex": 12}
        })");
        ASSERT_TRUE(mTips.LoadFile("Tips"));
    }

    OZTipInfoMgr mTips;
    oztest::LogCapture mLog;
};

TEST_F(OZGameRecordsTest, ATipPrefersItsVariantInTheLanguageAndNeverAnother)
{
    LoadTips();
    ASSERT_NE(mTips.FindLocalizedTip("Jump", "de"), nullptr);
    // Name and language are joined with a dash, so "Jump" and "de" find "Jump-de". Without such a
    // record the plain name is tried, and if that is missing too the result is null.
    EXPECT_EQ(mTips.FindLocalizedTip("Jump", "de")->GetName(), "Jump-de");
    EXPECT_EQ(mTips.FindLocalizedTip("Jump", "fr")->GetName(), "Jump") << "no French variant: the plain tip";
    EXPECT_EQ(mTips.FindLocalizedTip("Swing", "de")->GetName(), "Swing");
    EXPECT_EQ(mTips.FindLocalizedTip("Run", "de"), nullptr);
    EXPECT_EQ(mTips.FindLocalizedTip("Jump")->GetName(), "Jump") << "without a game: the plain tip";
}

TEST_F(OZGameRecordsTest, ATipsFrameTextPlaceAndStyle)
{
    LoadTips();
    const OZTipInfo* jump = mTips.FindInfo("Jump");
    const OZTipInfo* german = mTips.FindInfo("Jump-de");
    const OZTipInfo* swing = mTips.FindInfo("Swing");
    ASSERT_TRUE(jump != nullptr && german != nullptr && swing != nullptr);

    gPlatformSettings.mContentScale = 2.0f;
    // The frame is "FrameDim" times the content scale, centred on the origin: 200 x 100 at scale 2
    // gives 400 x 200, starting at (-200, -100).
    const OZRect frame = jump->GetFrame();
    EXPECT_EQ(frame.x, -200.0f);
    EXPECT_EQ(frame.y, -100.0f);
    EXPECT_EQ(frame.width, 400.0f);
    EXPECT_EQ(frame.height, 200.0f);
    EXPECT_EQ(swing->GetFrame().width, 0.0f) << "no \"FrameDim\": an empty frame";

    EXPECT_EQ(jump->GetYScreenPct(), 0.25f);
    EXPECT_EQ(german->GetYScreenPct(), 0.0f) << "not a number counts as 0";
    EXPECT_EQ(swing->GetYScreenPct(), 0.0f);
    EXPECT_EQ(jump->GetLabelStyle(), OZGameStyleName::TutorialPopoutLabelSmall());
    EXPECT_EQ(german->GetLabelStyle(), OZGameStyleName::TutorialPopoutLabel()) << "1 is not the bool true";
    EXPECT_EQ(swing->GetLabelStyle(), OZGameStyleName::TutorialPopoutLabel());

    // Without a string table the text is its key; "TipIndex" 0 still makes "Tip0Desc".
    EXPECT_EQ(jump->GetDescription(), "Tip0Desc");
    oztest::WriteFile(mDir / "Data/Strings/en/StringTable.json", R"({"Tip12Desc": "Hold on to the rail."})");
    OZLoadStringTable(mDir / "Data/Strings/en/StringTable.json");
    // "TipIndex" 12 gives the key "Tip12Desc", which the table now holds. The text is looked up at
    // the call, since the record was loaded before the table.
    EXPECT_EQ(swing->GetDescription(), "Hold on to the rail.");
}

TEST_F(OZGameRecordsTest, LanguagesAndPrizesLoadAsTheyAre)
{
    WriteInfo("Languages", R"({"0_en": {"Name": "English", "Icon": "Flags/en"}, "1_de": {"Name": "Deutsch"}})");
    WriteInfo("SpinItems", R"({"0_Coins": {"Amount": 100}, "1_Zubble": {}})");
    OZLangInfoMgr languages;
    OZSpinInfoMgr prizes;
    ASSERT_TRUE(languages.LoadFile("Languages"));
    ASSERT_TRUE(prizes.LoadFile("SpinItems"));
    const OZLangInfo* english = languages.FindInfo("en");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->GetKey(), "en");
    EXPECT_EQ(english->GetName(), "English");
    EXPECT_EQ(english->GetIcon(), "Flags/en");
    EXPECT_EQ(languages.FindInfo("de")->GetIcon(), "");
    EXPECT_EQ(prizes.GetInfos().Size(), 2u);
    // The second argument is what Get returns when the record has no such field.
    EXPECT_EQ(prizes.FindInfo("Coins")->Get<int>("Amount", 0), 100);
}

TEST_F(OZGameRecordsTest, FormatsFromDataFillOneConversionOfTheirKindOrStandAsTheyAre)
{
    // A format is filled when its conversions fit the one argument there is, and comes back
    // unchanged otherwise, because printf would read arguments that were never passed. "%s and %s"
    // needs two, "%*s" takes its width from another, and "%n" writes through a pointer. "%%" takes
    // no argument, so "100%% sure" is still formatted.
    const struct {
        const char* mFormat;
        const char* mExpected;
    } texts[] = {
        {"%s unlocked!", "Tobb unlocked!"},
        {"100%% %s", "100% Tobb"},
        {"[%-6s]", "[Tobb  ]"},
        {"%s and %s", "%s and %s"},
        {"%d coins", "%d coins"},
        {"%n%s", "%n%s"},
        {"%1$s", "%1$s"},
        {"%*s", "%*s"},
        {"no conversion", "no conversion"},
        {"100%% sure", "100% sure"},
        {"%9999s", "%9999s"},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(OZTextFormat::WithString(t.mFormat, "Tobb"), t.mExpected) << t.mFormat;
    }
    // The same rule for an int: "%x" is accepted and turns 42 into 2a, while "%ld" expects a long
    // and is refused, as is "%s".
    const struct {
        const char* mFormat;
        const char* mExpected;
    } numbers[] = {
        {"Collect %d coins", "Collect 42 coins"},
        {"%03d", "042"},
        {"%s coins", "%s coins"},
        {"%d of %d", "%d of %d"},
        {"%x!", "2a!"},
        {"%ld", "%ld"},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(OZTextFormat::WithInt(n.mFormat, 42), n.mExpected) << n.mFormat;
    }
    // Checked once after both loops, so it shows that refusals are logged, not that each of them
    // is.
    EXPECT_TRUE(mLog.Contains("is not a format of one")) << "a refused format is logged";
}

} // namespace
