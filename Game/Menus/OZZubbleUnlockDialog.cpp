/*
 * Tells the player what a locked zubble needs and offers a way to the chest game. The constructor
 * prepares the title, message and button text for the base dialog, and ViewDidLoad adds the
 * zubble's name and icon. Pressing the button hands control back to the select screen, whose
 * StartChestGame does the switching. The message has two blanks of different kinds, so its format
 * is split and each half is filled on its own.
 */
#include "Game/Menus/OZZubbleUnlockDialog.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZZubbleSelectScreen.h"

#include <string>

namespace {

/// The format cut after its first conversion: the head holds it, the tail the rest.
void SplitAfterFirstConversion(const std::string& format, std::string& head, std::string& tail)
{
    // For "%s needs %d" the head becomes "%s" and the tail " needs %d". The loop stops one short
    // of the end because it looks at the following character.
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        if (format[i + 1] == '%') {
            // "%%" is a literal percent sign; both characters are skipped so that the second isn't
            // taken for the start of a conversion.
            ++i;
            continue;
        }
        // Steps over flags, width and precision, then takes one letter. For "%02d" the end moves
        // from 1 past "0" and "2" to 3, and the last step makes it 4.
        size_t end = i + 1;
        while (end < format.size() && std::string("-+ #0123456789.").find(format[end]) != std::string::npos) {
            ++end;
        }
        if (end < format.size()) {
            ++end;
        }
        head = format.substr(0, end);
        tail = format.substr(end);
        return;
    }
    head = format;
    tail.clear();
}

} // namespace

OZZubbleUnlockDialog::OZZubbleUnlockDialog(const OZZubbleInfo* zubble, OZZubbleSelectScreen* selectScreen)
    : mpZubble(zubble), mpSelectScreen(selectScreen)
{
    mViewInfoName = "ZubbleUnlockDialog";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
    // A single button goes into "Button".
    mButtonsViewName = "Button";
    mTitle = OZLocalize("ZubbleUnlock:Title");
    // Without a zubble the message is left unset, and ViewDidLoad leaves the name and icon alone.
    if (zubble != nullptr) {
        mMessage = MessageFor(*zubble);
    }
    mButtonTitles.Append(OZLocalize("SpinButton:WinZubbles"));
}

OZString OZZubbleUnlockDialog::MessageFor(const OZZubbleInfo& zubble)
{
    std::string head;
    std::string tail;
    // Stamps come before the level, in the same order as in the select cell, so both show the same
    // requirement.
    if (zubble.GetUnlockCount() >= 1) {
        SplitAfterFirstConversion(OZLocalize("ZubbleUnlock:StampsMessage"), head, tail);
        // The name always fills the first conversion and the count the second, so every
        // translation must keep that order.
        return OZTextFormat::WithString(head, zubble.GetName()) + OZTextFormat::WithInt(tail, zubble.GetUnlockCount());
    }
    OZString label;
    const OZLevelInfo* level =
        gpLevelInfoMgr != nullptr
            ? static_cast<const OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(zubble.GetUnlockLevel()))
            : nullptr;
    // A level that can't be found leaves the label empty.
    if (level != nullptr) {
        label = level->GetNumberLabel();
    }
    SplitAfterFirstConversion(OZLocalize("ZubbleUnlock:BossMessage"), head, tail);
    return OZTextFormat::WithString(head, zubble.GetName()) + OZTextFormat::WithString(tail, label);
}

void OZZubbleUnlockDialog::ViewDidLoad()
{
    OZDialogController::ViewDidLoad();
    OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZZubbleUnlockDialog::OnClose));
    // Tested only after the close button is wired, so the dialog can be closed even without a
    // zubble.
    if (mpZubble == nullptr) {
        return;
    }
    if (OZLabel* name = OZFindMenuView<OZLabel>(mpRootView, "Name")) {
        name->SetText(mpZubble->GetName());
    }
    if (OZImageView* icon = OZFindMenuView<OZImageView>(mpRootView, "Icon")) {
        icon->SetImageName(mpZubble->GetIconPath());
        icon->SetColor(OZColor(0, 0, 0, 255));
    }
}

void OZZubbleUnlockDialog::ButtonPressed(int index)
{
    OZDialogController::ButtonPressed(index);
    if (mpSelectScreen != nullptr) {
        mpSelectScreen->StartChestGame();
    }
    // The base's handling or the chest-game flow may already have begun the dismissal; it isn't
    // started twice.
    if (!IsDismissing()) {
        Dismiss(nullptr);
    }
}

void OZZubbleUnlockDialog::OnClose(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}
