/*
 * Keeps a scene node's transform, children, behaviours, hit areas and physics body in step.
 * Changes to the transform arrive through TransformModified, which only marks the actor dirty;
 * ApplyTransform later hands the world matrix to OnWorldTransformChanged, which moves the bounds
 * and areas and may drive the body. In the other direction, Update copies the body's pose into the
 * transform, with DrivesBodyFlag choosing which of the two leads. Touches go to the current
 * behaviour, and the captured touch id ties the later events to the one it accepted. AddChild and
 * RemoveChild keep the parent pointer, the transform's parent and the child list in agreement and
 * tell the scene last.
 */
#include "Code/Scene/OZActor.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorDelegate.h"
#include "Code/Scene/OZActorTouchChooser.h"
#include "Code/Scene/OZBehavior.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"

#include <cmath>

namespace {

const float kPi = 3.14159265358979f;
const float kTwoPi = 6.28318530717959f;

} // namespace

// The class key set here is what IsKindOf compares, so a subclass counts as its own kind only once
// its key has been stored.
OZActor::OZActor()
    : mClassKey(OZClassKeyOf<OZActor>()), mCapturedTouchId(OZInputEvent::SyntheticTouchId),
      mpTransform(new OZTransform())
{
    // From here on, changes to the transform can reach TransformModified.
    mpTransform->SetDelegate(this);
}

// Copies made by the class creator's Clone: values copied, owned parts made
// afresh, the copy in no tree.
OZActor::OZActor(const OZActor& source)
    : OZResponder(), OZTransform::IModifiedDelegate(), OZICollider(), OZPhysicsObject::Delegate(),
      mClassKey(source.mClassKey), mpInfo(source.mpInfo), mpDelegate(source.mpDelegate), mKeyPath(source.mKeyPath),
      mInfoKey(source.mInfoKey), mCapturedTouchId(OZInputEvent::SyntheticTouchId), mFlags(source.mFlags),
      mAttachCooldown(source.mAttachCooldown), mInteractCooldown(source.mInteractCooldown),
      mDrawGroup(source.mDrawGroup), mVisible(source.mVisible),
      mpBounds(source.mpBounds != nullptr ? new OZBoxVolume(*source.mpBounds) : nullptr),
      mBoundsOffset(source.mBoundsOffset), mStatic(source.mStatic), mpTransform(new OZTransform()),
      mTransformDirty(true), mDepth(source.mDepth)
{
    const OZTransform& from = *source.mpTransform;
    mpTransform->SetPosition(from.GetPosition());
    mpTransform->SetScale(from.GetScale());
    mpTransform->SetPivot(from.GetRotationPivot());
    mpTransform->SetScalePivot(from.GetScalePivot().XY());
    // A null matrix leaves the copy's new transform without a rotation of its own.
    if (const OZMatrix4* rotation = from.GetRotationMatrix()) {
        mpTransform->SetRotationMatrix(*rotation);
    }
    // Set last, so that none of the setters above can call back into the copy.
    mpTransform->SetDelegate(this);
}

OZActor::~OZActor()
{
    if (IsFirstResponder(gpInputMgr)) {
        gpInputMgr->SetFirstResponder(nullptr);
    }
    // An actor is deleted after it left its scene; one deleted while still in a
    // tree leaves it first, so that no parent or scene list keeps it.
    if (mpParent != nullptr) {
        // Parent and scene are alternatives: RemoveChild already takes the actor out of its scene,
        // so only an actor without a parent has to leave by itself.
        mpParent->RemoveChild(this);
    } else if (mpScene != nullptr) {
        // Named with its class because the subclass parts are already destroyed: a virtual call in
        // a destructor reaches no subclass override anyway.
        OZActor::OnRemovedFromScene(mpScene);
    }
    // Posted while the children, behaviours and transform still exist, so a receiver can read
    // them; the subclass part is already gone.
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZMsg::ActorDeleted(), new OZMessageData(static_cast<OZActor*>(this)),
                                  OZMessageMgr::Immediate);
    }
    // Detached first, so that a child's destructor finds no parent to leave.
    OZArray<OZActor*> children;
    std::swap(children, mChildren);
    for (OZActor* child : children) {
        child->mpParent = nullptr;
        child->mpTransform->SetParent(nullptr);
        delete child;
    }
    // Dropped without End: the behaviour is deleted with the others on the next line, and no
    // pointer to it may stay behind.
    mpCurrentBehavior = nullptr;
    mBehaviors.DeleteAll();
    mpBounds.reset();
    mpPhysicsObject.reset();
    mpArea.reset();
    // The transform is reference counted and may outlive the actor if someone else holds it, so it
    // must forget its delegate before it is released.
    mpTransform->SetDelegate(nullptr);
    mpTransform->Release();
    mpTransform = nullptr;
    mpOverlapArea.reset();
}

