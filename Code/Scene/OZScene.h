#pragma once

#include "Code/Scene/OZIModeScene.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSet.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Scene/OZActorRef.h"
#include "Code/Scene/OZWalkList.h"

#include <cstdint>
#include <memory>

namespace Json {
class Value;
}
class OZActor;
class OZActorAnimation;
class OZAngle;
class OZArea;
class OZCallback;
class OZCallbackData;
class OZCamera;
class OZCameraActor;
class OZCameraBehavior;
class OZDrawMgr;
class OZGroupActor;
class OZICollider;
class OZInputEvent;
class OZParticleEffectActor;
class OZPhysicsWorld;
class OZVolume;

/// Holds a tree of actors under one root and runs it. It keeps the lists
/// through which actors are updated, transformed, tested for visibility and
/// overlap; owns the camera, the camera behaviours, the draw manager with its
/// draw groups and the timed callbacks; and deletes destroyed actors at one
/// fixed step of its frame. A game mode activates it, calls Update and Draw
/// once each per frame and deactivates it when it leaves.
///
/// Actors may be added, removed and destroyed from inside any call the scene
/// makes (updates, callbacks, collisions, visibility hooks): every list the
/// frame walks keeps its indices while it is walked, so no entry is skipped or
/// visited twice, and an actor is deleted only at the deletion step, after all
/// updates. Main thread only.
class OZScene : public OZIModeScene {
public:
    /// One draw group: a rectangle tested against the camera each frame; while
    /// off camera its draw manager is not drawn and its members' world-transform
    /// hooks and bounds tests wait.
    struct DrawGroup {
        bool mShown = true;
        /// World units.
        OZRect mBounds;
        /// The actors with a bounds box in this group.
        OZWalkList<OZActor> mMembers;
        /// A child of the scene's draw manager, owned by it.
        OZDrawMgr* mpDrawMgr = nullptr;
    };

    /// One scheduled callback: it owns the callback and its data and forgets
    /// its actor when that actor is deleted.
    struct TimedCallbackData {
        TimedCallbackData(OZActor* actor, OZCallback* callback, OZCallbackData* data, float delay);
        ~TimedCallbackData();
        TimedCallbackData(const TimedCallbackData&) = delete;
        TimedCallbackData& operator=(const TimedCallbackData&) = delete;

        /// Seconds left until it is due.
        float mDelay;
        std::unique_ptr<OZCallback> mpCallback;
        std::unique_ptr<OZCallbackData> mpData;
        OZActorRef<OZActor> mActor;
    };

    /// How a touch picks an actor (mPickMode); any other value picks nothing.
    enum PickMode {
        PickClosest2D = 0,  ///< touchable actors containing the world point: the largest depth
        PickClosest3D = 1,  ///< actors the camera's pick ray hits: the nearest hit
        PickFarthest2D = 2, ///< touchable actors containing the world point: the smallest depth
        PickFarthest3D = 3, ///< the ray from 1000 units out, reversed: the hit farthest along the pick ray
    };

    /// Per actor, its actor animations by key (the registry of a scene or of a
    /// group actor; both levels and the animations are owned).
    using ActorAnimationRegistry = OZDictionary<OZActor*, OZDictionary<OZHashKey, OZActorAnimation*>*>;

    /// A root scene actor, a draw manager (empty name, depth 0) whose default
    /// target clears to (75, 75, 75, 255), an empty animation registry; no
    /// camera, no lists.
    OZScene();
    /// A copy for the class creator's Clone: a new scene (its own root, draw
    /// manager and registry, an empty physics world of its own when the source
    /// has one; no camera, actors, behaviours or callbacks) with the source's
    /// pick mode, particle depth setting, tracked classes, clear colour and
    /// enabled flag.
    OZScene(const OZScene& source);
    /// Leaves a scene still active as Deactivate does, then deletes the draw
    /// groups, the root with every actor, the registry, the camera, the draw
    /// manager and the camera behaviours.
    ~OZScene() override;
    OZScene& operator=(const OZScene&) = delete;

