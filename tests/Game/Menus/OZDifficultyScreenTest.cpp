// The difficulty and quality choices on the running game: opened from the
// title's Play button and by class name, their buttons tapped through the input
// manager, what they store in the profile and the options file.

#include "Code/App/OZGame.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLabel.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Menus/OZDifficultyScreen.h"
#include "Game/Menus/OZMenuScreens.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <json/json.h>

namespace {

class OZDifficultyScreenTest : public oztest::FrontEndTest {
protected:
    // Looks the view up afresh in the screen now shown, so no pointer is kept across a close and a
    // reopen.
    OZView* View(const char* name) const { return ShownView<OZDifficultyScreen>(name); }
    OZView* QualityView(const char* name) const { return ShownView<OZQualityScreen>(name); }
    static bool IsSelected(OZView* view)
    {
        // A null view, or one that is not a control, counts as not selected.
        const OZControl* control = dynamic_cast<OZControl*>(view);
        return control != nullptr && control->GetState() == OZControl::Selected;
    }
    /// Opens the difficulty screen and lets it come up.
    void OpenDifficulty()
    {
        ASSERT_TRUE(OZShowMenuScreen("OZDifficultyScreen"));
        // The request only starts the opening; the screen is up some frames later, so its views
        // must not be looked up before this.
        ASSERT_TRUE(FramesUntil([&] { return Shown<OZDifficultyScreen>() != nullptr; }));
        Frames(30);
    }
};

TEST_F(OZDifficultyScreenTest, AFreshPlayersPlayLeadsThroughTheDifficultyScreenToTheWorldSelect)
{
    Start();
    // Zero means that no difficulty has been stored yet, which is what makes Play ask for one.
    ASSERT_EQ(gpZubblePlayer->GetDifficulty(), 0);
    Tap(TitleView("PlayButton"));
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZDifficultyScreen>() != nullptr; }));
    Frames(30);
    OZDifficultyScreen* screen = Shown<OZDifficultyScreen>();
    EXPECT_TRUE(screen->IsModal());
    EXPECT_EQ(screen->GetChosen(), 2) << "no difficulty yet shows Normal";
    EXPECT_TRUE(IsSelected(View("NormalButton")));
    EXPECT_FALSE(IsSelected(View("CasualButton")));
    EXPECT_FALSE(IsSelected(View("HardcoreButton")));
    // The menu behind the modal screen has not moved on; only Set takes it to the world select.
    EXPECT_EQ(MenuChild(), OZMenuMode::Title);

    // Counting starts just before the tap, so the single change expected below is the one made by
    // Set.
    MessageCount changes(OZGameMsg::DifficultyChanged());
    Tap(View("SetButton"));
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 2);
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::WorldSelect; }));
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->IsPresented(); }));
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(Shown<OZDifficultyScreen>(), nullptr) << "dismissed and gone";
}

TEST_F(OZDifficultyScreenTest, SetWithTheStoredChoiceWritesNothingAndCancelNeverWrites)
{
    Start();
    // Nothing is tapped here: with the title up, storing a difficulty is enough to bring on the
    // world select.
    gpZubblePlayer->SetDifficulty(3);
    Frames(2);
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::WorldSelect; }));
    // The world screen's button is tapped next, so the screen must be in place and the wipe over.
    ASSERT_TRUE(FramesUntil([] { return WorldScreen()->IsPresented() && !OZScreenWipe::IsActive(); }));
    // Created after the SetDifficulty above, whose own change would otherwise be counted.
    MessageCount changes(OZGameMsg::DifficultyChanged());

    // Through the world screen's own button.
    Tap(WorldView("DifficultyButton"));
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZDifficultyScreen>() != nullptr; }));
    Frames(30);
    EXPECT_TRUE(IsSelected(View("HardcoreButton")));
    // The screen opened on the stored 3, so Set would store 3 over 3 and no change message may go
    // out.
    Tap(View("SetButton"));
    Frames(4);
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 3);
    EXPECT_EQ(changes.Count(), 0);

    // The second way in, by class name. This time the choice does differ, 1 against the stored 3,
    // and Cancel must drop it.
    OpenDifficulty();
    Tap(View("CasualButton"));
    EXPECT_EQ(Shown<OZDifficultyScreen>()->GetChosen(), 1);
    EXPECT_TRUE(IsSelected(View("CasualButton")));
    EXPECT_FALSE(IsSelected(View("HardcoreButton")));
    Tap(View("CancelButton"));
    Frames(4);
    EXPECT_EQ(Shown<OZDifficultyScreen>(), nullptr);
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 3);
    EXPECT_EQ(changes.Count(), 0);
}

TEST_F(OZDifficultyScreenTest, EachChoiceShowsItsMessageAndTheSelectedOneAgainChangesNothing)
{
    Start();
    OpenDifficulty();
    OZDifficultyScreen* screen = Shown<OZDifficultyScreen>();
    OZLabel* message = dynamic_cast<OZLabel*>(View("MessageLabel"));
    ASSERT_NE(message, nullptr);
    // The order matters: with nothing stored the screen opens on Normal, so each tap changes the
    // choice, 2 to 1 to 3 to 2. With Normal first, that tap would hit the button already selected
    // and prove nothing.
    const struct {
        const char* button;
        int difficulty;
        const char* key;
    } cases[] = {
        {"CasualButton", 1, "Difficulty:CasualMessage"},
        {"HardcoreButton", 3, "Difficulty:HardcoreMessage"},
        {"NormalButton", 2, "Difficulty:NormalMessage"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.button);
        Tap(View(entry.button));
        EXPECT_EQ(screen->GetChosen(), entry.difficulty);
        EXPECT_EQ(message->GetText(), OZLocalize(entry.key));
        EXPECT_NE(message->GetText(), entry.key) << "the bundle has the text";
        // Starts at zero so that a missing property cannot look like a size of 32.
        int size = 0;
        EXPECT_TRUE(message->GetIntProperty(OZStyleKey::FontSize(), size));
        EXPECT_EQ(size, 32);
    }
    // The shown choice once more: the screen keeps its look (a changed text would show it).
    message->SetText("kept");
    Tap(View("NormalButton"));
    EXPECT_EQ(message->GetText(), "kept");
    EXPECT_TRUE(IsSelected(View("NormalButton")));

    // A value outside the enumeration: no button, the plain text.
    screen->Select(7);
    EXPECT_EQ(message->GetText(), "Undefined");
    for (const char* button : {"CasualButton", "NormalButton", "HardcoreButton"}) {
        EXPECT_FALSE(IsSelected(View(button))) << button;
    }
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 0) << "choosing alone stores nothing";
}

