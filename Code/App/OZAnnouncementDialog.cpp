/*
 * Builds a modal popup whose label and button are made in the constructor, before any view tree
 * exists. LoadView hangs them under a new root, after which the tree owns them. OnOwnedViewDeleted
 * and the destructor together keep the two pointers from dangling or being deleted twice.
 */
#include "Code/App/OZAnnouncementDialog.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"

OZAnnouncementDialog::OZAnnouncementDialog()
    : OZScreenController("AnnouncementDialog", OZStyleName::None()),
      mpLabel(new OZLabel(OZRect::Unit, OZString(), OZStyleName::Description())),
      mpButton(new OZTextButton(OZRect::Unit, OZLocalize("Ok"), OZStyleName::Default()))
{
    mModal = true;
    mpLabel->SetName("Description");
    mpButton->SetName("Button");
}

OZAnnouncementDialog::~OZAnnouncementDialog()
{
    // A label with a parent is deleted by that parent's tree, so deleting it here as well would
    // free it twice.
    if (mpLabel != nullptr && mpLabel->GetParent() == nullptr) {
        delete mpLabel;
    }
    if (mpButton != nullptr && mpButton->GetParent() == nullptr) {
        delete mpButton;
    }
    mpLabel = nullptr;
    mpButton = nullptr;
}

void OZAnnouncementDialog::OnOwnedViewDeleted(OZView* view)
{
    // The label and the button go with the root, so their pointers are cleared here; the null
    // tests in LoadView and the destructor then skip them.
    if (view == mpRootView) {
        mpLabel = nullptr;
        mpButton = nullptr;
    }
    OZScreenController::OnOwnedViewDeleted(view);
}

OZView* OZAnnouncementDialog::LoadView()
{
    OZView* root = new OZView(OZRect::Unit);
    root->SetName("AnnouncementDialog");
    OZView* popup = new OZView(OZRect::Unit);
    popup->SetName("PopupView");
    popup->GetOrCreateTransform();
    root->AddChild(popup);
    OZBackgroundView* background = new OZBackgroundView(OZRect::Unit, OZStyleName::Dialog());
    background->SetName("Background");
    popup->AddChild(background);
    if (mpLabel != nullptr && mpLabel->GetParent() == nullptr) {
        mpLabel->SetProperty(OZViewKey::Color(), OZColor(0, 0, 0, 255));
        background->AddChild(mpLabel);
    }
    if (mpButton != nullptr && mpButton->GetParent() == nullptr) {
        background->AddChild(mpButton);
    }
    return root;
}

OZView* OZAnnouncementDialog::GetDefaultParentView()
{
    return gpGame != nullptr ? gpGame->GetUILayerView() : nullptr;
}
