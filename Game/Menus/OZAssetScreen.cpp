/*
 * Fills a table with one cell per world, each built from that world's own view tree and then
 * adjusted in place. The table asks the screen for a cell by row; the screen looks the world up in
 * the list its constructor copied and hands it to SetWorld. That call lights the shelves from the
 * collected icons, scatters the dirt, writes the titles and only then attaches the tree. The dirt
 * step borrows the shared random generator, so its seeding, its draws and the final reseeding have
 * to stay together.
 */
#include "Game/Menus/OZAssetScreen.h"

#include "Code/App/OZGame.h"
#include "Code/Core/Math/OZMathUtils.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Menus/OZAssetIcon.h"
#include "Game/Menus/OZMenuScreens.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Indexed by shelf from 0, so "TopRow" decides the lights of "Shelf1" and "BottomRow" those of
// "Shelf3".
const char* const kRowNames[OZAssetCell::kShelfCount] = {"TopRow", "MiddleRow", "BottomRow"};

/// The next integer of the shared generator, in [0, 2^31).
int Draw()
{
    return rand();
}

OZString WorldName(int number)
{
    OZString key;
    key.Format("World%dName", number);
    return OZLocalize(key);
}

} // namespace

// The cell.

OZAssetCell::OZAssetCell() : OZTableCell("AssetCell") {}

unsigned OZAssetCell::MarkedThirds(OZView* row)
{
    if (row == nullptr) {
        return 0;
    }
    std::vector<OZAssetIcon*> icons;
    // Only direct children of class OZAssetIcon count; a decoration between them does not shift
    // the thirds.
    for (OZView* child : row->GetChildren()) {
        if (OZAssetIcon* icon = dynamic_cast<OZAssetIcon*>(child)) {
            icons.push_back(icon);
        }
    }
    // The thirds are meant from left to right, whatever the child order. The stable sort keeps the
    // child order for icons with the same x, so the result is repeatable.
    std::stable_sort(icons.begin(), icons.end(), &OZAssetIcon::CompareByX);
    // Whole division: six icons give 2 per third, so indexes 0 and 1 set bit 0, 2 and 3 set bit 1,
    // and 4 and 5 set bit 2.
    const size_t perThird = icons.size() / 3;
    unsigned marked = 0;
    for (size_t i = 0; i < icons.size(); ++i) {
        if (!icons[i]->IsCollected()) {
            continue;
        }
        // With fewer than three icons perThird is 0; the test avoids a division by zero and puts
        // them in the first third.
        const size_t third = perThird == 0 ? 0 : i / perThird;
        // Keeps the mask within bits 0 to 2: with seven icons, index 6 gives 6 / 2 = 3, which has
        // no light.
        if (third < 3) {
            marked |= 1u << third;
        }
    }
    return marked;
}

void OZAssetCell::SetWorld(OZWorldInfo* world)
{
    // A recycled cell that gets its old world back keeps its tree, with the lights as they were
    // when that tree was built.
    if (world == mpWorld) {
        return;
    }
    // Stored before the build, so a world without view info is not tried again while this cell
    // holds it.
    mpWorld = world;
    // SetContentView(nullptr) takes the old tree out and deletes it.
    SetContentView(nullptr);
    if (world == nullptr || gpViewMgr == nullptr) {
        return;
    }
    OZString infoName;
    infoName.Format("W%dAssetCell", world->GetId());
    OZView* content = gpViewMgr->CreateView(infoName);
    if (content == nullptr) {
        OZLogOnce(OZLogLevel::Error, "AssetCell:" + infoName,
                  "Asset screen: no view info \"%s\"; the world's row is empty", infoName.c_str());
        return;
    }
    // These three steps change the tree while it is still detached; the cell takes it over only
    // when it is finished.
    LightShelves(content);
    ScatterGrime(content, world->GetId());
    SetTitles(content, world->GetId());
    SetContentView(content);
}

