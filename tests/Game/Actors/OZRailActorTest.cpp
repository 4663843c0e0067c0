/*
 * Plays levels containing rails and follows zubbles through a ride: touching a grab circle,
 * sliding to the entry point, riding along the path and leaving at an end. Node and Rail write the
 * scene text, Throw places a zubble with a velocity, and Frames steps the game at 64 frames a
 * second. The rail keeps a record for each rider with its state, speed, direction and distance,
 * and GetRider returns null when there is none, which is how the tests notice the end of a ride.
 * Other tests cover riders who wait, respawn or find the rail full, and the path geometry
 * underneath.
 */
#include "Code/Core/OZArea.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZPathActor.h"
#include "Game/Actors/OZRailActor.h"
#include "Game/Actors/OZRailNode.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "tests/Game/Actors/OZRailTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Rails in a level scene on the real engine, ridden by the player's zubble:
// it grabs a circle, slides to the entry point, rides the path and is launched
// from the end it reaches; the exit rail completes the level.

namespace {

using oztest::ExpectNear;

// Children nest inside the node and are placed relative to it. The key is left out when there are
// none.
std::string Node(const char* key, float x, float y, const std::string& children = "")
{
    return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZRailNode\", \"Position\": [" + std::to_string(x) +
           ", " + std::to_string(y) + "]" + (children.empty() ? "" : ", \"Children\": [" + children + "]") + " }";
}

// The keys text stands between two commas written here, so it must not be empty and must not begin
// or end with a comma.
std::string Rail(const char* key, float x, float y, const std::string& keys, const std::string& children)
{
    return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZRailActor\", \"Position\": [" + std::to_string(x) +
           ", " + std::to_string(y) + "], " + keys + ", \"Children\": [" + children + "] }";
}

// Gives the level a start point away from the rails under test. The one test that starts a zubble
// on a rail leaves this out and gives the key to the rail.
const char* const kStart = "{ \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [1, 1] }";

class OZRailActorTest : public oztest::RealZubbleLevelTest {
protected:
    OZRailActor* RailAt(const char* path) const { return Find<OZRailActor>(path); }
    /// The world centre of a rail's grab circle.
    static OZVector2 CircleCentre(OZRailActor* rail, int index)
    {
        // Circles are stored as distances along the path, so the path itself turns an index into a
        // world point. The index must be below the number of distances, and that number can exceed
        // GetCircleCount() when a checkpoint adds a circle.
        return rail->GetPointAtDistance(rail->GetCircleDistances()[static_cast<size_t>(index)]);
    }
};

// In world space the rail runs from (4, 6) right to (8, 6) and then up to (8, 9), which gives the
// length 4 + 3 = 7 and one bend on the way.
TEST_F(OZRailActorTest, TheExitRailCarriesTheZubbleRoundItsBendAndCompletesTheLevel)
{
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Rail("Exit", 4, 6,
                        "\"MaxSpeed\": 12, \"CollisionCircles\": 2, \"CollisionRadius\": 0.3, \"InterpDistance\": 0.5, "
                        "\"RailExitBhv\": \"ExitLevel\", \"EnterCamBhv\": \"Rail\", \"ExitCamBhv\": \"Multi\", "
                        "\"RailFreezeBhv\": \"Freeze\"",
                        Node("N0", 0, 0) + "," + Node("N1", 4, 0) + "," + Node("N2", 4, 3))),
              nullptr);
    OZRailActor* rail = RailAt("Exit");
    OZZubbleActor* zubble = Zubble();
    ASSERT_NE(rail, nullptr);
    ASSERT_NE(zubble, nullptr);
    EXPECT_FLOAT_EQ(rail->GetLength(), 7.0f);
    // The scene does ask for an exit camera, "Multi"; the level exit behaviour overrides it.
    EXPECT_EQ(rail->GetExitCamBhv(), OZCamBhv::None) << "an exit rail never sets an exit camera";
    ASSERT_NE(gpLevelPlayMode, nullptr);
    // Started unfrozen, so that the frozen timer found after the grab can only come from the ride.
    gpLevelPlayMode->SetTimerFrozen(false);

    Throw(zubble, OZVector2(4.0f, 6.0f), OZVector2(4.0f, 0.0f));
    Frames(1);
    ASSERT_TRUE(IsUsing(zubble, rail)) << "a flying zubble touching circle 0 is caught";
    const OZRailData* rider = rail->GetRider(zubble);
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->mState, OZRailData::Entering);
    // The throw is slower than the minimum approach speed, so the minimum replaces it: 4 becomes
    // 6.
    EXPECT_FLOAT_EQ(rider->mSpeed, 6.0f) << "a ride entered at 4 approaches at the minimum of 6";
    EXPECT_EQ(rider->mDirection, 1);
    ExpectNear(rider->mEnterTarget, OZVector2(4.5f, 6.0f), 1e-4f, "the entry point lies 0.5 along the rail");
    EXPECT_TRUE(zubble->IsHidden()) << "concealed in the rail";
    EXPECT_EQ(Scene()->GetCamBhv(), OZCamBhv::Rail);
    EXPECT_TRUE(gpLevelPlayMode->IsTimerFrozen());
    ASSERT_EQ(mBegins.mSubjects.size(), 1u);
    EXPECT_EQ(mBegins.mSubjects[0], zubble);

    // Entering, then riding: the speed grows by 100 a second up to 12.
    ASSERT_TRUE(FramesUntil([&] { return rail->GetRider(zubble)->mState == OZRailData::Riding; }, 10));
    // One speed is taken before each frame, beginning with the first riding state. At 100 / 64 =
    // 1.5625 more per frame the values are 6, 7.5625, 9.125, 10.6875 and then 12, because 12.25 is
    // over the cap. Index 5 is therefore safely at the top speed.
    std::vector<float> speeds;
    float turnedTo = 0.0f;
    for (int i = 0; i < 80 && rail->GetRider(zubble) != nullptr; ++i) {
        speeds.push_back(rail->GetRider(zubble)->mSpeed);
        // The direction has a y of 1 on the second segment and 0 on the first, so 0.5 separates
        // them. The last value written is the rotation near the end of the ride.
        if (rail->GetLastDirection().y > 0.5f) {
            turnedTo = zubble->GetRotation().GetDegrees();
        }
        Frames(1);
    }
    // The checks below read up to index 5, so fewer than six samples must stop the test here.
    ASSERT_GE(speeds.size(), 6u);
    EXPECT_FLOAT_EQ(speeds[0], 6.0f);
    EXPECT_FLOAT_EQ(speeds[1], 6.0f + 100.0f / 64.0f);
    EXPECT_FLOAT_EQ(speeds[2], 6.0f + 200.0f / 64.0f);
    EXPECT_FLOAT_EQ(speeds[5], 12.0f) << "capped at the rail's top speed";
    EXPECT_NEAR(turnedTo, -90.0f, 1e-3f) << "turned up the second segment";

    ASSERT_EQ(rail->GetRider(zubble), nullptr) << "the ride ended";
    EXPECT_FALSE(zubble->IsInBehavior(OZZubbleBhvName::Use()));
    ASSERT_EQ(mEnds.mSubjects.size(), 1u);
    EXPECT_EQ(mEnds.mSubjects[0], zubble);
    const OZVector2 velocity = zubble->GetPhysicsObject()->GetLinearVelocity();
    // The last segment points straight up, so all of the ride speed goes into y and nothing of the
    // earlier movement to the right remains.
    EXPECT_NEAR(velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(velocity.y, 12.0f, 0.4f) << "launched up out of the end with the ride speed";
    EXPECT_FLOAT_EQ(zubble->GetScale().x, 1.0f) << "the squeeze undone";
    EXPECT_TRUE(gpLevelMode->IsPlayerFinished(0));
    EXPECT_TRUE(zubble->IsHidden()) << "the zubble stays in the exit";
    Frames(2);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Complete);
}

