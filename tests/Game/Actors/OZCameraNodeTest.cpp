/*
 * Builds small trees of camera nodes and checks the corridors they form, the node and camera
 * target chosen for a point, and the offset and zoom blended along the way. A rail exists once its
 * first node is added to a scene; from then on that node keeps the registry, so searches go
 * through it, while progress, offset and zoom are asked of the node that was found. The hand-built
 * rails run in a bare scene, each test with its own. The last test loads its rails from a written
 * scene file and also checks which nodes reach the rail camera behavior.
 */
#include "Code/Scene/OZCamera2D.h"
#include "Game/Actors/OZCameraNode.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZCameraBhvRail.h"
#include "tests/Game/Level/OZCameraTestSupport.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

// Camera nodes: rails built by hand in a plain scene with the level's camera,
// their corridors, the closest-node search, progress, offsets and zooms; and
// rails read from a scene file played by the level mode.

namespace {

using oztest::CameraSceneEnv;

class OZCameraNodeTest : public ::testing::Test {
protected:
    /// The search's answer for a point, and the camera target it writes.
    struct Answer {
        // Null when the node that was asked keeps no registry.
        OZCameraNode* mpNode;
        OZVector2 mPoint;
    };
    // FindClosestNode takes the point by reference and overwrites it with the camera target, so a
    // copy goes in and the caller's point survives. The call must finish before target is read,
    // which is why its result is stored first.
    Answer Find(OZCameraNode* rail, const OZVector2& point, OZCameraNode* filter = nullptr)
    {
        OZVector2 target = point;
        OZCameraNode* node = rail->FindClosestNode(target, filter);
        return {node, target};
    }

    // googletest builds a new fixture for each test, so no rail from one test can be found in
    // another. Rails are handed to mScene and not deleted by the tests.
    CameraSceneEnv mEnv;
};

TEST_F(OZCameraNodeTest, AStraightRailMakesCorridorsAsWideAsEachNodeAndClampsPointsIntoThem)
{
    OZCameraNode* n1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 0));
    OZCameraNode* n2 = CameraSceneEnv::Node(n1, OZVector2(4, 0));
    OZCameraNode* n3 = CameraSceneEnv::Node(n2, OZVector2(8, 0));
    mEnv.mScene.AddActor(n1);

    EXPECT_EQ(n1->GetCorridor().Size(), 0u) << "the first node has no corridor";
    // Corners run from the right and left side of the parent's position to the left and right side
    // of the node's own, seen in the direction of travel. The code below compares polygons corner
    // by corner, so this order is part of what is tested.
    EXPECT_EQ(n2->GetCorridor(), (OZPolygon{{0, -1}, {0, 1}, {4, 1}, {4, -1}}));
    EXPECT_EQ(n3->GetCorridor(), (OZPolygon{{4, -1}, {4, 1}, {8, 1}, {8, -1}}));
    // Groups are keyed by the parent whose children they hold, so the last node, which has no
    // children, adds none.
    EXPECT_EQ(n1->GetGroupCount(), 3u) << "under the root, under n1 and under n2";
    ASSERT_NE(n1->GetGroup(n1), nullptr);
    EXPECT_EQ((*n1->GetGroup(n1))[0], n2);
    EXPECT_EQ(n2->GetGroupCount(), 0u) << "only the rail's first node keeps the registry";

    const struct {
        OZVector2 mPoint;
        OZCameraNode* mpNode;
        // The point clamped into the corridor of the chosen node.
        OZVector2 mTarget;
    } cases[] = {
        {{2, 3}, n2, {2, 1}},                                      // above the corridor: onto its top edge
        {{2, -0.5f}, n2, {2, -0.5f}},                              // inside: the point itself
        {{6, -4}, n3, {6, -1}},       {{11, 0.5f}, n3, {8, 0.5f}}, // beyond the rail's end
        {{-3, 0}, n2, {0, 0}},
    };
    // Each search starts at n1, the holder of the registry, whichever node is expected to answer.
    for (const auto& c : cases) {
        const Answer answer = Find(n1, c.mPoint);
        EXPECT_EQ(answer.mpNode, c.mpNode) << c.mPoint.x << ", " << c.mPoint.y;
        EXPECT_EQ(answer.mPoint, c.mTarget) << c.mPoint.x << ", " << c.mPoint.y;
    }
    // A value that would show up if the call wrote to its argument in spite of finding nothing.
    OZVector2 untouched(1, 1);
    EXPECT_EQ(n2->FindClosestNode(untouched, nullptr), nullptr) << "a node without a registry answers nothing";
    EXPECT_EQ(untouched, OZVector2(1, 1));
}

