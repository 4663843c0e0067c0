/*
 * Hands a crate with a real body to force fields and checks the push it gets, the splatter on
 * arrival and which fields it counts as being in. Most tests call Play for the shared scene, set
 * the crate down with Place, offer it to a field with Touch and then run frames. A push lasts one
 * frame, so a body that is to be kept moving must be touched again before each frame. The last
 * test loads its own scene of unreadable values instead.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZForceActor.h"
#include "Game/Actors/OZZoneActor.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "tests/Game/Actors/OZEffectTestSupport.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>
#include <string>

// Force fields in a level scene played on the real engine with a real Box2D
// world. A dynamic crate stands for the zubble and is handed to the field each
// frame as the zubble hands itself: CanInteract, then OnInteract.

namespace {

// The last damping time handed to the hook, or -1 while the hook has not been called. It is a
// global because the hook's lambda captures nothing and has no fixture to write to.
float sDamping = -1.0f;

class OZForceActorTest : public oztest::LevelGameTestEnv {
protected:
    OZForceActorTest()
    {
        sDamping = -1.0f;
        OZZubbleHooks::sSetDampingTime = [](OZIZubble*, float seconds) { sDamping = seconds; };
    }
    // The hook is static and outlives the fixture, so it is cleared for the tests that follow.
    ~OZForceActorTest() override { OZZubbleHooks::sSetDampingTime = nullptr; }

    // Moss covers x 4 to 8 and y 3 to 5, Cling the same x and y 7 to 9, and the crate waits at
    // (20, 10), outside each field. A test that uses the crate has to check mpCrate or its body
    // first, as it stays null when the actor is not found.
    OZLevelScene* Play()
    {
        Start();
        WriteScene("Moss",
                   "\"Children\": ["
                   "{ \"Key\": \"Moss\", \"Class\": \"OZForceActor\", \"Position\": [6, 4], \"Size\": [4, 2],"
                   "  \"ForceDir\": [1, 0], \"ForceMagnitude\": 20 },"
                   "{ \"Key\": \"Cling\", \"Class\": \"OZForceActor\", \"Position\": [6, 8], \"Size\": [4, 2],"
                   "  \"ForceDir\": [1, 0], \"ForceMagnitude\": 2, \"OccludeGravity\": true },"
                   "{ \"Key\": \"Turned\", \"Class\": \"OZForceActor\", \"Position\": [16, 6], \"Size\": [4, 1],"
                   "  \"Rotation\": 90, \"ForceDir\": [1, 0], \"ForceMagnitude\": 3 },"
                   "{ \"Key\": \"Crate\", \"Class\": \"OZLevelActor\", \"Position\": [20, 10], \"Size\": [0.5, 0.5],"
                   "  \"Depth\": 4, \"BodyType\": \"Dynamic\", \"PhysicsGroup\": \"Object\", \"PhysicsMask\": 0 } ]");
        OZLevelScene* scene = PlayScene("Moss");
        if (scene != nullptr) {
            BeginPlay();
            mpCrate = dynamic_cast<OZLevelActor*>(scene->FindActorByPath("Crate"));
            if (mpCrate != nullptr) {
                mpCrate->RecreatePhysicsBody();
                // A circle of radius 0.25 fits the crate's 0.5 by 0.5 size. The tests compare this
                // area with a field's area.
                mpCrate->SetArea(new OZCircleArea(OZVector2(), 0.25f));
            }
            Frames(1);
        }
        return scene;
    }
    OZForceActor* Field(const char* path) const
    {
        return dynamic_cast<OZForceActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    OZPhysicsObject* Body() const { return mpCrate->GetPhysicsObject(); }
    /// The crate placed at rest at the point.
    void Place(const OZVector2& point)
    {
        mpCrate->SetWorldPosition(point);
        Body()->SetPosition(point);
        Body()->SetLinearVelocity(OZVector2());
        mpCrate->ApplyTransform(false);
    }
    /// The crate touches the field, as the zubble would.
    void Touch(OZForceActor* field, OZActor* actor = nullptr)
    {
        actor = actor != nullptr ? actor : mpCrate;
        if (field->CanInteract(actor)) {
            field->OnInteract(actor);
        }
    }

    OZLevelActor* mpCrate = nullptr;
};

TEST_F(OZForceActorTest, ARestingBodyIsPushedWithFiveAndAMovingOneWithTheFullForce)
{
    ASSERT_NE(Play(), nullptr);
    ASSERT_NE(mpCrate, nullptr);
    ASSERT_NE(Body(), nullptr);
    OZForceActor* moss = Field("Moss");
    ASSERT_NE(moss, nullptr);
    Place(OZVector2(6.0f, 4.0f));
    Touch(moss);
    EXPECT_EQ(Body()->GetConstantForce(), OZVector2(5.0f, 0.0f)) << "at rest: 5 along the direction";
    Body()->SetLinearVelocity(OZVector2(0.0f, 0.5f));
    // The second touch leaves the force at 5 rather than 10: a push replaces the one before it and
    // does not add up.
    Touch(moss);
    EXPECT_EQ(Body()->GetConstantForce(), OZVector2(5.0f, 0.0f)) << "still slower than 1";
    // Exactly 1 already counts as moving. The velocity is along y while the field pushes along x,
    // so the speed counts and not its direction.
    Body()->SetLinearVelocity(OZVector2(0.0f, 1.0f));
    Touch(moss);
    EXPECT_EQ(Body()->GetConstantForce(), OZVector2(20.0f, 0.0f)) << "at 1 unit/s the full force";
    Frames(1);
    EXPECT_EQ(Body()->GetConstantForce(), OZVector2()) << "the push lasts one frame";
}

TEST_F(OZForceActorTest, OccludedGravityLeavesOnlyThePush)
{
    ASSERT_NE(Play(), nullptr);
    OZForceActor* cling = Field("Cling");
    ASSERT_NE(cling, nullptr);
    // Left of the field's middle, which leaves 3 units for the crate to be pushed along before the
    // field ends at x 8.
    Place(OZVector2(5.0f, 8.0f));
    for (int i = 0; i < 32; ++i) {
        // Touched before each frame, because both the push and the missing gravity have to be
        // renewed for the crate to stay at y 8.
        Touch(cling);
        Frames(1);
    }
    const OZVector2 velocity = Body()->GetLinearVelocity();
    EXPECT_NEAR(velocity.y, 0.0f, 1e-3f) << "no gravity in the field";
    EXPECT_GT(velocity.x, 0.1f) << "the push moves it along";
    EXPECT_NEAR(mpCrate->GetWorldPosition().y, 8.0f, 1e-3f);

    // Outside the field gravity takes it again.
    Place(OZVector2(12.0f, 10.0f));
    Frames(16);
    EXPECT_LT(Body()->GetLinearVelocity().y, -1.0f);
}

using oztest::EffectsSince;

TEST_F(OZForceActorTest, EachArrivalSquelchesOnceAndLeavingEndsTheStay)
{
    ASSERT_NE(Play(), nullptr);
    OZForceActor* moss = Field("Moss");
    ASSERT_NE(moss, nullptr);
    OZLevelScene* scene = gpLevelMode->GetScene();
    Place(OZVector2(6.0f, 4.0f));
    // Counted after the crate is placed, so effects started while the scene loaded are left out.
    const size_t before = scene->GetOneShotEffects().Size();
    Touch(moss);
    ASSERT_EQ(EffectsSince(*scene, before).size(), 1u) << "the splatter";
    OZParticleEffectActor* splatter = EffectsSince(*scene, before)[0];
    // The crate has a depth of 4, so 4 - 1 = 3.
    EXPECT_FLOAT_EQ(splatter->GetDepth(), 3.0f) << "one in front of the actor";
    EXPECT_NEAR(splatter->GetWorldPosition().x, 6.0f, 1e-4f);
    EXPECT_TRUE(moss->IsInside(mpCrate));
    Touch(moss);
    Frames(1);
    Touch(moss);
    EXPECT_EQ(moss->GetInsideCount(), 1u);
    // At most one, so the check also holds if the splatter has already ended and left the list.
    EXPECT_LE(EffectsSince(*scene, before).size(), 1u) << "no splatter while it stays";

    Place(OZVector2(20.0f, 10.0f));
    // A field drops those who left during a frame, not when they are moved, so the crate still
    // counts as inside until this has run.
    Frames(1);
    EXPECT_FALSE(moss->IsInside(mpCrate)) << "pruned once out of the field";
    Place(OZVector2(6.0f, 4.0f));
    // Read anew after the frame above, since the list may have changed. No frame runs before the
    // comparison below, so the plain sizes can be compared.
    const size_t again = scene->GetOneShotEffects().Size();
    Touch(moss);
    EXPECT_EQ(scene->GetOneShotEffects().Size(), again + 1) << "coming back splatters again";
}

TEST_F(OZForceActorTest, AGiantZubblePassesAndAnotherIsDamped)
{
    ASSERT_NE(Play(), nullptr);
    OZForceActor* moss = Field("Moss");
    oztest::TestZubble* zubble = dynamic_cast<oztest::TestZubble*>(gpLevelMode->GetScene()->GetZubble(0));
    ASSERT_NE(zubble, nullptr);
    EXPECT_TRUE(moss->CanInteract(zubble));
    zubble->SetPowerUpTime(OZZubbleActor::Giant, 1.0f);
    EXPECT_FALSE(moss->CanInteract(zubble)) << "a giant zubble passes untouched";
    // Ends the power-up so the field takes the zubble again.
    zubble->SetPowerUpTime(OZZubbleActor::Giant, 0.0f);
    // Whether the test zubble has a body decides what can be checked: with one the damping hook
    // must have been called, without one the field must not even count it as inside.
    if (zubble->GetPhysicsObject() != nullptr) {
        moss->OnInteract(zubble);
        EXPECT_FLOAT_EQ(sDamping, 0.05f);
    } else {
        moss->OnInteract(zubble);
        EXPECT_EQ(moss->GetInsideCount(), 0u) << "an actor without a body is not pushed";
    }
}

TEST_F(OZForceActorTest, ATurnedFieldPushesAlongItsTurnedDirection)
{
    ASSERT_NE(Play(), nullptr);
    OZForceActor* turned = Field("Turned");
    ASSERT_NE(turned, nullptr);
    // The expected direction comes from turning the x axis with the engine's own polygon code, so
    // the test does not fix which way 90 degrees turns. The absolute value below makes sure the
    // length of 3 is kept.
    OZPolygon axis({OZVector2(1.0f, 0.0f)});
    axis.Rotate(OZAngle::FromDegrees(90.0f));
    EXPECT_NEAR(turned->GetForce().x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned->GetForce().y, 3.0f * axis[0].y, 1e-5f) << "turned as the patch is";
    EXPECT_NEAR(std::fabs(turned->GetForce().y), 3.0f, 1e-5f);

    // The patch is 4 long across y now: a crate 1.5 above its centre is in it,
    // one 1.5 to its side is not.
    Place(OZVector2(16.0f, 7.5f));
    EXPECT_TRUE(turned->CanInteract(mpCrate));
    ASSERT_NE(mpCrate->GetArea(), nullptr);
    EXPECT_TRUE(mpCrate->GetArea()->Intersects(*turned->GetArea()));
    Place(OZVector2(17.5f, 6.0f));
    EXPECT_FALSE(mpCrate->GetArea()->Intersects(*turned->GetArea()));
}

} // namespace

namespace {

// Each member holds a JSON value of the wrong type, such as a word for a vector or a number for
// the children. The scene must still load and run, with the unreadable members falling back to
// values that do nothing.
TEST_F(OZForceActorTest, MalformedFieldsAndZonesLoadAsNeutralOnes)
{
    Start();
    WriteScene("Odd", "\"Children\": ["
                      "{ \"Key\": \"Field\", \"Class\": \"OZForceActor\", \"ForceDir\": \"up\","
                      "  \"ForceMagnitude\": \"lots\", \"OccludeGravity\": 3 },"
                      "{ \"Key\": \"Zone\", \"Class\": \"OZZoneActor\", \"ZoneType\": \"Sideways\","
                      "  \"PollTime\": \"soon\", \"TipKey\": 5, \"Size\": [1] },"
                      "{ \"Key\": \"Gate\", \"Class\": \"OZTeleportActor\", \"Children\": 4 },"
                      "{ \"Key\": \"Block\", \"Class\": \"OZBreakableActor\", \"BreakMask\": \"all\","
                      "  \"Hitpoints\": [2], \"BreakCode\": 9 } ]");
    OZLevelScene* scene = PlayScene("Odd");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    // Run for a while, so the actors also get through their updates with these values and not just
    // through loading.
    Frames(20);
    OZForceActor* field = dynamic_cast<OZForceActor*>(scene->FindActorByPath("Field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetForce(), OZVector2()) << "no push";
    EXPECT_TRUE(mLog.Contains("OZVector2: JSON value is not an array"));
    OZZoneActor* zone = dynamic_cast<OZZoneActor*>(scene->FindActorByPath("Zone"));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetOccupancy(), 0);
    OZBreakableActor* block = dynamic_cast<OZBreakableActor*>(scene->FindActorByPath("Block"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetBreakMask(), 0u) << "a block whose mask is unreadable never breaks by contact";
    EXPECT_FALSE(block->OnContact(field, 63, 100.0f, OZVector2()));
}

} // namespace
