/*
 * Plays bundle levels frame by frame and checks what follows a death: which help offer appears,
 * how long the respawn or restart waits, and which state it resets. A typical test calls Start,
 * then Play or PlayOn, sets the difficulty, posts the deaths as messages and switches the level
 * mode to its dead child. Frames then moves the waits on, and the outcome is read from the child
 * mode id, the respawn count and the dialogs held by the UI scheduler. The difficulty sits on the
 * global player and the deaths are counted by the level mode, so tests set both before they enter
 * the dead mode.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/UI/OZDialogController.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZUIScheduler.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelDeadMode.h"
#include "Game/Level/OZLevelDeadScreen.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZLevelSkipDialog.h"
#include "Game/Level/OZTooHardDialog.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuMode.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>

// The dead child mode of a level played on the real engine: the respawn after
// the death screen, the restart without respawns, and the help offers.

namespace {

class OZLevelDeadModeTest : public oztest::LevelGameTestEnv {
protected:
    OZLevelDeadModeTest() { CopyBundle({"Fonts"}); }

    /// Plays a level of the bundle, in play mode, on the scene file `sceneName`
    /// written with those root members.
    void PlayOn(const char* levelName, const std::string& sceneName, const std::string& rootMembers)
    {
        OZLevelInfo* level = gpLevelInfoMgr->FindInfo(levelName);
        // ASSERT macros return from the enclosing function, which is why this helper and Press
        // return void. They end the helper, not the test that called it.
        ASSERT_NE(level, nullptr);
        // The scene is written under the name the bundle's level plays, whatever
        // scene that level has become ("Test" while it had none of its own).
        WriteScene(level->GetSceneFileName().empty() ? sceneName : std::string(level->GetSceneFileName()), rootMembers);
        // The scene file and the level record have to be in place before the switch, because
        // entering the level mode is what loads the scene.
        gpLevelMode->SetLevel(level);
        ASSERT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        Frames(1);
        BeginPlay();
    }
    /// Plays a level of the bundle on a scene file "Test", in play mode.
    void Play(const char* levelName, bool allowRespawn)
    {
        // AllowRespawn decides how a death ends: true brings the zubble back into the running
        // level, false restarts the level.
        PlayOn(levelName, "Test", allowRespawn ? "\"AllowRespawn\": true" : "\"AllowRespawn\": false");
    }
    /// The player's difficulty and its choice to hear no more of the level skip.
    void SetPlayer(int difficulty, int ignoreSkip)
    {
        gpZubblePlayer->SetDifficulty(difficulty);
        mGame.GetCurrentPlayer()->SetStat(OZProfileKey::IgnoreLevelSkip(), ignoreSkip);
    }
    // The deaths are only messages. Immediate delivers each one before PostMessage returns, so the
    // level mode's count is complete when the loop ends, with no frame run in between.
    static void Die(int times)
    {
        for (int i = 0; i < times; ++i) {
            gpMessageMgr->PostMessage(OZGameMsg::ZubbleDied(), nullptr, OZMessageMgr::Immediate);
        }
    }
    // Asks for the dead child without posting a death, so a test that needs deaths counted calls
    // Die first. A switch away from a running child is not immediate, hence the frame.
    void EnterDead()
    {
        gpLevelMode->SetChildMode(OZLevelMode::Dead);
        Frames(1);
    }
    /// The shown offer dialog of a class, or null.
    template <typename Dialog> static Dialog* ShownDialog()
    {
        for (OZViewController* controller : gpUIScheduler->GetAutoDeleteControllers()) {
            // The class tells the offers apart: dynamic_cast passes over controllers of other
            // classes, so a different dialog on screen also gives null. The pointer is not the
            // test's to delete.
            if (auto* dialog = dynamic_cast<Dialog*>(controller)) {
                return dialog;
            }
        }
        return nullptr;
    }
    /// Three deaths at that difficulty, the dead mode and one frame of it; the
    /// offer dialog of the class then shown, or null.
    template <typename Dialog> Dialog* OfferAfterThreeDeaths(int difficulty)
    {
        // The difficulty picks the offer: three deaths bring the skip on Casual, the too-hard
        // dialog on Normal and neither on Hardcore.
        gpZubblePlayer->SetDifficulty(difficulty);
        Die(3);
        EnterDead();
        Frames(1);
        return ShownDialog<Dialog>();
    }
    // Sends the release event straight to the button, so neither a touch position nor a frame is
    // needed. Index 0 accepts an offer and index 1 declines the skip.
    static void Press(OZDialogController* dialog, int index)
    {
        // The cast catches a negative index too: -1 becomes the largest size_t and fails the
        // comparison.
        ASSERT_LT(static_cast<size_t>(index), dialog->GetButtons().Size());
        dialog->GetButtons()[static_cast<size_t>(index)]->SendControlEvent(OZControlEvent::TouchUpInside, nullptr);
    }
};

TEST_F(OZLevelDeadModeTest, OffersFollowDifficultyDeathsAndTheIgnoreStats)
{
    Start();
    Play("W1Level2", true);
    struct Case {
        const char* mName;
        int mDifficulty;
        int mDeaths;
        int mIgnoreSkip;
        bool mSkip;
        bool mSkipFromPause;
        bool mTooHard;
    };
    // ShouldOfferLevelSkip is asked with true for the offer after a death and with false for the
    // one from the pause. The ignore stat silences only the first, as the third row shows, while
    // two deaths are too few for either.
    const Case cases[] = {
        {"casual, third death", OZDifficulty::Casual, 3, 0, true, true, false},
        {"casual, second death", OZDifficulty::Casual, 2, 0, false, false, false},
        {"casual, skip turned off", OZDifficulty::Casual, 3, 1, false, true, false},
        {"normal, third death", OZDifficulty::Normal, 3, 0, false, false, true},
        {"hardcore, third death", OZDifficulty::Hardcore, 3, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        SetPlayer(c.mDifficulty, c.mIgnoreSkip);
        // The count would otherwise run on from case to case: the second one would stand at 3 + 2
        // = 5 deaths and no longer test a second death.
        gpLevelMode->ResetDeathsSinceCheckpoint();
        Die(c.mDeaths);
        EXPECT_EQ(gpLevelMode->ShouldOfferLevelSkip(true), c.mSkip);
        EXPECT_EQ(gpLevelMode->ShouldOfferLevelSkip(false), c.mSkipFromPause);
        EXPECT_EQ(gpLevelMode->ShouldOfferTooHard(), c.mTooHard);
    }
    // The last level of a world offers the skip only when a world other than
    // the last follows.
    struct LevelCase {
        const char* mLevel;
        bool mSkip;
    };
    const LevelCase levels[] = {
        {"W1Level3", true},  // not the world's last
        {"W3Bash", true},    // the last, world 4 follows
        {"W4Level1", true},  // not the world's last
        {"W4Level6", false}, // the last, world 5 follows
        {"W5Level1", false}, // the last, no next world
    };
    // The last case left the player on Hardcore, where no skip is offered, so Casual has to come
    // back before the levels are compared.
    SetPlayer(OZDifficulty::Casual, 0);
    for (const LevelCase& c : levels) {
        SCOPED_TRACE(c.mLevel);
        // Only the level record is exchanged. No scene is written for it and no frame runs, so the
        // answer comes from the records and the death count.
        gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo(c.mLevel));
        ASSERT_NE(gpLevelMode->GetLevelInfo(), nullptr);
        gpLevelMode->ResetDeathsSinceCheckpoint();
        Die(3);
        EXPECT_EQ(gpLevelMode->ShouldOfferLevelSkip(true), c.mSkip);
    }
    gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo("W1Level2"));
    // A passed level gets no offer.
    SetPlayer(OZDifficulty::Casual, 0);
    OZLevelInfo* level = gpLevelMode->GetLevelInfo();
    ASSERT_NE(level, nullptr);
    level->SetLevelPassed(true);
    EXPECT_FALSE(gpLevelMode->ShouldOfferLevelSkip(true));
    EXPECT_FALSE(gpLevelMode->ShouldOfferTooHard());
}

TEST_F(OZLevelDeadModeTest, TheZubbleRespawnsAfterTwoSecondsWithoutAnOffer)
{
    Start();
    Play("W1Level2", true);
    // Hardcore keeps both offers away, so even three deaths lead to the plain timed respawn.
    gpZubblePlayer->SetDifficulty(OZDifficulty::Hardcore);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    const OZZubbleActor* before = scene->GetZubble(0);
    ASSERT_NE(before, nullptr);
    Die(3);
    EnterDead();
    ASSERT_EQ(ChildModeId(), OZLevelMode::Dead);
    // The id checked above makes this cast valid. The pointer is used again after play has
    // resumed, which works because the child mode object outlives its visit.
    auto* dead = static_cast<OZLevelDeadMode*>(gpLevelMode->GetChildMode());
    EXPECT_TRUE(dead->GetDeadScreen()->IsPresented());
    EXPECT_FALSE(gpLevelMode->IsPaused());
    EXPECT_EQ(ShownDialog<OZSkillCheckDialog>(), nullptr);
    // Both sides of the wait are pinned: after 120 frames the mode is still dead, and after 120 +
    // 12 = 132 play has resumed.
    Frames(120);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Dead);
    Frames(12);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play);
    EXPECT_EQ(gpLevelMode->GetRespawnCount(), 0); // Hardcore starts the count again
    ASSERT_NE(scene->GetZubble(0), nullptr);
    // The new zubble takes the slot of the dead one instead of joining it.
    EXPECT_EQ(scene->GetZubbleCount(), 1u);
    EXPECT_FALSE(dead->GetDeadScreen()->IsPresented());
}

TEST_F(OZLevelDeadModeTest, ARespawnRestoresTheCheckpointStatisticsAndTheStartingSetting)
{
    Start();
    PlayOn("W1Level2", "Test", "\"AllowRespawn\": true, \"StartingSetting\": 0");
    gpZubblePlayer->SetDifficulty(OZDifficulty::Casual);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    // Setting and coins are moved off their starting values so that the respawn has something to
    // undo. No checkpoint was activated, so the saved statistics hold no coins and 5 goes back to
    // 0.
    scene->SetSetting(1);
    gpLevelMode->AddCoins(0, 5);
    ASSERT_EQ(gpLevelMode->GetPlayerCoins(0), 5);
    Die(1);
    EnterDead();
    // One death is below the three an offer needs, so no dialog holds the respawn and 130 frames
    // cover the wait.
    Frames(130);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play);
    EXPECT_EQ(gpLevelMode->GetPlayerCoins(0), 0);
    EXPECT_EQ(scene->GetSetting(), 0);
    EXPECT_EQ(gpLevelMode->GetRespawnCount(), 1);
    EXPECT_EQ(scene->GetZubbleCount(), 1u);
    EXPECT_NE(scene->GetZubble(0), nullptr);
}

TEST_F(OZLevelDeadModeTest, RespawnRefusesAPlayerBeyondTheNextSlot)
{
    Start();
    Play("W1Level2", true);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    const OZZubbleActor* first = scene->GetZubble(0);
    // One zubble fills slot 0, so the next slot is 1, and index 5 would leave a gap. The unchanged
    // pointer below shows that the refusal did not rebuild player 0 either.
    scene->RespawnZubble(5);
    EXPECT_EQ(scene->GetZubbleCount(), 1u);
    EXPECT_EQ(scene->GetZubble(0), first);
}

TEST_F(OZLevelDeadModeTest, WithoutRespawnsTheLevelRestartsAfterTwoSeconds)
{
    Start();
    Play("W1Level2", false);
    gpZubblePlayer->SetDifficulty(OZDifficulty::Hardcore);
    EnterDead();
    bool restarted = false;
    for (int i = 0; i < 140 && !restarted; ++i) {
        Frames(1);
        // The restart can be seen while it is still pending or after it has replaced the dead
        // child, so either sign ends the loop.
        restarted = mGame.IsModeRestartPending() || ChildModeId() != OZLevelMode::Dead;
    }
    EXPECT_TRUE(restarted);
    EXPECT_EQ(gpLevelMode->GetRespawnCount(), 0);
}

TEST_F(OZLevelDeadModeTest, TheSkipOfferHoldsTheRespawnUntilDeclined)
{
    Start();
    Play("W1Level2", true);
    OZLevelSkipDialog* dialog = OfferAfterThreeDeaths<OZLevelSkipDialog>(OZDifficulty::Casual);
    EXPECT_TRUE(gpLevelMode->IsPaused());
    ASSERT_NE(dialog, nullptr);
    // 200 frames are well past the 132 within which a respawn without an offer is over, so only
    // the open dialog can be holding it.
    Frames(200);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Dead);
    Press(dialog, 1);
    // Play is back two frames after the decline, so no new two-second wait begins.
    Frames(2);
    EXPECT_FALSE(gpLevelMode->IsPaused());
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play);
    EXPECT_EQ(gpLevelMode->GetRespawnCount(), 1);
}

TEST_F(OZLevelDeadModeTest, AcceptingTheSkipStartsTheNextLevelWithItsPreview)
{
    Start();
    Play("W1Level2", true);
    OZLevelSkipDialog* dialog = OfferAfterThreeDeaths<OZLevelSkipDialog>(OZDifficulty::Casual);
    ASSERT_NE(dialog, nullptr);
    Press(dialog, 0);
    // The button event changes the level before any frame runs, so level, preview flag and pause
    // can be read at once. Only the preview child needs frames to arrive, hence the loop.
    ASSERT_NE(gpLevelMode->GetLevelInfo(), nullptr);
    EXPECT_EQ(gpLevelMode->GetLevelInfo()->GetName(), "W1Level3");
    EXPECT_TRUE(gpLevelMode->GetShowPreview());
    EXPECT_FALSE(gpLevelMode->IsPaused());
    bool previewed = false;
    for (int i = 0; i < 100 && !previewed; ++i) {
        Frames(1);
        previewed = ChildModeId() == OZLevelMode::Preview;
    }
    EXPECT_TRUE(previewed);
}

TEST_F(OZLevelDeadModeTest, AcceptingTheSkipOnAWorldsLastLevelReturnsToWorldSelect)
{
    Start();
    // World 3's last level by its records, whichever levels the world holds.
    OZWorldInfo* world = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(3) : nullptr;
    // World 3 is used because its last level still offers the skip: world 4 follows and is not the
    // final one. A null world manager also ends up here, as a null world.
    ASSERT_NE(world, nullptr);
    ASSERT_FALSE(world->GetLevels().IsEmpty());
    const OZLevelInfo* last = world->GetLevels()[world->GetLevels().Size() - 1];
    const std::string lastName = last->GetName().c_str();
    PlayOn(lastName.c_str(), last->GetSceneFileName().c_str(), "\"AllowRespawn\": true");
    OZLevelSkipDialog* dialog = OfferAfterThreeDeaths<OZLevelSkipDialog>(OZDifficulty::Casual);
    ASSERT_NE(dialog, nullptr);
    Press(dialog, 0);
    // With no further level in this world the record stays as it was, and the way out is a switch
    // of the game mode, which the loop waits for.
    EXPECT_EQ(std::string(gpLevelMode->GetLevelInfo()->GetName().c_str()), lastName);
    bool inMenus = false;
    for (int i = 0; i < 100 && !inMenus; ++i) {
        Frames(1);
        inMenus = mGame.GetGameMode(OZGameModeMgr::NoRequest) == gpMenuMode;
    }
    EXPECT_TRUE(inMenus);
}

TEST_F(OZLevelDeadModeTest, AcceptingTheTooHardOfferRestartsWithThePreview)
{
    Start();
    Play("W1Level2", true);
    OZTooHardDialog* dialog = OfferAfterThreeDeaths<OZTooHardDialog>(OZDifficulty::Normal);
    ASSERT_NE(dialog, nullptr);
    Press(dialog, 0);
    Frames(1);
    auto* dead = static_cast<OZLevelDeadMode*>(gpLevelMode->GetChildMode());
    EXPECT_TRUE(dead->IsTooHardAccepted());
    EXPECT_TRUE(gpLevelMode->GetShowPreview());
    // Accepting lowers the difficulty itself, from Normal to Casual, and not just for the next
    // attempt's preview.
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), OZDifficulty::Casual);
    EXPECT_TRUE(mGame.IsModeRestartPending() || ChildModeId() == OZLevelMode::Preview);
}

TEST_F(OZLevelDeadModeTest, ALevelWithoutRespawnsRestartsAndNeverRespawnsTheZubble)
{
    Start();
    Play("W1Level2", false);
    // On Normal a respawn would raise the respawn count to 1, so the 0 checked at the end means
    // something. On Hardcore it would be 0 either way.
    gpZubblePlayer->SetDifficulty(OZDifficulty::Normal);
    struct Counter {
        void On(const OZCallbackData*) { ++calls; }
        int calls = 0;
    } respawns;
    gpMessageMgr->AddListener(OZGameMsg::ZubbleRespawn(), OZMakeCallback(&respawns, &Counter::On));
    EnterDead();
    // Until the two seconds are over the dead mode waits; then the level is
    // started again from its beginning, not played on with a new zubble.
    bool restarting = false;
    // Leaving the dead mode ends the loop as well, so a wrong return to play is caught by the
    // checks below instead of being played on.
    for (int i = 0; i < 140 && !restarting && ChildModeId() == OZLevelMode::Dead; ++i) {
        Frames(1);
        restarting = mGame.IsModeRestartPending();
    }
    // The counter is a local object, so its listener has to go before the test returns, or the
    // message manager would keep a pointer to a dead object.
    gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), &respawns);
    EXPECT_TRUE(restarting) << "the level restarts";
    EXPECT_EQ(ChildModeId(), OZLevelMode::Dead) << "no return to play";
    EXPECT_EQ(respawns.calls, 0) << "no zubble respawned";
    EXPECT_EQ(gpLevelMode->GetRespawnCount(), 0);
}

} // namespace
