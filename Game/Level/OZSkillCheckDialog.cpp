/*
 * Builds a two-button help offer and ties its check box to a player statistic. The constructor
 * does what needs no view; a derived class then supplies the texts, form number and statistic key.
 * ViewDidLoad uses the form number, so that must be set before the view loads, while the notice
 * texts and the key are read at each change of the check box.
 */
#include "Game/Level/OZSkillCheckDialog.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/UI/OZCheckBox.h"
#include "Code/UI/OZControl.h"
#include "Game/Level/OZLevelMode.h"

namespace {

const char* const kViewInfoName = "SkillCheckDialog";

} // namespace

OZSkillCheckDialog::OZSkillCheckDialog() : OZAlertDialog(OZString(), OZString())
{
    mViewInfoName = kViewInfoName;
    mDismissOnPress = true;
    mDimColor = OZColor(0, 0, 0, 255);
    AddButton(OZLocalize("Ok"));
    AddButton(OZLocalize("No Thanks"));
    if (gpLevelMode != nullptr) {
        gpLevelMode->ResetDeathsSinceCheckpoint();
    }
}

void OZSkillCheckDialog::SetTexts(const char* titleKey, const char* messageKey)
{
    SetTitle(OZLocalize(titleKey));
    SetMessage(OZLocalize(messageKey));
}

void OZSkillCheckDialog::ViewDidLoad()
{
    OZAlertDialog::ViewDidLoad();
    // Without a root view mpCheckBox stays null, which OnCheckBoxChanged takes as not ticked.
    if (mpRootView == nullptr) {
        return;
    }
    mpCheckBox = dynamic_cast<OZCheckBox*>(mpRootView->FindChildByName("CheckBox"));
    if (mpCheckBox != nullptr) {
        mpCheckBox->AddEventCallback(OZMakeCallback(this, &OZSkillCheckDialog::OnCheckBoxChanged),
                                     OZControlEvent::ValueChanged);
    }
    if (OZView* form = mpRootView->FindChildByName("FormNumber")) {
        form->SetProperty(OZViewKey::Text(), mFormNumber);
    }
}

void OZSkillCheckDialog::OnCheckBoxChanged(const OZCallbackData* data)
{
    (void)data;
    const bool ticked = mpCheckBox != nullptr && mpCheckBox->IsChecked();
    if (ticked) {
        OZAlertDialog::ShowOk(mIgnoreTitle, mIgnoreMessage);
    }
    OZPlayerInfo* player = gpGame != nullptr ? gpGame->GetCurrentPlayer() : nullptr;
    // An empty key means the dialog keeps no statistic, and ticking then only shows the notice.
    // Unticking writes 0, so the choice can be taken back.
    if (!mIgnoreStatKey.empty() && player != nullptr) {
        player->SetStat(mIgnoreStatKey, ticked ? 1 : 0);
    }
}
