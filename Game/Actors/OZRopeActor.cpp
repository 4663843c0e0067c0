/*
 * Builds a rope as a chain of small box bodies jointed between sibling actors, and later releases
 * it, burns it or takes it down. LoadFromInfo reads the settings, OnAddedToScene schedules Build,
 * and Build hands over to BuildRigid or BuildSpringy, which find the anchors and make each segment
 * through CreateSegment. Fire comes in through OnPreSolve or BurnFrom; both queue one delayed
 * BurnSegment per segment, and the one that finds no segment left spreads the fire and destroys
 * the rope. Segments, items and anchors can vanish at any time, so they are held by tracked
 * references and tested at each use. The mReleased flag gathers release, breakage and fire for the
 * checkpoint code.
 */
#include "Game/Actors/OZRopeActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZVolume.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZFixtureDef.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZPathActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameEnums.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesToRadians = kPi / 180.0f;

b2Vec2 B2(const OZVector2& v)
{
    return b2Vec2(v.x, v.y);
}

/// The vector turned clockwise by the degrees (actor rotations turn clockwise).
OZVector2 TurnClockwise(const OZVector2& v, float degrees)
{
    // The matrix below turns counter-clockwise, hence the minus sign. For (0, 1) and 90 degrees
    // the angle is -90 degrees and the result is (1, 0): up becomes right.
    const float a = -degrees * kDegreesToRadians;
    return OZVector2(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a));
}

/// Centres the actor's bounds volume on its world position plus the bounds
/// offset: a volume that SetBounds has just made sits at the world origin.
void PlaceBounds(OZActor& actor)
{
    if (OZBoxVolume* box = actor.GetBounds()) {
        box->SetPosition(OZVector3(actor.GetWorldPosition(), 0.0f) + actor.GetBoundsOffset());
    }
}

b2Body* BodyOf(OZActor* actor)
{
    return actor != nullptr && actor->GetPhysicsObject() != nullptr ? actor->GetPhysicsObject()->GetBody() : nullptr;
}

/// The i-th entry of an info array as a point; false when there is none.
bool PointAt(const OZValue* array, size_t i, OZVector2& out)
{
    // An index past the end is refused, so a saved list shorter than the rope leaves the later
    // segments where they were built.
    if (array == nullptr || array->GetType() != OZValue::TypeArray || array->GetArray() == nullptr ||
        i >= array->GetArray()->Size()) {
        return false;
    }
    return OZInfoValues::ReadVector2((*array->GetArray())[i], out);
}

bool NumberAt(const OZValue* array, size_t i, float& out)
{
    // A missing entry leaves `out` as it was, which lets LoadSavedPose fill in a default first.
    if (array == nullptr || array->GetType() != OZValue::TypeArray || array->GetArray() == nullptr ||
        i >= array->GetArray()->Size() || (*array->GetArray())[i] == nullptr) {
        return false;
    }
    (*array->GetArray())[i]->ReadFloat(out);
    return std::isfinite(out);
}

} // namespace

void OZRopeActor::BurnFromChain(OZActor* actor, const OZVector2& from)
{
    // Accepts any actor, null included: whatever is not a rope fails the cast and is ignored.
    if (OZRopeActor* rope = dynamic_cast<OZRopeActor*>(actor)) {
        if (rope->IsBurnable()) {
            rope->BurnFrom(from, 0.0f);
        }
    }
}

OZRopeActor::OZRopeActor()
{
    mClassKey = OZClassKeyOf<OZRopeActor>();
}

// Copies the settings read from the info. Segments, items, anchors, joints and the switch listener
// belong to the rope that made them and are not taken over.
OZRopeActor::OZRopeActor(const OZRopeActor& source)
    : OZLevelActor(source), mLength(source.mLength), mGirth(source.mGirth), mSegmentCount(source.mSegmentCount),
      mPhysicsGroup(source.mPhysicsGroup), mDensity(source.mDensity), mTexName(source.mTexName), mColor(source.mColor),
      mSpringy(source.mSpringy), mSpringHz(source.mSpringHz), mSpringDamp(source.mSpringDamp),
      mMaxTorque(source.mMaxTorque), mSensorOnRelease(source.mSensorOnRelease), mReleaseCode(source.mReleaseCode),
      mIncludeRopeJoint(source.mIncludeRopeJoint), mWeldEndPoint(source.mWeldEndPoint), mBurnable(source.mBurnable),
      mHangingNames(source.mHangingNames)
{
}

