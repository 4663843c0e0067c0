#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZTableCell.h"
#include "Code/UI/OZTableView.h"

class OZButtonControl;
class OZCallbackData;
class OZHeadToHeadScreen;
class OZTexture;
class OZZubbleInfo;

/// One zubble of the character select: the view tree of view info
/// "ZubbleSelectCell" under a style-"None" button covering the cell.
class OZZubbleSelectCell : public OZTableCell {
public:
    OZZubbleSelectCell();
    /// Releases the "UI/LockedZubble" texture it holds.
    ~OZZubbleSelectCell() override;

    /// Shows the zubble: its name, its icon (a black silhouette while locked, mirrored
    /// for player 2), what unlocks it, the background colour; the button takes taps
    /// only for an unlocked zubble that is not the other player's. Nothing when the
    /// cell already shows this zubble.
    void SetZubble(const OZZubbleInfo* zubble, bool otherPlayers, const OZColor& color, bool mirror);
    const OZZubbleInfo* GetZubble() const { return mpZubble; }

private:
    void OnStateChanged(const OZCallbackData* data);

    OZView* mpZubbleContent = nullptr;
    OZButtonControl* mpCellButton = nullptr;
    const OZZubbleInfo* mpZubble = nullptr;
    OZTexture* mpLockedTexture = nullptr;
};

/// The character select (view info "ZubbleSelect"): every zubble record in a
/// four-column table, ordered by "DisplayIndex"; a tap on an unlocked zubble
/// makes it the single-player zubble ("ZubbleIndex") or, in head-to-head use,
/// that player's ("P%dZubbleIndex"), hands it to the level mode (which queues
/// "PlayerZubbleChanged") and closes the screen. Opening it first unlocks the
/// zubbles whose requirement was met, with their announcements. Modal; deletes
/// itself after its dismissal. Main thread.
class OZZubbleSelectScreen : public OZScreenController, public OZTableView::Delegate {
public:
    /// Cell colours.
    static const OZColor kWhite;
    static const OZColor kGold;
    static const OZColor kBlue;
    static const OZColor kRed;

    /// Single player: player 0, `singlePlayer` true, no head-to-head screen.
    OZZubbleSelectScreen(int playerIndex = 0, bool singlePlayer = true, OZHeadToHeadScreen* headToHead = nullptr);
    ~OZZubbleSelectScreen() override;

    void ViewDidLoad() override;

    int NumberOfRows() override;
    int NumberOfColumns() override { return 4; }
    OZSize CellSize(OZTableIndex* index) override;
    OZTableCell* CellForIndex(OZTableIndex* index) override;
    void CellSelected(OZTableCell* cell, const OZInputEvent* event) override;

    const OZArray<OZZubbleInfo*>& GetZubbles() const { return mZubbles; }
    OZTableView* GetTable() const { return mpTable; }
    int GetPlayerIndex() const { return mPlayerIndex; }
    bool IsSinglePlayer() const { return mSinglePlayer; }

    /// The way to the chest game (the hidden "SpinButton" and the unlock
    /// dialog): closes the head-to-head screen when it opened this one and
    /// centres the wipe's focus; in the menus, closes this screen and switches
    /// to the chest game (in head-to-head use without making a won zubble the
    /// single-player choice); from a level, an iris wipe in black, then this
    /// screen closes and the game returns to the menus' chest game.
    void StartChestGame();

private:
    void OnClose(const OZCallbackData* data);
    void OnSpin(const OZCallbackData* data);
    void OnChestWipeCovered(const OZCallbackData* data);

    int mPlayerIndex;
    bool mSinglePlayer;
    OZHeadToHeadScreen* mpHeadToHeadScreen;
    OZTableView* mpTable = nullptr;
    OZArray<OZZubbleInfo*> mZubbles;
};
