/*
 * Runs the game object through whole updates, draws and activity changes and compares the calls it
 * makes, word for word, with an expected order. Each test owns one log and hands it by reference
 * to the game and to small recorders, which append a word when they are called. Start brings the
 * game through Init, loading and OnLoadComplete, and has to come before the global services are
 * used. The log is cleared just before the calls under test, so words from start-up don't count.
 * Steps that write no word are checked by the values they change.
 */
#include "Code/App/OZAdService.h"
#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZJob.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZObject.h"
#include "Code/Core/OZStats.h"
#include "Code/Core/OZWorkerThread.h"
#include "Code/Data/OZCloudMgr.h"
#include "Code/Data/OZContentMgr.h"
#include "Code/Data/OZGameStats.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Code/Data/OZValue.h"
#include "Code/System/OZFakeCloudStorage.h"
#include "Code/System/OZFakeGameService.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

using oztest::Log;

/// The game with the steps of services still to come recorded, and the
/// platform's sign-in reported.
class RecordingGame : public oztest::TestGame {
public:
    explicit RecordingGame(Log& log) : mLog(log) {}
    using OZGame::mpAdTimerLabel;
    using OZGame::mpFpsLabel;

    // The sign-in answer arrives here during an update, not inside AuthenticateLocalPlayer: the
    // order test clears its log after that call and still expects "social".
    void OnLocalPlayerAuthenticated() override { mLog.push_back("social"); }

protected:
    // None of these overrides calls its base, so the step itself is left out and only its place in
    // the order remains.
    void UpdateSoundMgr() override { mLog.push_back("sound"); }
    void UpdateViewAnimations() override { mLog.push_back("view animations"); }
    void UpdateUIScheduler() override { mLog.push_back("ui scheduler"); }
    void UpdateUIDrawAttachment() override { mLog.push_back("ui attachment"); }
    void UpdateAnnouncements() override { mLog.push_back("announcements"); }
    void UploadPendingGlyphs() override { mLog.push_back("glyphs"); }
    void DrawUI() override { mLog.push_back("ui draw"); }
    void SuspendSoundMgr() override { mLog.push_back("suspend sound"); }
    void ResumeSoundMgr() override { mLog.push_back("resume sound"); }

private:
    // Held by reference, so each test declares its log before the game and the log outlives it.
    Log& mLog;
};

/// A mode that records its update and draws, and queues a message in its update.
class RecordingMode : public OZGameMode {
public:
    explicit RecordingMode(Log& log) : mLog(log) {}
    void Update() override
    {
        mLog.push_back("modes");
        // Queued, so the listener isn't called from inside this update but when the game flushes
        // its messages: "modes" comes third after "social" and "flush" only after the alert.
        gpMessageMgr->PostMessage(OZHashKey("UpdateTestProbe"), nullptr, OZMessageMgr::Queued);
        OZGameMode::Update();
    }
    void Draw() override { mLog.push_back("mode draw"); }
    void PostDraw() override { mLog.push_back("post draw"); }
    Log& mLog;
};

// A job with no work of its own. Only Complete writes to the log, which has no lock; Run stays
// clear of it.
class RecordingJob : public OZJob {
public:
    explicit RecordingJob(Log& log) : mLog(log) {}
    void Run() override {}
    void Complete() override { mLog.push_back("worker"); }
    Log& mLog;
};

// Writes its word on destruction, which shows when the update really frees an object handed to
// ReleaseLater.
class Released : public OZObject {
public:
    explicit Released(Log& log) : mLog(log) {}
    ~Released() override { mLog.push_back("release"); }
    Log& mLog;
};

// One receiver for different messages, told apart by the name it logs. Callbacks are made from its
// address, so it must stay in place while messages can still arrive; the tests shut the game down
// before it leaves scope.
struct Listener {
    explicit Listener(Log& log, std::string name) : mLog(log), mName(std::move(name)) {}
    void OnMessage(const OZCallbackData*) { mLog.push_back(mName); }
    Log& mLog;
    std::string mName;
};