OZRopeActor::~OZRopeActor()
{
    // Segments the scene deletes after the rope no longer report to it.
    for (size_t i = 0; i < mSegments.Size(); ++i) {
        OZSpriteActor* segment = mSegments[i].Get();
        if (segment != nullptr && segment->GetPhysicsObject() != nullptr &&
            segment->GetPhysicsObject()->GetDelegate() == this) {
            segment->GetPhysicsObject()->SetDelegate(nullptr);
        }
    }
    for (OZActor* anchor : {mpAnchorA.Get(), mpAnchorB.Get()}) {
        if (OZBreakableActor* block = dynamic_cast<OZBreakableActor*>(anchor)) {
            // Two ropes may share a block, and the later one replaces the earlier as its delegate.
            // Clearing without this test would cut off the other rope.
            if (block->GetBreakDelegate() == this) {
                block->SetDelegate(nullptr);
            }
        }
    }
    // The switch callback is bound to this object, so it must not outlive it. OnRemovedFromScene
    // resets the flag, so listening is not stopped twice.
    if (mListening) {
        OZSwitchCode::StopListening(this);
    }
}

void OZRopeActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mLength, "Length");
    info->GetValue(mGirth, "Girth");
    info->GetValue(mSegmentCount, "Segments");
    info->GetValue(mPhysicsGroup, "PhysicsGroup");
    info->GetValue(mDensity, "Density");
    info->GetValue(mTexName, "TexName");
    OZInfoValues::ReadColor(info, "Color", mColor);
    info->GetValue(mSpringy, "Springy");
    info->GetValue(mSpringHz, "SpringHz");
    info->GetValue(mSpringDamp, "SpringDamp");
    info->GetValue(mMaxTorque, "MaxTorque");
    info->GetValue(mSensorOnRelease, "SensorOnRelease");
    info->GetValue(mReleaseCode, "ReleaseCode");
    info->GetValue(mIncludeRopeJoint, "IncludeRopeJoint");
    info->GetValue(mWeldEndPoint, "WeldEndPoint");
    info->GetValue(mBurnable, "Burnable");
    // A rope needs segments of a length: anything else builds nothing.
    if (mSegmentCount < 0 || mSegmentCount > 1000 || !std::isfinite(mLength) || mLength < 0.0f) {
        OZLog(OZLogLevel::Warning, "Rope %s: %d segments over %g is not a rope; nothing is built", GetInfoKey().c_str(),
              mSegmentCount, static_cast<double>(mLength));
        // Both builders return on a count of zero, so this one value disables the rope. It also
        // keeps a negative count out of the unsigned conversion below.
        mSegmentCount = 0;
    }
    mHangingNames.Clear();
    // One slot for each segment, so that the segment index finds its item directly. Names beyond
    // the last segment are ignored, and a slot the list does not reach hangs nothing.
    mHangingNames.Resize(static_cast<size_t>(mSegmentCount));
    const OZValue* names = info->FindValue("HangingItems");
    if (names != nullptr && names->GetType() == OZValue::TypeArray && names->GetArray() != nullptr) {
        for (size_t i = 0; i < names->GetArray()->Size() && i < mHangingNames.Size(); ++i) {
            if (const OZValue* name = (*names->GetArray())[i]) {
                name->ReadString(mHangingNames[i]);
            }
        }
    }
    if (mBurnable) {
        // The area is longer than the rope by 0.25 at each end. A length of 4 gives a width of 4.5
        // and an offset of 2, so it spans -0.25 to 4.25 on its x axis.
        const float width = mLength + 0.5f;
        SetOverlapArea(nullptr);
        SetOverlapArea(new OZRectArea(OZRect(-width * 0.5f, -0.125f, width, 0.25f)),
                       OZVector2(width * 0.5f - 0.25f, 0.0f));
    }
}

void OZRopeActor::OnAddedToScene(OZScene* scene)
{
    mDrawOptimization = VolumeCulling;
    SetDrawGroup(-1);
    // Empty until the anchors are known: BuildRigid sizes the bounds from the distance between the
    // two.
    SetBounds(OZVector2(), OZVector2());
    OZLevelActor::OnAddedToScene(scene);
    // A rope draws only its segments.
    if (mpDisplay != nullptr) {
        // The display is taken out of the child list before it is deleted, so neither the list nor
        // the member keeps a pointer to freed memory.
        OZActor* display = mpDisplay;
        mpDisplay = nullptr;
        RemoveChild(display);
        delete display;
    }
    if (scene != nullptr && !mBuilt) {
        // The anchors' bodies are in the world once the level is assembled.
        scene->ScheduleCallback(this, OZMakeCallback(this, &OZRopeActor::Build), nullptr, kBuildDelay);
    }
    if (!mListening && OZSwitchCode::IsWired(mReleaseCode)) {
        mListening = OZSwitchCode::Listen(mReleaseCode, OZMakeCallback(this, &OZRopeActor::OnSwitchTriggered));
    }
}

void OZRopeActor::OnRemovedFromScene(OZScene* scene)
{
    if (mListening) {
        OZSwitchCode::StopListening(this);
        mListening = false;
    }
    // Segments and hanging items are added to the scene as actors of their own, not as children,
    // so removing the rope does not take them along.
    ClearRope();
    OZLevelActor::OnRemovedFromScene(scene);
}

