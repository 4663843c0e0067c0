/*
 * Runs the whole game object on test backends, from loading through the menus and level mode to
 * shutdown, and checks the state it leaves in its managers, save slots and hooks. A test first
 * puts info files in place, either the bundle's or a small set of its own, then makes a game,
 * calls Start and ends with Shutdown. Much of the state is reached through globals that exist only
 * while a game does, so the order of these steps matters. Files and the memory copies of profiles
 * and level records are kept apart on purpose, and several tests set one without the other to tell
 * which was read.
 */
#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/App/OZDebugMenu.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/System/OZFakeAnalyticsClient.h"
#include "Code/System/OZFakeGameService.h"
#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZScene.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Core/OZLangInfoMgr.h"
#include "Game/Core/OZShape.h"
#include "Game/Core/OZShapeInfoMgr.h"
#include "Game/Core/OZSpinInfoMgr.h"
#include "Game/Core/OZTipInfoMgr.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Core/OZZubblePNGDecodeInfo.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Play/OZLevelHUD.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Play/OZLevelPreview.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Registration/OZGameHooks.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

/// The game with its dialogs recorded instead of shown.
class TestZubbleGame : public OZZubbleGame {
public:
    // The log is held by reference and has to outlive the game; the fixture owns it, while the
    // games are locals of the tests.
    explicit TestZubbleGame(oztest::Log& log) : mLog(log) {}

protected:
    OZIScreen* CreateReviewDialog() override { return Make("review"); }
    OZIScreen* CreateLevelSkipDialog() override { return Make("skip"); }

private:
    OZIScreen* Make(const std::string& name)
    {
        // Each request makes a new screen owned here. The game gets a bare pointer that stays good
        // for as long as this object lives.
        mScreens.push_back(std::make_unique<oztest::RecordingScreen>(name, mLog));
        return mScreens.back().get();
    }

    oztest::Log& mLog;
    std::vector<std::unique_ptr<oztest::RecordingScreen>> mScreens;
};

class OZZubbleGameTest : public oztest::GameTestEnv {
protected:
    // Set before any test makes a game, so the events of the start are already recorded.
    OZZubbleGameTest() { mBackends.mpAnalyticsClient = &mAnalytics; }

    /// The bundle's info files and schemas (the shaders and strings are there already).
    void CopyBundleInfos()
    {
        fs::copy(std::string(OZ_TEST_DATA) + "Info", mDir / "Data/Info", fs::copy_options::recursive);
    }
    void WriteInfo(const std::string& name, const std::string& json)
    {
        oztest::WriteFile(mDir / ("Data/Info/" + name + ".json"), json);
    }
    /// Two worlds of two levels each, and a zubble that unlocks by a level.
    void WriteSmallGame()
    {
        // The third world is inactive and is there to show what stays locked. In all these files a
        // key is a number and a name: "101_A" is found by the name A, while its number 101 is what
        // other records refer to.
        WriteInfo("Worlds", R"({"1_One": {"Active": true}, "2_Two": {"Active": true}, "3_Off": {"Active": false}})");
        WriteInfo("Levels", R"({"101_A": {"UnlockIndex": 1, "Objectives": [1]}, "102_B": {"UnlockIndex": 2},
                                "201_C": {"UnlockIndex": 1}, "202_D": {"UnlockIndex": 2},
                                "301_E": {"UnlockIndex": 1}, "302_F": {"UnlockIndex": 2},
                                "10001_Duel": {"Multiplayer": true}})");
        // Tobb has no condition and counts as unlocked from the start; Frell needs level 101,
        // which is A.
        WriteInfo("Zubbles", R"({"0_Tobb": {"Name": "Tobb"}, "1_Frell": {"Name": "Frell", "UnlockLevel": 101}})");
        WriteInfo("Achievements", R"({"1_First": {}, "18_Friend": {}, "19_Gang": {}})");
        WriteInfo("Languages", R"({"0_en": {"Name": "English"}, "1_fr": {"Name": "Français"}})");
    }
    /// Init, the loading poll until done, then OnLoadComplete, as the platform
    /// delegate runs them.
    void Start(OZZubbleGame& game)
    {
        game.Init();
        bool loaded = false;
        // The second function does the work, one step and one loading poll, and the first reads
        // the flag it sets. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(oztest::Eventually([&] { return loaded; },
                                       [&] {
                                           Step();
                                           loaded = game.UpdateLoading();
                                       },
                                       std::chrono::microseconds(0)));
        ASSERT_EQ(game.GetLoadState(), OZGame::Loaded);
        // Comes after the check for Loaded, as it builds on everything the loading has made.
        game.OnLoadComplete();
    }
    std::string Documents() const { return gPlatformSettings.mDocumentsFolder; }
    // Looked up at each use, since selecting a slot makes the records again and a kept pointer
    // would belong to the old ones.
    OZLevelInfo* Level(const char* name) { return gpLevelInfoMgr->FindInfo(name); }

    OZFakeAnalyticsClient mAnalytics;
    oztest::Log mScreenLog;
    oztest::LogCapture mLog;
};