// Three circles at each end give six: 0 to 2 lie in the entry half and 3 to 5 in the exit half. A
// one-way rail refuses the exit half, while a two-way rail accepts it and rides backwards.
TEST_F(OZRailActorTest, TheTouchedCircleDecidesWhetherAndWhichWayTheZubbleRides)
{
    const std::string circles = "\"MaxSpeed\": 30, \"CollisionCircles\": 3, \"CollisionRadius\": 0.3, "
                                "\"InterpDistance\": 0, \"MaxAllowedUsers\": 2";
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Rail("OneWay", 12, 6, circles + ", \"OneWay\": true", Node("A", 0, 0) + "," + Node("B", 6, 0)) +
                   "," +
                   Rail("TwoWay", 12, 2, circles + ", \"OneWay\": false", Node("A", 0, 0) + "," + Node("B", 6, 0))),
              nullptr);
    OZZubbleActor* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    // Between throws the zubble waits in the air: falling to the level's
    // bottom would kill it.
    zubble->GetPhysicsObject()->SetGravityScale(0.0f);
    OZRailActor* oneWay = RailAt("OneWay");
    ASSERT_NE(oneWay, nullptr);
    EXPECT_FLOAT_EQ(oneWay->GetMaxSpeed(), 18.0f) << "30 is capped at 18";
    EXPECT_EQ(oneWay->GetCircleCount(), 6);

    // Direction 1 rides towards the last node and -1 towards the first. The 0 in the refused rows
    // is a filler that is never compared, since the loop moves on before it reaches the direction.
    const struct {
        const char* mRail;
        int mCircle;
        bool mAttaches;
        int mDirection;
    } cases[] = {
        {"OneWay", 0, true, 1},  {"OneWay", 2, true, 1}, {"OneWay", 3, false, 0}, {"OneWay", 4, false, 0},
        {"OneWay", 5, false, 0}, {"TwoWay", 1, true, 1}, {"TwoWay", 4, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mRail) + " circle " + std::to_string(c.mCircle));
        OZRailActor* rail = RailAt(c.mRail);
        ASSERT_NE(rail, nullptr);
        Frames(24); // the re-attach delay of the last ride is over
        // A refused grab leaves a constant force on the zubble. Without this reset the push from
        // circle 3 would still be there for circle 4, and that row could pass without being pushed
        // again.
        zubble->GetPhysicsObject()->SetConstantForce(OZVector2());
        const OZVector2 centre = CircleCentre(rail, c.mCircle);
        Throw(zubble, centre, OZVector2(0.0f, 0.5f));
        // Asked before the frame is stepped, while the zubble is still exactly on the circle's
        // centre.
        EXPECT_EQ(rail->FindTouchedCircle(zubble), c.mCircle);
        Frames(1);
        if (!c.mAttaches) {
            EXPECT_FALSE(zubble->IsInBehavior(OZZubbleBhvName::Use())) << "the exit half of a one-way rail";
            ExpectNear(zubble->GetPhysicsObject()->GetConstantForce(), OZVector2(7.0f, 0.0f), 1e-4f,
                       "pushed out of the exit");
            continue;
        }
        ASSERT_TRUE(IsUsing(zubble, rail));
        ASSERT_NE(rail->GetRider(zubble), nullptr);
        EXPECT_EQ(rail->GetRider(zubble)->mDirection, c.mDirection);
        // The record is gone once the ride ends, so the speed is copied on every check while it
        // still exists. What remains is the speed of the last frame on the rail.
        float lastSpeed = 0.0f;
        ASSERT_TRUE(FramesUntil(
            [&] {
                if (const OZRailData* rider = rail->GetRider(zubble)) {
                    lastSpeed = rider->mSpeed;
                    return false;
                }
                return true;
            },
            60));
        // The speed carries the sign of the direction, -18 for a backward ride. Going from 6 to 18
        // at 100 a second takes 0.12 seconds and about 1.44 units, so there is room for it on a
        // rail of length 6.
        EXPECT_FLOAT_EQ(lastSpeed, 18.0f * static_cast<float>(c.mDirection));
        const OZVector2 velocity = zubble->GetPhysicsObject()->GetLinearVelocity();
        EXPECT_NEAR(velocity.x, 18.0f * static_cast<float>(c.mDirection), 1e-3f) << "left along the end it reached";
        EXPECT_FALSE(zubble->IsHidden()) << "an ordinary rail shows the zubble again";
    }
}