void OZRopeActor::ClearRope()
{
    for (size_t i = 0; i < mSegments.Size(); ++i) {
        // Slots emptied by BurnSegment are skipped. A remaining segment leaves its scene before
        // the delete, so the scene is not left with a dead pointer.
        if (OZSpriteActor* segment = mSegments[i].Get()) {
            if (segment->GetScene() != nullptr) {
                segment->GetScene()->RemoveActor(segment);
            }
            delete segment;
        }
    }
    mSegments.Clear();
    for (size_t i = 0; i < mHangingItems.Size(); ++i) {
        if (OZActor* item = mHangingItems[i].Get()) {
            if (item->GetScene() != nullptr) {
                item->GetScene()->RemoveActor(item);
            }
            delete item;
        }
    }
    mHangingItems.Clear();
    mHangingSegments.Clear();
    // The joints went with the bodies.
    mpEndWeld = nullptr;
    mpRopeJoint = nullptr;
}

OZActor* OZRopeActor::Live(const OZActorRef<OZActor>& anchor)
{
    // The reference is null for a deleted actor; the second test also turns away one that is
    // marked destroyed but still exists.
    OZActor* actor = anchor.Get();
    return actor != nullptr && !actor->IsDestroyed() ? actor : nullptr;
}

void OZRopeActor::FindAnchors()
{
    // Without a parent there are no siblings to search, and without a first anchor the builders
    // make no segment.
    if (mpParent == nullptr) {
        return;
    }
    const OZArray<OZActor*> siblings = mpParent->GetChildren();
    for (size_t i = 0; i < siblings.Size(); ++i) {
        OZActor* sibling = siblings[i];
        if (sibling == this || sibling->GetPhysicsObject() == nullptr) {
            continue;
        }
        // The first sibling with a physics object becomes anchor A and each later one overwrites
        // anchor B. Siblings P, Q and R therefore give A = P and B = R, so the order of the
        // parent's children matters.
        if (Live(mpAnchorA) == nullptr) {
            mpAnchorA = sibling;
        } else {
            mpAnchorB = sibling;
        }
        if (OZBreakableActor* block = dynamic_cast<OZBreakableActor*>(sibling)) {
            block->SetDelegate(this);
        }
    }
}

void OZRopeActor::Build(const OZCallbackData* /*data*/)
{
    if (mBuilt || mpScene == nullptr || mpScene->GetPhysicsWorld() == nullptr) {
        return;
    }
    // Set before building, so a rope that finds no anchor is not tried again. OnGroupLeftView
    // reads the flag to tell a rope that has lost its anchors from one that has not looked for
    // them yet.
    mBuilt = true;
    if (mSpringy) {
        BuildSpringy();
    } else {
        BuildRigid();
    }
}

// Makes one sprite with its body, adds it to the scene, records it in mSegments and hangs the item
// named for `index` on it. `size` sets the physics box alone; the sprite's size comes from the
// rope's own length. The builders check the returned object for a missing body before they joint
// it.
OZPhysicsObject* OZRopeActor::CreateSegment(const OZVector2& size, const OZVector2& position, float degrees,
                                            size_t index)
{
    OZFixtureDef box;
    box.mShape = OZFixtureDef::Box;
    box.mSize = size;
    box.mFriction = 0.01f;
    box.mDensity = mDensity;
    box.mRestitution = 0.0f;
    box.mCategory = OZCollisionFlag::Default;
    uint32_t mask = OZCollisionFlag::All;
    OZInfoValues::ReadFlags(mpInfo, "PhysicsMask", mask);
    box.mMask = static_cast<int32_t>(mask & OZCollisionFlag::All);
    box.mGroup = mPhysicsGroup;
    OZPhysicsObjectDef def;
    def.mBodyType = OZPhysicsObjectDef::Dynamic;
    def.mGravityScale = 1.0f;
    def.mFixtureDefs.Append(box);

    // Spacing of the segment centres. A length of 4 in 8 segments gives s = 0.5; the builders pass
    // a box 0.75 long and the sprite is 0.825 long, so neighbours overlap.
    const float s = mSegmentCount > 0 ? mLength / static_cast<float>(mSegmentCount) : 0.0f;
    OZSpriteActor* segment = new OZSpriteActor(mTexName, OZVector2(mGirth, 1.5f * s * 1.1f));
    segment->SetRotationDegrees(degrees);
    segment->SetPosition(position);
    segment->SetColor(mColor, true);
    segment->SetDepth(mDepth);
    OZPhysicsObject* body = segment->CreatePhysicsObject(def);
    mpScene->AddActor(segment);
    mSegments.Append(OZActorRef<OZSpriteActor>(segment));

    const OZString& name = index < mHangingNames.Size() ? mHangingNames[index] : OZString();
    if (!name.empty() && name != "None") {
        OZActor* item = OZCreateActorNamed(name);
        if (item == nullptr) {
            OZLog(OZLogLevel::Warning, "Rope %s: no hanging item \"%s\"", GetInfoKey().c_str(), name.c_str());
        } else {
            item->SetPosition(position);
            mpScene->AddActor(item);
            mHangingItems.Append(OZActorRef<OZActor>(item));
            // Runs parallel to mHangingItems and tells which segment each item hangs from. Items
            // on segments 2 and 5 give the entries 2 and 5, while the items themselves sit at 0
            // and 1.
            mHangingSegments.Append(index);
            OZLevelActor* levelItem = dynamic_cast<OZLevelActor*>(item);
            // The pin below needs a body on both sides, so a level actor that still has none after
            // joining the scene is told to make it now.
            if (item->GetPhysicsObject() == nullptr && levelItem != nullptr) {
                levelItem->RecreatePhysicsBody();
            }
            b2Body* itemBody = BodyOf(item);
            if (itemBody != nullptr && body->GetBody() != nullptr) {
                OZVector2 offset;
                float torque = 0.0f;
                if (item->GetInfo() != nullptr) {
                    OZInfoValues::ReadVector2(item->GetInfo(), "JointOffset", offset);
                    item->GetInfo()->GetValue(torque, "MaxTorque");
                }
                b2RevoluteJointDef pin;
                pin.bodyA = body->GetBody();
                pin.bodyB = itemBody;
                // The item turns about the segment's centre; JointOffset chooses which point of
                // the item is held there, its own origin by default.
                pin.localAnchorA.Set(0.0f, 0.0f);
                pin.localAnchorB = B2(offset);
                pin.referenceAngle = itemBody->GetAngle() - body->GetBody()->GetAngle();
                pin.enableLimit = false;
                pin.enableMotor = torque != 0.0f;
                // A motor with a target speed of zero acts as friction: it resists turning with at
                // most `torque`. With a torque of zero the motor is off and the item swings
                // freely.
                pin.motorSpeed = 0.0f;
                pin.maxMotorTorque = torque;
                mpScene->GetPhysicsWorld()->CreateRevoluteJointFromDef(pin);
            }
        }
    }
    return body;
}