TEST_F(OZCameraNodeTest, ABendSharesTheEdgeAtTheNodeBetweenBothCorridors)
{
    OZCameraNode* n1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 0));
    OZCameraNode* n2 = CameraSceneEnv::Node(n1, OZVector2(4, 0));
    OZCameraNode* n3 = CameraSceneEnv::Node(n2, OZVector2(4, 4));
    mEnv.mScene.AddActor(n1);

    const OZPolygon& in = n2->GetCorridor();
    const OZPolygon& out = n3->GetCorridor();
    ASSERT_EQ(in.Size(), 4u);
    ASSERT_EQ(out.Size(), 4u);
    // Index 2 is the left corner at the end of a corridor and index 1 the left corner at the start
    // of the next; 3 and 0 are the same pair on the right. Were they to differ, the corridors
    // would gap or overlap at the bend.
    EXPECT_EQ(in[2], out[1]);
    EXPECT_EQ(in[3], out[0]);
    // The bisector of east and north: the half width along (-1, 1) / sqrt 2.
    EXPECT_NEAR(in[2].x, 4 - 0.70710677f, 1e-6f);
    EXPECT_NEAR(in[2].y, 0.70710677f, 1e-6f);
    // Travel from (4, 0) to (4, 4) is north, so the right side is east: x is 4 + 1 = 5.
    EXPECT_EQ(out[3], OZVector2(5, 4)) << "the last node's normal comes from its way in";
}

TEST_F(OZCameraNodeTest, ZoomFactorsBecomeCameraZoomsClampedToTheRange)
{
    // Base width 8.4375, minimum 4.21875, maximum 42.1875.
    const struct {
        // The factor divides the base width. Factor 1.6 gives 5.2734375, which is three quarters
        // of the way from the base to the minimum, so -0.75. Factor 0.5 gives 16.875, a quarter of
        // the way from the base to the maximum, so 0.25. Factors 4 and 0.125 leave the range and
        // are clamped to -1 and 1, while 2 and 0.2 land exactly on its ends.
        float mFactor;
        float mZoom;
    } cases[] = {
        {1.0f, 0.0f}, {2.0f, -1.0f}, {4.0f, -1.0f}, {1.6f, -0.75f}, {0.5f, 0.25f}, {0.125f, 1.0f}, {0.2f, 1.0f},
    };
    for (const auto& c : cases) {
        OZCameraNode* node = CameraSceneEnv::Node(nullptr, OZVector2(1, 1));
        node->SetZoomFactor(c.mFactor);
        mEnv.mScene.AddActor(node);
        EXPECT_FLOAT_EQ(node->GetZoom(), c.mZoom) << c.mFactor;
        EXPECT_FLOAT_EQ(node->GetStartZoom(), c.mZoom) << "a first node starts at its own zoom";
    }
}

