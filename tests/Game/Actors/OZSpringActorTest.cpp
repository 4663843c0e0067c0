/*
 * Tests springs, which catch a zubble on their centre and throw it so that it reaches their first
 * child after the travel time. Play() builds a scene of four springs that differ in children,
 * TravelTime and TouchDelay. One test lets the zubble touch a spring in play; the others call
 * CanInteract() and OnInteract() directly or read the spring's parts. The statics sRetouchLocks,
 * sRail and sBlocked link the tests with the test zubble: the first collects the touch delays, the
 * other two set conditions under which a spring refuses it.
 */
#include "Code/Core/OZArea.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZSpringActor.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "tests/Game/Actors/OZGadgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// Springs in a level scene played on the real engine with a real Box2D world
// and the test zubble, which touches them by itself once placed over them.

namespace {

class OZSpringActorTest : public oztest::GadgetTestEnv {
protected:
    OZLevelScene* Play()
    {
        Start();
        // Child positions are relative: Target at (4, 2) under a spring at (4, 3) stands at (8, 5)
        // in the world. Lonely and Quick have no child to throw at. Slow's delay is negative and
        // Spring's is absent, the two ways of asking for the travel time.
        WriteScene("Springs",
                   "\"Children\": ["
                   "{ \"Key\": \"Spring\", \"Class\": \"OZSpringActor\", \"Position\": [4, 3], \"Size\": [1, 1],"
                   "  \"TravelTime\": 0.5, \"Children\": ["
                   "  { \"Key\": \"Target\", \"Class\": \"OZActor\", \"Position\": [4, 2] } ] },"
                   "{ \"Key\": \"Lonely\", \"Class\": \"OZSpringActor\", \"Position\": [16, 3], \"Size\": [1, 1] },"
                   "{ \"Key\": \"Slow\", \"Class\": \"OZSpringActor\", \"Position\": [12, 8], \"Size\": [2, 1],"
                   "  \"TravelTime\": 1.5, \"TouchDelay\": -1, \"Children\": ["
                   "  { \"Key\": \"Far\", \"Class\": \"OZActor\", \"Position\": [-6, 0] } ] },"
                   "{ \"Key\": \"Quick\", \"Class\": \"OZSpringActor\", \"Position\": [20, 8],"
                   "  \"TravelTime\": 1.5, \"TouchDelay\": 0.25 } ]");
        OZLevelScene* scene = PlayScene("Springs");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZSpringActor* Spring(const char* path) const { return Find<OZSpringActor>(path); }
};

TEST_F(OZSpringActorTest, TheThrowReachesTheFirstChildAfterTheTravelTimeAndCountsForThePlayer)
{
    ASSERT_NE(Play(), nullptr);
    OZSpringActor* spring = Spring("Spring");
    ASSERT_NE(spring, nullptr);
    oztest::TestZubble* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    OZPhysicsObject* body = zubble->GetPhysicsObject();
    ASSERT_NE(body, nullptr);
    // The expected flight depends on gravity, so the zubble must feel it in full.
    body->SetGravityScale(1.0f);
    const float g = body->GetWorld()->GetGravity().y;

    // Slightly off the spring's centre, still on its pad: it is caught there.
    PlaceZubble(OZVector2(4.125f, 3.125f), OZVector2(1.0f, -2.0f));
    // The zubble comes in moving at (1, -2); the throw must replace that velocity, not add to it.
    Frames(1);
    ASSERT_EQ(sRetouchLocks.size(), 1u) << "one throw";
    EXPECT_EQ(sRetouchLocks[0], 0.5f) << "the touch delay defaults to the travel time";
    const OZVector2 v = body->GetLinearVelocity();
    // Measured from the spring's centre: 4 / 0.5 = 8. From the zubble's own start at x 4.125 it
    // would be 3.875 / 0.5 = 7.75 and fail.
    EXPECT_NEAR(v.x, 4.0f / 0.5f, 1e-3f);
    // Solves d = v t + g t t / 2 for v. With d = 2, t = 0.5 and, say, g = -10 that is 4 + 2.5 =
    // 6.5.
    EXPECT_NEAR(v.y, 2.0f / 0.5f - g * 0.5f * 0.5f, 0.3f) << "up to one frame of gravity";
    // The margin is two frames of 1/64 s, as the cooldown may have begun to run down.
    EXPECT_NEAR(spring->GetInteractCooldown(), OZSpringActor::kCooldown, 1.0f / 32.0f);
    OZLevelPlayerData* data = gpLevelMode->GetPlayerData(0);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->mSpringsUsed.Contains(spring));
    EXPECT_EQ(data->mSpringsUsed.Size(), 1u);

