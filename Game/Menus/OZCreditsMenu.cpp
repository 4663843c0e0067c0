/*
 * Reads the credits from a JSON file into a flat list of title and line rows and shows them in a
 * table. The constructor loads the rows, so their number is settled before ViewDidLoad makes the
 * table that asks for it. Each cell carries both a title and a text label, and the row's flag
 * decides which one gets the text. The menu owns the row objects and deletes them in its
 * destructor.
 */
#include "Game/Menus/OZCreditsMenu.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Menus/OZMenuScreens.h"

#include <json/json.h>

namespace {

constexpr const char* kCreditsFile = "Credits.json";
constexpr const char* kFallbackCredits = "Strings/en/Credits.json";

} // namespace

// The cell.

OZCreditsCell::OZCreditsCell() : OZTableCell("Default")
{
    // Without the view info both labels stay null and SetContent does nothing, so the rows are
    // blank but keep their height.
    OZView* content = gpViewMgr != nullptr ? gpViewMgr->CreateView("CreditsCell") : nullptr;
    if (content != nullptr) {
        SetContentView(content);
        mpTitleLabel = OZFindMenuView<OZLabel>(content, "Title");
        mpTextLabel = OZFindMenuView<OZLabel>(content, "Text");
    }
}

void OZCreditsCell::SetContent(const OZString& text, bool title)
{
    // Both labels are written each time, one of them with an empty text. Otherwise a recycled cell
    // that last showed a title would keep it beside the new line.
    if (mpTitleLabel != nullptr) {
        mpTitleLabel->SetText(title ? text : OZString());
    }
    if (mpTextLabel != nullptr) {
        mpTextLabel->SetText(title ? OZString() : text);
    }
}

// The menu.

OZCreditsMenu::OZCreditsMenu() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "CreditsScreen";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
    LoadRows();
}

OZCreditsMenu::~OZCreditsMenu()
{
    // The table goes with the root view; it must not ask this menu afterwards.
    if (mpTable != nullptr && mpRootView != nullptr) {
        mpTable->SetDelegate(nullptr);
    }
    // LoadRows creates each row with new and the array holds plain pointers, so they must be
    // deleted one by one.
    for (CellData* row : mRows) {
        delete row;
    }
    mRows.Clear();
}

void OZCreditsMenu::LoadRows()
{
    if (gpFileMgr == nullptr) {
        return;
    }
    // The folder is joined to the file name as it stands, so it must end in a slash: "Strings/en/"
    // gives "Strings/en/Credits.json".
    const OZString folder = gpGame != nullptr ? gpGame->GetStringsFolder() : OZString("Strings/en/");
    OZString path;
    // The fallback is looked up only when the first search fails, and path then holds whichever
    // file was found.
    if (!gpFileMgr->FindFile(folder + kCreditsFile, path) && !gpFileMgr->FindFile(kFallbackCredits, path)) {
        OZLogOnce(OZLogLevel::Error, "Credits:missing", "Credits: no %s%s nor %s; the credits are empty",
                  folder.c_str(), kCreditsFile, kFallbackCredits);
        return;
    }
    Json::Value root;
    // The order of the tests matters: JsonCpp's lookup by name is only valid on an object or a
    // null value, so isObject() comes before root["Credits"].
    if (!gpFileMgr->LoadJson(path, root) || !root.isObject() || !root["Credits"].isArray()) {
        OZLogOnce(OZLogLevel::Error, "Credits:" + path,
                  "Credits: \"%s\" has no \"Credits\" array; the credits are empty", path.c_str());
        return;
    }
    bool skipped = false;
    // An element {"Art": ["A", "B"]} becomes three rows: the title "Art", then the lines "A" and
    // "B".
    for (const Json::Value& section : root["Credits"]) {
        if (!section.isObject()) {
            skipped = true;
            continue;
        }
        // The section is the element's member that lists lines; other members are ignored.
        for (const std::string& title : section.getMemberNames()) {
            // JsonCpp returns member names in sorted order, not file order, so with two arrays in
            // one element the first by name is taken.
            const Json::Value& lines = section[title];
            if (!lines.isArray()) {
                continue;
            }
            // The title is added before its lines are looked at, so a section with an empty array
            // still shows its heading.
            mRows.Append(new CellData{title, true});
            for (const Json::Value& line : lines) {
                if (line.isString()) {
                    mRows.Append(new CellData{line.asString(), false});
                } else {
                    skipped = true;
                }
            }
            // Ends the search after the first array, which limits an element to one section.
            break;
        }
    }
    // One warning covers the whole file, however many entries were left out.
    if (skipped) {
        OZLogOnce(OZLogLevel::Warning, "Credits:entries:" + path,
                  "Credits: \"%s\" holds entries that are neither sections nor lines; they are left out", path.c_str());
    }
}

void OZCreditsMenu::ViewDidLoad()
{
    mpTable = new OZTableView(OZRect(0.0f, 0.0f, 1.0f, 1.0f), false);
    mpTable->SetRelativeLayout(true);
    mpTable->SetName("CreditsTable");
    mpTable->SetDelegate(this);
    mpTable->mAutoScrollAxes = OZScrollView::Vertical;
    mpTable->mShowsScrollBar = false;
    if (OZView* holder = mpRootView->FindChildByName("Table")) {
        holder->AddChild(mpTable);
    } else {
        OZLogError("Credits: the view info has no \"Table\"; the credits are not shown");
        // The table is parented even when it cannot be shown, so the root view's tree still holds
        // it.
        mpRootView->AddChild(mpTable);
        mpTable->SetHidden(true);
    }
    if (OZLabel* title = OZFindMenuView<OZLabel>(mpRootView, "Title")) {
        title->SetText(OZLocalize("CreditsScreenTitle"));
    }
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZCreditsMenu::OnClose)),
                     "DrawerClose");
}

int OZCreditsMenu::NumberOfRows()
{
    return static_cast<int>(mRows.Size());
}

OZSize OZCreditsMenu::CellSize(OZTableIndex* index)
{
    // The range tests run before the row is read. A missing or outside index counts as no title
    // and gets the line height.
    const bool title = index != nullptr && index->mIndex >= 0 && static_cast<size_t>(index->mIndex) < mRows.Size() &&
                       mRows[static_cast<size_t>(index->mIndex)]->mTitle;
    return OZSize(1.0f, (title ? kTitleHeight : kLineHeight) * OZView::GetContentScale());
}

OZTableCell* OZCreditsMenu::CellForIndex(OZTableIndex* index)
{
    // Titles and lines share one cell class and one reuse name, so a cell can change from one to
    // the other as the list scrolls.
    OZCreditsCell* cell =
        mpTable != nullptr ? dynamic_cast<OZCreditsCell*>(mpTable->DequeueReusableCell("Default")) : nullptr;
    if (cell == nullptr) {
        cell = new OZCreditsCell();
    }
    if (index != nullptr && index->mIndex >= 0 && static_cast<size_t>(index->mIndex) < mRows.Size()) {
        const CellData* row = mRows[static_cast<size_t>(index->mIndex)];
        cell->SetContent(row->mText, row->mTitle);
    }
    return cell;
}

void OZCreditsMenu::OnClose(const OZCallbackData* /*data*/)
{
    // The menu deletes itself after dismissal, so nothing that uses its members should follow this
    // call.
    Dismiss(nullptr);
}
