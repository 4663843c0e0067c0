#include "tests/Levels/OZLevelDriver.h"

#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZVector3.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/System/OZGLContext.h"
#include "Code/Platform/OZLinuxHost.h"
#include "Code/Platform/OZWindowHost.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZPageView.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZView.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Level/OZLevelHUD.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelPreview.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZDifficultyScreen.h"
#include "Game/Menus/OZLevelScreen.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZTitleMode.h"
#include "Game/Menus/OZTitleScreen.h"
#include "Game/Menus/OZWorldPage.h"
#include "Game/Menus/OZWorldScreen.h"

#include <SDL2/SDL.h>
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <algorithm>
#include <sstream>

namespace ozlevels {

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
/// The zubble rests when it moves slower than this (units a second) for
/// kRestFrames frames in a row.
constexpr float kRestSpeed = 0.05f;
constexpr int kRestFrames = 8;
/// The messages a run reports, in the order they came.
const char* const kHeardMessages[] = {
    "LevelStarted", "ZubbleLaunched",      "CoinCollected",   "PickupCollected", "BrainCollected",
    "GemCollected", "CheckpointActivated", "BeginRail",       "EndRail",         "ZubbleHit",
    "ZubbleDied",   "ZubbleRespawn",       "SwitchTriggered", "LevelCompleted",
};
constexpr size_t kKeptMessages = 24;

void SetEnv(const char* name, const std::string& value)
{
    setenv(name, value.c_str(), 1);
}

/// Pushes a left-button mouse event at (x, y) window points.
void PushMouse(Uint32 type, int x, int y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.which = 0;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

void PushQuit()
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

OZTitleScreen* TitleScreen()
{
    return OZTitleMode::GetInstance() != nullptr ? OZTitleMode::GetInstance()->GetTitleScreen() : nullptr;
}

OZWorldScreen* WorldScreen()
{
    return gpMenuMode != nullptr ? gpMenuMode->GetWorldScreen() : nullptr;
}

OZLevelPreview* CurrentPreview()
{
    return gpLevelPreviewMode != nullptr ? dynamic_cast<OZLevelPreview*>(gpLevelPreviewMode->GetPreviewScreen())
                                         : nullptr;
}

OZLevelHUD* CurrentHUD()
{
    return gpLevelPlayMode != nullptr ? dynamic_cast<OZLevelHUD*>(gpLevelPlayMode->GetHUD()) : nullptr;
}

int LevelChild()
{
    const OZGameMode* child = gpLevelMode != nullptr ? gpLevelMode->GetChildMode() : nullptr;
    return child != nullptr ? child->GetId() : -1;
}

/// The topmost screen of class T in the game's screen layer, or null.
template <typename T> T* Shown()
{
    if (gpGame == nullptr || gpGame->GetScreenLayerView() == nullptr) {
        return nullptr;
    }
    const OZArray<OZView*>& views = gpGame->GetScreenLayerView()->GetChildren();
    for (size_t i = views.Size(); i > 0; --i) {
        if (T* screen = dynamic_cast<T*>(views[i - 1]->GetController())) {
            return screen;
        }
    }
    return nullptr;
}

template <typename T> void Collect(OZView* view, std::vector<T*>& out)
{
    if (view == nullptr) {
        return;
    }
    if (T* typed = dynamic_cast<T*>(view)) {
        out.push_back(typed);
    }
    for (OZView* child : view->GetChildren()) {
        Collect(child, out);
    }
}

/// The middle of a view in screen pixels.
bool Middle(OZView* view, int& x, int& y)
{
    if (view == nullptr) {
        return false;
    }
    const OZRect frame = view->GetFrame();
    const OZVector2 middle = view->ConvertToScreen(OZVector2(frame.width * 0.5f, frame.height * 0.5f), true);
    x = static_cast<int>(middle.x);
    y = static_cast<int>(middle.y);
    return true;
}

/// The world number and level number of a level record's name ("W1Level2",
/// "W1Speed" is the world's fourth).
void LevelPlace(const std::string& level, int& world, int& index)
{
    world = 1;
    index = 1;
    if (gpLevelInfoMgr != nullptr) {
        if (OZLevelInfo* info = gpLevelInfoMgr->FindInfo(level.c_str())) {
            index = info->GetUnlockIndex();
            world = static_cast<int>(info->GetId() / 100);
        }
    }
}

std::string BehaviorName(OZZubbleActor* zubble)
{
    if (zubble->IsInBehavior(OZZubbleBhvName::Fly())) {
        return "flying";
    }
    if (zubble->IsInBehavior(OZZubbleBhvName::Use())) {
        return "using an actor";
    }
    if (zubble->IsInBehavior(OZZubbleBhvName::Dead())) {
        return "dead";
    }
    return "without a behaviour";
}

/// Hears the named messages and keeps their names.
class MessageLog {
public:
    explicit MessageLog(std::vector<std::string>& out) : mOut(out) {}
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    /// Listens to the messages every run reports and to `extra` (a
    /// solution's "Meets"), each name once.
    void Listen(const std::vector<std::string>& extra)
    {
        if (mListening || gpMessageMgr == nullptr) {
            return;
        }
        mListening = true;
        std::vector<std::string> names(std::begin(kHeardMessages), std::end(kHeardMessages));
        for (const std::string& name : extra) {
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
        }
        for (const std::string& name : names) {
            mEars.push_back(std::make_unique<Ear>(this, name));
            gpMessageMgr->AddListener(OZHashKey(mEars.back()->mName.c_str()),
                                      OZMakeCallback(mEars.back().get(), &Ear::OnMessage));
        }
    }
    /// The game object goes: its message manager and every listener with it.
    void Forget() { mListening = false; }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::string& heard : mOut) {
            count += heard == name ? 1 : 0;
        }
        return count;
    }

private:
    struct Ear {
        Ear(MessageLog* log, std::string name) : mpLog(log), mName(std::move(name)) {}
        void OnMessage(const OZCallbackData* /*data*/) { mpLog->mOut.push_back(mName); }
        MessageLog* mpLog;
        std::string mName;
    };
    std::vector<std::string>& mOut;
    std::vector<std::unique_ptr<Ear>> mEars;
    bool mListening = false;
};

