/*
 * Plays touches in screen pixels against one zubble and follows them through drag, release, snap
 * and launch. The touch calls act at once on the drag, the aim path and the clock, while the aim
 * power, the fading of the dots, the snap and the queued messages need a Frame to move on. The
 * fixture replaces the zubble's creator, so that AddZubble makes a subclass with open timers, and
 * logs the messages sent on the way. A touch is taken only after StartLevel, which Start calls.
 */
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Characters/OZZubbleBhvUse.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/Characters/OZZubbleTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

// Aiming and launching: touch, drag and release on the zubble, the aim power
// and path, the slow motion, the 0.1 s release snap and the fixed launch.

namespace {

/// A zubble whose power-up timers the test sets.
class PoweredZubble : public OZZubbleActor {
public:
    explicit PoweredZubble(int playerIndex) : OZZubbleActor(playerIndex) {}
    // Has the shape of a creator function, so it can be handed to SetCreator. The caller receives
    // the ownership of the new zubble.
    static OZZubbleActor* Make(int playerIndex) { return new PoweredZubble(playerIndex); }
    // Writes the protected timer alone, so nothing else that may belong to gaining a power-up
    // happens. The index is not checked.
    void SetPowerUpTime(int powerUp, float seconds) { mPowerUpTimers[powerUp] = seconds; }
};

class OZZubbleAimTest : public oztest::ZubbleSceneTest {
protected:
    // Runs before the test body, so the creator is in place and the logs are listening before a
    // zubble can be made.
    OZZubbleAimTest()
    {
        mOldCreator = OZZubbleActor::GetCreator();
        OZZubbleActor::SetCreator(&PoweredZubble::Make);
        Listen(OZGameMsg::TouchedDown(), mTouchedDown);
        Listen(OZGameMsg::ZubbleTouched(), mTouched);
        Listen(OZGameMsg::ZubbleLaunched(), mLaunched);
    }
    // GoogleTest destroys the fixture even when an assertion ended the test early, so the static
    // creator does not leak into other tests.
    ~OZZubbleAimTest() override { OZZubbleActor::SetCreator(mOldCreator); }

    /// A started level with one zubble at (2, 3), pixels (128, 448).
    PoweredZubble* Start()
    {
        MakeScene();
        // The cast is unchecked. It holds only because the constructor installed
        // PoweredZubble::Make as the creator.
        auto* zubble = static_cast<PoweredZubble*>(AddZubble());
        StartLevel();
        return zubble;
    }
    /// Touch down on the zubble, move by (dx, dy) pixels, release there.
    bool Drag(OZZubbleActor* zubble, int dx, int dy, uint64_t id = 7)
    {
        if (!zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448, id))) {
            return false;
        }
        EXPECT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 128 + dx, 448 + dy, id)));
        EXPECT_TRUE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 128 + dx, 448 + dy, id)));
        return true;
    }
    OZVector2 Velocity(OZZubbleActor* zubble)
    {
        const b2Vec2 v = zubble->GetPhysicsObject()->GetBody()->GetLinearVelocity();
        return OZVector2(v.x, v.y);
    }
    /// Frames until the snap is done (at most 16); how many ran.
    int RunSnap(OZZubbleActor* zubble)
    {
        // Returns 0 when no snap is running and 16 when it did not end in time, so callers compare
        // the count with the expected 7.
        int frames = 0;
        while (!zubble->IsSnapDone() && frames < 16) {
            Frame();
            ++frames;
        }
        return frames;
    }

    OZZubbleActor::Creator mOldCreator;
    oztest::MessageLog mTouchedDown;
    oztest::MessageLog mTouched;
    oztest::MessageLog mLaunched;
};

