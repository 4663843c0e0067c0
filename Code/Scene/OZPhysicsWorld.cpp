/*
 * Runs a Box2D world in fixed steps fed from the frame clock, for objects that, apart from the
 * ground, others own. Each step saves the old poses, applies constant forces, lets Box2D move the
 * bodies, makes the changes that had to wait and applies buoyancy for the next step; afterwards
 * poses are blended and queued collisions delivered. Box2D must not be changed inside its own
 * callbacks, so changes to bodies and joint destructions asked for while IsLocked wait in
 * mDeferred. Handlers may delete objects, so objects held in the queues are marked by Watch and
 * purged by ForgetObject.
 */
#include "Code/Scene/OZPhysicsWorld.h"

#include "Code/Core/Math/OZMathUtils.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Scene/OZPhysics.h"
#include "Code/Scene/OZPhysicsBox2D.h"
#include "Code/Scene/OZPhysicsDraw.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsShapeCheck.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
/// A submerged part must be larger than this (m^2) to float.
constexpr float kMinBuoyantArea = 0.01f;
// Drag is this times the force scale, the fluid's density and the speed squared, against the
// motion: at scale 1, density 2 and speed 3 it is 0.01 * 2 * 9 = 0.18.
constexpr float kDragCoefficient = 0.01f;
/// Heavier bodies (kg) float at the centroid of their submerged part, lighter
/// ones at their centre of mass.
constexpr float kCentroidMass = 0.2f;

const char* NameOf(const OZPhysicsObject* object)
{
    return object == nullptr || object->GetName().empty() ? "(unnamed)" : object->GetName().c_str();
}

/// Logged once per body name and fixture (`where`), whatever the numbers in
/// the reason: a body of bad data spawned again and again says it once.
void LogLeftOut(const OZPhysicsObject* object, const std::string& where, const OZString& reason)
{
    OZLogOnce(OZLogLevel::Warning, std::string("Body ") + NameOf(object) + ":" + where, "Body %s: %s is left out",
              NameOf(object), reason.c_str());
}

bool IsFinite(const OZVector2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

/// Whether Box2D can still centre the body's rotational inertia once a
/// fixture of this shape joins it. Mirrors b2Body::ResetMassData, which aborts
/// when the inertia about the centre of mass comes out zero or negative
/// (non-finite sums, or a small shape far from the body's origin): the new
/// fixture first, then the body's list, as Box2D walks them.
bool MassStaysCentrable(b2Body* body, const b2Shape& shape, float density)
{
    b2MassData data;
    shape.ComputeMass(&data, density);
    float mass = data.mass;
    b2Vec2 centre = data.mass * data.center;
    float inertia = data.I;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        // A fixture without density adds nothing to the sums, and Box2D skips it too.
        if (fixture->GetDensity() == 0.0f) {
            continue;
        }
        fixture->GetMassData(&data);
        mass += data.mass;
        centre += data.mass * data.center;
        inertia += data.I;
    }
    if (!std::isfinite(mass) || !std::isfinite(inertia) || !centre.IsValid()) {
        return false;
    }
    if (mass > 0.0f) {
        centre *= 1.0f / mass;
    }
    if (inertia > 0.0f) {
        // The sums are about the body's origin; the parallel axis rule moves them to the centre of
        // mass. Mass 2 centred at (3, 0) with inertia 18.5 leaves 18.5 - 2 * 9 = 0.5. Far from the
        // origin the two terms grow nearly equal, and float rounding can bring the result to zero
        // or below.
        inertia -= mass * b2Dot(centre, centre);
        return inertia > 0.0f && std::isfinite(inertia);
    }
    // With no inertia in the sum Box2D sets it to zero and skips the centring, so its test is not
    // reached.
    return true;
}

} // namespace

OZPhysicsWorld::OZPhysicsWorld()
    : mpB2World(std::make_unique<b2World>(b2Vec2(0.0f, kGravityY))), mGravity(0.0f, kGravityY)
{
    // The world is its own listener: Box2D calls the contact methods and SayGoodbye below. It
    // keeps bare pointers, which the destructor takes back before anything is torn down.
    mpB2World->SetContactListener(this);
    mpB2World->SetDestructionListener(this);
    OZPhysicsDraw& draw = OZPhysicsDraw::GetShared();
    draw.SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
    mpB2World->SetDebugDraw(&draw);
}

OZPhysicsWorld::~OZPhysicsWorld()
{
    // Nothing is told any more: the owners may be half gone themselves.
    mpB2World->SetContactListener(nullptr);
    mpB2World->SetDestructionListener(nullptr);
    mpB2World->SetDebugDraw(nullptr);

    // The ground is the one object owned here. It is moved out of the member first, so that code
    // run by its removal finds no ground, and it leaves the world before it is deleted.
    std::unique_ptr<OZPhysicsObject> ground = std::move(mpGroundObject);
    if (ground != nullptr) {
        RemoveObject(ground.get());
        ground.reset();
    }
    // These objects belong to others, so they are only detached: their bodies go and their
    // pointers are cleared, lest they point into a world that is gone. OnRemovedFromWorld is not
    // called for them.
    for (OZPhysicsObject* object : mObjects) {
        if (object->mpBody != nullptr) {
            mpB2World->DestroyBody(object->mpBody);
        }
        object->mpBody = nullptr;
        object->mpWorld = nullptr;
    }
    mObjects.Clear();
    for (OZPhysicsObject* object : mWatched) {
        // An object may carry another world's mark by now, and that one must stay.
        if (object->mpWatchWorld == this) {
            object->mpWatchWorld = nullptr;
        }
    }
    mWatched.clear();
    mDeferred.clear();
    mCollisions.clear();
    mBuoyancyPairs.clear();
    mPendingBuoyancy.clear();
    mpB2World.reset();
}

bool OZPhysicsWorld::IsLocked() const
{
    // Box2D raises its own lock during a step. Destroying a body or joint, or changing a body,
    // also runs handlers outside a step, without that lock; mDestroying covers those stretches. It
    // is a counter, so nested stretches stay locked until the outermost ends.
    return mDestroying > 0 || mpB2World->IsLocked();
}

