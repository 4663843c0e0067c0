// The information menu and the credits on the running game: opened from the
// title's info button, the maker's pages and the rating through the desktop's
// opener, and the credits' rows from the language's file or the English one.

#include "Code/App/OZGame.h"
#include "Code/Data/OZGameStats.h"
#include "Code/Platform/OZDesktopURLOpener.h"
#include "Code/System/OZGLContext.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTableView.h"
#include "Game/Menus/OZCreditsMenu.h"
#include "Game/Menus/OZInfoScreen.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace {

using Rows = std::vector<std::string>;

// Fixture for the information menu and the credits stacked over it. Links go to a recorder in
// place of the desktop, so a test can compare the exact URLs. Credits files are written below
// mDir, and a menu built afterwards reads them, which lets one running game go through several
// files.
class OZInfoScreenTest : public oztest::FrontEndTest {
protected:
    // Set before Start(), so the game begins with the recorder as its opener; a test that wants
    // the failing opener replaces it at the same stage.
    OZInfoScreenTest() { mBackends.mpURLOpener = &mOpener; }

    OZView* View(const char* name) const { return ShownView<OZInfoScreen>(name); }
    void OpenInfo()
    {
        Tap(TitleView("InfoButton"));
        ASSERT_TRUE(FramesUntil([&] { return Shown<OZInfoScreen>() != nullptr; }));
        Frames(30);
    }
    /// The rows of a credits menu, titles marked "# ".
    static Rows RowsOf(const OZCreditsMenu& menu)
    {
        Rows rows;
        for (const OZCreditsMenu::CellData* row : menu.GetRows()) {
            // The std::string makes this a concatenation: a title "Code" becomes "# Code", a line
            // "Ann" stays "Ann". Titles and lines can then be compared in one list.
            rows.push_back((row->mTitle ? "# " : "") + std::string(row->mText));
        }
        return rows;
    }
    void WriteCredits(const char* language, const std::string& json)
    {
        oztest::WriteFile(mDir / ("Data/Strings/" + std::string(language) + "/Credits.json"), json);
    }

    oztest::URLRecorder mOpener;
    /// A desktop without "xdg-open": this opener cannot start its program.
    OZDesktopURLOpener mMissingOpener{"zubble-test-no-such-opener"};
};

TEST_F(OZInfoScreenTest, TheMakersPagesAndTheRatingOpenThroughTheDesktop)
{
    // The store id ends up in the rating's URL below as "id42".
    gPlatformSettings.mAppStoreID = "42";
    Start();
    OpenInfo();
    EXPECT_TRUE(Shown<OZInfoScreen>()->IsModal());
    const struct {
        const char* button;
        const char* url;
    } cases[] = {
        {"MoreGamesButton", "https://zubble.example/games"},
        {"SupportButton", "https://zubble.example/support"},
        {"RateButton", "https://apps.apple.com/us/app/apple-store/id42?mt=8"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.button);
        // Cleared before each tap, so a size of 1 means that this tap opened exactly one link.
        mOpener.mURLs.clear();
        Tap(View(entry.button));
        ASSERT_EQ(mOpener.mURLs.size(), 1u);
        EXPECT_EQ(mOpener.mURLs[0], entry.url);
        EXPECT_NE(Shown<OZInfoScreen>(), nullptr) << "the menu stays";
    }
    EXPECT_EQ(gpGameStats->GetStat("ReviewComplete"), 1);

    // The manual: nothing without the file, its file URL with it.
    mOpener.mURLs.clear();
    // The manual is looked for at the tap and not at the start: the file written between the two
    // taps is enough to make the second one open it.
    Tap(View("HelpButton"));
    EXPECT_TRUE(mOpener.mURLs.empty());
    oztest::WriteFile(mDir / "Data/Web/Manual.pdf", "%PDF-1.4\n");
    Tap(View("HelpButton"));
    ASSERT_EQ(mOpener.mURLs.size(), 1u);
    // rfind with position 0 matches at the very start only, a "starts with" test. The folder in
    // between depends on mDir, so just the two ends of the URL are checked.
    EXPECT_EQ(mOpener.mURLs[0].rfind("file://", 0), 0u) << mOpener.mURLs[0];
    EXPECT_NE(mOpener.mURLs[0].find("Web/Manual.pdf"), std::string::npos);

    Tap(View("CloseButton"));
    Frames(4);
    EXPECT_EQ(Shown<OZInfoScreen>(), nullptr);
    EXPECT_TRUE(TitleScreen()->IsPresented());
}