OZResponder* OZActor::GetNextResponder()
{
    return mpScene;
}

OZVector2 OZActor::TouchToWorld(const OZInputEvent& event) const
{
    const OZVector3 pixels(static_cast<float>(event.mX), static_cast<float>(event.mY), 0.0f);
    // Without a scene or a camera there is nothing to convert with, and the point stays in screen
    // pixels.
    if (mpScene == nullptr || mpScene->GetCamera() == nullptr) {
        return pixels.XY();
    }
    return mpScene->GetCamera()->ScreenToWorld(pixels).XY();
}

bool OZActor::OnTouchBegan(OZInputEvent* event)
{
    if (event == nullptr || mpCurrentBehavior == nullptr) {
        return false;
    }
    // The capture is recorded only when the behaviour accepts the touch; a refused touch leaves
    // the earlier capture state as it was.
    if (!mpCurrentBehavior->OnTouchBegan(TouchToWorld(*event))) {
        return false;
    }
    mTouchCaptured = true;
    mCapturedTouchId = event->mTouchId;
    return true;
}

bool OZActor::OnTouchMoved(OZInputEvent* event)
{
    // Several touches can be live at once, so those with another id are turned away here.
    if (event == nullptr || event->mTouchId != mCapturedTouchId || mpCurrentBehavior == nullptr) {
        return false;
    }
    return mpCurrentBehavior->OnTouchMoved(TouchToWorld(*event));
}

bool OZActor::OnTouchEnded(OZInputEvent* event)
{
    if (event == nullptr || event->mTouchId != mCapturedTouchId || mpCurrentBehavior == nullptr) {
        return false;
    }
    const bool handled = mpCurrentBehavior->OnTouchEnded(TouchToWorld(*event));
    // Cleared before the first-responder role is given up below, because OnTouchCancelled tests
    // this flag and has to find it false.
    mTouchCaptured = false;
    if (IsFirstResponder(event->mpInputMgr)) {
        event->mpInputMgr->SetFirstResponder(nullptr);
    }
    return handled;
}

bool OZActor::OnTouchCancelled(OZInputEvent* event)
{
    // Only a touch still captured: giving up the first-responder role when the
    // touch ends cancels the live touches, the ending one among them, and the
    // behaviour must not hear of its end twice.
    if (event == nullptr || !mTouchCaptured || event->mTouchId != mCapturedTouchId) {
        return false;
    }
    // Behaviours have no separate cancel hook here: they hear of a cancelled touch as an ended
    // one. The capture is released even when no behaviour is left to tell.
    if (mpCurrentBehavior != nullptr) {
        mpCurrentBehavior->OnTouchEnded(TouchToWorld(*event));
    }
    mTouchCaptured = false;
    return true;
}

void OZActor::LoadFromInfo(OZActorInfo* info)
{
    // A null info only clears the pointer; the info key, position, rotation and static flag keep
    // their values.
    mpInfo = info;
    if (info == nullptr) {
        return;
    }
    mInfoKey = info->GetName();
    OZVector2 position;
    info->GetValue(position, OZInfoKey::Position());
    SetPosition(position);
    float rotation = 0.0f;
    info->GetValue(rotation, OZInfoKey::Rotation());
    // A zero rotation is skipped, so it does not reset a rotation the actor already has.
    if (rotation != 0.0f) {
        SetRotationDegrees(rotation);
    }
    bool isStatic = false;
    info->GetValue(isStatic, OZInfoKey::Static());
    mStatic = isStatic;
}