// The extra circle comes last, at index 4, after the four ordinary ones. It lies 1.7 before the
// end, at 6 - 1.7 = 4.3.
TEST_F(OZRailActorTest, ACheckpointChildAddsAnUncountedCircleNearTheEnd)
{
    const std::string keys = "\"MaxSpeed\": 6, \"CollisionCircles\": 2, \"CollisionRadius\": 0.3, "
                             "\"InterpDistance\": 0, \"MaxAllowedUsers\": 2";
    const std::string children = Node("A", 0, 0) + "," + Node("B", 6, 0) +
                                 ", { \"Key\": \"Check\", \"Class\": \"OZCheckpointActor\", \"Position\": [0, -3] }";
    ASSERT_NE(Play(std::string(kStart) + "," + Rail("CpOne", 10, 4, keys + ", \"OneWay\": true", children) + "," +
                   Rail("CpTwo", 10, 9, keys + ", \"OneWay\": false", children)),
              nullptr);
    OZZubbleActor* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    // Between throws the zubble waits in the air: falling to the level's
    // bottom would kill it.
    zubble->GetPhysicsObject()->SetGravityScale(0.0f);
    const struct {
        const char* mRail;
        int mDirection;
    } cases[] = {{"CpOne", 1}, {"CpTwo", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mRail);
        OZRailActor* rail = RailAt(c.mRail);
        ASSERT_NE(rail, nullptr);
        EXPECT_EQ(rail->GetCircleCount(), 4) << "the checkpoint's circle is not counted";
        ASSERT_EQ(rail->GetCircleDistances().Size(), 5u);
        EXPECT_FLOAT_EQ(rail->GetCircleDistances()[4], 6.0f - 1.7f);
        // At 4.3 the circle is past the middle of the rail, yet it does not count as part of the
        // exit half. That is what lets a one-way rail be grabbed there.
        EXPECT_FALSE(rail->IsInExitHalf(4));
        Frames(24);
        Throw(zubble, CircleCentre(rail, 4), OZVector2());
        EXPECT_EQ(rail->FindTouchedCircle(zubble), 4);
        Frames(1);
        ASSERT_TRUE(IsUsing(zubble, rail));
        // From the same circle the one-way rail carries on to its end, while the two-way rail goes
        // back to its start.
        EXPECT_EQ(rail->GetRider(zubble)->mDirection, c.mDirection);
        // The backward ride is the longer one: 4.3 units at speed 6 take about 0.72 seconds, or 46
        // frames, well under the 120 allowed. The ride must be over before the next throw.
        ASSERT_TRUE(FramesUntil([&] { return rail->GetRider(zubble) == nullptr; }, 120));
    }
}

