/*
 * Exercises the font manager: its size lists for each scale, the FontInit.json files it reads and
 * writes, and the fonts it keeps by name and size. Settings flow from
 * gPlatformSettings.mContentScale and the parsed JSON into a list of sizes, then into a scaled
 * copy that lookups use, so the tests set the content scale before reading sizes. Bad names,
 * folders, sizes and entries must leave a usable manager behind: a refused font is still an
 * object, one without a face that measures and draws nothing. The log is checked along with the
 * results, because it tells a refusal from a plain absence.
 */
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZSize.h"
#include "Code/Render/OZFontStyle.h"
#include "tests/Render/OZFontTestSupport.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using oztest::FontHarness;

// Copies the list into a standard vector, which gtest can compare with a literal and print on
// failure.
std::vector<unsigned> Sizes(const OZArray<unsigned int>& list)
{
    return std::vector<unsigned>(list.begin(), list.end());
}

Json::Value Parse(const std::string& text)
{
    Json::Value root;
    // The builder's defaults accept comments in the JSON, which one of the tests below relies on.
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one. After a failure the caller still gets whatever root
    // holds.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << text;
    return root;
}

struct FontMgrTest : ::testing::Test {
    FontHarness f;
};

TEST_F(FontMgrTest, SizeListsFollowTheScaleAndNearestTiesGoToTheSmaller)
{
    ASSERT_TRUE(f.gl.Ok());
    // Set before ReadFontInit, so that the first scaled list is made for 2.0: 12, 14 and 16 become
    // 24, 28 and 32.
    gPlatformSettings.mContentScale = 2.0f;
    f.mgr.ReadFontInit(Parse(R"({"Sizes": [12, 14, 16]})"));
    EXPECT_EQ(Sizes(f.mgr.GetSizes()), (std::vector<unsigned>{12, 14, 16}));
    EXPECT_EQ(Sizes(f.mgr.GetCurrentSizes()), (std::vector<unsigned>{24, 28, 32}));
    const struct {
        float size;
        unsigned nearest;
        int index;
    } cases[] = {{26, 24, 0}, {27, 28, 1}, {100, 32, 2}, {24, 24, 0}, {0, 24, 0}, {30, 28, 1}, {31, 32, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(f.mgr.GetNearestSize(c.size), c.nearest) << c.size;
        EXPECT_EQ(f.mgr.FindNearestSizeIndex(c.size), c.index) << c.size;
    }
    // The largest size is given unscaled, 16 and not 32.
    EXPECT_EQ(f.mgr.GetLargestSize(), 16u);
    // Scaled fonts take the list entry nearest the scaled size.
    EXPECT_EQ(f.mgr.GetScaledFont("Vera", nullptr, 13)->GetSize(), 24);
    EXPECT_EQ(f.mgr.GetScaledFont("Vera", nullptr, 14)->GetSize(), 28);
}

TEST_F(FontMgrTest, AScaleSeenBeforeReusesItsList)
{
    ASSERT_TRUE(f.gl.Ok());
    gPlatformSettings.mContentScale = 2.0f;
    f.mgr.ReadFontInit(Parse(R"({"Sizes": [12, 14, 16]})"));
    f.mgr.SetScale(1.5f);
    // A new scale gets the next index and its own list: 12, 14 and 16 times 1.5 are 18, 21 and 24.
    EXPECT_EQ(f.mgr.GetScaleIndex(), 1);
    EXPECT_EQ(Sizes(f.mgr.GetCurrentSizes()), (std::vector<unsigned>{18, 21, 24}));
    f.mgr.SetScale(2.0f);
    // Going back finds the first list again by its scale.
    EXPECT_EQ(f.mgr.GetScaleIndex(), 0);
    EXPECT_EQ(Sizes(f.mgr.GetCurrentSizes()), (std::vector<unsigned>{24, 28, 32}));
    // A size added later reaches no list already made.
    f.mgr.ReadFontInit(Parse(R"({"Sizes": [18]})"));
    EXPECT_EQ(Sizes(f.mgr.GetSizes()), (std::vector<unsigned>{12, 14, 16, 18}));
    EXPECT_EQ(f.mgr.GetScaleIndex(), 0);
    EXPECT_EQ(Sizes(f.mgr.GetCurrentSizes()), (std::vector<unsigned>{24, 28, 32}));
    // Neither the return to 2.0 nor the second read has added a scale.
    EXPECT_EQ(f.mgr.GetScales().Size(), 2u);
}

TEST_F(FontMgrTest, WithoutAFileTheDefaultSizesAndTheContentScaleAreUsed)
{
    ASSERT_TRUE(f.gl.Ok());
    gPlatformSettings.mContentScale = 1.0f;
    f.mgr.SetStringsFolder("Strings/zz/");
    // A missing file makes the load return false, yet the manager is left ready with the default
    // sizes at the content scale.
    EXPECT_FALSE(f.mgr.LoadFontInit());
    EXPECT_EQ(Sizes(f.mgr.GetSizes()), Sizes(OZFontMgr::GetDefaultSizes()));
    EXPECT_EQ(f.mgr.GetSizes().Size(), 18u);
    EXPECT_EQ(f.mgr.GetScale(), 1.0f);
    EXPECT_EQ(f.mgr.GetLargestSize(), 120u);
    EXPECT_TRUE(f.mgr.GetFonts().IsEmpty());
}

TEST_F(FontMgrTest, TheBundlesFontInitPreloadsItsFonts)
{
    ASSERT_TRUE(f.gl.Ok());
    gPlatformSettings.mContentScale = 1.0f;
    ASSERT_TRUE(f.mgr.LoadFontInit());
    EXPECT_EQ(f.mgr.GetSizes().Size(), 18u);
    OZFont* const* font = f.mgr.GetFonts().FindValue("Vera24");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE((*font)->HasFace());
    EXPECT_TRUE((*font)->GetGlyphs().Contains(OZGlyphKey{'7', 0}));
    // The second part of a glyph key is the outline width, so the plain and the outlined "7" are
    // separate glyphs.
    EXPECT_TRUE((*font)->GetGlyphs().Contains(OZGlyphKey{'7', 2}));
    // The streamed message is evaluated on failure alone, when the list has a first line; calling
    // front() on an empty one would be undefined.
    EXPECT_TRUE(f.log.Lines().empty()) << f.log.Lines().front();
}

TEST_F(FontMgrTest, FontInitOfALanguageScalesSizesAndOutlineWidths)
{
    // Declared before the harness that reads from it, so the directory is removed after that
    // harness is gone.
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "Strings/de/FontInit.json", R"({
        // comments are allowed
        "Sizes": [10, 20],
        "Fonts": {"Vera": [{"Size": 10, "Strings": [0, "AB", 1.5, "C"]}, {"Size": 20}]}
    })"));
    FontHarness g(64, 64, dir.Path());
    ASSERT_TRUE(g.gl.Ok());
    gPlatformSettings.mContentScale = 2.0f;
    g.mgr.SetStringsFolder("Strings/de/");
    ASSERT_TRUE(g.mgr.LoadFontInit());
    // Sizes double with the scale, and the outline width does too: 1.5 * 2 = 3 is the key checked
    // for "C" below. "Strings" holds pairs, a width and then its text.
    EXPECT_EQ(Sizes(g.mgr.GetCurrentSizes()), (std::vector<unsigned>{20, 40}));
    OZFont* const* font = g.mgr.GetFonts().FindValue("Vera20");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE((*font)->GetGlyphs().Contains(OZGlyphKey{'A', 0}));
    EXPECT_TRUE((*font)->GetGlyphs().Contains(OZGlyphKey{'B', 0}));
    EXPECT_TRUE((*font)->GetGlyphs().Contains(OZGlyphKey{'C', 3}));
    // An entry without "Strings" still makes its font, at 20 * 2 = 40.
    EXPECT_NE(g.mgr.GetFonts().FindValue("Vera40"), nullptr);
    EXPECT_TRUE(g.log.Lines().empty());
}

