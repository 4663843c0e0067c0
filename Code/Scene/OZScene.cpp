/*
 * Runs one scene: it owns a tree of actors under a root and keeps side lists of them by role, such
 * as updating, visible or colliding. Activate walks the tree through OnActorAdded, which files the
 * actors in these lists, and OnActorRemoved takes them out again. Each frame Update fires timers,
 * steps physics, updates actors, deletes queued ones, moves the camera, applies transforms and
 * refreshes visibility; Draw then renders. Lists can change while they are walked, so loops fix
 * their count at the start and skip null slots. Camera behaviours and animations replaced during
 * their own calls are set aside and deleted afterwards.
 */
#include "Code/Scene/OZScene.h"

#include "Code/Scene/OZISceneHost.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZVolume.h"
#include "Code/Render/OZDrawLayer.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorTouchChooser.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZCameraActor.h"
#include "Code/Scene/OZCameraBehavior.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZSceneActor.h"

// Save records and scene infos.
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorSaveData.h"

#include <json/value.h>

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

// Background of a new scene's default layer; the copy constructor replaces it with the source's
// colour.
const OZColor kClearColor(75, 75, 75, 255);
/// A delay of exactly 0 waits this long, so it never fires in the frame that scheduled it.
const float kShortestDelay = 0.0001f;

// Without a frame clock time stands still: timers do not count down and animations advance by 0.
float GameplayDelta()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
}

} // namespace

// The entry takes over the callback and its data, so deleting the entry frees both. The actor is
// only referred to, and is asked for again when the delay has run out.
OZScene::TimedCallbackData::TimedCallbackData(OZActor* actor, OZCallback* callback, OZCallbackData* data, float delay)
    : mDelay(delay), mpCallback(callback), mpData(data), mActor(actor)
{
}

// Defined here, where the included headers make the held types complete, which a smart pointer
// needs in order to delete them.
OZScene::TimedCallbackData::~TimedCallbackData() = default;

// Makes the parts that other methods use without a null test: draw manager, animation registry and
// root. The camera comes later, from SetCamera or Activate, and a physics world only from
// CreatePhysicsWorld.
OZScene::OZScene()
    : mpDrawMgr(new OZDrawMgr(OZString(), 0.0f)), mpAnimationRegistry(new ActorAnimationRegistry()),
      mpRootActor(new OZSceneActor())
{
    mpDrawMgr->GetDefaultLayer()->GetTarget()->mClearColor = kClearColor;
}

// Copies settings, not content. Delegating to the default constructor gives the copy its own root
// and draw manager, and it starts with no camera, timers, animations or camera behaviours,
// whatever the source holds.
OZScene::OZScene(const OZScene& source) : OZScene()
{
    mParticleDepthAsZ = source.mParticleDepthAsZ;
    mPickMode = source.mPickMode;
    mTrackedClassKeys = source.mTrackedClassKeys;
    mEnabled = source.mEnabled;
    mpDrawMgr->GetDefaultLayer()->GetTarget()->mClearColor =
        source.mpDrawMgr->GetDefaultLayer()->GetTarget()->mClearColor;
    // A world of its own, empty: the source's bodies belong to the source's actors.
    if (source.mpPhysicsWorld != nullptr) {
        CreatePhysicsWorld();
    }
}

// The order of the steps matters: the scene first leaves everything that could still call it, then
// deletes its actors, and last the objects those actors may refer to.
OZScene::~OZScene()
{
    // The input manager must not keep a pointer to a scene that is going.
    if (IsFirstResponder(gpInputMgr)) {
        gpInputMgr->SetFirstResponder(nullptr);
    }
    if (mActive) {
        // Named with its class because the derived part of the object is already gone, so an
        // override there could not run.
        OZScene::Deactivate();
    }
    // The list is emptied before the entries are deleted, so a CancelCallback made from a
    // callback's destructor finds nothing to delete twice.
    OZArray<TimedCallbackData*> callbacks = mTimedCallbacks.GetItems();
    mTimedCallbacks.Clear();
    callbacks.DeleteAll();
    mActorsByClass.DeleteAll();

    // The groups' draw managers belong to the scene's draw manager.
    mDrawGroups.DeleteAll();
    delete mpRootActor;
    mpRootActor = nullptr;
    // Empties the registry before it is freed and tells any stepping in progress over it that it
    // is gone.
    DeleteActorAnimations(mpAnimationRegistry.get());
    mpAnimationRegistry.reset();
    delete mpCamera;
    mpCamera = nullptr;
    delete mpDrawMgr;
    mpDrawMgr = nullptr;
    // After the actors: their objects have left it, and it lets go of any left.
    mpPhysicsWorld.reset();
    // This only points into mCameraBehaviors, which owns the object, so it is cleared and not
    // deleted. End is not called here.
    mpCurrentCameraBehavior = nullptr;
    mCameraBehaviors.DeleteAll();
    mRetiredCameraBehaviors.DeleteAll();
}

// Input the scene does not handle goes on to the host's mode responder; without a host the chain
// ends here.
OZResponder* OZScene::GetNextResponder()
{
    return gpSceneHost != nullptr ? gpSceneHost->GetModeResponder() : nullptr;
}

// Held on the stack around a call into a camera behaviour, so that the behaviour outlives the
// call. If its Update replaces it through AddCameraBehavior, the count is 1 and
// RetireCameraBehavior sets it aside; it is deleted when the count is back at 0. In a nested call
// the count goes from 2 to 1 and nothing is deleted yet.
class OZScene::CameraBehaviorCall {
public:
    explicit CameraBehaviorCall(OZScene& scene) : mScene(scene) { ++mScene.mCameraBehaviorCalls; }
    ~CameraBehaviorCall()
    {
        if (--mScene.mCameraBehaviorCalls == 0) {
            mScene.mRetiredCameraBehaviors.DeleteAll();
        }
    }
    // A copy would lower the count twice for one increase.
    CameraBehaviorCall(const CameraBehaviorCall&) = delete;
    CameraBehaviorCall& operator=(const CameraBehaviorCall&) = delete;

private:
    OZScene& mScene;
};

// A touch that begins is offered to the actor under it before the scene sees it. Other events, and
// touches that no actor takes, go to the base class.
bool OZScene::HandleInputEvent(OZInputEvent* event)
{
    if (event != nullptr && event->mType == OZInputEvent::TouchBegan) {
        OZActor* actor = PickActor(OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY)));
        if (actor != nullptr && actor->HandleInputEvent(event)) {
            // The actor that took the touch becomes first responder. The result is whether that
            // succeeded, so without an input manager it is false even though the actor handled the
            // event.
            return event->mpInputMgr != nullptr && event->mpInputMgr->SetFirstResponder(actor);
        }
    }
    return OZResponder::HandleInputEvent(event);
}

bool OZScene::OnTouchBegan(OZInputEvent* event)
{
    // The order of the tests counts: the focus is claimed only when there is a behaviour to serve.
    // The behaviour is tested again afterwards because a change of first responder can run code
    // that clears it.
    if (mpCurrentCameraBehavior == nullptr || event == nullptr || event->mpInputMgr == nullptr ||
        !event->mpInputMgr->SetFirstResponder(this) || mpCurrentCameraBehavior == nullptr) {
        return false;
    }
    CameraBehaviorCall call(*this);
    return mpCurrentCameraBehavior->OnTouchBegan(event);
}