TEST_F(OZZubbleGameTest, AFreshInstallStartsTheMenusWithEveryManagerLoaded)
{
    CopyBundleInfos();
    {
        // The inner scope destroys the game before the last two checks. Shutdown clears the
        // managers' globals, while those of the game itself are checked after its destructor.
        TestZubbleGame game(mScreenLog);
        Start(game);
        // Load state 1: the collection save was written with its defaults.
        EXPECT_FALSE(oztest::ReadFile(Documents() + "ZubbleData.ozbin").empty());
        ASSERT_NE(gpZubbleInfoMgr, nullptr);
        EXPECT_EQ(gpZubbleInfoMgr->GetUnlockedIds().Size(), 0u);
        // The zubble that is free from the start is counted, but it is not in the list of unlocked
        // ids, which is still empty here.
        EXPECT_EQ(gpZubbleInfoMgr->CountUnlocked(), 1);
        // The game's enumerations, classes and data.
        ASSERT_NE(gpEnumRegistry, nullptr);
        EXPECT_EQ(gpEnumRegistry->GetValue("ZoneBhv", "None"), -1);
        EXPECT_EQ(gpEnumRegistry->GetValue("EaseCurve", "Bounce"), 10) << "after the engine's";
        EXPECT_NE(gpValueTypeFactory->FindCreator(OZClassKeyOf<OZShape>()), nullptr);
        EXPECT_NE(game.GetSceneFactory()->FindCreator(OZHashKey("OZLevelScene")), nullptr);
        EXPECT_NE(game.GetActorFactory()->FindCreator(OZHashKey("OZZubbleSceneActor")), nullptr);
        EXPECT_EQ(OZScene::GetSceneClassName(), "OZLevelScene");
        EXPECT_EQ(OZScene::GetSceneActorClassName(), "OZZubbleSceneActor");
        ASSERT_NE(gpShapeInfoMgr, nullptr);
        ASSERT_NE(gpShapeInfoMgr->FindInfo("Triangle"), nullptr);
        EXPECT_NE(gpShapeInfoMgr->FindInfo("Triangle")->GetShape(), nullptr);
        EXPECT_NE(gpLangInfoMgr->FindInfo("de"), nullptr);
        EXPECT_NE(gpTipInfoMgr->FindLocalizedTip("Launch"), nullptr);
        EXPECT_GT(gpSpinInfoMgr->GetInfos().Size(), 0u);
        EXPECT_NE(gpAchievementMgr->FindInfoById(18), nullptr);
        EXPECT_NE(gpActorMgr, nullptr) << "the actor infos of \"Actors\"";
        EXPECT_NE(gpActorMgr->FindInfo("Crate"), nullptr);
        ASSERT_NE(gpTextureCache, nullptr);
        // The cast fails for any other kind of decode info, so this shows that the png decoder
        // works with the game's own.
        EXPECT_NE(dynamic_cast<const OZZubblePNGDecodeInfo*>(gpTextureCache->FindImageDecoder("png")->GetDecodeInfo()),
                  nullptr);
        // Three slots, slot 0 current, its records loaded.
        ASSERT_NE(game.GetPlayer(2), nullptr);
        EXPECT_EQ(game.GetPlayer(3), nullptr);
        EXPECT_EQ(game.GetCurrentPlayer(), game.GetPlayer(0));
        EXPECT_EQ(gpCurrentPlayerInfo, game.GetPlayer(0));
        ASSERT_NE(gpWorldMgr, nullptr);
        EXPECT_EQ(gpWorldMgr->GetInfos().Size(), 5u);
        EXPECT_NE(Level("W1Speed"), nullptr);
        EXPECT_EQ(gpPlatformServices->GetReviewDelegate(), static_cast<OZSocialMgr::Delegate*>(&game));
        // The menus run once loading is done, and the start is reported.
        ASSERT_NE(gpMenuMode, nullptr);
        ASSERT_NE(gpLevelMode, nullptr);
        // A number names a mode directly, while NoRequest gives the one that is running.
        EXPECT_EQ(game.GetGameMode(1), gpLevelMode);
        EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
        bool reported = false;
        // The list is searched, not read at a fixed place, because the start may report other
        // things as well.
        for (const OZFakeAnalyticsClient::Call& call : mAnalytics.mCalls) {
            if (call.mKind == "event" && call.mName == "GameStartWithOtherAudio") {
                reported = true;
                ASSERT_EQ(call.mParameters.Size(), 1u);
                EXPECT_EQ(call.mParameters[0].first, "Value");
                EXPECT_EQ(call.mParameters[0].second, OZAnalyticsValue::MakeString("False"));
            }
        }
        EXPECT_TRUE(reported);
        EXPECT_EQ(game.GetGameTitle(), "Zubble!");
        ASSERT_NE(game.GetLanguageInfo(), nullptr);
        EXPECT_EQ(game.GetLanguageInfo()->GetKey(), "en");
        // A few whole frames show that the menus can update and draw with everything loaded.
        for (int frame = 0; frame < 4; ++frame) {
            Step();
            game.Update();
            game.Draw();
        }
        game.Shutdown();
        // Everything the game made is gone, and its globals with it.
        EXPECT_EQ(gpZubbleInfoMgr, nullptr);
        EXPECT_EQ(gpLangInfoMgr, nullptr);
        EXPECT_EQ(gpShapeInfoMgr, nullptr);
        EXPECT_EQ(gpTipInfoMgr, nullptr);
        EXPECT_EQ(gpSpinInfoMgr, nullptr);
        EXPECT_EQ(gpAchievementMgr, nullptr);
        EXPECT_EQ(gpLevelInfoMgr, nullptr);
        EXPECT_EQ(gpWorldMgr, nullptr);
        EXPECT_EQ(gpZubblePlayer, nullptr);
        EXPECT_EQ(gpCurrentPlayerInfo, nullptr);
        EXPECT_EQ(gpMenuMode, nullptr);
        EXPECT_EQ(gpLevelMode, nullptr);
        EXPECT_EQ(gpActorMgr, nullptr);
    }
    EXPECT_EQ(gpZubbleGame, nullptr);
    EXPECT_EQ(gpGame, nullptr);
}

