/*
 * Plays small level scenes in which a chase actor drives its child, the mover, after the zubble.
 * Posted codes set or clear the chase target at once, while speed and position follow over the
 * next frames, so the tests alternate between posting a code, running frames and reading the
 * mover's body. The zubble is parked without gravity where a test needs a known distance. The
 * tests cover the speed limit, what qualifies as a mover, both ends of the path and the collision
 * with a hand that holds the zubble.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZChaseActor.h"
#include "Game/Actors/OZHandActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Core/OZGameEnums.h"
#include "tests/Game/Actors/OZRailTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Chasers in a level scene on the real engine: switch codes start and halt
// the chase of the player's zubble, the rubber band limits the speed only near
// the zubble, the mover stops for good at either end, and a zubble on a hand
// is knocked loose.

namespace {

using oztest::ExpectNear;

// Builds the JSON of a chaser with one obstacle child. The text in keys is placed between two
// commas, so it must hold at least one member and neither begin nor end with a comma. Gravity and
// rotation are turned off so that only the chase moves the box, even when its body is Dynamic.
std::string Chase(const char* key, float x, float y, const std::string& keys, const char* body = "Kinematic")
{
    return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZChaseActor\", \"Position\": [" + std::to_string(x) +
           ", " + std::to_string(y) + "], " + keys +
           ", \"Children\": [ { \"Key\": \"Mover\", \"Class\": \"OZObstacleActor\", \"BodyType\": \"" + body +
           "\", \"GravityScale\": 0, \"FixedRotation\": true, \"PhysicsShape\": \"Box\", \"Size\": [1, 1], "
           "\"TexName\": \"white\" } ] }";
}

const char* const kStart = "{ \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [1, 10] }";

class OZChaseActorTest : public oztest::RealZubbleLevelTest {
protected:
    OZChaseActor* Chaser(const char* key) const { return Find<OZChaseActor>(key); }
    // Puts the zubble at rest at a point and removes its gravity, so its distance to the mover
    // changes only through the mover.
    void Hover(const OZVector2& point)
    {
        Throw(Zubble(), point, OZVector2());
        Zubble()->GetPhysicsObject()->SetGravityScale(0.0f);
    }
    // Immediate delivery lets a test check the chaser's target in the very next statement, without
    // running a frame.
    static void Code(const char* code) { OZSwitchCode::Post(code, OZMessageMgr::Immediate); }
};

TEST_F(OZChaseActorTest, TheMoverOutrunsItsTopSpeedUntilItIsNearTheZubbleAndHaltsOnItsCode)
{
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Chase("Chase", 4, 2,
                         "\"Destination\": [16, 0], \"CodeOn\": \"Go\", \"CodeOff\": \"Halt\", \"MaxSpeed\": 1, "
                         "\"RubberBandRange\": 5")),
              nullptr);
    OZChaseActor* chase = Chaser("Chase");
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(chase->GetMover(), nullptr);
    OZPhysicsObject* body = chase->GetMover()->GetPhysicsObject();
    // The mover starts at x = 4, so the zubble is 8 units ahead and well outside the rubber band
    // range of 5.
    Hover(OZVector2(12.0f, 6.0f));
    Frames(4);
    EXPECT_EQ(chase->GetTarget(), nullptr) << "idle until its code";
    EXPECT_EQ(body->GetLinearVelocity().x, 0.0f);

    Code("Go");
    EXPECT_EQ(chase->GetTarget(), Zubble());
    Frames(32);
    // The speed grows from 0 by 4 a second, so 2.0 after 32 frames means half a second has passed:
    // 64 frames make a second.
    EXPECT_FLOAT_EQ(chase->GetSpeed(), 2.0f) << "8 units behind: 4 a second past the top speed of 1";
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 2.0f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, 0.0f);

    // Placed relative to the mover's present position, since it has already moved. At 3 units the
    // zubble is inside the range, and the speed drops from 2 to 1 within one frame instead of
    // being braked gradually.
    Hover(OZVector2(chase->GetMover()->GetWorldPosition().x + 3.0f, 6.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(chase->GetSpeed(), 1.0f) << "within 5 units the top speed applies at once";
    EXPECT_NEAR(chase->GetGearsVolume(), 0.7f, 0.02f) << "the gears fade with the distance";

    Code("Halt");
    EXPECT_EQ(chase->GetTarget(), nullptr);
    EXPECT_EQ(body->GetLinearVelocity().x, 0.0f);
    Frames(2); // the physics step under way ends
    const float stoppedAt = body->GetPosition().x;
    Frames(8);
    EXPECT_FLOAT_EQ(body->GetPosition().x, stoppedAt) << "it stays where it halted";
    Code("Go");
    Frames(2);
    EXPECT_GT(body->GetLinearVelocity().x, 0.0f) << "a later start chases again";
}

TEST_F(OZChaseActorTest, OnlyAnObstacleChildIsTheMover)
{
    ASSERT_NE(Play(std::string(kStart) + "," +
                   "{ \"Key\": \"Odd\", \"Class\": \"OZChaseActor\", \"Position\": [4, 2], \"Destination\": [16, "
                   "0], \"CodeOn\": \"Go\", \"MaxSpeed\": 1, \"Children\": [ { \"Key\": \"Mover\", \"Class\": "
                   "\"OZLevelActor\", \"BodyType\": \"Kinematic\", \"PhysicsShape\": \"Box\", \"Size\": [1, 1] } ] }"),
              nullptr);
    OZChaseActor* chase = Chaser("Odd");
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->GetMover(), nullptr) << "a plain level actor is not driven";
    EXPECT_TRUE(mLog.Contains("not an obstacle"));
    Code("Go");
    Frames(4);
    // At the acceleration of the test above, a driven mover would be some thousandths of a unit
    // away after four frames, far more than the tolerance.
    ExpectNear(Find<OZLevelActor>("Odd/Mover")->GetWorldPosition(), OZVector2(4.0f, 2.0f), 1e-4f, "it stays put");
}

TEST_F(OZChaseActorTest, TheMoverStopsForGoodAtItsDestinationOrBehindItsStart)
{
    mDifficulty = OZDifficulty::Casual;
    // Destinations are relative to the chase actor: Left ends at 20 - 6 = 14. The code "None" is
    // not posted here, so Back is never started and its end check must work without a target.
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Chase("Left", 20, 2,
                         "\"Destination\": [-6, 0], \"CodeOn\": \"GoLeft\", \"MaxSpeed\": 6, \"RubberBandRange\": 5") +
                   "," + Chase("Back", 8, 8, "\"Destination\": [6, 0], \"CodeOn\": \"None\", \"MaxSpeed\": 6")),
              nullptr);
    OZChaseActor* left = Chaser("Left");
    OZChaseActor* back = Chaser("Back");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(left->GetMaxSpeed(), 3.0f) << "halved on Casual";

    // The zubble waits beyond the destination, so it is the destination and not the zubble that
    // ends the run.
    Hover(OZVector2(2.0f, 6.0f));
    Code("GoLeft");
    Frames(8);
    EXPECT_LT(left->GetMover()->GetPhysicsObject()->GetLinearVelocity().x, 0.0f) << "towards the destination";
    // Even at the top speed of 3, the 6 units take about 2 seconds or 128 frames, so 400 leaves
    // room for getting up to speed.
    ASSERT_TRUE(FramesUntil([&] { return left->HasArrived(); }, 400));
    EXPECT_FLOAT_EQ(left->GetMover()->GetWorldPosition().x, 14.0f) << "6 units left of the chase actor";
    EXPECT_EQ(left->GetMover()->GetPhysicsObject()->GetBodyType(), OZPhysicsObjectDef::Static);
    EXPECT_EQ(left->GetTarget(), nullptr);
    Code("GoLeft");
    Frames(4);
    EXPECT_FLOAT_EQ(left->GetMover()->GetWorldPosition().x, 14.0f) << "stopped for good";

    // Pushed left of its start, the other mover stops at the start.
    back->GetMover()->GetPhysicsObject()->SetPosition(OZVector2(7.5f, 8.0f));
    // Body and actor are moved together, so that both agree on the position when the frame runs.
    // Back's destination lies to the right, which makes 7.5 a place behind its start at 8.
    back->GetMover()->SetWorldPosition(OZVector2(7.5f, 8.0f));
    Frames(1);
    EXPECT_TRUE(back->HasArrived());
    ExpectNear(back->GetMover()->GetWorldPosition(), OZVector2(8.0f, 8.0f), 1e-4f, "back at its start");
}

TEST_F(OZChaseActorTest, AZubbleHeldByAHandInTheWayIsKnockedLoose)
{
    // The path runs along y = 2 from x = 4 to x = 18, and the hand at x = 9 stands in it. The
    // mover's body is Dynamic here, unlike in the other scenes.
    ASSERT_NE(Play(std::string(kStart) + "," +
                   Chase("Knock", 4, 2,
                         "\"Destination\": [14, 0], \"CodeOn\": \"Knock\", \"MaxSpeed\": 8, \"RubberBandRange\": 20",
                         "Dynamic") +
                   ", { \"Key\": \"Hand\", \"Class\": \"OZHandActor\", \"Position\": [9, 2], \"RootPos\": [0, -0.5],"
                   "  \"TexName\": \"white\", \"Size\": [0.2, 0.6] }"),
              nullptr);
    OZChaseActor* chase = Chaser("Knock");
    OZHandActor* hand = Find<OZHandActor>("Hand");
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(hand, nullptr);
    // Dropped onto the hand without speed, the zubble is caught within one frame; the chase must
    // not start before that.
    Throw(Zubble(), hand->GetWorldPosition(), OZVector2());
    Frames(1);
    ASSERT_TRUE(Zubble()->IsHeldByHand());
    Code("Knock");
    ASSERT_TRUE(FramesUntil([&] { return !Zubble()->IsHeldByHand(); }, 300)) << "knocked out of the hand";
    // The condition is tested as the frames run, so hardly any of the second has passed when the
    // wait ends.
    EXPECT_GT(hand->GetAttachCooldown(), 0.9f) << "the hand cannot catch it again for a second";
    // Four frames are a small part of the cooldown, so the hand, though still close by, must not
    // have caught the zubble again.
    Frames(4);
    EXPECT_FALSE(Zubble()->IsHeldByHand());
}

} // namespace
