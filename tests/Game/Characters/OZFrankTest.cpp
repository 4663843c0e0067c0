// Frank in a real level scene: waking, the walk and its steps, kills in front
// of him, the laser sweep from his eyes, zaps that blow pieces off him and the
// codes of the level that drive him.

#include "Code/Core/OZArea.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZLaserActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Characters/OZBoneActor.h"
#include "Game/Characters/OZFrank.h"
#include "Game/Characters/OZHeadNode.h"
#include "Game/Characters/OZZubbleActor.h"
#include "tests/Game/Characters/OZWalkingBossTestSupport.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

namespace {

using oztest::TestZubble;

// Plays Frank in a level built from a JSON string. The tests drive him with level codes through
// Send, with time through Frames and Seconds, and now and then by setting his state directly, then
// read the outcome from his getters. PlayFrank comes first in each test, because Frank() and the
// zubble are looked up in the level that it starts.
class OZFrankTest : public oztest::WalkingBossTestEnv {
protected:
    /// Frank at (12, 1), scale 1, with his two spawners and two obstacles.
    static std::string FrankInfo(const std::string& more = std::string())
    {
        // The extra text lands after the closing bracket of the children but inside Frank's own
        // braces. It must therefore begin with a comma and hold further members of Frank, not
        // sibling actors.
        return "{ \"Key\": \"Frank\", \"Class\": \"OZFrank\", \"Position\": [12, 1], \"Size\": [2, 6], "
               "\"Children\": ["
               "{ \"Key\": \"Eye1\", \"Class\": \"OZSpawnerActor\" },"
               "{ \"Key\": \"Eye2\", \"Class\": \"OZSpawnerActor\" },"
               "{ \"Key\": \"Body\", \"Class\": \"OZObstacleActor\", \"Position\": [0, 2.5], \"Size\": [1.4, 5], "
               "\"BodyType\": \"Kinematic\", \"PhysicsGroup\": \"Object\" },"
               "{ \"Key\": \"Front\", \"Class\": \"OZObstacleActor\", \"Position\": [0, 4], \"Size\": [0.5, 0.5], "
               "\"BodyType\": \"Kinematic\", \"PhysicsGroup\": \"Object\" }]" +
               more + " }";
    }
    // Searches the scene anew on each call and gives null when no actor has that path or its class
    // is another. The scene itself is not checked, so a level must be playing.
    OZFrank* Frank() const { return dynamic_cast<OZFrank*>(gpLevelMode->GetScene()->FindActorByPath("Frank")); }
    // The text in others follows Frank's closing brace, so it must begin with a comma and hold
    // whole sibling actors. The result is null when the level does not play or holds no Frank,
    // which is why the tests assert on it before going on.
    OZFrank* PlayFrank(const std::string& others = std::string())
    {
        OZLevelScene* scene = Play(FrankInfo() + others);
        if (scene == nullptr) {
            return nullptr;
        }
        // Out of Frank's way unless a test puts it somewhere.
        PlaceZubble(OZVector2(2.0f, 9.0f));
        return Frank();
    }
    // The angle may lie outside one turn or be negative, so a caller comparing directions has to
    // allow for whole turns, as the sweep test does.
    static float Degrees(OZActor* actor) { return actor->GetWorldRotation().GetDegrees(); }
};

TEST_F(OZFrankTest, TheChildrenAreTakenAndTheFigureIsBuiltFacingLeft)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    EXPECT_EQ(frank->GetState(), OZFrank::Idle);
    EXPECT_EQ(frank->GetFacing(), OZFrank::Left);
    EXPECT_EQ(frank->GetPlatform(), 1);
    ASSERT_NE(frank->GetMesh(), nullptr);
    ASSERT_NE(frank->GetMesh()->GetMeshActor()->GetMesh(), nullptr) << "the bundle's figure";
    EXPECT_EQ(frank->GetBreakCategory(), 4u);
    ASSERT_NE(frank->GetHead(), nullptr) << "the head obstacle from \"CaboneHead\"";
    ASSERT_NE(frank->GetFirstSpawner(), nullptr);
    ASSERT_NE(frank->GetSecondSpawner(), nullptr);
    EXPECT_NE(frank->GetFirstSpawner()->GetParent(), frank) << "the spawners turn freely in the scene";
    // The beam points and the spawners' places are read only after a frame has run. The two eyes
    // then lie 0.25 to either side of Frank's x of 12.
    Frames(1);
    // The eyes of platform 1 are nodes 28 and 27, mirrored about Frank's x.
    EXPECT_NEAR(frank->GetFirstBeamPoint().x, 12.25f, 0.01f);
    EXPECT_NEAR(frank->GetSecondBeamPoint().x, 11.75f, 0.01f);
    EXPECT_NEAR(frank->GetFirstBeamPoint().y, 6.6f, 0.01f);
    EXPECT_NEAR(frank->GetFirstSpawner()->GetWorldPosition().x, frank->GetFirstBeamPoint().x, 0.01f);
    // Aimed at the zubble: the spawner's rotation is minus the aim angle.
    const OZVector2 aim = frank->GetAimVector();
    EXPECT_NEAR(Degrees(frank->GetFirstSpawner()), -aim.GetAngle().GetDegrees(), 0.01f);
    EXPECT_TRUE(frank->GetMesh()->GetMeshActor()->GetPhysicsObject() == nullptr);
    EXPECT_EQ(frank->GetPhysicsObject(), nullptr) << "Frank's obstacles collide for him";
}

