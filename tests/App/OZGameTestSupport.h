#pragma once

// What the game object's tests share: a data folder of their own (with a copy
// of the repository's shaders and string tables), documents and caches in a
// temporary folder, the host's backends with a hidden GL window on SDL's
// offscreen driver and a clock that steps by 1/64 s, a test screen, and a game
// whose loading thread can be held at each load state.

#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/UI/OZIScreen.h"
#include "Code/App/OZPlatformBackends.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Platform/OZWindowHost.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZScreenWipe.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace oztest {

using Log = std::vector<std::string>;

/// Runs `step` (may be empty) until `done` answers true, for at most a minute (a
/// busy machine may hold the other thread back); whether it did.
inline bool Eventually(const std::function<bool()>& done, const std::function<void()>& step = {},
                       std::chrono::microseconds pause = std::chrono::microseconds(100))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (step) {
            step();
        }
        if (pause.count() > 0) {
            std::this_thread::sleep_for(pause);
        }
    }
    return true;
}

/// Starts a game as the platform delegate does: Init, the loading poll (with
/// `step` before each) until loading is done, OnLoadComplete, then two frames.
/// Whether loading finished.
inline bool StartGame(OZGame& game, const std::function<void()>& step, const std::function<void()>& frame)
{
    game.Init();
    bool loaded = false;
    if (!Eventually([&] { return loaded; },
                    [&] {
                        step();
                        loaded = game.UpdateLoading();
                    },
                    std::chrono::microseconds(0))) {
        return false;
    }
    game.OnLoadComplete();
    frame();
    frame();
    return true;
}

/// Takes the dismissal wipes off the screens of the current mode and its child
/// modes: a mode change waits for its screen's dismissal, and a wipe stays
/// covering until the next screen is presented.
inline void StripDismissWipes(OZGame& game)
{
    for (OZGameMode* mode = game.GetGameMode(OZGameModeMgr::NoRequest); mode != nullptr; mode = mode->GetChildMode()) {
        if (auto* controller = dynamic_cast<OZScreenController*>(mode->GetScreen())) {
            controller->SetDismissWipe(OZScreenController::kNoWipe);
        }
    }
}

/// Lets the UI of a started game settle so that a test can switch modes at
/// once and look at and touch what they show: the screens of the current mode
/// and its child modes (the menus' title screen, say) lose their dismissal
/// wipes (a mode change waits for its screen's dismissal, and a wipe stays
/// covering until the next screen is presented), the engine's first screen is
/// dismissed, and `frame` runs until no wipe is left on the screen. Whether
/// they settled.
inline bool SettleScreens(OZGame& game, const std::function<void()>& frame)
{
    StripDismissWipes(game);
    OZIScreen* first = game.GetFirstScreen();
    if (first != nullptr) {
        first->Dismiss(nullptr);
    }
    auto busy = [&] {
        return OZScreenWipe::IsActive() || (first != nullptr && (first->IsPresented() || first->IsAnimating()));
    };
    for (int i = 0; i < 600 && busy(); ++i) {
        frame();
    }
    return !busy();
}

/// Asks the game for mode `id`, the screens being left without their wipes,
/// and runs `frame` until the switch is made: the mode is current and no
/// switch or restart is pending (the mode being left may first play its
/// screen's dismissal). At most 600 frames; whether it was made.
inline bool SwitchMode(OZGame& game, int id, const std::function<void()>& frame)
{
    StripDismissWipes(game);
    game.SetGameMode(id);
    const OZGameMode* target = game.GetGameMode(id);
    auto made = [&] {
        return game.GetGameMode(OZGameModeMgr::NoRequest) == target &&
               game.GetModeMgr()->GetRequestedId() == OZGameModeMgr::NoRequest && !game.IsModeRestartPending();
    };
    int frames = 0;
    do {
        frame();
        ++frames;
    } while (frames < 600 && !made());
    return made();
}

/// A screen whose dismissal ends when the test says so, as a hide animation would.
class RecordingScreen : public OZIScreen {
public:
    RecordingScreen(std::string name, Log& log) : mName(std::move(name)), mLog(log) {}
    ~RecordingScreen() override { delete mpCompletion; }

    void Show() override
    {
        mLog.push_back(mName + ":show");
        mPresented = true;
    }
    bool Dismiss(OZCallback* completion) override
    {
        mLog.push_back(mName + ":dismiss");
        delete mpCompletion;
        mpCompletion = completion;
        mAnimating = true;
        return false;
    }
    bool IsPresented() const override { return mPresented; }
    bool IsAnimating() const override { return mAnimating; }

    /// The hide animation has ended: the view leaves and the completion runs.
    void FinishDismissal()
    {
        mPresented = false;
        mAnimating = false;
        OZCallback* completion = mpCompletion;
        mpCompletion = nullptr;
        if (completion != nullptr) {
            completion->Invoke(&OZMessageData::Empty());
            delete completion;
        }
    }

    std::string mName;
    Log& mLog;
    bool mPresented = false;
    bool mAnimating = false;
    OZCallback* mpCompletion = nullptr;
};

/// Holds the loading thread at each load state until the test lets it go on.
class LoadGate {
public:
    /// Loading thread: notes the state and waits until released (or 30 s pass).
    void Arrive(int state)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mArrived.push_back(state);
        mChanged.notify_all();
        mChanged.wait_for(lock, std::chrono::seconds(30), [&] { return mReleased >= mArrived.size(); });
    }
    /// Main thread: waits until the thread has arrived `count` times.
    bool WaitForArrivals(size_t count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(30), [&] { return mArrived.size() >= count; });
    }
    /// Lets the thread go on from its latest arrival.
    void Release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mReleased;
        mChanged.notify_all();
    }
    /// Lets every arrival, past and future, through.
    void Open()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased = 1000000;
        mChanged.notify_all();
    }
    std::vector<int> Arrivals()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mArrived;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<int> mArrived;
    size_t mReleased = 0;
};

