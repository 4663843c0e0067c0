/*
 * Plays rounds of a three-chest game behind a pair of sliding doors, and builds the picture for
 * sharing a prize. A round is a chain of timed steps: the doors open, the chests come in, a tap
 * settles the outcome, and the chest opens at a moment counted from the lobby music. A loss then
 * restarts by itself, while a win waits for a reward button. Every step goes through Schedule, so
 * that leaving the screen can cancel what is pending. OnUpdate runs beside the chain and drives
 * the lobby loop, the wobbling chests and the falling pieces.
 */
#include "Game/Menus/OZSpinScreen.h"

#include "Code/App/OZAnalytics.h"
#include "Code/App/OZGame.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZImageButton.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIScheduler.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZMenuScreens.h"

#include <cmath>
#include <cstdlib>

bool OZSpinScreen::sApplyWonZubble = true;

namespace {

constexpr float kChestStep = 0.24590164f;
constexpr float kGateOpenTime = 1.5f;
constexpr int kStyleFadeIn = 8;
constexpr int kStyleFadeOut = 9;
constexpr float kPi = 3.14159265f;

const char* const kPieceImages[] = {"EnemyDecals/MummyArm", "EnemyDecals/MummyForearm", "EnemyDecals/MummyHand",
                                    "EnemyDecals/SkeletonArm", "EnemyDecals/SkeletonForearm"};

OZAngle Degrees(float degrees)
{
    return OZAngle(degrees, OZAngle::Degrees);
}

// Hands back an animation that has no keys and isn't playing; the caller adds keys and then starts
// it with Play, or with PlayThenDeleteView when the view is to go at the end.
OZViewAnimation* NewAnimation(OZView* view, int curve = OZEaseCurve::Sine, int type = OZEaseType::EaseInOut)
{
    OZViewAnimation* animation = new OZViewAnimation(view, OZHashKey::Null);
    animation->SetEase(curve, type);
    return animation;
}

/// A draw of the shared pseudo-random generator in [0, 2^31).
int Draw()
{
    return std::rand();
}

// Scales one draw linearly between the bounds: for -15 and 15, a draw from the middle of the range
// gives about 0.
float Uniform(float low, float high)
{
    return low + (high - low) * static_cast<float>(Draw()) / (static_cast<float>(RAND_MAX) + 1.0f);
}

// Null is accepted here and in FadeStyle, so a FindChildByName result can be passed straight in
// and a layout without that view still works.
void SetInput(OZView* view, bool on)
{
    if (view != nullptr) {
        view->SetEnabled(on);
    }
}

void FadeStyle(OZView* view, int type)
{
    if (view != nullptr) {
        view->PlayStyleAnimation(type);
    }
}

OZVector2 ScreenCentre()
{
    return OZVector2(gPlatformSettings.mScreenWidth * 0.5f, gPlatformSettings.mScreenHeight * 0.5f);
}

} // namespace

// The share card.

OZZubbleShare::OZZubbleShare(const OZZubbleInfo* zubble) : OZView(OZRect(0.0f, 0.0f, 1.0f, 1.0f))
{
    SetRelativeLayout(true);
    OZView* card = gpViewMgr != nullptr ? gpViewMgr->CreateView("ZubbleShare") : nullptr;
    // Without the layout this stays an empty view, and without a zubble the card keeps what its
    // layout gave it; neither case stops construction.
    if (card == nullptr) {
        return;
    }
    AddChild(card);
    if (zubble == nullptr) {
        return;
    }
    if (OZImageView* icon = OZFindMenuView<OZImageView>(card, "Icon")) {
        icon->SetImageName(zubble->GetIconPath());
    }
    if (OZLabel* name = OZFindMenuView<OZLabel>(card, "Name")) {
        name->SetCurveAngle(Degrees(10.0f));
        name->SetText(zubble->GetName());
    }
}

// The card takes this view's whole frame, origin included. OnRewardShare places the view at 0, 0
// with the side of the render target, so the card fills the picture.
void OZZubbleShare::LayoutSubviews()
{
    for (OZView* child : GetChildren()) {
        child->SetFrame(GetFrame());
    }
}

// The screen.

const char* OZSpinScreen::OutcomeName(int outcome)
{
    // OnChestTapped reports these names to analytics as the "Outcome" value, so changing one
    // changes the reported data. An unknown value gives an empty string rather than null.
    switch (outcome) {
    case Won:
        return "Won";
    case WonButNoZubblesLeft:
        return "WonButNoZubblesLeft";
    case Loss:
        return "Loss";
    case LossAndNoZubblesLeft:
        return "LossAndNoZubblesLeft";
    default:
        return "";
    }
}

OZSpinScreen::OZSpinScreen() : OZScreenController("", OZStyleName::Default()), mApplyWonZubble(sApplyWonZubble)
{
    // The static works as a one-time argument for the next screen built: the member has already
    // copied it, and the reset here keeps a false from reaching later screens.
    sApplyWonZubble = true;
    mViewInfoName = "SpinScreen";
    mModal = true;
    mDeleteRootViewOnDismiss = true;
    mDismissWipeType = OZUIStyle::IrisWipe;
}

// Repeats the cleanup of DidDismiss for a screen destroyed without being dismissed, as scheduled
// steps and the listener would otherwise still call into this object. After a dismissal it finds
// nothing left to do.
OZSpinScreen::~OZSpinScreen()
{
    CancelSteps();
    StopLoop();
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
}