TEST_F(OZZubbleGameTest, TheGameInstallsItsHooksAtItsStartAndLeavesNoneBehindAtItsEnd)
{
    WriteSmallGame();
    // Starts from a state without hooks, so any found below was installed by this game.
    OZRemoveGameHooks();
    {
        TestZubbleGame game(mScreenLog);
        Start(game);
        EXPECT_NE(OZZubbleHooks::sSetHidden, nullptr);
        EXPECT_NE(OZZubbleHooks::sCanTakeHit, nullptr);
        EXPECT_EQ(OZBreakableActor::GetPieceRelease(), &OZSpawnerActor::ReleasePiece);
        EXPECT_NE(OZCheckpointActor::GetHooks().mShowPipeExitEffect, nullptr);
        EXPECT_NE(OZPickupActor::GetZubbleHealth().mHeal, nullptr);
        EXPECT_EQ(OZLevelPreviewMode::GetScreenCreator(), &OZLevelPreview::Make);
        EXPECT_EQ(OZLevelPlayMode::GetHUDCreator(), &OZLevelHUD::Make);
        game.Shutdown();
    }
    // Read after the game is destroyed, so this covers what Shutdown and the destructor leave
    // behind together.
    EXPECT_EQ(OZZubbleHooks::sSetHidden, nullptr);
    EXPECT_EQ(OZZubbleHooks::sCanTakeHit, nullptr);
    EXPECT_EQ(OZBreakableActor::GetPieceRelease(), nullptr);
    EXPECT_EQ(OZBreakableActor::GetBlastReader(), nullptr);
    EXPECT_EQ(OZCheckpointActor::GetHooks().mSetBombFuse, nullptr);
    EXPECT_EQ(OZCheckpointActor::GetHooks().mShowPipeExitEffect, nullptr);
    EXPECT_EQ(OZPickupActor::GetZubbleHealth().mHeal, nullptr);
    EXPECT_EQ(OZLevelPreviewMode::GetScreenCreator(), nullptr);
    EXPECT_EQ(OZLevelPlayMode::GetHUDCreator(), nullptr);
}