// Two clocks run after BossWake, the wake-up animation and a 3 s timer, and whichever ends first
// makes the state Walk. Here the animation is the shorter one, so its end both changes the state
// and starts the movement, and the rest of the timer is dropped.
TEST_F(OZFrankTest, AWakeUpShorterThanTheWakeTimerStartsTheWalkAtItsEndAtTheSlowestStep)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    Send("BossWake");
    EXPECT_EQ(frank->GetState(), OZFrank::Idle);
    EXPECT_FLOAT_EQ(frank->GetWakeTimer(), 3.0f);
    // The wake-up of platform 1 lasts 2 s.
    Seconds(1.875f);
    EXPECT_EQ(frank->GetState(), OZFrank::Idle);
    EXPECT_FLOAT_EQ(frank->GetWorldPosition().x, 12.0f);
    // This brings the time to 2.125 s, past the 2 s animation but well short of the 3 s timer, so
    // only the animation's end can have caused the change.
    Seconds(0.25f);
    EXPECT_EQ(frank->GetState(), OZFrank::Walk);
    EXPECT_FLOAT_EQ(frank->GetWakeTimer(), 0.0f);
    // The zubble was placed 10 units away, for which the distance rule would give (10 - 5.28675) /
    // 3.975, about 1.19. Reading 0.5 instead shows that the walk out of a wake-up begins at the
    // slowest step whatever the distance.
    EXPECT_FLOAT_EQ(frank->GetSpeedFactor(), 0.5f);
    EXPECT_FLOAT_EQ(frank->GetMesh()->GetDepth(), 155.0f);
    const float start = frank->GetWorldPosition().x;
    Seconds(0.5f);
    // One stride a second of 1 unit at step 0.5, toward the left.
    EXPECT_NEAR(frank->GetWorldPosition().x, start - 0.25f, 0.03f);
}