TEST_F(OZCameraNodeTest, ProgressBlendsOffsetAndZoomFromTheParentNode)
{
    OZCameraNode* n1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 0));
    OZCameraNode* n2 = CameraSceneEnv::Node(n1, OZVector2(4, 0));
    OZCameraNode* n3 = CameraSceneEnv::Node(n2, OZVector2(8, 0));
    // n1 keeps its defaults, so n2 blends from offset (0, 0) and zoom 0, while n3 blends from the
    // values set here on n2.
    n2->SetTargetOffset(OZVector2(0, 2));
    n2->SetZoomFactor(2.0f); // zoom -1
    n3->SetTargetOffset(OZVector2(2, 0));
    n3->SetZoomFactor(0.5f); // zoom 0.25
    mEnv.mScene.AddActor(n1);

    const Answer answer = Find(n1, OZVector2(6, 0));
    ASSERT_EQ(answer.mpNode, n3);
    // The corridor of n3 runs from x = 4 to x = 8, so x = 6 is halfway.
    const float t = n3->GetProgress(answer.mPoint);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Half of n2's (0, 2) plus half of n3's (2, 0).
    EXPECT_EQ(n3->GetTargetOffsetAt(t), OZVector2(1, 1));
    const OZCameraNode::Zoom zoom = n3->GetZoomAt(t);
    // The start is n2's zoom and the delta is 0.25 - (-1) = 1.25, so halfway gives -1 + 0.5 * 1.25
    // = -0.375.
    EXPECT_FLOAT_EQ(zoom.mValue, -0.375f);
    EXPECT_FLOAT_EQ(zoom.mStart, -1.0f);
    EXPECT_FLOAT_EQ(zoom.mDelta, 1.25f);

    // Progress is limited to 0 to 1, so points beyond either end cannot push the blend past the
    // values of the two nodes.
    EXPECT_FLOAT_EQ(n3->GetProgress(OZVector2(2, 5)), 0.0f) << "before the corridor";
    EXPECT_FLOAT_EQ(n3->GetProgress(OZVector2(20, 0)), 1.0f) << "past its end";
    EXPECT_FLOAT_EQ(n1->GetProgress(OZVector2(3, 3)), 1.0f) << "no corridor";
    EXPECT_EQ(n2->GetStartTargetOffset(), OZVector2(0, 0));
    EXPECT_FLOAT_EQ(n2->GetStartZoom(), 0.0f) << "the first node's zoom";
}

TEST_F(OZCameraNodeTest, AFixedCameraPinsTheTargetToItsOwnPoint)
{
    OZCameraNode* n1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 0));
    OZCameraNode* n2 = CameraSceneEnv::Node(n1, OZVector2(4, 0));
    OZCameraNode* n3 = CameraSceneEnv::Node(n2, OZVector2(8, 0));
    n3->SetFixedCamera(true, OZVector2(0.5f, 1));
    mEnv.mScene.AddActor(n1);

    Answer answer = Find(n1, OZVector2(5, 0.5f));
    EXPECT_EQ(answer.mpNode, n3);
    // The corridor still decides which node answers; only then is the target replaced by the
    // node's position plus its offset, (8, 0) + (0.5, 1). That target may lie outside the
    // corridor, as it does here.
    EXPECT_EQ(answer.mPoint, OZVector2(8.5f, 1));
    answer = Find(n1, OZVector2(3, 0.5f));
    EXPECT_EQ(answer.mpNode, n2) << "the plain corridor still clamps";
    EXPECT_EQ(answer.mPoint, OZVector2(3, 0.5f));
}

TEST_F(OZCameraNodeTest, ARailOfOneNodeAnswersTheNodeItself)
{
    // With a single node there is no corridor to clamp into, so the far point has no influence:
    // the target is the node's position, plus (0, 1) when the camera is fixed.
    for (bool fixed : {false, true}) {
        OZCameraNode* single = CameraSceneEnv::Node(nullptr, OZVector2(3, 2));
        single->SetFixedCamera(fixed, OZVector2(0, 1));
        mEnv.mScene.AddActor(single);
        const Answer answer = Find(single, OZVector2(40, -7));
        EXPECT_EQ(answer.mpNode, single);
        EXPECT_EQ(answer.mPoint, fixed ? OZVector2(3, 3) : OZVector2(3, 2));
    }
}