TEST_F(OZZubbleGameTest, EachSlotSeesItsOwnLevelProgress)
{
    WriteSmallGame();
    TestZubbleGame game(mScreenLog);
    Start(game);
    // The pass is saved to the slot's file, but the score set below is not. After a switch away
    // and back, the pass must return and the score must be 0.
    Level("A")->SetLevelPassed(true);
    Level("A")->SaveProgress();
    // Held only by this slot's records in memory: records made again never see it.
    Level("A")->SetBestScore(777);

    game.SelectPlayer(1);
    EXPECT_EQ(game.GetCurrentPlayer(), game.GetPlayer(1));
    EXPECT_EQ(gpCurrentPlayerInfo, game.GetPlayer(1));
    EXPECT_EQ(Level("A")->GetBestScore(), 0u) << "the records are made again";
    // Slot 1 has no progress of its own, and slot 0's must not show through.
    EXPECT_FALSE(Level("A")->IsLevelPassed());
    game.SelectPlayer(0);
    EXPECT_TRUE(Level("A")->IsLevelPassed());
    EXPECT_EQ(Level("A")->GetBestScore(), 0u) << "read from the slot's saved progress";
    game.SelectPlayer(7);
    EXPECT_EQ(game.GetCurrentPlayer(), game.GetPlayer(0)) << "a slot that does not exist is refused";
    EXPECT_TRUE(mLog.Contains("no player slot 7"));
    game.Shutdown();
}

TEST_F(OZZubbleGameTest, AResetErasesTheSlotAndTheSharedCollection)
{
    WriteSmallGame();
    TestZubbleGame game(mScreenLog);
    Start(game);
    Level("A")->SetLevelPassed(true);
    Level("A")->SaveProgress();
    // A has been passed and its number, 101, is Frell's condition, so the count goes from 1 to 2.
    gpZubbleInfoMgr->UnlockEarned(true);
    ASSERT_EQ(gpZubbleInfoMgr->CountUnlocked(), 2);
    game.GetPlayer(1)->SetDifficulty(3);
    // Held only by the current records in memory: it stays as long as they do.
    Level("A")->SetBestScore(777);

    // Not the current slot: its records stay, the collection starts again.
    OZZubblePlayer* fresh = game.ResetPlayer(1);
    ASSERT_NE(fresh, nullptr);
    // The slot holds a new object after a reset, so pointers to the old player must not be used
    // any more.
    EXPECT_EQ(game.GetPlayer(1), fresh);
    // The old profile's memory copy outlives its files: a new one reads nothing.
    EXPECT_EQ(fresh->GetDifficulty(), 0) << "a new profile";
    EXPECT_FALSE(fresh->IsSaved()) << "a new profile without a file";
    EXPECT_TRUE(oztest::ReadFile(Documents() + "Player1/PlayerData.ozbin").empty());
    EXPECT_EQ(Level("A")->GetBestScore(), 777u) << "the current slot's records stay";
    EXPECT_TRUE(Level("A")->IsLevelPassed());
    EXPECT_EQ(game.GetCurrentPlayer(), game.GetPlayer(0));
    // The collection is shared by the slots, so resetting slot 1 also takes away Frell, earned in
    // slot 0, although A stays passed there.
    EXPECT_EQ(gpZubbleInfoMgr->CountUnlocked(), 1);
    EXPECT_EQ(gpZubbleInfoMgr->GetUnlockedIds().Size(), 0u);
    EXPECT_NE(gpZubbleInfoMgr->FindInfo("Frell"), nullptr) << "loaded again from \"Zubbles\"";

    // The current slot: selected again, without its progress.
    game.GetPlayer(0)->SetDifficulty(2);
    // Resetting the current slot has to move the current player and its global to the new object
    // as well, and make the level records again, which is why A is no longer passed.
    OZZubblePlayer* zero = game.ResetPlayer(0);
    EXPECT_EQ(game.GetCurrentPlayer(), zero);
    EXPECT_EQ(gpCurrentPlayerInfo, zero);
    EXPECT_EQ(zero->GetDifficulty(), 0);
    EXPECT_FALSE(Level("A")->IsLevelPassed());
    EXPECT_EQ(game.ResetPlayer(3), nullptr);
    game.Shutdown();
}

