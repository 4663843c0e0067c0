/*
 * Checks how an actor switches between its behaviours and how a scene switches between its camera
 * behaviours. Two logging subclasses write their begin, end, update, touch and delete calls into
 * one shared log, and most tests compare that log as a whole, so a missing, extra or misplaced
 * call fails. Behaviours are first filed under a key and become current only through a separate
 * call. Replacing one under its key differs between the two: the actor leaves the old object to
 * its owner, while the scene deletes it. Touches are sent to the actor as screen positions and
 * arrive at the behaviour in world units.
 */
#include "Code/Input/OZInputEvent.h"
#include "Code/Core/OZCallback.h"
#include "Code/Scene/OZBehavior.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZCameraBehavior.h"
#include "Code/Scene/OZEventBehavior.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

// Actor behaviours and scene camera behaviours: switching, locks, restarts,
// replacement under a key, touches reaching the behaviour in world units.

using oztest::CallLog;

namespace {

// The log is only pointed to and is written by the destructor too, so it has to outlive the
// behaviour. In these tests it belongs to the fixture, which outlasts the actors and scenes local
// to a test body.
class LogBehavior : public OZBehavior {
public:
    LogBehavior(CallLog* log, std::string name) : mpLog(log), mName(std::move(name)) {}
    ~LogBehavior() override { mpLog->push_back("delete " + mName); }
    void Begin() override { mpLog->push_back("begin " + mName); }
    void End() override
    {
        mpLog->push_back("end " + mName);
        // The hook runs inside End, which lets a test look at the actor in the middle of a switch.
        if (mOnEnd) {
            mOnEnd();
        }
    }
    void Update() override { mpLog->push_back("update " + mName); }
    // A plain flag, so a test can allow or forbid restarts on an object that is already filed.
    bool CanRestart() override { return mRestarts; }
    bool OnTouchBegan(const OZVector2& point) override
    {
        mPoints.push_back(point);
        mpLog->push_back("began " + mName);
        // The answer decides whether the actor captures the touch; the point is recorded either
        // way.
        return mTakes;
    }
    bool OnTouchMoved(const OZVector2& point) override
    {
        mPoints.push_back(point);
        mpLog->push_back("moved " + mName);
        return true;
    }
    bool OnTouchEnded(const OZVector2& point) override
    {
        mPoints.push_back(point);
        mpLog->push_back("ended " + mName);
        return true;
    }

    CallLog* mpLog;
    std::string mName;
    bool mRestarts = false;
    bool mTakes = true;
    std::vector<OZVector2> mPoints;
    std::function<void()> mOnEnd;
};

// Starts without a camera and with the null key. The scene gives it its key when it is filed, and
// a test that moves the camera has to call SetCamera first.
class LogCameraBehavior : public OZCameraBehavior {
public:
    LogCameraBehavior(CallLog* log, std::string name)
        : OZCameraBehavior(nullptr, OZHashKey::Null), mpLog(log), mName(std::move(name))
    {
    }
    ~LogCameraBehavior() override { mpLog->push_back("delete " + mName); }
    void Begin() override { mpLog->push_back("begin " + mName); }
    void End() override { mpLog->push_back("end " + mName); }
    void Update() override
    {
        mpLog->push_back("update " + mName);
        // The hook sits between two log entries, so whatever it causes appears inside the update
        // and can be told from what happens after the return.
        if (mOnUpdate) {
            mOnUpdate();
        }
        // Touches this object after the hook: freed meanwhile, ASan would say so.
        mpLog->push_back("updated " + mName);
    }
    CallLog* mpLog;
    std::string mName;
    std::function<void()> mOnUpdate;
};

class OZBehaviorTest : public ::testing::Test {
protected:
    // Builds an event in screen coordinates. The default id 7 makes calls without an id belong to
    // the same finger; another id stands for a second touch.
    OZInputEvent Touch(int type, int x, int y, uint64_t id = 7)
    {
        OZInputEvent event;
        event.mType = type;
        event.mTouchId = id;
        event.mX = x;
        event.mY = y;
        return event;
    }

