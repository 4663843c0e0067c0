/*
 * Puts a zubble into a level scene over a real Box2D world, steps it with Frame and reads back
 * where the body, the mesh and the helper objects ended up. MakeScene fixes the start nodes and
 * AddZubble places the zubble by them, so level, restart flag, checkpoint and rail hook have to be
 * set before AddZubble. Speeds are mostly written straight to the body, and the actor answers them
 * in the following Frame. The creator, the rail point and the sticky test are static on
 * OZZubbleActor and outlive a test, so a test that changes one puts it back before it ends.
 */
#include "Code/Core/OZArea.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Characters/OZZubbleBhvFly.h"
#include "Game/Characters/OZZubbleBhvUse.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZShadow.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "tests/Game/Characters/OZZubbleTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The zubble actor in a level scene with a real Box2D world: its two bodies
// and areas, its placement at the start nodes, the speed cap and damping, the
// bump of two zubbles, and its listeners.

namespace {

class OZZubbleActorTest : public oztest::ZubbleSceneTest {
protected:
    // Gives the Box2D body of the current physics object. It is null while that object is outside
    // a world, so the first test asserts it before reading fixtures.
    b2Body* Body(OZZubbleActor* zubble) { return zubble->GetPhysicsObject()->GetBody(); }
    // Writes past the actor and its physics object, so neither the speed cap nor the damping has
    // seen the new value until a Frame has run.
    void SetVelocity(OZZubbleActor* zubble, const OZVector2& velocity)
    {
        Body(zubble)->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    }
    OZVector2 Velocity(OZZubbleActor* zubble)
    {
        const b2Vec2 v = Body(zubble)->GetLinearVelocity();
        return OZVector2(v.x, v.y);
    }
    // Acts on the world of the present mScene, so it has to follow MakeScene, and be repeated
    // after each further MakeScene in a loop.
    void NoGravity() { mScene->GetPhysicsWorld()->GetB2World()->SetGravity(b2Vec2(0.0f, 0.0f)); }
};

TEST_F(OZZubbleActorTest, TheZubbleHasItsTwoBodiesAreasAndBehaviours)
{
    MakeScene();
    OZZubbleActor* zubble = AddZubble();
    ASSERT_NE(zubble, nullptr);
    EXPECT_TRUE(zubble->IsKindOf(OZHashKey("OZZubbleActor")));
    EXPECT_TRUE(zubble->TestFlag(OZActor::KeepsRotationFlag)) << "the body never turns the actor";

    // What differs between the two bodies. The other fixture values are expected to be equal and
    // stand as literals in the loop. mDiameter is the full width: 0.36 gives the Box2D radius of
    // 0.18 checked further down.
    struct BodyCase {
        OZPhysicsObject* mpBody;
        float mDiameter;
        int mCategory;
    };
    for (const BodyCase& c :
         {BodyCase{zubble->GetNormalBody(), 0.36f, 4}, BodyCase{zubble->GetGiantBody(), 1.62f, 8}}) {
        ASSERT_NE(c.mpBody, nullptr);
        EXPECT_EQ(c.mpBody->GetBodyType(), OZPhysicsObjectDef::Dynamic);
        EXPECT_EQ(c.mpBody->GetDelegate(), zubble);
        ASSERT_EQ(c.mpBody->GetFixtureDefs().Size(), 1u);
        const OZFixtureDef& fixture = c.mpBody->GetFixtureDefs()[0];
        EXPECT_EQ(fixture.mShape, OZFixtureDef::Circle);
        EXPECT_EQ(fixture.mSize.x, c.mDiameter);
        // In Box2D two fixtures that share a positive group collide whatever their masks say, so
        // this group makes zubbles hit each other. Against other groups category and mask decide:
        // 61 is 32 + 16 + 8 + 4 + 1, which leaves out only bit 2 of the lowest six.
        EXPECT_EQ(fixture.mGroup, 1);
        EXPECT_EQ(fixture.mCategory, c.mCategory);
        EXPECT_EQ(fixture.mMask, 61);
        EXPECT_EQ(fixture.mFriction, 0.05f);
        EXPECT_EQ(fixture.mDensity, 1.8486f);
        EXPECT_EQ(fixture.mRestitution, 0.04f);
    }
    EXPECT_EQ(zubble->GetPhysicsObject(), zubble->GetNormalBody()) << "the normal body is the current one";
    ASSERT_NE(Body(zubble), nullptr) << "made in the scene's world";
    EXPECT_EQ(zubble->GetGiantBody()->GetBody(), nullptr) << "the giant body waits outside the world";
    const b2Fixture* fixture = Body(zubble)->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, 1);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 4);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 61);
    EXPECT_NEAR(fixture->GetShape()->m_radius, 0.18f, 1e-6f);
    // The mass follows from the fixture: pi * 0.18 * 0.18 * 1.8486 = 0.1882, which is 1 / 5.3145.
    // A change of diameter or density therefore changes the launch speed too, and the factor used
    // for the aim path has to move with it.
    EXPECT_NEAR(Body(zubble)->GetMass(), 1.0f / 5.3145f, 1e-3f) << "the aim path's speed factor is 1 / mass";

    // The cast gives null for an area of another shape, so the two asserts below check the kind of
    // area as well as its presence.
    auto* area = dynamic_cast<OZCircleArea*>(zubble->GetArea());
    auto* overlap = dynamic_cast<OZCircleArea*>(zubble->GetOverlapArea());
    ASSERT_NE(area, nullptr);
    ASSERT_NE(overlap, nullptr);
    EXPECT_EQ(area->GetRadius(), 0.25f);
    EXPECT_EQ(overlap->GetRadius(), 0.25f);
    EXPECT_TRUE(mScene->HasActiveCollider(zubble));
    EXPECT_TRUE(zubble->IsInGroup(1));

    for (const OZHashKey* key : {&OZZubbleBhvName::Fly(), &OZZubbleBhvName::Use(), &OZZubbleBhvName::Dead()}) {
        EXPECT_NE(zubble->GetBehavior(*key), nullptr);
    }
    EXPECT_TRUE(zubble->IsInBehavior(OZZubbleBhvName::Fly())) << "flying from the start";
    EXPECT_EQ(zubble->GetHitPoints(), 3);

    // The dots exist from the start as children of the zubble and are only transparent. Aiming
    // changes their alpha and position and does not have to create sprites.
    ASSERT_EQ(zubble->GetAimDots().Size(), 18u);
    for (OZSpriteActor* dot : zubble->GetAimDots()) {
        EXPECT_EQ(dot->GetParent(), zubble);
        EXPECT_EQ(dot->GetAlpha(), 0.0f);
        EXPECT_EQ(dot->GetDepth(), 150.0f);
        EXPECT_EQ(dot->GetSize(), OZVector2(0.12f, 0.12f));
    }
    EXPECT_NE(zubble->GetSpeedTrail(), nullptr);
    EXPECT_TRUE(zubble->GetSpeedTrail()->IsRelative());
    EXPECT_NE(zubble->GetBubbleTrail(), nullptr);
    EXPECT_EQ(zubble->GetHighlight(), nullptr) << "single-player play has no highlight";
}

