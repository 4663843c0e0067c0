/*
 * Checks how a hand is built, how it catches, holds and releases the player's zubble, and how it
 * gestures when idle. SetUp() plays one scene with an upright, a turned and a hanging hand and
 * keeps pointers to the upright one and the zubble. The tests then throw the zubble at the hand
 * and step frames of 1/64 s, reading the hand's state and its two bodies: a root, and a node at
 * the hand end that swings about it. Delays are checked by counting frames on either side of the
 * limit.
 */
#include "Code/Input/OZInputEvent.h"
#include "Code/Core/OZArea.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZHandActor.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "tests/Game/Actors/OZRailTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Hands in a level scene on the real engine: the player's zubble flies into
// the hand, is held at its grip while the springy arm swings, and is thrown
// again by a launch.

namespace {

using oztest::ExpectNear;

// RootPos, NodePos and AttachPos are offsets from the hand's Position. The arm of "Hand" thus runs
// from (6, 3.5) to (6, 4) at rest, which is the (0, 0.5) the swing is measured against, and the
// grip lies 0.1 above the hand end.
const char* const kScene =
    "{ \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [1, 10] },"
    "{ \"Key\": \"Hand\", \"Class\": \"OZHandActor\", \"Position\": [6, 4], \"RootPos\": [0, -0.5],"
    "  \"NodePos\": [0, 0], \"AttachPos\": [0, 0.1], \"TexName\": \"white\", \"Size\": [0.2, 0.6] },"
    "{ \"Key\": \"Turned\", \"Class\": \"OZHandActor\", \"Position\": [12, 4], \"Rotation\": 90,"
    "  \"RootPos\": [0, 0], \"NodePos\": [0, 0.5], \"TexName\": \"white\", \"Size\": [0.2, 0.6] },"
    "{ \"Key\": \"Hanging\", \"Class\": \"OZHandActor\", \"Position\": [16, 8], \"HangingHand\": true,"
    "  \"NodePos\": [0, -0.5], \"TexName\": \"white\", \"Size\": [0.2, 0.6] }";

class OZHandActorTest : public oztest::RealZubbleLevelTest {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so the tests use both pointers
    // without checking them again.
    void SetUp() override
    {
        ASSERT_NE(Play(kScene), nullptr);
        mpHand = Find<OZHandActor>("Hand");
        mpZubble = Zubble();
        ASSERT_NE(mpHand, nullptr);
        ASSERT_NE(mpZubble, nullptr);
    }
    OZHandActor* mpHand = nullptr;
    oztest::PlayerZubble* mpZubble = nullptr;
};

TEST_F(OZHandActorTest, TheArmIsTurnedWithTheHandAndTheForearmStartsMidway)
{
    OZHandActor* turned = Find<OZHandActor>("Turned");
    ASSERT_NE(turned, nullptr);
    // Turning 90 degrees clockwise takes the NodePos (0, 0.5) to (0.5, 0), so the hand end lies to
    // the right of the root.
    ExpectNear(turned->GetNodePos(), OZVector2(0.5f, 0.0f), 1e-5f, "the hand end along the turned axis");
    ASSERT_NE(turned->GetArmDisplay(), nullptr);
    // The middle of (12, 4) and (12.5, 4) is (12.25, 4); the forearm offset adds (-0.02, -0.025).
    ExpectNear(turned->GetArmDisplay()->GetWorldPosition(), OZVector2(12.23f, 3.975f), 1e-4f,
               "midway between root and hand end, plus the forearm offset");
    EXPECT_NEAR(turned->GetArmDisplay()->GetWorldRotation().GetDegrees(), 90.0f, 1e-3f) << "along the arm";
    ASSERT_NE(turned->GetNodeBody(), nullptr);
    EXPECT_FALSE(turned->GetNodeBody()->IsAwake()) << "the hand end sleeps until something moves it";
    ExpectNear(turned->GetNodeBody()->GetPosition(), OZVector2(12.5f, 4.0f), 1e-4f, "the node body");
    // Box2D moves a kinematic body by its own velocity alone, not by forces, so a pull on the arm
    // cannot drag the root away.
    EXPECT_EQ(turned->GetRootBody()->GetBodyType(), OZPhysicsObjectDef::Kinematic);
    EXPECT_EQ(Find<OZHandActor>("Hanging")->GetArea()->GetPosition().x, 16.0f);
}

TEST_F(OZHandActorTest, TheHandMeshIsTheMeshHandAnimatedByTheTreeInTheHandFolder)
{
    OZAnimMeshActor* mesh = mpHand->GetHandMesh();
    ASSERT_NE(mesh, nullptr) << "a hand with a forearm has a hand mesh";
    ASSERT_NE(mesh->GetMeshActor(), nullptr);
    EXPECT_EQ(mesh->GetMeshActor()->GetMeshName(), "Hand") << "Meshes/Hand.pod";
    ASSERT_NE(mesh->GetAnimMgr(), nullptr);
    EXPECT_EQ(mesh->GetAnimMgr()->GetTreeName(), "Hand/") << "Anims/Hand/Tree.json";
}

TEST_F(OZHandActorTest, AFlyingZubbleIsCaughtHeldAtTheSwingingGripAndThrownAgain)
{
    Throw(mpZubble, mpHand->GetWorldPosition(), OZVector2(5.0f, 0.0f));
    Frames(1);
    ASSERT_TRUE(IsUsing(mpZubble, mpHand));
    EXPECT_TRUE(mpZubble->IsHeldByHand());
    EXPECT_EQ(mpHand->GetState(), OZHandActor::Holding);
    EXPECT_EQ(mpHand->GetHeldZubble(), mpZubble);
    ASSERT_NE(gpLevelMode->GetPlayerData(0), nullptr);
    EXPECT_TRUE(gpLevelMode->GetPlayerData(0)->mHandsUsed.Contains(mpHand)) << "counted for the statistics";
    EXPECT_FALSE(mpHand->CanAttach(mpZubble)) << "one zubble at a time";

    Frames(4);
    EXPECT_GT(mpHand->GetNodeBody()->GetPosition().x, 6.0f) << "the hand end swings along the flight";
    const OZVector2 arm = mpHand->GetNodeBody()->GetPosition() - mpHand->GetRootBody()->GetPosition();
    // The signed angle from the resting arm to the present one. Counter-clockwise is positive, so
    // a lean to the right comes out negative.
    const float delta = OZVector2(0.0f, 0.5f).GetAngleTo(arm);
    EXPECT_LT(delta, 0.0f) << "leaning right";
    // Turns the attach offset (0, 0.1) by delta about the hand's place (6, 4), not about the
    // swinging node. A delta of -0.2, for example, gives about (6.02, 4.098).
    const OZVector2 grip(6.0f - 0.1f * std::sin(delta), 4.0f + 0.1f * std::cos(delta));
    // The arm was read before this frame and the zubble is read after it, so the tolerance of 0.01
    // also takes in one frame of swing.
    Frames(1);
    ExpectNear(mpZubble->GetWorldPosition(), grip, 0.01f, "held at the attach offset turned with the arm");

    // Thrown: the zubble flies off; the same hand cannot catch it for 0.3 s.
    mpZubble->Launch(OZVector2(), OZVector2(0.0f, 0.0f));
    // Without gravity the zubble does not drop out of reach while the delay runs, so a missed
    // catch can be put down to the delay alone.
    mpZubble->GetPhysicsObject()->SetGravityScale(0.0f);
    Frames(1);
    EXPECT_FALSE(mpZubble->IsHeldByHand());
    EXPECT_EQ(mpHand->GetState(), OZHandActor::Idle);
    EXPECT_EQ(mpHand->GetHeldZubble(), nullptr);
    Throw(mpZubble, mpHand->GetWorldPosition(), OZVector2());
    // 17 frames after the launch are 0.27 s, still inside the delay of 0.3 s; the 4 that follow
    // make 0.33 s.
    Frames(16);
    EXPECT_FALSE(mpZubble->IsHeldByHand()) << "not caught again within 0.3 s";
    Frames(4);
    EXPECT_TRUE(IsUsing(mpZubble, mpHand)) << "caught once the delay is over";
}

TEST_F(OZHandActorTest, LiftingTheFingerOffTheHeldZubbleWakesTheArm)
{
    Throw(mpZubble, mpHand->GetWorldPosition(), OZVector2(5.0f, 0.0f));
    Frames(8);
    ASSERT_TRUE(mpZubble->IsHeldByHand());
    OZPhysicsObject* node = mpHand->GetNodeBody();
    ASSERT_NE(node, nullptr);
    // Put to sleep by hand, and no frame runs before the touches, so if the node is awake
    // afterwards the touch handler itself woke it.
    node->SetAwake(false);

    OZInputEvent down;
    down.mType = OZInputEvent::TouchBegan;
    down.mTouchId = 3;
    down.mX = 32;
    down.mY = 32;
    ASSERT_TRUE(mpZubble->OnTouchBegan(&down));
    EXPECT_FALSE(node->IsAwake()) << "the touch alone leaves the arm asleep";
    // A copy keeps the touch id and the place, which makes this a lift with no drag and so not a
    // launch.
    OZInputEvent up = down;
    up.mType = OZInputEvent::TouchEnded;
    ASSERT_TRUE(mpZubble->OnTouchEnded(&up));
    EXPECT_TRUE(node->IsAwake()) << "the arm springs back once the finger lets go";
    Frames(1);
    EXPECT_TRUE(mpZubble->IsHeldByHand()) << "a lift without a drag keeps the zubble in the hand";
}

TEST_F(OZHandActorTest, AnIdleHandGesturesOnceEveryThreeToSevenSeconds)
{
    // The wait is drawn in [3, 7) s when the scene is made and has already run
    // for the few frames of 1/64 s that brought the level into play (fewer
    // than 16), so a draw near 3 s reads a little below it here.
    const float first = mpHand->GetIdleTimer();
    EXPECT_GE(first, 3.0f - 16.0f / 64.0f);
    EXPECT_LT(first, 7.0f);
    EXPECT_EQ(mpHand->GetState(), OZHandActor::Idle);
    // Runs just past the end of the wait: a timer of 3.5 s gives 224 + 2 = 226 frames, or 3.53 s.
    // The 2 extra make up for the fraction the cast drops.
    const int frames = static_cast<int>(first * 64.0f) + 2;
    Frames(frames);
    EXPECT_FALSE(mpHand->GetLastGesture().empty()) << "one gesture played";
    const std::string gesture = mpHand->GetLastGesture();
    EXPECT_TRUE(gesture == "IdleFlex" || gesture == "IdleRoll" || gesture == "IdleOverHere") << gesture;
    EXPECT_TRUE(mpHand->GetNodeBody()->IsAwake()) << "the gesture nudges the hand end";
    Frames(1);
    // In another state the timer is not checked. When idle, a new wait of at least 3 s has lost a
    // few frames at most, and the 0.1 s allowed covers six.
    if (mpHand->GetState() == OZHandActor::Idle) {
        EXPECT_GE(mpHand->GetIdleTimer(), 2.9f) << "then it waits again";
    }
}

} // namespace