void OZPhysicsWorld::AddObject(OZPhysicsObject* object, const OZVector2& position, const OZAngle& angle)
{
    if (object == nullptr) {
        return;
    }
    if (object->mpWorld != nullptr || object->mpBody != nullptr) {
        OZLogOnce(OZLogLevel::Error, std::string("Body ") + NameOf(object) + ":added twice",
                  "Body %s: already in a physics world; not added again", NameOf(object));
        return;
    }
    if (IsLocked()) {
        // An add that already waits keeps its first pose; the pose given now is dropped.
        for (const Deferred& entry : mDeferred) {
            if (entry.mKind == Deferred::Add && entry.mpObject == object) {
                return;
            }
        }
        Deferred entry;
        entry.mKind = Deferred::Add;
        entry.mpObject = object;
        entry.mPosition = position;
        entry.mAngle = angle;
        Defer(std::move(entry));
        // The entry holds a bare pointer to the object until it runs or is cancelled, so the
        // object is marked as known to this world.
        Watch(object);
        return;
    }
    CreateBody(object, position, angle);
}

void OZPhysicsWorld::CreateBody(OZPhysicsObject* object, const OZVector2& position, const OZAngle& angle)
{
    const float radians = angle.GetRadians();
    // Refused before the object is touched: it stays out of mObjects and has no body, so it can be
    // added again with another pose.
    if (!OZPhysicsShapeCheck::IsUsablePoint(position) || !std::isfinite(radians)) {
        OZLogOnce(OZLogLevel::Error, std::string("Body ") + NameOf(object) + ":pose",
                  "Body %s: position (%g, %g) or angle %g out of range; not added", NameOf(object), position.x,
                  position.y, radians);
        return;
    }
    b2BodyDef def;
    def.type = OZToB2BodyType(object->mBodyType);
    def.position = OZToB2(position);
    def.angle = radians;
    def.gravityScale = object->mGravityScale;
    def.linearDamping = object->mLinearDamping;
    def.angularDamping = object->mAngularDamping;
    // Box2D aborts on these; the body is made with neutral values instead.
    if (!std::isfinite(def.gravityScale) || !std::isfinite(def.linearDamping) || !(def.linearDamping >= 0.0f) ||
        !std::isfinite(def.angularDamping) || !(def.angularDamping >= 0.0f)) {
        // Logged before the replacement, so that the line shows the refused values. Each value is
        // then judged alone: a damping of -1 becomes 0 while a gravity scale of 2 beside it stays.
        OZLogOnce(OZLogLevel::Warning, std::string("Body ") + NameOf(object) + ":body values",
                  "Body %s: gravity scale %g or damping %g, %g out of range; neutral values used", NameOf(object),
                  def.gravityScale, def.linearDamping, def.angularDamping);
        if (!std::isfinite(def.gravityScale)) {
            def.gravityScale = 1.0f;
        }
        if (!std::isfinite(def.linearDamping) || !(def.linearDamping >= 0.0f)) {
            def.linearDamping = 0.0f;
        }
        if (!std::isfinite(def.angularDamping) || !(def.angularDamping >= 0.0f)) {
            def.angularDamping = 0.0f;
        }
    }
    def.bullet = object->mBullet;
    def.allowSleep = object->mAllowSleep;
    def.awake = true;
    def.enabled = true;
    def.fixedRotation = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(object);

    mObjects.Append(object);
    b2Body* body = mpB2World->CreateBody(&def);
    object->mpBody = body;
    // Interpolate blends from this pose, so it must start where the body starts. A static object
    // keeps it, as the steps skip static ones.
    object->mPosition = position;
    object->mAngle = radians;
    for (size_t i = 0; i < object->mFixtureDefs.Size(); ++i) {
        CreateFixture(object, object->mFixtureDefs[i], static_cast<int>(i));
    }
    // After the fixtures, as Box2D would otherwise give the body no inertia to keep.
    if (object->mFixedRotation) {
        body->SetFixedRotation(true);
    }
    // Set before the hook, so that code called from OnAddedToWorld finds the object in the world:
    // BodyOrGround, for one, answers its body only when mpWorld matches.
    object->mpWorld = this;
    object->OnAddedToWorld(this);
    object->mpWorld = this;
}

