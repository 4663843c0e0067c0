/*
 * Drives the chase, multi, multi-axis and rail behaviours against one camera and checks its
 * position, zoom and rotation. A test places actors, hands them to a behaviour as followed actor
 * or targets, usually calls Begin, and runs frames; a frame advances the clock and then updates
 * the behaviour, which writes to the camera. The camera outlives the behaviours and keeps its
 * state, so what one case leaves is where the next would start. Many expected values follow from a
 * slow follow rate of 0.05: a frame covers a twentieth of the remaining way.
 */
#include "Code/Core/OZAngle.h"
#include "Code/Scene/OZCamera2D.h"
#include "Game/Actors/OZCameraNode.h"
#include "Game/Level/OZCameraBhvChase.h"
#include "Game/Level/OZCameraBhvMulti.h"
#include "Game/Level/OZCameraBhvMultiAxis.h"
#include "Game/Level/OZCameraBhvRail.h"
#include "tests/Game/Level/OZCameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The level's camera behaviours on the level's camera in a plain scene, with
// plain actors standing for the zubbles, stepped by 1/64 s frames.

namespace {

using oztest::CameraSceneEnv;

class OZCameraBehaviorTest : public ::testing::Test {
protected:
    OZCameraBehaviorTest() { Camera()->SetPosition3D(OZVector3(0, 0, 0)); }

    OZCamera2D* Camera() const { return mEnv.mpCamera; }
    OZVector2 Position() const { return Camera()->GetPosition().XY(); }
    float Rotation() const { return Camera()->GetRotation().GetDegrees(); }
    // The clock goes first, so Update sees the new frame's time step; 32 frames make half a
    // second.
    void Frames(OZLevelCameraBehavior& behavior, int count)
    {
        for (int i = 0; i < count; ++i) {
            mEnv.Step();
            behavior.Update();
        }
    }