TEST_F(OZZubbleGameTest, ARecreatedSlotReadsItsFilesAgain)
{
    WriteSmallGame();
    TestZubbleGame game(mScreenLog);
    Start(game);
    {
        // The files change underneath, as a restore from the cloud does.
        OZZubblePlayer other(0);
        other.SetDifficulty(3);
        other.SetWorldUnlocked(2);
    }
    // The copy in memory does not notice the changed files; only making the slot again reads them.
    EXPECT_EQ(game.GetCurrentPlayer()->GetDifficulty(), 0);
    OZZubblePlayer* again = game.RecreatePlayer(0);
    EXPECT_EQ(game.GetCurrentPlayer(), again);
    EXPECT_EQ(again->GetDifficulty(), 3);
    EXPECT_TRUE(again->IsWorldUnlocked(2));
    OZZubblePlayer* two = game.RecreatePlayer(2);
    EXPECT_EQ(game.GetPlayer(2), two);
    EXPECT_EQ(game.GetCurrentPlayer(), again) << "another slot stays unselected";
    game.Shutdown();
}

TEST_F(OZZubbleGameTest, TheReviewPromptIsDueOnceWorldTwoIsOpenAndOnlyOnce)
{
    WriteSmallGame();
    TestZubbleGame game(mScreenLog);
    Start(game);
    EXPECT_FALSE(game.IsReviewPromptDue()) << "only world 1 is open";
    game.GetCurrentPlayer()->SetWorldUnlocked(2);
    EXPECT_TRUE(game.IsReviewPromptDue());
    // The request comes back to the game as the review delegate, which makes the recorded dialog;
    // its "show" is the entry expected below.
    gpPlatformServices->ShowReviewIfDue(false);
    EXPECT_EQ(mScreenLog, oztest::Log({"review:show"}));
    EXPECT_TRUE(game.GetCurrentPlayer()->IsReviewDialogShown());
    EXPECT_FALSE(game.IsReviewPromptDue()) << "asked once, whatever the answer";
    gpPlatformServices->ShowReviewIfDue(false);
    // Still the one entry from before: the second request showed nothing.
    EXPECT_EQ(mScreenLog.size(), 1u);
    game.SelectPlayer(1);
    game.GetCurrentPlayer()->SetWorldUnlocked(2);
    EXPECT_TRUE(game.IsReviewPromptDue()) << "each slot is asked once";
    game.Shutdown();
}

