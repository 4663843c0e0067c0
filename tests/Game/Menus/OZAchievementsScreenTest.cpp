// The achievements screen on the running game: opened from the title, one row
// per achievement below the header, the texts and badge of each state, and the
// game service's button and state sync only while signed in.

#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZTransform.h"
#include "Code/System/OZFakeGameService.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTableView.h"
#include "Game/Menus/OZAchievementsScreen.h"
#include "Game/Menus/OZMenuScreens.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

class OZAchievementsScreenTest : public oztest::FrontEndTest {
protected:
    // Null when the screen never came up, so callers assert on the result. The 30 further frames
    // give the opening time to finish before views are read or tapped.
    OZAchievementsScreen* OpenAchievements()
    {
        Tap(TitleView("AchievementsButton"));
        EXPECT_TRUE(FramesUntil([&] { return Shown<OZAchievementsScreen>() != nullptr; }));
        Frames(30);
        return Shown<OZAchievementsScreen>();
    }
    void CloseAchievements()
    {
        Tap(ShownView<OZAchievementsScreen>("CloseButton"));
        Frames(30);
        EXPECT_EQ(Shown<OZAchievementsScreen>(), nullptr);
    }
    static OZAchievementInfo* Achievement(const char* name) { return gpAchievementMgr->FindInfoByName(name); }
    // Searches the cells that exist below `root` at the moment. A cell may hold no achievement,
    // hence the null test before the identifier is read.
    static OZAchievementCell* CellOf(OZView* root, const char* name)
    {
        std::vector<OZAchievementCell*> cells;
        Collect(root, cells);
        for (OZAchievementCell* cell : cells) {
            if (cell->GetAchievement() != nullptr && cell->GetAchievement()->GetIdentifier() == name) {
                return cell;
            }
        }
        return nullptr;
    }
    static std::string Text(OZView* root, const char* name)
    {
        OZLabel* label = OZFindMenuView<OZLabel>(root, name);
        return label != nullptr ? std::string(label->GetText()) : std::string("<none>");
    }
};

TEST_F(OZAchievementsScreenTest, EveryAchievementHasARowBelowTheHeaderWithTheTextsOfItsState)
{
    Start();
    // Unlocked before the screen opens, so the row is built from the unlocked state.
    Achievement("MedalWinner")->SetUnlockedFlag();
    OZAchievementsScreen* screen = OpenAchievements();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsModal());
    EXPECT_EQ(screen->GetTable()->GetParent(), ShownView<OZAchievementsScreen>("Table"));

    // The header, then the bundle's records in id order (0 to 38).
    std::vector<int> rows;
    for (const OZAchievementsScreen::CellInfo& row : screen->GetRows()) {
        rows.push_back(row.mId);
    }
    // The header's row carries the id -1. With the 39 records from 0 to 38 that makes 40 rows,
    // compared in order, so a missing, doubled or misplaced row fails.
    std::vector<int> expected{-1};
    for (int id = 0; id <= 38; ++id) {
        expected.push_back(id);
    }
    EXPECT_EQ(rows, expected);

    const struct {
        const char* name;
        bool unlocked;
    } cases[] = {
        {"TreasureSeeker", false},
        {"MedalWinner", true},
        {"CoinPurse", false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        OZAchievementCell* cell = CellOf(screen->GetRootView(), entry.name);
        ASSERT_NE(cell, nullptr);
        OZAchievementInfo* achievement = Achievement(entry.name);
        EXPECT_EQ(Text(cell, "AchievementName"), std::string(achievement->GetName()));
        EXPECT_EQ(Text(cell, "AchievementDescription"),
                  std::string(entry.unlocked ? achievement->GetUnlockedText() : achievement->GetLockedText()));
        // The badge exists in both states and is only hidden while locked; its texture is required
        // only once it shows.
        ASSERT_NE(cell->GetIcon(), nullptr);
        EXPECT_EQ(cell->GetIcon()->IsHidden(), !entry.unlocked);
        if (entry.unlocked) {
            EXPECT_NE(cell->GetIcon()->GetTexture(), nullptr);
        }
    }
    // The loop above takes both sides from the same record. This literal pins the finished text,
    // with the number already in it.
    EXPECT_EQ(Text(CellOf(screen->GetRootView(), "MedalWinner"), "AchievementDescription"), "You won 6 bone medals.");
    CloseAchievements();
    EXPECT_TRUE(TitleScreen()->IsPresented());
}