// Remembers the handle so that CancelSteps can withdraw the step. Without a scheduler the result
// is null and the step never runs.
OZCallback* OZSpinScreen::Schedule(Step step, float delay)
{
    if (gpUIScheduler == nullptr) {
        return nullptr;
    }
    OZCallback* handle = gpUIScheduler->AddTimedCallback(OZMakeCallback(this, step), nullptr, delay);
    mSteps.Append(handle);
    return handle;
}

// Handles of steps that have already run stay in mSteps, so each one is looked up in the scheduler
// before it is removed. The win music handle is one of them and must be forgotten too.
void OZSpinScreen::CancelSteps()
{
    if (gpUIScheduler != nullptr) {
        for (OZCallback* step : mSteps) {
            if (gpUIScheduler->HasTimedCallback(step)) {
                gpUIScheduler->RemoveTimedCallback(step);
            }
        }
    }
    mSteps.Clear();
    mpWinMusicStep = nullptr;
}

// The handle is set by a winning tap and cleared when the music starts, when the reward closes or
// when the steps are cancelled.
bool OZSpinScreen::IsWinMusicPending() const
{
    return mpWinMusicStep != nullptr && gpUIScheduler != nullptr && gpUIScheduler->HasTimedCallback(mpWinMusicStep);
}

// The index counts the chests found in the layout, so an index from the draw of three can lie past
// the end; the result is then null and callers must check it.
OZImageButton* OZSpinScreen::GetChest(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < mChests.Size() ? mChests[static_cast<size_t>(index)] : nullptr;
}

void OZSpinScreen::ViewDidLoad()
{
    const float s = OZView::GetContentScale();
    if (OZView* shadow = mpRootView->FindChildByName("Shadow")) {
        shadow->SetProperty(OZViewKey::BackgroundColor(), OZColor(0, 0, 0, 255));
        shadow->SetAlpha(0.2f);
    }
    if (OZView* spotlight = mpRootView->FindChildByName("SpotlightGroup")) {
        spotlight->GetOrCreateTransform();
        spotlight->SetAlpha(0.0f);
    }
    OZWireMenuClick(mpRootView, "BackButton", OZMakeCallback(this, &OZSpinScreen::OnBack));
    // The reward buttons start invisible and without input; SetRewardButtons turns them on once a
    // prize has been shown.
    for (const char* name : {"RewardBackButton", "RewardChooseZubbleButton", "RewardShareButton"}) {
        if (OZView* button = mpRootView->FindChildByName(name)) {
            button->SetAlpha(0.0f);
            button->SetEnabled(false);
        }
    }
    OZWireMenuClick(mpRootView, "RewardBackButton", OZMakeCallback(this, &OZSpinScreen::OnRewardBack));
    OZWireMenuClick(mpRootView, "RewardChooseZubbleButton", OZMakeCallback(this, &OZSpinScreen::OnRewardChoose));
    OZWireMenuClick(mpRootView, "RewardShareButton", OZMakeCallback(this, &OZSpinScreen::OnRewardShare));
    if (OZView* debug = mpRootView->FindChildByName("DebugAddSpin")) {
        debug->SetHidden(true);
    }
    if (OZView* ad = mpRootView->FindChildByName("WatchAdButton")) {
        ad->SetHidden(true);
        ad->SetEnabled(false);
    }
    if (OZLabel* keys = OZFindMenuView<OZLabel>(mpRootView, "KeyCount")) {
        keys->SetText("\xE2\x88\x9E");
    }
    RefreshZubblesCount();
    mChests.Clear();
    for (int i = 1; i <= 3; ++i) {
        OZString name;
        name.Format("Chest%d", i);
        OZImageButton* chest = OZFindMenuView<OZImageButton>(mpRootView, name.c_str());
        if (chest == nullptr) {
            OZLogError("Chest game: the view info has no %s; the game cannot be played", name.c_str());
            // A missing chest leaves no gap in mChests: without Chest2, Chest3 gets index 1.
            continue;
        }
        chest->GetOrCreateTransform();
        chest->AddEventCallback(OZMakeCallback(this, &OZSpinScreen::OnChestClicked), OZControlEvent::TouchUpInside);
        mChests.Append(chest);
    }
    // Input stays off until ShowLobbyButtons, which runs after the chests have come in.
    SetChestsInput(false);
    const float width = gPlatformSettings.mScreenWidth;
    if (OZView* left = mpRootView->FindChildByName("LeftDoor")) {
        left->GetOrCreateTransform();
        // Open and closed are sideways offsets, and the y term comes to 0. On a screen 1000 wide
        // the left door opens to -550 and the right one to 550; closed, they are shifted 2 scaled
        // units in opposite directions.
        mLeftOpen = OZVector2(-0.55f * width, left->GetFrame().y * 0.0f);
        mLeftClosed = OZVector2(2.0f * s, 0.0f);
        left->SetPosition(mLeftClosed);
    }
    if (OZView* right = mpRootView->FindChildByName("RightDoor")) {
        right->GetOrCreateTransform();
        mRightOpen = OZVector2(0.55f * width, 0.0f);
        mRightClosed = OZVector2(-2.0f * s, 0.0f);
        right->SetPosition(mRightClosed);
    }
    // Must come last, as the first round reads the chest list and the door positions set above.
    OpenGates();
}

void OZSpinScreen::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    // The flag prevents a second listener if the screen is presented again, and tells the cleanup
    // whether there is one to remove.
    if (gpMessageMgr != nullptr && !mListening) {
        gpMessageMgr->AddListener(OZMsg::UpdateUI(), OZMakeCallback(this, &OZSpinScreen::OnUpdate));
        mListening = true;
    }
    // Music is paused only if its volume is above 0, and mMusicPaused records that this screen did
    // it, so DidDismiss doesn't resume music that it never paused.
    if (gpGame != nullptr && gpGame->GetMusicVolume() > 0.0f && gpSoundMgr != nullptr) {
        gpSoundMgr->PauseMusic();
        mMusicPaused = true;
    }
    HideLobbyButtons();
}

