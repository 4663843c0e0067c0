// The enemy actor in a real level scene: its areas and facing, its sight of
// the zubble, the start of an attack, head hits, body contacts and deaths.

#include "Code/Scene/OZFixtureDef.h"
#include "Game/Actors/OZBombActor.h"
#include "Game/Characters/OZBoneActor.h"

#include <algorithm>
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZPhysicsObjectDef.h"

#include <cmath>
#include <iterator>
#include "tests/Game/Characters/OZEnemyTestSupport.h"

namespace {

using oztest::TestZubble;

// The expected areas in the first test are written as multiples of these two, so 1.75 * kW is
// about 2.703 and 0.8 * kH about 1.746. Changing either one moves the expected values of every
// row.
constexpr float kW = 1.54471f;
constexpr float kH = 2.18306f;

// Adds nothing to the shared environment; it only gives these tests a suite name of their own.
class OZEnemyActorTest : public oztest::EnemyTestEnv {};

TEST_F(OZEnemyActorTest, TheAttackTypeAndFacingGiveTheAreasAndBehaviourKeys)
{
    // Each row is built into its own enemy, and the expected offsets are relative to that enemy.
    // Facing Left negates the x offsets, and a facing of None gives the same offsets as Left. Gun
    // and Laser push the sight area out by a further 0.4, so Gun facing Left expects -(2.703 +
    // 0.4), about -3.103.
    const struct {
        const char* mMembers;
        float mSightX, mSightY, mSightW, mSightH;
        // The x offset of the overlap area: 0.55 * kW, about 0.85, on the facing side for Club,
        // Torch and None, and zero for the Bomb, Gun and Laser rows.
        float mSecondX;
        const char* mAttackKey;
    } cases[] = {
        {"\"AttackType\": \"Club\", \"Facing\": \"Right\"", 1.75f * kW, 0.4f * kH, 3.55f * kW, 0.8f * kH, 0.55f * kW,
         "Alert"},
        {"\"AttackType\": \"Club\", \"Facing\": \"Left\"", -1.75f * kW, 0.4f * kH, 3.55f * kW, 0.8f * kH, -0.55f * kW,
         "Alert"},
        {"\"AttackType\": \"Torch\", \"Facing\": \"None\"", -1.75f * kW, 0.4f * kH, 3.55f * kW, 0.8f * kH, -0.55f * kW,
         "Alert"},
        {"\"AttackType\": \"Bomb\", \"Facing\": \"Right\"", 1.75f * kW, 0.75f * kH, 3.55f * kW, 1.5f * kH, 0.0f,
         "Bomber"},
        {"\"AttackType\": \"Gun\", \"Facing\": \"Left\"", -(1.75f * kW + 0.4f), 0.75f * kH, 3.55f * kW, 1.5f * kH, 0.0f,
         "Shooter"},
        {"\"AttackType\": \"Laser\", \"Facing\": \"Right\"", 1.75f * kW + 0.4f, 0.75f * kH, 3.55f * kW, 1.5f * kH, 0.0f,
         "Laser"},
        {"\"AttackType\": \"None\", \"Facing\": \"Right\"", 1.75f * kW, 0.4f * kH, 3.55f * kW, 0.8f * kH, 0.55f * kW,
         "Invalid"},
    };
    std::string children;
    // Row i becomes the enemy with key E plus i at x = 2 + 3 * i, so the seven rows stand at 2, 5
    // and so on up to 20. The comma goes in front of each entry but the first, which keeps the
    // list well formed.
    for (size_t i = 0; i < std::size(cases); ++i) {
        children += (i == 0 ? "" : ",") + EnemyInfo("\"Key\": \"E" + std::to_string(i) + "\", \"Position\": [" +
                                                    std::to_string(2 + 3 * i) + ", 1], " + cases[i].mMembers);
    }
    ASSERT_NE(Play(children), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.mMembers);
        OZEnemyActor* enemy = Enemy(("E" + std::to_string(i)).c_str());
        ASSERT_NE(enemy, nullptr);
        EXPECT_NEAR(enemy->GetAreaOffset().x, c.mSightX, 1e-4f);
        EXPECT_NEAR(enemy->GetAreaOffset().y, c.mSightY, 1e-4f);
        const OZRectArea* sight = dynamic_cast<const OZRectArea*>(enemy->GetArea());
        ASSERT_NE(sight, nullptr);
        EXPECT_NEAR(sight->GetRect().width, c.mSightW, 1e-4f);
        EXPECT_NEAR(sight->GetRect().height, c.mSightH, 1e-4f);
        // The rectangle's x is its edge, so half the width is added to reach the centre. For E0
        // that centre is 2 + 2.703, about 4.703.
        EXPECT_NEAR(sight->GetRect().x + sight->GetRect().width * 0.5f, 2.0f + 3.0f * i + c.mSightX, 1e-3f)
            << "the sight area is placed at the world position plus its offset";
        EXPECT_NEAR(enemy->GetOverlapAreaOffset().x, c.mSecondX, 1e-4f);
        EXPECT_EQ(enemy->GetAttackBhvKey(), OZHashKey(c.mAttackKey));
        EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Patrol())) << "enemies patrol by default";
    }
    // E0 was built facing Right, so the first call repeats its facing and the second one really
    // turns it. The offset is read beforehand so that the turn can be checked as an exact mirror
    // image.
    OZEnemyActor* right = Enemy("E0");
    const float before = right->GetAreaOffset().x;
    right->SetFacing(OZEnemyActor::Right, false);
    EXPECT_FLOAT_EQ(right->GetAreaOffset().x, before) << "the same facing without force changes nothing";
    right->SetFacing(OZEnemyActor::Left, false);
    EXPECT_FLOAT_EQ(right->GetAreaOffset().x, -before);
    EXPECT_FLOAT_EQ(right->GetReachOffset().x, 0.0f) << "the reach is centred";
}