    // Responder.
    bool CanBecomeFirstResponder() override { return true; }
    /// The game's current top-level mode.
    OZResponder* GetNextResponder() override;
    /// A touch that begins goes to the actor the pick mode chooses, which then
    /// becomes the first responder (the answer of that request is the result);
    /// every other event, and a touch no actor takes, takes the scene's own route.
    bool HandleInputEvent(OZInputEvent* event) override;
    /// The camera behaviour's route: the scene takes the first-responder role
    /// and hands the touch to the current camera behaviour (false without one).
    bool OnTouchBegan(OZInputEvent* event) override;
    bool OnTouchMoved(OZInputEvent* event) override;
    /// Gives up the role after the camera behaviour (when it says it is active)
    /// or without one.
    bool OnTouchEnded(OZInputEvent* event) override;

    /// The game mode updates, draws and offers input to an enabled scene only.
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }

    /// Files a new list per tracked class, makes the default camera and
    /// registers the tree.
    void Activate() override;
    /// Refuses timed callbacks from now on and deletes the scheduled ones,
    /// deletes the actors destroyed and not yet deleted, unregisters the tree
    /// and deletes the per-class lists. The tree stays the scene's.
    void Deactivate() override;
    /// Appends the actor under the root.
    virtual void AddActor(OZActor* actor);
    /// Detaches the actor from its parent (it leaves the scene); not deleted.
    virtual void RemoveActor(OZActor* actor);
    /// One frame: timed callbacks, draw-group and group-actor camera tests,
    /// finished one-shot effects, physics, actor updates, deletions, the camera
    /// behaviour, transforms with the area-overlap test, bounds visibility.
    void Update() override;
    /// Applies the camera and renders the draw manager, clearing colour and depth.
    void Draw() override;
    virtual OZVector2 GetOffset() { return OZVector2(); }
    /// The draw group covering a world rectangle; -1 (none) here.
    virtual int GetDrawGroupForRect(const OZRect& rect);
    /// The camera's box test of a bounds box (visible without a camera).
    virtual bool IsBoundsVisible(OZVolume* bounds);
    /// Builds the edges of the world; nothing here.
    virtual void CreateWorldBounds() {}
    /// A 2-D camera over the screen with y up, and the camera actor carrying it.
    virtual void CreateDefaultCamera();
    /// Builds the key path and files the colliders and the body of an actor
    /// entering the scene (from OZActor::OnAddedToScene).
    virtual void RegisterActorName(OZActor* actor);
    /// Registers an actor and its subtree, children first.
    virtual void OnActorAdded(OZActor* actor);
    /// Unregisters an actor whose children have left already.
    virtual void OnActorRemoved(OZActor* actor);
    virtual void UpdateCameraBehavior();
    /// Makes the scene's physics world and keeps it (owned); a subclass whose
    /// scene has physics calls it once, before activation. A second call keeps
    /// the world there is.
    virtual void CreatePhysicsWorld();
    /// Steps the physics world, when there is one.
    virtual void StepPhysics();
    /// The root, the update list, the visible groups' members and animations,
    /// then the scene's actor animations.
    virtual void UpdateActors();
    virtual void ApplyTransforms();
    virtual void WillApplyTransforms() {}
    /// Pairs every enabled active collider with every enabled area collider of
    /// its category whose area it meets; both sides are told.
    virtual void DetectAreaOverlaps();
    virtual void UpdateVisibility();
    /// The actor of a save record; null here.
    virtual OZActor* CreateSavedActor(int type, const OZString& infoKey);

    // Save records and scene infos.
    /// The scene's save record: "Actors", one record (OZActorSaveData) per
    /// child of the root that has SavedFlag and an info, in child order; and
    /// "Actor" + n, the object the n-th of them wrote with OZActor::WriteJson.
    /// A value that is not an object becomes one.
    virtual void WriteJson(Json::Value& json);
    /// Rebuilds the actors of a save record: for each record of "Actors", in
    /// order, CreateSavedActor makes the actor (none: the record is skipped),
    /// which is put at the record's position, reads "Actor" + n when present and
    /// is appended under the root. Nothing for a value without "Actors"; a
    /// malformed record or member is read with the defaults, logged once per
    /// record. Never throws: an actor whose ReadJson throws is deleted, logged.
    virtual void ReadJson(const Json::Value& json);
    /// The class of the root of a scene info made in code ("OZSceneActor").
    static void SetSceneActorClassName(const OZHashKey& classKey);
    static const OZString& GetSceneActorClassName();
    /// The class of a scene whose info names none ("OZScene").
    static void SetSceneClassName(const OZHashKey& classKey);
    static const OZString& GetSceneClassName();

    // Camera and camera behaviours.
    /// Deletes the current camera and keeps the new one (owned).
    void SetCamera(OZCamera* camera);
    OZCamera* GetCamera() const { return mpCamera; }
    /// The actor carrying the camera in the tree (owned through the root), or null.
    OZCameraActor* GetCameraActor() const;
    /// Files a camera behaviour (owned from now on); one filed under the key
    /// before is ended when current, and deleted.
    void AddCameraBehavior(OZCameraBehavior* behavior, const OZHashKey& key);
    /// The behaviour filed under the key, or null.
    OZCameraBehavior* GetCameraBehavior(const OZHashKey& key) const;
    /// Ends the current camera behaviour and begins the one filed under the
    /// key (none when nothing is filed); nothing when it is already current.
    void SetCameraBehavior(const OZHashKey& key);
    void ClearCameraBehavior();
    OZCameraBehavior* GetCurrentCameraBehavior() const { return mpCurrentCameraBehavior; }

    // The tree and lookups.
    OZActor* GetRootActor() const { return mpRootActor; }
    /// Replaces the root of a scene that is not active; the old one is deleted.
    void SetRootActor(OZActor* root);
    /// The actor filed under the key path, or null.
    OZActor* FindActorByPath(const OZString& path) const;
    /// Whether the tree is registered (between Activate and Deactivate).
    bool IsActive() const { return mActive; }
    bool IsEnding() const { return mEnding; }

    // Draw groups.
    /// Null for -1; else the group of the index, made on first use.
    DrawGroup* GetDrawGroup(int index);
    void SetDrawGroupBounds(int index, const OZRect& bounds);
    /// The scene's draw manager for -1, else the group's (made on first use).
    OZDrawMgr* GetDrawMgr(int index = -1);
    /// The shown flag of the group of the index; false when there is none.
    bool IsDrawGroupShown(int index) const;
    void UpdateDrawGroupVisibility();
    const OZDictionary<int, DrawGroup*>& GetDrawGroups() const { return mDrawGroups; }

    // Deletion.
    /// Drops the actor's key path from the name map and queues the actor.
    void QueueActorDeletion(OZActor* actor);
    /// Deletes the queued actors, the last destroyed first.
    void DeleteQueuedActors();

    // Timed callbacks.
    /// Runs the callback with the data once after `delay` seconds of scaled
    /// time (0 becomes 0.0001 s), unless the owner is destroyed or deleted
    /// first. The scene owns both from now on, except on a scene that is
    /// ending: then nothing is scheduled (logged) and both stay the caller's.
    void ScheduleCallback(OZActor* owner, OZCallback* callback, OZCallbackData* data, float delay);
    /// Deletes the first entry of the callback; nothing when it is not
    /// scheduled (also when it is the one running).
    void CancelCallback(OZCallback* callback);
    /// Fires the due callbacks (step 1 of the frame).
    void FireTimedCallbacks();
    size_t GetTimedCallbackCount() const { return mTimedCallbacks.Count(); }

    // Per-class lists.
    /// Adds a class whose actors the scene lists; before Activate.
    void AddTrackedClassKey(const OZHashKey& classKey) { mTrackedClassKeys.Insert(classKey); }
    /// The registered actors of a tracked class, in registration order; null
    /// for a key that is not tracked (or before Activate).
    OZArray<OZActor*>* GetActorsOfClass(const OZHashKey& classKey) const;

    // Colliders and areas.
    void AddActiveCollider(OZICollider* collider);
    void RemoveActiveCollider(OZICollider* collider);
    bool HasActiveCollider(OZICollider* collider) const;
    void AddAreaCollider(OZActor* actor);
    void AddAreaActor(OZActor* actor);
    /// Appends the area actors whose overlap area meets the area (not the area
    /// itself), in their order.
    void CollectOverlappingActors(OZArea* area, OZArray<OZActor*>* out);
    /// The same, then every entry of the list that is not a kind of the class
    /// is taken out, entries that were there before included.
    void FindActorsInArea(OZArea* area, OZArray<OZActor*>* out, const OZString& className);
    /// FindActorsInArea with the actor's overlap area: never the actor itself.
    void FindActorsTouching(OZActor* actor, OZArray<OZActor*>* out, const OZString& className);

    // One-shot effects.
    /// A particle-effect actor of the named effect at the local position (all
    /// three components) and rotation, with the depth and the relative setting,
    /// started at seed time 0 (when its effect is made, on entering an active
    /// scene), added under the root and filed as a one-shot effect: the scene
    /// deletes it once its effect has stopped. Owned by the scene.
    OZParticleEffectActor* SpawnParticleEffect(const OZString& effectName, const OZVector3& position,
                                               const OZAngle& rotation, bool relative, float depth);
    /// Files a particle-effect actor of the scene to be removed and deleted once
    /// its effect has stopped.
    void AddOneShotEffect(OZParticleEffectActor* effectActor);
    /// Removes and deletes the one-shot effect actors whose effect has stopped
    /// (step 4 of the frame).
    void RemoveFinishedEffects();
    const OZArray<OZParticleEffectActor*>& GetOneShotEffects() const { return mOneShotEffects; }

    // Actor animations.
    /// Steps every playing actor animation of the registry once by the gameplay
    /// step (actors by address, then keys by hash), restarting looping ones with
    /// the overshoot, then deletes those that ended or lost their actor.
    /// Animations stopped, replaced or taken away meanwhile (a completion
    /// callback chaining a new animation under the same key) are deleted only
    /// once the stepping is over; one played meanwhile is first stepped in the
    /// next frame.
    static void UpdateActorAnimations(ActorAnimationRegistry* registry);
    /// Deletes every actor animation of the actor and its entry.
    static void RemoveActorAnimations(ActorAnimationRegistry* registry, OZActor* actor);
    /// Deletes every actor animation and empties the registry.
    static void DeleteActorAnimations(ActorAnimationRegistry* registry);
    /// Files the animation (owned by the registry from now on) under the actor
    /// and key, deleting one filed there before, and makes it play on the actor.
    /// Without a registry the animation is deleted (logged).
    static void FileActorAnimation(ActorAnimationRegistry* registry, OZActor* actor, const OZHashKey& key,
                                   OZActorAnimation* animation);
    /// Takes the animation filed under the actor and key out of the registry and
    /// deletes it; false when none is filed there.
    static bool UnfileActorAnimation(ActorAnimationRegistry* registry, OZActor* actor, const OZHashKey& key);
    /// The animation filed under the actor and key (owned by the registry), or null.
    static OZActorAnimation* FindActorAnimation(const ActorAnimationRegistry* registry, OZActor* actor,
                                                const OZHashKey& key);
    ActorAnimationRegistry* GetAnimationRegistry() const { return mpAnimationRegistry.get(); }

    // Lists, for inspection.
    const OZArray<OZActor*>& GetUpdateActors() const { return mUpdateActors.GetItems(); }
    const OZArray<OZActor*>& GetVisibilityActors() const { return mVisibilityActors.GetItems(); }
    const OZArray<OZGroupActor*>& GetGroupActors() const { return mGroupActors.GetItems(); }
    const OZArray<OZICollider*>& GetAreaColliders() const { return mAreaColliders.GetItems(); }
    const OZArray<OZActor*>& GetAreaActors() const { return mAreaActors.GetItems(); }
    const OZArray<OZActor*>& GetDeletionQueue() const { return mDeletionQueue; }
    /// The actor the pick mode chooses under a screen point (pixels, y down), or null.
    OZActor* PickActor(const OZVector2& screenPoint);
    int GetPickMode() const { return mPickMode; }
    void SetPickMode(int mode) { mPickMode = mode; }
    const OZVector3& GetLastPickPoint() const { return mLastPickPoint; }
    bool GetParticleDepthAsZ() const { return mParticleDepthAsZ; }
    void SetParticleDepthAsZ(bool depthAsZ) { mParticleDepthAsZ = depthAsZ; }
    OZPhysicsWorld* GetPhysicsWorld() const { return mpPhysicsWorld.get(); }

    /// Bits of the debug-draw flags, which the debug menu toggles: the physics
    /// world's shapes and joints (drawn after the scene), touch areas, collision
    /// areas and draw volumes.
    enum DebugDrawBit : uint32_t {
        DebugDrawPhysics = 0,
        DebugDrawTouchAreas = 1,
        DebugDrawCollisionAreas = 2,
        DebugDrawVolumes = 3,
    };
    OZBitArray& GetDebugDrawFlags() { return mDebugDrawFlags; }
    /// Debug reports (logged, nothing drawn): every draw group with its bounds and
    /// whether it is shown; the actors counted per class and per info key, most first.
    void DumpDrawGroups() const;
    void DumpActorStats() const;
    const OZBitArray& GetDebugDrawFlags() const { return mDebugDrawFlags; }
    /// The physics world's ray cast (OZPhysicsWorld::RayCast): the nearest hit
    /// among the fixtures of the listed groups (any group without a list);
    /// false without a physics world.
    bool RayCast(const OZVector2& from, const OZVector2& to, OZVector2* outPoint, int16_t* outGroup,
                 const OZArray<int16_t>* groups);

