/*
 * Builds one scene of jump pads and checks what happens when the test zubble uses them: the
 * power-up and cooldown of each type, the slowed time scale, the fire of a lit flame pad, the
 * motion of a wheel under a pad and the exemption of a used group from reset. Each test begins
 * with Play, which loads the scene, and then fetches actors by path. Contact is simulated: Use
 * asks the pad and then calls it directly, so no overlap has to occur. Results are read from
 * sPowerUps, from the actors and from globals such as gpFrameClock.
 */
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZJumpActor.h"
#include "Game/Actors/OZLightActor.h"
#include "Game/Actors/OZWheelActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "tests/Game/Actors/OZGadgetTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>

// Jump pads in a level scene played on the real engine with a real Box2D
// world and the test zubble. The pads' power-ups reach the zubble through its
// hooks, recorded here.

namespace {

// The text in `more` is pasted in straight after the size, so a non-empty value must bring its own
// leading comma. For a nested pad the position is relative to the parent: (0, 1) under a wheel at
// (8, 6) puts the pad at (8, 7).
std::string Pad(const std::string& key, const char* type, float x, float y, const std::string& more = "")
{
    return "{ \"Key\": \"" + key + "\", \"Class\": \"OZJumpActor\", \"JumpType\": \"" + type + "\", \"Position\": [" +
           std::to_string(x) + ", " + std::to_string(y) + "], \"Size\": [1, 1]" + more + " }";
}

// The tests share one scene layout, so moving an actor in it can change a distance or direction
// that another test counts on.
class OZJumpActorTest : public oztest::GadgetTestEnv {
protected:
    // Gives null when the scene could not be played, and then skips BeginPlay; callers assert on
    // the result before they look up an actor.
    OZLevelScene* Play()
    {
        Start();
        // The order must match the values of the OZJumpActor type enum, because the power-up test
        // builds the keys from those values and compares them with GetJumpType.
        const char* types[] = {"SlowTime", "Flame", "Magnet", "Speed", "Giant", "Electric"};
        std::string children;
        for (int i = 0; i < 6; ++i) {
            // Two rows of pads, T with the type's own duration and D with a given one of 2
            // seconds. For i = 3 they are T3 at (7, 11) and D3 at (7, 9). Each entry ends in a
            // comma because the fixed part of the list follows.
            children += Pad("T" + std::to_string(i), types[i], 1.0f + 2.0f * i, 11.0f) + ",";
            children += Pad("D" + std::to_string(i), types[i], 1.0f + 2.0f * i, 9.0f, ", \"EffectDuration\": 2") + ",";
        }
        // Near and Plain both lie 2 units from the lit pad and Far lies 9 away. With a pad width
        // of 1 and a reach of four widths, only Far is left out by distance, while Plain tests the
        // burnable condition.
        WriteScene(
            "Pads",
            "\"Children\": [" + children +
                "{ \"Key\": \"Lit\", \"Class\": \"OZLevelActor\", \"Position\": [6, 3], \"Children\": ["
                "  { \"Key\": \"Sparks\", \"Class\": \"OZParticleEffectActor\", \"EffectName\": \"Sparkles\","
                "    \"StartOnCreation\": true },"
                "  " +
                Pad("Pad", "Flame", 0, 0, ", \"SFXActivate\": \"Spring\"") +
                ","
                "  { \"Key\": \"Glow\", \"Class\": \"OZLightActor\", \"TexName\": \"white\" },"
                "  { \"Key\": \"Near\", \"InstanceOf\": \"WoodBlock\", \"Position\": [2, 0] },"
                "  { \"Key\": \"Far\", \"InstanceOf\": \"WoodBlock\", \"Position\": [9, 0] },"
                "  { \"Key\": \"Plain\", \"Class\": \"OZBreakableActor\", \"Position\": [-2, 0],"
                "    \"Size\": [1, 1] } ] },"
                "{ \"Key\": \"Group\", \"Class\": \"OZLevelActor\", \"Position\": [16, 3], \"ResetOnRespawn\": true,"
                "  \"Children\": [ " +
                Pad("Used", "Magnet", 0, 0) +
                " ] },"
                "{ \"Key\": \"Other\", \"Class\": \"OZLevelActor\", \"Position\": [19, 3], \"ResetOnRespawn\": true,"
                "  \"Children\": [ " +
                Pad("Unused", "Magnet", 0, 0) +
                " ] },"
                "{ \"Key\": \"Wheel\", \"Class\": \"OZWheelActor\", \"Position\": [8, 6], \"Size\": [2, 2],"
                "  \"PhysicsShape\": \"Circle\", \"Children\": [ " +
                Pad("Spent", "Giant", 0, 1, ", \"OneTimeUse\": true") +
                ", { \"Key\": \"Lamp\", \"Class\": \"OZLightActor\", \"TexName\": \"white\" } ] },"
                "{ \"Key\": \"Roller\", \"Class\": \"OZWheelActor\", \"Position\": [14, 6], \"Size\": [2, 2],"
                "  \"PhysicsShape\": \"Circle\", \"Children\": [ " +
                Pad("Kick", "Magnet", 0, 1) + " ] } ]");
        OZLevelScene* scene = PlayScene("Pads");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZJumpActor* Jump(const char* path) const { return Find<OZJumpActor>(path); }
    /// The zubble touches the pad, as it does when it overlaps it.
    bool Use(OZJumpActor* pad)
    {
        // A refusal, such as a running cooldown or a spent pad, must come back as false with
        // OnInteract left uncalled, so that tests can assert on both outcomes.
        if (!pad->CanInteract(Zubble())) {
            return false;
        }
        pad->OnInteract(Zubble());
        return true;
    }
    // One stopped emitter is enough to count the whole effect as not spawning. A running effect
    // without emitters would count as spawning.
    static bool IsSpawning(OZParticleEffectActor* actor)
    {
        const OZParticleEffect* effect = actor->GetEffect();
        if (effect == nullptr || !effect->IsRunning()) {
            return false;
        }
        for (auto it = effect->GetEmitters().begin(); it != effect->GetEmitters().end(); ++it) {
            if (it->second->mStopSpawning) {
                return false;
            }
        }
        return true;
    }
};

// Runs each type twice, first through the T pad for the default duration and then through the D
// pad for the given 2 seconds.
TEST_F(OZJumpActorTest, EachTypeGivesItsPowerUpForItsOwnTimeOrTheGivenOne)
{
    ASSERT_NE(Play(), nullptr);
    // The zubble has to be moving, since a speed pad refuses one at rest.
    PlaceZubble(OZVector2(20.0f, 10.0f), OZVector2(1.0f, 0.0f));
    const struct {
        int mType;
        int mPowerUp;
        float mDefault;
        float mDefaultCooldown;
        float mGivenCooldown;
    } cases[] = {
        {OZJumpActor::SlowTime, OZZubbleActor::SlowTimeTrail, 0.2f, 0.2f, 2.0f},
        {OZJumpActor::Flame, OZZubbleActor::Flame, 3.0f, 0.0f, 0.0f},
        {OZJumpActor::Magnet, OZZubbleActor::Magnet, 3.0f, 3.0f, 2.0f},
        {OZJumpActor::Speed, OZZubbleActor::SpeedBurst, 1.0f, 1.0f, 2.0f},
        {OZJumpActor::Giant, OZZubbleActor::Giant, 6.0f, 6.0f, 2.0f},
        {OZJumpActor::Electric, OZZubbleActor::Electric, 5.0f, 0.01f, 0.01f},
    };
    for (const auto& c : cases) {
        for (bool given : {false, true}) {
            const std::string key = (given ? "D" : "T") + std::to_string(c.mType);
            OZJumpActor* pad = Jump(key.c_str());
            ASSERT_NE(pad, nullptr) << key;
            EXPECT_EQ(pad->GetJumpType(), c.mType) << key;
            // The record is cleared for each case, so the size check below proves that this use
            // gave exactly one power-up.
            sPowerUps.clear();
            // A speed burst left over from an earlier case would make the speed pad refuse the
            // zubble.
            Zubble()->SetPowerUpTime(OZZubbleActor::SpeedBurst, 0.0f);
            ASSERT_TRUE(Use(pad)) << key;
            EXPECT_TRUE(pad->IsUsed()) << key;
            ASSERT_EQ(sPowerUps.size(), 1u) << key;
            EXPECT_EQ(sPowerUps[0].mPowerUp, c.mPowerUp) << key;
            EXPECT_FLOAT_EQ(sPowerUps[0].mSeconds, given ? 2.0f : c.mDefault) << key;
            // A flame pad without a light keeps no cooldown of its own.
            EXPECT_FLOAT_EQ(pad->GetInteractCooldown(), given ? c.mGivenCooldown : c.mDefaultCooldown) << key;
            EXPECT_TRUE(pad->TestFlag(OZActor::CanInteractFlag)) << key << ": reusable";
            if (c.mType == OZJumpActor::SlowTime) {
                EXPECT_EQ(sPowerUps[0].mPosition, OZVector2()) << key;
            } else {
                EXPECT_EQ(sPowerUps[0].mPosition, pad->GetWorldPosition()) << key;
            }
            // The slow-time pad's slow motion ends before the next case.
            Frames(4);
        }
    }
}

TEST_F(OZJumpActorTest, ASlowTimePadSlowsTheLevelBrieflyAndLocksItsTimeScale)
{
    ASSERT_NE(Play(), nullptr);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_TRUE(Use(Jump("T0")));
    EXPECT_TRUE(scene->IsTimeScaleLocked());
    // Two frames of 1/64 s are about 0.031 s, which is longer than the 0.02 s ease.
    Frames(2);
    EXPECT_FLOAT_EQ(gpFrameClock->GetTimeScale(), 0.2f) << "eased to 0.2 over 0.02 s";
    // A request for full speed with no ease would show at once if the lock did not hold it off.
    scene->SetTimeScale(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(gpFrameClock->GetTimeScale(), 0.2f) << "locked";
    // 0.025 s of scaled time is 8 frames of 1/64 s at a fifth of the speed.
    Frames(8);
    EXPECT_FALSE(scene->IsTimeScaleLocked());
    // The lock ends before the easing does, so further frames pass before the scale is compared
    // with 1.
    Frames(128);
    EXPECT_FLOAT_EQ(gpFrameClock->GetTimeScale(), 1.0f) << "eased back";
}

TEST_F(OZJumpActorTest, ASpeedPadIgnoresAZubbleAtRestOrAlreadyBursting)
{
    ASSERT_NE(Play(), nullptr);
    OZJumpActor* speed = Jump("T3");
    PlaceZubble(OZVector2(20.0f, 10.0f));
    EXPECT_FALSE(speed->CanInteract(Zubble())) << "at rest";
    // The zubble now moves, so the burst time is the only remaining reason for the speed pad to
    // refuse. Setting that time back to zero then flips the answer.
    PlaceZubble(OZVector2(20.0f, 10.0f), OZVector2(0.0f, -0.5f));
    Zubble()->SetPowerUpTime(OZZubbleActor::SpeedBurst, 0.5f);
    EXPECT_FALSE(speed->CanInteract(Zubble())) << "already bursting";
    Zubble()->SetPowerUpTime(OZZubbleActor::SpeedBurst, 0.0f);
    EXPECT_TRUE(speed->CanInteract(Zubble())) << "moving";
    PlaceZubble(OZVector2(20.0f, 10.0f));
    EXPECT_TRUE(Jump("T2")->CanInteract(Zubble())) << "other pads take a zubble at rest";
    EXPECT_FALSE(speed->CanInteract(Jump("T2"))) << "only the zubble uses pads";
}

TEST_F(OZJumpActorTest, ALitFlamePadBurnsTheBlocksInReachAndIsReadyAgainAfterItsCooldown)
{
    ASSERT_NE(Play(), nullptr);
    OZJumpActor* pad = Jump("Lit/Pad");
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pad->GetLight(), nullptr);
    ASSERT_NE(pad->GetEffect(), nullptr);
    // The pad and the light are siblings under Lit, which is how the pad comes to have a light;
    // the loose T1 and D1 have none and so keep no cooldown.
    EXPECT_EQ(pad->GetLight(), Find<OZLightActor>("Lit/Glow"));
    Frames(1);
    ASSERT_TRUE(IsSpawning(pad->GetEffect()));
    OZBreakableActor* near = Find<OZBreakableActor>("Lit/Near");
    OZBreakableActor* far = Find<OZBreakableActor>("Lit/Far");
    OZBreakableActor* plain = Find<OZBreakableActor>("Lit/Plain");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(plain, nullptr);

    ASSERT_TRUE(Use(pad));
    EXPECT_FLOAT_EQ(pad->GetInteractCooldown(), 3.0f);
    EXPECT_TRUE(near->IsBurning()) << "burnable, chainable and within four widths";
    EXPECT_FALSE(far->IsBurning()) << "out of reach";
    EXPECT_FALSE(plain->IsBurning()) << "not burnable";
    EXPECT_TRUE(gpLevelMode->GetPlayerData(0)->mPadsUsed.Contains(pad));
    EXPECT_FALSE(IsSpawning(pad->GetEffect()));
    EXPECT_EQ(pad->GetLight()->GetScale().x, 0.0f);
    EXPECT_FALSE(Use(pad)) << "cooling down";

    // Three seconds later (192 frames) the pad is ready again.
    Frames(193);
    // The block is looked up again by path because `near` points to an actor that is gone by now.
    EXPECT_EQ(Find<OZBreakableActor>("Lit/Near"), nullptr) << "burnt";
    EXPECT_EQ(pad->GetInteractCooldown(), 0.0f);
    EXPECT_EQ(pad->GetLight()->GetScale().x, 1.0f);
    EXPECT_TRUE(IsSpawning(pad->GetEffect()));
    EXPECT_TRUE(Use(pad));
}

TEST_F(OZJumpActorTest, AOneTimePadOnAWheelKnocksItOffAndTheWheelGoesAfterTenSeconds)
{
    ASSERT_NE(Play(), nullptr);
    OZWheelActor* wheel = Find<OZWheelActor>("Wheel");
    OZJumpActor* pad = Jump("Wheel/Spent");
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(wheel->GetJoint(), nullptr) << "pinned at the first timed-callback pass";
    // The velocity is chosen for the check below: the freed wheel takes 0.31 of it, so (4, 2)
    // becomes (1.24, 0.62).
    PlaceZubble(OZVector2(8.0f, 7.0f), OZVector2(4.0f, 2.0f));
    ASSERT_TRUE(Use(pad));
    EXPECT_FALSE(pad->TestFlag(OZActor::CanInteractFlag)) << "spent";
    EXPECT_EQ(wheel->GetJoint(), nullptr);
    OZPhysicsObject* body = wheel->GetPhysicsObject();
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 0.2f);
    EXPECT_FLOAT_EQ(body->GetBody()->GetAngularVelocity(), 5.0f);
    EXPECT_NEAR(body->GetLinearVelocity().x, 4.0f * 0.31f, 1e-4f);
    EXPECT_NEAR(body->GetLinearVelocity().y, 2.0f * 0.31f, 1e-4f);
    // Right after the use the lamp may still be found in the tree while already marked as
    // destroyed, so either state passes.
    EXPECT_TRUE(Find<OZLightActor>("Wheel/Lamp") == nullptr || Find<OZLightActor>("Wheel/Lamp")->IsDestroyed());
    EXPECT_FALSE(Use(pad));

