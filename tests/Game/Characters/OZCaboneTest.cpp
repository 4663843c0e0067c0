// The Cabone in a real level scene: its walk with single shots, the burst of
// its attack, the wrecking ball that stuns it, the head hits that report to
// the level, the loot that lets the ball kill it, and its fall.

#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Characters/OZCabone.h"
#include "tests/Game/Characters/OZWalkingBossTestSupport.h"

#include <filesystem>
#include <string>

namespace {

class OZCaboneTest : public oztest::WalkingBossTestEnv {
protected:
    /// The gun loop plays through the bundle's sounds.
    OZCaboneTest()
    {
        // The copy runs in the constructor, so the sounds are in place before any test calls Play,
        // which starts the game. This overload throws on failure, so a missing source folder fails
        // the test here and not later as a silent gun.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Audio", mDir / "Data/Audio",
                              std::filesystem::copy_options::recursive);
    }
    /// The Cabone at (12, 1), scale 1, with its spawner and obstacles; a
    /// wrecking ball "Ball" waits at (4, 2).
    static std::string CaboneInfo()
    {
        // The text is two siblings joined by a comma, because Play puts it straight between the
        // brackets of the scene's "Children". The children's positions are relative to the Cabone:
        // Body at (0, 2) lies at (12, 3) in the world, the height at which Swing sends the ball.
        return "{ \"Key\": \"Cabone\", \"Class\": \"OZCabone\", \"Position\": [12, 1], \"Size\": [2, 4], "
               "\"Children\": ["
               "{ \"Key\": \"Gun\", \"Class\": \"OZSpawnerActor\" },"
               "{ \"Key\": \"Body\", \"Class\": \"OZObstacleActor\", \"Position\": [0, 2], \"Size\": [1.4, 4], "
               "\"BodyType\": \"Kinematic\", \"PhysicsGroup\": \"Object\" },"
               "{ \"Key\": \"Spare\", \"Class\": \"OZActor\" },"
               "{ \"Key\": \"Front\", \"Class\": \"OZObstacleActor\", \"Size\": [0.5, 0.5], "
               "\"BodyType\": \"Kinematic\", \"PhysicsGroup\": \"Object\" }] },"
               "{ \"Key\": \"Ball\", \"Class\": \"OZObstacleActor\", \"Position\": [4, 2], \"Size\": [1, 1], "
               "\"PhysicsShape\": \"Circle\", \"BodyType\": \"Dynamic\", \"PhysicsGroup\": \"Ground\", "
               "\"BreakCategory\": 16 }";
    }
    // Looked up by path on each call, so it gives null once the actor is gone or if it has another
    // class.
    OZCabone* Cabone() const { return dynamic_cast<OZCabone*>(gpLevelMode->GetScene()->FindActorByPath("Cabone")); }
    OZObstacleActor* Ball() const
    {
        return dynamic_cast<OZObstacleActor*>(gpLevelMode->GetScene()->FindActorByPath("Ball"));
    }
    // Starts the scene with everything at rest, so that a test decides when the ball or the zubble
    // comes near. It gives null if the scene does not load, so callers assert the result before
    // they use it.
    OZCabone* PlayCabone()
    {
        if (Play(CaboneInfo(), {"Ball"}) == nullptr) {
            return nullptr;
        }
        // Far to the left and high up, the zubble stays out of the way until a test moves it.
        PlaceZubble(OZVector2(2.0f, 9.0f));
        if (OZObstacleActor* ball = Ball()) {
            // The scene has no floor, so with gravity the ball would drop from its place and would
            // not fly level in Swing.
            if (ball->GetPhysicsObject() != nullptr) {
                ball->GetPhysicsObject()->SetGravityScale(0.0f);
            }
        }
        return Cabone();
    }
    /// Swings the ball into the Cabone's body at the speed, until it stops
    /// touching or a second has passed.
    void Swing(float speed)
    {
        // A failed ASSERT here leaves only Swing; the calling test runs on.
        OZObstacleActor* ball = Ball();
        ASSERT_NE(ball, nullptr);
        OZPhysicsObject* body = ball->GetPhysicsObject();
        ASSERT_NE(body, nullptr);
        // The ball starts 2 units left of the Cabone's centre, level with the middle of its body,
        // whatever an earlier swing did to it.
        body->SetTransform(OZVector2(10.0f, 3.0f), OZAngle());
        body->SetLinearVelocity(OZVector2(speed, 0.0f));
        // 32 frames are half a second: unhindered, the ball would cover 1 unit at speed 2 and 4
        // units at speed 8.
        Frames(32);
    }
    /// Zubble against the head: the Cabone's contact answer for its head body.
    bool HitHead(OZCabone* cabone) { return cabone->OnContact(Zubble(), cabone->GetHead()->GetPhysicsObject()); }
};

