/*
 * Runs the result screen of a two-player level. ViewDidLoad builds one record per player,
 * WillPresent gives each record new counters, and OnUpdateUI advances them and sums them into the
 * player's total. EndCounting is reached either from OnUpdateUI when the counters are done or from
 * a tap on the skip control; mFinished lets only one of the two through for each presentation. It
 * picks the winner from the totals and releases the buttons, whose work waits until the screen has
 * been dismissed.
 */
#include "Game/Play/OZLevelCompleteMulti.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Play/OZLevelComplete.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Play/OZScoreCounter.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZTitleMode.h"

#include <string>

namespace {

const char* const kViewInfoName = "LevelCompleteMulti";
const char* const kPlayerViewNames[OZLevelCompleteMulti::kPlayers] = {"Player1", "Player2"};
const char* const kPlayerNameLabels[OZLevelCompleteMulti::kPlayers] = {"Player1Name", "Player2Name"};
constexpr int kEaseSine = 1;
constexpr int kEaseIn = 0;
const OZHashKey kStampKey("WinnerStamp");

const OZZubbleInfo* PlayerZubble(int player)
{
    // The sign is checked before the cast because -1, the value of mWinner before a result, would
    // turn into a huge unsigned index.
    return gpLevelMode != nullptr && player >= 0 ? gpLevelMode->GetPlayerZubbleInfo(static_cast<unsigned>(player))
                                                 : nullptr;
}

OZString ZubbleName(int player)
{
    const OZZubbleInfo* zubble = PlayerZubble(player);
    return zubble != nullptr ? zubble->GetName() : OZString();
}

bool PlayerFinished(int player)
{
    const OZLevelPlayerData* data = gpLevelMode != nullptr ? gpLevelMode->GetPlayerData(player) : nullptr;
    return data != nullptr && data->mFinished;
}

} // namespace

OZLevelCompleteMulti::OZLevelCompleteMulti() : OZLevelCompleteBase(kViewInfoName, kTickInterval) {}

OZLevelCompleteMulti::~OZLevelCompleteMulti()
{
    // Both calls are made here while this class is still whole: the listener goes first, then the
    // counters that its handler walks through.
    StopListening();
    DeleteCounters();
}

OZIScreen* OZLevelCompleteMulti::MakeResultScreen(bool multiplayer)
{
    return multiplayer ? new OZLevelCompleteMulti() : OZLevelComplete::Make(false);
}

void OZLevelCompleteMulti::ViewDidLoad()
{
    OZScreenController::ViewDidLoad();
    OZView* root = mpRootView;
    if (root == nullptr) {
        return;
    }
    mpRetryButton = BindButton("RetryButton", OZMakeCallback(this, &OZLevelCompleteMulti::OnRetryPressed));
    mpMenuButton = BindButton("MenuButton", OZMakeCallback(this, &OZLevelCompleteMulti::OnMenuPressed));
    for (int i = 0; i < kPlayers; ++i) {
        OZLevelCompleteMultiData record;
        if (OZView* view = root->FindChildByName(kPlayerViewNames[i])) {
            record.mpBonusView = view->FindChildByName("BonusView");
            record.mpBonusLabel = dynamic_cast<OZLabel*>(view->FindChildByName("Bonus"));
            record.mpCoinsLabel = dynamic_cast<OZLabel*>(view->FindChildByName("Coins"));
            record.mpTotalLabel = dynamic_cast<OZLabel*>(view->FindChildByName("Total"));
            OZImageView* icon = dynamic_cast<OZImageView*>(view->FindChildByName("Zubble"));
            const OZZubbleInfo* zubble = PlayerZubble(i);
            if (icon != nullptr && zubble != nullptr) {
                icon->SetImageName(zubble->GetIconPath());
            }
        }
        // The record is appended even when the player's view is missing, so that the index in
        // mPlayers stays the player number used for coins, finish state and winner.
        mPlayers.Append(record);
        if (OZLabel* name = dynamic_cast<OZLabel*>(root->FindChildByName(kPlayerNameLabels[i]))) {
            name->SetText(ZubbleName(i));
        }
    }
    mpWinnerLabel = dynamic_cast<OZLabel*>(root->FindChildByName("Winner"));
    if (mpWinnerLabel != nullptr) {
        // EndCounting scales this label for the stamp, so its transform is made ahead of time.
        mpWinnerLabel->GetOrCreateTransform();
    }
    AddSkipControl("ScoreView", OZMakeCallback(this, &OZLevelCompleteMulti::EndCounting));
}

