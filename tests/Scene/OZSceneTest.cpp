/*
 * Drives scenes frame by frame with actors that log their calls, then compares the log, the
 * actors' counters and the scene's lists with exact expectations. A typical test builds actors,
 * adds them, calls Activate, clears the log and runs a frame through the fixture's environment.
 * Hooks set on the actors run inside the scene's own passes, which is how a test moves, adds or
 * removes actors halfway through a frame. Actors are allocated raw: those still in the tree go
 * with the scene, while those taken out with RemoveActor are deleted by the test.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZNames.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZCameraActor.h"
#include "Code/Scene/OZCameraBehavior.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSceneActor.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

// The scene's registration, lists and frame: key paths, activation and
// deactivation, the order of one frame, draw groups, deletion, and actors
// added or removed from inside the calls the frame makes.

using oztest::CallLog;
using oztest::LogActor;

namespace {

/// A scene that notes the frame steps it can see from inside.
class RecordingScene : public OZScene {
public:
    explicit RecordingScene(CallLog* log) : mpLog(log) {}
    void StepPhysics() override
    {
        mpLog->push_back("physics");
        // The base step still runs, so the log entry marks the real step and does not replace it.
        OZScene::StepPhysics();
    }
    void WillApplyTransforms() override { mpLog->push_back("transforms"); }
    void DetectAreaOverlaps() override
    {
        mpLog->push_back("overlaps");
        OZScene::DetectAreaOverlaps();
    }
    CallLog* mpLog;
};

// Stands in for a real camera behavior: Update only logs and does not call the base, so the entry
// shows at which point of the frame the scene runs its current behavior.
class NoteCamera : public OZCameraBehavior {
public:
    explicit NoteCamera(CallLog* log) : OZCameraBehavior(nullptr, OZHashKey::Null), mpLog(log) {}
    void Update() override { mpLog->push_back("camera"); }
    CallLog* mpLog;
};

// Receiver for a scheduled callback. The callback is bound to a pointer to this object, so the
// object has to live until the callback has run.
struct Note {
    void On(const OZCallbackData*) { mpLog->push_back("callback"); }
    CallLog* mpLog;
};

// Every test makes its scene as a local, so the scene and its actors are gone before mLog is. This
// matters because the destructor of LogActor writes to the log.
class OZSceneTest : public ::testing::Test {
protected:
    // With logs false the actor's calls are no longer written, but the counters still count and
    // the destructor still writes its "delete" entry, since that one depends on the log pointer
    // alone.
    LogActor* Make(const std::string& name, bool logs = true)
    {
        LogActor* actor = new LogActor(&mLog, name);
        actor->mLogCalls = logs;
        return actor;
    }

    oztest::SceneEnv mEnv;
    CallLog mLog;
};

TEST_F(OZSceneTest, OneFrameRunsItsStepsInOrder)
{
    RecordingScene scene(&mLog);
    LogActor* mover = Make("mover");
    mover->SetBounds(OZVector2(10.0f, 10.0f), OZVector2());
    // Starts out of view, so that the move to (100, 100) in the update is a change of visibility
    // and gives the last entry of the frame.
    mover->SetPosition(OZVector2(-1000.0f, 0.0f));
    mover->mOnUpdate = [](LogActor& self) { self.SetPosition(OZVector2(100.0f, 100.0f)); };
    scene.AddActor(mover);
    OZGroupActor* group = new OZGroupActor();
    group->SetGroupBounds(OZRect(0.0f, 0.0f, 100.0f, 100.0f));
    group->SetStatic(true);
    LogActor* member = Make("member");
    // Moving in the update leaves the transform dirty, to be applied later in the same frame.
    member->mOnUpdate = [](LogActor& self) { self.Translate(OZVector2(1.0f, 0.0f)); };
    group->AddChild(member);
    scene.AddActor(group);
    LogActor* doomed = Make("doomed");
    scene.AddActor(doomed);
    scene.AddCameraBehavior(new NoteCamera(&mLog), "Cam");
    scene.SetCameraBehavior("Cam");
    scene.Activate();
    Note note{&mLog};
    // A delay of zero makes the callback due in the very next frame, where it comes before
    // physics.
    scene.ScheduleCallback(mover, OZMakeCallback(&note, &Note::On), nullptr, 0.0f);
    // Destroy does not delete at once: the actor still gets its update in the coming frame and is
    // deleted after the updates, before the camera runs.
    doomed->Destroy();
    mLog.clear();

    mEnv.Frame(scene);
    // The group was added before doomed, yet its member is updated after doomed: members of a
    // static group follow the actors on the update list. Visibility comes last, so it sees the
    // positions set by this frame's transforms.
    EXPECT_EQ(mLog, (CallLog{"callback", "entered view member", "physics", "update mover", "update doomed",
                             "update member", "delete doomed", "camera", "transforms", "transform mover",
                             "transform member", "overlaps", "visible mover"}));
}

TEST_F(OZSceneTest, ActorsAddedBeforeActivationAreRegisteredByItAndLaterOnesAtOnce)
{
    OZScene scene;
    LogActor* early = Make("early", false);
    scene.AddActor(early);
    // Adding to an inactive scene only places the actor in the tree; the scene pointer and the
    // lists are filled by Activate.
    EXPECT_EQ(early->GetScene(), nullptr);
    EXPECT_TRUE(scene.GetUpdateActors().IsEmpty());
    scene.Activate();
    EXPECT_EQ(early->GetScene(), &scene);
    EXPECT_TRUE(scene.IsActive());
    ASSERT_NE(scene.GetCamera(), nullptr);
    ASSERT_NE(scene.GetCameraActor(), nullptr);
    EXPECT_EQ(scene.GetCameraActor()->GetParent(), scene.GetRootActor());

    LogActor* parent = Make("parent", false);
    LogActor* child = Make("child", false);
    parent->AddChild(child);
    // The parent joins through an actor that is already registered, so the whole subtree is
    // registered at once, the child included.
    early->AddChild(parent);
    EXPECT_EQ(child->GetScene(), &scene);
    // Children register before their parents.
    const OZArray<OZActor*>& list = scene.GetUpdateActors();
    EXPECT_LT(list.IndexOf(child), list.IndexOf(parent));
    EXPECT_TRUE(list.Contains(scene.GetRootActor()));
}

TEST_F(OZSceneTest, TheRootIsUpdatedOnceAFrame)
{
    OZScene scene;
    LogActor* root = Make("root", false);
    scene.SetRootActor(root);
    scene.Activate();
    mEnv.Frame(scene);
    mEnv.Frame(scene);
    // The root is itself on the update list. If the frame also reached it another way, two frames
    // would give 4 here.
    EXPECT_EQ(root->mUpdates, 2);
}

TEST_F(OZSceneTest, KeyPathsJoinTheAncestorsBelowTheRoot)
{
    OZScene scene;
    scene.GetRootActor()->SetInfoKey("Root");
    OZActor* a = new OZActor();
    a->SetInfoKey("A");
    OZActor* b = new OZActor();
    b->SetInfoKey("B");
    a->AddChild(b);
    // An actor without a key still takes up a place in the path of its children: its part is
    // empty, which gives "/B".
    OZActor* blank = new OZActor();
    OZActor* underBlank = new OZActor();
    underBlank->SetInfoKey("B");
    blank->AddChild(underBlank);
    OZActor* keyless = new OZActor();
    scene.AddActor(a);
    scene.AddActor(blank);
    scene.AddActor(keyless);
    scene.Activate();

    struct Case {
        const char* path;
        OZActor* actor;
    };
    // Lookups need the full path from below the root, so "B" alone fails though two actors have
    // that key. The root's key is not part of any path, and the empty path finds nothing even
    // though keyless is registered.
    const Case cases[] = {{"A", a}, {"A/B", b}, {"/B", underBlank}, {"", nullptr}, {"Root", nullptr}, {"B", nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(scene.FindActorByPath(c.path), c.actor) << c.path;
    }
    EXPECT_EQ(b->GetKeyPath(), "A/B");
    EXPECT_TRUE(keyless->GetKeyPath().empty());
    EXPECT_TRUE(scene.GetRootActor()->GetKeyPath().empty());

    // The one registered last is found; unregistering either drops the path.
    OZActor* twin = new OZActor();
    twin->SetInfoKey("A");
    scene.AddActor(twin);
    EXPECT_EQ(scene.FindActorByPath("A"), twin);
    scene.RemoveActor(a);
    EXPECT_EQ(scene.FindActorByPath("A"), nullptr);
    EXPECT_TRUE(a->GetKeyPath().empty());
    // Removing an actor unregisters its descendants too, so b's path goes with it.
    EXPECT_EQ(scene.FindActorByPath("A/B"), nullptr);
    delete a;

    // A destroyed actor cannot be found any more.
    underBlank->Destroy();
    // No frame has run since Destroy, so the path is dropped by the call itself and not by the
    // later deletion.
    EXPECT_EQ(scene.FindActorByPath("/B"), nullptr);
}

TEST_F(OZSceneTest, StaticActorsStayOffTheUpdateListAlsoUnderAMovingParent)
{
    OZScene scene;
    LogActor* parent = Make("parent", false);
    LogActor* still = Make("still", false);
    still->SetStatic(true);
    parent->AddChild(still);
    scene.AddActor(parent);
    scene.Activate();
    // The parent moves in each of the three frames, so a static child gets no update even when its
    // parent's transform keeps changing.
    parent->mOnUpdate = [](LogActor& self) { self.Translate(OZVector2(1.0f, 0.0f)); };
    for (int i = 0; i < 3; ++i) {
        mEnv.Frame(scene);
    }
    EXPECT_FALSE(scene.GetUpdateActors().Contains(still));
    EXPECT_EQ(still->mUpdates, 0);
    EXPECT_EQ(parent->mUpdates, 3);
}

TEST_F(OZSceneTest, AnActorInAnOffCameraDrawGroupIsUpdatedButItsTransformAndVisibilityWait)
{
    OZScene scene;
    // Far outside the 1136 by 640 screen, so the group starts hidden.
    scene.SetDrawGroupBounds(2, OZRect(5000.0f, 5000.0f, 10.0f, 10.0f));
    LogActor* actor = Make("grouped", false);
    actor->SetDrawGroup(2);
    actor->SetBounds(OZVector2(1.0f, 1.0f), OZVector2());
    LogActor* driven = Make("driven", false);
    driven->SetDrawGroup(2);
    driven->SetFlag(OZActor::DrivesByVelocityFlag, true);
    scene.AddActor(actor);
    scene.AddActor(driven);
    scene.Activate();
    // The first frame settles what activation left pending. The transform and visibility counters
    // are then reset, but mUpdates is not, which is why 2 updates are expected after the next
    // frame.
    mEnv.Frame(scene);
    EXPECT_FALSE(scene.IsDrawGroupShown(2));
    EXPECT_FALSE(scene.GetDrawMgr(2)->IsVisible()) << "a hidden group is not drawn";
    actor->mTransforms = driven->mTransforms = actor->mVisibilityChanges = 0;

    actor->mOnUpdate = [](LogActor& self) { self.Translate(OZVector2(1.0f, 0.0f)); };
    driven->mOnUpdate = [](LogActor& self) { self.Translate(OZVector2(1.0f, 0.0f)); };
    mEnv.Frame(scene);
    EXPECT_EQ(actor->mUpdates, 2);
    EXPECT_EQ(actor->mTransforms, 0);
    // The move is not lost: the transform stays dirty until the group is shown.
    EXPECT_TRUE(actor->IsTransformDirty());
    EXPECT_EQ(driven->mTransforms, 1) << "flag bit 7 transforms while the group is hidden";
    EXPECT_TRUE(scene.GetDrawGroup(2)->mMembers.Contains(actor));
    // While the group is hidden its actor is kept among the group's members and off the visibility
    // list.
    EXPECT_FALSE(scene.GetVisibilityActors().Contains(actor));

    // The group comes on camera: the pending transform runs.
    scene.SetDrawGroupBounds(2, OZRect(0.0f, 0.0f, 10.0f, 10.0f));
    // With the hook gone nothing moves the actor in this frame, so the one transform counted below
    // can only be the one left waiting.
    actor->mOnUpdate = nullptr;
    mEnv.Frame(scene);
    EXPECT_TRUE(scene.IsDrawGroupShown(2));
    EXPECT_TRUE(scene.GetDrawMgr(2)->IsVisible());
    EXPECT_EQ(actor->mTransforms, 1);
    EXPECT_FALSE(scene.IsDrawGroupShown(9)) << "no such group";
    EXPECT_EQ(scene.GetDrawGroup(-1), nullptr);
    // An actor in no draw group uses the default manager, so -1 gives the same one as a call
    // without a number.
    EXPECT_EQ(scene.GetDrawMgr(-1), scene.GetDrawMgr());
}

TEST_F(OZSceneTest, DeactivationUnregistersEverythingAndTheNextActivationStartsAfresh)
{
    OZScene scene;
    // Tracking follows inheritance: the group actor is counted in its own list and again in the
    // one for OZActor. The keys outlast Deactivate, so the next Activate fills the lists anew.
    scene.AddTrackedClassKey(OZClassKeyOf<OZGroupActor>());
    scene.AddTrackedClassKey(OZClassKeyOf<OZActor>());
    OZGroupActor* group = new OZGroupActor();
    OZActor* plain = new OZActor();
    // Bounds and an area make the actor a candidate for the visibility and collider lists, which
    // are checked to be empty after Deactivate.
    plain->SetBounds(OZVector2(1.0f, 1.0f), OZVector2());
    plain->SetArea(new OZCircleArea(OZVector2(), 1.0f));
    scene.AddActor(group);
    scene.AddActor(plain);
    EXPECT_EQ(scene.GetActorsOfClass(OZClassKeyOf<OZActor>()), nullptr) << "lists are made by Activate";
    scene.Activate();
    ASSERT_NE(scene.GetActorsOfClass(OZClassKeyOf<OZGroupActor>()), nullptr);
    EXPECT_EQ(scene.GetActorsOfClass(OZClassKeyOf<OZGroupActor>())->Size(), 1u);
    // The root, the camera actor, the group and the plain actor.
    EXPECT_EQ(scene.GetActorsOfClass(OZClassKeyOf<OZActor>())->Size(), 4u);
    EXPECT_EQ(scene.GetActorsOfClass(OZHashKey("Untracked")), nullptr);
    OZCamera* camera = scene.GetCamera();

    scene.Deactivate();
    EXPECT_FALSE(scene.IsActive());
    EXPECT_EQ(plain->GetScene(), nullptr);
    EXPECT_EQ(scene.GetActorsOfClass(OZClassKeyOf<OZActor>()), nullptr);
    EXPECT_TRUE(scene.GetUpdateActors().IsEmpty());
    EXPECT_TRUE(scene.GetVisibilityActors().IsEmpty());
    EXPECT_TRUE(scene.GetAreaColliders().IsEmpty());
    EXPECT_TRUE(scene.GetGroupActors().IsEmpty());
    EXPECT_EQ(plain->GetParent(), scene.GetRootActor()) << "the tree stays the scene's";

    scene.Activate();
    EXPECT_EQ(scene.GetCamera(), camera) << "the camera is kept";
    // Still 4: neither a second camera actor nor entries left from the first activation are
    // counted.
    EXPECT_EQ(scene.GetActorsOfClass(OZClassKeyOf<OZActor>())->Size(), 4u);
    EXPECT_EQ(scene.GetActorsOfClass(OZClassKeyOf<OZGroupActor>())->Size(), 1u);
    EXPECT_EQ(scene.GetGroupActors().Size(), 1u);
}

TEST_F(OZSceneTest, ActorsDestroyedButNotYetDeletedAreDeletedOnDeactivation)
{
    OZScene scene;
    LogActor* doomed = Make("doomed");
    LogActor* child = Make("child");
    doomed->AddChild(child);
    scene.AddActor(doomed);
    scene.Activate();
    child->Destroy();
    doomed->Destroy();
    mLog.clear();
    scene.Deactivate();
    // The child was destroyed first but is deleted through its parent, whose destructor body logs
    // before the base destructor gets to the children. It appears once, although it had been
    // destroyed in its own right too.
    EXPECT_EQ(mLog, (CallLog{"delete doomed", "delete child"}));
    EXPECT_TRUE(scene.GetRootActor()->GetChildren().Contains(scene.GetCameraActor()));
    EXPECT_EQ(scene.GetRootActor()->GetChildren().Size(), 1u);
}

TEST_F(OZSceneTest, ASceneDeletedWhileActiveLeavesNothingBehind)
{
    struct Target {
        void On(const OZCallbackData*) {}
    } target;
    // Held by pointer so that the scene can be deleted before the listener counts are read; the
    // message manager belongs to the fixture and outlives it.
    auto scene = std::make_unique<OZScene>();
    scene->AddTrackedClassKey(OZClassKeyOf<OZActor>());
    OZActor* actor = new OZActor();
    scene->AddActor(actor);
    scene->Activate();
    // Due only after a second and no frame is run, so the callback and its data are still waiting
    // when the scene goes.
    scene->ScheduleCallback(actor, OZMakeCallback(&target, &Target::On), new OZCallbackData(), 1.0f);
    actor->Destroy();
    // LeakSanitizer checks that the callback, its data and the lists are freed.
    scene.reset();
    EXPECT_EQ(mEnv.mMessages.GetListenerCount(OZMsg::ActorDeleted()), 0u);
    EXPECT_EQ(mEnv.mMessages.GetListenerCount(OZMsg::CameraTransformModified()), 0u);
}

TEST_F(OZSceneTest, TheDefaultDrawTargetClearsToGrey)
{
    OZScene scene;
    OZDrawTarget* target = scene.GetDrawMgr()->GetDefaultLayer()->GetTarget();
    EXPECT_EQ(target->mClearColor, OZColor(75, 75, 75, 255));
}

TEST_F(OZSceneTest, ActorsAddedDuringTheUpdateWaitForTheNextFrameAndRemovedOnesAreNotUpdated)
{
    OZScene scene;
    LogActor* spawner = Make("spawner");
    LogActor* victim = Make("victim");
    LogActor* last = Make("last");
    scene.AddActor(spawner);
    scene.AddActor(victim);
    scene.AddActor(last);
    scene.Activate();
    // The first frame after activation applies the transforms that the
    // parents' registrations marked.
    mEnv.Frame(scene);
    LogActor* spawned = nullptr;
    // Runs inside the scene's walk over the update list, so both the addition and the removal
    // change that list while it is being read. The null checks keep the second frame from
    // repeating them.
    spawner->mOnUpdate = [&](LogActor& self) {
        if (spawned == nullptr) {
            spawned = Make("spawned");
            self.GetScene()->AddActor(spawned);
        }
        // Detached and deleted by its owner in the middle of the walk.
        if (victim != nullptr) {
            self.GetScene()->RemoveActor(victim);
            delete victim;
            victim = nullptr;
        }
    };
    mLog.clear();
    mEnv.Frame(scene);
    // The new actor's transform is logged before the victim's deletion, so it is applied within
    // AddActor itself; only its update waits. The victim has no update entry because it left the
    // list before its turn.
    EXPECT_EQ(mLog, (CallLog{"update spawner", "transform spawned", "delete victim", "update last"}));
    mLog.clear();
    mEnv.Frame(scene);
    // The spawned actor was put at the end of the list, so it is updated after last.
    EXPECT_EQ(mLog, (CallLog{"update spawner", "update last", "update spawned"}));
}

TEST_F(OZSceneTest, ActorsRemovedDuringTheVisibilityPassAreNotVisitedAndNoneIsVisitedTwice)
{
    OZScene scene;
    std::vector<LogActor*> actors;
    for (const char* name : {"a", "b", "c", "d"}) {
        LogActor* actor = Make(name);
        actor->SetBounds(OZVector2(1.0f, 1.0f), OZVector2());
        // All four start out of view and are moved into it after activation, so each is due a
        // visibility change in the same pass.
        actor->SetPosition(OZVector2(-500.0f, 0.0f));
        scene.AddActor(actor);
        actors.push_back(actor);
    }
    scene.Activate();
    for (LogActor* actor : actors) {
        actor->SetPosition(OZVector2(10.0f, 10.0f));
        actor->mOnUpdate = nullptr;
    }
    // b's change of visibility takes a (visited already) and c (not yet) away.
    actors[1]->mOnVisibility = [&](LogActor&) {
        scene.RemoveActor(actors[0]);
        scene.RemoveActor(actors[2]);
    };
    mLog.clear();
    mEnv.Frame(scene);
    EXPECT_EQ(mLog, (CallLog{"update a", "update b", "update c", "update d", "transform a", "transform b",
                             "transform c", "transform d", "visible a", "visible b", "visible d"}));
    EXPECT_EQ(scene.GetVisibilityActors().Size(), 2u);
    // Taken out of the tree, these two no longer belong to the scene. The others are deleted with
    // it.
    delete actors[0];
    delete actors[2];
}

TEST_F(OZSceneTest, ADestroyedActorCanDestroyOthersFromItsDestructorAndAllAreDeletedInTheStep)
{
    OZScene scene;
    LogActor* first = Make("first");
    LogActor* second = Make("second");
    first->mLogCalls = second->mLogCalls = false;
    scene.AddActor(first);
    scene.AddActor(second);
    scene.Activate();
    // Listens for deletions and destroys the second actor when the sender is the first, so a new
    // entry reaches the deletion queue while that queue is being worked through.
    struct Chain {
        void On(const OZCallbackData* data)
        {
            if (data->mpSender == static_cast<void*>(mFirst) && mSecond != nullptr) {
                mSecond->Destroy();
            }
        }
        OZActor* mFirst;
        OZActor* mSecond;
    } chain{first, second};
    gpMessageMgr->AddListener(OZMsg::ActorDeleted(), OZMakeCallback(&chain, &Chain::On));
    first->Destroy();
    mEnv.Frame(scene);
    // The chain is a local declared after the scene and dies before it, so it must stop listening
    // first: the scene still deletes its remaining actors when it goes.
    gpMessageMgr->RemoveListener(OZMsg::ActorDeleted(), &chain);
    // Both deletions fall in the one frame: an actor destroyed during the deletion step is handled
    // in that same step, not left for the next frame.
    EXPECT_EQ(mLog, (CallLog{"delete first", "delete second"}));
    EXPECT_TRUE(scene.GetDeletionQueue().IsEmpty());
}

} // namespace