TEST_F(FontMgrTest, BadFontInitEntriesAreLoggedAndLeftOut)
{
    ASSERT_TRUE(f.gl.Ok());
    gPlatformSettings.mContentScale = 1.0f;
    // Each case gives the JSON, the sizes that must remain and the fonts that must exist. A list
    // with no valid size falls back to the defaults, whereas one good size among bad ones is kept
    // alone. Bad "Strings" do not cost the font: Vera16 is still made, but a bad size or a name
    // with a path in it makes none.
    const struct {
        const char* json;
        std::vector<unsigned> sizes;
        std::vector<std::string> fonts;
    } cases[] = {
        {R"({"Sizes": "big"})", Sizes(OZFontMgr::GetDefaultSizes()), {}},
        {R"({"Sizes": [-5, 0, 1e30, "x", null, 16]})", {16}, {}},
        {R"({"Sizes": [-1]})", Sizes(OZFontMgr::GetDefaultSizes()), {}},
        {R"({"Sizes": [16], "Fonts": [1, 2]})", {16}, {}},
        {R"({"Sizes": [16], "Fonts": {"Vera": {"Size": 16}}})", {16}, {}},
        {R"({"Sizes": [16], "Fonts": {"Vera": [{"Size": -3}, {"Size": 1e20}, {"Size": "16"}, 7]}})", {16}, {}},
        {R"({"Sizes": [16], "Fonts": {"Vera": [{"Size": 16, "Strings": [0]}]}})", {16}, {"Vera16"}},
        {R"({"Sizes": [16], "Fonts": {"Vera": [{"Size": 16, "Strings": ["A", 0, -1, "B", 1e9, "C", 0, 5]}]}})",
         {16},
         {"Vera16"}},
        {R"({"Sizes": [16], "Fonts": {"Vera": [{"Size": 16, "Strings": {"A": 0}}]}})", {16}, {"Vera16"}},
        {R"({"Sizes": [16], "Fonts": {"../Vera": [{"Size": 16}], "a/b": [{"Size": 16}], "c\\d": [{"Size": 16}]}})",
         {16},
         {}},
    };
    for (const auto& c : cases) {
        f.mgr.Clear();
        f.log.Clear();
        // Without this, a message logged once in an earlier case could be missing here, and the
        // check for a non-empty log would fail.
        OZResetLogOnce();
        f.mgr.ReadFontInit(Parse(c.json));
        EXPECT_EQ(Sizes(f.mgr.GetSizes()), c.sizes) << c.json;
        std::vector<std::string> fonts;
        for (const auto& entry : f.mgr.GetFonts()) {
            fonts.push_back(entry.first);
        }
        EXPECT_EQ(fonts, c.fonts) << c.json;
        EXPECT_FALSE(f.log.Lines().empty()) << c.json;
        // The cap keeps bad input from flooding the log: the second case has five bad sizes and
        // may give four lines at most.
        EXPECT_LE(f.log.Lines().size(), 4u) << c.json;
    }
    // The well-formed pairs of a list with bad ones are still preloaded.
    f.mgr.Clear();
    f.mgr.ReadFontInit(Parse(R"({"Fonts": {"Vera": [{"Size": 16, "Strings": ["A", 0, 0, "B"]}]}})"));
    // The list is read in fixed pairs, so the reversed pair "A", 0 is skipped whole and 0, "B" is
    // still aligned.
    EXPECT_TRUE((*f.mgr.GetFonts().FindValue("Vera16"))->GetGlyphs().Contains(OZGlyphKey{'B', 0}));
}

