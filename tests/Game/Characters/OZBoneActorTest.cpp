/*
 * Writes a small mesh rig to disk, starts a level, adds bones under its root and reads back their
 * sprites, Box2D fixtures, messages and place in the child list. Play has to succeed before
 * AddBone, LiveBones or Contains is used, because it sets the scene pointer they read. Questions
 * about a single contact go straight to the bone's pre-solve handler, while falling, fading and
 * delayed removal are reached by stepping frames. The drop release callback and the debris fade
 * time are statics shared by all bones, so the fixture's destructor resets them after each test.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZMesh.h"
#include "Code/Render/OZSprite.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZActorRef.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Game/Characters/OZBoneActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"
#include "tests/Game/Characters/OZPieceRig.h"
#include "tests/Game/OZLevelGameTestEnv.h"
#include "tests/support/OZTestUtils.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// Bones in a level played on the real engine: the sprite of a mesh node's
// part on a Box2D body, the lifetime and fade-out, the removal on a respawn,
// and what zubbles and other bodies do to body bones and head bones.

namespace {

// Keeps one entry per message received, null when a message came without data, so a test can check
// both how many arrived and who sent them.
class Notes {
public:
    void OnMessage(const OZCallbackData* data) { mSenders.push_back(data != nullptr ? data->mpSender : nullptr); }
    std::vector<void*> mSenders;
};

/// A drop that counts its releases.
int gDropReleases = 0;
// The release callback is handed nothing but the actor, so the count has to live in a global,
// which a test zeroes before it relies on it.
void CountDropRelease(OZActor* /*drop*/)
{
    ++gDropReleases;
}

class OZBoneActorTest : public oztest::LevelGameTestEnv {
protected:
    // The rig must be on disk before a test builds an OZMesh by its name, so it is written ahead
    // of the test body.
    OZBoneActorTest() { EXPECT_TRUE(oztest::WritePieceRig(mDir / "Data", "PieceRig")); }
    ~OZBoneActorTest() override
    {
        // A failed ASSERT leaves the test body early but still runs this destructor, so changed
        // statics do not leak into the next test.
        OZBoneActor::SetDropRelease(nullptr);
        OZLevelMode::sDebrisFadeTime = mOldFadeTime;
    }

    /// A level with the given root members, in play; its zubble (the test zubble)
    /// waits far from the bones.
    OZLevelScene* Play(const std::string& members = "")
    {
        Start();
        WriteScene("Bones", members);
        OZLevelScene* scene = PlayScene("Bones");
        if (scene == nullptr) {
            // mpScene stays null here, which is why each test asserts on the result before it uses
            // a helper.
            return nullptr;
        }
        BeginPlay();
        mpScene = scene;
        if (OZZubbleActor* zubble = scene->GetZubble(0)) {
            zubble->SetWorldPosition(OZVector2(20, 10));
        }
        return scene;
    }
    /// A bone of the rig's node at the point, its offset the node part's centre.
    OZBoneActor* AddBone(int node, const OZVector2& at, bool sensor = false, float lifetime = 10.0f)
    {
        // The mesh is a local that ends with this call while the bone lives on, so the bone can
        // draw on it only while it is being built.
        OZMesh mesh("PieceRig");
        OZVector2 centre;
        EXPECT_TRUE(OZBoneActor::GetNodePartCentre(&mesh, node, &centre));
        OZMaterial* material = OZMaterial::Create();
        material->InitWithTextureName("white");
        OZBoneActor* bone = new OZBoneActor(&mesh, material, node, centre, OZVector2(0.4f, 0.4f), sensor, lifetime);
        // Gives up this function's own reference once the bone has been built with the material.
        material->Release();
        // Placed before it joins the scene, so the bone is never in the level at a default
        // position.
        bone->SetWorldPosition(at);
        mpScene->AddActor(bone);
        return bone;
    }
    /// The bones among the root's children, not destroyed.
    size_t LiveBones() const
    {
        size_t count = 0;
        for (OZActor* child : mpScene->GetRootActor()->GetChildren()) {
            // A destroyed actor may still be in the child list until a later frame, so being
            // listed is not enough to count as live.
            if (dynamic_cast<OZBoneActor*>(child) != nullptr && !child->IsDestroyed()) {
                ++count;
            }
        }
        return count;
    }
    bool Contains(const OZActor* actor) const
    {
        // Compares addresses without looking inside the actor. A freed address can be used again,
        // so tests that wait for a deletion hold an OZActorRef instead.
        for (OZActor* child : mpScene->GetRootActor()->GetChildren()) {
            if (child == actor) {
                return true;
            }
        }
        return false;
    }
    /// Asks the bone about a contact with the other body.
    static bool PreSolve(OZBoneActor* bone, OZPhysicsObject* other)
    {
        // Fills in just the two bodies and calls the handler directly, with no physics step. True
        // means the bodies pass through each other, false that they collide.
        OZPreSolveInfo info;
        info.mpSelf = bone->GetPhysicsObject();
        info.mpOther = other;
        return bone->OnPreSolve(info);
    }

