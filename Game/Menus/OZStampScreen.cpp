/*
 * Fills the stamp table with world headings, level rows and page breaks. CellForRow reads the
 * row's kind, gets a cell of that kind through ReuseOrMake and hands it the world or level to
 * show. The cells find their labels and stamp views once, in their constructors, and later fill
 * whichever of them were found.
 */
#include "Game/Menus/OZStampScreen.h"

#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelObjective.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Menus/OZMenuScreens.h"

// The cells.

OZStampWorldCell::OZStampWorldCell(const char* infoName, const char* suffix) : OZTableCell("Default"), mSuffix(suffix)
{
    OZView* content = OZCollectionTableScreen::MakeCellContent(*this, infoName);
    mpNumber = OZFindMenuView<OZLabel>(content, "WorldNumber");
    mpName = OZFindMenuView<OZLabel>(content, "WorldName");
}

void OZStampWorldCell::SetWorld(OZWorldInfo* world)
{
    // Null keeps the heading shown so far, and the same world again costs no text formatting.
    if (world == mpWorld || world == nullptr) {
        return;
    }
    mpWorld = world;
    if (mpNumber != nullptr) {
        OZString text;
        // World id 3 with the default suffix reads "W3-S".
        text.Format("W%d-%s", world->GetId(), mSuffix);
        mpNumber->SetText(text);
    }
    if (mpName != nullptr) {
        mpName->SetText(world->GetLocalizedName());
    }
}

OZStampLevelCell::OZStampLevelCell() : OZTableCell("Default")
{
    OZView* content = OZCollectionTableScreen::MakeCellContent(*this, "StampLevelCell");
    mpNumber = OZFindMenuView<OZLabel>(content, "LevelNumber");
    mpName = OZFindMenuView<OZLabel>(content, "LevelName");
    // A view that is not found is still appended, as null, so that index i in mStamps keeps
    // matching objective i.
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
        // World number 2 with unlock index 5 reads "2-5".
        text.Format("%d-%d", level->GetWorldNumber(), level->GetUnlockIndex());
        mpNumber->SetText(text);
    }
    if (mpName != nullptr) {
        mpName->SetText(level->GetLocalizedName());
    }
    const OZArray<OZLevelObjective*>& objectives = level->GetObjectives();
    // Stops at the shorter list: with two objectives only the first two stamp views are touched.
    for (size_t i = 0; i < objectives.Size() && i < mStamps.Size(); ++i) {
        OZImageView* stamp = mStamps[i];
        if (stamp == nullptr || objectives[i] == nullptr) {
            continue;
        }
        stamp->SetImageName(OZLevelObjective::GetStampTextureName(objectives[i]->GetType()));
        // Hidden is set both ways, because a reused cell may still carry the stamps of another
        // level.
        stamp->SetHidden(!level->IsObjectiveComplete(static_cast<int>(i)));
    }
}

OZStampPageBreakCell::OZStampPageBreakCell() : OZTableCell("Default")
{
    OZCollectionTableScreen::MakeCellContent(*this, "StampPageBreak");
}

// The screen.

OZStampScreen::OZStampScreen()
    : OZCollectionTableScreen(Setup{"StampScreen", "StampTable",
                                    "Stamp screen: the view info has no \"Table\"; the stamps are not shown",
                                    WorldKey::Place, false})
{
}

OZTableCell* OZStampScreen::CellForRow(const CellInfo& row, OZWorldInfo* world)
{
    switch (row.mKind) {
    case WorldRow: {
        OZStampWorldCell* cell = ReuseOrMake<OZStampWorldCell>("World");
        cell->SetWorld(world);
        return cell;
    }
    case PageBreakRow:
        return ReuseOrMake<OZStampPageBreakCell>("PageBreak");
    // Any kind other than a heading or a page break is itself the level's index within the world.
    default: {
        OZStampLevelCell* cell = ReuseOrMake<OZStampLevelCell>("Level");
        cell->SetLevel(OZGetWorldLevelByIndex(world, row.mKind));
        return cell;
    }
    }
}
