// The game's rate-the-app prompt on the running game: shown once per player by
// the game's review rule, its texts per language, and what its two buttons
// record and open.

#include "Code/Core/OZLocalize.h"
#include "Code/Data/OZGameStats.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Game/Menus/OZZubbleReviewDialog.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

// The fixture puts a URL recorder in place of the desktop's opener, so a tap on the rate button
// leaves its address in mOpener. Each test starts the game, calls Prompt to make the dialog due
// and bring it up, then reads texts or taps buttons by view name. What a tap did is read from the
// game's stats, the player's record and the recorded addresses.
class OZZubbleReviewDialogTest : public oztest::FrontEndTest {
protected:
    OZZubbleReviewDialogTest() { mBackends.mpURLOpener = &mOpener; }

    OZView* View(const char* name) const { return ShownView<OZZubbleReviewDialog>(name); }
    std::string Text(const char* name) const
    {
        // A button keeps its text in an inner label, so that type is tried first. A cast of a null
        // view gives null, so a missing name ends as "(none)" and fails the comparison without a
        // crash.
        if (auto* button = dynamic_cast<OZTextButton*>(View(name))) {
            return button->GetLabel()->GetText();
        }
        auto* label = dynamic_cast<OZLabel*>(View(name));
        return label != nullptr ? std::string(label->GetText()) : std::string("(none)");
    }
    /// World 2 unlocked, then the game's prompt when due.
    void Prompt()
    {
        gpZubblePlayer->SetWorldUnlocked(2);
        ASSERT_TRUE(gpZubbleGame->IsReviewPromptDue());
        gpZubbleGame->ShowReviewPrompt();
        ASSERT_TRUE(FramesUntil([&] { return Shown<OZZubbleReviewDialog>() != nullptr; }));
        Frames(30);
    }

    oztest::URLRecorder mOpener;
};

TEST_F(OZZubbleReviewDialogTest, ClosingRecordsNothingAndThePromptIsNotDueAgain)
{
    Start();
    Prompt();
    OZZubbleReviewDialog* dialog = Shown<OZZubbleReviewDialog>();
    EXPECT_TRUE(dialog->IsModal());
    // In English the title's key is itself the text shown, hence the comparison with the key.
    EXPECT_EQ(Text("Title"), OZZubbleReviewDialog::kEnglishTitleKey);
    EXPECT_EQ(Text("RateButton"), "Rate us");
    EXPECT_EQ(Text("CancelButton"), "No thanks");

    Tap(View("CancelButton"));
    Frames(4);
    EXPECT_EQ(Shown<OZZubbleReviewDialog>(), nullptr);
    EXPECT_EQ(gpGameStats->GetStat("ReviewComplete"), 0);
    EXPECT_TRUE(mOpener.mURLs.empty());
    EXPECT_TRUE(gpZubblePlayer->IsReviewDialogShown());
    EXPECT_FALSE(gpZubbleGame->IsReviewPromptDue());
}

TEST_F(OZZubbleReviewDialogTest, RateRecordsTheReviewAndOpensTheStorePage)
{
    // A numeric store id opens one address holding "id123456"; "Undefined" opens none, yet the
    // review is still recorded as complete.
    const struct {
        const char* storeId;
        size_t opened;
    } cases[] = {{"123456", 1}, {"Undefined", 0}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.storeId);
        gPlatformSettings.mAppStoreID = entry.storeId;
        mOpener.mURLs.clear();
        if (mpGame == nullptr) {
            Start();
        }
        // Both stats are cleared for the second round: ReviewComplete so that the 1 read below
        // comes from this tap, ReviewDialogShown because the prompt is due just once per player.
        gpGameStats->SetStat("ReviewComplete", 0);
        gpZubblePlayer->SetStat("ReviewDialogShown", 0);
        Prompt();
        Tap(View("RateButton"));
        Frames(4);
        EXPECT_EQ(Shown<OZZubbleReviewDialog>(), nullptr);
        EXPECT_EQ(gpGameStats->GetStat("ReviewComplete"), 1);
        ASSERT_EQ(mOpener.mURLs.size(), entry.opened);
        if (entry.opened > 0) {
            EXPECT_NE(mOpener.mURLs[0].find("id123456"), std::string::npos) << mOpener.mURLs[0];
        }
    }
}

TEST_F(OZZubbleReviewDialogTest, AnotherLanguageUsesTheGenericTexts)
{
    oztest::WriteFile(mDir / "Data/Strings/de/StringTable.json",
                      "{\"RATEAPP\": \"Bewerten?\", \"Ok\": \"OK\", \"Cancel\": \"Abbrechen\"}");
    Start();
    gpGame->SetLanguage("de");
    Frames(2);
    // Stops here if the switch did not take, since the texts below exist only in the German table.
    ASSERT_EQ(gpGame->GetLanguage(), "de");
    Prompt();
    EXPECT_EQ(Text("Title"), "Bewerten?");
    EXPECT_EQ(Text("RateButton"), "OK");
    EXPECT_EQ(Text("CancelButton"), "Abbrechen");
}

} // namespace
