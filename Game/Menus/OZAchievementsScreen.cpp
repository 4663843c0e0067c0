/*
 * Lists the achievements in a one-column table for which the screen itself is the delegate. The
 * constructor fixes the rows as ids, ViewDidLoad builds the table and wires the buttons, and
 * CellSize and CellForIndex then answer for a row by its id. A cell finds its labels and icon by
 * name in content made from a view info, and fills them from the achievement's record. The service
 * button and the exchange with the game service depend on being signed in when the view loads.
 */
#include "Game/Menus/OZAchievementsScreen.h"

#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Menus/OZMenuScreens.h"

#include <cstdlib>

namespace {

// Gives the cell its content view and returns it, or null when the view cannot be made. The
// failure is logged once per info name, since every new cell would otherwise repeat it.
OZView* MakeContent(OZTableCell& cell, const char* infoName)
{
    OZView* content = gpViewMgr != nullptr ? gpViewMgr->CreateView(infoName) : nullptr;
    if (content == nullptr) {
        OZLogOnce(OZLogLevel::Error, OZString("AchievementCell:") + infoName,
                  "Achievements screen: no view info \"%s\"", infoName);
        return nullptr;
    }
    cell.SetContentView(content);
    return content;
}

/// Uniform in [0, 1) from two draws of the shared generator.
double Random01()
{
    // The first draw moves in steps of 1/2147483648; the second subdivides such a step.
    const double first = rand() / 2147483648.0;
    return first + rand() / 2147483648.0 / 2147483648.0;
}

bool ServiceSignedIn()
{
    // The null test comes first to guard the two calls. A true result also means that gpSocialMgr
    // is set, which ViewDidLoad relies on.
    return gpSocialMgr != nullptr && gpSocialMgr->IsAvailable() && gpSocialMgr->IsAuthenticated();
}

} // namespace

// The cells.

OZAchievementsHeaderCell::OZAchievementsHeaderCell() : OZTableCell("Default")
{
    MakeContent(*this, "AchievementsHeaderCell");
}

OZAchievementCell::OZAchievementCell() : OZTableCell("Default")
{
    OZView* content = MakeContent(*this, "AchievementCell");
    mpName = OZFindMenuView<OZLabel>(content, "AchievementName");
    mpDescription = OZFindMenuView<OZLabel>(content, "AchievementDescription");
    mpIcon = OZFindMenuView<OZImageView>(content, "AchievementIcon");
    if (mpIcon != nullptr) {
        mpIcon->GetOrCreateTransform();
    }
}

void OZAchievementCell::SetAchievement(OZAchievementInfo* achievement)
{
    // A reused cell that already shows this record keeps its icon where it is instead of drawing a
    // new offset and tilt.
    if (achievement == mpAchievement || achievement == nullptr) {
        return;
    }
    mpAchievement = achievement;
    const bool unlocked = achievement->IsUnlocked();
    if (mpName != nullptr) {
        mpName->SetText(achievement->GetName());
    }
    if (mpDescription != nullptr) {
        mpDescription->SetText(unlocked ? achievement->GetUnlockedText() : achievement->GetLockedText());
    }
    if (mpIcon == nullptr) {
        return;
    }
    // Set both ways, because a reused cell may have shown an achievement in the other state.
    mpIcon->SetHidden(!unlocked);
    if (!unlocked) {
        return;
    }
    mpIcon->SetImageName(achievement->GetIconName());
    const float scale = OZView::GetContentScale();
    // A draw of 0.75 gives 6 * 0.75 - 3 = 1.5 points, times the content scale; for the tilt it
    // gives 60 * 0.75 - 30 = 15 degrees.
    const float x = scale * static_cast<float>(6.0 * Random01() - 3.0);
    const float y = scale * static_cast<float>(6.0 * Random01() - 3.0);
    const float degrees = static_cast<float>(60.0 * Random01() - 30.0);
    mpIcon->SetPosition(OZVector2(x, y));
    mpIcon->SetRotation(OZAngle::FromDegrees(degrees));
}

// The screen.

OZAchievementsScreen::OZAchievementsScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "AchievementsScreen";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
    // The header takes row 0, so the first achievement is at row 1.
    mRows.Append(CellInfo{-1});
    if (gpAchievementMgr != nullptr) {
        for (OZAchievementInfo* achievement : gpAchievementMgr->GetSortedInfos()) {
            mRows.Append(CellInfo{achievement->GetId()});
        }
    }
}

