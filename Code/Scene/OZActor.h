#pragma once

#include "Code/Input/OZResponder.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZTransform.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Core/OZVolume.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZICollider.h"
#include "Code/Scene/OZPhysicsObject.h"

#include <cstdint>
#include <memory>

namespace Json {
class Value;
}
class OZActorAnimation;
class OZActorDelegate;
class OZActorInfo;
class OZArea;
class OZBehavior;
class OZCallbackData;
class OZDrawMgr;
class OZGroupActor;
class OZIActorTouchChooser;
class OZInputEvent;
class OZMatrix4;
class OZPhysicsObjectDef;
class OZScene;

/// The node of a scene: every object that lives in a scene is an actor or a
/// subclass. An actor owns its transform, its children, its behaviours, its two
/// hit-test areas, its bounds box and its physics body; it knows its parent,
/// its scene and the info it was built from. The scene registers it when it enters, calls its
/// update, transform and visibility passes every frame, and deletes it at a
/// fixed point of its frame once it has been destroyed (Destroy). Every
/// operation is a hook with a neutral engine default that subclasses override,
/// calling the base first where they extend it. Main thread only.
class OZActor : public OZResponder,
                public OZTransform::IModifiedDelegate,
                public OZICollider,
                public OZPhysicsObject::Delegate {
public:
    /// Bits of the behaviour flags. The engine sets only Inherited.
    enum Flag : uint32_t {
        CanAttachFlag = 0,        ///< CanAttach answers this while the attach cooldown is not running
        AttachableFlag = 1,       ///< IsAttachable answers this
        CanInteractFlag = 2,      ///< CanInteract answers this while the interact cooldown is not running
        DrivesBodyFlag = 3,       ///< the body is moved to the actor, instead of the actor following the body
        KeepsRotationFlag = 4,    ///< following its body, the actor takes the position but not the angle
        SavedFlag = 5,            ///< the scene's save record lists the actor
        InheritedFlag = 6,        ///< built from a child of its info's prototype
        DrivesByVelocityFlag = 7, ///< with DrivesBodyFlag, the body is steered by velocities; also lets
                                  ///< ApplyTransform run while the draw group is hidden
    };

    /// The defaults, the class key "OZActor" and a new transform (count 1) whose
    /// modified-delegate is the actor.
    OZActor();
    /// A copy for the class creator's Clone: the plain values (class key,
    /// flags, key path, info key, depth, draw group, cooldowns, visibility,
    /// static flag, bounds box) and the unowned info and delegate are copied;
    /// the copy gets a transform of its own with the source's local position,
    /// scale, pivots and rotation. It starts detached: no parent, scene, group,
    /// children, behaviours, areas or physics object, not destroyed, no touch.
    OZActor(const OZActor& source);
    /// Leaves its parent first (so a scene it is still in forgets it), posts
    /// "ActorDeleted" at once, deletes the children (each posting its own after
    /// the parent's), the behaviours, the bounds and the areas, and releases
    /// the transform.
    ~OZActor() override;
    OZActor& operator=(const OZActor&) = delete;

    // Responder.
    bool CanBecomeFirstResponder() override { return true; }
    bool CanResignFirstResponder() override { return true; }
    /// The actor's scene.
    OZResponder* GetNextResponder() override;
    /// The current behaviour decides, with the touch point in world units.
    bool OnTouchBegan(OZInputEvent* event) override;
    /// Only the captured touch; the current behaviour answers.
    bool OnTouchMoved(OZInputEvent* event) override;
    /// Only the captured touch, with a current behaviour; the capture ends.
    bool OnTouchEnded(OZInputEvent* event) override;
    /// Only the captured touch: the current behaviour, if any, is told the touch
    /// ended (in world units, as every other route); the capture ends; true.
    bool OnTouchCancelled(OZInputEvent* event) override;

    /// The type number of the actor's save record; -1 is not saved.
    virtual int GetSaveType() { return -1; }
    /// Remembers the info and its "Key", then reads "Position" (x and y; (0, 0)
    /// when absent, z kept), "Rotation" (degrees, applied only when not 0) and
    /// "Static". The info is not owned.
    virtual void LoadFromInfo(OZActorInfo* info);
    /// False has the actor builder delete the actor right after loading it.
    virtual bool ShouldKeep() { return true; }
    /// The actor's part of a save record; nothing here.
    virtual void WriteJson(Json::Value& json);
    virtual void ReadJson(const Json::Value& json);
    /// The local position.
    virtual OZVector3 GetSavePosition();
    /// Counts the cooldowns down by the scaled frame time, follows the physics
    /// body, then updates the current behaviour.
    virtual void Update();
    /// Remembers the nearest group actor among the actor and its ancestors.
    virtual void FindGroup(OZScene* scene);
    /// Remembers the scene, marks the transform dirty and registers the key
    /// path and colliders (OZScene::RegisterActorName).
    virtual void OnAddedToScene(OZScene* scene);
    /// Cancels a captured touch, leaves the first-responder role, has every
    /// child leave first, then unregisters; the key path, group and scene are
    /// forgotten. The actor may be added again later.
    virtual void OnRemovedFromScene(OZScene* scene);
    /// Queues the actor for deletion by its scene, once. For actors in a scene.
    virtual void Destroy();
    /// A different depth is stored and OnDepthChanged called.
    virtual void SetDepth(float depth);
    /// Offers the actor, then its subtree in child order, to the chooser; the
    /// last actor the chooser accepted, or null.
    virtual OZActor* FindActor(OZIActorTouchChooser* chooser);
    virtual bool IsTouchable() { return true; }
    /// A 2-D touch shape; an engine actor has none (false).
    virtual bool ContainsPoint(const OZVector2& point);
    /// A 3-D touch shape; an engine actor has none (false).
    virtual bool IntersectRay(const OZRay& ray, float* distance);
    /// True exactly for group 0 (the collider's and the physics delegate's test).
    bool IsInGroup(int group) override { return group == 0; }
    /// The collision area (owned by the actor), or null.
    OZArea* GetArea() override { return mpArea.get(); }
    /// False while the interact cooldown runs, else CanInteractFlag.
    virtual bool CanInteract(OZActor* other);
    virtual void OnInteract(OZActor* other);
    /// False while the attach cooldown runs, else CanAttachFlag.
    virtual bool CanAttach(OZActor* other);
    virtual bool IsAttachable();
    virtual void OnAttach(OZActor* other);
    virtual void UpdateAttached(OZActor* other);
    virtual void OnDetach(OZActor* other);
    /// Seconds before the actor that let go may attach again (0).
    virtual float GetReattachDelay() { return 0.0f; }
    /// When the transform is dirty: WillApplyTransform, then, unless the draw
    /// group is to be honoured and is hidden (and DrivesByVelocityFlag is
    /// clear), OnWorldTransformChanged with the world matrix, the flag cleared
    /// and the direct children marked dirty; then the delegate is told.
    virtual void ApplyTransform(bool honourDrawGroup);
    virtual void WillApplyTransform() {}
    /// Moves the bounds (while the draw group's manager is visible) and both
    /// areas to the world position, and drives the physics body.
    virtual void OnWorldTransformChanged(const OZMatrix4& world);
    /// The bounds centre at the world position plus the bounds offset.
    virtual void UpdateBoundsPosition(const OZMatrix4& world);
    /// For the actor's own transform: marks the actor dirty and invalidates the
    /// children's world matrices (which reaches them in turn).
    void TransformModified(OZTransform* transform) override;
    virtual void OnDepthChanged() {}
    virtual bool HasBounds() { return mpBounds != nullptr; }
    /// Asks the scene whether the bounds are visible; a change of the answer is
    /// stored and OnVisibilityChanged called. For actors with bounds.
    virtual void UpdateVisibility();
    virtual void OnVisibilityChanged() {}
    /// The actor's group came into the camera's view.
    virtual void OnGroupEnteredView() {}
    virtual void OnGroupLeftView() {}

    // Collider.
    bool IsActorCollider() override { return true; }
    bool IsCollisionEnabled() override { return true; }
    void OnCollision(const OZCollisionInfo& info) override;

    // The tree.
    /// Inserts the child before `index` when it is a valid position, else
    /// appends it; a child already in a tree is taken out of it first. In a
    /// scene, the child's subtree is registered at once.
    void AddChild(OZActor* child, int index = -1);
    /// Detaches a child without deleting it; in a scene it leaves the scene.
    void RemoveChild(OZActor* child);
    /// ApplyTransform(false) on the actor, then on each direct child.
    void ApplyTransformToChildren();
    OZActor* GetParent() const { return mpParent; }
    const OZArray<OZActor*>& GetChildren() const { return mChildren; }
    OZScene* GetScene() const { return mpScene; }
    OZGroupActor* GetGroup() const { return mpGroup; }

    // The transform (a "world" operation accounts for every ancestor).
    void Translate(const OZVector2& delta);
    void SetPosition(const OZVector2& position);
    void SetPosition2D(const OZVector2& position) { SetPosition(position); }
    void SetPosition3D(const OZVector3& position);
    const OZVector3& GetPosition() const { return mpTransform->GetPosition(); }
    OZVector2 GetWorldPosition();
    OZVector3 GetWorldPosition3D();
    void SetWorldPosition(const OZVector2& position);
    void SetWorldPosition2D(const OZVector2& position) { SetWorldPosition(position); }
    void SetWorldPosition3D(const OZVector3& position);
    void SetScale(float scale);
    void SetScale2D(const OZVector2& scale);
    const OZVector3& GetScale() const { return mpTransform->GetScale(); }
    void SetPivot(const OZVector2& pivot);
    void SetScalePivot(const OZVector2& pivot);
    void SetRotation(const OZAngle& rotation);
    void SetRotationDegrees(float degrees);
    /// In degrees (the zero angle while never rotated).
    OZAngle GetRotation() const;
    /// The local rotation plus every ancestor's, in the local rotation's unit.
    OZAngle GetWorldRotation() const;
    /// The local rotation that gives this world rotation, in its unit.
    void SetWorldRotation(const OZAngle& rotation);
    OZTransform* GetTransform() const { return mpTransform; }
    bool IsTransformDirty() const { return mTransformDirty; }
    void SetTransformDirty(bool dirty) { mTransformDirty = dirty; }

    /// The body velocities that bring a body at (bodyPosition, bodyAngle) to
    /// (worldPosition, worldAngle) in one physics step at `stepRate` steps a
    /// second; the angle difference is taken the short way round, in (-pi, pi].
    static void GetDriveVelocities(const OZVector2& worldPosition, float worldAngle, const OZVector2& bodyPosition,
                                   float bodyAngle, float stepRate, OZVector2& linear, float& angular);
    /// An angle difference in radians brought into (-pi, pi].
    static float WrapAngleDifference(float radians);

    // Draw group and visibility.
    /// Read when the actor enters a scene: set it before.
    void SetDrawGroup(int group) { mDrawGroup = group; }
    int GetDrawGroup() const { return mDrawGroup; }
    /// The scene's draw manager of the actor's draw group; null outside a scene.
    OZDrawMgr* GetDrawMgr() const;
    /// True for draw group -1; else the scene's group's shown flag (false when
    /// there is no scene or no such group).
    bool IsDrawGroupShown() const;
    bool IsShown() const { return mVisible && IsDrawGroupShown(); }
    bool IsVisible() const { return mVisible; }
    /// A change calls OnVisibilityChanged.
    void SetVisible(bool visible);
    /// A new bounds box (size.x by size.y, depth 0) at the offset.
    void SetBounds(const OZVector2& size, const OZVector2& offset);
    OZBoxVolume* GetBounds() const { return mpBounds.get(); }
    const OZVector3& GetBoundsOffset() const { return mBoundsOffset; }
    /// Replaces the collision area (owned from now on; null for none).
    void SetArea(OZArea* area, const OZVector2& offset = OZVector2());
    /// Replaces the overlap area (owned from now on; null for none).
    void SetOverlapArea(OZArea* area, const OZVector2& offset = OZVector2());
    OZArea* GetOverlapArea() const { return mpOverlapArea.get(); }

    // Kind, info and keys.
    /// Whether the class key is the one asked for or, with parents, one of its
    /// ancestors by the actor factory's class records. False for the null key.
    bool IsKindOf(const OZHashKey& classKey, bool includeParents = true) const;
    const OZHashKey& GetClassKey() const { return mClassKey; }
    void SetClassKey(const OZHashKey& key) { mClassKey = key; }
    void MarkInherited() { mFlags.SetBit(InheritedFlag); }
    /// Empties the info key of the actor and of every descendant.
    void ClearInfoKeys();
    void ClearInfo() { mpInfo = nullptr; }
    OZActorInfo* GetInfo() const { return mpInfo; }
    const OZString& GetInfoKey() const { return mInfoKey; }
    void SetInfoKey(const OZString& key) { mInfoKey = key; }
    const OZString& GetKeyPath() const { return mKeyPath; }
    void SetKeyPath(const OZString& path) { mKeyPath = path; }
    OZBitArray& GetFlags() { return mFlags; }
    bool TestFlag(Flag flag) const { return mFlags.TestBit(flag); }
    void SetFlag(Flag flag, bool on);

    // Behaviours.
    /// Files the behaviour (owned from now on) under the key; one filed there
    /// before is unfiled without being deleted (ended first when current).
    void AddBehavior(OZBehavior* behavior, const OZHashKey& key);
    /// Ends the current behaviour (unless it is locked, or the same one and may
    /// not restart) and begins the new one (may be null). False when refused.
    bool SetBehavior(OZBehavior* behavior);
    /// The behaviour filed under the key, or none for the null key or an
    /// unfiled one.
    bool SetBehaviorByKey(const OZHashKey& key);
    /// The behaviour filed under the key, or null.
    OZBehavior* GetBehavior(const OZHashKey& key) const;
    OZBehavior* GetCurrentBehavior() const { return mpCurrentBehavior; }

    // Actor animations.
    /// Files the animation (owned by the registry from now on) under the key in
    /// the actor-animation registry of the actor's group actor, else of its
    /// scene, deleting one filed there under the same key. The animation's actor
    /// becomes this one, it destroys the actor at its end when asked, and it is
    /// stepped from the registry's next pass. For actors in a scene: outside one
    /// the animation is deleted (logged).
    void PlayAnimation(const OZHashKey& key, OZActorAnimation* animation, bool destroyActorWhenDone);
    /// Deletes the animation filed under the key; nothing when there is none.
    void StopAnimation(const OZHashKey& key);
    /// The animation filed under the key (owned by the registry), or null.
    OZActorAnimation* FindAnimation(const OZHashKey& key) const;

    // State.
    bool IsDestroyed() const { return mDestroyed; }
    /// A member callback that calls Destroy.
    void DestroyCallback(const OZCallbackData* data);
    float GetDepth() const { return mDepth; }
    bool IsStatic() const { return mStatic; }
    /// Read when the actor enters a scene: set it before.
    void SetStatic(bool isStatic) { mStatic = isStatic; }
    void SetDelegate(OZActorDelegate* delegate) { mpDelegate = delegate; }
    OZActorDelegate* GetDelegate() const { return mpDelegate; }
    /// Seconds during which CanAttach / CanInteract refuse.
    void SetAttachCooldown(float seconds) { mAttachCooldown = seconds; }
    void SetInteractCooldown(float seconds) { mInteractCooldown = seconds; }
    float GetAttachCooldown() const { return mAttachCooldown; }
    float GetInteractCooldown() const { return mInteractCooldown; }
    bool IsTouchCaptured() const { return mTouchCaptured; }
    uint64_t GetCapturedTouchId() const { return mCapturedTouchId; }
    /// Makes the actor's physics object from the body description and keeps it
    /// (one made before is deleted); the caller sets its delegate (the actor's
    /// OZPhysicsObject::Delegate). The body is made when the actor enters a scene
    /// with a physics world. Call it before the actor enters a scene.
    OZPhysicsObject* CreatePhysicsObject(const OZPhysicsObjectDef& def);
    /// The actor's physics body (owned), or null.
    OZPhysicsObject* GetPhysicsObject() const { return mpPhysicsObject.get(); }

protected:
    /// Moves the actor to its body's interpolated pose when the body is
    /// kinematic, or dynamic and awake: the world position, and unless
    /// KeepsRotationFlag the world rotation as the negated body angle.
    void FollowPhysicsBody();
    /// A body that is not static is placed at the world position and angle, or
    /// with DrivesByVelocityFlag given the velocities that bring it there in one
    /// physics step.
    void DrivePhysicsBody(const OZMatrix4& world);
    /// The touch's point in world units, through the scene's camera.
    OZVector2 TouchToWorld(const OZInputEvent& event) const;
    /// Ends the current behaviour first when it is the one being unfiled.
    void UnfileBehavior(OZBehavior* behavior);

    OZHashKey mClassKey;
    OZActorInfo* mpInfo = nullptr;
    OZGroupActor* mpGroup = nullptr;
    OZActorDelegate* mpDelegate = nullptr;
    OZString mKeyPath;
    OZString mInfoKey;
    OZScene* mpScene = nullptr;
    bool mTouchCaptured = false;
    uint64_t mCapturedTouchId;
    std::unique_ptr<OZPhysicsObject> mpPhysicsObject;
    OZVector2 mAreaOffset;
    std::unique_ptr<OZArea> mpArea;
    OZVector2 mOverlapAreaOffset;
    std::unique_ptr<OZArea> mpOverlapArea;
    OZBitArray mFlags;
    float mAttachCooldown = 0.0f;
    float mInteractCooldown = 0.0f;
    int mDrawGroup = -1;
    bool mDestroyed = false;
    bool mVisible = true;
    std::unique_ptr<OZBoxVolume> mpBounds;
    OZVector3 mBoundsOffset;
    bool mStatic = false;
    OZTransform* mpTransform;
    bool mTransformDirty = false;
    float mDepth = 0.0f;
    OZActor* mpParent = nullptr;
    OZArray<OZActor*> mChildren;
    OZDictionary<OZHashKey, OZBehavior*> mBehaviors;
    OZBehavior* mpCurrentBehavior = nullptr;
};