    OZLevelScene* mpScene = nullptr;
    // Read when the fixture is constructed, before a test body can change the static.
    float mOldFadeTime = OZLevelMode::sDebrisFadeTime;
};

TEST_F(OZBoneActorTest, ABoneDrawsItsNodesPartOnADynamicBodyAtItsCentre)
{
    ASSERT_NE(Play(), nullptr);
    struct Case {
        int mNode;
        bool mSensor;
        float mDensity;
    };
    // Node 14 is the head and expects density 100 where the others expect 4; node 6 is made as a
    // sensor. The rig puts the centre of node n's part at (0.1n, 0.05n), so node 3 placed at (4,
    // 6) has its body at (4.3, 6.15).
    const Case cases[] = {{3, false, 4.0f}, {14, false, 100.0f}, {6, true, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mNode);
        OZBoneActor* bone = AddBone(c.mNode, OZVector2(4, 6), c.mSensor);
        EXPECT_EQ(bone->GetDepth(), 78.0f);
        ASSERT_NE(bone->GetSprite(), nullptr);
        EXPECT_EQ(bone->GetSprite()->GetVertexCount(), 4);
        OZPhysicsObject* body = bone->GetPhysicsObject();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->GetBody(), nullptr);
        EXPECT_EQ(body->GetBodyType(), OZPhysicsObjectDef::Dynamic);
        EXPECT_EQ(body->GetDelegate(), bone);
        const b2Vec2 at = body->GetBody()->GetPosition();
        EXPECT_NEAR(at.x, 4.0f + 0.1f * c.mNode, 1e-5f) << "at the bone's position plus the part's centre";
        EXPECT_NEAR(at.y, 6.0f + 0.05f * c.mNode, 1e-5f);
        EXPECT_EQ(body->GetBody()->GetAngle(), 0.0f);
        const b2Fixture* fixture = body->GetBody()->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        // Box2D never lets two fixtures with the same negative group collide, whatever their
        // category and mask bits say. The mask 61 is 32 + 16 + 8 + 4 + 1, so of the six lowest
        // bits it leaves out just the one worth 2.
        EXPECT_EQ(fixture->GetFilterData().groupIndex, -4);
        EXPECT_EQ(fixture->GetFilterData().categoryBits, 16);
        EXPECT_EQ(fixture->GetFilterData().maskBits, 61);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.44f);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.333f);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), c.mDensity);
        EXPECT_EQ(fixture->IsSensor(), c.mSensor);
        // The outline (in world units) is the recentred 0.2 quad scaled by 0.4: 0.08 across.
        ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
        OZPolygon outline(fixture);
        ASSERT_EQ(outline.Size(), 4u);
        float minX = 1e9f, maxX = -1e9f;
        for (size_t i = 0; i < outline.Size(); ++i) {
            minX = std::min(minX, outline[i].x);
            maxX = std::max(maxX, outline[i].x);
        }
        EXPECT_NEAR(maxX - minX, 0.08f, 1e-5f);
        EXPECT_NEAR(minX - at.x, -0.04f, 1e-5f) << "centred on the body";
    }
}