    // Ten seconds at 64 frames each, plus two frames of margin for the timed destruction to take
    // place.
    Frames(64 * 10 + 2);
    EXPECT_EQ(Find<OZWheelActor>("Wheel"), nullptr) << "destroyed with its pad";
}

// The wheel stands at x 14. A zubble at 13 is on its left and sends it right at 10 units per
// second; one at 15 sends it left.
TEST_F(OZJumpActorTest, AReusablePadRollsItsWheelAwayFromTheZubble)
{
    ASSERT_NE(Play(), nullptr);
    OZWheelActor* roller = Find<OZWheelActor>("Roller");
    OZJumpActor* kick = Jump("Roller/Kick");
    ASSERT_NE(roller, nullptr);
    ASSERT_NE(kick, nullptr);
    const struct {
        float mZubbleX;
        float mExpected;
    } cases[] = {{13.0f, 10.0f}, {15.0f, -10.0f}};
    for (const auto& c : cases) {
        // Without this the second case would fail in Use, because the magnet pad is still cooling
        // down from the first.
        kick->SetInteractCooldown(0.0f);
        PlaceZubble(OZVector2(c.mZubbleX, 7.0f));
        ASSERT_TRUE(Use(kick));
        // No frame has run since the use, so this is the velocity as the pad set it, before a
        // physics step could change it.
        EXPECT_EQ(roller->GetPhysicsObject()->GetLinearVelocity(), OZVector2(c.mExpected, 0.0f)) << c.mZubbleX;
        EXPECT_NE(roller->GetJoint(), nullptr) << "still pinned";
    }
}

// Both groups ask to be reset on respawn and hold the same kind of pad; they differ only in
// whether that pad was used before the checkpoint.
TEST_F(OZJumpActorTest, AUsedPadKeepsItsResettingGroupAtLaterCheckpoints)
{
    ASSERT_NE(Play(), nullptr);
    ASSERT_TRUE(Use(Jump("Group/Used")));
    // Posted as immediate, so the groups can be checked without running a frame.
    gpMessageMgr->PostMessage(OZGameMsg::CheckpointActivated(), nullptr, OZMessageMgr::Immediate);
    EXPECT_TRUE(Find<OZLevelActor>("Group")->IsExemptFromReset());
    EXPECT_FALSE(Find<OZLevelActor>("Other")->IsExemptFromReset()) << "its pad was not used";
}

} // namespace