TEST_F(OZEnemyActorTest, TheHeadBodyAndClothingRideOnTheSkeleton)
{
    // Four names go in and three items come out. The unknown name leaves no gap, so the helmet is
    // item 0, the paint item 1 and the bat item 2, and the indices below rely on that packing.
    ASSERT_NE(Play(EnemyInfo("\"Hitpoints\": 3, \"Clothing\": [\"EnemyHelmet\", \"Missing\", \"EnemyPaint\", "
                             "\"EnemyBat\"]")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->GetHead(), nullptr);
    EXPECT_EQ(enemy->GetHead()->GetHitPoints(), 3) << "the head holds the enemy's hit points";
    EXPECT_EQ(enemy->GetHead()->GetBreakDelegate(), enemy);
    ASSERT_NE(enemy->GetBody(), nullptr);
    EXPECT_NEAR(enemy->GetHeadOffset().y, 1.8f, 0.05f) << "the head sits on the head node";
    ASSERT_EQ(enemy->GetClothing().Size(), 3u) << "a clothing name without an info is left out";
    EXPECT_TRUE(mLog.Contains("Missing")) << "and named once in the log";
    EXPECT_EQ(enemy->GetClothing()[1]->GetClothingType(), OZClothingActor::TextureUpdate);
    EXPECT_EQ(enemy->GetClothing()[1]->GetScene(), nullptr) << "a texture item never enters the scene";
    OZClothingActor* helmet = enemy->GetClothing()[0];
    ASSERT_NE(helmet->GetPiece(), nullptr);
    // Two states are accepted: the piece has no physics object at all, or it has one that belongs
    // to no world. The null test must come first, because the second half dereferences the object.
    EXPECT_EQ(helmet->GetPiece()->GetPhysicsObject() == nullptr ||
                  helmet->GetPiece()->GetPhysicsObject()->GetWorld() == nullptr,
              true)
        << "the worn piece has no body in the world";
    EXPECT_EQ(enemy->GetAlertBehavior()->GetWeapon(), enemy->GetClothing()[2]) << "the item on node 23 is the weapon";
    EXPECT_EQ(enemy->GetAlertBehavior()->mSwingDamage, 1) << "the weapon piece's Damage";
}

TEST_F(OZEnemyActorTest, TheEnemySeesAZubbleInFrontWithinRangeOnAClearRay)
{
    // Stationary matters here: such an enemy rests in Idle where the default is Patrol, so it
    // stays at x = 6 and the distances in the cases hold.
    ASSERT_NE(Play(EnemyInfo("\"Facing\": \"Right\", \"EnemyType\": \"Stationary\"") + "," +
                       Wall("Wall", 10.0f, 2.5f, 0.5f, 4.0f),
                   {"Wall"}),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    // The points are level with a sight point near (6, 2.8). Ahead is 2.5 away and behind is 3
    // away, so only the facing separates them. The point at -3 is 9 away and out of range. The one
    // at 11.5 is only 5.5 away, so it is the wall at 10 that blocks it. The hidden case reuses the
    // ahead point, so only the flag differs.
    const struct {
        const char* mWhat;
        OZVector2 mPoint;
        bool mHidden;
        bool mSeen;
        bool mSeenIgnoringFacing;
    } cases[] = {
        {"ahead", OZVector2(8.5f, 2.8f), false, true, true},
        {"behind", OZVector2(3.0f, 2.8f), false, false, true},
        {"beyond 8", OZVector2(-3.0f, 2.8f), false, false, false},
        {"behind the wall", OZVector2(11.5f, 2.8f), false, false, false},
        {"hidden", OZVector2(8.5f, 2.8f), true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        PlaceZubble(c.mPoint);
        Zubble()->SetHidden(c.mHidden);
        Frames(1);
        EXPECT_EQ(enemy->CanSeeZubble(0, false), c.mSeen);
        EXPECT_EQ(enemy->CanSeeZubble(0, true), c.mSeenIgnoringFacing);
    }
    // The last case left the zubble hidden, so this is undone before the angle is measured.
    Zubble()->SetHidden(false);
    PlaceZubble(OZVector2(8.5f, 4.0f));
    Frames(1);
    // The rise is 1.2 over a run of 2.5, which is about 25.6 degrees, so the expected angle is
    // about -25.6. The factor turns radians into degrees, and the tolerance is 2 degrees.
    EXPECT_NEAR(enemy->GetAngleToZubble(0), -std::atan2(4.0f - 2.8f, 8.5f - 6.0f) * 57.295776f, 2.0f)
        << "the angle grows clockwise from +x";
}

// Facing Right, the time is 0.5 - angle / range; facing Left, it is (angle - 110) / range with the
// angle first brought into 0 to 360. Both are clamped to 0 to 1. Right at 9 over 180 gives 0.5 -
// 0.05 = 0.45, and Left at -160 becomes 200, so 90 / 180 = 0.5.
TEST_F(OZEnemyActorTest, TurnLayersRunDownFromHalfTheRangeFacingRightAndUpFrom110FacingLeft)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"AttackType\": \"None\"")), nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    // The head turns over 140 degrees, the shooter's and laser's aim over 180.
    const struct {
        // The rows beyond the ends check the clamp. Right at -120 would give 1.17 and is held at
        // 1, and Right at 120 would give -0.17 and is held at 0. Left at -10 wraps to 350, which
        // would give 1.33 and is held at 1.
        int mFacing;
        float mAngle;
        float mRange;
        float mTime;
    } cases[] = {
        {OZEnemyActor::Right, 0.0f, 180.0f, 0.5f},    {OZEnemyActor::Right, 9.0f, 180.0f, 0.45f},
        {OZEnemyActor::Right, -45.0f, 180.0f, 0.75f}, {OZEnemyActor::Right, -90.0f, 180.0f, 1.0f},
        {OZEnemyActor::Right, -120.0f, 180.0f, 1.0f}, {OZEnemyActor::Right, 120.0f, 180.0f, 0.0f},
        {OZEnemyActor::Right, 35.0f, 140.0f, 0.25f},  {OZEnemyActor::Left, 110.0f, 180.0f, 0.0f},
        {OZEnemyActor::Left, 200.0f, 180.0f, 0.5f},   {OZEnemyActor::Left, -160.0f, 180.0f, 0.5f},
        {OZEnemyActor::Left, 290.0f, 180.0f, 1.0f},   {OZEnemyActor::Left, -10.0f, 180.0f, 1.0f},
        {OZEnemyActor::Left, 90.0f, 180.0f, 0.0f},    {OZEnemyActor::Left, 145.0f, 140.0f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.mFacing << ", " << c.mAngle << " over " << c.mRange);
        // The facing is forced because neighbouring rows share one, and an unforced call with the
        // same facing does nothing.
        enemy->SetFacing(c.mFacing, true);
        EXPECT_NEAR(enemy->GetTurnLayerTime(c.mAngle, c.mRange), c.mTime, 1e-5f);
    }
}

