/*
 * Checks the order in which a game is taken apart and what becomes of exceptions thrown on its
 * way. Shutdown has to wait for the loading thread, then delete modes and scenes while the
 * services they use are still there. Probes record this: a scene notes the global service pointers
 * in its destructor, and a game notes them from its loading steps. The exception tests run through
 * the app delegate, which counts errors from both the frame update and the loading thread.
 */
#include "Code/App/OZAppDelegate.h"
#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Scene/OZIModeScene.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureCache.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using oztest::Log;

/// What a scene finds of the services while it is deleted.
struct SceneSeen {
    bool mMessages = false;
    bool mTextures = false;
    bool mRenderer = false;
    // Tells a scene that was never deleted from one deleted after the services had gone; the other
    // flags are false in both cases.
    bool mDeleted = false;
};

/// A scene that, as actors do, posts a message and gives back a texture when it goes.
class PostingScene : public OZIModeScene {
public:
    explicit PostingScene(SceneSeen& seen) : mSeen(seen)
    {
        // A scene made before the texture cache exists holds no texture, so the tests build it
        // after loading.
        if (gpTextureCache != nullptr) {
            mpTexture = gpTextureCache->Acquire("white");
        }
    }
    ~PostingScene() override
    {
        // The flags are set before the services are called, so they show what was there on entry.
        mSeen.mDeleted = true;
        mSeen.mMessages = gpMessageMgr != nullptr;
        mSeen.mTextures = gpTextureCache != nullptr;
        mSeen.mRenderer = gpRenderer != nullptr;
        if (gpMessageMgr != nullptr) {
            gpMessageMgr->PostMessage(OZHashKey("ActorDeleted"), nullptr, OZMessageMgr::Immediate);
        }
        if (gpTextureCache != nullptr) {
            gpTextureCache->Release(mpTexture);
        }
    }
    void Activate() override {}
    void Deactivate() override {}
    void Update() override {}
    void Draw() override {}
    bool IsEnabled() const override { return true; }

private:
    // Refers to a struct outside the scene, since the results are read after the scene has been
    // deleted.
    SceneSeen& mSeen;
    OZTextureCacheInfo* mpTexture = nullptr;
};

class OZGameShutdownTest : public oztest::GameTestEnv {
protected:
    void Load(OZGame& game)
    {
        bool loaded = false;
        // Each pass moves the clock by 1/64 s and polls once. On a timeout the assertion leaves
        // this helper before OnLoadComplete is called.
        ASSERT_TRUE(oztest::Eventually([&] { return loaded; },
                                       [&] {
                                           Step();
                                           loaded = game.UpdateLoading();
                                       }))
            << "loading did not finish";
        game.OnLoadComplete();
    }
    oztest::LogCapture mQuiet;
};

TEST_F(OZGameShutdownTest, ModesAndTheirScenesGoWhileTheServicesTheyUseStillExist)
{
    SceneSeen seen;
    oztest::TestGame game;
    game.Init();
    Load(game);
    // The mode and its scene are handed over as raw pointers and not deleted here: the shutdown
    // has to delete them, which mDeleted confirms.
    auto* mode = new OZGameMode();
    mode->AddScene(new PostingScene(seen));
    game.GetModeMgr()->AddMode(mode, 0);
    game.SetGameMode(0);
    game.Shutdown();
    EXPECT_TRUE(seen.mDeleted);
    EXPECT_TRUE(seen.mMessages);
    EXPECT_TRUE(seen.mTextures);
    EXPECT_TRUE(seen.mRenderer);
    EXPECT_EQ(game.GetModeMgr(), nullptr);
    // These pointers are null once Shutdown returns, so the true flags above can only come from a
    // scene deleted earlier in the shutdown.
    EXPECT_EQ(gpMessageMgr, nullptr);
    EXPECT_EQ(gpTextureCache, nullptr);
    game.Shutdown(); // a second shutdown does nothing
}

TEST_F(OZGameShutdownTest, AQuitWhileLoadingWaitsForTheLoadingThreadFirst)
{
    /// Notes, at every step of the thread, whether the services it reads exist.
    struct Game : oztest::TestGame {
        explicit Game(oztest::LoadGate* gate) : TestGame(gate) {}
        void Note()
        {
            // Once false, the flag stays false, so one step without services is enough to fail the
            // test. Both members are plain variables written by the loading thread and read by the
            // test only after Shutdown has returned.
            mServicesThere = mServicesThere && gpFileMgr != nullptr && gpMessageMgr != nullptr;
            ++mSteps;
        }
        void CreatePlayers() override
        {
            // Waits at the gate first, so that the note is taken after the thread has been let go.
            Arrive();
            Note();
        }
        void CreateGameModes() override
        {
            // Reads a file through the file manager, as the info managers do.
            OZString path;
            // Without this check a missing file manager would crash the thread instead of clearing
            // mServicesThere in Note.
            if (gpFileMgr != nullptr) {
                gpFileMgr->FindFile("Strings/en/StringTable.json", path);
            }
            Note();
        }
        bool mServicesThere = true;
        int mSteps = 0;
    };
    oztest::LoadGate gate;
    Game game(&gate);
    game.Init();
    ASSERT_TRUE(gate.WaitForArrivals(1));
    // The quit comes while the thread is held at its first state.
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.Open();
    });
    game.Shutdown();
    opener.join();
    // Loaded, with one note from each of the two overridden steps, shows that the thread ran to
    // its end and was not cut short.
    EXPECT_EQ(game.GetLoadState(), OZGame::Loaded);
    EXPECT_EQ(game.mSteps, 2);
    EXPECT_TRUE(game.mServicesThere);
}