// The opposite order of the two clocks: the 3 s timer ends inside a 4 s wake-up. The state changes
// at once, but the body moves only when the running animation has ended, so for about a second
// Frank is in Walk and still stands.
TEST_F(OZFrankTest, AWakeTimerEndingFirstMakesTheStateWalkAndTheWalkStartsAtTheNextAnimationEnd)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    // Platform 3 (the node is not in the level: Frank stays put) wakes in 4 s.
    Send("MoveBoss_BossPlatform4");
    EXPECT_EQ(frank->GetPlatform(), 3);
    EXPECT_FLOAT_EQ(frank->GetWorldPosition().x, 12.0f);
    Send("BossWake");
    Seconds(3.125f);
    EXPECT_EQ(frank->GetState(), OZFrank::Walk) << "the timer ran out";
    // Now 3.625 s have passed, more than the timer and less than the animation. The next wait
    // leads to 4.375 s, past both.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(frank->GetWorldPosition().x, 12.0f) << "still in the wake-up animation";
    Seconds(0.75f);
    EXPECT_LT(frank->GetWorldPosition().x, 12.0f) << "walking since its end";
}

TEST_F(OZFrankTest, BossWalkChangesNothingUntilTheNextAnimationEnd)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    Seconds(0.5f);
    // The pointer is kept to show that the code swaps no animation: the very same object must
    // still be playing afterwards.
    const OZAnimation* before = frank->GetMesh()->GetAnimMgr()->GetCurrentAnimation();
    Send("BossWalk");
    EXPECT_EQ(frank->GetState(), OZFrank::Walk);
    EXPECT_EQ(frank->GetMesh()->GetAnimMgr()->GetCurrentAnimation(), before);
    // The standing animation ends at 1 s. At 0.75 s Frank must not have moved, and the next wait
    // goes to 1.75 s, when he must have.
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(frank->GetWorldPosition().x, 12.0f);
    Seconds(1.0f);
    EXPECT_LT(frank->GetWorldPosition().x, 12.0f);
}

// One row of the step test. A null mMove leaves Frank on platform 1, mZubbleX sets the distance,
// and mFactor is the step expected from it.
struct StepCase {
    const char* mMove;
    float mZubbleX;
    float mFactor;
};

// Readable and the same in every build (the default prints the case's bytes,
// a pointer among them).
void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << (c.mMove != nullptr ? c.mMove : "no move") << ", zubble at x " << c.mZubbleX << ", step x" << c.mFactor;
}

class OZFrankStepTest : public OZFrankTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(OZFrankStepTest, EachWalkCycleScalesItsStepByTheDistanceToTheZubble)
{
    const StepCase& c = GetParam();
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    if (c.mMove != nullptr) {
        // The move code goes before BossWalk because it selects the platform, and with it the
        // reach, and also puts Frank back to Idle. Sent later, it would undo the walk.
        Send(c.mMove);
    }
    // The height of 12 keeps the zubble clear of the front area, where a walking Frank kills. At x
    // 11 it would otherwise stand within that area's width. Only the horizontal distance counts
    // for the step.
    PlaceZubble(OZVector2(c.mZubbleX, 12.0f));
    Send("BossWalk");
    // The standing animation ends at 1 s: the first walk cycle takes its step.
    Seconds(1.0f + 1.0f / 16.0f);
    // At x 11 the distance of 1 is inside the reach, so the negative result is raised to 0.5. At x
    // -40 the 52 units give about 11.75, cut to 3. In the last row the zubble is on Frank's right,
    // 4.77 away, and (4.77 - 0.795) / 3.975 gives 1, so the side does not matter.
    EXPECT_NEAR(frank->GetSpeedFactor(), c.mFactor, 1e-3f);
}

// Step = (|dx| - reach) / 3.975 in [0.5, 3]; the reach is 5.28675, or 0.795 on platform 3.
INSTANTIATE_TEST_SUITE_P(Steps, OZFrankStepTest,
                         ::testing::Values(StepCase{nullptr, 11.0f, 0.5f},
                                           StepCase{nullptr, 12.0f - (5.28675f + 2.0f * 3.975f), 2.0f},
                                           StepCase{nullptr, -40.0f, 3.0f},
                                           StepCase{"MoveBoss_BossPlatform5", 12.0f + 0.795f + 3.975f, 1.0f}));

