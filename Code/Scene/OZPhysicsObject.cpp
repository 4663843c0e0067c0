#include "Code/Scene/OZPhysicsObject.h"

#include "Code/Core/OZLog.h"
#include "Code/Scene/OZPhysicsBox2D.h"
#include "Code/Scene/OZPhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cmath>
#include <cstdlib>
#include <utility>

OZPhysicsObject::OZPhysicsObject(const OZPhysicsObjectDef& def)
    : mForceScale(1.0f), mCollisionEnabled(true), mAngle(0.0f), mBodyType(def.mBodyType),
      mGravityScale(def.mGravityScale), mFixedRotation(def.mFixedRotation), mLinearDamping(def.mLinearDamping),
      mAngularDamping(def.mAngularDamping), mBullet(def.mBullet), mAllowSleep(def.mAllowSleep),
      mFixtureDefs(def.mFixtureDefs), mName(def.mName), mpWorld(nullptr), mpBody(nullptr), mpDelegate(nullptr),
      mpWatchWorld(nullptr)
{
}

OZPhysicsObject::~OZPhysicsObject()
{
    // The owner normally removes the object first; a dying object tells no one.
    mpDelegate = nullptr;
    if (mpWorld != nullptr) {
        mpWorld->RemoveObjectInternal(this, true);
    }
    if (mpWatchWorld != nullptr) {
        mpWatchWorld->ForgetObject(this);
    }
}

bool OZPhysicsObject::IsInGroup(int groupId)
{
    return mpDelegate != nullptr && mpDelegate->IsInGroup(groupId);
}

void OZPhysicsObject::OnCollision(const OZCollisionInfo& info)
{
    if (mpDelegate != nullptr) {
        mpDelegate->OnPhysicsCollision(info);
    }
}

void OZPhysicsObject::OnAddedToWorld(OZPhysicsWorld* world)
{
    mpWorld = world;
}

void OZPhysicsObject::OnRemovedFromWorld()
{
    mpWorld = nullptr;
}

bool OZPhysicsObject::OnPreSolve(const OZPreSolveInfo& info)
{
    return mpDelegate != nullptr && mpDelegate->OnPreSolve(info);
}

void OZPhysicsObject::OnPostSolve(b2Contact* contact, const b2ContactImpulse* impulse, OZPhysicsObject* other)
{
    if (mpDelegate != nullptr) {
        mpDelegate->OnPostSolve(contact, impulse, other);
    }
}

bool OZPhysicsObject::CheckFinite(const char* what, float a, float b) const
{
    if (std::isfinite(a) && std::isfinite(b)) {
        return true;
    }
    OZLogOnce(OZLogLevel::Error, "Body " + mName + ":" + what, "Body %s: %s (%g, %g) is not finite; ignored",
              mName.c_str(), what, a, b);
    return false;
}

void OZPhysicsObject::ChangeBody(std::function<void(OZPhysicsObject&)> call)
{
    if (mpWorld != nullptr) {
        mpWorld->ChangeBody(this, std::move(call));
    } else if (mpBody != nullptr) {
        call(*this);
    }
}

bool OZPhysicsObject::IsAwake() const
{
    return mpWorld != nullptr && mpBody != nullptr && mpBody->IsAwake();
}

void OZPhysicsObject::SetAwake(bool awake)
{
    if (mpWorld != nullptr && mpBody != nullptr) {
        mpBody->SetAwake(awake);
    }
}

void OZPhysicsObject::SetActive(bool active)
{
    if (mpWorld == nullptr || mpBody == nullptr) {
        return;
    }
    ChangeBody([active](OZPhysicsObject& object) { object.mpBody->SetEnabled(active); });
}

void OZPhysicsObject::SetPosition(const OZVector2& position)
{
    if (!CheckFinite("position", position.x, position.y)) {
        return;
    }
    mPosition = position;
    if (mpBody == nullptr) {
        return;
    }
    ChangeBody(
        [position](OZPhysicsObject& object) { object.mpBody->SetTransform(b2Vec2(position.x, position.y), 0.0f); });
}