void OZSpinScreen::DidDismiss()
{
    CancelSteps();
    StopLoop();
    mLobbyTimer = -1.0f;
    if (mMusicPaused && gpSoundMgr != nullptr) {
        gpSoundMgr->ResumeMusic();
    }
    mMusicPaused = false;
    // StopLoop has cleared the loop name and the timer is at -1, which is the state in which
    // OnUpdate starts the lobby loop. Removing the listener keeps that from happening after the
    // dismissal.
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
    mListening = false;
    // Only the pointers are dropped here; the views themselves were added under the root view.
    mPieces.Clear();
    mpBanner = nullptr;
    mpLabelContainer = nullptr;
    OZScreenController::DidDismiss();
}

// The back button loses its input before it fades, so it can't be used while fading. The chests
// are left alone; their input is switched separately.
void OZSpinScreen::HideLobbyButtons()
{
    SetInput(mpRootView->FindChildByName("BackButton"), false);
    for (const char* name : {"BackButton", "KeyInfo", "ZubblesInfo"}) {
        FadeStyle(mpRootView->FindChildByName(name), kStyleFadeOut);
    }
}

// Last step of the opening chain: from here on a chest can be tapped and the player can leave.
void OZSpinScreen::ShowLobbyButtons(const OZCallbackData* /*data*/)
{
    SetChestsInput(true);
    for (const char* name : {"BackButton", "KeyInfo", "ZubblesInfo"}) {
        FadeStyle(mpRootView->FindChildByName(name), kStyleFadeIn);
    }
    SetInput(mpRootView->FindChildByName("BackButton"), true);
}

void OZSpinScreen::SetChestsInput(bool on)
{
    // OnChestTapped checks this flag as well as relying on the disabled buttons, so a click that
    // still arrives after the first tap is ignored.
    mChestsTakeInput = on;
    for (OZImageButton* chest : mChests) {
        chest->SetEnabled(on);
    }
}

// Starts a round. ViewDidLoad calls it directly, and later rounds reach it as a step once the
// doors have closed, so the chests are reset out of sight.
void OZSpinScreen::OpenGates(const OZCallbackData* /*data*/)
{
    const float s = OZView::GetContentScale();
    for (size_t i = 0; i < mChests.Size(); ++i) {
        // Bit i stands for chest i: a tap on chest 2 sets 1 << 2 = 4, and only that chest gets its
        // closed picture back here.
        if ((mOpenedChests & (1u << i)) != 0) {
            mChests[i]->SetImageName("Chest");
        }
        mChests[i]->SetPosition(OZVector2(0.0f, 120.0f * s));
    }
    mOpenedChests = 0;
    if (OZView* spotlight = mpRootView->FindChildByName("SpotlightGroup")) {
        spotlight->SetAlpha(0.0f);
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlaySound("MetalGateOpen", false, nullptr, false, 1.0f);
    }
    const struct {
        const char* name;
        OZVector2 closed, open;
    } doors[] = {{"LeftDoor", mLeftClosed, mLeftOpen}, {"RightDoor", mRightClosed, mRightOpen}};
    for (const auto& door : doors) {
        if (OZView* view = mpRootView->FindChildByName(door.name)) {
            OZViewAnimation* animation = NewAnimation(view);
            // The repeated closed key holds the door shut until 1.0, so the movement itself takes
            // the last 0.5. DropChests is scheduled for the moment the doors are fully open.
            animation->AddTranslationKey(door.closed, 0.0f);
            animation->AddTranslationKey(door.closed, 1.0f);
            animation->AddTranslationKey(door.open, kGateOpenTime);
            animation->Play();
        }
    }
    Schedule(&OZSpinScreen::DropChests, kGateOpenTime);
}

void OZSpinScreen::DropChests(const OZCallbackData* /*data*/)
{
    const float s = OZView::GetContentScale();
    for (size_t i = 0; i < mChests.Size(); ++i) {
        OZViewAnimation* animation = NewAnimation(mChests[i], OZEaseCurve::Sine, OZEaseType::EaseOut);
        // Each chest moves for two steps and the next starts as it ends: chest 0 from 1 to 3 steps
        // (0.246 to 0.738), chest 1 from 3 to 5, chest 2 from 5 to 7 (1.23 to 1.72).
        const float n = static_cast<float>(2 * i);
        animation->AddTranslationKey(OZVector2(0.0f, 0.0f), (n + 1.0f) * kChestStep);
        animation->AddTranslationKey(OZVector2(0.0f, -120.0f * s), (n + 3.0f) * kChestStep);
        animation->Play();
    }
    // This is the end time of the last chest: with three chests, 2 * 3 + 1 = 7 steps, about 1.72.
    Schedule(&OZSpinScreen::ShowLobbyButtons, static_cast<float>(2 * mChests.Size() + 1) * kChestStep);
}

// All chests share this callback, so the sender is compared with each to find its index. A missing
// or unknown sender matches none and is ignored.
void OZSpinScreen::OnChestClicked(const OZCallbackData* data)
{
    const void* sender = data != nullptr ? data->mpSender : nullptr;
    for (size_t i = 0; i < mChests.Size(); ++i) {
        if (static_cast<const void*>(mChests[i]) == sender) {
            OnChestTapped(static_cast<int>(i));
            return;
        }
    }
}

