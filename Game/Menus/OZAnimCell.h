#pragma once

#include "Code/UI/OZButtonControl.h"

/// A button of the front end's view infos (view class "OZAnimCell") whose child
/// "BG" shrinks to 0.95 while it is pressed and grows back to 1 afterwards, each
/// in 0.6 s (Exponential, EaseOut). Without "BG" nothing moves. Main thread.
class OZAnimCell : public OZButtonControl {
public:
    /// The unit frame (relative) and the style "None".
    OZAnimCell();
    /// The button's copy with "BG" found again among the copy's own children.
    OZAnimCell(const OZAnimCell& other);
    /// No running grow-back reports to the cell afterwards.
    ~OZAnimCell() override;

    /// Finds "BG" and gives it a transform.
    void DidLoadFromInfo() override;
    void StateChanged(int oldState, int newState) override;
    void AnimationFinished(OZAnimation* animation) override;

    /// The child "BG", or null.
    OZView* GetBG() const { return mpBG; }

private:
    void BindBG();

    OZView* mpBG = nullptr;
};

template <> struct OZParentClassOf<OZAnimCell> {
    using Type = OZButtonControl;
};
