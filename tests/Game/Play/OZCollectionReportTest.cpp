/*
 * Exercises the two ways a level card is filled. ShowLevel with false puts the final look on at
 * once; with true it collects the medal and pickup views at zero alpha, and the reveal calls then
 * pop them in by index. The tests write a level's records before ShowLevel and judge the result by
 * texture names, alphas and pixel shaders. Later tests treat the card as a button, whose form is
 * scaled by animations that advance with the game's frames.
 */
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Level/OZLevelInfo.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The level card built from its view info with the bundle's data and filled
// from a level's records: statically (the preview and pause screens) and for
// the result screen's reveals; and the card as a button.

namespace {

// A missing view or texture gives an empty name, so a comparison fails with a readable difference
// and no null is dereferenced.
std::string TextureName(const OZImageView* view)
{
    return view != nullptr && view->GetTexture() != nullptr ? view->GetTexture()->GetName().c_str() : "";
}

class OZCollectionReportTest : public oztest::LevelGameTestEnv {
protected:
    // The card's labels need fonts, which the base fixture's default folders do not include.
    OZCollectionReportTest()
    {
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
    }
    /// A card from the view info, attached to the game's screen layer.
    OZCollectionReport* MakeCard()
    {
        // The cast gives null if the view info builds another class. The check is an EXPECT
        // because an ASSERT cannot be used in a function that returns a value; callers assert on
        // the result themselves.
        OZCollectionReport* card = dynamic_cast<OZCollectionReport*>(gpViewMgr->CreateView("CollectionReport"));
        EXPECT_NE(card, nullptr);
        if (card != nullptr) {
            // The game's root view owns it from now on.
            mGame.GetRootView()->AddChild(card);
        }
        return card;
    }
    // Searches in two steps, first the group and then the name inside it, such as "Medal1" within
    // "BoneMedals". A missing group, a missing child or a view that is no image all end as null.
    OZImageView* Image(OZCollectionReport* card, const char* group, const char* name)
    {
        OZView* parent = card->FindChildByName(group);
        return dynamic_cast<OZImageView*>(parent != nullptr ? parent->FindChildByName(name) : nullptr);
    }
    static bool IsSilhouette(OZImageView* view)
    {
        // A silhouette is recognised by its material carrying a non-zero pixel shader id. A view
        // without a material, or with id 0, counts as drawn normally. The view itself must not be
        // null.
        return view->GetMaterial() != nullptr && view->GetMaterial()->GetPixelShaderId() != 0;
    }
};

TEST_F(OZCollectionReportTest, ALevelNeverPlayedShowsItsGoalsAndNoStatus)
{
    Start();
    OZLevelInfo* level = gpLevelInfoMgr->FindInfo("W1Level2");
    OZCollectionReport* card = MakeCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->IsEnabled(false)) << "loaded disabled";
    card->ShowLevel(level, false);
    EXPECT_EQ(oztest::ViewText(card->FindChildByName("IndexLabel")), "1-2");
    EXPECT_EQ(oztest::ViewText(card->FindChildByName("TitleLabel")), level->GetLocalizedName().c_str());
    EXPECT_EQ(oztest::ViewText(card->FindChildByName("CollectorGoal")), level->GetCollectorGoalText().c_str());
    EXPECT_EQ(oztest::ViewText(card->FindChildByName("CollectorStatus")), "");
    EXPECT_EQ(oztest::ViewText(card->FindChildByName("AssetStatus")), "");
    // After a static fill this list stays empty, so the medals have to be reached by group and
    // name, as the checks below do.
    EXPECT_TRUE(card->GetMedalViews().IsEmpty()) << "filled only for a later reveal";
    ASSERT_EQ(card->GetStampViews().Size(), 3u);
    for (const OZImageView* stamp : card->GetStampViews()) {
        EXPECT_EQ(stamp->GetAlpha(), 0.0f);
    }
    // The stamps already carry their objectives' pictures although they are invisible, so alpha
    // and not the texture tells whether an objective is complete.
    EXPECT_EQ(TextureName(card->GetStampViews()[0]), "UI/Stamps/CoinCollector");
    EXPECT_EQ(TextureName(card->GetStampViews()[1]), "UI/Stamps/BeatTheClock");
    EXPECT_EQ(TextureName(Image(card, "BoneMedals", "Medal1")), "UI/Icons/BoneMedalEmpty");
    // Nothing held: every special pickup is a half-transparent silhouette.
    for (const char* name : {"Asset1", "Asset2", "Asset3"}) {
        OZImageView* asset = Image(card, "AssetsView", name);
        ASSERT_NE(asset, nullptr);
        EXPECT_TRUE(IsSilhouette(asset)) << name;
        EXPECT_FLOAT_EQ(asset->GetAlpha(), 0.5f) << name;
    }
    // A null level is ignored and the card keeps the one it had.
    card->ShowLevel(nullptr, false);
    EXPECT_EQ(card->GetLevel(), level) << "nothing without a level";
    mGame.Shutdown();
}

