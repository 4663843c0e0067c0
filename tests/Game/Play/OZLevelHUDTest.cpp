/*
 * Plays a level with its HUD switched on and checks how the HUD answers game messages. Play goes
 * from the preview into play and returns the HUD; the tests then post messages, some delivered at
 * once and some queued until the next frame, and step frames of 1/64 s to let animations run out.
 * Flights, banners and tip panels are extra children of the HUD's root view, so the tests follow
 * them by comparing the number of children before and after. Gem markers lie in a layer of the
 * game instead and are counted separately.
 */
#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Render/OZMaterial.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Core/OZCollectRecord.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Play/OZLevelHUD.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The single-player HUD over a level played on the real engine with the
// bundle's data: the counters following the level statistics' messages, the
// hit points, the special-pickup slots, the fly-ups, banners and tip panels.

namespace {

// Null outside play and when the play mode has a HUD of another kind.
OZLevelHUD* CurrentHUD()
{
    return gpLevelPlayMode != nullptr ? dynamic_cast<OZLevelHUD*>(gpLevelPlayMode->GetHUD()) : nullptr;
}

// Immediate delivery runs the listeners before this returns, so a test can check the HUD on the
// next line without stepping a frame. Without a subject the message carries no payload at all. The
// subject itself stays with the caller.
void PostNow(const OZHashKey& key, void* subject = nullptr)
{
    // The message manager owns and deletes the payload.
    gpMessageMgr->PostMessage(key, subject != nullptr ? new OZMessageData(subject) : nullptr, OZMessageMgr::Immediate);
}

class OZLevelHUDTest : public oztest::LevelGameTestEnv {
protected:
    OZLevelHUDTest()
    {
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
        // Has to be set before the level is entered, since the HUD is made on the way into play.
        mWithHUD = true;
    }
    /// The level played from its preview into play on the difficulty; the HUD, presented.
    OZLevelHUD* Play(const char* levelName, int difficulty = 2)
    {
        gpZubblePlayer->SetDifficulty(difficulty);
        gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo(levelName));
        EXPECT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        Frames(1);
        BeginPlay();
        OZLevelHUD* hud = CurrentHUD();
        // An expectation does not end the function, so the result can still be null; the callers
        // assert on it.
        EXPECT_TRUE(hud != nullptr && hud->IsPresented());
        return hud;
    }
    // Only differences in this number mean anything, because the HUD's fixed views are counted
    // too.
    size_t RootChildren(OZLevelHUD* hud) const { return hud->GetRootView()->GetChildren().Size(); }
};

TEST_F(OZLevelHUDTest, TheCoinLabelCountsOneCoinPerFrameTowardTheStatisticsWithTheSoundAtMostEveryTenthSecond)
{
    Start();
    OZLevelHUD* hud = Play("W1Level1");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(oztest::ViewText(hud->GetCoinLabel()), "0");
    OZColor white;
    ASSERT_TRUE(hud->GetCoinLabel()->GetColorProperty(OZViewKey::Color(), white));
    EXPECT_EQ(white, OZColor(255, 255, 255, 255));
    EXPECT_TRUE(hud->GetWhiteTint()->IsHidden());
    EXPECT_TRUE(hud->GetDangerView()->IsHidden());
    EXPECT_EQ(hud->GetDangerView()->GetAlpha(), 0.0f);

    // AddCoins queues its message, unlike PostNow, so the target changes only in the following
    // frame.
    gpLevelMode->AddCoins(0, 20);
    Frames(1); // the queued "CoinsUpdated" arrives
    EXPECT_EQ(hud->GetCoinTarget(), 20);
    int sounds = 0;
    float lastDelay = hud->GetCoinSoundDelay();
    std::vector<int> shown;
    while (hud->GetShownCoins() != 20 && shown.size() < 40) {
        Frames(1);
        shown.push_back(hud->GetShownCoins());
        // The delay runs down between sounds and is set up again when one plays, so a rise from
        // one frame to the next counts as one sound.
        sounds += hud->GetCoinSoundDelay() > lastDelay ? 1 : 0;
        lastDelay = hud->GetCoinSoundDelay();
        EXPECT_EQ(oztest::ViewText(hud->GetCoinLabel()), std::to_string(hud->GetShownCoins()));
    }
    // Compares neighbours, so a skipped or repeated number fails even when the final count is
    // right.
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], shown[i - 1] + 1) << "one coin per frame";
    }
    EXPECT_EQ(hud->GetShownCoins(), 20);
    // About 19 frames of 1/64 s: a sound at the first and then every seventh frame.
    EXPECT_GE(sounds, 2);
    EXPECT_LE(sounds, 4);

    // A fall counts down the same way.
    gpLevelMode->GetPlayerData(0)->mCoins = 15;
    PostNow(OZGameMsg::CoinsUpdated());
    for (int expected = 19; expected >= 15; --expected) {
        Frames(1);
        EXPECT_EQ(hud->GetShownCoins(), expected);
    }
    // Further frames must not carry the count below its target.
    Frames(3);
    EXPECT_EQ(oztest::ViewText(hud->GetCoinLabel()), "15");
}