/// The run's state machine, stepped before every frame of the host.
class Driver {
public:
    Driver(const Solution& solution, const RunOptions& options, RunResult& result)
        : mSolution(solution), mOptions(options), mResult(result), mMessages(result.mMessages)
    {
    }

    void BeforeFrame()
    {
        ++mFrame;
        mResult.mFrames = mFrame;
        if (gpGame == nullptr || gpGame->GetLoadState() != OZGame::Loaded) {
            return;
        }
        mMessages.Listen(mSolution.mMeets);
        while (!mEvents.empty() && mEvents.front().mFrame <= mFrame) {
            const Pending& pending = mEvents.front();
            PushMouse(pending.mType, pending.mX, pending.mY);
            mEvents.pop_front();
        }
        if (mStage == Stage::Done) {
            return;
        }
        if (mFrame > kMenuFrames + mSolution.mMaxSeconds * 60L + mPlayStart) {
            Fail("the level was not complete after " + std::to_string(mSolution.mMaxSeconds) + " s of play");
            return;
        }
        if (!mEvents.empty() || mFrame < mWaitUntil) {
            return;
        }
        switch (mStage) {
        case Stage::Title:
            StepTitle();
            break;
        case Stage::Difficulty:
            StepDifficulty();
            break;
        case Stage::WorldSelect:
            StepWorldSelect();
            break;
        case Stage::LevelSelect:
            StepLevelSelect();
            break;
        case Stage::Preview:
            StepPreview();
            break;
        case Stage::Play:
            StepPlay();
            break;
        case Stage::Done:
            break;
        }
    }