// Supplies something to show when nothing is locked any more. The first entry is left out unless
// it is the only one: with five entries the remainder is 0 to 3, so the index is 1 to 4. An empty
// list gives null.
OZZubbleInfo* OZSpinScreen::RandomShownZubble() const
{
    if (gpZubbleInfoMgr == nullptr) {
        return nullptr;
    }
    const OZArray<OZZubbleInfo*>& all = gpZubbleInfoMgr->GetInfos();
    if (all.Size() < 2) {
        return all.IsEmpty() ? nullptr : all[0];
    }
    return all[1 + static_cast<size_t>(Draw()) % (all.Size() - 1)];
}

// Settles the whole round at the moment of the tap: the prize, the outcome, the saved data and the
// timed steps. The later steps only show what was decided here.
void OZSpinScreen::OnChestTapped(int chest)
{
    if (!mChestsTakeInput || chest < 0 || chest > 2 || gpZubbleInfoMgr == nullptr) {
        return;
    }
    mTappedChest = chest;
    mOpenedChests |= 1u << static_cast<unsigned>(chest);
    SetChestsInput(false);
    HideLobbyButtons();

    // A prize is picked for a losing round as well, because StepOpenLosing shows it in the chest
    // that would have won.
    mpPrize = gpZubbleInfoMgr->PickRandomLocked();
    // Drawn after the tap and independently of it: always one chance in three.
    mWinningChest = Draw() % 3;
    const bool won = mWinningChest == mTappedChest;
    // Lines the build-up up with the lobby loop: at d from now, the timer plus kTapLead is a whole
    // number of bars. If a bar were 4 and the lead 0.5, a timer of 9 would give phase 1.5 and d
    // 2.5. Exactly on a bar, d is a full bar and not 0.
    const float phase = std::fmod(mLobbyTimer + kTapLead, kBar);
    const float d = kBar - phase;
    const float e = d + kOpenDelay;

    // A play is counted and saved for wins and losses alike, before anything is shown.
    gpZubbleInfoMgr->SetChestGamePlays(gpZubbleInfoMgr->GetChestGamePlays() + 1);
    gpZubbleInfoMgr->Save();
    if (OZLabel* keys = OZFindMenuView<OZLabel>(mpRootView, "KeyCount")) {
        keys->SetText("\xE2\x88\x9E");
    }
    mNewPrize = false;
    if (mpPrize != nullptr) {
        mOutcome = won ? Won : Loss;
        // The unlock is saved at the tap and not when the chest opens, so leaving the screen
        // during the build-up doesn't lose the prize.
        if (won) {
            gpZubbleInfoMgr->SetEarnedUnlockCount(gpZubbleInfoMgr->GetEarnedUnlockCount() + 1);
            gpZubbleInfoMgr->AppendUnlockedId(mpPrize->GetId());
            gpZubbleInfoMgr->Save();
            mNewPrize = true;
        }
    } else {
        // With nothing left to unlock, a win records no unlock and mNewPrize stays false, so the
        // reward shows the text for a duplicate.
        mOutcome = won ? WonButNoZubblesLeft : LossAndNoZubblesLeft;
        mpPrize = RandomShownZubble();
    }
    // The spotlight reaches full strength at e, just as the chest opens.
    MoveSpotlight(chest, e);
    if (won) {
        Schedule(&OZSpinScreen::StepBuildUpWin, d);
        Schedule(&OZSpinScreen::StepOpenWinning, e);
        // This handle is kept apart because CloseReward may have to cancel the music alone. A win
        // schedules no restart; the reward buttons decide how it goes on.
        mpWinMusicStep = Schedule(&OZSpinScreen::StepWinMusic, d + kWinMusicDelay);
    } else {
        Schedule(&OZSpinScreen::StepBuildUpLose, d);
        Schedule(&OZSpinScreen::StepOpenLosing, e);
        Schedule(&OZSpinScreen::StepLossRestart, d + kLossRestartDelay);
    }
    if (gpAnalytics != nullptr) {
        OZKeyValueDict parameters;
        // The count already includes this play.
        parameters.SetValue(OZHashKey("Plays"), gpZubbleInfoMgr->GetChestGamePlays());
        parameters.SetValue(OZHashKey("Outcome"), OZString(OutcomeName(mOutcome)));
        gpAnalytics->LogEvent("ChestGamePlayed", &parameters);
    }
}

// Clearing the name matters as much as stopping the sound: OnUpdate goes by the name to tell
// whether a loop is playing.
void OZSpinScreen::StopLoop()
{
    if (mLoopId != 0 && gpSoundMgr != nullptr) {
        gpSoundMgr->StopSound(mLoopId);
    }
    mLoopId = 0;
    mLoopName.clear();
}

// Only one loop plays at a time, so the previous one is stopped first. The name is set even if no
// sound starts.
void OZSpinScreen::StartLoop(const char* loop)
{
    StopLoop();
    mLoopName = loop;
    mLoopId = gpSoundMgr != nullptr ? gpSoundMgr->PlayLoop(loop) : 0;
}

void OZSpinScreen::BuildUp(const char* loop)
{
    // At -1 the timer stops counting. The loop named next keeps OnUpdate from starting the lobby
    // loop over the build-up.
    mLobbyTimer = -1.0f;
    StartLoop(loop);
}

void OZSpinScreen::StepBuildUpWin(const OZCallbackData* /*data*/)
{
    BuildUp("SpinBuildUp");
}

void OZSpinScreen::StepBuildUpLose(const OZCallbackData* /*data*/)
{
    BuildUp("SpinBuildLose");
}

void OZSpinScreen::StepWinMusic(const OZCallbackData* /*data*/)
{
    mpWinMusicStep = nullptr;
    StartLoop("SpinWin");
}