void OZLevelCompleteMulti::WillPresent(OZView* parent)
{
    OZScreenController::WillPresent(parent);
    StartListening();
    ResetCounting();
    mFinished = false;
    mWinner = -1;
    HideButtons({mpRetryButton, mpMenuButton});
    if (mpWinnerLabel != nullptr) {
        mpWinnerLabel->SetAlpha(0.0f);
    }
    // Counters left from an earlier presentation are deleted first; otherwise they would be summed
    // into the total together with the new ones.
    DeleteCounters();
    for (size_t i = 0; i < mPlayers.Size(); ++i) {
        OZLevelCompleteMultiData& record = mPlayers[i];
        record.mTotal = 0;
        const int coins = gpLevelMode != nullptr ? gpLevelMode->GetPlayerCoins(static_cast<unsigned>(i)) : 0;
        record.mCounters.Append(new OZScoreCounter(record.mpCoinsLabel, 0, coins, OZString(), 0.0f));
    }
    for (size_t i = 0; i < mPlayers.Size(); ++i) {
        OZLevelCompleteMultiData& record = mPlayers[i];
        // A player who did not finish gets no bonus counter, so that total is the coins alone.
        // With 12 coins, a finished player ends at 12 + 25 = 37 and an unfinished one at 12.
        if (!PlayerFinished(static_cast<int>(i))) {
            if (record.mpBonusView != nullptr) {
                record.mpBonusView->SetHidden(true);
            }
            continue;
        }
        record.mCounters.Append(new OZScoreCounter(record.mpBonusLabel, 0, kExitBonus, OZString(), kBonusDelay));
    }
}

void OZLevelCompleteMulti::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    if (!mPlayers.IsEmpty()) {
        for (OZLabel* label : {mPlayers[0].mpCoinsLabel, mPlayers[0].mpTotalLabel}) {
            if (label != nullptr) {
                label->PreloadOutlineGlyphs(0);
            }
        }
    }
}

void OZLevelCompleteMulti::DeleteCounters()
{
    for (OZLevelCompleteMultiData& record : mPlayers) {
        for (OZScoreCounter* counter : record.mCounters) {
            delete counter;
        }
        record.mCounters.Clear();
    }
}

void OZLevelCompleteMulti::OnUpdateUI(const OZCallbackData* /*data*/)
{
    if (mFinished) {
        return;
    }
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    // Starts true and is cleared by any counter still running. With no counters at all, the first
    // frame ends the counting at once.
    bool done = true;
    for (size_t i = 0; i < mPlayers.Size(); ++i) {
        OZLevelCompleteMultiData& record = mPlayers[i];
        int total = 0;
        for (OZScoreCounter* counter : record.mCounters) {
            counter->Update(dt);
            total += counter->GetValue();
            // Update has already run for this counter before the test, so one unfinished counter
            // does not hold back the others.
            done = done && counter->IsDone();
        }
        ShowNumber(record.mpTotalLabel, total);
        if (total != record.mTotal) {
            record.mTotal = total;
            // Only the first player's row drives the sound, so the shared clock loses dt at most
            // once per frame even when both totals change.
            if (i == 0) {
                TickCounting(dt);
            }
        }
    }
    if (done) {
        // Set before the call, because the null path of EndCounting does not set it; later frames
        // and taps then return early.
        mFinished = true;
        EndCounting(nullptr);
    }
}