// The pair holds the state to put Frank in and the number of deaths expected.
class OZFrankFrontTest : public OZFrankTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(OZFrankFrontTest, WalkingFrankKillsTheZubbleInFrontButChargingFrankDoesNot)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    // The state is set directly rather than by a code, so the front area is tried without the
    // timers, beams or animation changes that a code might bring along.
    frank->SetState(GetParam().first);
    // The front area: 2.5 x 1, 1.5 to the left of Frank and 3.75 up.
    PlaceZubble(OZVector2(10.5f, 4.75f));
    Frames(2);
    // The count is compared exactly, so a second kill in the later frame would fail as well.
    EXPECT_EQ(mpLog->mDeaths, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(States, OZFrankFrontTest,
                         ::testing::Values(std::make_pair(int(OZFrank::Walk), 1),
                                           std::make_pair(int(OZFrank::Charge), 0),
                                           std::make_pair(int(OZFrank::Fire), 0)));

TEST_F(OZFrankTest, ThePlatformTheMoveCodesSelectAndTheFacingTheyGive)
{
    // The rows share one Frank and depend on their order. "MoveBoss_Nowhere" expects 3 only
    // because the row before it chose platform 3, so a row moved or inserted can change what its
    // followers should expect.
    struct Case {
        const char* mCode;
        int mPlatform;
    };
    // In order: names that select no platform keep the one before.
    const Case cases[] = {
        {"MoveBoss_Elsewhere", 1},      {"MoveBoss", 1},
        {"MoveBoss_BossPlatform2", 2},  {"MoveBoss_BossPlatform3", 2},
        {"MoveBoss_BossPlatform4", 3},  {"MoveBoss_BossPlatform3B", 2},
        {"MoveBoss_BossPlatform5", 3},  {"MoveBoss_Nowhere", 3},
        {"MoveBossX_BossPlatform2", 2},
    };
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    EXPECT_EQ(frank->GetPlatform(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mCode);
        // Frank is put in Walk before each code, so the Idle read afterwards must come from that
        // code and not from the row before.
        frank->SetState(OZFrank::Walk);
        Send(c.mCode);
        EXPECT_EQ(frank->GetPlatform(), c.mPlatform);
        EXPECT_EQ(frank->GetState(), OZFrank::Idle);
        EXPECT_FLOAT_EQ(frank->GetWorldPosition().x, 12.0f) << "no boss node of that name: Frank stays";
    }
}

// One point of the sweep: the facing, the seconds since the beams appeared and the world angle of
// the first beam then. The angle is written unwrapped and so may be negative.
struct SweepCase {
    bool mRight;
    float mSeconds;
    float mDegrees;
};

void PrintTo(const SweepCase& c, std::ostream* out)
{
    *out << "facing " << (c.mRight ? "right" : "left") << " after " << c.mSeconds << " s, " << c.mDegrees << " degrees";
}

class OZFrankSweepTest : public OZFrankTest, public ::testing::WithParamInterface<SweepCase> {};

// The points fit a sweep of 10 degrees a second that holds at its end: 100 + 9 * 10 is 190, while
// 20 s gives 280 and not 300. Facing right, the angle is 180 minus the left one, so 100 becomes
// 80, 190 becomes -10 and 280 becomes -100.
TEST_P(OZFrankSweepTest, TheLaserSweepsFromOneHundredToTwoHundredEightyDegreesFacingLeftAndMirroredFacingRight)
{
    const SweepCase& c = GetParam();
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    if (c.mRight) {
        // The facing is changed before BossFire, so the whole sweep runs mirrored from its first
        // angle.
        frank->SetFacing(OZFrank::Right);
    }
    Send("BossFire");
    EXPECT_EQ(frank->GetState(), OZFrank::Fire);
    EXPECT_NE(frank->GetFiringLayer(), nullptr);
    EXPECT_EQ(frank->GetFirstBeam(), nullptr) << "the beams come after the fire delay";
    // Four frames are enough for the fire delay to pass. Here the state turns from Fire to Laser
    // and the beams exist, and the seconds of the case count from this point.
    Frames(4);
    ASSERT_EQ(frank->GetState(), OZFrank::Laser);
    ASSERT_NE(frank->GetFirstBeam(), nullptr);
    ASSERT_NE(frank->GetSecondBeam(), nullptr);
    Seconds(c.mSeconds);
    ASSERT_NE(frank->GetFirstBeam(), nullptr) << "the beams stay for the sweep";
    const float got = Degrees(frank->GetFirstBeam());
    // Compared modulo a turn.
    float diff = std::fmod(std::fabs(got - c.mDegrees), 360.0f);
    // The shorter way round is taken: a difference of 359.5 degrees is really 0.5, and -10 against
    // 350 leaves 0.
    diff = std::min(diff, 360.0f - diff);
    EXPECT_LT(diff, 1.0f) << got;
    EXPECT_NEAR(frank->GetFirstBeam()->GetWorldPosition().x, frank->GetFirstBeamPoint().x, 0.01f);
    EXPECT_NEAR(frank->GetSecondBeam()->GetWorldPosition().x, frank->GetSecondBeamPoint().x, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, OZFrankSweepTest,
                         ::testing::Values(SweepCase{false, 0.0f, 100.0f}, SweepCase{false, 9.0f, 190.0f},
                                           SweepCase{false, 20.0f, 280.0f}, SweepCase{true, 0.0f, 80.0f},
                                           SweepCase{true, 9.0f, -10.0f}, SweepCase{true, 20.0f, -100.0f}));

TEST_F(OZFrankTest, AZapDuringTheLaserBlowsSixPiecesOffAndEndsTheFiring)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    // The pieces are counted as a rise over this number, so bones already in the scene do not
    // disturb the result.
    const size_t bones = CountOf("OZBoneActor");
    Send("BossFire");
    Frames(4);
    ASSERT_EQ(frank->GetState(), OZFrank::Laser);
    OZLaserActor* beam = frank->GetFirstBeam();
    ASSERT_NE(beam, nullptr);
    Send("BossZapped");
    EXPECT_EQ(frank->GetState(), OZFrank::Zapped);
    EXPECT_EQ(frank->GetFirstBeam(), nullptr);
    EXPECT_EQ(frank->GetSecondBeam(), nullptr);
    EXPECT_EQ(frank->GetFiringLayer(), nullptr);
    EXPECT_FLOAT_EQ(frank->GetLaserTime(), 0.0f);
    EXPECT_EQ(CountOf("OZBoneActor"), bones + 6) << "the six pieces of platform 1";
    EXPECT_FALSE(frank->IsLastZap());
    // Frank lets go of his beam pointers as soon as the zap arrives, but the count of beam actors
    // in the scene is read only after another frame.
    Frames(1);
    EXPECT_EQ(CountOf("OZLaserActor"), 0u) << "both beams are gone from the scene";
    // Electrocuted (1 s), then stunned.
    Seconds(1.0f);
    EXPECT_EQ(frank->GetState(), OZFrank::Zapped);
}

// A walking Frank ignores both zap codes as far as his state and his pieces go. LastBossZap still
// sets its flag, because that flag is noted apart from the question whether the zap takes effect.
TEST_F(OZFrankTest, AZapOutsideIdleFireAndLaserOnlyNotesTheLastZap)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    const size_t bones = CountOf("OZBoneActor");
    Send("BossWalk");
    Send("BossZapped");
    EXPECT_EQ(frank->GetState(), OZFrank::Walk);
    EXPECT_FALSE(frank->IsLastZap());
    Send("LastBossZap");
    EXPECT_EQ(frank->GetState(), OZFrank::Walk);
    EXPECT_TRUE(frank->IsLastZap());
    EXPECT_EQ(CountOf("OZBoneActor"), bones);
}

