/*
 * Models an arm that catches a zubble, lets it aim and swings when it arrives or leaves. A
 * kinematic root body and a dynamic node body, welded together, supply the arm's direction;
 * UpdateArm copies it to the forearm display, or points the forearm at the zubble while that is
 * aiming. Loading turns the offsets into the hand's rotation, joining a scene builds bodies, mesh
 * and sprites from them, and leaving it deletes the bodies again. The state moves between idle,
 * gesture and holding: a timer starts gestures, the end of an animation finishes them, and
 * attaching or detaching overrides both.
 */
#include "Game/Actors/OZHandActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZFixtureDef.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"

#include <cmath>
#include <cstdlib>

namespace {

// Subtracting a counterclockwise angle from this gives a clockwise rotation measured from straight
// up: an arm along (0, 1) has phi 0, and one along (1, 0) has phi of a quarter turn.
constexpr float kHalfPi = 1.57079632679f;
const OZVector2 kForearmOffset(-0.02f, -0.025f);
const OZVector2 kHandMeshOffset(0.02f, 0.09f);
const OZVector2 kHandMeshFlippedOffset(-0.02f, 0.09f);
constexpr float kHandMeshScale = 0.35f;
const OZVector2 kGestureImpulse(0.0375f, 0.0f);
constexpr float kHangSpriteSize = 0.33f;
const OZVector2 kHangSpriteOffset(0.01f, -0.02f);
constexpr float kHangSpriteTilt = 0.2618f;

float GameDelta()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(0) : 0.0f;
}

/// r in [0, 1) from two draws of rand().
float Draw()
{
    // The divisors are 2^31 and 2^62, so the second draw just fills in digits below the first.
    // They suit a RAND_MAX of 2^31 - 1; a smaller one would squeeze the results toward 0.
    return static_cast<float>(static_cast<double>(std::rand()) / 2147483648.0 +
                              static_cast<double>(std::rand()) / 4611686018427387904.0);
}

/// The vector turned clockwise by the degrees (actor rotations turn clockwise).
OZVector2 TurnClockwise(const OZVector2& v, float degrees)
{
    // The formula below turns counterclockwise, so the angle is negated: (0, 1) turned by 90
    // degrees becomes (1, 0).
    const float a = -degrees * 3.14159265358979f / 180.0f;
    return OZVector2(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a));
}

OZVector2 TurnCounterClockwise(const OZVector2& v, float radians)
{
    return OZVector2(v.x * std::cos(radians) - v.y * std::sin(radians),
                     v.x * std::sin(radians) + v.y * std::cos(radians));
}

float AngleOf(const OZVector2& v)
{
    return std::atan2(v.y, v.x);
}

// The body is not in a world yet. The caller adds it and owns it; for the arm, DeleteBodies takes
// it out again and frees it.
OZPhysicsObject* MakeArmBody(int bodyType, bool fixedRotation, float gravityScale, float size)
{
    OZFixtureDef fixture;
    fixture.mShape = OZFixtureDef::Circle;
    fixture.mSize = OZVector2(size, size);
    fixture.mDensity = 2.5f;
    fixture.mFriction = 0.2f;
    fixture.mRestitution = 0.0f;
    // A sensor reports overlaps but pushes nothing, so the arm does not block anything it swings
    // through.
    fixture.mSensor = true;
    fixture.mGroup = -1;
    fixture.mCategory = OZCollisionFlag::Default;
    fixture.mMask = OZCollisionFlag::All;
    OZPhysicsObjectDef def;
    def.mBodyType = bodyType;
    def.mFixedRotation = fixedRotation;
    def.mGravityScale = gravityScale;
    def.mFixtureDefs.Append(fixture);
    return new OZPhysicsObject(def);
}

OZSpriteActor* MakeSprite(const OZString& texture, const OZVector2& size, float depth)
{
    OZSpriteActor* sprite = new OZSpriteActor(texture, size);
    sprite->SetDepth(depth);
    sprite->SetJoinDrawGroup(true);
    return sprite;
}

} // namespace