TEST_F(OZCollectionReportTest, AStaticCardShowsTheMedalsStampsAndPickupsEarned)
{
    Start();
    OZLevelInfo* level = gpLevelInfoMgr->FindInfo("W1Level1");
    level->SetLevelPassed(true);
    // Multiplying before dividing matters in integer arithmetic: a par of 100 gives 70 coins,
    // between 66 and 100, whereas 7 / 10 on its own would be 0.
    level->SetMostCoins(level->GetBonePar() * 7 / 10); // above 0.66 of the par, below the par: two medals
    // The two calls count differently. Objective 1 is the first stamp, at index 0 of the stamp
    // views, while pickup 1 is the second special pickup, "Asset2".
    level->SetObjectiveComplete(1);
    level->SetPickupCollected(1);
    OZCollectionReport* card = MakeCard();
    ASSERT_NE(card, nullptr);
    card->ShowLevel(level, false);
    EXPECT_EQ(oztest::ViewText(card->FindChildByName("CollectorStatus")), level->GetCollectorStatusText(-1).c_str());
    EXPECT_EQ(oztest::ViewText(card->FindChildByName("AssetStatus")), level->GetAssetStatusText(-1).c_str());
    EXPECT_EQ(TextureName(Image(card, "BoneMedals", "Medal1")), "UI/Icons/BoneMedalLarge");
    EXPECT_EQ(TextureName(Image(card, "BoneMedals", "Medal2")), "UI/Icons/BoneMedalLarge");
    EXPECT_EQ(TextureName(Image(card, "BoneMedals", "Medal3")), "UI/Icons/BoneMedalEmpty");
    ASSERT_EQ(card->GetStampViews().Size(), 3u);
    // A static card shows an earned stamp at 0.8, slightly see-through; a revealed stamp ends at
    // full alpha.
    EXPECT_FLOAT_EQ(card->GetStampViews()[0]->GetAlpha(), 0.8f) << "the coin objective is complete";
    EXPECT_EQ(card->GetStampViews()[1]->GetAlpha(), 0.0f);
    EXPECT_EQ(card->GetStampViews()[2]->GetAlpha(), 0.0f);
    EXPECT_TRUE(IsSilhouette(Image(card, "AssetsView", "Asset1")));
    EXPECT_FALSE(IsSilhouette(Image(card, "AssetsView", "Asset2"))) << "held";
    EXPECT_EQ(Image(card, "AssetsView", "Asset2")->GetAlpha(), 1.0f);
    mGame.Shutdown();
}