// The pair holds the state and whether touching Frank in that state hurts the zubble.
class OZFrankTouchTest : public OZFrankTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(OZFrankTouchTest, TheZubbleTouchingFrankIsHurtWhileHeStandsWalksOrFires)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    frank->SetState(GetParam().first);
    Frames(1);
    // Against the body obstacle's side, low enough to miss the front area.
    PlaceZubble(OZVector2(12.9f, 2.0f));
    // The body obstacle is 1.4 wide, so its right side is at 12.7, and the push to the left drives
    // the zubble at 12.9 against it.
    if (OZPhysicsObject* body = Zubble()->GetPhysicsObject()) {
        body->SetLinearVelocity(OZVector2(-1.0f, 0.0f));
    }
    Frames(3);
    // The list is tested before its first entry is read, since front() on an empty vector is
    // undefined. For the harmless states the empty list is the expected result.
    const bool hurt = !Zubble()->mHits.empty();
    EXPECT_EQ(hurt, GetParam().second);
    if (hurt) {
        EXPECT_EQ(Zubble()->mHits.front().mDamage, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, OZFrankTouchTest,
    ::testing::Values(std::make_pair(int(OZFrank::Idle), true), std::make_pair(int(OZFrank::Walk), true),
                      std::make_pair(int(OZFrank::Fire), true), std::make_pair(int(OZFrank::Zapped), false),
                      std::make_pair(int(OZFrank::Stop), false), std::make_pair(int(OZFrank::Charge), false)));

TEST_F(OZFrankTest, BreakablesInFrankAreaBreakUnlessTheirBodyIsInTheBossGroup)
{
    const std::string blocks =
        ",{ \"Key\": \"Crate\", \"Class\": \"OZBreakableActor\", \"Position\": [12, 3], \"Size\": [0.5, 0.5], "
        "\"BodyType\": \"Static\", \"PhysicsGroup\": \"Ground\", \"Hitpoints\": 5 }"
        ",{ \"Key\": \"Shield\", \"Class\": \"OZBreakableActor\", \"Position\": [12, 5], \"Size\": [0.5, 0.5], "
        "\"BodyType\": \"Static\", \"PhysicsGroup\": \"Boss\", \"Hitpoints\": 5 }"
        ",{ \"Key\": \"Far\", \"Class\": \"OZBreakableActor\", \"Position\": [4, 3], \"Size\": [0.5, 0.5], "
        "\"BodyType\": \"Static\", \"PhysicsGroup\": \"Ground\", \"Hitpoints\": 5 }";
    OZFrank* frank = PlayFrank(blocks);
    ASSERT_NE(frank, nullptr);
    OZLevelScene* scene = gpLevelMode->GetScene();
    // The group is judged on a breakable's body, so the bodies are made anew from the descriptions
    // before the first frame in which Frank looks for things to break.
    for (const char* key : {"Crate", "Shield", "Far"}) {
        if (OZLevelActor* actor = dynamic_cast<OZLevelActor*>(scene->FindActorByPath(key))) {
            actor->RecreatePhysicsBody();
        }
    }
    Frames(1);
    Seconds(0.5f);
    EXPECT_EQ(scene->FindActorByPath("Crate"), nullptr) << "broken at once, whatever its hit points";
    EXPECT_NE(scene->FindActorByPath("Shield"), nullptr) << "the boss group is passed";
    EXPECT_NE(scene->FindActorByPath("Far"), nullptr) << "outside the area";
}

} // namespace