// For callers that hold a plain actor. `point` is left unchanged when the actor is null or not a
// hand.
bool OZHandActor::FindGripPoint(OZActor* hand, OZVector2* point)
{
    OZHandActor* typed = dynamic_cast<OZHandActor*>(hand);
    if (typed == nullptr || point == nullptr) {
        return false;
    }
    *point = typed->GetGripPoint();
    return true;
}

OZHandActor::OZHandActor()
{
    mClassKey = OZClassKeyOf<OZHandActor>();
    SetFlag(CanAttachFlag, true);
    SetFlag(AttachableFlag, true);
}

// The positions copied here have already been turned by the source's rotation if it was loaded.
// The bodies and the joint are not taken over, because each hand deletes its own.
OZHandActor::OZHandActor(const OZHandActor& source)
    : OZLevelActor(source), mRootPos(source.mRootPos), mNodePos(source.mNodePos), mAttachOffset(source.mAttachOffset),
      mHangingHand(source.mHangingHand), mRestArm(source.mRestArm)
{
    SetArea(new OZCircleArea(OZVector2(), mHangingHand ? kHangingRadius : kRadius));
}

OZHandActor::~OZHandActor()
{
    // The joint goes before the bodies, as in OnRemovedFromScene.
    DestroyHangJoint();
    DeleteBodies();
}

void OZHandActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        OZInfoValues::ReadVector2(info, "RootPos", mRootPos);
        OZInfoValues::ReadVector2(info, "NodePos", mNodePos);
        OZInfoValues::ReadVector2(info, "AttachPos", mAttachOffset);
        info->GetValue(mHangingHand, "HangingHand");
    }
    SetArea(new OZCircleArea(OZVector2(), mHangingHand ? kHangingRadius : kRadius));
    // The offsets are turned once, here, so the rest of the code can add them straight to the
    // world position. Rotating the hand afterwards does not update them.
    const float degrees = GetRotation().GetDegrees();
    mRootPos = TurnClockwise(mRootPos, degrees);
    mNodePos = TurnClockwise(mNodePos, degrees);
    mAttachOffset = TurnClockwise(mAttachOffset, degrees);
    // Has to follow the turning above, since UpdateAttached compares it with the live arm in world
    // directions.
    mRestArm = mNodePos - mRootPos;
}

void OZHandActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    const OZVector2 position = GetWorldPosition();
    OZPhysicsWorld* world = scene != nullptr ? scene->GetPhysicsWorld() : nullptr;
    // The check on the root body keeps a second call from building another pair.
    if (world != nullptr && mpRootBody == nullptr) {
        mpRootBody = MakeArmBody(OZPhysicsObjectDef::Kinematic, true, 1.0f, 0.05f);
        world->AddObject(mpRootBody, position + mRootPos, OZAngle());
        // The node has no gravity, so the weld to the kinematic root holds it near its rest place
        // and lets it spring back after a push.
        mpNodeBody = MakeArmBody(OZPhysicsObjectDef::Dynamic, false, 0.0f, 0.2f);
        world->AddObject(mpNodeBody, position + mNodePos, OZAngle());
        world->CreateWeldJoint(mpRootBody, mpNodeBody, position + mRootPos, 15.0f, 5.0f);
        // A sleeping node tells UpdateArm to leave the forearm alone. An impulse or WakeBody
        // starts the motion.
        mpNodeBody->SetAwake(false);
    }

    mpArmDisplay = mpDisplay;
    const OZVector2 arm = mNodePos - mRootPos;
    const float phi = kHalfPi - AngleOf(arm);
    // The forearm is placed by its middle, halfway between root and node, plus a small fixed
    // offset.
    const OZVector2 forearm = position + arm * 0.5f + kForearmOffset;
    if (mpArmDisplay != nullptr) {
        mpArmDisplay->SetDepth(mDepth);
        PlaceForearm(forearm, phi);
        if (mpHandMesh == nullptr) {
            // The animation tree comes first (Anims/Hand/Tree.json), then the
            // mesh (Meshes/Hand.pod), as for every other animated mesh.
            mpHandMesh = new OZAnimMeshActor(OZString("Hand/"), OZString("Hand"), OZHashName("Default"));
            mpHandMesh->SetPosition(kHandMeshOffset);
            mpHandMesh->SetScale2D(OZVector2(kHandMeshScale, kHandMeshScale));
            mpHandMesh->SetDelegate(this);
            mpArmDisplay->AddChild(mpHandMesh);
        }
    }
    if (mHangingHand) {
        // Sprites from an earlier stay in a scene are kept, not made twice.
        if (mpHangFrontSprite == nullptr && mpHangBackSprite == nullptr && mpInfo != nullptr) {
            // A hanging hand without its textures shows no sprite for them.
            OZString front;
            OZString back;
            mpInfo->GetValue(front, "HangingHandFrontTex");
            mpInfo->GetValue(back, "HangingHandBackTex");
            // An empty name and "None" both mean that there is no sprite.
            if (!front.empty() && front != "None") {
                mpHangFrontSprite = MakeSprite(front, OZVector2(kHangSpriteSize, kHangSpriteSize), 81.0f);
                mpHangFrontSprite->SetPosition(kHangSpriteOffset);
                AddChild(mpHangFrontSprite);
            }
            if (!back.empty() && back != "None") {
                mpHangBackSprite = MakeSprite(back, OZVector2(kHangSpriteSize, kHangSpriteSize), mDepth - 0.01f);
                mpHangBackSprite->SetPosition(kHangSpriteOffset);
                AddChild(mpHangBackSprite);
            }
        }
    } else if (mpArmSprite == nullptr) {
        // The depth steps of 0.01 put the forearm, drawn at mDepth, between the two earth sprites.
        mpArmSprite = MakeSprite(OZString("SkeletonArmEarth"), OZVector2(0.4f, 0.44f), mDepth + 0.01f);
        mpArmBackSprite = MakeSprite(OZString("SkeletonArmEarthBack"), OZVector2(0.5f, 0.4f), mDepth - 0.01f);
        AddChild(mpArmSprite);
        AddChild(mpArmBackSprite);
    }
    mRestDisplayPosition = forearm;
    mRestDisplayAngle = OZAngle::FromRadians(phi);
    mUpVector = OZVector2(std::sin(phi), std::cos(phi));
    // Set to the very point PlaceArmDecorations works out next, so that placing the arm for the
    // first time throws up no earth.
    mLastEarthPoint = forearm - OZVector2(std::sin(phi), std::cos(phi)) * kGroundDepth;
    PlaceArmDecorations(forearm, phi);
    ResetIdle();
}

void OZHandActor::OnRemovedFromScene(OZScene* scene)
{
    // Comes before the level actor's part, because destroying the joint needs mpScene and its
    // physics world.
    DestroyHangJoint();
    DeleteBodies();
    OZLevelActor::OnRemovedFromScene(scene);
}

void OZHandActor::DeleteBodies()
{
    // Works on pointers to the members so that each one is cleared as its body is deleted; calling
    // this again does nothing.
    for (OZPhysicsObject** body : {&mpNodeBody, &mpRootBody}) {
        if (*body == nullptr) {
            continue;
        }
        (*body)->SetDelegate(nullptr);
        // A body is taken out of its world before it is deleted, so the world keeps no pointer to
        // freed memory.
        if ((*body)->GetWorld() != nullptr) {
            (*body)->GetWorld()->RemoveObject(*body);
        }
        delete *body;
        *body = nullptr;
    }
}

void OZHandActor::DestroyHangJoint()
{
    if (mpHangJoint != nullptr && mpScene != nullptr && mpScene->GetPhysicsWorld() != nullptr) {
        mpScene->GetPhysicsWorld()->DestroyJoint(mpHangJoint);
    }
    // Forgotten even if there is no world left to destroy it in, so a stale joint is not used
    // later.
    mpHangJoint = nullptr;
}