TEST_F(OZZubbleActorTest, ASinglePlayerZubbleStartsAtItsStartOrRestartNode)
{
    MakeScene({{"StartNode", OZVector2(2, 3)}, {"RestartNode", OZVector2(12, 3)}});
    OZZubbleActor* zubble = AddZubble();
    EXPECT_EQ(zubble->GetWorldPosition(), OZVector2(2, 3));
    EXPECT_EQ(zubble->GetPhysicsObject()->GetPosition(), OZVector2(2, 3)) << "the body starts there too";

    ASSERT_NE(gpLevelPlayMode, nullptr);
    // Set before the scene is built, because the zubble chooses its node when it is added. The
    // test does not clear the flag again, so the fallbacks to the start node and to no node
    // further down follow from a restart, not from a fresh start.
    gpLevelPlayMode->SetRestart(true);
    MakeScene({{"StartNode", OZVector2(2, 3)}, {"RestartNode", OZVector2(12, 3)}});
    EXPECT_EQ(AddZubble()->GetWorldPosition(), OZVector2(12, 3)) << "a restart starts at the restart node";

    MakeScene({{"StartNode", OZVector2(2, 3)}});
    EXPECT_EQ(AddZubble()->GetWorldPosition(), OZVector2(2, 3)) << "without a restart node, the start node";

    MakeScene({});
    EXPECT_EQ(AddZubble()->GetWorldPosition(), OZVector2()) << "without a node it stays where it was made";
}