protected:
    /// Creates the actor's body in the physics world at its world position,
    /// with the negated world rotation (Box2D turns the other way).
    void AddPhysicsBody(OZActor* actor);
    /// Removes the actor's body from the physics world it is in.
    void RemovePhysicsBody(OZActor* actor);
    /// Whether the one-shot effect actor's effect exists and has stopped.
    virtual bool IsOneShotEffectStopped(OZParticleEffectActor* effectActor);
    /// Deletes a camera behaviour now, or once the camera-behaviour calls running
    /// have returned.
    void RetireCameraBehavior(OZCameraBehavior* behavior);
    /// Marks a call into the camera behaviours for the life of the guard, so that
    /// one replaced meanwhile is deleted only after it.
    class CameraBehaviorCall;

    bool mEnding = false;
    OZCamera* mpCamera = nullptr;
    OZDictionary<OZHashKey, OZCameraBehavior*> mCameraBehaviors;
    OZCameraBehavior* mpCurrentCameraBehavior = nullptr;
    OZActorRef<OZCameraActor> mpCameraActor;
    OZDrawMgr* mpDrawMgr;
    bool mParticleDepthAsZ = true;
    int mPickMode = 0;
    OZSet<OZHashKey> mTrackedClassKeys;
    OZDictionary<OZHashKey, OZArray<OZActor*>*> mActorsByClass;
    OZVector3 mLastPickPoint;
    std::unique_ptr<ActorAnimationRegistry> mpAnimationRegistry;
    OZWalkList<OZActor> mUpdateActors;
    OZWalkList<OZGroupActor> mGroupActors;
    OZActor* mpRootActor;
    OZDictionary<OZString, OZActor*> mActorsByPath;
    OZWalkList<OZICollider> mActiveColliders;
    OZWalkList<OZICollider> mAreaColliders;
    OZWalkList<OZActor> mAreaActors;
    OZArray<OZParticleEffectActor*> mOneShotEffects;
    OZWalkList<TimedCallbackData> mTimedCallbacks;
    std::unique_ptr<OZPhysicsWorld> mpPhysicsWorld;
    OZWalkList<OZActor> mVisibilityActors;
    OZDictionary<int, DrawGroup*> mDrawGroups;
    OZArray<OZActor*> mDeletionQueue;
    /// DebugDrawBit flags; all clear.
    OZBitArray mDebugDrawFlags;

private:
    /// Camera-behaviour calls running, and the behaviours replaced meanwhile.
    int mCameraBehaviorCalls = 0;
    OZArray<OZCameraBehavior*> mRetiredCameraBehaviors;
    bool mActive = false;
    bool mEnabled = true;
};
