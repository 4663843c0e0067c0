// The enemy's behaviours in a real level scene: idle spells, patrols turning
// at walls, the alert's timer and the bat swing.

#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZZubblePlayer.h"
#include "tests/Game/Characters/OZEnemyTestSupport.h"

namespace {

using oztest::TestZubble;

// Plays small level scenes built from JSON text and steps them in frames of 1/64 s, reading a
// behaviour's state shortly before and shortly after the moment it should change. Play or
// StartAttack, or the steps they wrap, must run before Enemy or Zubble, which look their actors up
// in the level mode's scene. The zubble is the stimulus: placed in view it starts an attack, and
// hidden it lets the alert time run out.
class OZEnemyBhvTest : public oztest::EnemyTestEnv {};

TEST_F(OZEnemyBhvTest, AStationaryEnemyThatSwapsTurnsAroundAfterEveryIdleSpell)
{
    // EnemyInfo writes its own Key and Position first, so the second info names both twice and
    // counts on the later values to become Walker at x 16. Only the first enemy is checked below.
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
    // 1.25 s have now passed, a quarter second after the animation's end at 1 s. The next check at
    // 2.25 s lies as far past the second end, so each turn is sampled well clear of its own frame.
    Seconds(0.5f);
    EXPECT_EQ(enemy->GetFacing(), OZEnemyActor::Right) << "turned at the animation's end";
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Idle())) << "and idles again";
    Seconds(1.0f);
    EXPECT_EQ(enemy->GetFacing(), OZEnemyActor::Left);
}

TEST_F(OZEnemyBhvTest, APatrolPausesThenWalksAwayAndTurnsBackAtAWall)
{
    // The floor's centre y of 0.25 and height of 0.5 put its top at 0.5, the enemy's own y, and
    // the wall stands on it from 0.5 to 3.5. Both keys are also passed as walls, because Play
    // recreates physics bodies only for the actors named there.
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
    // The speed is measured from here rather than from x 6, since the pause took an unknown share
    // of the frames so far.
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
    // One second covers the idle time of 0.5 s and leaves about half a second of walking, enough
    // for x to fall clearly below the stop.
    Seconds(1.0f);
    EXPECT_EQ(enemy->GetFacing(), OZEnemyActor::Left);
    EXPECT_LT(enemy->GetWorldPosition().x, stop);
}

TEST_F(OZEnemyBhvTest, AFloorStepBeyondTheToleranceBlocksThePath)
{
    // The floor spans x 0 to 8 with its top at 0.5, so the enemy starts at x 6 with floor on both
    // sides.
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
    // The probe of 0.45 now reaches 8.25, past the floor's end at 8. The path is queried directly
    // with no frame run in between, so the patrol cannot move or turn the enemy first.
    enemy->SetWorldPosition(OZVector2(7.8f, 0.5f));
    EXPECT_TRUE(enemy->IsPathBlocked(false)) << "the floor ends within 0.45 ahead";
}

TEST_F(OZEnemyBhvTest, AnAlertEnemyKeepsAttackingWhileItSeesTheZubbleAndReturnsAfterTheAlertTime)
{
    OZEnemyActor* enemy =
        StartAttack("\"Facing\": \"Right\", \"EnemyType\": \"Stationary\", \"AlertTime\": 1, \"AttackType\": \"Club\"",
                    OZVector2(10.5f, 1.5f), OZEnemyBhvName::Alert());
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(enemy->GetHeadLookLayer(), nullptr) << "the head follows the zubble";
    // Three times the alert time of 1 s: a countdown that ran while the zubble was in sight would
    // have ended the alert long before.
    Seconds(3.0f);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Alert())) << "seen all the while: no countdown";
    Zubble()->SetHidden(true);
    Seconds(0.75f);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Alert()));
    // This brings the unseen time to 1.125 s, just over the alert time, where the check before
    // stood at 0.75 s.
    Seconds(0.375f);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Idle())) << "unseen for the alert time";
    EXPECT_EQ(enemy->GetHeadLookLayer(), nullptr);
}

// The parameter is the difficulty, so the whole swing is played once for each value listed at the
// instantiation below.
class OZEnemySwingTest : public oztest::EnemyTestEnv, public ::testing::WithParamInterface<int> {};