    /// After a drawn frame: writes the preview or the failure picture it was drawn for.
    void AfterFrame(long /*framesDrawn*/)
    {
        if (mStage == Stage::Play && mSolution.mPreviewFrame >= 0 && !mOptions.mPreviewPath.empty() &&
            mFrame - mPlayStart == mSolution.mPreviewFrame) {
            WriteFrame(mOptions.mPreviewPath, mOptions.mPreviewWidth, mOptions.mPreviewHeight);
            if (CurrentHUD() != nullptr && CurrentHUD()->GetRootView() != nullptr) {
                CurrentHUD()->GetRootView()->SetHidden(false);
            }
        }
        if (mWriteFailureFrame) {
            mWriteFailureFrame = false;
            WriteFrame(mOptions.mFailurePath.empty() ? mOptions.mWorkFolder + "/failure.png" : mOptions.mFailurePath, 0,
                       0);
        }
    }

    void OnGameGone() { mMessages.Forget(); }

    /// Only the frames the run reads are drawn: the preview frame (the level
    /// alone, its HUD hidden for the frame) and the last frame of a failed run.
    bool WantsDraw()
    {
        const bool preview = mStage == Stage::Play && mSolution.mPreviewFrame >= 0 && !mOptions.mPreviewPath.empty() &&
                             mFrame - mPlayStart == mSolution.mPreviewFrame;
        if (preview && CurrentHUD() != nullptr && CurrentHUD()->GetRootView() != nullptr) {
            CurrentHUD()->GetRootView()->SetHidden(true);
        }
        return mWriteFailureFrame || preview;
    }

private:
    enum class Stage { Title, Difficulty, WorldSelect, LevelSelect, Preview, Play, Done };
    struct Pending {
        long mFrame;
        Uint32 mType;
        int mX;
        int mY;
    };
    /// Frames the menus and the preview may take before play starts.
    static constexpr long kMenuFrames = 3600;

    void Log(const std::string& line)
    {
        if (mOptions.mVerbose) {
            std::printf("[run %s] frame %ld: %s\n", mSolution.mName.c_str(), mFrame, line.c_str());
            std::fflush(stdout);
        }
    }
    void Queue(long frame, Uint32 type, int x, int y) { mEvents.push_back({frame, type, x, y}); }
    void Tap(int x, int y)
    {
        Queue(mFrame + 1, SDL_MOUSEBUTTONDOWN, x, y);
        Queue(mFrame + 2, SDL_MOUSEBUTTONUP, x, y);
    }
    bool TapView(OZView* view, const char* what)
    {
        int x = 0;
        int y = 0;
        if (!Middle(view, x, y)) {
            return false;
        }
        Log(std::string("tap ") + what + " at " + std::to_string(x) + ", " + std::to_string(y));
        Tap(x, y);
        return true;
    }
    void Wait(long frames) { mWaitUntil = mFrame + frames; }

    void StepTitle()
    {
        OZTitleScreen* title = TitleScreen();
        if (title == nullptr || !title->IsPresented() || OZScreenWipe::IsActive()) {
            return;
        }
        if (!mSolution.mFromTitle) {
            // A direct start: the level record as the level select hands it over.
            gpZubblePlayer->SetDifficulty(mSolution.mDifficulty);
            OZLevelInfo* level = gpLevelInfoMgr->FindInfo(mSolution.mLevel.c_str());
            if (level == nullptr) {
                Fail("no level record " + mSolution.mLevel);
                return;
            }
            Log("start " + mSolution.mLevel + " directly");
            gpLevelMode->SetLevel(level);
            gpGame->SetGameMode(OZLevelMode::kModeId);
            mStage = Stage::Preview;
            return;
        }
        if (mTitleSeen == 0) {
            mTitleSeen = mFrame;
            Wait(8);
            return;
        }
        OZView* play = title->GetRootView() != nullptr ? title->GetRootView()->FindChildByName("PlayButton") : nullptr;
        if (TapView(play, "Play")) {
            mStage = Stage::Difficulty;
            mStageStart = mFrame;
            Wait(30);
        }
    }