TEST_F(FontMgrTest, StringsFoldersOutsideStringsAreRefused)
{
    ASSERT_TRUE(f.gl.Ok());
    gPlatformSettings.mDocumentsFolder = "/nonexistent-documents/";
    // The accepted form is Strings/, one plain folder name and a closing slash. The cases break it
    // with parent steps, backslashes, a second level, a leading slash, an empty name or no slash
    // at the end.
    for (const char* folder : {"Strings/../Strings/en/", "Strings/..", "Strings/en\\..\\x/", "Strings/en/x/",
                               "../Strings/en/", "/Strings/en/", "Strings//", "Strings/en", "Strings/../"}) {
        f.mgr.Clear();
        f.log.Clear();
        OZResetLogOnce();
        f.mgr.SetStringsFolder(folder);
        EXPECT_FALSE(f.mgr.LoadFontInit()) << folder;
        EXPECT_EQ(f.mgr.GetSizes().Size(), 18u) << folder;
        // The load also returns false when a file is merely absent, so the log is what shows that
        // the folder itself was turned down.
        EXPECT_TRUE(f.log.Contains("refused")) << folder;
        EXPECT_FALSE(f.mgr.WriteFontInit()) << folder;
    }
    OZString language;
    EXPECT_TRUE(OZFontMgr::LanguageOfStringsFolder("Strings/pt-BR/", language));
    EXPECT_EQ(language, "pt-BR");
}

