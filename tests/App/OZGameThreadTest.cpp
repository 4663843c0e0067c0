// Start-up, loading and shutdown of the game object with its loading thread
// running beside the main thread's poll (run under ThreadSanitizer too).

#include "Code/App/OZGame.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class OZGameThreadTest : public oztest::GameTestEnv {
protected:
    oztest::LogCapture mQuiet;
};

TEST_F(OZGameThreadTest, InitLoadingAndShutdownShareTheServicesSafely)
{
    WriteGameInfo(R"("BuildVersion": "3", "TexCache": ["white"])");
    AddImage("white.png", "white");
    for (int run = 0; run < 3; ++run) {
        oztest::TestGame game;
        game.Init();
        // The poll runs while the thread makes the managers: messages, strings,
        // the clock and the texture steps on this thread, registrations on that one.
        bool loaded = false;
        ASSERT_TRUE(oztest::Eventually([&] { return loaded; },
                                       [&] {
                                           Step();
                                           loaded = game.UpdateLoading();
                                       },
                                       std::chrono::microseconds(0)));
        game.OnLoadComplete();
        for (int frame = 0; frame < 5; ++frame) {
            Step();
            game.Update();
            game.Draw();
        }
        game.Shutdown();
        EXPECT_EQ(gpGame, &game);
    }
}

TEST_F(OZGameThreadTest, AQuitRightAfterStartUpJoinsTheLoadingThread)
{
    for (int run = 0; run < 3; ++run) {
        oztest::TestGame game;
        game.Init();
        Step();
        game.UpdateLoading();
        game.Shutdown();
        EXPECT_EQ(game.GetLoadState(), OZGame::Loaded);
    }
}

} // namespace
