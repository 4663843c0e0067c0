/*
 * Animates the child "BG" as the button is pressed and released. BindBG finds the child after
 * loading or copying, and StateChanged then ends the animation in progress and starts the one for
 * the new state. Only the grow-back has the cell as its delegate, which is why the destructor
 * searches the running animations for it.
 */
#include "Game/Menus/OZAnimCell.h"

#include "Code/Core/OZEase.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZViewAnimation.h"

namespace {

/// An unnamed change of the view's uniform scale to `scale` in 0.6 s.
OZViewAnimation* ScaleTo(OZView* view, float scale)
{
    OZViewAnimation* animation = new OZViewAnimation(view, OZHashKey::Null);
    animation->SetEase(OZEaseCurve::Exponential, OZEaseType::EaseOut);
    animation->AddUniformScaleKey(scale, 0.6f);
    return animation;
}

} // namespace

OZAnimCell::OZAnimCell() : OZButtonControl(OZRect(0.0f, 0.0f, 1.0f, 1.0f), OZStyleName::None())
{
    SetRelativeLayout(true);
}

OZAnimCell::OZAnimCell(const OZAnimCell& other) : OZButtonControl(other)
{
    BindBG();
}

OZAnimCell::~OZAnimCell()
{
    // "BG" goes with the cell; its grow-back would still tell the cell that it ended.
    if (gpViewAnimations != nullptr) {
        for (OZViewAnimation* animation : *gpViewAnimations) {
            if (animation->GetDelegate() == this) {
                animation->SetDelegate(nullptr);
            }
        }
    }
}

void OZAnimCell::DidLoadFromInfo()
{
    OZButtonControl::DidLoadFromInfo();
    BindBG();
}

void OZAnimCell::BindBG()
{
    mpBG = FindChildByName("BG");
    if (mpBG != nullptr) {
        // Scaling about the centre makes the child shrink evenly towards its middle.
        mpBG->SetPivotMode(PivotCenter);
        mpBG->GetOrCreateTransform();
    }
}

void OZAnimCell::StateChanged(int oldState, int newState)
{
    OZButtonControl::StateChanged(oldState, newState);
    if (mpBG == nullptr) {
        return;
    }
    // Ended first, so that a quick press and release does not leave two animations driving the
    // same scale.
    if (OZViewAnimation* running = mpBG->GetCurrentAnimation()) {
        running->Detach();
    }
    if (newState == Pressed) {
        ScaleTo(mpBG, 0.95f)->Play();
    } else if (mpBG->GetScale().x != 1.0f || mpBG->GetScale().y != 1.0f) {
        OZViewAnimation* back = ScaleTo(mpBG, 1.0f);
        back->SetDelegate(this);
        back->Play();
    }
}

void OZAnimCell::AnimationFinished(OZAnimation* animation)
{
    OZButtonControl::AnimationFinished(animation);
}
