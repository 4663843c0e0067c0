/*
 * Loads a game the way the app does: a background thread walks through the load states while the
 * main thread polls UpdateLoading once a frame, which works off the texture lists and moves the
 * splash and the loading screen on. A LoadGate can hold the thread at a state, and RecordingScreen
 * objects write their calls to a log that is compared in order. A test calls Init, waits or polls,
 * then calls Shutdown, and looks at globals, cache files and the log in between. Further cases
 * cover the app delegate, cached pixels after a build change and a start without a GL context.
 */
#include "Code/App/OZAppDelegate.h"
#include "Code/App/OZGame.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Data/OZGameStats.h"
#include "Code/Data/OZInfo.h"
#include "Code/App/OZAdService.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZPasteboard.h"
#include "Code/Anim/OZAnimCache.h"
#include "Code/Scene/OZPhysicsInfoMgr.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCache.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using oztest::LoadGate;
using oztest::RecordingScreen;
using oztest::TestGame;

// The error_code overloads do not throw: a folder that does not exist yet gives an iterator equal
// to end, so the count is 0.
size_t CountFiles(const std::string& folder)
{
    size_t count = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        count += it->is_regular_file() ? 1 : 0;
    }
    return count;
}

class OZGameLoadingTest : public oztest::GameTestEnv {
protected:
    /// Polls until loading has finished; the frames it took (-1: not within a minute).
    int PollUntilLoaded(TestGame& game)
    {
        int frames = 0;
        bool loaded = false;
        // The step lambda writes loaded and the condition reads it, so frames includes the poll
        // that returned true: a game that is ready at once gives 1.
        const bool done = oztest::Eventually([&] { return loaded; },
                                             [&] {
                                                 Step();
                                                 ++frames;
                                                 loaded = game.UpdateLoading();
                                             },
                                             std::chrono::microseconds(0));
        return done ? frames : -1;
    }
    /// Polls until the loading thread has finished, without looking at the textures.
    void WaitForThread(TestGame& game)
    {
        // The bound of 30000 one-millisecond sleeps turns a stuck thread into a failed assertion
        // after half a minute or more. UpdateLoading is not called here, so the texture lists are
        // still untouched afterwards.
        for (int i = 0; i < 30000 && game.GetLoadState() != OZGame::Loaded; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // ASSERT_EQ leaves only this helper; the calling test runs on after a failure.
        ASSERT_EQ(game.GetLoadState(), OZGame::Loaded);
    }

    oztest::LogCapture mLog;
};

TEST_F(OZGameLoadingTest, TheThreadPassesStatesOneToFourThenSixWhileThePollWaits)
{
    // The text holds only the members of the JSON object, without its braces.
    WriteGameInfo(R"("BuildVersion": "7")");
    // Written before Init, because the thread started there reads it.
    oztest::WriteFile(mDir / "Data/Info/Physics.json",
                      R"({ "Crate": { "Polygons": [[[-8, -8], [8, -8], [8, 8], [-8, 8]]], "Dimensions": [16, 16] } })");
    // Declared before the game, so it is destroyed after it and the loading thread can use it to
    // the end.
    LoadGate gate;
    TestGame game(&gate);
    game.Init();
    ASSERT_NE(gpRenderer, nullptr) << "the offscreen window gives a GL context";
    EXPECT_EQ(game.GetBuildVersion(), "7");

    // Held at each state: the poll keeps running and reports not done.
    const int expected[] = {OZGame::CreatingManagers, OZGame::LoadingGameInfos, OZGame::CreatingPlayers,
                            OZGame::CreatingModes};
    for (size_t i = 0; i < 4; ++i) {
        // Arrivals add up over the run: the first pass waits for one, the last for four. The
        // thread then stands still until Release, which makes the state read below stable.
        ASSERT_TRUE(gate.WaitForArrivals(i + 1));
        EXPECT_EQ(game.GetLoadState(), expected[i]);
        for (int frame = 0; frame < 3; ++frame) {
            Step();
            EXPECT_FALSE(game.UpdateLoading());
        }
        gate.Release();
    }
    EXPECT_GE(PollUntilLoaded(game), 1);
    EXPECT_EQ(game.GetLoadState(), OZGame::Loaded);
    EXPECT_EQ(gate.Arrivals(), std::vector<int>({1, 2, 3, 4}));
    // Every state the thread set, in order: 5 never appears.
    EXPECT_EQ(game.GetStatesSet(), std::vector<int>({1, 2, 3, 4, 6}));
    // What the thread made is there once the state reads 6.
    EXPECT_NE(game.GetActorFactory(), nullptr);
    EXPECT_NE(game.GetViewFactory(), nullptr);
    ASSERT_NE(gpPhysicsInfoMgr, nullptr);
    EXPECT_NE(gpPhysicsInfoMgr->FindInfoByName("Crate"), nullptr) << "state 2 loads the physics infos";
    EXPECT_NE(gpPasteboard, nullptr);
    EXPECT_NE(gpSocialMgr, nullptr);
    EXPECT_NE(gpPlatformServices, nullptr);
    EXPECT_NE(gpAnimCache, nullptr);
    game.Shutdown();
    // These globals outlive the test, so a pointer left behind would reach the next one.
    EXPECT_EQ(gpPhysicsInfoMgr, nullptr);
    EXPECT_EQ(gpPlatformServices, nullptr);
}

// Three decodes and two caches take four frames, not five, because the frame that decodes the last
// name also starts on the caches: A, B, C with D, then E. Two more polls see the splash off.
TEST_F(OZGameLoadingTest, ThreeDecodesAndTwoCachesTakeOneStepAFrameThenTheSplashGoes)
{
    // Opaque and grey images: their decoded pixels are worth a cache file.
    AddImage("grey.png", "A");
    AddImage("rgb.png", "B");
    AddImage("palette.png", "C");
    AddImage("white.png", "D");
    AddImage("rgba.png", "E");
    WriteGameInfo(R"("TexDecode": ["A", "B", "C"], "TexCache": ["D", "E"])");
    oztest::Log log;
    // The game gets a plain pointer to this stack object, so the splash is declared first and
    // outlives it.
    RecordingScreen splash("splash", log);
    TestGame game;
    game.mMakeSplash = [&splash] { return &splash; };
    game.Init();
    ASSERT_NE(gpTextureCache, nullptr);
    EXPECT_EQ(log, oztest::Log({"splash:show"}));
    WaitForThread(game);
    // Files in this folder count the decodes and the resident textures count the caches, so the
    // two kinds of work show separately: three files and one texture after the third frame.
    const std::string pixelCache = gPlatformSettings.mCachesFolder + "PNGPixelData/";

    Step();
    EXPECT_FALSE(game.UpdateLoading());
    EXPECT_EQ(CountFiles(pixelCache), 1u);
    Step();
    EXPECT_FALSE(game.UpdateLoading());
    EXPECT_EQ(CountFiles(pixelCache), 2u);
    EXPECT_TRUE(game.GetResidentTextures().IsEmpty());
    // The third frame decodes the last name and caches the first.
    Step();
    EXPECT_FALSE(game.UpdateLoading());
    EXPECT_EQ(CountFiles(pixelCache), 3u);
    ASSERT_EQ(game.GetResidentTextures().Size(), 1u);
    EXPECT_EQ(log.size(), 1u);
    // The fourth caches the second and starts the splash's dismissal.
    Step();
    EXPECT_FALSE(game.UpdateLoading());
    EXPECT_EQ(game.GetResidentTextures().Size(), 2u);
    EXPECT_EQ(log, oztest::Log({"splash:show", "splash:dismiss"}));
    // Not done while the splash animates away; done once it has gone.
    Step();
    EXPECT_FALSE(game.UpdateLoading());
    splash.FinishDismissal();
    Step();
    EXPECT_TRUE(game.UpdateLoading());
    EXPECT_EQ(log, oztest::Log({"splash:show", "splash:dismiss"}));
    game.Shutdown();
}

TEST_F(OZGameLoadingTest, AGameInfoWithoutListsFinishesOnceTheThreadIsDone)
{
    TestGame game;
    game.Init();
    EXPECT_EQ(gpGameInfo, nullptr);
    EXPECT_EQ(game.GetBuildVersion(), "Unknown");
    // Both report true when there is nothing left to do, here because no game info was loaded at
    // all.
    EXPECT_TRUE(game.PreDecodeNextTexture());
    EXPECT_TRUE(game.CacheNextTexture());
    WaitForThread(game);
    Step();
    EXPECT_TRUE(game.UpdateLoading());
    game.Shutdown();
}

TEST_F(OZGameLoadingTest, TheLoadingScreenFollowsTheSplashAndGoesOnceLoaded)
{
    oztest::Log log;
    RecordingScreen splash("splash", log);
    RecordingScreen loading("loading", log);
    LoadGate gate;
    TestGame game(&gate);
    game.mMakeSplash = [&splash] { return &splash; };
    game.mMakeLoadingScreen = [&loading] { return &loading; };
    game.Init();

    // With a loading screen the splash goes at once, and its end shows it.
    Step();
    // The gate is still closed, so the thread cannot have finished: the dismissal comes from
    // having a loading screen, not from loading being done.
    EXPECT_FALSE(game.UpdateLoading());
    EXPECT_EQ(log, oztest::Log({"splash:show", "splash:dismiss"}));
    splash.FinishDismissal();
    EXPECT_EQ(log, oztest::Log({"splash:show", "splash:dismiss", "loading:show"}));
    EXPECT_EQ(game.mpSplashScreen, nullptr);
    // The loading screen stays while the thread works.
    Step();
    EXPECT_FALSE(game.UpdateLoading());
    gate.Open();
    WaitForThread(game);
    Step();
    // The first poll after the thread's end only starts the dismissal; done is reported once the
    // screen has gone.
    EXPECT_FALSE(game.UpdateLoading());
    EXPECT_EQ(log.back(), "loading:dismiss");
    loading.FinishDismissal();
    Step();
    EXPECT_TRUE(game.UpdateLoading());
    game.Shutdown();
}

TEST_F(OZGameLoadingTest, TheDelegateCallsOnLoadCompleteOnceThenUpdates)
{
    class Delegate : public OZAppDelegate {
    public:
        explicit Delegate(std::function<OZGame*()> make) : mMake(std::move(make)) {}
        OZGame* CreateGame() override { return mMake(); }
        std::function<OZGame*()> mMake;
    };
    TestGame* game = nullptr;
    // Keeps a pointer to the game the delegate makes. The test does not delete it, and must not
    // use it after DestroyGame.
    Delegate delegate([&game] { return game = new TestGame(); });
    ASSERT_TRUE(delegate.DidFinishLaunching());
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(delegate.IsLoading());
    EXPECT_TRUE(oztest::Eventually([&] { return !delegate.IsLoading(); },
                                   [&] {
                                       Step();
                                       delegate.HandleUpdate();
                                   }));
    // Ten more updates would show a completion that repeats every frame.
    for (int frame = 0; frame < 10; ++frame) {
        Step();
        delegate.HandleUpdate();
    }
    EXPECT_EQ(game->mLoadCompletions, 1);
    EXPECT_NE(gpAdService, nullptr) << "loading completion makes the ad service";
    // A second start creates no second game and goes straight to the frame update.
    delegate.InitGame();
    EXPECT_EQ(delegate.GetGame(), game);
    EXPECT_FALSE(delegate.IsLoading());
    EXPECT_EQ(delegate.GetErrorCount(), 0);
    delegate.DestroyGame();
    EXPECT_EQ(gpGame, nullptr);
    EXPECT_EQ(gpAdService, nullptr);
}

TEST_F(OZGameLoadingTest, AnUpdateOverAnotherVersionClearsTheDecodedPixels)
{
    struct Case {
        const char* what;
        const char* storedBuild; // null: no statistics file
        const char* clearFlag;   // the "ClearImagePixelDataCacheOnNewInstall" member, or ""
        bool cleared;
    };
    const Case cases[] = {
        {"first install", nullptr, "", false},
        {"same versions", "2", "", false},
        {"another build", "1", "", true},
        {"another build, clearing switched off", "1", R"(, "ClearImagePixelDataCacheOnNewInstall": false)", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        // Statistics left by the previous case would otherwise count as an earlier install.
        fs::remove_all(mDir / "Documents/");
        fs::create_directories(mDir / "Documents/");
        const std::string cached = gPlatformSettings.mCachesFolder + "PNGPixelData/123.ozbin";
        oztest::WriteFile(cached, "old pixels");
        // A whole run under the stored build leaves the statistics that the second game compares
        // with its own version: stored "1" against "2" clears the folder, "2" against "2" keeps
        // it.
        if (item.storedBuild != nullptr) {
            WriteGameInfo(std::string(R"("BuildVersion": ")") + item.storedBuild + "\"");
            TestGame writer;
            writer.Init();
            writer.OnAppDidBecomeActive();
            writer.Shutdown();
        }
        WriteGameInfo(std::string(R"("BuildVersion": "2")") + item.clearFlag);
        TestGame game;
        game.Init();
        // Checked straight after Init, without a poll, so the clearing has to happen during the
        // start itself.
        EXPECT_EQ(fs::exists(cached), !item.cleared);
        game.Shutdown();
    }
}

TEST_F(OZGameLoadingTest, WithoutAGLContextTheGameStartsAndDrawsNothing)
{
    mWithWindow = false;
    TestGame game;
    game.Init();
    EXPECT_EQ(gpRenderer, nullptr);
    EXPECT_EQ(gpTextureCache, nullptr);
    EXPECT_TRUE(mLog.Contains("no GL context"));
    WaitForThread(game);
    // With no textures to work on and no screen to wait for, the first poll already reports done.
    EXPECT_EQ(PollUntilLoaded(game), 1);
    game.OnLoadComplete();
    game.Update();
    game.Draw();
    game.Shutdown();
}

TEST_F(OZGameLoadingTest, ASplashThatNeverReachedTheScreenDoesNotHoldLoading)
{
    /// A splash whose Show does not put it on screen (its view failed to load).
    struct Unshown : oztest::RecordingScreen {
        using RecordingScreen::RecordingScreen;
        void Show() override { mLog.push_back(mName + ":show"); }
    };
    oztest::Log log;
    Unshown splash("splash", log);
    TestGame game;
    game.mMakeSplash = [&splash] { return &splash; };
    game.Init();
    WaitForThread(game);
    Step();
    // A single poll is enough. Waiting for the end of a dismissal that can never start would hold
    // loading forever.
    EXPECT_TRUE(game.UpdateLoading());
    EXPECT_EQ(log, oztest::Log({"splash:show"})) << "nothing to dismiss";
    game.Shutdown();
}

} // namespace