    void StepDifficulty()
    {
        OZDifficultyScreen* screen = Shown<OZDifficultyScreen>();
        if (screen == nullptr || !screen->IsPresented() || OZScreenWipe::IsActive()) {
            // A profile that has chosen goes straight to the world select.
            if (WorldScreen() != nullptr && WorldScreen()->IsPresented() && mFrame - mStageStart > 120) {
                mStage = Stage::WorldSelect;
            }
            return;
        }
        OZView* root = screen->GetRootView();
        if (!mChoseDifficulty) {
            if (TapView(root->FindChildByName("NormalButton"), "Normal")) {
                mChoseDifficulty = true;
                Wait(10);
            }
            return;
        }
        if (TapView(root->FindChildByName("SetButton"), "Set")) {
            mStage = Stage::WorldSelect;
            Wait(30);
        }
    }

    void StepWorldSelect()
    {
        OZWorldScreen* worlds = WorldScreen();
        if (worlds == nullptr || !worlds->IsPresented() || OZScreenWipe::IsActive() ||
            !worlds->GetPageView()->IsSettled() || Shown<OZDifficultyScreen>() != nullptr) {
            return;
        }
        int world = 1;
        int index = 1;
        LevelPlace(mSolution.mLevel, world, index);
        std::vector<OZWorldPage*> pages;
        Collect(worlds->GetRootView(), pages);
        for (OZWorldPage* page : pages) {
            if (page->GetIndex() == world - 1 && page->GetParent() != nullptr) {
                if (TapView(page, "the world's page")) {
                    mStage = Stage::LevelSelect;
                    Wait(40);
                }
                return;
            }
        }
    }

    void StepLevelSelect()
    {
        OZLevelScreen* levels = WorldScreen() != nullptr ? WorldScreen()->GetLevelScreen() : nullptr;
        if (levels == nullptr || levels->GetRootView() == nullptr) {
            return;
        }
        if (mLevelScreenSeen == 0) {
            // Its cells slide in first.
            mLevelScreenSeen = mFrame;
            Wait(40);
            return;
        }
        int world = 1;
        int index = 1;
        LevelPlace(mSolution.mLevel, world, index);
        const std::string cell = "Level" + std::to_string(index);
        if (TapView(levels->GetRootView()->FindChildByName(cell.c_str()), cell.c_str())) {
            mStage = Stage::Preview;
            Wait(10);
        }
    }

    void StepPreview()
    {
        if (gpGame->GetGameMode(OZGameModeMgr::NoRequest) != gpLevelMode) {
            return;
        }
        if (CurrentHUD() != nullptr && CurrentHUD()->IsPresented()) {
            mStage = Stage::Play;
            mPlayStart = mFrame;
            Log("play starts");
            return;
        }
        OZLevelPreview* preview = CurrentPreview();
        if (preview == nullptr || !preview->IsPresented() || OZScreenWipe::IsActive() || mBeginTapped) {
            return;
        }
        if (mPreviewSeen == 0) {
            mPreviewSeen = mFrame;
            Wait(4);
            return;
        }
        if (TapView(preview->GetBeginButton(), "Begin")) {
            mBeginTapped = true;
        }
    }

    OZZubbleActor* Zubble() const
    {
        OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
        return scene != nullptr && scene->GetZubbleCount() > 0 ? scene->GetZubble(0) : nullptr;
    }

    /// Whether the zubble has moved less than kRestSpeed / 60 a frame for
    /// kRestFrames frames (its position, not its body's velocity: a force field
    /// pushing it into the ground makes the velocity flicker).
    bool Resting(OZZubbleActor* zubble)
    {
        const OZVector2 p = zubble->GetWorldPosition();
        const OZVector2 d = p - mRestPosition;
        mRestPosition = p;
        mRestFrames = std::sqrt(d.x * d.x + d.y * d.y) < kRestSpeed / 60.0f ? mRestFrames + 1 : 0;
        return mRestFrames >= kRestFrames;
    }