TEST_F(OZLevelHUDTest, TheTimerLabelShowsTheWholeSecondsOfPlay)
{
    Start();
    OZLevelHUD* hud = Play("W1Level1");
    ASSERT_NE(hud, nullptr);
    // The clock has to be released first, or the label would stay at 0. After 2 frames 0.03 s have
    // passed and after 66 frames 1.03 s; the label drops the fraction and shows 0, then 1.
    gpLevelPlayMode->SetTimerFrozen(false);
    Frames(2);
    EXPECT_EQ(oztest::ViewText(hud->GetTimerLabel()), "0");
    Frames(64);
    EXPECT_EQ(oztest::ViewText(hud->GetTimerLabel()), "1");
}

TEST_F(OZLevelHUDTest, HitPointsFallAwayPulseAtTheLastAndABrainHealsOne)
{
    Start();
    OZLevelHUD* hud = Play("W1Level1", 2);
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->GetMaxHitPoints(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(hud->GetHitPointView(i), nullptr);
        EXPECT_FALSE(hud->GetHitPointView(i)->IsHidden());
        ASSERT_NE(hud->GetHitPointView(i)->GetCurrentAnimation(), nullptr) << "the wobble";
        EXPECT_TRUE(hud->GetHitPointView(i)->GetCurrentAnimation()->GetLoops());
    }

    // A brain at full hit points flies nowhere.
    const size_t children = RootChildren(hud);
    PostNow(OZGameMsg::BrainCollected());
    EXPECT_EQ(RootChildren(hud), children);
    EXPECT_EQ(hud->GetShownHitPoints(), 3);

    PostNow(OZGameMsg::ZubbleDamaged());
    EXPECT_EQ(hud->GetShownHitPoints(), 2);
    EXPECT_TRUE(hud->GetDangerView()->IsHidden()) << "two left: no danger yet";
    // 80 frames are 1.25 s, enough for the icon's fall to end. Icons go from the highest index
    // down: the drop from 3 to 2 takes icon 2.
    Frames(80);
    EXPECT_EQ(hud->GetHitPointView(2)->GetAlpha(), 0.0f) << "the lost icon stays invisible";

    PostNow(OZGameMsg::ZubbleDamaged());
    EXPECT_EQ(hud->GetShownHitPoints(), 1);
    EXPECT_FALSE(hud->GetDangerView()->IsHidden()) << "the danger pulse at exactly one";
    ASSERT_NE(hud->GetDangerView()->GetCurrentAnimation(), nullptr);
    EXPECT_TRUE(hud->GetDangerView()->GetCurrentAnimation()->GetLoops());
    // The pulse starts from an alpha of 0, so a quarter second has to pass before it can be seen.
    Frames(16);
    EXPECT_GT(hud->GetDangerView()->GetAlpha(), 0.0f);

    // The brain flies to icon 1; its arrival stops the pulse and mends the icons.
    PostNow(OZGameMsg::BrainCollected());
    // The count rises as soon as the message comes, while the icon and the danger view change only
    // when the flight arrives.
    EXPECT_EQ(hud->GetShownHitPoints(), 2);
    EXPECT_EQ(RootChildren(hud), children + 1) << "the brain's flight";
    Frames(128); // 2 s: the flight of 1.7 s has ended
    EXPECT_EQ(RootChildren(hud), children) << "deleted at its end";
    EXPECT_EQ(hud->GetDangerView()->GetCurrentAnimation(), nullptr);
    EXPECT_EQ(hud->GetDangerView()->GetAlpha(), 0.0f);
    EXPECT_EQ(hud->GetHitPointView(1)->GetAlpha(), 1.0f);
    EXPECT_EQ(hud->GetHitPointView(2)->GetAlpha(), 0.0f);

    // More hits than hit points leave the count at 0.
    for (int i = 0; i < 4; ++i) {
        PostNow(OZGameMsg::ZubbleDamaged());
    }
    EXPECT_EQ(hud->GetShownHitPoints(), 0);
}