void OZActor::WriteJson(Json::Value&) {}

void OZActor::ReadJson(const Json::Value&) {}

OZVector3 OZActor::GetSavePosition()
{
    return GetPosition();
}

// The order matters to behaviours: they run last and so see this frame's cooldowns and the pose
// just taken from the body.
void OZActor::Update()
{
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    // The last step may go below zero: 0.01 s left and a frame of 0.016 s give -0.006. Readers
    // test for greater than zero, so this counts as run out, and the countdown stops there.
    if (mAttachCooldown > 0.0f) {
        mAttachCooldown -= dt;
    }
    if (mInteractCooldown > 0.0f) {
        mInteractCooldown -= dt;
    }
    // With DrivesBodyFlag set the body takes its pose from the actor in OnWorldTransformChanged;
    // following it here as well would make each overwrite the other.
    if (mpPhysicsObject != nullptr && !mFlags.TestBit(DrivesBodyFlag)) {
        FollowPhysicsBody();
    }
    if (mpCurrentBehavior != nullptr) {
        mpCurrentBehavior->Update();
    }
}

OZPhysicsObject* OZActor::CreatePhysicsObject(const OZPhysicsObjectDef& def)
{
    // Works on a copy, since the caller's description is const. An unnamed body takes the info
    // key, so the key has to be set before this call to serve as the name.
    OZPhysicsObjectDef named = def;
    if (named.mName.empty()) {
        named.mName = mInfoKey;
    }
    mpPhysicsObject = std::make_unique<OZPhysicsObject>(named);
    return mpPhysicsObject.get();
}

void OZActor::FollowPhysicsBody()
{
    const OZPhysicsObject* object = mpPhysicsObject.get();
    if (object == nullptr || object->GetBody() == nullptr) {
        return;
    }
    const int type = object->GetBodyType();
    // A kinematic body is followed even while asleep. A sleeping dynamic body is not, which leaves
    // the transform unmodified and spares the work of applying it again.
    const bool moves =
        type == OZPhysicsObjectDef::Kinematic || (type != OZPhysicsObjectDef::Static && object->IsAwake());
    if (!moves) {
        return;
    }
    const OZVector2& position = object->GetPosition();
    // The body's position is in world space, so it is converted through the parent's inverse
    // matrix; the world z given is 0.
    SetWorldPosition3D(OZVector3(position.x, position.y, 0.0f));
    if (!mFlags.TestBit(KeepsRotationFlag)) {
        // Box2D turns counter-clockwise, the actor's rotation clockwise.
        SetWorldRotation(OZAngle(-object->GetAngle(), OZAngle::Radians));
    }
}

void OZActor::DrivePhysicsBody(const OZMatrix4& world)
{
    OZPhysicsObject* object = mpPhysicsObject.get();
    // A static body is never moved from here, whatever the flags say.
    if (object == nullptr || object->GetBodyType() == OZPhysicsObjectDef::Static) {
        return;
    }
    // Elements 12 and 13 of the world matrix hold the x and y translation.
    const OZVector2 position(world[12], world[13]);
    // The matrix turns clockwise: this is already the body's counter-clockwise angle.
    const float angle = std::atan2(world[1], world[5]);
    // Without the velocity flag the body is placed outright at the target pose.
    if (!mFlags.TestBit(DrivesByVelocityFlag)) {
        object->SetTransform(position, OZAngle(angle, OZAngle::Radians));
        return;
    }
    // The step rate comes from the physics world, so no velocity can be worked out without one.
    if (object->GetWorld() == nullptr) {
        return;
    }
    OZVector2 linear;
    float angular = 0.0f;
    GetDriveVelocities(position, angle, object->GetPosition(), object->GetAngle(), object->GetWorld()->GetStepRate(),
                       linear, angular);
    object->SetLinearVelocity(linear);
    object->SetAngularVelocity(angular);
}

