/*
 * Shows the zubbles in a four-column table and passes the picked one on to the player record and
 * the level mode. The screen's constructor unlocks and sorts the records, ViewDidLoad builds the
 * table with the screen as its delegate, and the table then asks CellForIndex for its cells. A
 * cell remembers the zubble it was given, and CellSelected reads the choice back from the cell,
 * not from an index. StartChestGame is the other way out: it switches at once when the menus are
 * active, and otherwise waits until a wipe covers the screen.
 */
#include "Game/Menus/OZZubbleSelectScreen.h"

#include "Code/App/OZAnalytics.h"
#include "Code/App/OZGame.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZImageRequestView.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZHeadToHeadScreen.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZSpinScreen.h"
#include "Game/Menus/OZZubbleUnlockDialog.h"

const OZColor OZZubbleSelectScreen::kWhite(255, 255, 255, 255);
const OZColor OZZubbleSelectScreen::kGold(183, 166, 100, 255);
const OZColor OZZubbleSelectScreen::kBlue(33, 66, 255, 255);
const OZColor OZZubbleSelectScreen::kRed(255, 33, 36, 255);

namespace {

constexpr int kIrisWipe = 2;

// Sort key of the table. The value starts at 0 so that the result is defined even if GetValue
// writes nothing.
int DisplayIndex(const OZZubbleInfo* zubble)
{
    int index = 0;
    zubble->GetValue(index, "DisplayIndex");
    return index;
}

} // namespace

// The cell.

OZZubbleSelectCell::OZZubbleSelectCell() : OZTableCell("Default")
{
    // The content stays null without a view manager. SetZubble and OnStateChanged then return
    // early, so such a cell never holds a zubble and CellSelected ignores it.
    mpZubbleContent = gpViewMgr != nullptr ? gpViewMgr->CreateView("ZubbleSelectCell") : nullptr;
    if (mpZubbleContent != nullptr) {
        // OnStateChanged scales this view; the centred pivot makes it shrink towards its middle
        // instead of a corner.
        mpZubbleContent->SetPivotMode(PivotCenter);
        mpZubbleContent->GetOrCreateTransform();
        AddChild(mpZubbleContent);
    }
    // In relative layout the rectangle from 0 to 1 spans the whole cell, whatever size CellSize
    // gives.
    mpCellButton = new OZButtonControl(OZRect(0.0f, 0.0f, 1.0f, 1.0f), OZStyleName::None());
    mpCellButton->SetRelativeLayout(true);
    mpCellButton->AddEventCallback(OZMakeCallback(this, &OZZubbleSelectCell::OnStateChanged),
                                   OZControlEvent::StateChanged);
    AddChild(mpCellButton);
    SetButton(mpCellButton);
    // Held for the cell's life: the new texture's own release is queued for the end of the update.
    mpLockedTexture = OZTexture::CreateWithName("UI/LockedZubble");
    if (mpLockedTexture != nullptr) {
        mpLockedTexture->Retain();
    }
}

OZZubbleSelectCell::~OZZubbleSelectCell()
{
    if (mpLockedTexture != nullptr) {
        mpLockedTexture->Release();
    }
}