    CameraSceneEnv mEnv;
};

// Chase.

TEST_F(OZCameraBehaviorTest, TheChaseCoversAFractionOfTheWayEachFrameRisingWhenEasedIn)
{
    OZActor* zubble = mEnv.Actor(OZVector2(10, 0));
    OZCameraBhvChase chase(Camera(), -1.0f);
    chase.SetFollowedActor(zubble);
    chase.Begin();
    EXPECT_FLOAT_EQ(chase.GetFollowRate(), 0.05f) << "a chase begins slowly";
    Frames(chase, 1);
    // A twentieth of 10. Ten frames in all then leave 10 * 0.95^10, about 5.99, still to go.
    EXPECT_NEAR(Position().x, 0.5f, 1e-5f);
    Frames(chase, 9);
    EXPECT_NEAR(10.0f - Position().x, 10.0f * std::pow(0.95f, 10.0f), 1e-4f);
    EXPECT_EQ(Position().y, 0.0f);

    chase.EaseInFollow();
    // 31 frames are 0.484 s, just short of the half second the rise takes; the 32nd completes it.
    Frames(chase, 31);
    EXPECT_LT(chase.GetFollowRate(), 0.24f);
    Frames(chase, 1);
    EXPECT_FLOAT_EQ(chase.GetFollowRate(), 0.24f) << "0.5 s later";
    const float gap = 10.0f - Position().x;
    Frames(chase, 1);
    EXPECT_NEAR(10.0f - Position().x, gap * 0.76f, 1e-5f);

    chase.End();
    EXPECT_EQ(chase.GetFollowedActor(), nullptr);
    const OZVector2 still = Position();
    Frames(chase, 4);
    EXPECT_EQ(Position(), still) << "nothing followed, nothing chased";
}

TEST_F(OZCameraBehaviorTest, TheChaseEasesTheCamerasZoomBackToZeroOverHalfASecond)
{
    Camera()->SetZoom(0.5f);
    OZCameraBhvChase chase(Camera(), -1.0f);
    chase.Begin();
    Frames(chase, 16);
    EXPECT_GT(Camera()->GetZoom(), 0.0f);
    EXPECT_LT(Camera()->GetZoom(), 0.5f);
    Frames(chase, 16);
    EXPECT_EQ(Camera()->GetZoom(), 0.0f);
}

TEST_F(OZCameraBehaviorTest, AnEasedZoomBouncesToItsValueOverTwoSeconds)
{
    OZCameraBhvChase chase(Camera(), -1.0f);
    chase.Begin();
    Frames(chase, 32);
    chase.EaseZoomTo(0.5f);
    Frames(chase, 64);
    EXPECT_GT(Camera()->GetZoom(), 0.0f);
    EXPECT_LT(Camera()->GetZoom(), 0.5f);
    Frames(chase, 64);
    EXPECT_EQ(Camera()->GetZoom(), 0.5f) << "2 s later";

    // The multi camera keeps the ease but does not run it.
    OZCameraBhvMulti multi(Camera(), -1.0f);
    multi.AddTarget(mEnv.Actor(OZVector2(0, 0)));
    // A spread of 1 + 5 = 6 is within the base width of 8.4375, so framing these targets leaves
    // the zoom alone and a change could come only from the ease.
    multi.AddTarget(mEnv.Actor(OZVector2(1, 0)));
    multi.SetZoom(0.125f);
    multi.EaseZoomTo(-0.5f);
    Frames(multi, 128);
    EXPECT_EQ(multi.GetZoom(), 0.125f);
}

TEST_F(OZCameraBehaviorTest, TheChaseKeepsTheViewInsideItsLimits)
{
    // The view is 8.4375 x 5.625 at zoom 0.
    const struct {
        const char* mName;
        OZVector3 mMin;
        OZVector3 mMax;
        OZVector2 mCamera;
        OZVector2 mZubble;
        OZVector2 mExpected;
    } cases[] = {
        {"inside", {-1000, -1000, -100}, {1000, 1000, 100}, {0, 0}, {10, 20}, {0.5f, 1}},
        {"past the right", {0, 0, -100}, {20, 10, 100}, {15, 3}, {100, 1}, {15.78125f, 2.9f}},
        {"past the lower left", {0, 0, -100}, {20, 10, 100}, {1, 3}, {-50, -50}, {4.21875f, 2.8125f}},
        {"narrower than the view", {0, 0, -100}, {6, 4, 100}, {0, 0}, {1, 1}, {5.4375f, 3.625f}},
    };
    // The moved position is limited, not the aim: from x = 15 towards 100 a frame reaches 19.25,
    // which is cut to 20 - 4.21875 = 15.78125, half a view inside the edge. Had the aim been
    // limited first, the camera would get only to about 15.04. The y of 2.9 is 3 - 0.05 * 2,
    // already inside.
    for (const auto& c : cases) {
        Camera()->SetPosition3D(OZVector3(c.mCamera, 0));
        OZActor* zubble = mEnv.Actor(c.mZubble);
        OZCameraBhvChase chase(Camera(), -1.0f);
        chase.SetLimits(c.mMin, c.mMax);
        chase.SetFollowedActor(zubble);
        chase.Begin();
        Frames(chase, 1);
        EXPECT_NEAR(Position().x, c.mExpected.x, 1e-5f) << c.mName;
        EXPECT_NEAR(Position().y, c.mExpected.y, 1e-5f) << c.mName;
    }
}

TEST_F(OZCameraBehaviorTest, AMinimumHorizontalSpeedIsForcedOnlyWhenSet)
{
    // The bound is a speed and has to be turned into a distance: 2 units per second over 1/64 s is
    // 0.03125. A step of 0.5 is 32 units per second and passes unchanged. A negative bound means
    // none, while 0 is a real bound that stops the move to the left.
    const struct {
        float mMinSpeedX;
        float mZubbleX;
        float mExpectedX;
    } cases[] = {
        {-1.0f, -10.0f, -0.5f},   // no bound
        {2.0f, -10.0f, 0.03125f}, // 2 units per second, against the zubble
        {2.0f, 10.0f, 0.5f},      // faster than the bound already
        {0.0f, -10.0f, 0.0f},     // never backwards
    };
    for (const auto& c : cases) {
        Camera()->SetPosition3D(OZVector3(0, 0, 0));
        OZActor* zubble = mEnv.Actor(OZVector2(c.mZubbleX, 0));
        OZCameraBhvChase chase(Camera(), c.mMinSpeedX);
        chase.SetFollowedActor(zubble);
        chase.Begin();
        Frames(chase, 1);
        EXPECT_NEAR(Position().x, c.mExpectedX, 1e-6f) << c.mMinSpeedX << " " << c.mZubbleX;
    }
}

TEST_F(OZCameraBehaviorTest, ALockedOffsetMovesWithTheZubbleAndTheReturnIsUnlimited)
{
    OZActor* zubble = mEnv.Actor(OZVector2(1, 0));
    OZCameraBhvChase chase(Camera(), -1.0f);
    // The view's right edge may reach x = 6 and its top y = 4: the camera's
    // limited place is x <= 1.78125, y <= 1.1875.
    chase.SetLimits(OZVector3(-1000, -1000, -100), OZVector3(6, 4, 100));
    chase.SetFollowedActor(zubble);
    chase.Begin();
    // The offset is the camera's place less the zubble's at this moment, (0, 0) - (1, 0), as no
    // frame has moved the camera yet.
    chase.LockTargetOffset(true);
    ASSERT_TRUE(chase.IsOffsetLocked());
    EXPECT_EQ(chase.GetLockedOffset(), OZVector2(-1, 0));

    zubble->SetPosition(OZVector2(5, 3));
    Frames(chase, 1);
    EXPECT_EQ(Position(), OZVector2(4, 3)) << "locked: the offset kept, no limits";

    // The camera stands at x = 4, beyond its limited 1.78125. Applying the limits at once would
    // snap it back by more than 2 units; instead it takes a normal step, 4 + 0.05 * (5 - 4).
    chase.LockTargetOffset(false);
    Frames(chase, 1);
    EXPECT_NEAR(Position().x, 4.05f, 1e-5f) << "back towards the zubble, still without limits";
    EXPECT_NEAR(Position().y, 3.0f, 1e-5f);

    zubble->SetPosition(OZVector2(0, 0));
    // Long enough to bring the camera back inside: 4.05 * 0.95^200 is about 0.00014. That lets the
    // limits apply once more when the zubble goes to 100, where an unlimited camera would be near
    // 95 after 60 frames.
    Frames(chase, 200);
    EXPECT_NEAR(Position().x, 0.0f, 1e-3f);
    zubble->SetPosition(OZVector2(100, 100));
    Frames(chase, 60);
    EXPECT_FLOAT_EQ(Position().x, 1.78125f) << "within reach of its limited place, the limits hold again";
    EXPECT_FLOAT_EQ(Position().y, 1.1875f);

    OZCameraBhvChase alone(Camera(), -1.0f);
    alone.LockTargetOffset(true);
    EXPECT_FALSE(alone.IsOffsetLocked()) << "no followed actor, no lock";
}

TEST_F(OZCameraBehaviorTest, AFrameOfNoTimeMovesNoCamera)
{
    // A frozen clock: the chase and multi speeds would divide by a zero step.
    OZActor* zubble = mEnv.Actor(OZVector2(10, 4));
    OZCameraBhvChase chase(Camera(), 2.0f);
    chase.SetFollowedActor(zubble);
    chase.Begin();
    OZCameraBhvMulti multi(Camera(), -1.0f);
    multi.AddTarget(zubble);
    // The targets average to (0, 4), so this behaviour too has somewhere to go, and standing still
    // is a result of the zero step.
    multi.AddTarget(mEnv.Actor(OZVector2(-10, 4)));
    multi.Begin();
    for (OZLevelCameraBehavior* behavior :
         {static_cast<OZLevelCameraBehavior*>(&chase), static_cast<OZLevelCameraBehavior*>(&multi)}) {
        mEnv.mEnv.Step(0.0);
        behavior->Update();
        EXPECT_EQ(Position(), OZVector2(0, 0));
    }
    mEnv.Step();
    chase.Update();
    EXPECT_NEAR(Position().x, 0.5f, 1e-5f) << "the next frame moves as usual";
}

// Multi and MultiAxis.

TEST_F(OZCameraBehaviorTest, TheMultiCameraHeadsForTheTargetsAverage)
{
    OZCameraBhvMulti multi(Camera(), -1.0f);
    multi.AddTarget(mEnv.Actor(OZVector2(0, 0)));
    Frames(multi, 1);
    EXPECT_EQ(Position(), OZVector2(0, 0)) << "one target frames nothing";
    multi.AddTarget(mEnv.Actor(OZVector2(3, 2)));
    multi.Begin();
    Frames(multi, 1);
    EXPECT_NEAR(Position().x, 0.075f, 1e-6f);
    EXPECT_NEAR(Position().y, 0.05f, 1e-6f);
    EXPECT_EQ(multi.GetTarget().XY(), OZVector2(1.5f, 1));
}

TEST_F(OZCameraBehaviorTest, TheMultiZoomWidensWithTheHorizontalSpreadOnly)
{
    // Base view width 8.4375, widest 42.1875; the spread is |x0 - x1| + 5.
    const struct {
        OZVector2 mFirst;
        OZVector2 mSecond;
        float mExpected;
    } cases[] = {
        {{0, 0}, {3, 0}, 0.25f},             // 8 is within the base width: unchanged
        {{0, 0}, {3.4375f, 0}, 0.25f},       // exactly the base width: unchanged
        {{0, 0}, {10, 0}, 6.5625f / 33.75f}, // 15
        {{10, 0}, {0, 0}, 6.5625f / 33.75f},
        {{0, 0}, {37.1875f, 0}, 1.0f}, // the widest view
        {{0, 0}, {60, 0}, 1.0f},       // beyond it
        {{0, 0}, {0, 30}, 0.25f},      // vertical spread does not count
    };
    // The zoom is the wanted width less the base, over the range above the base: for 10 apart, (15
    // - 8.4375) / (42.1875 - 8.4375), about 0.194. Starting at 0.25 makes "unchanged" differ from
    // a reset to 0, and shows that the zoom can also fall.
    for (const auto& c : cases) {
        OZCameraBhvMulti multi(Camera(), -1.0f);
        multi.AddTarget(mEnv.Actor(c.mFirst));
        multi.AddTarget(mEnv.Actor(c.mSecond));
        multi.SetZoom(0.25f);
        multi.Begin();
        Frames(multi, 1);
        EXPECT_FLOAT_EQ(multi.GetZoom(), c.mExpected) << c.mSecond.x;
        EXPECT_FLOAT_EQ(Camera()->GetZoom(), c.mExpected);
    }
}

TEST_F(OZCameraBehaviorTest, TheMultiAxisCameraFramesAtAFixedHeight)
{
    const struct {
        float mOffsetX;
        float mFixedX;
        float mFixedY;
        OZVector2 mExpected;
    } cases[] = {
        {0, 0, 0, {0.15f, 1.9f}}, // average x 3, y 0
        {2, 0, 0, {0.25f, 1.9f}}, // x 3 + 2
        {2, 10, 0, {0.5f, 1.9f}}, // a fixed x wins over the offset
        {0, 0, 4, {0.15f, 2.1f}},
    };
    // Zero means different things on the two axes. A fixed x of 0 is unset and leaves the average,
    // while a fixed y of 0 is a height to go to: 2 + 0.05 * (0 - 2) = 1.9, where the targets'
    // average of 4 would give 2.1. With a fixed x of 10 the offset is dropped, or 12 would give
    // 0.6.
    for (const auto& c : cases) {
        Camera()->SetPosition3D(OZVector3(0, 2, 0));
        OZCameraBhvMultiAxis multi(Camera(), -1.0f);
        multi.AddTarget(mEnv.Actor(OZVector2(2, 3)));
        multi.AddTarget(mEnv.Actor(OZVector2(4, 5)));
        multi.SetOffsetX(c.mOffsetX);
        multi.SetFixedX(c.mFixedX);
        multi.SetFixedY(c.mFixedY);
        multi.Begin();
        Frames(multi, 1);
        EXPECT_NEAR(Position().x, c.mExpected.x, 1e-6f) << c.mOffsetX << " " << c.mFixedX << " " << c.mFixedY;
        EXPECT_NEAR(Position().y, c.mExpected.y, 1e-6f) << c.mOffsetX << " " << c.mFixedX << " " << c.mFixedY;
    }
}

// The shake of all four.

std::vector<std::pair<std::string, std::unique_ptr<OZLevelCameraBehavior>>> AllFour(OZCamera* camera)
{
    std::vector<std::pair<std::string, std::unique_ptr<OZLevelCameraBehavior>>> list;
    list.emplace_back("Rail", std::make_unique<OZCameraBhvRail>(camera));
    list.emplace_back("Chase", std::make_unique<OZCameraBhvChase>(camera, -1.0f));
    list.emplace_back("Multi", std::make_unique<OZCameraBhvMulti>(camera, -1.0f));
    list.emplace_back("MultiAxis", std::make_unique<OZCameraBhvMultiAxis>(camera, -1.0f));
    return list;
}

TEST_F(OZCameraBehaviorTest, AShakeRocksTheCameraForAFifthOfASecondAndEndsLevel)
{
    for (auto& [name, behavior] : AllFour(Camera())) {
        Frames(*behavior, 2);
        EXPECT_EQ(Rotation(), 0.0f) << name << ": no shake at construction";
        behavior->RestartShake();
        Frames(*behavior, 1);
        const float early = 1.0f / 64.0f;
        // Time t gives sin(50t) / (10(t + 1)) * 6 degrees, about 0.42 at the first frame; the
        // growing divisor damps the swing slightly.
        EXPECT_NEAR(Rotation(), std::sin(50.0f * early) / ((early + 1.0f) * 10.0f) * 6.0f, 1e-5f) << name;
        Frames(*behavior, 11);
        const float late = 12.0f / 64.0f;
        EXPECT_NEAR(Rotation(), std::sin(50.0f * late) / ((late + 1.0f) * 10.0f) * 6.0f, 1e-5f) << name;
        // At 12/64 s the sine is close to a zero crossing and the angle is only about 0.025
        // degrees, so this tells a running shake from a finished one.
        EXPECT_NE(Rotation(), 0.0f) << name;
        Frames(*behavior, 1);
        EXPECT_EQ(Rotation(), 0.0f) << name << ": 13/64 s is past 0.2 s";
        EXPECT_GE(behavior->GetShakeTime(), OZLevelCameraBehavior::kShakeDuration);
    }
}

TEST_F(OZCameraBehaviorTest, EndingABehaviourMakesItsNextBeginShake)
{
    for (auto& [name, behavior] : AllFour(Camera())) {
        behavior->RestartShake();
        Frames(*behavior, 3);
        ASSERT_NE(Rotation(), 0.0f) << name;
        behavior->End();
        EXPECT_EQ(Rotation(), 0.0f) << name << ": the end levels the camera";
        EXPECT_EQ(behavior->GetShakeTime(), 0.0f) << name;
        // The shake time of 0 left by End is below kShakeDuration, so the frames after Begin play
        // a shake without a call to RestartShake; 1 + 12 frames then carry it past 0.2 s.
        behavior->Begin();
        Frames(*behavior, 1);
        EXPECT_NE(Rotation(), 0.0f) << name << ": begun again with a shake";
        Frames(*behavior, 12);
        EXPECT_EQ(Rotation(), 0.0f) << name;
    }
}

// Rail.

class OZCameraRailTest : public OZCameraBehaviorTest {
protected:
    /// n1 (0, 0) -> n2 (8, 0) -> n3 (16, 0), 2 high; n2 offset (0, 1) and zoom
    /// 0.25, n3 offset (0, 3) and zoom -1.
    void BuildRail(bool fixed = false)
    {
        // Each node is a child of the one before, so handing over n1 is enough for the scene and
        // the rail to reach all three.
        mpN1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 0));
        mpN2 = CameraSceneEnv::Node(mpN1, OZVector2(8, 0));
        mpN3 = CameraSceneEnv::Node(mpN2, OZVector2(16, 0));
        if (!fixed) {
            mpN2->SetTargetOffset(OZVector2(0, 1));
            // The factor divides the view's width. 0.5 gives two base widths, a quarter of the way
            // from 1 to the widest 5, hence zoom 0.25; n3's 2 gives half a base width, the
            // narrowest, hence -1.
            mpN2->SetZoomFactor(0.5f);
            mpN3->SetTargetOffset(OZVector2(0, 3));
        }
        mpN2->SetFixedCamera(fixed, OZVector2());
        mpN3->SetFixedCamera(fixed, OZVector2());
        mpN3->SetZoomFactor(2.0f);
        mEnv.mScene.AddActor(mpN1);
        mRail.AddNode(mpN1);
    }

    OZCameraBhvRail mRail{Camera()};
    OZCameraNode* mpN1 = nullptr;
    OZCameraNode* mpN2 = nullptr;
    OZCameraNode* mpN3 = nullptr;
};