// The enemy stands at x = 6 facing Right, so its sight area runs from about 5.96 to 11.44. The
// zubble is tried first at 3.5, outside and behind, and then at 8.5, well inside.
TEST_F(OZEnemyActorTest, AZubbleInTheSightAreaThatIsSeenStartsTheAttack)
{
    ASSERT_NE(Play(EnemyInfo("\"Facing\": \"Right\", \"AttackType\": \"Club\", \"EnemyType\": \"Stationary\"") + "," +
                   EnemyInfo("\"Key\": \"Calm\", \"Position\": [16, 1], \"AttackType\": \"None\"")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    OZEnemyActor* calm = Enemy("Calm");
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(calm, nullptr);
    PlaceZubble(OZVector2(3.5f, 1.2f));
    Frames(2);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Idle())) << "a zubble behind the enemy is not noticed";
    EXPECT_FALSE(enemy->CanInteract(Zubble()));

    PlaceZubble(OZVector2(8.5f, 1.2f));
    // This must be asked before the next frame runs: that frame starts the attack, and from then
    // on the same question is answered with false.
    ASSERT_TRUE(enemy->CanInteract(Zubble()));
    Frames(1);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Alert())) << "the zubble's area contact starts the attack";
    EXPECT_FALSE(enemy->CanInteract(Zubble())) << "no second start while attacking";
    Frames(1);
    // The log is read one frame after the attack has started. A single entry also shows that the
    // detection is reported once and not again on each frame of contact.
    ASSERT_EQ(mpLog->mEntries.size(), 1u);
    EXPECT_EQ(mpLog->mEntries[0].first, "ZubbleDetected");
    EXPECT_EQ(mpLog->mEntries[0].second, Zubble());

    PlaceZubble(OZVector2(14.0f, 1.2f));
    Frames(1);
    EXPECT_FALSE(calm->CanInteract(Zubble())) << "an enemy without an attack never attacks";
}

