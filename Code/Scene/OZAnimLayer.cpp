/*
 * Plays one current animation and moves on when its update reports the end. Update then asks
 * NextAnimation, which tries the queue, then the delegate, then the same animation again, and it
 * resets the result and spends the overshoot on it.
 */
#include "Code/Scene/OZAnimLayer.h"

#include "Code/Core/OZFrameClock.h"
#include "Code/Anim/OZAnimation.h"

void OZAnimLayer::Play(OZAnimation* animation)
{
    mQueue.Clear();
    mpCurrent = animation;
    if (animation != nullptr) {
        animation->Reset();
    }
    if (mpDelegate != nullptr) {
        mpDelegate->OnLayerAnimationChanged(animation);
    }
}

void OZAnimLayer::Add(OZAnimation* animation, int mode)
{
    if (mode == PlayNow) {
        Play(animation);
    } else if (mode == Queue && animation != nullptr) {
        mQueue.Append(animation);
    }
}

OZAnimation* OZAnimLayer::NextAnimation()
{
    if (!mQueue.IsEmpty()) {
        mpCurrent = mQueue.Front();
        mQueue.Erase(0);
        return mpCurrent;
    }
    OZAnimation* old = mpCurrent;
    if (mpDelegate == nullptr) {
        return old;
    }
    // Cleared so that the delegate's answer can be read afterwards: a Play from inside
    // OnLayerFinished leaves mpCurrent set, while an Add in Queue mode shows up in mQueue. If
    // neither happened, the old animation is put back.
    mpCurrent = nullptr;
    mpDelegate->OnLayerFinished(this);
    if (mpCurrent == nullptr) {
        if (mQueue.IsEmpty()) {
            mpCurrent = old;
            return mpCurrent;
        }
        mpCurrent = mQueue.Front();
        mQueue.Erase(0);
    }
    if (mpCurrent != old) {
        mpDelegate->OnLayerAnimationChanged(mpCurrent);
    }
    return mpCurrent;
}

void OZAnimLayer::Update()
{
    Update(gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f);
}

void OZAnimLayer::Update(float seconds)
{
    if (mpCurrent == nullptr) {
        return;
    }
    const float overshoot = mpCurrent->Update(seconds);
    // Negative means still running; exactly 0 is already an end, with no time left to carry over.
    if (overshoot < 0.0f) {
        return;
    }
    OZAnimation* next = NextAnimation();
    if (next == nullptr) {
        return;
    }
    next->Reset();
    if (overshoot > 0.0f) {
        next->Update(overshoot);
    }
}