void OZSpinScreen::MoveSpotlight(int chest, float time)
{
    OZView* spotlight = mpRootView->FindChildByName("SpotlightGroup");
    OZImageButton* target = GetChest(chest);
    if (spotlight == nullptr || target == nullptr) {
        return;
    }
    // The offset is measured from the spotlight's own frame: a chest at x 300 with width 100 and a
    // spotlight at x 50 give 300 - 50 - 100 = 150.
    spotlight->SetPosition(OZVector2(target->GetFrame().x - spotlight->GetFrame().x - target->GetFrame().width, 0.0f));
    OZViewAnimation* animation = NewAnimation(spotlight);
    animation->AddAlphaKey(0.0f, 0.0f);
    animation->AddAlphaKey(0.8f, time);
    animation->Play();
}

// Only starts the easing; OnUpdate turns the chest from it. The range check matches the three
// entries that OnUpdate reads.
void OZSpinScreen::Wobble(int chest)
{
    if (chest < 0 || chest > 2) {
        return;
    }
    OZEase<float>& wobble = mWobbles[chest];
    wobble.mCurve = OZEaseCurve::Sine;
    wobble.mType = OZEaseType::EaseIn;
    wobble.ChooseFunction();
    wobble.Start(10.0f, -10.0f, 0.3f);
}

void OZSpinScreen::RefreshZubblesCount()
{
    OZLabel* count = OZFindMenuView<OZLabel>(mpRootView, "ZubblesCount");
    if (count == nullptr || gpZubbleInfoMgr == nullptr) {
        return;
    }
    OZString text;
    text.Format("%d/%d", gpZubbleInfoMgr->CountUnlocked(), static_cast<int>(gpZubbleInfoMgr->GetInfos().Size()));
    count->SetText(text);
}

void OZSpinScreen::StepOpenWinning(const OZCallbackData* /*data*/)
{
    // The new prize has counted as unlocked since the tap, but the label is refreshed only now, so
    // that it doesn't give the win away early.
    RefreshZubblesCount();
    if (OZImageButton* chest = GetChest(mTappedChest)) {
        chest->SetImageName("ChestOpen");
    }
    Wobble(mTappedChest);
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("TrunkOpen01");
    }
    ShowReward(mNewPrize);
    if (OZView* spotlight = mpRootView->FindChildByName("SpotlightGroup")) {
        OZViewAnimation* animation = NewAnimation(spotlight);
        // Starts at the 0.8 where MoveSpotlight ended, so the light doesn't jump. It holds until
        // 1.5 and is gone at 2.0; StepOpenLosing uses the same keys.
        animation->AddAlphaKey(0.8f, 0.0f);
        animation->AddAlphaKey(0.8f, 1.5f);
        animation->AddAlphaKey(0.0f, 2.0f);
        animation->Play();
    }
    if (gpZubbleInfoMgr != nullptr) {
        gpZubbleInfoMgr->AwardUnlockAchievements();
    }
}

// Lets the prize fly from the tapped chest to "DestView" and brings up its name. Both views are
// kept in members, because they stay until CloseReward fades them out and deletes them.
void OZSpinScreen::ShowReward(bool fresh)
{
    const float s = OZView::GetContentScale();
    OZImageButton* chest = GetChest(mTappedChest);
    // The frame runs from -50 to 50 around its origin, so the translation keys place the picture's
    // centre and not its corner. The label below is centred in its container in the same way.
    mpBanner = new OZView(OZRect(-50.0f * s, -50.0f * s, 100.0f * s, 100.0f * s));
    mpBanner->SetName("RewardBanner");
    mpBanner->SetRelativeLayout(false);
    mpBanner->GetOrCreateTransform();
    OZImageView* icon = new OZImageView();
    icon->SetFrame(OZRect(0.0f, 0.0f, 1.0f, 1.0f));
    icon->SetRelativeLayout(true);
    icon->SetContentMode(OZView::AspectFit);
    if (mpPrize != nullptr) {
        icon->SetImageName(mpPrize->GetIconPath());
    }
    mpBanner->AddChild(icon);
    mpRootView->AddChild(mpBanner);
    OZViewAnimation* banner = NewAnimation(mpBanner);
    banner->AddUniformScaleKey(2.0f, 0.0f);
    banner->AddUniformScaleKey(0.9f, 0.2f);
    banner->AddUniformScaleKey(2.8f, 0.444f);
    banner->AddUniformScaleKey(2.6f, 2.5f);
    banner->AddRotationKey(OZAngle(0.0f), 0.0f);
    // One full turn on the way out and one back by 0.888, then a slow tilt to 6 degrees at 2.5,
    // the angle at which the loop in StepRewardButtons begins.
    banner->AddRotationKey(OZAngle(2.0f * kPi), 0.444f);
    banner->AddRotationKey(OZAngle(0.0f), 0.888f);
    banner->AddRotationKey(Degrees(6.0f), 2.5f);
    if (chest != nullptr) {
        const OZRect frame = chest->GetFrame();
        // The flight starts half a chest height above the chest's top edge: a top at 400 and a
        // height of 100 give 350.
        banner->AddTranslationKey(OZVector2(frame.x + frame.width * 0.5f, frame.y - frame.height * 0.5f), 0.0f);
    }
    if (OZView* dest = mpRootView->FindChildByName("DestView")) {
        const OZRect frame = dest->GetFrame();
        banner->AddTranslationKey(OZVector2(frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f), 0.444f);
    }
    banner->Play();
    Schedule(&OZSpinScreen::StepRewardButtons, 2.5f);

    const OZString name = mpPrize != nullptr ? mpPrize->GetName() : OZString();
    // A new prize shows its bare name; a duplicate gets the name set into a localized sentence.
    const OZString text = fresh ? name : OZTextFormat::WithString(OZLocalize("ChestScreen:DupeZubble"), name);
    const OZVector2 centre = ScreenCentre();
    mpLabelContainer = new OZView(OZRect(0.0f, 0.0f, 0.0f, 0.0f));
    mpLabelContainer->SetName("RewardLabel");
    mpLabelContainer->SetRelativeLayout(false);
    mpLabelContainer->GetOrCreateTransform();
    mpLabelContainer->SetAlpha(0.0f);
    OZLabel* label =
        new OZLabel(OZRect(-250.0f * s, -200.0f * s, 500.0f * s, 400.0f * s), text, OZHashKey("Player1Title"));
    label->SetRelativeLayout(false);
    label->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
    label->SetCurveAngle(Degrees(18.0f));
    mpLabelContainer->AddChild(label);
    mpRootView->AddChild(mpLabelContainer);
    OZViewAnimation* container = NewAnimation(mpLabelContainer);
    // The text stays hidden until 0.222, while the banner is in flight, then pops up by 0.333 and
    // drifts on upwards until 2.0.
    container->AddAlphaKey(0.0f, 0.0f);
    container->AddAlphaKey(0.0f, 0.222f);
    container->AddAlphaKey(1.0f, 0.333f);
    container->AddUniformScaleKey(0.0f, 0.0f);
    container->AddUniformScaleKey(0.0f, 0.222f);
    container->AddUniformScaleKey(1.0f, 0.333f);
    container->AddUniformScaleKey(0.95f, 2.0f);
    container->AddTranslationKey(centre + OZVector2(0.0f, 15.0f * s), 0.222f);
    container->AddTranslationKey(centre + OZVector2(0.0f, -180.0f * s), 0.333f);
    container->AddTranslationKey(centre + OZVector2(0.0f, -226.0f * s), 2.0f);
    container->Play();
}