// Cells are reused, so visibility, icon colour and alpha are set for both the locked and the
// unlocked case; nothing may be left over from the zubble shown before.
void OZZubbleSelectCell::SetZubble(const OZZubbleInfo* zubble, bool otherPlayers, const OZColor& color, bool mirror)
{
    if (zubble == mpZubble || zubble == nullptr || mpZubbleContent == nullptr) {
        return;
    }
    mpZubble = zubble;
    OZView* background = mpZubbleContent->FindChildByName("BG");
    OZLabel* lockedLabel = OZFindMenuView<OZLabel>(mpZubbleContent, "LockedLabel");
    OZLabel* lockedLevelLabel = OZFindMenuView<OZLabel>(mpZubbleContent, "LockedLevelLabel");
    OZView* lockedImage = mpZubbleContent->FindChildByName("LockedImage");
    OZImageRequestView* icon = OZFindMenuView<OZImageRequestView>(mpZubbleContent, "Icon");
    if (icon != nullptr) {
        // Added back last, so that it draws above the rest.
        icon->RemoveFromParent();
    }
    if (OZLabel* name = OZFindMenuView<OZLabel>(mpZubbleContent, "ZubbleName")) {
        name->SetText(zubble->GetName());
    }
    const bool locked = zubble->IsLocked();
    // Starts from all three lock views shown or all hidden. The branches below then hide those
    // that the kind of requirement doesn't use.
    for (OZView* view : {lockedImage, static_cast<OZView*>(lockedLabel), static_cast<OZView*>(lockedLevelLabel)}) {
        if (view != nullptr) {
            view->SetHidden(!locked);
        }
    }
    if (icon != nullptr) {
        icon->SetImageName(zubble->GetIconPath());
        icon->SetColor(locked ? OZColor(0, 0, 0, 255) : OZColor(255, 255, 255, 255));
    }
    if (locked) {
        // A stamp count wins over a level. With a count of 3 the lock image and "x3" stay visible
        // and the level label is hidden.
        if (zubble->GetUnlockCount() >= 1) {
            if (lockedLabel != nullptr) {
                OZString text;
                text.Format("x%d", zubble->GetUnlockCount());
                lockedLabel->SetText(text);
            }
            if (lockedLevelLabel != nullptr) {
                lockedLevelLabel->SetHidden(true);
            }
        } else if (zubble->GetUnlockLevel() != -1) {
            // An unlock level of -1 means that no level is required. Otherwise the level's number
            // label fills the "%s", so a label of 12 gives 12 there, and a level that can't be
            // found gives "?".
            const OZLevelInfo* level =
                gpLevelInfoMgr != nullptr
                    ? static_cast<const OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(zubble->GetUnlockLevel()))
                    : nullptr;
            if (lockedLevelLabel != nullptr) {
                lockedLevelLabel->SetText(
                    OZTextFormat::WithString(OZLocalize("BEAT %s"), level != nullptr ? level->GetNumberLabel() : "?"));
            }
            for (OZView* view : {lockedImage, static_cast<OZView*>(lockedLabel)}) {
                if (view != nullptr) {
                    view->SetHidden(true);
                }
            }
        } else {
            // Neither stamps nor a level unlock this zubble, so no requirement is shown and only
            // the blackened icon marks it as locked.
            for (OZView* view :
                 {lockedImage, static_cast<OZView*>(lockedLabel), static_cast<OZView*>(lockedLevelLabel)}) {
                if (view != nullptr) {
                    view->SetHidden(true);
                }
            }
        }
    }
    if (icon != nullptr) {
        // The flip is never undone on reuse. That works because the mirror flag depends on two
        // members set once in the screen's constructor, so it is the same for every cell of a
        // table.
        if (mirror && icon->GetImageView() != nullptr) {
            icon->GetImageView()->SetFlip(-1.0f, 1.0f);
        }
        // Counterpart of the RemoveFromParent above. A return added between the two would leave
        // the cell without its icon.
        mpZubbleContent->AddChild(icon);
        icon->SetAlpha(otherPlayers ? 0.5f : 1.0f);
    }
    if (background != nullptr) {
        background->SetAlpha(otherPlayers ? 0.5f : 1.0f);
        background->SetProperty(OZViewKey::BackgroundColor(), color);
    }
    mpCellButton->SetEnabled(!locked && !otherPlayers);
}

void OZZubbleSelectCell::OnStateChanged(const OZCallbackData* /*data*/)
{
    if (mpZubbleContent == nullptr) {
        return;
    }
    // A quick press and release can overlap; the old animation is detached so that two of them
    // don't drive the same scale.
    if (OZViewAnimation* running = mpZubbleContent->GetCurrentAnimation()) {
        running->Detach();
    }
    const bool pressed = mpCellButton->GetState() == OZControl::Pressed;
    // A change that isn't a press needs an animation only if an earlier press left the content
    // shrunk. At exactly full scale there is nothing to restore.
    if (!pressed && mpZubbleContent->GetScale().x == 1.0f) {
        return;
    }
    OZViewAnimation* animation = new OZViewAnimation(mpZubbleContent, OZHashKey::Null);
    animation->SetEase(OZEaseCurve::Exponential, OZEaseType::EaseOut);
    animation->AddUniformScaleKey(pressed ? 0.95f : 1.0f, 0.6f);
    animation->Play();
}

// The screen.

