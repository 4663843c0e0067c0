/*
 * Shows one player slot and lets the user choose or delete it. DidLoadFromInfo takes the slot
 * number from the view's name, wires the buttons and calls Refresh, which asks the game for the
 * slot's player and shows either the saved or the new state. Choosing saves and selects the
 * player, then sends ValueChanged; deleting asks first and refreshes the cell after the reset.
 */
#include "Game/Menus/OZPlayerCell.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZLabel.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZIZubbleGame.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuScreens.h"

#include <cctype>

namespace {

/// The first decimal number in the text, or -1.
int FirstNumber(const OZString& text)
{
    int number = -1;
    // Reads the first run of digits only: "Cell12b3" gives 1, then 12, and stops at the b.
    for (char c : text) {
        // The cast matters because isdigit is undefined for negative char values other than EOF.
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            number = (number < 0 ? 0 : number) * 10 + (c - '0');
            // Stops long before int could overflow: the largest value reached is 1000 * 10 + 9 =
            // 10009.
            if (number > 1000) {
                return -1;
            }
        } else if (number >= 0) {
            break;
        }
    }
    return number;
}

} // namespace

OZPlayerCell::OZPlayerCell() = default;

OZPlayerCell::OZPlayerCell(const OZPlayerCell& other)
    : OZControl(other), mSlotIndex(other.mSlotIndex), mpPlayer(other.mpPlayer)
{
    // The other cell's child pointers are not copied, since they point into that cell; the copy
    // looks up its own.
    BindChildren();
}

void OZPlayerCell::BindChildren()
{
    mpSlotLabel = OZFindMenuView<OZLabel>(this, "SlotLabel");
    mpNewLabel = OZFindMenuView<OZLabel>(this, "NewLabel");
    mpDeleteButton = FindChildByName("DeleteButton");
}

void OZPlayerCell::DidLoadFromInfo()
{
    BindChildren();
    const int number = FirstNumber(GetName());
    if (number < 1 || number > static_cast<int>(OZIZubbleGame::kPlayerSlots)) {
        OZLogOnce(OZLogLevel::Warning, "PlayerCell:" + GetName(),
                  "Player cell: the view name \"%s\" names no player slot 1 to %u; slot 1 is shown", GetName().c_str(),
                  OZIZubbleGame::kPlayerSlots);
        mSlotIndex = 0;
    } else {
        // Names count from 1 and slots from 0, so a name containing 2 gives index 1.
        mSlotIndex = number - 1;
    }
    if (mpSlotLabel != nullptr) {
        // The slot's own text followed by its number; the table's text is never a format.
        mpSlotLabel->SetText(OZLocalize("PlayerSlotName") + OZTextFormat::WithInt(" %d", mSlotIndex + 1));
    }
    OZWireMenuClick(this, "SelectButton", OZMakeCallback(this, &OZPlayerCell::OnSelect));
    OZWireMenuClick(this, "DeleteButton", OZMakeCallback(this, &OZPlayerCell::OnDelete));
    if (gpIZubbleGame != nullptr) {
        Refresh();
    }
}

void OZPlayerCell::Refresh()
{
    mpPlayer = gpIZubbleGame != nullptr ? gpIZubbleGame->GetPlayer(static_cast<unsigned>(mSlotIndex)) : nullptr;
    const bool saved = mpPlayer != nullptr && mpPlayer->IsSaved();
    if (mpSlotLabel != nullptr) {
        mpSlotLabel->SetHidden(!saved);
    }
    if (mpDeleteButton != nullptr) {
        mpDeleteButton->SetHidden(!saved);
    }
    if (mpNewLabel != nullptr) {
        mpNewLabel->SetHidden(saved);
    }
}

void OZPlayerCell::OnSelect(const OZCallbackData* /*data*/)
{
    if (gpIZubbleGame == nullptr) {
        return;
    }
    // Asked for again, because the slot's player object may have been replaced since the last
    // Refresh.
    mpPlayer = gpIZubbleGame->GetPlayer(static_cast<unsigned>(mSlotIndex));
    if (mpPlayer == nullptr) {
        return;
    }
    mpPlayer->Save();
    gpIZubbleGame->SelectPlayer(static_cast<unsigned>(mSlotIndex));
    // Sent last, so that whoever handles it already finds the new player selected.
    SendControlEvent(OZControlEvent::ValueChanged, nullptr);
}

void OZPlayerCell::OnDelete(const OZCallbackData* /*data*/)
{
    OZAlertDialog::ShowYesNo(OZLocalize("DeletePlayerTitle"), OZLocalize("DeletePlayerMessage"),
                             OZMakeCallback(this, &OZPlayerCell::OnDeleteAnswer));
}

void OZPlayerCell::OnDeleteAnswer(const OZCallbackData* data)
{
    const OZAlertDialog* alert = data != nullptr ? static_cast<const OZAlertDialog*>(data->mpSender) : nullptr;
    // In this Yes/No alert the confirming button is 1, unlike the OK/Cancel alerts of the options
    // screen, where it is 0.
    if (alert == nullptr || alert->GetPressedButton() != 1 || gpIZubbleGame == nullptr) {
        return;
    }
    gpIZubbleGame->ResetPlayer(static_cast<unsigned>(mSlotIndex));
    // Fetches the slot's player anew and updates which labels and buttons are visible.
    Refresh();
}