// The walk starts at the actor itself, so a group actor is its own group. The cast relies on the
// class key, which must therefore name the object's real class or a base of it.
void OZActor::FindGroup(OZScene*)
{
    mpGroup = nullptr;
    for (OZActor* actor = this; actor != nullptr; actor = actor->mpParent) {
        if (actor->IsKindOf(OZClassKeyOf<OZGroupActor>(), true)) {
            mpGroup = static_cast<OZGroupActor*>(actor);
            return;
        }
    }
}

void OZActor::OnAddedToScene(OZScene* scene)
{
    mpScene = scene;
    // Forces the next ApplyTransform to pass the world position to the bounds, areas and body,
    // even if the transform has not changed since the actor was last in a scene.
    mTransformDirty = true;
    if (scene != nullptr) {
        scene->RegisterActorName(this);
    }
}

void OZActor::OnRemovedFromScene(OZScene* scene)
{
    // Done while mpScene is still set, because TouchToWorld needs the scene's camera to give the
    // behaviour a world point.
    if (mTouchCaptured) {
        // The captured touch is cancelled under its own id (the blank event has
        // none), at its live position when the input manager still has it.
        OZInputEvent* live = gpInputMgr != nullptr ? gpInputMgr->FindTouch(mCapturedTouchId) : nullptr;
        // A copy, so that changing the id does not alter the input manager's own event.
        OZInputEvent cancel = live != nullptr ? *live : OZInputEvent::Blank();
        cancel.mTouchId = mCapturedTouchId;
        OnTouchCancelled(&cancel);
    }
    if (IsFirstResponder(gpInputMgr)) {
        gpInputMgr->SetFirstResponder(nullptr);
    }
    // By index over the live children: a child's departure may add or detach
    // children, and the second pass reaches any that a detachment moved past.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < mChildren.Size(); ++i) {
            OZActor* child = mChildren[i];
            // A child that has left has a null scene, so the second pass calls only those the
            // first one missed.
            if (child->mpScene != nullptr) {
                child->OnRemovedFromScene(scene);
            }
        }
    }
    if (scene != nullptr) {
        scene->OnActorRemoved(this);
    }
    // Forgotten only after the scene has unregistered the actor, so that OnActorRemoved still
    // finds them. The info key stays, as the actor may enter a scene again.
    mKeyPath.clear();
    mpGroup = nullptr;
    mpScene = nullptr;
}

void OZActor::Destroy()
{
    if (mDestroyed) {
        return;
    }
    // Returns without setting mDestroyed, so a later Destroy still works once the actor is in a
    // scene.
    if (mpScene == nullptr) {
        OZLogWarning("Actor %s is in no scene: Destroy is ignored (its owner deletes it)", mInfoKey.c_str());
        return;
    }
    // Only marks and queues: the actor stays valid until the scene deletes it, and the mark keeps
    // a second call from queueing it twice.
    mDestroyed = true;
    mpScene->QueueActorDeletion(this);
}

void OZActor::DestroyCallback(const OZCallbackData*)
{
    // Goes through the virtual Destroy, so a subclass override runs for callbacks too.
    Destroy();
}

void OZActor::SetDepth(float depth)
{
    if (depth == mDepth) {
        return;
    }
    mDepth = depth;
    OnDepthChanged();
}

OZActor* OZActor::FindActor(OZIActorTouchChooser* chooser)
{
    if (chooser == nullptr) {
        return nullptr;
    }
    // Later acceptances replace earlier ones: if the chooser takes an actor and its first child,
    // the child is returned, and if it also takes the second child, that one is. The search does
    // not stop at a hit, so a chooser may keep its own state, such as the best candidate so far.
    OZActor* found = chooser->Consider(this) ? this : nullptr;
    for (size_t i = 0; i < mChildren.Size(); ++i) {
        if (OZActor* inChild = mChildren[i]->FindActor(chooser)) {
            found = inChild;
        }
    }
    return found;
}

bool OZActor::ContainsPoint(const OZVector2&)
{
    return false;
}

bool OZActor::IntersectRay(const OZRay&, float*)
{
    return false;
}

bool OZActor::CanInteract(OZActor*)
{
    // A running cooldown overrides the flag; the other actor plays no part in this default answer.
    if (mInteractCooldown > 0.0f) {
        return false;
    }
    return mFlags.TestBit(CanInteractFlag);
}

