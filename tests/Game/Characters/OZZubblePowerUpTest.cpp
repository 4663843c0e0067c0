/*
 * Starts and stops power-ups on a live zubble and reads the outcome from the actor, the scene, the
 * sound manager and the message counts. A test begins with Play(), which starts the engine, gives
 * sound a device, enters the level and sets mpZubble. From there time moves with Frames(), 1/64 s
 * a frame, so frame counts stand for durations: 16 frames are 0.25 s and 64 are one second. What
 * StartPowerUp and StopPowerUp change on the actor can be read at once, while their messages are
 * queued and reach Count() with the next frame.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/System/OZAudioDevice.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZZubblePlayer.h"
#include "tests/Game/Characters/OZZubbleLevelTestSupport.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The zubble's six timed power-ups in a level played on the real engine:
// starting, the ending warning and stopping, with their messages, sounds,
// effects, rings and the giant's body swap and slow motion.

namespace {

class OZZubblePowerUpTest : public oztest::RealZubbleLevelTest {
protected:
    OZZubblePowerUpTest()
    {
        // The sound checks need effects that really play, so the audio files have to be in the
        // test's own data directory before Play() starts the engine.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Audio", mDir / "Data/Audio",
                              std::filesystem::copy_options::recursive);
    }

    /// A level played from the scene "Test", in play; its zubble hangs still
    /// in the middle.
    OZZubbleActor* Play()
    {
        Start();
        // A device is opened only when the manager has none, so one that is already set stays in
        // use.
        if (gpSoundMgr != nullptr && gpSoundMgr->GetDevice() == nullptr) {
            // Sound renders into memory through OpenAL Soft's loopback device.
            EXPECT_TRUE(gpSoundMgr->SetDevice(OZAudioDevice::OpenLoopback(44100, 2)));
            gpSoundMgr->Resume();
        }
        // The keys at the end are the messages the tests read back with Count(); a test that
        // counts another message has to add its key here. A level that fails to load makes Play()
        // return null, which is why the tests assert its result.
        if (EnterTestLevel(
                "\"Children\": [ { \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [12, 6] } ]",
                "W1Level2", OZDifficulty::Normal,
                {OZGameMsg::MagnetToggled(), OZGameMsg::GiantZubbleStart(), OZGameMsg::GiantZubbleStopped(),
                 OZGameMsg::ElectricZubbleStarted(), OZGameMsg::ElectricZubbleStopped()}) == nullptr) {
            return nullptr;
        }
        mpZubble = mpScene->GetZubble(0);
        Hang();
        return mpZubble;
    }
    // Play() ends with this, and tests repeat it after frames have run or a speed was set, so that
    // the next case starts from rest again.
    void Hang() { oztest::HangZubble(mpZubble); }
    /// Sprites of the named texture under the actor (the scene root by default).
    size_t Sprites(const char* texture, OZActor* under = nullptr) const
    {
        // Looks at direct children only: rings under a magnet or electric holder are missed unless
        // the holder is passed as the parent. Destroyed sprites that are still in the child list
        // are left out, and the texture is checked for null before its name is read.
        size_t count = 0;
        OZActor* parent = under != nullptr ? under : mpScene->GetRootActor();
        for (OZActor* child : parent->GetChildren()) {
            auto* sprite = dynamic_cast<OZSpriteActor*>(child);
            if (sprite != nullptr && !sprite->IsDestroyed() && sprite->GetTexture() != nullptr &&
                sprite->GetTexture()->GetName() == texture) {
                ++count;
            }
        }
        return count;
    }
    bool IsPlaying(uint32_t id) const
    {
        // Id 0 stands for no sound. An id the manager no longer finds counts as not playing, so a
        // stale id gives false as well.
        return id != 0 && gpSoundMgr != nullptr && gpSoundMgr->FindEffect(id) != nullptr;
    }

    // Null until Play() has entered the level. The helpers and tests use it without a check.
    OZZubbleActor* mpZubble = nullptr;
};

TEST_F(OZZubblePowerUpTest, EachPowerUpStartsAndStopsWithItsMessages)
{
    ASSERT_NE(Play(), nullptr);
    // The magnet has one message for both directions, so its row holds the same key twice; the
    // giant and the electricity have a pair each.
    struct Case {
        int mPowerUp;
        OZHashKey mStarted;
        OZHashKey mStopped;
    };
    const Case cases[] = {
        {OZZubbleActor::Magnet, OZGameMsg::MagnetToggled(), OZGameMsg::MagnetToggled()},
        {OZZubbleActor::Giant, OZGameMsg::GiantZubbleStart(), OZGameMsg::GiantZubbleStopped()},
        {OZZubbleActor::Electric, OZGameMsg::ElectricZubbleStarted(), OZGameMsg::ElectricZubbleStopped()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mPowerUp);
        // Both counts are taken before the start, so the expectations hold however many messages
        // earlier cases left behind.
        const int started = Count(c.mStarted);
        const int stopped = Count(c.mStopped);
        // 1.5 s are 96 frames at full speed. The giant takes longest: about 52 frames of growth
        // use up only 0.04 s of its time, and the remaining 1.46 s need about 94 more, roughly 146
        // in all. The 160 frames below cover that with some to spare.
        mpZubble->StartPowerUp(c.mPowerUp, mpZubble->GetWorldPosition(), 1.5f);
        Frames(1);
        EXPECT_EQ(Count(c.mStarted), started + 1) << "queued, delivered with the frame";
        EXPECT_GT(mpZubble->GetPowerUpTime(c.mPowerUp), 0.0f);
        // 1.5 s of game time; the giant's growth runs at 0.05 speed for 0.0405 s.
        Frames(160);
        EXPECT_EQ(mpZubble->GetPowerUpTime(c.mPowerUp), 0.0f) << "the time ran out";
        // For the magnet the start and the stop raise the same counter, hence 2 above the old
        // count; the others gain 1 from the stop alone.
        EXPECT_EQ(Count(c.mStopped), stopped + (c.mStarted == c.mStopped ? 2 : 1));
        Hang();
    }
    // Without messages of their own.
    for (int powerUp : {OZZubbleActor::Flame, OZZubbleActor::SlowTimeTrail, OZZubbleActor::SpeedBurst}) {
        mpZubble->StartPowerUp(powerUp, mpZubble->GetWorldPosition(), 0.25f);
        EXPECT_EQ(mpZubble->GetPowerUpTime(powerUp), 0.25f);
        // 1/64 and 0.25 are exact in binary, so 16 steps reach 0 without a rounding rest that
        // would keep the power-up on for another frame.
        Frames(16); // exactly 0.25 s: the time lands on 0 and the power-up ends
        EXPECT_EQ(mpZubble->GetPowerUpTime(powerUp), 0.0f) << powerUp;
        Hang();
    }
    EXPECT_EQ(mpZubble->GetFireballTrail(), nullptr);
    EXPECT_EQ(mpZubble->GetSlowTrailTimer(), 0.0f);
    // Indices outside the table do nothing; stopping what is off does nothing.
    mpZubble->StartPowerUp(6, OZVector2(), 5.0f);
    mpZubble->StartPowerUp(-1, OZVector2(), 5.0f);
    // The getter takes an index outside the table too and answers 0.
    EXPECT_EQ(mpZubble->GetPowerUpTime(6), 0.0f);
    const int magnetMessages = Count(OZGameMsg::MagnetToggled());
    mpZubble->StopPowerUp(OZZubbleActor::Magnet);
    // The frame would deliver a message queued by the stop; without it the unchanged count would
    // prove nothing.
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::MagnetToggled()), magnetMessages);
}

TEST_F(OZZubblePowerUpTest, TheFlameWarnsOneSecondBeforeItEndsAndWaterPutsItOut)
{
    ASSERT_NE(Play(), nullptr);
    const OZVector2 at = mpZubble->GetWorldPosition();
    mpZubble->StartPowerUp(OZZubbleActor::Flame, at, 1.5f);
    ASSERT_NE(mpZubble->GetFireballTrail(), nullptr);
    EXPECT_EQ(mpZubble->GetFireballTrail()->GetParent(), mpZubble);
    EXPECT_EQ(Sprites("Ring"), 2u) << "two flame rings";
    const uint32_t loop = mpZubble->GetBurningLoopId();
    EXPECT_TRUE(IsPlaying(loop)) << "the burning loop";
    // 31/64 s are 0.484375 s, which leaves 1.015625 s of the 1.5 s, just above the one-second
    // warning. The next frame lands on 1 s exactly, so the two checks pin the warning to a single
    // frame.
    Frames(31); // 1.015625 s left
    EXPECT_EQ(mpZubble->GetBurningLoopId(), loop);
    Frames(1); // 1 s left: "BurningLoopEnd" and the loop stops
    EXPECT_EQ(mpZubble->GetBurningLoopId(), 0u);
    EXPECT_NE(mpZubble->GetFireballTrail(), nullptr) << "the fire burns on";
    // 72 frames have passed since the start, 1.125 s, so 0.375 s of flame are left: the rings go
    // by their own animation and not because the flame stopped.
    Frames(40);
    EXPECT_TRUE(Sprites("Ring") == 0u) << "the rings went at their animation's end";

    // Restarting: rings only when the time left is below the new duration - 1.
    mpZubble->StartPowerUp(OZZubbleActor::Flame, at, 5.0f);
    Frames(32);
    struct Case {
        float mLeft;
        float mDuration;
        size_t mNewRings;
    };
    // With a new duration of 5 s the limit is 5 - 1 = 4 s: 4.5 s left is not below it and adds no
    // ring, 2 s left is and adds two.
    for (const Case& c : {Case{4.5f, 5.0f, 0}, Case{2.0f, 5.0f, 2}}) {
        SCOPED_TRACE(c.mLeft);
        // Starting with mLeft sets the time left, even downwards from 5 s to 2 s. This start may
        // itself add rings, so they are counted after it.
        mpZubble->StartPowerUp(OZZubbleActor::Flame, at, c.mLeft);
        ASSERT_NE(mpZubble->GetBurningLoopId(), 0u);
        const size_t before = Sprites("Ring");
        mpZubble->StartPowerUp(OZZubbleActor::Flame, at, c.mDuration);
        EXPECT_EQ(Sprites("Ring"), before + c.mNewRings);
        EXPECT_EQ(mpZubble->GetPowerUpTime(OZZubbleActor::Flame), c.mDuration);
    }
    mpZubble->SetInWater(true);
    EXPECT_EQ(mpZubble->GetPowerUpTime(OZZubbleActor::Flame), 0.0f) << "water puts the fire out";
    EXPECT_EQ(mpZubble->GetFireballTrail(), nullptr);
    EXPECT_EQ(mpZubble->GetBurningLoopId(), 0u);
    mpZubble->SetInWater(false);
}

TEST_F(OZZubblePowerUpTest, TheGiantSwapsBodiesSlowsTheGameWhileGrowingAndCannotBeHurt)
{
    ASSERT_NE(Play(), nullptr);
    OZPhysicsObject* normal = mpZubble->GetNormalBody();
    OZPhysicsObject* giant = mpZubble->GetGiantBody();
    // The speed is set on the normal body before the start, so that the giant body can only have
    // it from the swap.
    mpZubble->GetPhysicsObject()->SetLinearVelocity(OZVector2(1, 0));
    mpZubble->StartPowerUp(OZZubbleActor::Giant, OZVector2(), 3.0f);
    EXPECT_TRUE(mpZubble->IsGiant());
    EXPECT_EQ(mpZubble->GetPhysicsObject(), giant);
    ASSERT_NE(giant->GetBody(), nullptr);
    EXPECT_EQ(normal->GetBody(), nullptr) << "the normal body left the world";
    EXPECT_EQ(giant->GetBody()->GetFixtureList()->GetFilterData().categoryBits, 8);
    EXPECT_NEAR(giant->GetLinearVelocity().x, 1.0f, 1e-5f) << "the velocity carries over";
    EXPECT_EQ(mpZubble->GetBreakCategory() & 2u, 2u);
    auto* area = dynamic_cast<OZCircleArea*>(mpZubble->GetArea());
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->GetRadius(), 0.81f);
    // No frame has run yet: the slow motion and the lock on the time scale come with the start
    // itself.
    EXPECT_FLOAT_EQ(gpFrameClock->GetTimeScale(), 0.05f);
    EXPECT_TRUE(mpScene->IsTimeScaleLocked());
    ASSERT_NE(mpZubble->GetFlashSprite(), nullptr) << "the black flash";
    EXPECT_EQ(mpZubble->GetFlashSprite()->GetVertices()[0].red, 0);

    // Hits cost nothing and do not push a giant.
    mpZubble->TakeHit(OZVector2(0, 5), 3);
    Frames(1);
    EXPECT_EQ(mpZubble->GetHitPoints(), 3);
    // Starting it again only extends the time.
    mpZubble->StartPowerUp(OZZubbleActor::Giant, OZVector2(), 5.0f);
    EXPECT_EQ(mpZubble->GetPowerUpTime(OZZubbleActor::Giant), 5.0f);
    // 0.81 s of real time are about 52 frames, which at 0.05 speed make the 0.0405 s of game time
    // the growth lasts. 64 frames see it through, after which the time scale is unlocked and back
    // at 1.
    Frames(64); // the growth (0.81 s at 0.05 speed) is done
    EXPECT_FALSE(mpScene->IsTimeScaleLocked());
    EXPECT_FLOAT_EQ(gpFrameClock->GetTimeScale(), 1.0f);
    EXPECT_NEAR(mpZubble->GetScale().x, 4.5f, 1e-4f);
    // The second start posted nothing, unlike the magnet, which sends its message again each time
    // it is collected.
    EXPECT_EQ(Count(OZGameMsg::GiantZubbleStart()), 1);

    // A rail pull (or anything) stopping it early brings the zubble back whole.
    mpZubble->StopPowerUp(OZZubbleActor::Giant);
    // The bodies, the area and the scale are back as soon as StopPowerUp returns; only the message
    // waits for the frame below.
    EXPECT_FALSE(mpZubble->IsGiant());
    EXPECT_EQ(mpZubble->GetPhysicsObject(), normal);
    EXPECT_NE(normal->GetBody(), nullptr);
    EXPECT_EQ(giant->GetBody(), nullptr);
    EXPECT_EQ(mpZubble->GetBreakCategory() & 2u, 0u);
    EXPECT_FLOAT_EQ(static_cast<OZCircleArea*>(mpZubble->GetArea())->GetRadius(), 0.25f);
    EXPECT_FLOAT_EQ(mpZubble->GetScale().x, 1.0f);
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::GiantZubbleStopped()), 1);
}

TEST_F(OZZubblePowerUpTest, TheMagnetTurnsOnTheScenesMagnetWithPulsingRings)
{
    ASSERT_NE(Play(), nullptr);
    mpZubble->StartPowerUp(OZZubbleActor::Magnet, OZVector2(), 3.0f);
    EXPECT_TRUE(mpScene->IsMagnetActive());
    // Read before any frame, so the burst still has its full time.
    EXPECT_FLOAT_EQ(mpScene->GetMagnetBurst(), 0.25f);
    OZActor* holder = mpZubble->GetMagnetRings();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetParent(), mpZubble);
    EXPECT_TRUE(IsPlaying(mpZubble->GetMagnetLoopId()));
    EXPECT_EQ(Sprites("Ring", holder), 1u) << "the burst";
    Frames(48); // 0.75 s: the three pulses have started, the burst has ended
    EXPECT_EQ(Sprites("Ring", holder), 3u);
    // Collected again: the burst and the message again, no second holder.
    mpZubble->StartPowerUp(OZZubbleActor::Magnet, OZVector2(), 3.0f);
    EXPECT_EQ(mpZubble->GetMagnetRings(), holder);
    // The three pulses go on and the second start adds one burst ring: 3 + 1 = 4.
    EXPECT_EQ(Sprites("Ring", holder), 4u);
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::MagnetToggled()), 2);

    // The level's end silences the loop; the magnet itself runs on.
    mpZubble->StartPowerUp(OZZubbleActor::Flame, OZVector2(), 3.0f);
    ASSERT_TRUE(IsPlaying(mpZubble->GetBurningLoopId()));
    // Posted as immediate, so the listeners have run by the next line and no frame is needed.
    gpMessageMgr->PostMessage(OZGameMsg::LevelCompleted(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(mpZubble->GetMagnetLoopId(), 0u);
    EXPECT_EQ(mpZubble->GetBurningLoopId(), 0u);
    EXPECT_TRUE(mpScene->IsMagnetActive());

    mpZubble->StopPowerUp(OZZubbleActor::Magnet);
    EXPECT_FALSE(mpScene->IsMagnetActive());
    // The zubble lets go of the holder at once, while the holder itself stays a child until it has
    // shrunk; 0.5 s are 32 frames, and 40 are run.
    EXPECT_EQ(mpZubble->GetMagnetRings(), nullptr);
    EXPECT_EQ(mpZubble->GetMagnetLoopId(), 0u);
    Frames(40); // the holder shrinks for 0.5 s and goes
    bool holderLeft = false;
    for (OZActor* child : mpZubble->GetChildren()) {
        // The holder may already be released, so its address is only compared and never followed.
        holderLeft = holderLeft || child == holder;
    }
    EXPECT_FALSE(holderLeft);
    Frames(1);
    // Two starts and one stop since the level began.
    EXPECT_EQ(Count(OZGameMsg::MagnetToggled()), 3);
}

TEST_F(OZZubblePowerUpTest, TheAfterImagesFollowAMovingZubbleOnly)
{
    ASSERT_NE(Play(), nullptr);
    mpZubble->StartPowerUp(OZZubbleActor::SlowTimeTrail, OZVector2(), 2.0f);
    // 0.006 s is shorter than a frame of about 0.0156 s, so the timer runs out in each frame and a
    // moving zubble leaves one image per update.
    EXPECT_FLOAT_EQ(mpZubble->GetSlowTrailTimer(), 0.006f);
    mpZubble->GetPhysicsObject()->SetLinearVelocity(OZVector2(0.1f, 0.1f)); // speed 0.14
    Frames(4);
    EXPECT_EQ(Sprites("Zubbles/Tobb/ZubbleFlat"), 0u) << "nearly still";
    mpZubble->GetPhysicsObject()->SetLinearVelocity(OZVector2(2, 0));
    Frames(4);
    EXPECT_EQ(Sprites("Zubbles/Tobb/ZubbleFlat"), 4u) << "one an update while it moves";
    Frames(32);
    // 0.36 s are 23.04 frames, so at most 24 images are alive together; without the fade there
    // would be 36 by now.
    EXPECT_LE(Sprites("Zubbles/Tobb/ZubbleFlat"), 24u) << "each fades in 0.36 s";
    mpZubble->StopPowerUp(OZZubbleActor::SlowTimeTrail);
    // Half a second is longer than the fade, so the last image has gone too.
    Frames(32);
    EXPECT_EQ(Sprites("Zubbles/Tobb/ZubbleFlat"), 0u);
}

TEST_F(OZZubblePowerUpTest, TheSpeedBurstRaisesTheSpeedAndTheElectricityPulses)
{
    ASSERT_NE(Play(), nullptr);
    mpZubble->GetPhysicsObject()->SetLinearVelocity(OZVector2(3, 4));
    mpZubble->StartPowerUp(OZZubbleActor::SpeedBurst, OZVector2(), 2.0f);
    EXPECT_FLOAT_EQ(mpZubble->GetSpeedBurstTime(), 0.3f);
    Frames(1);
    const OZVector2 v = mpZubble->GetPhysicsObject()->GetLinearVelocity();
    // The start speed was 5, from (3, 4), so the burst has more than tripled it. The tolerance
    // leaves room for what the frame's physics changes.
    EXPECT_NEAR(v.Length(), 18.0f, 0.5f);
    Hang();

    mpZubble->StartPowerUp(OZZubbleActor::Electric, OZVector2(), 2.0f);
    OZActor* holder = mpZubble->GetElectricRings();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(IsPlaying(mpZubble->GetElectricLoopId()));
    Frames(48);
    EXPECT_EQ(Sprites("Ring", holder), 3u);
    // Death stops every power-up.
    mpZubble->TakeHit(OZVector2(), 3);
    Frames(1);
    ASSERT_FALSE(mpZubble->IsAlive());
    for (int powerUp = 0; powerUp < OZZubbleActor::kPowerUpCount; ++powerUp) {
        EXPECT_EQ(mpZubble->GetPowerUpTime(powerUp), 0.0f) << powerUp;
    }
    EXPECT_EQ(mpZubble->GetElectricRings(), nullptr);
    EXPECT_EQ(mpZubble->GetElectricLoopId(), 0u);
}

} // namespace