TEST_F(OZBoneActorTest, ABoneWithoutAPartStandsOnASmallBoxAndIsNeverMadeByName)
{
    ASSERT_NE(Play(), nullptr);
    {
        oztest::LogCapture log;
        EXPECT_EQ(OZActorInfo::CreateActorOfClass(OZHashKey("OZBoneActor")), nullptr) << "data cannot name bones";
    }
    // The default constructor gives the bone no mesh or material, so it has no sprite, yet it must
    // still get a body when it joins the scene.
    auto* bone = new OZBoneActor();
    EXPECT_EQ(bone->GetDepth(), 78.0f);
    bone->SetWorldPosition(OZVector2(4, 6));
    mpScene->AddActor(bone);
    EXPECT_EQ(bone->GetSprite(), nullptr);
    ASSERT_NE(bone->GetPhysicsObject(), nullptr);
    const b2Fixture* fixture = bone->GetPhysicsObject()->GetBody()->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    OZPolygon outline(fixture);
    ASSERT_EQ(outline.Size(), 4u);
    // Corners 0 and 2 of a four-cornered box lie opposite each other, so their differences give
    // the full width and height; fabs makes the winding and the starting corner irrelevant.
    EXPECT_NEAR(std::fabs(outline[2].x - outline[0].x), 0.25f, 1e-5f);
    EXPECT_NEAR(std::fabs(outline[2].y - outline[0].y), 0.25f, 1e-5f);
}

TEST_F(OZBoneActorTest, NodesWithoutAPartOrWithACollapsedMatrixGiveNoCentre)
{
    ASSERT_NE(Play(), nullptr);
    OZMesh mesh("PieceRig");
    OZVector2 centre;
    EXPECT_TRUE(OZBoneActor::GetNodePartCentre(&mesh, 5, &centre));
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.25f, 1e-5f);
    // The node count is one past the last valid index, so this checks the upper bound exactly.
    EXPECT_FALSE(OZBoneActor::GetNodePartCentre(&mesh, oztest::kPieceRigNodes, &centre)) << "no such node";
    EXPECT_FALSE(OZBoneActor::GetNodePartCentre(&mesh, -1, &centre));
    EXPECT_FALSE(OZBoneActor::GetNodePartCentre(nullptr, 0, &centre));
    // Only the y scale is zero: the part keeps its width, and one collapsed axis is enough for the
    // node to be refused.
    ASSERT_TRUE(mesh.SetNodeScale(5, OZVector3(1, 0, 1)));
    EXPECT_FALSE(OZBoneActor::GetNodePartCentre(&mesh, 5, &centre)) << "collapsed to zero height";
}

TEST_F(OZBoneActorTest, ABoneFadesOutAfterItsLifetimeAndIsRemovedAtTheFadesEnd)
{
    ASSERT_NE(Play(), nullptr);
    // Eight frames make 0.125 s, so a frame is 1/64 s. The lifetime of 0.125 s then takes 8 frames
    // and this fade 16.
    OZLevelMode::sDebrisFadeTime = 0.25f;
    OZBoneActor* bone = AddBone(3, OZVector2(4, 6), false, 0.125f);
    // Tracked: once deleted, its address may be a new actor's.
    const OZActorRef<OZBoneActor> tracked(bone);
    OZVertex* vertices = bone->GetSprite()->GetVertices();
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices[0].alpha, 255);
    Frames(8); // 0.125 s: the lifetime is used up and the fade starts
    EXPECT_LE(bone->GetLifetime(), 0.0f);
    EXPECT_TRUE(Contains(bone));
    Frames(8); // half the fade
    // Halfway through the fade alpha should be near 127; the wide bounds allow for the fade
    // starting a frame earlier or later. The vertices are fetched again rather than read through
    // the earlier pointer.
    const int half = bone->GetSprite()->GetVertices()[0].alpha;
    EXPECT_GT(half, 100);
    EXPECT_LT(half, 160);
    // Eight frames of the fade are left, and two more give the removal time to happen. From here
    // the bone pointer may be stale, so only the tracked reference is read.
    Frames(10);
    EXPECT_EQ(tracked.Get(), nullptr) << "destroyed at the fade's end";
}

