/*
 * Checks guns that fire on a fixed clock, guns that aim at the zubble and a gun smashed by a giant
 * one. Each test calls Play(), which starts the engine, writes one scene with four guns and plays
 * it; the test then finds its guns by path, places the zubble and steps frames of 1/64 s. Shots
 * are read from the gun's own spawner, so timing is proved by how many actors exist after a known
 * number of frames. The guns share the scene, so the zubble's place decides which of the aiming
 * ones react.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZGunActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/Actors/OZGadgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Guns in a level scene played on the real engine with a real Box2D world and
// the test zubble, which hangs where it is placed.

namespace {

// Builds one gun with its spawner and body children. The text in more goes in straight after Size,
// so it must be empty or start with a comma and hold whole members.
std::string GunJson(const std::string& key, float x, float y, const std::string& more)
{
    return "{ \"Key\": \"" + key + "\", \"Class\": \"OZGunActor\", \"Position\": [" + std::to_string(x) + ", " +
           std::to_string(y) + "], \"Size\": [1, 0.5]" + more +
           ", \"Children\": ["
           "  { \"Key\": \"Shots\", \"Class\": \"OZSpawnerActor\", \"SpawnVel\": 5,"
           "    \"SpawnKeys\": [\"Shot\"], \"SpawnCounts\": [-1] },"
           "  { \"Key\": \"Body\", \"Class\": \"OZObstacleActor\", \"PhysicsMask\": 0 } ] }";
}

class OZGunActorTest : public oztest::GadgetTestEnv {
protected:
    // Adds the Shot actor that the guns' spawners name, before Play() calls Start(). Its
    // GravityScale of 0 keeps a shot at its launch velocity, which the check of the cannon's shot
    // relies on.
    OZGunActorTest()
    {
        const std::filesystem::path actors = mDir / "Data/Info/Actors.json";
        std::string text = oztest::ReadFile(actors.string());
        // The search finds the newline before the first brace that opens a line, and adding 2
        // steps past both. The inserted text ends in a comma, so another entry has to follow it in
        // the file.
        text.insert(text.find("\n{") + 2,
                    "\"Shot\": { \"Class\": \"OZBreakableActor\", \"Size\": [0.25, 0.25], \"BodyType\": \"Dynamic\","
                    "  \"PhysicsShape\": \"Circle\", \"GravityScale\": 0, \"PhysicsMask\": 0 },");
        oztest::WriteFile(actors.string(), text);
    }
    // Returns null when the scene cannot be played and then skips BeginPlay(), so each test
    // asserts the result before it looks for a gun.
    OZLevelScene* Play()
    {
        Start();
        WriteScene("Guns", "\"Children\": [" + GunJson("Cannon", 3, 10, ", \"ReloadTime\": 2, \"Rotation\": 30") + "," +
                               GunJson("Idle", 3, 2, ", \"ReloadTime\": 0") + "," +
                               GunJson("Laser", 10, 6,
                                       ", \"AutoTarget\": true, \"RotationRange\": \"None\", \"WaitTime\": 0.25,"
                                       " \"FireTime\": 0.5, \"ReloadTime\": 4, \"AlertRadius\": 6") +
                               "," +
                               GunJson("Turret", 18, 6,
                                       ", \"AutoTarget\": true, \"RotationRange\": \"Up\", \"WaitTime\": 0.25,"
                                       " \"FireTime\": 0.5, \"ReloadTime\": 1, \"AlertRadius\": 6") +
                               "]");
        OZLevelScene* scene = PlayScene("Guns");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZGunActor* Gun(const char* path) const { return Find<OZGunActor>(path); }
    // Counts the actors the spawner lists, so both the gun and its spawner must exist.
    static size_t Shots(OZGunActor* gun) { return gun->GetSpawner()->GetSpawnedActors().size(); }
};

TEST_F(OZGunActorTest, AFixedClockGunFiresEveryReloadAlongItsFacing)
{
    ASSERT_NE(Play(), nullptr);
    // Outside both alert circles of radius 6: about 6.4 from the Turret at (18, 6) and 13 from the
    // Laser at (10, 6).
    PlaceZubble(OZVector2(22.0f, 11.0f));
    OZGunActor* cannon = Gun("Cannon");
    OZGunActor* idle = Gun("Idle");
    ASSERT_NE(cannon, nullptr);
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(cannon->GetSpawner(), nullptr);
    ASSERT_NE(cannon->GetObstacle(), nullptr);
    EXPECT_TRUE(cannon->GetSpawner()->GetDestroySpawnedOnRemoval());
    EXPECT_EQ(cannon->GetObstacle()->GetSize(), OZVector2(1.0f, 0.5f)) << "the gun's size";
    ASSERT_NE(cannon->GetWheel(), nullptr);
    EXPECT_EQ(cannon->GetWheel()->GetParent(), gpLevelMode->GetScene()->GetRootActor()) << "a scene actor";

    // 124 frames are 1.94 s, just short of the reload time of 2 s; the 6 after them make 2.03 s,
    // and 128 more are one further reload.
    Frames(124);
    EXPECT_EQ(Shots(cannon), 0u) << "not before 2 s";
    Frames(6);
    ASSERT_EQ(Shots(cannon), 1u);
    // Rotation 30 (clockwise) faces down and right.
    const OZVector2 v = cannon->GetSpawner()->GetSpawnedActors()[0]->GetPhysicsObject()->GetLinearVelocity();
    // Rotation counts clockwise but sine and cosine take counter-clockwise angles, hence the
    // minus: a speed of 5 at -30 degrees is (4.33, -2.5).
    const float a = -30.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(v.x, 5.0f * std::cos(a), 1e-3f);
    EXPECT_NEAR(v.y, 5.0f * std::sin(a), 1e-3f);
    Frames(128);
    EXPECT_EQ(Shots(cannon), 2u) << "then every 2 s";
    EXPECT_EQ(Shots(idle), 0u) << "a reload time of 0 never fires";
}

TEST_F(OZGunActorTest, AFixedLaserChargesAndFiresAtAZubbleWithinOneRadianOfItsFacing)
{
    ASSERT_NE(Play(), nullptr);
    OZGunActor* laser = Gun("Laser");
    ASSERT_NE(laser, nullptr);
    EXPECT_TRUE(laser->IsLaser());
    // The order matters: shots add up on the one laser, so the row that must not fire comes first
    // and expects 0, and the next expects 1.
    const struct {
        float mOff;
        bool mFires;
    } cases[] = {{1.1f, false}, {0.9f, true}};
    for (const auto& c : cases) {
        // Puts the zubble 3 units away, well inside the radius of 6, and mOff radians clockwise
        // from the facing: 0.9 gives about (11.86, 3.65).
        PlaceZubble(OZVector2(10.0f + 3.0f * std::cos(c.mOff), 6.0f - 3.0f * std::sin(c.mOff)));
        Frames(2);
        EXPECT_EQ(laser->GetWaitTimer() > 0.0f, c.mFires) << c.mOff << ": charging";
        if (c.mFires) {
            ASSERT_NE(laser->GetChargeRings(), nullptr);
            EXPECT_EQ(laser->GetChargeRings()->GetChildren().Size(), 2u) << "two rings";
            EXPECT_EQ(laser->GetChargeRings()->GetParent(), laser->GetSpawner());
        }
        // With the 2 frames above this is 0.53 s, enough for the charge of 0.25 s, while the
        // reload of 4 s rules out a second shot.
        Frames(32);
        EXPECT_EQ(Shots(laser), c.mFires ? 1u : 0u) << c.mOff;
        EXPECT_EQ(laser->GetRotation().GetDegrees(), 0.0f) << c.mOff << ": never turns";
    }
    EXPECT_EQ(laser->GetChargeRings(), nullptr) << "hidden at the shot";
    EXPECT_GT(laser->GetFireTimer() + laser->GetReloadTimer(), 0.0f) << "pausing and reloading";
}

TEST_F(OZGunActorTest, AGunLimitedToTheUpperHalfTurnsToItsEdgeAndHoldsItsFire)
{
    ASSERT_NE(Play(), nullptr);
    OZGunActor* turret = Gun("Turret");
    ASSERT_NE(turret, nullptr);
    // Both places lie below the turret, at 3.6 units, so it sees the zubble but cannot face it. It
    // stops at the end of its range on the zubble's side: -1 degree for the right, -179 for the
    // left.
    const struct {
        OZVector2 mZubble;
        float mEdge;
    } cases[] = {{OZVector2(20.0f, 3.0f), -1.0f}, {OZVector2(16.0f, 3.0f), -179.0f}};
    for (const auto& c : cases) {
        PlaceZubble(c.mZubble);
        // 1.5 s must be enough to swing the 178 degrees from one edge to the other, so turning to
        // a target is faster than the 50 degrees a second of the way back.
        Frames(96);
        EXPECT_NEAR(turret->GetRotation().GetDegrees(), c.mEdge, 0.01f) << c.mZubble.x;
        EXPECT_EQ(Shots(turret), 0u) << c.mZubble.x;
    }
    // Out of the alert circle it turns back to rest at 50 degrees a second.
    PlaceZubble(OZVector2(2.0f, 1.0f));
    const float before = turret->GetRotation().GetDegrees();
    // Half a second at 50 degrees a second is 25 degrees, here from -179 up to about -154.
    Frames(32);
    EXPECT_NEAR(turret->GetRotation().GetDegrees() - before, 25.0f, 1.0f);
}

TEST_F(OZGunActorTest, AGiantZubbleSmashesTheGunOnceAndItGoesThreeSecondsLater)
{
    ASSERT_NE(Play(), nullptr);
    OZGunActor* cannon = Gun("Cannon");
    ASSERT_NE(cannon, nullptr);
    OZPhysicsObject* body = cannon->GetObstacle()->GetPhysicsObject();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetDelegate(), cannon) << "the obstacle's contacts come to the gun";
    int smashes = 0;
    struct Counter {
        int* mpCount;
        void On(const OZCallbackData*) { ++*mpCount; }
    } counter{&smashes};
    gpMessageMgr->AddListener(OZGameMsg::GunDestroyed(), OZMakeCallback(&counter, &Counter::On));

    OZPreSolveInfo info;
    info.mpSelf = body;
    info.mpOther = Zubble()->GetPhysicsObject();
    // True from OnPreSolve means the contact is dropped, false that it stays solid. The normal
    // zubble is tried first, while the gun is still whole.
    EXPECT_FALSE(cannon->OnPreSolve(info)) << "a normal zubble collides";
    EXPECT_FALSE(cannon->IsSmashed());
    Zubble()->SetPowerUpTime(OZZubbleActor::Giant, 2.0f);
    EXPECT_TRUE(cannon->OnPreSolve(info)) << "a giant one passes through";
    EXPECT_TRUE(cannon->OnPreSolve(info));
    EXPECT_TRUE(cannon->IsSmashed());
    // Box2D does not allow a body's type to change while the world steps, so the fall is checked
    // after whole frames and not straight after the contact calls.
    Frames(2);
    EXPECT_EQ(smashes, 1) << "once for several contacts";
    EXPECT_EQ(body->GetBodyType(), OZPhysicsObjectDef::Dynamic);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 0.4f);
    ASSERT_NE(cannon->GetWheel(), nullptr);
    ASSERT_NE(cannon->GetWheel()->GetPhysicsObject(), nullptr) << "the wheel flies off";
    EXPECT_FLOAT_EQ(cannon->GetWheel()->GetPhysicsObject()->GetGravityScale(), 0.6f);
    // 202 frames since the smash are 3.16 s. The gun is gone by then, so it is looked up by path
    // again and the old pointers are not touched.
    Frames(200);
    EXPECT_EQ(Gun("Cannon"), nullptr) << "removed";
    EXPECT_EQ(smashes, 1);
    // The callback points at the local counter, so it is taken off the manager while the counter
    // still exists.
    gpMessageMgr->RemoveListener(OZGameMsg::GunDestroyed(), &counter);
}

} // namespace
