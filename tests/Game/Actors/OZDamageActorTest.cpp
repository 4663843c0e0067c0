/*
 * Puts a test zubble on damage volumes in a played level and reads the hits that it records. Each
 * volume's "CollisionShape" selects its area, and the scene's area test decides which volumes
 * touch the zubble. A hit needs three things: contact, a cooldown that has run out, and a zubble
 * that accepts hits. The fixture answers the last through a hook, so a test can refuse hits at
 * will; one test removes the hook to reach the behaviour without it.
 */
#include "Code/Core/OZArea.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZDamageActor.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "tests/Game/Actors/OZInteractingZubble.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Damage volumes in a level scene played on the real engine; the zubble
// touches them through the scene's area test, as the player's zubble does.

namespace {

// Kept outside the fixture because the hook's lambda captures nothing. The constructor sets it
// back to true for each test.
bool sAccepts = true;

class OZDamageActorTest : public oztest::LevelGameTestEnv {
protected:
    OZDamageActorTest()
    {
        // The sounds are needed for the test that counts the effects started by a hit.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Audio", mDir / "Data/Audio",
                              std::filesystem::copy_options::recursive);
        sAccepts = true;
        OZZubbleHooks::sCanTakeHit = [](const OZIZubble*) { return sAccepts; };
    }
    // The hook is static and would otherwise stay set for later tests in the process.
    ~OZDamageActorTest() override { OZZubbleHooks::sCanTakeHit = nullptr; }