void OZPhysicsWorld::CreateFixture(OZPhysicsObject* object, const OZFixtureDef& def, int index)
{
    b2Body* body = object->mpBody;
    std::string where = "fixture " + std::to_string(index);
    // Checked before the shape is looked at, so one bad material leaves out the whole fixture,
    // with all its polygons.
    OZString reason = OZPhysicsShapeCheck::CheckMaterial(def.mDensity, def.mFriction, def.mRestitution);
    if (!reason.empty()) {
        LogLeftOut(object, where, reason);
        return;
    }
    b2FixtureDef fixture;
    fixture.friction = def.mFriction;
    fixture.restitution = def.mRestitution;
    fixture.density = def.mDensity;
    fixture.isSensor = def.mSensor;
    // Box2D's filter fields are 16 bits wide; bits above that in a wider value are dropped by the
    // casts.
    fixture.filter.categoryBits = static_cast<uint16>(def.mCategory);
    fixture.filter.maskBits = static_cast<uint16>(def.mMask);
    fixture.filter.groupIndex = static_cast<int16>(def.mGroup);
    // Shared by all shapes. Box2D clones the shape in CreateFixture, so the callers' local shapes
    // may end right after. The mass test runs again for each polygon, because each one made before
    // it has changed the body's sums.
    auto make = [&](const b2Shape& shape) {
        if (def.mDensity > 0.0f && !MassStaysCentrable(body, shape, def.mDensity)) {
            LogLeftOut(object, where + " mass", "a shape whose mass cannot be centred on the body");
            return;
        }
        fixture.shape = &shape;
        body->CreateFixture(&fixture);
    };

    switch (def.mShape) {
    case OZFixtureDef::Circle: {
        // The larger side is the diameter: a size of (2, 3) gives a radius of 1.5.
        const float radius = 0.5f * std::max(def.mSize.x, def.mSize.y);
        reason = OZPhysicsShapeCheck::CheckCircle(def.mOffset, radius);
        if (!reason.empty()) {
            LogLeftOut(object, where, reason);
            return;
        }
        b2CircleShape circle;
        circle.m_p = OZToB2(def.mOffset);
        circle.m_radius = radius;
        make(circle);
        break;
    }
    case OZFixtureDef::Box: {
        const float halfWidth = 0.5f * def.mSize.x;
        const float halfHeight = 0.5f * def.mSize.y;
        reason = OZPhysicsShapeCheck::CheckBox(def.mOffset, halfWidth, halfHeight);
        if (!reason.empty()) {
            LogLeftOut(object, where, reason);
            return;
        }
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight, OZToB2(def.mOffset), 0.0f);
        make(box);
        break;
    }
    case OZFixtureDef::Polygon: {
        if (def.mpPolygons == nullptr) {
            LogLeftOut(object, where, "a polygon fixture without polygons");
            return;
        }
        // A mirrored size keeps the winding by reversing the points.
        const bool mirrored = def.mSize.x * def.mSize.y < 0.0f;
        std::vector<OZVector2> points;
        for (const OZPolygon& polygon : def.mpPolygons->mPolygons) {
            // The points are copied because mirroring and scaling change them, while the polygons
            // behind mpPolygons stay as they are for the next fixture that uses them.
            points.assign(polygon.mPoints.begin(), polygon.mPoints.end());
            // Size (-1, 1) flips a counter-clockwise polygon to clockwise, and the reversal undoes
            // that. With both sides negative the product is positive: that is a half turn, which
            // keeps the winding.
            if (mirrored) {
                std::reverse(points.begin(), points.end());
            }
            for (OZVector2& point : points) {
                point.x *= def.mSize.x;
                point.y *= def.mSize.y;
            }
            // Capped before the cast, so that a huge size cannot turn negative and slip past the
            // count test.
            const int count = static_cast<int>(std::min<size_t>(points.size(), INT_MAX));
            reason = OZPhysicsShapeCheck::CheckPolygon(points.data(), count);
            if (!reason.empty()) {
                // The distance of this element from the start of the array is its index, which
                // gives each polygon of the fixture its own log line.
                LogLeftOut(object, where + " polygon " + std::to_string(&polygon - def.mpPolygons->mPolygons.Data()),
                           reason);
                // One bad polygon is left out alone; the rest of the fixture is still made.
                continue;
            }
            // CheckPolygon has capped count at 8, the room this array has.
            b2Vec2 vertices[b2_maxPolygonVertices];
            for (int i = 0; i < count; ++i) {
                vertices[i] = OZToB2(points[static_cast<size_t>(i)]);
            }
            b2PolygonShape shape;
            shape.Set(vertices, count);
            make(shape);
        }
        break;
    }
    case OZFixtureDef::Edge: {
        // The edge starts at the body's origin and runs along its own x axis for the width. A
        // width of 0 puts both ends on one point, which CheckEdge refuses.
        const OZVector2 to(def.mSize.x, 0.0f);
        reason = OZPhysicsShapeCheck::CheckEdge(OZVector2(), to);
        if (!reason.empty()) {
            LogLeftOut(object, where, reason);
            return;
        }
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(0.0f, 0.0f), OZToB2(to));
        make(edge);
        break;
    }
    case OZFixtureDef::Chain:
    case OZFixtureDef::ChainLoop: {
        const bool loop = def.mShape == OZFixtureDef::ChainLoop;
        const OZPolygon* vertices = def.mVertices.get();
        // Missing vertices count as 0 points, so CheckChain gives the reason for them as well.
        const int count = vertices != nullptr ? static_cast<int>(std::min<size_t>(vertices->Size(), INT_MAX)) : 0;
        reason = OZPhysicsShapeCheck::CheckChain(vertices != nullptr ? vertices->mPoints.Data() : nullptr, count, loop);
        if (!reason.empty()) {
            LogLeftOut(object, where, reason);
            return;
        }
        // Box2D 2.4's chains collide on one side only (the right of their
        // direction). Each chain is made twice, once each way, so that it
        // collides on both sides: a loop holds bodies inside and keeps them out
        // whichever way its points wind.
        std::vector<b2Vec2> forward(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            forward[static_cast<size_t>(i)] = OZToB2((*vertices)[static_cast<size_t>(i)]);
        }
        std::vector<b2Vec2> backward(forward.rbegin(), forward.rend());
        b2ChainShape one;
        b2ChainShape other;
        if (loop) {
            one.CreateLoop(forward.data(), count);
            other.CreateLoop(backward.data(), count);
        } else {
            // Ghost vertices straight on from the ends.
            const b2Vec2 before = 2.0f * forward.front() - forward[1];
            // For points (0, 0), (1, 0), (2, 1) the ghost before is 2 * (0, 0) - (1, 0) = (-1, 0)
            // and the one after is 2 * (2, 1) - (1, 0) = (3, 2). Both formulas read a second
            // point, which CheckChain has made sure of.
            const b2Vec2 after = 2.0f * forward.back() - forward[forward.size() - 2];
            one.CreateChain(forward.data(), count, before, after);
            // Walked backwards, the chain starts at its old end, so the two ghosts change places.
            other.CreateChain(backward.data(), count, after, before);
        }
        make(one);
        make(other);
        break;
    }
    default:
        break;
    }
}

void OZPhysicsWorld::SetGroundObject(OZPhysicsObject* object)
{
    // Setting the same object again must do nothing: the reset below would delete it and keep the
    // pointer.
    if (object == mpGroundObject.get()) {
        return;
    }
    // The old ground leaves the world before the reset deletes it, so that no body is left naming
    // a deleted object.
    if (mpGroundObject != nullptr) {
        RemoveObject(mpGroundObject.get());
    }
    mpGroundObject.reset(object);
    if (object != nullptr) {
        // The ground stands at the origin, unturned. If the world is locked this add waits, and
        // until it runs BodyOrGround answers null for the ground.
        AddObject(object, OZVector2(), OZAngle());
    }
}

void OZPhysicsWorld::RemoveObject(OZPhysicsObject* object)
{
    RemoveObjectInternal(object, false);
}

// With dying set the object is being destroyed: its hook is not called, and its body stops naming
// it before any handler can run. Otherwise it lives on and may be added again later.
void OZPhysicsWorld::RemoveObjectInternal(OZPhysicsObject* object, bool dying)
{
    if (object == nullptr) {
        return;
    }
    // An object waiting to be added is simply not added.
    for (Deferred& entry : mDeferred) {
        // Just the kinds that name an object are cancelled. A DestroyBody entry carries the body
        // alone, and that body still has to go.
        if (entry.mpObject == object && (entry.mKind == Deferred::Add || entry.mKind == Deferred::Call)) {
            entry = Deferred();
        }
    }
    // Tested after the cancelling, since an object still waiting to be added has no world yet.
    if (object->mpWorld != this) {
        return;
    }
    b2Body* body = object->mpBody;
    mObjects.Remove(object);
    // Cleared before the hook, so OnRemovedFromWorld sees an object without a body, while mpWorld
    // is still set.
    object->mpBody = nullptr;
    if (!dying) {
        object->OnRemovedFromWorld();
    }
    object->mpWorld = nullptr;
    if (body == nullptr) {
        return;
    }
    // The body goes last: Box2D tells the owners of its joints and contacts,
    // who may do anything to the object by then, even delete it.
    if (dying) {
        OZSetObjectOfBody(body, nullptr);
    } else {
        // The body's user data goes on naming the object until the body is destroyed, which may be
        // later. ForgetObject is what clears that pointer if the object goes first.
        Watch(object);
    }
    if (IsLocked()) {
        // The entry needs no object, which is already detached. If a handler removes an object and
        // adds it again, the old body is destroyed first and a new one made after it, in list
        // order.
        Deferred entry;
        entry.mKind = Deferred::DestroyBody;
        entry.mpBody = body;
        Defer(std::move(entry));
        return;
    }
    DestroyBodyNow(body);
    // Handlers run by the destruction may have asked for changes, which waited because the world
    // counted as locked.
    RunDeferred();
}