void OZActor::OnInteract(OZActor*) {}

bool OZActor::CanAttach(OZActor*)
{
    if (mAttachCooldown > 0.0f) {
        return false;
    }
    return mFlags.TestBit(CanAttachFlag);
}

bool OZActor::IsAttachable()
{
    return mFlags.TestBit(AttachableFlag);
}

void OZActor::OnAttach(OZActor*) {}

void OZActor::UpdateAttached(OZActor*) {}

void OZActor::OnDetach(OZActor*) {}

void OZActor::ApplyTransform(bool honourDrawGroup)
{
    if (!mTransformDirty) {
        return;
    }
    WillApplyTransform();
    // Group -1 means no draw group and is not held back. While a group is hidden the actor stays
    // dirty, so the skipped work is done by the first call after the group is shown.
    if (!honourDrawGroup || mDrawGroup == -1 || IsDrawGroupShown() || mFlags.TestBit(DrivesByVelocityFlag)) {
        OnWorldTransformChanged(mpTransform->GetWorldMatrix());
        mTransformDirty = false;
        // A child's world matrix depends on this one, so its bounds, areas and body need placing
        // again. Only direct children are marked; each marks its own when it is applied.
        for (OZActor* child : mChildren) {
            child->mTransformDirty = true;
        }
    }
    // Reached whenever the actor was dirty, even if a hidden draw group held the update back.
    if (mpDelegate != nullptr) {
        mpDelegate->DidUpdateTransform(this);
    }
}

void OZActor::OnWorldTransformChanged(const OZMatrix4& world)
{
    const OZVector2 position(world[12], world[13]);
    if (mpBounds) {
        OZDrawMgr* drawMgr = GetDrawMgr();
        // Only the bounds wait for a visible draw manager; the areas and the body below are moved
        // regardless.
        if (drawMgr != nullptr && drawMgr->IsVisible()) {
            UpdateBoundsPosition(world);
        }
    }
    if (mpArea) {
        mpArea->SetPosition(position + mAreaOffset);
    }
    if (mpOverlapArea) {
        mpOverlapArea->SetPosition(position + mOverlapAreaOffset);
    }
    if (mpPhysicsObject != nullptr && mFlags.TestBit(DrivesBodyFlag)) {
        DrivePhysicsBody(world);
    }
}

void OZActor::UpdateBoundsPosition(const OZMatrix4& world)
{
    if (mpBounds) {
        // The offset is added along the world axes, neither turned nor scaled with the actor:
        // world (10, 20) with offset (0, 5) puts the centre at (10, 25) at any rotation.
        mpBounds->SetPosition(OZVector3(world[12], world[13], world[14]) + mBoundsOffset);
    }
}

void OZActor::TransformModified(OZTransform* transform)
{
    if (transform != mpTransform) {
        return;
    }
    mTransformDirty = true;
    for (OZActor* child : mChildren) {
        child->mpTransform->InvalidateWorld();
    }
}

void OZActor::UpdateVisibility()
{
    if (mpScene == nullptr || !mpBounds) {
        return;
    }
    // Writes the same flag as SetVisible, so for an actor with bounds in a scene this answer
    // replaces a value set by hand.
    const bool visible = mpScene->IsBoundsVisible(mpBounds.get());
    if (visible != mVisible) {
        mVisible = visible;
        OnVisibilityChanged();
    }
}

void OZActor::OnCollision(const OZCollisionInfo&) {}