// The two enemies differ in hit points, 3 against 100, and take the same ordinary head hits. The
// first is stunned within the hit call itself, while the loss of its clothing has to wait for the
// next update.
TEST_F(OZEnemyActorTest, HeadHitsStunBelowAHundredHitPointsAndEnrageFromAHundred)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"Hitpoints\": 3, \"Clothing\": [\"EnemyHelmet\", "
                             "\"EnemyBat\"]") +
                   "," +
                   EnemyInfo("\"Key\": \"Tough\", \"Position\": [14, 1], \"Hitpoints\": 100, \"EnemyType\": "
                             "\"Stationary\", \"Facing\": \"Left\"")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    OZEnemyActor* tough = Enemy("Tough");
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(tough, nullptr);
    PlaceZubble(OZVector2(7.0f, 3.5f));
    Frames(1);

    OZClothingActor* helmet = enemy->GetClothing()[0];
    // A false result means that the head did not break. The third argument is false in these
    // calls; passing true breaks the head outright, which the shatter test uses.
    EXPECT_FALSE(enemy->GetHead()->ApplyHit(false, Zubble(), false, 0.0f)) << "the first hit leaves the head whole";
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Stunned()));
    Frames(1);
    EXPECT_TRUE(helmet->IsKnockedOff()) << "a head hit knocks one item off on the next update";
    EXPECT_NE(enemy->GetClothing()[1], nullptr) << "never the weapon";

    // A quarter of a second is 16 frames at 64 frames a second. The frame count further down
    // includes them, so changing this wait means changing that count too.
    Seconds(0.25f);
    EXPECT_FALSE(enemy->GetHead()->ApplyHit(false, Zubble(), false, 0.0f));
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Stunned())) << "a hit while stunned changes nothing";
    Frames(1);
    EXPECT_TRUE(enemy->GetStunnedBehavior()->IsLocked());
    // 4 s from the first hit: 1 + 16 + 1 frames have run.
    Frames(4 * 64 - 19);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Stunned())) << "still stunned a frame before 4 s";
    Frames(1);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Idle())) << "back to the default after 4 s";

    // The zubble is moved to the left of the tough enemy, which stands at x = 14 and faces Left,
    // so it is in front when the hits land.
    PlaceZubble(OZVector2(12.5f, 3.5f));
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(tough->GetHead()->ApplyHit(false, Zubble(), false, 0.0f));
        EXPECT_EQ(tough->GetHead()->GetHitPoints(), 100) << "hits never wear a tough head down";
        Seconds(0.25f);
    }
    EXPECT_TRUE(tough->IsInBehavior(OZEnemyBhvName::Alert())) << "an enraged enemy attacks";
}

// The speed limit is exclusive: 5 only gets the zubble struck back, while 6 kills. The contact
// handler returns false when the contact stays an ordinary one and true when the bodies should
// pass through each other.
TEST_F(OZEnemyActorTest, TheBodyStrikesBackOnceWithinItsCooldownAndFastSlamsKillWeakEnemies)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"Hitpoints\": 1, \"AttackType\": \"None\"")), nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    TestZubble* zubble = Zubble();
    PlaceZubble(OZVector2(7.0f, 1.5f));
    Frames(1);
    OZPhysicsObject* body = zubble->GetPhysicsObject();
    ASSERT_NE(body, nullptr);

    // The zubble is at x = 7 and the enemy at x = 6, so a negative x speed carries it towards the
    // enemy.
    body->SetLinearVelocity(OZVector2(-5.0f, 0.0f));
    EXPECT_FALSE(enemy->OnBodyContact(zubble)) << "at exactly 5 the zubble is struck back";
    EXPECT_FLOAT_EQ(enemy->GetStrikeCooldown(), 0.2f);
    EXPECT_FALSE(enemy->OnBodyContact(zubble)) << "within 0.2 s an ordinary contact";
    EXPECT_FALSE(enemy->IsDead());
    EXPECT_TRUE(zubble->mHits.empty()) << "the strike does no damage";

    // 0.25 s outlasts the 0.2 s cooldown. Position and speed are set anew afterwards, since the
    // strike and the frames in between can have changed both.
    Seconds(0.25f);
    PlaceZubble(OZVector2(7.0f, 1.5f));
    body->SetLinearVelocity(OZVector2(-6.0f, 0.0f));
    EXPECT_TRUE(enemy->OnBodyContact(zubble)) << "a fast slam kills an enemy of one hit point";
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_TRUE(enemy->OnBodyContact(zubble)) << "contacts pass through a dead enemy";
    Frames(3);
    // One entry means that no head shot was reported beside the destruction. From here the enemy
    // has to be looked up by key again, because the old pointer refers to an actor that is gone.
    ASSERT_EQ(mpLog->mEntries.size(), 1u);
    EXPECT_EQ(mpLog->mEntries[0].first, "EnemyDestroyed") << "no head shot: the head pops off";
    EXPECT_EQ(mpLog->mEntries[0].second, zubble);
    EXPECT_EQ(Enemy(), nullptr) << "the broken enemy is gone";
}

