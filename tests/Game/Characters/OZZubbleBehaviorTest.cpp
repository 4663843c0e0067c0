/*
 * Exercises one zubble in a scene as it moves between its fly, use and dead behaviours. The
 * fixture builds the scene with a zubble whose power-up timers can be written directly. A test
 * then places usable actors on it, steps frames so that the scene finds the overlap, and reads
 * back the behaviour, the Box2D body and the actors' counters. Launches and knock-backs act on the
 * body inside the call and are checked without a frame, while attaching needs one. Usable actors
 * added to the scene belong to the test, which removes them from it before deleting them.
 */
#include "Code/Core/OZArea.h"
#include "Game/Characters/OZZubbleBhvFly.h"
#include "Game/Characters/OZZubbleBhvUse.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/Characters/OZZubbleTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

// The zubble's fly, use and dead behaviours: attachment on overlap through
// the scene's area pass, the re-attach delay, launches from any behaviour,
// knock-backs, interaction and the rail pull.

namespace {

/// A zubble whose power-up timers the test sets.
class PoweredZubble : public OZZubbleActor {
public:
    explicit PoweredZubble(int playerIndex) : OZZubbleActor(playerIndex) {}
    static OZZubbleActor* Make(int playerIndex) { return new PoweredZubble(playerIndex); }
    // Writes the timer itself, with no power-up being started: a positive time makes the zubble
    // giant for the next call that asks, and 0 ends that just as directly.
    void SetPowerUpTime(int powerUp, float seconds) { mPowerUpTimers[powerUp] = seconds; }
};

class OZZubbleBehaviorTest : public oztest::ZubbleSceneTest {
protected:
    OZZubbleBehaviorTest()
    {
        // The creator is shared by the whole class, so the old one is kept for the destructor. The
        // test's own must be in place before AddZubble, because the cast below holds only for a
        // zubble made by PoweredZubble::Make.
        mOldCreator = OZZubbleActor::GetCreator();
        OZZubbleActor::SetCreator(&PoweredZubble::Make);
        MakeScene();
        mpZubble = static_cast<PoweredZubble*>(AddZubble());
    }
    ~OZZubbleBehaviorTest() override
    {
        // The scene goes while the test's creator is still installed; afterwards the former
        // creator is put back, so that later tests are not handed a PoweredZubble.
        mScene.reset();
        OZZubbleActor::SetCreator(mOldCreator);
    }

    /// A usable actor with an overlap area of radius 0.5, placed in the scene.
    oztest::UsableActor* AddUsable(const char* className, const OZVector2& position, float reattachDelay = 0.0f)
    {
        // The caller gets a plain pointer and has to remove the actor from the scene and delete
        // it. Area and position are set before AddActor, so the first frame already sees the actor
        // where it belongs.
        auto* actor = new oztest::UsableActor(className, reattachDelay);
        actor->SetArea(new OZCircleArea(OZVector2(), 0.5f));
        actor->SetPosition(position);
        mScene->AddActor(actor);
        return actor;
    }
    OZVector2 Velocity()
    {
        // Read from the Box2D body, so a change made by a call shows at once, without stepping the
        // scene.
        const b2Vec2 v = mpZubble->GetPhysicsObject()->GetBody()->GetLinearVelocity();
        return OZVector2(v.x, v.y);
    }
    b2BodyType BodyType() { return mpZubble->GetPhysicsObject()->GetBody()->GetType(); }
    // Without gravity a flying zubble stays where it was put, which keeps an overlap going over
    // several frames or leaves a velocity free of any fall.
    void NoGravity() { mScene->GetPhysicsWorld()->GetB2World()->SetGravity(b2Vec2(0.0f, 0.0f)); }