void OZActor::AddChild(OZActor* child, int index)
{
    if (child == nullptr || child == this) {
        return;
    }
    // A child still in another tree would be owned twice.
    if (child->mpParent != nullptr) {
        child->mpParent->RemoveChild(child);
    }
    if (mpDelegate != nullptr) {
        mpDelegate->WillAddChild(this, child);
    }
    // Copied before the child enters the scene, which is when the draw group is read. Only the
    // child itself gets it, not its descendants, and a parent in group -1 leaves the child's group
    // alone.
    if (mDrawGroup != -1) {
        child->mDrawGroup = mDrawGroup;
    }
    child->mpParent = this;
    child->mpTransform->SetParent(mpTransform);
    // With three children, index 1 inserts before the second, while 3 or -1 appends.
    if (index >= 0 && static_cast<size_t>(index) < mChildren.Size()) {
        mChildren.Insert(static_cast<size_t>(index), child);
    } else {
        mChildren.Append(child);
    }
    if (mpDelegate != nullptr) {
        mpDelegate->DidAddChild(this, child);
    }
    // Comes last, so the scene meets a child that is already linked to its parent, transform and
    // draw group.
    if (mpScene != nullptr) {
        mpScene->OnActorAdded(child);
    }
}

void OZActor::RemoveChild(OZActor* child)
{
    if (child == nullptr || child->mpParent != this) {
        return;
    }
    // The links are cut before the delegate hears of it: in WillRemoveChild the child is still in
    // the list but no longer has a parent.
    child->mpParent = nullptr;
    child->mpTransform->SetParent(nullptr);
    if (mpDelegate != nullptr) {
        mpDelegate->WillRemoveChild(this, child);
    }
    mChildren.Remove(child);
    if (mpDelegate != nullptr) {
        mpDelegate->DidRemoveChild(this, child);
    }
    // The child's own scene pointer is still set here, which its leaving relies on. Afterwards the
    // caller is responsible for the child, as this actor will no longer delete it.
    if (mpScene != nullptr && child->mpScene != nullptr) {
        child->OnRemovedFromScene(mpScene);
    }
}

void OZActor::ApplyTransformToChildren()
{
    // The actor goes first, because applying it marks the children dirty; otherwise they could
    // return early. Passing false applies hidden draw groups too.
    ApplyTransform(false);
    // A copy: the hooks may change the children.
    const OZArray<OZActor*> children = mChildren;
    for (OZActor* child : children) {
        // Skips a child that a hook has moved to another parent or detached meanwhile.
        if (child->mpParent == this) {
            child->ApplyTransform(false);
        }
    }
}

void OZActor::Translate(const OZVector2& delta)
{
    mpTransform->Translate(delta);
}

void OZActor::SetPosition(const OZVector2& position)
{
    mpTransform->SetPosition(position);
}

void OZActor::SetPosition3D(const OZVector3& position)
{
    mpTransform->SetPosition(position);
}

OZVector2 OZActor::GetWorldPosition()
{
    const OZMatrix4& world = mpTransform->GetWorldMatrix();
    return OZVector2(world[12], world[13]);
}

OZVector3 OZActor::GetWorldPosition3D()
{
    const OZMatrix4& world = mpTransform->GetWorldMatrix();
    return OZVector3(world[12], world[13], world[14]);
}

void OZActor::SetWorldPosition(const OZVector2& position)
{
    SetWorldPosition3D(OZVector3(position, 0.0f));
}

void OZActor::SetWorldPosition3D(const OZVector3& position)
{
    // The transform stores local values, so the world point is taken back through the parent's
    // matrix: under an unturned, unscaled parent at (100, 0), world (130, 20) becomes local (30,
    // 20).
    OZMatrix4 parentInverse;
    mpTransform->GetParentInverseMatrix(parentInverse);
    OZVector3 local = position;
    local.TransformPoint(parentInverse);
    mpTransform->SetPosition(local);
}

void OZActor::SetScale(float scale)
{
    mpTransform->SetScale(scale);
}

void OZActor::SetScale2D(const OZVector2& scale)
{
    mpTransform->SetScale(scale);
}

void OZActor::SetPivot(const OZVector2& pivot)
{
    mpTransform->SetPivot(OZVector3(pivot, 0.0f));
}

void OZActor::SetScalePivot(const OZVector2& pivot)
{
    mpTransform->SetScalePivot(pivot);
}

void OZActor::SetRotation(const OZAngle& rotation)
{
    mpTransform->SetRotation(rotation);
}

void OZActor::SetRotationDegrees(float degrees)
{
    mpTransform->SetRotation(OZAngle::FromDegrees(degrees));
}

OZAngle OZActor::GetRotation() const
{
    return mpTransform->GetRotation();
}