namespace {

class OZFrankSeatTest : public OZFrankTest {
protected:
    /// Seats the zubble on Frank's head node (node 12, 5.5 above his origin).
    bool Seat(OZFrank* frank)
    {
        // Frank's origin is at y 1, so the head node lies at 6.5 and the zubble starts just above
        // it. The following frames let the node take hold of it.
        PlaceZubble(OZVector2(12.2f, 6.6f));
        Frames(2);
        // True only if the node holds this very zubble. The callers assert on it, because what
        // they check next means nothing without a rider.
        return frank->GetHeadNode() != nullptr && frank->GetHeadNode()->GetZubble() == Zubble();
    }
};

TEST_F(OZFrankSeatTest, AnElectrifiedZubbleOnTheHeadMakesFrankChargeUntilTheLevelStopsHim)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    ASSERT_NE(frank->GetHeadNode(), nullptr);
    EXPECT_EQ(frank->GetHeadNode()->GetBoss(), frank);
    Send("BossWalk");
    // The power-up is given before the seat, because it is the act of sitting down electrified
    // that turns the walk into a charge.
    Zubble()->SetPowerUpTime(OZZubbleActor::Electric, 5.0f);
    ASSERT_TRUE(Seat(frank));
    EXPECT_EQ(frank->GetState(), OZFrank::Charge);
    EXPECT_FLOAT_EQ(frank->GetSpeedFactor(), 1.9f);
    EXPECT_FLOAT_EQ(frank->GetMesh()->GetDepth(), 70.0f) << "in front of the level while charging";
    const float start = frank->GetWorldPosition().x;
    Seconds(0.5f);
    // A run stride of 1 in half a second at 1.9, toward the left.
    EXPECT_NEAR(frank->GetWorldPosition().x, start - 1.9f, 0.1f);
    EXPECT_EQ(mpLog->mDeaths, 0) << "the rider is not run over";
    // The ride ends in two separate steps. StopBoss halts Frank and uses up the electricity, while
    // DetachZubble takes the rider off the head. Once that is done Frank's depth is -10 instead of
    // the 70 of the charge.
    Send("StopBoss");
    EXPECT_EQ(frank->GetState(), OZFrank::Stop);
    EXPECT_FLOAT_EQ(Zubble()->GetPowerUpTime(OZZubbleActor::Electric), 0.0f) << "the charge is spent";
    Send("DetachZubble");
    Frames(1);
    EXPECT_EQ(frank->GetHeadNode()->GetZubble(), nullptr) << "launched off the head";
    EXPECT_FLOAT_EQ(frank->GetMesh()->GetDepth(), -10.0f);
}