// The zubble is at x = 5, behind an enemy at x = 6 that faces Right, and flies at it with speed 6.
// That would kill an enemy of one hit point, so the hit lock is the only thing that prevents it.
TEST_F(OZEnemyActorTest, AHitLockedZubbleIsNotStruckBackOnlyTurnedTowards)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"Hitpoints\": 1, \"AttackType\": \"None\", "
                             "\"Facing\": \"Right\"")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    TestZubble* zubble = Zubble();
    PlaceZubble(OZVector2(5.0f, 1.5f));
    Frames(1);
    OZPhysicsObject* body = zubble->GetPhysicsObject();
    ASSERT_NE(body, nullptr);

    // A real hit (of no damage) starts the zubble's hit lock.
    zubble->OZZubbleActor::TakeHit(OZVector2(), 0);
    Frames(1);
    // These two are preconditions. Without a running lock the checks below would be testing an
    // ordinary slam, so the test stops here.
    ASSERT_GT(zubble->GetHitLock(), 0.0f);
    ASSERT_FALSE(zubble->CanBeHurt());
    PlaceZubble(OZVector2(5.0f, 1.5f));
    body->SetLinearVelocity(OZVector2(6.0f, 0.0f));
    EXPECT_FALSE(enemy->OnBodyContact(zubble)) << "an ordinary contact";
    EXPECT_FALSE(enemy->IsDead()) << "a hit-locked zubble's fast slam does not kill";
    EXPECT_EQ(enemy->GetStrikeCooldown(), 0.0f) << "nor is it struck back";
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 6.0f) << "its flight is left alone";
    EXPECT_EQ(enemy->GetWantedFacing(), OZEnemyActor::Left) << "the enemy turns towards the zubble behind it";

    // Once the lock has run out the same contact is a slam again.
    Seconds(0.5f);
    ASSERT_TRUE(zubble->CanBeHurt());
    // Position and speed are the same as in the locked contact, so the different outcome can only
    // come from the lock having run out.
    PlaceZubble(OZVector2(5.0f, 1.5f));
    body->SetLinearVelocity(OZVector2(6.0f, 0.0f));
    EXPECT_TRUE(enemy->OnBodyContact(zubble));
    EXPECT_TRUE(enemy->IsDead());
}

// The enemy has 100 hit points, a head that ordinary hits do not wear down, and the zubble is
// given no speed. The break therefore comes from the giant power-up alone.
TEST_F(OZEnemyActorTest, AGiantZubbleBreaksTheHeadAndTheDeathIsAHeadShot)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"Hitpoints\": 100, \"Clothing\": [\"EnemyHelmet\", "
                             "\"EnemyCrown\"]")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    TestZubble* zubble = Zubble();
    PlaceZubble(OZVector2(7.0f, 1.5f));
    // Five seconds is far longer than the few frames the test runs, so the power-up cannot lapse
    // before the contact.
    zubble->SetPowerUpTime(OZZubbleActor::Giant, 5.0f);
    Frames(1);
    // The clothing is fetched while the enemy still exists, because its list goes with it. The
    // helmet can still be used after the death since it has been moved to the scene's root actor.
    OZClothingActor* helmet = enemy->GetClothing()[0];
    OZClothingActor* crown = enemy->GetClothing()[1];
    EXPECT_TRUE(enemy->OnBodyContact(zubble));
    EXPECT_TRUE(enemy->GetHead()->IsBreaking());
    Frames(3);
    // The order counts here: the head shot is reported before the destruction, and both name the
    // zubble.
    ASSERT_EQ(mpLog->mEntries.size(), 2u);
    EXPECT_EQ(mpLog->mEntries[0].first, "HeadShotKill");
    EXPECT_EQ(mpLog->mEntries[0].second, zubble);
    EXPECT_EQ(mpLog->mEntries[1].first, "EnemyDestroyed");
    EXPECT_EQ(mpLog->mEntries[1].second, zubble);
    EXPECT_EQ(Enemy(), nullptr);
    (void)crown;
    EXPECT_EQ(gpLevelMode->GetScene()->FindActorByPath("Enemy"), nullptr);
    EXPECT_TRUE(helmet->IsKnockedOff()) << "the helmet drops";
    EXPECT_EQ(helmet->GetParent(), gpLevelMode->GetScene()->GetRootActor());
    ASSERT_NE(helmet->GetPiece()->GetPhysicsObject(), nullptr);
    EXPECT_NE(helmet->GetPiece()->GetPhysicsObject()->GetWorld(), nullptr) << "a loose body in the world";
}