void OZSpinScreen::SetRewardButtons(bool shown)
{
    // "ZubblesInfo" is in the list because the tap faded it out with the lobby buttons; it comes
    // back here to show the count beside the reward.
    for (const char* name : {"ZubblesInfo", "RewardBackButton", "RewardShareButton", "RewardChooseZubbleButton"}) {
        OZView* view = mpRootView->FindChildByName(name);
        FadeStyle(view, shown ? kStyleFadeIn : kStyleFadeOut);
        SetInput(view, shown);
    }
}

void OZSpinScreen::StepRewardButtons(const OZCallbackData* /*data*/)
{
    // A null banner means that the reward has been closed, so its buttons must not appear.
    if (mpBanner == nullptr) {
        return;
    }
    SetRewardButtons(true);
    OZViewAnimation* wobble = NewAnimation(mpBanner);
    wobble->SetLoops(true);
    // The first and last angles are equal, so the loop repeats without a jump.
    wobble->AddRotationKey(Degrees(6.0f), 0.0f);
    wobble->AddRotationKey(Degrees(-6.0f), 2.5f);
    wobble->AddRotationKey(Degrees(6.0f), 5.0f);
    wobble->Play();
}

// Ends the reward for both ways out. It also puts the music state back to timer -1 and no loop,
// from which the next OnUpdate starts the lobby loop again.
void OZSpinScreen::CloseReward()
{
    // Music still pending would start after StopLoop below, and its name would keep the lobby loop
    // from returning.
    if (mpWinMusicStep != nullptr && gpUIScheduler != nullptr && gpUIScheduler->HasTimedCallback(mpWinMusicStep)) {
        gpUIScheduler->RemoveTimedCallback(mpWinMusicStep);
        mSteps.Remove(mpWinMusicStep);
    }
    mpWinMusicStep = nullptr;
    SetRewardButtons(false);
    mLobbyTimer = -1.0f;
    StopLoop();
    for (OZView** view : {&mpBanner, &mpLabelContainer}) {
        if (*view == nullptr) {
            continue;
        }
        // The banner may still be running its endless wobble, so the current animation is detached
        // before the fade takes over. The members are set to null because the view is deleted when
        // the fade ends.
        if (OZViewAnimation* running = (*view)->GetCurrentAnimation()) {
            running->Detach();
        }
        OZViewAnimation* fade = NewAnimation(*view);
        fade->AddAlphaKey(1.0f, 0.0f);
        fade->AddAlphaKey(0.0f, 0.25f);
        fade->PlayThenDeleteView();
        *view = nullptr;
    }
}

// Stays in the game for another round. The prize is already unlocked, so nothing is lost by not
// choosing it.
void OZSpinScreen::OnRewardBack(const OZCallbackData* /*data*/)
{
    CloseReward();
    CloseGatesAndRestart();
}

void OZSpinScreen::OnRewardChoose(const OZCallbackData* /*data*/)
{
    CloseReward();
    // With mApplyWonZubble false the prize is not put on the player; the button then only leaves
    // the screen. The stored choice takes the id, the running level the info itself.
    if (mApplyWonZubble && mpPrize != nullptr) {
        if (gpZubblePlayer != nullptr) {
            gpZubblePlayer->SetZubbleIndex(mpPrize->GetId());
        }
        if (gpLevelMode != nullptr) {
            gpLevelMode->SetPlayerZubble(0, mpPrize);
        }
    }
    if (OZMenuMode* menu = OZMenuMode::GetInstance()) {
        menu->ReturnToPreviousChildMode();
    }
}

