#pragma once

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZFixtureDef.h"
#include "Code/Scene/OZICollider.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPreSolveInfo.h"

#include <cstdint>
#include <functional>

class OZPhysicsWorld;
class b2Body;
class b2Contact;
struct b2ContactImpulse;

/// The engine's wrapper of one Box2D body: built from a body description,
/// owned by the actor that made it, added to and removed from a scene's
/// `OZPhysicsWorld`, and reporting every contact to its owner through its
/// delegate. Between steps it holds the interpolated pose its owner copies.
///
/// Body operations act only while the object is in a world; without a body
/// they do nothing and the getters answer zero (queued collisions can reach an
/// object that was removed meanwhile). Calls that move, enable or retype the
/// body from inside a contact callback are carried out when the step ends.
/// Non-finite arguments are refused with a log line: Box2D aborts on them.
/// Main thread only.
class OZPhysicsObject : public OZICollider {
public:
    /// The owner of a physics object (an actor). The engine's defaults are
    /// neutral. Box2D calls the contact operations inside its step, while the
    /// world is locked. The other object is null when the other body carries
    /// none; every normal points from the receiver towards the other.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        /// Group tests of the collider; false by default.
        virtual bool IsInGroup(int groupId)
        {
            (void)groupId;
            return false;
        }
        /// After Box2D solved a touching contact, inside the step.
        virtual void OnPostSolve(b2Contact* contact, const b2ContactImpulse* impulse, OZPhysicsObject* other)
        {
            (void)contact;
            (void)impulse;
            (void)other;
        }
        /// Before Box2D solves a touching contact, inside the step; true disables
        /// the contact for this step.
        virtual bool OnPreSolve(const OZPreSolveInfo& info)
        {
            (void)info;
            return false;
        }
        /// Once per begun contact, after all of the frame's steps.
        virtual void OnPhysicsCollision(const OZCollisionInfo& info) { (void)info; }
        /// When two fixtures start touching, inside the step.
        virtual void OnBeginContact(b2Contact* contact, const OZVector2& normal, OZPhysicsObject* other)
        {
            (void)contact;
            (void)normal;
            (void)other;
        }
        /// When two fixtures stop touching (also when a body is destroyed).
        virtual void OnEndContact(b2Contact* contact, OZPhysicsObject* other)
        {
            (void)contact;
            (void)other;
        }
        /// Just before a joint between the two bodies is destroyed, by
        /// `OZPhysicsWorld::DestroyJoint` or with one of its bodies: forget it.
        virtual void OnJointDestroyed(OZPhysicsObject* other) { (void)other; }
    };

    /// Copies the description (vertex lists are shared). Force scale 1, zero
    /// pose and constant force, collisions enabled, no world, body or delegate.
    explicit OZPhysicsObject(const OZPhysicsObjectDef& def);
    /// Removes the object from its world first when it is still in one (without
    /// telling its delegate), and from every list of that world that names it.
    ~OZPhysicsObject() override;
    OZPhysicsObject(const OZPhysicsObject&) = delete;
    OZPhysicsObject& operator=(const OZPhysicsObject&) = delete;

    /// The owner; not owned.
    void SetDelegate(Delegate* delegate) { mpDelegate = delegate; }
    Delegate* GetDelegate() const { return mpDelegate; }

    // OZICollider
    /// The delegate's answer; false without a delegate.
    bool IsInGroup(int groupId) override;
    bool IsActorCollider() override { return false; }
    bool IsCollisionEnabled() override { return mCollisionEnabled; }
    OZArea* GetArea() override { return nullptr; }
    int GetCollisionCategory() override { return 0; }
    /// The delegate's `OnPhysicsCollision` with the same record.
    void OnCollision(const OZCollisionInfo& info) override;

    /// Called by the world once the body exists; remembers the world.
    virtual void OnAddedToWorld(OZPhysicsWorld* world);
    /// Called by the world once the body is gone; forgets the world.
    virtual void OnRemovedFromWorld();
    /// The delegate's answer; false without a delegate.
    virtual bool OnPreSolve(const OZPreSolveInfo& info);
    /// The delegate's `OnPostSolve` with the same arguments.
    virtual void OnPostSolve(b2Contact* contact, const b2ContactImpulse* impulse, OZPhysicsObject* other);

    /// False when not in a world, else whether the body is awake.
    bool IsAwake() const;
    /// Wakes the body, or puts it to sleep (clearing its velocities and forces).
    void SetAwake(bool awake);
    /// Enables or disables the body in the simulation.
    void SetActive(bool active);
    /// Stores the position and moves the body there with angle 0; the stored
    /// angle is kept.
    void SetPosition(const OZVector2& position);
    /// Stores the position and angle and moves the body there.
    void SetTransform(const OZVector2& position, const OZAngle& angle);
    /// Kilograms; 0 without a body.
    float GetMass() const;
    /// Metres per second; zero without a body.
    OZVector2 GetLinearVelocity() const;
    /// Wakes the body when the velocity is not zero, then sets it.
    void SetLinearVelocity(const OZVector2& velocity);
    /// Radians per second; wakes the body when not zero, then sets it.
    void SetAngularVelocity(float velocity);
    /// Only for a dynamic body: wakes it and applies the impulse (N s) at its
    /// centre of mass.
    void ApplyImpulse(const OZVector2& impulse);
    void SetGravityScale(float scale);
    /// Only for a Dynamic object: the force (N) applied before every step of the
    /// current frame; cleared after the frame's steps. Ignored otherwise.
    void SetConstantForce(const OZVector2& force);
    /// Clears the constant force, stores the type and, with a body, retypes it.
    void SetBodyType(int bodyType);
    /// Disabled: the body collides with nothing (category, mask and group 0 on
    /// every fixture). Enabled: every fixture takes the filter of the first
    /// fixture definition (Box2D's default filter without any).
    void SetCollisionsDisabled(bool disabled);
    /// Multiplies the velocity by `factor` and, unless the rotation is fixed,
    /// spins the body by speed x `spin` one way or the other at random. A body
    /// at rest is left alone.
    void ScaleVelocityAndSpin(float factor, float spin);

    /// Multiplies the constant force and the buoyancy and drag forces.
    float mForceScale;

    /// The pose before the last step, replaced after the frame's steps by the
    /// interpolated pose (metres, radians).
    const OZVector2& GetPosition() const { return mPosition; }
    float GetAngle() const { return mAngle; }
    const OZVector2& GetConstantForce() const { return mConstantForce; }
    int32_t GetBodyType() const { return mBodyType; }
    bool IsFixedRotation() const { return mFixedRotation; }
    float GetGravityScale() const { return mGravityScale; }
    const OZArray<OZFixtureDef>& GetFixtureDefs() const { return mFixtureDefs; }
    const OZString& GetName() const { return mName; }
    /// The world while the object is in one; null otherwise.
    OZPhysicsWorld* GetWorld() const { return mpWorld; }
    /// The Box2D body while the object is in a world; its user data is the object.
    b2Body* GetBody() const { return mpBody; }

    /// Answered by IsCollisionEnabled: queued collisions reach the object only
    /// while it is set. Nothing in the engine clears it.
    bool mCollisionEnabled;

private:
    friend class OZPhysicsWorld;

    /// Carries out `call` on the body now, or once the world unlocks.
    void ChangeBody(std::function<void(OZPhysicsObject&)> call);
    /// False (logged once) when a component is not finite.
    bool CheckFinite(const char* what, float a, float b = 0.0f) const;

    OZVector2 mPosition;
    float mAngle;
    int32_t mBodyType;
    float mGravityScale;
    bool mFixedRotation;
    float mLinearDamping;
    float mAngularDamping;
    bool mBullet;
    bool mAllowSleep;
    OZArray<OZFixtureDef> mFixtureDefs;
    OZString mName;
    OZPhysicsWorld* mpWorld;
    b2Body* mpBody;
    Delegate* mpDelegate;
    OZVector2 mConstantForce;
    /// The world whose collision queue or pending changes still name the
    /// object (kept by that world); it forgets the object when it dies.
    OZPhysicsWorld* mpWatchWorld;
};
