/*
 * Runs one attachment from Begin to End and remembers which actors must not be used again yet.
 * SetUsedActor comes first, since Begin attaches to that actor, Update lets it steer the zubble,
 * and End detaches from it and clears it. End also files a time for an actor with a positive
 * delay, which CanReattach checks and removes once passed. These entries outlive a single
 * attachment, and their tracked references let those of deleted actors be recognised and dropped.
 */
#include "Game/Characters/OZZubbleBhvUse.h"

#include "Code/Core/OZFrameClock.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"

#include <algorithm>
#include <cstddef>

namespace {

OZ_NAME_KEY(HandClass, "OZHandActor")
OZ_NAME_KEY(HeadNodeClass, "OZHeadNode")
OZ_NAME_KEY(CircuitNodeClass, "OZCircuitNode")

double Now()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetCurrentTime() : 0.0;
}

} // namespace

OZZubbleBhvUse::OZZubbleBhvUse(OZZubbleActor* zubble) : OZZubbleBhv(zubble, OZZubbleBhvName::Use()) {}

OZZubbleBhvUse::~OZZubbleBhvUse() = default;

void OZZubbleBhvUse::Begin()
{
    OZEventBehavior::Begin();
    if (OZActor* used = mpUsedActor.Get()) {
        used->OnAttach(mpZubble);
    }
    if (OZPhysicsObject* body = mpZubble->GetPhysicsObject()) {
        body->SetBodyType(OZPhysicsObjectDef::Kinematic);
        // Stops leftover motion, since a kinematic body goes on moving at whatever velocity it
        // has.
        body->SetLinearVelocity(OZVector2());
        body->SetPosition(mpZubble->GetWorldPosition());
    }
}

void OZZubbleBhvUse::Update()
{
    OZEventBehavior::Update();
    if (mpUsedActor.Get() == nullptr) {
        mpZubble->SetBehaviorByKey(OZZubbleBhvName::Fly());
        return;
    }
    mpUsedActor->UpdateAttached(mpZubble);
}

void OZZubbleBhvUse::End()
{
    if (OZPhysicsObject* body = mpZubble->GetPhysicsObject()) {
        body->SetPosition(mpZubble->GetWorldPosition());
        body->SetBodyType(OZPhysicsObjectDef::Dynamic);
    }
    if (OZActor* used = mpUsedActor.Get()) {
        used->OnDetach(mpZubble);
        const float delay = used->GetReattachDelay();
        if (delay > 0.0f) {
            // Purged before the lookup, because erasing shifts the entries and would make an index
            // found earlier stale.
            ForgetDeletedActors();
            const size_t index = IndexOfReattachTime(used);
            if (index == mReattachTimes.size()) {
                mReattachTimes.push_back(ReattachTime{OZActorRef<OZActor>(used), 0.0});
            }
            // An existing entry is overwritten, so an actor has one at most. Leaving at 12.0 with
            // a delay of 0.5 stores 12.5.
            mReattachTimes[index].mTime = Now() + delay;
        }
    }
    mpUsedActor = nullptr;
    OZEventBehavior::End();
}

bool OZZubbleBhvUse::CanReattach(OZActor* actor)
{
    ForgetDeletedActors();
    const size_t index = IndexOfReattachTime(actor);
    if (index == mReattachTimes.size()) {
        return true;
    }
    // With 12.5 stored, a try at 12.4 is refused and one at exactly 12.5 is accepted.
    if (mReattachTimes[index].mTime > Now()) {
        return false;
    }
    mReattachTimes.erase(mReattachTimes.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool OZZubbleBhvUse::CanAimFrom() const
{
    const OZActor* used = mpUsedActor.Get();
    if (used == nullptr) {
        return true;
    }
    if (used->IsKindOf(HeadNodeClass())) {
        // The head node's boss refuses aiming while it charges, once the bosses exist.
        return true;
    }
    return used->IsKindOf(HandClass()) || used->IsKindOf(CircuitNodeClass());
}

double OZZubbleBhvUse::GetReattachTime(OZActor* actor) const
{
    const size_t index = IndexOfReattachTime(actor);
    return index < mReattachTimes.size() ? mReattachTimes[index].mTime : 0.0;
}

size_t OZZubbleBhvUse::GetReattachCount() const
{
    // Counts without purging, as the method is const, so entries of deleted actors may still be in
    // the list.
    return static_cast<size_t>(std::count_if(mReattachTimes.begin(), mReattachTimes.end(),
                                             [](const ReattachTime& entry) { return entry.mActor.Get() != nullptr; }));
}

size_t OZZubbleBhvUse::IndexOfReattachTime(const OZActor* actor) const
{
    size_t index = 0;
    // A null actor runs to the end, since it would otherwise match the entry of a deleted actor,
    // whose reference is also null.
    while (index < mReattachTimes.size() && (actor == nullptr || mReattachTimes[index].mActor.Get() != actor)) {
        ++index;
    }
    return index;
}

void OZZubbleBhvUse::ForgetDeletedActors()
{
    mReattachTimes.erase(std::remove_if(mReattachTimes.begin(), mReattachTimes.end(),
                                        [](const ReattachTime& entry) { return entry.mActor.Get() == nullptr; }),
                         mReattachTimes.end());
}
