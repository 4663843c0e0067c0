/*
 * Runs the result screen after a level: score counters count up while timed steps slide the
 * reports in and reveal medals, pickups and stamps. WillPresent resets the state, queues the steps
 * and creates the counters; OnUpdateUI advances the counters each frame and RunStep carries out
 * the steps as they fall due. Both the last step and a skip tap end in EndTallies, which completes
 * the counters, brings the remaining steps forward and shows the buttons once. A button press
 * dismisses the screen first, and the matching dismissal handler then restarts the level, opens
 * the menu or moves on.
 */
#include "Game/Play/OZLevelComplete.h"

#include "Code/App/OZGame.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZUIScheduler.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Play/OZScoreCounter.h"
#include "Game/Play/OZScoringReport.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Menus/OZMenuMode.h"

namespace {

const char* const kViewInfoName = "LevelComplete";
const OZHashKey kSlideAnimation("PopOut");
constexpr int kEaseBounce = 10;
constexpr int kEaseOut = 1;
/// The reports move 70 units to the left over 1.333 s.
constexpr float kSlideDistance = 70.0f;
constexpr float kSlideDuration = 1.333f;

/// The score labels, with the delay of each counter.
constexpr float kCounterDelays[5] = {0.0f, 0.333f, 0.666f, 0.999f, 1.332f};

void PlaySound(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

/// One step of the tally schedule, bound to its screen.
class StepCallback : public OZCallback {
public:
    // Holds the screen as a plain pointer, so a step must not outlast it; the screen's destructor
    // takes the pending ones off the scheduler.
    StepCallback(OZLevelComplete* screen, int kind, int index) : mpScreen(screen), mKind(kind), mIndex(index) {}
    void Invoke(const OZCallbackData* data) override
    {
        (void)data;
        mpScreen->RunStep(this, mKind, mIndex);
    }
    void* GetTarget() const override { return mpScreen; }
    // All steps of one screen count as having the same target, whatever their kind or index.
    bool IsTarget(const void* target) const override { return target == mpScreen; }
    OZCallback* Clone() const override { return new StepCallback(mpScreen, mKind, mIndex); }

private:
    OZLevelComplete* mpScreen;
    int mKind;
    int mIndex;
};

} // namespace

OZLevelComplete::OZLevelComplete() : OZLevelCompleteBase(kViewInfoName, kTickInterval) {}

OZLevelComplete::~OZLevelComplete()
{
    StopListening();
    if (gpUIScheduler != nullptr) {
        // A step that fired after destruction would call into a dead screen, so the queued steps
        // and the delayed button step are removed while the scheduler still exists.
        for (OZCallback* step : mPendingSteps) {
            gpUIScheduler->RemoveTimedCallback(step);
        }
        if (mpEnableStep != nullptr) {
            gpUIScheduler->RemoveTimedCallback(mpEnableStep);
        }
    }
    mPendingSteps.Clear();
    mpEnableStep = nullptr;
    DeleteCounters();
}

OZIScreen* OZLevelComplete::Make(bool multiplayer)
{
    // There is no such screen for multiplayer, so the caller has to expect null.
    return multiplayer ? nullptr : new OZLevelComplete();
}

void OZLevelComplete::ViewDidLoad()
{
    OZScreenController::ViewDidLoad();
    OZView* root = mpRootView;
    if (root == nullptr) {
        return;
    }
    mpRetryButton = BindButton("RetryButton", OZMakeCallback(this, &OZLevelComplete::OnRetryPressed));
    mpMenuButton = BindButton("MenuButton", OZMakeCallback(this, &OZLevelComplete::OnMenuPressed));
    mpNextButton = BindButton("NextButton", OZMakeCallback(this, &OZLevelComplete::OnNextPressed));
    // This button gets no handler here. It is hidden with the others on presenting but is not
    // among those faded in or enabled later.
    mpWatchReplayButton = dynamic_cast<OZButtonControl*>(root->FindChildByName("WatchReplayButton"));

    mpReport = dynamic_cast<OZCollectionReport*>(root->FindChildByName("Report"));
    mpScoringReport = dynamic_cast<OZScoringReport*>(root->FindChildByName("ScoringReport"));
    if (mpReport != nullptr) {
        mpReport->GetOrCreateTransform();
    }
    if (mpScoringReport != nullptr) {
        mpScoringReport->GetOrCreateTransform();
        // The scoring report waits one full width to the left until the slide step brings it in.
        mpScoringReport->SetPosition(OZVector2(-mpScoringReport->GetFrame().width, 0.0f));
        // The two labels belong to the scoring report; without one they stay as they were.
        mpTotalLabel = mpScoringReport->GetTotalScore();
        mpBestLabel = mpScoringReport->GetHiScore();
    }

    AddSkipControl("TopView", OZMakeCallback(this, &OZLevelComplete::EndTallies));
}

void OZLevelComplete::WillPresent(OZView* parent)
{
    OZScreenController::WillPresent(parent);
    StartListening();
    // The screen can be presented more than once, so the counting state and both flags start
    // afresh each time. A leftover mFinished would make EndTallies return at once.
    ResetCounting();
    mShownTotal = 0;
    mCountersDone = false;
    mFinished = false;

    OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    if (level != nullptr) {
        if (mpReport != nullptr) {
            // The card is filled with everything invisible, because the scheduled steps below
            // reveal it piece by piece.
            mpReport->ShowLevel(level, true);
        }
        if (mpScoringReport != nullptr) {
            mpScoringReport->Fill(level);
        }
    }
    HideButtons({mpRetryButton, mpMenuButton, mpNextButton, mpWatchReplayButton});
    if (level == nullptr) {
        // Without a level there is nothing to count or reveal; marking the counters done makes
        // OnUpdateUI return early.
        mCountersDone = true;
        return;
    }

    const OZLevelCompleteMode* scores = gpLevelCompleteMode;
    // Remembered as it stood before this run and left unchanged while counting, so that it can
    // still be compared with the final total.
    mPreviousBest = scores != nullptr ? scores->GetPreviousBestScore() : 0;
    ShowNumber(mpBestLabel, mPreviousBest);

    // The times add up in float from the first reveal, as the schedule reads.
    Schedule(SlideStep, 0, kSlideTime);
    float time = kFirstRevealTime;
    for (int i = 0; i < OZCollectionReport::kSlots; ++i) {
        Schedule(MedalStep, i, time);
        time += kRevealGap;
    }
    for (int j = 0; j < OZCollectionReport::kSlots; ++j) {
        Schedule(PickupStep, j, time);
        time += kRevealGap;
    }
    // The number of objectives sets the length of the show. With three, the end step comes six
    // reveal gaps and four objective gaps after the first reveal, which is two objective gaps
    // after the last stamp.
    const int objectives = static_cast<int>(level->GetObjectives().Size());
    for (int k = 0; k < objectives; ++k) {
        Schedule(ObjectiveStep, k, time);
        time += kObjectiveGap;
    }
    Schedule(TalliesDoneStep, 0, time + kObjectiveGap);

    // Counters of an earlier presentation are deleted before new ones are appended, or both sets
    // would add to the total.
    DeleteCounters();
    if (mpScoringReport != nullptr) {
        // The level came from gpLevelMode, so the pointer is known to be set at this point.
        const int coins = gpLevelMode->GetPlayerCoins(0);
        // One label serves two scores: a safety fee other than 0 is shown, and only when it is 0
        // does the hit point bonus take its place.
        const int brain = scores == nullptr             ? 0
                          : scores->GetSafetyFee() != 0 ? scores->GetSafetyFee()
                                                        : scores->GetHitPointBonus();
        const int targets[5] = {coins, scores != nullptr ? scores->GetTimeBonus() : 0,
                                scores != nullptr ? scores->GetPickupBonus() : 0, brain,
                                scores != nullptr ? scores->GetRiskScore() : 0};
        // Labels, targets and delays are matched by position, so the three arrays have to keep the
        // same order.
        OZLabel* labels[5] = {mpScoringReport->GetBoneScore(), mpScoringReport->GetTimeScore(),
                              mpScoringReport->GetAssetScore(), mpScoringReport->GetBrainScore(),
                              mpScoringReport->GetZubbleScore()};
        for (int i = 0; i < 5; ++i) {
            // Every counter starts from 0 and each waits about a third of a second longer than the
            // one before. The screen owns them until DeleteCounters.
            mCounters.Append(new OZScoreCounter(labels[i], 0, targets[i], OZString(), kCounterDelays[i]));
        }
    }
}

void OZLevelComplete::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    for (OZScoreCounter* counter : mCounters) {
        counter->ApplyColor();
    }
}