TEST_F(OZCameraRailTest, TheRailAimsAtTheCorridorPlusItsOffsetAndTakesItsZoom)
{
    BuildRail();
    OZActor* zubble = mEnv.Actor(OZVector2(12, 0.5f));
    mRail.SetFollowedActor(zubble);
    mRail.Begin();
    // The node is the far end of the corridor the zubble is in. At x = 12 it is halfway from n2 to
    // n3, which gives zoom (0.25 - 1) / 2 = -0.375 and offset (0, 2).
    EXPECT_EQ(mRail.GetNode(), mpN3);
    EXPECT_EQ(mRail.GetNodeGroup(), mpN1);
    EXPECT_EQ(mRail.GetTargetPoint(), OZVector2(12, 0.5f));
    EXPECT_TRUE(mRail.IsZoomEasing()) << "from the camera's 0 to the corridor's -0.375";
    Frames(mRail, 1);
    EXPECT_LT(mRail.GetFollowSpeed(), 4.0f) << "a rail begins slowly";
    Frames(mRail, 31);
    EXPECT_FLOAT_EQ(Camera()->GetZoom(), -0.375f) << "0.5 s later";
    EXPECT_FALSE(mRail.IsZoomEasing());
    Frames(mRail, 32);
    EXPECT_EQ(mRail.GetFollowSpeed(), 25.0f);
    EXPECT_NEAR(Position().x, 12.0f, 1e-3f);
    EXPECT_NEAR(Position().y, 0.5f + 2.0f, 1e-3f);

    // The rail gives the camera its zoom only when it changes, or when told
    // that the camera has another.
    Camera()->SetZoom(0.75f);
    Frames(mRail, 1);
    EXPECT_EQ(Camera()->GetZoom(), 0.75f);
    // This tells the rail what the camera has now. The next update finds that it differs from
    // -0.375 and writes the zoom; without the call the rail would go on taking -0.375 as already
    // applied.
    mRail.SetZoom(0.75f);
    Frames(mRail, 1);
    EXPECT_FLOAT_EQ(Camera()->GetZoom(), -0.375f);
}