TEST_F(OZBoneActorTest, EveryBoneIsRemovedWhenAZubbleRespawns)
{
    ASSERT_NE(Play(), nullptr);
    AddBone(3, OZVector2(4, 6));
    AddBone(14, OZVector2(6, 6));
    AddBone(9, OZVector2(8, 6), true);
    EXPECT_EQ(LiveBones(), 3u);
    // Immediate delivery runs the listeners inside this call, so the bones must count as destroyed
    // before another frame is stepped. The sensor bone is included to show that it listens too.
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(LiveBones(), 0u);
    Frames(1);
    EXPECT_EQ(LiveBones(), 0u);
}

TEST_F(OZBoneActorTest, OtherBodiesCollideWithBodyBonesButPassThroughTheHeadBone)
{
    ASSERT_NE(Play("\"Children\": [ { \"Key\": \"Floor\", \"Class\": \"OZLevelActor\", \"Position\": [6, 3],"
                   " \"Size\": [8, 0.5] } ]"),
              nullptr);
    static_cast<OZLevelActor*>(mpScene->FindActorByPath("Floor"))->RecreatePhysicsBody();
    OZBoneActor* body = AddBone(3, OZVector2(4, 5));
    OZBoneActor* head = AddBone(14, OZVector2(6, 5));
    // 96 frames are 1.5 s. Both bones start above the floor at y 3, so staying above 3 or dropping
    // below 2 tells a collision from a pass through.
    Frames(96);
    EXPECT_GT(body->GetWorldPosition().y, 3.0f) << "the body bone rests on the floor";
    EXPECT_LT(head->GetWorldPosition().y, 2.0f) << "the head bone fell through it";
    // Between bones: a body bone and another body collide, the head bone never.
    EXPECT_FALSE(PreSolve(body, head->GetPhysicsObject()));
    EXPECT_TRUE(PreSolve(head, body->GetPhysicsObject()));
    EXPECT_FALSE(PreSolve(body, nullptr));
}

TEST_F(OZBoneActorTest, AZubblePassesThroughABodyBoneGivingItPartOfItsSpeedAndASpin)
{
    ASSERT_NE(Play(), nullptr);
    OZZubbleActor* zubble = mpScene->GetZubble(0);
    ASSERT_NE(zubble, nullptr);
    OZPhysicsObject* zubbleBody = zubble->GetPhysicsObject();
    ASSERT_NE(zubbleBody->GetBody(), nullptr);
    OZBoneActor* bone = AddBone(3, OZVector2(4, 6));
    // A velocity of (3, 4) has the round speed 5. The bone takes 0.6 of each component, giving
    // (1.8, 2.4), and spins at 1.2 x 5 = 6; the direction of the spin is left open, hence the fabs
    // below.
    zubbleBody->SetLinearVelocity(OZVector2(3, 4));
    EXPECT_TRUE(PreSolve(bone, zubbleBody));
    const OZVector2 velocity = bone->GetPhysicsObject()->GetLinearVelocity();
    EXPECT_NEAR(velocity.x, 1.8f, 1e-4f);
    EXPECT_NEAR(velocity.y, 2.4f, 1e-4f);
    EXPECT_NEAR(std::fabs(bone->GetPhysicsObject()->GetBody()->GetAngularVelocity()), 6.0f, 1e-4f)
        << "1.2 x the zubble's speed of 5";
    EXPECT_FLOAT_EQ(bone->GetNudgeCooldown(), 0.8f);
    // Within the cooldown the zubble passes through without a nudge.
    zubbleBody->SetLinearVelocity(OZVector2(-10, 0));
    EXPECT_TRUE(PreSolve(bone, zubbleBody));
    // A second nudge would have set x to 0.6 x -10 = -6, so the unchanged 1.8 shows that the
    // cooldown held.
    EXPECT_NEAR(bone->GetPhysicsObject()->GetLinearVelocity().x, 1.8f, 1e-4f);
}

