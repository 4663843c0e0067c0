#pragma once

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZICollider.h"

#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class OZFixtureDef;
class OZPhysicsObject;
class b2Body;
class b2Fixture;
class b2Joint;
class b2World;
struct b2PrismaticJointDef;
struct b2RevoluteJointDef;
struct b2WheelJointDef;

/// A rope between two bodies: their distance never exceeds the length, and
/// they may come as close as they like. Box2D 2.4 has no rope joint: it is
/// made as a distance joint with minimum 0, maximum the length and no spring.
struct OZRopeJointDef {
    b2Body* mpBodyA = nullptr;
    b2Body* mpBodyB = nullptr;
    /// Anchors in each body's own space (metres).
    OZVector2 mLocalAnchorA;
    OZVector2 mLocalAnchorB;
    /// Metres.
    float mMaxLength = 0.0f;
    bool mCollideConnected = false;
};

/// One Box2D world per scene, connected to the engine: it makes bodies and
/// fixtures from physics objects, steps at a fixed rate out of the scaled frame
/// time, applies the frame's constant forces and the buoyancy and drag of
/// bodies in fluids, interpolates the objects' poses between steps, routes
/// contacts to the objects' owners (at once, and the begun ones once more after
/// the frame's steps), casts rays with a group filter and makes joints.
///
/// Every shape is checked before it reaches Box2D; a shape Box2D would abort on
/// is left out with a log line naming the body. Changes to bodies asked for
/// while the world is locked (inside a contact callback, or while a body is
/// being destroyed) are carried out when that ends: a removed object leaves
/// the world's lists at once and its body is destroyed afterwards. Main thread
/// only.
class OZPhysicsWorld : public b2ContactListener, public b2RayCastCallback, public b2DestructionListener {
public:
    /// A contact begun during a step, delivered to `mpObject` after the steps.
    struct Collision {
        OZPhysicsObject* mpObject = nullptr;
        OZCollisionInfo mInfo;
    };

    /// The world's gravity (m/s^2), also used by the buoyancy.
    static constexpr float kGravityY = -14.7f;
    /// Step lengths (seconds) at time scale exactly 1 and at any other.
    static constexpr float kStep = 0.025f;
    static constexpr float kSlowStep = 0.01f;

    /// A Box2D world with gravity (0, -14.7), this world as its contact and
    /// destruction listener, and the shared physics debug drawer (shapes and
    /// joints).
    OZPhysicsWorld();
    /// Unsets the listeners, removes and deletes the ground object, destroys the
    /// bodies of the objects still in the world and clears their body and world
    /// (they are not told, nor deleted), then deletes the Box2D world.
    ~OZPhysicsWorld() override;
    OZPhysicsWorld(const OZPhysicsWorld&) = delete;
    OZPhysicsWorld& operator=(const OZPhysicsWorld&) = delete;

    /// Makes the object's body at the position and angle with its fixtures, in
    /// order, and calls `OZPhysicsObject::OnAddedToWorld`. An object already in
    /// a world, or a non-finite pose, is refused with a log line.
    void AddObject(OZPhysicsObject* object, const OZVector2& position, const OZAngle& angle);
    /// Takes ownership of the object as the default first body of joints and
    /// adds it at (0, 0), angle 0. A ground object set before is deleted.
    void SetGroundObject(OZPhysicsObject* object);
    OZPhysicsObject* GetGroundObject() const { return mpGroundObject.get(); }
    /// Destroys the object's body (Box2D also destroys its fixtures and joints,
    /// and the joints' owners are told), clears the object's body, calls
    /// `OZPhysicsObject::OnRemovedFromWorld` and takes it out of the object list.
    /// An object not in this world is left alone.
    void RemoveObject(OZPhysicsObject* object);
    /// Whether the object has a body in this world.
    bool HasObject(const OZPhysicsObject* object) const;
    /// The objects with a body in this world, in the order of adding.
    const OZArray<OZPhysicsObject*>& GetObjects() const { return mObjects; }

