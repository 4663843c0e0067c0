/*
 * Puts actors with a known three-part mesh into a scene and checks the mesh, its bounds and its
 * node holders as the actor enters, moves and leaves. One fixture needs no GL and reads the state
 * of the objects; the other renders and compares single pixels. The positions expected of the rig
 * follow from 8 x 8 quads with low corners at (10, 10), (30, 10) and (50, 10), where Body is the
 * child of Root and Arm the child of Body.
 */
#include "Code/Core/OZMatrix4.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZScene.h"
#include "tests/Render/OZMeshTestSupport.h"
#include "tests/Scene/OZMeshSceneTestSupport.h"

#include <gtest/gtest.h>

// Mesh actors: the mesh made on entering a scene and destroyed on leaving, its
// world bounds and visibility, the front face of mirrored actors, and actors
// riding on mesh nodes; on GL, the mesh drawn under the actor's transform and
// the nodes where an animated mesh actor puts them.

namespace {

// The scene is active from the start, so AddActor makes an actor's mesh at once, without a frame.
class OZMeshActorTest : public oztest::MeshSceneTest {
protected:
    void SetUp() override { mScene.Activate(); }
};

TEST_F(OZMeshActorTest, TheMeshExistsWhileTheActorIsInASceneDrawnUnderItsTransform)
{
    OZMeshActor* actor = new OZMeshActor("Rig");
    actor->SetDepth(2.0f);
    EXPECT_EQ(actor->GetMesh(), nullptr);
    mScene.AddActor(actor);
    OZSkinnedMesh* mesh = actor->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNodeCount(), 3);
    // The mesh refers to the actor's own transform, so a move needs no copying.
    EXPECT_EQ(mesh->GetTransform(), actor->GetTransform());
    EXPECT_TRUE(mScene.GetDrawMgr()->GetOpaqueObjects().Contains(mesh) ||
                mScene.GetDrawMgr()->GetTransparentObjects().Contains(mesh));
    EXPECT_EQ(mesh->GetDepth(), 2.0f);
    actor->SetDepth(5.0f);
    EXPECT_EQ(mesh->GetDepth(), 5.0f) << "the mesh follows the actor's depth";
    OZVector3 low;
    OZVector3 high;
    actor->GetModelBounds().GetMinMax(low, high);
    EXPECT_EQ(low, OZVector3(10, 10, 0));
    EXPECT_EQ(high, OZVector3(58, 18, 0));

    mScene.RemoveActor(actor);
    EXPECT_EQ(actor->GetMesh(), nullptr);
    mScene.AddActor(actor);
    EXPECT_NE(actor->GetMesh(), nullptr) << "made again";
}

TEST_F(OZMeshActorTest, TheWorldBoundsAreTheModelBoxGrownByTheExtraSizeThroughTheTransform)
{
    OZMeshActor* actor = new OZMeshActor("Rig");
    actor->SetExtraBoundsSize(OZVector3(10, 10, 0));
    actor->SetPosition(OZVector2(100, 0));
    mScene.AddActor(actor);
    OZVector3 low;
    OZVector3 high;
    actor->GetWorldBounds().GetMinMax(low, high);
    // Half the extra size goes on each side: x runs from 10 - 5 + 100 = 105 to 58 + 5 + 100 = 163,
    // y from 5 to 23.
    EXPECT_EQ(low, OZVector3(105, 5, 0));
    EXPECT_EQ(high, OZVector3(163, 23, 0));

    actor->SetScale2D(OZVector2(2, -1));
    Frame();
    actor->GetWorldBounds().GetMinMax(low, high);
    // The box is grown first and scaled after: x from 5 to 63 doubles to 10 to 126, then moves by
    // 100. Scaling first would give a low x of 115. The negative y scale swaps the ends, so 5 to
    // 23 becomes -23 to -5 with low still below high.
    EXPECT_EQ(low, OZVector3(110, -23, 0));
    EXPECT_EQ(high, OZVector3(226, -5, 0));

    // Without a name: no mesh, and bounds of the extra size alone.
    OZMeshActor* empty = new OZMeshActor();
    empty->SetExtraBoundsSize(OZVector3(4, 6, 0));
    empty->SetPosition(OZVector2(50, 50));
    mScene.AddActor(empty);
    EXPECT_EQ(empty->GetMesh(), nullptr);
    EXPECT_TRUE(empty->HasBounds());
    empty->GetWorldBounds().GetMinMax(low, high);
    EXPECT_EQ(low, OZVector3(48, 47, 0));
    EXPECT_EQ(high, OZVector3(52, 53, 0));
}