TEST_F(OZZubbleActorTest, TwoPlayersStartAtTheirOwnNodesFacingEachOther)
{
    // The level decides whether play is for two, and with it the node names, the facing and the
    // highlight, so it is chosen before MakeScene.
    mMode->SetLevel(mLevels.FindInfo("Duel"));
    ASSERT_TRUE(mMode->IsMultiplayerLevel());
    // The plain StartNode at (9, 9) is a decoy: with two players neither zubble may start there.
    MakeScene({{"StartNode", OZVector2(9, 9)}, {"StartNode1", OZVector2(1, 2)}, {"StartNode2", OZVector2(8, 2)}});
    // The order of adding gives the player index: the first zubble becomes 0 and takes StartNode1,
    // the second becomes 1 and takes StartNode2.
    OZZubbleActor* first = AddZubble();
    OZZubbleActor* second = AddZubble();
    EXPECT_EQ(first->GetPlayerIndex(), 0);
    EXPECT_EQ(second->GetPlayerIndex(), 1);
    EXPECT_EQ(first->GetWorldPosition(), OZVector2(1, 2));
    EXPECT_EQ(second->GetWorldPosition(), OZVector2(8, 2));

    EXPECT_FALSE(first->IsFlipped());
    EXPECT_EQ(first->GetMeshRotation().GetRadians(), 0.0f);
    EXPECT_TRUE(second->IsFlipped()) << "player 1 faces left";
    EXPECT_NEAR(second->GetMeshRotation().GetRadians(), 3.14159265f, 1e-6f);

    struct HighlightCase {
        OZZubbleActor* mpZubble;
        OZColor mColor;
    };
    for (const HighlightCase& c :
         {HighlightCase{first, OZColor(33, 66, 255, 255)}, HighlightCase{second, OZColor(255, 33, 36, 255)}}) {
        OZSpriteActor* highlight = c.mpZubble->GetHighlight();
        ASSERT_NE(highlight, nullptr);
        EXPECT_EQ(highlight->GetParent(), c.mpZubble);
        // Only red, green and blue are compared with the case. The alpha is checked by itself,
        // since the sprite is half transparent while the colours in the cases carry 255.
        EXPECT_EQ(highlight->GetColor().r, c.mColor.r);
        EXPECT_EQ(highlight->GetColor().g, c.mColor.g);
        EXPECT_EQ(highlight->GetColor().b, c.mColor.b);
        EXPECT_EQ(highlight->GetAlpha(), 0.5f);
        EXPECT_EQ(highlight->GetDepth(), 79.9f);
        // Switching the highlight off only detaches the sprite. It has to stay alive, because the
        // same pointer is read on the next line and gets its parent back after that.
        c.mpZubble->ShowTouchHighlight(false);
        EXPECT_EQ(highlight->GetParent(), nullptr) << "the HUD takes the highlight off";
        c.mpZubble->ShowTouchHighlight(true);
        EXPECT_EQ(highlight->GetParent(), c.mpZubble);
    }
    // One highlight is left off its zubble: the zubble still frees it.
    second->ShowTouchHighlight(false);
}

TEST_F(OZZubbleActorTest, TheSpeedIsCappedAtEighteenAndASpeedBurstRaisesIt)
{
    MakeScene();
    OZZubbleActor* zubble = AddZubble();
    NoGravity();
    struct Case {
        OZVector2 mVelocity;
        bool mBurst;
        float mSpeed;
    };
    // (-24, 32) has length 40 and is cut to 18 along (-0.6, 0.8), so to (-10.8, 14.4). (3, 4) has
    // length 5 and stays below the cap, but a burst lifts it to 18. A zubble at rest has no
    // direction to speed up in, so a burst leaves it at 0.
    for (const Case& c :
         {Case{OZVector2(30, 0), false, 18.0f}, Case{OZVector2(-24, 32), false, 18.0f},
          Case{OZVector2(3, 4), false, 5.0f}, Case{OZVector2(3, 4), true, 18.0f}, Case{OZVector2(0, 0), true, 0.0f}}) {
        SetVelocity(zubble, c.mVelocity);
        // The cases share one zubble, so the burst time is written for each of them, including the
        // 0 that ends an earlier burst.
        zubble->SetSpeedBurstTime(c.mBurst ? 1.0f : 0.0f);
        Frame();
        EXPECT_NEAR(Velocity(zubble).Length(), c.mSpeed, 1e-4f) << c.mVelocity.x << "," << c.mVelocity.y;
        if (c.mSpeed > 0.0f) {
            const OZVector2 direction = c.mVelocity.GetNormalized();
            // The dot product of two unit vectors is 1 only when they point the same way. The zero
            // case is left out above, as it has no direction to compare.
            EXPECT_NEAR(Velocity(zubble).GetNormalized().Dot(direction), 1.0f, 1e-5f) << "the direction is kept";
        }
    }
}

TEST_F(OZZubbleActorTest, DampingTakesTwoPercentAFrameButNotWhileUsingAnActor)
{
    MakeScene();
    OZZubbleActor* zubble = AddZubble();
    NoGravity();
    SetVelocity(zubble, OZVector2(10, 0));
    zubble->SetDampingTime(0.25f);
    Frame();
    EXPECT_NEAR(Velocity(zubble).x, 9.8f, 1e-4f);
    Frame();
    EXPECT_NEAR(Velocity(zubble).x, 9.604f, 1e-4f);

    // At half speed of the game the loss is halved.
    mClock.SetTimeScale(0.5f);
    Frame();
    EXPECT_NEAR(Velocity(zubble).x, 9.604f * 0.99f, 1e-3f);
    mClock.SetTimeScale(1.0f);

    // The hand lives on the stack, so it must be out of the scene before the test ends.
    // RemoveActor gives an actor back without freeing it, which is why other tests here delete
    // theirs afterwards.
    oztest::UsableActor hand("OZHandActor");
    mScene->AddActor(&hand);
    OZCollisionInfo info;
    info.mpOther = &hand;
    // Reporting the collision by hand switches to the use behaviour at once, with no need to bring
    // the two actors together through physics.
    zubble->OnCollision(info);
    ASSERT_TRUE(zubble->IsInBehavior(OZZubbleBhvName::Use()));
    zubble->SetDampingTime(0.25f);
    Frame();
    EXPECT_EQ(Velocity(zubble), OZVector2()) << "held kinematic and still by the use behaviour";
    mScene->RemoveActor(&hand);
}