TEST_F(FontMgrTest, FontNamesThatCouldLeaveTheFontsFolderAreRefused)
{
    ASSERT_TRUE(f.gl.Ok());
    oztest::RecordingDelegate delegate;
    for (const char* name : {"../Fonts/Vera", "..", "Sub/Vera", "Sub\\Vera", "/usr/share/fonts/truetype/Vera", ""}) {
        f.log.Clear();
        OZFont* font = f.mgr.GetFont(name, nullptr, 24);
        // A refused name gives a font without a face, not null, so callers can measure and draw
        // without checking.
        ASSERT_NE(font, nullptr) << name;
        EXPECT_FALSE(font->HasFace()) << name;
        EXPECT_TRUE(f.log.Contains("refused")) << name;
        EXPECT_EQ(font->MeasureString("Vera"), OZSize(0, 0));
        font->DrawString("Vera", OZVector2(0, 0), 0, &delegate);
        EXPECT_FALSE(f.mgr.AddFontBytes(name, reinterpret_cast<const unsigned char*>("x"), 1)) << name;
    }
    // One delegate served every name, so this single check covers all the draws.
    EXPECT_TRUE(delegate.mGlyphs.empty());
}

TEST_F(FontMgrTest, FontsAreKeptByNameAndSize)
{
    ASSERT_TRUE(f.gl.Ok());
    OZFont* a = f.mgr.GetFont("Vera", nullptr, 24);
    // The fraction counts in the key, "Vera24.5" against "Vera24", although GetSize reports 24 for
    // both.
    OZFont* b = f.mgr.GetFont("Vera", nullptr, 24.5f);
    EXPECT_EQ(f.mgr.GetFont("Vera", nullptr, 24), a);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetId(), 0);
    EXPECT_EQ(b->GetId(), 1);
    EXPECT_EQ(b->GetSize(), 24);
    EXPECT_NE(f.mgr.GetFonts().FindValue("Vera24"), nullptr);
    EXPECT_NE(f.mgr.GetFonts().FindValue("Vera24.5"), nullptr);
    EXPECT_EQ(a->GetName(), "Vera");
    // Vera at 24 pixels: ascender and descender of the face's metrics.
    EXPECT_EQ(a->GetAscender(), 23);
    EXPECT_EQ(a->GetDescender(), 6);
    EXPECT_TRUE(a->HasKerning());
    EXPECT_GT(a->GetCapHeight(), 14.0f);
    EXPECT_LT(a->GetCapHeight(), 20.0f);

    f.mgr.Clear();
    EXPECT_TRUE(f.mgr.GetFonts().IsEmpty());
    EXPECT_TRUE(f.mgr.GetGlyphPages().IsEmpty());
    // Clear also restarts the ids at 0. The pointers a and b are not used after it.
    EXPECT_EQ(f.mgr.GetFont("Vera", nullptr, 12)->GetId(), 0);
}