// Lays the segments in a straight line from the rope's position, pins each to the one before, and
// then adds the optional parts that need a second anchor. Without anchor B the rope simply hangs
// from anchor A.
void OZRopeActor::BuildRigid()
{
    FindAnchors();
    OZActor* anchorA = Live(mpAnchorA);
    if (anchorA == nullptr || BodyOf(anchorA) == nullptr || mSegmentCount <= 0) {
        return;
    }
    OZPhysicsWorld* world = mpScene->GetPhysicsWorld();
    const float s = mLength / static_cast<float>(mSegmentCount);
    const float rotation = GetWorldRotation().GetDegrees();
    // `half` reaches from a segment's centre to its upper joint and `step` from one centre to the
    // next, both turned with the rope.
    const OZVector2 half = TurnClockwise(OZVector2(0.0f, s * 0.5f), rotation);
    const OZVector2 step = TurnClockwise(OZVector2(0.0f, s), rotation);
    OZVector2 p = GetWorldPosition();
    mJointCount = 0;

    b2RevoluteJointDef pin;
    // Pinned neighbours overlap, as their boxes are 1.5 s long but lie s apart. If they could
    // collide, contact would push them apart against the pin.
    pin.collideConnected = false;
    pin.enableLimit = false;
    pin.enableMotor = mMaxTorque != 0.0f;
    pin.motorSpeed = 0.0f;
    pin.maxMotorTorque = mMaxTorque;
    b2Body* previous = nullptr;
    for (int i = 0; i < mSegmentCount; ++i) {
        OZPhysicsObject* segment = CreateSegment(OZVector2(mGirth, 1.5f * s), p, rotation, static_cast<size_t>(i));
        b2Body* body = segment->GetBody();
        // The next segment would have nothing to hang from, so the chain ends with the segments
        // made so far.
        if (body == nullptr) {
            break;
        }
        pin.bodyA = i == 0 ? BodyOf(anchorA) : previous;
        pin.bodyB = body;
        if (i == 0) {
            // Fixed local points are used here instead of a shared world point: wherever the rope
            // was placed, the solver draws the first segment's top end to the anchor's centre.
            pin.localAnchorA.Set(0.0f, 0.0f);
            pin.localAnchorB.Set(0.0f, s * 0.5f);
        } else {
            // The joint lies midway between two centres. For an unrotated rope starting at y = 10
            // with s = 0.5, segment 1 is centred at 9.5 and its joint with segment 0 is at 9.75.
            const b2Vec2 joint = B2(p + half);
            pin.localAnchorA = previous->GetLocalPoint(joint);
            pin.localAnchorB = body->GetLocalPoint(joint);
        }
        // The pose at creation counts as joint angle zero.
        pin.referenceAngle = body->GetAngle() - pin.bodyA->GetAngle();
        if (world->CreateRevoluteJointFromDef(pin) != nullptr) {
            ++mJointCount;
        }
        // Sends the segment's contacts to OnPreSolve, where a fiery touch sets the rope alight.
        segment->SetDelegate(this);
        previous = body;
        p -= step;
    }
    OZActor* anchorB = Live(mpAnchorB);
    if (anchorB != nullptr && BodyOf(anchorB) != nullptr && previous != nullptr) {
        // The joint definition is reused, so this pin has the same motor settings as the others.
        // It ties the last segment's lower end to the centre of anchor B.
        pin.bodyA = BodyOf(anchorB);
        pin.bodyB = previous;
        pin.localAnchorA.Set(0.0f, 0.0f);
        pin.localAnchorB.Set(0.0f, -s * 0.5f);
        pin.referenceAngle = previous->GetAngle() - pin.bodyA->GetAngle();
        if (world->CreateRevoluteJointFromDef(pin) != nullptr) {
            ++mJointCount;
        }
    }
    OZSpriteActor* last = mSegments.Size() != 0 ? mSegments[mSegments.Size() - 1].Get() : nullptr;
    if (anchorB != nullptr && mWeldEndPoint && last != nullptr && last->GetPhysicsObject() != nullptr &&
        last->GetPhysicsObject()->GetBodyType() == OZPhysicsObjectDef::Dynamic && world->GetGroundObject() != nullptr) {
        // Holds the last segment to the ground object at its present place. OnSwitchTriggered
        // destroys this joint to let the rope go.
        mpEndWeld = world->CreateWeldJoint(world->GetGroundObject(), last->GetPhysicsObject(),
                                           last->GetPhysicsObject()->GetPosition(), 25.0f, 1.0f);
    }
    if (mIncludeRopeJoint && anchorB != nullptr && BodyOf(anchorB) != nullptr) {
        OZRopeJointDef rope;
        rope.mpBodyA = BodyOf(anchorA);
        rope.mpBodyB = BodyOf(anchorB);
        // A chain of pins can stretch under load. This joint limits how far the anchors' bodies
        // can part, to 4.1 for a length of 4.
        rope.mMaxLength = mLength + 0.1f;
        mpRopeJoint = world->CreateRopeJoint(rope);
    }
    // Must follow the joints: their local anchor points are worked out from the straight layout,
    // and bodies moved beforehand would give other points.
    LoadSavedPose();
    if (anchorB != nullptr) {
        const OZVector2 a = anchorA->GetWorldPosition();
        const OZVector2 b = anchorB->GetWorldPosition();
        // Anchors at (0, 10) and (3, 8) give a height of 2 + 1.4 = 3.4, a width of 3.5 and an
        // offset of (1.5, -1.02), which leaves room below for the sag.
        const float height = std::fabs(a.y - b.y) + 1.4f;
        SetBounds(OZVector2(std::fabs(a.x - b.x) + 0.5f, height), OZVector2((b.x - a.x) * 0.5f, -0.3f * height));
        PlaceBounds(*this);
        SetVisible(true);
        UpdateVisibility();
    }
    // Bodies in a group rest until the group is seen; elsewhere no view
    // event would ever wake them.
    if (mpGroup != nullptr) {
        SetBodiesActive(false);
    }
}