TEST_F(OZZubbleActorTest, DampingTakesTheSameShareOfTheSpeedASecondAtAnyFrameRate)
{
    // Half a second in the grass in frames of the given lengths (seconds),
    // repeated: the speed is lost as at 60 frames a second, and the way is
    // about the same. A frame's loss reaches the body from the next frame's
    // physics steps on, so a long frame goes a little further on the speed of
    // the frame before: the way may be longer by up to `mWayShare`.
    struct Case {
        const char* mName;
        std::vector<double> mFrames;
        float mWayShare;
    };
    // The lengths are chosen so that each list fills half a second exactly: 30, 15, 10, 5, 32 and
    // 60 frames for the even ones. The uneven list adds up to 20/120 s, so three rounds of it do.
    // The sixty-a-second case must stay first, since the others are measured against its way.
    const std::vector<Case> cases = {
        {"60 a second", {1.0 / 60.0}, 0.0f},
        {"30 a second", {1.0 / 30.0}, 0.02f},
        {"20 a second", {1.0 / 20.0}, 0.04f},
        {"10 a second, the longest frame", {0.1}, 0.07f},
        {"64 a second", {1.0 / 64.0}, 0.01f},
        {"120 a second", {1.0 / 120.0}, 0.01f},
        {"uneven, as on a loaded machine",
         {1.0 / 20.0, 1.0 / 60.0, 1.0 / 120.0, 1.0 / 120.0, 1.0 / 30.0, 1.0 / 60.0, 1.0 / 60.0, 1.0 / 120.0,
          1.0 / 120.0},
         0.02f},
    };
    // Zero means not measured yet. The first case fills it in and is then compared with itself,
    // which is why its share may be 0.
    float wayAtSixty = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        MakeScene();
        OZZubbleActor* zubble = AddZubble();
        NoGravity();
        SetVelocity(zubble, OZVector2(10, 0));
        // Has to outlast the half second played, or the damping would stop early and the final
        // speed would come out too high.
        zubble->SetDampingTime(1.0f);
        const float start = zubble->GetWorldPosition().x;
        double played = 0.0;
        // Thirty additions of 1/60 may end a hair below 0.5. Without the small margin the loop
        // would then run one frame too many and lose speed for it.
        for (size_t i = 0; played < 0.5 - 1e-9; ++i) {
            const double seconds = c.mFrames[i % c.mFrames.size()];
            Frame(seconds);
            played += seconds;
        }
        // 0.98 to the power of 30 is about 0.5455, so 10 falls to about 5.455 whatever the frame
        // length. Taking 2 % off per frame would leave far more speed at 20 frames a second and
        // far less at 120.
        EXPECT_NEAR(Velocity(zubble).x, 10.0f * std::pow(0.98f, 30.0f), 1e-3f) << "2 % for each 1/60 s";
        const float way = zubble->GetWorldPosition().x - start;
        if (wayAtSixty == 0.0f) {
            wayAtSixty = way;
        }
        EXPECT_GT(way, wayAtSixty * (1.0f - 0.02f)) << "a fast frame goes about as far";
        EXPECT_LE(way, wayAtSixty * (1.0f + c.mWayShare));
    }
}

TEST_F(OZZubbleActorTest, AFrameOfASixtiethOfASecondLosesExactlyTwoPercentOrLessInSlowMotion)
{
    MakeScene();
    OZZubbleActor* zubble = AddZubble();
    NoGravity();
    SetVelocity(zubble, OZVector2(10, 0));
    zubble->SetDampingTime(1.0f);
    Frame(1.0 / 60.0);
    // Compared exactly, not nearly: at 1/60 s the factor has to be the plain 1 - 0.02, with no
    // rounding left over from a power.
    EXPECT_EQ(Velocity(zubble).x, 10.0f * (1.0f - 0.02f));
    mClock.SetTimeScale(0.25f);
    Frame(1.0 / 60.0);
    // The time scale shrinks the loss itself: 0.02 * 0.25 = 0.005, so the factor is 0.995. The
    // fourth root of 0.98 would be 0.99496, and the exact comparison tells the two apart.
    EXPECT_EQ(Velocity(zubble).x, 10.0f * (1.0f - 0.02f) * (1.0f - 0.02f * 0.25f)) << "slow motion: a quarter";
}

TEST_F(OZZubbleActorTest, ALaunchedZubbleFliesAndFallsInTheWorld)
{
    MakeScene();
    OZZubbleActor* zubble = AddZubble();
    const OZVector2 start = zubble->GetWorldPosition();
    zubble->Launch(OZVector2(1.96f, 0.0f), OZVector2());
    // The first argument is an impulse, so the speed is impulse over mass: 1.96 * 5.3145 = 10.416.
    // It is read before any Frame, so gravity has not acted yet.
    EXPECT_NEAR(Velocity(zubble).x, 1.96f * 5.3145f, 0.01f) << "10.416 units a second";
    Frames(16);
    const OZVector2 moved = zubble->GetWorldPosition() - start;
    // Sixteen frames of 1/64 s are 0.25 s, and 0.25 * 10.416 is 2.6 units. The bounds leave room
    // for a slightly shorter flight, but hardly for a longer one.
    EXPECT_GT(moved.x, 2.0f) << "a quarter of a second at about 10.4 units a second";
    EXPECT_LT(moved.x, 2.7f);
    EXPECT_LT(moved.y, -0.2f) << "gravity pulls it down";
    EXPECT_LT(Velocity(zubble).y, 0.0f);
    EXPECT_FALSE(zubble->HasTouchedSurface());
}