bool OZScene::OnTouchMoved(OZInputEvent* event)
{
    // The focus is claimed again for each move, so a behaviour that became current after the touch
    // began is served as well. The second test of the behaviour has the same reason as in
    // OnTouchBegan.
    if (mpCurrentCameraBehavior == nullptr || event == nullptr || event->mpInputMgr == nullptr ||
        !event->mpInputMgr->SetFirstResponder(this) || mpCurrentCameraBehavior == nullptr) {
        return false;
    }
    CameraBehaviorCall call(*this);
    return mpCurrentCameraBehavior->OnTouchMoved(event);
}

// Never claims the focus, only gives it back. With no behaviour left to finish the touch, the
// scene still lets go of a focus it holds.
bool OZScene::OnTouchEnded(OZInputEvent* event)
{
    OZInputMgr* inputMgr = event != nullptr ? event->mpInputMgr : nullptr;
    if (mpCurrentCameraBehavior == nullptr) {
        if (IsFirstResponder(inputMgr)) {
            inputMgr->SetFirstResponder(nullptr);
        }
        return false;
    }
    CameraBehaviorCall call(*this);
    // Kept in a local because the call may make another behaviour current. The guard above keeps a
    // replaced one alive, so it can still be asked whether it is active.
    OZCameraBehavior* behavior = mpCurrentCameraBehavior;
    const bool handled = behavior->OnTouchEnded(event);
    if (IsFirstResponder(inputMgr) && behavior->IsActive()) {
        inputMgr->SetFirstResponder(nullptr);
    }
    return handled;
}

// Prepares what registration relies on, then registers the whole tree from the root. The class
// lists must exist before OnActorAdded runs, since it appends only to lists it finds.
void OZScene::Activate()
{
    if (mActive) {
        OZLogWarning("Scene: Activate on a scene that is active already is ignored");
        return;
    }
    for (const OZHashKey& key : mTrackedClassKeys) {
        // A list left for this key is dropped, so a pointer got earlier from GetActorsOfClass does
        // not outlive a new activation. A key tracked twice merely has its empty list replaced.
        delete mActorsByClass.Remove(key);
        mActorsByClass.Set(key, new OZArray<OZActor*>());
    }
    // Puts the camera actor under the root first, so the walk from the root covers it too.
    CreateDefaultCamera();
    // A scene activated again (a mode restarting) takes timed callbacks again.
    mEnding = false;
    mActive = true;
    OnActorAdded(mpRootActor);
}

// Takes the actors out of the lists but keeps the tree, the camera and the draw groups, so
// Activate can start the scene again. Timers are dropped even when the scene is not active.
void OZScene::Deactivate()
{
    // Set before any callback is deleted, so that code run by those deletions cannot schedule a
    // new one.
    mEnding = true;
    // A copy without the null slots that the list can hold while FireTimedCallbacks is walking it.
    OZArray<TimedCallbackData*> callbacks;
    for (TimedCallbackData* entry : mTimedCallbacks.GetItems()) {
        if (entry != nullptr) {
            callbacks.Append(entry);
        }
    }
    mTimedCallbacks.Clear();
    callbacks.DeleteAll();
    if (!mActive) {
        return;
    }
    // Destroyed actors would otherwise stay in the tree for good: leaving the
    // scene empties their queue entries.
    DeleteQueuedActors();
    mpRootActor->OnRemovedFromScene(this);
    // Only after the actors have left, because OnActorRemoved goes through these lists.
    mActorsByClass.DeleteAll();
    mActive = false;
}

// The actor becomes a direct child of the root, so its key path is just its own info key.
void OZScene::AddActor(OZActor* actor)
{
    mpRootActor->AddChild(actor, -1);
}

// Only detaches. The actor is not deleted, and whoever calls this has to see to that, as
// RemoveFinishedEffects does.
void OZScene::RemoveActor(OZActor* actor)
{
    if (actor != nullptr && actor->GetParent() != nullptr) {
        actor->GetParent()->RemoveChild(actor);
    }
}

// The order is part of the behaviour. Draw groups are tested against the camera as the last frame
// left it. Queued actors are deleted before the camera and the transforms, so neither meets one
// destroyed during the updates. The camera behaviour runs after the actors and can follow where
// they went, and visibility comes last because it needs the new transforms. An actor queued by an
// overlap handler waits for the next frame's deletion.
void OZScene::Update()
{
    FireTimedCallbacks();
    UpdateDrawGroupVisibility();
    {
        OZWalkList<OZGroupActor>::Walk walk(mGroupActors);
        // Fixed at the start: a group added by a call in the loop lies beyond it and waits for the
        // next frame.
        const size_t count = mGroupActors.Size();
        for (size_t i = 0; i < count; ++i) {
            if (OZGroupActor* group = mGroupActors[i]) {
                group->UpdateVisibility();
            }
        }
    }
    RemoveFinishedEffects();
    StepPhysics();
    UpdateActors();
    DeleteQueuedActors();
    UpdateCameraBehavior();
    ApplyTransforms();
    UpdateVisibility();
}

// Relies on Update having set the visibility. Without a camera the draw manager still renders,
// with whatever projection is in force.
void OZScene::Draw()
{
    if (mpCamera != nullptr) {
        mpCamera->Apply();
    }
    mpDrawMgr->Render(OZRenderer::ClearColorDepth);
    if (mpPhysicsWorld != nullptr && mDebugDrawFlags.TestBit(DebugDrawPhysics)) {
        // Over the scene, in its camera's projection.
        mpPhysicsWorld->DebugDraw();
    }
}

// The plain scene does not divide itself into draw groups; -1 stands for the scene's own draw
// manager, as in GetDrawMgr.
int OZScene::GetDrawGroupForRect(const OZRect&)
{
    return -1;
}

// Only boxes are tested against the camera. A null volume, another shape or a missing camera
// counts as visible, so nothing is hidden for want of a test.
bool OZScene::IsBoundsVisible(OZVolume* bounds)
{
    const OZBoxVolume* box = dynamic_cast<OZBoxVolume*>(bounds);
    if (mpCamera == nullptr || box == nullptr) {
        return true;
    }
    return mpCamera->IsBoxVisible(*box);
}

// Makes a camera only if there is none, but brings the camera actor into line in either case, so
// it can run at each activation.
void OZScene::CreateDefaultCamera()
{
    if (mpCamera == nullptr) {
        const float width = gPlatformSettings.mScreenWidth;
        const float height = gPlatformSettings.mScreenHeight;
        // The first rect starts at y = height and has a negative height: on a 1024 by 768 screen
        // it runs from y = 768 to 0, against the second rect, which runs from 0 to 768.
        mpCamera = new OZCamera2D(OZRect(0.0f, height, width, -height), OZRect(0.0f, 0.0f, width, height));
    }
    // Null when SetCamera was given a camera of another kind; the camera actor then has no camera.
    OZCamera2D* camera = dynamic_cast<OZCamera2D*>(mpCamera);
    if (OZCameraActor* actor = mpCameraActor.Get()) {
        actor->SetCamera(camera);
        // An actor kept from an earlier activation takes the camera's position, so that the two
        // agree.
        actor->SetPosition3D(mpCamera->GetPosition());
    } else {
        actor = new OZCameraActor(camera);
        mpCameraActor = actor;
        AddActor(actor);
    }
}

OZCameraActor* OZScene::GetCameraActor() const
{
    return mpCameraActor.Get();
}