TEST_F(OZAchievementsScreenTest, AnUnlockedBadgeIsSetOffAndTiltedWithinItsBoundsDifferentlyOnEachVisit)
{
    Start();
    Achievement("TreasureSeeker")->SetUnlockedFlag();
    // One entry per visit: x offset, y offset and degrees of the badge.
    std::vector<std::vector<float>> visits;
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        OZAchievementsScreen* screen = OpenAchievements();
        ASSERT_NE(screen, nullptr);
        OZAchievementCell* cell = CellOf(screen->GetRootView(), "TreasureSeeker");
        ASSERT_NE(cell, nullptr);
        OZTransform* transform = cell->GetIcon()->GetTransform();
        ASSERT_NE(transform, nullptr);
        const OZVector3 offset = transform->GetPosition();
        const float degrees = transform->GetRotation().GetDegrees();
        // The offset may reach 3 units either way on each axis and the tilt 30 degrees either way,
        // limits included.
        EXPECT_LE(std::abs(offset.x), 3.0f);
        EXPECT_LE(std::abs(offset.y), 3.0f);
        EXPECT_LE(std::abs(degrees), 30.0f);
        visits.push_back({offset.x, offset.y, degrees});
        CloseAchievements();
    }
    // Random values may repeat by chance, so one differing pair is enough: A, A, B passes and only
    // A, A, A fails.
    EXPECT_TRUE(visits[0] != visits[1] || visits[1] != visits[2]) << "the tilt changes between visits";
}

TEST_F(OZAchievementsScreenTest, SignedOutTheScreenShowsNoServiceButtonAndChangesNoState)
{
    Start();
    OZFakeGameService service;
    OZSocialMgr social(&service); // never signed in
    // Declared after the manager it points to, so it is destroyed before that manager is.
    oztest::ScopedGlobal<OZSocialMgr> useSocial(gpSocialMgr, &social);
    Achievement("TreasureSeeker")->SetUnlockedFlag();
    OZAchievementsScreen* screen = OpenAchievements();
    ASSERT_NE(screen, nullptr);
    for (const char* button : {"GCButton", "GPlayButton", "GameCircleButton"}) {
        SCOPED_TRACE(button);
        // The buttons are still part of the screen when signed out. Each must be found and hidden,
        // not be absent.
        ASSERT_NE(ShownView<OZAchievementsScreen>(button), nullptr);
        EXPECT_TRUE(ShownView<OZAchievementsScreen>(button)->IsHidden());
    }
    // An achievement is unlocked here on purpose: without a sign-in, opening the screen must not
    // report it.
    EXPECT_EQ(service.mReports.Size(), 0u);
    EXPECT_TRUE(Achievement("TreasureSeeker")->IsUnlocked());
    EXPECT_FALSE(Achievement("MedalWinner")->IsUnlocked());
    CloseAchievements();
}

TEST_F(OZAchievementsScreenTest, SignedInTheScreenSyncsBothWaysAndItsButtonOpensTheServicesView)
{
    Start();
    OZFakeGameService service;
    // Stored before signing in, so the later load finds it on the service's side.
    service.mStoredAchievements.Append("StampStarter");
    OZSocialMgr social(&service);
    social.AuthenticateLocalPlayer();
    // The request alone is not relied on: Update runs before the sign-in is checked, and again
    // after the load below.
    social.Update();
    ASSERT_TRUE(social.IsAuthenticated());
    oztest::ScopedGlobal<OZSocialMgr> useSocial(gpSocialMgr, &social);
    social.LoadAchievements();
    social.Update();
    // Known to the service, locked here; unlocked here, unknown to the service.
    Achievement("StampStarter")->Relock();
    Achievement("TreasureSeeker")->SetUnlockedFlag();
    ASSERT_FALSE(Achievement("StampStarter")->IsUnlocked());
    // Forgets the reports made during the set-up, so that one found below was made after this
    // point, when the screen opened.
    service.mReports.Clear();

    OZAchievementsScreen* screen = OpenAchievements();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Achievement("StampStarter")->IsUnlocked()) << "the service's state taken";
    // Other achievements may be reported too, so the list is searched for this one instead of
    // being compared as a whole.
    bool reported = false;
    for (const OZFakeGameService::Report& report : service.mReports) {
        if (report.mIdentifier == "TreasureSeeker") {
            reported = true;
            // Syncing an achievement that was unlocked earlier must not announce it again with a
            // banner.
            EXPECT_FALSE(report.mShowBanner);
        }
    }
    EXPECT_TRUE(reported) << "the local state told";
    OZAchievementCell* cell = CellOf(screen->GetRootView(), "StampStarter");
    ASSERT_NE(cell, nullptr);
    // The badge shows that the service's state was taken before the row was filled, not merely
    // stored afterwards.
    EXPECT_FALSE(cell->GetIcon()->IsHidden());

    OZView* button = ShownView<OZAchievementsScreen>("GCButton");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsHidden());
    // With this service only one of the buttons may show; the tap below must open exactly one view
    // of the service.
    EXPECT_TRUE(ShownView<OZAchievementsScreen>("GPlayButton")->IsHidden());
    Tap(button);
    EXPECT_EQ(service.mViews.Size(), 1u);
    CloseAchievements();
}

} // namespace