TEST_F(OZInfoScreenTest, TheCreditsStackOverTheMenuAndCloseBackToIt)
{
    Start();
    OpenInfo();
    Tap(View("CreditsButton"));
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZCreditsMenu>() != nullptr; }));
    Frames(30);
    OZCreditsMenu* credits = Shown<OZCreditsMenu>();
    EXPECT_TRUE(credits->IsModal());
    EXPECT_NE(Shown<OZInfoScreen>(), nullptr) << "still under the credits";
    EXPECT_EQ(dynamic_cast<OZLabel*>(ShownView<OZCreditsMenu>("Title"))->GetText(), "Credits");
    ASSERT_NE(credits->GetTable(), nullptr);
    // The table is a child of the layout's "Table" view, not that view itself.
    EXPECT_EQ(credits->GetTable()->GetParent(), ShownView<OZCreditsMenu>("Table"));
    EXPECT_EQ(credits->GetTable()->mAutoScrollAxes, OZScrollView::Vertical);
    ASSERT_FALSE(credits->GetRows().empty());
    EXPECT_EQ(RowsOf(*credits)[0], "# Game Design") << "the bundle's English credits";
    // The visible cells show their rows.
    std::vector<OZCreditsCell*> cells;
    Collect(credits->GetTable(), cells);
    ASSERT_FALSE(cells.empty());

    Tap(ShownView<OZCreditsMenu>("CloseButton"));
    Frames(4);
    EXPECT_EQ(Shown<OZCreditsMenu>(), nullptr);
    EXPECT_NE(Shown<OZInfoScreen>(), nullptr) << "back to the menu";
}