// Files the actor by path and then, whether or not it has a name, by its areas and physics body.
// For "door" under "level" under the root the path is "level/door"; the root is left out, and an
// unnamed ancestor adds an empty part, as in "level//door".
void OZScene::RegisterActorName(OZActor* actor)
{
    if (actor != mpRootActor && !actor->GetInfoKey().empty()) {
        OZArray<OZActor*> ancestors;
        for (OZActor* parent = actor->GetParent(); parent != nullptr && parent != mpRootActor;
             parent = parent->GetParent()) {
            ancestors.Append(parent);
        }
        OZString path;
        // The ancestors were gathered from the nearest upwards, so they are read backwards to
        // start the path at the top.
        for (size_t i = ancestors.Size(); i-- > 0;) {
            path += ancestors[i]->GetInfoKey();
            path += '/';
        }
        path += actor->GetInfoKey();
        actor->SetKeyPath(path);
        // Of two actors with the same path, the one registered later is found.
        mActorsByPath.Set(path, actor);
    }
    if (actor->GetArea() != nullptr) {
        mAreaColliders.Append(actor);
    }
    if (actor->GetOverlapArea() != nullptr) {
        mAreaActors.Append(actor);
    }
    if (actor->GetPhysicsObject() != nullptr) {
        AddPhysicsBody(actor);
    }
}

// Registers a subtree, children before their parent. An actor's lists depend on its group, its
// static flag and its draw group as they are now; later changes do not move it.
void OZScene::OnActorAdded(OZActor* actor)
{
    if (actor == nullptr) {
        return;
    }
    // Comes first because the group decides below which update list the actor joins.
    actor->FindGroup(this);
    // By index over the live children: a registration may add or detach
    // children, and the second pass reaches any that a detachment moved past.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < actor->GetChildren().Size(); ++i) {
            OZActor* child = actor->GetChildren()[i];
            // A child that already has a scene is skipped, which also keeps the second pass from
            // registering one twice.
            if (child->GetScene() == nullptr) {
                OnActorAdded(child);
            }
        }
    }
    // Called after the children have been registered, so the actor finds them in place.
    actor->OnAddedToScene(this);
    for (const OZHashKey& key : mTrackedClassKeys) {
        OZArray<OZActor*>* list = mActorsByClass.Get(key, nullptr);
        if (list != nullptr && actor->IsKindOf(key, true)) {
            list->Append(actor);
        }
    }
    // Static actors join no update list, so the frame loops pass over them. A group's member joins
    // the group's own list, which lets UpdateActors skip it while the group is hidden.
    if (!actor->IsStatic()) {
        if (OZGroupActor* group = actor->GetGroup()) {
            group->GetMemberUpdateActors().Append(actor);
        } else {
            mUpdateActors.Append(actor);
        }
    }
    if (actor->IsKindOf(OZClassKeyOf<OZGroupActor>(), true)) {
        mGroupActors.Append(static_cast<OZGroupActor*>(actor));
    }
    const int drawGroup = actor->GetDrawGroup();
    if (actor->HasBounds()) {
        if (drawGroup == -1) {
            mVisibilityActors.Append(actor);
        } else {
            // Creates the draw group if this is its first member.
            GetDrawGroup(drawGroup)->mMembers.Append(actor);
        }
    }
    // Before the visibility test, which needs the actor's place in the world and not the one from
    // its construction.
    actor->ApplyTransform(false);
    // Members of a hidden draw group are left alone; UpdateVisibility takes them up once the group
    // is shown.
    if (actor->HasBounds() && (drawGroup == -1 || IsDrawGroupShown(drawGroup))) {
        actor->UpdateVisibility();
    }
}

// Undoes OnActorAdded and RegisterActorName. It also runs for actors on their way to deletion, so
// no list may keep the pointer afterwards.
void OZScene::OnActorRemoved(OZActor* actor)
{
    if (actor == nullptr) {
        return;
    }
    if (actor->IsDestroyed()) {
        for (OZActor*& queued : mDeletionQueue) {
            if (queued == actor) {
                // Emptied instead of erased, so the other entries keep their places;
                // DeleteQueuedActors skips it. Without this, an actor that goes along with its
                // parent would be deleted a second time.
                queued = nullptr;
            }
        }
    }
    // Every list is searched whatever the actor's flags are now: an area, a
    // bounds box or a draw group given after registration must not leave an
    // entry behind.
    mAreaColliders.Remove(actor);
    mAreaActors.Remove(actor);
    // AddActiveCollider does not look for duplicates, so one actor can have several entries here.
    while (mActiveColliders.Remove(actor)) {
    }
    if (actor->GetPhysicsObject() != nullptr) {
        RemovePhysicsBody(actor);
    }
    if (!actor->GetKeyPath().empty()) {
        mActorsByPath.Remove(actor->GetKeyPath());
    }
    for (auto& entry : mActorsByClass) {
        entry.second->Remove(actor);
    }
    OZGroupActor* group = actor->GetGroup();
    // Retires the actor's animations in the registry they would be played from: its group's, or
    // the scene's when it has no group.
    RemoveActorAnimations(group != nullptr ? group->GetAnimationRegistry() : mpAnimationRegistry.get(), actor);
    // An actor that is not in its group's list is looked for in the scene's, so one that had no
    // group when it was registered is found too.
    if (group == nullptr || !group->GetMemberUpdateActors().Remove(actor)) {
        mUpdateActors.Remove(actor);
    }
    if (!mVisibilityActors.Remove(actor)) {
        DrawGroup* drawGroup = mDrawGroups.Get(actor->GetDrawGroup(), nullptr);
        if (drawGroup == nullptr || !drawGroup->mMembers.Remove(actor)) {
            // The draw group may have changed since registration. An actor filed under 2 that now
            // says 3 is not found in 3, so all groups are searched until 2 gives it up.
            for (auto& entry : mDrawGroups) {
                if (entry.second->mMembers.Remove(actor)) {
                    break;
                }
            }
        }
    }
    for (OZGroupActor* groupActor : mGroupActors.GetItems()) {
        if (groupActor != nullptr && static_cast<OZActor*>(groupActor) == actor) {
            mGroupActors.Remove(groupActor);
            break;
        }
    }
    for (size_t i = 0; i < mOneShotEffects.Size(); ++i) {
        // RemoveFinishedEffects relies on this: an effect that is no longer listed has left the
        // scene and must not be touched.
        if (static_cast<OZActor*>(mOneShotEffects[i]) == actor) {
            mOneShotEffects.Erase(i);
            break;
        }
    }
}

void OZScene::UpdateCameraBehavior()
{
    if (mpCurrentCameraBehavior == nullptr) {
        return;
    }
    CameraBehaviorCall call(*this);
    mpCurrentCameraBehavior->Update();
}

// Has to run before actors with bodies are registered. AddPhysicsBody keeps no list of waiting
// bodies, so those refused earlier are not made when the world appears. A second call changes
// nothing.
void OZScene::CreatePhysicsWorld()
{
    if (mpPhysicsWorld == nullptr) {
        mpPhysicsWorld = std::make_unique<OZPhysicsWorld>();
    }
}

void OZScene::StepPhysics()
{
    if (mpPhysicsWorld != nullptr) {
        mpPhysicsWorld->Step();
    }
}

void OZScene::AddPhysicsBody(OZActor* actor)
{
    OZPhysicsObject* object = actor->GetPhysicsObject();
    if (mpPhysicsWorld == nullptr) {
        // The info key is part of the log key, so the error appears once per kind of actor and not
        // once per actor.
        OZLogOnce(OZLogLevel::Error, "Scene:no physics:" + actor->GetInfoKey(),
                  "Scene: actor %s has a physics body but the scene has no physics world; the body is not made",
                  actor->GetInfoKey().empty() ? "(unnamed)" : actor->GetInfoKey().c_str());
        return;
    }
    // A body that is in a world already stays as it is, so registering twice does not add it
    // twice.
    if (object->GetWorld() != nullptr) {
        return;
    }
    const OZAngle rotation = actor->GetWorldRotation();
    // The angle changes its sign because the physics world turns the other way: an actor at 0.5
    // radians gets a body at -0.5.
    mpPhysicsWorld->AddObject(object, actor->GetWorldPosition(), OZAngle(-rotation.GetRadians(), OZAngle::Radians));
}