// The grip of the arm at rest. UpdateAttached works out the one that follows the swing.
OZVector2 OZHandActor::GetGripPoint()
{
    return GetWorldPosition() + mAttachOffset;
}

OZVector2 OZHandActor::CurrentArm() const
{
    if (mpNodeBody == nullptr || mpRootBody == nullptr) {
        return mRestArm;
    }
    // The difference of the two body positions does not depend on where the hand is, so the
    // callers add the hand's own position.
    return mpNodeBody->GetPosition() - mpRootBody->GetPosition();
}

void OZHandActor::PlaceForearm(const OZVector2& p, float phi)
{
    if (mpArmDisplay == nullptr) {
        return;
    }
    mpArmDisplay->SetWorldPosition(p);
    // phi is a world rotation, and the display's is relative to the hand, so the hand's share is
    // taken off: phi 1.2 on a hand turned by 0.5 leaves 0.7.
    mpArmDisplay->SetRotation(OZAngle::FromRadians(phi - GetWorldRotation().GetRadians()));
}

void OZHandActor::Update()
{
    OZLevelActor::Update();
    UpdateArm();
    // The timer stands still during a gesture or a hold; ResetIdle gives it a fresh value
    // afterwards.
    if (mState == Idle) {
        if (mIdleTimer > 0.0f) {
            mIdleTimer -= GameDelta();
        } else {
            PlayIdleGesture();
        }
    }
}

void OZHandActor::UpdateArm()
{
    OZIZubble* zubble = mpHeldZubble.Get();
    const OZVector2 position = GetWorldPosition();
    OZVector2 p;
    float phi = 0.0f;
    // Aiming comes first, even if the node body is awake, so the swing cannot pull the forearm
    // away from the zubble.
    if (zubble != nullptr && zubble->IsAiming()) {
        const OZVector2 target =
            zubble->GetMesh() != nullptr ? zubble->GetMesh()->GetWorldPosition() : zubble->GetWorldPosition();
        const OZVector2 d = target - position;
        const bool flipped = zubble->IsFlipped();
        if (auto* sprite = dynamic_cast<OZSpriteActor*>(mpArmDisplay)) {
            sprite->SetFlipX(flipped);
        }
        if (mpHandMesh != nullptr) {
            mpHandMesh->SetPosition(flipped ? kHandMeshFlippedOffset : kHandMeshOffset);
            // The mesh is mirrored by the sign of its x scale, together with its offset, so that
            // the hand stays on the right side of the flipped forearm.
            mpHandMesh->SetScale2D(OZVector2(flipped ? kHandMeshScale : -kHandMeshScale, kHandMeshScale));
        }
        const float length = d.Length();
        // Stops 0.2 short of the target: with the target 1 above the hand, p lies 0.8 above it,
        // before the offset. A zero distance has no direction, so it is not divided by.
        p = target - (length > 0.0f ? d / length : OZVector2()) * 0.2f + kForearmOffset;
        phi = kHalfPi - AngleOf(d);
        PlaceForearm(p, phi);
    } else if (mpNodeBody != nullptr && mpNodeBody->IsAwake()) {
        const OZVector2 arm = CurrentArm();
        p = position + arm * 0.5f + kForearmOffset;
        phi = kHalfPi - AngleOf(arm);
        PlaceForearm(p, phi);
    } else {
        // With the body asleep nothing is moved; the present place is read back so that the
        // decorations can still be positioned.
        p = mpArmDisplay != nullptr ? mpArmDisplay->GetWorldPosition() : mRestDisplayPosition;
        phi = mpArmDisplay != nullptr ? mpArmDisplay->GetWorldRotation().GetRadians() : mRestDisplayAngle.GetRadians();
    }
    PlaceArmDecorations(p, phi);
}