    void StepPlay()
    {
        const long playFrame = mFrame - mPlayStart;
        mResult.mPlayFrames = playFrame;
        // Respawns so far, also for a run that stops short of the end (the
        // solver counts a death against a launch).
        if (gpLevelMode != nullptr) {
            mResult.mRespawns = gpLevelMode->GetRespawnCount();
        }
        OZZubbleActor* zubble = Zubble();
        if (zubble != nullptr) {
            const OZVector2 p = zubble->GetWorldPosition();
            mResult.mZubbleX = p.x;
            mResult.mZubbleY = p.y;
            mResult.mBestX = std::max(mResult.mBestX, p.x);
        }
        if (LevelChild() == OZLevelMode::Complete) {
            Finish();
            return;
        }
        if (zubble != nullptr && mOptions.mVerbose && getenv("OZ_LEVEL_RUN_TRACE") != nullptr && playFrame % 15 == 0) {
            const OZVector2 p = zubble->GetWorldPosition();
            const OZVector2 v =
                zubble->GetPhysicsObject() != nullptr ? zubble->GetPhysicsObject()->GetLinearVelocity() : OZVector2();
            Log("zubble at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "), velocity (" +
                std::to_string(v.x) + ", " + std::to_string(v.y) + "), " + BehaviorName(zubble));
        }
        // Plain touches at their frames.
        while (mNextTouch < mSolution.mTouches.size() && mSolution.mTouches[mNextTouch].mFrame <= playFrame) {
            const Touch& touch = mSolution.mTouches[mNextTouch++];
            const Uint32 type = touch.mPhase == "down" ? SDL_MOUSEBUTTONDOWN
                                : touch.mPhase == "up" ? SDL_MOUSEBUTTONUP
                                                       : SDL_MOUSEMOTION;
            Queue(mFrame + 1, type, touch.mX, touch.mY);
        }
        if (zubble == nullptr) {
            return;
        }
        if (mNextLaunch >= mSolution.mLaunches.size()) {
            if (mOptions.mStopWhenSpent) {
                const bool rested = zubble->IsInBehavior(OZZubbleBhvName::Fly()) && Resting(zubble);
                if (rested || mFrame - mLastLaunch > mOptions.mSpentSeconds * 60.0f) {
                    mResult.mSpent = true;
                    mResult.mCoins = gpLevelMode->GetPlayerCoins(0);
                    mStage = Stage::Done;
                    PushQuit();
                }
            }
            return;
        }
        const Launch& launch = mSolution.mLaunches[mNextLaunch];
        OZPhysicsObject* body = zubble->GetPhysicsObject();
        const bool ready = zubble->IsInBehavior(OZZubbleBhvName::Fly()) && !zubble->IsTouchBlocked() &&
                           !zubble->IsAiming() && zubble->GetHitPoints() > 0 && body != nullptr &&
                           LevelChild() == OZLevelMode::Play;
        if (!ready) {
            mRestFrames = 0;
            return;
        }
        if (launch.mAfter >= 0) {
            if (mFrame - mLastLaunch < launch.mAfter) {
                return;
            }
        } else {
            if (!Resting(zubble)) {
                return;
            }
        }
        OZLevelScene* scene = gpLevelMode->GetScene();
        const OZVector2 p = zubble->GetWorldPosition();
        const OZVector3 screen = scene->GetCamera()->WorldToScreen(OZVector3(p.x, p.y, 0.0f));
        const int x = static_cast<int>(std::lround(screen.x));
        const int y = static_cast<int>(std::lround(screen.y));
        const int dx = static_cast<int>(std::lround(launch.mDragX));
        const int dy = static_cast<int>(std::lround(launch.mDragY));
        Log("launch " + std::to_string(mNextLaunch + 1) + " from (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
            ") at screen (" + std::to_string(x) + ", " + std::to_string(y) + "), drag " + std::to_string(dx) + ", " +
            std::to_string(dy));
        Queue(mFrame + 1, SDL_MOUSEBUTTONDOWN, x, y);
        Queue(mFrame + 2, SDL_MOUSEMOTION, x + dx / 2, y + dy / 2);
        Queue(mFrame + 3, SDL_MOUSEMOTION, x + dx, y + dy);
        Queue(mFrame + 4, SDL_MOUSEBUTTONUP, x + dx, y + dy);
        mLastLaunch = mFrame + 4;
        mRestFrames = 0;
        ++mNextLaunch;
        mResult.mLaunchesMade = mNextLaunch;
        // The snap and the re-touch lock take a few frames of their own.
        Wait(20);
    }