// Asks the body for its world instead of using the scene's, so a body that was never made is
// simply passed over.
void OZScene::RemovePhysicsBody(OZActor* actor)
{
    OZPhysicsObject* object = actor->GetPhysicsObject();
    if (object->GetWorld() != nullptr) {
        object->GetWorld()->RemoveObject(object);
    }
}

// Without a physics world nothing is hit, and the two outputs are left as they were.
bool OZScene::RayCast(const OZVector2& from, const OZVector2& to, OZVector2* outPoint, int16_t* outGroup,
                      const OZArray<int16_t>* groups)
{
    return mpPhysicsWorld != nullptr && mpPhysicsWorld->RayCast(from, to, outPoint, outGroup, groups);
}

// Goes from the root to the actors without a group, then to the visible groups. A hidden group
// stands still altogether: neither its members nor its animations advance. Each registry is
// stepped after the actors that play from it.
void OZScene::UpdateActors()
{
    mpRootActor->Update();
    {
        OZWalkList<OZActor>::Walk walk(mUpdateActors);
        const size_t count = mUpdateActors.Size();
        for (size_t i = 0; i < count; ++i) {
            // The root has had its update: once a frame.
            OZActor* actor = mUpdateActors[i];
            if (actor != nullptr && actor != mpRootActor) {
                actor->Update();
            }
        }
    }
    {
        OZWalkList<OZGroupActor>::Walk walk(mGroupActors);
        const size_t count = mGroupActors.Size();
        for (size_t i = 0; i < count; ++i) {
            OZGroupActor* group = mGroupActors[i];
            if (group == nullptr || !group->IsVisible()) {
                continue;
            }
            OZWalkList<OZActor>& members = group->GetMemberUpdateActors();
            {
                OZWalkList<OZActor>::Walk memberWalk(members);
                const size_t memberCount = members.Size();
                for (size_t j = 0; j < memberCount; ++j) {
                    if (OZActor* member = members[j]) {
                        member->Update();
                    }
                }
            }
            UpdateActorAnimations(group->GetAnimationRegistry());
        }
    }
    // Last, so animations act on what the updates left and before ApplyTransforms places the
    // actors.
    UpdateActorAnimations(mpAnimationRegistry.get());
}

// Places the root first and then the others, leaving out the members of hidden groups, which keep
// their last transform.
void OZScene::ApplyTransforms()
{
    // Called before any actor is placed, so changes made here still count in this frame.
    WillApplyTransforms();
    mpRootActor->ApplyTransform(false);
    {
        OZWalkList<OZActor>::Walk walk(mUpdateActors);
        const size_t count = mUpdateActors.Size();
        for (size_t i = 0; i < count; ++i) {
            OZActor* actor = mUpdateActors[i];
            if (actor != nullptr && actor != mpRootActor) {
                actor->ApplyTransform(true);
            }
        }
    }
    {
        OZWalkList<OZGroupActor>::Walk walk(mGroupActors);
        const size_t count = mGroupActors.Size();
        for (size_t i = 0; i < count; ++i) {
            OZGroupActor* group = mGroupActors[i];
            if (group == nullptr || !group->IsVisible()) {
                continue;
            }
            OZWalkList<OZActor>& members = group->GetMemberUpdateActors();
            OZWalkList<OZActor>::Walk memberWalk(members);
            const size_t memberCount = members.Size();
            for (size_t j = 0; j < memberCount; ++j) {
                if (OZActor* member = members[j]) {
                    member->ApplyTransform(true);
                }
            }
        }
    }
    // After the transforms, so that areas are compared where the actors stand in this frame.
    DetectAreaOverlaps();
}

// Tests each active collider against each area collider and tells both sides. If A and B are in
// both lists the pair is met twice, once from either side, so each is told twice in the frame; a
// handler has to expect that.
void OZScene::DetectAreaOverlaps()
{
    OZWalkList<OZICollider>::Walk activeWalk(mActiveColliders);
    OZWalkList<OZICollider>::Walk areaWalk(mAreaColliders);
    // Both counts are fixed here: colliders that a handler adds are first tested in the next
    // frame.
    const size_t activeCount = mActiveColliders.Size();
    const size_t areaCount = mAreaColliders.Size();
    for (size_t i = 0; i < activeCount; ++i) {
        OZICollider* a = mActiveColliders[i];
        if (a == nullptr || !a->IsCollisionEnabled()) {
            continue;
        }
        OZArea* areaA = a->GetArea();
        if (areaA == nullptr) {
            continue;
        }
        // Each handler may remove either side: a collider that left is not told
        // again, nor named to the other.
        for (size_t j = 0; j < areaCount && mActiveColliders[i] == a; ++j) {
            OZICollider* b = mAreaColliders[j];
            // The first collider is asked again for every pair, since an earlier handler may have
            // switched its collisions off.
            if (b == nullptr || b == a || !a->IsCollisionEnabled() || !b->IsCollisionEnabled()) {
                continue;
            }
            OZArea* areaB = b->GetArea();
            // Only colliders of equal category meet. The shapes are compared last, after the
            // cheaper tests.
            if (areaB == nullptr || a->GetCollisionCategory() != b->GetCollisionCategory() ||
                !areaA->Intersects(*areaB)) {
                continue;
            }
            OZCollisionInfo toA;
            toA.mpOther = b;
            a->OnCollision(toA);
            // Telling the first side may have removed either one; the second is told only if both
            // still stand in their slots.
            if (mActiveColliders[i] != a || mAreaColliders[j] != b) {
                continue;
            }
            OZCollisionInfo toB;
            toB.mpOther = a;
            b->OnCollision(toB);
        }
    }
}

void OZScene::UpdateVisibility()
{
    {
        OZWalkList<OZActor>::Walk walk(mVisibilityActors);
        const size_t count = mVisibilityActors.Size();
        for (size_t i = 0; i < count; ++i) {
            if (OZActor* actor = mVisibilityActors[i]) {
                actor->UpdateVisibility();
            }
        }
    }
    for (auto& entry : mDrawGroups) {
        DrawGroup* group = entry.second;
        // The group's draw manager is switched off already, so its members' own visibility does
        // not matter until it is shown again.
        if (!group->mShown) {
            continue;
        }
        OZWalkList<OZActor>::Walk walk(group->mMembers);
        const size_t count = group->mMembers.Size();
        for (size_t i = 0; i < count; ++i) {
            if (OZActor* actor = group->mMembers[i]) {
                actor->UpdateVisibility();
            }
        }
    }
}

// The plain scene knows no saved actors. Null makes ReadJson skip the record; a derived scene
// supplies the actor here.
OZActor* OZScene::CreateSavedActor(int, const OZString&)
{
    return nullptr;
}