TEST_F(OZRailActorTest, AFakeRailCannotBeGrabbedAndAFullRailTakesNoMoreRiders)
{
    // The second rail is long and very slow on purpose: 12 units at 0.5 a second take some 24
    // seconds, so the first rider is still on it whenever the second tries to attach.
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Rail("Fake", 4, 8, "\"Fake\": true, \"CollisionCircles\": 2, \"CollisionRadius\": 0.3",
                        Node("A", 0, 0) + "," + Node("B", 6, 0)) +
                   "," +
                   Rail("Single", 4, 4,
                        "\"MaxSpeed\": 0.5, \"CollisionCircles\": 2, \"CollisionRadius\": 0.3, \"InterpDistance\": 0, "
                        "\"MaxAllowedUsers\": 1",
                        Node("A", 0, 0) + "," + Node("B", 12, 0))),
              nullptr);
    OZZubbleActor* first = Zubble(0);
    ASSERT_NE(first, nullptr);
    OZRailActor* fake = RailAt("Fake");
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->GetCircleCount(), 0);
    EXPECT_EQ(fake->GetCircleDistances().Size(), 0u);
    Throw(first, OZVector2(4.0f, 8.0f), OZVector2());
    Frames(2);
    EXPECT_FALSE(first->IsInBehavior(OZZubbleBhvName::Use())) << "nothing to grab on a fake rail";

    // Added after the fake rail has been checked, so up to here the level has a single player.
    OZZubbleActor* second = Scene()->AddPlayerZubble();
    ASSERT_NE(second, nullptr);
    OZRailActor* single = RailAt("Single");
    ASSERT_NE(single, nullptr);
    Throw(first, OZVector2(4.0f, 4.0f), OZVector2());
    Frames(1);
    ASSERT_TRUE(IsUsing(first, single));
    Throw(second, OZVector2(4.0f, 4.0f), OZVector2());
    Frames(2);
    EXPECT_FALSE(second->IsInBehavior(OZZubbleBhvName::Use())) << "one rider at most";
    EXPECT_EQ(single->GetRiderCount(), 1u);

    // The rider respawns in the middle of its ride: its place is free again.
    Scene()->RespawnZubble(0);
    // No frame is stepped after the respawn, so CanAttach itself has to notice that the recorded
    // rider no longer exists. The pointer in first is stale from the respawn on and must not be
    // used again.
    Throw(second, OZVector2(4.0f, 4.0f), OZVector2());
    EXPECT_TRUE(single->CanAttach(second)) << "a rider deleted on the rail holds no place";
    EXPECT_EQ(single->GetRiderCount(), 0u);
}