void OZPhysicsObject::SetTransform(const OZVector2& position, const OZAngle& angle)
{
    const float radians = angle.GetRadians();
    if (!CheckFinite("position", position.x, position.y) || !CheckFinite("angle", radians)) {
        return;
    }
    mPosition = position;
    mAngle = radians;
    if (mpBody == nullptr) {
        return;
    }
    ChangeBody([position, radians](OZPhysicsObject& object) {
        object.mpBody->SetTransform(b2Vec2(position.x, position.y), radians);
    });
}

float OZPhysicsObject::GetMass() const
{
    return mpBody != nullptr ? mpBody->GetMass() : 0.0f;
}

OZVector2 OZPhysicsObject::GetLinearVelocity() const
{
    if (mpBody == nullptr) {
        return OZVector2();
    }
    const b2Vec2& v = mpBody->GetLinearVelocity();
    return OZVector2(v.x, v.y);
}

void OZPhysicsObject::SetLinearVelocity(const OZVector2& velocity)
{
    if (mpBody == nullptr || !CheckFinite("linear velocity", velocity.x, velocity.y)) {
        return;
    }
    if (velocity.x != 0.0f || velocity.y != 0.0f) {
        mpBody->SetAwake(true);
    }
    mpBody->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

void OZPhysicsObject::SetAngularVelocity(float velocity)
{
    if (mpBody == nullptr || !CheckFinite("angular velocity", velocity)) {
        return;
    }
    if (velocity != 0.0f) {
        mpBody->SetAwake(true);
    }
    mpBody->SetAngularVelocity(velocity);
}

void OZPhysicsObject::ApplyImpulse(const OZVector2& impulse)
{
    if (mpBody == nullptr || mpBody->GetType() != b2_dynamicBody || !CheckFinite("impulse", impulse.x, impulse.y)) {
        return;
    }
    mpBody->ApplyLinearImpulse(b2Vec2(impulse.x, impulse.y), mpBody->GetWorldCenter(), true);
}

void OZPhysicsObject::SetGravityScale(float scale)
{
    if (!CheckFinite("gravity scale", scale)) {
        return;
    }
    mGravityScale = scale;
    if (mpBody != nullptr) {
        mpBody->SetGravityScale(scale);
    }
}

void OZPhysicsObject::SetConstantForce(const OZVector2& force)
{
    if (mBodyType != OZPhysicsObjectDef::Dynamic || !CheckFinite("constant force", force.x, force.y)) {
        return;
    }
    mConstantForce = force;
}

void OZPhysicsObject::SetBodyType(int bodyType)
{
    mConstantForce = OZVector2();
    mBodyType = bodyType;
    if (mpBody == nullptr) {
        return;
    }
    const b2BodyType type = OZToB2BodyType(bodyType);
    ChangeBody([type](OZPhysicsObject& object) { object.mpBody->SetType(type); });
}

void OZPhysicsObject::SetCollisionsDisabled(bool disabled)
{
    if (mpBody == nullptr) {
        return;
    }
    b2Filter filter;
    if (disabled) {
        filter.categoryBits = 0;
        filter.maskBits = 0;
        filter.groupIndex = 0;
    } else if (!mFixtureDefs.IsEmpty()) {
        const OZFixtureDef& first = mFixtureDefs[0];
        filter.categoryBits = static_cast<uint16>(first.mCategory);
        filter.maskBits = static_cast<uint16>(first.mMask);
        filter.groupIndex = static_cast<int16>(first.mGroup);
    }
    for (b2Fixture* fixture = mpBody->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        fixture->SetFilterData(filter);
    }
}

void OZPhysicsObject::ScaleVelocityAndSpin(float factor, float spin)
{
    if (mpBody == nullptr || !CheckFinite("velocity scale", factor, spin)) {
        return;
    }
    const b2Vec2 v = mpBody->GetLinearVelocity();
    const float speed = v.Length();
    if (speed == 0.0f) {
        return;
    }
    SetLinearVelocity(OZVector2(v.x * factor, v.y * factor));
    if (!mFixedRotation) {
        const int r = rand() % 100 + 1;
        SetAngularVelocity(r < 50 ? speed * spin : -(speed * spin));
    }
}