TEST_F(OZEnemyActorTest, TheSpawnerChildrenFireTheWeaponDropAtTheBrokenHeadAndAtTheHeadShot)
{
    // The enemy tells its two spawner children apart by the IsWeapon member. The plain one is the
    // drop, with a count of 2, and the other one is the weapon, with a count of -1.
    const std::string spawners =
        "\"Children\": [ { \"Key\": \"Drop\", \"Class\": \"OZSpawnerActor\", \"SpawnKeys\": [\"Marker\"], "
        "\"SpawnCounts\": [2] }, { \"Key\": \"Weapon\", \"Class\": \"OZSpawnerActor\", \"IsWeapon\": true, "
        "\"SpawnKeys\": [\"Marker\"], \"SpawnCounts\": [-1] } ]";
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"Hitpoints\": 1, \"AttackType\": \"None\", " + spawners)),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->GetDropSpawner(), nullptr);
    ASSERT_NE(enemy->GetWeaponSpawner(), nullptr);
    ASSERT_NE(enemy->GetDropSpawner(), enemy->GetWeaponSpawner());
    OZActorInfo* marker = gpActorMgr->FindInfo("Marker");
    ASSERT_NE(marker, nullptr);
    // Collects the live markers directly under the scene's root actor, recognised by sharing the
    // same info object. Actors already marked as destroyed can still be in the list, so they are
    // skipped.
    const auto markers = [&] {
        std::vector<OZActor*> found;
        for (OZActor* child : gpLevelMode->GetScene()->GetRootActor()->GetChildren()) {
            if (child->GetInfo() == marker && !child->IsDestroyed()) {
                found.push_back(child);
            }
        }
        return found;
    };

    // The weapon fires one actor at the point, however often it is asked.
    for (int shot = 1; shot <= 2; ++shot) {
        enemy->SpawnFromWeapon(OZAngle(30.0f, OZAngle::Degrees), OZVector2(4.0f, 2.0f));
        // The new marker is read with back(), which relies on the root actor listing its children
        // in the order they were added.
        ASSERT_EQ(markers().size(), static_cast<size_t>(shot));
        EXPECT_NEAR(markers().back()->GetWorldPosition().x, 4.0f, 1e-4f);
        EXPECT_NEAR(markers().back()->GetWorldPosition().y, 2.0f, 1e-4f);
    }

    // A fast slam kills the weak enemy; its head pops off as a bone that
    // carries the drop; a head shot on that bone releases the drop.
    TestZubble* zubble = Zubble();
    PlaceZubble(OZVector2(7.0f, 1.5f));
    Frames(1);
    zubble->GetPhysicsObject()->SetLinearVelocity(OZVector2(-6.0f, 0.0f));
    ASSERT_TRUE(enemy->OnBodyContact(zubble));
    OZBoneActor* head = nullptr;
    // The head bone appears some frames after the slam, so up to 8 frames are run one at a time
    // until a live bone of node 14 turns up. Stopping at once keeps the bone fresh for the contact
    // below.
    for (int i = 0; i < 8 && head == nullptr; ++i) {
        Frames(1);
        for (OZActor* child : gpLevelMode->GetScene()->GetRootActor()->GetChildren()) {
            auto* bone = dynamic_cast<OZBoneActor*>(child);
            if (bone != nullptr && bone->GetNode() == 14 && !bone->IsDestroyed()) {
                head = bone;
            }
        }
    }
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->GetDropInfo(), nullptr) << "the head bone carries the drop spawner";
    // The two markers counted here came from the weapon shots. The drop adds its own two later,
    // which makes the four at the end.
    EXPECT_EQ(markers().size(), 2u) << "the slam itself drops nothing";
    // The contact is made by hand, with the bone as self and the zubble as the other side, so the
    // test does not depend on the two bodies really meeting.
    OZPreSolveInfo info;
    info.mpSelf = head->GetPhysicsObject();
    info.mpOther = zubble->GetPhysicsObject();
    head->OnPreSolve(info);
    Frames(2);
    EXPECT_EQ(markers().size(), 4u) << "the head shot releases the drop's two";
}

// What is checked is the number of markers and their place: three of them, each within 0.5 of
// where the head was. This enemy has no child marked as a weapon, so its weapon spawner is null.
TEST_F(OZEnemyActorTest, ABrokenHeadDropsTowardTheBreaker)
{
    const std::string spawners = "\"Children\": [ { \"Key\": \"Drop\", \"Class\": \"OZSpawnerActor\", "
                                 "\"SpawnKeys\": [\"Marker\"], \"SpawnCounts\": [3] } ]";
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"Hitpoints\": 100, " + spawners)), nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->GetDropSpawner(), nullptr);
    EXPECT_EQ(enemy->GetWeaponSpawner(), nullptr);
    TestZubble* zubble = Zubble();
    PlaceZubble(OZVector2(7.0f, 1.5f));
    zubble->SetPowerUpTime(OZZubbleActor::Giant, 5.0f);
    Frames(1);
    // The position is copied before the contact because the head is gone once the enemy has
    // broken.
    const OZVector2 headAt = enemy->GetHead()->GetWorldPosition();
    EXPECT_TRUE(enemy->OnBodyContact(zubble)) << "a giant breaks the head";
    Frames(3);
    OZActorInfo* marker = gpActorMgr->FindInfo("Marker");
    int dropped = 0;
    for (OZActor* child : gpLevelMode->GetScene()->GetRootActor()->GetChildren()) {
        if (child->GetInfo() == marker && !child->IsDestroyed()) {
            ++dropped;
            EXPECT_NEAR((child->GetWorldPosition() - headAt).Length(), 0.0f, 0.5f) << "released at the head";
        }
    }
    EXPECT_EQ(dropped, 3);
}

/// An actor of a kind the enemy tells apart by class key (a wrecking ball, a wheel).
class KindActor : public OZLevelActor {
public:
    explicit KindActor(const char* className) { SetClassKey(OZHashKey(className)); }
    // Opens the inherited break category to the tests, which need to set it on an actor that was
    // not loaded from level data.
    void SetCategory(unsigned category) { mBreakCategory = category; }
};

