/*
 * Ends an animation's ties: finishing may destroy its actor, unfiling edits the registry's tables,
 * and retiring only clears the animation's own fields.
 */
#include "Code/Scene/OZActorAnimation.h"

#include "Code/Scene/OZActor.h"

void OZActorAnimation::OnFinished()
{
    if (mDestroyActorWhenDone && mpTarget != nullptr) {
        mpTarget->Destroy();
    }
}

void OZActorAnimation::Unfile()
{
    if (mpRegistry == nullptr) {
        return;
    }
    OZDictionary<OZHashKey, OZActorAnimation*>* table = mpRegistry->Get(mpFiledActor, nullptr);
    // Another animation filed under the same key stays in place.
    if (table != nullptr && table->Get(mKey, nullptr) == this) {
        table->Remove(mKey);
        if (table->IsEmpty()) {
            mpRegistry->Remove(mpFiledActor);
            delete table;
        }
    }
    mpRegistry = nullptr;
    mpFiledActor = nullptr;
}

void OZActorAnimation::Retire()
{
    // The table entry is left untouched, and a later Unfile returns early.
    mRetired = true;
    mPlaying = false;
    mpRegistry = nullptr;
    mpFiledActor = nullptr;
    mpTarget = nullptr;
}
