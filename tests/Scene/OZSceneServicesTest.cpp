/*
 * Runs scenes frame by frame and counts which callbacks, collision handlers and effect updates
 * happen, and in which frame. The fixture activates a scene with one quiet owner actor; the tests
 * then schedule callbacks, register colliders or add effects and step the clock through the
 * environment. A default frame lasts 1/16 s, a value exact in binary, so delays run out in a frame
 * that can be worked out. Many tests change the scene from inside a handler, because the lists
 * being walked must survive removals, deletions and deactivation. The scene deletes the actors and
 * scheduled callbacks it holds, while a removed actor or a refused callback stays with the test.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZActorFilter.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

#include <set>

// The scene's services: timed callbacks, the area-overlap test and area
// queries, actor filters, one-shot effects.

using oztest::CallLog;
using oztest::LogActor;

namespace {

/// Counts its calls; can run a hook from inside them.
struct Counter {
    // The call is counted before the hook runs, so a hook that changes the scene, or even
    // deactivates it, finds the count complete.
    void On(const OZCallbackData* data)
    {
        ++calls;
        lastData = data;
        if (hook) {
            hook();
        }
    }
    int calls = 0;
    // Kept to compare addresses, not to be read through, since the data need not outlive the call.
    const OZCallbackData* lastData = nullptr;
    std::function<void()> hook;
};

class OZSceneServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scene owns this actor once it is added. With logging off, its updates do not mix
        // into the order that tests read from mLog.
        mOwner = new LogActor(&mLog, "owner");
        mOwner->mLogCalls = false;
        mScene.AddActor(mOwner);
        mScene.Activate();
    }

    // Makes a new callback each time. The scene takes it over when scheduling succeeds; the
    // counter must outlive it because the callback points to it.
    OZCallback* Callback(Counter& counter) { return OZMakeCallback(&counter, &Counter::On); }

    /// An actor with a circle collision area (and overlap area) at a point.
    LogActor* AreaActor(const std::string& name, const OZVector2& at, float radius, bool overlap = false)
    {
        LogActor* actor = new LogActor(&mLog, name);
        actor->mLogCalls = false;
        actor->SetPosition(at);
        // The flag picks one of two roles: an overlap area, which the area queries look at, or a
        // collision area, which the collider test looks at. The actor gets one, not both.
        if (overlap) {
            actor->SetOverlapArea(new OZCircleArea(at, radius));
        } else {
            actor->SetArea(new OZCircleArea(at, radius));
        }
        mScene.AddActor(actor);
        return actor;
    }

    oztest::SceneEnv mEnv;
    CallLog mLog;
    // Declared after the environment and the log, so the scene and its actors are gone before what
    // they use is destroyed.
    OZScene mScene;
    LogActor* mOwner = nullptr;
};

TEST_F(OZSceneServicesTest, ACallbackWithDelayZeroFiresInTheNextFrameNeverInTheOneThatScheduledIt)
{
    Counter counter;
    mOwner->mOnUpdate = [&](LogActor&) {
        // Lets the update schedule just once; without the check on the list, a second frame would
        // add another callback while the first is waiting.
        if (counter.calls == 0 && mScene.GetTimedCallbackCount() == 0) {
            mScene.ScheduleCallback(mOwner, Callback(counter), nullptr, 0.0f);
        }
    };
    // The update of this frame schedules the callback after its callbacks were handled, so it is
    // waiting at the end and has not fired.
    mEnv.Frame(mScene);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(mScene.GetTimedCallbackCount(), 1u);
    mOwner->mOnUpdate = nullptr;
    mEnv.Frame(mScene, 0.0);
    EXPECT_EQ(counter.calls, 0) << "a frame of no time does not reach 0.0001 s";
    mEnv.Frame(mScene);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(mScene.GetTimedCallbackCount(), 0u);
}

TEST_F(OZSceneServicesTest, ACallbackFiresInTheFrameItsDelayRunsOutWithItsData)
{
    Counter counter;
    OZCallbackData* data = new OZCallbackData(this);
    // 0.25 s divided by frames of 1/16 s gives frame 4 exactly, with no rounding that could move
    // it to a neighbour.
    mScene.ScheduleCallback(mOwner, Callback(counter), data, 0.25f);
    for (int frame = 1; frame <= 4; ++frame) {
        mEnv.Frame(mScene);
        EXPECT_EQ(counter.calls, frame == 4 ? 1 : 0) << "frame " << frame;
    }
    EXPECT_EQ(counter.lastData, data);
}

TEST_F(OZSceneServicesTest, TheScaledFrameTimeCounts)
{
    Counter counter;
    // At half speed a frame counts for 1/32 s, so a delay of 1 s needs 32 frames where full speed
    // would need 16.
    mEnv.mClock.SetTimeScale(0.5f);
    mScene.ScheduleCallback(mOwner, Callback(counter), nullptr, 1.0f);
    // 2 s of real time in steps of 1/16 s.
    for (int frame = 1; frame <= 32; ++frame) {
        mEnv.Frame(mScene);
        EXPECT_EQ(counter.calls, frame == 32 ? 1 : 0) << "frame " << frame;
    }
}

TEST_F(OZSceneServicesTest, CallbacksOfDestroyedOrDeletedOwnersAreDroppedUnfired)
{
    Counter ofDestroyed;
    Counter ofDeleted;
    Counter ofNone;
    LogActor* doomed = new LogActor(nullptr, "doomed");
    LogActor* deleted = new LogActor(nullptr, "deleted");
    mScene.AddActor(doomed);
    mScene.AddActor(deleted);
    // All three delays run out in the second frame, so two frames are enough to show that none of
    // them fires.
    mScene.ScheduleCallback(doomed, Callback(ofDestroyed), new OZCallbackData(), 0.125f);
    mScene.ScheduleCallback(deleted, Callback(ofDeleted), new OZCallbackData(), 0.125f);
    mScene.ScheduleCallback(nullptr, Callback(ofNone), nullptr, 0.125f);
    doomed->Destroy();
    // Removing hands the actor back to the test, which deletes it at once. The scene must have let
    // go of the owner by then, or the next frame would follow a dangling pointer.
    mScene.RemoveActor(deleted);
    delete deleted;
    mEnv.Frame(mScene);
    mEnv.Frame(mScene);
    EXPECT_EQ(ofDestroyed.calls, 0);
    EXPECT_EQ(ofDeleted.calls, 0);
    EXPECT_EQ(ofNone.calls, 0) << "a callback belongs to an actor";
    EXPECT_EQ(mScene.GetTimedCallbackCount(), 0u);
}

TEST_F(OZSceneServicesTest, ACallbackMayCancelItselfOthersAndScheduleNewOnes)
{
    Counter self;
    Counter earlier;
    Counter cancelled;
    Counter scheduled;
    OZCallback* selfCallback = Callback(self);
    OZCallback* cancelledCallback = Callback(cancelled);
    // Visited last to first: "self" fires before "cancelled" and "earlier".
    mScene.ScheduleCallback(mOwner, Callback(earlier), nullptr, 0.0625f);
    mScene.ScheduleCallback(mOwner, cancelledCallback, nullptr, 0.0625f);
    mScene.ScheduleCallback(mOwner, selfCallback, nullptr, 0.0625f);
    // Three changes to the list while it is being walked: the entry now running goes, one not yet
    // visited goes, and a new one is added.
    self.hook = [&] {
        mScene.CancelCallback(selfCallback);
        mScene.CancelCallback(cancelledCallback);
        mScene.ScheduleCallback(mOwner, Callback(scheduled), nullptr, 0.0f);
    };
    mEnv.Frame(mScene);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(earlier.calls, 1) << "no entry is skipped";
    EXPECT_EQ(scheduled.calls, 0) << "scheduled during the pass: the next frame";
    EXPECT_EQ(mScene.GetTimedCallbackCount(), 1u);
    mEnv.Frame(mScene);
    EXPECT_EQ(scheduled.calls, 1);

    Counter unknown;
    OZCallback* never = Callback(unknown);
    // The scene does not know this callback and must leave it alone; the delete below would
    // otherwise free it twice.
    mScene.CancelCallback(never);
    delete never;
}

TEST_F(OZSceneServicesTest, AnEndingSceneRefusesWithALineAndTheCallbackStaysTheCallers)
{
    oztest::LogCapture capture;
    mScene.Deactivate();
    Counter counter;
    // The unique_ptrs keep ownership. Had the scene taken either object despite refusing, it would
    // be deleted twice.
    std::unique_ptr<OZCallback> callback(Callback(counter));
    std::unique_ptr<OZCallbackData> data(new OZCallbackData());
    mScene.ScheduleCallback(mOwner, callback.get(), data.get(), 0.0f);
    EXPECT_EQ(mScene.GetTimedCallbackCount(), 0u);
    EXPECT_TRUE(capture.Contains("not scheduled"));
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(OZSceneServicesTest, ActivatingAgainTakesTimedCallbacksAgain)
{
    Counter counter;
    // Still has 1 s to run when the scene ends. The final count of 1 therefore belongs to the
    // callback scheduled after activating again.
    mScene.ScheduleCallback(mOwner, Callback(counter), nullptr, 1.0f);
    mScene.Deactivate();
    EXPECT_EQ(mScene.GetTimedCallbackCount(), 0u) << "deleted unfired";
    EXPECT_TRUE(mScene.IsEnding());
    mScene.Activate();
    EXPECT_FALSE(mScene.IsEnding());
    mScene.ScheduleCallback(mOwner, Callback(counter), nullptr, 0.0f);
    mEnv.Frame(mScene);
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(OZSceneServicesTest, ACallbackThatDeactivatesTheSceneLeavesNothingDangling)
{
    Counter first;
    Counter second;
    // Scheduled first so that it fires last: it is still waiting when the other callback ends the
    // scene in the middle of the pass.
    mScene.ScheduleCallback(mOwner, Callback(second), nullptr, 0.0625f);
    mScene.ScheduleCallback(mOwner, Callback(first), nullptr, 0.0625f);
    first.hook = [&] { mScene.Deactivate(); };
    mEnv.Frame(mScene);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(mScene.GetTimedCallbackCount(), 0u);
}

TEST_F(OZSceneServicesTest, OverlappingCollidersOfOneCategoryAreToldFromBothSidesEveryFrame)
{
    // With radii of 1, two circles overlap when their centres are less than 2 apart: the coin at
    // 1.5 does, the actor at 10 does not.
    LogActor* player = AreaActor("player", OZVector2(0.0f, 0.0f), 1.0f);
    LogActor* coin = AreaActor("coin", OZVector2(1.5f, 0.0f), 1.0f);
    LogActor* far = AreaActor("far", OZVector2(10.0f, 0.0f), 1.0f);
    // Only the player is active. The coin is told as well, although it was never made active
    // itself.
    mScene.AddActiveCollider(player);
    EXPECT_TRUE(mScene.HasActiveCollider(player));
    OZICollider* told = nullptr;
    coin->mOnCollision = [&](LogActor&, const OZCollisionInfo& info) {
        told = info.mpOther;
        // An area overlap has no contact point to measure, so the handler gets zero vectors for
        // both.
        EXPECT_EQ(info.mNormal, OZVector2());
        EXPECT_EQ(info.mVelocity, OZVector2());
    };
    mEnv.Frame(mScene);
    mEnv.Frame(mScene);
    EXPECT_EQ(player->mCollisions, 2) << "never paired with itself";
    EXPECT_EQ(coin->mCollisions, 2);
    EXPECT_EQ(far->mCollisions, 0);
    EXPECT_EQ(told, player);
    mScene.RemoveActiveCollider(player);
    EXPECT_FALSE(mScene.HasActiveCollider(player));
    mEnv.Frame(mScene);
    EXPECT_EQ(player->mCollisions, 2);
}

TEST_F(OZSceneServicesTest, CollidersOfDifferentCategoriesOrDisabledOnesAreNotTold)
{
    // Lets a test change category and enabled state between frames; the values are asked for anew,
    // so a change counts from the next frame.
    struct Categorised : LogActor {
        using LogActor::LogActor;
        int GetCollisionCategory() override { return category; }
        bool IsCollisionEnabled() override { return enabled; }
        int category = 0;
        bool enabled = true;
    };
    Categorised* a = new Categorised(nullptr, "a");
    a->SetArea(new OZCircleArea(OZVector2(), 1.0f));
    Categorised* b = new Categorised(nullptr, "b");
    b->SetArea(new OZCircleArea(OZVector2(), 1.0f));
    b->category = 1;
    mScene.AddActor(a);
    mScene.AddActor(b);
    mScene.AddActiveCollider(a);
    // Both circles lie on the same spot throughout, so only the category and then the enabled
    // state can keep the pair apart. The last frame clears both and each side is told once.
    mEnv.Frame(mScene);
    EXPECT_EQ(a->mCollisions + b->mCollisions, 0);
    b->category = 0;
    b->enabled = false;
    mEnv.Frame(mScene);
    EXPECT_EQ(a->mCollisions + b->mCollisions, 0);
    b->enabled = true;
    mEnv.Frame(mScene);
    EXPECT_EQ(a->mCollisions, 1);
    EXPECT_EQ(b->mCollisions, 1);
}

TEST_F(OZSceneServicesTest, ACollisionHandlerMayRemoveEitherSideAndNoOneHearsOfAGoneCollider)
{
    LogActor* player = AreaActor("player", OZVector2(0.0f, 0.0f), 1.0f);
    LogActor* coin = AreaActor("coin", OZVector2(0.5f, 0.0f), 1.0f);
    LogActor* gem = AreaActor("gem", OZVector2(-0.5f, 0.0f), 1.0f);
    mScene.AddActiveCollider(player);
    // The player picks the coin up: removed and deleted at once by its owner.
    player->mOnCollision = [&](LogActor&, const OZCollisionInfo& info) {
        // The null check keeps the handler from comparing with a coin that is already deleted when
        // the gem is reported.
        if (coin != nullptr && info.mpOther == coin) {
            mScene.RemoveActor(coin);
            delete coin;
            coin = nullptr;
        }
    };
    mEnv.Frame(mScene);
    EXPECT_EQ(coin, nullptr);
    // The walk over the other colliders has to go on after one of them was deleted, or the gem
    // would be missed.
    EXPECT_EQ(player->mCollisions, 2) << "the coin, then the gem";
    EXPECT_EQ(gem->mCollisions, 1);

    // The active collider leaves in its own handler.
    player->mOnCollision = [&](LogActor& self, const OZCollisionInfo&) { mScene.RemoveActor(&self); };
    mEnv.Frame(mScene);
    EXPECT_EQ(player->mCollisions, 3);
    // The active side is told first. Since it left during that call, the pair is dropped before
    // the gem's turn.
    EXPECT_EQ(gem->mCollisions, 1) << "not told of a collider that left";
    EXPECT_FALSE(mScene.HasActiveCollider(player)) << "an actor leaving the scene leaves the active colliders";
    delete player;
}

TEST_F(OZSceneServicesTest, AreaQueriesFindOverlapAreasAndFilterByClass)
{
    LogActor* near = AreaActor("near", OZVector2(1.0f, 0.0f), 1.0f, true);
    LogActor* far = AreaActor("far", OZVector2(9.0f, 0.0f), 1.0f, true);
    LogActor* probe = AreaActor("probe", OZVector2(0.0f, 0.0f), 1.0f, true);
    (void)far;
    OZCircleArea area(OZVector2(0.0f, 0.0f), 0.5f);
    OZArray<OZActor*> found;
    // The area has radius 0.5 and the circles 1, so centres closer than 1.5 match: near at 1 and
    // probe at 0, but not far at 9. They come in the order they were added.
    mScene.CollectOverlappingActors(&area, &found);
    EXPECT_EQ(found, (OZArray<OZActor*>{near, probe}));

    OZArray<OZActor*> touching;
    mScene.FindActorsTouching(probe, &touching, "OZActor");
    EXPECT_EQ(touching, (OZArray<OZActor*>{near})) << "never the actor itself";

    // Entries already in the list that are not of the class go too.
    OZSpriteActor sprite;
    // The sprite was never added to the scene, so the query cannot find it; it stays only because
    // it was in the list. The class filter runs over the whole list and drops mOwner with the
    // actors just found.
    OZArray<OZActor*> mixed{&sprite, mOwner};
    mScene.FindActorsInArea(&area, &mixed, "OZSpriteActor");
    EXPECT_EQ(mixed, (OZArray<OZActor*>{&sprite}));
}

TEST_F(OZSceneServicesTest, AFilterAppendsTheAcceptedActorsInOrder)
{
    struct Near : OZActorFilter {
        bool Accept(OZActor* actor) override { return actor->GetWorldPosition().x < 5.0f; }
    } filter;
    OZActor a;
    OZActor b;
    OZActor c;
    b.SetPosition(OZVector2(10.0f, 0.0f));
    // Starts with b, which the filter would refuse at x = 10. It stays because only the input list
    // is tested, and a and c are appended after it.
    OZArray<OZActor*> out{&b};
    filter.Filter(OZArray<OZActor*>{&a, &b, &c}, out);
    EXPECT_EQ(out, (OZArray<OZActor*>{&b, &a, &c})) << "out is not cleared";
}

/// A scene whose one-shot effects stop when the test says so.
class EffectScene : public OZScene {
public:
    bool IsOneShotEffectStopped(OZParticleEffectActor* actor) override { return stopped.count(actor) != 0; }
    // Only addresses are looked up here, so a pointer may remain in the set after its actor is
    // deleted.
    std::set<OZActor*> stopped;
};

/// A particle-effect actor without an effect that writes its update and its
/// deletion into a log under its name.
class LogEffectActor : public OZParticleEffectActor {
public:
    LogEffectActor(CallLog* log, std::string name) : mpLog(log), mName(std::move(name)) {}
    // Puts the moment of deletion into the same log as the updates, so their order can be
    // compared.
    ~LogEffectActor() override { mpLog->push_back("delete " + mName); }
    void Update() override
    {
        OZParticleEffectActor::Update();
        mpLog->push_back("update " + mName);
    }
    CallLog* mpLog;
    std::string mName;
};

TEST_F(OZSceneServicesTest, AStoppedOneShotEffectIsDeletedAtStepFourBeforeTheUpdates)
{
    EffectScene scene;
    scene.Activate();
    LogEffectActor* effect = new LogEffectActor(&mLog, "effect");
    LogActor* other = new LogActor(&mLog, "other");
    scene.AddActor(effect);
    scene.AddActor(other);
    scene.AddOneShotEffect(effect);
    // In this frame the effect is not stopped yet, so it survives and is updated; clearing the log
    // afterwards leaves only the next frame to compare.
    mEnv.Frame(scene);
    scene.stopped.insert(effect);
    mLog.clear();
    mEnv.Frame(scene);
    // The effect has no update line of its own: it was deleted before its turn came.
    EXPECT_EQ(mLog, (CallLog{"delete effect", "update other"}));
    EXPECT_TRUE(scene.GetOneShotEffects().IsEmpty());
}

TEST_F(OZSceneServicesTest, AnEffectActorLeavingTheSceneOrDeletedLeavesTheOneShotList)
{
    EffectScene scene;
    scene.Activate();
    OZParticleEffectActor* removed = new OZParticleEffectActor();
    OZParticleEffectActor* destroyed = new OZParticleEffectActor();
    scene.AddActor(removed);
    scene.AddActor(destroyed);
    scene.AddOneShotEffect(removed);
    scene.AddOneShotEffect(destroyed);
    scene.RemoveActor(removed);
    // Checked before any frame runs: removal takes the actor off the list at once, so the test can
    // delete it on the next line.
    EXPECT_FALSE(scene.GetOneShotEffects().Contains(removed));
    delete removed;
    destroyed->Destroy();
    mEnv.Frame(scene);
    EXPECT_TRUE(scene.GetOneShotEffects().IsEmpty());
    // The finished test must never see a deleted actor again.
    scene.stopped.insert(destroyed);
    mEnv.Frame(scene);
}

TEST_F(OZSceneServicesTest, AnOwnerDestroyedJustBeforeItsCallbackIsDueStopsItThoughNotYetDeleted)
{
    // Destroyed actors wait for the deletion step of the frame, which comes
    // after the timed callbacks: in the frame the delay runs out the owner is
    // still there, only marked destroyed.
    Counter ofBetween;
    Counter ofEarlier;
    Counter ofCaller;
    LogActor* between = new LogActor(nullptr, "between");
    LogActor* earlier = new LogActor(nullptr, "earlier");
    mScene.AddActor(between);
    mScene.AddActor(earlier);
    // Due in the second frame, while the other two are due in the first, so one test covers both
    // moments of destruction.
    mScene.ScheduleCallback(between, Callback(ofBetween), nullptr, 0.125f);
    // Entries fire last to first: the one scheduled last destroys the owner of
    // the one scheduled before it, in the same frame.
    mScene.ScheduleCallback(earlier, Callback(ofEarlier), nullptr, 0.0625f);
    // Runs while the entry of "earlier" is due in the same pass, so the owner has to be checked
    // right before each firing and not once at the start.
    ofCaller.hook = [&] { earlier->Destroy(); };
    mScene.ScheduleCallback(mOwner, Callback(ofCaller), nullptr, 0.0625f);
    mEnv.Frame(mScene);
    EXPECT_EQ(ofCaller.calls, 1);
    EXPECT_EQ(ofEarlier.calls, 0) << "destroyed by a callback fired before it in the frame";
    // One frame of 1/16 s has passed and the other half of the delay runs out in the next, where
    // callbacks are handled before destroyed actors are deleted.
    between->Destroy();
    mEnv.Frame(mScene);
    EXPECT_EQ(ofBetween.calls, 0) << "destroyed between the frames, before the delay ran out";
    EXPECT_EQ(mScene.GetTimedCallbackCount(), 0u);
}

} // namespace