    OZLevelScene* Play()
    {
        Start();
        WriteScene("Spikes",
                   "\"Children\": ["
                   "{ \"Key\": \"Round\", \"Class\": \"OZDamageActor\", \"Position\": [6, 4], \"Size\": [2, 2],"
                   "  \"CollisionShape\": 0, \"Damage\": 2, \"DamageImpulse\": 3 },"
                   "{ \"Key\": \"Box\", \"Class\": \"OZDamageActor\", \"Position\": [12, 4], \"Size\": [4, 1],"
                   "  \"CollisionShape\": 1 },"
                   "{ \"Key\": \"Inert\", \"Class\": \"OZDamageActor\", \"Position\": [18, 4], \"Size\": [2, 2],"
                   "  \"CollisionShape\": 2 } ]");
        OZLevelScene* scene = PlayScene("Spikes");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    // Null when the path finds nothing or an actor of another class.
    OZDamageActor* Volume(const char* path) const
    {
        return dynamic_cast<OZDamageActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    // The cast works because the member below makes the level create interacting zubbles instead
    // of plain ones.
    oztest::InteractingZubble* Zubble() const
    {
        return dynamic_cast<oztest::InteractingZubble*>(gpLevelMode->GetScene()->GetZubble(0));
    }
    // Moves the actor and its physics body together, so that the next step can't carry the zubble
    // back to the body's old place. The speed is cleared so that it starts from rest.
    void PlaceZubble(const OZVector2& point)
    {
        oztest::InteractingZubble* zubble = Zubble();
        zubble->SetWorldPosition(point);
        if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
            body->SetPosition(point);
            body->SetLinearVelocity(OZVector2());
        }
        zubble->ApplyTransform(false);
    }

    oztest::ScopedInteractingZubbles mZubbles;
};

TEST_F(OZDamageActorTest, TheShapeKeyGivesACircleARectangleOrNoArea)
{
    ASSERT_NE(Play(), nullptr);
    const OZCircleArea* circle = dynamic_cast<const OZCircleArea*>(Volume("Round")->GetArea());
    ASSERT_NE(circle, nullptr);
    // The circle takes its radius from the size: a width of 2 gives 1.
    EXPECT_FLOAT_EQ(circle->GetRadius(), 1.0f) << "half the width";
    EXPECT_EQ(circle->GetPosition(), OZVector2(6.0f, 4.0f));
    const OZRectArea* rect = dynamic_cast<const OZRectArea*>(Volume("Box")->GetArea());
    ASSERT_NE(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->GetRect().width, 4.0f);
    EXPECT_FLOAT_EQ(rect->GetRect().height, 1.0f);
    EXPECT_EQ(rect->GetPosition(), OZVector2(12.0f, 4.0f));
    EXPECT_EQ(Volume("Inert")->GetArea(), nullptr);
    EXPECT_EQ(Volume("Round")->GetDamage(), 2);
    EXPECT_FLOAT_EQ(Volume("Round")->GetDamageImpulse(), 3.0f);
}

TEST_F(OZDamageActorTest, AZubbleRestingOnAVolumeIsHurtOncePerCooldown)
{
    ASSERT_NE(Play(), nullptr);
    ASSERT_NE(Zubble(), nullptr);
    // Forgets hits from before the test, so the counts below start at zero.
    Zubble()->mHits.clear();
    gpSoundMgr->Resume();
    ASSERT_TRUE(gpSoundMgr->IsActive());
    // Sound has to be running and the count taken before the zubble touches the volume, or the
    // strike couldn't be told apart.
    const size_t sounds = gpSoundMgr->GetEffectCount();
    // Half a unit right of the centre at x = 6 and inside the radius of 1, so the impulse of 3
    // points along +x.
    PlaceZubble(OZVector2(6.5f, 4.0f));
    Frames(1);
    ASSERT_EQ(Zubble()->mHits.size(), 1u);
    EXPECT_EQ(gpSoundMgr->GetEffectCount(), sounds + 1) << "\"ZubbleStrike\"";
    EXPECT_EQ(Zubble()->mHits[0].mDamage, 2);
    EXPECT_NEAR(Zubble()->mHits[0].mImpulse.x, 3.0f, 1e-5f) << "away from the centre";
    EXPECT_NEAR(Zubble()->mHits[0].mImpulse.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Volume("Round")->GetInteractCooldown(), 0.25f);
    // The cooldown of 0.25 s is 16 frames of 1/64 s: 15 frames stay inside it, and two more pass
    // its end.
    Frames(15);
    EXPECT_EQ(Zubble()->mHits.size(), 1u) << "within the cooldown";
    Frames(2);
    EXPECT_EQ(Zubble()->mHits.size(), 2u) << "hurt again once it ran out";

    // A zubble that takes no hits now (giant, hidden, hit-locked) is left alone
    // and starts no cooldown.
    sAccepts = false;
    // Half a second is twice the cooldown, so the one from the second hit runs out, and a refused
    // hit would show if it started another.
    Frames(32);
    EXPECT_EQ(Zubble()->mHits.size(), 2u);
    EXPECT_LE(Volume("Round")->GetInteractCooldown(), 0.0f);
    sAccepts = true;
    Frames(1);
    EXPECT_EQ(Zubble()->mHits.size(), 3u) << "at once when it takes hits again";
}

TEST_F(OZDamageActorTest, TheRectangleHurtsAndTheShapelessVolumeNever)
{
    ASSERT_NE(Play(), nullptr);
    Zubble()->mHits.clear();
    // The centre of the shapeless volume, held there for 32 frames, so a missing hit can't be due
    // to position or cooldown.
    PlaceZubble(OZVector2(18.0f, 4.0f));
    Frames(32);
    EXPECT_TRUE(Zubble()->mHits.empty()) << "CollisionShape 2 never hurts";
    // The box reaches from x = 10 to 14, so this point is inside it, 1.5 right of the centre. The
    // box sets neither damage nor impulse.
    PlaceZubble(OZVector2(13.5f, 4.0f));
    Frames(1);
    ASSERT_EQ(Zubble()->mHits.size(), 1u);
    EXPECT_EQ(Zubble()->mHits[0].mDamage, 1) << "the default damage";
    EXPECT_NEAR(Zubble()->mHits[0].mImpulse.x, 2.0f, 1e-5f) << "the default impulse";
}

TEST_F(OZDamageActorTest, WithoutTheHitHookAGiantZubblePassesUnharmed)
{
    // Cleared after the constructor has set it, so that the built-in check decides.
    OZZubbleHooks::sCanTakeHit = nullptr;
    ASSERT_NE(Play(), nullptr);
    Zubble()->mHits.clear();
    // The power-up comes before the move onto the volume, since the first frame there could
    // already hurt. Its 10 s far outlast the 8 frames.
    Zubble()->SetPowerUpTime(OZZubbleActor::Giant, 10.0f);
    PlaceZubble(OZVector2(6.5f, 4.0f));
    Frames(8);
    EXPECT_TRUE(Zubble()->mHits.empty());
    EXPECT_FALSE(OZZubbleHooks::CanTakeHit(nullptr));
}

} // namespace