TEST_F(OZEnemyActorTest, AWreckingBallOrABombKillsWithoutAHitter)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"Hitpoints\": 100") + "," +
                   EnemyInfo("\"Key\": \"Second\", \"Position\": [14, 1], \"EnemyType\": \"Stationary\"") + "," +
                   EnemyInfo("\"Key\": \"Third\", \"Position\": [18, 1], \"EnemyType\": \"Stationary\"")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    // This actor lives on the stack and is not added to the scene. It has no physics object and so
    // no speed, which leaves its category as the only thing in favour of a kill.
    KindActor slow("OZObstacleActor");
    slow.SetCategory(OZEnemyActor::kWreckingBallCategory);
    EXPECT_FALSE(enemy->OnBodyContact(&slow)) << "a ball without speed is an ordinary contact";
    EXPECT_FALSE(enemy->IsDead());

    KindActor other("OZObstacleActor");
    other.SetCategory(1);
    EXPECT_FALSE(enemy->OnBodyContact(&other));
    EXPECT_FALSE(enemy->IsDead());

    KindActor* ball = new KindActor("OZWheelActor");
    ball->SetCategory(OZEnemyActor::kWreckingBallCategory);
    // The speed is read from a physics body, so this ball needs one. It is dynamic so that it can
    // move, and its density gives it mass.
    OZFixtureDef circle;
    circle.mShape = OZFixtureDef::Circle;
    circle.mSize = OZVector2(1.0f, 1.0f);
    circle.mDensity = 1.0f;
    OZPhysicsObjectDef def;
    def.mBodyType = OZPhysicsObjectDef::Dynamic;
    def.mFixtureDefs.Append(circle);
    ball->CreatePhysicsObject(def);
    // The ball starts seven units above the enemies, so it cannot touch one during the few frames
    // of the test. The kill comes only from the contact call made by hand.
    ball->SetPosition(OZVector2(20.0f, 8.0f));
    gpLevelMode->GetScene()->AddActor(ball);
    ball->GetPhysicsObject()->SetLinearVelocity(OZVector2(-6.0f, 0.0f));
    EXPECT_TRUE(enemy->OnBodyContact(ball)) << "a wrecking ball faster than 5 kills";
    EXPECT_TRUE(enemy->IsDead());

    // A bomb that struck this enemy kills it; one that struck another does not.
    OZEnemyActor* second = Enemy("Second");
    ASSERT_NE(second, nullptr);
    OZEnemyActor* third = Enemy("Third");
    ASSERT_NE(third, nullptr);
    // An immediate message is handled inside this call, so the deaths can be checked without
    // running a frame. The last argument of the data is the actor the bomb struck, here the second
    // enemy.
    gpMessageMgr->PostMessage(OZGameMsg::BombExplosion(),
                              new OZExplosionData(second->GetWorldPosition(), 1.0f, 0.5f, 1, second),
                              OZMessageMgr::Immediate);
    EXPECT_TRUE(second->IsDead());
    EXPECT_FALSE(third->IsDead()) << "another enemy's bomb reaches this one only through its head";
    Frames(3);
    // Two entries for three enemies: the ball's victim and the bomb's victim, each reported once,
    // while the third enemy adds nothing.
    ASSERT_EQ(mpLog->mEntries.size(), 2u);
    for (const auto& entry : mpLog->mEntries) {
        EXPECT_EQ(entry.first, "EnemyDestroyed");
        EXPECT_EQ(entry.second, nullptr) << "balls and bombs kill without a hitter";
    }
    EXPECT_EQ(Enemy(), nullptr);
    EXPECT_EQ(Enemy("Second"), nullptr);
}

} // namespace

