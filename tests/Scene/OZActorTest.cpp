/*
 * Exercises an actor by itself, under a parent and inside a scene. The fixture's environment
 * supplies the managers and the clock, and mLog collects what logging actors report, so whole
 * sequences can be compared. Actors on the heap are handed to a parent or a scene, which then
 * deletes them, while roots on the stack take their subtree with them. In a scene, adding and
 * activating come before a frame, and the frame performs the transform pass and the queued
 * deletions.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorDelegate.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The actor on its own and in a scene: the tree, transforms and the dirty pass,
// cooldowns, destruction and deletion, kinds, loading from an info.

using oztest::CallLog;
using oztest::LogActor;

namespace {

class RecordingDelegate : public OZActorDelegate {
public:
    void WillAddChild(OZActor*, OZActor*) override { mCalls.push_back("will add"); }
    void DidAddChild(OZActor*, OZActor*) override { mCalls.push_back("did add"); }
    void WillRemoveChild(OZActor*, OZActor*) override { mCalls.push_back("will remove"); }
    void DidRemoveChild(OZActor*, OZActor*) override { mCalls.push_back("did remove"); }
    void DidUpdateTransform(OZActor*) override { mCalls.push_back("did update"); }
    CallLog mCalls;
};

/// Records the actors named by "ActorDeleted", in delivery order.
class DeletionListener {
public:
    DeletionListener()
    {
        // The callback holds a raw pointer to this listener, so the destructor must remove it. The
        // message manager has to exist for the listener's whole life, which holds for a local in a
        // test because the fixture outlives it.
        gpMessageMgr->AddListener(OZMsg::ActorDeleted(), OZMakeCallback(this, &DeletionListener::On));
    }
    ~DeletionListener() { gpMessageMgr->RemoveListener(OZMsg::ActorDeleted(), this); }
    void On(const OZCallbackData* data) { mDeleted.push_back(data->mpSender); }
    std::vector<void*> mDeleted;
};

class OZActorTest : public ::testing::Test {
protected:
    oztest::SceneEnv mEnv;
    CallLog mLog;
};

TEST_F(OZActorTest, AddChildInsertsAtAValidIndexAndAppendsOtherwise)
{
    struct Case {
        int index;
        std::vector<std::string> order;
    };
    // With two children present, index 2 is the end position and gives the same order as 7 and -1,
    // which are out of range and append instead of failing.
    const Case cases[] = {
        {0, {"new", "a", "b"}}, {1, {"a", "new", "b"}},  {2, {"a", "b", "new"}},
        {7, {"a", "b", "new"}}, {-1, {"a", "b", "new"}},
    };
    for (const Case& c : cases) {
        OZActor parent;
        parent.AddChild(new LogActor(nullptr, "a"));
        parent.AddChild(new LogActor(nullptr, "b"));
        LogActor* added = new LogActor(nullptr, "new");
        parent.AddChild(added, c.index);
        std::vector<std::string> order;
        for (OZActor* child : parent.GetChildren()) {
            order.push_back(static_cast<LogActor*>(child)->mName);
        }
        EXPECT_EQ(order, c.order) << "index " << c.index;
        EXPECT_EQ(added->GetParent(), &parent);
        EXPECT_EQ(added->GetTransform()->GetParent(), parent.GetTransform());
    }
}

TEST_F(OZActorTest, AChildTakesItsParentsDrawGroupUnlessTheParentHasNone)
{
    OZActor grouped;
    grouped.SetDrawGroup(3);
    OZActor* child = new OZActor();
    child->SetDrawGroup(1);
    // Joining overwrites the group the child set for itself: 1 becomes 3. The second half sets no
    // group on the parent, and there the child's 1 survives.
    grouped.AddChild(child);
    EXPECT_EQ(child->GetDrawGroup(), 3);

    OZActor ungrouped;
    OZActor* keeps = new OZActor();
    keeps->SetDrawGroup(1);
    ungrouped.AddChild(keeps);
    EXPECT_EQ(keeps->GetDrawGroup(), 1);
}

TEST_F(OZActorTest, TheDelegateHearsOfChildrenAndTransformsInOrder)
{
    // Declared before the parent so that it is destroyed after it, since the parent keeps a
    // pointer to it.
    RecordingDelegate delegate;
    OZActor parent;
    parent.SetDelegate(&delegate);
    OZActor* child = new OZActor();
    parent.AddChild(child);
    parent.RemoveChild(child);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetTransform()->GetParent(), nullptr);
    parent.SetPosition(OZVector2(1.0f, 0.0f));
    parent.ApplyTransform(false);
    parent.ApplyTransform(false);
    EXPECT_EQ(delegate.mCalls, (CallLog{"will add", "did add", "will remove", "did remove", "did update"}))
        << "a clean transform is not applied";
    // RemoveChild gave the child back to the caller, so the parent's destructor no longer reaches
    // it.
    delete child;
}

TEST_F(OZActorTest, AChildMovedToAnotherParentLeavesTheFirstOne)
{
    OZActor first;
    OZActor second;
    OZActor* child = new OZActor();
    first.AddChild(child);
    // No RemoveChild comes first: AddChild itself has to detach the child from its old parent. If
    // both parents kept it, both destructors would delete it.
    second.AddChild(child);
    EXPECT_TRUE(first.GetChildren().IsEmpty());
    ASSERT_EQ(second.GetChildren().Size(), 1u);
    EXPECT_EQ(child->GetParent(), &second);
}

TEST_F(OZActorTest, WorldPositionAndRotationAccountForEveryAncestor)
{
    OZActor root;
    OZActor* middle = new OZActor();
    OZActor* leaf = new OZActor();
    root.AddChild(middle);
    middle->AddChild(leaf);
    root.SetPosition(OZVector2(100.0f, 50.0f));
    middle->SetScale(2.0f);
    middle->SetRotationDegrees(90.0f);
    leaf->SetPosition(OZVector2(4.0f, 0.0f));
    // 90 degrees maps (1, 0) to (0, -1); the scale doubles it.
    const OZVector2 world = leaf->GetWorldPosition();
    // The leaf's (4, 0) turns to (0, -4), doubles to (0, -8) and is moved by the root's (100, 50),
    // which gives (100, 42).
    EXPECT_NEAR(world.x, 100.0f, 1e-4f);
    EXPECT_NEAR(world.y, 42.0f, 1e-4f);

    leaf->SetWorldPosition(OZVector2(100.0f, 60.0f));
    EXPECT_NEAR(leaf->GetWorldPosition().x, 100.0f, 1e-4f);
    EXPECT_NEAR(leaf->GetWorldPosition().y, 60.0f, 1e-4f);
    // The setter runs the chain backwards: the target lies (0, 10) from the root, halving gives
    // (0, 5), and turning back by 90 degrees gives the local position (-5, 0).
    EXPECT_NEAR(leaf->GetPosition().x, -5.0f, 1e-4f);

    leaf->SetRotationDegrees(30.0f);
    EXPECT_NEAR(leaf->GetWorldRotation().GetDegrees(), 120.0f, 1e-3f);
    leaf->SetWorldRotation(OZAngle::FromRadians(0.5f));
    EXPECT_NEAR(leaf->GetWorldRotation().GetRadians(), 0.5f, 1e-4f);
    leaf->SetWorldRotation(OZAngle::FromDegrees(45.0f));
    // World rotation is the sum along the chain, so the setter subtracts the middle actor's 90
    // degrees: 45 - 90 = -45. In the same way the local 30 above reads as 120.
    EXPECT_NEAR(leaf->GetRotation().GetDegrees(), -45.0f, 1e-3f);
}

TEST_F(OZActorTest, SetPosition3DKeepsZWhileSetPositionLeavesIt)
{
    OZActor actor;
    actor.SetPosition3D(OZVector3(1.0f, 2.0f, 3.0f));
    actor.SetPosition(OZVector2(5.0f, 6.0f));
    EXPECT_EQ(actor.GetPosition(), OZVector3(5.0f, 6.0f, 3.0f));
    actor.Translate(OZVector2(1.0f, 1.0f));
    EXPECT_EQ(actor.GetPosition(), OZVector3(6.0f, 7.0f, 3.0f));
    EXPECT_EQ(actor.GetSavePosition(), actor.GetPosition());
}

TEST_F(OZActorTest, MovingAParentTransformsEachMovingDescendantOnceAndAStaticOneStaysDirty)
{
    OZScene scene;
    LogActor* parent = new LogActor(&mLog, "parent");
    LogActor* child = new LogActor(&mLog, "child");
    LogActor* grandchild = new LogActor(&mLog, "grandchild");
    LogActor* still = new LogActor(&mLog, "static");
    still->SetStatic(true);
    parent->AddChild(child);
    child->AddChild(grandchild);
    parent->AddChild(still);
    scene.AddActor(parent);
    scene.Activate();
    // This frame works off the dirty state left by building the tree. The counters are cleared
    // after it, so they count just the transforms caused by the move below.
    mEnv.Frame(scene);
    for (LogActor* actor : {parent, child, grandchild, still}) {
        actor->mTransforms = 0;
    }

    parent->SetPosition(OZVector2(10.0f, 0.0f));
    // The dirty mark reaches the whole subtree as soon as the position is set, before a frame
    // runs, and the static actor gets it too.
    for (LogActor* actor : {parent, child, grandchild, still}) {
        EXPECT_TRUE(actor->IsTransformDirty()) << actor->mName;
    }
    mEnv.Frame(scene);
    EXPECT_EQ(parent->mTransforms, 1);
    EXPECT_EQ(child->mTransforms, 1);
    EXPECT_EQ(grandchild->mTransforms, 1);
    EXPECT_EQ(still->mTransforms, 0);
    EXPECT_TRUE(still->IsTransformDirty()) << "static actors are not on the transform pass";
    EXPECT_FALSE(scene.GetUpdateActors().Contains(still));
    EXPECT_NEAR(grandchild->GetWorldPosition().x, 10.0f, 1e-5f);
}

TEST_F(OZActorTest, SetDepthCallsTheHookOnlyForANewDepth)
{
    struct DepthActor : OZActor {
        void OnDepthChanged() override { ++changes; }
        int changes = 0;
    } actor;
    // A new actor already has depth 0, so this call changes nothing and must not reach the hook.
    actor.SetDepth(0.0f);
    EXPECT_EQ(actor.changes, 0);
    actor.SetDepth(2.5f);
    actor.SetDepth(2.5f);
    EXPECT_EQ(actor.changes, 1);
    EXPECT_EQ(actor.GetDepth(), 2.5f);
}

TEST_F(OZActorTest, CooldownsRefuseUntilCountedDownToZeroOrBelow)
{
    OZActor actor;
    actor.SetFlag(OZActor::CanAttachFlag, true);
    actor.SetFlag(OZActor::CanInteractFlag, true);
    // 0.375 is six steps of 0.0625 and 0.25 is four. These values are exact in binary floating
    // point, so the expected frames need no tolerance.
    actor.SetAttachCooldown(0.375f);
    actor.SetInteractCooldown(0.25f);
    EXPECT_FALSE(actor.CanAttach(nullptr));
    EXPECT_FALSE(actor.CanInteract(nullptr));
    // Steps of 1/16 s: the interact cooldown ends with the fourth, the attach
    // cooldown with the sixth, not one frame later through rounding.
    for (int frame = 1; frame <= 8; ++frame) {
        // Update takes no time argument, so the clock has to be stepped before it for the
        // cooldowns to count down by this step.
        mEnv.Step(0.0625);
        actor.Update();
        EXPECT_EQ(actor.CanAttach(nullptr), frame >= 6) << "frame " << frame;
        EXPECT_EQ(actor.CanInteract(nullptr), frame >= 4) << "frame " << frame;
    }
    EXPECT_EQ(actor.GetAttachCooldown(), 0.0f);
    EXPECT_EQ(actor.GetInteractCooldown(), 0.0f) << "a cooldown at 0 is not counted further";

    OZActor without;
    EXPECT_FALSE(without.CanAttach(nullptr)) << "the flag decides once the cooldown is over";
    EXPECT_FALSE(without.IsAttachable());
    without.SetFlag(OZActor::AttachableFlag, true);
    EXPECT_TRUE(without.IsAttachable());
}

TEST_F(OZActorTest, DestroyQueuesOnceAndTheScenesDeletionStepDeletesLastDestroyedFirst)
{
    OZScene scene;
    LogActor* a = new LogActor(&mLog, "a");
    LogActor* b = new LogActor(&mLog, "b");
    // With call logging off, the log holds just the deletions, so it can be compared as a whole at
    // the end.
    a->mLogCalls = b->mLogCalls = false;
    scene.AddActor(a);
    scene.AddActor(b);
    scene.Activate();
    a->Destroy();
    // The repeated call must not add a second entry: the queue holds 2 and not 3, otherwise the
    // deletion step would meet the same actor twice.
    a->Destroy();
    b->Destroy();
    EXPECT_EQ(scene.GetDeletionQueue().Size(), 2u);
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_EQ(a->GetParent(), scene.GetRootActor()) << "a destroyed actor keeps its place until the deletion step";
    mEnv.Frame(scene);
    EXPECT_EQ(mLog, (CallLog{"delete b", "delete a"}));
    EXPECT_TRUE(scene.GetDeletionQueue().IsEmpty());
}

TEST_F(OZActorTest, DestroyOutsideASceneIsRefusedWithALine)
{
    // Must exist before Destroy is called, since the refusal shows itself in the log line and in
    // the unset destroyed state.
    oztest::LogCapture capture;
    OZActor actor;
    actor.Destroy();
    EXPECT_FALSE(actor.IsDestroyed());
    EXPECT_TRUE(capture.Contains("in no scene"));
}

TEST_F(OZActorTest, AParentAndItsChildDestroyedInOneFrameAreEachDeletedOnce)
{
    for (bool childFirst : {false, true}) {
        mLog.clear();
        OZScene scene;
        LogActor* parent = new LogActor(&mLog, "parent");
        LogActor* child = new LogActor(&mLog, "child");
        parent->mLogCalls = child->mLogCalls = false;
        parent->AddChild(child);
        scene.AddActor(parent);
        scene.Activate();
        // Both orders matter. With the child destroyed last, it goes first and leaves its parent
        // before the parent is deleted. With the parent destroyed last, it takes the child along,
        // and the child's older queue entry must not lead to a second deletion.
        if (childFirst) {
            child->Destroy();
            parent->Destroy();
        } else {
            parent->Destroy();
            child->Destroy();
        }
        mEnv.Frame(scene);
        // The last destroyed goes first; a child leaving with its parent is not
        // deleted again from its own entry.
        EXPECT_EQ(mLog,
                  childFirst ? (CallLog{"delete parent", "delete child"}) : (CallLog{"delete child", "delete parent"}))
            << "child destroyed first: " << childFirst;
    }
}

TEST_F(OZActorTest, DeletingAParentPostsActorDeletedForItFirstThenForEachDescendant)
{
    DeletionListener listener;
    OZActor* parent = new OZActor();
    OZActor* child = new OZActor();
    OZActor* grandchild = new OZActor();
    OZActor* second = new OZActor();
    parent->AddChild(child);
    child->AddChild(grandchild);
    parent->AddChild(second);
    delete parent;
    // The order is depth first: the grandchild comes before the second child. The actors are gone
    // by now, so the pointers are compared as addresses and must not be dereferenced.
    EXPECT_EQ(listener.mDeleted, (std::vector<void*>{parent, child, grandchild, second}));
}

TEST_F(OZActorTest, AnActorDeletedWhileInASceneLeavesItFirst)
{
    OZScene scene;
    OZActor* actor = new OZActor();
    actor->SetBounds(OZVector2(1.0f, 1.0f), OZVector2());
    actor->SetArea(new OZCircleArea(OZVector2(), 1.0f));
    scene.AddActor(actor);
    scene.Activate();
    ASSERT_TRUE(scene.GetUpdateActors().Contains(actor));
    delete actor;
    EXPECT_FALSE(scene.GetUpdateActors().Contains(actor));
    EXPECT_FALSE(scene.GetVisibilityActors().Contains(actor));
    EXPECT_FALSE(scene.GetAreaColliders().Contains(actor));
    EXPECT_FALSE(scene.GetRootActor()->GetChildren().Contains(actor));
    // One more frame runs over the scene's lists after the deletion, where a pointer left behind
    // would be used.
    mEnv.Frame(scene);
}

TEST_F(OZActorTest, IsKindOfFollowsTheActorFactorysClassRecords)
{
    OZSpriteActor sprite;
    OZGroupActor group;
    OZActor plain;
    // The second argument decides whether parent classes count: with true a sprite is also an
    // OZActor, with false the key must match exactly.
    EXPECT_TRUE(sprite.IsKindOf(OZClassKeyOf<OZActor>(), true));
    EXPECT_FALSE(sprite.IsKindOf(OZClassKeyOf<OZActor>(), false));
    EXPECT_TRUE(sprite.IsKindOf(OZClassKeyOf<OZSpriteActor>(), false));
    EXPECT_FALSE(sprite.IsKindOf(OZClassKeyOf<OZGroupActor>(), true));
    EXPECT_TRUE(group.IsKindOf(OZClassKeyOf<OZActor>(), true));
    EXPECT_TRUE(plain.IsKindOf(OZClassKeyOf<OZActor>(), true));
    EXPECT_FALSE(plain.IsKindOf(OZClassKeyOf<OZSpriteActor>(), true));

    OZActor unknown;
    // The answer comes from the class key and its record, not from the C++ type: this object is
    // still an OZActor, yet an unregistered key leads to no parent.
    unknown.SetClassKey(OZHashKey("OZNotRegistered"));
    EXPECT_FALSE(unknown.IsKindOf(OZClassKeyOf<OZActor>(), true)) << "no record, no parents";
    OZActor keyless;
    keyless.SetClassKey(OZHashKey::Null);
    // A null key matches nothing, not even another null key, so an actor without a class is of no
    // kind.
    EXPECT_FALSE(keyless.IsKindOf(OZHashKey::Null, true));
    EXPECT_FALSE(keyless.IsKindOf(OZClassKeyOf<OZActor>(), true));
}

TEST_F(OZActorTest, EveryRegisteredActorClassIsAKindOfOZActor)
{
    const OZTypedFactory<OZActor>* factory = OZTypedFactory<OZActor>::FindFactory();
    ASSERT_NE(factory, nullptr);
    ASSERT_GE(factory->GetClassNames().Size(), 4u);
    for (const OZHashKey& key : factory->GetClassNames()) {
        const auto* creator = factory->FindCreator(key);
        ASSERT_NE(creator, nullptr) << key.GetName();
        OZActor* actor = creator->Create();
        // The key is set by hand because a created actor may still carry the key of a base class,
        // and the exact match below would then fail.
        actor->SetClassKey(key);
        EXPECT_TRUE(actor->IsKindOf(OZClassKeyOf<OZActor>(), true)) << key.GetName();
        EXPECT_TRUE(actor->IsKindOf(key, false)) << key.GetName();
        OZActor* copy = creator->Clone(actor);
        ASSERT_NE(copy, nullptr) << key.GetName();
        EXPECT_NE(copy->GetTransform(), actor->GetTransform()) << "a copy shares no owned part";
        // The copy and the original are given back through the creator that made them. Were a part
        // such as the transform shared, the second Destroy would release it again.
        creator->Destroy(copy);
        creator->Destroy(actor);
    }
    EXPECT_EQ(factory->FindClassInfo(OZClassKeyOf<OZSpriteActor>())->GetParentClassName(), OZClassKeyOf<OZActor>());
    // OZActor is the root of the class records, and a null parent name is what ends the walk up
    // through the parents.
    EXPECT_EQ(factory->FindClassInfo(OZClassKeyOf<OZActor>())->GetParentClassName(), OZHashKey::Null);
}

TEST_F(OZActorTest, LoadFromInfoReadsPositionRotationAndStatic)
{
    OZTypedFactory<void> values(OZHashKey::Null);
    OZRegisterValueTypes(values);
    // Declared after the factory it points to, so it is destroyed first and the global does not
    // outlast the local factory.
    oztest::ScopedGlobal<OZTypedFactory<void>> setValues(gpValueTypeFactory, &values);

    OZActorInfo info;
    info.SetIdAndName(1, "Crate");
    // The temporary unique_ptr deletes the value at the end of this statement, so the info has to
    // hold a copy of its own for the load further down.
    info.SetValue("Position", std::unique_ptr<OZValue>(new OZValue(new OZVector2(3.0f, 4.0f))).get());
    info.SetValue("Rotation", std::unique_ptr<OZValue>(new OZValue(90.0f)).get());
    info.SetValue("Static", true);
    OZActor actor;
    // The position differs from the info's in each coordinate, which shows that loading replaces x
    // and y and leaves z at 7.
    actor.SetPosition3D(OZVector3(9.0f, 9.0f, 7.0f));
    actor.LoadFromInfo(&info);
    EXPECT_EQ(actor.GetInfo(), &info);
    EXPECT_EQ(actor.GetInfoKey(), "Crate");
    EXPECT_EQ(actor.GetPosition(), OZVector3(3.0f, 4.0f, 7.0f));
    EXPECT_NEAR(actor.GetRotation().GetDegrees(), 90.0f, 1e-3f);
    EXPECT_TRUE(actor.IsStatic());

    OZActorInfo bare;
    OZActor turned;
    turned.SetRotationDegrees(30.0f);
    turned.SetPosition3D(OZVector3(9.0f, 9.0f, 7.0f));
    turned.LoadFromInfo(&bare);
    EXPECT_EQ(turned.GetPosition(), OZVector3(0.0f, 0.0f, 7.0f)) << "no Position: (0, 0), z kept";
    EXPECT_NEAR(turned.GetRotation().GetDegrees(), 30.0f, 1e-3f) << "Rotation 0 leaves the rotation";
    EXPECT_FALSE(turned.IsStatic());

    turned.ClearInfo();
    EXPECT_EQ(turned.GetInfo(), nullptr);
}

TEST_F(OZActorTest, ClearInfoKeysEmptiesTheWholeSubtreeAndMarkInheritedSetsBitSix)
{
    OZActor root;
    root.SetInfoKey("Root");
    OZActor* child = new OZActor();
    child->SetInfoKey("Child");
    OZActor* grandchild = new OZActor();
    grandchild->SetInfoKey("Grandchild");
    root.AddChild(child);
    child->AddChild(grandchild);
    root.ClearInfoKeys();
    EXPECT_TRUE(root.GetInfoKey().empty());
    EXPECT_TRUE(child->GetInfoKey().empty());
    EXPECT_TRUE(grandchild->GetInfoKey().empty());
    root.MarkInherited();
    EXPECT_TRUE(root.TestFlag(OZActor::InheritedFlag));
    // Pins the flag to its bit number as well as its name, so renumbering the flags makes this
    // test fail.
    EXPECT_TRUE(root.GetFlags().TestBit(6));
}

TEST_F(OZActorTest, TheAngleDifferenceIsWrappedIntoMinusPiExclusivePiInclusive)
{
    const float pi = 3.14159265f;
    struct Case {
        float in;
        float out;
    };
    // Whole turns are added or removed until the angle fits: 1.5 pi - 2 pi = -0.5 pi, and 3 pi - 2
    // pi = pi. The lower end is excluded, so -pi comes out as pi.
    const Case cases[] = {
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {-1.0f, -1.0f},
        {pi, pi},
        {-pi, pi},
        {3.0f * pi, pi},
        {1.5f * pi, -0.5f * pi},
        {-1.5f * pi, 0.5f * pi},
        {2.0f * pi + 0.25f, 0.25f},
        {-2.0f * pi - 0.25f, -0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(OZActor::WrapAngleDifference(c.in), c.out, 2e-5f) << c.in;
        const float wrapped = OZActor::WrapAngleDifference(c.in);
        EXPECT_GT(wrapped, -pi - 1e-6f) << c.in;
        EXPECT_LE(wrapped, pi + 1e-6f) << c.in;
    }
}

TEST_F(OZActorTest, DriveVelocitiesBringTheBodyToTheActorInOneStepTheShortWayRound)
{
    OZVector2 linear;
    float angular = 0.0f;
    // Angles either side of the half turn: the long way would be almost a full
    // turn the other way.
    OZActor::GetDriveVelocities(OZVector2(1.0f, 2.0f), 3.0f, OZVector2(0.5f, 1.0f), -3.0f, 40.0f, linear, angular);
    // Each velocity is the actor's value minus the body's, times 40: (1 - 0.5) * 40 = 20 and (2 -
    // 1) * 40 = 40.
    EXPECT_NEAR(linear.x, 20.0f, 1e-4f);
    EXPECT_NEAR(linear.y, 40.0f, 1e-4f);
    // The plain difference 3 - (-3) = 6 is more than half a turn, so it wraps to about -0.283,
    // which times 40 gives about -11.3.
    EXPECT_NEAR(angular, (6.0f - 6.28318531f) * 40.0f, 1e-3f);
    EXPECT_LT(std::fabs(angular / 40.0f), 3.1416f);
}

TEST_F(OZActorTest, AnActorIsTheNextResponderChainToItsSceneAndHasNoTouchShape)
{
    OZScene scene;
    OZActor* actor = new OZActor();
    scene.AddActor(actor);
    // Being added is not enough: the link to the scene as next responder appears with activation.
    EXPECT_EQ(actor->GetNextResponder(), nullptr);
    scene.Activate();
    EXPECT_EQ(actor->GetNextResponder(), &scene);
    EXPECT_TRUE(actor->CanBecomeFirstResponder());
    EXPECT_FALSE(actor->ContainsPoint(OZVector2()));
    float distance = 0.0f;
    // A plain actor answers no to both the point and the ray test, so it cannot be picked until a
    // subclass supplies a shape.
    EXPECT_FALSE(actor->IntersectRay(OZRay(), &distance));
    EXPECT_TRUE(actor->IsInGroup(0));
    EXPECT_FALSE(actor->IsInGroup(1));
    EXPECT_TRUE(actor->IsActorCollider());
    EXPECT_EQ(actor->GetCollisionCategory(), 0);
}

} // namespace
