#include "tests/Levels/OZLevelDriver.h"

#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/App/OZGLViewController.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZVector3.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/System/OZGLContext.h"
#include "Code/System/OZGameService.h"
#include "Code/System/OZLocalGameService.h"
#include "Code/Platform/OZLinuxHost.h"
#include "Code/Platform/OZWindowHost.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZPageView.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZTableView.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewController.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Play/OZScoringReport.h"
#include "Game/Play/OZLevelComplete.h"
#include "Game/Play/OZLevelCompleteMulti.h"
#include "Game/Play/OZLevelHUD.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelObjective.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Play/OZLevelPreview.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZLevelSkipDialog.h"
#include "Game/Level/OZSkillCheckDialog.h"
#include "Game/Play/OZMultiHUD.h"
#include "Game/Play/OZPauseScreen.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZAssetIcon.h"
#include "Game/Menus/OZAssetScreen.h"
#include "Game/Menus/OZBonesScreen.h"
#include "Game/Menus/OZDifficultyScreen.h"
#include "Game/Menus/OZHeadToHeadScreen.h"
#include "Game/Menus/OZLevelScreen.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZStampScreen.h"
#include "Game/Menus/OZTitleMode.h"
#include "Game/Menus/OZTitleScreen.h"
#include "Game/Menus/OZWorldPage.h"
#include "Game/Menus/OZWorldScreen.h"
#include "Game/Menus/OZZubbleReviewDialog.h"

#include <SDL2/SDL.h>
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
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
    "ZubbleDied",   "ZubbleRespawn",       "SwitchTriggered", "LevelCompleted",  "ZubbleDamaged",
};
constexpr size_t kKeptMessages = 24;

void SetEnv(const char* name, const std::string& value)
{
    setenv(name, value.c_str(), 1);
}

