#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZTableCell.h"
#include "Code/UI/OZTableView.h"

class OZCallbackData;
class OZLabel;

/// One row of the credits: a section title (80 points high) or a line (50).
class OZCreditsCell : public OZTableCell {
public:
    /// The view tree of view info "CreditsCell" (labels "Title" and "Text").
    OZCreditsCell();
    /// A title row shows the text in "Title" and empties "Text"; a line row the
    /// reverse.
    void SetContent(const OZString& text, bool title);

private:
    OZLabel* mpTitleLabel = nullptr;
    OZLabel* mpTextLabel = nullptr;
};

/// The credits (view info "CreditsScreen"): a vertically rolling table of the
/// rows of "Credits.json" in the current language's strings folder, else the
/// English one. The file holds "Credits", an array of objects; each object's
/// member holding an array names a section (its title row) and lists its lines
/// (one row per string). Modal; deletes itself after its dismissal. Main thread.
class OZCreditsMenu : public OZScreenController, public OZTableView::Delegate {
public:
    struct CellData {
        OZString mText;
        bool mTitle = false;
    };

    /// Line and title row heights, points (times the content scale).
    static constexpr float kLineHeight = 50.0f;
    static constexpr float kTitleHeight = 80.0f;

    /// Loads the rows. A missing or malformed file leaves the table empty (one
    /// log line).
    OZCreditsMenu();
    ~OZCreditsMenu() override;

    /// The table in "Table", "Title" and "CloseButton" ("DrawerClose").
    void ViewDidLoad() override;

    int NumberOfRows() override;
    int NumberOfColumns() override { return 1; }
    OZSize CellSize(OZTableIndex* index) override;
    OZTableCell* CellForIndex(OZTableIndex* index) override;

    const OZArray<CellData*>& GetRows() const { return mRows; }
    OZTableView* GetTable() const { return mpTable; }

private:
    void LoadRows();
    void OnClose(const OZCallbackData* data);

    OZTableView* mpTable = nullptr;
    /// Owned.
    OZArray<CellData*> mRows;
};