void OZPhysicsWorld::DestroyBodyNow(b2Body* body)
{
    // Box2D calls EndContact and SayGoodbye from inside DestroyBody. The counter makes whatever
    // those handlers ask for wait, and the list lets ForgetObject reach the body if a handler
    // deletes its object meanwhile.
    ++mDestroying;
    mBodiesInDestruction.push_back(body);
    mpB2World->DestroyBody(body);
    mBodiesInDestruction.pop_back();
    --mDestroying;
}

bool OZPhysicsWorld::HasObject(const OZPhysicsObject* object) const
{
    return mObjects.Contains(const_cast<OZPhysicsObject*>(object));
}

float OZPhysicsWorld::GetStepRate() const
{
    const float scale = gpFrameClock != nullptr ? gpFrameClock->GetTimeScale() : 1.0f;
    // Steps per second, chosen by the same test as in Step: a time scale other than exactly 1,
    // faster or slower, means kSlowStep.
    return scale == 1.0f ? 1.0f / kStep : 1.0f / kSlowStep;
}

void OZPhysicsWorld::Step()
{
    if (mStepping || IsLocked()) {
        OZLogOnce(OZLogLevel::Error, "OZPhysicsWorld:nested step",
                  "Physics world: a step asked for inside a step; "
                  "ignored");
        return;
    }
    mStepping = true;
    const float scale = gpFrameClock != nullptr ? gpFrameClock->GetTimeScale() : 1.0f;
    const float step = scale == 1.0f ? kStep : kSlowStep;
    // Without a clock the delta is 0: no time is added, but poses are still blended and collisions
    // delivered.
    const float delta = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    if (std::isfinite(delta) && delta > 0.0f) {
        mAccumulator += delta;
    }
    mLastStepCount = 0;
    // Time is spent in whole steps and the rest is kept for the next frame. Were the step 0.02 s
    // with 0.05 s saved up, two steps would run and 0.01 s would remain.
    while (mAccumulator >= step) {
        // Needed before each step, since Box2D clears the forces after one, and since the pose
        // saved here must be the one just before the last step.
        ApplyConstantForces();
        mpB2World->Step(step, kVelocityIterations, kPositionIterations);
        // Integrated and cleared by Box2D: nothing of them is left to take back.
        mPendingBuoyancy.clear();
        // The world is unlocked again here. Running the waiting changes before the buoyancy drops
        // the pairs of destroyed fixtures, so ApplyBuoyancy does not meet them.
        RunDeferred();
        ApplyBuoyancy();
        mAccumulator -= step;
        ++mLastStepCount;
    }
    // What is left is less than a step, so the blend factor lies from 0 up to but not including 1:
    // 0.01 s of a 0.02 s step gives 0.5.
    Interpolate(mAccumulator / step);
    // Delivered after the blend, so handlers see this frame's poses, and with mStepping still set,
    // so a handler that asks for a step is refused.
    DeliverCollisions();
    mStepping = false;
    // Has to follow the reset of mStepping, as ReleaseWatches does nothing while it is set.
    ReleaseWatches();
}

void OZPhysicsWorld::ApplyConstantForces()
{
    for (OZPhysicsObject* object : mObjects) {
        if (object->mBodyType == OZPhysicsObjectDef::Static) {
            continue;
        }
        b2Body* body = object->mpBody;
        const OZVector2& force = object->mConstantForce;
        if (object->mBodyType == OZPhysicsObjectDef::Dynamic && (force.x != 0.0f || force.y != 0.0f) &&
            body->GetType() == b2_dynamicBody) {
            // Box2D ignores a force on a sleeping body when told not to wake it, so the body is
            // woken first. A constant force thus keeps its body from resting.
            if (!body->IsAwake()) {
                body->SetAwake(true);
            }
            body->ApplyForceToCenter(OZToB2(force * object->mForceScale), false);
        }
        // Saves the pose before the step, for moving objects with or without a force; Interpolate
        // blends from it.
        object->mPosition = OZFromB2(body->GetPosition());
        object->mAngle = body->GetAngle();
    }
}

void OZPhysicsWorld::Interpolate(float alpha)
{
    for (OZPhysicsObject* object : mObjects) {
        if (object->mBodyType != OZPhysicsObjectDef::Static) {
            const b2Body* body = object->mpBody;
            const OZVector2 position = OZFromB2(body->GetPosition());
            // The saved pose is replaced by the blended one: from 10 towards 12 at alpha 0.25
            // gives 10.5. Angles blend the same way, as Box2D lets a body's angle run past a full
            // turn instead of wrapping it.
            object->mPosition = object->mPosition + (position - object->mPosition) * alpha;
            object->mAngle = object->mAngle + (body->GetAngle() - object->mAngle) * alpha;
        }
        // A constant force lasts for one call of Step and is shared by all the steps in it; the
        // owner sets it again for the next.
        object->mConstantForce = OZVector2();
    }
}