OZAngle OZActor::GetWorldRotation() const
{
    OZAngle rotation = GetRotation();
    for (const OZTransform* parent = mpTransform->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        const OZAngle ancestor = parent->GetRotation();
        // Each ancestor is converted to the local rotation's unit before it is added. The sum is
        // not wrapped: 350 degrees under a parent at 20 gives 370.
        rotation.mValue += rotation.IsDegrees() ? ancestor.GetDegrees() : ancestor.GetRadians();
    }
    return rotation;
}

void OZActor::SetWorldRotation(const OZAngle& rotation)
{
    float ancestors = 0.0f;
    for (const OZTransform* parent = mpTransform->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        ancestors += parent->GetRotation().GetRadians();
    }
    // The ancestors are summed in radians and converted once if the wanted angle is in degrees:
    // world 90 under ancestors totalling 60 gives a local 30.
    if (rotation.IsDegrees()) {
        ancestors *= OZAngle::kRadiansToDegrees;
    }
    mpTransform->SetRotation(OZAngle(rotation.mValue - ancestors, rotation.mUnits));
}

float OZActor::WrapAngleDifference(float radians)
{
    // Infinity and NaN are returned unchanged, since fmod has no meaningful result for them.
    if (!std::isfinite(radians)) {
        return radians;
    }
    // Shifting by pi lets fmod do the wrapping; its result keeps the sign of the input, so zero or
    // less is raised by a full turn into (0, 2 pi]. For 3.5, 6.642 leaves 0.358 and the result is
    // -2.783. Testing for zero as well makes -pi come out as +pi, so a half turn has a single
    // value.
    float wrapped = std::fmod(radians + kPi, kTwoPi);
    if (wrapped <= 0.0f) {
        wrapped += kTwoPi;
    }
    return wrapped - kPi;
}

void OZActor::GetDriveVelocities(const OZVector2& worldPosition, float worldAngle, const OZVector2& bodyPosition,
                                 float bodyAngle, float stepRate, OZVector2& linear, float& angular)
{
    // Distance times steps per second is the speed that covers it in one step: 0.5 units at 60
    // steps a second needs 30 units a second.
    linear = (worldPosition - bodyPosition) * stepRate;
    // Wrapping avoids the long way round: from a body angle of 3.0 to -3.0 the difference is -6.0,
    // which becomes about 0.283, a short turn past pi.
    angular = WrapAngleDifference(worldAngle - bodyAngle) * stepRate;
}

OZDrawMgr* OZActor::GetDrawMgr() const
{
    return mpScene != nullptr ? mpScene->GetDrawMgr(mDrawGroup) : nullptr;
}

bool OZActor::IsDrawGroupShown() const
{
    if (mDrawGroup == -1) {
        return true;
    }
    return mpScene != nullptr && mpScene->IsDrawGroupShown(mDrawGroup);
}

void OZActor::SetVisible(bool visible)
{
    if (visible == mVisible) {
        return;
    }
    mVisible = visible;
    OnVisibilityChanged();
}

void OZActor::SetBounds(const OZVector2& size, const OZVector2& offset)
{
    // The new box gets its world place from the next UpdateBoundsPosition, not from this call.
    mpBounds.reset(new OZBoxVolume(size.x, size.y, 0.0f));
    mBoundsOffset = OZVector3(offset, 0.0f);
}

void OZActor::SetArea(OZArea* area, const OZVector2& offset)
{
    // The area held before is deleted, so the one passed in must be a different object.
    mpArea.reset(area);
    mAreaOffset = offset;
}

void OZActor::SetOverlapArea(OZArea* area, const OZVector2& offset)
{
    mpOverlapArea.reset(area);
    mOverlapAreaOffset = offset;
}

bool OZActor::IsKindOf(const OZHashKey& classKey, bool includeParents) const
{
    // An actor with a null key is of no kind, even when the null key is asked for.
    if (mClassKey.IsNull()) {
        return false;
    }
    if (mClassKey == classKey) {
        return true;
    }
    if (!includeParents) {
        return false;
    }
    // Looked up at every call: factories are made and dropped (tests do), and a
    // kept pointer would outlive its factory.
    const OZTypedFactory<OZActor>* factory = OZTypedFactory<OZActor>::FindFactory();
    // Without a factory the ancestors are unknown, and only the exact match above can succeed.
    return factory != nullptr && factory->IsKindOf(mClassKey, classKey);
}