TEST_F(OZInfoScreenTest, TheRowsComeFromTheLanguagesFileElseTheEnglishOne)
{
    // "Empty" covers a title without lines: it still gets its row. The rows must keep the order of
    // the file, Code, Empty, Art.
    WriteCredits("en", R"({"Credits": [{"Code": ["Ann", "Bo"]}, {"Empty": []}, {"Art": ["Cy"]}]})");
    WriteCredits("de", R"({"Credits": [{"Programmierung": ["Ann"]}]})");
    oztest::WriteFile(mDir / "Data/Strings/de/StringTable.json", "{}");
    oztest::WriteFile(mDir / "Data/Strings/fr/StringTable.json", "{}");
    // remove() returns false without an error when there is no such file, so this works whether or
    // not the folder came with French credits.
    std::filesystem::remove(mDir / "Data/Strings/fr/Credits.json"); // French without credits of its own
    Start();
    const struct {
        const char* language;
        Rows rows;
    } cases[] = {
        {"en", {"# Code", "Ann", "Bo", "# Empty", "# Art", "Cy"}},
        {"de", {"# Programmierung", "Ann"}},
        {"fr", {"# Code", "Ann", "Bo", "# Empty", "# Art", "Cy"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.language);
        gpGame->SetLanguage(entry.language);
        // Stops here if the language did not change; otherwise the rows of another language would
        // be blamed on the menu.
        ASSERT_EQ(gpGame->GetLanguage(), entry.language);
        // Built anew for each language and never shown: the rows are complete once the constructor
        // returns.
        OZCreditsMenu menu;
        EXPECT_EQ(RowsOf(menu), entry.rows);
    }
    // Heights: titles 80 points, lines 50, times the content scale.
    gpGame->SetLanguage("en");
    OZCreditsMenu menu;
    EXPECT_EQ(menu.NumberOfRows(), 6);
    EXPECT_EQ(menu.NumberOfColumns(), 1);
    const struct {
        int index;
        float height;
    } sizes[] = {{0, 80.0f}, {1, 50.0f}, {3, 80.0f}, {4, 80.0f}, {5, 50.0f}};
    // Rows 3 and 4 are the titles "Empty" and "Art" in succession, so a height that merely
    // alternated between title and line would fail here.
    for (const auto& entry : sizes) {
        OZTableIndex index;
        // With a single column the index of a cell equals its row, so both fields get the same
        // number.
        index.mIndex = entry.index;
        index.mRow = entry.index;
        const OZSize size = menu.CellSize(&index);
        // The width is 1 at any content scale while the height grows with it: at a scale of 2 a
        // title would be 160 high.
        EXPECT_EQ(size.width, 1.0f) << entry.index;
        EXPECT_EQ(size.height, entry.height * OZView::GetContentScale()) << entry.index;
    }
}

TEST_F(OZInfoScreenTest, AMalformedCreditsFileGivesAnEmptyTableAndOneLogLine)
{
    // The first three are unusable as a whole: cut off, an object where the list belongs, and a
    // list at the root. The last is usable in part: the entry 7 and the name 3 are skipped, and
    // "B" loses its title too because its value is no list.
    const struct {
        const char* json;
        Rows rows;
    } cases[] = {
        {"{\"Credits\": [", {}},
        {"{\"Credits\": {\"A\": [\"x\"]}}", {}},
        {"[1, 2]", {}},
        {R"({"Credits": [7, {"A": ["x", 3, "y"]}, {"B": "not lines"}]})", {"# A", "x", "y"}},
    };
    Start();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.json);
        WriteCredits("en", entry.json);
        // Messages logged once are reset and the log is emptied before each menu, so the count
        // below belongs to this case alone.
        OZResetLogOnce();
        mLog.Clear();
        OZCreditsMenu menu;
        EXPECT_EQ(RowsOf(menu), entry.rows);
        int lines = 0;
        for (const std::string& line : mLog.Lines()) {
            // The comparison adds 1 for each matching line. The last case has three bad parts and
            // must still give a single line.
            lines += line.find("Credits:") != std::string::npos;
        }
        EXPECT_EQ(lines, 1);
    }
    // Shown empty: no cell, no crash.
    WriteCredits("en", "{}");
    OZCreditsMenu* shown = new OZCreditsMenu();
    shown->Show();
    Frames(30);
    std::vector<OZCreditsCell*> cells;
    // Collected from the root view, so a cell anywhere in the menu would be found, not just one in
    // the table.
    Collect(shown->GetRootView(), cells);
    EXPECT_TRUE(cells.empty());
    shown->Dismiss(nullptr);
    Frames(4);
}

TEST_F(OZInfoScreenTest, ALinkTheDesktopCannotOpenIsOneLineOnScreen)
{
    mBackends.mpURLOpener = &mMissingOpener;
    Start();
    OpenInfo();
    // Drawn right before the pixels are read, so that the picture holds the menu without the
    // alert.
    mpGame->Draw();
    const std::vector<uint8_t> before = OZGLContext::ReadPixelsTopDown(kWidth, kHeight);
    Tap(View("SupportButton"));
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZAlertDialog>() != nullptr; }));
    Frames(30);
    OZAlertDialog* alert = Shown<OZAlertDialog>();
    EXPECT_EQ(std::string(OZString(alert->GetTitle()).ToLower()), "cannot open the link") << "the dialog's capitals";
    // The message names xdg-open, whereas the log names the program that was really tried.
    EXPECT_EQ(std::string(alert->GetMessage()), "This desktop has no xdg-open to open https://zubble.example/support");
    EXPECT_TRUE(mLog.Contains("Could not start zubble-test-no-such-opener"));
    mpGame->Draw();
    const std::vector<uint8_t> after = OZGLContext::ReadPixelsTopDown(kWidth, kHeight);
    // The message's label is drawn: its place changed from the menu under it.
    ASSERT_NE(alert->GetMessageLabel(), nullptr);
    const OZVector2 origin = alert->GetMessageLabel()->GetScreenOrigin();
    const OZRect frame = alert->GetMessageLabel()->GetFrame();
    int changed = 0;
    for (int y = static_cast<int>(origin.y); y < static_cast<int>(origin.y + frame.height); ++y) {
        for (int x = static_cast<int>(origin.x); x < static_cast<int>(origin.x + frame.width); ++x) {
            // Four bytes to a pixel and rows from the top, so the pixel x = 10, y = 2 starts at
            // byte (2 * kWidth + 10) * 4. Only its first byte is compared.
            const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
            // A step from 200 to 170 counts, one from 200 to 180 does not.
            changed += std::abs(static_cast<int>(before[i]) - static_cast<int>(after[i])) > 24;
        }
    }
    // A label with an empty frame would leave the loops nothing to compare; this tells that case
    // from a label that was not drawn.
    EXPECT_GT(frame.width * frame.height, 1000.0f);
    EXPECT_GT(changed, 200) << "the alert's line is seen";

    alert->Dismiss(nullptr);
    Frames(30);
    EXPECT_NE(Shown<OZInfoScreen>(), nullptr) << "the menu stays";
}