// The same straight layout as BuildRigid, but with wheel joints, which let neighbours slide along
// one sprung axis and turn freely. It makes no end weld, so a release signal has nothing to act
// on.
void OZRopeActor::BuildSpringy()
{
    FindAnchors();
    OZActor* anchorA = Live(mpAnchorA);
    if (anchorA == nullptr || BodyOf(anchorA) == nullptr || mSegmentCount <= 0) {
        return;
    }
    OZPhysicsWorld* world = mpScene->GetPhysicsWorld();
    const float s = mLength / static_cast<float>(mSegmentCount);
    const float rotation = GetWorldRotation().GetDegrees();
    const OZVector2 step = TurnClockwise(OZVector2(0.0f, s), rotation);
    OZVector2 p = GetWorldPosition();
    mJointCount = 0;

    b2WheelJointDef spring;
    spring.enableMotor = mMaxTorque != 0.0f;
    spring.motorSpeed = 0.0f;
    spring.maxMotorTorque = mMaxTorque;
    auto join = [&](b2Body* first, b2Body* second, const b2Vec2& anchorOnFirst, const b2Vec2& anchorOnSecond) {
        spring.bodyA = first;
        spring.bodyB = second;
        spring.localAnchorA = anchorOnFirst;
        spring.localAnchorB = anchorOnSecond;
        // Into world space and back gives (0, 1) again, so the spring works along the first body's
        // own y axis and turns with it.
        spring.localAxisA = first->GetLocalVector(first->GetWorldVector(b2Vec2(0.0f, 1.0f)));
        // Stiffness depends on the masses of both bodies, so it is worked out anew for each pair,
        // once the bodies exist. This way the frequency and damping from the info hold whatever
        // the density.
        b2LinearStiffness(spring.stiffness, spring.damping, mSpringHz, mSpringDamp, first, second);
        if (world->CreateWheelJoint(spring) != nullptr) {
            ++mJointCount;
        }
    };
    b2Body* previous = nullptr;
    for (int i = 0; i < mSegmentCount; ++i) {
        OZPhysicsObject* segment = CreateSegment(OZVector2(mGirth, 1.5f * s), p, rotation, static_cast<size_t>(i));
        b2Body* body = segment->GetBody();
        if (body == nullptr) {
            break;
        }
        // Between segments the spring runs from the upper one's centre to the lower one's top end.
        // Centres start s apart, so with s = 0.5 it begins stretched by 0.25 and pulls the rope
        // together.
        join(i == 0 ? BodyOf(anchorA) : previous, body, b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, s * 0.5f));
        previous = body;
        p -= step;
    }
    OZActor* anchorB = Live(mpAnchorB);
    if (anchorB != nullptr && BodyOf(anchorB) != nullptr && previous != nullptr) {
        join(BodyOf(anchorB), previous, b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, -s * 0.5f));
    }
    if (mpGroup != nullptr) {
        SetBodiesActive(false);
    }
}

