#include "Game/Menus/OZBonesScreen.h"

#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Menus/OZMenuScreens.h"

namespace {

OZView* MakeContent(OZTableCell& cell, const char* infoName)
{
    OZView* content = gpViewMgr != nullptr ? gpViewMgr->CreateView(infoName) : nullptr;
    if (content == nullptr) {
        OZLogOnce(OZLogLevel::Error, OZString("BonesCell:") + infoName, "Bone-medal screen: no view info \"%s\"",
                  infoName);
        return nullptr;
    }
    cell.SetContentView(content);
    return content;
}

} // namespace

// The cells.

OZBonesLevelCell::OZBonesLevelCell() : OZTableCell("Default")
{
    OZView* content = MakeContent(*this, "BonesLevelCell");
    mpNumber = OZFindMenuView<OZLabel>(content, "LevelNumber");
    mpName = OZFindMenuView<OZLabel>(content, "LevelName");
    for (const char* name : {"Medal1", "Medal2", "Medal3"}) {
        mMedals.Append(content != nullptr ? content->FindChildByName(name) : nullptr);
    }
    for (const char* name : {"Zubble1", "Zubble2", "Zubble3"}) {
        mZubbles.Append(content != nullptr ? content->FindChildByName(name) : nullptr);
    }
}

void OZBonesLevelCell::SetLevel(OZLevelInfo* level)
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
    const int medals = level->GetBoneMedalCount();
    const int difficulty = level->GetPassedDifficulty();
    for (int i = 0; i < kMarkCount; ++i) {
        if (OZView* medal = mMedals[static_cast<size_t>(i)]) {
            if (i >= medals) {
                medal->SetHidden(true);
            }
        }
        if (OZView* mark = mZubbles[static_cast<size_t>(i)]) {
            if (i >= difficulty) {
                mark->SetAlpha(kDimmedAlpha);
            }
        }
    }
}

OZBonesTallyCell::OZBonesTallyCell() : OZTableCell("Default")
{
    OZView* content = MakeContent(*this, "BonesLevelTallyCell");
    mpScore = OZFindMenuView<OZLabel>(content, "WorldScore");
    const bool signedIn = gpSocialMgr != nullptr && gpSocialMgr->IsAvailable() && gpSocialMgr->IsAuthenticated();
    if (OZControl* score = OZWireMenuClick(content, "ScoreButton", OZMakeCallback(this, &OZBonesTallyCell::OnScore))) {
        score->SetHidden(!signedIn);
    }
    for (const char* name : {"GPlayButton", "GameCircleButton"}) {
        if (OZView* other = content != nullptr ? content->FindChildByName(name) : nullptr) {
            other->SetHidden(true);
        }
    }
}

void OZBonesTallyCell::SetWorld(OZWorldInfo* world)
{
    if (world == mpWorld || world == nullptr) {
        return;
    }
    mpWorld = world;
    if (mpScore != nullptr) {
        OZString text;
        text.Format("%u", world->GetTotalBestScore());
        mpScore->SetText(text);
    }
}

void OZBonesTallyCell::OnScore(const OZCallbackData* /*data*/)
{
    if (gpSocialMgr != nullptr) {
        gpSocialMgr->ShowGameCenter(true);
    }
}

// The screen.

OZBonesScreen::OZBonesScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "BonesScreen";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
    if (gpWorldMgr == nullptr) {
        return;
    }
    for (OZWorldInfo* world : gpWorldMgr->GetSortedInfos()) {
        mWorlds.Append(world);
    }
    for (OZWorldInfo* world : mWorlds) {
        if (!world->IsActive()) {
            continue;
        }
        const int number = world->GetId();
        mRows.Append(CellInfo{number, 0});
        for (OZLevelInfo* level : world->GetLevels()) {
            mRows.Append(CellInfo{number, level->GetUnlockIndex()});
        }
        mRows.Append(CellInfo{number, -2});
        mRows.Append(CellInfo{number, -1});
    }
}

OZBonesScreen::~OZBonesScreen()
{
    if (mpTable != nullptr && mpRootView != nullptr) {
        mpTable->SetDelegate(nullptr);
    }
}

void OZBonesScreen::ViewDidLoad()
{
    mpTable = new OZTableView(OZRect(0.0f, 0.0f, 1.0f, 1.0f), false);
    mpTable->SetRelativeLayout(true);
    mpTable->SetName("BonesTable");
    mpTable->SetDelegate(this);
    mpTable->mAutoScrollAxes = OZScrollView::Vertical;
    if (OZView* holder = mpRootView->FindChildByName("Table")) {
        holder->AddChild(mpTable);
    } else {
        OZLogError("Bone-medal screen: the view info has no \"Table\"; the medals are not shown");
        mpRootView->AddChild(mpTable);
        mpTable->SetHidden(true);
    }
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZBonesScreen::OnClose)),
                     "DrawerClose");
}

OZWorldInfo* OZBonesScreen::WorldNumbered(int number) const
{
    for (OZWorldInfo* world : mWorlds) {
        if (world->GetId() == number) {
            return world;
        }
    }
    return nullptr;
}

OZSize OZBonesScreen::CellSize(OZTableIndex* index)
{
    float height = kLevelHeight;
    if (index != nullptr && index->mIndex >= 0 && static_cast<size_t>(index->mIndex) < mRows.Size()) {
        const int kind = mRows[static_cast<size_t>(index->mIndex)].mKind;
        height = kind == 0 ? kWorldHeight : kind == -1 ? kPageBreakHeight : kind == -2 ? kTallyHeight : kLevelHeight;
    }
    return OZSize(1.0f, height * OZView::GetContentScale());
}

OZTableCell* OZBonesScreen::CellForIndex(OZTableIndex* index)
{
    const bool inRange = index != nullptr && index->mIndex >= 0 && static_cast<size_t>(index->mIndex) < mRows.Size();
    const CellInfo row = inRange ? mRows[static_cast<size_t>(index->mIndex)] : CellInfo{0, -1};
    OZWorldInfo* world = WorldNumbered(row.mWorld);
    switch (row.mKind) {
    case 0: {
        OZBonesWorldCell* cell =
            mpTable != nullptr ? dynamic_cast<OZBonesWorldCell*>(mpTable->DequeueReusableCell("World")) : nullptr;
        if (cell == nullptr) {
            cell = new OZBonesWorldCell();
        }
        cell->SetWorld(world);
        return cell;
    }
    case -1: {
        OZTableCell* cell = mpTable != nullptr ? mpTable->DequeueReusableCell("PageBreak") : nullptr;
        return cell != nullptr ? cell : new OZBonesPageBreakCell();
    }
    case -2: {
        OZBonesTallyCell* cell =
            mpTable != nullptr ? dynamic_cast<OZBonesTallyCell*>(mpTable->DequeueReusableCell("Tally")) : nullptr;
        if (cell == nullptr) {
            cell = new OZBonesTallyCell();
        }
        cell->SetWorld(world);
        return cell;
    }
    default: {
        OZBonesLevelCell* cell =
            mpTable != nullptr ? dynamic_cast<OZBonesLevelCell*>(mpTable->DequeueReusableCell("Level")) : nullptr;
        if (cell == nullptr) {
            cell = new OZBonesLevelCell();
        }
        cell->SetLevel(OZGetWorldLevelByIndex(world, row.mKind));
        return cell;
    }
    }
}

void OZBonesScreen::OnClose(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}