TEST_F(OZZubbleAimTest, DragAndReleaseSlowTheGameSnapForATenthOfASecondAndLaunch)
{
    PoweredZubble* zubble = Start();
    ASSERT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
    EXPECT_TRUE(zubble->IsAiming());
    EXPECT_EQ(mTouched.mSubjects.size(), 1u) << "delivered at once";
    EXPECT_TRUE(mTouchedDown.mSubjects.empty()) << "queued";
    EXPECT_EQ(mClock.GetTimeScale(), 0.2f) << "aiming slows the game";
    Frame();
    ASSERT_EQ(mTouchedDown.mSubjects.size(), 1u);
    EXPECT_EQ(mTouchedDown.mSubjects[0], zubble);

    // One unit to the left and one down: the launch goes up and to the right.
    ASSERT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 64, 512)));
    EXPECT_TRUE(zubble->IsDragActive());
    EXPECT_EQ(mTouched.mSubjects.size(), 2u) << "every accepted move";
    // The vector runs from the finger back to where it went down: (128 - 64) / 64 = 1 in x and
    // (512 - 448) / 64 = 1 in y, as pixel y points down. It is thus the direction of the launch,
    // not of the finger.
    EXPECT_EQ(zubble->GetDragVector(), OZVector2(1, 1));
    Frame();
    EXPECT_EQ(zubble->GetAimPower(), 1.0f) << "1.414 is beyond the full stretch";
    EXPECT_NEAR(zubble->GetMeshRotation().GetRadians(), -0.78539816f, 1e-6f) << "minus the angle of the drag";
    EXPECT_FALSE(zubble->IsFlipped());

    ASSERT_TRUE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 64, 512)));
    EXPECT_FALSE(zubble->IsAiming());
    EXPECT_EQ(mClock.GetTimeScale(), 1.0f);
    EXPECT_FALSE(zubble->IsSnapDone());
    EXPECT_EQ(zubble->GetPhysicsObject()->GetGravityScale(), 0.0f) << "the zubble hangs still during the snap";
    EXPECT_EQ(zubble->GetRetouchLock(), 0.1f);

    const OZVector2 held = zubble->GetWorldPosition();
    // 1/64 s frames: the 0.1 s snap ends in the seventh.
    for (int i = 0; i < 6; ++i) {
        Frame();
        EXPECT_FALSE(zubble->IsSnapDone()) << i;
        EXPECT_EQ(zubble->GetWorldPosition(), held);
        EXPECT_TRUE(mLaunched.mSubjects.empty());
    }
    Frame();
    EXPECT_TRUE(zubble->IsSnapDone());
    ASSERT_EQ(mLaunched.mSubjects.size(), 1u);
    EXPECT_EQ(mLaunched.mSubjects[0], zubble);
    EXPECT_EQ(zubble->GetPhysicsObject()->GetGravityScale(), 1.0f);
    const OZVector2 velocity = Velocity(zubble);
    EXPECT_NEAR(velocity.Length(), 10.416f, 0.01f) << "the fixed impulse of 1.96";
    // Equal parts also show that gravity has not yet acted on the new speed: its scale was 0
    // during the snap and is restored with the launch.
    EXPECT_NEAR(velocity.x, velocity.y, 1e-4f) << "along the drag";
    EXPECT_GT(velocity.x, 0.0f);

    Frames(8);
    // Half of the launch goes sideways: 10.416 / 1.414 = 7.37 units a second, or 0.92 units in the
    // eight frames.
    EXPECT_GT(zubble->GetWorldPosition().x, held.x + 0.5f) << "it flies";
    EXPECT_EQ(mLaunched.mSubjects.size(), 1u);
}

