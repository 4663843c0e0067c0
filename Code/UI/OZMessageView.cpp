/*
 * Owns one message view as its child and deletes it when it is replaced or when an observed
 * animation ends.
 */
#include "Code/UI/OZMessageView.h"

#include "Code/Core/OZNames.h"
#include "Code/UI/OZViewAnimation.h"

OZMessageView::OZMessageView() : OZMessageView(OZRect::Unit, OZStyleName::Default()) {}

OZMessageView::OZMessageView(const OZRect& frame, const OZHashKey& styleKey) : OZView(frame), mStyleKey(styleKey) {}

// The message pointer is not copied and starts null, so two views never own the same message.
OZMessageView::OZMessageView(const OZMessageView& other) : OZView(other), mStyleKey(other.mStyleKey) {}

OZMessageView::~OZMessageView()
{
    // An animation whose view went with this one reports its end later; it must
    // not report to a deleted delegate.
    if (gpViewAnimations != nullptr) {
        for (OZViewAnimation* animation : *gpViewAnimations) {
            if (animation->GetDelegate() == this) {
                animation->SetDelegate(nullptr);
            }
        }
    }
}

void OZMessageView::AnimationFinished(OZAnimation* animation)
{
    (void)animation;
    if (mpMessageView == nullptr) {
        return;
    }
    OZView* message = mpMessageView;
    // Cleared before the removal, so a call back into this view finds no message and a second
    // finished animation does nothing.
    mpMessageView = nullptr;
    message->RemoveFromParent();
    delete message;
}

void OZMessageView::SetMessageView(OZView* message)
{
    // Without this check, setting the current message again would delete it and then add the
    // deleted view.
    if (message == mpMessageView) {
        return;
    }
    if (mpMessageView != nullptr) {
        OZView* old = mpMessageView;
        mpMessageView = nullptr;
        OZView::DeleteTree(old);
    }
    mpMessageView = message;
    if (message != nullptr) {
        AddChild(message);
    }
}