// The counterpart of the charge: without electricity the seat leaves the state as it was, and the
// contact does not kill the rider.
TEST_F(OZFrankSeatTest, APlainZubbleOnTheHeadOfAStandingFrankRidesWithoutACharge)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    ASSERT_TRUE(Seat(frank));
    EXPECT_EQ(frank->GetState(), OZFrank::Idle);
    EXPECT_EQ(mpLog->mDeaths, 0);
}

/// A zap message and the facing the next seat gives.
struct TurnCase {
    const char* mZap;
    int mFacing;
};

void PrintTo(const TurnCase& c, std::ostream* out)
{
    *out << c.mZap << ", then facing " << (c.mFacing == OZFrank::Right ? "right" : "left");
}

class OZFrankTurnTest : public OZFrankSeatTest, public ::testing::WithParamInterface<TurnCase> {};

// The turn takes a zap and then a seat. The zap has to arrive during the laser, since a walking
// Frank would not enter Zapped, and LastBossZap stuns him just like BossZapped but holds back the
// turn.
TEST_P(OZFrankTurnTest, AfterAZapTheNextSeatTurnsFrankUnlessItWasTheLastZap)
{
    OZFrank* frank = PlayFrank();
    ASSERT_NE(frank, nullptr);
    Send("BossFire");
    Frames(4);
    ASSERT_EQ(frank->GetState(), OZFrank::Laser);
    Send(GetParam().mZap);
    ASSERT_EQ(frank->GetState(), OZFrank::Zapped);
    // The zap alone must not turn him. Checking this before the seat ties the change of facing to
    // the seat itself.
    EXPECT_EQ(frank->GetFacing(), OZFrank::Left);
    ASSERT_TRUE(Seat(frank));
    EXPECT_EQ(frank->GetFacing(), GetParam().mFacing);
}

INSTANTIATE_TEST_SUITE_P(Zaps, OZFrankTurnTest,
                         ::testing::Values(TurnCase{"BossZapped", OZFrank::Right},
                                           TurnCase{"LastBossZap", OZFrank::Left}));

} // namespace
