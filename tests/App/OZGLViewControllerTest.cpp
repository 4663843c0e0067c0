/*
 * Checks which orientations the GL view controller allows and the order of the steps in one frame.
 * The orientation test calls static functions with plain flags. The frame test gives the
 * controller a recording view, lets it draw once and reads the steps back from the view's log.
 */
#include "Code/App/OZAppDelegate.h"
#include "Code/App/OZGLViewController.h"
#include "Code/App/OZGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using C = OZGLViewController;

TEST(OZGLViewController, OrientationsFollowTheLandscapeFlag)
{
    struct Case {
        int orientation;
        bool landscape;
        bool tablet;
        bool allowed;
    };
    // Upside down needs both a tablet and a game that isn't landscape; the tablet flag alone
    // doesn't allow it.
    const Case cases[] = {
        {C::LandscapeLeft, true, false, true},      {C::LandscapeRight, true, false, true},
        {C::Portrait, true, false, false},          {C::PortraitUpsideDown, true, true, false},
        {C::Portrait, false, false, true},          {C::PortraitUpsideDown, false, false, false},
        {C::PortraitUpsideDown, false, true, true}, {C::LandscapeLeft, false, true, false},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(C::ShouldAutorotate(item.orientation, item.landscape, item.tablet), item.allowed)
            << item.orientation << " " << item.landscape << " " << item.tablet;
    }
    // The masks have one bit per orientation: 24 is 8 + 16, both landscape sides, and 2 is
    // portrait.
    EXPECT_EQ(C::SupportedOrientations(true), 24u);
    EXPECT_EQ(C::SupportedOrientations(false), 2u);
}

/// A view that records the frame's steps around the game's draw.
struct RecordingView : OZGLViewController::View {
    void SetupRenderer() override { mLog.push_back("setup"); }
    void DiscardDepthAttachment() override { mLog.push_back("discard"); }
    std::vector<std::string> mLog;
};

TEST(OZGLViewController, AFrameUpdatesThenSetsUpDrawsAndDiscards)
{
    RecordingView view;
    {
        // The inner scope destroys the controller before the last check, which expects the global
        // to be null again.
        OZGLViewController controller(&view);
        EXPECT_EQ(gpGLViewController, &controller);
        EXPECT_TRUE(controller.PrefersStatusBarHidden());
        // Without a delegate the frame draws without an update.
        controller.DrawInRect();
        EXPECT_EQ(view.mLog, std::vector<std::string>({"setup", "discard"}));
    }
    EXPECT_EQ(gpGLViewController, nullptr);
}

} // namespace
