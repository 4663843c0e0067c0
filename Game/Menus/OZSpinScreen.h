#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZView.h"

#include <cstdint>

class OZCallback;
class OZCallbackData;
class OZImageButton;
class OZImageView;
class OZZubbleInfo;

/// The card of a shared prize: view info "ZubbleShare" with the zubble's icon
/// ("Icon") and its name bent along an arc ("Name"), filling its own frame.
class OZZubbleShare : public OZView {
public:
    explicit OZZubbleShare(const OZZubbleInfo* zubble);
    void LayoutSubviews() override;
};

/// The chest game (view info "SpinScreen"), made by menu child mode 4 on each
/// entry and deleted by it after the exit. Gates open onto three chests; the
/// tapped chest holds, with one chance in three (the winning chest is drawn
/// after the tap with the process's rand()), a zubble not owned yet, unlocked
/// at once; otherwise the chest spills bones and the winning chest shows what it
/// held. The build-up and the opening wait for the next bar of the lobby loop.
/// Every change of the collection (unlock, play count) is saved when made.
/// Modal, dismissed under an iris wipe. Main thread: the steps run from the UI
/// scheduler and "UpdateUI".
class OZSpinScreen : public OZScreenController {
public:
    /// Outcomes of a turn, as the analytics event "ChestGamePlayed" names them.
    enum Outcome : int { Won = 0, WonButNoZubblesLeft = 1, Loss = 2, LossAndNoZubblesLeft = 3 };
    static const char* OutcomeName(int outcome);

    /// The lobby loop's bar, the tap's lead-in and the opening's lead, seconds.
    static constexpr float kBar = 1.9672132f;
    static constexpr float kTapLead = 0.078f;
    static constexpr float kOpenDelay = 2.028f;
    /// After the build-up starts: the win loop, and the gates closing after a loss.
    static constexpr float kWinMusicDelay = 9.884f;
    static constexpr float kLossRestartDelay = 5.539f;
    /// Pieces are deleted once below this many points (times the content scale).
    static constexpr float kPieceFloor = 1200.0f;

    /// Whether a zubble chosen from the prize becomes player one's: copied by the
    /// next screen made and set back to true then. The character select clears
    /// it for a head-to-head choice.
    static bool sApplyWonZubble;

    OZSpinScreen();
    ~OZSpinScreen() override;

    void ViewDidLoad() override;
    /// The base's, "UpdateUI", the music paused (when it plays), the lobby
    /// buttons hidden until the chests have landed.
    void DidPresent(OZView* parent) override;
    /// The loops stopped, the music resumed, the pending steps cancelled, then the base's.
    void DidDismiss() override;

    /// A chest's tap: the turn's draw, the collection saved, the steps scheduled.
    void OnChestTapped(int chest);
    /// Each "UpdateUI": the lobby loop and its timer, chest wobbles, flying pieces.
    void OnUpdate(const OZCallbackData* data);

    // The state of the turn, for the screen's owner and tests.
    int GetTappedChest() const { return mTappedChest; }
    int GetWinningChest() const { return mWinningChest; }
    int GetOutcome() const { return mOutcome; }
    const OZZubbleInfo* GetPrize() const { return mpPrize; }
    float GetLobbyTimer() const { return mLobbyTimer; }
    void SetLobbyTimer(float seconds) { mLobbyTimer = seconds; }
    uint32_t GetLoopId() const { return mLoopId; }
    const OZString& GetLoopName() const { return mLoopName; }
    size_t GetPieceCount() const { return mPieces.Size(); }
    bool IsRewardShown() const { return mpBanner != nullptr; }
    bool IsWinMusicPending() const;
    bool ChestsTakeInput() const { return mChestsTakeInput; }
    OZImageButton* GetChest(int index) const;
    bool AppliesWonZubble() const { return mApplyWonZubble; }
    /// The path of the last shared card; empty until a share.
    const OZString& GetSharePath() const { return mSharePath; }

private:
    struct Piece {
        OZView* mpView = nullptr;
        OZVector2 mVelocity;
        float mSpin = 0.0f;
        float mAngle = 0.0f;
    };
    using Step = void (OZSpinScreen::*)(const OZCallbackData*);

    /// Schedules a step `delay` seconds from now on the UI scheduler; kept for cancelling.
    OZCallback* Schedule(Step step, float delay);
    void CancelSteps();

    void OnBack(const OZCallbackData* data);
    void OnRewardBack(const OZCallbackData* data);
    void OnRewardChoose(const OZCallbackData* data);
    void OnRewardShare(const OZCallbackData* data);
    void OnChestClicked(const OZCallbackData* data);

    void HideLobbyButtons();
    void ShowLobbyButtons(const OZCallbackData* data = nullptr);
    void OpenGates(const OZCallbackData* data = nullptr);
    void DropChests(const OZCallbackData* data);
    void StepBuildUpWin(const OZCallbackData* data);
    void StepBuildUpLose(const OZCallbackData* data);
    void StepOpenWinning(const OZCallbackData* data);
    void StepOpenLosing(const OZCallbackData* data);
    void StepWinMusic(const OZCallbackData* data);
    void StepLossRestart(const OZCallbackData* data);
    void StepRewardButtons(const OZCallbackData* data);
    void BuildUp(const char* loop);
    void StopLoop();
    void StartLoop(const char* loop);
    void MoveSpotlight(int chest, float time);
    void Wobble(int chest);
    void ShowReward(bool fresh);
    void CloseReward();
    void CloseGatesAndRestart();
    void SpillPiece(int chest);
    void ShowMessage(const OZString& text);
    void RefreshZubblesCount();
    void SetChestsInput(bool on);
    void SetRewardButtons(bool shown);
    /// A random zubble record other than the first; null with fewer than two.
    OZZubbleInfo* RandomShownZubble() const;

    OZArray<OZImageButton*> mChests;
    OZEase<float> mWobbles[3];
    unsigned mOpenedChests = 0;
    int mTappedChest = -1;
    int mWinningChest = -1;
    int mOutcome = -1;
    bool mNewPrize = false;
    OZZubbleInfo* mpPrize = nullptr;
    uint32_t mLoopId = 0;
    OZString mLoopName;
    float mLobbyTimer = -1.0f;
    OZVector2 mLeftOpen, mLeftClosed, mRightOpen, mRightClosed;
    OZArray<Piece> mPieces;
    OZView* mpBanner = nullptr;
    OZView* mpLabelContainer = nullptr;
    OZCallback* mpWinMusicStep = nullptr;
    OZArray<OZCallback*> mSteps;
    bool mApplyWonZubble;
    bool mListening = false;
    bool mMusicPaused = false;
    bool mChestsTakeInput = false;
    OZString mSharePath;
};