void OZHandActor::PlaceArmDecorations(const OZVector2& p, float phi)
{
    // This points along the arm from its base toward the hand, so subtracting kGroundDepth times
    // it below leads back to the base.
    const OZVector2 down(std::sin(phi), std::cos(phi));
    if (mHangingHand) {
        const OZVector2 delta = p - GetWorldPosition() - down * kGroundDepth;
        for (OZSpriteActor* sprite : {mpHangFrontSprite, mpHangBackSprite}) {
            if (sprite != nullptr) {
                sprite->SetPosition(OZVector2(delta.x + 0.01f, -0.02f - delta.y));
                sprite->SetRotation(OZAngle::FromRadians(kHangSpriteTilt - phi));
            }
        }
        return;
    }
    OZVector2 earth = p - down * kGroundDepth;
    OZIZubble* zubble = mpHeldZubble.Get();
    if (zubble != nullptr && zubble->IsAiming()) {
        // mLastEarthPoint is renewed on every call, so this limit applies to the movement within
        // one frame; a slower drift stirs up no earth.
        if ((earth - mLastEarthPoint).Length() > 0.01f) {
            SpawnEarthMove(earth);
        }
    } else if (mpNodeBody != nullptr && mpNodeBody->IsAwake()) {
        const float psi = mRestDisplayAngle.GetRadians();
        // During a swing the fixed rest point is used in place of p. Earth then flies when the arm
        // comes back from an aim by more than 0.03, but not from the swinging itself.
        earth = mRestDisplayPosition - OZVector2(std::sin(psi), std::cos(psi)) * kGroundDepth;
        if ((earth - mLastEarthPoint).Length() > 0.03f) {
            SpawnEarthMove(earth);
        }
    }
    mLastEarthPoint = earth;
}

void OZHandActor::SpawnEarthMove(const OZVector2& point)
{
    // Counted even without a scene to show the effect in.
    ++mEarthMoves;
    if (mpScene != nullptr) {
        mpScene->SpawnParticleEffect("EarthMove", OZVector3(point.x, point.y, 0.0f), OZAngle(), false, mDepth + 2.0f);
    }
}

void OZHandActor::GoToNode(const char* node)
{
    if (mpHandMesh != nullptr && mpHandMesh->GetAnimMgr() != nullptr) {
        mpHandMesh->GetAnimMgr()->GoToNode(OZHashName(node), OZHashName("Default"));
    }
}

void OZHandActor::ResetIdle()
{
    mState = Idle;
    // Between 3 and 7 seconds; a draw of 0.5 gives 5.
    mIdleTimer = 3.0f + 4.0f * Draw();
    GoToNode("Idle");
}

void OZHandActor::PlayIdleGesture()
{
    if (mpNodeBody != nullptr) {
        // The push sets the node moving, so the forearm sways along with the gesture.
        mpNodeBody->ApplyImpulse(kGestureImpulse);
    }
    mState = Gesture;
    const float r = Draw();
    // Splits the draw into near thirds: 0.2 gives "IdleFlex", 0.5 "IdleRoll" and 0.9
    // "IdleOverHere".
    mLastGesture = r < 0.33f ? "IdleFlex" : r < 0.66f ? "IdleRoll" : "IdleOverHere";
    if (mpHandMesh == nullptr || mpHandMesh->GetAnimMgr() == nullptr) {
        // Without an animated hand no gesture can end: wait for the next one.
        ResetIdle();
        return;
    }
    GoToNode(mLastGesture.c_str());
}

void OZHandActor::OnAnimationFinished()
{
    // An animation that ends while the hand is holding or already idle must not restart the idle
    // timer.
    if (mState == Gesture) {
        ResetIdle();
    }
}

void OZHandActor::BeginHold()
{
    mState = Holding;
    GoToNode("Idle");
}

bool OZHandActor::CanAttach(OZActor* other)
{
    // A hand holds one zubble at a time; OnDetach clears the reference and frees it for the next.
    return mpHeldZubble.Get() == nullptr && OZLevelActor::CanAttach(other);
}

