// The chest game on the running game: entered as menu child mode 4, its chests
// tapped through the input manager, the turn's outcome from the process's
// seeded rand(), the unlock and the play count in the collection save, the
// steps timed to the lobby loop's bars, and the reward's buttons.

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZImageButton.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZSpinScreen.h"
#include "Game/Menus/OZWinZubblesMode.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <json/json.h>

#include <cstdlib>

namespace {

// Plays turns of the chest game whose results are known in advance. WinningChestFor() repeats the
// draws of a tap for a seed, a test searches for a seed with the result it wants, seeds rand()
// again and taps, and the screen must then draw the same numbers. Enter() has to come first, after
// Start(), because chests accept a tap only once they take input. The outcome is read right after
// the tap, while the reward, the spilled pieces and the next turn are awaited frame by frame.
class OZSpinScreenTest : public oztest::FrontEndTest {
protected:
    // Looked up afresh at each call, since leaving the chest game deletes the screen. Gives null
    // without a menu mode or child mode, or when the child shows another screen, so tests can also
    // use it to check that the screen is gone.
    OZSpinScreen* Spin() const
    {
        OZGameMode* child = gpMenuMode != nullptr ? gpMenuMode->GetChildMode() : nullptr;
        return child != nullptr ? dynamic_cast<OZSpinScreen*>(child->GetScreen()) : nullptr;
    }
    OZView* View(const char* name) const
    {
        return Spin() != nullptr && Spin()->GetRootView() != nullptr ? Spin()->GetRootView()->FindChildByName(name)
                                                                     : nullptr;
    }
    /// From the title into the chest game, until its chests take taps.
    void Enter()
    {
        gpMenuMode->SetChildMode(OZMenuMode::ChestGame);
        ASSERT_TRUE(FramesUntil([&] { return Spin() != nullptr && Spin()->IsPresented(); }));
        ASSERT_TRUE(FramesUntil([&] { return Spin()->ChestsTakeInput(); }));
    }
    /// Frames for the seconds (1/64 s each).
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 64.0f + 0.5f)); }
    // The name of the texture a chest shows, which tells an open chest from a closed one. Empty
    // when the chest, its image or the texture is missing.
    static std::string ImageOf(OZImageButton* chest)
    {
        OZImageView* image = chest != nullptr ? chest->GetImageView() : nullptr;
        return image != nullptr && image->GetTexture() != nullptr ? std::string(image->GetTexture()->GetName())
                                                                  : std::string();
    }
    // Reads the save from disk, so the checks show what a tap has stored and not just what the
    // manager holds.
    Json::Value CollectionSave() const
    {
        Json::Value root;
        gpFileMgr->LoadJson(gpZubbleInfoMgr->GetSavePath(), root);
        return root;
    }
    /// The draws a tap makes after srand(seed): the locked pick (when any is
    /// locked) and the winning chest.
    static int WinningChestFor(unsigned seed, bool anyLocked)
    {
        // Reseeds the shared generator and leaves it advanced, so a caller has to call srand again
        // right before the tap it wants to predict.
        std::srand(seed);
        if (anyLocked) {
            // The value is thrown away; only its place in the sequence counts. With nothing locked
            // the tap skips this draw, and the first number decides the chest instead of the
            // second.
            std::rand();
        }
        return std::rand() % 3;
    }
    static bool AnyLocked()
    {
        for (const OZZubbleInfo* info : gpZubbleInfoMgr->GetInfos()) {
            if (info->IsLocked()) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(OZSpinScreenTest, ATapDrawsTheWinningChestAfterItAndSavesThePlayAndTheUnlock)
{
    Start();
    Enter();
    ASSERT_EQ(gpZubbleInfoMgr->CountUnlocked(), 1);
    int played = 0;
    // Seeds that give a win and a loss for a tap on the middle chest.
    unsigned winSeed = 0;
    unsigned lossSeed = 0;
    for (unsigned seed = 1; seed < 100 && (winSeed == 0 || lossSeed == 0); ++seed) {
        // Picks which of the two results this seed can serve, and the first fit is kept. 0 can
        // mean "not found yet" because the search starts at 1.
        unsigned& found = WinningChestFor(seed, true) == 1 ? winSeed : lossSeed;
        if (found == 0) {
            found = seed;
        }
    }
    ASSERT_NE(winSeed, 0u);
    ASSERT_NE(lossSeed, 0u);
    // The loss comes first: it leaves the count at 1, and the win then raises it to 2.
    const struct {
        unsigned seed;
        int outcome;
        int unlocked;
    } cases[] = {{lossSeed, OZSpinScreen::Loss, 1}, {winSeed, OZSpinScreen::Won, 2}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.seed);
        std::srand(entry.seed);
        Tap(Spin()->GetChest(1));
        ++played;
        EXPECT_FALSE(Spin()->ChestsTakeInput()) << "one tap per turn";
        EXPECT_EQ(Spin()->GetTappedChest(), 1);
        // The prediction reseeds rand(), so it is asked for only after the tap has made its draws.
        EXPECT_EQ(Spin()->GetWinningChest(), WinningChestFor(entry.seed, true));
        EXPECT_EQ(Spin()->GetOutcome(), entry.outcome);
        ASSERT_NE(Spin()->GetPrize(), nullptr);
        EXPECT_EQ(gpZubbleInfoMgr->CountUnlocked(), entry.unlocked);
        // A loss names a prize too, but that one stays locked; a win has already unlocked it by
        // now.
        EXPECT_EQ(Spin()->GetPrize()->IsLocked(), entry.outcome != OZSpinScreen::Won);
        const Json::Value save = CollectionSave();
        EXPECT_EQ(save["ChestGamePlays"].asInt(), played) << "saved at the tap";
        bool listed = false;
        // The saved list must hold the prize's id after a win and must not after a loss.
        for (const Json::Value& id : save["ZubbleList"]) {
            listed = listed || id.asInt() == Spin()->GetPrize()->GetId();
        }
        EXPECT_EQ(listed, entry.outcome == OZSpinScreen::Won);
        if (entry.outcome == OZSpinScreen::Won) {
            // The reward is up after the opening; its back button closes the gates for a new turn.
            ASSERT_TRUE(FramesUntil([&] { return Spin()->IsRewardShown(); }));
            ASSERT_TRUE(FramesUntil([&] { return View("RewardBackButton")->GetEnabledFlag(); }));
            Frames(40);
            Tap(View("RewardBackButton"));
            EXPECT_FALSE(Spin()->IsRewardShown());
        }
        // The gates close and open again before the next turn (up to 12 s after a loss).
        ASSERT_TRUE(FramesUntil([&] { return Spin()->ChestsTakeInput(); }) ||
                    FramesUntil([&] { return Spin()->ChestsTakeInput(); }))
            << "the next turn";
        EXPECT_EQ(Spin()->GetPieceCount(), 0u) << "the spilled pieces are gone by the next turn";
    }
}

TEST_F(OZSpinScreenTest, WithEveryZubbleOwnedAWinShowsAnOwnedOneAndUnlocksNothing)
{
    Start();
    for (const OZZubbleInfo* info : gpZubbleInfoMgr->GetInfos()) {
        // Unlocks the whole collection before the screen is entered, so a win has nothing left to
        // give.
        if (info->IsLocked()) {
            gpZubbleInfoMgr->AppendUnlockedId(info->GetId());
        }
    }
    ASSERT_FALSE(AnyLocked());
    const int unlocked = gpZubbleInfoMgr->CountUnlocked();
    const int earned = gpZubbleInfoMgr->GetEarnedUnlockCount();
    Enter();
    for (unsigned seed = 1; seed < 40; ++seed) {
        // False, as nothing is locked: the tap draws only once. Seeds where chest 0 does not win
        // are passed over.
        if (WinningChestFor(seed, false) != 0) {
            continue;
        }
        SCOPED_TRACE(seed);
        std::srand(seed);
        Spin()->OnChestTapped(0);
        EXPECT_EQ(Spin()->GetOutcome(), OZSpinScreen::WonButNoZubblesLeft);
        ASSERT_NE(Spin()->GetPrize(), nullptr);
        EXPECT_NE(Spin()->GetPrize(), gpZubbleInfoMgr->GetInfos()[0]) << "never the first record";
        // Neither count may move: the prize is only shown again.
        EXPECT_EQ(gpZubbleInfoMgr->CountUnlocked(), unlocked);
        EXPECT_EQ(gpZubbleInfoMgr->GetEarnedUnlockCount(), earned);
        ASSERT_TRUE(FramesUntil([&] { return Spin()->IsRewardShown(); }));
        const OZView* label = View("RewardLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(dynamic_cast<OZLabel*>(label->GetChildren()[0])->GetText(),
                  std::string(Spin()->GetPrize()->GetName()) + " again!");
        // One winning turn is enough, so the search ends here.
        break;
    }
}

TEST_F(OZSpinScreenTest, TheBuildUpAndTheOpeningWaitForTheNextBarOfTheLobbyLoop)
{
    Start();
    Enter();
    EXPECT_EQ(Spin()->GetLoopName(), "SpinLobby");
    // Takes seed 2 when seed 1 would make chest 2 win. The prediction runs before srand is called
    // with its result, so its own reseeding does not matter. The result is still read below, as
    // the timing holds for a win and a loss alike.
    std::srand(WinningChestFor(1, true) == 2 ? 2 : 1);
    // Fixes the position within the bar; the wait for the next bar depends on it.
    Spin()->SetLobbyTimer(0.5f);
    Spin()->OnChestTapped(2);
    const bool won = Spin()->GetOutcome() == OZSpinScreen::Won;
    // 1.9672132 - fmod(0.578, 1.9672132) = 1.3892132 s to the build-up, 2.028 s more to the opening.
    Seconds(1.375f);
    EXPECT_EQ(Spin()->GetLoopName(), "SpinLobby");
    Seconds(0.03125f);
    EXPECT_EQ(Spin()->GetLoopName(), won ? "SpinBuildUp" : "SpinBuildLose");
    EXPECT_EQ(Spin()->GetLobbyTimer(), -1.0f);
    // 128 more frames end at 3.406 s, before the opening at about 3.417 s; the four frames that
    // follow pass it and reach 3.469 s.
    Seconds(2.0f);
    EXPECT_NE(ImageOf(Spin()->GetChest(2)), "ChestOpen");
    Seconds(0.0625f);
    EXPECT_EQ(ImageOf(Spin()->GetChest(2)), "ChestOpen");
}

TEST_F(OZSpinScreenTest, ClosingTheRewardEarlyNeverStartsTheWinLoopAndLeavingStopsTheLoop)
{
    Start();
    Enter();
    unsigned seed = 1;
    // Searches for a seed that makes chest 0, the one tapped below, the winner.
    while (WinningChestFor(seed, true) != 0) {
        ++seed;
    }
    std::srand(seed);
    Spin()->OnChestTapped(0);
    ASSERT_EQ(Spin()->GetOutcome(), OZSpinScreen::Won);
    EXPECT_TRUE(Spin()->IsWinMusicPending());
    ASSERT_TRUE(FramesUntil([&] { return View("RewardChooseZubbleButton")->GetEnabledFlag(); }));
    Frames(40);
    // Fetched before the tap, because choosing the prize leaves the chest game and the screen
    // cannot be asked afterwards.
    const OZZubbleInfo* prize = Spin()->GetPrize();
    Tap(View("RewardChooseZubbleButton"));
    // The screen may already be gone at this point, which also counts as no music pending.
    EXPECT_FALSE(Spin() != nullptr && Spin()->IsWinMusicPending());
    EXPECT_EQ(gpZubblePlayer->GetZubbleIndex(), prize->GetId()) << "the prize is player one's zubble";
    EXPECT_EQ(OZGetPlayerZubbleInfo(0), prize);
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::Title; })) << "back where it came from";
    EXPECT_EQ(Spin(), nullptr) << "the mode deleted its screen";
}