TEST_F(OZInfoScreenTest, TheBundlesManualIsAWellFormedPdfOfTheGame)
{
    // Reads the bundle's own file without starting the game. Binary mode matters because the
    // offsets checked below count bytes.
    std::ifstream in(std::string(OZ_TEST_DATA) + "Web/Manual.pdf", std::ios::binary);
    ASSERT_TRUE(in.good()) << "the bundle has Web/Manual.pdf";
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string pdf = bytes.str();
    EXPECT_EQ(pdf.rfind("%PDF-1.", 0), 0u);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");

    // The cross-reference table points at each object, and startxref at the table.
    const size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    // "startxref\n" is 10 characters long, and stoul stops at the first character that is no
    // digit. The last occurrence is used, as a PDF is read from its end.
    const size_t xref = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    // Skips "xref\n" and "0 ", 7 characters, to reach the number of entries. This expects one
    // section that starts at object 0.
    const size_t count = std::stoul(pdf.substr(xref + 7));
    ASSERT_GT(count, 4u);
    // Entry 0 heads the list of free objects and points at no object, so the check starts at 1.
    for (size_t object = 1; object < count; ++object) {
        // The newline found ends the line with the counts. Entries are 20 bytes each, so object
        // 3's begins 60 bytes after the first one, with its offset in ten digits.
        const size_t entry = pdf.find('\n', xref + 5) + 1 + 20 * object;
        const size_t offset = std::stoul(pdf.substr(entry, 10));
        // " 0 obj" has 6 characters: for object 12, 8 characters are compared with "12 0 obj".
        EXPECT_EQ(pdf.compare(offset, std::to_string(object).size() + 6, std::to_string(object) + " 0 obj"), 0)
            << "object " << object;
    }
    // Each stream is as long as it says.
    const std::regex stream("/Length ([0-9]+) >>\nstream\n");
    size_t streams = 0;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), stream); it != std::sregex_iterator(); ++it) {
        // The match ends just after "stream\n", where the data begins. With a length of 120,
        // "endstream" must stand exactly 120 bytes further on.
        const size_t start = static_cast<size_t>(it->position() + it->length());
        EXPECT_EQ(pdf.compare(start + std::stoul((*it)[1]), 9, "endstream"), 0);
        ++streams;
    }
    // Without a single match the loop would have checked nothing.
    EXPECT_GE(streams, 1u);
    // What a player looks for in it.
    for (const char* heading :
         {"Aiming and launching", "Worlds and levels", "Stamps", "Bone medals", "Difficulties", "Head to head"}) {
        // The parenthesis opens a PDF text string, so the heading must begin one. The raw bytes
        // are searched, so this finds only text that is stored uncompressed.
        EXPECT_NE(pdf.find(std::string("(") + heading), std::string::npos) << heading;
    }
}

} // namespace