TEST_F(FontMgrTest, AStyleSaysWhichFontsAreUpperCase)
{
    ASSERT_TRUE(f.gl.Ok());
    struct UpperVera : OZFontStyle {
        // The style is asked by font name when the font is made, and its answer shows up in
        // IsUpperCase.
        bool GetOption7(const OZString& fontName) const override { return fontName == "Vera"; }
    } style;
    EXPECT_TRUE(f.mgr.GetFont("Vera", &style, 20)->IsUpperCase());
    // Size 21, since a request for Vera at 20 would find the upper-case font already kept under
    // that key.
    EXPECT_FALSE(f.mgr.GetFont("Vera", nullptr, 21)->IsUpperCase());
    EXPECT_FALSE(f.mgr.GetFont("DroidSansFallback", &style, 20)->IsUpperCase());
}

TEST_F(FontMgrTest, AFaceTheBundleLacksIsDrawnInTheDefaultFace)
{
    ASSERT_TRUE(f.gl.Ok());
    OZFont* font = f.mgr.GetFont("Baskerville", nullptr, 24);
    EXPECT_TRUE(font->HasFace());
    // The font keeps the name it was asked for even though the default face draws it; equal
    // measurements below show that the face is Vera's.
    EXPECT_EQ(font->GetName(), "Baskerville");
    EXPECT_TRUE(f.log.Contains("Baskerville"));
    EXPECT_EQ(font->MeasureString("Hello"), f.mgr.GetFont("Vera", nullptr, 24)->MeasureString("Hello"));
}

TEST_F(FontMgrTest, ADamagedFaceIsLoggedOnceAndDrawsNothing)
{
    ASSERT_TRUE(f.gl.Ok());
    std::string junk = oztest::ReadFile(std::string(OZ_TEST_DATA) + "Fonts/Vera.ttf");
    ASSERT_GT(junk.size(), 1000u);
    // 600 bytes keep the start of the file and cut off the rest, so the data looks like a font
    // until it is loaded.
    junk.resize(600);
    // Adding succeeds because the bytes are not examined until a font is made from them. A second
    // add under the same name is refused.
    ASSERT_TRUE(f.mgr.AddFontBytes("Broken", reinterpret_cast<const unsigned char*>(junk.data()), junk.size()));
    EXPECT_FALSE(f.mgr.AddFontBytes("Broken", reinterpret_cast<const unsigned char*>(junk.data()), junk.size()));
    oztest::RecordingDelegate delegate;
    // The repeated 24 finds the kept font, and 30 makes a new one from the same bytes; together
    // they may log one line.
    for (float size : {24.0f, 24.0f, 30.0f}) {
        OZFont* font = f.mgr.GetFont("Broken", nullptr, size);
        EXPECT_FALSE(font->HasFace());
        EXPECT_EQ(font->GetGlyph('A', 0), nullptr);
        EXPECT_EQ(font->MeasureString("AB"), OZSize(0, 0));
        font->DrawString("AB", OZVector2(0, 0), 0, &delegate);
        font->DrawString("AB", OZVector2(0, 0), 0, nullptr);
    }
    EXPECT_TRUE(delegate.mGlyphs.empty());
    EXPECT_EQ(f.log.Lines().size(), 1u);
    EXPECT_TRUE(f.log.Contains("Broken"));
    // Without a face no "T" was drawn at loading, so no page was opened.
    EXPECT_TRUE(f.mgr.GetGlyphPages().IsEmpty());
}

TEST_F(FontMgrTest, FontSizesOutsideThePagesAreRefused)
{
    ASSERT_TRUE(f.gl.Ok());
    // Zero, negative and huge sizes give a font without a face, as bad names do.
    for (float size : {0.0f, -4.0f, 5000.0f, 1e30f}) {
        OZFont* font = f.mgr.GetFont("Vera", nullptr, size);
        EXPECT_FALSE(font->HasFace()) << size;
        EXPECT_EQ(font->GetGlyph('A', 0), nullptr);
    }
}

