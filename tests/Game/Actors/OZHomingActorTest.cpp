/*
 * Checks a flyer that watches a zone, rises in alarm when the zubble enters, then dives at it or
 * sinks back home. PlayFlyer() plays a level with one flyer and parks the zubble outside the zone;
 * each test moves the zubble and steps frames, following the flyer through Watching, Alerted,
 * Attacking and Returning. Times are checked a frame or so on either side of their limit, so the
 * frame counts have to be changed together with the times in the JSON. Touches are made by calling
 * OnInteract() directly.
 */
#include "Code/Core/OZArea.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZHomingActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The homing flyer in a played level, with the test zubble standing for the
// player's, frames of 1/64 s.

namespace {

constexpr float kFrame = 1.0f / 64.0f;

class OZHomingActorTest : public oztest::LevelGameTestEnv {
protected:
    /// Plays a level with one flyer "H" at (5, 5) whose watch zone is 6 x 6
    /// about it; the zubble gets a small area and waits far away.
    OZHomingActor* PlayFlyer(const std::string& members)
    {
        // MaxVel stands before the extra members, so a test can name it again and the later value
        // counts, as the test of the speed cap does. The separating comma is added only when there
        // are members, since the list must not end in one.
        WriteScene("Homing", "\"Children\": [ { \"Key\": \"H\", \"Class\": \"OZHomingActor\", \"Position\": [5, 5],"
                             " \"Size\": [1, 1], \"WatchZone\": [0, 0, 6, 6], \"MaxVel\": 1" +
                                 (members.empty() ? std::string() : ", " + members) + " } ]");
        OZLevelScene* scene = PlayScene("Homing");
        if (scene == nullptr) {
            return nullptr;
        }
        BeginPlay();
        if (scene->GetZubbleCount() == 0) {
            return nullptr;
        }
        mpZubble = static_cast<oztest::TestZubble*>(scene->GetZubble(0));
        mpZubble->SetArea(new OZCircleArea(OZVector2(), 0.25f));
        mpZubble->SetWorldPosition(OZVector2(-20, -20));
        // One frame with the zubble parked, so the flyer is seen at rest before the test moves
        // anything.
        Frames(1);
        return Flyer();
    }
    // Looks the flyer up afresh and gives null once it has left the scene, which a kept pointer
    // could not show.
    OZHomingActor* Flyer() const { return dynamic_cast<OZHomingActor*>(gpLevelMode->GetScene()->FindActorByPath("H")); }
    void MoveZubble(const OZVector2& position)
    {
        mpZubble->SetWorldPosition(position);
        mpZubble->ApplyTransform(false);
    }