void OZRopeActor::LoadSavedPose()
{
    if (mpInfo == nullptr) {
        return;
    }
    // Saved positions are offsets from the rope, so a rope placed elsewhere brings its pose along.
    const OZVector2 origin = GetWorldPosition();
    auto pose = [&](const char* positionsKey, const char* rotationsKey, OZActor* actor, size_t i) {
        OZVector2 offset;
        if (actor == nullptr || !PointAt(mpInfo->FindValue(positionsKey), i, offset)) {
            return;
        }
        // The current rotation stands in when the position has no matching rotation entry.
        float degrees = actor->GetRotation().GetDegrees();
        NumberAt(mpInfo->FindValue(rotationsKey), i, degrees);
        const OZVector2 place = origin + offset;
        actor->SetPosition(place);
        actor->SetRotationDegrees(degrees);
        if (actor->GetPhysicsObject() != nullptr) {
            // Actor degrees run clockwise and body angles counter-clockwise in radians: 90 degrees
            // becomes about -1.57. Actor and body are both set, so that they agree.
            actor->GetPhysicsObject()->SetTransform(place, OZAngle::FromRadians(-degrees * kDegreesToRadians));
        }
    };
    if (mpInfo->FindValue("SegPositions") != nullptr) {
        for (size_t i = 0; i < mSegments.Size(); ++i) {
            pose("SegPositions", "SegRots", mSegments[i].Get(), i);
        }
    }
    if (mpInfo->FindValue("HangingPositions") != nullptr) {
        for (size_t i = 0; i < mHangingItems.Size(); ++i) {
            pose("HangingPositions", "HangingRots", mHangingItems[i].Get(), i);
        }
    }
}

// Segments and their items are switched together, since they are pinned to each other. The anchors
// are actors in their own right and are left alone.
void OZRopeActor::SetBodiesActive(bool active)
{
    for (size_t i = 0; i < mSegments.Size(); ++i) {
        OZSpriteActor* segment = mSegments[i].Get();
        if (segment != nullptr && segment->GetPhysicsObject() != nullptr) {
            segment->GetPhysicsObject()->SetActive(active);
        }
    }
    for (size_t i = 0; i < mHangingItems.Size(); ++i) {
        OZActor* item = mHangingItems[i].Get();
        if (item != nullptr && item->GetPhysicsObject() != nullptr) {
            item->GetPhysicsObject()->SetActive(active);
        }
    }
}

// Burnt segments leave an empty slot behind, so the array's size does not tell how many remain.
// BurnSegment takes a count of zero as the end of the fire.
size_t OZRopeActor::CountSegments() const
{
    size_t count = 0;
    for (size_t i = 0; i < mSegments.Size(); ++i) {
        OZSpriteActor* segment = mSegments[i].Get();
        count += segment != nullptr && !segment->IsDestroyed() ? 1 : 0;
    }
    return count;
}

// Hanging items are not included and go on colliding.
void OZRopeActor::SetSegmentsSensor()
{
    for (size_t i = 0; i < mSegments.Size(); ++i) {
        OZSpriteActor* segment = mSegments[i].Get();
        if (segment != nullptr && segment->GetPhysicsObject() != nullptr) {
            segment->GetPhysicsObject()->SetCollisionsDisabled(true);
        }
    }
}

void OZRopeActor::OnSwitchTriggered(const OZCallbackData* data)
{
    // The weld exists only on a rigid rope built with WeldEndPoint and a second anchor. It is null
    // again after the first release, so repeated signals do nothing.
    if (mpEndWeld == nullptr || !OZSwitchCode::Matches(data, mReleaseCode)) {
        return;
    }
    mReleased = true;
    if (mpScene != nullptr && mpScene->GetPhysicsWorld() != nullptr) {
        mpScene->GetPhysicsWorld()->DestroyJoint(mpEndWeld);
    }
    mpEndWeld = nullptr;
    if (mSensorOnRelease) {
        SetSegmentsSensor();
    }
}

// Reached through the delegate that FindAnchors sets on breakable siblings.
void OZRopeActor::OnBreakableBroken(OZActor* /*breaker*/)
{
    mReleased = true;
    if (mSensorOnRelease) {
        SetSegmentsSensor();
    }
    if (GetBounds() != nullptr) {
        // The height now follows from the old width instead of the anchors: 3.5 wide becomes 3.85
        // high, with the centre 1.05 below the rope's position.
        const float w = GetBounds()->GetSize().x;
        SetBounds(OZVector2(w, 1.1f * w), OZVector2(0.0f, -0.3f * w));
        PlaceBounds(*this);
    }
}

