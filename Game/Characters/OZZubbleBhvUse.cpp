#include "Game/Characters/OZZubbleBhvUse.h"

#include "Code/Core/OZFrameClock.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"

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

OZZubbleBhvUse::~OZZubbleBhvUse()
{
    mReattachTimes.DeleteAll();
}

void OZZubbleBhvUse::Begin()
{
    OZEventBehavior::Begin();
    if (OZActor* used = mpUsedActor.Get()) {
        used->OnAttach(mpZubble);
    }
    if (OZPhysicsObject* body = mpZubble->GetPhysicsObject()) {
        body->SetBodyType(OZPhysicsObjectDef::Kinematic);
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
            double* time = mReattachTimes.Get(used, nullptr);
            if (time == nullptr) {
                time = new double;
                mReattachTimes.Set(used, time);
            }
            *time = Now() + delay;
        }
    }
    mpUsedActor = nullptr;
    OZEventBehavior::End();
}

bool OZZubbleBhvUse::CanReattach(OZActor* actor)
{
    double* time = mReattachTimes.Get(actor, nullptr);
    if (time == nullptr) {
        return true;
    }
    if (*time > Now()) {
        return false;
    }
    delete mReattachTimes.Remove(actor);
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
    const double* time = mReattachTimes.Get(actor, nullptr);
    return time != nullptr ? *time : 0.0;
}