TEST_F(OZCameraRailTest, WalkingAlongTheRailBlendsOffsetsAndZoomsThroughTheNodes)
{
    BuildRail();
    OZActor* zubble = mEnv.Actor(OZVector2(0.5f, 0));
    mRail.SetFollowedActor(zubble);
    mRail.Begin();
    // 40 frames are 0.625 s, past both the 0.5 s zoom ease and the 0.6 s speed recovery, so the
    // walk starts in a settled state.
    Frames(mRail, 40);
    // 0.25 a frame: no jump, so the follow speed stays at 25.
    for (float x = 0.5f; x <= 15.5f; x += 0.25f) {
        zubble->SetPosition(OZVector2(x, 0));
        Frames(mRail, 1);
        // x = 4 gives 0.125 and x = 12 gives 0.25 - 0.625 = -0.375. Steps of 0.25 are exact in
        // binary, so x does hit 8 itself, where the node check below accepts whichever node the
        // rail picks.
        const float zoom = x <= 8.0f ? 0.25f * x / 8.0f : 0.25f - 1.25f * (x - 8.0f) / 8.0f;
        EXPECT_NEAR(mRail.GetZoom(), zoom, 1e-5f) << x;
        EXPECT_EQ(Camera()->GetZoom(), mRail.GetZoom()) << x;
        EXPECT_EQ(mRail.GetNode(), x < 8.0f ? mpN2 : x > 8.0f ? mpN3 : mRail.GetNode()) << x;
        EXPECT_EQ(mRail.GetFollowSpeed(), 25.0f) << x;
    }
    Frames(mRail, 64);
    // At 15.5: progress 0.9375 of the way from n2's offset (0, 1) to n3's (0, 3).
    EXPECT_NEAR(Position().x, 15.5f, 1e-3f);
    EXPECT_NEAR(Position().y, 2.875f, 1e-3f);
}

