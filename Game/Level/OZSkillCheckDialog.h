#pragma once

#include "Code/Core/OZString.h"
#include "Code/UI/OZAlertDialog.h"

class OZCallbackData;
class OZCheckBox;

/// The base of the help offers made after repeated deaths (view info
/// "SkillCheckDialog"): a modal dialog on an opaque black backdrop with "Ok"
/// (index 0) and "No Thanks" (index 1), a small form number and a "do not ask
/// again" check box whose state is stored as a player statistic. Opening one
/// resets the level mode's count of deaths since the last checkpoint, so the
/// offer does not come back at the next death. Dismissed by any press and
/// deleted by the UI afterwards. Main thread only.
class OZSkillCheckDialog : public OZAlertDialog {
public:
    OZSkillCheckDialog();
    ~OZSkillCheckDialog() override = default;
    OZSkillCheckDialog(const OZSkillCheckDialog&) = delete;
    OZSkillCheckDialog& operator=(const OZSkillCheckDialog&) = delete;

    /// The dialog's own set-up; then the check box is heard and the form number shown.
    void ViewDidLoad() override;
    /// The check box changed: ticking shows the notice; the statistic (when the
    /// dialog has one) becomes 1 when ticked, else 0.
    void OnCheckBoxChanged(const OZCallbackData* data);

    OZCheckBox* GetCheckBox() const { return mpCheckBox; }
    const OZString& GetFormNumber() const { return mFormNumber; }
    const OZString& GetIgnoreStatKey() const { return mIgnoreStatKey; }

protected:
    /// The localised title and message of the keys.
    void SetTexts(const char* titleKey, const char* messageKey);

    OZString mFormNumber;
    OZCheckBox* mpCheckBox = nullptr;
    OZString mIgnoreStatKey;
    OZString mIgnoreTitle;
    OZString mIgnoreMessage;
};
