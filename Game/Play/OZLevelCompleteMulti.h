#pragma once

#include "Code/Core/OZArray.h"
#include "Game/Play/OZLevelCompleteBase.h"

class OZButtonControl;
class OZCallbackData;
class OZControl;
class OZIScreen;
class OZLabel;
class OZScoreCounter;
class OZView;

/// One player's row of the two-player result screen, built from the player's
/// view: the bonus row, the coin, bonus and total labels, the total shown last
/// and the player's counters (owned by the screen, deleted through it).
struct OZLevelCompleteMultiData {
    OZView* mpBonusView = nullptr;
    OZLabel* mpBonusLabel = nullptr;
    OZLabel* mpCoinsLabel = nullptr;
    OZLabel* mpTotalLabel = nullptr;
    int mTotal = 0;
    OZArray<OZScoreCounter*> mCounters;
};

/// The screen shown when a two-player level ends (view info
/// "LevelCompleteMulti", modal, dismissed with a black iris wipe): each
/// player's zubble and name, the coins and (for a player who reached the exit)
/// a bonus of 25 counted into a total, then the winner and the Retry and Menu
/// buttons. A tap on the score area ends the counting at once. The complete
/// mode owns it. Main thread only.
class OZLevelCompleteMulti : public OZLevelCompleteBase {
public:
    static constexpr int kPlayers = 2;
    static constexpr int kExitBonus = 25;
    /// Seconds before the bonus counter starts.
    static constexpr float kBonusDelay = 0.5f;
    /// Minimum seconds between two counting sounds.
    static constexpr float kTickInterval = 0.2f;

    OZLevelCompleteMulti();
    /// Deletes every player's counters.
    ~OZLevelCompleteMulti() override;

    /// The complete mode's result screen maker: this screen for a two-player
    /// level, the single-player result screen otherwise.
    static OZIScreen* MakeResultScreen(bool multiplayer);

    /// The buttons, the two player rows, the names and the skip control.
    void ViewDidLoad() override;
    /// The counters start; the buttons and the winner wait hidden.
    void WillPresent(OZView* parent) override;
    /// The base's; glyphs prepared.
    void DidPresent(OZView* parent) override;
    /// One frame of the counting ("UpdateUI").
    void OnUpdateUI(const OZCallbackData* data) override;
    /// Ends the counting (from the skip control or the counting's end): final
    /// totals, the winner, the buttons.
    void EndCounting(const OZCallbackData* data);
    /// The winner's index: the higher total; on a tie player 0 when player 0
    /// reached the exit, else player 1.
    static int ChooseWinner(int total0, int total1, bool player0Finished);

    void OnRetryDismissed(const OZCallbackData* data);
    void OnMenuDismissed(const OZCallbackData* data);

    const OZArray<OZLevelCompleteMultiData>& GetPlayers() const { return mPlayers; }
    OZButtonControl* GetRetryButton() const { return mpRetryButton; }
    OZButtonControl* GetMenuButton() const { return mpMenuButton; }
    OZLabel* GetWinnerLabel() const { return mpWinnerLabel; }
    bool IsFinished() const { return mFinished; }
    int GetWinner() const { return mWinner; }

private:
    void OnRetryPressed(const OZCallbackData* data);
    void OnMenuPressed(const OZCallbackData* data);
    void DeleteCounters() override;

    OZArray<OZLevelCompleteMultiData> mPlayers;
    bool mFinished = false;
    int mWinner = -1;
    OZButtonControl* mpRetryButton = nullptr;
    OZButtonControl* mpMenuButton = nullptr;
    OZLabel* mpWinnerLabel = nullptr;
};