/// A cloud storage whose next completion the test queues itself.
struct ProbedCloudStorage : OZFakeCloudStorage {
    void PostProbe(std::function<void()> completion) { Post(std::move(completion)); }
};

// A pending post result reaches both logging methods in one update: first the loading screen is
// hidden, then the alert is shown, logged with its title as "alert:Post Complete".
struct RecordingUI : OZPlatformServices::UI {
    explicit RecordingUI(Log& log) : mLog(log) {}
    void ShowOkAlert(const OZString& title, const OZString&) override { mLog.push_back("alert:" + title); }
    void HideLoadingScreen() override { mLog.push_back("platform services"); }
    OZIScreen* CreateReviewDialog() override { return nullptr; }
    Log& mLog;
};

class OZGameUpdateTest : public oztest::GameTestEnv {
protected:
    // The backends are set here, ahead of any Init in a test body. The sign-in result is a full
    // success, so that OnLocalPlayerAuthenticated can be reached.
    OZGameUpdateTest()
    {
        mBackends.mpCloudStorage = &mCloud;
        mBackends.mpGameService = &mService;
        mService.mSignInResult.mSignedIn = true;
        mService.mSignInResult.mHasAlias = true;
        mService.mSignInResult.mAlias = "Tester";
        mService.mSignInResult.mHasPlayerId = true;
        mService.mSignInResult.mPlayerId = "G:1";
    }

    /// Init, then the loading poll until done, then OnLoadComplete.
    void Start(OZGame& game)
    {
        game.Init();
        bool loaded = false;
        ASSERT_TRUE(oztest::Eventually([&] { return loaded; },
                                       [&] {
                                           // Each poll gets a new clock step first, since loading
                                           // is driven by frames as well as by its thread.
                                           Step();
                                           loaded = game.UpdateLoading();
                                       }))
            << "loading did not finish";
        game.OnLoadComplete();
    }

    // Fixture members, because the backends keep pointers to them and they have to outlive the
    // games made in the test bodies.
    ProbedCloudStorage mCloud;
    OZFakeGameService mService;
    oztest::LogCapture mQuiet;
};

TEST_F(OZGameUpdateTest, OneUpdateRunsEveryStepInItsOrder)
{
    Log log;
    RecordingGame game(log);
    Start(game);
    ASSERT_NE(gpAdService, nullptr);

    // Something for every step that can be watched.
    game.GetModeMgr()->AddMode(new RecordingMode(log), 0);
    game.SetGameMode(0);
    Listener updateUI(log, "UpdateUI");
    Listener probe(log, "flush");
    gpMessageMgr->AddListener(OZMsg::UpdateUI(), OZMakeCallback(&updateUI, &Listener::OnMessage));
    gpMessageMgr->AddListener(OZHashKey("UpdateTestProbe"), OZMakeCallback(&probe, &Listener::OnMessage));
    gpWorkerThread->AddJob(new RecordingJob(log));
    // The job has to be done before the single update below, or its completion might not be there
    // to collect and "worker" would be missing.
    ASSERT_TRUE(oztest::Eventually([] { return gpWorkerThread->GetDoneCount() > 0; }));
    mCloud.PostProbe([&log] { log.push_back("cloud"); });
    gpSocialMgr->AuthenticateLocalPlayer();
    RecordingUI ui(log);
    gpPlatformServices->SetUI(&ui);
    gpPlatformServices->SetPendingPostResult(OZPlatformServices::kPostSucceeded);
    Listener content(log, "content");
    gpContentMgr->SetCompletion(OZMakeCallback(&content, &Listener::OnMessage));
    gpContentMgr->SetState(OZContentMgr::kStateFinished);
    (new Released(log))->ReleaseLater();
    OZStats::Timer* timer = gpStats->GetTimer("Probe");
    timer->Add(0.5);
    // Both times are read before the step, as start-up has already moved them; the checks below
    // look only at the growth of one frame.
    const double idle = gpInputMgr->GetIdleTime();
    const double adSeconds = gpAdService->GetSeconds();

    log.clear();
    Step();
    game.Update();
    // The whole list is compared, so a missing, extra or repeated step fails just as a swapped one
    // does.
    const Log expected = {
        "sound", "worker",       "cloud",         "social",        "UpdateUI",          "view animations",
        "modes", "ui scheduler", "ui attachment", "announcements", "platform services", "alert:Post Complete",
        "flush", "content",      "release"};
    EXPECT_EQ(log, expected);
    // The steps seen only by their effects.
    EXPECT_EQ(timer->mSamples.Size(), 1u);
    // One Step moves the clock by 1/64 s, or 0.015625, a power of two that a double holds exactly.
    EXPECT_DOUBLE_EQ(gpInputMgr->GetIdleTime(), idle + 1.0 / 64.0);
    EXPECT_DOUBLE_EQ(gpAdService->GetSeconds(), adSeconds + 1.0 / 64.0);

    // The service points at a recorder local to this test, so it is detached before the shutdown.
    gpPlatformServices->SetUI(nullptr);
    game.Shutdown();
}