// Takes over the new camera and deletes the old one. Null is accepted: picking then finds nothing,
// and IsBoundsVisible lets everything through.
void OZScene::SetCamera(OZCamera* camera)
{
    if (camera == mpCamera) {
        return;
    }
    // The camera actor must not keep the camera that is deleted.
    OZCameraActor* actor = mpCameraActor.Get();
    if (actor != nullptr && actor->GetCamera() != nullptr && static_cast<OZCamera*>(actor->GetCamera()) == mpCamera) {
        actor->SetCamera(nullptr);
    }
    // Nor the camera behaviours, which move the scene's camera: those of the
    // deleted camera move the new one from now on.
    OZArray<OZCameraBehavior*> behaviors;
    mCameraBehaviors.GetValues(behaviors);
    for (size_t i = 0; i < behaviors.Size(); ++i) {
        if (behaviors[i] != nullptr && behaviors[i]->GetCamera() == mpCamera) {
            behaviors[i]->SetCamera(camera);
        }
    }
    delete mpCamera;
    mpCamera = camera;
}

// Expects a behaviour that is no longer in mCameraBehaviors, otherwise it would be deleted twice.
// While CameraBehaviorCall counts a running call the behaviour is kept, as the call may be its
// own.
void OZScene::RetireCameraBehavior(OZCameraBehavior* behavior)
{
    if (mCameraBehaviorCalls > 0) {
        mRetiredCameraBehaviors.Append(behavior);
    } else {
        delete behavior;
    }
}

// The scene takes over the behaviour, and one already filed under the key is retired.
void OZScene::AddCameraBehavior(OZCameraBehavior* behavior, const OZHashKey& key)
{
    if (behavior == nullptr) {
        return;
    }
    OZCameraBehavior* replaced = mCameraBehaviors.Remove(key);
    // Adding the same object again under its key must not delete it.
    if (replaced != nullptr && replaced != behavior) {
        if (replaced == mpCurrentCameraBehavior) {
            // Cleared before End, so the scene no longer offers the behaviour that is leaving. The
            // replacement does not take its place by itself: none is current until
            // SetCameraBehavior is called.
            mpCurrentCameraBehavior = nullptr;
            replaced->End();
        }
        RetireCameraBehavior(replaced);
    }
    // SetCameraBehavior compares this key to tell whether the behaviour is current already.
    behavior->SetKey(key);
    mCameraBehaviors.Set(key, behavior);
}

OZCameraBehavior* OZScene::GetCameraBehavior(const OZHashKey& key) const
{
    return mCameraBehaviors.Get(key, nullptr);
}

// Asking for the current behaviour again does not restart it. With an unknown key the current one
// ends and none follows.
void OZScene::SetCameraBehavior(const OZHashKey& key)
{
    if (mpCurrentCameraBehavior != nullptr && mpCurrentCameraBehavior->GetKey() == key) {
        return;
    }
    if (mpCurrentCameraBehavior != nullptr) {
        mpCurrentCameraBehavior->End();
    }
    mpCurrentCameraBehavior = GetCameraBehavior(key);
    if (mpCurrentCameraBehavior != nullptr) {
        mpCurrentCameraBehavior->Begin();
    }
}

void OZScene::ClearCameraBehavior()
{
    OZCameraBehavior* behavior = mpCurrentCameraBehavior;
    // Cleared before End, so a second ClearCameraBehavior from inside it does nothing.
    mpCurrentCameraBehavior = nullptr;
    if (behavior != nullptr) {
        behavior->End();
    }
}

// Takes over the new root and deletes the old one. This is refused while the scene is active
// because its lists still point into the old tree; a refused root stays with the caller.
void OZScene::SetRootActor(OZActor* root)
{
    if (root == nullptr || root == mpRootActor) {
        return;
    }
    if (mActive) {
        OZLogWarning("Scene: the root of an active scene is not replaced");
        return;
    }
    delete mpRootActor;
    mpRootActor = root;
}

// Expects the full path as RegisterActorName builds it. An actor queued for deletion is no longer
// found, although it is still in the tree.
OZActor* OZScene::FindActorByPath(const OZString& path) const
{
    return mActorsByPath.Get(path, nullptr);
}

// Makes a group the first time its index is asked for. Only -1 gives null, so callers that have
// ruled it out use the result untested.
OZScene::DrawGroup* OZScene::GetDrawGroup(int index)
{
    if (index == -1) {
        return nullptr;
    }
    if (DrawGroup* group = mDrawGroups.Get(index, nullptr)) {
        return group;
    }
    DrawGroup* group = new DrawGroup();
    group->mpDrawMgr = mpDrawMgr->CreateChildDrawMgr(0.0f);
    mDrawGroups.Set(index, group);
    return group;
}

// Ignored for -1. The new bounds count from the next UpdateDrawGroupVisibility.
void OZScene::SetDrawGroupBounds(int index, const OZRect& bounds)
{
    if (DrawGroup* group = GetDrawGroup(index)) {
        group->mBounds = bounds;
    }
}

OZDrawMgr* OZScene::GetDrawMgr(int index)
{
    // Must come before the lookup, since GetDrawGroup returns null for -1.
    if (index == -1) {
        return mpDrawMgr;
    }
    return GetDrawGroup(index)->mpDrawMgr;
}

// Only looks and makes no group. An index without a group counts as hidden, and so does -1, which
// OnActorAdded therefore tests for itself.
bool OZScene::IsDrawGroupShown(int index) const
{
    const DrawGroup* group = mDrawGroups.Get(index, nullptr);
    return group != nullptr && group->mShown;
}

void OZScene::UpdateDrawGroupVisibility()
{
    for (auto& entry : mDrawGroups) {
        DrawGroup* group = entry.second;
        const OZRect& r = group->mBounds;
        // Position and size become two corners in the plane z = 0: a rect at (100, 50) sized 200
        // by 80 gives a box from (100, 50) to (300, 130).
        const OZBoxVolume box(OZVector3(r.x, r.y, 0.0f), OZVector3(r.x + r.width, r.y + r.height, 0.0f));
        group->mShown = mpCamera == nullptr || mpCamera->IsBoxVisible(box);
        group->mpDrawMgr->SetVisible(group->mShown);
    }
}

// The actor stays in the tree and the lists until DeleteQueuedActors runs. Its path is freed at
// once, so a successor can take it.
void OZScene::QueueActorDeletion(OZActor* actor)
{
    if (actor == nullptr) {
        return;
    }
    if (!actor->GetKeyPath().empty()) {
        mActorsByPath.Remove(actor->GetKeyPath());
    }
    mDeletionQueue.Append(actor);
}

// Runs until the queue is empty, so actors queued by the destructors are deleted in the same call.
void OZScene::DeleteQueuedActors()
{
    while (!mDeletionQueue.IsEmpty()) {
        OZActor* actor = mDeletionQueue.Back();
        // Taken off before the actor leaves the scene, since OnActorRemoved writes to the queue.
        // With a child and then its parent queued, the parent goes first and its leaving empties
        // the child's entry.
        mDeletionQueue.PopBack();
        // The root is deleted only by SetRootActor and the destructor.
        if (actor == nullptr || actor == mpRootActor) {
            continue;
        }
        if (actor->GetParent() != nullptr) {
            actor->GetParent()->RemoveChild(actor);
        }
        delete actor;
    }
}

// Once scheduled, the callback and its data belong to the scene. It needs an owner to be called:
// an entry whose owner is null, gone or destroyed when the time comes is deleted without a call.
void OZScene::ScheduleCallback(OZActor* owner, OZCallback* callback, OZCallbackData* data, float delay)
{
    if (callback == nullptr) {
        return;
    }
    if (mEnding) {
        OZLogWarning("Scene is ending: a timed callback of actor %s is not scheduled (it stays with the caller)",
                     owner != nullptr ? owner->GetInfoKey().c_str() : "(none)");
        return;
    }
    mTimedCallbacks.Append(new TimedCallbackData(owner, callback, data, delay == 0.0f ? kShortestDelay : delay));
}

