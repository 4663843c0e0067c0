/*
 * Sets up a two-player game and lets the players pick its level. The screens do not pass choices
 * to each other directly: a picker stores an id in the player profile and a message goes out, and
 * the set-up screen's listeners then read the profile again and redraw. OnPlay reads the saved
 * level the same way, hands it to the level mode and switches the game to that mode. In the level
 * list, each OZMPLevelButton wraps a content view and a button control, and decides from the medal
 * count whether its level can be picked.
 */
#include "Game/Menus/OZHeadToHeadScreen.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Render/OZMaterial.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZZubbleSelectScreen.h"

namespace {

constexpr unsigned char kLockedGrey = 168;
constexpr unsigned char kLockedBackground = 190;

// A null zubble leaves the icon and label as they were. Passing false for mirror does not undo an
// earlier flip, it just sets none, so each icon has to be used with the same value throughout.
void ShowZubble(OZImageView* icon, OZLabel* label, const OZZubbleInfo* zubble, bool mirror)
{
    if (zubble == nullptr) {
        return;
    }
    if (icon != nullptr) {
        icon->SetImageName(zubble->GetIconPath());
        if (mirror) {
            icon->SetFlip(-1.0f, 1.0f);
        }
    }
    if (label != nullptr) {
        label->SetText(zubble->GetName());
    }
}

} // namespace

// The set-up.

OZHeadToHeadScreen::OZHeadToHeadScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "HeadToHead";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
    // Registration happens before the view tree is loaded, so a message can arrive while the icon
    // and label pointers are still null. The refresh methods therefore check each pointer.
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::PlayerZubbleChanged(),
                                  OZMakeCallback(this, &OZHeadToHeadScreen::RefreshPlayers));
        gpMessageMgr->AddListener(OZGameMsg::MPLevelChanged(), OZMakeCallback(this, &OZHeadToHeadScreen::RefreshLevel));
    }
}

OZHeadToHeadScreen::~OZHeadToHeadScreen()
{
    // The registered callbacks point to this screen. Left in place, they would be run on a
    // destroyed object by the next message.
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::PlayerZubbleChanged(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::MPLevelChanged(), this);
    }
}

OZLevelInfo* OZHeadToHeadScreen::GetChosenLevel()
{
    // Without a player the id 10001 is used, and it goes through the same lookup and null check as
    // a saved one.
    const int id = gpZubblePlayer != nullptr ? gpZubblePlayer->GetMPLevelIndex() : 10001;
    OZLevelInfo* level =
        gpLevelInfoMgr != nullptr ? static_cast<OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(id)) : nullptr;
    if (level == nullptr) {
        // The id is part of the log key, so each different unknown id gets its own line while
        // repeated lookups of the same one stay quiet.
        OZLogOnce(OZLogLevel::Warning, "HeadToHead:level:" + std::to_string(id),
                  "Head to head: the saved level %d is no level record", id);
    }
    return level;
}

void OZHeadToHeadScreen::ViewDidLoad()
{
    mpP1Icon = OZFindMenuView<OZImageView>(mpRootView, "P1Icon");
    mpP2Icon = OZFindMenuView<OZImageView>(mpRootView, "P2Icon");
    mpLevelIcon = OZFindMenuView<OZImageView>(mpRootView, "LevelIcon");
    mpLevelLabel = OZFindMenuView<OZLabel>(mpRootView, "LevelLabel");
    mpP1Label = OZFindMenuView<OZLabel>(mpRootView, "P1Label");
    mpP2Label = OZFindMenuView<OZLabel>(mpRootView, "P2Label");
    if (mpP2Icon != nullptr) {
        mpP2Icon->SetFlip(-1.0f, 1.0f);
    }
    // Only the names are filled in here. The zubble images come from RefreshPlayers, once
    // "PlayerZubbleChanged" arrives.
    if (const OZZubbleInfo* p1 = OZGetPlayerZubbleInfo(0)) {
        if (mpP1Label != nullptr) {
            mpP1Label->SetText(p1->GetName());
        }
    }
    if (const OZZubbleInfo* p2 = OZGetPlayerZubbleInfo(1)) {
        if (mpP2Label != nullptr) {
            mpP2Label->SetText(p2->GetName());
        }
    }
    OZWireMenuClick(mpRootView, "BackButton", OZMakeCallback(this, &OZHeadToHeadScreen::OnBack));
    OZWireMenuClick(mpRootView, "PlayButton", OZMakeCallback(this, &OZHeadToHeadScreen::OnPlay));
    OZWireMenuClick(mpRootView, "LevelButton", OZMakeCallback(this, &OZHeadToHeadScreen::OnLevel));
    OZWireMenuClick(mpRootView, "P1ZubbleButton", OZMakeCallback(this, &OZHeadToHeadScreen::OnP1Zubble));
    OZWireMenuClick(mpRootView, "P2ZubbleButton", OZMakeCallback(this, &OZHeadToHeadScreen::OnP2Zubble));
    // Called directly, since no level message is sent on opening. The handler ignores its
    // argument, so null is fine.
    RefreshLevel(nullptr);
}

