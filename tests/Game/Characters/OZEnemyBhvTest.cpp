// The enemy's behaviours in a real level scene: idle spells, patrols turning
// at walls, the alert's timer and the bat swing.

#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZZubblePlayer.h"
#include "tests/Game/Characters/OZEnemyTestSupport.h"

namespace {

using oztest::TestZubble;

class OZEnemyBhvTest : public oztest::EnemyTestEnv {};

TEST_F(OZEnemyBhvTest, AStationaryEnemyThatSwapsTurnsAroundAfterEveryIdleSpell)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"IdleTime\": 0.5, \"SwapDirAfterIdle\": true, "
                             "\"AttackType\": \"None\"") +
                   "," +
                   EnemyInfo("\"Key\": \"Walker\", \"Position\": [16, 1], \"IdleTime\": 0.5, \"SwapDirAfterIdle\": "
                             "true, \"AttackType\": \"None\"")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->GetFacing(), OZEnemyActor::Left);
    // The idle animation lasts 1 s: the spell of 0.5 s ends with its first end.
    Seconds(0.75f);
    EXPECT_EQ(enemy->GetFacing(), OZEnemyActor::Left) << "the spell runs to the end of the idle animation";
    Seconds(0.5f);
    EXPECT_EQ(enemy->GetFacing(), OZEnemyActor::Right) << "turned at the animation's end";
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Idle())) << "and idles again";
    Seconds(1.0f);
    EXPECT_EQ(enemy->GetFacing(), OZEnemyActor::Left);
}

TEST_F(OZEnemyBhvTest, APatrolPausesThenWalksAwayAndTurnsBackAtAWall)
{
    ASSERT_NE(Play(EnemyInfo("\"IdleTime\": 0.5, \"AttackType\": \"None\", \"Position\": [6, 0.5]") + "," +
                       Wall("Floor", 12.0f, 0.25f, 24.0f, 0.5f) + "," + Wall("Wall", 8.5f, 2.0f, 0.5f, 3.0f),
                   {"Floor", "Wall"}),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    OZEnemyBhvPatrol* patrol = enemy->GetPatrolBehavior();
    ASSERT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Patrol()));
    EXPECT_EQ(patrol->mState, OZEnemyBhvPatrol::Pause);
    EXPECT_EQ(patrol->mDirection, OZEnemyActor::Right) << "the first walk leads away from the placed facing";
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(enemy->GetWorldPosition().x, 6.0f) << "pausing for the idle time";
    Seconds(0.5f);
    EXPECT_EQ(patrol->mState, OZEnemyBhvPatrol::Walk);
    EXPECT_EQ(enemy->GetFacing(), OZEnemyActor::Right);
    const float walked = enemy->GetWorldPosition().x;
    EXPECT_GT(walked, 6.0f) << "the walk's root motion moves the enemy";
    Seconds(1.0f);
    EXPECT_NEAR(enemy->GetWorldPosition().x - walked, 0.5f, 0.05f) << "0.5 a second at mesh scale 1";
    // The wall's face is at 8.25: the enemy stops within 0.45 of it.
    for (int frame = 0; frame < 6 * 64 && patrol->mState == OZEnemyBhvPatrol::Walk; ++frame) {
        Frames(1);
    }
    ASSERT_EQ(patrol->mState, OZEnemyBhvPatrol::Pause) << "the wall stops the walk";
    const float stop = enemy->GetWorldPosition().x;
    EXPECT_LT(stop, 8.25f - 0.45f + 0.02f);
    EXPECT_GT(stop, 8.25f - 0.45f - 0.02f);
    EXPECT_EQ(patrol->mDirection, OZEnemyActor::Left) << "it walks back next";
    Seconds(1.0f);
    EXPECT_EQ(enemy->GetFacing(), OZEnemyActor::Left);
    EXPECT_LT(enemy->GetWorldPosition().x, stop);
}

