// The game object's UI beside its loading thread (run under ThreadSanitizer too):
// the splash up on the main thread while the loading thread files the "Default"
// style set and makes the view manager, then the splash's wipe and the first
// screen once loaded.

#include "Code/App/OZGame.h"
#include "Code/UI/OZScreenWipe.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class OZGameUIThreadTest : public oztest::GameTestEnv {
protected:
    OZGameUIThreadTest()
    {
        for (const char* part : {"Info/Views", "Info/ViewStyles", "Info/Schema", "UI", "Images"}) {
            fs::create_directories(mDir / ("Data/" + std::string(part)));
            fs::copy(std::string(OZ_TEST_DATA) + part, mDir / ("Data/" + std::string(part)),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    oztest::LogCapture mQuiet;
};

TEST_F(OZGameUIThreadTest, TheSplashAndTheLoadingThreadShareTheUISafely)
{
    for (int run = 0; run < 2; ++run) {
        OZGame game;
        game.Init();
        // The poll runs while the thread registers and loads: no waiting for it.
        bool loaded = false;
        ASSERT_TRUE(oztest::Eventually([&] { return loaded; },
                                       [&] {
                                           Step();
                                           loaded = game.UpdateLoading();
                                       },
                                       std::chrono::microseconds(0)));
        game.OnLoadComplete();
        for (int frame = 0; frame < 40; ++frame) {
            Step();
            game.Update();
            game.Draw();
        }
        EXPECT_FALSE(OZScreenWipe::IsActive());
        game.Shutdown();
    }
}

} // namespace