// The wait spans several states: the first rider enters, waits at its entry point and summons; the
// second is pulled in and attaches; then both ride. The rail is grabbed at (6, 6) and the entry
// point lies 0.5 along it.
TEST_F(OZRailActorTest, AWaitingRiderSummonsTheOtherZubbleAndBothRideOnceItArrives)
{
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Rail("Wait", 6, 6,
                        "\"MaxSpeed\": 8, \"CollisionCircles\": 2, \"CollisionRadius\": 0.3, \"InterpDistance\": 0.5, "
                        "\"MaxAllowedUsers\": 2, \"MultiZubbleWait\": true, \"MultiZubbleSummon\": true",
                        Node("A", 0, 0) + "," + Node("B", 10, 0))),
              nullptr);
    OZZubbleActor* first = Zubble(0);
    OZZubbleActor* second = Scene()->AddPlayerZubble();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    OZRailActor* rail = RailAt("Wait");
    ASSERT_NE(rail, nullptr);
    // The second zubble is put well away from the rail, so that it can only get there by being
    // summoned.
    Throw(second, OZVector2(2.0f, 2.0f), OZVector2());
    Throw(first, OZVector2(6.0f, 6.0f), OZVector2());
    Frames(1);
    ASSERT_TRUE(IsUsing(first, rail));
    ASSERT_TRUE(FramesUntil([&] { return rail->GetRider(first)->mState == OZRailData::Waiting; }, 20));
    Frames(1);
    EXPECT_EQ(mReports.mSubjects.size(), 1u) << "summoned once";
    // The EXPECT above does not stop the test, so the first entry is read only if there is one.
    if (!mReports.mSubjects.empty()) {
        EXPECT_EQ(mReports.mSubjects[0], rail);
    }
    const OZVector2 waitingAt = first->GetWorldPosition();
    ExpectNear(waitingAt, OZVector2(6.5f, 6.0f), 1e-3f, "the first waits at its entry point");
    EXPECT_TRUE(second->IsBeingPulled()) << "the other zubble is called to the rail";

    ASSERT_TRUE(FramesUntil([&] { return rail->GetRider(second) != nullptr; }, 200)) << "the second arrives";
    EXPECT_EQ(rail->GetRider(first)->mState, OZRailData::Waiting);
    // In the frame in which the second attaches, the first has not moved yet. It starts riding one
    // frame later, which the next step checks.
    ExpectNear(first->GetWorldPosition(), waitingAt, 1e-3f, "waiting until the second has attached");
    Frames(1);
    EXPECT_EQ(rail->GetRider(first)->mState, OZRailData::Riding);
    EXPECT_FLOAT_EQ(rail->GetRider(first)->mSpeed, 6.0f) << "the first starts at 6";
    // Stops at whatever state follows Entering, so the check after it would catch a second rider
    // that wrongly began to wait. The record is known to exist here, because its appearance ended
    // the previous wait.
    ASSERT_TRUE(FramesUntil([&] { return rail->GetRider(second)->mState != OZRailData::Entering; }, 30));
    EXPECT_EQ(rail->GetRider(second)->mState, OZRailData::Riding) << "no waiting once everyone is on";
    EXPECT_FLOAT_EQ(rail->GetRider(second)->mSpeed, 6.0f) << "the second starts at 6 too";
    // Still the one report from the first rider: the second must not send a summons of its own.
    EXPECT_EQ(mReports.mSubjects.size(), 1u);
}

