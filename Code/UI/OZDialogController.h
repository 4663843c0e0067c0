#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/UI/OZScreenController.h"

class OZTextButton;

/// The modal screen behind every dialog: a tree from the view info "Dialog"
/// ("EditorDialog" in the editor) with a title, a message, an optional content
/// area and a row of text buttons built from the titles, filling the buttons
/// container with gaps of 0.02 of its width (the first is a back button). A press
/// records the button's index, reports it through the result callback and, when
/// asked, dismisses the dialog, which the UI scheduler then deletes (it is
/// auto-delete and modal).
///
/// Without the view info a small built-in tree of the same names is used (logged
/// once), and without a buttons container the buttons go into the root view, so
/// a dialog can always be answered.
class OZDialogController : public OZScreenController {
public:
    /// Space between two buttons, as a fraction of the container's width.
    static constexpr float kButtonGap = 0.02f;

    OZDialogController();
    /// Deletes the result callback.
    ~OZDialogController() override;

    /// Finds "Title", "Message", "Content" and the buttons container, sets the
    /// texts, then CreateButtons and ButtonsCreated.
    void ViewDidLoad() override;
    /// The built-in tree (see the class), set up as ViewDidLoad does.
    OZView* LoadView() override;
    void DidPresent(OZView* parent) override;
    /// Called once the buttons exist; nothing here.
    virtual void ButtonsCreated() {}
    /// The result callback (sender: the dialog, which keeps the callback), then
    /// Dismiss without a completion when mDismissOnPress is set.
    virtual void ButtonPressed(int index);

    /// An upper-case copy becomes the title (and the title label's "Text").
    void SetTitle(const OZString& title);
    /// The message, unchanged (and the message label's "Text").
    void SetMessage(const OZString& message);
    /// One button per title, in order (nothing without titles or a container).
    void CreateButtons();
    /// Replaces (and deletes) the result callback; owned from now on.
    void SetResultCallback(OZCallback* callback);

    int GetPressedButton() const { return mPressedButton; }
    const OZArray<OZTextButton*>& GetButtons() const { return mButtons; }
    const OZString& GetTitle() const { return mTitle; }
    const OZString& GetMessage() const { return mMessage; }
    OZView* GetContentView() const { return mpContentView; }
    OZView* GetTitleLabel() const { return mpTitleLabel; }
    OZView* GetMessageLabel() const { return mpMessageLabel; }
    OZView* GetButtonsView() const { return mpButtonsView; }
    const OZArray<OZString>& GetButtonTitles() const { return mButtonTitles; }

protected:
    /// ViewDidLoad's work on a tree (the built one, or the built-in one).
    void SetUpTree(OZView* root);
    /// Every button's touch-up-inside: its index (-1 for another sender), then ButtonPressed.
    void OnButtonEvent(const OZCallbackData* data);

    OZView* mpContentView = nullptr;
    OZView* mpTitleLabel = nullptr;
    OZView* mpMessageLabel = nullptr;
    OZView* mpButtonsView = nullptr;
    OZArray<OZTextButton*> mButtons;
    OZCallback* mpResultCallback = nullptr;
    int mPressedButton = -1;
    bool mDismissOnPress = false;
    OZString mButtonsViewName = "Buttons";
    OZString mTitle;
    OZString mMessage;
    OZArray<OZString> mButtonTitles;
};
