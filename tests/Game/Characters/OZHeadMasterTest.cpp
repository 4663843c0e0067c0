/*
 * Plays the Headmaster as a rolling ball on a plain floor and follows him through his states, from
 * Idle over Drop and Angry to Chase, and aside into Scared, Stunned and Fall. Level codes, game
 * messages, contacts and plain time push him from one state to the next, and the tests read his
 * timers, his body's motion and the clips, colours and eye layers of his figure. PlayHead comes
 * first and places the zubble, whose position decides the push, the speed cap and the look of the
 * eyes. A giant zubble slows the frame clock while it changes size, so tests that time something
 * afterwards wait for the normal pace first.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZScene.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSwitchActor.h"
#include "Game/Characters/OZBossNode.h"
#include "Game/Characters/OZBossScheme.h"
#include "Game/Characters/OZHeadMaster.h"
#include "Game/Core/OZGameEnums.h"
#include "tests/Game/Characters/OZBossTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Holds the scene builder and the probes into the head's figure. The probes use the mesh, its
// animation tree and its material unchecked, so they need a head whose figure has loaded.
class OZHeadMasterTest : public oztest::BossTestEnv {
protected:
    /// The head at (6, 2.25) resting on a floor, the zubble hanging at the point.
    OZHeadMaster* PlayHead(const OZVector2& zubble, const std::string& more = std::string())
    {
        // The floor's top is at 0.25 + 0.25 = 0.5 and the head's radius is 1.75, so a centre at
        // 2.25 rests on it from the start without a fall. The comma before the extra actors is
        // added here, so callers pass them without one.
        if (Play("{ \"Key\": \"Head\", \"Class\": \"OZHeadMaster\", \"Position\": [6, 2.25] }," +
                     Wall("Floor", 30.0f, 0.25f, 80.0f, 0.5f) + (more.empty() ? "" : "," + more),
                 {"Floor"}) == nullptr) {
            return nullptr;
        }
        PlaceZubble(zubble);
        return Find<OZHeadMaster>("Head");
    }
    // Gives the clip object itself, so a test can compare it by address with the one from Playing
    // instead of comparing names.
    static OZAnimation* Clip(OZHeadMaster* head, const char* variant)
    {
        return head->GetMesh()->GetAnimMgr()->GetTree()->GetNodeAnimation(OZHashName("Default"), OZHashName(variant));
    }
    static OZAnimation* Playing(OZHeadMaster* head) { return head->GetMesh()->GetAnimMgr()->GetCurrentAnimation(); }
    static OZColor MeshColor(OZHeadMaster* head)
    {
        // The hit flash shows in this first colour of the first material, so reading it follows
        // the flash until it ends in white.
        return head->GetMesh()->GetMeshActor()->GetMesh()->GetMaterial(0)->GetColors()[0];
    }
    /// Where an eye layer looks: its normalized time (its one channel's).
    static float Look(OZAnimation* layer)
    {
        OZArray<OZAnimChannel*> channels;
        layer->GetChannels().GetValues(channels);
        // The -1 lies outside the range of a normalized time, so a layer without a channel fails
        // the comparison plainly, and a channel of no length is never divided by.
        return channels.IsEmpty() || channels[0]->GetDuration() <= 0.0f
                   ? -1.0f
                   : channels[0]->GetTime() / channels[0]->GetDuration();
    }
    // Immediate delivery lets the head react before this returns, so the state can be checked on
    // the next line without running a frame.
    static void Post(const OZHashKey& message) { gpMessageMgr->PostMessage(message, nullptr, OZMessageMgr::Immediate); }
    /// Makes the zubble giant for the seconds (its messages delivered).
    void MakeGiant(float seconds)
    {
        Zubble()->StartPowerUp(OZZubbleActor::Giant, Zubble()->GetWorldPosition(), seconds);
        Frames(1);
    }
    /// Frames until the giant's slow growth (or shrinking) has let time run at
    /// its normal pace again.
    void WaitForNormalTime()
    {
        // The limit of 640 frames makes a clock that never returns to normal fail the test instead
        // of hanging it. The comparison is exact, so the scale has to come back to precisely 1.
        for (int frame = 0; frame < 10 * 64 && gpFrameClock->GetTimeScale() != 1.0f; ++frame) {
            Frames(1);
        }
        // A fatal assertion needs a function that returns void, and on failure it leaves only this
        // helper. The calling test goes on.
        ASSERT_EQ(gpFrameClock->GetTimeScale(), 1.0f);
    }
};

// The area is given by its radius and the fixture by its full width, so 1.75 and 3.5 describe the
// same circle and have to change together.
TEST_F(OZHeadMasterTest, TheHeadIsAHeavyRollingBallWithItsFigureAndEyes)
{
    OZHeadMaster* head = PlayHead(OZVector2(20.0f, 6.0f));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetState(), OZHeadMaster::Idle);
    EXPECT_FLOAT_EQ(head->GetMaxSpeed(), 1.4f);
    EXPECT_FLOAT_EQ(head->GetTimer(), 1.25f);
    EXPECT_EQ(head->GetBreakCategory(), 4u);
    const OZCircleArea* area = dynamic_cast<const OZCircleArea*>(head->GetArea());
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->GetRadius(), 1.75f);
    OZPhysicsObject* body = head->GetPhysicsObject();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetWorld(), nullptr) << "the body joins the world with the head";
    ASSERT_EQ(body->GetFixtureDefs().Size(), 1u);
    const OZFixtureDef& fixture = body->GetFixtureDefs()[0];
    EXPECT_EQ(fixture.mShape, OZFixtureDef::Circle);
    EXPECT_FLOAT_EQ(fixture.mSize.x, 3.5f);
    EXPECT_EQ(fixture.mGroup, -2);
    EXPECT_FLOAT_EQ(fixture.mDensity, 1.0f);
    EXPECT_TRUE(Scene()->HasActiveCollider(head));

    ASSERT_NE(head->GetMesh(), nullptr);
    EXPECT_EQ(head->GetChildren().Back(), head->GetMesh()) << "the figure is the last child";
    EXPECT_FLOAT_EQ(head->GetMesh()->GetScale().x, 1.2f);
    EXPECT_FLOAT_EQ(head->GetMesh()->GetDepth(), 101.0f);
    ASSERT_NE(head->GetMesh()->GetMeshActor()->GetMesh(), nullptr) << "Meshes/Headmaster.pod loads";
    ASSERT_NE(head->GetEyeLook(), nullptr);
    ASSERT_NE(head->GetEyeLookFar(), nullptr);
    EXPECT_EQ(head->GetMesh()->GetLayers().Size(), 1u + 2u) << "the base layer and the eyes";
    EXPECT_NE(head->GetShadow(), nullptr);
    Frames(1);
    EXPECT_NEAR(Look(head->GetEyeLook()), 0.7f, 1e-5f) << "resting look while idle";

    // Leaving the scene undoes the set-up.
    OZScene* scene = Scene();
    head->Destroy();
    Frames(1);
    EXPECT_FALSE(scene->HasActiveCollider(head));
    Code("BossDrop");
}

TEST_F(OZHeadMasterTest, OnCasualTheChaseIsSlowerAndOnlyBossChaseRestoresIt)
{
    // The order matters: the difficulty is set before the head is played, because his top speed
    // already has its Casual value when PlayHead returns.
    Start();
    gpZubblePlayer->SetDifficulty(OZDifficulty::Casual);
    OZHeadMaster* head = PlayHead(
        OZVector2(20.0f, 6.0f),
        "{ \"Key\": \"Node\", \"Class\": \"OZBossNode\", \"Position\": [3, 2.25],"
        "  \"Velocity\": 2.5, \"Children\": [ { \"Key\": \"To\", \"Class\": \"OZActor\", \"Position\": [1, 0] } ] }");
    ASSERT_NE(head, nullptr);
    EXPECT_FLOAT_EQ(head->GetMaxSpeed(), 0.84f);
    // The part after the underscore names the node. The head is moved there and takes over its
    // speed of 2.5, and that speed stays until BossChase brings back the one for the difficulty,
    // 0.84.
    Code("MoveBoss_Node");
    EXPECT_EQ(head->GetState(), OZHeadMaster::Chase);
    EXPECT_FLOAT_EQ(head->GetMaxSpeed(), 2.5f) << "the node's speed";
    EXPECT_EQ(Playing(head), Clip(head, "Angry"));
    Frames(1);
    // The tolerance leaves room for the frame that has run, in which the chase is already under
    // way.
    EXPECT_NEAR(head->GetPhysicsObject()->GetPosition().x, 3.0f, 0.1f) << "put on the node";
    Code("BossChase");
    EXPECT_FLOAT_EQ(head->GetMaxSpeed(), 0.84f);
}

TEST_F(OZHeadMasterTest, DroppedTheHeadGlaresThenChasesCappedNearTheZubble)
{
    OZHeadMaster* head = PlayHead(OZVector2(10.0f, 2.25f));
    ASSERT_NE(head, nullptr);
    Code("BossDrop");
    EXPECT_EQ(head->GetState(), OZHeadMaster::Drop);
    Seconds(0.5f);
    // After 0.5 s the timer stands near 0.75, a share of 0.6, so the look is about 0.7 * 0.36 =
    // 0.25. The square makes the eyes move quickly at first and slowly toward the end.
    const float share = head->GetTimer() / 1.25f;
    EXPECT_NEAR(Look(head->GetEyeLook()), 0.7f * share * share, 1e-4f) << "the eyes roll in";
    // Together with the first wait this makes 1.25 s, the whole drop timer. The glare then starts
    // with a timer of its own, half as long.
    Seconds(0.75f);
    EXPECT_EQ(head->GetState(), OZHeadMaster::Angry);
    EXPECT_FLOAT_EQ(head->GetTimer(), 0.625f);
    EXPECT_EQ(Playing(head), Clip(head, "Angry"));
    Seconds(0.625f);
    EXPECT_EQ(head->GetState(), OZHeadMaster::Chase);

    // Within 7 of the zubble the speed stays at the cap; it rolls with its motion.
    float fastest = 0.0f;
    // The highest speed of all these frames is kept, because a look at the last frame alone would
    // miss a short burst past the cap.
    for (int frame = 0; frame < 2 * 64; ++frame) {
        Frames(1);
        fastest = std::max(fastest, head->GetPhysicsObject()->GetLinearVelocity().Length());
    }
    OZPhysicsObject* body = head->GetPhysicsObject();
    EXPECT_EQ(body->GetConstantForce(), OZVector2(15.0f, 0.0f)) << "pushed toward the zubble on its right";
    EXPECT_GT(body->GetLinearVelocity().x, 0.0f);
    EXPECT_LE(fastest, 1.4f + 0.35f) << "one step of force past the cap at most";
    // Passes only while the physics object has a body: with one it compares 0 to 1, without one 1
    // to 1.
    EXPECT_LT(body->GetBody() != nullptr ? 0.0f : 1.0f, 1.0f);

    // A second drop returns to the glare at once, and the chase follows again.
    Code("BossDrop");
    Frames(1);
    EXPECT_EQ(head->GetState(), OZHeadMaster::Angry) << "the drop timer had already run out";
    Seconds(0.625f);
    EXPECT_EQ(head->GetState(), OZHeadMaster::Chase);
}

// The zubble is 54 units away, far beyond the 7 within which the cap holds. A speed above 3, more
// than twice the cap of 1.4, shows that the push alone sets the pace.
TEST_F(OZHeadMasterTest, FarFromTheZubbleTheChaseIsNotCapped)
{
    OZHeadMaster* head = PlayHead(OZVector2(60.0f, 2.25f));
    ASSERT_NE(head, nullptr);
    Code("BossChase");
    Seconds(2.0f);
    OZPhysicsObject* body = head->GetPhysicsObject();
    EXPECT_GT(body->GetLinearVelocity().x, 3.0f) << "the force accelerates it freely beyond 7 units";
}

TEST_F(OZHeadMasterTest, TouchingTheHeadKillsTheZubbleUnlessTheHeadIsStunned)
{
    OZHeadMaster* head = PlayHead(OZVector2(9.0f, 2.25f));
    ASSERT_NE(head, nullptr);
    Code("BossChase");
    // The wait ends with the first hit, and its limit of 256 frames lets the test fail rather than
    // hang if the head never arrives.
    for (int frame = 0; frame < 4 * 64 && Zubble()->mHits.empty(); ++frame) {
        Frames(1);
    }
    ASSERT_FALSE(Zubble()->mHits.empty()) << "the rolling head reaches the zubble";
    EXPECT_EQ(Zubble()->mHits[0].mDamage, 3);
    EXPECT_EQ(Zubble()->mHits[0].mImpulse, OZVector2());

    // The hits of the chase are removed first, so that the empty list at the end speaks only for
    // the stunned contact. That contact is called directly and does not depend on the physics
    // bringing the two together.
    Zubble()->mHits.clear();
    Post(OZGameMsg::GiantZubbleStopped());
    ASSERT_EQ(head->GetState(), OZHeadMaster::Stunned);
    head->OnZubbleContact(Zubble());
    EXPECT_TRUE(Zubble()->mHits.empty()) << "a stunned head is harmless";
}

TEST_F(OZHeadMasterTest, TheGiantZubbleFrightensTheHeadUprightAndItsRamStunsIt)
{
    OZHeadMaster* head = PlayHead(OZVector2(14.0f, 2.25f));
    ASSERT_NE(head, nullptr);
    Post(OZGameMsg::GiantZubbleStopped());
    EXPECT_EQ(head->GetState(), OZHeadMaster::Idle) << "an idle head does not care";

    OZPhysicsObject* body = head->GetPhysicsObject();
    // Five radians are more than half a turn. Less a full turn they become about -1.28, so the
    // head rights himself the short way round.
    body->SetTransform(body->GetPosition(), OZAngle(5.0f, OZAngle::Radians));
    Frames(1);
    MakeGiant(8.0f);
    ASSERT_EQ(head->GetState(), OZHeadMaster::Scared);
    EXPECT_NEAR(head->GetUprightEase().mStart, 5.0f - 6.2831853f, 1e-3f) << "the angle brought into [-pi, pi]";
    EXPECT_EQ(Playing(head), Clip(head, "Scared"));
    // The righting is measured in seconds of the game, which pass slowly while the zubble grows,
    // so the clock must be back at its normal pace before one second is counted.
    WaitForNormalTime();
    Seconds(1.0f);
    EXPECT_NEAR(body->GetAngle(), 0.0f, 0.02f) << "upright after one second";
    EXPECT_EQ(body->GetLinearVelocity(), OZVector2());

    // The ram: knock-back, flash, bounce; the eyes go and the head is stunned.
    head->OnZubbleContact(Zubble());
    EXPECT_EQ(head->GetState(), OZHeadMaster::Stunned);
    EXPECT_FALSE(head->AreEyesShown());
    EXPECT_EQ(head->GetMesh()->GetLayers().Size(), 1u) << "only the base layer";
    EXPECT_EQ(Playing(head), Clip(head, "StunnedLoop"));
    EXPECT_FALSE(head->GetHitFlash().IsFinished());
    Frames(1);
    const OZColor flashed = MeshColor(head);
    EXPECT_GT(flashed.r, flashed.g) << "dark red at first";
    const float bounced = body->GetLinearVelocity().x;
    EXPECT_GT(bounced, 3.0f) << "thrown off at (6, 1.3)";
    // The speed is set to zero before the second contact, so any new bounce would stand out. The
    // flash still running is what holds it back.
    body->SetLinearVelocity(OZVector2());
    head->OnZubbleContact(Zubble());
    Frames(1);
    EXPECT_LT(body->GetLinearVelocity().x, 1.0f) << "no second bounce while the flash runs";
    Seconds(0.25f);
    EXPECT_TRUE(head->GetHitFlash().IsFinished());
    EXPECT_EQ(MeshColor(head), OZColor(255, 255, 255, 255)) << "the flash ends white";

    // Only once the power-up has ended does the calm time run: 2 s, then the chase.
    Seconds(1.0f);
    EXPECT_EQ(head->GetState(), OZHeadMaster::Stunned);
    // Up to here the giant still lasts, so the stun has no end in sight. Stopping the power-up
    // starts the 2 s of calm, and the one frame that follows takes only a little off them.
    Zubble()->StopPowerUp(OZZubbleActor::Giant);
    Frames(1);
    EXPECT_GT(head->GetCalmTimer(), 1.9f);
    EXPECT_LE(head->GetCalmTimer(), 2.0f);
    // Shrinking slows the clock just as growing does, so this wait comes before the calm time is
    // counted out.
    WaitForNormalTime();
    Seconds(2.0f);
    EXPECT_EQ(head->GetState(), OZHeadMaster::Chase);
    EXPECT_TRUE(head->AreEyesShown());
    EXPECT_EQ(head->GetMesh()->GetLayers().Size(), 1u + 2u) << "the eyes come back once";
}

// Without a ram the eyes are never taken away, so the end of the stun must not add them a second
// time: the layers stay at one base and two eyes. No power-up is running, so the 2 s of calm begin
// at once.
TEST_F(OZHeadMasterTest, AStunWithoutARamKeepsTheEyesAndEndsWithThemOnce)
{
    OZHeadMaster* head = PlayHead(OZVector2(20.0f, 2.25f));
    ASSERT_NE(head, nullptr);
    Code("BossChase");
    Post(OZGameMsg::GiantZubbleStopped());
    ASSERT_EQ(head->GetState(), OZHeadMaster::Stunned);
    Seconds(2.125f);
    EXPECT_EQ(head->GetState(), OZHeadMaster::Chase);
    EXPECT_EQ(head->GetMesh()->GetLayers().Size(), 1u + 2u) << "never added twice";
}

// The zubble is put about 200 units off, so the small distance between the eyes hardly changes the
// angle and both give nearly the same look.
TEST_F(OZHeadMasterTest, TheEyesFollowTheZubble)
{
    OZHeadMaster* head = PlayHead(OZVector2(200.0f, 2.5f));
    ASSERT_NE(head, nullptr);
    Code("BossDrop");
    // The drop takes 1.25 s and the glare lasts until 1.875 s, so 1.375 s falls within the glare.
    Seconds(1.375f);
    ASSERT_EQ(head->GetState(), OZHeadMaster::Angry);
    // Far to the right: the look is along -x from the zubble to the eye, half a turn.
    EXPECT_NEAR(Look(head->GetEyeLook()), 0.5f, 0.01f);
    EXPECT_NEAR(Look(head->GetEyeLookFar()), 0.5f, 0.01f);
    PlaceZubble(OZVector2(6.0f, -200.0f));
    Frames(1);
    EXPECT_NEAR(Look(head->GetEyeLook()), 0.75f, 0.01f) << "far below: a quarter turn";
}

// Three pieces cover the choice: a plain level actor without a body, an actor of a subclass, and a
// plain one that already has a body. Only the first is given a body to fall with.
TEST_F(OZHeadMasterTest, BreakActorDropsThePlainPiecesOfTheMidRail)
{
    OZHeadMaster* head = PlayHead(
        OZVector2(20.0f, 6.0f),
        "{ \"Key\": \"MidRail1\", \"Class\": \"OZActor\", \"Position\": [10, 6], \"Children\": ["
        "  { \"Key\": \"Plank\", \"Class\": \"OZLevelActor\", \"Position\": [1, 0] },"
        "  { \"Key\": \"Post\", \"Class\": \"OZObstacleActor\", \"Position\": [2, 0], \"Size\": [0.5, 0.5] },"
        "  { \"Key\": \"Fixed\", \"Class\": \"OZLevelActor\", \"Position\": [3, 0], \"BodyType\": \"Static\" } ] }");
    ASSERT_NE(head, nullptr);
    OZLevelActor* fixed = Find<OZLevelActor>("MidRail1/Fixed");
    ASSERT_NE(fixed, nullptr);
    // The body is made before the code is sent, so the pointer kept below stands for a body that
    // the code must leave in place.
    fixed->RecreatePhysicsBody();
    OZPhysicsObject* fixedBody = fixed->GetPhysicsObject();
    OZActor* post = Find<OZActor>("MidRail1/Post");
    ASSERT_NE(post, nullptr);
    OZPhysicsObject* postBody = post->GetPhysicsObject();
    Code("BreakActor_Now");
    EXPECT_EQ(head->GetState(), OZHeadMaster::Idle) << "the state stays";
    OZActor* plank = Find<OZActor>("MidRail1/Plank");
    ASSERT_NE(plank, nullptr);
    ASSERT_NE(plank->GetPhysicsObject(), nullptr);
    EXPECT_FLOAT_EQ(plank->GetPhysicsObject()->GetFixtureDefs()[0].mDensity, 1.8486f);
    EXPECT_EQ(post->GetPhysicsObject(), postBody) << "a subclass is left alone";
    EXPECT_EQ(fixed->GetPhysicsObject(), fixedBody) << "a piece with a body is left alone";
    Seconds(0.5f);
    EXPECT_LT(plank->GetWorldPosition().y, 5.5f) << "the plank falls";
}

TEST_F(OZHeadMasterTest, MoveCodesWithoutANodeStillChaseFromWhereTheHeadIs)
{
    OZHeadMaster* head = PlayHead(OZVector2(20.0f, 6.0f));
    ASSERT_NE(head, nullptr);
    // The head gets a few frames to settle. After that no frame runs between the two readings of
    // his position, so they can be compared exactly.
    Frames(8);
    const OZVector2 before = head->GetPhysicsObject()->GetPosition();
    Code("MoveBoss_Nowhere");
    EXPECT_EQ(head->GetState(), OZHeadMaster::Chase);
    EXPECT_FLOAT_EQ(head->GetMaxSpeed(), 1.4f);
    EXPECT_EQ(head->GetPhysicsObject()->GetPosition(), before);
    Code("BossFall");
    EXPECT_EQ(head->GetState(), OZHeadMaster::Fall);
    Code("Unknown");
    EXPECT_EQ(head->GetState(), OZHeadMaster::Fall) << "codes of no word are ignored";
}

// Both switches lie between the head at x 6 and the zubble at x 40, and he reaches the plain one
// first. Its code would only repeat the chase he is in, so the state could not betray a wrong
// press, and the switch itself is asked at the end.
TEST_F(OZHeadMasterTest, TheRollingHeadPressesBossSwitchesOnItsWayAndObeysTheirCodes)
{
    OZHeadMaster* head =
        PlayHead(OZVector2(40.0f, 2.25f), "{ \"Key\": \"Plain\", \"Class\": \"OZSwitchActor\", \"Position\": [9, 1.5],"
                                          "  \"Size\": [1, 1], \"CodeOn\": \"BossChase\" },"
                                          "{ \"Key\": \"Trap\", \"Class\": \"OZSwitchActor\", \"Position\": [12, 1.5],"
                                          "  \"Size\": [1, 1], \"BossSwitch\": true, \"CodeOn\": \"BossFall\" }");
    ASSERT_NE(head, nullptr);
    OZSwitchActor* plain = Find<OZSwitchActor>("Plain");
    OZSwitchActor* trap = Find<OZSwitchActor>("Trap");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(trap, nullptr);
    Code("BossChase");
    // The loop stops as soon as the trap's code has taken effect, or after 384 frames if the head
    // never gets that far.
    for (int frame = 0; frame < 6 * 64 && head->GetState() != OZHeadMaster::Fall; ++frame) {
        Frames(1);
    }
    EXPECT_TRUE(trap->IsOn()) << "the head rolled over the boss switch";
    EXPECT_EQ(head->GetState(), OZHeadMaster::Fall) << "and heard its code";
    EXPECT_FALSE(plain->IsOn()) << "a switch for the zubble ignores the head";
}

} // namespace