namespace {

class OZEnemyShatterTest : public oztest::EnemyTestEnv {
protected:
    // Gathers the bones directly under the scene's root actor. Bones marked as destroyed are
    // included while they are still listed, so an empty result means that they have really left
    // the scene.
    std::vector<OZBoneActor*> Bones() const
    {
        std::vector<OZBoneActor*> bones;
        for (OZActor* child : gpLevelMode->GetScene()->GetRootActor()->GetChildren()) {
            if (OZBoneActor* bone = dynamic_cast<OZBoneActor*>(child)) {
                bones.push_back(bone);
            }
        }
        return bones;
    }
};

TEST_F(OZEnemyShatterTest, ABrokenEnemyShattersIntoBonesWithTheHeadOnlyWhenItWasOn)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"AttackType\": \"None\", \"Hitpoints\": 1") + "," +
                   EnemyInfo("\"Key\": \"Second\", \"Position\": [16, 1], \"EnemyType\": \"Stationary\", "
                             "\"AttackType\": \"None\", \"Hitpoints\": 1")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    // A ball kills with the head on: the head bone is thrown up.
    enemy->BeginDeath(nullptr);
    Frames(3);
    ASSERT_EQ(Enemy(), nullptr);
    // These pointers are kept as the record of the first enemy's bones. The second half uses them
    // to tell old bones from new ones.
    const std::vector<OZBoneActor*> headOn = Bones();
    ASSERT_FALSE(headOn.empty());
    int heads = 0;
    for (OZBoneActor* bone : headOn) {
        if (bone->GetNode() == OZEnemyActor::kHeadNode) {
            ++heads;
            ASSERT_NE(bone->GetPhysicsObject(), nullptr);
            EXPECT_GT(bone->GetPhysicsObject()->GetLinearVelocity().y, 0.0f) << "thrown up";
        }
    }
    EXPECT_EQ(heads, 1);

    // A head that broke first leaves no head bone: the rest burst away.
    OZEnemyActor* second = Enemy("Second");
    ASSERT_NE(second, nullptr);
    // The third argument breaks the head at once, and there is no hitter. The death that follows
    // starts with the head already gone.
    second->GetHead()->ApplyHit(false, nullptr, true, 0.0f);
    Frames(3);
    ASSERT_EQ(Enemy("Second"), nullptr);
    const std::vector<OZBoneActor*> all = Bones();
    // Both enemies are alike but for the head. If the first left 12 bones, the second adds 11, and
    // 12 * 2 - 1 = 23. The first enemy's bones must still be in the scene for this to hold.
    EXPECT_EQ(all.size(), headOn.size() * 2 - 1) << "the same bones but the head";
    for (OZBoneActor* bone : all) {
        // A bone that is not in the first list belongs to the second enemy, and none of those may
        // be the head.
        if (std::find(headOn.begin(), headOn.end(), bone) == headOn.end()) {
            EXPECT_NE(bone->GetNode(), OZEnemyActor::kHeadNode);
        }
    }
    // The respawn is delivered at once, and one frame then lets the bones leave the scene before
    // they are counted.
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    Frames(1);
    EXPECT_TRUE(Bones().empty()) << "every bone goes on the respawn";
}

} // namespace

namespace {

class OZEnemyDeathTest : public oztest::EnemyTestEnv {};

TEST_F(OZEnemyDeathTest, EveryDeathBreaksTheEnemyAndAHitterGoneBeforeTheDeathIsForgotten)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"AttackType\": \"None\"") + "," +
                   EnemyInfo("\"Key\": \"Second\", \"Position\": [16, 1], \"EnemyType\": \"Stationary\", "
                             "\"AttackType\": \"None\"")),
              nullptr);
    // A hitter of no listed kind and without a body still breaks the enemy.
    OZActor* bodiless = new OZActor();
    gpLevelMode->GetScene()->AddActor(bodiless);
    Enemy()->BeginDeath(bodiless);
    // A hitter deleted before the death runs is not reported.
    OZActor* gone = new OZActor();
    gpLevelMode->GetScene()->AddActor(gone);
    Enemy("Second")->BeginDeath(gone);
    // The deletion falls between the start of the death and the frames that carry it out. An enemy
    // that kept the bare pointer would report a dangling address, so the log has to show null
    // instead.
    delete gone;
    Frames(3);
    EXPECT_EQ(Enemy(), nullptr) << "broken and destroyed";
    EXPECT_EQ(Enemy("Second"), nullptr);
    ASSERT_EQ(mpLog->mEntries.size(), 2u);
    // The subjects are collected and searched because the test does not depend on which of the two
    // deaths is reported first.
    std::vector<void*> subjects;
    for (const auto& entry : mpLog->mEntries) {
        EXPECT_EQ(entry.first, "EnemyDestroyed");
        subjects.push_back(entry.second);
    }
    EXPECT_NE(std::find(subjects.begin(), subjects.end(), bodiless), subjects.end()) << "the bodiless hitter";
    EXPECT_NE(std::find(subjects.begin(), subjects.end(), nullptr), subjects.end()) << "the deleted one forgotten";
}

// The first fixture is still in reach here, since the unnamed namespaces of one source file are
// the same namespace.
TEST_F(OZEnemyActorTest, ADeadZubbleIsNeitherSeenNorAttacked)
{
    ASSERT_NE(Play(EnemyInfo("\"Facing\": \"Right\", \"AttackType\": \"Club\", \"EnemyType\": \"Stationary\"")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    PlaceZubble(OZVector2(8.5f, 1.2f));
    Frames(1);
    ASSERT_TRUE(enemy->CanSeeZubble(0, false)) << "alive, ahead, within range";
    // The living zubble may already have set off an attack in the frame above. Clearing the log
    // and going back to Idle makes sure that anything found later happened after the death.
    mpLog->mEntries.clear();
    enemy->SetBehaviorByKey(OZEnemyBhvName::Idle());

    Zubble()->Die();
    ASSERT_FALSE(Zubble()->IsAlive());
    EXPECT_FALSE(enemy->CanSeeZubble(0, false));
    EXPECT_FALSE(enemy->CanSeeZubble(0, true));
    EXPECT_FALSE(enemy->CanInteract(Zubble()));
    // A living zubble at this spot starts the attack within one frame, so four frames leave ample
    // time for a wrong attack to show.
    Frames(4);
    EXPECT_FALSE(enemy->IsInBehavior(OZEnemyBhvName::Alert())) << "no attack on the dead";
    for (const auto& entry : mpLog->mEntries) {
        EXPECT_NE(entry.first, "ZubbleDetected");
    }
}

} // namespace
