/*
 * Checks the HUD that a two-player level puts up during play. Play() takes the game from choosing
 * the level through the countdown and returns the HUD, after which a test posts game messages or
 * changes the level and reads the HUD's views. Messages are posted for immediate delivery, so
 * timers and new views can be checked before any frame runs, while fades and flights need frames,
 * counted at 64 to the second. The touch view's test at the end needs no running level.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Game/Registration/OZRegisterGameClasses.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Code/Render/OZTexture.h"
#include "Game/Core/OZCoinTexture.h"
#include "Game/Core/OZCollectRecord.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Play/OZMultiHUD.h"
#include "Game/Play/OZPauseScreen.h"
#include "Game/Play/OZTouchView.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// The two-player HUD over a two-player level on the real engine: the players'
// coin labels, the fly-ups to the collecting player's coin image, the
// instructions that a touch-down hides for 4 s, the touch highlights and the
// pause button.

namespace {

// Gives null when there is no play mode, when it has no HUD, or when its HUD is of another class.
OZMultiHUD* CurrentHUD()
{
    return gpLevelPlayMode != nullptr ? dynamic_cast<OZMultiHUD*>(gpLevelPlayMode->GetHUD()) : nullptr;
}

class OZMultiHUDTest : public oztest::LevelGameTestEnv {
protected:
    OZMultiHUDTest()
    {
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
        // Set in the constructor so that it holds before Start(). Play() relies on the play mode
        // having a HUD.
        mWithHUD = true;
    }
    /// The two-player level through its countdown into play; the HUD, presented.
    OZMultiHUD* Play()
    {
        WriteScene("Test", "");
        gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo("MPMeadow"));
        EXPECT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        // 200 frames are a little over 3 s, which leaves ample room for the one-second countdown.
        // If play never begins, the loop still ends and the check on the HUD reports it.
        for (int i = 0; i < 200 && ChildModeId() != OZLevelMode::Play; ++i) {
            Frames(1);
        }
        Frames(1);
        OZMultiHUD* hud = CurrentHUD();
        EXPECT_TRUE(hud != nullptr && hud->IsPresented());
        return hud;
    }
    static void PostSubject(const OZHashKey& key, void* subject)
    {
        // Immediate delivery runs the listeners inside this call, so a caller can check their
        // effect on its next line. The subject is passed as a bare pointer and must match what the
        // listeners of that key expect, such as the zubble for TouchedDown.
        gpMessageMgr->PostMessage(key, new OZMessageData(subject), OZMessageMgr::Immediate);
    }
    /// The newest child of the HUD's root (a flight just started).
    static OZView* NewestChild(OZMultiHUD* hud) { return hud->GetRootView()->GetChildren().Back(); }
};

TEST_F(OZMultiHUDTest, EachHalfShowsItsPlayersColourInstructionsAndCoins)
{
    Start();
    OZMultiHUD* hud = Play();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->GetShowInstructions());
    // Asserted rather than expected, because the loops and the coin checks below index both
    // records.
    ASSERT_EQ(hud->GetPlayerViews().Size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const OZPlayerViewData& record = hud->GetPlayerViews()[static_cast<size_t>(i)];
        ASSERT_NE(record.mpBounds, nullptr);
        ASSERT_NE(record.mpInstructions, nullptr);
        ASSERT_NE(record.mpCoinLabel, nullptr);
        ASSERT_NE(record.mpCoinImage, nullptr);
        OZTouchView* touch = hud->GetTouchView(i);
        ASSERT_NE(touch, nullptr);
        EXPECT_EQ(touch->GetParent(), record.mpView);
        EXPECT_EQ(touch->GetPlayerIndex(), i);
        EXPECT_EQ(touch->GetColor(), OZMultiHUD::kPlayerColors[i]);
        // The highlight exists from the start but is fully transparent until it is needed.
        EXPECT_EQ(touch->GetHighlight()->GetAlpha(), 0.0f);
        // The instruction names the player's zubble, in capitals.
        const std::string text = oztest::ViewText(record.mpInstructions->FindChildByName("InstructLabel"));
        // An empty text would pass the loop below without a single comparison, so it is ruled out
        // first. The loop rejects only the letters a to z, which leaves digits, spaces and
        // punctuation free.
        EXPECT_FALSE(text.empty());
        for (char c : text) {
            EXPECT_FALSE(c >= 'a' && c <= 'z') << text;
        }
    }
    // The touch views were compared with these same constants above, so their actual values are
    // pinned separately here.
    EXPECT_EQ(OZMultiHUD::kPlayerColors[0], OZColor(33, 66, 255, 255));
    EXPECT_EQ(OZMultiHUD::kPlayerColors[1], OZColor(255, 33, 36, 255));
    // The views fade in over 0.2 s.
    Frames(20);
    for (const OZPlayerViewData& record : hud->GetPlayerViews()) {
        EXPECT_FLOAT_EQ(record.mpCoinLabel->GetAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(record.mpInstructions->GetAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(record.mpBounds->GetAlpha(), 1.0f);
    }

    // Coin counts change at once, each in its own half.
    gpLevelMode->AddCoins(1, 7);
    Frames(1);
    EXPECT_EQ(oztest::ViewText(hud->GetPlayerViews()[0].mpCoinLabel), "0");
    EXPECT_EQ(oztest::ViewText(hud->GetPlayerViews()[1].mpCoinLabel), "7");
}

TEST_F(OZMultiHUDTest, ATouchDownHidesOnlyTheTouchersInstructionsForFourSeconds)
{
    Start();
    OZMultiHUD* hud = Play();
    ASSERT_NE(hud, nullptr);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    // Asserted before GetZubble(1) is used as a subject below.
    ASSERT_EQ(scene->GetZubbleCount(), 2u);
    Frames(20);
    OZView* first = hud->GetPlayerViews()[0].mpInstructions;
    OZView* second = hud->GetPlayerViews()[1].mpInstructions;

    // The message carries the zubble, not a player index. The HUD has to work out from it whose
    // instructions to hide.
    PostSubject(OZGameMsg::TouchedDown(), scene->GetZubble(1));
    EXPECT_FLOAT_EQ(hud->GetInstructionTimer(1), 4.0f);
    EXPECT_FLOAT_EQ(hud->GetInstructionTimer(0), 0.0f);
    // 70 frames are about 1.09 s, just past the end of the fade.
    Frames(70); // the fade lasts the alpha's seconds: 1 s
    EXPECT_FLOAT_EQ(second->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(first->GetAlpha(), 1.0f) << "the other player's stay";

    // A second touch-down restarts the timer.
    Frames(64);
    PostSubject(OZGameMsg::TouchedDown(), scene->GetZubble(1));
    EXPECT_FLOAT_EQ(hud->GetInstructionTimer(1), 4.0f);
    // 248 frames are 3.875 s, so 0.125 s should be left. Had the second touch not restarted the
    // timer, it would have run out long before this point.
    Frames(4 * 64 - 8);
    EXPECT_FLOAT_EQ(second->GetAlpha(), 0.0f) << "still waiting";
    // Brings the total to 264 frames, or 4.125 s, which takes the timer past zero and lets the
    // instructions start to return.
    Frames(16);
    EXPECT_LE(hud->GetInstructionTimer(1), 0.0f);
    // 200 frames are 3.125 s, a little more than the fade back needs.
    Frames(64 * 3 + 8); // back over (1 - 0) x 3 s
    EXPECT_FLOAT_EQ(second->GetAlpha(), 1.0f);
}

TEST_F(OZMultiHUDTest, FlightsOfPlayerTwoEndOnPlayerTwosCoinImage)
{
    Start();
    OZMultiHUD* hud = Play();
    ASSERT_NE(hud, nullptr);
    const OZVector2 target = hud->GetTargetPoint(1);
    // The two targets must differ, or a flight to the wrong player's image would pass the checks
    // below.
    EXPECT_NE(target.x, hud->GetTargetPoint(0).x);
    // The baseline for every case. Each flight adds one child and must be gone again before the
    // next case starts.
    const size_t children = hud->GetRootView()->GetChildren().Size();

    struct Case {
        const char* mName;
        const OZHashKey& mKey;
        int mFrames; // to just before the flight's end
    };
    // Each kind has a flight time of its own: 38, 66 and 89 frames are about 0.59, 1.03 and 1.39
    // s.
    const Case cases[] = {
        {"coin", OZGameMsg::CoinCollected(), 38},
        {"gem", OZGameMsg::GemCollected(), 66},
        {"pickup", OZGameMsg::PickupCollected(), 89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        OZCollectRecord record;
        record.mPlayerIndex = 1;
        record.mX = 3.0f;
        record.mY = 1.0f;
        record.PostNow(c.mKey);
        // Holds before any frame has run, since PostNow has the HUD start the flight within the
        // call. That also makes the newest child the flight itself.
        ASSERT_EQ(hud->GetRootView()->GetChildren().Size(), children + 1);
        OZView* flight = NewestChild(hud);
        Frames(c.mFrames);
        // The flight is caught shortly before its end, while the view still exists, hence the
        // tolerance of 2 units.
        EXPECT_NEAR(flight->GetPosition().x, target.x, 2.0f);
        EXPECT_NEAR(flight->GetPosition().y, target.y, 2.0f);
        // Carries the flight past its end. The view is deleted there, so the flight pointer must
        // not be followed after this line.
        Frames(20);
        EXPECT_EQ(hud->GetRootView()->GetChildren().Size(), children) << "deleted at its end";
    }
}

TEST_F(OZMultiHUDTest, TheCoinFlightShowsTheBundlesCoinImage)
{
    Start();
    OZMultiHUD* hud = Play();
    ASSERT_NE(hud, nullptr);
    OZCollectRecord record;
    record.mPlayerIndex = 0;
    record.mX = 3.0f;
    record.mY = 1.0f;
    record.PostNow(OZGameMsg::CoinCollected());
    // No frame runs between the post and this lookup, so the last child is the flight. The cast
    // gives null if the coin is flown by something other than an image view.
    auto* coin = dynamic_cast<OZImageView*>(NewestChild(hud));
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(coin->GetTexture(), nullptr);
    // The coin the level's coins are drawn with, not the missing-image placeholder.
    EXPECT_EQ(std::string(coin->GetTexture()->GetName().c_str()), OZCoinTexture::kTextureName);
}

TEST_F(OZMultiHUDTest, WithoutInstructionsOnlyTheCoinsTouchViewsAndPauseButtonRemain)
{
    Start();
    OZMultiHUD* playing = Play();
    ASSERT_NE(playing, nullptr);
    // The level's own HUD goes first, so that the one built below is the HUD on screen.
    playing->Dismiss(nullptr);
    // Passing false leaves the instructions out. This HUD lives on the stack, so the test
    // dismisses it before it goes out of scope.
    OZMultiHUD hud(false);
    hud.Show();
    ASSERT_TRUE(hud.IsPresented());
    for (const OZPlayerViewData& record : hud.GetPlayerViews()) {
        // Both the record's pointers and the named views must be missing: the parts are left out
        // of the tree, not just hidden.
        EXPECT_EQ(record.mpInstructions, nullptr);
        EXPECT_EQ(record.mpBounds, nullptr);
        EXPECT_EQ(record.mpView->FindChildByName("Instructions"), nullptr);
        EXPECT_EQ(record.mpView->FindChildByName("Bounds"), nullptr);
        EXPECT_NE(record.mpCoinLabel, nullptr);
        EXPECT_NE(record.mpCoinImage, nullptr);
    }
    EXPECT_NE(hud.GetTouchView(0), nullptr);
    EXPECT_NE(hud.GetRootView()->FindChildByName("PauseButton"), nullptr);
    PostSubject(OZGameMsg::TouchedDown(), gpLevelMode->GetScene()->GetZubble(0));
    EXPECT_EQ(hud.GetInstructionTimer(0), 0.0f) << "not heard";
    hud.Dismiss(nullptr);
}

TEST_F(OZMultiHUDTest, ThePauseButtonOpensAndClosesThePauseScreenWithoutGamePaused)
{
    Start();
    OZMultiHUD* hud = Play();
    ASSERT_NE(hud, nullptr);
    int paused = 0;
    struct Counter {
        int* mCount;
        void Count(const OZCallbackData*) { ++*mCount; }
    } counter{&paused};
    // The callback holds the address of a local, so it is removed at the end of the test while
    // that local still exists. The same address identifies the listener for the removal.
    gpMessageMgr->AddListener(OZGameMsg::GamePaused(), OZMakeCallback(&counter, &Counter::Count));
    // The handler is called directly, without a tap. It works as a toggle: this call opens the
    // pause screen and the second one closes it.
    hud->OnPauseButton(nullptr);
    Frames(2);
    ASSERT_NE(OZMultiHUD::GetPauseScreen(), nullptr);
    EXPECT_TRUE(gpLevelMode->IsPaused());
    // The level is paused and yet nothing was posted, unlike in the single-player flow, where
    // opening the pause screen posts GamePaused once.
    EXPECT_EQ(paused, 0);
    auto* pause = dynamic_cast<OZPauseScreen*>(OZMultiHUD::GetPauseScreen());
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->GetReport()->IsHidden()) << "no card in a two-player level";
    hud->OnPauseButton(nullptr);
    Frames(30);
    EXPECT_EQ(OZMultiHUD::GetPauseScreen(), nullptr);
    EXPECT_FALSE(gpLevelMode->IsPaused());
    gpMessageMgr->RemoveListener(OZGameMsg::GamePaused(), &counter);
}

TEST(OZTouchViewTest, IsMadeOnlyByItsHUDAndACopyHasAHighlightOfItsOwn)
{
    // Data never names the touch view: the HUD makes it, so no creator exists.
    OZClassFactory<OZView> views(OZHashKey::Null);
    // Both the engine's and the game's view classes are registered, so the missing creator cannot
    // be put down to a registration that was not run.
    OZRegisterViewClasses(views);
    OZRegisterGameViewClasses(views);
    EXPECT_EQ(views.FindCreator(OZHashKey("OZTouchView")), nullptr);

    OZTouchView source(1, OZMultiHUD::kPlayerColors[1]);
    OZTouchView copy(source);
    EXPECT_EQ(copy.GetPlayerIndex(), 1);
    EXPECT_EQ(copy.GetColor(), OZMultiHUD::kPlayerColors[1]);
    ASSERT_NE(copy.GetHighlight(), nullptr);
    // The copy needs its own highlight, with the copy as its parent. A shared one would belong to
    // two touch views at once.
    EXPECT_NE(copy.GetHighlight(), source.GetHighlight());
    EXPECT_EQ(copy.GetHighlight()->GetParent(), &copy);
    EXPECT_EQ(copy.GetHighlight()->GetColor(), OZMultiHUD::kPlayerColors[1]);
}

} // namespace
