/*
 * Pushes the physics bodies that touch a rectangular patch. LoadFromInfo builds the polygon and
 * the force unrotated, and OnAddedToScene turns both by the world rotation. From then on
 * OnInteract sets the push on the touching body and lists newcomers in mInside, while Update drops
 * those that have left. The list decides only when the entry effects play, not who is pushed, so
 * an actor that leaves and returns sets them off again.
 */
#include "Game/Actors/OZForceActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZMatrix3.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Actors/OZIZubble.h"

#include <algorithm>

OZForceActor::OZForceActor()
{
    mClassKey = OZClassKeyOf<OZForceActor>();
    SetFlag(CanInteractFlag, true);
}

OZForceActor::OZForceActor(const OZForceActor& source)
    : OZLevelActor(source), mOccludeGravity(source.mOccludeGravity), mForce(source.mForce)
{
}

OZForceActor::~OZForceActor() = default;

void OZForceActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    // Done before the null check, so the field has an area even without an info. A size of (4, 2)
    // gives corners from (-2, -1) to (2, 1) around the origin.
    const OZVector2 half = mSize * 0.5f;
    SetArea(new OZPolyArea(OZVector2(), OZPolygon({OZVector2(-half.x, -half.y), OZVector2(half.x, -half.y),
                                                   OZVector2(half.x, half.y), OZVector2(-half.x, half.y)})));
    if (info == nullptr) {
        return;
    }
    if (OZInfoValues::IsPresent(info, "OccludeGravity")) {
        info->GetValue(mOccludeGravity, "OccludeGravity");
    }
    OZVector2 direction;
    float magnitude = 0.0f;
    OZInfoValues::ReadVector2(info, "ForceDir", direction);
    if (OZInfoValues::IsPresent(info, "ForceMagnitude")) {
        info->GetValue(magnitude, "ForceMagnitude");
    }
    // The direction is not normalised, so its length counts too: (3, 4) with magnitude 2 gives (6,
    // 8), a force of 10.
    mForce = direction * magnitude;
}

void OZForceActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // The same turn as the polygon's, so that the push follows the patch.
    const OZAngle rotation = GetWorldRotation();
    mForce.TransformByMatrix3(OZMatrix3::CreateRotation(rotation));
    if (OZPolyArea* area = dynamic_cast<OZPolyArea*>(GetArea())) {
        area->Rotate(rotation);
    }
}

bool OZForceActor::IsInside(const OZActor* actor) const
{
    return std::any_of(mInside.begin(), mInside.end(),
                       [actor](const std::unique_ptr<OZActorRef<OZActor>>& ref) { return ref->Get() == actor; });
}

bool OZForceActor::CanInteract(OZActor* other)
{
    const OZIZubble* zubble = dynamic_cast<const OZIZubble*>(other);
    if (zubble != nullptr && zubble->GetPowerUpTime(OZIZubble::Giant) > 0.0f) {
        return false;
    }
    return OZActor::CanInteract(other);
}

void OZForceActor::OnInteract(OZActor* other)
{
    OZPhysicsObject* body = other != nullptr ? other->GetPhysicsObject() : nullptr;
    // An actor without a body is neither pushed nor listed, and sets off no entry effects.
    if (body == nullptr) {
        return;
    }
    if (!IsInside(other)) {
        mInside.push_back(std::make_unique<OZActorRef<OZActor>>(other));
        OnActorEntered(other);
    }
    OZVector2 push = mForce;
    if (body->GetLinearVelocity().Length() < kSlowSpeed) {
        const float length = mForce.Length();
        // Keeps the direction and sets the length to 5: a force of (30, 40) is 50 long, so it is
        // scaled by 0.1 to (3, 4). A force of zero has no direction and stays zero instead of
        // dividing by 0.
        push = length > 0.0f ? mForce * (kRestingPush / length) : OZVector2();
    }
    if (mOccludeGravity && mpScene != nullptr && mpScene->GetPhysicsWorld() != nullptr) {
        // Gravity times mass is the body's weight, so subtracting it cancels the fall: gravity (0,
        // -10) on mass 2 adds (0, 20). It comes after the slow-speed choice so that both kinds of
        // push get it in full.
        push -= mpScene->GetPhysicsWorld()->GetGravity() * body->GetMass();
    }
    if (OZIZubble* zubble = dynamic_cast<OZIZubble*>(other)) {
        if (OZZubbleHooks::sSetDampingTime != nullptr) {
            // Granted anew on every interaction; the short time lets the damping run out soon
            // after contact ends.
            OZZubbleHooks::sSetDampingTime(zubble, kZubbleDamping);
        }
    }
    body->SetConstantForce(push);
}

void OZForceActor::OnActorEntered(OZActor* other)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(OZString("Moss"));
    }
    if (mpScene != nullptr) {
        const OZVector2 position = other->GetWorldPosition();
        mpScene->SpawnParticleEffect(OZString("MossSplatter"), OZVector3(position.x, position.y, 0.0f), OZAngle(),
                                     false, other->GetDepth() - 1.0f);
    }
}

void OZForceActor::Update()
{
    OZActor::Update();
    OZArea* field = GetArea();
    // Runs from the back because erasing shifts only the later entries, which are already checked.
    // The test before the decrement lets the unsigned index stop after 0.
    for (size_t i = mInside.size(); i-- > 0;) {
        OZActor* actor = mInside[i]->Get();
        // The null check comes first, as the reference may have lost its actor. If the field
        // itself has no area, everyone leaves.
        const bool stays = actor != nullptr && !actor->IsDestroyed() && field != nullptr &&
                           actor->GetArea() != nullptr && actor->GetArea()->Intersects(*field);
        if (!stays) {
            mInside.erase(mInside.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