void OZPhysicsWorld::ApplyBuoyancy()
{
    for (const auto& pair : mBuoyancyPairs) {
        b2Fixture* fluid = pair.first;
        b2Fixture* fixture = pair.second;
        OZPolygon clipped;
        // The overlap of the two outlines is the submerged part; without one there is nothing to
        // lift.
        if (!OZMathUtils::ClipPolygon(OZPolygon(fluid), OZPolygon(fixture), clipped)) {
            continue;
        }
        float area = 0.0f;
        const OZVector2 centroid = OZMathUtils::computeCentroid(clipped, &area);
        if (!(area > kMinBuoyantArea)) {
            continue;
        }
        b2Body* body = fixture->GetBody();
        if (body->GetType() != b2_dynamicBody) {
            continue;
        }
        const OZPhysicsObject* object = OZObjectOfBody(body);
        const float scale = object != nullptr ? object->mForceScale : 1.0f;
        const float density = fluid->GetDensity();
        // The mass of the fluid pushed aside: density 2 and area 0.5 at scale 1 give 1. Times the
        // reversed gravity this is the lift, pointing up when gravity points down.
        const float displaced = scale * density * area;
        const b2Vec2 buoyancy = OZToB2(-mGravity * displaced);
        body->SetAwake(true);
        b2Vec2 force = buoyancy;
        float torque = 0.0f;
        if (body->GetMass() > kCentroidMass) {
            const b2Vec2 point = OZToB2(centroid);
            // ApplyForce at a point off the centre of mass also turns the body. The arm is kept to
            // work out that same torque for the record below.
            const b2Vec2 arm = point - body->GetWorldCenter();
            body->ApplyForce(buoyancy, point, true);
            b2Vec2 direction = body->GetLinearVelocityFromWorldPoint(point);
            // Box2D leaves a vector shorter than its epsilon as it is and answers 0.
            const float speed = direction.Normalize();
            const b2Vec2 drag = -(scale * kDragCoefficient * speed * speed * density) * direction;
            body->ApplyForce(drag, point, true);
            force += drag;
            torque = b2Cross(arm, buoyancy) + b2Cross(arm, drag);
        } else {
            body->ApplyForceToCenter(buoyancy, true);
            b2Vec2 direction = body->GetLinearVelocity();
            const float speed = direction.Normalize();
            const b2Vec2 drag = -(scale * kDragCoefficient * speed * speed * density) * direction;
            body->ApplyForceToCenter(drag, true);
            force += drag;
        }
        // Box2D will not use these forces until the next step. The sum is kept so that
        // TakeBackBuoyancy can subtract it if the pair ends before then.
        mPendingBuoyancy[pair] = PendingBuoyancy{OZFromB2(force), torque};
    }
}

void OZPhysicsWorld::TakeBackBuoyancy(const std::pair<b2Fixture*, b2Fixture*>& pair)
{
    auto it = mPendingBuoyancy.find(pair);
    if (it == mPendingBuoyancy.end()) {
        return;
    }
    // Copied, because the erase destroys the entry. Erasing it also means a second call for the
    // same pair takes nothing back.
    const PendingBuoyancy pending = it->second;
    mPendingBuoyancy.erase(it);
    b2Body* body = pair.second != nullptr ? pair.second->GetBody() : nullptr;
    // A body put to sleep since has lost its forces already; it is not woken.
    if (body != nullptr && body->IsAwake()) {
        // Cancels by adding the opposite. The torque is separate, as the force recorded may have
        // been applied off the centre of mass, while this one acts at the centre.
        body->ApplyForceToCenter(-OZToB2(pending.mForce), false);
        body->ApplyTorque(-pending.mTorque, false);
    }
}

void OZPhysicsWorld::DeliverCollisions()
{
    // Handlers may remove or delete objects: the records of a deleted object
    // are cleared in place (ForgetObject), never erased while walked.
    for (size_t i = 0; i < mCollisions.size(); ++i) {
        // A copy, so the info handed over stays whole if a handler deletes the other object and
        // ForgetObject clears the stored record. Whether the object wants collisions is asked now,
        // not when the contact began.
        const Collision record = mCollisions[i];
        if (record.mpObject != nullptr && record.mpObject->IsCollisionEnabled()) {
            record.mpObject->OnCollision(record.mInfo);
        }
    }
    mCollisions.clear();
}

void OZPhysicsWorld::Queue(OZPhysicsObject* object, OZPhysicsObject* other, const OZVector2& normal,
                           const OZVector2& velocity)
{
    Collision record;
    record.mpObject = object;
    record.mInfo.mpOther = other;
    record.mInfo.mNormal = normal;
    record.mInfo.mVelocity = velocity;
    mCollisions.push_back(record);
    // The record holds bare pointers to both until it is delivered, so both are marked.
    Watch(object);
    if (other != nullptr) {
        Watch(other);
    }
}

// Tells the delegates at once, inside Box2D's callback, and queues the same contact for
// OnCollision, which comes after the steps.
void OZPhysicsWorld::BeginContact(b2Contact* contact)
{
    b2Body* bodyA = contact->GetFixtureA()->GetBody();
    b2Body* bodyB = contact->GetFixtureB()->GetBody();
    b2WorldManifold manifold;
    // A sensor contact has no points, and Box2D then leaves the normal unset.
    manifold.normal.SetZero();
    contact->GetWorldManifold(&manifold);
    const OZVector2 normal = OZFromB2(manifold.normal);
    // Both velocities are read before any handler runs, so the second object's record does not
    // depend on what the first handler did.
    const OZVector2 velocityA = OZFromB2(bodyA->GetLinearVelocity());
    const OZVector2 velocityB = OZFromB2(bodyB->GetLinearVelocity());

    // Each handler may let go of either object: read them again after it.
    if (OZPhysicsObject* a = OZObjectOfBody(bodyA)) {
        if (a->mpDelegate != nullptr) {
            a->mpDelegate->OnBeginContact(contact, normal, OZObjectOfBody(bodyB));
        }
        if ((a = OZObjectOfBody(bodyA)) != nullptr) {
            Queue(a, OZObjectOfBody(bodyB), normal, velocityA);
        }
    }
    if (OZPhysicsObject* b = OZObjectOfBody(bodyB)) {
        if (b->mpDelegate != nullptr) {
            b->mpDelegate->OnBeginContact(contact, -normal, OZObjectOfBody(bodyA));
        }
        if ((b = OZObjectOfBody(bodyB)) != nullptr) {
            // Box2D's normal points from A to B, so B gets it reversed: for each of the two it
            // points towards the other.
            Queue(b, OZObjectOfBody(bodyA), -normal, velocityB);
        }
    }
}

void OZPhysicsWorld::EndContact(b2Contact* contact)
{
    b2Body* bodyA = contact->GetFixtureA()->GetBody();
    b2Body* bodyB = contact->GetFixtureB()->GetBody();
    if (OZPhysicsObject* a = OZObjectOfBody(bodyA)) {
        if (a->mpDelegate != nullptr) {
            a->mpDelegate->OnEndContact(contact, OZObjectOfBody(bodyB));
        }
    }
    // Looked up after A's delegate has run, so an object that handler let go of is not told.
    if (OZPhysicsObject* b = OZObjectOfBody(bodyB)) {
        if (b->mpDelegate != nullptr) {
            b->mpDelegate->OnEndContact(contact, OZObjectOfBody(bodyA));
        }
    }
}