void OZHeadToHeadScreen::WillPresent(OZView* parent)
{
    OZScreenController::WillPresent(parent);
    if (gpZubblePlayer == nullptr || gpZubbleInfoMgr == nullptr || gpLevelMode == nullptr) {
        return;
    }
    for (unsigned player = 0; player < 2; ++player) {
        const int id = gpZubblePlayer->GetPlayerZubbleIndex(static_cast<int>(player));
        const OZZubbleInfo* zubble = static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(id));
        // A saved id without a record is replaced by record 0 for the level mode only. The saved
        // index is not rewritten, so the same fallback happens at the next presentation.
        if (zubble == nullptr) {
            OZLogOnce(OZLogLevel::Warning, "HeadToHead:zubble:" + std::to_string(id),
                      "Head to head: the saved zubble %d is no zubble record; the first one plays", id);
            zubble = static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(0));
        }
        gpLevelMode->SetPlayerZubble(player, zubble);
    }
}

void OZHeadToHeadScreen::RefreshPlayers(const OZCallbackData* /*data*/)
{
    ShowZubble(mpP1Icon, mpP1Label, OZGetPlayerZubbleInfo(0), false);
    ShowZubble(mpP2Icon, mpP2Label, OZGetPlayerZubbleInfo(1), true);
}

void OZHeadToHeadScreen::RefreshLevel(const OZCallbackData* /*data*/)
{
    const OZLevelInfo* level = GetChosenLevel();
    // With an unknown level the label and the preview keep what they showed before.
    if (level == nullptr) {
        return;
    }
    if (mpLevelLabel != nullptr) {
        mpLevelLabel->SetText(level->GetLocalizedName());
    }
    if (mpLevelIcon != nullptr) {
        mpLevelIcon->SetImageName(level->GetPreviewTextureName());
    }
}

void OZHeadToHeadScreen::OnPlay(const OZCallbackData* /*data*/)
{
    // Everything after Dismiss uses globals and the static GetChosenLevel, never a member, because
    // this screen deletes itself. If the level or a manager is missing, the set-up still closes
    // but no game starts.
    Dismiss(nullptr);
    OZLevelInfo* level = GetChosenLevel();
    if (level == nullptr || gpLevelMode == nullptr || gpGame == nullptr) {
        return;
    }
    // The level goes in before the mode switch, so the level mode already has it when it is
    // entered.
    gpLevelMode->SetLevel(level);
    gpGame->SetGameMode(OZLevelMode::kModeId);
}

void OZHeadToHeadScreen::OnBack(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}

void OZHeadToHeadScreen::OnLevel(const OZCallbackData* /*data*/)
{
    (new OZMPLevelScreen())->Show();
}

// The first argument is the player index counted from 0, so player 1 passes 0 and player 2 passes
// 1.
void OZHeadToHeadScreen::OnP1Zubble(const OZCallbackData* /*data*/)
{
    (new OZZubbleSelectScreen(0, false, this))->Show();
}

