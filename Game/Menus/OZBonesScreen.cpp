/*
 * Supplies the cells of the bone-medal table and picks among them by row kind. A cell finds its
 * labels and marks once, in its constructor, and a later call fills them from a level or a world.
 * The base class works out the row's world and calls CellForRow, which takes a recycled cell or
 * makes a new one and then fills it.
 */
#include "Game/Menus/OZBonesScreen.h"

#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZLabel.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Menus/OZMenuScreens.h"

// The cells.

OZBonesLevelCell::OZBonesLevelCell() : OZTableCell("Default")
{
    OZView* content = OZCollectionTableScreen::MakeCellContent(*this, "BonesLevelCell");
    mpNumber = OZFindMenuView<OZLabel>(content, "LevelNumber");
    mpName = OZFindMenuView<OZLabel>(content, "LevelName");
    // A view that is not found is stored as null instead of being left out. Both arrays therefore
    // hold three entries even without content, and SetLevel can index them by mark number.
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
        // World 2 with unlock index 5 reads "2-5".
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
    OZView* content = OZCollectionTableScreen::MakeCellContent(*this, "BonesLevelTallyCell");
    mpScore = OZFindMenuView<OZLabel>(content, "WorldScore");
    // The order matters: the pointer is tested before the calls through it. The answer is taken
    // once here, so signing in later does not show the button on an existing cell.
    const bool signedIn = gpSocialMgr != nullptr && gpSocialMgr->IsAvailable() && gpSocialMgr->IsAuthenticated();
    if (OZControl* score = OZWireMenuClick(content, "ScoreButton", OZMakeCallback(this, &OZBonesTallyCell::OnScore))) {
        score->SetHidden(!signedIn);
    }
    // This cell wires up only "ScoreButton", so these two stay hidden whatever the sign-in state.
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
    // The click comes long after the constructor's test, so the manager is tested again.
    if (gpSocialMgr != nullptr) {
        gpSocialMgr->ShowGameCenter(true);
    }
}

// The screen.

OZBonesScreen::OZBonesScreen()
    : OZCollectionTableScreen(Setup{"BonesScreen", "BonesTable",
                                    "Bone-medal screen: the view info has no \"Table\"; the medals are not shown",
                                    WorldKey::Number, true})
{
}

OZTableCell* OZBonesScreen::CellForRow(const CellInfo& row, OZWorldInfo* world)
{
    // The named kinds are 0 and below, which leaves the positive numbers to level rows in the
    // default case.
    switch (row.mKind) {
    case WorldRow: {
        OZBonesWorldCell* cell = ReuseOrMake<OZBonesWorldCell>("World");
        cell->SetWorld(world);
        return cell;
    }
    case PageBreakRow:
        return ReuseOrMake<OZBonesPageBreakCell>("PageBreak");
    case TallyRow: {
        OZBonesTallyCell* cell = ReuseOrMake<OZBonesTallyCell>("Tally");
        cell->SetWorld(world);
        return cell;
    }
    default: {
        OZBonesLevelCell* cell = ReuseOrMake<OZBonesLevelCell>("Level");
        // The row's kind, the level's unlock index, serves here as its place in the world's level
        // list counted from 1: kind 3 takes the third level. A place outside the list gives null,
        // which SetLevel ignores.
        cell->SetLevel(OZGetWorldLevelByIndex(world, row.mKind));
        return cell;
    }
    }
}