int OZLevelCompleteMulti::ChooseWinner(int total0, int total1, bool player0Finished)
{
    if (total0 != total1) {
        return total0 > total1 ? 0 : 1;
    }
    // On equal totals only player 0's finish counts: 37 to 37 gives player 0 if that player
    // finished, even when player 1 finished too.
    return player0Finished ? 0 : 1;
}

void OZLevelCompleteMulti::EndCounting(const OZCallbackData* data)
{
    // Null data means that the counters have run out and mTotal already holds the final sums. Data
    // from a tap means that they may be halfway, so the targets are summed instead of the shown
    // values.
    if (data != nullptr) {
        // The skip control: only while counting.
        if (mFinished) {
            return;
        }
        mFinished = true;
        for (OZLevelCompleteMultiData& record : mPlayers) {
            int total = 0;
            for (OZScoreCounter* counter : record.mCounters) {
                counter->Finish();
                total += counter->GetTargetValue();
            }
            record.mTotal = total;
            ShowNumber(record.mpTotalLabel, total);
        }
    }
    // mPlayers is empty when the root view could not be loaded, so each total falls back to 0.
    const int total0 = mPlayers.Size() > 0 ? mPlayers[0].mTotal : 0;
    const int total1 = mPlayers.Size() > 1 ? mPlayers[1].mTotal : 0;
    mWinner = ChooseWinner(total0, total1, PlayerFinished(0));
    if (mpWinnerLabel != nullptr) {
        mpWinnerLabel->SetText(OZTextFormat::WithString(OZLocalize("MULTIWIN"), ZubbleName(mWinner)));
        OZViewAnimation* stamp = new OZViewAnimation(mpWinnerLabel, kStampKey);
        stamp->SetEase(kEaseSine, kEaseIn);
        // The winner's name drops in like a stamp: it starts at four times its size, overshoots to
        // 0.8 at 0.25 s and settles at full size at 0.3 s, just as it becomes opaque.
        stamp->AddAlphaKey(0.0f, 0.0f);
        stamp->AddAlphaKey(1.0f, 0.3f);
        stamp->AddUniformScaleKey(4.0f, 0.0f);
        stamp->AddUniformScaleKey(0.8f, 0.25f);
        stamp->AddUniformScaleKey(1.0f, 0.3f);
        stamp->Play();
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlaySound("Stamp01", false, nullptr, false, 0.3f);
    }
    DisableSkipControl();
    FadeInButtons({mpRetryButton, mpMenuButton});
    for (OZButtonControl* button : {mpRetryButton, mpMenuButton}) {
        if (button != nullptr) {
            // FadeInButtons only plays the animation; without this step the buttons would stay
            // disabled from WillPresent.
            button->SetDisabled(false);
        }
    }
}

void OZLevelCompleteMulti::OnRetryPressed(const OZCallbackData* /*data*/)
{
    // The restart is left to the dismissal callback, so the mode is not changed while this screen
    // is still up.
    Dismiss(OZMakeCallback(this, &OZLevelCompleteMulti::OnRetryDismissed));
}

void OZLevelCompleteMulti::OnMenuPressed(const OZCallbackData* /*data*/)
{
    Dismiss(OZMakeCallback(this, &OZLevelCompleteMulti::OnMenuDismissed));
}

void OZLevelCompleteMulti::OnRetryDismissed(const OZCallbackData* /*data*/)
{
    Unpause();
    if (gpGame != nullptr) {
        gpGame->RestartGameMode();
    }
}

void OZLevelCompleteMulti::OnMenuDismissed(const OZCallbackData* /*data*/)
{
    Unpause();
    // The title request and the child mode are set before SetGameMode, so both are in place when
    // the menu mode is switched to.
    if (OZTitleMode* title = OZTitleMode::GetInstance()) {
        title->RequestHeadToHead();
    }
    if (gpMenuMode != nullptr) {
        gpMenuMode->SetChildModeToEnter(OZMenuMode::Title);
    }
    if (gpGame != nullptr) {
        gpGame->SetGameMode(OZMenuMode::kModeId);
    }
}