TEST_F(OZCaboneTest, TheChildrenAreTakenAndTheGunFollowsTheGunPointFacingRight)
{
    OZCabone* cabone = PlayCabone();
    ASSERT_NE(cabone, nullptr);
    EXPECT_EQ(cabone->GetState(), OZCabone::Idle);
    EXPECT_EQ(cabone->GetFacing(), OZCabone::Right);
    EXPECT_EQ(cabone->GetPlatform(), 0);
    EXPECT_EQ(cabone->GetBreakCategory(), 4u);
    ASSERT_NE(cabone->GetMesh()->GetMeshActor()->GetMesh(), nullptr) << "the bundle's figure";
    ASSERT_NE(cabone->GetHead(), nullptr);
    ASSERT_NE(cabone->GetSpawner(), nullptr);
    // The scene lists Gun as a child of the Cabone, but it has been given another parent by now,
    // so its world position is not simply the Cabone's plus an offset.
    EXPECT_NE(cabone->GetSpawner()->GetParent(), cabone);
    Frames(1);
    // Node 24 at (-0.5, 2) and the gun point 1 further along the arm, mirrored
    // for the right facing.
    EXPECT_NEAR(cabone->GetSpawner()->GetWorldPosition().x, 12.0f + 1.5f, 0.05f);
    // The mirror flips the aim from side to side, so the spawner's angle is the negative of the
    // aim vector's.
    EXPECT_NEAR(cabone->GetSpawner()->GetWorldRotation().GetDegrees(), -cabone->GetAimVector().GetAngle().GetDegrees(),
                0.01f);
    EXPECT_EQ(cabone->GetPhysicsObject(), nullptr) << "no body of its own before a fall";
}

TEST_F(OZCaboneTest, BossWalkReadiesThenWalksAimingAndFiresEverySecondWhileTheZubbleIsOutOfReach)
{
    OZCabone* cabone = PlayCabone();
    ASSERT_NE(cabone, nullptr);
    PlaceZubble(OZVector2(2.0f, 3.0f));
    Send("BossWalk");
    EXPECT_EQ(cabone->GetState(), OZCabone::Ready);
    // The two waits bracket the time spent readying: still Ready after 0.375 s, walking by 0.625
    // s.
    Seconds(0.375f);
    EXPECT_EQ(cabone->GetState(), OZCabone::Ready);
    Seconds(0.25f);
    ASSERT_EQ(cabone->GetState(), OZCabone::Walk);
    EXPECT_NE(cabone->GetAimLayer(), nullptr);
    // Walking starts the cooldown of 1 s; the shot comes when it has run out.
    EXPECT_GT(cabone->GetFireCooldown(), 0.8f);
    // The cooldown stood between 0.8 and 1 s, so a second later it would have run out. A value
    // above 0.8 again can only come from a restart.
    Seconds(1.0f);
    EXPECT_GT(cabone->GetFireCooldown(), 0.8f) << "fired and waiting again";
    EXPECT_NE(cabone->GetWorldPosition().x, 12.0f) << "the walk's root motion moves it";
}

