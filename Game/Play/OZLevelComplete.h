#pragma once

#include "Code/Core/OZArray.h"
#include "Game/Play/OZLevelCompleteBase.h"

class OZButtonControl;
class OZCallbackData;
class OZCollectionReport;
class OZControl;
class OZIScreen;
class OZLabel;
class OZScoreCounter;
class OZScoringReport;

/// The screen shown when one player has finished a level (view info
/// "LevelComplete", modal, dismissed with a black iris wipe). It slides in the
/// level's collection report and score sheet, reveals the bone medals, special
/// pickups and objective stamps one after another, counts the five score parts
/// of the complete mode into the sheet while the total and best follow, marks a
/// new best, then offers Retry, Menu and Next. A tap anywhere during the tallies
/// skips to the end. The complete mode owns the screen. Main thread only.
class OZLevelComplete : public OZLevelCompleteBase {
public:
    /// Steps of the tally schedule, by when they run.
    enum StepKind : int { SlideStep = 0, MedalStep, PickupStep, ObjectiveStep, TalliesDoneStep };

    /// Seconds from presentation to the reports' slide, to the first medal, and
    /// between medal and pickup reveals and between objective reveals.
    static constexpr float kSlideTime = 0.3f;
    static constexpr float kFirstRevealTime = 1.323f;
    static constexpr float kRevealGap = 0.222f;
    static constexpr float kObjectiveGap = 0.666f;
    /// Delay of the buttons after a tap on the tallies.
    static constexpr float kButtonsAfterTap = 1.0f;
    /// Minimum time between two counting sounds.
    static constexpr float kTickInterval = 0.1f;

    OZLevelComplete();
    /// Takes its pending steps off the UI scheduler and deletes the counters.
    ~OZLevelComplete() override;
    OZLevelComplete(const OZLevelComplete&) = delete;
    OZLevelComplete& operator=(const OZLevelComplete&) = delete;

    /// The complete mode's screen maker: this screen for a single-player level,
    /// none for a two-player level (its own result screen shows that).
    static OZIScreen* Make(bool multiplayer);

    /// Binds the buttons and reports, moves the score sheet off to the left and
    /// adds the skip control to "TopView".
    void ViewDidLoad() override;
    /// Fills the reports, hides the buttons, schedules the reveals and starts
    /// the counters.
    void WillPresent(OZView* parent) override;
    /// The base's; then the negative score parts take their red again (the
    /// labels' style was applied as they were attached).
    void DidPresent(OZView* parent) override;
    /// One frame of the counters ("UpdateUI").
    void OnUpdateUI(const OZCallbackData* data) override;
    /// The end of the schedule: the new best is marked, then the tallies end.
    void OnTalliesDone();
    /// Ends the tallies (nothing once ended): counters jump to their targets,
    /// pending reveals happen in the next scheduler pass and the buttons fade in;
    /// they are enabled at once without a sender, 1 s later after a tap.
    void EndTallies(const OZCallbackData* sender);
    /// Enables Retry, Menu and Next and ends the level's platform hook.
    void EnableButtons();

    /// What the buttons lead to once the screen is gone.
    void OnRetryDismissed(const OZCallbackData* data);
    void OnMenuDismissed(const OZCallbackData* data);
    void OnNextDismissed(const OZCallbackData* data);

    /// Runs one step of the schedule (the step's callback is taken off the
    /// pending list first).
    void RunStep(OZCallback* step, int kind, int index);

    OZCollectionReport* GetReport() const { return mpReport; }
    OZScoringReport* GetScoringReport() const { return mpScoringReport; }
    OZButtonControl* GetRetryButton() const { return mpRetryButton; }
    OZButtonControl* GetMenuButton() const { return mpMenuButton; }
    OZButtonControl* GetNextButton() const { return mpNextButton; }
    OZButtonControl* GetWatchReplayButton() const { return mpWatchReplayButton; }
    const OZArray<OZScoreCounter*>& GetCounters() const { return mCounters; }
    int GetPreviousBest() const { return mPreviousBest; }
    int GetShownTotal() const { return mShownTotal; }
    bool AreCountersDone() const { return mCountersDone; }
    bool IsFinished() const { return mFinished; }
    size_t GetPendingStepCount() const { return mPendingSteps.Size(); }

private:
    void OnRetryPressed(const OZCallbackData* data);
    void OnMenuPressed(const OZCallbackData* data);
    void OnNextPressed(const OZCallbackData* data);
    void OnEnableStep(const OZCallbackData* data);
    /// Files a step on the UI scheduler and in the pending list.
    void Schedule(int kind, int index, float time);
    /// The sum of the counters' shown values, at least 0.
    int CountTotal() const;
    void DeleteCounters() override;

    OZCollectionReport* mpReport = nullptr;
    OZScoringReport* mpScoringReport = nullptr;
    OZButtonControl* mpRetryButton = nullptr;
    OZButtonControl* mpMenuButton = nullptr;
    OZButtonControl* mpNextButton = nullptr;
    OZButtonControl* mpWatchReplayButton = nullptr;
    OZArray<OZScoreCounter*> mCounters;
    OZLabel* mpTotalLabel = nullptr;
    OZLabel* mpBestLabel = nullptr;
    int mPreviousBest = 0;
    int mShownTotal = 0;
    bool mCountersDone = false;
    bool mFinished = false;
    OZArray<OZCallback*> mPendingSteps;
    /// The buttons' delayed enabling after a tap (on the scheduler), or null.
    OZCallback* mpEnableStep = nullptr;
};