    void Finish()
    {
        mResult.mCompleted = true;
        mResult.mRespawns = gpLevelMode->GetRespawnCount();
        mResult.mCoins = gpLevelMode->GetPlayerCoins(0);
        if (gpLevelCompleteMode != nullptr) {
            for (unsigned met : gpLevelCompleteMode->GetObjectivesMet()) {
                mResult.mObjectivesMet.push_back(static_cast<int>(met));
            }
        }
        Log("complete: " + std::to_string(mResult.mCoins) + " coins, " + std::to_string(mResult.mRespawns) +
            " respawns");
        std::string failure;
        const size_t claimed = mSolution.mObjectives.size();
        for (size_t i = 0; i < claimed; ++i) {
            const int met = i < mResult.mObjectivesMet.size() ? mResult.mObjectivesMet[i] : 0;
            if (met != mSolution.mObjectives[i]) {
                failure += "objective " + std::to_string(i + 1) + (met != 0 ? " met" : " not met") +
                           ", the solution claims otherwise; ";
            }
        }
        if (mSolution.mRespawns >= 0 && mResult.mRespawns != mSolution.mRespawns) {
            failure += std::to_string(mResult.mRespawns) + " respawns, the solution claims " +
                       std::to_string(mSolution.mRespawns) + "; ";
        }
        for (const std::string& name : mSolution.mMeets) {
            if (mMessages.Count(name) == 0) {
                failure += "the run never heard \"" + name + "\"; ";
            }
        }
        const std::string save = std::string(gpZubblePlayer->GetFolder()) + mSolution.mLevel + ".ozbin";
        if (!std::filesystem::exists(save)) {
            failure += "no progress save " + save + "; ";
        }
        if (!failure.empty()) {
            Fail(failure);
            return;
        }
        mStage = Stage::Done;
        // The complete mode saved the progress on entry.
        PushQuit();
    }

    void Fail(const std::string& why)
    {
        std::ostringstream text;
        text << why << "\n  at frame " << mFrame << " (play frame " << (mPlayStart > 0 ? mFrame - mPlayStart : -1)
             << "), stage " << static_cast<int>(mStage) << ", launches made " << mNextLaunch << " of "
             << mSolution.mLaunches.size();
        if (OZZubbleActor* zubble = Zubble()) {
            const OZVector2 p = zubble->GetWorldPosition();
            text << "\n  zubble at (" << p.x << ", " << p.y << "), " << BehaviorName(zubble) << ", hit points "
                 << zubble->GetHitPoints();
            if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
                const OZVector2 v = body->GetLinearVelocity();
                text << ", velocity (" << v.x << ", " << v.y << ")";
            }
        } else {
            text << "\n  no zubble";
        }
        text << "\n  level child mode " << LevelChild() << "\n  last messages:";
        const std::vector<std::string>& heard = mResult.mMessages;
        for (size_t i = heard.size() > kKeptMessages ? heard.size() - kKeptMessages : 0; i < heard.size(); ++i) {
            text << " " << heard[i];
        }
        mResult.mFailure = text.str();
        mStage = Stage::Done;
        mWriteFailureFrame = true;
        PushQuit();
    }

    void WriteFrame(const std::string& path, int width, int height)
    {
        OZWindowHost* window = mpHost != nullptr ? mpHost->GetWindow() : nullptr;
        OZGLContext* context = window != nullptr ? window->GetContext() : nullptr;
        if (context == nullptr || gpRenderer == nullptr) {
            return;
        }
        gpRenderer->BindFramebuffer(gpRenderer->mScreenFramebuffer);
        const int w = context->GetWidth();
        const int h = context->GetHeight();
        std::vector<unsigned char> rgba = OZGLContext::ReadPixelsTopDown(w, h);
        if (width > 0 && height > 0 && (width != w || height != h)) {
            // The middle of the frame in the asked aspect, box-filtered to the asked size.
            const int cw = std::min(w, h * width / height);
            const int ch = std::min(h, w * height / width);
            const int left = (w - cw) / 2;
            const int top = (h - ch) / 2;
            std::vector<unsigned char> small(static_cast<size_t>(width) * height * 4);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int x0 = left + x * cw / width;
                    const int x1 = std::max(x0 + 1, left + (x + 1) * cw / width);
                    const int y0 = top + y * ch / height;
                    const int y1 = std::max(y0 + 1, top + (y + 1) * ch / height);
                    for (int c = 0; c < 3; ++c) {
                        unsigned sum = 0;
                        for (int yy = y0; yy < y1; ++yy) {
                            for (int xx = x0; xx < x1; ++xx) {
                                sum += rgba[(static_cast<size_t>(yy) * w + xx) * 4 + c];
                            }
                        }
                        small[(static_cast<size_t>(y) * width + x) * 4 + c] =
                            static_cast<unsigned char>(sum / static_cast<unsigned>((x1 - x0) * (y1 - y0)));
                    }
                    small[(static_cast<size_t>(y) * width + x) * 4 + 3] = 255;
                }
            }
            OZLinuxHost::WritePNG(path.c_str(), small, width, height);
            return;
        }
        OZLinuxHost::WritePNG(path.c_str(), rgba, w, h);
    }