// The slow swing comes first, while the Cabone is still idle, so its lack of effect cannot be put
// down to a stun already running.
TEST_F(OZCaboneTest, AFastWreckingBallStunsAndReportsThePlatformASlowOneIsAnOrdinaryContact)
{
    OZCabone* cabone = PlayCabone();
    ASSERT_NE(cabone, nullptr);
    Swing(2.0f);
    EXPECT_EQ(cabone->GetState(), OZCabone::Idle) << "3 or slower does nothing";
    EXPECT_FALSE(mpLog->Heard("BossStun0"));
    Swing(8.0f);
    EXPECT_TRUE(mpLog->Heard("BossStun0")) << "never moved to platforms 3 or 5";
    // Either state is right, as the half second of Swing may or may not outlast the kick-back
    // animation.
    EXPECT_TRUE(cabone->GetState() == OZCabone::HitReact || cabone->GetState() == OZCabone::Stunned);
    EXPECT_TRUE(cabone->HasStunKickback());
    EXPECT_GT(cabone->GetStunTimer(), 9.0f) << "10 s, counting since the hit";
    EXPECT_LT(cabone->GetStunTimer(), 10.0f);
    Seconds(0.5f);
    EXPECT_EQ(cabone->GetState(), OZCabone::Stunned) << "the kick-back animation ended";
    // With the half second of Swing and the 0.5 s above, this makes 10.25 s since the ball was
    // released, just past the 10 s stun that began at the hit. It is short enough to catch Ready
    // before it ends.
    Seconds(9.25f);
    EXPECT_EQ(cabone->GetState(), OZCabone::Ready) << "10 s after the stun";
}

/// The Cabone facing either way.
class OZCaboneFacingTest : public OZCaboneTest, public ::testing::WithParamInterface<int> {};

TEST_P(OZCaboneFacingTest, TheStunKicksHimBackAwayFromTheSideHeFaces)
{
    // The kick-back's root motion (0.5 at scale 1) takes him half a unit back
    // from the side he faces, wherever the ball came from.
    const int facing = GetParam();
    OZCabone* cabone = PlayCabone();
    ASSERT_NE(cabone, nullptr);
    // The facing is set before the swing, because the direction of the kick-back depends on it.
    cabone->SetFacing(facing);
    Swing(8.0f);
    Seconds(0.5f);
    ASSERT_EQ(cabone->GetState(), OZCabone::Stunned) << "the kick-back animation ended";
    // The ball flies in from the left in both runs. Facing right he ends at 12 - 0.5 = 11.5,
    // against the ball's flight, so the shift is not a push from the physics.
    EXPECT_NEAR(cabone->GetWorldPosition().x, facing == OZCabone::Right ? 11.5f : 12.5f, 0.05f);
    EXPECT_NEAR(cabone->GetWorldPosition().y, 1.0f, 0.01f);
}

TEST_P(OZCaboneFacingTest, TheMirroredFigureWindsItsFrontFacesTheOtherWay)
{
    // Authored facing left, the figure is mirrored facing right; the mirror
    // turns its triangles over, so its mesh must wind the other way or the
    // back-face cull hides it.
    const int facing = GetParam();
    OZCabone* cabone = PlayCabone();
    ASSERT_NE(cabone, nullptr);
    cabone->SetFacing(facing);
    ASSERT_NE(cabone->GetMesh()->GetMeshActor()->GetMesh(), nullptr);
    // The mirror and the winding must change together: facing right gives mirrored and front face
    // 1, facing left gives unmirrored and 0.
    EXPECT_EQ(cabone->IsMirrored(), facing == OZCabone::Right);
    EXPECT_EQ(cabone->GetMesh()->GetMeshActor()->GetMesh()->GetFrontFace(), facing == OZCabone::Right ? 1 : 0);
}

// The casts turn the facings into the int parameter of the fixture; each TEST_P above runs once
// for either side.
INSTANTIATE_TEST_SUITE_P(BothFacings, OZCaboneFacingTest,
                         ::testing::Values(static_cast<int>(OZCabone::Right), static_cast<int>(OZCabone::Left)));