    /// Once per scene update: fixed steps out of the frame clock's gameplay
    /// step, the objects' poses interpolated, then the queued collisions
    /// delivered in order to the objects that have collisions enabled.
    void Step();
    /// Steps per second: 40 at time scale exactly 1, else 100.
    float GetStepRate() const;
    /// How many fixed steps the last `Step` ran.
    int GetLastStepCount() const { return mLastStepCount; }

    /// Casts a ray from -> to. Without a group list every fixture counts (sensors
    /// included); with one, only fixtures whose group index is in it (an empty
    /// list hits nothing). True with the nearest hit's point and group written
    /// to the outputs (either may be null); false, outputs untouched, when
    /// nothing was hit or the ray has no length.
    bool RayCast(const OZVector2& from, const OZVector2& to, OZVector2* outPoint, int16_t* outGroup,
                 const OZArray<int16_t>* groups);

    /// Joints. A null first object stands for the ground object. Each returns
    /// null, with a log line, when a body is missing, both are the same body,
    /// the definition is one Box2D would abort on, or the world is locked.
    /// Owners hear of a joint's end through `OnJointDestroyed`.
    /// Box2D's revolute definition (the default one when null), initialised with
    /// the bodies and the world anchor.
    b2Joint* CreateRevoluteJoint(OZPhysicsObject* first, OZPhysicsObject* second, const OZVector2& anchor,
                                 b2RevoluteJointDef* def);
    /// The caller's definition (limits, motor) initialised with the bodies, the
    /// world anchor and the axis.
    b2Joint* CreatePrismaticJoint(OZPhysicsObject* first, OZPhysicsObject* second, const OZVector2& anchor,
                                  const OZVector2& axis, b2PrismaticJointDef* def);
    /// A weld at the world anchor, softened by a frequency (Hz; 0 is rigid) and
    /// a damping ratio, converted to Box2D 2.4's stiffness and damping.
    b2Joint* CreateWeldJoint(OZPhysicsObject* first, OZPhysicsObject* second, const OZVector2& anchor, float frequency,
                             float dampingRatio);
    /// Complete definitions, handed to Box2D unchanged.
    b2Joint* CreateWheelJoint(const b2WheelJointDef& def);
    b2Joint* CreateRevoluteJointFromDef(const b2RevoluteJointDef& def);
    b2Joint* CreateRopeJoint(const OZRopeJointDef& def);
    /// Tells the owners of both bodies, then destroys the joint. Null is ignored.
    void DestroyJoint(b2Joint* joint);

    /// Buoyancy and drag act after every step on each (fluid fixture, body
    /// fixture) pair. The owner of the fluid inserts a pair when a fixture of a
    /// dynamic body starts touching it and erases it when the contact ends;
    /// pairs of a destroyed fixture are erased by the world. The forces of a
    /// pair act only while it exists: a pair erased before the next step has
    /// integrated them (its contact ending in that step's collision pass, a
    /// body moved out of the fluid between frames) takes them back.
    void AddBuoyancyPair(b2Fixture* fluid, b2Fixture* body);
    void RemoveBuoyancyPair(b2Fixture* fluid, b2Fixture* body);
    /// In the order they were added: their forces are summed on a body in that
    /// order, never in the order of the fixtures' addresses.
    const std::vector<std::pair<b2Fixture*, b2Fixture*>>& GetBuoyancyPairs() const { return mBuoyancyPairs; }

    /// Draws the world's shapes and joints through the shared physics debug
    /// drawer (inside a frame, in the current projection).
    void DebugDraw();

    /// Whether body changes must wait: inside Box2D's step or while a body or
    /// joint is being destroyed.
    bool IsLocked() const;
    const OZVector2& GetGravity() const { return mGravity; }
    b2World* GetB2World() const { return mpB2World.get(); }