void OZRopeActor::OnGroupEnteredView()
{
    OZLevelActor::OnGroupEnteredView();
    SetBodiesActive(true);
}

void OZRopeActor::OnGroupLeftView()
{
    OZLevelActor::OnGroupLeftView();
    // A rope that has lost both anchors is removed once out of view. mBuilt is needed because
    // before Build both anchors are null as well.
    if (mBuilt && Live(mpAnchorA) == nullptr && Live(mpAnchorB) == nullptr) {
        Destroy();
        return;
    }
    SetBodiesActive(false);
}

void OZRopeActor::UpdateVisibility()
{
    // OnPreSolve may show a hidden rope when it catches fire; skipping the usual test keeps that
    // choice until the rope has burnt.
    if (!mBurning) {
        OZLevelActor::UpdateVisibility();
    }
}

void OZRopeActor::OnVisibilityChanged()
{
    // The segments are separate scene actors and do not follow the rope's visibility by
    // themselves.
    for (size_t i = 0; i < mSegments.Size(); ++i) {
        if (OZSpriteActor* segment = mSegments[i].Get()) {
            segment->SetVisible(IsVisible());
        }
    }
}

void OZRopeActor::OnCheckpointActivated(const OZCallbackData* data)
{
    OZLevelActor::OnCheckpointActivated(data);
    // True after a switch release, a broken block or a fire. An untouched rope leaves its ancestor
    // subject to the reset.
    if (mReleased) {
        if (OZLevelActor* ancestor = FindResetAncestor()) {
            ancestor->SetExemptFromReset(true);
        }
    }
}

bool OZRopeActor::OnPreSolve(const OZPreSolveInfo& info)
{
    OZActor* other = info.mpOther != nullptr ? dynamic_cast<OZActor*>(info.mpOther->GetDelegate()) : nullptr;
    if (other == nullptr || !mBurnable) {
        return false;
    }
    bool fiery = false;
    if (OZIZubble* zubble = dynamic_cast<OZIZubble*>(other)) {
        // A zubble counts as fiery while its Flame time is running, an obstacle while it burns;
        // other actors never light the rope.
        fiery = zubble->GetPowerUpTime(OZIZubble::Flame) > 0.0f;
    } else if (const OZObstacleActor* obstacle = dynamic_cast<const OZObstacleActor*>(other)) {
        fiery = obstacle->IsBurning();
    }
    if (!fiery) {
        return false;
    }
    mReleased = true;
    mBurning = true;
    if (GetBounds() != nullptr && !IsVisible()) {
        SetVisible(true);
    }
    int n = -1;
    for (size_t i = 0; i < mSegments.Size(); ++i) {
        OZSpriteActor* segment = mSegments[i].Get();
        // The contact names a physics object, so the segment's index has to be searched for.
        if (segment != nullptr && segment->GetPhysicsObject() == info.mpSelf) {
            n = static_cast<int>(i);
        }
    }
    if (n < 0) {
        return true;
    }
    // Outwards from the touched segment, one step on each side at a time.
    const int count = static_cast<int>(mSegments.Size());
    // With 8 segments touched at index 2, segment 2 burns at once, 1 and 3 after one step, 0 and 4
    // after two, and 7 last after five. This loop includes the touched segment, so the second
    // starts one below it. A contact that persists may queue a segment again; BurnSegment then
    // finds its slot empty.
    for (int k = n; k < count; ++k) {
        ScheduleBurn(k, static_cast<float>(k - n) * kBurnStep);
    }
    for (int k = n - 1; k >= 0; --k) {
        ScheduleBurn(k, static_cast<float>(n - k) * kBurnStep);
    }
    for (OZActor* anchor : {mpAnchorA.Get(), mpAnchorB.Get()}) {
        if (OZBreakableActor* block = dynamic_cast<OZBreakableActor*>(anchor)) {
            // Once the rope is alight, a breaking anchor block must no longer call
            // OnBreakableBroken, which would change the bounds and collisions of a burning rope.
            if (block->GetBreakDelegate() == this) {
                block->SetDelegate(nullptr);
            }
        }
    }
    return true;
}

void OZRopeActor::BurnFrom(const OZVector2& point, float delay)
{
    if (mSegments.Size() == 0) {
        return;
    }
    mReleased = true;
    mBurning = true;
    OZSpriteActor* first = mSegments[0].Get();
    OZSpriteActor* last = mSegments[mSegments.Size() - 1].Get();
    // The fire starts at the end nearer to `point`, and a tie goes to the first segment. A burnt
    // end has no position to compare, so that case starts at index 0 as well.
    const bool fromStart = first == nullptr || last == nullptr ||
                           first->GetWorldPosition().Distance(point) <= last->GetWorldPosition().Distance(point);
    const int count = static_cast<int>(mSegments.Size());
    for (int j = 0; j < count; ++j) {
        // From the far end of 4 segments the order is 3, 2, 1, 0, one step apart, after the
        // initial delay.
        ScheduleBurn(fromStart ? j : count - 1 - j, delay + static_cast<float>(j) * kBurnStep);
    }
}