TEST_F(OZCameraNodeTest, AFilterLimitsTheSearchToTheCurrentNodesNeighboursAndEveryLeaf)
{
    // Two branches from the first node: east a -> b and north c -> d.
    OZCameraNode* n1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 0));
    OZCameraNode* a = CameraSceneEnv::Node(n1, OZVector2(4, 0));
    OZCameraNode* b = CameraSceneEnv::Node(a, OZVector2(8, 0));
    OZCameraNode* c = CameraSceneEnv::Node(n1, OZVector2(0, 4));
    OZCameraNode* d = CameraSceneEnv::Node(c, OZVector2(0, 8));
    mEnv.mScene.AddActor(n1);

    const struct {
        const char* mName;
        // The node the search is limited around. For a leaf the candidates include its parent and
        // all leaves; for a middle node they include its child and its sibling, but not a leaf of
        // another branch.
        OZCameraNode* mpFilter;
        OZVector2 mPoint;
        OZCameraNode* mpNode;
    } cases[] = {
        {"no filter", nullptr, {-0.5f, 6}, d},
        {"a leaf filter: every leaf is a candidate", b, {-0.5f, 6}, d},
        {"a leaf filter: its parent", b, {2, 0.5f}, a},
        {"a leaf filter skips a node between two of another branch", b, {0.5f, 3}, d},
        {"no filter finds that node", nullptr, {0.5f, 3}, c},
        {"a middle filter: its child", c, {0, 7}, d},
        {"a middle filter: its sibling", c, {2, 0}, a},
        {"a middle filter skips a leaf of another branch", c, {8, 0.5f}, a},
    };
    // Two rows show the limit at work. With filter b, (0.5, 3) lies inside c's corridor, but c is
    // no candidate, so d wins at distance 1. With filter c, (8, 0.5) lies inside b's corridor, yet
    // a answers from 4 units away.
    for (const auto& test : cases) {
        EXPECT_EQ(Find(n1, test.mPoint, test.mpFilter).mpNode, test.mpNode) << test.mName;
    }

    // A filter of another rail relates to nothing here: the registry's first
    // entry (the group met first, the rail's own node under the scene root)
    // keeps the answer, aimed at its own position, wherever the nodes lie.
    OZCameraNode* other = CameraSceneEnv::Node(nullptr, OZVector2(20, 20));
    CameraSceneEnv::Node(other, OZVector2(24, 20));
    mEnv.mScene.AddActor(other);
    // Adding the rail to the scene put n1 under the scene root, and that parent is the key of the
    // group holding n1.
    OZActor* firstKey = n1->GetParent();
    ASSERT_NE(n1->GetGroup(firstKey), nullptr);
    OZCameraNode* first = (*n1->GetGroup(firstKey))[0];
    EXPECT_EQ(first, n1);
    // The point lies inside a's corridor, so a plain search would answer a. The expected n1 shows
    // that no corridor was considered.
    const Answer answer = Find(n1, OZVector2(2, 0), other);
    EXPECT_EQ(answer.mpNode, first);
    EXPECT_EQ(answer.mPoint, first->GetWorldPosition());
}