void OZPhysicsWorld::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    const b2Manifold* manifold = contact->GetManifold();
    if (manifold->pointCount == 0) {
        return;
    }
    b2Body* bodyA = contact->GetFixtureA()->GetBody();
    b2Body* bodyB = contact->GetFixtureB()->GetBody();
    if (OZObjectOfBody(bodyA) == nullptr && OZObjectOfBody(bodyB) == nullptr) {
        return;
    }
    b2PointState before[b2_maxManifoldPoints];
    b2PointState now[b2_maxManifoldPoints];
    b2GetPointStates(before, now, oldManifold, manifold);
    if (now[0] != b2_addState && now[0] != b2_persistState) {
        return;
    }
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    const b2Vec2 point = world.points[0];
    // Velocity of B as seen from A at the first contact point, with the spin of both bodies
    // included.
    const b2Vec2 relative =
        bodyB->GetLinearVelocityFromWorldPoint(point) - bodyA->GetLinearVelocityFromWorldPoint(point);

    OZPreSolveInfo info;
    info.mpContact = contact;
    info.mNormal = OZFromB2(world.normal);
    info.mRelativeVelocity = OZFromB2(relative);
    // The part along the normal without its sign: a relative velocity of (3, -4) with normal (0,
    // 1) gives 4.
    info.mApproachSpeed = std::fabs(b2Dot(relative, world.normal));
    bool disable = false;
    if (OZPhysicsObject* a = OZObjectOfBody(bodyA)) {
        info.mpSelf = a;
        info.mpOther = OZObjectOfBody(bodyB);
        disable = a->OnPreSolve(info);
    }
    if (OZPhysicsObject* b = OZObjectOfBody(bodyB)) {
        // Only self and other change for the second call. The normal still points from A to B, and
        // the relative velocity is still B's against A's.
        info.mpSelf = b;
        info.mpOther = OZObjectOfBody(bodyA);
        // The call stands before the or, so B is asked even when A has already disabled the
        // contact.
        disable = b->OnPreSolve(info) || disable;
    }
    if (disable) {
        // Holds for this step alone: Box2D enables the contact again at its next update, so a
        // handler has to ask each time.
        contact->SetEnabled(false);
    }
}

void OZPhysicsWorld::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    b2Body* bodyA = contact->GetFixtureA()->GetBody();
    b2Body* bodyB = contact->GetFixtureB()->GetBody();
    if (OZPhysicsObject* a = OZObjectOfBody(bodyA)) {
        // The impulse belongs to Box2D and is good only during this call.
        a->OnPostSolve(contact, impulse, OZObjectOfBody(bodyB));
    }
    if (OZPhysicsObject* b = OZObjectOfBody(bodyB)) {
        b->OnPostSolve(contact, impulse, OZObjectOfBody(bodyA));
    }
}

void OZPhysicsWorld::SayGoodbye(b2Fixture* fixture)
{
    // Box2D calls this for each fixture that goes with its body. The fixture still exists here,
    // which TakeBackBuoyancy needs to find its body, and the pair is taken back before the erase
    // because the argument refers to the element.
    for (auto it = mBuoyancyPairs.begin(); it != mBuoyancyPairs.end();) {
        if (it->first == fixture || it->second == fixture) {
            TakeBackBuoyancy(*it);
            it = mBuoyancyPairs.erase(it);
        } else {
            ++it;
        }
    }
}

void OZPhysicsWorld::SayGoodbye(b2Joint* joint)
{
    // Box2D destroys the joint with one of its bodies: its owners must forget it.
    for (Deferred& entry : mDeferred) {
        if (entry.mKind == Deferred::DestroyJoint && entry.mpJoint == joint) {
            // Left standing, the entry would make RunDeferred destroy a joint that Box2D has
            // already freed.
            entry = Deferred();
        }
    }
    TellJointOwners(joint);
}

// Must run while the joint exists, as its bodies are read from it. SayGoodbye covers joints that
// go with a body, DestroyJointNow those destroyed on request, for which Box2D does not call the
// listener.
void OZPhysicsWorld::TellJointOwners(b2Joint* joint)
{
    b2Body* bodyA = joint->GetBodyA();
    b2Body* bodyB = joint->GetBodyB();
    if (OZPhysicsObject* a = OZObjectOfBody(bodyA)) {
        if (a->mpDelegate != nullptr) {
            a->mpDelegate->OnJointDestroyed(OZObjectOfBody(bodyB));
        }
    }
    if (OZPhysicsObject* b = OZObjectOfBody(bodyB)) {
        if (b->mpDelegate != nullptr) {
            b->mpDelegate->OnJointDestroyed(OZObjectOfBody(bodyA));
        }
    }
}

float OZPhysicsWorld::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction)
{
    (void)normal;
    const int16_t group = fixture->GetFilterData().groupIndex;
    // Without a group list each fixture counts. Answering -1 makes Box2D pass over this fixture
    // and go on with the ray unshortened.
    if (mpRayGroups != nullptr && !mpRayGroups->Contains(group)) {
        return -1.0f;
    }
    mRayHit = true;
    mRayPoint = OZFromB2(point);
    mRayGroup = group;
    // Cuts the ray at this hit, so what is reported later is nearer and overwrites it. If hits
    // come at 0.7 and then 0.4, the one at 0.4 stays and a fixture at 0.6 is not reported after
    // it.
    return fraction;
}

bool OZPhysicsWorld::RayCast(const OZVector2& from, const OZVector2& to, OZVector2* outPoint, int16_t* outGroup,
                             const OZArray<int16_t>* groups)
{
    if (mpB2World == nullptr) {
        return false;
    }
    // Box2D aborts on a ray without length, and a non-finite one reaches the same test.
    if (!IsFinite(from) || !IsFinite(to) || !((to - from).LengthSquared() > 0.0f)) {
        return false;
    }
    mpRayGroups = groups;
    mRayHit = false;
    mpB2World->RayCast(this, OZToB2(from), OZToB2(to));
    // The list belongs to the caller and is lent for this one cast.
    mpRayGroups = nullptr;
    if (!mRayHit) {
        return false;
    }
    // Both outputs are optional, and on a miss they keep their old values.
    if (outPoint != nullptr) {
        *outPoint = mRayPoint;
    }
    if (outGroup != nullptr) {
        *outGroup = mRayGroup;
    }
    return true;
}

