#include "Code/App/OZGameModeMgr.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Menus/OZMenuMode.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The loading thread makes the game's managers, players and modes while the
// main thread polls; the main thread uses them only once the poll reports done.
class OZZubbleGameThreadTest : public oztest::GameTestEnv {
protected:
    OZZubbleGameThreadTest()
    {
        fs::copy(std::string(OZ_TEST_DATA) + "Info", mDir / "Data/Info", fs::copy_options::recursive);
    }
    oztest::LogCapture mLog;
};

TEST_F(OZZubbleGameThreadTest, TheMainThreadPollsWhileTheLoadingThreadBuildsTheGame)
{
    OZZubbleGame game;
    game.Init();
    bool loaded = false;
    ASSERT_TRUE(oztest::Eventually([&] { return loaded; },
                                   [&] {
                                       Step();
                                       loaded = game.UpdateLoading();
                                   }));
    game.OnLoadComplete();
    EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
    ASSERT_NE(gpZubbleInfoMgr, nullptr);
    EXPECT_GT(gpZubbleInfoMgr->GetInfos().Size(), 0u);
    ASSERT_NE(gpLevelInfoMgr, nullptr);
    EXPECT_GT(gpLevelInfoMgr->GetInfos().Size(), 0u);
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        game.Update();
    }
    game.Shutdown();
}

TEST_F(OZZubbleGameThreadTest, AQuitWhileLoadingWaitsForTheThreadAndFreesWhatItMade)
{
    {
        OZZubbleGame game;
        game.Init();
        Step();
        game.UpdateLoading();
        // Destroyed at once: the loading thread finishes first.
    }
    EXPECT_EQ(gpZubbleInfoMgr, nullptr);
    EXPECT_EQ(gpLevelInfoMgr, nullptr);
    EXPECT_EQ(gpZubbleGame, nullptr);
}

} // namespace
