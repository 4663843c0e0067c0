// Announcements: one notice at a time (banner, dialog, fading panel) with their
// timing, the sound of each, the option that switches them off, and a frame step
// of 0 that holds the queue.

#include "Code/App/OZAnnouncementMgr.h"

#include "Code/App/OZAnnouncementBanner.h"
#include "Code/App/OZAnnouncementDialog.h"
#include "Code/App/OZAnnouncementView.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "tests/UI/OZScreenTestSupport.h"

#include <string>
#include <vector>

namespace {

/// Counts the notice sounds instead of playing them.
class CountingMgr : public OZAnnouncementMgr {
public:
    // Counts sounds over the whole test, so a check after several notices sees their sum.
    int mSounds = 0;

protected:
    void PlayNoticeSound() override { ++mSounds; }
};

class OZAnnouncementMgrTest : public oztest::ScreenTest {
protected:
    void TearDown() override
    {
        // The test framework destroys fixture members only after TearDown has returned. Without
        // this reset the manager, whose notices sit on the game's UI layer, would still be there
        // while the base class tears down.
        mpMgr.reset();
        ScreenTest::TearDown();
    }
    /// One game frame of 1/16 s: the UI, then the announcements.
    void Tick()
    {
        // The UI moves first, so the manager's update in the same tick already sees how far the
        // notice's animation has come.
        Frame(0.0625);
        mpMgr->Update();
    }
    void Ticks(double seconds)
    {
        // A sixteenth is exact in binary, so the sum never drifts and the frame count is exact:
        // 1.0 gives 16 ticks, 0.3125 gives 5, and 0 gives none.
        for (double t = 0.0; t < seconds; t += 0.0625) {
            Tick();
        }
    }
    /// The panels on the UI layer, by their text.
    std::vector<std::string> Panels() const
    {
        std::vector<std::string> texts;
        for (OZView* child : mpGame->GetUILayerView()->GetChildren()) {
            // The cast skips children of other types, such as the root view of a banner.
            if (OZAnnouncementView* panel = dynamic_cast<OZAnnouncementView*>(child)) {
                OZString text;
                panel->GetTextLabel()->GetStringProperty(OZViewKey::Text(), text);
                texts.push_back(text);
            }
        }
        return texts;
    }
    std::unique_ptr<CountingMgr> mpMgr = std::make_unique<CountingMgr>();
};

TEST_F(OZAnnouncementMgrTest, WithAnnouncementsOffNothingIsQueuedOrMade)
{
    mpGame->SetShowAnnouncements(false);
    mpMgr->Announce("Unlocked", "", OZAnnouncementMgr::FadingPanel);
    EXPECT_EQ(mpMgr->GetQueueSize(), 0u);
    EXPECT_EQ(mpMgr->GetBanner(), nullptr);
    EXPECT_EQ(mpMgr->GetDialog(), nullptr);
    // The queue was already empty right after the call; the 16 frames show that nothing turns up
    // late either.
    Ticks(1.0);
    EXPECT_EQ(mpMgr->mSounds, 0);
    EXPECT_TRUE(mpGame->GetUILayerView()->GetChildren().IsEmpty());
}

TEST_F(OZAnnouncementMgrTest, ThreePanelsShowOneAfterAnotherForOnePointNineSecondsEach)
{
    for (const char* text : {"one", "two", "three"}) {
        mpMgr->Announce(text, "", OZAnnouncementMgr::FadingPanel);
    }
    // Announcing only queues. The first panel is taken by the first update, so all three are still
    // waiting here.
    EXPECT_EQ(mpMgr->GetQueueSize(), 3u);
    std::vector<std::string> shown;
    size_t most = 0;
    // 100 frames are 6.25 s, enough for three panels of 1.9 s (5.7 s) and for the empty state
    // after them.
    for (int frame = 0; frame < 100; ++frame) {
        Tick();
        const std::vector<std::string> panels = Panels();
        most = std::max(most, panels.size());
        // Adds an entry when the text changes, not once per frame. This works because the three
        // texts differ.
        if (!panels.empty() && (shown.empty() || shown.back() != panels.back())) {
            shown.push_back(panels.back());
        }
        if (frame == 0) {
            EXPECT_EQ(panels, (std::vector<std::string>{"one"}));
        }
        // "one" came in frame 0, so 31 steps have passed: 31 / 16 = 1.9375 s, the first step
        // beyond 1.9 s. One step earlier it would be 1.875 s.
        if (frame == 31) {
            // 1.9 s after it came: the first has faded and gone, the second is up.
            EXPECT_EQ(panels, (std::vector<std::string>{"two"}));
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(most, 1u) << "one at a time";
    EXPECT_EQ(mpMgr->mSounds, 3);
    EXPECT_TRUE(Panels().empty());
    EXPECT_EQ(mpMgr->GetQueueSize(), 0u);
}

TEST_F(OZAnnouncementMgrTest, ADialogHoldsTheQueueUntilOkThenThreeSecondsPass)
{
    mpMgr->Announce("Read me", "", OZAnnouncementMgr::Dialog);
    mpMgr->Announce("next", "", OZAnnouncementMgr::FadingPanel);
    Tick();
    ASSERT_TRUE(mpMgr->GetDialog()->IsPresented());
    OZString text;
    mpMgr->GetDialog()->GetLabel()->GetStringProperty(OZViewKey::Text(), text);
    EXPECT_EQ(text, "Read me");
    Ticks(10.0);
    EXPECT_TRUE(Panels().empty()) << "the panel waits however long the player takes";
    EXPECT_EQ(mpMgr->GetQueueSize(), 1u);

    // "Ok" through the button's click.
    mpMgr->GetDialog()->GetButton()->SendControlEvent(OZControlEvent::TouchUpInside, nullptr);
    EXPECT_FALSE(mpMgr->GetDialog()->IsPresented());
    // Read with no frame in between, so the click itself must start the countdown.
    EXPECT_FLOAT_EQ(mpMgr->GetCountdown(), 3.0f);
    // 47 frames leave one sixteenth of the three seconds; the single tick below uses it up and the
    // panel must appear in that very frame.
    Ticks(2.9375);
    EXPECT_TRUE(Panels().empty());
    Tick();
    EXPECT_EQ(Panels(), (std::vector<std::string>{"next"}));
    EXPECT_EQ(mpMgr->mSounds, 2);
}

TEST_F(OZAnnouncementMgrTest, ABannerStaysOnePointFiveSecondsThenTheNextFollowsWhenItHasGone)
{
    mpMgr->Announce("Banner", "", OZAnnouncementMgr::Banner);
    mpMgr->Announce("after", "", OZAnnouncementMgr::FadingPanel);
    Tick();
    OZAnnouncementBanner* banner = mpMgr->GetBanner();
    ASSERT_TRUE(banner->IsPresented());
    EXPECT_EQ(banner->GetRootView()->GetParent(), mpGame->GetUILayerView());
    EXPECT_NE(banner->GetIcon()->GetTexture(), nullptr) << "the empty icon name shows \"missing\"";
    EXPECT_EQ(banner->GetIcon()->GetContentMode(), OZView::AspectFit);
    // The panel slides up from below the bottom edge into place.
    OZView* panel = banner->GetRootView()->FindChildByName("BottomView");
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(panel->GetPosition().y, 0.0f);
    // Six frames for the slide in. With the 18 that follow they make 24 frames, which is 1.5 s
    // since the banner came.
    Ticks(0.375);
    EXPECT_EQ(panel->GetPosition(), OZVector2(0, 0));
    Ticks(1.125);
    // 1.5 s: the banner slides out (0.3 s); the panel follows once it has gone.
    EXPECT_TRUE(banner->IsAnimating());
    EXPECT_TRUE(Panels().empty());
    // Five frames are 0.3125 s, the first whole number of frames longer than the 0.3 s slide.
    Ticks(0.3125);
    EXPECT_FALSE(banner->IsPresented());
    // Two more frames give the manager an update in which it finds the banner gone and takes the
    // next notice.
    Ticks(0.125);
    EXPECT_EQ(Panels(), (std::vector<std::string>{"after"}));
}

TEST_F(OZAnnouncementMgrTest, AFrameStepOfZeroHoldsTheQueue)
{
    mpMgr->Announce("one", "", OZAnnouncementMgr::FadingPanel);
    mpMgr->Announce("two", "", OZAnnouncementMgr::FadingPanel);
    Tick();
    EXPECT_EQ(mpMgr->GetQueueSize(), 1u);
    // The ticks still run, 80 of them, but each has a step of 0. A queue that counted frames
    // instead of time would move on here.
    mpClock->SetTimeScale(0.0f);
    Ticks(5.0);
    EXPECT_EQ(mpMgr->GetQueueSize(), 1u);
    mpClock->SetTimeScale(1.0f);
    // 32 frames are 2 s, past the 1.9 s of the first panel, so "two" leaves the queue.
    Ticks(2.0);
    EXPECT_EQ(mpMgr->GetQueueSize(), 0u);
}

} // namespace