TEST_F(OZCameraRailTest, AJumpOfTheAimSlowsTheCameraWhichRecoversWithinSixTenths)
{
    BuildRail();
    OZActor* zubble = mEnv.Actor(OZVector2(2, 0));
    mRail.SetFollowedActor(zubble);
    mRail.Begin();
    Frames(mRail, 64);
    ASSERT_EQ(mRail.GetFollowSpeed(), 25.0f);

    // The aim leaps 12 units between two frames, so the speed drops towards kSlowFollowSpeed and
    // climbs again. The 1 + 37 frames are 0.594 s, and one more makes 0.609 s.
    zubble->SetPosition(OZVector2(14, 0));
    Frames(mRail, 1);
    EXPECT_GE(mRail.GetFollowSpeed(), OZCameraBhvRail::kSlowFollowSpeed);
    EXPECT_LT(mRail.GetFollowSpeed(), 3.8f);
    Frames(mRail, 37);
    EXPECT_LT(mRail.GetFollowSpeed(), 25.0f) << "38/64 s is short of 0.6 s";
    Frames(mRail, 1);
    EXPECT_EQ(mRail.GetFollowSpeed(), 25.0f);

    zubble->SetPosition(OZVector2(14.375f, 0));
    Frames(mRail, 1);
    EXPECT_EQ(mRail.GetFollowSpeed(), 25.0f) << "0.375 is no jump";
}