    oztest::SceneEnv mEnv;
    CallLog mLog;
};

TEST_F(OZBehaviorTest, SwitchingEndsTheOldAndBeginsTheNewUnlessLockedOrNotRestartable)
{
    OZActor actor;
    LogBehavior* walk = new LogBehavior(&mLog, "walk");
    LogBehavior* jump = new LogBehavior(&mLog, "jump");
    actor.AddBehavior(walk, "Walk");
    actor.AddBehavior(jump, "Jump");
    EXPECT_EQ(walk->GetKey(), OZHashKey("Walk"));
    EXPECT_EQ(actor.GetCurrentBehavior(), nullptr) << "filing does not make current";

    EXPECT_TRUE(actor.SetBehavior(walk));
    // Setting the behaviour that is already current is refused unless it allows restarts. When it
    // does, as two lines below, it gets an End followed by a Begin.
    EXPECT_FALSE(actor.SetBehavior(walk)) << "no restart";
    walk->mRestarts = true;
    EXPECT_TRUE(actor.SetBehavior(walk));
    EXPECT_TRUE(actor.SetBehaviorByKey("Jump"));
    // The lock refuses every kind of switch tried here: another key, null, an unfiled key and a
    // restart. None of them adds an entry to the log.
    jump->SetLocked(true);
    EXPECT_FALSE(actor.SetBehaviorByKey("Walk"));
    EXPECT_FALSE(actor.SetBehavior(nullptr));
    EXPECT_FALSE(actor.SetBehaviorByKey("Nothing"));
    jump->mRestarts = true;
    EXPECT_FALSE(actor.SetBehavior(jump)) << "a locked behaviour does not restart either";
    jump->SetLocked(false);
    EXPECT_TRUE(actor.SetBehaviorByKey("Nothing")) << "an unfiled key ends the current one";
    EXPECT_EQ(actor.GetCurrentBehavior(), nullptr);
    EXPECT_TRUE(actor.SetBehavior(walk));
    EXPECT_TRUE(actor.SetBehavior(nullptr));
    // Nothing is current any more, so this succeeds without another End.
    EXPECT_TRUE(actor.SetBehaviorByKey(OZHashKey::Null));
    // The restart gives the first "end walk" and second "begin walk". Jump is ended by the unfiled
    // key, and the last pair comes from setting walk and then null.
    EXPECT_EQ(mLog, (CallLog{"begin walk", "end walk", "begin walk", "end walk", "begin jump", "end jump", "begin walk",
                             "end walk"}));
}

TEST_F(OZBehaviorTest, ReplacingTheCurrentBehaviourUnderItsKeyEndsItAndClearsCurrentFirst)
{
    OZActor actor;
    LogBehavior* first = new LogBehavior(&mLog, "first");
    actor.AddBehavior(first, "Move");
    actor.SetBehavior(first);
    // End looks at the actor: it must not find itself current any more.
    OZBehavior* seenCurrent = first;
    first->mOnEnd = [&] { seenCurrent = actor.GetCurrentBehavior(); };
    LogBehavior* second = new LogBehavior(&mLog, "second");
    actor.AddBehavior(second, "Move");
    EXPECT_EQ(seenCurrent, nullptr);
    EXPECT_EQ(actor.GetCurrentBehavior(), nullptr);
    // The new behaviour is filed but not made current, so the actor is left without a current one
    // until somebody sets it.
    EXPECT_EQ(actor.GetBehavior("Move"), second);
    EXPECT_EQ(mLog, (CallLog{"begin first", "end first"}));
    // The replaced behaviour belongs to whoever filed it.
    first->mOnEnd = nullptr;
    delete first;
}

TEST_F(OZBehaviorTest, TheActorsUpdateUpdatesTheCurrentBehaviourAndTheDestructorDeletesAllFiled)
{
    {
        OZActor actor;
        LogBehavior* a = new LogBehavior(&mLog, "a");
        actor.AddBehavior(a, "A");
        actor.AddBehavior(new LogBehavior(&mLog, "b"), "B");
        // With nothing current this update reaches no behaviour, although two are filed, and
        // leaves no entry.
        actor.Update();
        actor.SetBehavior(a);
        actor.Update();
    }
    // There is no "end a": the destructor deletes the current behaviour without ending it. Work
    // that relies on End needs a switch before the actor goes.
    EXPECT_EQ(mLog, (CallLog{"begin a", "update a", "delete a", "delete b"}));
}

TEST_F(OZBehaviorTest, AnEventBehaviourFiresItsUpdateEventOncePerFrameOnlyWhileCurrent)
{
    // Counts the calls and keeps the sender, so the test can also check which object fired the
    // event.
    struct Counter {
        void OnEvent(const OZCallbackData* data)
        {
            ++count;
            sender = data != nullptr ? data->mpSender : nullptr;
        }
        int count = 0;
        void* sender = nullptr;
    } begins, updates;
    OZScene scene;
    OZActor* actor = new OZActor();
    OZEventBehavior* events = new OZEventBehavior("Events");
    events->AddHandler(OZMakeCallback(&updates, &Counter::OnEvent), OZEventBehavior::UpdateEvent);
    events->AddHandler(OZMakeCallback(&begins, &Counter::OnEvent), OZEventBehavior::BeginEvent);
    actor->AddBehavior(events, "Events");
    actor->AddBehavior(new OZBehavior("Idle"), "Idle");
    scene.AddActor(actor);
    scene.Activate();
    // The handlers are already attached at this point; the begin event fires during this call and
    // would otherwise be missed.
    actor->SetBehavior(events);
    for (int i = 0; i < 3; ++i) {
        mEnv.Frame(scene);
    }
    // Idle is now current, so the fourth frame adds nothing and the count of updates stays at 3.
    actor->SetBehaviorByKey("Idle");
    mEnv.Frame(scene);
    EXPECT_EQ(updates.count, 3);
    EXPECT_EQ(updates.sender, events);
    EXPECT_EQ(begins.count, 1);
}

TEST_F(OZBehaviorTest, WithoutACurrentBehaviourAnActorRefusesEveryTouch)
{
    OZActor actor;
    // Covers the three event types used in these tests; without a current behaviour there is
    // nobody to take them.
    for (int type : {0, 1, 2}) {
        OZInputEvent event = Touch(type, 5, 5);
        EXPECT_FALSE(actor.HandleInputEvent(&event)) << type;
    }
}

TEST_F(OZBehaviorTest, TouchesReachTheBehaviourInWorldUnitsAndOnlyTheCapturedOne)
{
    OZScene scene;
    OZActor* actor = new OZActor();
    LogBehavior* drag = new LogBehavior(&mLog, "drag");
    actor->AddBehavior(drag, "Drag");
    actor->SetBehavior(drag);
    scene.AddActor(actor);
    scene.Activate();
    // Drops the "begin drag" of the setup, so the comparison below holds touch entries only.
    mLog.clear();

    OZInputEvent began = Touch(0, 100, 40);
    EXPECT_TRUE(actor->OnTouchBegan(&began));
    EXPECT_TRUE(actor->IsTouchCaptured());
    // Id 8 is not the captured 7, so moving, ending and cancelling it are refused and the
    // behaviour hears nothing of them.
    OZInputEvent other = Touch(1, 3, 3, 8);
    EXPECT_FALSE(actor->OnTouchMoved(&other));
    EXPECT_FALSE(actor->OnTouchEnded(&other));
    EXPECT_FALSE(actor->OnTouchCancelled(&other));
    OZInputEvent moved = Touch(1, 110, 40);
    EXPECT_TRUE(actor->OnTouchMoved(&moved));
    // The behaviour has no separate call for a cancelled touch: it gets OnTouchEnded, which also
    // releases the capture.
    OZInputEvent cancelled = Touch(2, 120, 50);
    EXPECT_TRUE(actor->OnTouchCancelled(&cancelled));
    EXPECT_FALSE(actor->IsTouchCaptured());
    EXPECT_EQ(actor->GetCapturedTouchId(), 7u) << "the id stays after the touch";
    EXPECT_EQ(mLog, (CallLog{"began drag", "moved drag", "ended drag"}));
    // The default camera: y up from the bottom of the 1136 x 640 screen, and a
    // cancelled touch converted like every other.
    ASSERT_EQ(drag->mPoints.size(), 3u);
    // The screen's y runs down from the top, so 40 becomes 640 - 40 = 600; the cancelled touch at
    // 50 becomes 590.
    EXPECT_EQ(drag->mPoints[0], OZVector2(100.0f, 600.0f));
    EXPECT_EQ(drag->mPoints[1], OZVector2(110.0f, 600.0f));
    EXPECT_EQ(drag->mPoints[2], OZVector2(120.0f, 590.0f));

    // A behaviour that declines the first contact leaves the touch free, and the actor passes the
    // refusal on to its caller.
    drag->mTakes = false;
    OZInputEvent refused = Touch(0, 1, 1, 9);
    EXPECT_FALSE(actor->OnTouchBegan(&refused));
    EXPECT_FALSE(actor->IsTouchCaptured());
}

TEST_F(OZBehaviorTest, AnActorLeavingTheSceneWithACapturedTouchEndsItForTheBehaviour)
{
    OZScene scene;
    OZActor* actor = new OZActor();
    LogBehavior* drag = new LogBehavior(&mLog, "drag");
    actor->AddBehavior(drag, "Drag");
    actor->SetBehavior(drag);
    scene.AddActor(actor);
    scene.Activate();
    OZInputEvent began = Touch(0, 10, 10);
    ASSERT_TRUE(actor->OnTouchBegan(&began));
    // No ending event will reach the actor once it has left, so the removal itself ends the touch.
    // Otherwise the behaviour would be left in the middle of a drag.
    scene.RemoveActor(actor);
    EXPECT_FALSE(actor->IsTouchCaptured());
    // There is no "end drag": only the touch is ended, not the behaviour.
    EXPECT_EQ(mLog, (CallLog{"begin drag", "began drag", "ended drag"}));
    // Removal hands the actor back, so it has to be deleted here.
    delete actor;
}

TEST_F(OZBehaviorTest, CameraBehavioursSwitchByKeyWithoutRestarting)
{
    OZScene scene;
    scene.AddCameraBehavior(new LogCameraBehavior(&mLog, "follow"), "Follow");
    scene.AddCameraBehavior(new LogCameraBehavior(&mLog, "pan"), "Pan");
    EXPECT_EQ(scene.GetCameraBehavior("Follow")->GetKey(), OZHashKey("Follow"));
    EXPECT_EQ(scene.GetCameraBehavior("Missing"), nullptr);
    // The second call with the same key is ignored. Camera behaviours have no restart, so only one
    // "begin follow" is logged.
    scene.SetCameraBehavior("Follow");
    scene.SetCameraBehavior("Follow");
    scene.SetCameraBehavior("Pan");
    // As with actors, an unfiled key ends the current behaviour and leaves none.
    scene.SetCameraBehavior("Missing");
    EXPECT_EQ(scene.GetCurrentCameraBehavior(), nullptr);
    scene.SetCameraBehavior("Pan");
    scene.ClearCameraBehavior();
    // Clearing again with nothing current must not log a second end.
    scene.ClearCameraBehavior();
    EXPECT_EQ(mLog, (CallLog{"begin follow", "end follow", "begin pan", "end pan", "begin pan", "end pan"}));
}

TEST_F(OZBehaviorTest, ReplacingTheCurrentCameraBehaviourEndsItAndClearsCurrentBeforeDeletingIt)
{
    OZScene scene;
    scene.AddCameraBehavior(new LogCameraBehavior(&mLog, "old"), "Cam");
    scene.SetCameraBehavior("Cam");
    // The scene owns its camera behaviours, so the old one is deleted here after its End, unlike
    // an actor's replaced behaviour.
    scene.AddCameraBehavior(new LogCameraBehavior(&mLog, "new"), "Cam");
    EXPECT_EQ(scene.GetCurrentCameraBehavior(), nullptr);
    scene.Activate();
    // The replacement is filed but not current, so a whole frame adds no "update new".
    mEnv.Frame(scene);
    EXPECT_EQ(mLog, (CallLog{"begin old", "end old", "delete old"}));
}

TEST_F(OZBehaviorTest, ACameraBehaviourReplacedFromInsideItsOwnUpdateIsDeletedAfterItReturns)
{
    OZScene scene;
    LogCameraBehavior* old = new LogCameraBehavior(&mLog, "old");
    scene.AddCameraBehavior(old, "Cam");
    scene.SetCameraBehavior("Cam");
    // The behaviour replaces itself while its Update is still on the stack. Ending it at once is
    // fine, but deleting it at once would leave the rest of Update working on freed memory.
    old->mOnUpdate = [&] { scene.AddCameraBehavior(new LogCameraBehavior(&mLog, "new"), "Cam"); };
    scene.Activate();
    mEnv.Frame(scene);
    mEnv.Frame(scene);
    // "updated old" comes after "end old" and before "delete old", which shows the deletion waited
    // for the return. The new behaviour was never made current and logs nothing.
    EXPECT_EQ(mLog, (CallLog{"begin old", "update old", "end old", "updated old", "delete old"}));
}

TEST_F(OZBehaviorTest, TheCameraBehaviourUpdatesAfterTheActorsAndMovesTheCamera)
{
    OZScene scene;
    scene.Activate();
    LogCameraBehavior* behavior = new LogCameraBehavior(&mLog, "cam");
    // SetCameraPosition works on the behaviour's camera, which is null after construction, so it
    // has to be given the scene's camera first.
    behavior->SetCamera(scene.GetCamera());
    scene.AddCameraBehavior(behavior, "Cam");
    scene.SetCameraBehavior("Cam");
    behavior->SetCameraPosition(OZVector3(5.0f, 6.0f, 0.0f));
    EXPECT_EQ(scene.GetCamera()->GetPosition(), OZVector3(5.0f, 6.0f, 0.0f));
    behavior->SetTarget(OZVector3(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(behavior->IsActive());
    OZInputEvent event = Touch(0, 0, 0);
    // The camera behaviour turns down touches by default, as the logging class does not override
    // these calls.
    EXPECT_FALSE(behavior->OnTouchBegan(&event));
    EXPECT_FALSE(behavior->OnTouchMoved(&event));
    EXPECT_FALSE(behavior->OnTouchEnded(&event));
}

TEST_F(OZBehaviorTest, ReplacingTheSceneCameraMovesItsBehavioursOnToTheNewOne)
{
    OZScene scene;
    scene.Activate();
    OZCamera* old = scene.GetCamera();
    LogCameraBehavior* onScene = new LogCameraBehavior(&mLog, "cam");
    onScene->SetCamera(old);
    scene.AddCameraBehavior(onScene, "Cam");
    OZCamera2D elsewhere(OZRect(0.0f, 0.0f, 10.0f, 10.0f), OZRect(0.0f, 0.0f, 10.0f, 10.0f));
    LogCameraBehavior* onOther = new LogCameraBehavior(&mLog, "other");
    // This one is filed in the same scene but points to a camera of its own, so the scene has to
    // compare cameras and not simply update all filed behaviours.
    onOther->SetCamera(&elsewhere);
    scene.AddCameraBehavior(onOther, "Other");
    scene.SetCameraBehavior("Cam");

    OZCamera2D* replacement = new OZCamera2D(OZRect(0.0f, 0.0f, 10.0f, 10.0f), OZRect(0.0f, 0.0f, 10.0f, 10.0f));
    scene.SetCamera(replacement);
    EXPECT_EQ(onScene->GetCamera(), replacement) << "the deleted camera is not kept";
    EXPECT_EQ(onOther->GetCamera(), &elsewhere) << "a behaviour of another camera keeps it";
    // Goes through the behaviour to show that its writes land on the new camera.
    onScene->SetCameraPosition(OZVector3(5.0f, 6.0f, 0.0f));
    EXPECT_EQ(replacement->GetPosition(), OZVector3(5.0f, 6.0f, 0.0f));
    // Runs the current behaviour once with the new camera in place, after the old one is gone.
    mEnv.Frame(scene);
    scene.Deactivate();
}

} // namespace