TEST_F(OZZubbleAimTest, EveryDragBeyondTheThresholdLaunchesAtTheSameSpeedOnlyTheStretchDiffers)
{
    struct Case {
        int mDx;      // pixels of the drag to the left (64 a unit)
        float mPower; // aim power before the release
    };
    // The power is (length - 0.1) / 1.112, held at 1. 13 pixels are 0.203 units and give 0.093, 64
    // pixels are one unit and give 0.809, and from 1.212 units on it is 1. The power only shows
    // the stretch: the speed checked below is the same for all four.
    for (const Case& c : {Case{13, (13.0f / 64.0f - 0.1f) / 1.112f}, Case{64, 0.9f / 1.112f},
                          Case{80, 1.0f} /* 1.25 >= 1.212 */, Case{320, 1.0f}}) {
        PoweredZubble* zubble = Start();
        ASSERT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
        ASSERT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 128 - c.mDx, 448)));
        Frame();
        EXPECT_NEAR(zubble->GetAimPower(), c.mPower, 1e-5f) << c.mDx;
        ASSERT_TRUE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 128 - c.mDx, 448)));
        ASSERT_LE(RunSnap(zubble), 7);
        EXPECT_NEAR(Velocity(zubble).x, 10.416f, 0.01f) << c.mDx;
        EXPECT_NEAR(Velocity(zubble).y, 0.0f, 1e-4f) << c.mDx;
    }
}

TEST_F(OZZubbleAimTest, AShortDragDoesNotLaunch)
{
    PoweredZubble* zubble = Start();
    // 6 pixels: 0.094 units, within the threshold of 0.1.
    ASSERT_TRUE(Drag(zubble, -6, 0));
    EXPECT_TRUE(zubble->IsSnapDone()) << "no snap";
    EXPECT_EQ(zubble->GetRetouchLock(), 0.0f);
    Frames(8);
    EXPECT_TRUE(mLaunched.mSubjects.empty());
    EXPECT_EQ(zubble->GetAimPower(), 0.0f);
    EXPECT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448, 8))) << "idle again";
}

TEST_F(OZZubbleAimTest, TheAimPathShowsNinetyHundredthsOfASecondOfFlightFadingAlongItsLength)
{
    PoweredZubble* zubble = Start();
    ASSERT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
    ASSERT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 64, 448)));
    // Read without a Frame, since the move itself has to rebuild the path.
    const OZArray<OZVector2>& path = zubble->GetAimPath();
    ASSERT_EQ(path.Size(), 18u);
    const float speed = 1.96f * 5.3145f;
    const float gravity = OZPhysicsWorld::kGravityY;
    for (int k = 1; k <= 18; ++k) {
        const float t = 0.05f * static_cast<float>(k);
        EXPECT_NEAR(path[k - 1].x, t * speed, 1e-4f) << k;
        // Free fall from the launch speed: at k = 18, t is 0.9 s and x is 9.37. The points are
        // offsets from the zubble and begin at 0.05 s, not at 0. The dots are its children and can
        // take them over as local positions.
        EXPECT_NEAR(path[k - 1].y, t * (t / 2.0f) * gravity, 1e-4f) << k;
        EXPECT_EQ(zubble->GetAimDots()[k - 1]->GetPosition().XY(), path[k - 1]);
    }
    // The fade-in takes 0.015 s of game time, slowed to a fifth: five frames.
    Frames(4);
    EXPECT_LT(zubble->GetAimDots()[0]->GetAlpha(), 1.0f);
    Frame();
    const OZArray<OZSpriteActor*>& dots = zubble->GetAimDots();
    for (size_t i = 0; i < dots.Size(); ++i) {
        // The first dot is fully opaque and the last still has 1 - 17/18 = 0.056, so the whole
        // path stays visible.
        EXPECT_NEAR(dots[i]->GetAlpha(), 1.0f - static_cast<float>(i) / 18.0f, 1e-5f) << i;
    }
    // Back within the threshold: the dots fade out.
    ASSERT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 126, 448)));
    EXPECT_FALSE(zubble->IsDragActive());
    // Fading out takes two frames at most, against five for fading in, although the game is still
    // slowed.
    Frames(2);
    for (OZSpriteActor* dot : dots) {
        EXPECT_EQ(dot->GetAlpha(), 0.0f);
    }
}