TEST_F(OZCollectionReportTest, RevealsPopTheEarnedAndStampTheFailed)
{
    Start();
    OZLevelInfo* level = gpLevelInfoMgr->FindInfo("W1Level1");
    // Passing the level with no coins recorded is worth exactly one medal, which gives the reveals
    // both an earned and an unearned medal to show.
    level->SetLevelPassed(true);
    level->SetObjectiveComplete(1);
    OZCollectionReport* card = MakeCard();
    ASSERT_NE(card, nullptr);
    card->ShowLevel(level, true);
    ASSERT_EQ(card->GetMedalViews().Size(), 3u);
    ASSERT_EQ(card->GetAssetViews().Size(), 3u);
    for (const OZImageView* view : card->GetMedalViews()) {
        EXPECT_EQ(view->GetAlpha(), 0.0f);
    }
    for (const OZImageView* view : card->GetAssetViews()) {
        EXPECT_EQ(view->GetAlpha(), 0.0f);
    }
    EXPECT_EQ(card->GetStampViews()[0]->GetAlpha(), 0.0f) << "complete, but waiting for its reveal";

    // Each reveal is called for earned and unearned entries alike; the level's records decide what
    // appears. Medal 0 gets the full picture and medal 1 the empty one, while objectives 2 and 3
    // have their pictures replaced by the "Failed" stamp.
    for (int i = 0; i < 3; ++i) {
        card->RevealMedal(i);
        card->RevealPickup(i);
        card->RevealObjective(i);
    }
    // Twenty frames are about 0.31 s, enough for the pops to reach their final alpha.
    Frames(20);
    EXPECT_EQ(TextureName(card->GetMedalViews()[0]), "UI/Icons/BoneMedalLarge") << "one medal: passed";
    EXPECT_EQ(TextureName(card->GetMedalViews()[1]), "UI/Icons/BoneMedalEmpty");
    EXPECT_EQ(card->GetMedalViews()[1]->GetAlpha(), 1.0f) << "an unearned medal pops in too";
    EXPECT_EQ(TextureName(card->GetStampViews()[0]), "UI/Stamps/CoinCollector");
    EXPECT_EQ(TextureName(card->GetStampViews()[1]), "UI/Stamps/Failed");
    EXPECT_EQ(TextureName(card->GetStampViews()[2]), "UI/Stamps/Failed");
    for (const OZImageView* stamp : card->GetStampViews()) {
        EXPECT_EQ(stamp->GetAlpha(), 1.0f);
    }
    for (OZImageView* asset : card->GetAssetViews()) {
        EXPECT_TRUE(IsSilhouette(asset)) << "none held";
        // This differs from the static card, where a pickup not held stays at half alpha.
        EXPECT_EQ(asset->GetAlpha(), 1.0f) << "the pop makes it opaque";
    }
    mGame.Shutdown();
}

TEST_F(OZCollectionReportTest, PressingTheCardShrinksItsFormAndReleasingGrowsItBack)
{
    Start();
    OZCollectionReport* card = MakeCard();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->GetForm(), nullptr);
    // The card is loaded disabled, so it is enabled before it is put through the states of a
    // button.
    card->SetEnabled(true);
    card->SetState(OZControl::Pressed);
    Frames(48); // 0.75 s
    EXPECT_NEAR(card->GetForm()->GetScale().x, 0.95f, 1e-4f);
    card->SetState(OZControl::Normal);
    // A quarter of a second catches the form on its way, strictly between 0.95 and 1. The 32
    // frames after that bring the growth to 0.75 s, by which time it has ended.
    Frames(16);
    EXPECT_GT(card->GetForm()->GetScale().x, 0.95f);
    EXPECT_LT(card->GetForm()->GetScale().x, 1.0f);
    Frames(32);
    EXPECT_NEAR(card->GetForm()->GetScale().x, 1.0f, 1e-4f);

    card->StartPlayPulse();
    OZViewAnimation* pulse = card->GetForm()->GetCurrentAnimation();
    ASSERT_NE(pulse, nullptr);
    // Repeated calls must leave the running animation alone: starting a new one each time would
    // throw the form back to the beginning of its swell.
    card->StartPlayPulse();
    EXPECT_EQ(card->GetForm()->GetCurrentAnimation(), pulse) << "a second call keeps the running swell";
    Frames(64);
    EXPECT_GT(card->GetForm()->GetScale().x, 1.0f);
    mGame.Shutdown();
}

TEST_F(OZCollectionReportTest, ACardDeletedWhileItsFormGrowsBackIsNotToldTheEnd)
{
    Start();
    OZCollectionReport* card = MakeCard();
    ASSERT_NE(card, nullptr);
    card->SetEnabled(true);
    card->SetState(OZControl::Pressed);
    Frames(16);
    // Releasing starts the growth animation with the card as its delegate, which sets up the case
    // under test: an animation still running that would report its end to the card.
    card->SetState(OZControl::Normal);
    ASSERT_NE(card->GetForm()->GetCurrentAnimation(), nullptr);
    ASSERT_EQ(card->GetForm()->GetCurrentAnimation()->GetDelegate(), card);
    // The root view holds this card as a child, so deleting it directly relies on the card leaving
    // its parent; otherwise the shutdown below would reach it again.
    delete card;
    Frames(4); // the animation's end, its view gone, reaches no deleted card
    mGame.Shutdown();
}

} // namespace
