/*
 * Takes the interstitial screen through both answers of the ad service: no advertisement, which
 * starts a fallback that leaves after a set time, and a shown one, which makes the screen leave at
 * once. Showing the screen queues one request, a following frame delivers the answer, and the
 * completion callback runs after the dismissal. Frames last 1/64 s, so the tests turn seconds into
 * frame counts.
 */
#include "Code/App/OZAdService.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZLabel.h"
#include "Game/Play/OZAdScreen.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The interstitial screen on the real engine, whose ad service shows no
// advertisement: the fallback's countdown and the completion after the
// dismissal, and a shown advertisement's answer.

namespace {

// Counts completions, so a test can tell one call from none or two. The callback points at this
// object, which is why each test declares it before the screen that uses it.
struct DoneCounter {
    int mCount = 0;
    void Done(const OZCallbackData*) { ++mCount; }
};

class OZAdScreenTest : public oztest::LevelGameTestEnv {
protected:
    OZAdScreenTest()
    {
        // The base fixture's default folders leave out the fonts, so they are copied here, before
        // Start brings the game up.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
    }
    OZView* View(OZAdScreen& screen, const char* name) { return screen.GetRootView()->FindChildByName(name); }
};

TEST_F(OZAdScreenTest, WithoutAnAdTheBetweenLevelsFallbackCountsFifteenToOneThenLeaves)
{
    Start();
    DoneCounter done;
    OZAdScreen screen(OZMakeCallback(&done, &DoneCounter::Done), OZAdScreen::BetweenLevels);
    screen.Show();
    ASSERT_TRUE(screen.IsPresented());
    EXPECT_TRUE(View(screen, "DebugLabel")->IsHidden());
    EXPECT_TRUE(View(screen, "AdFallback")->IsHidden()) << "until the service answers";
    EXPECT_EQ(gpAdService->GetPendingCount(), 1u);
    Frames(1);
    EXPECT_EQ(gpAdService->GetPendingCount(), 0u) << "answered once: no ad shown";
    ASSERT_TRUE(screen.IsFallbackShown());
    EXPECT_FALSE(View(screen, "AdFallback")->IsHidden());
    EXPECT_FLOAT_EQ(View(screen, "Shadow")->GetAlpha(), 0.65f);
    EXPECT_EQ(oztest::ViewText(View(screen, "TimerText")), "15");

    std::vector<std::string> shown{"15"};
    // A text is recorded only when it changes, so sixty-four frames of "14" give one entry. The
    // limit of 1024 frames is 16 s, one more than the countdown needs, and ends the loop if the
    // screen never leaves.
    for (int i = 0; i < 64 * 16 && screen.IsPresented(); ++i) {
        Frames(1);
        const std::string text = oztest::ViewText(View(screen, "TimerText"));
        if (text != shown.back()) {
            shown.push_back(text);
        }
    }
    std::vector<std::string> expected;
    // The list stops at "1": the screen leaves without ever showing "0".
    for (int s = 15; s >= 1; --s) {
        expected.push_back(std::to_string(s));
    }
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(screen.IsPresented());
    Frames(4);
    EXPECT_EQ(done.mCount, 1) << "the completion runs once, after the dismissal";
}

TEST_F(OZAdScreenTest, TheChestGamesFallbackHidesTheNumberAndLeavesAfterOneAndAHalfSeconds)
{
    Start();
    DoneCounter done;
    // Created with new because an auto-delete screen frees itself after leaving. The test must not
    // delete it, and reads nothing but the counter once the time is up.
    auto* screen = new OZAdScreen(OZMakeCallback(&done, &DoneCounter::Done), OZAdScreen::ChestGame);
    EXPECT_TRUE(screen->IsModal());
    EXPECT_TRUE(screen->IsAutoDelete());
    screen->Show();
    Frames(2);
    ASSERT_TRUE(screen->IsFallbackShown());
    EXPECT_TRUE(screen->GetRootView()->FindChildByName("TimerText")->IsHidden());
    Frames(64); // 1 s
    EXPECT_EQ(done.mCount, 0);
    Frames(48); // 1.75 s
    EXPECT_EQ(done.mCount, 1);
    // The screen deleted itself: nothing of it is touched any more.
}

TEST_F(OZAdScreenTest, AShownAdResetsTheTimerAndLeavesAtOnce)
{
    Start();
    DoneCounter done;
    OZAdScreen screen(OZMakeCallback(&done, &DoneCounter::Done), OZAdScreen::BetweenLevels);
    // Without a wipe the dismissal completes within the few frames this test allows.
    screen.SetDismissWipe(OZScreenController::kNoWipe);
    screen.Show();
    Frames(8);
    // This first screen stays up to the end. It has run about an eighth of a second of its 15 s
    // fallback, so the single completion counted below belongs to the second screen.
    screen.OnAdResult(nullptr); // an answer without a result counts as no ad
    EXPECT_TRUE(screen.IsPresented());
    OZAdScreen shown(OZMakeCallback(&done, &DoneCounter::Done), OZAdScreen::BetweenLevels);
    shown.SetDismissWipe(OZScreenController::kNoWipe);
    shown.Show();
    Frames(2); // the service's answer starts the fallback...
    OZAdResult yes(true);
    shown.OnAdResult(&yes); // ... and a later positive answer leaves
    // Read before another frame runs, so the zero is the reset itself.
    EXPECT_EQ(gpAdService->GetSeconds(), 0.0);
    Frames(2);
    EXPECT_FALSE(shown.IsPresented());
    EXPECT_EQ(done.mCount, 1);
}

TEST_F(OZAdScreenTest, AScreenDeletedBeforeTheAnswerIsNotCalled)
{
    Start();
    DoneCounter done;
    {
        OZAdScreen screen(OZMakeCallback(&done, &DoneCounter::Done), OZAdScreen::BetweenLevels);
        screen.Show();
        // The request is still waiting when the scope ends. Destroying the screen withdraws it,
        // which brings the count to zero; otherwise the next frame would call into a destroyed
        // object.
        EXPECT_EQ(gpAdService->GetPendingCount(), 1u);
    }
    EXPECT_EQ(gpAdService->GetPendingCount(), 0u);
    Frames(2);
    EXPECT_EQ(done.mCount, 0);
}

} // namespace