TEST_F(OZEnemyBhvTest, AFloorStepBeyondTheToleranceBlocksThePath)
{
    ASSERT_NE(Play(EnemyInfo("\"IdleTime\": 0.5, \"AttackType\": \"None\", \"Position\": [6, 0.5], "
                             "\"PatrolVertTolerance\": 0.25") +
                       "," + Wall("Floor", 4.0f, 0.25f, 8.0f, 0.5f),
                   {"Floor"}),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    enemy->SetFacing(OZEnemyActor::Left, false);
    EXPECT_FALSE(enemy->IsPathBlocked(false)) << "level floor ahead";
    enemy->SetFacing(OZEnemyActor::Right, false);
    enemy->SetWorldPosition(OZVector2(7.8f, 0.5f));
    EXPECT_TRUE(enemy->IsPathBlocked(false)) << "the floor ends within 0.45 ahead";
}

TEST_F(OZEnemyBhvTest, AnAlertEnemyKeepsAttackingWhileItSeesTheZubbleAndReturnsAfterTheAlertTime)
{
    ASSERT_NE(Play(EnemyInfo("\"Facing\": \"Right\", \"EnemyType\": \"Stationary\", \"AlertTime\": 1, "
                             "\"AttackType\": \"Club\"")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    PlaceZubble(OZVector2(10.5f, 1.5f));
    Frames(1);
    ASSERT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Alert()));
    EXPECT_NE(enemy->GetHeadLookLayer(), nullptr) << "the head follows the zubble";
    Seconds(3.0f);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Alert())) << "seen all the while: no countdown";
    Zubble()->SetHidden(true);
    Seconds(0.75f);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Alert()));
    Seconds(0.375f);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Idle())) << "unseen for the alert time";
    EXPECT_EQ(enemy->GetHeadLookLayer(), nullptr);
}

class OZEnemySwingTest : public oztest::EnemyTestEnv, public ::testing::WithParamInterface<int> {};

TEST_P(OZEnemySwingTest, ASwingHitsAZubbleInTheHitCircleOnceAndCasualSwingsDoNoDamage)
{
    const int difficulty = GetParam();
    Start();
    gpZubblePlayer->SetDifficulty(difficulty);
    WriteScene("Swing", "\"Children\": [" +
                            EnemyInfo("\"Facing\": \"Right\", \"EnemyType\": \"Stationary\", \"AlertTime\": 2, "
                                      "\"Clothing\": [\"EnemyBat\"]") +
                            "]");
    ASSERT_NE(PlayScene("Swing"), nullptr);
    BeginPlay();
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    OZEnemyBhvAlert* alert = enemy->GetAlertBehavior();
    EXPECT_EQ(alert->mSwingDamage, difficulty == OZDifficulty::Casual ? 0 : 1);
    PlaceZubble(OZVector2(7.0f, 2.0f));
    Frames(1);
    ASSERT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Alert()));
    Frames(2);
    EXPECT_EQ(alert->mState, OZEnemyBhvAlert::Swing) << "a zubble within reach is swung at";
    EXPECT_TRUE(enemy->GetHead()->IsInvulnerable()) << "the head ignores hits during the swing window";
    ASSERT_EQ(Zubble()->mHits.size(), 1u) << "one hit through the hit circle";
    EXPECT_FLOAT_EQ(Zubble()->mHits[0].mImpulse.x, 1.5f) << "pushed away from an enemy facing right";
    EXPECT_FLOAT_EQ(Zubble()->mHits[0].mImpulse.y, 1.0f);
    EXPECT_EQ(Zubble()->mHits[0].mDamage, difficulty == OZDifficulty::Casual ? 0 : 1);
    Frames(8);
    EXPECT_EQ(Zubble()->mHits.size(), 1u) << "that swing no longer hits";
    Zubble()->SetHidden(true);
    Seconds(0.5f);
    EXPECT_FALSE(enemy->GetHead()->IsInvulnerable()) << "after the swing window";
    EXPECT_FALSE(enemy->IsSwinging()) << "the swing animation has ended";
}

INSTANTIATE_TEST_SUITE_P(Difficulties, OZEnemySwingTest, ::testing::Values(OZDifficulty::Normal, OZDifficulty::Casual));

} // namespace
