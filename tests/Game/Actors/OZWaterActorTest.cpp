/*
 * Puts bodies into and beside a pool and checks which of them the water carries, and which
 * splashes and sounds they cause. Play() builds the pool plus any actors a test adds as scene
 * text; the tests then run frames and look at the physics world's buoyancy pairs, the scene's
 * one-shot effects and the sound manager. The zubble is moved by hand between frames, and the
 * water notices it only when the next frames run. Effects and sounds are compared with counts
 * taken beforehand, since only the change matters.
 */
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZBombActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZWaterActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Water in a level scene played on the real engine with a real Box2D world:
// bodies fall into a pool, float and splash.

namespace {

class OZWaterActorTest : public oztest::LevelGameTestEnv {
protected:
    // The sounds are copied during construction, so they are in place before Play() starts the
    // game. A failed copy throws and the test does not run.
    OZWaterActorTest()
    {
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Audio", mDir / "Data/Audio",
                              std::filesystem::copy_options::recursive);
    }
    // The extra text is pasted straight after the pool's entry, so it must be empty or begin with
    // a comma, as the text from Crate() does.
    OZLevelScene* Play(const std::string& extra)
    {
        Start();
        WriteScene("Pool", "\"Children\": ["
                           "{ \"Key\": \"Pool\", \"Class\": \"OZWaterActor\", \"Position\": [8, 3], \"Size\": [8, 4],"
                           "  \"Sensor\": true, \"PhysicsGroup\": \"None\" }" +
                               extra + "]");
        OZLevelScene* scene = PlayScene("Pool");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZActor* Find(const char* path) const { return gpLevelMode->GetScene()->FindActorByPath(path); }
    OZPhysicsObject* Body(const char* path) const
    {
        OZActor* actor = Find(path);
        return actor != nullptr ? actor->GetPhysicsObject() : nullptr;
    }
    /// Whether a buoyancy pair names a fixture of the body.
    bool Floats(const char* path) const
    {
        const OZPhysicsObject* body = Body(path);
        for (const auto& pair : gpLevelMode->GetScene()->GetPhysicsWorld()->GetBuoyancyPairs()) {
            if (body != nullptr && pair.second->GetBody() == body->GetBody()) {
                return true;
            }
        }
        return false;
    }
    int Effects(const char* name) const
    {
        int count = 0;
        for (OZParticleEffectActor* effect : gpLevelMode->GetScene()->GetOneShotEffects()) {
            count += effect->GetEffectName() == name ? 1 : 0;
        }
        return count;
    }
    // The actor and its body are both put at the point, so that neither is left at the old place.
    // The velocity is set as well, replacing whatever the zubble had gained before.
    void PlaceZubble(const OZVector2& point, const OZVector2& velocity)
    {
        OZZubbleActor* zubble = gpLevelMode->GetScene()->GetZubble(0);
        zubble->SetWorldPosition(point);
        zubble->GetPhysicsObject()->SetPosition(point);
        zubble->GetPhysicsObject()->SetLinearVelocity(velocity);
        zubble->ApplyTransform(false);
    }
};

// Gives one more list entry with its leading comma, so that several crates can be joined with +.
// The body type is the only property that differs besides key and position, which makes it the
// sole reason for a different result at the same height in the pool.
std::string Crate(const char* key, float x, float y, const char* bodyType)
{
    return std::string(", { \"Key\": \"") + key + "\", \"Class\": \"OZObstacleActor\", \"Position\": [" +
           std::to_string(x) + ", " + std::to_string(y) + "], \"Size\": [0.5, 0.5], \"Density\": 1, \"BodyType\": \"" +
           bodyType + "\", \"PhysicsGroup\": \"Object\" }";
}

TEST_F(OZWaterActorTest, OnlyDynamicBodiesFloatAndTheWaterHoldsThemUp)
{
    ASSERT_NE(Play(Crate("Wet", 7.0f, 3.0f, "Dynamic") + Crate("Dry", 18.0f, 3.0f, "Dynamic") +
                   Crate("Still", 9.0f, 3.0f, "Static") + Crate("Mover", 10.0f, 3.0f, "Kinematic")),
              nullptr);
    Frames(2);
    EXPECT_TRUE(Floats("Wet"));
    EXPECT_FALSE(Floats("Dry"));
    EXPECT_FALSE(Floats("Still")) << "a static body is not added";
    EXPECT_FALSE(Floats("Mover")) << "nor a kinematic one";
    // Both starts are read after the same two frames, so the drops cover the same 32 frames, half
    // a second. The wet crate is judged against the dry one, which keeps the test free of a fixed
    // value for gravity.
    const float wetStart = Body("Wet")->GetPosition().y;
    const float dryStart = Body("Dry")->GetPosition().y;
    Frames(32);
    const float wetDrop = wetStart - Body("Wet")->GetPosition().y;
    const float dryDrop = dryStart - Body("Dry")->GetPosition().y;
    EXPECT_GT(dryDrop, 0.5f) << "outside the water it falls";
    EXPECT_LT(wetDrop, dryDrop * 0.5f) << "buoyancy and drag hold it up";
    EXPECT_GT(Effects("WaterSplashSmall"), 0) << "a small splash where it entered";
}

TEST_F(OZWaterActorTest, ABombNeitherFloatsNorSplashes)
{
    ASSERT_NE(Play(", { \"Key\": \"Bomb\", \"Class\": \"OZBombActor\", \"Position\": [8, 3], \"Size\": [0.5, 0.5],"
                   "    \"BombType\": \"Contact\", \"BodyType\": \"Dynamic\", \"PhysicsGroup\": \"Object\" }"),
              nullptr);
    // The bomb starts in the middle of the pool and would go off on contact, so finding it after
    // these frames shows that the water did not set it off. It also gives the check on floating a
    // real body to look for.
    Frames(8);
    ASSERT_NE(Find("Bomb"), nullptr) << "water is no trigger";
    EXPECT_FALSE(Floats("Bomb"));
    EXPECT_EQ(Effects("WaterSplashSmall") + Effects("WaterSplash"), 0);
}

TEST_F(OZWaterActorTest, TheZubbleIsWetWhileInsideAndLeavingRipples)
{
    ASSERT_NE(Play(""), nullptr);
    OZZubbleActor* zubble = gpLevelMode->GetScene()->GetZubble(0);
    ASSERT_NE(zubble, nullptr);
    ASSERT_NE(gpSoundMgr, nullptr);
    // The headless game starts without an audio session; the null device plays.
    gpSoundMgr->Resume();
    ASSERT_TRUE(gpSoundMgr->IsActive());
    // Played only to prove that the sound can be found and started; otherwise a missing file would
    // look like water that makes no sound. It is stopped before the count is taken below.
    const uint32_t probe = gpSoundMgr->PlayEffect(OZString("SplashRipple"));
    ASSERT_NE(probe, 0u) << "the bundle has the ripple";
    gpSoundMgr->StopSound(probe);
    // Starts the zubble well away from the pool, so that the first entry is a real change from dry
    // to wet.
    PlaceZubble(OZVector2(20.0f, 8.0f), OZVector2());
    Frames(2);
    ASSERT_FALSE(zubble->IsInWater());
    const int splashes = Effects("WaterSplash");
    const size_t sounds = gpSoundMgr->GetEffectCount();

    // Slowly in: a splash, no sound.
    PlaceZubble(OZVector2(8.0f, 3.0f), OZVector2(0.0f, -1.0f));
    Frames(2);
    EXPECT_TRUE(zubble->IsInWater());
    EXPECT_FALSE(gpLevelMode->GetScene()->GetPhysicsWorld()->GetBuoyancyPairs().empty()) << "its body floats";
    EXPECT_EQ(Effects("WaterSplash"), splashes + 1);
    EXPECT_EQ(gpSoundMgr->GetEffectCount(), sounds) << "a slow entry is silent";

    // Out again: the ripple sound and a splash, whatever the speed.
    PlaceZubble(OZVector2(20.0f, 8.0f), OZVector2());
    Frames(2);
    EXPECT_FALSE(zubble->IsInWater());
    EXPECT_EQ(Effects("WaterSplash"), splashes + 2);
    EXPECT_EQ(gpSoundMgr->GetEffectCount(), sounds + 1) << "\"SplashRipple\"";
    EXPECT_TRUE(gpLevelMode->GetScene()->GetPhysicsWorld()->GetBuoyancyPairs().empty());

    // Fast in: the dive sound.
    PlaceZubble(OZVector2(8.0f, 3.0f), OZVector2(0.0f, -6.0f));
    Frames(1);
    EXPECT_TRUE(zubble->IsInWater());
    EXPECT_EQ(gpSoundMgr->GetEffectCount(), sounds + 2) << "\"SplashDive\"";
}

TEST_F(OZWaterActorTest, AZubbleTakenOutOfTheWaterFallsByGravityAloneFromTheNextStep)
{
    ASSERT_NE(Play(""), nullptr);
    OZZubbleActor* zubble = gpLevelMode->GetScene()->GetZubble(0);
    ASSERT_NE(zubble, nullptr);
    OZPhysicsObject* body = zubble->GetPhysicsObject();
    const OZPhysicsWorld* world = gpLevelMode->GetScene()->GetPhysicsWorld();
    // With a scale of 1 the world's gravity applies in full, as the expected velocity change in
    // the loop assumes.
    body->SetGravityScale(1.0f);
    PlaceZubble(OZVector2(8.0f, 3.0f), OZVector2());
    Frames(8);
    ASSERT_TRUE(zubble->IsInWater());
    ASSERT_FALSE(world->GetBuoyancyPairs().empty()) << "floating deep in the pool";
    // Taken out between two frames (a rail, a pipe, a teleporter), at rest: the
    // pair ends in the next step, before that step moves the body.
    PlaceZubble(OZVector2(20.0f, 8.0f), OZVector2());
    // Matches the zero velocity just given to the zubble, so the first difference is measured from
    // rest.
    float before = 0.0f;
    int steps = 0;
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        Frames(1);
        EXPECT_TRUE(world->GetBuoyancyPairs().empty());
        const float now = body->GetLinearVelocity().y;
        const int count = world->GetLastStepCount();
        // Frames and physics steps need not match one to one, so the expected change is scaled by
        // the steps this frame ran: none for 0 steps, twice gravity times kStep for 2. A single
        // leftover push from the water would show up as an extra amount.
        EXPECT_NEAR(now - before, world->GetGravity().y * OZPhysicsWorld::kStep * static_cast<float>(count), 1e-4f)
            << "gravity alone, no push left over from the water";
        before = now;
        steps += count;
    }
    // Had no step run, each comparison above would have been 0 against 0 and passed without
    // testing anything.
    EXPECT_GE(steps, 4) << "several steps were watched";
}

} // namespace