TEST_F(OZZubbleActorTest, TwoZubblesMeetingPopUpOnlyTheFasterOneOnceInAFifthOfASecond)
{
    mMode->SetLevel(mLevels.FindInfo("Duel"));
    MakeScene({{"StartNode1", OZVector2(2, 5)}, {"StartNode2", OZVector2(3, 5)}});
    OZZubbleActor* fast = AddZubble();
    OZZubbleActor* slow = AddZubble();
    NoGravity();
    SetVelocity(fast, OZVector2(6, 0));
    SetVelocity(slow, OZVector2(0, 0));
    int frames = 0;
    // The centres are 1 apart and the radii 0.18 each, so the bodies have 0.64 units between them,
    // about 0.11 s at 6 units a second. The limit of 64 frames turns a missed meeting into a
    // failure instead of an endless loop.
    while (fast->GetBumpCooldown() <= 0.0f && frames < 64) {
        Frame();
        ++frames;
    }
    ASSERT_LT(frames, 64) << "they met";
    EXPECT_GT(fast->GetBumpCooldown(), 0.0f);
    EXPECT_GT(slow->GetBumpCooldown(), 0.0f) << "neither can be bumped again at once";
    // Both zubbles are at the same height, the speed was purely horizontal and gravity is off, so
    // an upward speed can only come from the bump.
    EXPECT_GT(Velocity(fast).y, 1.0f) << "the faster one is popped up";
    EXPECT_LT(std::fabs(Velocity(slow).y), 1.0f) << "the slower one is not";
    EXPECT_TRUE(fast->HasTouchedSurface());
    // A quarter of a second, a little more than the fifth the cooldown lasts.
    Frames(16);
    EXPECT_LE(fast->GetBumpCooldown(), 0.0f);
}

TEST_F(OZZubbleActorTest, TouchesWaitForTheLevelStartAndARemovedZubbleHearsNothing)
{
    MakeScene();
    OZZubbleActor* zubble = AddZubble();
    EXPECT_TRUE(zubble->IsTouchBlocked());
    EXPECT_FALSE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
    StartLevel();
    EXPECT_FALSE(zubble->IsTouchBlocked());
    // This touch is left open on purpose: the zubble is still aiming, with the game slowed, when
    // it is removed below. The last check depends on that.
    EXPECT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));

    // Removed, the zubble is deaf: a level start finds no listener of it.
    mScene->RemoveActor(zubble);
    EXPECT_FALSE(mScene->HasActiveCollider(zubble));
    // After RemoveActor the zubble belongs to the test. The unique_ptr frees it at the end,
    // whichever checks fail on the way.
    std::unique_ptr<OZZubbleActor> owned(zubble);
    // Immediate delivers within the call. No Frame is needed before the checks, and a listener
    // left behind would already have acted.
    mMessages.PostMessage(OZGameMsg::ReportToPosition(), new OZMessageData(zubble), OZMessageMgr::Immediate);
    EXPECT_EQ(zubble->GetPullTarget(), nullptr);
    EXPECT_EQ(mClock.GetTimeScale(), 1.0f) << "leaving the scene ends the slow motion of aiming";
}

TEST_F(OZZubbleActorTest, TheInstalledCreatorMakesTheZubbleOfAPlayer)
{
    // The creator is static and shared with the tests that run later, so it is kept here and put
    // back as soon as the call without a creator is done.
    const OZZubbleActor::Creator original = OZZubbleActor::GetCreator();
    ASSERT_NE(original, nullptr) << "the characters install the zubble's own creator";
    std::unique_ptr<OZZubbleActor> made(OZZubbleActor::Create(1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPlayerIndex(), 1);

    oztest::LogCapture log;
    OZZubbleActor::SetCreator(nullptr);
    EXPECT_EQ(OZZubbleActor::Create(0), nullptr);
    OZZubbleActor::SetCreator(original);
    EXPECT_TRUE(log.Contains("no zubble actor can be made"));
}

} // namespace

