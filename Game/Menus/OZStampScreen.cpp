#include "Game/Menus/OZStampScreen.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelObjective.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Menus/OZMenuScreens.h"

namespace {

OZView* MakeContent(OZTableCell& cell, const char* infoName)
{
    OZView* content = gpViewMgr != nullptr ? gpViewMgr->CreateView(infoName) : nullptr;
    if (content == nullptr) {
        OZLogOnce(OZLogLevel::Error, OZString("StampCell:") + infoName, "Collection screen: no view info \"%s\"",
                  infoName);
        return nullptr;
    }
    cell.SetContentView(content);
    return content;
}

} // namespace

OZLevelInfo* OZGetWorldLevelByIndex(OZWorldInfo* world, int n)
{
    if (world == nullptr || n < 1) {
        return nullptr;
    }
    const OZArray<OZLevelInfo*>& levels = world->GetLevels();
    return static_cast<size_t>(n) <= levels.Size() ? levels[static_cast<size_t>(n - 1)] : nullptr;
}

// The cells.

OZStampWorldCell::OZStampWorldCell(const char* infoName, const char* suffix) : OZTableCell("Default"), mSuffix(suffix)
{
    OZView* content = MakeContent(*this, infoName);
    mpNumber = OZFindMenuView<OZLabel>(content, "WorldNumber");
    mpName = OZFindMenuView<OZLabel>(content, "WorldName");
}

void OZStampWorldCell::SetWorld(OZWorldInfo* world)
{
    if (world == mpWorld || world == nullptr) {
        return;
    }
    mpWorld = world;
    if (mpNumber != nullptr) {
        OZString text;
        text.Format("W%d-%s", world->GetId(), mSuffix);
        mpNumber->SetText(text);
    }
    if (mpName != nullptr) {
        mpName->SetText(world->GetLocalizedName());
    }
}

OZStampLevelCell::OZStampLevelCell() : OZTableCell("Default")
{
    OZView* content = MakeContent(*this, "StampLevelCell");
    mpNumber = OZFindMenuView<OZLabel>(content, "LevelNumber");
    mpName = OZFindMenuView<OZLabel>(content, "LevelName");
    for (const char* name : {"Stamp1", "Stamp2", "Stamp3"}) {
        mStamps.Append(OZFindMenuView<OZImageView>(content, name));
    }
}

void OZStampLevelCell::SetLevel(OZLevelInfo* level)
{
    if (level == mpLevel || level == nullptr) {
        return;
    }
    mpLevel = level;
    if (mpNumber != nullptr) {
        OZString text;
        text.Format("%d-%d", level->GetWorldNumber(), level->GetUnlockIndex());
        mpNumber->SetText(text);
    }
    if (mpName != nullptr) {
        mpName->SetText(level->GetLocalizedName());
    }
    const OZArray<OZLevelObjective*>& objectives = level->GetObjectives();
    for (size_t i = 0; i < objectives.Size() && i < mStamps.Size(); ++i) {
        OZImageView* stamp = mStamps[i];
        if (stamp == nullptr || objectives[i] == nullptr) {
            continue;
        }
        stamp->SetImageName(OZLevelObjective::GetStampTextureName(objectives[i]->GetType()));
        stamp->SetHidden(!level->IsObjectiveComplete(static_cast<int>(i)));
    }
}

OZStampPageBreakCell::OZStampPageBreakCell() : OZTableCell("Default")
{
    MakeContent(*this, "StampPageBreak");
}

// The screen.

OZStampScreen::OZStampScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "StampScreen";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
    if (gpWorldMgr == nullptr) {
        return;
    }
    for (OZWorldInfo* world : gpWorldMgr->GetSortedInfos()) {
        mWorlds.Append(world);
    }
    for (size_t place = 0; place < mWorlds.Size(); ++place) {
        OZWorldInfo* world = mWorlds[place];
        if (!world->IsActive()) {
            continue;
        }
        mRows.Append(CellInfo{static_cast<int>(place), 0});
        for (OZLevelInfo* level : world->GetLevels()) {
            // The heading's place stands for the world; a level row names its own.
            mRows.Append(CellInfo{level->GetWorldNumber() - 1, level->GetUnlockIndex()});
        }
        mRows.Append(CellInfo{static_cast<int>(place), -1});
    }
}

OZStampScreen::~OZStampScreen()
{
    if (mpTable != nullptr && mpRootView != nullptr) {
        mpTable->SetDelegate(nullptr);
    }
}

void OZStampScreen::ViewDidLoad()
{
    mpTable = new OZTableView(OZRect(0.0f, 0.0f, 1.0f, 1.0f), false);
    mpTable->SetRelativeLayout(true);
    mpTable->SetName("StampTable");
    mpTable->SetDelegate(this);
    mpTable->mAutoScrollAxes = OZScrollView::Vertical;
    if (OZView* holder = mpRootView->FindChildByName("Table")) {
        holder->AddChild(mpTable);
    } else {
        OZLogError("Stamp screen: the view info has no \"Table\"; the stamps are not shown");
        mpRootView->AddChild(mpTable);
        mpTable->SetHidden(true);
    }
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZStampScreen::OnClose)),
                     "DrawerClose");
}

OZWorldInfo* OZStampScreen::WorldAt(int place) const
{
    return place >= 0 && static_cast<size_t>(place) < mWorlds.Size() ? mWorlds[static_cast<size_t>(place)] : nullptr;
}

OZSize OZStampScreen::CellSize(OZTableIndex* index)
{
    float height = kLevelHeight;
    if (index != nullptr && index->mIndex >= 0 && static_cast<size_t>(index->mIndex) < mRows.Size()) {
        const int kind = mRows[static_cast<size_t>(index->mIndex)].mKind;
        height = kind == 0 ? kWorldHeight : kind == -1 ? kPageBreakHeight : kLevelHeight;
    }
    return OZSize(1.0f, height * OZView::GetContentScale());
}

OZTableCell* OZStampScreen::CellForIndex(OZTableIndex* index)
{
    const bool inRange = index != nullptr && index->mIndex >= 0 && static_cast<size_t>(index->mIndex) < mRows.Size();
    const CellInfo row = inRange ? mRows[static_cast<size_t>(index->mIndex)] : CellInfo{0, -1};
    OZWorldInfo* world = WorldAt(row.mWorld);
    if (row.mKind == 0) {
        OZStampWorldCell* cell =
            mpTable != nullptr ? dynamic_cast<OZStampWorldCell*>(mpTable->DequeueReusableCell("World")) : nullptr;
        if (cell == nullptr) {
            cell = new OZStampWorldCell();
        }
        cell->SetWorld(world);
        return cell;
    }
    if (row.mKind == -1) {
        OZTableCell* cell = mpTable != nullptr ? mpTable->DequeueReusableCell("PageBreak") : nullptr;
        return cell != nullptr ? cell : new OZStampPageBreakCell();
    }
    OZStampLevelCell* cell =
        mpTable != nullptr ? dynamic_cast<OZStampLevelCell*>(mpTable->DequeueReusableCell("Level")) : nullptr;
    if (cell == nullptr) {
        cell = new OZStampLevelCell();
    }
    cell->SetLevel(OZGetWorldLevelByIndex(world, row.mKind));
    return cell;
}

void OZStampScreen::OnClose(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}