    // Belongs to the level last played: PlayFlyer() sets it anew, and it must not be used after
    // that level is left.
    oztest::TestZubble* mpZubble = nullptr;
};

TEST_F(OZHomingActorTest, AZubbleInTheZoneWakesItAndItDivesAfterItsArmTime)
{
    Start();
    OZHomingActor* flyer = PlayFlyer("\"ArmTime\": 0.5, \"AlertOffset\": [0.5, 1]");
    ASSERT_NE(flyer, nullptr);
    EXPECT_EQ(flyer->GetState(), OZHomingActor::Watching);
    ASSERT_NE(flyer->GetAlertMark(), nullptr);
    EXPECT_EQ(flyer->GetAlertMark()->GetAlpha(), 0.0f) << "hidden while watching";
    EXPECT_EQ(flyer->GetAlertMark()->GetPosition().x, 0.5f);
    EXPECT_EQ(flyer->GetAlertMark()->GetPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(flyer->GetRiseTime(), 0.5f);
    ASSERT_NE(flyer->GetAlertMark()->GetTexture(), nullptr);
    EXPECT_NE(flyer->GetAlertMark()->GetTexture()->GetName().find("EnemyAlert"), OZString::npos);
    EXPECT_EQ(flyer->GetAlertMark()->GetTexture()->GetWidth(), 32u) << "the bundle's image, not the missing one";

    // The zone of 6 x 6 about (5, 5) reaches from 2 to 8 on both axes, so (7, 5) is inside it.
    MoveZubble(OZVector2(7, 5));
    Frames(1);
    ASSERT_EQ(flyer->GetState(), OZHomingActor::Alerted);
    EXPECT_EQ(flyer->GetAlertMark()->GetAlpha(), 1.0f);
    // The rise eases up by 0.05 over the rise time: halfway at a quarter second.
    Frames(16);
    EXPECT_NEAR(flyer->GetWorldPosition().y, 5.025f, 1e-4f);
    Frames(16);
    EXPECT_NEAR(flyer->GetWorldPosition().y, 5.05f, 1e-4f);
    EXPECT_EQ(flyer->GetState(), OZHomingActor::Alerted) << "not before the arm time has passed";
    // The 33rd frame since the alert; 32 were exactly the arm time of 0.5 s, and the dive starts
    // on the frame after.
    Frames(1);
    ASSERT_EQ(flyer->GetState(), OZHomingActor::Attacking) << "right after the rise";
    EXPECT_EQ(flyer->GetAlertMark()->GetAlpha(), 0.0f);
    const OZVector2 direction = flyer->GetDirection();
    // The aim is taken from the top of the rise, (5, 5.05), to the zubble at (7, 5): (2, -0.05)
    // over its length, about (0.9997, -0.025).
    const float length = std::sqrt(2.0f * 2.0f + 0.05f * 0.05f);
    EXPECT_NEAR(direction.x, 2.0f / length, 1e-4f);
    EXPECT_NEAR(direction.y, -0.05f / length, 1e-4f);

    // The zubble moves away; the dive keeps its first direction and gains
    // 0.65 x dt per frame.
    MoveZubble(OZVector2(5, 10));
    OZVector2 last = flyer->GetWorldPosition();
    float lastStep = 0.0f;
    // Each step should be longer than the last by 0.65 / 64, about 0.0102. As lastStep starts at
    // 0, the first pass also shows that the dive begins from rest.
    for (int i = 1; i <= 8; ++i) {
        Frames(1);
        const OZVector2 now = flyer->GetWorldPosition();
        const float step = std::sqrt((now.x - last.x) * (now.x - last.x) + (now.y - last.y) * (now.y - last.y));
        EXPECT_NEAR(step - lastStep, 0.65f * kFrame, 1e-4f) << i;
        EXPECT_NEAR((now.x - last.x) / step, direction.x, 1e-4f);
        last = now;
        lastStep = step;
    }
    // The speed is a distance per frame: after 8 frames about 0.081, the length of the last step.
    EXPECT_NEAR(flyer->GetSpeed(), 8 * 0.65f * kFrame, 1e-4f);
    // It expires 2.4 s into the dive.
    Frames(140);
    // 148 frames into the dive are 2.31 s, so the flyer must still be there; 8 more make 2.44 s.
    // From here on it is looked up by path, because it is removed in those frames.
    ASSERT_NE(Flyer(), nullptr);
    Frames(8);
    EXPECT_EQ(Flyer(), nullptr) << "gone after 2.4 s";
}

TEST_F(OZHomingActorTest, TheSpeedStopsAtItsCap)
{
    Start();
    OZHomingActor* flyer = PlayFlyer("\"ArmTime\": 0, \"MaxVel\": 0.03");
    ASSERT_NE(flyer, nullptr);
    MoveZubble(OZVector2(5, 7));
    Frames(1);
    ASSERT_EQ(flyer->GetState(), OZHomingActor::Attacking) << "no arm time: the dive starts at once";
    EXPECT_NEAR(flyer->GetDirection().y, 1.0f, 1e-5f);
    // The cap is reached in the third frame, since 0.03 / 0.0102 is a little under 3. One second
    // also stays well short of the 2.4 s after which a dive ends.
    Frames(64);
    EXPECT_FLOAT_EQ(flyer->GetSpeed(), 0.03f);
    const float y = flyer->GetWorldPosition().y;
    Frames(1);
    EXPECT_NEAR(flyer->GetWorldPosition().y - y, 0.03f, 1e-5f) << "per frame, not per second";
}

TEST_F(OZHomingActorTest, AHiddenZubbleDoesNotWakeIt)
{
    Start();
    OZHomingActor* flyer = PlayFlyer("\"ArmTime\": 0.5");
    ASSERT_NE(flyer, nullptr);
    mpZubble->SetHidden(true);
    // (6, 6) is well inside the zone, so being hidden is all that keeps the flyer watching;
    // showing the zubble again without moving it wakes it.
    MoveZubble(OZVector2(6, 6));
    Frames(8);
    EXPECT_EQ(flyer->GetState(), OZHomingActor::Watching);
    mpZubble->SetHidden(false);
    Frames(1);
    EXPECT_EQ(flyer->GetState(), OZHomingActor::Alerted);
}

TEST_F(OZHomingActorTest, WithNoZubbleOnceArmedItSinksBackHome)
{
    Start();
    OZHomingActor* flyer = PlayFlyer("\"ArmTime\": 0.5, \"DisarmTime\": 0.25");
    ASSERT_NE(flyer, nullptr);
    MoveZubble(OZVector2(6, 6));
    Frames(1);
    ASSERT_EQ(flyer->GetState(), OZHomingActor::Alerted);
    MoveZubble(OZVector2(-20, -20));
    // Armed at 0.5 s, it waits the disarm time more, then returns.
    Frames(47);
    // 47 frames are 0.73 s, one short of the 48 that the arm time of 0.5 s and the disarm time of
    // 0.25 s add up to; 49 are past it.
    EXPECT_EQ(flyer->GetState(), OZHomingActor::Alerted);
    Frames(2);
    ASSERT_EQ(flyer->GetState(), OZHomingActor::Returning);
    EXPECT_EQ(flyer->GetAlertMark()->GetAlpha(), 0.0f);
    Frames(32);
    EXPECT_NEAR(flyer->GetWorldPosition().y, 5.025f, 1e-4f) << "halfway down at half a second";
    // The way down takes 1 s: 32 frames bring it halfway and 65 are one more than the full 64.
    Frames(33);
    EXPECT_EQ(flyer->GetState(), OZHomingActor::Watching);
    // Compared exactly, not within a tolerance: the flyer has to end on its starting place itself,
    // so that repeated alarms cannot shift it.
    EXPECT_EQ(flyer->GetWorldPosition(), OZVector2(5, 5));
}

TEST_F(OZHomingActorTest, ATouchFromBehindSendsItOffFromTheFrontHurts)
{
    Start();
    // The side is judged by x and the flip alone. With a flip of 1 a zubble at x up to 5 is
    // behind, and with -1 the sides swap.
    const struct {
        float mFlipX;
        float mZubbleX;
        bool mHurts;
    } cases[] = {
        {1.0f, 4.0f, false}, // facing right, touched from its left
        {1.0f, 5.0f, false}, // at the same x counts as behind
        {1.0f, 6.0f, true},  {-1.0f, 6.0f, false}, {-1.0f, 4.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mFlipX);
        SCOPED_TRACE(c.mZubbleX);
        OZHomingActor* flyer = PlayFlyer("\"Flip\": [" + std::to_string(c.mFlipX) + ", 1], \"ArmTime\": 5");
        ASSERT_NE(flyer, nullptr);
        // Far below the zone, so the flyer cannot wake by itself and a change of state comes from
        // the touch.
        mpZubble->SetWorldPosition(OZVector2(c.mZubbleX, -20));
        flyer->OnInteract(mpZubble);
        EXPECT_EQ(flyer->GetInteractCooldown(), 1.0f);
        if (c.mHurts) {
            ASSERT_EQ(mpZubble->mHits.size(), 1u);
            EXPECT_EQ(mpZubble->mHits[0].mDamage, 1);
            EXPECT_EQ(flyer->GetState(), OZHomingActor::Watching);
        } else {
            EXPECT_TRUE(mpZubble->mHits.empty());
            ASSERT_EQ(flyer->GetState(), OZHomingActor::Attacking);
            const float length = std::sqrt(5.0f * 5.0f + 20.0f * 20.0f);
            // The same direction is expected in each row that touches from behind, whatever the
            // zubble's x or the flip: (5, 20) over its length of 20.62, about (0.243, 0.970).
            EXPECT_NEAR(flyer->GetDirection().x, 5.0f / length, 1e-5f);
            EXPECT_NEAR(flyer->GetDirection().y, 20.0f / length, 1e-5f);
            // Touched again while diving: only the cooldown starts again.
            flyer->SetInteractCooldown(0.0f);
            Frames(2);
            // Taken after two frames of diving, so a dive that started over would show as a
            // different timer value.
            const float timer = flyer->GetTimer();
            flyer->OnInteract(mpZubble);
            EXPECT_EQ(flyer->GetTimer(), timer);
            EXPECT_EQ(flyer->GetInteractCooldown(), 1.0f);
            EXPECT_NEAR(flyer->GetDirection().x, 5.0f / length, 1e-5f);
        }
        // Leaves the level so that the next row plays a new one, with a new flyer and a zubble
        // that has no hits recorded.
        gpMenuMode->ReturnToWorldSelect();
        Frames(3);
    }
}

TEST_F(OZHomingActorTest, TheTrailEffectIsAChildUnlessNone)
{
    Start();
    OZHomingActor* flyer = PlayFlyer("\"TrailEffect\": \"Sparks\", \"ArmTime\": 0");
    ASSERT_NE(flyer, nullptr);
    ASSERT_NE(flyer->GetTrail(), nullptr);
    EXPECT_EQ(flyer->GetTrail()->GetParent(), flyer);
    // Ends the first level; the old flyer pointer is not used again until PlayFlyer() has replaced
    // it.
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    flyer = PlayFlyer("\"TrailEffect\": \"None\"");
    ASSERT_NE(flyer, nullptr);
    EXPECT_EQ(flyer->GetTrail(), nullptr);
}

} // namespace