/// The game of the tests: its loading steps report to a gate when given one.
class TestGame : public OZGame {
public:
    using OZGame::mLoadingSoundName;
    using OZGame::mpLoadingScreen;
    using OZGame::mpSplashScreen;
    using OZGame::mUseGameCenter;

    explicit TestGame(LoadGate* gate = nullptr) : mpGate(gate) {}

    void Arrive()
    {
        if (mpGate != nullptr) {
            mpGate->Arrive(GetLoadState());
        }
    }

    std::function<OZIScreen*()> mMakeSplash;
    std::function<OZIScreen*()> mMakeLoadingScreen;
    int mLoadCompletions = 0;

    void OnLoadComplete() override
    {
        ++mLoadCompletions;
        OZGame::OnLoadComplete();
    }
    /// Every load state the loading thread has set, in order.
    std::vector<int> GetStatesSet() const
    {
        std::lock_guard<std::mutex> lock(mStatesMutex);
        return mStatesSet;
    }

protected:
    void SetLoadState(int state) override
    {
        {
            std::lock_guard<std::mutex> lock(mStatesMutex);
            mStatesSet.push_back(state);
        }
        OZGame::SetLoadState(state);
    }
    void CreateManagers() override
    {
        OZGame::CreateManagers();
        Arrive();
    }
    void LoadGameInfos() override
    {
        OZGame::LoadGameInfos();
        Arrive();
    }
    void CreatePlayers() override { Arrive(); }
    void CreateGameModes() override { Arrive(); }
    OZIScreen* CreateSplashScreen(const OZColor&) override { return mMakeSplash ? mMakeSplash() : nullptr; }
    OZIScreen* CreateLoadingScreen(const OZColor&, const OZColor&) override
    {
        return mMakeLoadingScreen ? mMakeLoadingScreen() : nullptr;
    }

private:
    LoadGate* mpGate;
    mutable std::mutex mStatesMutex;
    std::vector<int> mStatesSet;
};

/// A data folder, documents and caches folders, and the host's backends with a
/// hidden GL window, for the life of the fixture; everything put back after.
class GameTestEnv : public ::testing::Test {
protected:
    GameTestEnv() : mOldSettings(gPlatformSettings)
    {
        gPlatformSettings.mDataFolder = mDir / "Data/";
        gPlatformSettings.mDocumentsFolder = mDir / "Documents/";
        gPlatformSettings.mCachesFolder = mDir / "Caches/";
        gPlatformSettings.mScreenWidth = 64.0f;
        gPlatformSettings.mScreenHeight = 64.0f;
        gPlatformSettings.mAppStoreID.clear();
        gPlatformSettings.mAnalyticsKey.clear();
        WriteFile(mDir / "Documents/.keep", "");
        WriteFile(mDir / "Caches/.keep", "");
        // The bundle's shaders and string tables, and nothing else of it.
        std::filesystem::create_directories(mDir / "Data");
        for (const char* part : {"Shaders", "Strings"}) {
            std::filesystem::copy(std::string(OZ_TEST_DATA) + part, mDir / ("Data/" + std::string(part)),
                                  std::filesystem::copy_options::recursive);
        }
        mBackends.mTimeSource = [this] { return mNow; };
        mBackends.mMakeWindowHost = [this](OZInputMgr& input) -> std::unique_ptr<OZIWindowHost> {
            if (!mWithWindow) {
                return nullptr;
            }
            OZWindowHost::Options options;
            options.mWidth = 64;
            options.mHeight = 64;
            return std::make_unique<OZWindowHost>(input, options);
        };
    }
    ~GameTestEnv() override { gPlatformSettings = mOldSettings; }

    /// Writes "Info/Game.json" of the data folder.
    void WriteGameInfo(const std::string& members)
    {
        WriteFile(mDir / "Data/Info/Game.json", "{ \"0_Game\": { " + members + " } }");
    }
    /// Copies an image fixture into the data folder's "Images/".
    void AddImage(const std::string& fixture, const std::string& name)
    {
        WriteFile(mDir / ("Data/Images/" + name + ".png"),
                  ReadFile(std::string(OZ_TEST_FIXTURES) + "images/" + fixture));
    }
    /// Copies folders of the repository's data (such as "Info", "Images") into
    /// the data folder.
    void CopyBundle(std::initializer_list<const char*> parts)
    {
        for (const char* part : parts) {
            std::filesystem::copy(std::string(OZ_TEST_DATA) + part, mDir / ("Data/" + std::string(part)),
                                  std::filesystem::copy_options::recursive);
        }
    }
    /// One step of the clock, binary exact.
    void Step() { mNow += 1.0 / 64.0; }

    TempDir mDir;
    OZPlatformSettings mOldSettings;
    double mNow = 1.0e9;
    bool mWithWindow = true;
    OZPlatformBackends mBackends;
    OZTypedFactory<void> mValueTypes{OZHashKey::Null};
    ScopedGlobal<OZPlatformBackends> mSetBackends{gpPlatformBackends, &mBackends};
    ScopedGlobal<OZTypedFactory<void>> mSetValueTypes{gpValueTypeFactory, &mValueTypes};
};

} // namespace oztest
