/*
 * Builds the rating popup and acts on the answer the player picks. LoadView makes the panel, its
 * texts and its buttons with unit rectangles and names, and binds the buttons to the answer
 * methods; DidPresent then animates the panel. An answer first hands its outcome to OZReviewPrompt
 * or the platform services and then dismisses the dialog.
 */
#include "Code/App/OZReviewDialog.h"

#include "Code/App/OZPlatformServices.h"
#include "Code/App/OZReviewPrompt.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/Data/OZGameStats.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"

namespace {

/// The size of the answers' text.
constexpr int kButtonFontSize = 32;

// The size goes on the label inside the button; a button without a label is left as it is.
void SetButtonFontSize(OZTextButton* button)
{
    if (button->GetLabel() != nullptr) {
        button->GetLabel()->SetProperty(OZStyleKey::FontSize(), kButtonFontSize);
    }
}

} // namespace

OZReviewDialog::OZReviewDialog() : OZScreenController("ReviewDialog", OZStyleName::None())
{
    mModal = true;
    // Because the dialog is auto-delete, the answer methods call Dismiss last and touch no member
    // after it.
    mAutoDelete = true;
}

OZView* OZReviewDialog::LoadView()
{
    OZView* root = new OZView(OZRect::Unit);
    root->SetName("ReviewDialog");
    mpBackground = new OZBackgroundView(OZRect::Unit, OZStyleName::Dialog());
    mpBackground->SetName("Background");
    // The result is unused; the call makes sure the panel has a transform before DidPresent
    // animates it.
    mpBackground->GetOrCreateTransform();
    root->AddChild(mpBackground);

    mpTitleLabel = new OZLabel(OZRect::Unit, OZLocalize("ReviewDialog:Title"), OZStyleName::Header());
    mpTitleLabel->SetName("TitleLabel");
    mpTitleLabel->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
    mpTitleLabel->SetProperty(OZViewKey::Color(), OZColor(0, 0, 0, 255));
    mpBackground->AddChild(mpTitleLabel);

    mpDescriptionLabel = new OZLabel(OZRect::Unit, OZLocalize("ReviewDialog:Description"), OZStyleName::Description());
    mpDescriptionLabel->SetName("DescriptionLabel");
    mpDescriptionLabel->SetProperty(OZStyleKey::FontSize(), 24);
    mpDescriptionLabel->SetProperty(OZViewKey::Color(), OZColor(0, 0, 0, 255));
    // The text is localized, so its length varies; wrapping lets a long one take several lines.
    mpDescriptionLabel->SetProperty(OZStyleKey::OverflowMode(), static_cast<int>(OZLabel::WordWrap));
    mpDescriptionLabel->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
    mpDescriptionLabel->SetProperty(OZStyleKey::YAlignment(), static_cast<int>(OZLabel::Middle));
    mpBackground->AddChild(mpDescriptionLabel);

    mpRateButton = new OZTextButton(OZRect::Unit, OZLocalize("ReviewDialog:RateButton"), OZStyleName::Default());
    mpRateButton->SetName("RateButton");
    mpRateButton->AddEventCallback(OZMakeCallback(this, &OZReviewDialog::OnRateButton), OZControlEvent::TouchUpInside);
    // Made as the back variant, so leaving by the back key counts as remind later, which does not
    // end the asking as the other two answers do.
    mpRemindButton = new OZTextBackButton(OZRect::Unit, OZLocalize("ReviewDialog:RemindButton"));
    mpRemindButton->SetName("RemindButton");
    mpRemindButton->AddEventCallback(OZMakeCallback(this, &OZReviewDialog::OnRemindButton),
                                     OZControlEvent::TouchUpInside);
    mpNoThanksButton = new OZTextButton(OZRect::Unit, OZLocalize("ReviewDialog:NoButton"), OZStyleName::Default());
    mpNoThanksButton->SetName("NoThanksButton");
    mpNoThanksButton->AddEventCallback(OZMakeCallback(this, &OZReviewDialog::OnNoThanksButton),
                                       OZControlEvent::TouchUpInside);
    // The braced list needs a single element type; the back button fits because its member is
    // declared as a plain OZTextButton pointer.
    for (OZTextButton* button : {mpRateButton, mpRemindButton, mpNoThanksButton}) {
        SetButtonFontSize(button);
        mpBackground->AddChild(button);
    }
    return root;
}

void OZReviewDialog::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    // Stays null if a subclass overrides LoadView without calling this one; there is then no panel
    // to animate.
    if (mpBackground != nullptr) {
        AnimateEdgeViewIn(mpBackground, PopupEdge);
    }
}

void OZReviewDialog::OnRateButton(const OZCallbackData* /*data*/)
{
    // With platform services the outcome is left to RateApp. Without them no store page opens, but
    // the answer is still recorded so that the prompt does not come due again.
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->RateApp();
    } else {
        OZReviewPrompt::RecordRated(gpGameStats);
    }
    Dismiss(nullptr);
}

void OZReviewDialog::OnRemindButton(const OZCallbackData* /*data*/)
{
    OZReviewPrompt::RecordRemindLater(gpGameStats);
    Dismiss(nullptr);
}

void OZReviewDialog::OnNoThanksButton(const OZCallbackData* /*data*/)
{
    // Sets the same stat as a rating, which makes IsDue answer false from then on.
    OZReviewPrompt::RecordDeclined(gpGameStats);
    Dismiss(nullptr);
}
