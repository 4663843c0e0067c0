/*
 * Asks the player to rate the game in a modal dialog with two buttons. ViewDidLoad wires the
 * buttons and picks the texts by language; both buttons end in Dismiss, and the rating one calls
 * the platform's rating function first.
 */
#include "Game/Menus/OZZubbleReviewDialog.h"

#include "Code/App/OZGame.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Game/Menus/OZMenuScreens.h"

OZZubbleReviewDialog::OZZubbleReviewDialog() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "ReviewDialog";
    mModal = true;
    // The dialog and its views are not meant to outlive the dismissal, so no code should use the
    // object after Dismiss.
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
}

void OZZubbleReviewDialog::ViewDidLoad()
{
    OZLabel* title = OZFindMenuView<OZLabel>(mpRootView, "Title");
    // The cast gives null when the button is missing or is no text button; its text is then left
    // alone below.
    OZTextButton* rate = dynamic_cast<OZTextButton*>(
        OZWireMenuClick(mpRootView, "RateButton", OZMakeCallback(this, &OZZubbleReviewDialog::OnRateClicked)));
    OZTextButton* cancel = dynamic_cast<OZTextButton*>(
        OZWireMenuClick(mpRootView, "CancelButton", OZMakeCallback(this, &OZZubbleReviewDialog::OnCloseClicked)));
    // English has its own wording, and other languages use general keys such as "Ok" and "Cancel".
    // Without a game object the language is taken as English.
    const bool english = gpGame == nullptr || gpGame->GetLanguage() == "en";
    if (title != nullptr) {
        title->SetText(OZLocalize(english ? kEnglishTitleKey : "RATEAPP"));
    }
    if (rate != nullptr) {
        rate->SetText(OZLocalize(english ? "Rate Us" : "Ok"));
    }
    if (cancel != nullptr) {
        cancel->SetText(OZLocalize(english ? "No Thanks" : "Cancel"));
    }
}

void OZZubbleReviewDialog::OnRateButton()
{
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->RateApp();
    }
    // Runs even without platform services, so the button closes the dialog in either case.
    Dismiss(nullptr);
}

void OZZubbleReviewDialog::OnCloseButton()
{
    Dismiss(nullptr);
}

// Adapts the click callback to OnRateButton, which needs no callback data and can be called
// directly.
void OZZubbleReviewDialog::OnRateClicked(const OZCallbackData* /*data*/)
{
    OnRateButton();
}

void OZZubbleReviewDialog::OnCloseClicked(const OZCallbackData* /*data*/)
{
    OnCloseButton();
}