void OZSpinScreen::OnRewardShare(const OZCallbackData* /*data*/)
{
    if (mpPrize == nullptr) {
        return;
    }
    mSharePath = gPlatformSettings.mCachesFolder + "_zubbleshare.jpeg";
    // The picture grows with the resolution scale: at a scale of 2 its side is 1024.
    const unsigned side = static_cast<unsigned>(512.0f * gPlatformSettings.mResolutionScale);
    OZRenderTarget* target = new OZRenderTarget();
    target->Init(side, side, OZTextureFormat::RGBA8888, false);
    OZZubbleShare* card = new OZZubbleShare(mpPrize);
    // Replaces the relative frame set in the constructor with one in pixels, because the card is
    // drawn on its own and has no parent to be sized from.
    card->SetFrame(OZRect(0.0f, 0.0f, static_cast<float>(side), static_cast<float>(side)));
    card->SetRelativeLayout(false);
    OZUIDrawMgr::RenderViewToTexture(card, target);
    // A picture left there by an earlier share is of another prize: without a
    // new one the line is shared alone.
    const bool written = target->WriteJPEG(mSharePath, true);
    if (!written) {
        OZLogError("Chest game: the share picture \"%s\" could not be written; the line is shared alone",
                   mSharePath.c_str());
    }
    const OZString text = OZTextFormat::WithString(OZLocalize("ChestScreen:ShareMessage"), mpPrize->GetName()) +
                          OZGetMenuSetting("ShareSuffix", "");
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->Share(text, written ? mSharePath : OZString());
    }
    // The target is needed until the JPEG has been written. The card was never added to a parent,
    // so it has to be deleted here.
    target->Release();
    delete card;
}

void OZSpinScreen::OnBack(const OZCallbackData* /*data*/)
{
    if (OZMenuMode* menu = OZMenuMode::GetInstance()) {
        menu->ReturnToPreviousChildMode();
    }
}

void OZSpinScreen::StepLossRestart(const OZCallbackData* /*data*/)
{
    // Stops the losing build-up. The timer has been at -1 since that began, so the next OnUpdate
    // starts the lobby loop while the doors close.
    StopLoop();
    CloseGatesAndRestart();
}

// Shared by a loss and by the reward's back button. The doors take 1.0 to fall shut, and OpenGates
// is scheduled for that same moment.
void OZSpinScreen::CloseGatesAndRestart()
{
    RefreshZubblesCount();
    SetChestsInput(false);
    const struct {
        const char* name;
        OZVector2 open, closed;
    } doors[] = {{"LeftDoor", mLeftOpen, mLeftClosed}, {"RightDoor", mRightOpen, mRightClosed}};
    for (const auto& door : doors) {
        if (OZView* view = mpRootView->FindChildByName(door.name)) {
            OZViewAnimation* animation = NewAnimation(view, OZEaseCurve::Bounce, OZEaseType::EaseOut);
            animation->AddTranslationKey(door.open, 0.0f);
            animation->AddTranslationKey(door.closed, 1.0f);
            animation->Play();
        }
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlaySound("BossDeath", false, nullptr, false, 0.3f);
    }
    Schedule(&OZSpinScreen::OpenGates, 1.0f);
}

// Opens the tapped chest on a spill of pieces and then shows the prize in the winning chest, which
// on a loss is always a different one.
void OZSpinScreen::StepOpenLosing(const OZCallbackData* /*data*/)
{
    const float s = OZView::GetContentScale();
    if (OZImageButton* chest = GetChest(mTappedChest)) {
        chest->SetImageName("ChestOpen");
    }
    Wobble(mTappedChest);
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("TrunkOpen01");
    }
    for (int i = 0; i < 4; ++i) {
        SpillPiece(mTappedChest);
    }
    ShowMessage(OZLocalize("ChestScreen:TryAgain"));
    if (OZView* spotlight = mpRootView->FindChildByName("SpotlightGroup")) {
        OZViewAnimation* animation = NewAnimation(spotlight);
        animation->AddAlphaKey(0.8f, 0.0f);
        animation->AddAlphaKey(0.8f, 1.5f);
        animation->AddAlphaKey(0.0f, 2.0f);
        animation->Play();
    }
    OZImageButton* winning = GetChest(mWinningChest);
    if (winning == nullptr) {
        return;
    }
    // An empty name gives a view without a picture, which serves below as the container for the
    // layers.
    auto image = [](const OZString& name) {
        OZImageView* view = new OZImageView();
        view->SetFrame(OZRect(0.0f, 0.0f, 1.0f, 1.0f));
        view->SetRelativeLayout(true);
        view->SetContentMode(OZView::AspectFit);
        if (!name.empty()) {
            view->SetImageName(name);
        }
        return view;
    };
    OZImageView* inside = image("");
    inside->SetName("ChestInside");
    OZImageView* prize = image(mpPrize != nullptr ? mpPrize->GetIconPath() : OZString());
    prize->GetOrCreateTransform();
    prize->SetUniformScale(0.6f);
    prize->SetRotation(Degrees(-12.0f));
    prize->SetPosition(OZVector2(5.0f * s, 36.0f * s));
    inside->AddChild(prize);
    inside->AddChild(image("Chest"));
    OZImageView* front = image("ChestFront");
    front->SetName("ChestFront");
    inside->AddChild(front);
    winning->AddChild(inside);
    OZViewAnimation* frontFade = NewAnimation(front);
    // The front layer hides the prize until 1.5 and is gone at 2.0, well before its parent. The
    // parent stays until 5.0, fades to half by 6.0 and is then deleted with the rest of its
    // layers.
    frontFade->AddAlphaKey(1.0f, 0.0f);
    frontFade->AddAlphaKey(1.0f, 1.5f);
    frontFade->AddAlphaKey(0.0f, 2.0f);
    frontFade->PlayThenDeleteView();
    OZViewAnimation* insideFade = NewAnimation(inside);
    insideFade->AddAlphaKey(1.0f, 0.0f);
    insideFade->AddAlphaKey(1.0f, 5.0f);
    insideFade->AddAlphaKey(0.5f, 6.0f);
    insideFade->PlayThenDeleteView();
}