void OZHeadToHeadScreen::OnP2Zubble(const OZCallbackData* /*data*/)
{
    (new OZZubbleSelectScreen(1, false, this))->Show();
}

// The level list.

OZMPLevelScreen::OZMPLevelScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "MPLevelSelect";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
    // Without a world manager the list stays empty: no cell receives a level, but the close button
    // is still wired.
    if (gpWorldMgr != nullptr) {
        mLevels = gpWorldMgr->GetMultiplayerLevels();
    }
}

void OZMPLevelScreen::ViewDidLoad()
{
    for (size_t i = 0; i < mLevels.Size(); ++i) {
        OZString name;
        // Cell names count from 1 while the array counts from 0, so mLevels[0] goes to "Cell1" and
        // mLevels[3] to "Cell4".
        name.Format("Cell%d", static_cast<int>(i + 1));
        OZMPLevelButton* cell = OZFindMenuView<OZMPLevelButton>(mpRootView, name.c_str());
        if (cell == nullptr) {
            OZLogOnce(OZLogLevel::Warning, "MPLevelSelect:" + name,
                      "Multiplayer levels: the view info has no %s; the level %d is not offered", name.c_str(),
                      mLevels[i]->GetId());
            continue;
        }
        cell->SetLevel(mLevels[i], OZMakeCallback(this, &OZMPLevelScreen::OnLevelPicked));
    }
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZMPLevelScreen::OnClose)),
                     "DrawerClose");
}

void OZMPLevelScreen::OnLevelPicked(const OZCallbackData* data)
{
    // The sender is the inner button control, not the cell. The cell is its direct parent, as
    // Build adds the control with AddChild; putting another view between them would make the cast
    // return null and the tap would be ignored.
    const OZView* control = data != nullptr ? static_cast<const OZView*>(data->mpSender) : nullptr;
    const OZMPLevelButton* button =
        control != nullptr ? dynamic_cast<const OZMPLevelButton*>(control->GetParent()) : nullptr;
    if (button == nullptr || button->GetLevel() == nullptr) {
        return;
    }
    // The id is stored before the message is posted, because RefreshLevel takes the level from the
    // profile and not from the message. Posting first could redraw the old level.
    if (gpZubblePlayer != nullptr) {
        gpZubblePlayer->SetMPLevelIndex(button->GetLevel()->GetId());
    }
    Dismiss(nullptr);
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::MPLevelChanged());
    }
}

void OZMPLevelScreen::OnClose(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}

// The level button.

OZMPLevelButton::OZMPLevelButton() = default;

OZMPLevelButton::OZMPLevelButton(const OZMPLevelButton& other) : OZView(other), mLocked(other.mLocked)
{
    // The base copy brings its own children, so the pointers must be looked up in this tree;
    // copying those of the other button would tie this one to foreign views. The first button
    // control among the direct children is taken. The level record is not owned, so both buttons
    // can share it.
    for (OZView* child : GetChildren()) {
        if (mpControl == nullptr) {
            mpControl = dynamic_cast<OZButtonControl*>(child);
        }
    }
    mpContentView = FindChildByName("MPLevelContent");
    mpLevel = other.mpLevel;
}

void OZMPLevelButton::DidLoadFromInfo()
{
    Build();
}

void OZMPLevelButton::Build()
{
    // A non-null control marks the cell as built. Both DidLoadFromInfo and SetLevel call Build,
    // and without this check the second call would add another content view and control.
    if (mpControl != nullptr) {
        return;
    }
    mpContentView = gpViewMgr != nullptr ? gpViewMgr->CreateView("MPLevelCell") : nullptr;
    if (mpContentView != nullptr) {
        // The copy constructor finds the content by this name, so the two strings must stay the
        // same.
        mpContentView->SetName("MPLevelContent");
        mpContentView->SetPivotMode(PivotCenter);
        mpContentView->GetOrCreateTransform();
        AddChild(mpContentView);
    }
    // The unit rectangle is relative to the parent, so the control spans the whole cell at any
    // size and takes its taps.
    mpControl = new OZButtonControl(OZRect(0.0f, 0.0f, 1.0f, 1.0f), OZStyleName::None());
    mpControl->SetRelativeLayout(true);
    mpControl->AddEventCallback(OZMakeCallback(this, &OZMPLevelButton::OnStateChanged), OZControlEvent::StateChanged);
    AddChild(mpControl);
}