/// Pushes a left-button mouse event at (x, y) window points; a wheel event
/// is one notch towards the user (the content scrolls down) with the mouse
/// at (x, y).
void PushMouse(Uint32 type, int x, int y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    if (type == SDL_MOUSEWHEEL) {
        event.wheel.which = 0;
        event.wheel.y = -1;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        event.wheel.mouseX = x;
        event.wheel.mouseY = y;
    } else if (type == SDL_MOUSEMOTION) {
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

/// The touch device of the scripted fingers (any id but SDL's mouse device).
constexpr SDL_TouchID kTouchDevice = 7;

/// Pushes a touch-finger event of finger `finger` at (x, y) window points, as
/// a touch screen makes them: the position as fractions of the window.
void PushFinger(Uint32 type, int finger, int x, int y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.tfinger.touchId = kTouchDevice;
    event.tfinger.fingerId = finger;
    event.tfinger.x = static_cast<float>(x) / static_cast<float>(kWidth);
    event.tfinger.y = static_cast<float>(y) / static_cast<float>(kHeight);
    event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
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

OZMultiHUD* CurrentMultiHUD()
{
    return gpLevelPlayMode != nullptr ? dynamic_cast<OZMultiHUD*>(gpLevelPlayMode->GetHUD()) : nullptr;
}

/// The view of that name among a screen's views, or null.
OZView* ChildOf(const OZViewController* screen, const char* name)
{
    OZView* root = screen != nullptr ? screen->GetRootView() : nullptr;
    return root != nullptr ? root->FindChildByName(name) : nullptr;
}

/// The root view of the play mode's HUD, one player's or two players'.
OZView* HUDRoot()
{
    if (OZLevelHUD* hud = CurrentHUD()) {
        return hud->GetRootView();
    }
    if (OZMultiHUD* hud = CurrentMultiHUD()) {
        return hud->GetRootView();
    }
    return nullptr;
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

/// Takes the HUD out of the frames drawn (or puts it back). The two-player
/// HUD goes transparent instead of hidden: showing a hidden view attaches it
/// again, which gives its touch areas their style's colour in place of the
/// player colours the HUD tinted them with.
void HideHUD(bool hide)
{
    if (OZLevelHUD* hud = CurrentHUD()) {
        if (hud->GetRootView() != nullptr) {
            hud->GetRootView()->SetHidden(hide);
        }
    } else if (OZMultiHUD* hud = CurrentMultiHUD()) {
        if (hud->GetRootView() != nullptr) {
            hud->GetRootView()->SetAlpha(hide ? 0.0f : 1.0f);
        }
    }
}

/// The level cell of the two-player level pick that shows `level`, or null.
OZMPLevelButton* LevelCell(OZMPLevelScreen* screen, const std::string& level)
{
    std::vector<OZMPLevelButton*> cells;
    Collect(screen != nullptr ? screen->GetRootView() : nullptr, cells);
    for (OZMPLevelButton* cell : cells) {
        if (cell->GetLevel() != nullptr && std::string(cell->GetLevel()->GetName().c_str()) == level) {
            return cell;
        }
    }
    return nullptr;
}

std::string LabelText(OZView* root, const char* name)
{
    OZLabel* label = root != nullptr ? dynamic_cast<OZLabel*>(root->FindChildByName(name)) : nullptr;
    return label != nullptr ? std::string(label->GetText().c_str()) : std::string();
}

int LevelChild()
{
    const OZGameMode* child = gpLevelMode != nullptr ? gpLevelMode->GetChildMode() : nullptr;
    return child != nullptr ? child->GetId() : -1;
}

/// The world's achievements of a win (the manager's first three worlds):
/// bone medals, special pickups and objectives all 24, the world passed, all
/// four, every level passed on Hardcore.
constexpr int kWorldAchievementCount = 6;
constexpr int kWorldCountTarget = 24;

/// The achievement ids of world `id` in the order above; empty when the world
/// is not among the manager's first three.
std::vector<int> WorldAchievementIds(int id)
{
    std::vector<int> ids;
    if (gpWorldMgr == nullptr) {
        return ids;
    }
    const OZArray<OZWorldInfo*>& worlds = gpWorldMgr->GetInfos();
    for (size_t i = 0; i < worlds.Size() && i < 3; ++i) {
        if (worlds[i]->GetId() == id) {
            const int place = static_cast<int>(i);
            for (int c = 0; c < 5; ++c) {
                ids.push_back(21 + 5 * place + c);
            }
            ids.push_back(36 + place);
        }
    }
    return ids;
}

OZAchievementInfo* Achievement(int id)
{
    return gpAchievementMgr != nullptr ? static_cast<OZAchievementInfo*>(gpAchievementMgr->FindInfoById(id)) : nullptr;
}

/// Whether the desktop's game service holds the achievement at 100 percent.
bool ReportedToService(const OZAchievementInfo& achievement)
{
    const auto* service = dynamic_cast<const OZLocalGameService*>(gpGameService);
    if (service == nullptr) {
        return false;
    }
    const Json::Value& entry = service->GetData()["Achievements"][achievement.GetIdentifier().c_str()];
    return entry.isObject() && entry["Percent"].isNumeric() && entry["Percent"].asDouble() >= 100.0;
}

/// Each of world `worldId`'s achievements is set and reported exactly when
/// the world's progress meets its condition: empty when so, else what is
/// wrong. `achievements` gets the ids set and reported, `worldPassed` whether
/// the world's last level is passed.
std::string CheckWorldAchievements(int worldId, std::vector<int>& achievements, bool& worldPassed)
{
    OZWorldInfo* world = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(worldId) : nullptr;
    const std::vector<int> ids = WorldAchievementIds(worldId);
    if (world == nullptr || ids.size() != kWorldAchievementCount || world->GetLevels().Size() == 0) {
        return "no world " + std::to_string(worldId) + " with achievements; ";
    }
    const OZArray<OZLevelInfo*> levels = world->GetLevels();
    bool hardcore = true;
    for (const OZLevelInfo* level : levels) {
        hardcore = hardcore && level->GetPassedDifficulty() == 3;
    }
    worldPassed = levels[levels.Size() - 1]->IsLevelPassed();
    const bool met[4] = {world->CountBoneMedals() == kWorldCountTarget,
                         world->CountCollectedPickups() == kWorldCountTarget,
                         world->CountCompletedObjectives() == kWorldCountTarget, worldPassed};
    const bool expected[kWorldAchievementCount] = {
        met[0], met[1], met[2], met[3], met[0] && met[1] && met[2] && met[3], hardcore};
    std::string failure;
    for (int i = 0; i < kWorldAchievementCount; ++i) {
        OZAchievementInfo* achievement = Achievement(ids[i]);
        const bool set = achievement != nullptr && achievement->IsUnlocked();
        const bool reported = achievement != nullptr && ReportedToService(*achievement);
        if (set && reported) {
            achievements.push_back(ids[i]);
        }
        if (set != expected[i] || reported != expected[i]) {
            failure += "achievement " + std::to_string(ids[i]) + (expected[i] ? " is due" : " is not due") +
                       " but is " + (set ? "set" : "not set") + " and " + (reported ? "reported" : "not reported") +
                       "; ";
        }
    }
    return failure;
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
    explicit MessageLog(std::vector<std::string>& out) : mpOut(&out) {}
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    /// Listens to the messages every run reports and to `extra` (a
    /// solution's "Meets"), each name once.
    /// Names listened to already are not listened to again, so the next
    /// level of a run through several levels adds only its own names.
    void Listen(const std::vector<std::string>& extra)
    {
        if (gpMessageMgr == nullptr) {
            return;
        }
        std::vector<std::string> names(std::begin(kHeardMessages), std::end(kHeardMessages));
        names.insert(names.end(), extra.begin(), extra.end());
        for (const std::string& name : names) {
            if (!mListened.insert(name).second) {
                continue;
            }
            mEars.push_back(std::make_unique<Ear>(this, name));
            gpMessageMgr->AddListener(OZHashKey(mEars.back()->mName.c_str()),
                                      OZMakeCallback(mEars.back().get(), &Ear::OnMessage));
        }
    }
    /// The game object goes: its message manager and every listener with it.
    void Forget() { mListened.clear(); }
    /// The messages heard from now on go to `out` (the next level of a run
    /// through several levels in one program).
    void Retarget(std::vector<std::string>& out) { mpOut = &out; }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::string& heard : *mpOut) {
            count += heard == name ? 1 : 0;
        }
        return count;
    }

private:
    struct Ear {
        Ear(MessageLog* log, std::string name) : mpLog(log), mName(std::move(name)) {}
        void OnMessage(const OZCallbackData* /*data*/) { mpLog->mpOut->push_back(mName); }
        MessageLog* mpLog;
        std::string mName;
    };
    std::vector<std::string>* mpOut;
    std::vector<std::unique_ptr<Ear>> mEars;
    /// The names listened to in the game that is up.
    std::set<std::string> mListened;
};

/// The run's state machine, stepped before every frame of the host.
class Driver {
public:
    Driver(const Solution& solution, const RunOptions& options, RunResult& result)
        : mpSolution(&solution), mOptions(options), mpResult(&result), mMessages(result.mMessages)
    {
        SplitLaunches();
    }

    /// Each player's launches of the solution, in order.
    void SplitLaunches()
    {
        for (PlayerRun& run : mPlayers) {
            run = PlayerRun();
        }
        for (size_t i = 0; i < mpSolution->mLaunches.size(); ++i) {
            const int player = mpSolution->mLaunches[i].mPlayer;
            mPlayers[player >= 1 ? 1 : 0].mLaunches.push_back(i);
        }
    }

    /// The run only goes as far as the two-player level pick and checks that
    /// the level is locked there.
    void CheckLockOnly() { mLockCheck = true; }

    /// The run plays each world's levels one after another in this program
    /// (the first world's first level is the solution the driver was made
    /// with), each win through the result screen's Next, and reads the
    /// collection screens after each world's last level; the next world's
    /// first level starts from the world select (PlayWorlds). `runs` holds a
    /// run per world, each with a result per level.
    void PlayInOrder(const std::vector<std::vector<Solution>>& worlds, std::vector<WorldRun>& runs)
    {
        mpWorlds = &worlds;
        mpRuns = &runs;
        mWorldIndex = 0;
        mpLevels = &worlds[0];
        mpRun = &runs[0];
        mLevelIndex = 0;
    }

    void BeforeFrame()
    {
        ++mFrame;
        mpResult->mFrames = mFrame;
        if (gpGame == nullptr || gpGame->GetLoadState() != OZGame::Loaded) {
            return;
        }
        mMessages.Listen(mpSolution->mMeets);
        while (!mEvents.empty() && mEvents.front().mFrame <= mFrame) {
            const Pending& pending = mEvents.front();
            if (pending.mFinger != 0) {
                PushFinger(pending.mType, pending.mFinger, pending.mX, pending.mY);
                if (pending.mType == SDL_FINGERDOWN) {
                    mFingersDown.insert(pending.mFinger);
                } else if (pending.mType == SDL_FINGERUP) {
                    mFingersDown.erase(pending.mFinger);
                }
                mpResult->mMostFingers = std::max(mpResult->mMostFingers, static_cast<int>(mFingersDown.size()));
            } else {
                PushMouse(pending.mType, pending.mX, pending.mY);
            }
            mEvents.pop_front();
        }
        if (mStage == Stage::Done) {
            return;
        }
        if (mFrame > kMenuFrames + mpSolution->mMaxSeconds * 60L + mClockStart) {
            Fail("the level was not complete after " + std::to_string(mpSolution->mMaxSeconds) + " s of play");
            return;
        }
        // Two players' fingers go on side by side: a pending touch of one
        // player holds nothing up for the other.
        const bool sideBySide = mStage == Stage::Play && mpSolution->mPlayers == 2;
        if (!sideBySide && (!mEvents.empty() || mFrame < mWaitUntil)) {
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
            if (mpSolution->mPlayers == 2) {
                StepPlayTwo();
            } else {
                StepPlay();
            }
            break;
        case Stage::HeadToHead:
            StepHeadToHead();
            break;
        case Stage::MPLevels:
            StepMPLevels();
            break;
        case Stage::LockTapped:
            StepLockTapped();
            break;
        case Stage::Result:
            StepResult();
            break;
        case Stage::Back:
            StepBack();
            break;
        case Stage::SoloResult:
            StepSoloResult();
            break;
        case Stage::AfterNext:
            StepAfterNext();
            break;
        case Stage::Screens:
            StepScreens();
            break;
        case Stage::Done:
            break;
        }
    }

    /// After a drawn frame: writes the preview or the failure picture it was drawn for.
    void AfterFrame(long /*framesDrawn*/)
    {
        if (mStage == Stage::Play && mpSolution->mPreviewFrame >= 0 && !mOptions.mPreviewPath.empty() &&
            mFrame - mPlayStart == mpSolution->mPreviewFrame) {
            WriteFrame(mOptions.mPreviewPath, mOptions.mPreviewWidth, mOptions.mPreviewHeight);
            HideHUD(false);
        }
        if (mStage == Stage::Play && mpSolution->mFrameCheck >= 0 && mFrame - mPlayStart == mpSolution->mFrameCheck) {
            // The same moment drawn again with the HUD: nothing has moved.
            mHiddenHUDFrame = ReadFrame();
            HideHUD(false);
            if (mpHost != nullptr && mpHost->GetWindow() != nullptr) {
                mpHost->GetWindow()->GetViewController().Draw();
            }
            CheckFrame(ReadFrame());
        }
        if (mWriteFailureFrame) {
            mWriteFailureFrame = false;
            WriteFrame(mOptions.mFailurePath.empty() ? mOptions.mWorkFolder + "/failure.png" : mOptions.mFailurePath, 0,
                       0);
        }
    }

    void OnGameGone() { mMessages.Forget(); }

    /// The level is in play (past its preview, before its end).
    bool InPlay() const { return mStage == Stage::Play; }

    /// Only the frames the run reads are drawn: the preview frame (the level
    /// alone, its HUD hidden for the frame) and the last frame of a failed run.
    bool WantsDraw()
    {
        const bool preview = mStage == Stage::Play && mpSolution->mPreviewFrame >= 0 &&
                             !mOptions.mPreviewPath.empty() && mFrame - mPlayStart == mpSolution->mPreviewFrame;
        // The frame check draws its frame without the HUD (and, after the
        // frame, once more with it).
        const bool checkHidden =
            mStage == Stage::Play && mpSolution->mFrameCheck >= 0 && mFrame - mPlayStart == mpSolution->mFrameCheck;
        if (preview || checkHidden) {
            HideHUD(true);
        }
        return mWriteFailureFrame || preview || checkHidden;
    }

private:
    enum class Stage {
        Title,
        Difficulty,
        WorldSelect,
        LevelSelect,
        Preview,
        Play,
        Done,
        HeadToHead,
        MPLevels,
        LockTapped,
        Result,
        Back,
        SoloResult,
        AfterNext,
        Screens
    };
    /// What the run reads at the world select after a world's last level, in
    /// this order.
    enum class Look { Page, Stamps, Bones, Assets, Done };
    struct Pending {
        long mFrame;
        Uint32 mType;
        int mX;
        int mY;
        /// 0: the mouse; else the finger's id.
        int mFinger;
    };
    /// A player's launches in a two-player run.
    struct PlayerRun {
        std::vector<size_t> mLaunches;
        size_t mNext = 0;
        long mLastLaunch = 0;
        long mWaitUntil = 0;
        int mRestFrames = 0;
        OZVector2 mRestPosition;
    };
    /// The most taps on side pages of the world select a run makes.
    static constexpr int kMaxSwipes = 8;
    /// Frames the menus and the preview may take before play starts.
    static constexpr long kMenuFrames = 3600;
    /// Frames the result screen may take to end its tallies, and Next to show
    /// what follows.
    static constexpr long kResultFrames = 900;
    /// Frames for reading the world select's screens, and one of them.
    static constexpr long kScreensFrames = 3000;
    static constexpr long kLookFrames = 900;
    /// Wheel notches a table is scrolled by at most, and at a time.
    static constexpr int kMaxWheels = 400;
    static constexpr int kWheelsAtOnce = 4;

    void Log(const std::string& line)
    {
        if (mOptions.mVerbose) {
            std::printf("[run %s] frame %ld: %s\n", mpSolution->mName.c_str(), mFrame, line.c_str());
            std::fflush(stdout);
        }
    }
    /// Keeps the events in frame order; events of one frame in the order queued.
    void Queue(long frame, Uint32 type, int x, int y, int finger = 0)
    {
        auto at = std::upper_bound(mEvents.begin(), mEvents.end(), frame,
                                   [](long f, const Pending& pending) { return f < pending.mFrame; });
        mEvents.insert(at, {frame, type, x, y, finger});
    }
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
        if (mpSolution->mPlayers == 2) {
            // Head to head: the title's two-player button opens the set-up.
            if (mTitleSeen == 0) {
                mTitleSeen = mFrame;
                Wait(8);
                return;
            }
            OZView* multi = ChildOf(title, "MultiplayButton");
            if (TapView(multi, "Multiplayer")) {
                mStage = Stage::HeadToHead;
                mStageStart = mFrame;
                Wait(30);
            }
            return;
        }
        if (!mpSolution->mFromTitle) {
            // A direct start: the level record as the level select hands it over.
            gpZubblePlayer->SetDifficulty(mpSolution->mDifficulty);
            OZLevelInfo* level = gpLevelInfoMgr->FindInfo(mpSolution->mLevel.c_str());
            if (level == nullptr) {
                Fail("no level record " + mpSolution->mLevel);
                return;
            }
            Log("start " + mpSolution->mLevel + " directly");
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
        OZView* play = ChildOf(title, "PlayButton");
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

    /// The review dialog a profile meets once on the world select: "No
    /// thanks". True while it is up.
    bool AnswerReview()
    {
        OZZubbleReviewDialog* review = Shown<OZZubbleReviewDialog>();
        if (review == nullptr) {
            return false;
        }
        if (review->IsPresented() && !OZScreenWipe::IsActive() && review->GetRootView() != nullptr &&
            TapView(review->GetRootView()->FindChildByName("CancelButton"), "No thanks")) {
            Wait(30);
        }
        return true;
    }

    void StepWorldSelect()
    {
        if (AnswerReview()) {
            return;
        }
        OZWorldScreen* worlds = WorldScreen();
        if (worlds == nullptr || !worlds->IsPresented() || OZScreenWipe::IsActive() ||
            !worlds->GetPageView()->IsSettled() || Shown<OZDifficultyScreen>() != nullptr) {
            return;
        }
        int world = 1;
        int index = 1;
        LevelPlace(mpSolution->mLevel, world, index);
        // A tap on the middle page opens its world. The world's page stands
        // in the middle of the page view (a page's own frame is where it
        // lies in the scrolled content).
        if (BringPage(worlds, world) != nullptr && TapView(worlds->GetPageView(), "the world's page")) {
            mStage = Stage::LevelSelect;
            Wait(40);
        }
    }

    /// Brings world `world`'s page to the middle of the world select: a tap
    /// on a page beside the middle one brings that page to the middle. The
    /// page once it is there, else null (a tap made, or no page yet).
    OZWorldPage* BringPage(OZWorldScreen* worlds, int world)
    {
        const int current = worlds->GetPageView()->GetCurrentPage();
        // The page to find: the world's when it is in the middle, else the
        // page beside the middle one on the world's side.
        const int wanted = current == world - 1 ? world - 1 : current < world - 1 ? current + 1 : current - 1;
        if (mSwipes > kMaxSwipes) {
            Fail("the world select did not come to world " + std::to_string(world) + "'s page");
            return nullptr;
        }
        std::vector<OZWorldPage*> pages;
        Collect(worlds->GetRootView(), pages);
        for (OZWorldPage* page : pages) {
            if (page->GetIndex() == wanted && page->GetParent() != nullptr) {
                if (current != world - 1) {
                    // In the middle of the part of it inside the window and
                    // outside the middle page (a page beside may lie partly
                    // outside the window, and the middle page, scaled up,
                    // over its edge).
                    const OZRect rect = ScreenRect(page);
                    float left = std::max(rect.x, 0.0f);
                    float right = std::min(rect.x + rect.width, static_cast<float>(kWidth));
                    if (OZTableCell* middle = worlds->GetPageView()->GetCurrentPageCell()) {
                        const OZRect over = ScreenRect(middle);
                        if (wanted < current) {
                            right = std::min(right, over.x);
                        } else {
                            left = std::max(left, over.x + over.width);
                        }
                    }
                    if (right - left < 8.0f) {
                        Fail("world " + std::to_string(wanted + 1) +
                             "'s page beside the middle one lies outside the window");
                        return nullptr;
                    }
                    const int x = static_cast<int>((left + right) * 0.5f);
                    const int y = static_cast<int>(rect.y + rect.height * 0.5f);
                    Log("tap the page beside at " + std::to_string(x) + ", " + std::to_string(y));
                    Tap(x, y);
                    ++mSwipes;
                    Wait(20);
                    return nullptr;
                }
                // The middle page shows the world, and the world select
                // takes it for the current world.
                if (page != worlds->GetPageView()->GetCurrentPageCell() || page->GetWorld() == nullptr ||
                    page->GetWorld()->GetId() != world || worlds->GetCurrentWorld() != world) {
                    Fail("the world select's middle page is not world " + std::to_string(world) +
                         "'s (its current world is " + std::to_string(worlds->GetCurrentWorld()) + ")");
                    return nullptr;
                }
                return page;
            }
        }
        return nullptr;
    }

    void StepLevelSelect()
    {
        if (AnswerReview()) {
            return;
        }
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
        LevelPlace(mpSolution->mLevel, world, index);
        if (levels->GetWorld() == nullptr || levels->GetWorld()->GetId() != world) {
            Fail("the level select shows world " +
                 std::to_string(levels->GetWorld() != nullptr ? levels->GetWorld()->GetId() : -1) + ", not world " +
                 std::to_string(world));
            return;
        }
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
        if ((CurrentHUD() != nullptr && CurrentHUD()->IsPresented()) ||
            (CurrentMultiHUD() != nullptr && CurrentMultiHUD()->IsPresented())) {
            mStage = Stage::Play;
            mPlayStart = mFrame;
            mClockStart = mFrame;
            Log("play starts");
            // The menus must have started the level the solution plays: its
            // launches mean nothing in another one.
            const OZLevelInfo* started = gpLevelMode->GetLevelInfo();
            const std::string name = started != nullptr ? started->GetName().c_str() : "no level";
            if (name != mpSolution->mLevel) {
                Fail("the menus started " + name + ", not " + mpSolution->mLevel);
                return;
            }
            CheckAchievementsBefore();
            return;
        }
        if (mpSolution->mPlayers == 2) {
            // A two-player level counts down into play by itself.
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
        mpResult->mPlayFrames = playFrame;
        // Respawns so far, also for a run that stops short of the end (the
        // solver counts a death against a launch).
        if (gpLevelMode != nullptr) {
            mpResult->mRespawns = gpLevelMode->GetRespawnCount();
        }
        OZZubbleActor* zubble = Zubble();
        if (zubble != nullptr) {
            const OZVector2 p = zubble->GetWorldPosition();
            mpResult->mZubbleX = p.x;
            mpResult->mZubbleY = p.y;
            mpResult->mBestX = std::max(mpResult->mBestX, p.x);
        }
        if (LevelChild() == OZLevelMode::Complete) {
            Finish();
            return;
        }
        if (mpSolution->mTakeSkip && mpResult->mSkipOffered) {
            FinishSkip();
            return;
        }
        if (!CheckHitPoints(zubble) || !AnswerSkillCheck()) {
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
        while (mNextTouch < mpSolution->mTouches.size() && mpSolution->mTouches[mNextTouch].mFrame <= playFrame) {
            const Touch& touch = mpSolution->mTouches[mNextTouch++];
            const Uint32 type = touch.mPhase == "down" ? SDL_MOUSEBUTTONDOWN
                                : touch.mPhase == "up" ? SDL_MOUSEBUTTONUP
                                                       : SDL_MOUSEMOTION;
            Queue(mFrame + 1, type, touch.mX, touch.mY);
        }
        if (zubble == nullptr) {
            return;
        }
        if (mNextLaunch >= mpSolution->mLaunches.size()) {
            if (mOptions.mStopWhenSpent) {
                const bool rested = zubble->IsInBehavior(OZZubbleBhvName::Fly()) && Resting(zubble);
                if (rested || mFrame - mLastLaunch > mOptions.mSpentSeconds * 60.0f) {
                    mpResult->mSpent = true;
                    mpResult->mCoins = gpLevelMode->GetPlayerCoins(0);
                    mStage = Stage::Done;
                    PushQuit();
                }
            }
            return;
        }
        const Launch& launch = mpSolution->mLaunches[mNextLaunch];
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
        mpResult->mLaunchesMade = mNextLaunch;
        // The snap and the re-touch lock take a few frames of their own.
        Wait(20);
    }

    // Head to head.

    void StepHeadToHead()
    {
        OZHeadToHeadScreen* screen = Shown<OZHeadToHeadScreen>();
        if (screen == nullptr || !screen->IsPresented() || OZScreenWipe::IsActive() ||
            Shown<OZMPLevelScreen>() != nullptr) {
            if (mFrame - mStageStart > 600) {
                Fail("the head-to-head set-up did not open");
            }
            return;
        }
        OZView* root = screen->GetRootView();
        if (!mLevelPicked) {
            if (TapView(root->FindChildByName("LevelButton"), "the level button")) {
                mStage = Stage::MPLevels;
                mStageStart = mFrame;
                Wait(30);
            }
            return;
        }
        // The picked level shows on the set-up (one message flush later).
        OZLevelInfo* level = gpLevelInfoMgr->FindInfo(mpSolution->mLevel.c_str());
        const std::string name = level != nullptr ? std::string(level->GetLocalizedName().c_str()) : std::string();
        if (LabelText(root, "LevelLabel") != name) {
            if (mFrame - mStageStart > 120) {
                Fail("the head-to-head set-up shows \"" + LabelText(root, "LevelLabel") +
                     "\", not the picked level \"" + name + "\"");
            }
            return;
        }
        if (TapView(root->FindChildByName("PlayButton"), "Play")) {
            mStage = Stage::Preview;
            Wait(10);
        }
    }

    void StepMPLevels()
    {
        OZMPLevelScreen* screen = Shown<OZMPLevelScreen>();
        if (screen == nullptr || !screen->IsPresented() || OZScreenWipe::IsActive()) {
            if (mFrame - mStageStart > 600) {
                Fail("the two-player level pick did not open");
            }
            return;
        }
        if (mLevelsSeen == 0) {
            mLevelsSeen = mFrame;
            Wait(30);
            return;
        }
        OZMPLevelButton* cell = LevelCell(screen, mpSolution->mLevel);
        if (cell == nullptr) {
            Fail("the two-player level pick has no cell for " + mpSolution->mLevel);
            return;
        }
        const std::string medals = std::to_string(mpSolution->mMedals);
        if (mLockCheck) {
            const std::string shown = LabelText(cell, "LockedLabel");
            if (!cell->IsLocked() || cell->GetEnabledFlag()) {
                Fail(mpSolution->mLevel + " is open on a fresh profile; it needs " + medals + " bone medals");
                return;
            }
            if (shown != "x" + medals) {
                Fail("the locked cell of " + mpSolution->mLevel + " shows \"" + shown + "\", not \"x" + medals + "\"");
                return;
            }
            mChosenBefore = gpZubblePlayer->GetMPLevelIndex();
            if (TapView(cell, "the locked cell")) {
                mStage = Stage::LockTapped;
                Wait(40);
            }
            return;
        }
        if (cell->IsLocked()) {
            Fail(mpSolution->mLevel + " is locked in the two-player level pick");
            return;
        }
        if (TapView(cell, mpSolution->mLevel.c_str())) {
            mLevelPicked = true;
            mStage = Stage::HeadToHead;
            mStageStart = mFrame;
            Wait(30);
        }
    }

    void StepLockTapped()
    {
        if (Shown<OZMPLevelScreen>() == nullptr) {
            Fail("a tap on the locked cell of " + mpSolution->mLevel + " closed the level pick");
        } else if (gpZubblePlayer->GetMPLevelIndex() != mChosenBefore) {
            Fail("a tap on the locked cell of " + mpSolution->mLevel + " chose it");
        } else {
            Log(mpSolution->mLevel + " is locked");
            mpResult->mCompleted = true;
            mStage = Stage::Done;
            PushQuit();
        }
    }

    /// Whether the zubble has moved less than kRestSpeed / 60 a frame for
    /// kRestFrames frames, with the player's own count.
    static bool Resting(OZZubbleActor* zubble, PlayerRun& run)
    {
        const OZVector2 p = zubble->GetWorldPosition();
        const OZVector2 d = p - run.mRestPosition;
        run.mRestPosition = p;
        run.mRestFrames = std::sqrt(d.x * d.x + d.y * d.y) < kRestSpeed / 60.0f ? run.mRestFrames + 1 : 0;
        return run.mRestFrames >= kRestFrames;
    }

    void StepPlayTwo()
    {
        mpResult->mPlayFrames = mFrame - mPlayStart;
        if (gpLevelMode != nullptr) {
            mpResult->mRespawns = gpLevelMode->GetRespawnCount();
        }
        if (LevelChild() == OZLevelMode::Complete) {
            FinishTwo();
            return;
        }
        if (StepPauseCheck()) {
            return;
        }
        OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
        if (scene == nullptr || scene->GetZubbleCount() < 2 || LevelChild() != OZLevelMode::Play ||
            gpLevelMode->IsPaused()) {
            return;
        }
        if (mOptions.mVerbose && getenv("OZ_LEVEL_RUN_TRACE") != nullptr && (mFrame - mPlayStart) % 15 == 0) {
            for (size_t player = 0; player < 2; ++player) {
                const OZVector2 p = scene->GetZubble(player)->GetWorldPosition();
                Log("zubble " + std::to_string(player + 1) + " at (" + std::to_string(p.x) + ", " +
                    std::to_string(p.y) + "), " + BehaviorName(scene->GetZubble(player)));
            }
        }
        for (int player = 0; player < 2; ++player) {
            StepPlayer(player, scene->GetZubble(static_cast<size_t>(player)));
        }
    }

    /// One player's next launch: a finger of the player's own goes down in the
    /// player's half of the screen (on the zubble when it is there), drags
    /// and lifts.
    void StepPlayer(int player, OZZubbleActor* zubble)
    {
        PlayerRun& run = mPlayers[player];
        if (zubble == nullptr || run.mNext >= run.mLaunches.size() || mFrame < run.mWaitUntil) {
            return;
        }
        const Launch& launch = mpSolution->mLaunches[run.mLaunches[run.mNext]];
        OZPhysicsObject* body = zubble->GetPhysicsObject();
        const bool ready = zubble->IsInBehavior(OZZubbleBhvName::Fly()) && !zubble->IsTouchBlocked() &&
                           !zubble->IsAiming() && body != nullptr;
        if (!ready) {
            run.mRestFrames = 0;
            return;
        }
        if (launch.mAfter >= 0) {
            if (mFrame - run.mLastLaunch < launch.mAfter) {
                return;
            }
        } else if (!Resting(zubble, run)) {
            return;
        }
        OZLevelScene* scene = gpLevelMode->GetScene();
        const OZVector2 p = zubble->GetWorldPosition();
        const OZVector3 screen = scene->GetCamera()->WorldToScreen(OZVector3(p.x, p.y, 0.0f));
        constexpr int kMargin = 24;
        const int left = player == 0 ? kMargin : kWidth / 2 + kMargin;
        const int right = player == 0 ? kWidth / 2 - kMargin : kWidth - kMargin;
        const int x = std::clamp(static_cast<int>(std::lround(screen.x)), left, right);
        const int y = std::clamp(static_cast<int>(std::lround(screen.y)), kMargin, kHeight - kMargin);
        const int dx = static_cast<int>(std::lround(launch.mDragX));
        const int dy = static_cast<int>(std::lround(launch.mDragY));
        const int finger = player + 1;
        Log("player " + std::to_string(player + 1) + " launch " + std::to_string(run.mNext + 1) + " from (" +
            std::to_string(p.x) + ", " + std::to_string(p.y) + ") with finger " + std::to_string(finger) +
            " at screen (" + std::to_string(x) + ", " + std::to_string(y) + "), drag " + std::to_string(dx) + ", " +
            std::to_string(dy));
        Queue(mFrame + 1, SDL_FINGERDOWN, x, y, finger);
        Queue(mFrame + 2, SDL_FINGERMOTION, x + dx / 2, y + dy / 2, finger);
        Queue(mFrame + 3, SDL_FINGERMOTION, x + dx, y + dy, finger);
        Queue(mFrame + 4, SDL_FINGERMOTION, x + dx, y + dy, finger);
        Queue(mFrame + 5, SDL_FINGERUP, x + dx, y + dy, finger);
        run.mLastLaunch = mFrame + 5;
        run.mRestFrames = 0;
        run.mWaitUntil = mFrame + 20;
        ++run.mNext;
        ++mpResult->mLaunchesMade;
    }

    /// The screen rectangle of a view (x0, y0, x1, y1).
    static OZRect ScreenRect(OZView* view)
    {
        const OZRect frame = view->GetFrame();
        const OZVector2 a = view->ConvertToScreen(OZVector2(0.0f, 0.0f), true);
        const OZVector2 b = view->ConvertToScreen(OZVector2(frame.width, frame.height), true);
        return OZRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    }

    static bool Shows(OZView* view)
    {
        for (OZView* v = view; v != nullptr; v = v->GetParent()) {
            if (v->IsHidden()) {
                return false;
            }
        }
        return true;
    }

    /// The pause check; true while it holds the players' launches up.
    bool StepPauseCheck()
    {
        if (mpSolution->mPauseCheck < 0 || mPauseStage == 3 || mFrame < mWaitUntil) {
            return false;
        }
        OZView* hud = HUDRoot();
        if (mPauseStage == 0) {
            if (mFrame - mPlayStart < mpSolution->mPauseCheck || !mEvents.empty()) {
                return false;
            }
            if (hud != nullptr && TapView(hud->FindChildByName("PauseButton"), "the HUD's pause button")) {
                mPauseStage = 1;
                mPauseStart = mFrame;
                Wait(40);
            }
            return true;
        }
        OZPauseScreen* pause = Shown<OZPauseScreen>();
        if (mPauseStage == 1) {
            if (pause == nullptr || !pause->IsPresented() || OZScreenWipe::IsActive() || pause->IsAnimating()) {
                if (mFrame - mPauseStart > 300) {
                    Fail("the pause button opened no pause screen");
                }
                return true;
            }
            // The buttons of both screens against the HUD's texts and touch areas.
            std::vector<OZButtonControl*> buttons;
            Collect(pause->GetRootView(), buttons);
            if (hud != nullptr) {
                if (auto* button = dynamic_cast<OZButtonControl*>(hud->FindChildByName("PauseButton"))) {
                    buttons.push_back(button);
                }
            }
            std::vector<std::pair<std::string, OZView*>> marks;
            for (const char* player : {"Player1View", "Player2View"}) {
                OZView* view = hud != nullptr ? hud->FindChildByName(player) : nullptr;
                for (const char* name : {"Bounds", "InstructLabel", "CoinLabel", "CoinImage"}) {
                    if (OZView* found = view != nullptr ? view->FindChildByName(name) : nullptr) {
                        marks.emplace_back(std::string(player) + "/" + name, found);
                    }
                }
            }
            std::string failure;
            size_t checked = 0;
            for (OZButtonControl* button : buttons) {
                if (!Shows(button) || button->GetAlpha() <= 0.0f || button->GetName() == "HiddenDebug") {
                    continue;
                }
                ++checked;
                const OZRect b = ScreenRect(button);
                for (const auto& [name, view] : marks) {
                    const OZRect m = ScreenRect(view);
                    if (b.x < m.x + m.width && m.x < b.x + b.width && b.y < m.y + m.height && m.y < b.y + b.height) {
                        failure += "the button " + std::string(button->GetName().c_str()) + " lies over " + name + "; ";
                    }
                }
            }
            Log("pause check: " + std::to_string(checked) + " buttons against " + std::to_string(marks.size()) +
                " views of the HUD");
            if (checked < 2 || marks.empty()) {
                failure += "the pause check found " + std::to_string(checked) + " buttons and " +
                           std::to_string(marks.size()) + " HUD views; ";
            }
            if (!failure.empty()) {
                Fail("pause check: " + failure);
                return true;
            }
            if (TapView(pause->GetRootView()->FindChildByName("Resume"), "Resume")) {
                mPauseStage = 2;
                Wait(40);
            }
            return true;
        }
        if (pause != nullptr || OZScreenWipe::IsActive() || gpLevelMode->IsPaused()) {
            if (mFrame - mPauseStart > 600) {
                Fail("Resume did not close the pause screen");
            }
            return true;
        }
        mpResult->mPauseChecked = true;
        mPauseStage = 3;
        return false;
    }

    void FinishTwo()
    {
        mpResult->mRespawns = gpLevelMode->GetRespawnCount();
        mpResult->mPlayerCoins = {gpLevelMode->GetPlayerCoins(0), gpLevelMode->GetPlayerCoins(1)};
        mpResult->mCoins = mpResult->mPlayerCoins[0];
        Log("complete: " + std::to_string(mpResult->mPlayerCoins[0]) + " and " +
            std::to_string(mpResult->mPlayerCoins[1]) + " coins");
        std::string failure;
        if (mpSolution->mRespawns >= 0 && mpResult->mRespawns != mpSolution->mRespawns) {
            failure += std::to_string(mpResult->mRespawns) + " respawns, the solution claims " +
                       std::to_string(mpSolution->mRespawns) + "; ";
        }
        for (const std::string& name : mpSolution->mMeets) {
            if (mMessages.Count(name) == 0) {
                failure += "the run never heard \"" + name + "\"; ";
            }
        }
        if (mpSolution->mPauseCheck >= 0 && !mpResult->mPauseChecked) {
            failure += "the level ended before the pause check; ";
        }
        if (mpSolution->mFrameCheck >= 0 && !mpResult->mFrameChecked) {
            failure += "the level ended before the frame check at play frame " +
                       std::to_string(mpSolution->mFrameCheck) + "; ";
        }
        // Two-player levels are neither scored nor saved.
        const std::string save = std::string(gpZubblePlayer->GetFolder()) + mpSolution->mLevel + ".ozbin";
        if (std::filesystem::exists(save)) {
            failure += "a two-player level's progress was saved to " + save + "; ";
        }
        if (!failure.empty()) {
            Fail(failure);
            return;
        }
        mStage = Stage::Result;
        mStageStart = mFrame;
    }

    void StepResult()
    {
        OZLevelCompleteMulti* screen = gpLevelCompleteMode != nullptr
                                           ? dynamic_cast<OZLevelCompleteMulti*>(gpLevelCompleteMode->GetResultScreen())
                                           : nullptr;
        if (screen == nullptr || !screen->IsPresented() || OZScreenWipe::IsActive() || !screen->IsFinished() ||
            screen->GetMenuButton() == nullptr || !screen->GetMenuButton()->IsEnabled(true)) {
            if (mFrame - mStageStart > 900) {
                Fail("the two-player result screen did not finish its count");
            }
            return;
        }
        if (mResultSeen == 0) {
            // The buttons fade in.
            mResultSeen = mFrame;
            Wait(30);
            return;
        }
        mpResult->mWinner = screen->GetWinner();
        const std::string text =
            screen->GetWinnerLabel() != nullptr ? std::string(screen->GetWinnerLabel()->GetText().c_str()) : "";
        Log("the result screen says \"" + text + "\"");
        if (mpResult->mWinner < 0 || text.empty()) {
            Fail("the two-player result screen named no winner");
            return;
        }
        if (mpSolution->mWinner > 0 && mpResult->mWinner + 1 != mpSolution->mWinner) {
            Fail("player " + std::to_string(mpResult->mWinner + 1) + " won, the solution claims player " +
                 std::to_string(mpSolution->mWinner));
            return;
        }
        if (TapView(screen->GetMenuButton(), "Menu")) {
            mStage = Stage::Back;
            mStageStart = mFrame;
            Wait(30);
        }
    }

    void StepBack()
    {
        OZHeadToHeadScreen* screen = Shown<OZHeadToHeadScreen>();
        const bool inMenu = gpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpMenuMode;
        if (screen == nullptr || !screen->IsPresented() || OZScreenWipe::IsActive() || !inMenu) {
            if (mFrame - mStageStart > 900) {
                Fail("the menu did not go back to the head-to-head set-up");
            }
            return;
        }
        Log("back at the head-to-head set-up");
        mpResult->mBackAtHeadToHead = true;
        mpResult->mCompleted = true;
        mStage = Stage::Done;
        PushQuit();
    }

    // A run through several levels in one program.

    /// The one-player result screen: on the world's first, third, ... level
    /// its tallies run out by themselves; on the others a tap on the screen a
    /// second into them skips to their end. Then Next (enabled at their end,
    /// or a second after the tap) is tapped.
    void StepSoloResult()
    {
        OZLevelComplete* screen = gpLevelCompleteMode != nullptr
                                      ? dynamic_cast<OZLevelComplete*>(gpLevelCompleteMode->GetResultScreen())
                                      : nullptr;
        OZButtonControl* next = screen != nullptr ? screen->GetNextButton() : nullptr;
        const bool skip = mLevelIndex % 2 == 1;
        if (skip && !mTalliesTapped && screen != nullptr && screen->IsPresented() && !OZScreenWipe::IsActive()) {
            if (screen->IsFinished()) {
                Fail("the result screen's tallies ended before the tap that skips them");
                return;
            }
            if (mTalliesSeen == 0) {
                mTalliesSeen = mFrame;
                Wait(60);
                return;
            }
            OZView* top = ChildOf(screen, "TopView");
            if (TapView(top, "the result screen to skip its tallies")) {
                mTalliesTapped = true;
                ++mpRun->mSkippedTallies;
                Wait(10);
            }
            return;
        }
        if (screen == nullptr || !screen->IsPresented() || OZScreenWipe::IsActive() || !screen->IsFinished() ||
            next == nullptr || !next->IsEnabled(true)) {
            if (mFrame - mStageStart > kResultFrames) {
                Fail("the result screen did not end its tallies in " + std::to_string(kResultFrames) + " frames");
            }
            return;
        }
        if (mResultSeen == 0) {
            // The buttons fade in.
            mResultSeen = mFrame;
            OZView* sheet = screen->GetScoringReport();
            mpResult->mResultTotal = LabelText(sheet, "TotalScore");
            mpResult->mResultBest = LabelText(sheet, "HiScore");
            Log("the result screen's tallies ended after " + std::to_string(mFrame - mStageStart) + " frames" +
                (skip ? " (skipped)" : "") + ": total " + mpResult->mResultTotal + ", best " + mpResult->mResultBest);
            Wait(30);
            return;
        }
        if (TapView(next, "Next")) {
            ++mpRun->mResultScreens;
            mStage = Stage::AfterNext;
            mStageStart = mFrame;
            Wait(10);
        }
    }

    /// After Next: the next level given shows its preview, or, after the
    /// last, the menu is back at the world select.
    void StepAfterNext()
    {
        const bool inLevel = gpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode;
        const bool inMenu = gpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpMenuMode;
        OZLevelPreview* preview = inLevel ? CurrentPreview() : nullptr;
        const bool previewUp = preview != nullptr && preview->IsPresented() && !OZScreenWipe::IsActive();
        OZWorldScreen* worlds = inMenu ? WorldScreen() : nullptr;
        const bool worldsUp = worlds != nullptr && worlds->IsPresented() && !OZScreenWipe::IsActive();
        OZLevelInfo* info = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
        const std::string current = info != nullptr ? std::string(info->GetName().c_str()) : std::string();
        if (mLevelIndex + 1 < mpLevels->size()) {
            const Solution& next = (*mpLevels)[mLevelIndex + 1];
            if (worldsUp) {
                Fail("Next after " + mpSolution->mLevel + " went back to the world select, not to " + next.mLevel);
                return;
            }
            if (!previewUp) {
                if (mFrame - mStageStart > kResultFrames) {
                    Fail("Next after " + mpSolution->mLevel + " showed no level preview");
                }
                return;
            }
            if (current != next.mLevel) {
                Fail("Next after " + mpSolution->mLevel + " shows the preview of " + current + ", not " + next.mLevel);
                return;
            }
            Log("Next shows the preview of " + current);
            NextLevel();
            return;
        }
        if (previewUp) {
            Fail("Next after the world's last level " + mpSolution->mLevel + " shows the preview of " + current +
                 ", not the world select");
            return;
        }
        // The world select scrolls to a world just opened, its input off
        // until the scroll has ended.
        if (!worldsUp || !worlds->GetPageView()->IsSettled() || worlds->GetRootView() == nullptr ||
            !worlds->GetRootView()->IsEnabled(true) || gpMenuMode->GetUnlockedWorld() != -1) {
            if (mFrame - mStageStart > kResultFrames) {
                Fail("Next after the world's last level " + mpSolution->mLevel + " did not bring the world select");
            }
            return;
        }
        mpRun->mBackAtWorldSelect = true;
        mpRun->mCurrentWorld = worlds->GetCurrentWorld();
        OZWorldInfo* shown = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(mpRun->mCurrentWorld) : nullptr;
        mpRun->mCurrentWorldOpen = shown != nullptr && !shown->IsLocked();
        Log("back at the world select on world " + std::to_string(mpRun->mCurrentWorld) +
            (mpRun->mCurrentWorldOpen ? ", open" : ", locked"));
        mStage = Stage::Screens;
        mStageStart = mFrame;
        mClockStart = mFrame;
        mSwipes = 0;
        mLook = Look::Page;
    }

    /// The next level given: its preview is up; Begin starts it.
    void NextLevel()
    {
        StartLevel(mLevelIndex + 1);
        mStage = Stage::Preview;
    }

    /// The next world's first level, from the world select: its page, its
    /// level select, its preview's Begin.
    void NextWorld()
    {
        ++mWorldIndex;
        mpLevels = &(*mpWorlds)[mWorldIndex];
        mpRun = &(*mpRuns)[mWorldIndex];
        StartLevel(0);
        Log("on to " + mpSolution->mLevel + " from the world select");
        mStage = Stage::WorldSelect;
        mStageStart = mFrame;
        mSwipes = 0;
        mLevelScreenSeen = 0;
        mLook = Look::Page;
        mLookOpened = false;
        mLookRead = false;
    }

    /// The level at `index` of the world's levels: its solution and result,
    /// and the run's state of a level anew.
    void StartLevel(size_t index)
    {
        mLevelIndex = index;
        mpSolution = &(*mpLevels)[mLevelIndex];
        mpResult = &mpRun->mLevels[mLevelIndex];
        mMessages.Retarget(mpResult->mMessages);
        mMessages.Listen(mpSolution->mMeets);
        SplitLaunches();
        mPreviewSeen = 0;
        mBeginTapped = false;
        mPlayStart = 0;
        mClockStart = mFrame;
        mLastLaunch = 0;
        mNextLaunch = 0;
        mNextTouch = 0;
        mRestFrames = 0;
        mRestPosition = OZVector2();
        mFingersDown.clear();
        mResultSeen = 0;
        mTalliesSeen = 0;
        mTalliesTapped = false;
        mPauseStage = 0;
        mPauseStart = 0;
        mHitPointsChecked = 0;
        mSkipAnswered = 0;
        mSkipSeen = 0;
    }

    /// The world's number (of the last level played).
    int PlayedWorld() const
    {
        int world = 1;
        int index = 1;
        LevelPlace(mpSolution->mLevel, world, index);
        return world;
    }

    /// The world select is up and takes taps, no other screen over it.
    bool WorldSelectReady(OZWorldScreen* worlds) const
    {
        return worlds != nullptr && worlds->IsPresented() && !OZScreenWipe::IsActive() &&
               worlds->GetPageView()->IsSettled() && worlds->GetRootView() != nullptr &&
               worlds->GetRootView()->IsEnabled(true) && worlds->GetLevelScreen() == nullptr &&
               Shown<OZStampScreen>() == nullptr && Shown<OZBonesScreen>() == nullptr &&
               Shown<OZAssetScreen>() == nullptr;
    }

    /// At the world select after the world's last level: the world's page and
    /// the counters, then the stamp, bone-medal and asset screens in turn.
    void StepScreens()
    {
        if (AnswerReview()) {
            return;
        }
        if (mFrame - mStageStart > kScreensFrames) {
            Fail("the world select's screens were not all read in " + std::to_string(kScreensFrames) + " frames");
            return;
        }
        WorldScreens& read = mpRun->mScreens;
        const int world = PlayedWorld();
        switch (mLook) {
        case Look::Page: {
            OZWorldScreen* worlds = WorldScreen();
            if (!WorldSelectReady(worlds)) {
                return;
            }
            OZWorldPage* page = BringPage(worlds, world);
            if (page == nullptr) {
                return;
            }
            read.mPageAssets = LabelText(page, "AssetCount");
            read.mPageStamps = LabelText(page, "StampCount");
            read.mPageBones = LabelText(page, "BoneCount");
            OZView* root = worlds->GetRootView();
            read.mAssets = LabelText(root->FindChildByName("AssetsButton"), "Value");
            read.mStamps = LabelText(root->FindChildByName("StampsButton"), "Value");
            read.mBones = LabelText(root->FindChildByName("BonesButton"), "Value");
            Log("world " + std::to_string(world) + "'s page: assets " + read.mPageAssets + ", stamps " +
                read.mPageStamps + ", bones " + read.mPageBones + "; the counters: assets " + read.mAssets +
                ", stamps " + read.mStamps + ", bones " + read.mBones);
            mLook = Look::Stamps;
            return;
        }
        case Look::Stamps:
            StepCollection<OZStampScreen>("StampsButton", Look::Bones, [&](OZTableView* table) {
                return ReadLevelRows<OZStampLevelCell>(table, world, [](OZStampLevelCell* cell) {
                    // A stamp of each objective of the level (the views
                    // after them keep the view info's look).
                    const size_t objectives = cell->GetLevel()->GetObjectives().Size();
                    int shown = 0;
                    for (size_t i = 0; i < cell->GetStamps().Size() && i < objectives; ++i) {
                        shown += cell->GetStamps()[i] != nullptr && !cell->GetStamps()[i]->IsHidden() ? 1 : 0;
                    }
                    return shown;
                });
            });
            if (mLook == Look::Bones) {
                read.mStampRows = static_cast<int>(mRowsRead.size());
                read.mStampScreen = Sum(mRowsRead);
                mRowsRead.clear();
            }
            return;
        case Look::Bones:
            StepCollection<OZBonesScreen>("BonesButton", Look::Assets, [&](OZTableView* table) {
                const bool rows = ReadLevelRows<OZBonesLevelCell>(table, world, [this](OZBonesLevelCell* cell) {
                    int shown = 0;
                    for (OZView* medal : cell->GetMedals()) {
                        shown += medal != nullptr && !medal->IsHidden() ? 1 : 0;
                    }
                    // The difficulty marks up to the passed difficulty at
                    // full alpha, the others dimmed.
                    int marks = 0;
                    for (OZView* mark : cell->GetZubbles()) {
                        marks += mark != nullptr && mark->GetAlpha() > OZBonesLevelCell::kDimmedAlpha ? 1 : 0;
                    }
                    mMarksRead[std::string(cell->GetLevel()->GetName().c_str())] = marks;
                    return shown;
                });
                // The world's tally follows its levels.
                for (OZTableCell* slot : table->GetCells()) {
                    auto* tally = dynamic_cast<OZBonesTallyCell*>(slot);
                    if (tally != nullptr && tally->GetWorld() != nullptr && tally->GetWorld()->GetId() == world) {
                        read.mBonesTally = LabelText(tally, "WorldScore");
                    }
                }
                return rows && !read.mBonesTally.empty();
            });
            if (mLook == Look::Assets) {
                read.mBonesRows = static_cast<int>(mRowsRead.size());
                read.mBonesScreen = Sum(mRowsRead);
                read.mBonesMarks = Sum(mMarksRead);
                mRowsRead.clear();
                mMarksRead.clear();
            }
            return;
        case Look::Assets:
            StepCollection<OZAssetScreen>("AssetsButton", Look::Done, [&](OZTableView* table) {
                for (OZTableCell* cell : table->GetCells()) {
                    auto* shelves = dynamic_cast<OZAssetCell*>(cell);
                    if (shelves == nullptr || shelves->GetWorld() == nullptr || shelves->GetWorld()->GetId() != world) {
                        continue;
                    }
                    std::vector<OZAssetIcon*> icons;
                    Collect(shelves, icons);
                    read.mAssetIcons = static_cast<int>(icons.size());
                    read.mAssetScreen = 0;
                    for (OZAssetIcon* icon : icons) {
                        read.mAssetScreen += icon->IsCollected() ? 1 : 0;
                        read.mAssetShelves[std::string(icon->GetName().c_str())] = icon->IsCollected();
                    }
                    return true;
                }
                return false;
            });
            return;
        case Look::Done:
            Log("world " + std::to_string(world) + " on the stamp screen: " + std::to_string(read.mStampScreen) +
                " stamps, the bone-medal screen: " + std::to_string(read.mBonesScreen) +
                " medals, the asset screen: " + std::to_string(read.mAssetScreen) + " pickups");
            if (mWorldIndex + 1 < mpWorlds->size()) {
                NextWorld();
                return;
            }
            mStage = Stage::Done;
            PushQuit();
            return;
        }
    }

    static int Sum(const std::map<std::string, int>& rows)
    {
        int sum = 0;
        for (const auto& [level, count] : rows) {
            sum += count;
        }
        return sum;
    }

    /// The level rows of world `world` the table shows now, each counted by
    /// `count` into mRowsRead: true once every level of the world was read.
    template <typename Cell> bool ReadLevelRows(OZTableView* table, int world, const std::function<int(Cell*)>& count)
    {
        for (OZTableCell* slot : table->GetCells()) {
            Cell* cell = dynamic_cast<Cell*>(slot);
            if (cell != nullptr && cell->GetLevel() != nullptr && cell->GetLevel()->GetWorldNumber() == world) {
                mRowsRead[std::string(cell->GetLevel()->GetName().c_str())] = count(cell);
            }
        }
        OZWorldInfo* info = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(world) : nullptr;
        return info != nullptr && mRowsRead.size() >= info->GetLevels().Size();
    }

    /// A collection screen of the world select: its button is tapped, its
    /// table read by `read` while the mouse wheel over it scrolls it down a
    /// few notches at a time until `read` has all it looks for, then its
    /// close button is tapped; once it is gone the look goes on to `next`.
    template <typename Screen>
    void StepCollection(const char* button, Look next, const std::function<bool(OZTableView*)>& read)
    {
        Screen* screen = Shown<Screen>();
        if (!mLookOpened) {
            OZWorldScreen* worlds = WorldScreen();
            if (WorldSelectReady(worlds) && TapView(worlds->GetRootView()->FindChildByName(button), button)) {
                mLookOpened = true;
                mLookRead = false;
                mLookStart = mFrame;
                mWheels = 0;
                Wait(30);
            }
            return;
        }
        if (mFrame - mLookStart > kLookFrames) {
            Fail(std::string("the screen of ") + button + (mLookRead ? " did not close" : " was not read") + " in " +
                 std::to_string(kLookFrames) + " frames");
            return;
        }
        if (mLookRead) {
            if (screen == nullptr && !OZScreenWipe::IsActive()) {
                mLook = next;
                mLookOpened = false;
                Wait(10);
            }
            return;
        }
        if (screen == nullptr || !screen->IsPresented() || OZScreenWipe::IsActive() || screen->IsAnimating() ||
            screen->GetTable() == nullptr) {
            return;
        }
        OZTableView* table = screen->GetTable();
        if (read(table)) {
            OZView* close = ChildOf(screen, "CloseButton");
            if (TapView(close, "Close")) {
                mLookRead = true;
                Wait(30);
            }
            return;
        }
        if (mWheels >= kMaxWheels) {
            Fail(std::string("the screen of ") + button + " shows not all it should after " + std::to_string(mWheels) +
                 " wheel notches");
            return;
        }
        int x = 0;
        int y = 0;
        if (!Middle(table, x, y)) {
            return;
        }
        for (int i = 0; i < kWheelsAtOnce; ++i) {
            Queue(mFrame + 1, SDL_MOUSEWHEEL, x, y);
        }
        mWheels += kWheelsAtOnce;
        Wait(3);
    }

    struct Frame {
        std::vector<unsigned char> mRgba;
        int mWidth = 0;
        int mHeight = 0;
    };

    Frame ReadFrame()
    {
        Frame frame;
        OZWindowHost* window = mpHost != nullptr ? mpHost->GetWindow() : nullptr;
        OZGLContext* context = window != nullptr ? window->GetContext() : nullptr;
        if (context == nullptr || gpRenderer == nullptr) {
            return frame;
        }
        gpRenderer->BindFramebuffer(gpRenderer->mScreenFramebuffer);
        frame.mWidth = context->GetWidth();
        frame.mHeight = context->GetHeight();
        frame.mRgba = OZGLContext::ReadPixelsTopDown(frame.mWidth, frame.mHeight);
        return frame;
    }

    /// The frame check: around each zubble the frame with the HUD shows the
    /// level as the frame without it does (no player colour over it), and
    /// each player's colour shows in the player's touch area.
    void CheckFrame(const Frame& shown)
    {
        mpResult->mFrameChecked = true;
        const Frame& hidden = mHiddenHUDFrame;
        if (!mOptions.mFrameCheckPath.empty() && !shown.mRgba.empty()) {
            OZLinuxHost::WritePNG(mOptions.mFrameCheckPath.c_str(), shown.mRgba, shown.mWidth, shown.mHeight);
        }
        if (shown.mRgba.empty() || hidden.mRgba.size() != shown.mRgba.size()) {
            Fail("frame check: the frames could not be read");
            return;
        }
        OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
        OZView* root = HUDRoot();
        if (scene == nullptr || scene->GetZubbleCount() < 2 || root == nullptr) {
            Fail("frame check: no two zubbles or no HUD");
            return;
        }
        const auto at = [](const Frame& frame, int x, int y) {
            return &frame.mRgba[(static_cast<size_t>(y) * frame.mWidth + x) * 4];
        };
        const auto distance = [](const unsigned char* p, const OZColor& c) {
            return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
        };
        std::string failure;
        for (int player = 0; player < 2; ++player) {
            const OZVector2 p = scene->GetZubble(static_cast<size_t>(player))->GetWorldPosition();
            const OZVector3 s = scene->GetCamera()->WorldToScreen(OZVector3(p.x, p.y, 0.0f));
            constexpr int kBox = 64;
            const int cx = static_cast<int>(std::lround(s.x));
            const int cy = static_cast<int>(std::lround(s.y));
            long pixels = 0;
            long tinted = 0;
            long change = 0;
            for (int y = std::max(0, cy - kBox); y < std::min(shown.mHeight, cy + kBox); ++y) {
                for (int x = std::max(0, cx - kBox); x < std::min(shown.mWidth, cx + kBox); ++x) {
                    const unsigned char* a = at(shown, x, y);
                    const unsigned char* b = at(hidden, x, y);
                    ++pixels;
                    // A pixel the HUD changed.
                    if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) {
                        ++change;
                    }
                    for (const OZColor& color : OZMultiHUD::kPlayerColors) {
                        if (distance(a, color) < 60 && distance(b, color) >= 60) {
                            ++tinted;
                            break;
                        }
                    }
                }
            }
            const std::string who = "player " + std::to_string(player + 1) + "'s zubble";
            if (pixels == 0) {
                failure += who + " is off the screen; ";
                continue;
            }
            const double tintShare = static_cast<double>(tinted) / static_cast<double>(pixels);
            const double changeShare = static_cast<double>(change) / static_cast<double>(pixels);
            Log(who + " at screen (" + std::to_string(cx) + ", " + std::to_string(cy) + "): " +
                std::to_string(tintShare * 100.0) + " % tinted, " + std::to_string(changeShare * 100.0) + " % changed");
            if (tintShare > 0.02 || changeShare > 0.05) {
                failure += "the HUD covers the level around " + who + " (" + std::to_string(tintShare * 100.0) +
                           " % of the pixels in a player colour, " + std::to_string(changeShare * 100.0) +
                           " % changed); ";
            }
            // The player's colour shows at the inner edge of its touch area.
            OZView* view = root->FindChildByName(player == 0 ? "Player1View" : "Player2View");
            OZView* bounds = view != nullptr ? view->FindChildByName("Bounds") : nullptr;
            if (bounds == nullptr) {
                failure += "no touch area of player " + std::to_string(player + 1) + "; ";
                continue;
            }
            const OZRect frame = bounds->GetFrame();
            const OZVector2 edge = bounds->ConvertToScreen(OZVector2(4.0f, frame.height * 0.5f), true);
            const int ex = std::clamp(static_cast<int>(edge.x), 0, shown.mWidth - 1);
            const int ey = std::clamp(static_cast<int>(edge.y), 0, shown.mHeight - 1);
            if (distance(at(shown, ex, ey), OZMultiHUD::kPlayerColors[player]) > 90) {
                failure += "player " + std::to_string(player + 1) + "'s colour does not show at (" +
                           std::to_string(ex) + ", " + std::to_string(ey) + "); ";
            }
        }
        if (!failure.empty()) {
            Fail("frame check: " + failure);
        }
    }

    /// The zubble's hit points at the start of play and after each respawn.
    bool CheckHitPoints(OZZubbleActor* zubble)
    {
        if (mpSolution->mHitPoints <= 0 || zubble == nullptr || LevelChild() != OZLevelMode::Play) {
            return true;
        }
        const int respawns = mMessages.Count("ZubbleRespawn");
        if (respawns < mHitPointsChecked) {
            return true;
        }
        mHitPointsChecked = respawns + 1;
        if (zubble->GetHitPoints() != mpSolution->mHitPoints) {
            Fail("the zubble starts with " + std::to_string(zubble->GetHitPoints()) + " hit points, not " +
                 std::to_string(mpSolution->mHitPoints) + " (respawns " + std::to_string(respawns) + ")");
            return false;
        }
        Log("the zubble has " + std::to_string(mpSolution->mHitPoints) + " hit point(s)");
        return true;
    }

    /// A help offer on the death screen: the level-skip offer at the claimed
    /// death is answered "No Thanks"; any other offer fails the run. False
    /// while an offer is up (play waits for it).
    bool AnswerSkillCheck()
    {
        OZSkillCheckDialog* dialog = Shown<OZSkillCheckDialog>();
        if (dialog == nullptr) {
            return true;
        }
        if (!dialog->IsPresented() || OZScreenWipe::IsActive() || dialog->GetButtons().Size() < 2) {
            return false;
        }
        const int deaths = mMessages.Count("ZubbleDied");
        const bool skip = dynamic_cast<OZLevelSkipDialog*>(dialog) != nullptr;
        if (!skip) {
            Fail("a help offer other than the level skip (\"" + std::string(dialog->GetTitle().c_str()) +
                 "\") showed at death " + std::to_string(deaths));
            return false;
        }
        if (deaths != mpSolution->mSkipOffer) {
            Fail("the level-skip offer showed at death " + std::to_string(deaths) + ", the solution claims " +
                 (mpSolution->mSkipOffer > 0 ? "death " + std::to_string(mpSolution->mSkipOffer) : "none"));
            return false;
        }
        if (mpResult->mSkipOffered) {
            // Answered already: it goes with the tap's release.
            if (mFrame - mSkipAnswered > 120) {
                Fail("the level-skip offer stayed up after \"No Thanks\" was tapped");
            }
            return false;
        }
        if (dialog->GetTitle().empty() || gpLevelMode == nullptr || !gpLevelMode->IsPaused()) {
            Fail("the level-skip offer has no title or does not hold the level");
            return false;
        }
        if (mSkipSeen == 0) {
            // It fades in first.
            mSkipSeen = mFrame;
            Wait(30);
            return false;
        }
        Log("the level-skip offer \"" + std::string(dialog->GetTitle().c_str()) + "\" at death " +
            std::to_string(deaths));
        if (TapView(dialog->GetButtons()[mpSolution->mTakeSkip ? 0 : 1], mpSolution->mTakeSkip ? "Ok" : "No Thanks")) {
            mpResult->mSkipOffered = true;
            mSkipAnswered = mFrame;
            Wait(10);
        }
        return false;
    }

    /// After the skip was taken: the next level starts with its preview, the
    /// skipped one stays unpassed and the next one is open and saved.
    void FinishSkip()
    {
        OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
        OZLevelPreview* preview = CurrentPreview();
        if (level == nullptr || std::string(level->GetName().c_str()) != mpSolution->mNext || preview == nullptr ||
            !preview->IsPresented()) {
            if (mFrame - mSkipAnswered > 600) {
                Fail("the skip was taken but " + mpSolution->mNext + " did not start with its preview");
            }
            return;
        }
        std::string failure;
        OZLevelInfo* skipped = gpLevelInfoMgr->FindInfo(mpSolution->mLevel.c_str());
        if (skipped == nullptr || skipped->IsLevelPassed()) {
            failure += mpSolution->mLevel + " is passed by a skip; ";
        }
        if (level->IsLocked()) {
            failure += mpSolution->mNext + " is still locked after the skip; ";
        }
        for (const std::string& name : mpSolution->mMeets) {
            if (mMessages.Count(name) == 0) {
                failure += "the run never heard \"" + name + "\"; ";
            }
        }
        if (!failure.empty()) {
            Fail(failure);
            return;
        }
        Log("skipped to " + mpSolution->mNext);
        mpResult->mCompleted = true;
        mStage = Stage::Done;
        PushQuit();
    }

    /// Before play on the world's profile: none of the world's achievements
    /// is set or reported yet.
    void CheckAchievementsBefore()
    {
        if (mOptions.mAchievementWorld <= 0) {
            return;
        }
        const std::vector<int> ids = WorldAchievementIds(mOptions.mAchievementWorld);
        if (ids.empty()) {
            Fail("world " + std::to_string(mOptions.mAchievementWorld) + " has no achievements");
            return;
        }
        for (int id : ids) {
            OZAchievementInfo* achievement = Achievement(id);
            if (achievement == nullptr) {
                Fail("no achievement " + std::to_string(id));
                return;
            }
            if (achievement->IsUnlocked() || ReportedToService(*achievement)) {
                Fail("achievement " + std::to_string(id) + " is set before the world's last level is won");
                return;
            }
        }
    }

    /// After the win: each of the world's achievements is set and reported
    /// exactly when the world's progress meets its condition.
    std::string CheckAchievementsAfter()
    {
        if (mOptions.mAchievementWorld <= 0) {
            return std::string();
        }
        const std::string failure =
            CheckWorldAchievements(mOptions.mAchievementWorld, mpResult->mAchievements, mpResult->mWorldPassed);
        Log("world " + std::to_string(mOptions.mAchievementWorld) + ": " +
            std::to_string(mpResult->mAchievements.size()) + " achievements");
        return failure;
    }

    void Finish()
    {
        mpResult->mCompleted = true;
        mpResult->mRespawns = gpLevelMode->GetRespawnCount();
        mpResult->mCoins = gpLevelMode->GetPlayerCoins(0);
        if (gpLevelCompleteMode != nullptr) {
            for (unsigned met : gpLevelCompleteMode->GetObjectivesMet()) {
                mpResult->mObjectivesMet.push_back(static_cast<int>(met));
            }
        }
        Log("complete: " + std::to_string(mpResult->mCoins) + " coins, " + std::to_string(mpResult->mRespawns) +
            " respawns");
        std::string failure;
        const size_t claimed = mpSolution->mObjectives.size();
        for (size_t i = 0; i < claimed; ++i) {
            const int met = i < mpResult->mObjectivesMet.size() ? mpResult->mObjectivesMet[i] : 0;
            if (met != mpSolution->mObjectives[i]) {
                failure += "objective " + std::to_string(i + 1) + (met != 0 ? " met" : " not met") +
                           ", the solution claims otherwise; ";
            }
        }
        if (mpSolution->mRespawns >= 0 && mpResult->mRespawns != mpSolution->mRespawns) {
            failure += std::to_string(mpResult->mRespawns) + " respawns, the solution claims " +
                       std::to_string(mpSolution->mRespawns) + "; ";
        }
        for (const std::string& name : mpSolution->mMeets) {
            if (mMessages.Count(name) == 0) {
                failure += "the run never heard \"" + name + "\"; ";
            }
        }
        if (mpSolution->mSkipOffer > 0 && !mpResult->mSkipOffered) {
            failure += "the level-skip offer never showed (claimed at death " + std::to_string(mpSolution->mSkipOffer) +
                       ", the run died " + std::to_string(mMessages.Count("ZubbleDied")) + " times); ";
        }
        if (mpSolution->mHitPoints == 1) {
            // A single hit point: every hit kills, none only costs a point.
            if (mMessages.Count("ZubbleDamaged") != 0) {
                failure += "a hit cost a hit point without killing; ";
            }
            if (mMessages.Count("ZubbleHit") != mMessages.Count("ZubbleDied")) {
                failure += std::to_string(mMessages.Count("ZubbleHit")) + " hits but " +
                           std::to_string(mMessages.Count("ZubbleDied")) + " deaths; ";
            }
        }
        failure += CheckAchievementsAfter();
        const std::string save = std::string(gpZubblePlayer->GetFolder()) + mpSolution->mLevel + ".ozbin";
        if (!std::filesystem::exists(save)) {
            failure += "no progress save " + save + "; ";
        }
        if (!failure.empty()) {
            Fail(failure);
            return;
        }
        if (mpRun != nullptr) {
            // On through the result screen.
            mStage = Stage::SoloResult;
            mStageStart = mFrame;
            mClockStart = mFrame;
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
             << "), stage " << static_cast<int>(mStage) << ", launches made "
             << std::max(mNextLaunch, mpResult->mLaunchesMade) << " of " << mpSolution->mLaunches.size();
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
        const std::vector<std::string>& heard = mpResult->mMessages;
        for (size_t i = heard.size() > kKeptMessages ? heard.size() - kKeptMessages : 0; i < heard.size(); ++i) {
            text << " " << heard[i];
        }
        // After a win the level's result stays a win: what fails then (the
        // result screen, Next, the world select's screens) is the world run's.
        const bool won = mStage == Stage::SoloResult || mStage == Stage::AfterNext || mStage == Stage::Screens;
        if (mpRun == nullptr || !won) {
            mpResult->mFailure = text.str();
        }
        if (mpRun != nullptr) {
            mpRun->mFailure = mpSolution->mLevel + " (" + mpSolution->mName + "): " + text.str();
        }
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
        // As the window shows it: opaque (the blends leave the alpha to chance).
        for (size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = 255;
        }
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
    const Solution* mpSolution;
    const RunOptions& mOptions;
    RunResult* mpResult;
    MessageLog mMessages;
    Stage mStage = Stage::Title;
    std::deque<Pending> mEvents;
    long mFrame = 0;
    long mWaitUntil = 0;
    long mStageStart = 0;
    long mTitleSeen = 0;
    long mLevelScreenSeen = 0;
    long mPreviewSeen = 0;
    int mSwipes = 0;
    long mPlayStart = 0;
    /// The frame from which the run's time limit counts: the start of play,
    /// or of the stage after it.
    long mClockStart = 0;
    long mLastLaunch = 0;
    bool mChoseDifficulty = false;
    bool mBeginTapped = false;
    bool mWriteFailureFrame = false;
    size_t mNextLaunch = 0;
    size_t mNextTouch = 0;
    int mRestFrames = 0;
    OZVector2 mRestPosition;
    PlayerRun mPlayers[2];
    std::set<int> mFingersDown;
    Frame mHiddenHUDFrame;
    bool mLockCheck = false;
    bool mLevelPicked = false;
    long mLevelsSeen = 0;
    long mResultSeen = 0;
    int mChosenBefore = 0;
    int mPauseStage = 0;
    long mPauseStart = 0;
    /// The respawn count up to which the zubble's hit points are checked.
    int mHitPointsChecked = 0;
    /// The frame at which the level-skip offer was answered.
    long mSkipAnswered = 0;
    long mSkipSeen = 0;
    // A run through several levels in one program (PlayInOrder).
    const std::vector<std::vector<Solution>>* mpWorlds = nullptr;
    std::vector<WorldRun>* mpRuns = nullptr;
    size_t mWorldIndex = 0;
    /// The current world's levels and run.
    const std::vector<Solution>* mpLevels = nullptr;
    WorldRun* mpRun = nullptr;
    size_t mLevelIndex = 0;
    /// The result screen was seen tallying, and tapped to skip its tallies.
    long mTalliesSeen = 0;
    bool mTalliesTapped = false;
    Look mLook = Look::Page;
    /// The screen of the current look was tapped open, and read (then closed).
    bool mLookOpened = false;
    bool mLookRead = false;
    long mLookStart = 0;
    /// Wheel notches sent to the current screen's table.
    int mWheels = 0;
    /// The world's level rows read on the current screen, by level.
    std::map<std::string, int> mRowsRead;
    /// The bone-medal screen's difficulty marks at full alpha, by level.
    std::map<std::string, int> mMarksRead;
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
    mPlayers = root.get("Players", 1).asInt();
    mWinner = root.get("Winner", 0).asInt();
    mMedals = root.get("Medals", 0).asInt();
    mFrameCheck = root.get("FrameCheck", -1).asInt();
    mPauseCheck = root.get("PauseCheck", -1).asInt();
    mSkipOffer = root.get("SkipOffer", 0).asInt();
    mHitPoints = root.get("HitPoints", 0).asInt();
    mTakeSkip = root.get("TakeSkip", false).asBool();
    if (mTakeSkip && (mSkipOffer <= 0 || mNext.empty())) {
        error = path + ": \"TakeSkip\" needs \"SkipOffer\" and \"Next\"";
        return false;
    }
    if (mDifficulty < 1 || mDifficulty > 3) {
        error = path + ": \"Difficulty\" is 1 (Casual), 2 (Normal) or 3 (Hardcore)";
        return false;
    }
    if (mPlayers != 1 && mPlayers != 2) {
        error = path + ": \"Players\" is 1 or 2";
        return false;
    }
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
        // Players are counted from 1 in the file.
        const int player = entry.get("Player", 1).asInt();
        if (player < 1 || player > mPlayers) {
            error = path + ": a launch of player " + std::to_string(player) + " in a run of " +
                    std::to_string(mPlayers) + " player(s)";
            return false;
        }
        launch.mPlayer = player - 1;
        mLaunches.push_back(launch);
    }
    mSkip = root.get("Skip", "").asString();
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
    if (solution.mDifficulty != 2) {
        out << "    \"Difficulty\": " << solution.mDifficulty << ",\n";
    }
    if (solution.mSkipOffer > 0) {
        out << "    \"SkipOffer\": " << solution.mSkipOffer << ",\n";
    }
    if (solution.mHitPoints > 0) {
        out << "    \"HitPoints\": " << solution.mHitPoints << ",\n";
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
        if (launch.mPlayer > 0) {
            out << ", \"Player\": " << launch.mPlayer + 1;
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
    host.mBeforeFrame = [&driver, &options] {
        driver.BeforeFrame();
        if (options.mOnFrame) {
            options.mOnFrame(driver.InPlay());
        }
    };
    host.mAfterFrame = [&driver, &options](long drawn) {
        if (options.mOnFrameDrawn) {
            options.mOnFrameDrawn();
        }
        driver.AfterFrame(drawn);
    };
    host.mDrawFrame = [&driver, &options](long /*frame*/) {
        const bool wanted = driver.WantsDraw();
        return wanted || options.mDrawEveryFrame;
    };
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

WorldRun PlayWorld(const std::vector<Solution>& levels, const RunOptions& options)
{
    return PlayWorlds({levels}, options)[0];
}

std::vector<WorldRun> PlayWorlds(const std::vector<std::vector<Solution>>& worlds, const RunOptions& options)
{
    std::vector<WorldRun> runs(worlds.size());
    std::string refused;
    for (const std::vector<Solution>& levels : worlds) {
        if (levels.empty()) {
            refused = "a world without a level to play";
        }
        for (const Solution& level : levels) {
            if (level.mPlayers != 1 || !level.mFromTitle || level.mTakeSkip) {
                refused = level.mName + " is not a one-player run from the title that wins its level";
            }
        }
    }
    if (worlds.empty() || !refused.empty()) {
        for (WorldRun& run : runs) {
            run.mFailure = refused;
        }
        return runs;
    }
    for (size_t i = 0; i < worlds.size(); ++i) {
        runs[i].mLevels.resize(worlds[i].size());
    }
    Driver driver(worlds[0][0], options, runs[0].mLevels[0]);
    driver.PlayInOrder(worlds, runs);
    OZLinuxHost::Options host = HostOptions(options);
    host.mBeforeFrame = [&driver] { driver.BeforeFrame(); };
    host.mAfterFrame = [&driver](long drawn) { driver.AfterFrame(drawn); };
    host.mDrawFrame = [&driver, &options](long /*frame*/) { return driver.WantsDraw() || options.mDrawEveryFrame; };
    {
        OZLinuxHost runner(host);
        driver.mpHost = &runner;
        const int status = runner.Run();
        driver.OnGameGone();
        if (status != 0) {
            for (WorldRun& run : runs) {
                if (run.mFailure.empty()) {
                    run.mFailure = "the host ended with status " + std::to_string(status);
                    break;
                }
            }
        }
    }
    for (WorldRun& run : runs) {
        if (run.mFailure.empty() && run.mScreens.mAssetScreen < 0) {
            run.mFailure = "the run ended before the world select's screens of this world were read";
        }
    }
    return runs;
}

std::string CheckLevelLocked(const Solution& solution, const RunOptions& options)
{
    RunResult result;
    Driver driver(solution, options, result);
    driver.CheckLockOnly();
    OZLinuxHost::Options host = HostOptions(options);
    host.mBeforeFrame = [&driver] { driver.BeforeFrame(); };
    host.mAfterFrame = [&driver](long drawn) { driver.AfterFrame(drawn); };
    host.mDrawFrame = [&driver](long /*frame*/) { return driver.WantsDraw(); };
    {
        OZLinuxHost runner(host);
        driver.mpHost = &runner;
        runner.Run();
        driver.OnGameGone();
    }
    if (!result.mFailure.empty()) {
        return result.mFailure;
    }
    return result.mCompleted ? std::string() : "the lock check ended before the level pick";
}

std::string SaveMedalProfile(const RunOptions& options, int medals)
{
    std::string failure = "the game did not load";
    long frames = 0;
    OZLinuxHost::Options host = HostOptions(options);
    host.mBeforeFrame = [&] {
        ++frames;
        if (frames > 600) {
            PushQuit();
            return;
        }
        if (gpGame == nullptr || gpGame->GetLoadState() != OZGame::Loaded || gpWorldMgr == nullptr || failure.empty()) {
            return;
        }
        failure.clear();
        OZWorldInfo* world = gpWorldMgr->FindWorld(1);
        if (world == nullptr) {
            failure = "no world 1";
            PushQuit();
            return;
        }
        // A level passed with all its coins holds three medals: one for the
        // pass, two for the coins.
        for (OZLevelInfo* level : world->GetLevels()) {
            const int missing = medals - OZCountBoneMedals();
            if (missing <= 0) {
                break;
            }
            if (missing != 2) {
                level->SetLevelPassed(true);
                level->SetPassedDifficulty(2);
            }
            if (missing >= 2) {
                level->SetMostCoins(100000);
            }
            level->SaveProgress();
        }
        if (OZCountBoneMedals() != medals) {
            failure = "the profile holds " + std::to_string(OZCountBoneMedals()) + " bone medals, not " +
                      std::to_string(medals);
        }
        PushQuit();
    };
    {
        OZLinuxHost runner(host);
        runner.Run();
    }
    if (!failure.empty()) {
        return failure;
    }
    // A new start reads the medals back.
    failure = "the game did not load on the saved profile";
    frames = 0;
    host.mBeforeFrame = [&] {
        ++frames;
        if (frames > 600) {
            PushQuit();
            return;
        }
        if (gpGame == nullptr || gpGame->GetLoadState() != OZGame::Loaded || gpWorldMgr == nullptr) {
            return;
        }
        failure = OZCountBoneMedals() == medals ? std::string()
                                                : "a new start reads " + std::to_string(OZCountBoneMedals()) +
                                                      " bone medals, not " + std::to_string(medals);
        PushQuit();
    };
    OZLinuxHost runner(host);
    runner.Run();
    return failure;
}

namespace {

/// Starts the game on the run's saves and, in the first frame after it has
/// loaded, calls `look` once and quits. The failure is what `look` returns ("":
/// none), or that the game did not load within 600 frames.
std::string WithLoadedGame(const RunOptions& options, const std::function<std::string()>& look)
{
    std::string failure = "the game did not load in 600 frames";
    bool looked = false;
    long frames = 0;
    OZLinuxHost::Options host = HostOptions(options);
    host.mBeforeFrame = [&] {
        if (looked) {
            return;
        }
        if (++frames > 600) {
            PushQuit();
            return;
        }
        if (gpGame == nullptr || gpGame->GetLoadState() != OZGame::Loaded || gpLevelInfoMgr == nullptr ||
            gpWorldMgr == nullptr) {
            return;
        }
        looked = true;
        failure = look();
        PushQuit();
    };
    OZLinuxHost runner(host);
    runner.Run();
    return failure;
}

} // namespace

std::string SaveWorldProfile(const RunOptions& options, int worldId, int difficulty, int& levels, std::string& finale)
{
    levels = 0;
    finale.clear();
    return WithLoadedGame(options, [&]() -> std::string {
        OZWorldInfo* world = gpWorldMgr->FindWorld(worldId);
        if (world == nullptr) {
            return "no world " + std::to_string(worldId);
        }
        const OZArray<OZLevelInfo*> list = world->GetLevels();
        levels = static_cast<int>(list.Size());
        if (levels == 0) {
            return "world " + std::to_string(worldId) + " has no levels";
        }
        finale = list[list.Size() - 1]->GetName().c_str();
        if (levels < kWorldLevels) {
            return "";
        }
        // Every level but the last: passed on the difficulty with its coins
        // (both coin medals), its three special pickups and its objectives.
        for (size_t i = 0; i + 1 < list.Size(); ++i) {
            OZLevelInfo* level = list[i];
            level->SetLevelPassed(true);
            level->SetPassedDifficulty(difficulty);
            level->Unlock();
            level->SetMostCoins(100000);
            for (int pickup = 0; pickup < level->GetMaxPickupCount(); ++pickup) {
                level->SetPickupCollected(pickup);
            }
            for (const OZLevelObjective* objective : level->GetObjectives()) {
                level->SetObjectiveComplete(objective->GetType());
            }
            level->SaveProgress();
        }
        list[list.Size() - 1]->Unlock();
        list[list.Size() - 1]->SaveProgress();
        const int share = 3 * (levels - 1);
        if (world->CountBoneMedals() != share || world->CountCollectedPickups() != share ||
            world->CountCompletedObjectives() != share) {
            return "the profile holds " + std::to_string(world->CountBoneMedals()) + " bone medals, " +
                   std::to_string(world->CountCollectedPickups()) + " pickups and " +
                   std::to_string(world->CountCompletedObjectives()) + " objectives, not " + std::to_string(share) +
                   " each";
        }
        return "";
    });
}

std::string CheckSkipProgress(const RunOptions& options, const std::string& level, const std::string& next)
{
    return WithLoadedGame(options, [&]() -> std::string {
        OZLevelInfo* skipped = gpLevelInfoMgr->FindInfo(level.c_str());
        OZLevelInfo* opened = gpLevelInfoMgr->FindInfo(next.c_str());
        if (skipped == nullptr || skipped->IsLevelPassed()) {
            return level + " is passed after a new start; it was skipped";
        }
        if (opened == nullptr || opened->IsLocked()) {
            return next + " is still locked after a new start";
        }
        return "";
    });
}

std::string CheckProgress(const RunOptions& options, const std::string& level, const std::string& next)
{
    return WithLoadedGame(options, [&]() -> std::string {
        OZLevelInfo* passed = gpLevelInfoMgr->FindInfo(level.c_str());
        if (passed == nullptr || !passed->IsLevelPassed()) {
            return level + " is not passed after a new start";
        }
        if (!next.empty()) {
            OZLevelInfo* opened = gpLevelInfoMgr->FindInfo(next.c_str());
            if (opened == nullptr || opened->IsLocked()) {
                return next + " is still locked after a new start";
            }
        }
        return "";
    });
}

std::string ReadWorldProgress(const RunOptions& options, int worldId, WorldProgress& progress)
{
    progress = WorldProgress();
    return WithLoadedGame(options, [&]() -> std::string {
        OZWorldInfo* world = gpWorldMgr->FindWorld(worldId);
        if (world == nullptr) {
            return "no world " + std::to_string(worldId);
        }
        progress.mLocked = world->IsLocked();
        for (OZLevelInfo* level : world->GetLevels()) {
            for (int pickup = 0; pickup < level->GetMaxPickupCount(); ++pickup) {
                if (level->IsPickupCollected(pickup)) {
                    // Pickups are named by the level's id, not its place in
                    // the world ("W3L3Pickup0" is level 303's).
                    progress.mCollectedPickups.insert("W" + std::to_string(worldId) + "L" +
                                                      std::to_string(level->GetId() - worldId * 100) + "Pickup" +
                                                      std::to_string(pickup));
                }
            }
            progress.mLevels.push_back(level->GetName().c_str());
            progress.mBestScores.push_back(level->GetBestScore());
            progress.mPassedDifficulties += level->GetPassedDifficulty();
            progress.mTotalBestScore += level->GetBestScore();
            progress.mPassed.push_back(level->IsLevelPassed() ? 1 : 0);
            progress.mOpen.push_back(level->IsLocked() ? 0 : 1);
        }
        progress.mBoneMedals = world->CountBoneMedals();
        progress.mMaxBoneMedals = world->GetMaxBoneMedalCount();
        progress.mPickups = world->CountCollectedPickups();
        progress.mMaxPickups = world->GetMaxPickupCount();
        progress.mObjectives = world->CountCompletedObjectives();
        progress.mMaxObjectives = world->GetObjectiveCount();
        progress.mTotalBoneMedals = OZCountBoneMedals();
        for (OZWorldInfo* each : gpWorldMgr->GetInfos()) {
            progress.mTotalMaxBoneMedals += each->GetMaxBoneMedalCount();
            progress.mTotalPickups += each->CountCollectedPickups();
            progress.mTotalMaxPickups += each->GetMaxPickupCount();
            progress.mTotalObjectives += each->CountCompletedObjectives();
            progress.mTotalMaxObjectives += each->GetObjectiveCount();
        }
        OZWorldInfo* next = world->GetNextWorld();
        progress.mNextWorld = next != nullptr ? next->GetId() : -1;
        progress.mNextWorldOpen = next != nullptr && !next->IsLocked();
        if (!WorldAchievementIds(worldId).empty()) {
            progress.mHasAchievements = true;
            progress.mAchievementFailure =
                CheckWorldAchievements(worldId, progress.mAchievements, progress.mWorldPassed);
        }
        return "";
    });
}

} // namespace ozlevels