TEST_F(OZCameraNodeTest, ATieGoesToTheBranchMetFirstWhereverItsNodesLie)
{
    // Two branches side by side whose last corridors overlap: a point in both
    // lies at distance 0 from each, and the branch met first in the tree
    // answers. That branch's middle node is the one at the higher address, so
    // an order by address would answer the other.
    OZCameraNode* n1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 0));
    OZCameraNode* x = new OZCameraNode();
    OZCameraNode* y = new OZCameraNode();
    // std::less orders unrelated pointers consistently, which the built-in comparison does not
    // promise.
    OZCameraNode* firstMiddle = std::max(x, y, std::less<OZCameraNode*>());
    OZCameraNode* secondMiddle = std::min(x, y, std::less<OZCameraNode*>());
    const struct {
        OZCameraNode* mpMiddle;
        float mY;
    } branches[] = {{firstMiddle, 0.0f}, {secondMiddle, 0.5f}};
    OZCameraNode* ends[2] = {};
    for (int i = 0; i < 2; ++i) {
        branches[i].mpMiddle->SetSize(OZVector2(1.0f, 2.0f));
        // The order of these calls is what makes firstMiddle's branch the first one met in the
        // tree.
        n1->AddChild(branches[i].mpMiddle);
        branches[i].mpMiddle->SetWorldPosition(OZVector2(4, branches[i].mY));
    }
    for (int i = 0; i < 2; ++i) {
        ends[i] = CameraSceneEnv::Node(branches[i].mpMiddle, OZVector2(8, branches[i].mY));
    }
    mEnv.mScene.AddActor(n1);

    // The first branch's last corridor covers y from -1 to 1 and the second's roughly -0.5 to 1.5,
    // so y = 0.25 is inside both.
    const Answer answer = Find(n1, OZVector2(6, 0.25f));
    EXPECT_EQ(answer.mpNode, ends[0]) << "the first branch";
    EXPECT_EQ(answer.mPoint, OZVector2(6, 0.25f));
}

TEST_F(OZCameraNodeTest, ANodeOnItsParentsPositionHasNoCorridorAndNeverCapturesTheCamera)
{
    // Capturing has to begin before the rail joins the scene, because the message is logged while
    // the corridors are made.
    oztest::LogCapture log;
    OZCameraNode* n1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 0));
    OZCameraNode* n2 = CameraSceneEnv::Node(n1, OZVector2(0, 0));
    OZCameraNode* n3 = CameraSceneEnv::Node(n2, OZVector2(4, 0));
    mEnv.mScene.AddActor(n1);
    EXPECT_EQ(n2->GetCorridor().Size(), 0u);
    EXPECT_TRUE(log.Contains("at its parent's position"));
    // n2 sits on n1 and gives no direction of arrival, so the start edge of n3 is square to n3's
    // own direction, as it would be after a first node.
    EXPECT_EQ(n3->GetCorridor(), (OZPolygon{{0, -1}, {0, 1}, {4, 1}, {4, -1}}));
    const Answer answer = Find(n1, OZVector2(9, 3));
    EXPECT_EQ(answer.mpNode, n3);
    EXPECT_EQ(answer.mPoint, OZVector2(4, 1));
}

TEST_F(OZCameraNodeTest, AClonedNodeKeepsItsValuesButNoRail)
{
    OZCameraNode* n1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 0));
    OZCameraNode* n2 = CameraSceneEnv::Node(n1, OZVector2(4, 0));
    n2->SetTargetOffset(OZVector2(1, 2));
    n2->SetFixedCamera(true, OZVector2(3, 4));
    n2->SetZoomFactor(2.0f);
    mEnv.mScene.AddActor(n1);

    // n1 holds a registry of the original rail's nodes. A copy that kept it would answer searches
    // with nodes it has no relation to.
    OZCameraNode copyOfFirst(*n1);
    EXPECT_EQ(copyOfFirst.GetGroupCount(), 0u);
    OZCameraNode copy(*n2);
    EXPECT_EQ(copy.GetCorridor().Size(), 0u);
    EXPECT_EQ(copy.GetTargetOffset(), OZVector2(1, 2));
    EXPECT_TRUE(copy.IsFixedCamera());
    EXPECT_EQ(copy.GetFixedCamOffset(), OZVector2(3, 4));
    EXPECT_FLOAT_EQ(copy.GetZoomFactor(), 2.0f);
    // The computed zoom is copied along with the factor: this copy was never added to a scene.
    EXPECT_FLOAT_EQ(copy.GetZoom(), -1.0f);
}