TEST_P(OZEnemySwingTest, ASwingHitsAZubbleInTheHitCircleOnceAndCasualSwingsDoNoDamage)
{
    const int difficulty = GetParam();
    // The steps of Play are spelled out here because the difficulty has to be set after Start and
    // before the scene is played. Play does both in one call and leaves no room between them.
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
    // An assertion rather than an expectation, since the lines below index the first hit.
    ASSERT_EQ(Zubble()->mHits.size(), 1u) << "one hit through the hit circle";
    EXPECT_FLOAT_EQ(Zubble()->mHits[0].mImpulse.x, 1.5f) << "pushed away from an enemy facing right";
    EXPECT_FLOAT_EQ(Zubble()->mHits[0].mImpulse.y, 1.0f);
    // A casual swing still lands and pushes the zubble; only its damage is 0.
    EXPECT_EQ(Zubble()->mHits[0].mDamage, difficulty == OZDifficulty::Casual ? 0 : 1);
    Frames(8);
    EXPECT_EQ(Zubble()->mHits.size(), 1u) << "that swing no longer hits";
    // Hiding the zubble keeps a further swing from starting, which would make the two checks below
    // depend on the swing's rhythm.
    Zubble()->SetHidden(true);
    Seconds(0.5f);
    EXPECT_FALSE(enemy->GetHead()->IsInvulnerable()) << "after the swing window";
    EXPECT_FALSE(enemy->IsSwinging()) << "the swing animation has ended";
}

INSTANTIATE_TEST_SUITE_P(Difficulties, OZEnemySwingTest, ::testing::Values(OZDifficulty::Normal, OZDifficulty::Casual));

} // namespace

namespace {

using oztest::TestZubble;

class OZEnemyAttackTest : public oztest::EnemyTestEnv {
protected:
    /// A gunman facing the zubble's side.
    static constexpr const char* kGunman =
        "\"Facing\": \"Right\", \"EnemyType\": \"Stationary\", \"AttackType\": \"Gun\", \"AlertTime\": 5";
    // The opacity of the item's displayed piece. A display that is not a sprite gives -1, which
    // matches neither the 0 nor the 1 expected by the callers, so a wrong type fails the test
    // instead of passing as hidden. The item must have a piece.
    static float PieceAlpha(OZClothingActor* item)
    {
        OZSpriteActor* sprite = dynamic_cast<OZSpriteActor*>(item->GetPiece()->GetDisplay());
        return sprite != nullptr ? sprite->GetAlpha() : -1.0f;
    }
};

TEST_F(OZEnemyAttackTest, ABomberThrowsAtFrameFourAndHoldsANewBombFromFrameNine)
{
    OZEnemyActor* enemy = StartAttack("\"Facing\": \"Right\", \"EnemyType\": \"Stationary\", \"AttackType\": \"Bomb\", "
                                      "\"AlertTime\": 1, \"Clothing\": [\"EnemyHeldBomb\"]",
                                      OZVector2(10.0f, 2.0f), OZEnemyBhvName::Bomber());
    ASSERT_NE(enemy, nullptr);
    OZEnemyBhvBomber* bomber = enemy->GetBomberBehavior();
    OZClothingActor* held = enemy->GetClothing()[0];
    Frames(1);
    EXPECT_EQ(bomber->mState, OZEnemyBhvBomber::Throw) << "seen: the throw starts";
    // Frames 4 and 9 belong to the throw animation, not to the game's 1/64 s steps. The samples at
    // about 0.25, 0.5 and 1 s fall before the release, between release and reappearance, and after
    // it.
    Seconds(0.25f);
    EXPECT_EQ(bomber->mBombCount, 0);
    EXPECT_FLOAT_EQ(PieceAlpha(held), 1.0f);
    Seconds(0.25f);
    EXPECT_EQ(bomber->mBombCount, 1) << "the bomb leaves at frame 4";
    EXPECT_FLOAT_EQ(PieceAlpha(held), 0.0f) << "the hand is empty";
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(PieceAlpha(held), 1.0f) << "the held bomb shows again at frame 9";

    Zubble()->SetHidden(true);
    Seconds(0.5f);
    // Counted half a second after hiding, so a throw already under way may still release its bomb
    // without failing the next check.
    const int thrown = bomber->mBombCount;
    Seconds(0.5f);
    EXPECT_EQ(bomber->mBombCount, thrown) << "no throw while the zubble is unseen";
    Seconds(1.0f);
    EXPECT_TRUE(enemy->IsInBehavior(OZEnemyBhvName::Idle())) << "the alert time runs out";
}

TEST_F(OZEnemyAttackTest, AGunHitsAtOnceUnlessTheZubbleIsFarAndFast)
{
    // The enemy stands at x 6, so the cases lie 2 and 5 units away. Each of the first two has only
    // one of the conditions for a miss; the third has both.
    const struct {
        const char* mWhat;
        float mX;
        float mSpeed;
        bool mHit;
    } cases[] = {
        {"near and fast", 8.0f, 8.0f, true},
        {"far and slow", 11.0f, 1.0f, true},
        {"far and fast", 11.0f, 8.0f, false},
    };
    OZEnemyActor* enemy = StartAttack(kGunman, OZVector2(8.0f, 2.5f), OZEnemyBhvName::Shooter());
    ASSERT_NE(enemy, nullptr);
    OZEnemyBhvShooter* shooter = enemy->GetShooterBehavior();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // One shooter and one zubble serve every case, so old hits are dropped and shots are
        // counted relative to the number before.
        Zubble()->mHits.clear();
        const int shots = shooter->mShotCount;
        PlaceZubble(OZVector2(c.mX, 2.5f));
        // Must follow PlaceZubble, which sets the body at rest. No frame runs before the shot, so
        // the speed is still exact when FireShot reads the zubble.
        Zubble()->GetPhysicsObject()->SetLinearVelocity(OZVector2(0.0f, c.mSpeed));
        shooter->FireShot();
        EXPECT_EQ(shooter->mShotCount, shots + 1);
        ASSERT_EQ(Zubble()->mHits.size(), c.mHit ? 1u : 0u);
        if (c.mHit) {
            EXPECT_NEAR(Zubble()->mHits[0].mImpulse.Length(), 2.0f, 1e-3f) << "a push of 2 along the shot";
            EXPECT_GT(Zubble()->mHits[0].mImpulse.x, 0.0f);
            EXPECT_EQ(Zubble()->mHits[0].mDamage, 1);
        }
    }
}