TEST_F(OZSpinScreenTest, AHeadToHeadVisitKeepsTheWonZubbleOffPlayerOne)
{
    Start();
    // Has to be set before Enter(): the screen takes the value over for this visit and puts the
    // shared flag back to true.
    OZSpinScreen::sApplyWonZubble = false;
    Enter();
    EXPECT_FALSE(Spin()->AppliesWonZubble());
    EXPECT_TRUE(OZSpinScreen::sApplyWonZubble) << "set back for the next visit";
    unsigned seed = 1;
    while (WinningChestFor(seed, true) != 1) {
        ++seed;
    }
    std::srand(seed);
    Spin()->OnChestTapped(1);
    ASSERT_TRUE(FramesUntil([&] { return View("RewardChooseZubbleButton")->GetEnabledFlag(); }));
    Frames(40);
    Tap(View("RewardChooseZubbleButton"));
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::Title; }));
    // The prize was chosen just as in the test above, yet player one keeps the zubble of index 0.
    EXPECT_EQ(gpZubblePlayer->GetZubbleIndex(), 0);
}

TEST_F(OZSpinScreenTest, ALossSpillsPiecesThatFallAwayAndAreDeleted)
{
    Start();
    Enter();
    unsigned seed = 1;
    // Any seed will do where chest 0, the one tapped, does not win.
    while (WinningChestFor(seed, true) == 0) {
        ++seed;
    }
    std::srand(seed);
    Spin()->OnChestTapped(0);
    ASSERT_EQ(Spin()->GetOutcome(), OZSpinScreen::Loss);
    // All four pieces must be out before the wait for zero below, which would otherwise be met
    // before the spill began.
    ASSERT_TRUE(FramesUntil([&] { return Spin()->GetPieceCount() == 4u; }));
    OZView* winning = Spin()->GetChest(Spin()->GetWinningChest());
    EXPECT_NE(winning->FindChildByName("ChestInside"), nullptr) << "the winning chest shows what it held";
    ASSERT_TRUE(FramesUntil([&] { return Spin()->GetPieceCount() == 0u; }));
    // The second wait runs only when the first gives up, which doubles the time allowed for the
    // gates to close and open.
    ASSERT_TRUE(FramesUntil([&] { return Spin()->ChestsTakeInput(); }) ||
                FramesUntil([&] { return Spin()->ChestsTakeInput(); }));
    Frames(40);
    // Leaves from the chests themselves, as a loss shows no reward with buttons of its own.
    Tap(View("BackButton"));
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::Title; }));
}

} // namespace
