/*
 * Feeds small JSON animations to animated mesh actors, steps a scene's clock and compares the
 * mesh's node transforms, the reported root displacements and the count of finished passes with
 * values worked out by hand. The fixture activates its scene first, so an actor is posed as soon
 * as it is added, before a frame has run. For that reason the delegate and the tracked node are
 * set before the actor enters the scene, and the recorded motions are cleared before a measured
 * run.
 */
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "tests/Scene/OZMeshSceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Animated mesh actors on the three-node rig (Root at (10, 10), Body 20 to its
// right, Arm 20 further): layers overriding each other node by node, rotation
// and scale about a pivot, root motion reported instead of moving the root,
// the tracked node alone while hidden, attachments following their nodes.

namespace {

// Node indices from parent to child: moving Body carries Arm along, so the expected positions are
// sums down this chain.
constexpr int kRoot = 0;
constexpr int kBody = 1;
constexpr int kArm = 2;

/// A quarter turn about z, as the channels give it (x, y, z, w).
const char* kQuarterTurn = "0, 0, 0.70710677, 0.70710677";

// Builds one entry of "Channels", without outer braces or a trailing comma, so callers join
// entries with ", ". Values are a flat list, three numbers a key; with no times the "Times" list
// is left out, as for the single-key channels here.
std::string Vector3Channel(const std::string& name, const std::string& values, const std::string& times = "")
{
    return "\"" + name + R"(": {"Type": "Vector3", "KeyData": {)" +
           (times.empty() ? "" : "\"Times\": [" + times + "], ") + "\"Values\": [" + values + "]}}";
}

// Takes no times, since the rotations here hold a single key and stay constant.
std::string RotationChannel(const std::string& name, const std::string& values)
{
    return "\"" + name + R"(": {"Type": "Quaternion", "KeyData": {"Values": [)" + values + "]}}";
}

/// Records what it is told.
struct Listener : OZAnimMeshActor::Delegate {
    void OnAnimationFinished(OZAnimMeshActor* actor) override
    {
        EXPECT_NE(actor, nullptr);
        ++finished;
    }
    // Keeps the reports apart and in order, so a test can check single frames as well as the sum.
    void OnRootMotion(const OZVector3& displacement) override { motions.push_back(displacement); }
    OZVector3 Total() const
    {
        // The sum relies on a default-constructed vector being zero.
        OZVector3 total;
        for (const OZVector3& d : motions) {
            total = total + d;
        }
        return total;
    }
    // Counts ended passes, so a looping animation raises it again and again.
    int finished = 0;
    std::vector<OZVector3> motions;
};

class OZAnimMeshActorTest : public oztest::MeshSceneTest {
protected:
    void SetUp() override { mScene.Activate(); }

    /// "Anims/" + name + ".json" with the channels given.
    void PutChannels(const std::string& name, const std::string& channels)
    {
        PutAnim(name, "{\"Channels\": {" + channels + "}}");
    }

    /// An actor of the rig showing the animation of the name, in the scene.
    OZAnimMeshActor* Add(const char* animation, int trackedNode = -1, Listener* listener = nullptr)
    {
        OZAnimMeshActor* actor = new OZAnimMeshActor(new OZAnimation(animation), "Rig");
        if (listener != nullptr) {
            actor->SetDelegate(listener);
        }
        // Set before AddActor, because entering the active scene already applies the animation.
        actor->SetTrackedNode(trackedNode);
        mScene.AddActor(actor);
        return actor;
    }

