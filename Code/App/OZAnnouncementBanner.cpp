/*
 * Builds a banner panel and slides it up from the bottom edge and down again. The label and the
 * icon exist from construction, so SetMessage can fill them before LoadView places them in the
 * panel. DidPresent starts the slide in. Dismiss starts the slide out and holds back the base's
 * dismissal, with the caller's completion, until OnHidden. Once placed, the parts belong to the
 * view tree, and OnOwnedViewDeleted drops the pointers when the root goes.
 */
#include "Code/App/OZAnnouncementBanner.h"

#include "Code/App/OZAnnouncementMgr.h"
#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZStretchView.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZViewAnimation.h"

OZAnnouncementBanner::OZAnnouncementBanner()
    : OZViewController("Announcement"), mpLabel(new OZLabel(OZRect::Unit, OZString(), OZStyleName::MinorHeader())),
      mpIcon(new OZImageView(OZRect::Unit, static_cast<OZTexture*>(nullptr)))
{
    mpLabel->SetName("Label");
    mpIcon->SetName("IconView");
}

OZAnnouncementBanner::~OZAnnouncementBanner()
{
    // Still set only when a slide out never reached OnHidden; the completion is then deleted
    // without being invoked.
    delete mpPendingCompletion;
    mpPendingCompletion = nullptr;
    // Parts of a tree go with it; parts never placed go here.
    if (mpLabel != nullptr && mpLabel->GetParent() == nullptr) {
        delete mpLabel;
    }
    if (mpIcon != nullptr && mpIcon->GetParent() == nullptr) {
        delete mpIcon;
    }
    mpLabel = nullptr;
    mpIcon = nullptr;
}

void OZAnnouncementBanner::OnOwnedViewDeleted(OZView* view)
{
    if (view == mpRootView) {
        // The label and the icon were in it.
        mpLabel = nullptr;
        mpIcon = nullptr;
    }
    OZViewController::OnOwnedViewDeleted(view);
}

void OZAnnouncementBanner::SetMessage(const OZAnnouncementInfo& info, const OZString& icon)
{
    if (mpLabel != nullptr) {
        mpLabel->SetProperty(OZViewKey::Text(), info.mText);
    }
    if (mpIcon != nullptr) {
        mpIcon->SetImageName(icon.empty() ? OZString("missing") : icon);
        mpIcon->SetContentMode(OZView::AspectFit);
    }
}

OZView* OZAnnouncementBanner::LoadView()
{
    OZView* root = new OZView(OZRect::Unit);
    root->SetName("Announcement");
    OZImageView* panel = new OZImageView(OZRect::Unit, OZString("UI/WoodbaseLight"));
    panel->SetName("BottomView");
    panel->GetOrCreateTransform();
    root->AddChild(panel);
    OZStretchView* shadow = new OZStretchView(OZRect::Unit, "UI/ThinDropshadow", OZVector2(32.0f, 32.0f), OZVector2());
    shadow->SetName("Shadow");
    panel->AddChild(shadow);
    if (mpLabel != nullptr) {
        mpLabel->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
        mpLabel->SetProperty(OZStyleKey::YAlignment(), static_cast<int>(OZLabel::Middle));
        // The parent test keeps a part that already sits in a tree from being added a second time.
        if (mpLabel->GetParent() == nullptr) {
            panel->AddChild(mpLabel);
        }
    }
    if (mpIcon != nullptr && mpIcon->GetParent() == nullptr) {
        panel->AddChild(mpIcon);
    }
    return root;
}

void OZAnnouncementBanner::DidPresent(OZView* /*parent*/)
{
    // The panel slides up from just below the bottom edge into place. (Moving the
    // panel down and sliding the root in as well would leave it below the edge.)
    OZView* panel = mpRootView->FindChildByName("BottomView");
    if (panel == nullptr) {
        return;
    }
    const float height = OZView::GetScreenSize().height;
    panel->GetOrCreateTransform();
    // The offset is counted from the panel's own top. With a screen height of 768 and a frame y of
    // 600 it is 168, which puts the top edge at 768, the bottom of the screen.
    panel->SetPosition(OZVector2(0.0f, height - panel->GetFrame().y));
    panel->PlayStyleAnimation(OZUIStyle::SlideInFromBottom);
}

bool OZAnnouncementBanner::Dismiss(OZCallback* completion)
{
    // A second call during the slide deletes its own completion; the first caller's stays and is
    // the one OnHidden passes on.
    if (mDismissing) {
        delete completion;
        return false;
    }
    OZViewAnimation* slide =
        mpRootView != nullptr && IsPresented() ? mpRootView->PlayStyleAnimation(OZUIStyle::SlideOutToBottom) : nullptr;
    // Without a root view, when not presented, or when the style gives no animation, there is no
    // end of a slide to wait for, so the base dismisses at once and is handed the completion.
    if (slide == nullptr) {
        return OZViewController::Dismiss(completion);
    }
    mDismissing = true;
    mpPendingCompletion = completion;
    slide->SetFinishedCallback(OZMakeCallback(this, &OZAnnouncementBanner::OnHidden));
    return false;
}

void OZAnnouncementBanner::OnHidden(const OZCallbackData* /*data*/)
{
    // The flag and the pending pointer are cleared before the base runs. A Dismiss reached from
    // the completion then counts as a new one, and the destructor cannot delete the completion
    // handed on here.
    mDismissing = false;
    OZCallback* completion = mpPendingCompletion;
    mpPendingCompletion = nullptr;
    OZViewController::Dismiss(completion);
    // Back in place for the next presentation.
    if (mpRootView != nullptr && mpRootView->GetTransform() != nullptr) {
        mpRootView->SetPosition(OZVector2());
    }
}

OZView* OZAnnouncementBanner::GetDefaultParentView()
{
    return gpGame != nullptr ? gpGame->GetUILayerView() : nullptr;
}