public:
    OZLinuxHost* mpHost = nullptr;

private:
    const Solution& mSolution;
    const RunOptions& mOptions;
    RunResult& mResult;
    MessageLog mMessages;
    Stage mStage = Stage::Title;
    std::deque<Pending> mEvents;
    long mFrame = 0;
    long mWaitUntil = 0;
    long mStageStart = 0;
    long mTitleSeen = 0;
    long mLevelScreenSeen = 0;
    long mPreviewSeen = 0;
    long mPlayStart = 0;
    long mLastLaunch = 0;
    bool mChoseDifficulty = false;
    bool mBeginTapped = false;
    bool mWriteFailureFrame = false;
    size_t mNextLaunch = 0;
    size_t mNextTouch = 0;
    int mRestFrames = 0;
    OZVector2 mRestPosition;
};

OZLinuxHost::Options HostOptions(const RunOptions& options)
{
    SetEnv("XDG_DATA_HOME", options.mWorkFolder + "/data");
    SetEnv("XDG_CACHE_HOME", options.mWorkFolder + "/cache");
    OZLinuxHost::Options host;
    host.mHeadless = true;
    host.mFrames = 0x7fffffff;
    host.mPlatformArgs = {"--data=" + options.mDataFolder,
                          "--size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)};
    host.mReportSaves = false;
    host.mCreateGame = [] { return new OZZubbleGame(0); };
    return host;
}

} // namespace

bool Solution::Load(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    Json::Value root;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
        error = path + ": " + errors;
        return false;
    }
    mName = std::filesystem::path(path).stem().string();
    mLevel = root.get("Level", "").asString();
    mNext = root.get("Next", "").asString();
    mFromTitle = root.get("FromTitle", false).asBool();
    mDifficulty = root.get("Difficulty", 2).asInt();
    mRespawns = root.get("Respawns", 0).asInt();
    mMaxSeconds = root.get("MaxSeconds", 90).asInt();
    mPreviewFrame = root.get("PreviewFrame", -1).asInt();
    for (const Json::Value& met : root["Objectives"]) {
        mObjectives.push_back(met.asInt());
    }
    for (const Json::Value& entry : root["Launches"]) {
        Launch launch;
        const Json::Value& drag = entry["Drag"];
        if (!drag.isArray() || drag.size() != 2) {
            error = path + ": a launch without \"Drag\": [x, y]";
            return false;
        }
        launch.mDragX = drag[0].asFloat();
        launch.mDragY = drag[1].asFloat();
        launch.mAfter = entry.get("After", -1).asInt();
        mLaunches.push_back(launch);
    }
    for (const Json::Value& name : root["Meets"]) {
        mMeets.push_back(name.asString());
    }
    for (const Json::Value& entry : root["Touches"]) {
        Touch touch;
        touch.mFrame = entry.get("Frame", 0).asInt();
        touch.mPhase = entry.get("Phase", "down").asString();
        touch.mX = entry["At"][0].asInt();
        touch.mY = entry["At"][1].asInt();
        mTouches.push_back(touch);
    }
    if (mLevel.empty()) {
        error = path + ": no \"Level\"";
        return false;
    }
    return true;
}