    // b2ContactListener
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
    // b2DestructionListener: implicit destruction with a body.
    void SayGoodbye(b2Fixture* fixture) override;
    void SayGoodbye(b2Joint* joint) override;
    // b2RayCastCallback
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

private:
    friend class OZPhysicsObject;

    /// A change waiting for the world to unlock.
    struct Deferred {
        enum Kind { None, Add, DestroyBody, DestroyJoint, Call };
        Kind mKind = None;
        OZPhysicsObject* mpObject = nullptr;
        b2Body* mpBody = nullptr;
        b2Joint* mpJoint = nullptr;
        OZVector2 mPosition;
        OZAngle mAngle;
        std::function<void(OZPhysicsObject&)> mCall;
    };

    void CreateBody(OZPhysicsObject* object, const OZVector2& position, const OZAngle& angle);
    void CreateFixture(OZPhysicsObject* object, const OZFixtureDef& def, int index);
    void DestroyBodyNow(b2Body* body);
    void DestroyJointNow(b2Joint* joint);
    void RemoveObjectInternal(OZPhysicsObject* object, bool dying);
    void ApplyConstantForces();
    void ApplyBuoyancy();
    void Interpolate(float alpha);
    void DeliverCollisions();

    /// Runs `call` on the object now, or after the world unlocks.
    void ChangeBody(OZPhysicsObject* object, std::function<void(OZPhysicsObject&)> call);
    void Defer(Deferred entry);
    /// Runs the waiting changes when nothing holds the world locked.
    void RunDeferred();
    void Queue(OZPhysicsObject* object, OZPhysicsObject* other, const OZVector2& normal, const OZVector2& velocity);
    /// Tells the owners of both bodies of a joint that it goes.
    void TellJointOwners(b2Joint* joint);
    /// Notes that a list of this world names the object.
    void Watch(OZPhysicsObject* object);
    /// Forgets the waiting changes and queued records of a dying object.
    void ForgetObject(OZPhysicsObject* object);
    /// Lets every watched object go once no list names it any more.
    void ReleaseWatches();
    /// Two bodies that a joint can join, or false (logged once).
    bool CheckJointBodies(const char* kind, b2Body* a, b2Body* b);
    b2Body* BodyOrGround(OZPhysicsObject* object) const;

    /// Takes back from its body the forces a pair was given after the last
    /// step, if Box2D has not integrated them yet.
    void TakeBackBuoyancy(const std::pair<b2Fixture*, b2Fixture*>& pair);

    /// The force (world units) and the torque about the centre of mass that
    /// one pair put on its body after the last step.
    struct PendingBuoyancy {
        OZVector2 mForce;
        float mTorque = 0.0f;
    };

    std::vector<std::pair<b2Fixture*, b2Fixture*>> mBuoyancyPairs;
    /// Filled by ApplyBuoyancy, emptied once the next Box2D step has integrated
    /// the forces (Box2D then clears them).
    std::map<std::pair<b2Fixture*, b2Fixture*>, PendingBuoyancy> mPendingBuoyancy;
    float mAccumulator = 0.0f;
    std::unique_ptr<b2World> mpB2World;
    std::unique_ptr<OZPhysicsObject> mpGroundObject;
    OZArray<OZPhysicsObject*> mObjects;
    bool mRayHit = false;
    OZVector2 mRayPoint;
    int16_t mRayGroup = 0;
    OZVector2 mGravity;
    const OZArray<int16_t>* mpRayGroups = nullptr;
    std::vector<Collision> mCollisions;

    std::vector<Deferred> mDeferred;
    std::vector<OZPhysicsObject*> mWatched;
    /// Bodies Box2D is destroying now (it calls back from inside).
    std::vector<b2Body*> mBodiesInDestruction;
    /// Depth of destructions in progress (Box2D calls back from inside them).
    int mDestroying = 0;
    bool mRunningDeferred = false;
    bool mStepping = false;
    int mLastStepCount = 0;
};
