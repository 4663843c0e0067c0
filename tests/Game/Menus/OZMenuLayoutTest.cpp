// The front end's layouts on the window sizes the program is run at (4:3 and
// 16:9 among them), with the content scale the platform picks for each: on
// every screen with several buttons, each visible button lies inside the window
// and no two of them overlap.

#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZScrollView.h"
#include "Code/UI/OZViewController.h"
#include "Game/Menus/OZLevelScreen.h"
#include "Game/Menus/OZMenuScreens.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct WindowSize {
    int mWidth;
    int mHeight;
};

void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.mWidth << "x" << size.mHeight;
}

class OZMenuLayoutTest : public oztest::FrontEndTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    OZMenuLayoutTest()
    {
        const WindowSize size = GetParam();
        // As the platform sets the screen for a window of that size.
        gPlatformSettings.SetScreen(static_cast<float>(size.mWidth), static_cast<float>(size.mHeight), 1.0f, true);
        mBackends.mMakeWindowHost = [size](OZInputMgr& input) -> std::unique_ptr<OZIWindowHost> {
            OZWindowHost::Options options;
            options.mWidth = size.mWidth;
            options.mHeight = size.mHeight;
            return std::make_unique<OZWindowHost>(input, options);
        };
    }

    /// A button that the player sees: neither it nor a parent hidden or clear.
    static bool Seen(OZView* view)
    {
        for (OZView* v = view; v != nullptr; v = v->GetParent()) {
            if (v->IsHidden() || v->GetAlpha() <= 0.0f) {
                return false;
            }
        }
        return true;
    }
    /// The visible buttons under root, leaving out those inside another button,
    /// inside scrolled content (table cells and pages move under the finger) and
    /// under `skip`.
    static void Buttons(OZView* view, OZView* skip, std::vector<OZButtonControl*>& out)
    {
        if (view == nullptr || view == skip || dynamic_cast<OZScrollView*>(view) != nullptr) {
            return;
        }
        if (auto* button = dynamic_cast<OZButtonControl*>(view)) {
            if (Seen(button)) {
                out.push_back(button);
            }
            return;
        }
        for (OZView* child : view->GetChildren()) {
            Buttons(child, skip, out);
        }
    }
    static OZRect ScreenRect(OZView* view)
    {
        const OZRect frame = view->GetFrame();
        const OZVector2 a = view->ConvertToScreen(OZVector2(0.0f, 0.0f), true);
        const OZVector2 b = view->ConvertToScreen(OZVector2(frame.width, frame.height), true);
        return OZRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    }
    static std::string Describe(OZView* view, const OZRect& r)
    {
        std::ostringstream text;
        text << view->GetName().c_str() << " (" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
        return text.str();
    }
    /// Every visible button of the screen inside the window, no two overlapping.
    void CheckButtons(const char* screen, OZView* root, OZView* skip = nullptr)
    {
        SCOPED_TRACE(screen);
        ASSERT_NE(root, nullptr);
        const WindowSize size = GetParam();
        std::vector<OZButtonControl*> buttons;
        Buttons(root, skip, buttons);
        EXPECT_GE(buttons.size(), 1u);
        // A pixel of slack for rounding.
        const float slack = 1.0f;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const OZRect a = ScreenRect(buttons[i]);
            EXPECT_TRUE(a.x >= -slack && a.y >= -slack && a.x + a.width <= size.mWidth + slack &&
                        a.y + a.height <= size.mHeight + slack)
                << Describe(buttons[i], a) << " leaves the window";
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const OZRect b = ScreenRect(buttons[j]);
                const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
                const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
                EXPECT_FALSE(w > slack && h > slack)
                    << Describe(buttons[i], a) << " overlaps " << Describe(buttons[j], b);
            }
        }
    }
    /// The topmost screen controller of the screen layer.
    OZViewController* TopScreen() const { return Shown<OZViewController>(); }
};

TEST_P(OZMenuLayoutTest, TheButtonsOfEachScreenFitTheWindowWithoutOverlapping)
{
    Start();
    Frames(8);
    CheckButtons("title", TitleScreen()->GetRootView());
    for (const char* screen : {"OZOptionsScreen", "OZLangScreen", "OZInfoScreen", "OZDifficultyScreen",
                               "OZHeadToHeadScreen", "OZAchievementsScreen", "OZZubbleSelectScreen"}) {
        ASSERT_TRUE(OZShowMenuScreen(screen)) << screen;
        Frames(40);
        OZViewController* top = TopScreen();
        ASSERT_NE(top, nullptr) << screen;
        CheckButtons(screen, top->GetRootView());
        top->Dismiss(nullptr);
        Frames(40);
    }

    gpZubblePlayer->SetDifficulty(2);
    Frame();
    Tap(TitleView("PlayButton"));
    ASSERT_TRUE(FramesUntil([] {
        return WorldScreen() != nullptr && WorldScreen()->IsPresented() && !OZScreenWipe::IsActive() &&
               WorldScreen()->GetPageView()->IsSettled();
    }));
    Frames(8);
    CheckButtons("world select", WorldScreen()->GetRootView(), WorldView("LevelView"));
    for (const char* screen : {"OZStampScreen", "OZBonesScreen", "OZAssetScreen"}) {
        ASSERT_TRUE(OZShowMenuScreen(screen)) << screen;
        Frames(40);
        OZViewController* top = TopScreen();
        ASSERT_NE(top, nullptr) << screen;
        CheckButtons(screen, top->GetRootView());
        top->Dismiss(nullptr);
        Frames(40);
    }
    WorldScreen()->ShowLevelScreen(gpWorldMgr->FindWorld(1), -1);
    Frames(40);
    ASSERT_NE(WorldScreen()->GetLevelScreen(), nullptr);
    CheckButtons("level select", WorldScreen()->GetLevelScreen()->GetRootView());
}

INSTANTIATE_TEST_SUITE_P(Sizes, OZMenuLayoutTest,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1024, 768}, WindowSize{1136, 640},
                                           WindowSize{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.mWidth) + "x" + std::to_string(info.param.mHeight);
                         });

} // namespace