// Deletes the callback along with its entry, so the caller's pointer is dead afterwards. It
// returns right after the removal and does not go on over the changed list.
void OZScene::CancelCallback(OZCallback* callback)
{
    if (callback == nullptr) {
        return;
    }
    for (TimedCallbackData* entry : mTimedCallbacks.GetItems()) {
        if (entry != nullptr && entry->mpCallback.get() == callback) {
            mTimedCallbacks.Remove(entry);
            delete entry;
            return;
        }
    }
}

// Counts down by gameplay time. A delay of 0.05 with steps of 0.02 goes to 0.03, 0.01 and -0.01,
// so it fires in the third frame.
void OZScene::FireTimedCallbacks()
{
    const float dt = GameplayDelta();
    OZWalkList<TimedCallbackData>::Walk walk(mTimedCallbacks);
    // Last to first over the entries there at the start; those scheduled
    // meanwhile wait for the next frame.
    for (size_t i = mTimedCallbacks.Size(); i-- > 0;) {
        TimedCallbackData* entry = mTimedCallbacks[i];
        // Cancelled by a callback earlier in this pass.
        if (entry == nullptr) {
            continue;
        }
        entry->mDelay -= dt;
        if (entry->mDelay > 0.0f) {
            continue;
        }
        // Detached before the call: a cancel from inside it finds nothing, and
        // the entry is deleted only once the call has returned.
        mTimedCallbacks.Remove(entry);
        OZActor* actor = entry->mActor.Get();
        // A destroyed actor that still waits for deletion counts as gone.
        if (actor != nullptr && !actor->IsDestroyed()) {
            entry->mpCallback->Invoke(entry->mpData.get());
        }
        delete entry;
    }
}

// Null unless the class is tracked and the scene has been activated. The list belongs to the scene
// and is deleted by Deactivate.
OZArray<OZActor*>* OZScene::GetActorsOfClass(const OZHashKey& classKey) const
{
    return mActorsByClass.Get(classKey, nullptr);
}

void OZScene::AddActiveCollider(OZICollider* collider)
{
    if (collider != nullptr) {
        mActiveColliders.Append(collider);
    }
}

// Takes out one entry: a collider that was added twice stays active until it is removed twice.
void OZScene::RemoveActiveCollider(OZICollider* collider)
{
    mActiveColliders.Remove(collider);
}

bool OZScene::HasActiveCollider(OZICollider* collider) const
{
    return mActiveColliders.Contains(collider);
}

// RegisterActorName files an actor that has its area by then; this is for one that gets it later.
void OZScene::AddAreaCollider(OZActor* actor)
{
    if (actor != nullptr) {
        mAreaColliders.Append(actor);
    }
}

void OZScene::AddAreaActor(OZActor* actor)
{
    if (actor != nullptr) {
        mAreaActors.Append(actor);
    }
}

// Appends to the list without clearing it. The given area is itself skipped, so FindActorsTouching
// does not report the actor it asks for.
void OZScene::CollectOverlappingActors(OZArea* area, OZArray<OZActor*>* out)
{
    if (area == nullptr || out == nullptr) {
        return;
    }
    for (OZActor* actor : mAreaActors.GetItems()) {
        if (actor == nullptr) {
            continue;
        }
        OZArea* overlap = actor->GetOverlapArea();
        if (overlap != nullptr && overlap != area && overlap->Intersects(*area)) {
            out->Append(actor);
        }
    }
}

// The class filter goes over the whole list, including what the caller had in it before.
void OZScene::FindActorsInArea(OZArea* area, OZArray<OZActor*>* out, const OZString& className)
{
    if (out == nullptr) {
        return;
    }
    CollectOverlappingActors(area, out);
    const OZHashKey classKey(className);
    // Entries to keep are moved forward in place; this index never passes the reading one. From A,
    // B, C with B of another class, A and C remain and the list shrinks to 2.
    size_t kept = 0;
    for (size_t i = 0; i < out->Size(); ++i) {
        OZActor* actor = (*out)[i];
        if (actor != nullptr && actor->IsKindOf(classKey, true)) {
            (*out)[kept++] = actor;
        }
    }
    out->Resize(kept);
}

void OZScene::FindActorsTouching(OZActor* actor, OZArray<OZActor*>* out, const OZString& className)
{
    if (actor == nullptr || actor->GetOverlapArea() == nullptr) {
        return;
    }
    FindActorsInArea(actor->GetOverlapArea(), out, className);
}

// The actor belongs to the scene and is deleted in a later Update once its effect has stopped, so
// the returned pointer is not for keeping.
OZParticleEffectActor* OZScene::SpawnParticleEffect(const OZString& effectName, const OZVector3& position,
                                                    const OZAngle& rotation, bool relative, float depth)
{
    OZParticleEffectActor* actor = new OZParticleEffectActor(effectName);
    // Set up before it joins, because registration applies its transform.
    actor->SetDepth(depth);
    actor->SetPosition3D(position);
    actor->SetRotation(rotation);
    actor->SetRelative(relative);
    actor->StartAtTime(0.0f);
    AddActor(actor);
    // After AddActor, since only an effect that is in this scene is accepted.
    AddOneShotEffect(actor);
    return actor;
}

void OZScene::AddOneShotEffect(OZParticleEffectActor* effectActor)
{
    if (effectActor != nullptr && effectActor->GetScene() == this) {
        mOneShotEffects.Append(effectActor);
    }
}

// An actor whose effect is missing does not count as stopped and so stays in the scene.
bool OZScene::IsOneShotEffectStopped(OZParticleEffectActor* effectActor)
{
    return effectActor != nullptr && effectActor->GetEffect() != nullptr && effectActor->GetEffect()->IsStopped();
}

void OZScene::RemoveFinishedEffects()
{
    // Collected first and deleted in a second loop, because each deletion changes mOneShotEffects.
    OZArray<OZParticleEffectActor*> finished;
    const OZArray<OZParticleEffectActor*> effects = mOneShotEffects;
    for (OZParticleEffectActor* actor : effects) {
        if (mOneShotEffects.Contains(actor) && IsOneShotEffectStopped(actor)) {
            finished.Append(actor);
        }
    }
    for (OZParticleEffectActor* actor : finished) {
        // Leaving the scene takes it off the list; deleting an actor that
        // another's departure deleted already is avoided by that check.
        if (!mOneShotEffects.Contains(actor)) {
            continue;
        }
        mOneShotEffects.Remove(actor);
        RemoveActor(actor);
        delete actor;
    }
}

// Actor animations.
//
// A registry is stepped over a snapshot of its animations. Whatever takes an
// animation out of a registry while any registry is being stepped (a callback
// stopping it, playing another under its key, its actor leaving the scene, the
// registry's owner going) only retires it: it is marked, does nothing more, and
// is deleted when the outermost stepping ends. So no animation is deleted while
// its own update, or the walk over it, is still running.

