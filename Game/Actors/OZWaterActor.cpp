/*
 * Turns sensor contacts into buoyancy, sounds and splash particles. Loading creates the physics
 * body, and from then on the contact callbacks drive the work. A begin contact registers the fluid
 * and body fixtures with the physics world, and the end contact must hand back the same pair, so
 * both callbacks derive it through FluidPair. The owner of the other object decides the rest:
 * bombs return early, zubbles get their water flag and the larger splash, and everything else gets
 * the small one.
 */
#include "Game/Actors/OZWaterActor.h"

#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZBombActor.h"
#include "Game/Actors/OZIZubble.h"

#include <box2d/box2d.h>

namespace {

// Gives null both for a missing object and for a delegate that is not an actor; the contact
// callbacks then treat it as an ordinary body with the small splash.
OZActor* OwnerOf(const OZPhysicsObject* object)
{
    return object != nullptr ? dynamic_cast<OZActor*>(object->GetDelegate()) : nullptr;
}

bool IsDynamic(const b2Fixture* fixture)
{
    return fixture != nullptr && fixture->GetBody() != nullptr && fixture->GetBody()->GetType() == b2_dynamicBody;
}

/// The (fluid, body) pair of a contact: a sensor fixture and a fixture of a
/// dynamic body, in that order; false when the contact is no such pair.
bool FluidPair(b2Contact* contact, b2Fixture** fluid, b2Fixture** body)
{
    if (contact == nullptr) {
        return false;
    }
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    // Box2D may report the two fixtures in either order, so both are tried. If both would qualify,
    // fixture A is taken as the fluid.
    if (a != nullptr && a->IsSensor() && IsDynamic(b)) {
        *fluid = a;
        *body = b;
        return true;
    }
    if (b != nullptr && b->IsSensor() && IsDynamic(a)) {
        *fluid = b;
        *body = a;
        return true;
    }
    return false;
}

void PlaySound(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(OZString(name));
    }
}

} // namespace

OZWaterActor::OZWaterActor()
{
    mClassKey = OZClassKeyOf<OZWaterActor>();
}

OZWaterActor::~OZWaterActor() = default;

void OZWaterActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        CreatePhysicsBody();
    }
}

void OZWaterActor::OnBeginContact(b2Contact* contact, const OZVector2& /*normal*/, OZPhysicsObject* other)
{
    OZActor* owner = OwnerOf(other);
    if (dynamic_cast<OZBombActor*>(owner) != nullptr) {
        return;
    }
    OZPhysicsWorld* world = mpScene != nullptr ? mpScene->GetPhysicsWorld() : nullptr;
    b2Fixture* fluid = nullptr;
    b2Fixture* body = nullptr;
    if (world != nullptr && FluidPair(contact, &fluid, &body)) {
        world->AddBuoyancyPair(fluid, body);
    }
    // The comparison is strict: a body at exactly 3.0 enters silently, one at 3.1 is heard. The
    // particles below appear at any speed.
    const bool fast = other != nullptr && other->GetLinearVelocity().Length() > kSplashSpeed;
    if (OZIZubble* zubble = dynamic_cast<OZIZubble*>(owner)) {
        zubble->SetInWater(true);
        if (fast) {
            PlaySound("SplashDive");
        }
        Splash("WaterSplash", other);
    } else {
        if (fast) {
            PlaySound("Splash");
        }
        Splash("WaterSplashSmall", other);
    }
}

void OZWaterActor::OnEndContact(b2Contact* contact, OZPhysicsObject* other)
{
    OZActor* owner = OwnerOf(other);
    if (dynamic_cast<OZBombActor*>(owner) != nullptr) {
        return;
    }
    OZPhysicsWorld* world = mpScene != nullptr ? mpScene->GetPhysicsWorld() : nullptr;
    b2Fixture* fluid = nullptr;
    b2Fixture* body = nullptr;
    // The pair is removed before the test for an ending scene, so the world drops its buoyancy
    // entry even when no splash follows.
    if (world != nullptr && FluidPair(contact, &fluid, &body)) {
        world->RemoveBuoyancyPair(fluid, body);
    }
    // Bodies leaving with the end of the scene make no splash.
    if (mpScene == nullptr || mpScene->IsEnding()) {
        return;
    }
    if (OZIZubble* zubble = dynamic_cast<OZIZubble*>(owner)) {
        zubble->SetInWater(false);
        PlaySound("SplashRipple");
        Splash("WaterSplash", other);
    } else {
        Splash("WaterSplashSmall", other);
    }
}

void OZWaterActor::Splash(const char* effect, const OZPhysicsObject* other)
{
    if (mpScene == nullptr || other == nullptr) {
        return;
    }
    const OZVector2& at = other->GetPosition();
    mpScene->SpawnParticleEffect(OZString(effect), OZVector3(at.x, at.y + kSplashRise, 0.0f), OZAngle(), false,
                                 kSplashDepth);
}