TEST_F(OZZubbleAimTest, AGiantZubbleStretchesLessAndShowsNoPath)
{
    PoweredZubble* zubble = Start();
    zubble->SetPowerUpTime(OZZubbleActor::Giant, 30.0f);
    ASSERT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
    struct Case {
        int mDx;
        float mPower;
    };
    // A giant's stretch past the threshold counts only 2/9. One unit gives 0.9 * 2/9 = 0.2, so a
    // power of 0.18. Ten units would give 2.2 but are held at 1.0, so the power ends at 0.899 and
    // a giant never shows the full stretch.
    for (const Case& c : {Case{64, 0.9f * (2.0f / 9.0f) / 1.112f}, Case{640, 1.0f / 1.112f}}) {
        ASSERT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 128 - c.mDx, 448)));
        Frame();
        EXPECT_NEAR(zubble->GetAimPower(), c.mPower, 1e-5f) << c.mDx;
    }
    // Together with the two frames above these are six, enough for a normal zubble's dots to have
    // faded in completely.
    Frames(4);
    for (OZSpriteActor* dot : zubble->GetAimDots()) {
        EXPECT_EQ(dot->GetAlpha(), 0.0f) << "no path while giant";
    }
}

TEST_F(OZZubbleAimTest, TouchesAreRefusedWhileSnappingLockedOrRiding)
{
    PoweredZubble* zubble = Start();
    ASSERT_TRUE(Drag(zubble, -64, 0));
    EXPECT_FALSE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448, 8))) << "the snap runs";
    EXPECT_EQ(RunSnap(zubble), 7);
    // The snap ran 0.109 s of real time; the re-touch lock counts game time.
    EXPECT_EQ(zubble->GetRetouchLock(), 0.0f);
    EXPECT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448, 9)));
    EXPECT_FALSE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448, 10))) << "one touch at a time";
    EXPECT_FALSE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 0, 0, 10))) << "another touch's move";
    EXPECT_FALSE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 0, 0, 10))) << "another touch's end";
    // Touch 9 must still be followed after the three refusals, or its release would not be
    // accepted here.
    ASSERT_TRUE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 128, 448, 9)));
    // Delivers the messages queued so far, so that they cannot be counted in the cases below.
    Frame();

    // On a rail no aim is taken; on a hand it is. "TouchedDown" is queued either way.
    struct Case {
        const char* mClass;
        bool mTaken;
    };
    for (const Case& c : {Case{"OZRailActor", false}, Case{"OZHandActor", true}, Case{"OZCircuitNode", true},
                          Case{"OZHeadNode", true}, Case{"OZActor", false}}) {
        oztest::UsableActor used(c.mClass);
        // The used actor has to be known before the behaviour starts. It is a local of the loop,
        // so each round goes back to flying before the actor is destroyed.
        zubble->GetUseBehavior()->SetUsedActor(&used);
        zubble->SetBehaviorByKey(OZZubbleBhvName::Use());
        mTouchedDown.mSubjects.clear();
        const bool taken = zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448, 11));
        EXPECT_EQ(taken, c.mTaken) << c.mClass;
        if (taken) {
            // Released where it went down, so nothing launches and the next case finds the zubble
            // idle.
            EXPECT_TRUE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 128, 448, 11)));
        }
        zubble->SetBehaviorByKey(OZZubbleBhvName::Fly());
        Frame();
        EXPECT_EQ(mTouchedDown.mSubjects.size(), 1u) << c.mClass;
    }
}

TEST_F(OZZubbleAimTest, ACancelledAimSwallowsTheRestOfItsTouch)
{
    PoweredZubble* zubble = Start();
    ASSERT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
    ASSERT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 64, 448)));
    // Ends the aim but keeps hold of the touch. The rest of it is still accepted without effect,
    // instead of being offered to others, until the finger lifts.
    zubble->CancelAim();
    EXPECT_FALSE(zubble->IsAiming());
    EXPECT_EQ(mClock.GetTimeScale(), 1.0f);
    EXPECT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 0, 448))) << "swallowed";
    EXPECT_TRUE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 0, 448)));
    EXPECT_TRUE(zubble->IsSnapDone());
    Frames(10);
    EXPECT_TRUE(mLaunched.mSubjects.empty());
    EXPECT_FALSE(zubble->IsTouchCaptured());
}

