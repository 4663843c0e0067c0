/*
 * Builds an interaction area from the loaded size and shape, and turns a zubble's touch into
 * damage, a push and a short cooldown.
 */
#include "Game/Actors/OZDamageActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZSize.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Actors/OZIZubble.h"

namespace {

/// Values of "CollisionShape".
enum CollisionShape : int { Circle = 0, Rectangle = 1 };

} // namespace

OZDamageActor::OZDamageActor()
{
    mClassKey = OZClassKeyOf<OZDamageActor>();
    SetFlag(CanInteractFlag, true);
    SetInteractCooldown(0.0f);
}

OZDamageActor::OZDamageActor(const OZDamageActor& source)
    : OZLevelActor(source), mDamageImpulse(source.mDamageImpulse), mDamage(source.mDamage)
{
}

OZDamageActor::~OZDamageActor() = default;

// The base class loads first because the areas below are built from mSize.
void OZDamageActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    int shape = Circle;
    info->GetValue(shape, "CollisionShape");
    info->GetValue(mDamage, "Damage");
    info->GetValue(mDamageImpulse, "DamageImpulse");
    if (shape == Circle) {
        // The areas are centred on the actor. A size of 4 by 2 gives a circle of radius 2,
        // ignoring the height, or a rectangle from (-2, -1) to (2, 1).
        SetArea(new OZCircleArea(OZVector2(), mSize.x * 0.5f));
    } else if (shape == Rectangle) {
        SetArea(new OZRectArea(OZVector2(-mSize.x * 0.5f, -mSize.y * 0.5f), OZSize(mSize.x, mSize.y)));
    } else {
        SetArea(nullptr);
    }
}

void OZDamageActor::OnInteract(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    // The cast yields null for other actors, and zubble is used below without another check, so
    // CanTakeHit must refuse null.
    if (!OZZubbleHooks::CanTakeHit(zubble)) {
        return;
    }
    SetInteractCooldown(kHitCooldown);
    // Only the direction comes from the distance; the strength is fixed. A zubble offset by (3, 4)
    // with an impulse of 10 is pushed by (6, 8).
    const OZVector2 impulse = (zubble->GetWorldPosition() - GetWorldPosition()).GetNormalized() * mDamageImpulse;
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(OZString("ZubbleStrike"));
    }
    zubble->TakeHit(impulse, mDamage);
}
