/*
 * Wraps a label and an icon, taken from a loaded view tree or replaced by a lone label, and passes
 * text and image names on to them.
 */
#include "Code/App/OZAnnouncementView.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewMgr.h"

OZAnnouncementView::OZAnnouncementView(const OZRect& frame) : OZView(frame)
{
    SetName("AnnouncementView");
    OZView* tree = gpViewMgr != nullptr ? gpViewMgr->CreateView("AnnouncementCell") : nullptr;
    if (tree == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "AnnouncementCell",
                  "Announcements: no view info \"AnnouncementCell\"; a plain label shows the notices");
        mpText = new OZLabel(OZRect::Unit, OZString(), OZStyleName::Default());
        mpText->SetName("Text");
        AddChild(mpText);
        // The fallback has no icon, so mpIcon stays null and SetIcon does nothing.
        return;
    }
    // The lookup is by name and type: a missing or differently typed child gives null, which the
    // setters tolerate.
    mpText = dynamic_cast<OZLabel*>(tree->FindChildByName("Text"));
    mpIcon = dynamic_cast<OZImageView*>(tree->FindChildByName("Icon"));
    AddChild(tree);
}

void OZAnnouncementView::SetText(const OZString& text)
{
    if (mpText != nullptr) {
        mpText->SetProperty(OZViewKey::Text(), text);
    }
}

void OZAnnouncementView::SetIcon(const OZString& name)
{
    if (mpIcon != nullptr && !name.empty()) {
        mpIcon->SetImageName(name);
    }
}