/// A game whose update throws what the test puts in it.
class ThrowingGame : public oztest::TestGame {
public:
    std::function<void()> mThrow;
    int mUpdates = 0;
    void Update() override
    {
        // Counted before the throw, so frames that fail are included.
        ++mUpdates;
        if (mThrow) {
            mThrow();
        }
        OZGame::Update();
    }
    void CreatePlayers() override
    {
        if (mFailLoading) {
            throw std::runtime_error("the player slots are damaged");
        }
    }
    // The loading thread reads this, so it has to be set before loading starts.
    bool mFailLoading = false;
};

class Delegate : public OZAppDelegate {
public:
    explicit Delegate(ThrowingGame*& game) : mGame(game) {}
    // Also stores the pointer in the test's variable, which keeps the derived type and so gives
    // access to mThrow and mUpdates.
    OZGame* CreateGame() override { return mGame = new ThrowingGame(); }
    ThrowingGame*& mGame;
};

TEST_F(OZGameShutdownTest, ExceptionsReachingTheFrameAreLoggedOncePerKindAndCounted)
{
    ThrowingGame* game = nullptr;
    Delegate delegate(game);
    ASSERT_TRUE(delegate.DidFinishLaunching());
    ASSERT_TRUE(oztest::Eventually([&] { return !delegate.IsLoading(); },
                                   [&] {
                                       Step();
                                       delegate.HandleUpdate();
                                   }));

    // Opened after loading has finished, so that only lines logged by the failing frames are
    // counted.
    oztest::LogCapture lines;
    game->mThrow = [] { throw std::runtime_error("a broken frame"); };
    for (int frame = 0; frame < 5; ++frame) {
        delegate.HandleUpdate();
    }
    game->mThrow = [] { throw std::logic_error("another kind"); };
    delegate.HandleUpdate();
    delegate.HandleUpdate();
    game->mThrow = [] { throw 42; };
    delegate.HandleUpdate();
    delegate.HandleUpdate();
    // Five runtime errors, two logic errors and two thrown integers make 9, while each kind is
    // logged only the first time, giving 3 lines.
    EXPECT_EQ(delegate.GetErrorCount(), 9);
    EXPECT_EQ(lines.Lines().size(), 3u);
    EXPECT_TRUE(lines.Contains("a broken frame"));
    EXPECT_TRUE(lines.Contains("another kind"));
    EXPECT_TRUE(lines.Contains("not a std::exception"));
    // The frames after go on normally.
    game->mThrow = nullptr;
    const int updates = game->mUpdates;
    delegate.HandleUpdate();
    EXPECT_EQ(game->mUpdates, updates + 1);
    EXPECT_EQ(delegate.GetErrorCount(), 9);
    delegate.DestroyGame();
}

TEST_F(OZGameShutdownTest, ALoadingThreadThatThrowsIsReportedAndNeverReachesSix)
{
    struct FailingDelegate : OZAppDelegate {
        OZGame* CreateGame() override
        {
            auto* game = new ThrowingGame();
            game->mFailLoading = true;
            return game;
        }
    } delegate;
    oztest::LogCapture lines;
    ASSERT_TRUE(delegate.DidFinishLaunching());
    OZGame* game = delegate.GetGame();
    // No step is passed: the thread fails by itself, without the clock moving or the delegate
    // polling.
    ASSERT_TRUE(oztest::Eventually([&] { return game->HasLoadingFailed(); }));
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        delegate.HandleUpdate();
    }
    EXPECT_TRUE(delegate.IsLoading());
    EXPECT_EQ(game->GetLoadState(), OZGame::CreatingPlayers);
    // Three frames run after the failure but it counts once. The game stays in the state whose
    // step threw and goes on being reported as loading.
    EXPECT_EQ(delegate.GetErrorCount(), 1);
    EXPECT_TRUE(lines.Contains("the player slots are damaged"));
    delegate.DestroyGame();
}

} // namespace