void OZAssetCell::LightShelves(OZView* content)
{
    OZView* bg = content->FindChildByName("BG");
    for (int shelf = 0; shelf < kShelfCount; ++shelf) {
        // The icons sit in rows found from the content, the lights in shelves found from "BG"; the
        // shelf number is what joins the two.
        const unsigned marked = MarkedThirds(content->FindChildByName(kRowNames[shelf]));
        OZString shelfName;
        shelfName.Format("Shelf%d", shelf + 1);
        OZView* shelfView = bg != nullptr ? bg->FindChildByName(shelfName) : nullptr;
        if (shelfView == nullptr) {
            continue;
        }
        for (int light = 0; light < kLightCount; ++light) {
            OZString lightName;
            lightName.Format("LightView%d", light + 1);
            OZView* lightView = shelfView->FindChildByName(lightName);
            if (lightView == nullptr) {
                continue;
            }
            OZView* glow = lightView->FindChildByName("Light");
            OZView* beam = lightView->FindChildByName("Beam");
            // Bit n of the mask belongs to "LightView<n+1>". A mask of 5 lights the first and
            // third; the second gets a half-transparent glow and no beam. A lit glow keeps the
            // alpha it came with.
            if ((marked & (1u << light)) != 0) {
                if (beam != nullptr) {
                    beam->SetAlpha(0.2f);
                }
            } else {
                if (glow != nullptr) {
                    glow->SetAlpha(0.5f);
                }
                if (beam != nullptr) {
                    beam->SetHidden(true);
                }
            }
        }
    }
}

void OZAssetCell::ScatterGrime(OZView* content, int worldNumber)
{
    OZView* bg = content->FindChildByName("BG");
    // Seeding with the world's number gives the same dirt each time this world's tree is built.
    OZMathUtils::SeedRandom(static_cast<unsigned>(worldNumber));
    for (int shelf = 0; shelf < kShelfCount; ++shelf) {
        OZString shelfName;
        shelfName.Format("Shelf%d", shelf + 1);
        OZView* shelfView = bg != nullptr ? bg->FindChildByName(shelfName) : nullptr;
        for (int grime = 0; grime < kGrimeCount; ++grime) {
            OZString grimeName;
            grimeName.Format("Grime%d", grime + 1);
            OZImageView* view =
                shelfView != nullptr ? dynamic_cast<OZImageView*>(shelfView->FindChildByName(grimeName)) : nullptr;
            // The draws are taken whether or not the view exists, so that the
            // pattern of the others does not depend on it.
            const bool shown = Draw() % 100 + 1 >= 65;
            // Of the values 1 to 100, the 36 from 65 up show the piece. A hidden piece takes one
            // draw and a shown one five, so adding, dropping or reordering a draw changes the
            // pieces that follow.
            if (!shown) {
                if (view != nullptr) {
                    view->SetHidden(true);
                }
                continue;
            }
            OZString image;
            image.Format("UI/AssetScreen/Grime%d", Draw() % 3 + 1);
            // True for 49 of the 100 possible values; the flip below mirrors the picture left to
            // right.
            const bool mirrored = Draw() % 100 + 1 <= 49;
            const double first = Draw() / 2147483648.0;
            // A second draw fills in the digits below the first one's step of 1/2^31. Taking the
            // draws in two statements fixes their order, which C++ would leave open for two calls
            // within one sum.
            const double r = first + Draw() / 2147483648.0 / 2147483648.0;
            if (view == nullptr) {
                continue;
            }
            view->SetHidden(false);
            view->SetImageName(image);
            if (mirrored) {
                view->SetFlip(-1.0f, 1.0f);
            }
            // Maps r from 0..1 to an alpha of 0.6 to about 0.9; r = 0.5 gives 0.75.
            view->SetAlpha(static_cast<float>(0.6 + 0.29999995 * r));
        }
    }
    // Without this, later users of the shared generator would carry on from the world's fixed
    // sequence.
    if (gpGame != nullptr) {
        gpGame->ReseedRandom();
    }
}

