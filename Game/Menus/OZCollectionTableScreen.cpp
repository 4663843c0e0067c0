/*
 * Flattens the active worlds into one list of rows and then answers the table from that list. The
 * constructor builds the rows, ViewDidLoad makes the table, and each cell request goes through
 * WorldOfRow to the derived screen's CellForRow. The constructor and WorldOfRow must agree on what
 * a row's world number means, which the setup's key decides.
 */
#include "Game/Menus/OZCollectionTableScreen.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Menus/OZMenuScreens.h"

OZLevelInfo* OZGetWorldLevelByIndex(OZWorldInfo* world, int n)
{
    // Turning away n below 1 first also keeps negative values from becoming huge in the cast to
    // size_t.
    if (world == nullptr || n < 1) {
        return nullptr;
    }
    const OZArray<OZLevelInfo*>& levels = world->GetLevels();
    return static_cast<size_t>(n) <= levels.Size() ? levels[static_cast<size_t>(n - 1)] : nullptr;
}

OZView* OZCollectionTableScreen::MakeCellContent(OZTableCell& cell, const char* infoName)
{
    OZView* content = gpViewMgr != nullptr ? gpViewMgr->CreateView(infoName) : nullptr;
    if (content == nullptr) {
        // The key contains the view info's name, so many cells lacking the same one log a single
        // line.
        OZLogOnce(OZLogLevel::Error, OZString("CollectionCell:") + infoName, "Collection screen: no view info \"%s\"",
                  infoName);
        return nullptr;
    }
    cell.SetContentView(content);
    return content;
}

OZCollectionTableScreen::OZCollectionTableScreen(const Setup& setup)
    : OZScreenController("", OZStyleName::Default()), mSetup(setup)
{
    mViewInfoName = setup.mViewInfoName;
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
    if (gpWorldMgr == nullptr) {
        return;
    }
    for (OZWorldInfo* world : gpWorldMgr->GetSortedInfos()) {
        mWorlds.Append(world);
    }
    const bool byPlace = setup.mWorldKey == WorldKey::Place;
    // Inactive worlds get no rows but still count as places, because a place indexes mWorlds. If
    // the second of three worlds is inactive, the third world's heading still carries place 2.
    for (size_t place = 0; place < mWorlds.Size(); ++place) {
        OZWorldInfo* world = mWorlds[place];
        if (!world->IsActive()) {
            continue;
        }
        const int key = byPlace ? static_cast<int>(place) : world->GetId();
        mRows.Append(CellInfo{key, WorldRow});
        // The unlock index becomes the row's kind, so it has to be at least 1; 0, -1 and -2
        // already mean heading, page break and tally.
        for (OZLevelInfo* level : world->GetLevels()) {
            // By place, a level row names its world by the level's own number.
            mRows.Append(CellInfo{byPlace ? level->GetWorldNumber() - 1 : key, level->GetUnlockIndex()});
        }
        if (setup.mTally) {
            mRows.Append(CellInfo{key, TallyRow});
        }
        mRows.Append(CellInfo{key, PageBreakRow});
    }
}

OZCollectionTableScreen::~OZCollectionTableScreen()
{
    // mpTable is not reset when the root view goes, so the root view's pointer stands for both
    // being alive.
    if (mpTable != nullptr && mpRootView != nullptr) {
        mpTable->SetDelegate(nullptr);
    }
}

void OZCollectionTableScreen::ViewDidLoad()
{
    mpTable = new OZTableView(OZRect(0.0f, 0.0f, 1.0f, 1.0f), false);
    mpTable->SetRelativeLayout(true);
    mpTable->SetName(mSetup.mTableName);
    mpTable->SetDelegate(this);
    mpTable->mAutoScrollAxes = OZScrollView::Vertical;
    if (OZView* holder = mpRootView->FindChildByName("Table")) {
        holder->AddChild(mpTable);
    } else {
        // The message is passed as an argument, so a percent sign in it would not be read as a
        // format.
        OZLogError("%s", mSetup.mNoTableMessage);
        mpRootView->AddChild(mpTable);
        mpTable->SetHidden(true);
    }
    OZSetButtonSound(
        OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZCollectionTableScreen::OnClose)),
        "DrawerClose");
}

OZWorldInfo* OZCollectionTableScreen::WorldOfRow(const CellInfo& row) const
{
    if (mSetup.mWorldKey == WorldKey::Place) {
        // The range test also covers a level whose world number is 0: its row holds -1 and gets no
        // world.
        return row.mWorld >= 0 && static_cast<size_t>(row.mWorld) < mWorlds.Size()
                   ? mWorlds[static_cast<size_t>(row.mWorld)]
                   : nullptr;
    }
    for (OZWorldInfo* world : mWorlds) {
        if (world->GetId() == row.mWorld) {
            return world;
        }
    }
    return nullptr;
}

OZSize OZCollectionTableScreen::CellSize(OZTableIndex* index)
{
    // Level rows have no case of their own, since their kind can be any positive number; they keep
    // this starting value.
    float height = kLevelHeight;
    if (index != nullptr && index->mIndex >= 0 && static_cast<size_t>(index->mIndex) < mRows.Size()) {
        switch (mRows[static_cast<size_t>(index->mIndex)].mKind) {
        case WorldRow:
            height = kWorldHeight;
            break;
        case PageBreakRow:
            height = kPageBreakHeight;
            break;
        case TallyRow:
            height = kTallyHeight;
            break;
        default:
            break;
        }
    }
    return OZSize(1.0f, height * OZView::GetContentScale());
}

OZTableCell* OZCollectionTableScreen::CellForIndex(OZTableIndex* index)
{
    // The test for a negative index must come before the cast, and both before mRows is read.
    const bool inRange = index != nullptr && index->mIndex >= 0 && static_cast<size_t>(index->mIndex) < mRows.Size();
    const CellInfo row = inRange ? mRows[static_cast<size_t>(index->mIndex)] : CellInfo{0, PageBreakRow};
    return CellForRow(row, WorldOfRow(row));
}

void OZCollectionTableScreen::OnClose(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}