namespace {

/// A rail of length 5 along +x from its position.
bool StraightRail(OZActor* rail, float distance, OZVector2* point)
{
    // A negative distance counts back from the end of the rail: -1.7 gives 5 - 1.7 = 3.3. Nothing
    // is clamped, so a distance beyond the length gives a point off the rail.
    const float along = distance < 0.0f ? 5.0f + distance : distance;
    *point = rail->GetWorldPosition() + OZVector2(along, 0.0f);
    return true;
}

TEST_F(OZZubbleActorTest, ARespawnStartsAtTheCheckpointOrOnItsRailBeforeTheEnd)
{
    OZZubbleActor::SetRailPoint(&StraightRail);
    struct Case {
        const char* mWhat;
        bool mOnRail;
        bool mCheckpoint;
        OZVector2 mExpected;
        bool mKinematic;
    };
    // The plain checkpoint beats the start node at (2, 3). The one on a rail is a child at (1, 0),
    // so in the world at (11, 1), yet the zubble has to appear at 13.3, which is the rail's own x
    // of 10 plus 3.3, and kinematic since it rides. Without a checkpoint the rail is just a node:
    // the zubble starts at its position and stays dynamic.
    for (const Case& c : {Case{"checkpoint", false, true, OZVector2(7, 2), false},
                          Case{"checkpoint on a rail", true, true, OZVector2(13.3f, 1), true},
                          Case{"a rail as the start node", true, false, OZVector2(10, 1), false}}) {
        MakeScene({});
        auto* rail = new oztest::UsableActor(c.mOnRail ? "OZRailActor" : "OZActor");
        rail->SetInfoKey("StartNode");
        rail->SetPosition(c.mOnRail ? OZVector2(10, 1) : OZVector2(2, 3));
        auto* checkpoint = new OZActor();
        checkpoint->SetPosition(c.mOnRail ? OZVector2(1, 0) : OZVector2(7, 2));
        if (c.mOnRail) {
            // Hung on the rail before the rail is added, so the checkpoint enters the scene with
            // its parent and is not added by itself.
            rail->AddChild(checkpoint);
            mScene->AddActor(rail);
        } else {
            mScene->AddActor(rail);
            mScene->AddActor(checkpoint);
        }
        if (c.mCheckpoint) {
            // Has to come before AddZubble, which is when the start position is chosen.
            ASSERT_TRUE(mScene->ActivateCheckpoint(checkpoint));
        }
        OZZubbleActor* zubble = AddZubble();
        EXPECT_NEAR(zubble->GetWorldPosition().x, c.mExpected.x, 1e-5f) << c.mWhat;
        EXPECT_NEAR(zubble->GetWorldPosition().y, c.mExpected.y, 1e-5f) << c.mWhat;
        // Compares two booleans, so a zubble that is kinematic without a rail fails just like one
        // that is not kinematic on it.
        EXPECT_EQ(zubble->GetPhysicsObject()->GetBodyType() == OZPhysicsObjectDef::Kinematic, c.mKinematic) << c.mWhat;
    }
    OZZubbleActor::SetRailPoint(nullptr);
}

TEST_F(OZZubbleActorTest, TheShadowFollowsTheZubbleOrItsHandAndDarkensOutsideOrHidden)
{
    MakeScene();
    OZZubbleActor* zubble = AddZubble();
    EXPECT_EQ(zubble->GetBreakCategory(), 1u) << "BreakFlag Zubble";
    OZShadow* shadow = zubble->GetShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->GetDepthOffset(), -10.0f);

    struct Case {
        int mSetting;
        bool mHidden;
        bool mDark;
    };
    // The shadow is light in one case only, inside and visible. Being outside or being hidden is
    // each enough to darken it.
    for (const Case& c : {Case{OZLevelSetting::Inside, false, false}, Case{OZLevelSetting::Inside, true, true},
                          Case{OZLevelSetting::Outside, false, true}, Case{OZLevelSetting::Outside, true, true}}) {
        mScene->SetSetting(c.mSetting);
        Frame();
        // Read back without another Frame, so hiding has to reach the shadow at once. The setting
        // changed above gets a Frame first.
        zubble->SetHidden(c.mHidden);
        EXPECT_EQ(shadow->IsDark(), c.mDark) << c.mSetting << " hidden " << c.mHidden;
    }
    zubble->SetHidden(false);

    Frame();
    EXPECT_EQ(shadow->GetPosition(), zubble->GetWorldPosition());
    oztest::UsableActor hand("OZHandActor");
    hand.SetPosition(OZVector2(4, 4));
    hand.SetRotationDegrees(90.0f);
    zubble->GetUseBehavior()->SetUsedActor(&hand);
    zubble->SetBehaviorByKey(OZZubbleBhvName::Use());
    // Called directly because the hand was never added to the scene. Only the shadow step runs,
    // with no physics or behaviour update in between.
    zubble->UpdateShadowPosition();
    EXPECT_NEAR(shadow->GetPosition().x, 4.5f, 1e-5f) << "half a unit along the hand's turned up direction";
    EXPECT_NEAR(shadow->GetPosition().y, 4.0f, 1e-5f);
    // Ends the use while the hand, a local of this test, still exists.
    zubble->SetBehaviorByKey(OZZubbleBhvName::Fly());
}

} // namespace