void OZRopeActor::ScheduleBurn(int k, float delay)
{
    if (mpScene == nullptr) {
        return;
    }
    // The index travels in the callback's sender pointer. It is a number and must not be
    // dereferenced; OnBurnSegment turns it back.
    mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZRopeActor::OnBurnSegment),
                              new OZCallbackData(reinterpret_cast<void*>(static_cast<intptr_t>(k))), delay);
}

void OZRopeActor::OnBurnSegment(const OZCallbackData* data)
{
    // Missing data becomes -1, which the range test in BurnSegment rejects.
    BurnSegment(data != nullptr ? static_cast<int>(reinterpret_cast<intptr_t>(data->mpSender)) : -1);
}

void OZRopeActor::BurnSegment(int k)
{
    // Callbacks can still be pending when the rope is destroyed or out of its scene, and those
    // must do nothing.
    if (k < 0 || static_cast<size_t>(k) >= mSegments.Size() || mpScene == nullptr || IsDestroyed()) {
        return;
    }
    const size_t index = static_cast<size_t>(k);
    if (OZSpriteActor* segment = mSegments[index].Get()) {
        if (!segment->IsDestroyed()) {
            const OZVector2 position = segment->GetWorldPosition();
            const OZAngle rotation = segment->GetWorldRotation();
            if (OZActor* pieces = OZCreateActorNamed("RopeBurnPieces")) {
                pieces->SetPosition(position);
                pieces->SetRotation(rotation);
                pieces->SetDepth(-1.0f);
                mpScene->AddActor(pieces);
            }
            if (gpSoundMgr != nullptr) {
                gpSoundMgr->PlaySound("BurningLoopEnd", false, nullptr, false, 0.0f);
            }
            mpScene->SpawnParticleEffect("RopeBurn", OZVector3(position.x, position.y, 0.0f),
                                         OZAngle::FromDegrees(rotation.GetDegrees() + 90.0f), false, mDepth);
            if (segment->GetPhysicsObject() != nullptr) {
                // Contacts of the dying segment no longer reach the rope and cannot start the fire
                // again.
                segment->GetPhysicsObject()->SetDelegate(nullptr);
            }
            segment->Destroy();
        }
        // The slot is emptied, not removed: indices in callbacks still waiting would otherwise
        // point to the wrong segments.
        mSegments[index] = nullptr;
    }
    // Both ways of burning finish at an end of the rope, so the closing steps run from an end
    // index and only when nothing is left.
    const bool endIndex = index == 0 || index + 1 == mSegments.Size();
    if (!endIndex || CountSegments() != 0) {
        return;
    }
    OZBreakableActor* blockA = dynamic_cast<OZBreakableActor*>(Live(mpAnchorA));
    OZBreakableActor* blockB = dynamic_cast<OZBreakableActor*>(Live(mpAnchorB));
    OZBreakableActor* burnt = index == 0 ? blockA : nullptr;
    // The fire passes to the block at the end it reached last. A rope of one segment has both ends
    // at index 0, so block B is tried when A is not a breakable block.
    if (burnt == nullptr && index + 1 == mSegments.Size()) {
        burnt = blockB;
    }
    if (burnt != nullptr && burnt->IsBurnable()) {
        burnt->Burn(this, true, 0.0f);
    }
    OZArray<OZActor*> ropes;
    mpScene->FindActorsTouching(this, &ropes, "OZRopeActor");
    for (size_t i = 0; i < ropes.Size(); ++i) {
        OZRopeActor* rope = dynamic_cast<OZRopeActor*>(ropes[i]);
        // Skipping ropes already alight keeps two touching ropes from lighting each other in turn.
        if (rope != nullptr && rope != this && rope->IsBurnable() && !rope->IsBurning()) {
            rope->BurnFrom(GetWorldPosition(), 0.0f);
        }
    }
    OZArray<OZActor*> blocks;
    mpScene->FindActorsTouching(this, &blocks, "OZBreakableActor");
    for (size_t i = 0; i < blocks.Size(); ++i) {
        OZBreakableActor* block = dynamic_cast<OZBreakableActor*>(blocks[i]);
        // The rope's own anchor blocks are left out, as the end reached was dealt with above.
        // Other touching blocks must be chainable, burnable and not yet breaking, and they catch
        // fire one step later.
        if (block != nullptr && block != blockA && block != blockB && block->IsChainable() && !block->IsBreaking() &&
            block->IsBurnable()) {
            block->Burn(nullptr, true, kBurnStep);
        }
    }
    // Comes last because the searches above still use the rope's scene and position. Any
    // BurnSegment that follows stops at the IsDestroyed test.
    Destroy();
}