OZZubbleSelectScreen::OZZubbleSelectScreen(int playerIndex, bool singlePlayer, OZHeadToHeadScreen* headToHead)
    : OZScreenController("", OZStyleName::Default()), mPlayerIndex(playerIndex == 1 ? 1 : 0),
      mSinglePlayer(singlePlayer), mpHeadToHeadScreen(headToHead)
{
    mViewInfoName = "ZubbleSelect";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
    if (gpZubbleInfoMgr != nullptr) {
        // Must come before the table builds its cells: SetZubble reads IsLocked once, so a zubble
        // unlocked later would still be drawn as locked.
        gpZubbleInfoMgr->UnlockEarned(false);
        mZubbles = gpZubbleInfoMgr->GetInfos();
    }
    // The sorted order is the table order, since CellForIndex uses the cell index directly as an
    // index into this array.
    mZubbles.Sort([](const OZZubbleInfo* a, const OZZubbleInfo* b) { return DisplayIndex(a) < DisplayIndex(b); });
}

OZZubbleSelectScreen::~OZZubbleSelectScreen()
{
    // The table calls back into this screen through the delegate pointer, so the link is cut
    // before the screen goes. The table hangs in the root view's tree and is touched only while
    // that tree is there.
    if (mpTable != nullptr && mpRootView != nullptr) {
        mpTable->SetDelegate(nullptr);
    }
}

void OZZubbleSelectScreen::ViewDidLoad()
{
    mpTable = new OZTableView(OZRect(0.0f, 0.0f, 1.0f, 1.0f), false);
    mpTable->SetRelativeLayout(true);
    mpTable->SetName("ZubbleTable");
    mpTable->SetDelegate(this);
    if (OZView* holder = mpRootView->FindChildByName("Table")) {
        holder->AddChild(mpTable);
    } else {
        // The table is still given a parent here, so mpTable stays a view in the tree for the
        // other methods, but it is hidden because its place in the layout is unknown.
        OZLogError("Character select: the view info has no \"Table\"; the zubbles are not shown");
        mpRootView->AddChild(mpTable);
        mpTable->SetHidden(true);
    }
    if (OZLabel* title = OZFindMenuView<OZLabel>(mpRootView, "Title")) {
        // The player index counts from 0 and the title from 1, so index 1 is shown as player 2.
        title->SetText(mSinglePlayer ? OZLocalize("SingleZubbleSelectTitle")
                                     : OZTextFormat::WithInt(OZLocalize("P%dZubbleSelectTitle"), mPlayerIndex + 1));
        title->SetStyleName(OZHashKey(mPlayerIndex == 1 ? "Player2Title" : "Player1Title"));
    }
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZZubbleSelectScreen::OnClose)),
                     "DrawerClose");
    // Wired before it is hidden: nothing shows it, but the flow is there.
    if (OZControl* spin =
            OZWireMenuClick(mpRootView, "SpinButton", OZMakeCallback(this, &OZZubbleSelectScreen::OnSpin))) {
        spin->SetHidden(true);
    }
}

int OZZubbleSelectScreen::NumberOfRows()
{
    // Rounds up to whole rows of four: 8 zubbles give (8 + 3) / 4 = 2 rows, 9 give 3, and none
    // give 0.
    return static_cast<int>((mZubbles.Size() + 3) / 4);
}

OZSize OZZubbleSelectScreen::CellSize(OZTableIndex* /*index*/)
{
    // Square cells, four to the table's width: a table 800 wide gets cells of 200 by 200.
    const float side = mpTable != nullptr ? mpTable->GetFrame().width / 4.0f : 0.0f;
    return OZSize(side, side);
}