namespace {

/// One stepping of a registry in progress, innermost first.
struct AnimationWalk {
    // DeleteActorAnimations compares this to find the walks that must not touch their registry
    // again.
    const OZScene::ActorAnimationRegistry* mpRegistry = nullptr;
    /// The registry was emptied (its owner is going) during the walk.
    bool mRegistryDeleted = false;
    // A callback may start another stepping, so the walks form a chain through the call stack.
    AnimationWalk* mpOuter = nullptr;
    /// Retired while this walk was the outermost one.
    OZArray<OZActorAnimation*> mRetired;
};

/// Main thread only, like every scene.
AnimationWalk* gpAnimationWalk = nullptr;

/// The filing count of the actor animations (OZActorAnimation::mFiledOrder).
uint64_t gAnimationsFiled = 0;

/// Deletes a retired animation now, or when the outermost walk ends.
void DisposeActorAnimation(OZActorAnimation* animation)
{
    if (gpAnimationWalk == nullptr) {
        delete animation;
        return;
    }
    // An inner walk ends while the outer ones still hold pointers in their snapshots, so only the
    // outermost may delete.
    AnimationWalk* outermost = gpAnimationWalk;
    while (outermost->mpOuter != nullptr) {
        outermost = outermost->mpOuter;
    }
    // An animation can be retired, played again and retired once more during one walk; a second
    // entry would delete it twice.
    if (!outermost->mRetired.Contains(animation)) {
        outermost->mRetired.Append(animation);
    }
}

} // namespace

void OZScene::UpdateActorAnimations(ActorAnimationRegistry* registry)
{
    if (registry == nullptr || registry->IsEmpty()) {
        return;
    }
    const float dt = GameplayDelta();
    OZArray<OZActorAnimation*> animations;
    for (const auto& actorEntry : *registry) {
        for (const auto& entry : *actorEntry.second) {
            animations.Append(entry.second);
        }
    }
    // The registry is keyed by the actors' addresses, which differ from run to
    // run: the animations (and what their ends do) go in the order they were
    // filed, so that every run of the same play goes alike.
    std::sort(animations.begin(), animations.end(),
              [](const OZActorAnimation* a, const OZActorAnimation* b) { return a->mFiledOrder < b->mFiledOrder; });

    AnimationWalk walk;
    walk.mpRegistry = registry;
    walk.mpOuter = gpAnimationWalk;
    gpAnimationWalk = &walk;
    for (OZActorAnimation* animation : animations) {
        // Retired by an earlier animation's callback in this walk. The object is still there, so
        // the flag can be read.
        if (animation->mRetired) {
            continue;
        }
        if (animation->mPlaying && !animation->IsFinished()) {
            // A result of 0 or more is the time left over past the end. A looping animation of 1.0
            // seconds that stands at 0.95 and gets 0.1 returns 0.05; it is reset and moved on by
            // that, so the loop loses no time. It restarts at most once per step.
            const float overshoot = animation->Update(dt);
            if (!animation->mRetired && animation->mLooping && overshoot >= 0.0f) {
                animation->Reset();
                animation->Update(overshoot);
            }
        }
    }
    // Restored before the clean-up, so that DisposeActorAnimation deletes at once when no outer
    // walk remains.
    gpAnimationWalk = walk.mpOuter;

    // If the owner emptied the registry, its animations are retired already and the registry may
    // be freed.
    if (!walk.mRegistryDeleted) {
        for (OZActorAnimation* animation : animations) {
            // Asked again after the walk: a completion callback may have played
            // the same animation anew, or filed it elsewhere.
            if (!animation->mRetired && animation->mpRegistry == registry &&
                (animation->IsFinished() || animation->GetActor() == nullptr)) {
                animation->Unfile();
                animation->Retire();
                DisposeActorAnimation(animation);
            }
        }
    }
    // Only the outermost walk holds retired animations.
    for (OZActorAnimation* animation : walk.mRetired) {
        // One played again after it was retired is filed and lives on.
        if (animation->mRetired) {
            delete animation;
        }
    }
}

void OZScene::RemoveActorAnimations(ActorAnimationRegistry* registry, OZActor* actor)
{
    if (registry == nullptr) {
        return;
    }
    // The table leaves the registry first, so a lookup during the retiring finds nothing of this
    // actor.
    OZDictionary<OZHashKey, OZActorAnimation*>* table = registry->Remove(actor);
    if (table == nullptr) {
        return;
    }
    for (auto& entry : *table) {
        entry.second->Retire();
        DisposeActorAnimation(entry.second);
    }
    delete table;
}

void OZScene::DeleteActorAnimations(ActorAnimationRegistry* registry)
{
    if (registry == nullptr) {
        return;
    }
    for (AnimationWalk* walk = gpAnimationWalk; walk != nullptr; walk = walk->mpOuter) {
        if (walk->mpRegistry == registry) {
            walk->mRegistryDeleted = true;
        }
    }
    // Starts from the first entry each time, because the call removes it. The registry itself is
    // left to its owner.
    while (!registry->IsEmpty()) {
        RemoveActorAnimations(registry, registry->begin()->first);
    }
}

// The registry takes over the animation, whatever happens: without an actor or registry it is
// deleted, so the caller cannot count on the pointer afterwards.
void OZScene::FileActorAnimation(ActorAnimationRegistry* registry, OZActor* actor, const OZHashKey& key,
                                 OZActorAnimation* animation)
{
    if (animation == nullptr) {
        return;
    }
    // One filed already moves.
    animation->Unfile();
    if (registry == nullptr || actor == nullptr) {
        OZLogWarning("Actor animation %s: its actor is in no scene; the animation is deleted", key.GetName().c_str());
        animation->Retire();
        DisposeActorAnimation(animation);
        return;
    }
    // A reference to the slot, which is created as null for an actor's first animation, so the
    // assignment below fills the registry.
    OZDictionary<OZHashKey, OZActorAnimation*>*& table = (*registry)[actor];
    if (table == nullptr) {
        table = new OZDictionary<OZHashKey, OZActorAnimation*>();
    }
    OZActorAnimation* old = table->Get(key, nullptr);
    table->Set(key, animation);
    animation->mKey = key;
    animation->mpTarget = actor;
    animation->mpRegistry = registry;
    animation->mpFiledActor = actor;
    // An animation that is played again gets a new number and is stepped after those filed before
    // it.
    animation->mFiledOrder = ++gAnimationsFiled;
    // Saves an animation that was retired during the current walk and is now played again; the
    // walk deletes only those still marked.
    animation->mRetired = false;
    animation->mPlaying = true;
    // A finished animation starts over, while an unfinished one goes on from where it stood.
    if (animation->IsFinished()) {
        animation->Reset();
    }
    if (old != nullptr && old != animation) {
        old->Retire();
        DisposeActorAnimation(old);
    }
}

// Returns whether there was an animation to stop. Taken out of the registry first, it can no
// longer be found when it is retired.
bool OZScene::UnfileActorAnimation(ActorAnimationRegistry* registry, OZActor* actor, const OZHashKey& key)
{
    OZActorAnimation* animation = FindActorAnimation(registry, actor, key);
    if (animation == nullptr) {
        return false;
    }
    animation->Unfile();
    animation->Retire();
    DisposeActorAnimation(animation);
    return true;
}

// Only looks: unlike FileActorAnimation it makes no table for an actor that has none.
OZActorAnimation* OZScene::FindActorAnimation(const ActorAnimationRegistry* registry, OZActor* actor,
                                              const OZHashKey& key)
{
    const OZDictionary<OZHashKey, OZActorAnimation*>* table =
        registry != nullptr ? registry->Get(actor, nullptr) : nullptr;
    return table != nullptr ? table->Get(key, nullptr) : nullptr;
}

