// The game object's UI: the services Init and the loading thread make, the root
// views and their layers, the splash dismissed with its wipe once loaded, the
// engine's first screen uncovered by it, the platform services' alerts, and a
// shutdown with screens still up.

#include "Code/App/OZGame.h"

#include "Code/App/OZAnnouncementMgr.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/App/OZSplashScreen.h"
#include "Code/App/OZTestScreen.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZLoadingScreen.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIScheduler.h"
#include "Code/UI/OZUIStyleMgr.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewMgr.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

/// The engine's game as it is, with the screens it shows reachable.
class UIGame : public OZGame {
public:
    using OZGame::mpFirstScreen;
    using OZGame::mpSplashScreen;
};

class OZGameUITest : public oztest::GameTestEnv {
protected:
    OZGameUITest()
    {
        // The bundle's styles, views, layouts and images besides the shaders and strings.
        for (const char* part : {"Info/Views", "Info/ViewStyles", "Info/Schema", "UI", "Images", "Fonts"}) {
            fs::create_directories(mDir / ("Data/" + std::string(part)));
            fs::copy(std::string(OZ_TEST_DATA) + part, mDir / ("Data/" + std::string(part)),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    /// Polls until loading has finished; false when it does not within 5 s of frames.
    bool Load(OZGame& game)
    {
        for (int frame = 0; frame < 320; ++frame) {
            // With the thread done first, as a fixed-step run waits for it.
            for (int i = 0; i < 30000 && game.GetLoadState() != OZGame::Loaded; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            Step();
            if (game.UpdateLoading()) {
                return true;
            }
        }
        return false;
    }
    void Frames(OZGame& game, int count)
    {
        for (int i = 0; i < count; ++i) {
            Step();
            game.Update();
            game.Draw();
        }
    }
    oztest::LogCapture mLog;
};

TEST_F(OZGameUITest, InitAndTheLoadingThreadMakeTheUIAndItsTree)
{
    UIGame game;
    game.Init();
    EXPECT_NE(gpUIDrawMgr, nullptr);
    EXPECT_NE(gpViewAnimations, nullptr);
    EXPECT_NE(gpUIStyleMgr, nullptr);
    EXPECT_NE(gpUIScheduler, nullptr);
    OZView* root = game.GetRootView();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "RootView");
    EXPECT_TRUE(root->IsAttached());
    ASSERT_EQ(root->GetChildren().Size(), 5u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(root->GetChildren()[i], game.GetLayerView(i));
    }
    EXPECT_EQ(root->GetChildren()[3], game.GetDebugView());
    EXPECT_EQ(game.GetDebugView()->GetName(), "DebugView");
    EXPECT_EQ(game.GetDebugView()->GetStyleSetKey(), OZStyleName::System());
    EXPECT_EQ(root->GetChildren()[4], game.GetOverlayLayerView());
    EXPECT_EQ(game.GetScreenLayerView()->GetFrame(), OZRect(0, 0, 64, 64));

    // The splash is up from Init on, in the screen layer.
    OZSplashScreen* splash = dynamic_cast<OZSplashScreen*>(game.mpSplashScreen);
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->IsPresented());
    EXPECT_EQ(splash->GetRootView()->GetParent(), game.GetScreenLayerView());
    EXPECT_EQ(splash->GetDismissWipeType(), 0);

    ASSERT_TRUE(Load(game));
    // Made on the loading thread.
    EXPECT_NE(gpViewMgr, nullptr);
    EXPECT_NE(gpAnnouncementMgr, nullptr);
    EXPECT_NE(gpUIStyleMgr->GetStyle(OZStyleName::Default()), nullptr);
    EXPECT_NE(gpUIStyleMgr->GetStyle(OZStyleName::Default()), gpUIStyleMgr->GetStyle(OZStyleName::System()));
    game.Shutdown();
    EXPECT_EQ(game.GetRootView(), nullptr);
    EXPECT_EQ(gpUIDrawMgr, nullptr);
    EXPECT_EQ(gpUIStyleMgr, nullptr);
    EXPECT_EQ(gpUIScheduler, nullptr);
    EXPECT_EQ(gpViewMgr, nullptr);
    EXPECT_EQ(gpViewAnimations, nullptr);
    EXPECT_EQ(OZScreenWipe::GetCurrent(), nullptr);
}

TEST_F(OZGameUITest, TheSplashGoesUnderItsWipeAndTheFirstScreenComesOut)
{
    UIGame game;
    game.Init();
    ASSERT_TRUE(Load(game));
    // Loading ends once the splash's dismissal (its 0.4 s wipe) has ended.
    EXPECT_EQ(game.mpSplashScreen, nullptr);
    EXPECT_TRUE(OZScreenWipe::IsActive()) << "the wipe covers the screen meanwhile";
    EXPECT_TRUE(mLog.Contains("the splash screen is shown"));

    game.OnLoadComplete();
    // The first update finds nothing in the screen layer: the test screen comes.
    Frames(game, 1);
    OZTestScreen* first = dynamic_cast<OZTestScreen*>(game.mpFirstScreen);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsPresented());
    EXPECT_EQ(first->GetRootView()->GetParent(), game.GetScreenLayerView());
    EXPECT_EQ(OZScreenWipe::GetCurrent()->GetState(), OZScreenWipe::WipingOut);
    Frames(game, 40);
    EXPECT_FALSE(OZScreenWipe::IsActive());
    // The splash was auto-delete: only the first screen is left.
    EXPECT_EQ(game.GetScreenLayerView()->GetChildren().Size(), 1u);
    EXPECT_TRUE(gpUIScheduler->GetAutoDeleteControllers().IsEmpty());
    EXPECT_TRUE(mLog.Contains("the first screen"));
    game.Shutdown();
}

TEST_F(OZGameUITest, AlertsOfThePlatformServicesAndTheBackKeyWaitingForAWipe)
{
    UIGame game;
    game.Init();
    ASSERT_TRUE(Load(game));
    // While the splash's wipe covers the screen, no back event goes out.
    ASSERT_TRUE(OZScreenWipe::IsActive());
    int backs = 0;
    struct Counter : OZResponder {
        explicit Counter(int& n) : mCount(n) {}
        bool CanBecomeFirstResponder() override { return true; }
        bool OnBackPressed(OZInputEvent*) override { return ++mCount > 0; }
        int& mCount;
    } counter(backs);
    ASSERT_TRUE(gpInputMgr->SetFirstResponder(&counter));
    gpInputMgr->SendBackEvent();
    EXPECT_EQ(backs, 0);
    game.OnLoadComplete();
    Frames(game, 40);
    gpInputMgr->SendBackEvent();
    EXPECT_EQ(backs, 1);
    gpInputMgr->SetFirstResponder(nullptr);

    gpPlatformServices->ShowAlert("Error", "Undefined app ID");
    const OZArray<OZView*>& screens = game.GetScreenLayerView()->GetChildren();
    ASSERT_EQ(screens.Size(), 4u) << "the first screen, then the alert's blocker, dim view and root";
    EXPECT_EQ(gpUIScheduler->GetAutoDeleteControllers().Size(), 1u);
    // Shutdown with the alert still up, a loading screen and an announcement pending.
    OZLoadingScreen::Show(nullptr);
    gpAnnouncementMgr->Announce("Hello", "", OZAnnouncementMgr::Banner);
    Frames(game, 2);
    game.Shutdown();
    EXPECT_EQ(OZLoadingScreen::GetCurrent(), nullptr);
}

TEST_F(OZGameUITest, AGameWhoseFirstModeShowsAScreenGetsNoTestScreen)
{
    /// A screen in the screen layer, as a title screen would be.
    class TitleScreen : public OZScreenController {
    public:
        TitleScreen() : OZScreenController(OZString(), OZStyleName::None()) {}
    };
    struct Case {
        bool withScreen;
        bool testScreen;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.withScreen);
        class ModeGame : public UIGame {
        public:
            explicit ModeGame(bool withScreen) : mWithScreen(withScreen) {}
            void OnLoadComplete() override
            {
                UIGame::OnLoadComplete();
                SetGameMode(0);
            }

        protected:
            void CreateGameModes() override
            {
                OZGameMode* mode = new OZGameMode();
                if (mWithScreen) {
                    mode->SetScreen(new TitleScreen());
                }
                GetModeMgr()->AddMode(mode, 0);
            }
            bool mWithScreen;
        };
        ModeGame game(c.withScreen);
        game.Init();
        ASSERT_TRUE(Load(game));
        game.OnLoadComplete();
        Frames(game, 40);
        EXPECT_EQ(game.mpFirstScreen != nullptr, c.testScreen);
        EXPECT_FALSE(OZScreenWipe::IsActive()) << "either screen uncovers the splash's wipe";
        game.Shutdown();
    }
}

} // namespace