// B is a child of A, so its position adds up: path (2, 2), A at (3, 2), B at (3, 6), and C, a
// direct child of the path, at (6, 6). The segments are 4 and 3 long, 7 in total.
TEST_F(OZRailActorTest, APathAnswersPointsDirectionsAndNodesAlongItsLength)
{
    ASSERT_NE(Play(std::string(kStart) + "," +
                   "{ \"Key\": \"Path\", \"Class\": \"OZPathActor\", \"Position\": [2, 2], \"Children\": [" +
                   Node("A", 1, 0, Node("B", 0, 4)) + "," + Node("C", 4, 4) +
                   "] },"
                   "{ \"Key\": \"Empty\", \"Class\": \"OZPathActor\", \"Position\": [5, 5] },"
                   "{ \"Key\": \"One\", \"Class\": \"OZPathActor\", \"Position\": [5, 8], \"Children\": [" +
                   Node("A", 1, 1) + "] }"),
              nullptr);
    OZPathActor* path = Find<OZPathActor>("Path");
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetNodes().Size(), 3u) << "nodes depth first, a node before its own children";
    EXPECT_EQ(path->GetNodes()[1]->GetInfoKey(), "B");
    EXPECT_FLOAT_EQ(path->GetLength(), 7.0f);
    ExpectNear(path->GetFirstNodePosition(), OZVector2(3.0f, 2.0f), 1e-5f, "the first node");
    // The ends behave differently: -1 continues the first segment backwards to (3, 1), while 9
    // stays on the last node. The node returned is the one a segment leads to, and distance 4,
    // exactly on B, still belongs to the first segment. At 5.5 the point lies 1.5 past B, at (4.5,
    // 6).
    const struct {
        float mDistance;
        OZVector2 mPoint;
        OZVector2 mDirection;
        const char* mNode;
    } cases[] = {
        {-1.0f, {3.0f, 1.0f}, {0.0f, 1.0f}, "B"}, {0.0f, {3.0f, 2.0f}, {0.0f, 1.0f}, "B"},
        {2.0f, {3.0f, 4.0f}, {0.0f, 1.0f}, "B"},  {4.0f, {3.0f, 6.0f}, {0.0f, 1.0f}, "B"},
        {5.5f, {4.5f, 6.0f}, {1.0f, 0.0f}, "C"},  {7.0f, {6.0f, 6.0f}, {1.0f, 0.0f}, "C"},
        {9.0f, {6.0f, 6.0f}, {1.0f, 0.0f}, "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mDistance);
        ExpectNear(path->GetPointAtDistance(c.mDistance), c.mPoint, 1e-5f, "world point");
        // The second argument asks for a point relative to the path, so the expected value is the
        // world point minus the path's position (2, 2).
        ExpectNear(path->GetPointAtDistance(c.mDistance, true), c.mPoint - OZVector2(2.0f, 2.0f), 1e-5f, "local");
        ExpectNear(path->GetDirectionAtDistance(c.mDistance), c.mDirection, 1e-5f, "direction");
        ASSERT_NE(path->GetNodeAtDistance(c.mDistance), nullptr);
        EXPECT_EQ(path->GetNodeAtDistance(c.mDistance)->GetInfoKey(), c.mNode);
    }

    OZPathActor* empty = Find<OZPathActor>("Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->GetLength(), 0.0f);
    EXPECT_EQ(empty->GetNodeAtDistance(1.0f), nullptr);
    ExpectNear(empty->GetPointAtDistance(1.0f), OZVector2(5.0f, 5.0f), 1e-5f, "no nodes: the path itself");
    OZPathActor* one = Find<OZPathActor>("One");
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->GetLength(), 0.0f);
    // With a single node there is no direction to continue in, so even a negative distance gives
    // the node itself: (5, 8) + (1, 1) = (6, 9).
    for (float d : {-2.0f, 0.0f, 3.0f}) {
        ExpectNear(one->GetPointAtDistance(d), OZVector2(6.0f, 9.0f), 1e-5f, "one node: every point is the node");
    }
}

