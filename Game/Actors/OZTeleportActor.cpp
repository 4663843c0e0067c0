/*
 * Moves a touching actor between linked teleporters by rewriting its body's position and velocity.
 * The link is the actor tree itself, read on each touch, and a transfer depends on the
 * destination's own readiness test.
 */
#include "Game/Actors/OZTeleportActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZPhysicsObject.h"

#include <cmath>

OZTeleportActor::OZTeleportActor()
{
    mClassKey = OZClassKeyOf<OZTeleportActor>();
    SetFlag(CanInteractFlag, true);
}

void OZTeleportActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    SetArea(new OZCircleArea(OZVector2(), kTouchRadius));
}

void OZTeleportActor::OnInteract(OZActor* other)
{
    if (OZTeleportActor* parent = dynamic_cast<OZTeleportActor*>(mpParent)) {
        TeleportTo(other, parent);
        return;
    }
    // A snapshot: nothing here changes the children, but a destination's
    // delegate might.
    const OZArray<OZActor*> children = mChildren;
    for (size_t i = 0; i < children.Size(); ++i) {
        if (OZTeleportActor* child = dynamic_cast<OZTeleportActor*>(children[i])) {
            TeleportTo(other, child);
        }
    }
}

void OZTeleportActor::TeleportTo(OZActor* actor, OZActor* destination)
{
    // Started before the checks, so a refused transfer starts it too. On a return trip the
    // partner, still cooling down, refuses the actor.
    SetInteractCooldown(kCooldown);
    // Null asks for the destination's readiness without naming an actor.
    if (actor == nullptr || destination == nullptr || !destination->CanInteract(nullptr)) {
        return;
    }
    OZPhysicsObject* body = actor->GetPhysicsObject();
    if (body == nullptr) {
        return;
    }
    const float angle = GetWorldRotation().GetRadians();
    const float speed = body->GetLinearVelocity().Length();
    // The actor goes with its body, so that neither pulls the other back.
    const OZVector2 arrival = destination->GetWorldPosition();
    body->SetPosition(arrival);
    actor->SetWorldPosition(arrival);
    // With speed 5 and a rotation of 0 the actor leaves at (5, 0), whatever way it came in.
    body->SetLinearVelocity(OZVector2(std::cos(angle), std::sin(angle)) * speed);
}