TEST_F(OZLevelHUDTest, OnHardcoreTheIconsAreHiddenAndNeitherDamageNorBrainsChangeThem)
{
    Start();
    OZLevelHUD* hud = Play("W1Level1", 3);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetMaxHitPoints(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(hud->GetHitPointView(i)->IsHidden());
    }
    const size_t children = RootChildren(hud);
    PostNow(OZGameMsg::ZubbleDamaged());
    PostNow(OZGameMsg::BrainCollected());
    // The single hit point stays although damage was posted. The danger view stays hidden too,
    // even though the count is exactly the one that starts the pulse on other difficulties.
    EXPECT_EQ(hud->GetShownHitPoints(), 1);
    EXPECT_EQ(RootChildren(hud), children);
    EXPECT_TRUE(hud->GetDangerView()->IsHidden());
}

TEST_F(OZLevelHUDTest, SlotsShowTheLevelsSpecialPickupsHeldInColourAndTheOthersAsSilhouettes)
{
    // Written before Start, so the game finds it when it loads its data. It describes pickups 0
    // and 1 only, which leaves the third slot without one.
    ASSERT_TRUE(oztest::WriteFile(mDir / "Data/Info/InstancedActors/Pickups.json",
                                  "{ \"W1Level1Pickup0\": { \"Class\": \"OZPickupActor\", \"TexName\": \"white\" },"
                                  "  \"W1Level1Pickup1\": { \"Class\": \"OZPickupActor\", \"TexName\": \"white\" } }"));
    Start();
    gpZubblePlayer->SetDifficulty(2);
    gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo("W1Level1"));
    ASSERT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
    Frames(1);
    gpLevelMode->GetPlayerData(0)->mPickups.SetBit(1); // held before the HUD is built
    BeginPlay();
    OZLevelHUD* hud = CurrentHUD();
    ASSERT_NE(hud, nullptr);
    struct Case {
        const char* mSlot;
        float mAlpha;
        bool mSilhouette;
    };
    // Slot 0 has a pickup that is not held, slot 1 one that is, and slot 2 has no pickup and stays
    // invisible.
    const Case cases[] = {{"Pickup0", 0.8f, true}, {"Pickup1", 1.0f, false}, {"Pickup2", 0.0f, false}};
    // Gives 0 for a view without a material, so the held slot can serve as the reference whether
    // or not it has one.
    auto shader = [](OZImageView* view) {
        return view->GetMaterial() != nullptr ? view->GetMaterial()->GetRenderStates().GetPixelShaderIndex() : 0u;
    };
    auto* held = dynamic_cast<OZImageView*>(hud->GetRootView()->FindChildByName("Pickup1"));
    ASSERT_NE(held, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mSlot);
        auto* slot = dynamic_cast<OZImageView*>(hud->GetRootView()->FindChildByName(c.mSlot));
        ASSERT_NE(slot, nullptr);
        EXPECT_FLOAT_EQ(slot->GetAlpha(), c.mAlpha);
        if (c.mSilhouette) {
            // Drawn with the solid-colour shader in black.
            ASSERT_NE(slot->GetMaterial(), nullptr);
            EXPECT_NE(shader(slot), shader(held));
            EXPECT_EQ(*slot->GetMaterial()->GetRenderStates().GetGlobalColor(), 0xFF000000u);
        }
    }
}