void OZMPLevelButton::SetLevel(OZLevelInfo* level, OZCallback* picked)
{
    Build();
    mpLevel = level;
    // The callback is attached even when the level is null or the content is missing.
    // OnLevelPicked copes with that by ignoring a button without a level.
    if (picked != nullptr) {
        mpControl->AddEventCallback(picked, OZControlEvent::TouchUpInside);
    }
    if (level == nullptr || mpContentView == nullptr) {
        return;
    }
    const int total = OZCountBoneMedals();
    OZImageView* icon = OZFindMenuView<OZImageView>(mpContentView, "Icon");
    if (icon != nullptr) {
        icon->SetImageName(level->GetPreviewTextureName());
    }
    OZLabel* lockedLabel = OZFindMenuView<OZLabel>(mpContentView, "LockedLabel");
    OZView* lockedImage = mpContentView->FindChildByName("LockedImage");
    OZLabel* title = OZFindMenuView<OZLabel>(mpContentView, "Title");
    // Reaching the requirement exactly is enough: with 12 required, 11 medals lock the level and
    // 12 open it.
    mLocked = total < level->GetBoneMedalRequirement();
    if (mLocked) {
        SetEnabled(false);
        if (lockedLabel != nullptr) {
            OZString text;
            // The label shows the full requirement, not what is still missing: 12 required with 11
            // earned reads "x12".
            text.Format("x%d", level->GetBoneMedalRequirement());
            lockedLabel->SetText(text);
        }
        if (title != nullptr) {
            title->SetHidden(true);
        }
        if (icon != nullptr) {
            // The preview as a flat grey shape.
            icon->AcquireDrawState();
            if (OZMaterial* material = icon->GetMaterial()) {
                material->GetRenderStates().SetPixelShader("SolidColor");
                material->GetRenderStates().SetGlobalColorBytes(kLockedGrey, kLockedGrey, kLockedGrey, 255);
            }
        }
        if (OZView* background = mpContentView->FindChildByName("BG")) {
            background->SetProperty(OZViewKey::BackgroundColor(),
                                    OZColor(kLockedBackground, kLockedBackground, kLockedBackground, 255));
        }
        return;
    }
    SetEnabled(true);
    // The lock image and label are hidden only on this path; a locked cell returns above and keeps
    // both on view.
    for (OZView* view : {lockedImage, static_cast<OZView*>(lockedLabel)}) {
        if (view != nullptr) {
            view->SetHidden(true);
        }
    }
    if (title != nullptr) {
        title->SetText(level->GetLocalizedName());
    }
}

void OZMPLevelButton::OnStateChanged(const OZCallbackData* /*data*/)
{
    if (mpContentView == nullptr) {
        return;
    }
    // A running scale animation is detached first, so that a quick press and release do not leave
    // two animations driving the same scale.
    if (OZViewAnimation* running = mpContentView->GetCurrentAnimation()) {
        running->Detach();
    }
    const bool pressed = mpControl->GetState() == OZControl::Pressed;
    // A change between two unpressed states at full size needs no animation. A release partway
    // through the shrink, say at 0.97, passes this check and is animated back to 1.
    if (!pressed && mpContentView->GetScale().x == 1.0f) {
        return;
    }
    OZViewAnimation* animation = new OZViewAnimation(mpContentView, OZHashKey::Null);
    animation->SetEase(OZEaseCurve::Exponential, OZEaseType::EaseOut);
    // Pressing shrinks the content to 95 percent and releasing returns it to full size. Only the
    // content view is scaled, so the control's touch area stays the same.
    animation->AddUniformScaleKey(pressed ? 0.95f : 1.0f, 0.6f);
    animation->Play();
}
