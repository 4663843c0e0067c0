/*
 * Writes small level scenes as JSON text and checks how a rope is assembled, let go and burnt
 * between its sibling bodies. Block, Rope and Hanger each return the text of one actor; a hanger
 * nests an anchor A, the rope and sometimes an anchor B, and RopeOf finds the rope again by that
 * path. Segments and joints are there only after the build, so a test either runs LetBuild or
 * calls Build itself before looking at them. Raw actor pointers hold only while the actor lives,
 * which matters where a rope burns away and removes itself.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZRopeActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "tests/Game/Actors/OZRailTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Ropes in a level scene on the real engine: segments pinned between the
// rope's sibling bodies, the welded end freed by a code, hanging items, the
// saved pose, and a burnable rope set on fire by a flaming zubble.

namespace {

using oztest::ExpectNear;

// An anchor for a rope: static, so it holds the rope's weight, and burnable, so fire can pass on
// to it from the last segment.
std::string Block(const char* key, float x, float y)
{
    return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZBreakableActor\", \"Position\": [" +
           std::to_string(x) + ", " + std::to_string(y) +
           "], \"BodyType\": \"Static\", \"PhysicsShape\": \"Box\", \"Size\": [0.5, 0.5], \"Hitpoints\": 1, "
           "\"Burnable\": true, \"Chainable\": true, \"TexName\": \"white\" }";
}

// The fixed keys end with a comma, so `keys` must hold at least one key and no trailing comma. The
// ropes here have segments one unit long, and segment i of a straight hanging rope is centred i
// units below the rope's position. The offset of -0.5 therefore puts the top of segment 0 at the
// hanger's origin, where block A sits.
std::string Rope(const std::string& keys)
{
    return "{ \"Key\": \"Rope\", \"Class\": \"OZRopeActor\", \"Position\": [0, -0.5], \"Girth\": 0.1, "
           "\"TexName\": \"white\", " +
           keys + " }";
}

// The parent gives each rope its own siblings and its own path, so several ropes in one scene can
// all use the keys "A", "B" and "Rope". Child positions are relative to it: B at (0, -4) under a
// hanger at (10, 10) stands at (10, 6).
std::string Hanger(const char* key, float x, float y, const std::string& children)
{
    return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZActor\", \"Position\": [" + std::to_string(x) +
           ", " + std::to_string(y) + "], \"Children\": [" + children + "] }";
}

const char* const kStart = "{ \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [1, 10] }";

class OZRopeActorTest : public oztest::RealZubbleLevelTest {
protected:
    // Null when the path leads to no rope, which is also how a test sees that a burnt rope has
    // left the scene.
    OZRopeActor* RopeOf(const char* hanger) const { return Find<OZRopeActor>((std::string(hanger) + "/Rope").c_str()); }
    /// The build waits 0.1 s for the level to be assembled.
    void LetBuild() { Frames(8); }
    // Indices of the segments still alive. A lost segment may show up as an empty slot or as an
    // actor already marked destroyed, so both are left out.
    static std::set<int> Remaining(const OZRopeActor* rope)
    {
        std::set<int> left;
        for (size_t i = 0; i < rope->GetSegmentSlots(); ++i) {
            if (rope->GetSegment(i) != nullptr && !rope->GetSegment(i)->IsDestroyed()) {
                left.insert(static_cast<int>(i));
            }
        }
        return left;
    }
};

TEST_F(OZRopeActorTest, TheRopeHangsFromItsAnchorsAndItsWeldedEndIsFreedOnce)
{
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Hanger("Solo", 4, 10,
                          Block("A", 0, 0) + "," + Rope("\"Length\": 3, \"Segments\": 3, \"IncludeRopeJoint\": true")) +
                   "," +
                   Hanger("Pair", 10, 10,
                          Block("A", 0, 0) + "," +
                              Rope("\"Length\": 3, \"Segments\": 3, \"WeldEndPoint\": true, \"ReleaseCode\": \"Cut\", "
                                   "\"SensorOnRelease\": true, \"IncludeRopeJoint\": true") +
                              "," + Block("B", 0, -4))),
              nullptr);
    OZRopeActor* solo = RopeOf("Solo");
    OZRopeActor* pair = RopeOf("Pair");
    ASSERT_NE(solo, nullptr);
    ASSERT_NE(pair, nullptr);
    // Play returns before the build delay has passed, so the rope exists here without its
    // segments.
    EXPECT_FALSE(solo->IsBuilt()) << "built once the level is assembled";
    LetBuild();
    ASSERT_TRUE(solo->IsBuilt());

    EXPECT_EQ(solo->CountSegments(), 3u);
    EXPECT_EQ(solo->GetAnchorA(), Find<OZActor>("Solo/A"));
    EXPECT_EQ(solo->GetAnchorB(), nullptr);
    EXPECT_EQ(solo->GetRopeJoint(), nullptr) << "a rope joint needs both anchors";
    // One pin to A and two between the three segments.
    EXPECT_EQ(solo->GetJointCount(), 3u);
    // The hanger at y 10 and the rope's -0.5 put segment 0 at 9.5 and segment 1 at 8.5. Physics
    // has already been stepping, hence the wide tolerance.
    ExpectNear(solo->GetSegment(1)->GetWorldPosition(), OZVector2(4.0f, 8.5f), 0.05f, "hanging below the rope");
    EXPECT_EQ(dynamic_cast<OZBreakableActor*>(solo->GetAnchorA())->GetBreakDelegate(), solo);

    EXPECT_EQ(pair->GetAnchorB(), Find<OZActor>("Pair/B"));
    EXPECT_EQ(pair->GetJointCount(), 4u) << "three pins and the pin to B";
    EXPECT_NE(pair->GetRopeJoint(), nullptr);
    ASSERT_NE(pair->GetEndWeld(), nullptr);
    EXPECT_TRUE(pair->HasBounds());

    // Immediate delivery runs the rope's handler inside Post, so the result can be checked without
    // a frame in between.
    OZSwitchCode::Post("Cut", OZMessageMgr::Immediate);
    EXPECT_TRUE(pair->IsReleased());
    EXPECT_EQ(pair->GetEndWeld(), nullptr);
    OZSwitchCode::Post("Cut", OZMessageMgr::Immediate);
    EXPECT_TRUE(pair->IsReleased()) << "the same code again does nothing";
    EXPECT_FALSE(solo->IsReleased());
    // Lets physics step the freed rope once its weld is gone.
    Frames(4);
}

TEST_F(OZRopeActorTest, ARopeBetweenTwoAnchorsAwayFromTheOriginIsJudgedVisibleWhereItHangs)
{
    // A bridge in front of the camera (which starts at the zubble) and one far
    // from it: each rope's bounds lie between its own anchors.
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Hanger("Near", 2, 10,
                          Block("A", 0, 0) + "," + Rope("\"Length\": 3, \"Segments\": 3, \"Rotation\": 90") + "," +
                              Block("B", 3, 0)) +
                   "," +
                   Hanger("Far", 40, 10,
                          Block("A", 0, 0) + "," + Rope("\"Length\": 3, \"Segments\": 3, \"Rotation\": 90") + "," +
                              Block("B", 3, 0))),
              nullptr);
    LetBuild();
    OZRopeActor* near = RopeOf("Near");
    OZRopeActor* far = RopeOf("Far");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_TRUE(near->IsBuilt());
    ASSERT_TRUE(far->IsBuilt());
    for (OZRopeActor* rope : {near, far}) {
        ASSERT_NE(rope->GetBounds(), nullptr);
        // The rectangle's x is an edge, so half the width is added to get the centre: 3.5 for the
        // near rope with anchors at x 2 and 5, 41.5 for the far one with anchors at 40 and 43.
        const OZRect box = rope->GetBounds()->GetRect();
        const OZVector2 a = rope->GetAnchorA()->GetWorldPosition();
        const OZVector2 b = rope->GetAnchorB()->GetWorldPosition();
        EXPECT_NEAR(box.x + box.width * 0.5f, (a.x + b.x) * 0.5f, 1e-3f) << "midway between the anchors";
        EXPECT_NEAR(box.width, 3.5f, 1e-3f);
    }
    EXPECT_TRUE(near->IsVisible()) << "the bridge before the camera is drawn";
    ASSERT_NE(near->GetSegment(1), nullptr);
    EXPECT_TRUE(near->GetSegment(1)->IsVisible());
    EXPECT_FALSE(far->IsVisible()) << "the bridge out of view is not";
}

TEST_F(OZRopeActorTest, HangingItemsTheSavedPoseAndTheSpringyRopesOwnRules)
{
    // Three hanging names meet two segments, so the third is dropped. Only segment 0 has a saved
    // pose; segment 1 keeps its ordinary place.
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Hanger("Items", 4, 10,
                          Block("A", 0, 0) + "," +
                              Rope("\"Length\": 2, \"Segments\": 2, \"HangingItems\": [\"None\", \"HangingWeight\", "
                                   "\"HangingWeight\"], \"SegPositions\": [[0.5, -1]], \"SegRots\": [30]")) +
                   "," +
                   Hanger("Spring", 10, 10,
                          Block("A", 0, 0) + "," +
                              Rope("\"Length\": 2, \"Segments\": 2, \"Springy\": true, \"SpringHz\": 4, "
                                   "\"SpringDamp\": 0.7, \"WeldEndPoint\": true, \"IncludeRopeJoint\": true, "
                                   "\"SegPositions\": [[0.5, -1]]") +
                              "," + Block("B", 0, -3))),
              nullptr);
    OZRopeActor* items = RopeOf("Items");
    OZRopeActor* spring = RopeOf("Spring");
    ASSERT_NE(items, nullptr);
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(items->GetHangingNames().Size(), 2u) << "names beyond the segments are dropped";
    // Before the first physics step moves anything.
    items->Build();
    spring->Build();
    ASSERT_EQ(items->GetHangingItemCount(), 1u) << "\"None\" hangs nothing";
    ExpectNear(items->GetHangingItem(0)->GetWorldPosition(), OZVector2(4.0f, 8.5f), 1e-3f, "on segment 1");
    // The saved position is relative to the rope: (4, 9.5) plus (0.5, -1) gives (4.5, 8.5).
    ExpectNear(items->GetSegment(0)->GetWorldPosition(), OZVector2(4.5f, 8.5f), 1e-3f, "the saved pose");
    EXPECT_NEAR(items->GetSegment(0)->GetRotation().GetDegrees(), 30.0f, 1e-3f);

    EXPECT_TRUE(spring->IsSpringy());
    EXPECT_EQ(spring->GetJointCount(), 3u) << "two springs and the spring to B";
    EXPECT_EQ(spring->GetEndWeld(), nullptr) << "a springy rope ignores WeldEndPoint";
    EXPECT_EQ(spring->GetRopeJoint(), nullptr) << "and IncludeRopeJoint";
    // The same saved offset would have put this segment at (10.5, 8.5); it stays at the rope's own
    // position instead.
    ExpectNear(spring->GetSegment(0)->GetWorldPosition(), OZVector2(10.0f, 9.5f), 1e-3f, "and the saved pose");
    Frames(10);
}

TEST_F(OZRopeActorTest, OnlyABurningObstacleSetsABurnableRopeOnFire)
{
    // The obstacles stand at y 3 while the ropes end near y 7 and at other x, so the only contact
    // a rope gets is the one made by hand below.
    const auto obstacle = [](const char* key, float x, bool burning) {
        return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZObstacleActor\", \"Position\": [" +
               std::to_string(x) +
               ", 3], \"BodyType\": \"Static\", \"PhysicsShape\": \"Box\", \"Size\": [0.5, "
               "0.5], \"Burning\": " +
               (burning ? "true" : "false") + ", \"TexName\": \"white\" }";
    };
    ASSERT_NE(
        Play(std::string(kStart) + "," +
             Hanger("Hot", 8, 11, Block("A", 0, 0) + "," + Rope("\"Length\": 4, \"Segments\": 4, \"Burnable\": true")) +
             "," +
             Hanger("Cold", 16, 11,
                    Block("A", 0, 0) + "," + Rope("\"Length\": 4, \"Segments\": 4, \"Burnable\": true")) +
             "," + obstacle("Fire", 4, true) + "," + obstacle("Stone", 20, false)),
        nullptr);
    LetBuild();
    const struct {
        const char* mRope;
        const char* mObstacle;
        bool mBurns;
    } cases[] = {{"Cold", "Stone", false}, {"Hot", "Fire", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mObstacle);
        OZRopeActor* rope = RopeOf(c.mRope);
        OZObstacleActor* piece = Find<OZObstacleActor>(c.mObstacle);
        ASSERT_NE(rope, nullptr);
        ASSERT_NE(piece, nullptr);
        ASSERT_NE(piece->GetPhysicsObject(), nullptr);
        ASSERT_EQ(piece->IsBurning(), c.mBurns);
        // Stands in for the contact the physics engine would report: the rope's own segment as
        // self, the obstacle's body as other.
        OZPreSolveInfo contact;
        contact.mpSelf = rope->GetSegment(2)->GetPhysicsObject();
        contact.mpOther = piece->GetPhysicsObject();
        rope->OnPreSolve(contact);
        EXPECT_EQ(rope->IsBurning(), c.mBurns);
    }
    Frames(4);
    // Fire removes segments step by step, so after these few frames only a loss is expected, not a
    // fixed count.
    EXPECT_LT(RopeOf("Hot")->CountSegments(), 4u) << "the burning rope loses its segments";
    EXPECT_EQ(RopeOf("Cold")->CountSegments(), 4u);
}

TEST_F(OZRopeActorTest, AFlamingZubbleBurnsTheRopeOutwardsAndTheFireReachesTheAnchor)
{
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Hanger("Fuse", 8, 11,
                          Block("A", 0, 0) + "," + Rope("\"Length\": 6, \"Segments\": 6, \"Burnable\": true")) +
                   "," + Hanger("Plain", 16, 11, Block("A", 0, 0) + "," + Rope("\"Length\": 6, \"Segments\": 6"))),
              nullptr);
    OZRopeActor* fuse = RopeOf("Fuse");
    OZRopeActor* plain = RopeOf("Plain");
    ASSERT_NE(fuse, nullptr);
    ASSERT_NE(plain, nullptr);
    LetBuild();
    ASSERT_EQ(fuse->CountSegments(), 6u);
    OZBreakableActor* anchor = Find<OZBreakableActor>("Fuse/A");
    ASSERT_NE(anchor, nullptr);

    // A zubble without flames only bumps the ropes.
    oztest::PlayerZubble* zubble = Zubble();
    // Starts 0.4 to the left of segment 3 and flies right at 6 units a second, so it gets there in
    // about 0.07 s. Without gravity it stays at the segment's height.
    Throw(zubble, plain->GetSegment(3)->GetWorldPosition() + OZVector2(-0.4f, 0.0f), OZVector2(6.0f, 0.0f));
    zubble->GetPhysicsObject()->SetGravityScale(0.0f);
    // The flame is on before the next frames run, so the plain rope stays whole because it lacks
    // the Burnable key. Five seconds also cover the second throw.
    zubble->SetPowerUpTime(OZZubbleActor::Flame, 5.0f);
    Frames(6);
    EXPECT_FALSE(plain->IsBurning()) << "a rope that is not burnable never burns";
    EXPECT_EQ(plain->CountSegments(), 6u);

    Throw(zubble, fuse->GetSegment(3)->GetWorldPosition() + OZVector2(-0.4f, 0.0f), OZVector2(6.0f, 0.0f));
    zubble->GetPhysicsObject()->SetGravityScale(0.0f);
    // Stops at the first frame that finds the rope burning, before a segment is lost. Running on
    // further could drop segment 3 before the waves are recorded.
    ASSERT_TRUE(FramesUntil([&] { return fuse->IsBurning(); }, 20)) << "the flame sets it on fire";
    EXPECT_EQ(anchor->GetBreakDelegate(), nullptr) << "the anchor no longer reports to the rope";

    // Which segments go together, in order.
    OZActorRef<OZBreakableActor> anchorRef(anchor);
    std::vector<std::set<int>> waves;
    std::set<int> left = Remaining(fuse);
    bool anchorCaught = false;
    for (int frame = 0; frame < 40 && !left.empty(); ++frame) {
        Frames(1);
        // Looked up afresh each frame, because the rope removes itself and `fuse` must not be used
        // after that.
        const OZRopeActor* rope = RopeOf("Fuse");
        const std::set<int> now = rope != nullptr ? Remaining(rope) : std::set<int>();
        std::set<int> gone;
        for (int i : left) {
            if (now.count(i) == 0) {
                gone.insert(i);
            }
        }
        // Frames without a loss add nothing, so the waves record the order and grouping of the
        // losses, not their timing.
        if (!gone.empty()) {
            waves.push_back(gone);
        }
        left = now;
        // Reached at most once: a missing rope leaves `left` empty, which ends the loop. The
        // anchor may itself be gone by then, so it is read through the reference, and being gone
        // counts as caught.
        if (rope == nullptr) {
            anchorCaught = anchorRef.Get() == nullptr || anchorRef->IsBurning() || anchorRef->IsBreaking();
        }
    }
    // Fire starts at 3 and spreads one segment each way per step: 2 and 4, then 1 and 5, then 0
    // alone, as there is no segment 6. Segment 0 is the one pinned to the anchor, so the fire
    // reaches A last.
    const std::vector<std::set<int>> expected = {{3}, {2, 4}, {1, 5}, {0}};
    EXPECT_EQ(waves, expected) << "outwards from the touched segment, 0.05 s a step";
    EXPECT_EQ(RopeOf("Fuse"), nullptr) << "the rope removed itself with its last segment";
    EXPECT_TRUE(anchorCaught) << "the last segment sets its anchor on fire";
}

} // namespace