TEST_F(OZEnemyAttackTest, AGunmanAimsForItsFireDelayThenFiresAndAimsAgain)
{
    OZEnemyActor* enemy = StartAttack(kGunman, OZVector2(10.0f, 2.5f), OZEnemyBhvName::Shooter());
    ASSERT_NE(enemy, nullptr);
    OZEnemyBhvShooter* shooter = enemy->GetShooterBehavior();
    EXPECT_NE(shooter->mpAimLayer, nullptr) << "the aim layer follows the zubble";
    Seconds(0.75f);
    EXPECT_EQ(shooter->mShotCount, 0) << "aiming for 0.8 s";
    // With the frame run by StartAttack, the aim has lasted 49 frames (0.77 s) at the check before
    // and 57 frames (0.89 s) here, on either side of 0.8 s.
    Seconds(0.125f);
    EXPECT_EQ(shooter->mShotCount, 1);
    EXPECT_EQ(shooter->mState, OZEnemyBhvShooter::Fire);
    Seconds(0.5f);
    EXPECT_EQ(shooter->mState, OZEnemyBhvShooter::Aim) << "aiming again after the fire animation";

    PlaceZubble(OZVector2(3.0f, 2.5f));
    Seconds(0.25f);
    EXPECT_EQ(enemy->GetFacing(), OZEnemyActor::Left) << "it turns toward a zubble behind it";
}

} // namespace

namespace {

class OZEnemyLaserTest : public oztest::EnemyTestEnv {};

TEST_F(OZEnemyLaserTest, ALaserEnemyAimsChargesFiresOneBeamAndAimsAgain)
{
    OZEnemyActor* enemy =
        StartAttack("\"Facing\": \"Right\", \"EnemyType\": \"Stationary\", \"AttackType\": \"Laser\", "
                    "\"AlertTime\": 5, \"Clothing\": [\"EnemyBat\"]",
                    OZVector2(10.0f, 2.5f), OZEnemyBhvName::Laser());
    ASSERT_NE(enemy, nullptr);
    OZEnemyBhvLaser* laser = enemy->GetLaserBehavior();
    EXPECT_EQ(laser->mState, OZEnemyBhvLaser::Aim);
    Seconds(0.125f);
    EXPECT_EQ(laser->mState, OZEnemyBhvLaser::Charge) << "aiming for 0.125 s";
    EXPECT_NE(enemy->GetChargeRing(), nullptr) << "the charge ring shows";
    const OZVector2 tip = enemy->GetWeaponTipPosition();
    // The beam end is a world point, so the weapon's tip is subtracted to get the aim. Both are
    // read in the same frame, as the tip may move with the pose.
    const OZVector2 aim = laser->mBeamEnd - tip;
    EXPECT_NEAR(aim.Length(), 1.0f, 1e-3f) << "the beam end is one unit along the aim";
    EXPECT_GT(aim.x, 0.0f) << "toward the zubble";
    int charge = 0;
    // Counts frames up to the first beam: 0.75 s times 64 is 48, with one frame of slack for when
    // the charge began. The cap of 128 ends the loop if no beam comes.
    while (laser->mBeamCount == 0 && charge < 128) {
        Frames(1);
        ++charge;
    }
    EXPECT_EQ(laser->mBeamCount, 1);
    EXPECT_NEAR(charge, 48, 1) << "one beam after 0.75 s of charge";
    EXPECT_EQ(laser->mState, OZEnemyBhvLaser::Fire);
    EXPECT_EQ(enemy->GetChargeRing(), nullptr) << "the ring shrinks away";
    int frames = 0;
    while (laser->mState == OZEnemyBhvLaser::Fire && frames < 64) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(laser->mState, OZEnemyBhvLaser::Aim) << "aiming again after the fire animation";
    EXPECT_NEAR(frames, 32, 2) << "the fire animation lasts 0.5 s";
    // Still one after the whole fire animation, so a charge yields a single beam and not one per
    // frame.
    EXPECT_EQ(laser->mBeamCount, 1);
}

} // namespace