TEST_F(OZMeshActorTest, AMirrorOnOneAxisTurnsTheFrontFaceClockwiseOnBothItDoesNot)
{
    // One mirrored axis reverses the winding and gives 1; two cancel out and give 0. The scale is
    // set before AddActor because the face is read right after it, with no frame between.
    const struct {
        float sx, sy;
        int frontFace;
    } cases[] = {{1, 1, 0}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 0}};
    for (const auto& c : cases) {
        OZMeshActor* actor = new OZMeshActor("Rig");
        actor->SetScale2D(OZVector2(c.sx, c.sy));
        mScene.AddActor(actor);
        EXPECT_EQ(actor->GetMesh()->GetFrontFace(), c.frontFace) << c.sx << ", " << c.sy;
    }
    OZMeshActor* flipped = new OZMeshActor("Rig");
    flipped->GetTransform()->SetFlip(true, false, false);
    mScene.AddActor(flipped);
    EXPECT_EQ(flipped->GetMesh()->GetFrontFace(), 1);
}

TEST_F(OZMeshActorTest, TheSceneSeesTheWorldBoundsAndTheMeshIsDrawnOnlyThen)
{
    mScene.SetCamera(new OZCamera2D(OZRect(0.0f, 100.0f, 200.0f, -100.0f), OZRect(0.0f, 0.0f, 200.0f, 100.0f)));
    OZMeshActor* actor = new OZMeshActor("Rig");
    mScene.AddActor(actor);
    Frame();
    EXPECT_TRUE(actor->IsVisible());
    EXPECT_TRUE(actor->GetMesh()->IsVisible());
    actor->SetPosition(OZVector2(1000, 0));
    Frame();
    EXPECT_FALSE(actor->IsVisible());
    EXPECT_FALSE(actor->GetMesh()->IsVisible());
    actor->SetPosition(OZVector2(0, 0));
    Frame();
    EXPECT_TRUE(actor->GetMesh()->IsVisible());

    // Without a mesh the flag stays as it was.
    OZMeshActor* empty = new OZMeshActor();
    empty->SetPosition(OZVector2(1000, 0));
    mScene.AddActor(empty);
    Frame();
    EXPECT_TRUE(empty->IsVisible());
}

