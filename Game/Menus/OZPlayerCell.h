#pragma once

#include "Code/UI/OZControl.h"

class OZCallbackData;
class OZLabel;
class OZZubblePlayer;

/// One player save slot, placed in layouts by class name: its view name holds
/// the slot's number ("Player2" is slot 1). "SlotLabel" names the slot,
/// "NewLabel" marks a slot without a save, "SelectButton" makes the slot the
/// current player (the cell then sends ValueChanged, so that its screen learns
/// of the choice) and "DeleteButton" erases the slot after a yes-no question.
/// Main thread.
class OZPlayerCell : public OZControl {
public:
    OZPlayerCell();
    /// The control's copy; the child links are found again in the copy's tree.
    OZPlayerCell(const OZPlayerCell& other);

    /// The slot from the view name (a name without a number of 1 to 3 gives slot
    /// 0, logged), the slot text, the two buttons, then Refresh.
    void DidLoadFromInfo() override;
    /// Takes the slot's player from the game again; a slot with a save file
    /// shows "SlotLabel" and "DeleteButton", one without only "NewLabel".
    void Refresh();

    int GetSlotIndex() const { return mSlotIndex; }
    OZZubblePlayer* GetPlayer() const { return mpPlayer; }

private:
    void BindChildren();
    void OnSelect(const OZCallbackData* data);
    void OnDelete(const OZCallbackData* data);
    void OnDeleteAnswer(const OZCallbackData* data);

    int mSlotIndex = 0;
    /// The game's player of the slot (not owned; taken again before each use, as
    /// a reset or a restore replaces the object).
    OZZubblePlayer* mpPlayer = nullptr;
    OZLabel* mpSlotLabel = nullptr;
    OZLabel* mpNewLabel = nullptr;
    OZView* mpDeleteButton = nullptr;
};

template <> struct OZParentClassOf<OZPlayerCell> {
    using Type = OZControl;
};