TEST_F(OZGameUpdateTest, DrawingRunsTheModeThenTheUIThenThePostDraw)
{
    Log log;
    RecordingGame game(log);
    Start(game);
    log.clear();
    game.Draw();
    // Without a current mode the two mode calls drop out and the rest keeps its order.
    EXPECT_EQ(log, Log({"glyphs", "ui draw"}));

    game.GetModeMgr()->AddMode(new RecordingMode(log), 3);
    // The change takes effect at once: the next Draw reaches the mode with no update between.
    game.SetGameMode(3);
    log.clear();
    game.Draw();
    EXPECT_EQ(log, Log({"glyphs", "mode draw", "ui draw", "post draw"}));
    game.Shutdown();
}

TEST_F(OZGameUpdateTest, TheLabelsShowTheFrameRateAndTheInterstitialTimer)
{
    struct Case {
        float fps;
        const char* text;
    };
    // The rate is rounded to the nearest whole number and held between 0 and 999: 59.5 gives 60,
    // 59.49 gives 59, 1234 is cut to 999 and -3 becomes 0.
    const Case rates[] = {{1234.0f, "999"}, {59.5f, "60"}, {59.49f, "59"}, {0.0f, "0"}, {-3.0f, "0"}};
    for (const Case& item : rates) {
        EXPECT_EQ(OZGame::FormatFrameRate(item.fps), item.text) << item.fps;
    }
    EXPECT_EQ(OZGame::FormatAdTimer(5.0), "5.00");
    EXPECT_EQ(OZGame::FormatAdTimer(123.456), "123.46");

    Log log;
    RecordingGame game(log);
    Start(game);
    OZKeyValueDict fps;
    OZKeyValueDict timer;
    // Plain dictionaries are enough as labels here, because the update only has to store its text
    // under the Text key.
    game.mpFpsLabel = &fps;
    game.mpAdTimerLabel = &timer;
    Step();
    game.Update();
    const OZValue* fpsText = fps.Get(OZViewKey::Text(), nullptr);
    const OZValue* timerText = timer.Get(OZViewKey::Text(), nullptr);
    ASSERT_NE(fpsText, nullptr);
    ASSERT_NE(timerText, nullptr);
    EXPECT_EQ(*fpsText->GetString(), "0");
    // The expected text is built after the update from the same seconds, so it needs no fixed
    // number.
    EXPECT_EQ(*timerText->GetString(), OZGame::FormatAdTimer(gpAdService->GetSeconds()));
    game.Shutdown();
}