    OZZubbleActor::Creator mOldCreator;
    PoweredZubble* mpZubble = nullptr;
};

TEST_F(OZZubbleBehaviorTest, OverlappingAHandAttachesAndALaunchLeavesIt)
{
    // The hand sits exactly on the zubble, so the next frame's area pass finds the overlap.
    oztest::UsableActor* hand = AddUsable("OZHandActor", mpZubble->GetWorldPosition());
    Frame();
    ASSERT_TRUE(mpZubble->IsInBehavior(OZZubbleBhvName::Use()));
    EXPECT_EQ(mpZubble->GetUsedActor(), hand);
    EXPECT_TRUE(mpZubble->IsHeldByHand());
    EXPECT_FALSE(mpZubble->IsOnHeadNode());
    EXPECT_FALSE(mpZubble->IsOnCircuitNode());
    EXPECT_EQ(hand->mAttaches, 1);
    EXPECT_EQ(BodyType(), b2_kinematicBody) << "held still by the used actor";
    EXPECT_EQ(Velocity(), OZVector2());
    // Only the hand is moved; the target point must follow the used actor.
    hand->SetPosition(OZVector2(4, 4));
    Frame();
    EXPECT_GE(hand->mAttachedUpdates, 1);
    EXPECT_EQ(mpZubble->GetTargetPoint(), OZVector2(4, 4)) << "guns aim at the hand that holds the zubble";

    // A launch asked for while attached waits for the fly behaviour: the
    // velocity first, then the impulse.
    mpZubble->Launch(OZVector2(0.0f, 1.96f), OZVector2(2.0f, 0.0f));
    // Launch takes the impulse first and the velocity second. It changes the behaviour itself, so
    // no frame is needed before these checks.
    EXPECT_TRUE(mpZubble->IsInBehavior(OZZubbleBhvName::Fly()));
    EXPECT_EQ(hand->mDetaches, 1);
    EXPECT_EQ(BodyType(), b2_dynamicBody);
    EXPECT_NEAR(Velocity().x, 2.0f, 1e-5f);
    // The velocity argument gives x = 2 and y = 0; the impulse then adds 1.96 * 5.3145 = 10.416 to
    // y. Applied in the other order, the set velocity would wipe out the impulse.
    EXPECT_NEAR(Velocity().y, 1.96f * 5.3145f, 0.01f);
    EXPECT_EQ(mpZubble->GetFlyBehavior()->GetPendingImpulse(), OZVector2()) << "used up";
    EXPECT_EQ(mpZubble->GetUsedActor(), nullptr);
    mScene->RemoveActor(hand);
    delete hand;
}

TEST_F(OZZubbleBehaviorTest, AnActorLeftWithAReattachDelayIsNotTakenAgainUntilItRunsOut)
{
    NoGravity();
    oztest::UsableActor* node = AddUsable("OZCircuitNode", mpZubble->GetWorldPosition(), 0.5f);
    Frame();
    ASSERT_TRUE(mpZubble->IsOnCircuitNode());
    mpZubble->SetBehaviorByKey(OZZubbleBhvName::Fly());
    // The delay is stored as the point in time at which it ends, not as a remaining duration: the
    // time of leaving plus the actor's 0.5 s.
    EXPECT_EQ(mpZubble->GetUseBehavior()->GetReattachTime(node), mNow + 0.5);
    mpZubble->SetPosition(node->GetWorldPosition());

    // Within the half second the overlap does not attach (the frames below add up to 0.4375 s).
    for (int i = 0; i < 7; ++i) {
        Frame(1.0 / 16.0);
        EXPECT_EQ(mpZubble->GetWorldPosition(), node->GetWorldPosition());
        EXPECT_TRUE(mpZubble->IsInBehavior(OZZubbleBhvName::Fly())) << i;
    }
    // The eighth frame brings the time to 8 / 16 = 0.5 s. Sixteenths are exact in binary, so the
    // sum meets the stored end without a rounding error, and reaching the end is enough to attach.
    Frame(1.0 / 16.0);
    EXPECT_TRUE(mpZubble->IsInBehavior(OZZubbleBhvName::Use())) << "at the end of the delay it attaches again";
    EXPECT_EQ(mpZubble->GetUseBehavior()->GetReattachCount(), 0u) << "the entry is removed";
    EXPECT_EQ(node->mAttaches, 2);
    // The zubble leaves the node first, so that it is not using an actor that is about to be
    // deleted.
    mpZubble->SetBehaviorByKey(OZZubbleBhvName::Fly());
    mScene->RemoveActor(node);
    delete node;
}

TEST_F(OZZubbleBehaviorTest, TheReattachDelayOfADeletedActorIsForgotten)
{
    NoGravity();
    oztest::UsableActor* node = AddUsable("OZCircuitNode", mpZubble->GetWorldPosition(), 0.5f);
    Frame();
    ASSERT_TRUE(mpZubble->IsOnCircuitNode());
    mpZubble->SetBehaviorByKey(OZZubbleBhvName::Fly());
    ASSERT_EQ(mpZubble->GetUseBehavior()->GetReattachCount(), 1u);
    mScene->RemoveActor(node);
    delete node;
    // Its delay must not pass to whatever actor comes next.
    EXPECT_EQ(mpZubble->GetUseBehavior()->GetReattachCount(), 0u);
    // The allocator may give the new node the address of the deleted one. Had the entry been left
    // under that pointer, the new node would inherit a delay it never earned; a time of 0 means
    // there is no entry.
    oztest::UsableActor* next = AddUsable("OZCircuitNode", mpZubble->GetWorldPosition(), 0.5f);
    EXPECT_TRUE(mpZubble->GetUseBehavior()->CanReattach(next));
    EXPECT_EQ(mpZubble->GetUseBehavior()->GetReattachTime(next), 0.0);
    mScene->RemoveActor(next);
    delete next;
}

TEST_F(OZZubbleBehaviorTest, NothingAttachesAGiantOrDeadZubbleOrOneBeingPulled)
{
    oztest::UsableActor* refusing = AddUsable("OZActor", OZVector2(20, 20));
    refusing->SetFlag(OZActor::CanAttachFlag, false);
    struct Case {
        const char* mWhat;
        std::function<void()> mSetUp;
    };
    // The order matters because nothing is undone between cases: the refusing actor stays on the
    // zubble and the giant timer is not cleared. Dead comes last since no later case could leave
    // it.
    const Case cases[] = {
        {"refused", [&] { refusing->SetPosition(mpZubble->GetWorldPosition()); }},
        {"giant", [&] { mpZubble->SetPowerUpTime(OZZubbleActor::Giant, 5.0f); }},
        {"dead", [&] { mpZubble->SetBehaviorByKey(OZZubbleBhvName::Dead()); }},
    };
    for (const Case& c : cases) {
        c.mSetUp();
        oztest::UsableActor* hand = AddUsable("OZHandActor", mpZubble->GetWorldPosition());
        // The hand of this case has to refuse as well, otherwise it would attach in place of the
        // refusing actor lying on the same spot.
        if (std::string(c.mWhat) == "refused") {
            hand->SetFlag(OZActor::CanAttachFlag, false);
        }
        Frame();
        EXPECT_FALSE(mpZubble->IsInBehavior(OZZubbleBhvName::Use())) << c.mWhat;
        EXPECT_EQ(hand->mAttaches, 0) << c.mWhat;
        mScene->RemoveActor(hand);
        delete hand;
    }
    EXPECT_TRUE(mpZubble->GetCurrentBehavior()->IsLocked()) << "the dead behaviour locks itself";
    EXPECT_FALSE(mpZubble->SetBehaviorByKey(OZZubbleBhvName::Fly())) << "dead is final";

    // A dead zubble is still launched at once (its pieces fly).
    mpZubble->Launch(OZVector2(1.96f, 0.0f), OZVector2());
    // 1.96 * 5.3145 = 10.416, reached without the fly behaviour that an attached zubble would have
    // to enter first.
    EXPECT_NEAR(Velocity().x, 10.416f, 0.01f);
    mScene->RemoveActor(refusing);
    delete refusing;
}

TEST_F(OZZubbleBehaviorTest, AKnockBackReversesAndCapsTheHorizontalSpeedAndZeroesTheVertical)
{
    NoGravity();
    struct Case {
        OZVector2 mVelocity;
        bool mGiant;
        OZVector2 mImpulse;  // as handed over
        OZVector2 mExpected; // velocity after the knock-back
    };
    const OZVector2 limit(3.0f, 0.0f);
    // The velocity gained per unit of impulse, which lets the table state its results as sums of
    // velocity and impulse.
    const float k = 5.3145f;
    // The old horizontal velocity is reversed after being capped at 3, and the push normally goes
    // the same way: 2 gives -2 - 5.31 = -7.31, and 8 gives -3 - 5.31 = -8.31. At 0.5 the velocity
    // is still reversed but the impulse keeps its own sign, giving -0.5 + 5.31 = 4.81. For a
    // giant, an impulse of 0.1 is raised to 0.75 on both axes, so y becomes 3.99.
    for (const Case& c : {
             Case{OZVector2(2, 5), false, OZVector2(1, 0.5f), OZVector2(-2 - 1 * k, 0.5f * k)},
             Case{OZVector2(0.5f, 5), false, OZVector2(1, 0.5f), OZVector2(-0.5f + 1 * k, 0.5f * k)},
             Case{OZVector2(8, -4), false, OZVector2(1, 0.5f), OZVector2(-3 - 1 * k, 0.5f * k)},
             Case{OZVector2(-8, 0), false, OZVector2(1, 0.5f), OZVector2(3 + 1 * k, 0.5f * k)},
             Case{OZVector2(2, 5), true, OZVector2(0.1f, 0.1f), OZVector2(-2 - 0.75f * k, 0.75f * k)},
         }) {
        mpZubble->SetPowerUpTime(OZZubbleActor::Giant, c.mGiant ? 5.0f : 0.0f);
        mpZubble->GetPhysicsObject()->SetLinearVelocity(c.mVelocity);
        mpZubble->KnockBack(c.mImpulse, limit);
        EXPECT_NEAR(Velocity().x, c.mExpected.x, 0.01f) << c.mVelocity.x << " giant " << c.mGiant;
        EXPECT_NEAR(Velocity().y, c.mExpected.y, 0.01f) << c.mVelocity.x << " giant " << c.mGiant;
    }
}

TEST_F(OZZubbleBehaviorTest, ALaunchTowardAnOffsetArrivesThereInTheGivenTime)
{
    const OZVector2 start = mpZubble->GetWorldPosition();
    mpZubble->LaunchToward(OZVector2(2.0f, 1.0f), 0.5f);
    EXPECT_NEAR(Velocity().x, 4.0f, 1e-5f);
    // Offset over time gives 1 / 0.5 = 2, and half the time multiplied by the gravity of 14.7
    // makes up for the fall: 2 + 3.675 = 5.675. After 0.5 s that is 2.8375 up less 1.8375 of fall,
    // the wanted 1.
    EXPECT_NEAR(Velocity().y, 2.0f + 0.25f * 14.7f, 1e-4f);
    Frames(32);
    const OZVector2 moved = mpZubble->GetWorldPosition() - start;
    // The actor shows the body's pose interpolated within the last physics step.
    EXPECT_NEAR(moved.x, 2.0f, 0.15f);
    EXPECT_NEAR(moved.y, 1.0f, 0.15f);
}

TEST_F(OZZubbleBehaviorTest, AnInteractingActorIsUsedAndASpringEndsTheAim)
{
    StartLevel();
    ASSERT_TRUE(mpZubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
    oztest::UsableActor* spring = AddUsable("OZSpringActor", mpZubble->GetWorldPosition());
    // Attaching is ruled out and interaction allowed, so the zubble must still be flying after the
    // frame and the counter can only come from the interaction.
    spring->SetFlag(OZActor::AttachableFlag, false);
    spring->SetFlag(OZActor::CanInteractFlag, true);
    Frame();
    EXPECT_GE(spring->mInteractions, 1);
    EXPECT_FALSE(mpZubble->IsAiming()) << "a spring cancels the aim";
    EXPECT_TRUE(mpZubble->IsInBehavior(OZZubbleBhvName::Fly()));
    mScene->RemoveActor(spring);
    delete spring;
}

TEST_F(OZZubbleBehaviorTest, ARailPullsTheZubbleToItsStartAndLetsGoThere)
{
    NoGravity();
    StartLevel();
    oztest::UsableActor rail("OZRailActor");
    rail.SetPosition(OZVector2(6, 3));
    oztest::UsableActor hand("OZHandActor");
    // Rail and hand are locals outside the scene, so no area pass can attach them. The used actor
    // is therefore set by hand, before the switch to the use behaviour that works with it.
    mpZubble->GetUseBehavior()->SetUsedActor(&hand);
    mpZubble->SetBehaviorByKey(OZZubbleBhvName::Use());
    ASSERT_TRUE(mpZubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));

    mMessages.PostMessage(OZGameMsg::ReportToPosition(), new OZMessageData(static_cast<OZActor*>(&rail)),
                          OZMessageMgr::Immediate);
    EXPECT_EQ(mpZubble->GetPullTarget(), &rail);
    EXPECT_TRUE(mpZubble->IsInBehavior(OZZubbleBhvName::Fly())) << "the hand lets go";
    EXPECT_FALSE(mpZubble->IsAiming());
    EXPECT_EQ(mpZubble->GetRetouchLock(), 99999.0f);
    EXPECT_EQ(BodyType(), b2_kinematicBody);
    EXPECT_EQ(mpZubble->GetPhysicsObject()->GetGravityScale(), 0.0f);
    EXPECT_NEAR(Velocity().x, 18.0f, 1e-4f);
    EXPECT_NEAR(Velocity().y, 0.0f, 1e-4f);
    // The same fixture is read again after the pull, so the filter has to be changed in place. In
    // Box2D a mask of 0 lets the fixture collide with nothing.
    const b2Fixture* fixture = mpZubble->GetPhysicsObject()->GetBody()->GetFixtureList();
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0) << "collisions are off during the pull";
    EXPECT_FALSE(mpZubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448, 9)));
    EXPECT_NE(mpZubble->FindAnimation(OZHashKey("Squeeze")), nullptr) << "squeezed as it is pulled";

    // A second summons during the pull changes nothing.
    oztest::UsableActor other("OZRailActor");
    // This rail lies on the other side, so following it would turn the pull round.
    other.SetPosition(OZVector2(-5, 3));
    mpZubble->PullToRail(&other);
    EXPECT_EQ(mpZubble->GetPullTarget(), &rail);

    int frames = 0;
    // The limit of 64 frames turns a pull that never ends into a failed assertion instead of an
    // endless loop.
    while (mpZubble->GetPullTarget() != nullptr && frames < 64) {
        Frame();
        ++frames;
    }
    ASSERT_LT(frames, 64);
    EXPECT_GE(mpZubble->GetWorldPosition().x, 6.0f) << "let go once past the rail's start";
    EXPECT_NEAR(mpZubble->GetScale().x, 1.3f, 1e-5f);
    EXPECT_NEAR(mpZubble->GetScale().y, 0.8f, 1e-5f);
    EXPECT_EQ(mpZubble->GetRetouchLock(), 0.0f);
    EXPECT_EQ(mpZubble->GetPhysicsObject()->GetGravityScale(), 1.0f);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 61) << "collisions are back";
}