void OZLevelComplete::DeleteCounters()
{
    for (OZScoreCounter* counter : mCounters) {
        delete counter;
    }
    mCounters.Clear();
}

void OZLevelComplete::Schedule(int kind, int index, float time)
{
    if (gpUIScheduler == nullptr) {
        return;
    }
    OZCallback* step = gpUIScheduler->AddTimedCallback(new StepCallback(this, kind, index), nullptr, time);
    // The pointer returned by the scheduler is stored, not the one created here, because RunStep,
    // the destructor and EndTallies identify the step by it.
    mPendingSteps.Append(step);
}

int OZLevelComplete::CountTotal() const
{
    // The sum is taken in a wider type, and a negative result is shown as 0: counters at 500 and
    // -800 give 0, not -300.
    long long total = 0;
    for (const OZScoreCounter* counter : mCounters) {
        total += counter->GetValue();
    }
    return total > 0 ? static_cast<int>(total) : 0;
}

void OZLevelComplete::OnUpdateUI(const OZCallbackData* data)
{
    (void)data;
    // Once all counters have finished, later frames do no work.
    if (mCountersDone || mCounters.IsEmpty()) {
        return;
    }
    // Without a frame clock the step is 0 and the counters do not move on.
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime() : 0.0f;
    for (OZScoreCounter* counter : mCounters) {
        counter->Update(dt);
    }
    const int total = CountTotal();
    ShowNumber(mpTotalLabel, total);
    // The counting tick runs only in frames where the total really changed, so it pauses while the
    // counters wait or stand still. The comparison needs the old value, hence mShownTotal is
    // updated after it.
    if (total != mShownTotal) {
        TickCounting(dt);
    }
    mShownTotal = total;
    // The best label follows the total only once it passes the old record. With a record of 1200
    // it stays at 1200 until the total reaches 1201.
    if (total > mPreviousBest) {
        ShowNumber(mpBestLabel, total);
    }
    // One unfinished counter is enough to keep the updates going.
    bool done = true;
    for (const OZScoreCounter* counter : mCounters) {
        done = done && counter->IsDone();
    }
    mCountersDone = done;
}