TEST_F(OZMeshActorTest, ActorsRideOnNodesUnderOneHolderPerNodeAtTheNodesVolumeCentre)
{
    OZMeshActor* actor = new OZMeshActor("Rig");
    OZActor* hat = new OZActor();
    OZActor* feather = new OZActor();
    // Before the mesh exists: placed when it is made.
    actor->AttachToNode(hat, 1);
    actor->AttachToNode(feather, 1);
    // Attaching makes the holder even without a mesh; it gets an explicit matrix only when a mesh
    // can supply the node's centre.
    OZActor* holder = actor->GetNodeHolder(1);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetParent(), actor);
    EXPECT_EQ(holder->GetChildren(), (OZArray<OZActor*>{hat, feather}));
    EXPECT_EQ(actor->GetChildren().Size(), 1u) << "one holder for the node";
    EXPECT_FALSE(holder->GetTransform()->HasExplicitMatrix());

    mScene.AddActor(actor);
    // Body's quad spans (30, 10)-(38, 18) in mesh space: its centre is (34, 14).
    EXPECT_TRUE(holder->GetTransform()->HasExplicitMatrix());
    EXPECT_EQ(holder->GetTransform()->GetLocalMatrix().GetTranslation(), OZVector3(34, 14, 0));
    EXPECT_EQ(actor->GetNodeWorldPosition(1), OZVector2(34, 14));
    EXPECT_EQ(actor->GetNodeWorldPosition(2), OZVector2(54, 14));

    // With the mesh there, an actor attached is placed at once; the holder
    // follows its node as it moves.
    OZActor* glove = new OZActor();
    actor->AttachToNode(glove, 2);
    EXPECT_EQ(actor->GetNodeHolder(2)->GetTransform()->GetLocalMatrix().GetTranslation(), OZVector3(54, 14, 0));
    // The translation is added to the node's rest position, so the centre (34, 14) becomes (34,
    // 24). Arm is Body's child and rises by the same 10. UpdateAttachments then carries both
    // centres over to the holders.
    actor->GetMesh()->SetNodeTranslation(1, OZVector3(0, 10, 0));
    actor->UpdateAttachments();
    EXPECT_EQ(holder->GetTransform()->GetLocalMatrix().GetTranslation(), OZVector3(34, 24, 0));
    EXPECT_EQ(actor->GetNodeHolder(2)->GetTransform()->GetLocalMatrix().GetTranslation(), OZVector3(54, 24, 0));
    // The glove ends at the actor's position plus Arm's centre, 100 + 54 = 154; the frame runs the
    // transform pass before the world position is read.
    actor->SetPosition(OZVector2(100, 0));
    Frame();
    EXPECT_EQ(glove->GetWorldPosition(), OZVector2(154, 24));

    // Detaching leaves the holder.
    actor->DetachFromNode(hat, 1);
    EXPECT_EQ(hat->GetParent(), nullptr);
    EXPECT_EQ(holder->GetChildren(), (OZArray<OZActor*>{feather}));
    delete hat;
    actor->DetachFromNode(hat = nullptr, 1);
    actor->DetachFromNode(feather, 7);
    EXPECT_EQ(feather->GetParent(), holder);
}

TEST_F(OZMeshActorTest, WithoutAMeshTheMeshOperationsDoNothing)
{
    // This actor never enters a scene and so never has a mesh. The calls without an expectation
    // pass simply by returning.
    OZMeshActor outside("Rig");
    EXPECT_EQ(outside.GetNodeWorldPosition(1), OZVector2());
    outside.SetAllNodeBits(true);
    outside.SetTexture("green");
    outside.UpdateAttachments();
    outside.UpdateNodeHolder(1);
    outside.UpdateVisibility();
    OZActor* rider = new OZActor();
    // Node 4 is beyond the rig's three nodes, yet a holder is made, as there is no mesh to check
    // the number against.
    outside.AttachToNode(rider, 4);
    EXPECT_EQ(rider->GetParent(), outside.GetNodeHolder(4));
    outside.AttachToNode(nullptr, 4);
    // Attaching an actor to its own node would make it its own descendant, so the call must leave
    // the tree alone.
    outside.AttachToNode(&outside, 4);

    // A name no file supplies gives a mesh without nodes.
    OZMeshActor* missing = new OZMeshActor("Nowhere");
    missing->AttachToNode(new OZActor(), 0);
    mScene.AddActor(missing);
    ASSERT_NE(missing->GetMesh(), nullptr);
    EXPECT_EQ(missing->GetMesh()->GetNodeCount(), 0);
    EXPECT_EQ(missing->GetNodeWorldPosition(0), OZVector2());
    Frame();
}

TEST_F(OZMeshActorTest, AnOverrideTextureReachesEveryMaterialBeforeOrAfterTheMeshIsMade)
{
    OZMeshActor* actor = new OZMeshActor("Rig");
    actor->SetTexture("red");
    ASSERT_NE(actor->GetTexture(), nullptr);
    mScene.AddActor(actor);
    OZMaterial* material = actor->GetMesh()->GetMaterial(0);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetTexture(0), actor->GetTexture());
    actor->SetTexture("blue");
    EXPECT_EQ(material->GetTexture(0), actor->GetTexture());
    actor->SetAllNodeBits(true);
    EXPECT_TRUE(actor->GetMesh()->IsNodeHidden(2));
}

} // namespace

