/*
 * Puts the help offers up over a running level, answers them and checks what changed. The fixture
 * supplies the fonts, starts a level, shows a dialog and presses its buttons by index, where 0 is
 * Ok and 1 is No Thanks. An answer takes effect over the following frames, so the tests run some
 * before they look at the global menu and player objects. Start has to come before Play, and
 * Shutdown ends each test.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/UI/OZCheckBox.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZUIScheduler.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelSkipDialog.h"
#include "Game/Level/OZLevelSkipPauseDialog.h"
#include "Game/Level/OZTooHardDialog.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// The help offers after repeated deaths, shown on the real engine with the
// bundle's data: their texts, the "do not ask again" box and its statistic,
// and what "Ok" and "No Thanks" change.

namespace {

/// A result callback that notes the pressed button.
class AnswerCallback : public OZCallback {
public:
    // Keeps a reference, so the int has to outlive the dialog that holds this callback.
    explicit AnswerCallback(int& answer) : mAnswer(answer) {}
    void Invoke(const OZCallbackData* data) override
    {
        const OZDialogController* dialog = static_cast<const OZDialogController*>(data->mpSender);
        // A missing sender gives -2, which differs from the -1 a test starts with, so a call
        // without a dialog can be told from no call at all.
        mAnswer = dialog != nullptr ? dialog->GetPressedButton() : -2;
    }

private:
    int& mAnswer;
};

std::string Upper(std::string text)
{
    for (char& c : text) {
        // toupper takes only EOF and values that fit an unsigned char, so a char that may be
        // negative must be cast first.
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

class OZSkillCheckDialogTest : public oztest::LevelGameTestEnv {
protected:
    OZSkillCheckDialogTest()
    {
        // Done in the constructor, so the fonts are in place before the test body calls Start.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
    }

    /// Plays a level of the bundle (its play mode running).
    void Play(const char* levelName)
    {
        // The level is set before the switch so that the play mode starts with it; the lambda runs
        // a frame each time SwitchMode calls for one.
        gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo(levelName));
        ASSERT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        Frames(1);
    }
    /// Shows the dialog and lets it present.
    template <typename Dialog> Dialog* Open()
    {
        // The tests never delete the dialog, and they leave the pointer alone once the frames
        // after a press have run.
        Dialog* dialog = new Dialog();
        dialog->Show();
        Frames(1);
        return dialog;
    }
    /// Presses the dialog's button as a tap on it would.
    static void Press(OZDialogController* dialog, int index)
    {
        ASSERT_LT(static_cast<size_t>(index), dialog->GetButtons().Size());
        dialog->GetButtons()[static_cast<size_t>(index)]->SendControlEvent(OZControlEvent::TouchUpInside, nullptr);
    }
    size_t ShownDialogs() const { return gpUIScheduler->GetAutoDeleteControllers().Size(); }
    // The fallback of -1 keeps a statistic that was never stored apart from a stored 0.
    int Stat(const char* name) { return mGame.GetCurrentPlayer()->GetStat(name, -1); }
};

TEST_F(OZSkillCheckDialogTest, EachOfferShowsItsTextsFormAndButtons)
{
    Start();
    Play("W1Level1");
    struct Offer {
        const char* mName;
        // A factory and not a ready dialog, because constructing an offer already resets the death
        // count that the loop checks first.
        std::function<OZSkillCheckDialog*()> mMake;
        const char* mTitleKey;
        const char* mMessageKey;
        const char* mForm;
        const char* mStat;
        bool mCheckBoxShown;
    };
    const Offer offers[] = {
        {"skip", [] { return new OZLevelSkipDialog(); }, "SkillCheck:LevelSkipTitle", "SkillCheck:LevelSkipMessage",
         "S-9", "IgnoreLevelSkip", true},
        {"skip from pause", [] { return new OZLevelSkipPauseDialog(); }, "SkillCheck:LevelSkipTitle",
         "SkillCheck:LevelSkipPauseMessage", "S-9", "IgnoreLevelSkip", false},
        {"too hard", [] { return new OZTooHardDialog(); }, "SkillCheck:TooHardTitle", "SkillCheck:TooHardMessage",
         "C-1", "IgnoreTooHard", true},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.mName);
        // Two deaths since the checkpoint; opening the offer starts the count again.
        for (int i = 0; i < 2; ++i) {
            // Immediate delivers within the call, so the count can be checked without running a
            // frame.
            gpMessageMgr->PostMessage(OZGameMsg::ZubbleDied(), nullptr, OZMessageMgr::Immediate);
        }
        ASSERT_EQ(gpLevelMode->GetDeathsSinceCheckpoint(), 2);
        OZSkillCheckDialog* dialog = offer.mMake();
        // Checked before Show: the constructor has already reset the count. Without that, the next
        // round would reach 4 and fail the check for 2.
        EXPECT_EQ(gpLevelMode->GetDeathsSinceCheckpoint(), 0);
        dialog->Show();
        Frames(1);
        ASSERT_NE(dialog->GetRootView(), nullptr);
        EXPECT_EQ(dialog->GetTitle().c_str(), Upper(OZLocalize(offer.mTitleKey).c_str()));
        EXPECT_EQ(dialog->GetMessage(), OZLocalize(offer.mMessageKey));
        EXPECT_EQ(oztest::ViewText(dialog->GetRootView()->FindChildByName("FormNumber")), offer.mForm);
        EXPECT_EQ(dialog->GetIgnoreStatKey(), offer.mStat);
        ASSERT_EQ(dialog->GetButtons().Size(), 2u);
        EXPECT_EQ(dialog->GetButtonTitles()[0], OZLocalize("Ok"));
        EXPECT_EQ(dialog->GetButtonTitles()[1], OZLocalize("No Thanks"));
        ASSERT_NE(dialog->GetCheckBox(), nullptr);
        // The pause offer has the box as well, but hidden, together with its label and background.
        EXPECT_EQ(!dialog->GetCheckBox()->IsHidden(), offer.mCheckBoxShown);
        for (const char* name : {"DontAskLabel", "CheckBoxBG"}) {
            const OZView* view = dialog->GetRootView()->FindChildByName(name);
            ASSERT_NE(view, nullptr) << name;
            EXPECT_EQ(!view->IsHidden(), offer.mCheckBoxShown) << name;
        }
        ASSERT_NE(dialog->GetDimView(), nullptr);
        // No Thanks leaves the level as it is, so the next offer opens over the same one; the
        // frames let this dialog go away.
        Press(dialog, 1);
        Frames(30);
    }
    mGame.Shutdown();
}

TEST_F(OZSkillCheckDialogTest, TickingTheBoxShowsTheNoticeAndStoresOneUntickingStoresZero)
{
    Start();
    Play("W1Level1");
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "too hard");
        OZSkillCheckDialog* dialog = skip ? static_cast<OZSkillCheckDialog*>(Open<OZLevelSkipDialog>())
                                          : static_cast<OZSkillCheckDialog*>(Open<OZTooHardDialog>());
        const char* stat = skip ? "IgnoreLevelSkip" : "IgnoreTooHard";
        ASSERT_NE(dialog->GetCheckBox(), nullptr);
        ASSERT_FALSE(dialog->GetCheckBox()->IsChecked());
        const size_t before = ShownDialogs();
        dialog->GetCheckBox()->OnButtonClicked(nullptr);
        Frames(1);
        EXPECT_TRUE(dialog->GetCheckBox()->IsChecked());
        EXPECT_EQ(Stat(stat), 1);
        EXPECT_EQ(ShownDialogs(), before + 1) << "the notice";

        dialog->GetCheckBox()->OnButtonClicked(nullptr);
        Frames(1);
        EXPECT_EQ(Stat(stat), 0);
        // The total is still one above the start: the notice from ticking accounts for that one,
        // and clearing the box adds none.
        EXPECT_EQ(ShownDialogs(), before + 1) << "no second notice";
        Press(dialog, 1);
        Frames(60);
    }
    mGame.Shutdown();
}

TEST_F(OZSkillCheckDialogTest, OkSkipsToTheNextLevelAndNoThanksChangesNothing)
{
    Start();
    Play("W1Level1");
    OZLevelInfo* next = gpLevelInfoMgr->FindInfo("W1Level2");
    ASSERT_TRUE(next->IsLocked());

    OZLevelSkipDialog* dialog = Open<OZLevelSkipDialog>();
    int pressed = -1;
    dialog->SetResultCallback(new AnswerCallback(pressed));
    Press(dialog, 1);
    // No frame has run since the press, so the callback is called within it.
    EXPECT_EQ(pressed, 1) << "the result callback hears the answer";
    Frames(60);
    EXPECT_TRUE(next->IsLocked()) << "No Thanks";
    EXPECT_EQ(gpMenuMode->GetUnlockedLevel(), OZMenuMode::kNone);

    dialog = Open<OZLevelSkipDialog>();
    Press(dialog, 0);
    Frames(60);
    EXPECT_FALSE(next->IsLocked());
    // Within a world the menu is pointed at the level and the world stays kNone; skipping out of a
    // world, as in the next test, does the reverse.
    EXPECT_EQ(gpMenuMode->GetUnlockedWorld(), OZMenuMode::kNone) << "a level of the same world";
    EXPECT_EQ(gpMenuMode->GetUnlockedLevel(), next->GetId());
    EXPECT_FALSE(oztest::ReadFile(gpZubblePlayer->GetFolder() + "W1Level2.ozbin").empty()) << "saved";
    EXPECT_FALSE(gpLevelInfoMgr->FindInfo("W1Level1")->IsLevelPassed()) << "skipped, not passed";
    mGame.Shutdown();
}

TEST_F(OZSkillCheckDialogTest, SkippingTheLastLevelOfAWorldPointsAtTheNextWorld)
{
    Start();
    struct Case {
        int mWorld;
        int mShownWorld;
        bool mUnlocks;
    };
    // World 4 leads on to world 5; world 5 has no next world, so the world
    // screen is pointed one past it.
    for (const Case& c : {Case{4, 5, true}, Case{5, 6, false}}) {
        SCOPED_TRACE(c.mWorld);
        OZWorldInfo* world = gpWorldMgr->FindWorld(c.mWorld);
        ASSERT_NE(world, nullptr);
        OZLevelInfo* last = world->GetLevels()[world->GetLevels().Size() - 1];
        Play(last->GetName().c_str());
        const bool wasUnlocked = gpZubblePlayer->IsWorldUnlocked(c.mShownWorld);
        OZLevelSkipDialog* dialog = Open<OZLevelSkipDialog>();
        Press(dialog, 0);
        Frames(60);
        EXPECT_EQ(gpMenuMode->GetUnlockedWorld(), c.mShownWorld);
        EXPECT_EQ(gpMenuMode->GetUnlockedLevel(), OZMenuMode::kNone);
        // World 5 must end up unlocked. For world 6 mUnlocks is false, so the expected value is
        // wasUnlocked: the skip must leave its state as it was.
        EXPECT_EQ(gpZubblePlayer->IsWorldUnlocked(c.mShownWorld), c.mUnlocks || wasUnlocked);
    }
    mGame.Shutdown();
}

TEST_F(OZSkillCheckDialogTest, TooHardOkMakesThePlayerCasual)
{
    Start();
    Play("W1Level1");
    // 3 differs from the 1 that Ok sets, so an unchanged value and a changed one can't be
    // confused.
    gpZubblePlayer->SetDifficulty(3);
    Press(Open<OZTooHardDialog>(), 1);
    Frames(60);
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 3) << "No Thanks";
    Press(Open<OZTooHardDialog>(), 0);
    Frames(60);
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 1);
    mGame.Shutdown();
}

} // namespace