void OZLevelComplete::RunStep(OZCallback* step, int kind, int index)
{
    // The step is taken off the list before it acts. The end step leads to EndTallies, which walks
    // this list and would otherwise reschedule the very step that is running.
    for (size_t i = 0; i < mPendingSteps.Size(); ++i) {
        if (mPendingSteps[i] == step) {
            mPendingSteps.Erase(i);
            break;
        }
    }
    switch (kind) {
    case SlideStep: {
        const float cs = gPlatformSettings.mContentScale;
        // Both reports get the same end position and duration, so they move together; one that is
        // missing is skipped.
        for (OZView* report : {static_cast<OZView*>(mpScoringReport), static_cast<OZView*>(mpReport)}) {
            if (report == nullptr) {
                continue;
            }
            OZViewAnimation* slide = new OZViewAnimation(report, kSlideAnimation);
            slide->SetEase(kEaseBounce, kEaseOut);
            // The distance grows with the content scale: at scale 2 the end position is -140.
            slide->AddTranslationKey(OZVector2(-kSlideDistance * cs, 0.0f), kSlideDuration);
            slide->Play();
        }
        break;
    }
    case MedalStep:
        if (mpReport != nullptr) {
            mpReport->RevealMedal(index);
        }
        break;
    case PickupStep:
        if (mpReport != nullptr) {
            mpReport->RevealPickup(index);
        }
        break;
    case ObjectiveStep:
        if (mpReport != nullptr) {
            mpReport->RevealObjective(index);
        }
        break;
    case TalliesDoneStep:
        OnTalliesDone();
        break;
    default:
        break;
    }
}

void OZLevelComplete::OnTalliesDone()
{
    // The old record has to be beaten, not just equalled. After a skip mShownTotal already holds
    // the final total, so this check works whether the counting ran out or was cut short.
    if (mPreviousBest < mShownTotal) {
        PlaySound("Stamp01");
        PlaySound("AssetPickup");
        if (mpScoringReport != nullptr) {
            mpScoringReport->ShowNewBest();
        }
    }
    // A null sender marks the natural end, where the buttons work at once. After a skip this call
    // returns immediately, since the tallies have already been ended.
    EndTallies(nullptr);
}