bool WriteSolution(const Solution& solution, const std::string& path)
{
    std::ofstream out(path);
    out << "// Launches found by tools/solve_level: each drags the finger from the\n"
           "// resting zubble by [x, y] screen pixels (y down); it flies the other way.\n";
    out << "{\n    \"Level\": \"" << solution.mLevel << "\",\n";
    if (!solution.mNext.empty()) {
        out << "    \"Next\": \"" << solution.mNext << "\",\n";
    }
    if (solution.mFromTitle) {
        out << "    \"FromTitle\": true,\n";
    }
    if (solution.mRespawns != 0) {
        out << "    \"Respawns\": " << solution.mRespawns << ",\n";
    }
    if (solution.mPreviewFrame >= 0) {
        out << "    \"PreviewFrame\": " << solution.mPreviewFrame << ",\n";
    }
    out << "    \"MaxSeconds\": " << solution.mMaxSeconds << ",\n";
    if (!solution.mMeets.empty()) {
        out << "    \"Meets\": [";
        for (size_t i = 0; i < solution.mMeets.size(); ++i) {
            out << (i > 0 ? ", " : "") << "\"" << solution.mMeets[i] << "\"";
        }
        out << "],\n";
    }
    out << "    \"Objectives\": [";
    for (size_t i = 0; i < solution.mObjectives.size(); ++i) {
        out << (i > 0 ? ", " : "") << solution.mObjectives[i];
    }
    out << "],\n    \"Launches\": [\n";
    for (size_t i = 0; i < solution.mLaunches.size(); ++i) {
        const Launch& launch = solution.mLaunches[i];
        out << "        { \"Drag\": [" << std::lround(launch.mDragX) << ", " << std::lround(launch.mDragY) << "]";
        if (launch.mAfter >= 0) {
            out << ", \"After\": " << launch.mAfter;
        }
        out << " }" << (i + 1 < solution.mLaunches.size() ? "," : "") << "\n";
    }
    out << "    ]\n}\n";
    return static_cast<bool>(out);
}

RunResult PlayLevel(const Solution& solution, const RunOptions& options)
{
    RunResult result;
    Driver driver(solution, options, result);
    OZLinuxHost::Options host = HostOptions(options);
    host.mBeforeFrame = [&driver] { driver.BeforeFrame(); };
    host.mAfterFrame = [&driver](long drawn) { driver.AfterFrame(drawn); };
    host.mDrawFrame = [&driver](long /*frame*/) { return driver.WantsDraw(); };
    {
        OZLinuxHost runner(host);
        driver.mpHost = &runner;
        const int status = runner.Run();
        driver.OnGameGone();
        if (status != 0 && result.mFailure.empty() && !result.mCompleted) {
            result.mFailure = "the host ended with status " + std::to_string(status);
        }
    }
    if (!result.mCompleted && result.mFailure.empty()) {
        result.mFailure = "the run ended before the level was complete";
    }
    return result;
}

std::string CheckProgress(const RunOptions& options, const std::string& level, const std::string& next)
{
    std::string failure = "the progress was never read back";
    long frames = 0;
    OZLinuxHost::Options host = HostOptions(options);
    host.mBeforeFrame = [&] {
        ++frames;
        if (frames > 600) {
            failure = "the game did not load in 600 frames";
            PushQuit();
            return;
        }
        if (gpGame == nullptr || gpGame->GetLoadState() != OZGame::Loaded || gpLevelInfoMgr == nullptr ||
            failure.empty()) {
            return;
        }
        failure.clear();
        OZLevelInfo* passed = gpLevelInfoMgr->FindInfo(level.c_str());
        if (passed == nullptr || !passed->IsLevelPassed()) {
            failure = level + " is not passed after a new start";
        } else if (!next.empty()) {
            OZLevelInfo* opened = gpLevelInfoMgr->FindInfo(next.c_str());
            if (opened == nullptr || opened->IsLocked()) {
                failure = next + " is still locked after a new start";
            }
        }
        PushQuit();
    };
    OZLinuxHost runner(host);
    runner.Run();
    return failure;
}

} // namespace ozlevels