namespace {

/// A static box of the given size centred at the position, of Box2D's default filter.
OZActor* AddGround(OZLevelScene& scene, const OZVector2& position, const OZVector2& size)
{
    OZActor* ground = new OZActor();
    OZFixtureDef fixture;
    fixture.mShape = OZFixtureDef::Box;
    fixture.mSize = size;
    OZPhysicsObjectDef def;
    def.mBodyType = OZPhysicsObjectDef::Static;
    def.mFixtureDefs.Append(fixture);
    ground->CreatePhysicsObject(def);
    ground->SetPosition(position);
    scene.AddActor(ground);
    return ground;
}

TEST_F(OZZubbleActorTest, OnTheGroundTheZubbleRaisesDustAndRollsWithItsSpeed)
{
    MakeScene();
    OZZubbleActor* zubble = AddZubble();
    // The top of the ground is at 0.5 + 0.5 = 1, so a resting zubble has its centre at about 1.18.
    // The box reaches from x = -12 to 28, wide enough that rolling in the cases below does not
    // come near an edge.
    AddGround(*mScene, OZVector2(8, 0.5f), OZVector2(40, 1));
    int frames = 0;
    while (!zubble->HasTouchedSurface() && frames < 128) {
        Frame();
        ++frames;
    }
    ASSERT_LT(frames, 128) << "it lands";
    EXPECT_GT(zubble->GetDustCooldown(), 0.0f) << "a puff of dust where it landed";
    EXPECT_LE(zubble->GetDustCooldown(), 0.1f);
    // Eight frames are 0.125 s, longer than the 0.1 s a puff can hold back the next one. Lying
    // still must not raise new dust.
    Frames(8);
    EXPECT_LE(zubble->GetDustCooldown(), 0.0f);

    struct Case {
        float mSpeed;
        bool mInhibited;
        float mStep; // radians a 1/64 s frame
    };
    // The mesh turns by speed * pi / 64 a frame: 3 gives 0.147 radians, and -3 the same the other
    // way. 17 would give 0.834 but is held at 0.3. While rolling is inhibited the same speed turns
    // nothing.
    for (const Case& c :
         {Case{3.0f, false, 3.0f * 3.14159265f / 64.0f}, Case{-3.0f, false, -3.0f * 3.14159265f / 64.0f},
          Case{17.0f, false, 0.3f}, Case{3.0f, true, 0.0f}}) {
        zubble->SetRollInhibited(c.mInhibited);
        zubble->GetPhysicsObject()->SetLinearVelocity(OZVector2(c.mSpeed, 0.0f));
        Frame();
        const float before = zubble->GetMeshRotation().GetRadians();
        // The first frame lets the mesh settle into the new speed. Contact and friction may have
        // changed that speed since, so it is written again and only the second frame is measured.
        zubble->GetPhysicsObject()->SetLinearVelocity(OZVector2(c.mSpeed, 0.0f));
        Frame();
        EXPECT_NEAR(zubble->GetMeshRotation().GetRadians() - before, c.mStep, 0.01f)
            << c.mSpeed << (c.mInhibited ? " inhibited" : "");
    }
}

} // namespace

namespace {

bool EveryObstacleIsSticky(OZActor* /*obstacle*/)
{
    return true;
}

/// A static wall of the obstacle class and the obstacles' physics group -1.
OZActor* AddObstacleWall(OZLevelScene& scene, const OZVector2& position)
{
    OZActor* wall = new OZActor();
    // Gives a plain actor the class key of an obstacle, so that it is treated as one without
    // building the real class.
    wall->SetClassKey(OZHashKey("OZObstacleActor"));
    OZFixtureDef fixture;
    fixture.mShape = OZFixtureDef::Box;
    fixture.mSize = OZVector2(1, 20);
    // Box2D never lets two fixtures of the same negative group collide, so obstacles pass each
    // other. The zubble is in group 1, so against it categories and masks decide.
    fixture.mGroup = -1;
    OZPhysicsObjectDef def;
    def.mBodyType = OZPhysicsObjectDef::Static;
    def.mFixtureDefs.Append(fixture);
    wall->CreatePhysicsObject(def)->SetDelegate(wall);
    wall->SetPosition(position);
    scene.AddActor(wall);
    return wall;
}

TEST_F(OZZubbleActorTest, OnAStickyWallTheZubbleRollsWithItsSpeedAlongTheWall)
{
    struct Case {
        bool mSticky;
        float mStep;
    };
    for (const Case& c : {Case{true, 3.0f * 3.14159265f / 64.0f}, Case{false, 0.0f}}) {
        // Set again for each case: the hook is static, and null stands for no sticky obstacle at
        // all.
        OZZubbleActor::SetStickyTest(c.mSticky ? &EveryObstacleIsSticky : nullptr);
        MakeScene();
        OZZubbleActor* zubble = AddZubble();
        NoGravity();
        // The wall's left face at x = 2.5: the zubble (radius 0.18) moves into it.
        AddObstacleWall(*mScene, OZVector2(3.0f, 3.0f));
        SetVelocity(zubble, OZVector2(4, 0));
        int frames = 0;
        while (!zubble->HasTouchedSurface() && frames < 64) {
            Frame();
            ++frames;
        }
        ASSERT_LT(frames, 64);
        // Sliding up the wall.
        SetVelocity(zubble, OZVector2(0.5f, 3.0f));
        Frame();
        const float before = zubble->GetMeshRotation().GetRadians();
        // With no horizontal speed left, a roll taken from x is 0, while one taken along the wall
        // is 3 * pi / 64 = 0.147 radians. The two cases thus show which speed was used.
        SetVelocity(zubble, OZVector2(0.0f, 3.0f));
        Frame();
        EXPECT_NEAR(zubble->GetMeshRotation().GetRadians() - before, c.mStep, 0.01f)
            << (c.mSticky ? "sticky: the speed along the wall" : "not sticky: the horizontal speed");
    }
    OZZubbleActor::SetStickyTest(nullptr);
}

} // namespace