    static OZSkinnedMesh& Mesh(OZAnimMeshActor& actor) { return *actor.GetMeshActor()->GetMesh(); }
    // Elements 12 and 13 hold the node's x and y position. Element 0 is the x scale times the
    // cosine of a turn about y or z, so a quarter turn makes it 0.
    static OZMatrix4 Matrix(OZAnimMeshActor& actor, int node)
    {
        OZMatrix4 matrix;
        Mesh(actor).GetNodeTransform(matrix, node, false);
        return matrix;
    }
};

TEST_F(OZAnimMeshActorTest, LaterLayersOverrideEarlierOnesNodeByNodeAndKindByKind)
{
    PutChannels("Base",
                Vector3Channel("Body-Translation", "1, 2, 0") + ", " + Vector3Channel("Arm-Translation", "3, 0, 0"));
    PutChannels("Over", Vector3Channel("Body-Translation", "5, 6, 0"));
    PutChannels("Turn", RotationChannel("Arm-Rotation", kQuarterTurn));
    OZAnimMeshActor* actor = Add("Base");
    EXPECT_EQ(actor->GetChildren().Back(), actor->GetMeshActor());
    EXPECT_EQ(Mesh(*actor).GetOverrideMode(), OZMesh::Absolute);
    // Channel values replace the model's translation and are relative to the parent: Root (10, 10)
    // plus (1, 2) gives (11, 12), and Arm adds (3, 0) to that.
    EXPECT_EQ(NodePosition(Mesh(*actor), kBody), OZVector3(11, 12, 0)) << "applied on entering";
    EXPECT_EQ(NodePosition(Mesh(*actor), kArm), OZVector3(14, 12, 0));
    EXPECT_EQ(NodePosition(Mesh(*actor), kRoot), OZVector3(10, 10, 0)) << "no channel: the model's";

    // The layers are given the addresses of these locals, so they have to be removed before the
    // test body ends; the actor stays in the scene beyond that.
    OZAnimation over("Over");
    OZAnimation turn("Turn");
    actor->AddAnimLayer(&over);
    actor->AddAnimLayer(&turn);
    Frame();
    // The later layer replaces the earlier value: (10, 10) + (5, 6). Adding both layers would give
    // (16, 18).
    EXPECT_EQ(NodePosition(Mesh(*actor), kBody), OZVector3(15, 16, 0));
    // The rotation layer leaves the base layer's translation of Arm in force.
    EXPECT_EQ(NodePosition(Mesh(*actor), kArm), OZVector3(18, 16, 0));
    EXPECT_NEAR(Matrix(*actor, kArm)[0], 0.0f, 1e-6);

    // The built-in layer's animation removes only added layers.
    actor->AddAnimLayer(actor->GetAnimation());
    // The base layer, the two added ones and a second layer of the base animation: one animation
    // may be in the list twice.
    ASSERT_EQ(actor->GetLayers().Size(), 4u);
    actor->RemoveAnimLayer(actor->GetAnimation());
    EXPECT_EQ(actor->GetLayers().Size(), 3u);
    EXPECT_EQ(actor->GetLayers()[0]->mpAnimation, actor->GetAnimation());
    actor->RemoveAnimLayer(&over);
    actor->RemoveAnimLayer(&turn);
    Frame();
    EXPECT_EQ(actor->GetLayers().Size(), 1u);
    // With the upper layers gone, the base layer's (1, 2) is in force again.
    EXPECT_EQ(NodePosition(Mesh(*actor), kBody), OZVector3(11, 12, 0));
}

TEST_F(OZAnimMeshActorTest, RotationAndScaleHappenAboutThePivotOnlyWithATranslationAndPositiveScales)
{
    const std::string pivotTurn =
        RotationChannel("Body-Rotation", kQuarterTurn) + ", " + Vector3Channel("Body-Pivot", "4, 4, 0");
    PutChannels("About", Vector3Channel("Body-Translation", "20, 0, 0") + ", " + pivotTurn);
    PutChannels("Flat", Vector3Channel("Body-Translation", "20, 0, 0") + ", " + pivotTurn + ", " +
                            Vector3Channel("Body-Scale", "1, 0, 1"));
    PutChannels("Still", RotationChannel("Arm-Rotation", kQuarterTurn) + ", " + Vector3Channel("Arm-Pivot", "0, 1, 0"));

    // Turned about (4, 4): the pivot stays where it was, (34, 14) in mesh space.
    OZAnimMeshActor* about = Add("About");
    const OZMatrix4 turned = Matrix(*about, kBody);
    // Without the pivot Body would be at (30, 10). The rotation takes (4, 4) to (4, -4), so
    // keeping the pivot still needs a shift of (4, 4) - (4, -4) = (0, 8), which gives (30, 18).
    EXPECT_NEAR(turned[12], 30.0f, 1e-5);
    EXPECT_NEAR(turned[13], 18.0f, 1e-5);
    OZVector3 pivot(4, 4, 0);
    pivot.TransformPoint(turned);
    EXPECT_NEAR(pivot.x, 34.0f, 1e-5);
    EXPECT_NEAR(pivot.y, 14.0f, 1e-5);

    // A scale of 0 on one axis: no correction.
    OZAnimMeshActor* flat = Add("Flat");
    EXPECT_EQ(NodePosition(Mesh(*flat), kBody), OZVector3(30, 10, 0));

    // Without a translation channel the node keeps the model's translation,
    // also when its values are set for the first time already replacing the model's.
    OZAnimMeshActor* still = Add("Still");
    // 10 + 20 + 20 along x. A correction for the pivot (0, 1) would have moved the node by (-1,
    // 1), to (49, 11).
    EXPECT_EQ(NodePosition(Mesh(*still), kArm), OZVector3(50, 10, 0));
    EXPECT_NEAR(Matrix(*still, kArm)[0], 0.0f, 1e-6);
}

TEST_F(OZAnimMeshActorTest, ALoopingRootMotionReportsTenUnitsAPassWrapIncludedAndLeavesTheRootInPlace)
{
    PutChannels("Walk", Vector3Channel("Root-Translation", "0, 0, 0, 10, 0, 0", "0, 0.5"));
    Listener listener;
    OZAnimMeshActor* actor = Add("Walk", kRoot, &listener);
    ASSERT_NE(actor->GetRootMotionChannel(), nullptr);
    // Drops whatever was reported on entering, so that 16 frames leave exactly 16 entries.
    listener.motions.clear();
    // 3/32 s a frame: passes of 0.5 s end between frames.
    for (int i = 0; i < 16; ++i) {
        mEnv.Frame(mScene, 0.09375);
    }
    ASSERT_EQ(listener.motions.size(), 16u);
    for (size_t i = 0; i < listener.motions.size(); ++i) {
        // 10 units in 0.5 s is 20 a second, and 20 x 0.09375 = 1.875. The sixth frame runs from
        // 0.46875 s to 0.5625 s: 0.625 up to the end plus 1.25 from the start. A plain difference
        // of the two positions would give -8.125.
        EXPECT_NEAR(listener.motions[i].x, 1.875f, 1e-4) << "frame " << i;
        EXPECT_EQ(listener.motions[i].y, 0.0f);
    }
    EXPECT_NEAR(listener.Total().x, 30.0f, 1e-3) << "three passes of 1.5 s";
    // 16 x 0.09375 s is exactly 1.5 s, so the third end falls on the last frame.
    EXPECT_EQ(listener.finished, 3) << "the plain animation's end, each pass";
    EXPECT_EQ(NodePosition(Mesh(*actor), kRoot), OZVector3(10, 10, 0));
}

TEST_F(OZAnimMeshActorTest, HiddenWithAnimateWhenHiddenOnlyTheTrackedNodeIsEvaluatedAndNoAttachmentMoves)
{
    PutChannels("Walk", Vector3Channel("Root-Translation", "0, 0, 0, 10, 0, 0", "0, 0.5") + ", " +
                            Vector3Channel("Body-Translation", "20, 0, 0, 20, 10, 0", "0, 0.5"));
    Listener listener;
    OZAnimMeshActor* actor = new OZAnimMeshActor(new OZAnimation("Walk"), "Rig");
    actor->SetDelegate(&listener);
    actor->SetTrackedNode(kRoot);
    actor->SetAnimateWhenHidden(true);
    OZActor* rider = new OZActor();
    actor->GetMeshActor()->AttachToNode(rider, kBody);
    mScene.AddActor(actor);
    Frame();
    OZActor* holder = actor->GetMeshActor()->GetNodeHolder(kBody);
    // A frame is 1/16 s, so Body has risen 10 x 0.0625 / 0.5 = 1.25. The holder's position below
    // is (4, 4) away from the node's.
    EXPECT_EQ(NodePosition(Mesh(*actor), kBody), OZVector3(30, 11.25f, 0));
    EXPECT_EQ(holder->GetTransform()->GetLocalMatrix().GetTranslation(), OZVector3(34, 15.25f, 0));

    Mesh(*actor).SetVisible(false);
    actor->SetVisible(false);
    listener.motions.clear();
    Frame();
    Frame();
    ASSERT_EQ(listener.motions.size(), 2u) << "root motion keeps coming";
    EXPECT_NEAR(listener.motions[1].x, 1.25f, 1e-5);
    EXPECT_EQ(NodePosition(Mesh(*actor), kBody), OZVector3(30, 11.25f, 0)) << "not evaluated";
    EXPECT_EQ(holder->GetTransform()->GetLocalMatrix().GetTranslation(), OZVector3(34, 15.25f, 0));

    // Without the flag a hidden mesh is not animated at all.
    actor->SetAnimateWhenHidden(false);
    listener.motions.clear();
    Frame();
    EXPECT_TRUE(listener.motions.empty());
}

TEST_F(OZAnimMeshActorTest, WithAManagerTheRootChannelFollowsTheAnimationAndARunDryQueueOnlyTellsTheDelegate)
{
    // The tree lists short names; the files put below are named by folder, node, "_" and that
    // name, as in "Rig/Stand_Idle".
    PutAnim("Rig/Tree", R"({"Nodes": {"Stand": {"Anims": ["Idle", "Step"]}}})");
    PutChannels("Rig/Stand_Idle", Vector3Channel("Root-Translation", "0, 0, 0, 4, 0, 0", "0, 0.25"));
    PutChannels("Rig/Stand_Step", Vector3Channel("Root-Translation", "0, 0, 0, 8, 0, 0", "0, 0.25"));
    Listener listener;
    OZAnimMeshActor* actor = new OZAnimMeshActor("Rig/", "Rig", OZHashName("Stand"));
    actor->SetDelegate(&listener);
    actor->SetTrackedNode(kRoot);
    mScene.AddActor(actor);
    listener.motions.clear();
    Frame();
    ASSERT_EQ(listener.motions.size(), 1u);
    // Idle, the first listed, is playing: 4 units in 0.25 s make 1 a frame. Step makes 2, so the
    // displacement tells which one drives the root.
    EXPECT_NEAR(listener.motions[0].x, 1.0f, 1e-5);

    OZAnimMgr* mgr = actor->GetAnimMgr();
    mgr->PlayVariant(OZHashName("Step"));
    OZAnimation* step = mgr->GetTree()->GetNodeAnimation(OZHashName("Stand"), OZHashName("Step"));
    EXPECT_EQ(actor->GetAnimation(), step);
    // The root channel belongs to one animation, so it has to be looked up again when the manager
    // switches; a stale one would go on reporting Idle's motion.
    EXPECT_EQ(actor->GetRootMotionChannel(), step->GetChannel(OZHashName("Root-Translation")));
    listener.motions.clear();
    // Four frames are 0.25 s, exactly one pass of Step.
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    ASSERT_EQ(listener.motions.size(), 4u);
    for (const OZVector3& d : listener.motions) {
        EXPECT_NEAR(d.x, 2.0f, 1e-5) << "from the new animation's start";
    }
    // Step ended: the delegate is told, nothing is queued, Step plays again.
    EXPECT_EQ(listener.finished, 1);
    EXPECT_EQ(actor->GetAnimation(), step);
    Frame();
    EXPECT_NEAR(listener.motions.back().x, 2.0f, 1e-5);
}

TEST_F(OZAnimMeshActorTest, WithoutAMeshNothingIsAnimatedAndNothingBreaks)
{
    PutChannels("Walk", Vector3Channel("Root-Translation", "0, 0, 0, 10, 0, 0", "0, 0.5"));
    Listener listener;
    // Never added to a scene, so it has no mesh when both calls below are made directly.
    OZAnimMeshActor outside(new OZAnimation("Walk"), "Rig");
    outside.SetDelegate(&listener);
    outside.SetTrackedNode(kRoot);
    outside.ApplyAnimation();
    outside.UpdateAnimation();
    EXPECT_TRUE(listener.motions.empty());

    OZAnimMeshActor* bare = new OZAnimMeshActor();
    bare->SetTrackedNode(kArm);
    // A null layer, on an actor that has neither animation nor model, must be tolerated too.
    bare->AddAnimLayer(nullptr);
    mScene.AddActor(bare);
    OZAnimMeshActor* missing = new OZAnimMeshActor(new OZAnimation("Walk"), "Nowhere");
    missing->SetTrackedNode(kRoot);
    mScene.AddActor(missing);
    Frame();
    EXPECT_EQ(bare->GetMeshActor()->GetMesh(), nullptr);
    // A model that cannot be found still gives a mesh object, but one with no nodes. Tracked node
    // 0 is then out of range and no root channel is found.
    EXPECT_EQ(missing->GetMeshActor()->GetMesh()->GetNodeCount(), 0);
    EXPECT_EQ(missing->GetRootMotionChannel(), nullptr);
    // Once taken out of the scene, the actor is the test's own to delete.
    mScene.RemoveActor(bare);
    delete bare;
}

TEST_F(OZAnimMeshActorTest, TheSampleCubeFollowsItsTree)
{
    mFileMgr.AddSearchPath(OZ_TEST_DATA);
    OZAnimMeshActor* cube = new OZAnimMeshActor("Cube/", "SampleCube", OZHashName("Rest"));
    mScene.AddActor(cube);
    OZAnimMgr* mgr = cube->GetAnimMgr();
    EXPECT_EQ(mgr->GetCurrentNode(), OZHashName("Rest"));
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    EXPECT_NEAR(Matrix(*cube, 0)[0], 1.1f, 1e-5) << "half a second of breathing";

    mgr->GoToNode(OZHashName("Spin"), OZHashName("Idle"));
    // The target is already the current node while the movement leading into it still plays.
    EXPECT_EQ(mgr->GetCurrentNode(), OZHashName("Spin"));
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_NEAR(NodePosition(Mesh(*cube), 0).y, 0.1875f, 1e-5) << "rising into the spin";
    // 3 + 9 frames are 0.75 s since the change of node; the rise takes the first 0.25 s of it.
    for (int i = 0; i < 9; ++i) {
        Frame();
    }
    // Half a second into the turn: a quarter of it, about y, at the scale of 1.
    const OZMatrix4 spun = Matrix(*cube, 0);
    EXPECT_NEAR(spun[0], 0.0f, 1e-5);
    // The sign depends on the direction of the turn, so only the size is checked; 1 also shows
    // that the scale of 1.1 from Rest is gone.
    EXPECT_NEAR(std::fabs(spun[2]), 1.0f, 1e-5);
}

} // namespace
