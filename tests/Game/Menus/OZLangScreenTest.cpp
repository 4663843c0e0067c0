// The language choice on the running game: its buttons from the language
// records, the current language's selection, and a change through a tap that
// reloads the strings, relabels the screens and saves the options.

#include "Code/App/OZGame.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Game/Menus/OZLangScreen.h"
#include "Game/Menus/OZMenuScreens.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <json/json.h>

namespace {

// Runs the language choice from its buttons to the effects of a change: new strings, relabelled
// screens, one message and the saved option. Files a test shapes are written before Start(), so
// the game loads them as it comes up. Text() and ImageName() turn a missing view or texture into a
// plain string, so a comparison fails readably.
class OZLangScreenTest : public oztest::FrontEndTest {
protected:
    OZLangScreenTest()
    {
        // Only the two texts that the tests read back in German are given: one on this screen, one
        // on the title behind it.
        oztest::WriteFile(mDir / "Data/Strings/de/StringTable.json",
                          "{\"LangTitle\": \"Sprache\", \"SINGLE_PLAYER\": \"Spielen\"}");
    }
    OZView* View(const char* name) const { return ShownView<OZLangScreen>(name); }
    void Open()
    {
        // Opened by its class name and not by a tap, so these tests do not depend on where the
        // title keeps its button.
        ASSERT_TRUE(OZShowMenuScreen("OZLangScreen"));
        ASSERT_TRUE(FramesUntil([&] { return Shown<OZLangScreen>() != nullptr; }));
        Frames(30);
    }
    static std::string ImageName(const OZImageView* image)
    {
        return image != nullptr && image->GetTexture() != nullptr ? std::string(image->GetTexture()->GetName())
                                                                  : std::string();
    }
    static std::string Text(OZView* view, const char* name)
    {
        // Searched below the given view, because the name "LangName" occurs in each button
        // checked.
        OZLabel* label = OZFindMenuView<OZLabel>(view, name);
        return label != nullptr ? std::string(label->GetText()) : std::string("(none)");
    }
};

TEST_F(OZLangScreenTest, TheButtonsShowTheRecordsAndOnlyTheCurrentLanguageIsSelected)
{
    Start();
    Open();
    OZLangScreen* screen = Shown<OZLangScreen>();
    ASSERT_EQ(screen->GetLanguageButtons().Size(), 10u);
    const struct {
        int number;
        const char* name;
        const char* icon;
    } cases[] = {{1, "English", "Flags/en"},
                 {2, "Español", "Flags/es"},
                 {7, "Deutsch", "Flags/de"},
                 {10, "Русский", "Flags/ru"}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.number);
        OZString name;
        name.Format("LangButton%d", entry.number);
        OZView* button = View(name.c_str());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Text(button, "LangName"), entry.name);
        EXPECT_EQ(ImageName(OZFindMenuView<OZImageView>(button, "LangIcon")), entry.icon);
    }
    int selected = 0;
    for (OZControl* button : screen->GetLanguageButtons()) {
        // Adds up over all the buttons, so a second selected one would show as 2; the checks after
        // it tell which one it is.
        selected += button->GetState() == OZControl::Selected;
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(screen->GetCurrentButton(), View("LangButton1"));
    EXPECT_EQ(screen->GetCurrentButton()->GetState(), OZControl::Selected);
}

TEST_F(OZLangScreenTest, TheCurrentLanguageOnlyClosesTheScreen)
{
    Start();
    Open();
    // Counting starts after the screen is open, so messages sent during the start do not matter.
    MessageCount changes(OZMsg::LanguageChanged());
    Tap(View("LangButton1"));
    Frames(4);
    EXPECT_EQ(Shown<OZLangScreen>(), nullptr);
    EXPECT_EQ(changes.Count(), 0);
    EXPECT_EQ(gpGame->GetLanguage(), "en");
}

TEST_F(OZLangScreenTest, AnotherLanguageReloadsTheStringsRelabelsAndIsSaved)
{
    Start();
    Open();
    MessageCount changes(OZMsg::LanguageChanged());
    OZLangScreen* screen = Shown<OZLangScreen>();
    OZView* title = View("Title");
    ASSERT_NE(title, nullptr);
    // Dismissed at once: the title's new text is read straight after the change.
    EXPECT_TRUE(screen->SelectLanguage("de"));
    EXPECT_EQ(dynamic_cast<OZLabel*>(title)->GetText(), "Sprache");
    EXPECT_NE(title->GetParent(), nullptr) << "added back to its parent";
    EXPECT_FALSE(screen->SelectLanguage("de")) << "already the language";
    // German is the current language by now, so this tap only closes the screen and the count
    // stays at 1.
    Tap(View("LangButton7"));
    Frames(4);
    EXPECT_EQ(Shown<OZLangScreen>(), nullptr) << "closed after the change";
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(gpGame->GetLanguage(), "de");
    EXPECT_EQ(dynamic_cast<OZTextButton*>(TitleView("PlayButton"))->GetLabel()->GetText(), "Spielen");
    Json::Value options;
    // Read back from the file on disk, which shows that the change was written and not just kept
    // in memory.
    ASSERT_TRUE(gpFileMgr->LoadJson(gPlatformSettings.mDocumentsFolder + OZGame::kOptionsFileName, options));
    EXPECT_EQ(options["LanguageKey"].asString(), "de");

    // Back to English through the screen once more.
    Open();
    EXPECT_EQ(Shown<OZLangScreen>()->GetCurrentButton(), View("LangButton7"));
    Tap(View("LangButton1"));
    Frames(4);
    // The total since the counter was made: one change to German and one back to English.
    EXPECT_EQ(changes.Count(), 2);
    EXPECT_EQ(dynamic_cast<OZTextButton*>(TitleView("PlayButton"))->GetLabel()->GetText(), "Play");
}

TEST_F(OZLangScreenTest, ALanguageWithoutARecordHasItsButtonHidden)
{
    oztest::WriteFile(mDir / "Data/Info/Languages.json",
                      "{ \"0_en\": { \"Class\": \"OZLangInfo\", \"Name\": \"English\", \"Icon\": \"Flags/en\" },"
                      "  \"1_de\": { \"Class\": \"OZLangInfo\", \"Name\": \"Deutsch\", \"Icon\": \"Flags/de\" } }");
    Start();
    Open();
    // Only buttons with a record are listed. A button keeps its number all the same: German is the
    // second record but still LangButton7.
    EXPECT_EQ(Shown<OZLangScreen>()->GetLanguageButtons().Size(), 2u);
    EXPECT_FALSE(View("LangButton1")->IsHidden());
    EXPECT_FALSE(View("LangButton7")->IsHidden());
    EXPECT_TRUE(View("LangButton3")->IsHidden());
    EXPECT_TRUE(mLog.Contains("no language record \"it\""));
    // A second visit says nothing new.
    Tap(View("CloseButton"));
    Frames(4);
    // The log is emptied after the first visit, so a line found below could only come from the
    // second one.
    mLog.Clear();
    Open();
    EXPECT_FALSE(mLog.Contains("no language record"));
}

} // namespace