TEST_F(OZCameraRailTest, FromOneFixedCameraToAnotherTheZoomEasesOverHalfASecond)
{
    for (bool fixed : {true, false}) {
        // The fixed pass leaves the camera at zoom -1, so the next one has to start from 0 again.
        mEnv.mpCamera->SetZoom(0.0f);
        OZCameraBhvRail rail(Camera());
        OZCameraNode* n1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 40));
        OZCameraNode* a = CameraSceneEnv::Node(n1, OZVector2(8, 40));
        OZCameraNode* b = CameraSceneEnv::Node(a, OZVector2(16, 40));
        a->SetFixedCamera(fixed, OZVector2());
        b->SetFixedCamera(fixed, OZVector2());
        b->SetZoomFactor(2.0f);
        mEnv.mScene.AddActor(n1);
        rail.AddNode(n1);
        OZActor* zubble = mEnv.Actor(OZVector2(7, 40));
        rail.SetFollowedActor(zubble);
        rail.Begin();
        Frames(rail, 2);
        ASSERT_EQ(rail.GetNode(), a);
        ASSERT_EQ(Camera()->GetZoom(), 0.0f);

        zubble->SetPosition(OZVector2(15, 40));
        Frames(rail, 1);
        ASSERT_EQ(rail.GetNode(), b);
        if (fixed) {
            EXPECT_TRUE(rail.IsZoomEasing());
            // An even ease would already be at -1/32, about -0.031, after one frame; this bound
            // needs a slow start.
            EXPECT_GT(Camera()->GetZoom(), -0.01f) << "the ease has only started";
            Frames(rail, 31);
            EXPECT_EQ(Camera()->GetZoom(), -1.0f) << "0.5 s later";
        } else {
            EXPECT_FALSE(rail.IsZoomEasing());
            EXPECT_FLOAT_EQ(Camera()->GetZoom(), -0.875f) << "plain nodes blend at once";
        }
    }
}