TEST_F(OZZubbleGameTest, DifficultyGivesHitPointsAndChaseSpeed)
{
    // The static getters must work before any game exists, and give the same values as difficulty
    // 0.
    EXPECT_EQ(OZZubbleGame::GetMaxHealth(), 3) << "no player";
    EXPECT_EQ(OZZubbleGame::GetChaseSpeedScale(), 1.0f);
    WriteSmallGame();
    TestZubbleGame game(mScreenLog);
    Start(game);
    // Only two values stand out: 1 halves the chase speed and 3 leaves a single hit point. 7 is no
    // known difficulty and gets the defaults.
    const struct {
        int mDifficulty;
        int mHealth;
        float mChase;
    } cases[] = {{0, 3, 1.0f}, {1, 3, 0.5f}, {2, 3, 1.0f}, {3, 1, 1.0f}, {7, 3, 1.0f}};
    for (const auto& c : cases) {
        game.GetCurrentPlayer()->SetDifficulty(c.mDifficulty);
        EXPECT_EQ(OZZubbleGame::GetMaxHealth(), c.mHealth) << c.mDifficulty;
        EXPECT_EQ(OZZubbleGame::GetChaseSpeedScale(), c.mChase) << c.mDifficulty;
    }
    game.Shutdown();
}

TEST_F(OZZubbleGameTest, TheDebugMenusGameItems)
{
    WriteSmallGame();
    TestZubbleGame game(mScreenLog);
    Start(game);
    EXPECT_EQ(game.GetDebugCategoryName(), "Game");
    EXPECT_EQ(game.GetDebugItemCount(), 10);
    // The game's menu: "System", then these rows as "Game".
    std::unique_ptr<OZDebugMenu> menu(game.CreateDebugMenu());
    ASSERT_EQ(menu->GetCategoryNames().Size(), 2u);
    EXPECT_EQ(menu->GetCategoryNames()[1], "Game");
    EXPECT_EQ(game.GetDebugItemName(0), "Finish Level");
    EXPECT_EQ(game.GetDebugItemName(9), "Show Too Hard");
    // The rows run from 0 to 9, so 10 and -1 are the nearest values outside. They give an empty
    // name, and pressing such a row returns false.
    EXPECT_EQ(game.GetDebugItemName(10), "");
    EXPECT_EQ(game.GetDebugItemName(-1), "");
    EXPECT_FALSE(game.OnDebugItemPressed(10));

    // Outside a level: "Finish Level" closes but does nothing, the report stays open.
    EXPECT_TRUE(game.OnDebugItemPressed(0));
    EXPECT_FALSE(gpLevelMode->IsPlayerFinished(0));
    EXPECT_FALSE(game.OnDebugItemPressed(2));

    // Opens the levels of the active worlds: D in world 2 can be played, F in the inactive world 3
    // cannot.
    EXPECT_TRUE(game.OnDebugItemPressed(1));
    EXPECT_TRUE(game.GetCurrentPlayer()->IsWorldUnlocked(2));
    EXPECT_FALSE(game.GetCurrentPlayer()->IsWorldUnlocked(3)) << "an inactive world stays locked";
    EXPECT_FALSE(Level("D")->IsLocked());
    EXPECT_TRUE(Level("F")->IsLocked());
    EXPECT_FALSE(oztest::ReadFile(Documents() + "Player0/D.ozbin").empty()) << "and saved";

    EXPECT_TRUE(game.OnDebugItemPressed(6));
    EXPECT_TRUE(static_cast<OZAchievementInfo*>(gpAchievementMgr->FindInfoById(19))->IsUnlocked());
    EXPECT_TRUE(game.OnDebugItemPressed(7));
    EXPECT_TRUE(game.OnDebugItemPressed(8));
    EXPECT_EQ(mScreenLog, oztest::Log({"skip:show"}));
    EXPECT_TRUE(game.OnDebugItemPressed(9)) << "the too-hard dialog";
    // This dialog is not one of the recorded ones, so the missing log message is the sign that it
    // could be shown.
    EXPECT_FALSE(mLog.Contains("too-hard dialog cannot be shown"));

    // "Launch Speed Level 1" picks the level and switches to the level mode.
    EXPECT_TRUE(game.OnDebugItemPressed(3));
    EXPECT_EQ(gpLevelMode->GetSceneFileName(), "W1Speed");
    // The menus leave once the title screen's dismissal has ended.
    for (int frame = 0; frame < 200 && game.GetGameMode(OZGameModeMgr::NoRequest) != gpLevelMode; ++frame) {
        Step();
        game.Update();
    }
    ASSERT_EQ(game.GetGameMode(OZGameModeMgr::NoRequest), gpLevelMode);
    // The same row as before, now inside a level, where it does finish the player.
    EXPECT_TRUE(game.OnDebugItemPressed(0));
    EXPECT_TRUE(gpLevelMode->IsPlayerFinished(0));
    EXPECT_FALSE(game.OnDebugItemPressed(2));
    EXPECT_TRUE(game.OnDebugItemPressed(5));
    EXPECT_EQ(gpLevelMode->GetSceneFileName(), "W3Bash");

    // Level play hands the menus back with world select to enter.
    gpMenuMode->ReturnToWorldSelect();
    // The result screen's dismissal (its wipe) ends before the menus start.
    for (int frame = 0; frame < 256 && game.GetGameMode(OZGameModeMgr::NoRequest) != gpMenuMode; ++frame) {
        Step();
        game.Update();
    }
    EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
    // The choice made before the switch must survive until the menus run.
    EXPECT_EQ(gpMenuMode->GetChildModeToEnter(), OZMenuMode::WorldSelect);
    game.Shutdown();
}

