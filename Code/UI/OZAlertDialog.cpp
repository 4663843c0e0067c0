/*
 * Builds a dialog from a title, a message and a list of button titles, and offers three calls that
 * make, fill and show one. They share a helper that localizes the titles, hands over the callback
 * and presents the alert. Titles have to be added before ViewDidLoad runs, since it supplies a
 * lone "Ok" when it finds none.
 */
#include "Code/UI/OZAlertDialog.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"

OZAlertDialog::OZAlertDialog(const OZString& title, const OZString& message)
{
    mDismissOnPress = true;
    SetTitle(title);
    SetMessage(message);
}

void OZAlertDialog::ViewDidLoad()
{
    if (mButtonTitles.IsEmpty()) {
        mButtonTitles.Append(OZLocalize("Ok"));
    }
    // Runs last so that the base set-up finds the title added above.
    OZDialogController::ViewDidLoad();
}

void OZAlertDialog::AddButton(const OZString& title)
{
    mButtonTitles.Append(title);
}

namespace {

OZAlertDialog* ShowAlert(const OZString& title, const OZString& message, std::initializer_list<const char*> buttons,
                         OZCallback* callback, bool keepCallback, OZView* parent)
{
    OZAlertDialog* alert = new OZAlertDialog(title, message);
    for (const char* button : buttons) {
        alert->AddButton(OZLocalize(button));
    }
    // With keepCallback a null callback is passed on too; otherwise null leaves the dialog's
    // result callback untouched.
    if (keepCallback || callback != nullptr) {
        alert->SetResultCallback(callback);
    }
    if (parent != nullptr) {
        alert->Present(parent);
    } else {
        alert->Show();
    }
    // Callers can therefore get null back and must check before using the result.
    if (!alert->IsPresented()) {
        // Nowhere to show it (no game, no screen layer): the UI would never delete it.
        delete alert;
        return nullptr;
    }
    return alert;
}

} // namespace

OZAlertDialog* OZAlertDialog::ShowOk(const OZString& title, const OZString& message, OZCallback* callback,
                                     OZView* parent)
{
    return ShowAlert(title, message, {"Ok"}, callback, false, parent);
}

OZAlertDialog* OZAlertDialog::ShowOkCancel(const OZString& title, const OZString& message, OZCallback* callback,
                                           OZView* parent)
{
    return ShowAlert(title, message, {"Ok", "Cancel"}, callback, false, parent);
}

OZAlertDialog* OZAlertDialog::ShowYesNo(const OZString& title, const OZString& message, OZCallback* callback,
                                        OZView* parent)
{
    // The agreeing button is index 1 here but index 0 in ShowOkCancel, so one callback cannot read
    // both alike.
    return ShowAlert(title, message, {"No", "Yes"}, callback, true, parent);
}