TEST_F(OZDifficultyScreenTest, InRussianTheCasualMessageIsSmaller)
{
    // Written before Start, so the table is in place when the language is switched. It holds just
    // the two messages tapped below.
    oztest::WriteFile(mDir / "Data/Strings/ru/StringTable.json",
                      "{\"Difficulty:CasualMessage\": \"Легко\", \"Difficulty:NormalMessage\": \"Нормально\"}");
    Start();
    // Switched before the screen opens, so its labels are filled in Russian from the start.
    gpGame->SetLanguage("ru");
    Frames(2);
    ASSERT_EQ(gpGame->GetLanguage(), "ru");
    OpenDifficulty();
    OZLabel* message = dynamic_cast<OZLabel*>(View("MessageLabel"));
    ASSERT_NE(message, nullptr);
    // Casual comes first on purpose: its 26 must go back to 32 when Normal follows, so the small
    // size may not stick to the shared label.
    const struct {
        const char* button;
        const char* text;
        int size;
    } cases[] = {{"CasualButton", "Легко", 26}, {"NormalButton", "Нормально", 32}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.button);
        Tap(View(entry.button));
        EXPECT_EQ(message->GetText(), entry.text);
        int size = 0;
        message->GetIntProperty(OZStyleKey::FontSize(), size);
        EXPECT_EQ(size, entry.size);
    }
}

TEST_F(OZDifficultyScreenTest, TheQualityScreenSetsTheTierAndSavesTheOptions)
{
    Start();
    // Set before the counter exists, so that just the changes made through the screen are counted.
    gpGame->SetQualityTier(1);
    Frames(2);
    MessageCount changes(OZMsg::DeviceQualityChanged());
    ASSERT_TRUE(OZShowMenuScreen("OZQualityScreen"));
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZQualityScreen>() != nullptr; }));
    Frames(30);
    // Tiers count from zero, Low 0, Medium 1 and High 2, whereas difficulties run from 1 to 3.
    // Zero is therefore a real tier and cannot mean unset.
    EXPECT_EQ(Shown<OZQualityScreen>()->GetChosen(), 1);
    EXPECT_TRUE(IsSelected(QualityView("MediumButton")));
    EXPECT_EQ(dynamic_cast<OZLabel*>(QualityView("MessageLabel"))->GetText(), OZLocalize("Quality:MediumMessage"));

    // Cancel after a choice: nothing stored.
    Tap(QualityView("LowButton"));
    EXPECT_TRUE(IsSelected(QualityView("LowButton")));
    Tap(QualityView("CancelButton"));
    Frames(4);
    // The tap on Low moved the selection only; the game keeps tier 1 until Set.
    EXPECT_EQ(gpGame->GetQualityTier(), 1);
    EXPECT_EQ(changes.Count(), 0);

    // Cancel closed the first screen, so a second one is opened, again on Medium. Low is once more
    // a real change, from 1 to 0.
    ASSERT_TRUE(OZShowMenuScreen("OZQualityScreen"));
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZQualityScreen>() != nullptr; }));
    Frames(30);
    Tap(QualityView("LowButton"));
    Tap(QualityView("SetButton"));
    Frames(4);
    EXPECT_EQ(gpGame->GetQualityTier(), 0);
    EXPECT_EQ(changes.Count(), 1);
    // Read back from the file itself, which shows that Set has written the options by now and not
    // merely changed the running game.
    Json::Value options;
    ASSERT_TRUE(gpFileMgr->LoadJson(gPlatformSettings.mDocumentsFolder + OZGame::kOptionsFileName, options));
    EXPECT_EQ(options["Quality"].asInt(), 0);
}

TEST_F(OZDifficultyScreenTest, TheQualityScreenShowsHighForAnUnsetTier)
{
    Start();
    OZQualityScreen screen;
    // The screen lives on the stack, so it must not delete itself when dismissed; this has to be
    // set before Dismiss.
    screen.SetAutoDelete(false);
    // Minus one is the unset tier. The screen shows it as 2, High, just as an unset difficulty is
    // shown as Normal.
    gpGame->SetQualityTier(-1);
    screen.Show();
    Frames(2);
    EXPECT_EQ(screen.GetChosen(), 2);
    EXPECT_TRUE(IsSelected(screen.GetRootView()->FindChildByName("HighButton")));
    // Outside 0 to 2 there is no message to show, so the label falls back to the plain text, as on
    // the difficulty screen.
    screen.Select(5);
    EXPECT_EQ(dynamic_cast<OZLabel*>(screen.GetRootView()->FindChildByName("MessageLabel"))->GetText(), "Undefined");
    // The dismissal gets its frames while the screen still exists; leaving the scope earlier would
    // destroy it while it is still shown.
    screen.Dismiss(nullptr);
    Frames(2);
}

} // namespace
