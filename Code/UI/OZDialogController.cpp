/*
 * Builds a modal dialog's texts and buttons on a view tree and reports which button was pressed.
 * SetUpTree does the work for both the loaded tree and the built-in one from LoadView: it finds
 * the named views, fills in the texts and creates the buttons. A press then runs from
 * OnButtonEvent, which finds the index, to ButtonPressed, which calls the result callback and may
 * dismiss the dialog.
 */
#include "Code/UI/OZDialogController.h"

#include "Code/UI/OZIUIHost.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"

OZDialogController::OZDialogController() : OZScreenController(OZString(), OZStyleName::None())
{
    // Without a UI host the name is "Dialog" as well.
    mViewInfoName = gpUIHost != nullptr && gpUIHost->IsEditor() ? "EditorDialog" : "Dialog";
    mModal = true;
    mAutoDelete = true;
}

OZDialogController::~OZDialogController()
{
    delete mpResultCallback;
    mpResultCallback = nullptr;
}

void OZDialogController::SetResultCallback(OZCallback* callback)
{
    // Passing the callback already held must not delete it.
    if (callback != mpResultCallback) {
        delete mpResultCallback;
        mpResultCallback = callback;
    }
}

void OZDialogController::SetTitle(const OZString& title)
{
    // Kept in the member too, so a title set before the tree exists is shown later by SetUpTree.
    mTitle = title;
    mTitle.ToUpper();
    if (mpTitleLabel != nullptr) {
        mpTitleLabel->SetProperty(OZViewKey::Text(), mTitle);
    }
}

void OZDialogController::SetMessage(const OZString& message)
{
    mMessage = message;
    if (mpMessageLabel != nullptr) {
        mpMessageLabel->SetProperty(OZViewKey::Text(), mMessage);
    }
}

OZView* OZDialogController::LoadView()
{
    // The view manager has said why the dialog's view info gave no view.
    OZView* root = new OZView(OZRect::Unit);
    OZView* popup = new OZBackgroundView(OZRect(0.2f, 0.25f, 0.6f, 0.5f), OZStyleName::Dialog());
    popup->SetName("PopupView");
    popup->SetProperty(OZViewKey::BackgroundColor(), OZColor(30, 40, 60, 240));
    root->AddChild(popup);
    OZLabel* title = new OZLabel(OZRect(0.05f, 0.05f, 0.9f, 0.2f), OZString(), OZStyleName::Header());
    title->SetName("Title");
    popup->AddChild(title);
    OZLabel* message = new OZLabel(OZRect(0.05f, 0.3f, 0.9f, 0.35f), OZString(), OZStyleName::Description());
    message->SetName("Message");
    popup->AddChild(message);
    OZView* buttons = new OZView(OZRect(0.05f, 0.7f, 0.9f, 0.25f));
    // Takes the name from the member that SetUpTree searches by, so the container is found even
    // when a subclass has changed it.
    buttons->SetName(mButtonsViewName);
    popup->AddChild(buttons);
    // Set up as a tree from the view info would be (subclasses' ViewDidLoad included).
    mpRootView = root;
    ViewDidLoad();
    // ViewDidLoad works on mpRootView, so the member holds the tree only for that call; the tree
    // itself goes back to the caller.
    mpRootView = nullptr;
    return root;
}

void OZDialogController::ViewDidLoad()
{
    SetUpTree(mpRootView);
}

void OZDialogController::SetUpTree(OZView* root)
{
    if (root == nullptr) {
        return;
    }
    mpTitleLabel = root->FindChildByName("Title");
    mpMessageLabel = root->FindChildByName("Message");
    mpContentView = root->FindChildByName("Content");
    mpButtonsView = root->FindChildByName(mButtonsViewName);
    if (mpButtonsView == nullptr) {
        // The key contains the view info's name, so dialogs built from different infos are logged
        // separately.
        OZLogOnce(OZLogLevel::Warning, "DialogButtons:" + mViewInfoName,
                  "Dialog \"%s\": no view named \"%s\"; the buttons go into the root view", mViewInfoName.c_str(),
                  mButtonsViewName.c_str());
        mpButtonsView = root;
    }
    if (mpTitleLabel != nullptr) {
        mpTitleLabel->SetProperty(OZViewKey::Text(), mTitle);
    }
    if (mpMessageLabel != nullptr) {
        mpMessageLabel->SetProperty(OZViewKey::Text(), mMessage);
    }
    CreateButtons();
    ButtonsCreated();
}

void OZDialogController::CreateButtons()
{
    const size_t count = mButtonTitles.Size();
    // Also keeps the width below from being divided by a count of zero.
    if (count == 0 || mpButtonsView == nullptr) {
        return;
    }
    const float n = static_cast<float>(count);
    // The gaps are taken off first and the rest is shared equally. Three titles give (1 - 0.02 *
    // 2) / 3 = 0.32, with the buttons at x = 0, 0.34 and 0.68, so the last one ends at 1.
    const float width = (1.0f - kButtonGap * (n - 1.0f)) / n;
    float x = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const OZRect frame(x, 0.0f, width, 1.0f);
        OZTextButton* button = i == 0 ? new OZTextBackButton(frame, mButtonTitles[i])
                                      : new OZTextButton(frame, mButtonTitles[i], OZStyleName::Default());
        button->SetName(OZString("Button") + std::to_string(i));
        button->AddEventCallback(OZMakeCallback(this, &OZDialogController::OnButtonEvent),
                                 OZControlEvent::TouchUpInside);
        mpButtonsView->AddChild(button);
        // The position in mButtons is the index that a press reports, so the order must stay that
        // of the titles.
        mButtons.Append(button);
        x += width + kButtonGap;
    }
}

void OZDialogController::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
}

void OZDialogController::OnButtonEvent(const OZCallbackData* data)
{
    // Null or another kind of data gives null here, and the index stays -1.
    const OZControlEventData* event = dynamic_cast<const OZControlEventData*>(data);
    int index = -1;
    if (event != nullptr) {
        for (size_t i = 0; i < mButtons.Size(); ++i) {
            if (mButtons[i] == event->mpControl) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    // Recorded before ButtonPressed, so the result callback can ask the dialog for the index.
    mPressedButton = index;
    ButtonPressed(index);
}

void OZDialogController::ButtonPressed(int /*index*/)
{
    if (mpResultCallback != nullptr) {
        // The callback may delete the dialog. This shared copy of the token outlives it and tells
        // whether members such as mDismissOnPress may still be read.
        const std::shared_ptr<bool> alive = GetAliveToken();
        OZCallbackData data(this);
        mpResultCallback->Invoke(&data);
        if (!*alive) {
            return;
        }
    }
    if (mDismissOnPress) {
        Dismiss(nullptr);
    }
}