OZTableCell* OZZubbleSelectScreen::CellForIndex(OZTableIndex* index)
{
    // The reuse name must match the "Default" that the cell's constructor passes to OZTableCell,
    // or no cell would be found for reuse.
    OZZubbleSelectCell* cell =
        mpTable != nullptr ? dynamic_cast<OZZubbleSelectCell*>(mpTable->DequeueReusableCell("Default")) : nullptr;
    if (cell == nullptr) {
        cell = new OZZubbleSelectCell();
    }
    const int i = index != nullptr ? index->mIndex : -1;
    // The last row may have places past the end of the array. With 9 zubbles, 3 rows make 12
    // places, and indexes 9 to 11 get hidden cells.
    if (i < 0 || static_cast<size_t>(i) >= mZubbles.Size()) {
        cell->SetHidden(true);
        return cell;
    }
    // A reused cell may have been hidden as one of those empty places.
    cell->SetHidden(false);
    const OZZubbleInfo* zubble = mZubbles[static_cast<size_t>(i)];
    OZColor color = kWhite;
    bool other = false;
    if (mSinglePlayer) {
        if (zubble == OZGetPlayerZubbleInfo(static_cast<unsigned>(mPlayerIndex))) {
            color = kGold;
        }
    } else {
        const OZZubbleInfo* own = OZGetPlayerZubbleInfo(static_cast<unsigned>(mPlayerIndex));
        // The constructor reduces the index to 0 or 1, so the subtraction always names the other
        // player.
        const OZZubbleInfo* theirs = OZGetPlayerZubbleInfo(static_cast<unsigned>(1 - mPlayerIndex));
        // The player's own zubble is tested first. If both players have the same one, it gets the
        // player's own colour and isn't marked as the other's.
        if (zubble == own) {
            color = mPlayerIndex == 0 ? kBlue : kRed;
        } else if (zubble == theirs) {
            color = mPlayerIndex == 0 ? kRed : kBlue;
            other = true;
        }
    }
    cell->SetZubble(zubble, other, color, !mSinglePlayer && mPlayerIndex == 1);
    return cell;
}

void OZZubbleSelectScreen::CellSelected(OZTableCell* cell, const OZInputEvent* /*event*/)
{
    const OZZubbleSelectCell* zubbleCell = dynamic_cast<OZZubbleSelectCell*>(cell);
    const OZZubbleInfo* zubble = zubbleCell != nullptr ? zubbleCell->GetZubble() : nullptr;
    if (zubble == nullptr) {
        return;
    }
    if (zubble->IsLocked()) {
        // Locked cells are disabled; should one be selected, it tells what unlocks it.
        (new OZZubbleUnlockDialog(zubble, this))->Show();
        // The screen stays open under the dialog, which keeps a pointer to it for the way to the
        // chest game.
        return;
    }
    if (gpZubblePlayer != nullptr) {
        if (mSinglePlayer) {
            // The record's id is stored, not its place in the sorted table, so the choice doesn't
            // depend on "DisplayIndex".
            gpZubblePlayer->SetZubbleIndex(zubble->GetId());
            if (gpAnalytics != nullptr) {
                OZKeyValueDict parameters;
                parameters.SetValue(OZHashKey("Name"), zubble->GetName());
                gpAnalytics->LogEvent("SetZubble", &parameters);
            }
        } else {
            gpZubblePlayer->SetPlayerZubbleIndex(mPlayerIndex, zubble->GetId());
        }
    }
    if (gpLevelMode != nullptr) {
        gpLevelMode->SetPlayerZubble(static_cast<unsigned>(mPlayerIndex), zubble);
    }
    Dismiss(nullptr);
}

void OZZubbleSelectScreen::OnClose(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}

void OZZubbleSelectScreen::OnSpin(const OZCallbackData* /*data*/)
{
    StartChestGame();
}

void OZZubbleSelectScreen::StartChestGame()
{
    if (mpHeadToHeadScreen != nullptr) {
        OZHeadToHeadScreen* headToHead = mpHeadToHeadScreen;
        // Cleared before the dismissal, so a second call can't dismiss the head-to-head screen
        // again.
        mpHeadToHeadScreen = nullptr;
        headToHead->Dismiss(nullptr);
    }
    OZScreenWipe::ResetFocusPoint();
    OZMenuMode* menu = OZMenuMode::GetInstance();
    if (menu != nullptr && menu->GetState() == OZGameMode::Active) {
        if (!mSinglePlayer) {
            OZSpinScreen::sApplyWonZubble = false;
        }
        Dismiss(nullptr);
        menu->SetChildMode(OZMenuMode::ChestGame);
        return;
    }
    // Outside the active menus the switch waits for OnChestWipeCovered, which runs behind the
    // black wipe, so the change of mode isn't seen.
    PlayWipe(kIrisWipe, OZColor(0, 0, 0, 255), OZMakeCallback(this, &OZZubbleSelectScreen::OnChestWipeCovered));
}

void OZZubbleSelectScreen::OnChestWipeCovered(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
    if (OZMenuMode* menu = OZMenuMode::GetInstance()) {
        // The child mode is set before the game mode changes, so that the menus already know to
        // open the chest game when they are entered.
        menu->SetChildModeToEnter(OZMenuMode::ChestGame);
    }
    if (gpGame != nullptr) {
        gpGame->SetGameMode(OZMenuMode::kModeId);
    }
}