// The platform number starts at 0; a move to BossPlatform3 makes it 1 and one to BossPlatform5
// makes it 2, with or without a suffix such as "_Left". The stun code ends in that number, hence
// BossStun2 here.
TEST_F(OZCaboneTest, TheStunCodeCarriesThePlatformOfTheLastMove)
{
    OZCabone* cabone = PlayCabone();
    ASSERT_NE(cabone, nullptr);
    Send("MoveBoss_BossPlatform5_Left");
    EXPECT_EQ(cabone->GetPlatform(), 2);
    Send("MoveBoss_Elsewhere");
    EXPECT_EQ(cabone->GetPlatform(), 2) << "other names keep it";
    Send("MoveBoss_BossPlatform3");
    EXPECT_EQ(cabone->GetPlatform(), 1);
    Send("MoveBoss_BossPlatform5");
    Swing(8.0f);
    EXPECT_TRUE(mpLog->Heard("BossStun2"));
}

// HitHead calls OnContact directly, so each hit comes exactly when the test wants it and needs no
// real collision.
TEST_F(OZCaboneTest, HeadHitsReportCountAndAreLockedByTheFlashAndTheKickback)
{
    OZCabone* cabone = PlayCabone();
    ASSERT_NE(cabone, nullptr);
    PlaceZubble(OZVector2(12.0f, 4.5f));
    EXPECT_FALSE(HitHead(cabone));
    EXPECT_EQ(cabone->GetHeadHitCount(), 0) << "not stunned: no head hit";
    Swing(8.0f);
    // The kick-back must be over, so that the return to HitReact below shows a restart.
    Seconds(0.5f);
    ASSERT_EQ(cabone->GetState(), OZCabone::Stunned);
    EXPECT_FALSE(HitHead(cabone));
    EXPECT_EQ(cabone->GetHeadHitCount(), 1);
    EXPECT_EQ(cabone->GetState(), OZCabone::HitReact) << "the kick-back restarts";
    EXPECT_TRUE(cabone->IsFlashing());
    HitHead(cabone);
    EXPECT_EQ(cabone->GetHeadHitCount(), 1) << "within the flash and the hit lock";
    // The head hit code is delivered with the next frame, so it cannot be checked right after the
    // hit.
    Frames(1);
    EXPECT_TRUE(mpLog->Heard("BossHeadHit1")) << "queued";
    // Long enough for the flash and the hit lock to run out, so the next hit counts.
    Seconds(0.375f);
    HitHead(cabone);
    EXPECT_EQ(cabone->GetHeadHitCount(), 2);
    Send("StopStunKickback");
    Seconds(0.375f);
    // The state is noted just before the hit, since the test asks only that the hit leaves it
    // alone.
    const int state = cabone->GetState();
    HitHead(cabone);
    EXPECT_EQ(cabone->GetHeadHitCount(), 3) << "still reported";
    EXPECT_EQ(cabone->GetState(), state) << "no longer kicked back";
    Frames(1);
    EXPECT_TRUE(mpLog->Heard("BossHeadHit3"));
}

// The loot must be released before the ball comes: the same swing that stuns elsewhere then kills,
// and DropFloor is posted in place of a stun code.
TEST_F(OZCaboneTest, AfterTheLootTheWreckingBallKillsItAndTheFloorDrops)
{
    OZCabone* cabone = PlayCabone();
    ASSERT_NE(cabone, nullptr);
    Send("ReleaseLoot");
    EXPECT_TRUE(cabone->IsLootReleased());
    Swing(8.0f);
    EXPECT_EQ(cabone->GetState(), OZCabone::Dead);
    EXPECT_FALSE(mpLog->Heard("BossStun0"));
    EXPECT_TRUE(mpLog->Heard("DropFloor"));
    ASSERT_NE(cabone->GetPhysicsObject(), nullptr) << "the fall body";
    EXPECT_TRUE(gpLevelMode->GetScene()->GetPhysicsWorld()->HasObject(cabone->GetPhysicsObject()));
    // Nothing in the scene holds the fall body up, so it keeps falling from the moment of death.
    Seconds(0.5f);
    EXPECT_LT(cabone->GetWorldPosition().y, 0.5f) << "it fell from its platform at 1";
}

