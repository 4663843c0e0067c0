#pragma once

#include "Code/UI/OZDialogController.h"

/// The ready-made alert: a title, a message and one of the standard button sets
/// ("Ok"; "Ok", "Cancel"; "No", "Yes"), shown with one call and dismissed by any
/// press. Callers pass title and message localized; the show operations localize
/// the button titles. The pressed index reaches the result callback, whose sender
/// is the alert (GetPressedButton): 0 is "Ok" or "No", 1 "Cancel" or "Yes".
class OZAlertDialog : public OZDialogController {
public:
    OZAlertDialog(const OZString& title, const OZString& message);
    ~OZAlertDialog() override = default;

    /// One localized "Ok" when no title was added, then the dialog's set-up.
    void ViewDidLoad() override;
    /// Appends a button title (as given).
    void AddButton(const OZString& title);

    /// Show operations: a new alert (deleted by the UI after its dismissal),
    /// presented into `parent`, or shown in the screen layer when it is null. The
    /// callback (owned) is kept when given (always for ShowYesNo). Returns the alert.
    static OZAlertDialog* ShowOk(const OZString& title, const OZString& message, OZCallback* callback = nullptr,
                                 OZView* parent = nullptr);
    static OZAlertDialog* ShowOkCancel(const OZString& title, const OZString& message, OZCallback* callback = nullptr,
                                       OZView* parent = nullptr);
    static OZAlertDialog* ShowYesNo(const OZString& title, const OZString& message, OZCallback* callback,
                                    OZView* parent = nullptr);
};