// Rails read from scene files and played by the level mode.
class OZCameraNodeSceneTest : public oztest::LevelGameTestEnv {
protected:
    // Null when the path leads nowhere or to an actor of another class.
    OZCameraNode* Node(const char* path) const
    {
        return dynamic_cast<OZCameraNode*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
};

TEST_F(OZCameraNodeSceneTest, NodesReadTheirKeysAndJoinTheRailCameraInChildOrder)
{
    Start();
    WriteScene("Rails", "\"DefaultCamBhv\": \"Rail\", \"Children\": ["
                        "{ \"Key\": \"CameraStart\", \"Class\": \"OZCameraNode\", \"Position\": [3, 2],"
                        "  \"ZoomFactor\": 2 },"
                        "{ \"Key\": \"Crate\", \"Class\": \"OZLevelActor\" },"
                        "{ \"Key\": \"Rail\", \"Class\": \"OZCameraNode\", \"Position\": [2, 6], \"Size\": [1, 2],"
                        "  \"Children\": ["
                        "  { \"Key\": \"Mid\", \"Class\": \"OZCameraNode\", \"Position\": [8, 0], \"Size\": [1, 2],"
                        "    \"TargetOffset\": [0, 1], \"ZoomFactor\": 0.5,"
                        "    \"Children\": ["
                        "    { \"Key\": \"End\", \"Class\": \"OZCameraNode\", \"Position\": [8, 0], \"Size\": [1, 4],"
                        "      \"FixedCamera\": true, \"FixedCamOffset\": [1, -1] } ] } ] } ]");
    OZLevelScene* scene = PlayScene("Rails");
    ASSERT_NE(scene, nullptr);

    OZCameraNode* start = Node("CameraStart");
    OZCameraNode* rail = Node("Rail");
    OZCameraNode* mid = Node("Rail/Mid");
    OZCameraNode* end = Node("Rail/Mid/End");
    ASSERT_TRUE(start != nullptr && rail != nullptr && mid != nullptr && end != nullptr);
    EXPECT_EQ(mid->GetTargetOffset(), OZVector2(0, 1));
    EXPECT_FLOAT_EQ(mid->GetZoomFactor(), 0.5f);
    EXPECT_FALSE(mid->IsFixedCamera());
    EXPECT_TRUE(end->IsFixedCamera());
    EXPECT_EQ(end->GetFixedCamOffset(), OZVector2(1, -1));
    EXPECT_EQ(end->GetTargetOffset(), OZVector2(0, 0)) << "no value: (0, 0)";
    EXPECT_FLOAT_EQ(end->GetZoomFactor(), 1.0f) << "no value: 1";
    EXPECT_FLOAT_EQ(start->GetZoom(), -1.0f);
    // Positions in the file are relative to the parent: Rail stands at (2, 6), Mid at (10, 6) and
    // End at (18, 6).
    EXPECT_EQ(mid->GetCorridor(), (OZPolygon{{2, 5}, {2, 7}, {10, 7}, {10, 5}}));
    // Half of each node's own height sets the width at that node, so the corridor widens from 1 to
    // 2 units on either side of the line.
    EXPECT_EQ(end->GetCorridor(), (OZPolygon{{10, 5}, {10, 7}, {18, 8}, {18, 4}}));
    EXPECT_FLOAT_EQ(end->GetStartZoom(), mid->GetZoom());

    auto* behavior = dynamic_cast<OZCameraBhvRail*>(scene->GetLevelCameraBehavior(OZCamBhv::Rail));
    ASSERT_NE(behavior, nullptr);
    // Crate is skipped for its class, and Mid and End because they are not direct children of the
    // root.
    ASSERT_EQ(behavior->GetNodes().Size(), 2u) << "the root's camera-node children, in order";
    EXPECT_EQ(behavior->GetNodes()[0], start);
    EXPECT_EQ(behavior->GetNodes()[1], rail);
    auto* camera = dynamic_cast<OZCamera2D*>(scene->GetCamera());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetPosition().XY(), OZVector2(3, 2)) << "the camera starts at \"CameraStart\"";
    EXPECT_FLOAT_EQ(camera->GetZoom(), -1.0f) << "with the zoom of its factor 2";
}

} // namespace