void OZHandActor::OnAttach(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return;
    }
    BeginHold();
    mpHeldZubble = zubble;
    const OZVector2 grip = GetGripPoint();
    // The zubble jumps to the grip at once. For a hanging hand its body is moved too, so that the
    // two agree.
    zubble->SetWorldPosition(grip);
    OZPhysicsObject* body = zubble->GetPhysicsObject();
    if (mHangingHand && body != nullptr) {
        body->SetPosition(grip);
    }
    const OZVector2 velocity = body != nullptr ? body->GetLinearVelocity() : OZVector2();
    if (mpNodeBody != nullptr && velocity.LengthSquared() > 0.0f) {
        // Only the direction of arrival counts: a velocity of (3, 4) becomes (0.6, 0.8) times
        // kSwingImpulse, however fast the zubble was. A zero velocity has no direction and gives
        // no push.
        mpNodeBody->ApplyImpulse(velocity.GetNormalized() * kSwingImpulse);
    }
    if (mpLevelScene != nullptr) {
        mpLevelScene->SetCameraTarget(this);
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlaySound("HelpingHand", false, nullptr, false, 0.0f);
    }
    if (gpLevelMode != nullptr) {
        if (OZLevelPlayerData* data = gpLevelMode->GetPlayerData(static_cast<unsigned>(zubble->GetPlayerIndex()))) {
            // Recorded per player, in the data of the player whose zubble was caught.
            data->mHandsUsed.Insert(this);
        }
    }
}

void OZHandActor::UpdateAttached(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return;
    }
    if (zubble->IsAiming()) {
        OZPhysicsObject* parentBody = mpParent != nullptr ? mpParent->GetPhysicsObject() : nullptr;
        OZPhysicsWorld* world = mpScene != nullptr ? mpScene->GetPhysicsWorld() : nullptr;
        // While the zubble aims, a hanging hand's parent is welded to the ground to steady it. The
        // null check keeps this to one joint per hold, although it is reached on every aiming
        // update.
        if (mHangingHand && mpHangJoint == nullptr && parentBody != nullptr && world != nullptr &&
            world->GetGroundObject() != nullptr && parentBody->GetBody() != nullptr) {
            mpHangJoint = world->CreateWeldJoint(parentBody, world->GetGroundObject(), GetWorldPosition(), 15.0f, 5.5f);
        }
        return;
    }
    // Until the snap is done, the zubble's position is left alone here.
    if (!zubble->IsSnapDone()) {
        return;
    }
    const OZVector2 arm = CurrentArm();
    const float delta = mRestArm.GetAngleTo(arm);
    // The grip turns by the same angle as the arm has swung from rest: a quarter turn takes an
    // offset of (0, 1) to (-1, 0).
    const OZVector2 grip = GetWorldPosition() + TurnCounterClockwise(mAttachOffset, delta);
    zubble->SetWorldPosition(grip);
    if (mHangingHand && zubble->GetPhysicsObject() != nullptr) {
        zubble->GetPhysicsObject()->SetPosition(grip);
    }
}

void OZHandActor::OnDetach(OZActor* other)
{
    // The idle state, the joint and the reference are reset even if `other` is not a zubble.
    ResetIdle();
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (mpLevelScene != nullptr && zubble != nullptr) {
        mpLevelScene->SetCameraTarget(zubble);
    }
    // Releases the parent that was held still for aiming, so it can move again.
    DestroyHangJoint();
    const OZVector2 drag = zubble != nullptr ? zubble->GetDragVector() : OZVector2();
    if (mpNodeBody != nullptr && drag.LengthSquared() > 0.0f) {
        // Pushes the arm along the drag with the same fixed strength as on arrival; the length of
        // the drag does not matter.
        mpNodeBody->ApplyImpulse(drag.GetNormalized() * kSwingImpulse);
    }
    mpHeldZubble = nullptr;
}

void OZHandActor::WakeBody()
{
    if (mpNodeBody != nullptr) {
        // Once awake, the node body drives the forearm again in UpdateArm, unless a held zubble is
        // aiming.
        mpNodeBody->SetAwake(true);
    }
}