TEST_F(OZCameraRailTest, TheRailLocksItsOffsetExceptOnAFixedCamera)
{
    for (bool fixed : {false, true}) {
        OZCameraBhvRail rail(Camera());
        OZCameraNode* n1 = CameraSceneEnv::Node(nullptr, OZVector2(0, 0));
        OZCameraNode* n2 = CameraSceneEnv::Node(n1, OZVector2(8, 0));
        n2->SetFixedCamera(fixed, OZVector2());
        mEnv.mScene.AddActor(n1);
        rail.AddNode(n1);
        // Set before Begin and with no frame run until the lock, so the offset kept is (3, 1) -
        // (4, 0) = (-1, 1). Added to the zubble's later (6, -1) it gives (5, 0); the z of 0.5 is
        // not carried over.
        Camera()->SetPosition3D(OZVector3(3, 1, 0.5f));
        OZActor* zubble = mEnv.Actor(OZVector2(4, 0));
        rail.SetFollowedActor(zubble);
        rail.Begin();
        rail.LockTargetOffset(true);
        EXPECT_EQ(rail.IsOffsetLocked(), !fixed);
        if (!fixed) {
            zubble->SetPosition(OZVector2(6, -1));
            Frames(rail, 1);
            EXPECT_EQ(Camera()->GetPosition(), OZVector3(5, 0, 0));
            rail.LockTargetOffset(false);
            EXPECT_FALSE(rail.IsOffsetLocked());
        }
        rail.End();
        EXPECT_EQ(rail.GetFollowedActor(), nullptr);
        EXPECT_EQ(rail.GetNode(), nullptr);
        EXPECT_FALSE(rail.IsOffsetLocked());
    }
}

TEST_F(OZCameraRailTest, ARailWithoutNodesOrFollowedActorLeavesTheCameraAlone)
{
    OZActor* zubble = mEnv.Actor(OZVector2(5, 5));
    mRail.SetFollowedActor(zubble);
    mRail.Begin();
    Frames(mRail, 4);
    EXPECT_EQ(Position(), OZVector2(0, 0)) << "no nodes";

    OZCameraBhvRail unfollowed(Camera());
    // This adds the nodes to mRail as well, but mRail is not updated again, so only the second
    // rail could move the camera.
    BuildRail();
    unfollowed.AddNode(mpN1);
    unfollowed.Begin();
    Frames(unfollowed, 4);
    EXPECT_EQ(Position(), OZVector2(0, 0)) << "no followed actor";
    EXPECT_EQ(unfollowed.GetNode(), nullptr);

    unfollowed.AddNode(zubble);
    EXPECT_EQ(unfollowed.GetNodes().Size(), 1u) << "only camera nodes join";
    unfollowed.SetFollowedActor(zubble);
    Frames(unfollowed, 1);
    EXPECT_EQ(unfollowed.GetNode(), mpN2) << "a followed actor given later starts the rail";
}

} // namespace