    // Half a second of flight (32 frames of 1/64 s) lands near the target, up
    // to the fixed physics steps of 1/40 s.
    Frames(32);
    const OZVector2 target(8.0f, 5.0f);
    EXPECT_NEAR(zubble->GetWorldPosition().x, target.x, 0.3f);
    EXPECT_NEAR(zubble->GetWorldPosition().y, target.y, 0.3f);
    EXPECT_EQ(sRetouchLocks.size(), 1u) << "the cooldown kept the spring from catching it again";
    EXPECT_EQ(data->mSpringsUsed.Size(), 1u);
}

TEST_F(OZSpringActorTest, ASpringWithoutChildrenHoldsTheZubbleAndThrowsNothing)
{
    ASSERT_NE(Play(), nullptr);
    OZSpringActor* lonely = Spring("Lonely");
    ASSERT_NE(lonely, nullptr);
    oztest::TestZubble* zubble = Zubble();
    PlaceZubble(OZVector2(16.125f, 3.0f));
    ASSERT_TRUE(lonely->CanInteract(zubble));
    // Called directly with no frame in between, so the one lock recorded below comes from this
    // call.
    lonely->OnInteract(zubble);
    EXPECT_EQ(zubble->GetWorldPosition(), OZVector2(16.0f, 3.0f));
    // Actor and body are checked apart: both must be moved to the centre, or the two would
    // disagree about where the zubble is.
    EXPECT_EQ(zubble->GetPhysicsObject()->GetPosition(), OZVector2(16.0f, 3.0f));
    EXPECT_EQ(zubble->GetPhysicsObject()->GetLinearVelocity(), OZVector2()) << "no throw";
    EXPECT_FALSE(gpLevelMode->GetPlayerData(0)->mSpringsUsed.Contains(lonely)) << "only throws count";
    ASSERT_EQ(sRetouchLocks.size(), 1u);
    // Lonely sets neither TravelTime nor TouchDelay, so both defaults apply, even without a throw.
    EXPECT_EQ(sRetouchLocks[0], 1.0f) << "the schema's travel time of 1 s";
    EXPECT_FALSE(lonely->CanInteract(zubble)) << "cooling down";
}

TEST_F(OZSpringActorTest, TheTouchDelayIsTheTravelTimeWhenNegative)
{
    ASSERT_NE(Play(), nullptr);
    // Slow's -1 gives way to its travel time of 1.5; Quick's 0.25 stands although its travel time
    // is 1.5 as well; Spring leaves the delay out and gets 0.5.
    const struct {
        const char* mPath;
        float mDelay;
    } cases[] = {{"Slow", 1.5f}, {"Quick", 0.25f}, {"Spring", 0.5f}};
    for (const auto& c : cases) {
        OZSpringActor* spring = Spring(c.mPath);
        ASSERT_NE(spring, nullptr) << c.mPath;
        EXPECT_EQ(spring->GetTouchDelay(), c.mDelay) << c.mPath;
        // Cleared on each pass so that entry 0 belongs to the spring under test.
        sRetouchLocks.clear();
        spring->SetInteractCooldown(0.0f);
        spring->OnInteract(Zubble());
        ASSERT_EQ(sRetouchLocks.size(), 1u) << c.mPath;
        EXPECT_EQ(sRetouchLocks[0], c.mDelay) << c.mPath;
    }
}

TEST_F(OZSpringActorTest, GiantRidingAndBlockedZubblesAreRefused)
{
    ASSERT_NE(Play(), nullptr);
    OZSpringActor* spring = Spring("Spring");
    oztest::TestZubble* zubble = Zubble();
    // Another spring serves as the rail; further down it also plays the user that is no zubble.
    OZActor* rail = Spring("Lonely");
    // After the free case each row sets a single condition, so a refusal can be put down to it.
    // Each pass assigns all three values, so no row inherits from the one before.
    const struct {
        const char* mCase;
        float mGiant;
        OZActor* mRail;
        bool mBlocked;
        bool mExpected;
    } cases[] = {
        {"free", 0.0f, nullptr, false, true},
        {"giant", 2.0f, nullptr, false, false},
        {"riding a rail", 0.0f, rail, false, false},
        {"blocked", 0.0f, nullptr, true, false},
    };
    for (const auto& c : cases) {
        zubble->SetPowerUpTime(OZZubbleActor::Giant, c.mGiant);
        sRail = c.mRail;
        sBlocked = c.mBlocked;
        EXPECT_EQ(spring->CanInteract(zubble), c.mExpected) << c.mCase;
    }
    // These are statics and would carry over into the checks below and into later tests.
    sRail = nullptr;
    sBlocked = false;
    zubble->SetPowerUpTime(OZZubbleActor::Giant, 0.0f);
    EXPECT_FALSE(spring->CanInteract(rail)) << "only the zubble uses springs";
    // OnInteract() must check the type itself: the call goes ahead despite the refusal, and a
    // caught rail would have moved to (4, 3).
    spring->OnInteract(rail);
    EXPECT_EQ(rail->GetWorldPosition(), OZVector2(16.0f, 3.0f)) << "an actor that is no zubble is left alone";
}

TEST_F(OZSpringActorTest, TheSpringIsAnAnimatedMeshOnABaseSprite)
{
    ASSERT_NE(Play(), nullptr);
    OZSpringActor* spring = Spring("Slow");
    ASSERT_NE(spring, nullptr);
    const OZDisplayInfo* display = spring->GetDisplayInfo();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->mType, OZDisplayInfo::AnimMesh);
    EXPECT_EQ(display->mName, "Spring");
    EXPECT_EQ(display->mTexName, "Spring");
    EXPECT_EQ(display->mAnimPath, "Spring/");
    OZSpriteActor* base = spring->GetBase();
    ASSERT_NE(base, nullptr);
    ASSERT_NE(spring->GetChildren().Size(), 0u);
    // Slow also has the child Far; with the base last, Far remains the first child and thus the
    // target.
    EXPECT_EQ(spring->GetChildren()[spring->GetChildren().Size() - 1], base) << "after the other children";
    EXPECT_EQ(base->GetSize(), OZVector2(2.0f, 1.0f));
    ASSERT_NE(base->GetBounds(), nullptr);
    const auto* area = dynamic_cast<const OZCircleArea*>(spring->GetArea());
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->GetRadius(), 0.6f) << "width 2 x 0.3";
}

} // namespace