TEST_F(OZZubbleGameTest, TheSignInAtLoadCompletionMarksTheAchievementsAlreadyReported)
{
    WriteSmallGame();
    OZFakeGameService service;
    // Stored by the name part of "19_Gang", so number 19 should come out unlocked and 18 should
    // not.
    service.mStoredAchievements.Append("Gang");
    // Set before the game is made, because the sign-in already happens while Start runs.
    mBackends.mpGameService = &service;
    TestZubbleGame game(mScreenLog);
    Start(game);
    EXPECT_EQ(service.mAuthentications, 1) << "the game enables the sign-in";
    // The stored achievements are loaded in the frames after the sign-in, so a few have to pass.
    for (int frame = 0; frame < 4; ++frame) {
        Step();
        game.Update();
    }
    EXPECT_EQ(service.mLoads, 1);
    EXPECT_TRUE(static_cast<OZAchievementInfo*>(gpAchievementMgr->FindInfoById(19))->IsUnlocked());
    EXPECT_FALSE(static_cast<OZAchievementInfo*>(gpAchievementMgr->FindInfoById(18))->IsUnlocked());
    game.Shutdown();
    // The service is a local of this test, so the backends must not keep pointing to it.
    mBackends.mpGameService = nullptr;
}

TEST_F(OZZubbleGameTest, TheLanguageRecordFallsBackToEnglish)
{
    WriteSmallGame();
    // The two languages lack opposite things: German gets strings but has no record in the small
    // game, while French has a record but loses its strings.
    oztest::WriteFile(mDir / "Data/Strings/de/StringTable.json", R"({"Ok": "OK"})");
    fs::remove_all(mDir / "Data/Strings/fr"); // the bundle's French table is not in this copy
    TestZubbleGame game(mScreenLog);
    Start(game);
    // A language without strings is refused as a whole and English becomes the language. German
    // below stays the language, and only its record falls back.
    game.SetLanguage("fr");
    EXPECT_EQ(game.GetLanguage(), "en") << "no French strings";
    game.SetLanguage("de");
    ASSERT_EQ(game.GetLanguage(), "de");
    ASSERT_NE(game.GetLanguageInfo(), nullptr);
    EXPECT_EQ(game.GetLanguageInfo()->GetKey(), "en") << "no German record";
    // Written after the game has loaded its own records, so only the manager made below reads this
    // file.
    WriteInfo("Languages", R"({"0_ru": {}})");
    {
        OZLangInfoMgr russianOnly;
        russianOnly.LoadFile("Languages");
        // Puts the other manager in the global's place for this block only. It is declared after
        // that manager, so the global is restored before the manager is destroyed and the game
        // shuts down with its own.
        oztest::ScopedGlobal<OZLangInfoMgr> setLanguages{gpLangInfoMgr, &russianOnly};
        // With neither a German nor an English record there is nothing to fall back on, and
        // callers get null.
        EXPECT_EQ(game.GetLanguageInfo(), nullptr);
    }
    game.Shutdown();
}

} // namespace