// Turns the screen point into a world point or a ray, as the pick mode asks, and lets a chooser
// search the tree. Without a camera there is nothing to convert with, so nothing is picked.
OZActor* OZScene::PickActor(const OZVector2& screenPoint)
{
    if (mpCamera == nullptr) {
        return nullptr;
    }
    switch (mPickMode) {
    case PickClosest2D: {
        OZActorTouchChooserClosest2D chooser(mpCamera->ScreenToWorld(OZVector3(screenPoint, 0.0f)).XY());
        return mpRootActor->FindActor(&chooser);
    }
    case PickFarthest2D: {
        OZActorTouchChooserFarthest2D chooser(mpCamera->ScreenToWorld(OZVector3(screenPoint, 0.0f)).XY());
        return mpRootActor->FindActor(&chooser);
    }
    case PickClosest3D:
    case PickFarthest3D: {
        OZRay ray = mpCamera->GetPickRay(screenPoint);
        // The farthest hit is the closest one seen from the other end. With hits at 10 and 50
        // along the ray, the reversed ray starts at 1000 and meets them at 990 and 950, so the one
        // at 50 wins. This holds for a direction of length 1 and hits within 1000 units.
        if (mPickMode == PickFarthest3D) {
            ray.mOrigin = ray.mOrigin + ray.mDirection * 1000.0f;
            ray.mDirection = -ray.mDirection;
        }
        OZActorTouchChooserClosest3D chooser(ray);
        OZActor* actor = mpRootActor->FindActor(&chooser);
        // Written in the 3D modes only; after a 2D pick it still holds the earlier point.
        mLastPickPoint = chooser.GetHitPoint();
        return actor;
    }
    default:
        return nullptr;
    }
}

// Save records and scene infos.

namespace {

// Part of the save format: changing either name makes existing saves unreadable.
const char* const kActorsKey = "Actors";
const char* const kActorKeyPrefix = "Actor";

// A static inside a function is built on first use, so the name can be set even while other
// globals are still being constructed.
OZString& SceneActorClassName()
{
    static OZString name("OZSceneActor");
    return name;
}

OZString& SceneClassName()
{
    static OZString name("OZScene");
    return name;
}

// Index 3 gives "Actor3". A digit always follows the prefix, so no name can clash with "Actors".
std::string ActorMemberName(size_t index)
{
    return kActorKeyPrefix + std::to_string(index);
}

} // namespace

// Shared by all scenes, not kept for each one.
void OZScene::SetSceneActorClassName(const OZHashKey& classKey)
{
    SceneActorClassName() = classKey.GetName();
}

// The reference shows later changes of the name too.
const OZString& OZScene::GetSceneActorClassName()
{
    return SceneActorClassName();
}

void OZScene::SetSceneClassName(const OZHashKey& classKey)
{
    SceneClassName() = classKey.GetName();
}

const OZString& OZScene::GetSceneClassName()
{
    return SceneClassName();
}

// Saves the root's direct children that carry the saved flag and have an info. Each gets a short
// record in "Actors" and a member of its own with the same index. If the second of three children
// is not saved, the first becomes Actor0 and the third Actor1.
void OZScene::WriteJson(Json::Value& json)
{
    // Members can be set by name only on an object or null, so any other value is replaced;
    // members already in an object stay.
    if (!json.isObject()) {
        json = Json::Value(Json::objectValue);
    }
    Json::Value records(Json::arrayValue);
    // A snapshot: an actor's WriteJson may add or remove root children.
    const OZArray<OZActor*> children = mpRootActor->GetChildren();
    for (OZActor* child : children) {
        if (child == nullptr || !child->TestFlag(OZActor::SavedFlag) || child->GetInfo() == nullptr) {
            continue;
        }
        // Taken before the child writes itself, so what its WriteJson changes does not show in the
        // record.
        const OZActorSaveData record(child->GetSaveType(), child->GetInfo()->GetName(), child->GetSavePosition());
        Json::Value own(Json::objectValue);
        child->WriteJson(own);
        // The size before the append is the index this record is about to get.
        json[ActorMemberName(records.size())] = own;
        Json::Value entry;
        record.WriteJson(entry);
        records.append(entry);
    }
    json[kActorsKey] = records;
}

// Reads what WriteJson wrote. Faulty or unknown records cost only their own actor where they can
// be told apart, and the rest are still read.
void OZScene::ReadJson(const Json::Value& json)
{
    if (!json.isObject()) {
        // Null means that nothing was saved and is passed over silently.
        if (!json.isNull()) {
            OZLogError("Scene save: not an object; no actor is read");
        }
        return;
    }
    // Unlike operator[], find gives null for a missing member, so absence can be told from an
    // empty value.
    const Json::Value* records = json.find(kActorsKey, kActorsKey + std::char_traits<char>::length(kActorsKey));
    if (records == nullptr || records->isNull()) {
        return;
    }
    if (!records->isArray()) {
        OZLogError("Scene save: \"Actors\" is not an array; no actor is read");
        return;
    }
    for (Json::ArrayIndex i = 0; i < records->size(); ++i) {
        OZActorSaveData record;
        record.ReadJson((*records)[i]);
        OZActor* actor = CreateSavedActor(record.mType, record.mInfoKey);
        if (actor == nullptr) {
            continue;
        }
        // Before the actor's own data, so that its ReadJson can still change the position.
        actor->SetPosition3D(record.mPosition);
        // Uses the record's index, which also counts skipped records, so the names keep matching.
        const std::string member = ActorMemberName(i);
        const Json::Value* own = json.find(member.data(), member.data() + member.size());
        if (own != nullptr) {
            try {
                actor->ReadJson(*own);
            } catch (const std::exception& error) {
                OZLogError("Scene save: the actor of \"%s\" could not read its record (%s); it is left out",
                           record.mInfoKey.c_str(), error.what());
                // Not in the tree yet, so it can be deleted without being detached.
                delete actor;
                continue;
            }
        }
        // Added only once it is filled, so that registration sees the restored state.
        AddActor(actor);
    }
}

void OZScene::DumpDrawGroups() const
{
    OZLogInfo("Scene: %u draw groups", static_cast<unsigned>(mDrawGroups.Size()));
    for (const auto& entry : mDrawGroups) {
        const DrawGroup* group = entry.second;
        OZLogInfo("  group %d: (%.1f, %.1f, %.1f, %.1f) %s, %u members", entry.first, group->mBounds.x,
                  group->mBounds.y, group->mBounds.width, group->mBounds.height, group->mShown ? "shown" : "hidden",
                  static_cast<unsigned>(group->mMembers.GetItems().Size()));
    }
}

// Counts the whole tree, root included, whether or not the actors are registered. It keeps its own
// stack of pending actors, so a deep tree does not deepen the call stack.
void OZScene::DumpActorStats() const
{
    std::map<std::string, int> byClass;
    std::map<std::string, int> byInfo;
    std::vector<const OZActor*> pending;
    if (mpRootActor != nullptr) {
        pending.push_back(mpRootActor);
    }
    while (!pending.empty()) {
        const OZActor* actor = pending.back();
        pending.pop_back();
        ++byClass[actor->GetClassKey().GetName()];
        ++byInfo[actor->GetInfoKey()];
        for (const OZActor* child : actor->GetChildren()) {
            pending.push_back(child);
        }
    }
    auto report = [](const char* what, const std::map<std::string, int>& counts) {
        std::vector<std::pair<std::string, int>> sorted(counts.begin(), counts.end());
        // The map delivers names in alphabetical order and a stable sort keeps it among equal
        // counts: a 2, b 5, c 2 is logged as b, a, c.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        OZLogInfo("Scene: actors by %s", what);
        for (const auto& entry : sorted) {
            OZLogInfo("  %5d %s", entry.second, entry.first.empty() ? "(none)" : entry.first.c_str());
        }
    };
    report("class", byClass);
    report("info key", byInfo);
}