// The rail stands at (10, 5) but its first node is at (11, 5). With one unit between them and a
// tolerance of 0.01, the two places cannot be confused.
TEST_F(OZRailActorTest, AZubbleStartingOnARailStandsAtItsFirstNodeAndRidesIt)
{
    ASSERT_NE(Play(Rail("StartNode", 10, 5,
                        "\"MaxSpeed\": 8, \"CollisionCircles\": 1, \"CollisionRadius\": 0.3, \"InterpDistance\": 0.5",
                        Node("A", 1, 0) + "," + Node("B", 5, 0))),
              nullptr);
    OZRailActor* rail = RailAt("StartNode");
    OZZubbleActor* zubble = Zubble();
    ASSERT_NE(rail, nullptr);
    ASSERT_NE(zubble, nullptr);
    // Nothing is thrown here: the zubble has to be caught just by standing where the level starts
    // it.
    ASSERT_TRUE(FramesUntil([&] { return rail->GetRider(zubble) != nullptr; }, 3));
    ExpectNear(rail->GetRider(zubble)->mEnterStart, OZVector2(11.0f, 5.0f), 0.01f,
               "placed at the first node, not at the rail's own position");
}

// Respawning deletes the rider while its record is still on the rail. With room for one rider, a
// leftover record would either block the new zubble or be taken for its own.
TEST_F(OZRailActorTest, EachZubbleRespawnedInTheMiddleOfARideTakesTheSingleRiderRailAgain)
{
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Rail("Single", 4, 4,
                        "\"MaxSpeed\": 0.5, \"CollisionCircles\": 2, \"CollisionRadius\": 0.3, \"InterpDistance\": 0, "
                        "\"MaxAllowedUsers\": 1",
                        Node("A", 0, 0) + "," + Node("B", 12, 0))),
              nullptr);
    OZRailActor* single = RailAt("Single");
    ASSERT_NE(single, nullptr);
    ASSERT_NE(Zubble(0), nullptr);
    Throw(Zubble(0), OZVector2(4.0f, 4.0f), OZVector2());
    Frames(1);
    ASSERT_TRUE(IsUsing(Zubble(0), single));
    // The allocator may make each new zubble where the deleted rider was; the
    // rail must know the new one for a stranger all the same, every time.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Frames(2);
        ASSERT_EQ(single->GetRiderCount(), 1u);
        Scene()->RespawnZubble(0);
        // Fetched anew in every round, because the respawn has deleted the zubble that the earlier
        // pointer referred to.
        OZZubbleActor* respawned = Zubble(0);
        ASSERT_NE(respawned, nullptr);
        // Checked before the throw: a lookup by address alone could find the old record if the new
        // zubble was created in the same memory.
        EXPECT_EQ(single->GetRider(respawned), nullptr) << "the deleted rider's record is not the new zubble's";
        Throw(respawned, OZVector2(4.0f, 4.0f), OZVector2());
        Frames(1);
        ASSERT_TRUE(IsUsing(respawned, single)) << "the deleted rider holds no place";
        EXPECT_EQ(single->GetRiderCount(), 1u);
        ASSERT_NE(single->GetRider(respawned), nullptr);
        // The grab is one frame old. Even at 6 units a second that is 6 / 64, about 0.094, so a
        // larger distance would mean that the old ride had been carried on.
        EXPECT_LT(single->GetRider(respawned)->mDistance, 0.1f) << "a ride of its own, from the grab";
    }
}

} // namespace