TEST_F(FontMgrTest, WriteFontInitKeepsTheSizesOfTheFontsMade)
{
    oztest::TempDir documents;
    ASSERT_TRUE(f.gl.Ok());
    gPlatformSettings.mDocumentsFolder = documents.Path();
    gPlatformSettings.mContentScale = 2.0f;
    f.mgr.ReadFontInit(Parse(R"({"Sizes": [10, 20]})"));
    f.mgr.SetStringsFolder("Strings/fr/");
    // Vera is left out of the file, as checked below. Its size is not the reason: Rockwell at 20
    // is a list size too, 10 * 2, and is written.
    f.mgr.GetFont("Vera", nullptr, 40);
    // Each face is written under its own name, with the sizes asked for.
    f.mgr.GetFont("Rockwell", nullptr, 20);
    f.mgr.GetFont("Rockwell", nullptr, 41);
    ASSERT_TRUE(f.mgr.WriteFontInit());
    Json::Value written = Parse(oztest::ReadFile(documents / "FontInits/fr/FontInit.json"));
    // Both sides come from the parser, so the numbers have the same JSON types and compare equal.
    EXPECT_EQ(written["Sizes"], Parse("[10, 20]"));
    EXPECT_FALSE(written["Fonts"].isMember("Vera"));
    ASSERT_EQ(written["Fonts"]["Rockwell"].size(), 2u);
    // Sizes are written without the scale: 20 / 2 = 10 and 41 / 2 = 20.5.
    EXPECT_EQ(written["Fonts"]["Rockwell"][0]["Size"].asDouble(), 10.0);
    EXPECT_EQ(written["Fonts"]["Rockwell"][1]["Size"].asDouble(), 20.5);

    // What was written reads back as the same fonts.
    OZFontMgr again;
    // Makes the second manager the global one while it builds its fonts. Declared after it, so the
    // old pointer is back before that manager is destroyed.
    oztest::ScopedGlobal<OZFontMgr> setAgain{gpFontMgr, &again};
    again.ReadFontInit(written);
    EXPECT_NE(again.GetFonts().FindValue("Rockwell20"), nullptr);
    EXPECT_NE(again.GetFonts().FindValue("Rockwell41"), nullptr);
}

TEST_F(FontMgrTest, TheFontToFitIsTheLargestListSizeThatFits)
{
    ASSERT_TRUE(f.gl.Ok());
    gPlatformSettings.mContentScale = 1.0f;
    f.mgr.ReadFontInit(Parse(R"({"Sizes": [10, 20, 30, 40]})"));
    OZFont* font = f.mgr.GetFont("Vera", nullptr, 40);
    const float width30 = f.mgr.GetFont("Vera", nullptr, 30)->MeasureString("Wide text").width;
    const float width20 = f.mgr.GetFont("Vera", nullptr, 20)->MeasureString("Wide text").width;
    // The limit is inclusive: a box exactly as wide as the text at 30 takes 30, and one pixel less
    // drops to 20.
    EXPECT_EQ(f.mgr.GetFontToFit("Wide text", OZSize(width30, 100), font)->GetSize(), 30);
    EXPECT_EQ(f.mgr.GetFontToFit("Wide text", OZSize(width30 - 1, 100), font)->GetSize(), 20);
    EXPECT_EQ(f.mgr.GetFontToFit("Wide text", OZSize(width20, 22), font)->GetSize(), 20);
    // Nothing fits: the smallest size.
    EXPECT_EQ(f.mgr.GetFontToFit("Wide text", OZSize(1, 100), font)->GetSize(), 10);
    // The box height lowers the start, and so does the font's own size.
    EXPECT_EQ(f.mgr.GetFontToFit("W", OZSize(1000, 12), font)->GetSize(), 10);
    EXPECT_EQ(f.mgr.GetFontToFit("W", OZSize(1000, 1000), f.mgr.GetFont("Vera", nullptr, 20))->GetSize(), 20);
    EXPECT_EQ(f.mgr.GetFontToFit("W", OZSize(1000, 1000), nullptr), nullptr);
    f.mgr.Clear();
    EXPECT_EQ(f.mgr.FindNearestSizeIndex(12), -1);
    // With the lists cleared there is no size to choose from, so the index is -1 and the result
    // null, even for a valid font.
    EXPECT_EQ(f.mgr.GetFontToFit("W", OZSize(1000, 1000), f.mgr.GetFont("Vera", nullptr, 20)), nullptr);
}

} // namespace
