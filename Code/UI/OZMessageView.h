#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/UI/OZView.h"

/// A view, made from view infos, that holds one message child and deletes it
/// when an animation it observes ends (it is that animation's delegate): the
/// message shows for the animation's length, then goes. Main thread only.
class OZMessageView : public OZView, public OZAnimation::Delegate {
public:
    /// The unit frame and the style key "Default": the view factory's default.
    OZMessageView();
    OZMessageView(const OZRect& frame, const OZHashKey& styleKey);
    /// The view's copy with the style key, without a message (the source's stays its own).
    OZMessageView(const OZMessageView& other);
    /// View animations that still report to this view forget it.
    ~OZMessageView() override;

    /// The message child, when there is one, is taken out and deleted.
    void AnimationFinished(OZAnimation* animation) override;

    /// Replaces the message: the previous one is removed and deleted; `message`
    /// (owned from now on; null for none) becomes a child.
    void SetMessageView(OZView* message);
    OZView* GetMessageView() const { return mpMessageView; }
    const OZHashKey& GetStyleKey() const { return mStyleKey; }

protected:
    OZHashKey mStyleKey;
    /// A child; null when none.
    OZView* mpMessageView = nullptr;
};

template <> struct OZParentClassOf<OZMessageView> {
    using Type = OZView;
};