namespace {

class OZMeshActorGLTest : public oztest::MeshGLTest {
protected:
    // The base comes first because it can skip the test, and then nothing here is built. The
    // animation cache is in its global before the scene is made.
    void SetUp() override
    {
        oztest::MeshGLTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        mpEnv.reset(new oztest::SceneEnv(kScreen, kScreen));
        PutFixture("Rig", "three_node_rig.pod");
        mpOldAnims = gpAnimCache;
        mpAnims.reset(new OZAnimCache());
        gpAnimCache = mpAnims.get();
        mpScene.reset(new OZScene());
    }

    // The scene goes first, while the caches, the services and the GL setup its meshes were made
    // with still exist; the base comes last.
    void TearDown() override
    {
        mpScene.reset();
        mpAnims.reset();
        gpAnimCache = mpOldAnims;
        mpEnv.reset();
        oztest::MeshGLTest::TearDown();
    }

    // Frame brings the scene's state up to date, Draw renders that state and ReadScreen fetches
    // the result, so a pixel check must follow a whole Render.
    void Render()
    {
        mpEnv->Frame(*mpScene);
        mpScene->Draw();
        mpHarness->ReadScreen();
    }

    std::unique_ptr<oztest::SceneEnv> mpEnv;
    std::unique_ptr<OZAnimCache> mpAnims;
    OZAnimCache* mpOldAnims = nullptr;
    std::unique_ptr<OZScene> mpScene;
};

constexpr unsigned kClear = oztest::Rgba(75, 75, 75);

TEST_F(OZMeshActorGLTest, TheMeshIsDrawnUnderTheActorsTransform)
{
    OZMeshActor* actor = new OZMeshActor("Rig");
    actor->SetPosition(OZVector2(20, 30));
    mpScene->AddActor(actor);
    mpScene->Activate();
    Render();
    // Root's quad at (30, 40)-(38, 48), Body's 20 and Arm's 40 to its right.
    EXPECT_EQ(At(34, 44), oztest::kGreen);
    EXPECT_EQ(At(54, 44), oztest::kGreen);
    EXPECT_EQ(At(74, 44), oztest::kGreen);
    EXPECT_EQ(At(44, 44), kClear);

    // Mirrored on x the winding turns over and the parts still face the camera.
    actor->SetScale2D(OZVector2(-1, 1));
    // Entering again makes a new mesh with the mirrored scale already set. Mirrored about x = 20,
    // Root's 10 to 18 becomes 2 to 10, and Body's 30 to 38 falls at -18 to -10, off the screen.
    mpScene->RemoveActor(actor);
    mpScene->AddActor(actor);
    Render();
    EXPECT_EQ(actor->GetMesh()->GetFrontFace(), 1);
    EXPECT_EQ(At(6, 44), oztest::kGreen) << "Root's quad at (2, 40)-(10, 48)";
    EXPECT_EQ(At(34, 44), kClear);
}

TEST_F(OZMeshActorGLTest, AnAnimatedMeshActorDrawsItsNodesWhereItsChannelsPutThem)
{
    // The file is written before the OZAnimation that names it is made. The channel value replaces
    // Body's translation relative to Root: (10, 10) + (20, 30) = (30, 40), a quad with its centre
    // at (34, 44). Arm keeps its 20 to the right and lands at (54, 44), while (34, 14), where Body
    // would rest, stays empty.
    ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Anims/Lift.json", R"({"Channels": {
        "Body-Translation": {"Type": "Vector3", "KeyData": {"Values": [20, 30, 0]}}}})"));
    OZAnimMeshActor* actor = new OZAnimMeshActor(new OZAnimation("Lift"), "Rig");
    mpScene->AddActor(actor);
    mpScene->Activate();
    Render();
    EXPECT_EQ(At(14, 14), oztest::kGreen) << "Root stays";
    EXPECT_EQ(At(34, 44), oztest::kGreen) << "Body lifted";
    EXPECT_EQ(At(34, 14), kClear);
    EXPECT_EQ(At(54, 44), oztest::kGreen) << "Arm follows its parent";
}

} // namespace