void OZSpinScreen::SpillPiece(int chest)
{
    OZImageButton* source = GetChest(chest);
    if (source == nullptr) {
        return;
    }
    const float s = OZView::GetContentScale();
    OZImageView* view = new OZImageView();
    view->SetName("Piece");
    view->SetRelativeLayout(false);
    view->SetFrame(OZRect(-30.0f * s, -30.0f * s, 60.0f * s, 60.0f * s));
    view->SetContentMode(OZView::AspectFit);
    view->SetImageName(kPieceImages[static_cast<size_t>(Draw()) % (sizeof(kPieceImages) / sizeof(kPieceImages[0]))]);
    view->GetOrCreateTransform();
    const OZRect frame = source->GetFrame();
    // Pieces start at the middle of the chest's top edge; the frame set above is centred on that
    // point.
    view->SetPosition(OZVector2(frame.x + frame.width * 0.5f, frame.y));
    mpRootView->AddChild(view);
    Piece piece;
    piece.mpView = view;
    // Negative y is upwards, so each piece leaps up first, leaning to either side at random, until
    // OnUpdate pulls it down.
    piece.mVelocity = OZVector2(Uniform(-15.0f, 15.0f), -Uniform(10.0f, 20.0f));
    piece.mSpin = -360.0f;
    mPieces.Append(piece);
}

// Needs no member to hold the view, as it deletes itself when the last key ends at 3.0. The text
// appears between 0.222 and 0.333 and holds until 2.5.
void OZSpinScreen::ShowMessage(const OZString& text)
{
    const float s = OZView::GetContentScale();
    const OZVector2 centre = ScreenCentre();
    OZView* container = new OZView(OZRect(0.0f, 0.0f, 0.0f, 0.0f));
    container->SetName("Message");
    container->SetRelativeLayout(false);
    container->GetOrCreateTransform();
    container->SetAlpha(0.0f);
    OZLabel* label =
        new OZLabel(OZRect(-250.0f * s, -200.0f * s, 500.0f * s, 400.0f * s), text, OZHashKey("Player1Title"));
    label->SetRelativeLayout(false);
    label->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
    label->SetCurveAngle(Degrees(10.0f));
    container->AddChild(label);
    mpRootView->AddChild(container);
    OZViewAnimation* animation = NewAnimation(container);
    for (const auto& key : {std::pair<float, float>{0.0f, 0.0f},
                            {0.0f, 0.222f},
                            {1.0f, 0.333f},
                            {1.0f, 1.4f},
                            {1.0f, 2.5f},
                            {0.0f, 3.0f}}) {
        animation->AddAlphaKey(key.first, key.second);
    }
    animation->AddTranslationKey(centre + OZVector2(0.0f, -100.0f * s), 0.0f);
    animation->AddTranslationKey(centre + OZVector2(0.0f, -156.0f * s), 2.0f);
    animation->PlayThenDeleteView();
}

// Runs on each UpdateUI message while the screen listens. Without a frame clock the time step is
// 0, so the timer and the pull on the pieces stand still.
void OZSpinScreen::OnUpdate(const OZCallbackData* /*data*/)
{
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime() : 0.0f;
    // From 0 upwards the timer measures how long the lobby loop has played, which OnChestTapped
    // needs to find the bar; -1 means that it isn't being counted.
    if (mLobbyTimer >= 0.0f) {
        mLobbyTimer += dt;
    } else if (mLoopName.empty() && mLobbyTimer == -1.0f) {
        // No loop plays (a loop counts as playing while it is named, even on a
        // machine without sound, where its id is 0).
        StartLoop("SpinLobby");
        mLobbyTimer = 0.0f;
    }
    for (size_t i = 0; i < mChests.Size() && i < 3; ++i) {
        OZEase<float>& wobble = mWobbles[i];
        if (wobble.mElapsed < wobble.mDuration) {
            const float a = wobble.Update(false);
            // The eased value is the size of the swing and the sine its direction: over 0.3 the
            // sine runs through 15 radians, a little more than two swings.
            mChests[i]->SetRotation(Degrees(a * std::sin(50.0f * wobble.mElapsed)));
        }
    }
    const float s = OZView::GetContentScale();
    // Goes backwards so that erasing a piece doesn't shift those still to be visited.
    for (size_t i = mPieces.Size(); i > 0; --i) {
        Piece& piece = mPieces[i - 1];
        OZVector2 position = piece.mpView->GetPosition();
        // A piece below the floor is deleted with its view, and the loop moves on at once because
        // the reference into the array no longer stands for it.
        if (position.y > kPieceFloor * s) {
            OZView::DeleteTree(piece.mpView);
            mPieces.Erase(i - 1);
            continue;
        }
        // A start of -10 to -20 turns downwards after 0.25 to 0.5, as the pull adds 40 per unit of
        // time.
        piece.mVelocity.y += 40.0f * dt;
        position = position + piece.mVelocity;
        piece.mpView->SetPosition(position);
        piece.mAngle += piece.mSpin * dt;
        piece.mpView->SetRotation(Degrees(piece.mAngle));
    }
}