void OZAssetCell::SetTitles(OZView* content, int worldNumber)
{
    // The top title names the world before this one: world 3 shows "World2Name" above and
    // "World3Name" below. World 1 has none before it, so the top title's background is hidden.
    if (worldNumber == 1) {
        if (OZView* topBG = content->FindChildByName("TopTitleBG")) {
            topBG->SetHidden(true);
        }
    } else if (OZLabel* top = OZFindMenuView<OZLabel>(content, "TopTitleLabel")) {
        top->SetText(WorldName(worldNumber - 1));
    }
    if (OZLabel* bottom = OZFindMenuView<OZLabel>(content, "BottomTitleLabel")) {
        bottom->SetText(WorldName(worldNumber));
    }
}

// The screen.

OZAssetScreen::OZAssetScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "AssetScreen";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
    if (gpWorldMgr != nullptr) {
        for (OZWorldInfo* world : gpWorldMgr->GetSortedInfos()) {
            // Only the pointers are copied; the screen does not delete the worlds.
            mWorlds.Append(world);
        }
    }
    if (mWorlds.Size() < kRowCount - 1) {
        OZLogOnce(OZLogLevel::Warning, "AssetScreen:worlds",
                  "Asset screen: %zu worlds where 4 are shown; the rows without one stay empty", mWorlds.Size());
    }
}

OZAssetScreen::~OZAssetScreen()
{
    // The table goes with the root view; it must not ask this screen afterwards.
    if (mpTable != nullptr && mpRootView != nullptr) {
        mpTable->SetDelegate(nullptr);
    }
}

void OZAssetScreen::ViewDidLoad()
{
    // A unit rectangle with relative layout makes the table fill its parent.
    mpTable = new OZTableView(OZRect(0.0f, 0.0f, 1.0f, 1.0f), true);
    mpTable->SetRelativeLayout(true);
    mpTable->SetName("AssetTable");
    mpTable->SetDelegate(this);
    if (OZView* holder = mpRootView->FindChildByName("Table")) {
        holder->AddChild(mpTable);
    } else {
        OZLogError("Asset screen: the view info has no \"Table\"; the shelves are not shown");
        // The hidden table still gets a parent, so it belongs to the root view's tree in this case
        // too.
        mpRootView->AddChild(mpTable);
        mpTable->SetHidden(true);
    }
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZAssetScreen::OnClose)),
                     "DrawerClose");
}

OZSize OZAssetScreen::CellSize(OZTableIndex* index)
{
    if (index == nullptr || index->mIndex >= kRowCount - 1) {
        return OZSize(1.0f, kSpacerHeight * OZView::GetContentScale());
    }
    // World rows follow the table's current width in a 4:3 shape: a width of 400 gives a height of
    // 300.
    const float width = mpTable != nullptr ? mpTable->GetFrame().width : 0.0f;
    return OZSize(width, width * 0.75f);
}

OZTableCell* OZAssetScreen::CellForIndex(OZTableIndex* index)
{
    // A missing index is treated as row 4, the spacer.
    const int row = index != nullptr ? index->mIndex : kRowCount - 1;
    if (row < 0 || row >= kRowCount - 1) {
        OZTableCell* spacer = mpTable != nullptr ? mpTable->DequeueReusableCell("Default") : nullptr;
        return spacer != nullptr ? spacer : new OZTableCell("Default");
    }
    OZAssetCell* cell =
        mpTable != nullptr ? dynamic_cast<OZAssetCell*>(mpTable->DequeueReusableCell("AssetCell")) : nullptr;
    if (cell == nullptr) {
        cell = new OZAssetCell();
    }
    // Rows past the end of the list pass null, which also clears the shelves a recycled cell may
    // still hold from another world.
    cell->SetWorld(static_cast<size_t>(row) < mWorlds.Size() ? mWorlds[static_cast<size_t>(row)] : nullptr);
    return cell;
}

void OZAssetScreen::OnClose(const OZCallbackData* /*data*/)
{
    // The screen deletes itself after dismissal, so keep this the last statement that relies on
    // it.
    Dismiss(nullptr);
}