namespace {

TEST_F(OZZubbleActorTest, AZubbleMovedByLevelCodeTakesItsBodyAlong)
{
    MakeScene();
    OZZubbleActor* zubble = AddZubble();
    NoGravity();
    SetVelocity(zubble, OZVector2(2, 0));
    Frame();
    zubble->SetWorldPosition(OZVector2(9, 7));
    Frame();
    // A frame at 2 units a second would cover 0.031 units, far more than this tolerance. The frame
    // after the move therefore only brings the body to the new place, and flying goes on from the
    // next one.
    EXPECT_NEAR(zubble->GetWorldPosition().x, 9.0f, 1e-5f) << "not pulled back to the body";
    EXPECT_NEAR(zubble->GetPhysicsObject()->GetPosition().x, 9.0f, 1e-5f);
    EXPECT_EQ(zubble->GetPhysicsObject()->GetPosition().y, 7.0f);
    EXPECT_NEAR(Velocity(zubble).x, 2.0f, 1e-5f) << "still flying";
    Frames(32);
    EXPECT_NEAR(zubble->GetWorldPosition().x, 10.0f, 0.05f) << "half a second at 2 units a second from there";

    // A used actor that moves carries the zubble with it, body and all.
    auto* hand = new oztest::UsableActor("OZHandActor");
    hand->SetArea(new OZCircleArea(OZVector2(), 0.5f));
    hand->SetPosition(zubble->GetWorldPosition());
    hand->mCarries = true;
    mScene->AddActor(hand);
    // The hand sits on the zubble with an area of radius 0.5, so this one Frame is enough for the
    // overlap to be found and the zubble to be taken.
    Frame();
    ASSERT_TRUE(zubble->IsHeldByHand());
    // Moves the hand by a quarter unit a frame, from 10.25 to 12. The last place is the one the
    // body must have when it is let go below.
    for (int i = 1; i <= 8; ++i) {
        hand->SetPosition(OZVector2(10.0f + 0.25f * static_cast<float>(i), 7.0f));
        Frame();
        EXPECT_EQ(zubble->GetWorldPosition(), hand->GetWorldPosition()) << i;
    }
    zubble->Launch(OZVector2(), OZVector2(0, 1));
    EXPECT_EQ(zubble->GetPhysicsObject()->GetPosition(), OZVector2(12, 7)) << "let go where the hand took it";
    mScene->RemoveActor(hand);
    delete hand;
}

} // namespace

namespace {

TEST_F(OZZubbleActorTest, AZubbleMadeByClassNameFromDataIsInertButSafe)
{
    MakeScene();
    // The factory knows only the class name and no player, so neither body nor area is built. Each
    // call below has to cope with a physics object that is null.
    std::unique_ptr<OZActor> made(mActors.Create(OZHashKey("OZZubbleActor")));
    auto* zubble = dynamic_cast<OZZubbleActor*>(made.get());
    ASSERT_NE(zubble, nullptr);
    EXPECT_EQ(zubble->GetPhysicsObject(), nullptr) << "the factory's zubble builds nothing";
    zubble->SetPosition(OZVector2(5, 5));
    // The scene takes over the ownership here. The plain pointer from the cast stays in use for
    // the rest of the test.
    mScene->AddActor(made.release());
    oztest::UsableActor* hand = new oztest::UsableActor("OZHandActor");
    hand->SetArea(new OZCircleArea(OZVector2(), 0.5f));
    hand->SetPosition(OZVector2(5, 5));
    mScene->AddActor(hand);
    Frames(2);
    // The zubble lies exactly on the hand, so distance cannot be the reason that it is not
    // attached.
    EXPECT_EQ(hand->mAttaches, 0);
    StartLevel();
    // Pixel (320, 320) is world (5, 5) at 64 pixels a unit, right on the zubble. The touch is
    // refused because of its state, not because it misses.
    EXPECT_FALSE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 320, 320))) << "no hit points, no aim";
    EXPECT_FALSE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 200, 320)));
    Frames(10);
    // Launch, knock-back and pull would normally move the body. No result is checked: the test
    // passes if the calls and the two frames after them return.
    zubble->Launch(OZVector2(1, 0), OZVector2());
    zubble->KnockBack(OZVector2(1, 0), OZVector2(1, 1));
    zubble->PullToRail(hand);
    Frames(2);
}

} // namespace