b2Body* OZPhysicsWorld::BodyOrGround(OZPhysicsObject* object) const
{
    // For the first object of a joint, none means the ground. An object still waiting to be added,
    // or in another world, answers null, which CheckJointBodies then refuses.
    if (object == nullptr) {
        object = mpGroundObject.get();
    }
    return object != nullptr && object->mpWorld == this ? object->mpBody : nullptr;
}

bool OZPhysicsWorld::CheckJointBodies(const char* kind, b2Body* a, b2Body* b)
{
    const char* problem = nullptr;
    // Joints are refused while locked, not put off, as the caller gets the joint back at once. The
    // null test stands before those that read from the bodies.
    if (IsLocked()) {
        problem = "asked for while the world is locked (inside a contact callback)";
    } else if (a == nullptr || b == nullptr) {
        problem = "needs two bodies in the world";
    } else if (a == b) {
        problem = "cannot join a body to itself";
    } else if (a->GetWorld() != mpB2World.get() || b->GetWorld() != mpB2World.get()) {
        problem = "joins a body of another world";
    }
    if (problem == nullptr) {
        return true;
    }
    // The key holds the kind and the problem, so each pairing is logged once.
    OZLogOnce(OZLogLevel::Error, std::string("OZPhysicsWorld:joint:") + kind + problem,
              "Physics world: a %s joint %s; not made", kind, problem);
    return false;
}

b2Joint* OZPhysicsWorld::CreateRevoluteJoint(OZPhysicsObject* first, OZPhysicsObject* second, const OZVector2& anchor,
                                             b2RevoluteJointDef* def)
{
    b2Body* a = BodyOrGround(first);
    b2Body* b = second != nullptr && second->mpWorld == this ? second->mpBody : nullptr;
    if (!CheckJointBodies("revolute", a, b) || !IsFinite(anchor)) {
        return nullptr;
    }
    b2RevoluteJointDef defaults;
    b2RevoluteJointDef* used = def != nullptr ? def : &defaults;
    // A def passed in brings its limits and motor; Initialize writes the bodies, the local anchors
    // and the reference angle into that same def. The anchor is in world coordinates.
    used->Initialize(a, b, OZToB2(anchor));
    return mpB2World->CreateJoint(used);
}

b2Joint* OZPhysicsWorld::CreatePrismaticJoint(OZPhysicsObject* first, OZPhysicsObject* second, const OZVector2& anchor,
                                              const OZVector2& axis, b2PrismaticJointDef* def)
{
    b2Body* a = BodyOrGround(first);
    b2Body* b = second != nullptr && second->mpWorld == this ? second->mpBody : nullptr;
    if (!CheckJointBodies("prismatic", a, b) || !IsFinite(anchor) || !IsFinite(axis)) {
        return nullptr;
    }
    b2PrismaticJointDef defaults;
    b2PrismaticJointDef* used = def != nullptr ? def : &defaults;
    // Box2D aborts on limits the wrong way round.
    if (!(used->lowerTranslation <= used->upperTranslation)) {
        OZLogOnce(OZLogLevel::Error, "OZPhysicsWorld:prismatic limits",
                  "Physics world: a prismatic joint with limits %g above %g; not made", used->lowerTranslation,
                  used->upperTranslation);
        return nullptr;
    }
    // Turns the world anchor and axis into the bodies' own coordinates, and overwrites those
    // fields in the caller's def.
    used->Initialize(a, b, OZToB2(anchor), OZToB2(axis));
    return mpB2World->CreateJoint(used);
}

b2Joint* OZPhysicsWorld::CreateWeldJoint(OZPhysicsObject* first, OZPhysicsObject* second, const OZVector2& anchor,
                                         float frequency, float dampingRatio)
{
    b2Body* a = BodyOrGround(first);
    b2Body* b = second != nullptr && second->mpWorld == this ? second->mpBody : nullptr;
    if (!CheckJointBodies("weld", a, b) || !IsFinite(anchor) || !std::isfinite(frequency) ||
        !std::isfinite(dampingRatio)) {
        return nullptr;
    }
    b2WeldJointDef def;
    def.Initialize(a, b, OZToB2(anchor));
    // Turns a frequency into spring values for these two bodies: with an effective inertia of 2
    // and 1 Hz, the stiffness is 2 * 6.28 * 6.28, about 79. A frequency of 0 gives no spring, and
    // the weld is then rigid.
    b2AngularStiffness(def.stiffness, def.damping, frequency, dampingRatio, a, b);
    return mpB2World->CreateJoint(&def);
}

b2Joint* OZPhysicsWorld::CreateWheelJoint(const b2WheelJointDef& def)
{
    // The caller has filled the def, bodies included, so it is passed on unchanged once the bodies
    // pass.
    return CheckJointBodies("wheel", def.bodyA, def.bodyB) ? mpB2World->CreateJoint(&def) : nullptr;
}

b2Joint* OZPhysicsWorld::CreateRevoluteJointFromDef(const b2RevoluteJointDef& def)
{
    return CheckJointBodies("revolute", def.bodyA, def.bodyB) ? mpB2World->CreateJoint(&def) : nullptr;
}

b2Joint* OZPhysicsWorld::CreateRopeJoint(const OZRopeJointDef& rope)
{
    if (!CheckJointBodies("rope", rope.mpBodyA, rope.mpBodyB) || !IsFinite(rope.mLocalAnchorA) ||
        !IsFinite(rope.mLocalAnchorB) || !std::isfinite(rope.mMaxLength)) {
        return nullptr;
    }
    b2DistanceJointDef def;
    def.bodyA = rope.mpBodyA;
    def.bodyB = rope.mpBodyB;
    def.localAnchorA = OZToB2(rope.mLocalAnchorA);
    def.localAnchorB = OZToB2(rope.mLocalAnchorB);
    def.collideConnected = rope.mCollideConnected;
    def.minLength = 0.0f;
    // With no spring and a least length of 0, the joint acts only at its greatest length: at 3,
    // bodies 2 apart move freely and are held at 3. A negative length counts as 0.
    def.maxLength = std::max(rope.mMaxLength, 0.0f);
    def.length = def.maxLength;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    return mpB2World->CreateJoint(&def);
}

void OZPhysicsWorld::DestroyJoint(b2Joint* joint)
{
    if (joint == nullptr) {
        return;
    }
    if (IsLocked()) {
        // A joint already waiting is not queued twice, as its second entry would name a freed
        // joint.
        for (const Deferred& entry : mDeferred) {
            if (entry.mKind == Deferred::DestroyJoint && entry.mpJoint == joint) {
                return;
            }
        }
        Deferred entry;
        entry.mKind = Deferred::DestroyJoint;
        entry.mpJoint = joint;
        Defer(std::move(entry));
        return;
    }
    DestroyJointNow(joint);
    RunDeferred();
}

