/*
 * Drives the screen that precedes play: it binds the controls of its layout, opens the difficulty
 * and zubble screens, and hands over to the level mode when the player begins. ViewDidLoad looks
 * the controls up by name, and one that is missing stays null and is skipped. Between DidPresent
 * and DidDismiss the screen listens for DifficultyChanged, which restarts the whole game mode
 * instead of refreshing the controls in place. mListening keeps adding and removing that listener
 * in step.
 */
#include "Game/Play/OZLevelPreview.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLabel.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuScreens.h"

namespace {

const char* const kViewInfoName = "LevelPreview";
constexpr int kIrisWipe = 2;
/// Alpha of a difficulty zubble above the current difficulty.
constexpr float kDimmedAlpha = 0.2f;

} // namespace

OZLevelPreview::OZLevelPreview() : OZScreenController(OZString(), OZStyleName::None())
{
    // A two-player level shows only the countdown: the plain root of LoadView.
    if (gpLevelMode == nullptr || !gpLevelMode->IsMultiplayerLevel()) {
        mViewInfoName = kViewInfoName;
    }
}

OZLevelPreview::~OZLevelPreview()
{
    // Covers destruction without a dismissal: the listener's callback is bound to this object and
    // must not outlive it.
    StopListening();
}

OZILevelPreview* OZLevelPreview::Make()
{
    return new OZLevelPreview();
}

void OZLevelPreview::ViewDidLoad()
{
    OZScreenController::ViewDidLoad();
    OZView* root = mpRootView;
    if (root == nullptr) {
        return;
    }
    mpReport = dynamic_cast<OZCollectionReport*>(root->FindChildByName("Report"));
    mpBeginButton = dynamic_cast<OZButtonControl*>(root->FindChildByName("BeginButton"));
    if (mpReport != nullptr) {
        if (OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr) {
            mpReport->ShowLevel(level, false);
        }
        // The card takes touches as well: it shares OnBegin with the begin button, so a tap on
        // either starts play.
        mpReport->SetEnabled(true);
        mpReport->AddEventCallback(OZMakeCallback(this, &OZLevelPreview::OnBegin), OZControlEvent::TouchUpInside);
    }
    if (mpBeginButton != nullptr) {
        mpBeginButton->AddEventCallback(OZMakeCallback(this, &OZLevelPreview::OnBegin), OZControlEvent::TouchUpInside);
    }
    mpDifficultyButton = dynamic_cast<OZButtonControl*>(root->FindChildByName("DifficultyButton"));
    if (mpDifficultyButton != nullptr) {
        mpDifficultyButton->AddEventCallback(OZMakeCallback(this, &OZLevelPreview::OnDifficultyButton),
                                             OZControlEvent::TouchUpInside);
    }
    // Must follow the binding of mpDifficultyButton, because ShowDifficulty returns at once while
    // that pointer is null.
    ShowDifficulty();
    if (OZControl* zubble = dynamic_cast<OZControl*>(root->FindChildByName("ZubbleButton"))) {
        zubble->AddEventCallback(OZMakeCallback(this, &OZLevelPreview::OnZubbleButton), OZControlEvent::TouchUpInside);
    }
}

// With no zubble player the difficulty counts as 0, which dims both zubbles and gives the title
// "NONE". For 2, Zubble2 is fully opaque, Zubble3 has alpha 0.2 and the title is kNames[1],
// "NORMAL". The range check on the title keeps d - 1 inside the three names.
void OZLevelPreview::ShowDifficulty()
{
    if (mpDifficultyButton == nullptr) {
        return;
    }
    const int d = gpZubblePlayer != nullptr ? gpZubblePlayer->GetDifficulty() : 0;
    if (OZView* zubble2 = mpDifficultyButton->FindChildByName("Zubble2")) {
        zubble2->SetAlpha(d < 2 ? kDimmedAlpha : 1.0f);
    }
    if (OZView* zubble3 = mpDifficultyButton->FindChildByName("Zubble3")) {
        zubble3->SetAlpha(d < 3 ? kDimmedAlpha : 1.0f);
    }
    if (OZLabel* title = dynamic_cast<OZLabel*>(mpDifficultyButton->FindChildByName("Title"))) {
        static const char* const kNames[] = {"CASUAL", "NORMAL", "HARDCORE"};
        title->SetText(d >= 1 && d <= 3 ? OZLocalize(kNames[d - 1]) : OZString("NONE"));
    }
}

void OZLevelPreview::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    if (mpReport != nullptr) {
        mpReport->StartPlayPulse();
    }
    // The flag stops a second presentation from adding the same listener twice.
    if (gpMessageMgr != nullptr && !mListening) {
        gpMessageMgr->AddListener(OZGameMsg::DifficultyChanged(),
                                  OZMakeCallback(this, &OZLevelPreview::OnDifficultyChanged));
        mListening = true;
    }
}

void OZLevelPreview::DidDismiss()
{
    OZScreenController::DidDismiss();
    StopListening();
}

// Can be called repeatedly: after the first call mListening is false, so the destructor may follow
// DidDismiss without removing anything again.
void OZLevelPreview::StopListening()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::DifficultyChanged(), this);
    }
    mListening = false;
}

void OZLevelPreview::OnBegin(const OZCallbackData* /*data*/)
{
    if (gpLevelMode != nullptr) {
        gpLevelMode->SetChildMode(OZLevelMode::Play);
    }
}

void OZLevelPreview::OnDifficultyButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZDifficultyScreen");
}

void OZLevelPreview::OnZubbleButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZZubbleSelectScreen");
}

void OZLevelPreview::OnDifficultyChanged(const OZCallbackData* /*data*/)
{
    // The wipe and the preview flag are set before the restart, so both are in place when the mode
    // is left and entered again.
    SetDismissWipe(kIrisWipe);
    if (gpLevelMode != nullptr) {
        gpLevelMode->SetShowPreview(true);
    }
    if (gpGame != nullptr) {
        gpGame->RestartGameMode();
    }
}

void OZLevelPreview::ShowCountdownLabel(int number)
{
    mShownNumber = number;
    OZLevelPreviewMode::AddCountdownLabel(mpRootView, number);
}