TEST_F(OZGameUpdateTest, ModesArePausedAndFoundByTheirIds)
{
    Log log;
    RecordingGame game(log);
    // NoRequest asks for the current mode, so it gives null here and the mode itself after
    // SetGameMode(1). NoMode gives null in both cases.
    EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoRequest), nullptr);
    game.SetCurrentModePaused(true); // no current mode: nothing
    auto* mode = new RecordingMode(log);
    game.GetModeMgr()->AddMode(mode, 1);
    EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoMode), nullptr);
    // A mode is found by its id as soon as it is added, before it becomes current.
    EXPECT_EQ(game.GetGameMode(1), mode);
    game.SetGameMode(1);
    EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoRequest), mode);
    EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoMode), nullptr);
    game.SetCurrentModePaused(true);
    EXPECT_TRUE(mode->IsPaused());
    EXPECT_FALSE(game.IsModeRestartPending());
    // Asking for id 1 while mode 1 is already current counts as a restart; with nothing requested
    // the answer was false.
    game.GetModeMgr()->SetRequestedId(1);
    EXPECT_TRUE(game.IsModeRestartPending());
}

TEST_F(OZGameUpdateTest, ResigningActiveTwiceClosesTheSessionTwiceAndPostsTwice)
{
    Log log;
    RecordingGame game(log);
    // Before Init the services are missing: nothing happens.
    game.OnAppWillResignActive();
    game.OnAppDidBecomeActive();
    game.OnAppWillTerminate();
    Start(game);
    Listener inactive(log, "inactive");
    gpMessageMgr->AddListener(OZMsg::GameBecameInactive(), OZMakeCallback(&inactive, &Listener::OnMessage));
    log.clear();
    game.OnAppDidBecomeActive();
    EXPECT_EQ(gpGameStats->GetSessionCount(), 1);
    EXPECT_TRUE(gpGameStats->IsSessionOpen());
    game.OnAppWillResignActive();
    // The session is already closed by now, yet the sound is suspended and the message posted
    // again, which gives the second pair in the log. No update runs here, so the message is
    // delivered at once.
    game.OnAppWillResignActive();
    EXPECT_FALSE(gpGameStats->IsSessionOpen());
    EXPECT_EQ(log, Log({"resume sound", "suspend sound", "inactive", "suspend sound", "inactive"}));
    game.OnAppDidBecomeActive();
    game.OnAppWillTerminate();
    // Each return to the foreground after a closed session opens a new one: the first made 1, this
    // one makes 2, and termination closes it without changing the count.
    EXPECT_EQ(gpGameStats->GetSessionCount(), 2);
    EXPECT_FALSE(gpGameStats->IsSessionOpen());
    game.Shutdown();
}

TEST_F(OZGameUpdateTest, IdentifiersWithoutConfigurationAlertAndAnswerUndefined)
{
    Log log;
    RecordingGame game(log);
    Start(game);
    oztest::LogCapture lines;
    // The store id and the title fall back to the text "Undefined", while the other identifiers
    // answer null, so callers have two kinds of missing value to handle.
    EXPECT_EQ(game.GetAppStoreID(), "Undefined");
    EXPECT_TRUE(lines.Contains("Undefined app ID"));
    EXPECT_EQ(game.GetFacebookAppID(), nullptr);
    EXPECT_TRUE(lines.Contains("Undefined facebook app ID"));
    EXPECT_EQ(game.GetFacebookPageID(), nullptr);
    EXPECT_EQ(game.GetGameTitle(), "Undefined");
    EXPECT_EQ(game.GetAnalyticsKey(), nullptr);
    gPlatformSettings.mAppStoreID = "123456";
    // The setting is read on each call: the earlier "Undefined" answer isn't kept.
    EXPECT_EQ(game.GetAppStoreID(), "123456");
    game.Shutdown();
}

TEST_F(OZGameUpdateTest, TheGameServiceSignsInOnLoadCompletionOnlyWhenAsked)
{
    for (bool useGameCenter : {false, true}) {
        SCOPED_TRACE(useGameCenter);
        Log log;
        RecordingGame game(log);
        // Set before Start, because OnLoadComplete at its end is where the flag decides about the
        // sign-in.
        game.mUseGameCenter = useGameCenter;
        // The fake service lives through both rounds and keeps counting, so only the difference
        // tells what this round did: 0 without the flag, 1 with it.
        const int before = mService.mAuthentications;
        Start(game);
        EXPECT_EQ(mService.mAuthentications - before, useGameCenter ? 1 : 0);
        game.Shutdown();
    }
}

} // namespace