void OZPhysicsWorld::DestroyJointNow(b2Joint* joint)
{
    // The owners are told with the counter raised, so a DestroyJoint from their handlers is queued
    // instead of destroying the joint under this call.
    ++mDestroying;
    TellJointOwners(joint);
    mpB2World->DestroyJoint(joint);
    // A second destruction asked for by an owner meanwhile has nothing left to do.
    for (Deferred& entry : mDeferred) {
        if (entry.mKind == Deferred::DestroyJoint && entry.mpJoint == joint) {
            entry = Deferred();
        }
    }
    --mDestroying;
}

void OZPhysicsWorld::AddBuoyancyPair(b2Fixture* fluid, b2Fixture* body)
{
    const auto pair = std::make_pair(fluid, body);
    // The order in the pair matters, fluid first. A pair held twice would be lifted twice, so a
    // repeated add changes nothing.
    if (fluid != nullptr && body != nullptr &&
        std::find(mBuoyancyPairs.begin(), mBuoyancyPairs.end(), pair) == mBuoyancyPairs.end()) {
        mBuoyancyPairs.push_back(pair);
    }
}

void OZPhysicsWorld::RemoveBuoyancyPair(b2Fixture* fluid, b2Fixture* body)
{
    const auto pair = std::make_pair(fluid, body);
    const auto it = std::find(mBuoyancyPairs.begin(), mBuoyancyPairs.end(), pair);
    if (it != mBuoyancyPairs.end()) {
        mBuoyancyPairs.erase(it);
        // The local copy is used, as the erased element is gone; lift applied for the next step is
        // cancelled.
        TakeBackBuoyancy(pair);
    }
}

void OZPhysicsWorld::DebugDraw()
{
    mpB2World->DebugDraw();
}

void OZPhysicsWorld::ChangeBody(OZPhysicsObject* object, std::function<void(OZPhysicsObject&)> call)
{
    // The object must not be null. While locked the call waits, and RunDeferred drops it if the
    // object has left this world by then.
    if (IsLocked()) {
        Deferred entry;
        entry.mKind = Deferred::Call;
        entry.mpObject = object;
        entry.mCall = std::move(call);
        Defer(std::move(entry));
        Watch(object);
        return;
    }
    // Retyping or disabling a body ends its contacts, and their handlers run now.
    ++mDestroying;
    call(*object);
    --mDestroying;
    RunDeferred();
}

void OZPhysicsWorld::Defer(Deferred entry)
{
    mDeferred.push_back(std::move(entry));
}

void OZPhysicsWorld::RunDeferred()
{
    // Changes run from the walk below may lead back here; the flag keeps to one walk, which picks
    // up the new entries itself.
    if (mDeferred.empty() || mRunningDeferred || IsLocked()) {
        return;
    }
    mRunningDeferred = true;
    // Entries added by the handlers of these changes join the walk; entries
    // cancelled meanwhile were cleared in place.
    for (size_t i = 0; i < mDeferred.size(); ++i) {
        // Taken out before it runs: a handler may add entries and make the vector move its
        // storage, and the emptied slot no longer counts as waiting in the duplicate tests.
        Deferred entry = std::move(mDeferred[i]);
        mDeferred[i] = Deferred();
        switch (entry.mKind) {
        case Deferred::Add:
            // The object may have been added directly since the entry was made.
            if (entry.mpObject->mpWorld == nullptr && entry.mpObject->mpBody == nullptr) {
                CreateBody(entry.mpObject, entry.mPosition, entry.mAngle);
            }
            break;
        case Deferred::DestroyBody:
            DestroyBodyNow(entry.mpBody);
            break;
        case Deferred::DestroyJoint:
            DestroyJointNow(entry.mpJoint);
            break;
        case Deferred::Call:
            if (entry.mpObject->mpWorld == this && entry.mpObject->mpBody != nullptr) {
                ++mDestroying;
                entry.mCall(*entry.mpObject);
                --mDestroying;
            }
            break;
        case Deferred::None:
            break;
        }
    }
    // The list is emptied and the flag lowered before ReleaseWatches, which does nothing while
    // either stands.
    mDeferred.clear();
    mRunningDeferred = false;
    ReleaseWatches();
}

void OZPhysicsWorld::Watch(OZPhysicsObject* object)
{
    // The pointer doubles as the mark of membership, so an object is listed once however often it
    // is queued.
    if (object->mpWatchWorld != this) {
        object->mpWatchWorld = this;
        mWatched.push_back(object);
    }
}

void OZPhysicsWorld::ForgetObject(OZPhysicsObject* object)
{
    // Entries are emptied, not erased, because RunDeferred or DeliverCollisions may be walking
    // these lists by index right now.
    for (Deferred& entry : mDeferred) {
        if (entry.mpObject == object) {
            entry = Deferred();
        } else if (entry.mKind == Deferred::DestroyBody && OZObjectOfBody(entry.mpBody) == object) {
            OZSetObjectOfBody(entry.mpBody, nullptr);
        }
    }
    // A body in the middle of DestroyBody is on neither list above, yet its later callbacks would
    // still read the object from it.
    for (b2Body* body : mBodiesInDestruction) {
        if (OZObjectOfBody(body) == object) {
            OZSetObjectOfBody(body, nullptr);
        }
    }
    for (Collision& record : mCollisions) {
        if (record.mpObject == object) {
            record.mpObject = nullptr;
        }
        // The record stays for the surviving object, which is then told of a collision with no
        // other object.
        if (record.mInfo.mpOther == object) {
            record.mInfo.mpOther = nullptr;
        }
    }
    mWatched.erase(std::remove(mWatched.begin(), mWatched.end(), object), mWatched.end());
    if (object->mpWatchWorld == this) {
        object->mpWatchWorld = nullptr;
    }
}

void OZPhysicsWorld::ReleaseWatches()
{
    // Any of these means a queue or a running call may still hold object pointers, so the marks
    // stay until a later call finds all of them clear.
    if (mStepping || mRunningDeferred || mDestroying > 0 || !mDeferred.empty() || !mCollisions.empty()) {
        return;
    }
    for (OZPhysicsObject* object : mWatched) {
        if (object->mpWatchWorld == this) {
            object->mpWatchWorld = nullptr;
        }
    }
    mWatched.clear();
}