void OZActor::ClearInfoKeys()
{
    mInfoKey.clear();
    for (OZActor* child : mChildren) {
        child->ClearInfoKeys();
    }
}

void OZActor::SetFlag(Flag flag, bool on)
{
    if (on) {
        mFlags.SetBit(flag);
    } else {
        mFlags.ClearBit(flag);
    }
}

void OZActor::UnfileBehavior(OZBehavior* behavior)
{
    if (behavior != nullptr && behavior == mpCurrentBehavior) {
        // Cleared first: End may switch behaviours itself.
        mpCurrentBehavior = nullptr;
        behavior->End();
    }
}

void OZActor::AddBehavior(OZBehavior* behavior, const OZHashKey& key)
{
    if (behavior == nullptr) {
        return;
    }
    behavior->SetKey(key);
    // Taken out first, so the replaced behaviour's End no longer finds it under the key. Filing
    // the same behaviour again does not end it. A replaced one is no longer deleted with the
    // actor.
    OZBehavior* replaced = mBehaviors.Remove(key);
    if (replaced != nullptr && replaced != behavior) {
        UnfileBehavior(replaced);
    }
    mBehaviors.Set(key, behavior);
}

bool OZActor::SetBehavior(OZBehavior* behavior)
{
    // Setting the current behaviour again is refused unless it can restart; if it can, it goes
    // through End and Begin like any other.
    if (behavior != nullptr && behavior == mpCurrentBehavior && !behavior->CanRestart()) {
        return false;
    }
    if (mpCurrentBehavior != nullptr) {
        // A locked behaviour also refuses a null successor, so SetBehavior cannot be used to clear
        // it.
        if (mpCurrentBehavior->IsLocked()) {
            return false;
        }
        mpCurrentBehavior->End();
    }
    // Stored before Begin, so the new behaviour already finds itself current when it starts.
    mpCurrentBehavior = behavior;
    if (behavior != nullptr) {
        behavior->Begin();
    }
    return true;
}

bool OZActor::SetBehaviorByKey(const OZHashKey& key)
{
    // A key with nothing filed under it gives null as well, so a mistyped key ends the current
    // behaviour instead of leaving it running.
    return SetBehavior(key.IsNull() ? nullptr : GetBehavior(key));
}

OZBehavior* OZActor::GetBehavior(const OZHashKey& key) const
{
    return mBehaviors.Get(key, nullptr);
}

// Actor animations.

namespace {

// The group's registry comes before the scene's. Playing, stopping and finding all choose through
// here, so an animation is found again only while the actor's group and scene stay the same.
OZScene::ActorAnimationRegistry* RegistryOf(OZGroupActor* group, OZScene* scene)
{
    if (group != nullptr) {
        return group->GetAnimationRegistry();
    }
    return scene != nullptr ? scene->GetAnimationRegistry() : nullptr;
}

} // namespace

void OZActor::PlayAnimation(const OZHashKey& key, OZActorAnimation* animation, bool destroyActorWhenDone)
{
    if (animation == nullptr) {
        return;
    }
    // Only ever switches the setting on: false leaves whatever the animation was given before.
    if (destroyActorWhenDone) {
        animation->SetDestroyActorWhenDone(true);
    }
    OZScene::FileActorAnimation(RegistryOf(mpGroup, mpScene), this, key, animation);
}

void OZActor::StopAnimation(const OZHashKey& key)
{
    OZScene::UnfileActorAnimation(RegistryOf(mpGroup, mpScene), this, key);
}

OZActorAnimation* OZActor::FindAnimation(const OZHashKey& key) const
{
    // The registry lookup takes a non-const actor, hence the cast in this const method.
    return OZScene::FindActorAnimation(RegistryOf(mpGroup, mpScene), const_cast<OZActor*>(this), key);
}