void OZLevelComplete::EndTallies(const OZCallbackData* sender)
{
    // A tap and the end step can both arrive here, in either order; only the first has an effect.
    if (mFinished) {
        return;
    }
    // After a tap the buttons are enabled with a delay instead of at once. The pending pointer
    // makes sure that only one such step is queued.
    if (sender != nullptr) {
        if (gpUIScheduler != nullptr && mpEnableStep == nullptr) {
            mpEnableStep = gpUIScheduler->AddTimedCallback(OZMakeCallback(this, &OZLevelComplete::OnEnableStep),
                                                           nullptr, kButtonsAfterTap);
        }
    } else {
        EnableButtons();
    }
    // Counters jump to their targets before the total is read, otherwise the sum would be that of
    // a half-finished count.
    for (OZScoreCounter* counter : mCounters) {
        counter->Finish();
    }
    if (!mCounters.IsEmpty()) {
        // The total follows the counters at once, so the end step's new-best
        // check sees the final score.
        mShownTotal = CountTotal();
        ShowNumber(mpTotalLabel, mShownTotal);
        if (mShownTotal > mPreviousBest) {
            ShowNumber(mpBestLabel, mShownTotal);
        }
    }
    if (gpUIScheduler != nullptr) {
        // Remaining reveals are brought forward rather than dropped, so the card still ends up
        // complete, and the end step still gets to check for a new best. Steps the scheduler no
        // longer holds are skipped.
        for (OZCallback* step : mPendingSteps) {
            if (gpUIScheduler->HasTimedCallback(step)) {
                gpUIScheduler->SetTimedCallbackDelay(step, 0.0f);
            }
        }
    }
    DisableSkipControl();
    FadeInButtons({mpRetryButton, mpMenuButton, mpNextButton});
    mFinished = true;
}

void OZLevelComplete::OnEnableStep(const OZCallbackData* data)
{
    (void)data;
    // Cleared because the step has run; the destructor would otherwise try to remove it.
    mpEnableStep = nullptr;
    EnableButtons();
}

void OZLevelComplete::EnableButtons()
{
    for (OZButtonControl* button : {mpRetryButton, mpMenuButton, mpNextButton}) {
        if (button != nullptr) {
            button->SetDisabled(false);
        }
    }
    // The platform services hear of the level's stop when the buttons become usable, which after a
    // skip is later than the tap.
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->OnLevelStop();
    }
}

void OZLevelComplete::OnRetryPressed(const OZCallbackData* data)
{
    (void)data;
    // The press only starts the dismissal; the restart itself waits in the handler passed along.
    // The menu and next buttons follow the same pattern.
    Dismiss(OZMakeCallback(this, &OZLevelComplete::OnRetryDismissed));
}

void OZLevelComplete::OnMenuPressed(const OZCallbackData* data)
{
    (void)data;
    Dismiss(OZMakeCallback(this, &OZLevelComplete::OnMenuDismissed));
}

void OZLevelComplete::OnNextPressed(const OZCallbackData* data)
{
    (void)data;
    Dismiss(OZMakeCallback(this, &OZLevelComplete::OnNextDismissed));
}

void OZLevelComplete::OnRetryDismissed(const OZCallbackData* data)
{
    (void)data;
    Unpause();
    if (gpLevelMode != nullptr) {
        // The preview flag is set before the restart so that the restarted mode finds it.
        gpLevelMode->SetShowPreview(true);
    }
    if (gpGame != nullptr) {
        gpGame->RestartGameMode();
    }
}

void OZLevelComplete::OnMenuDismissed(const OZCallbackData* data)
{
    (void)data;
    Unpause();
    if (gpMenuMode != nullptr) {
        // The menu's child mode is chosen before the switch, so that entering the menu leads to
        // the world selection.
        gpMenuMode->SetChildModeToEnter(OZMenuMode::WorldSelect);
    }
    if (gpGame != nullptr) {
        gpGame->SetGameMode(OZMenuMode::kModeId);
    }
}

void OZLevelComplete::OnNextDismissed(const OZCallbackData* data)
{
    (void)data;
    OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    OZWorldInfo* world =
        level != nullptr && gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(level->GetWorldNumber()) : nullptr;
    // Any missing link, whether level, world manager, world or following level, ends in null and
    // takes the path back to the world selection.
    OZLevelInfo* next = world != nullptr ? world->GetNextLevel(level) : nullptr;
    if (next != nullptr) {
        // The new level has to be set before the restart, which would otherwise begin the finished
        // one again. A next level implies that gpLevelMode exists, as the search started from it.
        gpLevelMode->SetLevel(next);
        Unpause();
        if (gpGame != nullptr) {
            gpGame->RestartGameMode();
        }
        return;
    }
    Unpause();
    if (gpMenuMode != nullptr) {
        gpMenuMode->ReturnToWorldSelect();
    }
}