TEST_F(OZZubbleBehaviorTest, ARailSummoningAZubbleAlreadyOnItChangesNothing)
{
    oztest::UsableActor rail("OZRailActor");
    rail.SetPosition(OZVector2(6, 3));
    mpZubble->GetUseBehavior()->SetUsedActor(&rail);
    mpZubble->SetBehaviorByKey(OZZubbleBhvName::Use());
    mpZubble->PullToRail(&rail);
    EXPECT_EQ(mpZubble->GetPullTarget(), nullptr);
    EXPECT_EQ(mpZubble->GetUsedActor(), &rail);
    EXPECT_EQ(mpZubble->GetRetouchLock(), 0.0f);
    // Leaves the rail while it still exists; it is a local that is destroyed at the end of the
    // test.
    mpZubble->SetBehaviorByKey(OZZubbleBhvName::Fly());
}

} // namespace

namespace {

TEST_F(OZZubbleBehaviorTest, AUsedActorOrASummoningRailDeletedMeanwhileLetsTheZubbleFly)
{
    oztest::UsableActor* hand = AddUsable("OZHandActor", mpZubble->GetWorldPosition());
    Frame();
    ASSERT_TRUE(mpZubble->IsHeldByHand());
    mScene->RemoveActor(hand);
    delete hand;
    // The pointer is cleared by the deletion itself, while the change to the fly behaviour is only
    // checked after the next frame.
    EXPECT_EQ(mpZubble->GetUsedActor(), nullptr) << "forgotten at once";
    Frame();
    EXPECT_TRUE(mpZubble->IsInBehavior(OZZubbleBhvName::Fly()));
    EXPECT_EQ(BodyType(), b2_dynamicBody);

    // This rail is on the heap so that it can be deleted in the middle of the pull. After that the
    // zubble must get back all that the pull took: body type, gravity, collision mask and touches.
    auto* rail = new oztest::UsableActor("OZRailActor");
    rail->SetPosition(OZVector2(9, 3));
    mScene->AddActor(rail);
    mpZubble->PullToRail(rail);
    ASSERT_TRUE(mpZubble->IsBeingPulled());
    Frame();
    mScene->RemoveActor(rail);
    delete rail;
    Frame();
    EXPECT_FALSE(mpZubble->IsBeingPulled());
    EXPECT_EQ(BodyType(), b2_dynamicBody) << "it falls free again";
    EXPECT_EQ(mpZubble->GetPhysicsObject()->GetGravityScale(), 1.0f);
    EXPECT_EQ(mpZubble->GetPhysicsObject()->GetBody()->GetFixtureList()->GetFilterData().maskBits, 61);
    EXPECT_EQ(mpZubble->GetRetouchLock(), 0.0f);
}

} // namespace