TEST_F(OZZubbleAimTest, ATouchTakenAwayMidAimEndsTheAimAndTheSlowMotion)
{
    PoweredZubble* zubble = Start();
    ASSERT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
    ASSERT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 64, 448)));
    ASSERT_EQ(mClock.GetTimeScale(), 0.2f);
    EXPECT_FALSE(zubble->OnTouchCancelled(Touch(OZInputEvent::TouchEnded, 64, 448, 99))) << "another touch";
    // Unlike CancelAim, this also lets go of the touch, since no release will follow for it. A
    // touch still held here would block or swallow the next one.
    EXPECT_TRUE(zubble->OnTouchCancelled(Touch(OZInputEvent::TouchEnded, 64, 448)));
    EXPECT_FALSE(zubble->IsAiming());
    EXPECT_FALSE(zubble->IsTouchCaptured());
    EXPECT_EQ(mClock.GetTimeScale(), 1.0f) << "the game runs at full speed again";
    Frames(10);
    EXPECT_TRUE(mLaunched.mSubjects.empty()) << "a cancelled touch does not launch";
    EXPECT_EQ(zubble->GetAimPower(), 0.0f);
    EXPECT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448, 8))) << "the next touch aims afresh";
    EXPECT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 64, 448, 8))) << "and is not swallowed";
    EXPECT_TRUE(zubble->IsDragActive());

    // A zubble that leaves the scene mid-aim gives the game its speed back.
    mScene->RemoveActor(zubble);
    EXPECT_EQ(mClock.GetTimeScale(), 1.0f);
    delete zubble;
}

TEST_F(OZZubbleAimTest, ReleasingOnAHandWakesTheHandsBody)
{
    PoweredZubble* zubble = Start();
    auto* hand = new oztest::UsableActor("OZHandActor");
    OZPhysicsObjectDef def;
    OZFixtureDef fixture;
    fixture.mDensity = 1.0f;
    fixture.mSize = OZVector2(0.2f, 0.2f);
    def.mFixtureDefs.Append(fixture);
    hand->CreatePhysicsObject(def);
    hand->SetPosition(OZVector2(8, 8));
    mScene->AddActor(hand);
    // Put to sleep by hand, and no Frame runs before the check, so only the calls below can wake
    // it. Box2D does not move a sleeping body, which would leave the hand stuck after the release.
    hand->GetPhysicsObject()->SetAwake(false);
    zubble->GetUseBehavior()->SetUsedActor(hand);
    zubble->SetBehaviorByKey(OZZubbleBhvName::Use());
    ASSERT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
    ASSERT_TRUE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 128, 448)));
    EXPECT_TRUE(hand->GetPhysicsObject()->IsAwake());
    zubble->SetBehaviorByKey(OZZubbleBhvName::Fly());
}

TEST_F(OZZubbleAimTest, AHitDuringTheSnapCancelsTheLaunch)
{
    PoweredZubble* zubble = Start();
    ASSERT_TRUE(Drag(zubble, -64, 0));
    // Has to undo what the release set up: the gravity scale of 0 and the lock against a new
    // touch. The ten frames below outlast the seven of a snap, so a launch still pending would
    // show.
    zubble->CancelLaunch();
    EXPECT_TRUE(zubble->IsSnapDone());
    EXPECT_EQ(zubble->GetRetouchLock(), 0.0f);
    EXPECT_EQ(zubble->GetPhysicsObject()->GetGravityScale(), 1.0f);
    Frames(10);
    EXPECT_TRUE(mLaunched.mSubjects.empty());
}