TEST_F(OZCaboneTest, ABallWhileStunnedNeitherRestartsTheStunNorKills)
{
    OZCabone* cabone = PlayCabone();
    ASSERT_NE(cabone, nullptr);
    Swing(8.0f);
    Send("ReleaseLoot");
    // Counted after ReleaseLoot, so that only codes from the second swing could raise the number.
    const size_t stuns = mpLog->mCodes.size();
    ASSERT_TRUE(cabone->GetState() == OZCabone::HitReact || cabone->GetState() == OZCabone::Stunned);
    // Makes sure the ball can touch again; a ball that passed through would let the checks below
    // hold without a hit.
    Ball()->GetPhysicsObject()->SetCollisionsDisabled(false);
    Swing(8.0f);
    EXPECT_NE(cabone->GetState(), OZCabone::Dead);
    EXPECT_EQ(mpLog->mCodes.size(), stuns) << "no second stun code";
}

TEST_F(OZCaboneTest, OnlyTheFirstAttackPostsCaboneBeginAndPausingStopsTheGunLoop)
{
    OZCabone* cabone = PlayCabone();
    ASSERT_NE(cabone, nullptr);
    // The loop needs an active sound manager to get an id.
    gpSoundMgr->Resume();
    ASSERT_TRUE(gpSoundMgr->IsActive());
    Send("BossAttackNoWait");
    EXPECT_EQ(cabone->GetState(), OZCabone::Attack);
    ASSERT_NE(cabone->GetMuzzleFlash(), nullptr);
    EXPECT_EQ(cabone->GetMuzzleFlash()->GetParent(), cabone->GetSpawner());
    // Kept to tell the restarted loop from this one after the resume.
    const uint32_t loop = cabone->GetGunLoopSound();
    EXPECT_NE(loop, 0u);
    Frames(1);
    EXPECT_TRUE(mpLog->Heard("CaboneBegin"));
    // The level's pause and resume, as the play mode posts them.
    cabone->OnGamePaused(nullptr);
    EXPECT_EQ(cabone->GetGunLoopSound(), loop) << "the id is kept to restart the loop";
    cabone->OnGameResumed(nullptr);
    EXPECT_NE(cabone->GetGunLoopSound(), 0u);
    EXPECT_NE(cabone->GetGunLoopSound(), loop) << "a new loop plays";
    EXPECT_NE(gpSoundMgr->FindEffect(cabone->GetGunLoopSound()), nullptr);
    // Leaving the attack must clean up after it: the flash goes and the loop's id returns to 0.
    Send("BossFall");
    EXPECT_EQ(cabone->GetState(), OZCabone::Fall);
    EXPECT_EQ(cabone->GetMuzzleFlash(), nullptr);
    EXPECT_EQ(cabone->GetGunLoopSound(), 0u);
    // Without this the CaboneBegin of the first attack would still be in the log and spoil the
    // last check.
    mpLog->mCodes.clear();
    // Unlike BossAttackNoWait, this code passes through AttackWait before the attack begins.
    Send("BossAttack");
    EXPECT_EQ(cabone->GetState(), OZCabone::AttackWait);
    EXPECT_FALSE(gpLevelMode->GetScene()->GetPhysicsWorld()->HasObject(cabone->GetPhysicsObject()))
        << "the fall body left the world";
    Seconds(1.875f);
    EXPECT_EQ(cabone->GetState(), OZCabone::Attack);
    // The same one frame that delivered CaboneBegin the first time, so its absence now means it
    // was not posted.
    Frames(1);
    EXPECT_FALSE(mpLog->Heard("CaboneBegin")) << "once per Cabone";
}

} // namespace
