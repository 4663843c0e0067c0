/*
 * Checks where a teleport leaves the traveller, how it turns the velocity, and how the cooldowns
 * of a linked pair limit repeated use. Play() comes first in each test: it starts the game, builds
 * the scene and stores the ball in mpBall, which the helpers share. After that a test alternates
 * Touch(), which acts at once, with Frames(), which lets the cooldowns run down, and reads
 * positions and velocities in between.
 */
#include "Code/Core/OZArea.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZTeleportActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>

// Teleporters in a level scene played on the real engine. A dynamic level
// actor with a Box2D body stands for the zubble; each touch is handed over as
// the zubble hands it: CanInteract, then OnInteract.

namespace {

class OZTeleportActorTest : public oztest::LevelGameTestEnv {
protected:
    OZLevelScene* Play()
    {
        Start();
        // Partners are linked by nesting: B is a child of A at offset (6, 0), so it stands at (10,
        // 4) in the world. Lonely has a child too, but one that is no teleporter. GravityScale 0
        // keeps the ball from falling, so a change of its velocity comes from the teleport.
        WriteScene("Teleports",
                   "\"Children\": ["
                   "{ \"Key\": \"A\", \"Class\": \"OZTeleportActor\", \"Position\": [4, 4], \"Children\": ["
                   "  { \"Key\": \"B\", \"Class\": \"OZTeleportActor\", \"Position\": [6, 0] } ] },"
                   "{ \"Key\": \"Turned\", \"Class\": \"OZTeleportActor\", \"Position\": [4, 8], \"Rotation\": 90,"
                   "  \"Children\": [ { \"Key\": \"Out\", \"Class\": \"OZTeleportActor\", \"Position\": [2, 0] } ] },"
                   "{ \"Key\": \"Lonely\", \"Class\": \"OZTeleportActor\", \"Position\": [16, 8], \"Children\": ["
                   "  { \"Key\": \"Plain\", \"Class\": \"OZLevelActor\" } ] },"
                   "{ \"Key\": \"Ball\", \"Class\": \"OZLevelActor\", \"Position\": [2, 2], \"Size\": [0.25, 0.25],"
                   "  \"BodyType\": \"Dynamic\", \"GravityScale\": 0, \"PhysicsShape\": \"Circle\","
                   "  \"PhysicsGroup\": \"Object\", \"PhysicsMask\": 0 } ]");
        OZLevelScene* scene = PlayScene("Teleports");
        if (scene != nullptr) {
            BeginPlay();
            mpBall = Actor("Ball");
            if (mpBall != nullptr) {
                mpBall->RecreatePhysicsBody();
                Frames(1);
            }
        }
        return scene;
    }
    // Null when the actor has another class, so the callers check the result before using it.
    OZLevelActor* Actor(const char* path) const
    {
        return dynamic_cast<OZLevelActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    OZTeleportActor* Teleporter(const char* path) const
    {
        return dynamic_cast<OZTeleportActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    /// The ball touches the teleporter, as the zubble would touch it.
    void Touch(OZTeleportActor* teleporter)
    {
        if (teleporter->CanInteract(mpBall)) {
            teleporter->OnInteract(mpBall);
        }
    }
    // The physics object is used unchecked here and in Velocity(); a test that calls them asserts
    // it first.
    void Launch(const OZVector2& velocity) { mpBall->GetPhysicsObject()->SetLinearVelocity(velocity); }
    OZVector2 Velocity() const { return mpBall->GetPhysicsObject()->GetLinearVelocity(); }

    // Set by Play() and null until then.
    OZLevelActor* mpBall = nullptr;
};

// The tolerance absorbs float rounding: turning a velocity by 90 degrees need not give an exact 0
// on the other axis.
void ExpectNear(const OZVector2& actual, const OZVector2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

TEST_F(OZTeleportActorTest, TheActorLeavesThePartnerWithItsSpeedAlongTheEntrysRotation)
{
    ASSERT_NE(Play(), nullptr);
    ASSERT_NE(mpBall, nullptr);
    ASSERT_NE(mpBall->GetPhysicsObject(), nullptr);
    // Only the speed of the incoming velocity survives. A is not rotated, so falling at 4 becomes
    // (4, 0), along its x axis; Turned has that axis pointing up, so (-4, 0) becomes (0, 4). A
    // ball at rest has no speed to redirect and stays at rest.
    const struct {
        const char* mEntry;
        const char* mExit;
        OZVector2 mVelocity;
        OZVector2 mExpected;
    } cases[] = {
        {"A", "A/B", {0.0f, -4.0f}, {4.0f, 0.0f}},
        {"Turned", "Turned/Out", {-4.0f, 0.0f}, {0.0f, 4.0f}},
        {"A", "A/B", {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mEntry);
        Frames(40); // every cooldown over
        // Launched after the waiting frames, so that no physics step comes between the launch and
        // the touch.
        Launch(c.mVelocity);
        OZTeleportActor* entry = Teleporter(c.mEntry);
        ASSERT_NE(entry, nullptr);
        Touch(entry);
        const OZVector2 exit = Teleporter(c.mExit)->GetWorldPosition();
        ExpectNear(mpBall->GetPhysicsObject()->GetPosition(), exit, "the body is at the partner");
        ExpectNear(mpBall->GetWorldPosition(), exit, "the actor went with its body");
        ExpectNear(Velocity(), c.mExpected, "the speed kept, the direction the entry's");
        EXPECT_FLOAT_EQ(entry->GetInteractCooldown(), 0.5f);
    }
}

TEST_F(OZTeleportActorTest, TheWayBackOpensWhenTheEntrysCooldownEnds)
{
    ASSERT_NE(Play(), nullptr);
    OZTeleportActor* a = Teleporter("A");
    OZTeleportActor* b = Teleporter("A/B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Touch(a);
    ExpectNear(mpBall->GetWorldPosition(), b->GetWorldPosition(), "sent to the child");
    EXPECT_FLOAT_EQ(b->GetInteractCooldown(), 0.0f) << "the destination's cooldown is not set";

    // B's cooldown is still 0, so the refusal comes from A, whose 0.5 s began with the first
    // touch.
    Touch(b);
    ExpectNear(mpBall->GetWorldPosition(), b->GetWorldPosition(), "the parent refuses for now");
    EXPECT_FLOAT_EQ(b->GetInteractCooldown(), 0.5f) << "a refused teleport still starts the cooldown";

    // At 64 frames a second this is 0.25 s, half the cooldown. The touch that follows must not
    // start it afresh: 16 + 17 frames make about 0.516 s, just enough, while 17 frames alone would
    // be only about 0.27 s.
    Frames(16);
    Touch(b);
    ExpectNear(mpBall->GetWorldPosition(), b->GetWorldPosition(), "B's own cooldown runs too");
    Frames(17);
    Touch(b);
    ExpectNear(mpBall->GetWorldPosition(), a->GetWorldPosition(), "after 0.5 s the child sends back");
}

TEST_F(OZTeleportActorTest, ATeleporterWithoutPartnersDoesNothing)
{
    ASSERT_NE(Play(), nullptr);
    OZTeleportActor* lonely = Teleporter("Lonely");
    ASSERT_NE(lonely, nullptr);
    const OZVector2 before = mpBall->GetWorldPosition();
    Touch(lonely);
    ExpectNear(mpBall->GetWorldPosition(), before, "nowhere to go");
    EXPECT_FLOAT_EQ(lonely->GetInteractCooldown(), 0.0f) << "its cooldown stays untouched";
    EXPECT_NE(dynamic_cast<const OZCircleArea*>(lonely->GetArea()), nullptr);
}

} // namespace