TEST_F(OZZubbleAimTest, TwoPlayersAimWithoutSlowingTheGame)
{
    // The clock is shared by both players, so aiming slows only the zubble that is touched: its
    // speed and its gravity are cut instead.
    mMode->SetLevel(mLevels.FindInfo("Duel"));
    MakeScene({{"StartNode1", OZVector2(2, 3)}, {"StartNode2", OZVector2(8, 3)}});
    OZZubbleActor* zubble = AddZubble();
    AddZubble();
    StartLevel();
    zubble->GetPhysicsObject()->SetLinearVelocity(OZVector2(5, 0));
    ASSERT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
    EXPECT_EQ(mClock.GetTimeScale(), 1.0f);
    EXPECT_EQ(zubble->GetPhysicsObject()->GetGravityScale(), 0.1f);
    EXPECT_NEAR(Velocity(zubble).x, 1.0f, 1e-6f) << "a fifth of its speed";
    // The highlight grows and brightens while touched, and settles after.
    Frames(16);
    EXPECT_EQ(zubble->GetHighlight()->GetAlpha(), 1.0f);
    EXPECT_EQ(zubble->GetHighlight()->GetScale().x, 1.8f);
    ASSERT_TRUE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 128, 448)));
    EXPECT_EQ(zubble->GetPhysicsObject()->GetGravityScale(), 1.0f);
    Frames(16);
    EXPECT_EQ(zubble->GetHighlight()->GetAlpha(), 0.5f);
    EXPECT_EQ(zubble->GetHighlight()->GetScale().x, 1.0f);
}

} // namespace

namespace {

TEST_F(OZZubbleAimTest, TheSnapCountsRealTimeAndTheRetouchLockGameTime)
{
    PoweredZubble* zubble = Start();
    ASSERT_TRUE(Drag(zubble, -64, 0));
    // Something else slows the game to half speed after the release.
    mClock.SetTimeScale(0.5f);
    EXPECT_EQ(RunSnap(zubble), 7) << "0.1 s of real time, slowed or not";
    EXPECT_EQ(mLaunched.mSubjects.size(), 1u);
    // Seven frames at half speed are 0.055 s, which leaves about 0.045 s of the lock although the
    // launch is over. Snap and lock start together with the same 0.1 s but end apart as soon as
    // the clock is slowed.
    EXPECT_GT(zubble->GetRetouchLock(), 0.0f) << "only 0.055 s of game time have passed";
    EXPECT_FALSE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448, 8)));
    // Six more frames bring the game time to 13 / 128 = 0.1016 s, just past the lock.
    Frames(6);
    EXPECT_EQ(zubble->GetRetouchLock(), 0.0f);
    EXPECT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448, 9)));
}

TEST_F(OZZubbleAimTest, ADragPulledBackInsideTheThresholdAtTheReleaseDoesNotLaunch)
{
    PoweredZubble* zubble = Start();
    ASSERT_TRUE(zubble->OnTouchBegan(Touch(OZInputEvent::TouchBegan, 128, 448)));
    ASSERT_TRUE(zubble->OnTouchMoved(Touch(OZInputEvent::TouchMoved, 64, 448)));
    Frame();
    ASSERT_TRUE(zubble->IsDragActive());
    ASSERT_GT(zubble->GetAimPower(), 0.0f) << "aimed one unit out";
    // The finger comes back to 6 pixels (0.094 units) from where it went down
    // and lifts there: the release is the only report of the way back.
    ASSERT_TRUE(zubble->OnTouchEnded(Touch(OZInputEvent::TouchEnded, 122, 448)));
    EXPECT_FALSE(zubble->IsAiming());
    EXPECT_TRUE(zubble->IsSnapDone()) << "no snap";
    EXPECT_EQ(zubble->GetRetouchLock(), 0.0f);
    Frames(8);
    EXPECT_TRUE(mLaunched.mSubjects.empty()) << "inside the threshold nothing launches";
    EXPECT_EQ(mClock.GetTimeScale(), 1.0f);
}

} // namespace