TEST_F(OZLevelHUDTest, BannersGemFlightsAndTipPanelsComeAndGo)
{
    Start();
    OZLevelHUD* hud = Play("W1Level1");
    ASSERT_NE(hud, nullptr);
    const size_t children = RootChildren(hud);

    // A head shot without an actor shows nothing; one with an actor a banner for 2 s.
    PostNow(OZGameMsg::HeadShotKill());
    EXPECT_EQ(RootChildren(hud), children);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    // The scene's root actor stands for the victim; the banner only needs some actor to be given.
    PostNow(OZGameMsg::HeadShotKill(), scene->GetRootActor());
    EXPECT_EQ(RootChildren(hud), children + 1);
    PostNow(OZGameMsg::HiddenRoomDiscovered());
    EXPECT_EQ(RootChildren(hud), children + 2);
    // New children are added at the end: the head shot banner has index children and this one
    // children + 1. Its label is its own first child.
    OZLabel* banner = dynamic_cast<OZLabel*>(hud->GetRootView()->GetChildren()[children + 1]->GetChildren()[0]);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(oztest::ViewText(banner), OZLocalize("HiddenRoom").c_str());
    // 140 frames are about 2.2 s, just past the 2 s a banner lasts.
    Frames(140);
    EXPECT_EQ(RootChildren(hud), children) << "the banners are deleted at their end";

    // A gem: a flight in the HUD and a marker in the game's first layer, both gone by 3 s.
    OZView* layer = mGame.GetLayerView(0);
    ASSERT_NE(layer, nullptr);
    const size_t layerChildren = layer->GetChildren().Size();
    OZCollectRecord record;
    record.mX = 1.0f;
    record.mY = 2.0f;
    record.PostNow(OZGameMsg::GemCollected());
    EXPECT_EQ(hud->GetGemMarkerCount(), 1u);
    EXPECT_EQ(layer->GetChildren().Size(), layerChildren + 1);
    EXPECT_EQ(RootChildren(hud), children + 1);
    // 200 frames are about 3.1 s, so both the flight and the marker have run out.
    Frames(200);
    EXPECT_EQ(hud->GetGemMarkerCount(), 0u);
    EXPECT_EQ(layer->GetChildren().Size(), layerChildren);
    EXPECT_EQ(RootChildren(hud), children);

    // A tip zone: the panel slides in and fades out when the zone is left.
    OZString tip("Launch");
    // Queued, and the payload only points to the local string, so tip has to stay alive until the
    // next frame delivers the message.
    gpMessageMgr->PostMessage(OZGameMsg::ShowUIEnter(), new OZMessageData(&tip));
    Frames(1);
    ASSERT_NE(hud->GetTipPanel(), nullptr);
    // Kept because the HUD lets go of its pointer as soon as the zone is left, while the panel is
    // still fading as a child of the root view.
    OZView* panel = hud->GetTipPanel();
    Frames(20);
    EXPECT_EQ(panel->GetAlpha(), 1.0f);
    gpMessageMgr->PostMessage(OZGameMsg::ShowUILeft());
    Frames(1);
    EXPECT_EQ(hud->GetTipPanel(), nullptr);
    // Until the fade has ended the panel still counts as a child; 30 frames are a little under
    // half a second.
    Frames(30);
    EXPECT_EQ(RootChildren(hud), children) << "faded out and deleted";

    // An unknown tip: one log line, no panel.
    OZString unknown("NoSuchTip");
    gpMessageMgr->PostMessage(OZGameMsg::ShowUIEnter(), new OZMessageData(&unknown));
    Frames(1);
    EXPECT_EQ(hud->GetTipPanel(), nullptr);
    EXPECT_TRUE(mLog.Contains("NoSuchTip"));
}

TEST_F(OZLevelHUDTest, LeavingPlayClearsTheGemMarkersAndTheListeners)
{
    Start();
    OZLevelHUD* hud = Play("W1Level1");
    ASSERT_NE(hud, nullptr);
    OZView* layer = mGame.GetLayerView(0);
    const size_t layerChildren = layer->GetChildren().Size();
    OZCollectRecord record;
    record.PostNow(OZGameMsg::GemCollected());
    record.PostNow(OZGameMsg::GemCollected());
    EXPECT_EQ(hud->GetGemMarkerCount(), 2u);
    hud->Dismiss(nullptr);
    EXPECT_FALSE(hud->IsPresented());
    EXPECT_EQ(hud->GetGemMarkerCount(), 0u);
    // The HUD forgets its markers within Dismiss, but their views leave the layer only in the next
    // frame. They are not children of the HUD's root view, so the layer has to be checked on its
    // own.
    Frames(1);
    EXPECT_EQ(layer->GetChildren().Size(), layerChildren);
    // Not listening any more: no counting.
    gpLevelMode->AddCoins(0, 5);
    // A HUD that still listened would take the new target and show some of the five coins within
    // these frames.
    Frames(4);
    EXPECT_EQ(hud->GetShownCoins(), 0);
}

} // namespace