OZAchievementsScreen::~OZAchievementsScreen()
{
    // The table sits below the root view, so it is touched only while that view is set. Clearing
    // the delegate keeps a table that outlives the screen from calling into it.
    if (mpTable != nullptr && mpRootView != nullptr) {
        mpTable->SetDelegate(nullptr);
    }
}

void OZAchievementsScreen::ViewDidLoad()
{
    mpTable = new OZTableView(OZRect(0.0f, 0.0f, 1.0f, 1.0f), false);
    mpTable->SetRelativeLayout(true);
    mpTable->SetName("AchievementsTable");
    mpTable->SetDelegate(this);
    mpTable->mAutoScrollAxes = OZScrollView::Vertical;
    if (OZView* holder = mpRootView->FindChildByName("Table")) {
        holder->AddChild(mpTable);
    } else {
        OZLogError("Achievements screen: the view info has no \"Table\"; the achievements are not shown");
        // The table still joins the view tree, but hidden, so the rest of the screen works without
        // the holder.
        mpRootView->AddChild(mpTable);
        mpTable->SetHidden(true);
    }
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZAchievementsScreen::OnClose)),
                     "DrawerClose");
    OZControl* service =
        OZWireMenuClick(mpRootView, "GCButton", OZMakeCallback(this, &OZAchievementsScreen::OnGameCenter));
    // All three service buttons start hidden, including the one just wired; only "GCButton" can be
    // shown again below.
    for (const char* name : {"GPlayButton", "GCButton", "GameCircleButton"}) {
        if (OZView* button = mpRootView->FindChildByName(name)) {
            button->SetHidden(true);
        }
    }
    // When not signed in, the button stays hidden and no achievement state is exchanged.
    if (!ServiceSignedIn()) {
        return;
    }
    if (service != nullptr) {
        service->SetHidden(false);
    }
    if (gpAchievementMgr != nullptr) {
        gpAchievementMgr->ReportUnlocked();
    }
    gpSocialMgr->OnAchievementsLoaded();
}

OZSize OZAchievementsScreen::CellSize(OZTableIndex* index)
{
    // Only a valid index whose row holds -1 gets the header height; anything else gets the
    // achievement height. At a content scale of 2 the heights are 96 and 120, while the width of 1
    // is not scaled.
    const bool header = index != nullptr && index->mIndex >= 0 && static_cast<size_t>(index->mIndex) < mRows.Size() &&
                        mRows[static_cast<size_t>(index->mIndex)].mId == -1;
    return OZSize(1.0f, (header ? kHeaderHeight : kAchievementHeight) * OZView::GetContentScale());
}

OZTableCell* OZAchievementsScreen::CellForIndex(OZTableIndex* index)
{
    const bool inRange = index != nullptr && index->mIndex >= 0 && static_cast<size_t>(index->mIndex) < mRows.Size();
    // A null or out-of-range index is treated as the header, so the table still receives a cell.
    const int id = inRange ? mRows[static_cast<size_t>(index->mIndex)].mId : -1;
    if (id == -1) {
        OZTableCell* cell = mpTable != nullptr ? mpTable->DequeueReusableCell("AchievementHeader") : nullptr;
        return cell != nullptr ? cell : new OZAchievementsHeaderCell();
    }
    // A dequeued cell of another class casts to null and is replaced by a new one.
    OZAchievementCell* cell =
        mpTable != nullptr ? dynamic_cast<OZAchievementCell*>(mpTable->DequeueReusableCell("Achievement")) : nullptr;
    if (cell == nullptr) {
        cell = new OZAchievementCell();
    }
    // Found by id: the ids of the data need not run from 0 without gaps.
    OZAchievementInfo* achievement =
        gpAchievementMgr != nullptr ? static_cast<OZAchievementInfo*>(gpAchievementMgr->FindInfoById(id)) : nullptr;
    cell->SetAchievement(achievement);
    return cell;
}

void OZAchievementsScreen::OnClose(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}

void OZAchievementsScreen::OnGameCenter(const OZCallbackData* /*data*/)
{
    if (gpSocialMgr != nullptr) {
        gpSocialMgr->ShowGameCenter(false);
    }
}