TEST_F(OZBoneActorTest, AHeadBoneTouchedTwiceWithinTheCooldownCountsOneHeadShot)
{
    ASSERT_NE(Play(), nullptr);
    OZBoneActor::SetDropRelease(&CountDropRelease);
    gDropReleases = 0;
    Notes headShots;
    gpMessageMgr->AddListener(OZGameMsg::HeadShotKill(), OZMakeCallback(&headShots, &Notes::OnMessage));
    OZZubbleActor* zubble = mpScene->GetZubble(0);
    ASSERT_NE(zubble, nullptr);
    OZBoneActor* head = AddBone(14, OZVector2(6, 6));
    // Tracked: once deleted, its address may be a new actor's (its replacement's).
    const OZActorRef<OZBoneActor> tracked(head);
    OZActorInfo* drop = gpActorMgr->FindInfo("Marker");
    ASSERT_NE(drop, nullptr);
    // The drop is set on the bone before the first touch, since the touch is what leads to the
    // replacement that spawns it.
    head->SetDropInfo(drop);

    EXPECT_TRUE(PreSolve(head, zubble->GetPhysicsObject()));
    EXPECT_TRUE(PreSolve(head, zubble->GetPhysicsObject())) << "the second touch passes through silently";
    EXPECT_TRUE(Contains(head)) << "replaced from the scene timer, not inside the contact";
    // Steps the scene timer, which does the replacement that the contact only asked for.
    Frames(2);
    // headShots lives on this stack frame, so it is unregistered before the checks below, which
    // can end the test early.
    gpMessageMgr->RemoveListener(OZGameMsg::HeadShotKill(), &headShots);
    ASSERT_EQ(headShots.mSenders.size(), 1u);
    // Senders are kept as void pointers, so the zubble is converted to its OZActor base first to
    // compare the same address.
    EXPECT_EQ(headShots.mSenders[0], static_cast<OZActor*>(zubble));
    EXPECT_EQ(tracked.Get(), nullptr) << "the head is gone";
    EXPECT_EQ(gDropReleases, 1);
    EXPECT_FALSE(mLog.Contains("EnemyZubblePieces")) << "the bundle has the pieces";
    bool dropFound = false;
    for (OZActor* child : mpScene->GetRootActor()->GetChildren()) {
        // The test is never handed the spawned actor, so it recognises the drop by the info it was
        // made from.
        dropFound = dropFound || child->GetInfo() == drop;
    }
    EXPECT_TRUE(dropFound);
}

TEST_F(OZBoneActorTest, AHeadShotWithoutPiecesDataOrDropOnlyLogsOnce)
{
    ASSERT_NE(Play(), nullptr);
    // With no actor manager there is nowhere to look up the pieces; the global comes back when
    // noActors leaves scope.
    oztest::ScopedGlobal<OZActorMgr> noActors(gpActorMgr, nullptr);
    OZBoneActor* first = AddBone(14, OZVector2(6, 6));
    OZBoneActor* second = AddBone(14, OZVector2(8, 6));
    // Called directly rather than through a contact, so no frame has to pass before both heads are
    // destroyed.
    first->ReplaceWithPieces();
    second->ReplaceWithPieces();
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_TRUE(second->IsDestroyed());
    size_t lines = 0;
    for (const std::string& line : mLog.Lines()) {
        lines += line.find("EnemyZubblePieces") != std::string::npos ? 1 : 0;
    }
    // Two separate heads produce one line between them, so the bone that logs is not what limits
    // the message. Both are destroyed all the same.
    EXPECT_EQ(lines, 1u);
}

} // namespace
