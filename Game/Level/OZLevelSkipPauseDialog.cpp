/*
 * Reuses the skip dialog's button handling unchanged; its own message is set after the base
 * constructor has run, and child views that are not found are passed over.
 */
#include "Game/Level/OZLevelSkipPauseDialog.h"

#include "Code/Core/OZLocalize.h"
#include "Code/UI/OZCheckBox.h"

OZLevelSkipPauseDialog::OZLevelSkipPauseDialog()
{
    SetMessage(OZLocalize("SkillCheck:LevelSkipPauseMessage"));
}

void OZLevelSkipPauseDialog::ViewDidLoad()
{
    OZLevelSkipDialog::ViewDidLoad();
    if (mpRootView == nullptr) {
        return;
    }
    for (const char* name : {"CheckBox", "DontAskLabel", "CheckBoxBG"}) {
        if (OZView* view = mpRootView->FindChildByName(name)) {
            view->SetHidden(true);
        }
    }
}
