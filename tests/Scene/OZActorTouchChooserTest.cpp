/*
 * Checks which single actor a scene picks under a screen point. PickActor walks the actor tree and
 * the pick mode decides how candidates compete: two modes compare depth among actors whose touch
 * rectangle covers the point, two compare hits along a pick ray. Tests place their actors,
 * activate the scene and then pick, and the 3D picks also leave a hit point behind.
 */
#include "Code/Scene/OZActorTouchChooser.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

// Picking the touched actor: the pick modes, the choosers and their ties.

using oztest::LogActor;

namespace {

class OZActorTouchChooserTest : public ::testing::Test {
protected:
    /// A touchable actor covering world (0, 0) to (100, 100), at a depth.
    LogActor* Touchable(const std::string& name, float depth, OZActor* parent = nullptr)
    {
        LogActor* actor = new LogActor(nullptr, name);
        actor->mTouchRect = OZRect(0.0f, 0.0f, 100.0f, 100.0f);
        actor->SetDepth(depth);
        if (parent != nullptr) {
            parent->AddChild(actor);
        } else {
            mScene.AddActor(actor);
        }
        return actor;
    }
    /// The pixel over world (50, 50) under the default camera (1136 x 640, y up).
    static OZVector2 Over() { return OZVector2(50.0f, 590.0f); }

    // Declared before the scene so that it is destroyed after it, because the scene and its actors
    // still need the environment while they are torn down.
    oztest::SceneEnv mEnv;
    OZScene mScene;
};

TEST_F(OZActorTouchChooserTest, Mode0PicksTheLargestDepthAndMode2TheSmallest)
{
    LogActor* shallow = Touchable("shallow", 1.0f);
    LogActor* deep = Touchable("deep", 5.0f);
    LogActor* beside = Touchable("beside", 9.0f);
    // This actor has the largest depth, but its rectangle starts at x = 500 and misses world (50,
    // 50). It would win the first pick if depth were compared without testing the point.
    beside->mTouchRect = OZRect(500.0f, 0.0f, 10.0f, 10.0f);
    mScene.Activate();
    EXPECT_EQ(mScene.PickActor(Over()), deep);
    mScene.SetPickMode(OZScene::PickFarthest2D);
    EXPECT_EQ(mScene.PickActor(Over()), shallow);
    mScene.SetPickMode(7);
    EXPECT_EQ(mScene.PickActor(Over()), nullptr);
    mScene.SetPickMode(-1);
    EXPECT_EQ(mScene.PickActor(Over()), nullptr);
}

TEST_F(OZActorTouchChooserTest, OfEquallyDeepActorsTheFirstMetInTheWalkWins)
{
    LogActor* parent = Touchable("parent", 2.0f);
    Touchable("child", 2.0f, parent);
    // The walk goes parent, child, sibling. An equal depth does not replace the current best in
    // either mode, so the parent wins both times, and the child follows once the parent is
    // untouchable.
    LogActor* sibling = Touchable("sibling", 2.0f);
    (void)sibling;
    mScene.Activate();
    EXPECT_EQ(mScene.PickActor(Over()), parent);
    mScene.SetPickMode(OZScene::PickFarthest2D);
    EXPECT_EQ(mScene.PickActor(Over()), parent);
    parent->mTouchable = false;
    EXPECT_EQ(static_cast<LogActor*>(mScene.PickActor(Over()))->mName, "child")
        << "an untouchable parent's children can be picked";
}

TEST_F(OZActorTouchChooserTest, AnUntouchableActorIsNeverPicked)
{
    LogActor* hidden = Touchable("hidden", 9.0f);
    hidden->mTouchable = false;
    LogActor* visible = Touchable("visible", 1.0f);
    mScene.Activate();
    EXPECT_EQ(mScene.PickActor(Over()), visible);
}

TEST_F(OZActorTouchChooserTest, TheClosest3DChooserKeepsTheNearestHitAndItsPoint)
{
    OZRay ray;
    ray.mOrigin = OZVector3(0.0f, 0.0f, 10.0f);
    ray.mDirection = OZVector3(0.0f, 0.0f, -1.0f);
    OZActorTouchChooserClosest3D chooser(ray);
    LogActor far(nullptr, "far");
    far.mRayDistance = 8.0f;
    LogActor near(nullptr, "near");
    near.mRayDistance = 3.0f;
    LogActor tie(nullptr, "tie");
    tie.mRayDistance = 3.0f;
    LogActor miss(nullptr, "miss");
    EXPECT_TRUE(chooser.Consider(&far));
    EXPECT_TRUE(chooser.Consider(&near));
    // A hit must be strictly nearer to replace the best one: 3 against 3 is refused, so the
    // earlier actor is kept.
    EXPECT_FALSE(chooser.Consider(&tie));
    EXPECT_FALSE(chooser.Consider(&miss));
    // The point lies at the origin plus distance times direction: z = 10 + 3 * (-1) = 7.
    EXPECT_EQ(chooser.GetHitPoint(), OZVector3(0.0f, 0.0f, 7.0f));
    EXPECT_EQ(chooser.GetBestDistance(), 3.0f);
}

TEST_F(OZActorTouchChooserTest, Modes1And3WithNothingHitPickNothingAndLeaveThePointAtZero)
{
    Touchable("flat", 1.0f);
    mScene.Activate();
    for (int mode : {OZScene::PickClosest3D, OZScene::PickFarthest3D}) {
        mScene.SetPickMode(mode);
        EXPECT_EQ(mScene.PickActor(Over()), nullptr) << mode;
        EXPECT_EQ(mScene.GetLastPickPoint(), OZVector3()) << mode;
    }
}

/// A camera looking down z from z = 100 through every screen point.
class LookingDownCamera : public OZCamera2D {
public:
    LookingDownCamera() : OZCamera2D(OZRect(0.0f, 640.0f, 1136.0f, -640.0f), OZRect(0.0f, 0.0f, 1136.0f, 640.0f)) {}
    OZRay GetPickRay(const OZVector2& pixels) override
    {
        OZRay ray;
        // Pixel y runs against world y, so Over() at (50, 590) becomes world (50, 50) and the ray
        // starts at (50, 50, 100).
        ray.mOrigin = OZVector3(ScreenToWorld(OZVector3(pixels, 0.0f)).XY(), 100.0f);
        ray.mDirection = OZVector3(0.0f, 0.0f, -1.0f);
        return ray;
    }
};

/// An actor that is the plane z = mZ: the ray hits it where it crosses.
class PlaneActor : public OZActor {
public:
    explicit PlaneActor(float z) : mZ(z) {}
    bool IntersectRay(const OZRay& ray, float* distance) override
    {
        // A ray parallel to the plane would divide by zero below, so it counts as a miss.
        if (ray.mDirection.z == 0.0f) {
            return false;
        }
        // The direction has length 1 in these tests, so t is a distance: the plane at 10 gives (10
        // - 100) / -1 = 90, and the one at -10 gives 110. A negative t means the plane lies behind
        // the origin.
        const float t = (mZ - ray.mOrigin.z) / ray.mDirection.z;
        if (t < 0.0f) {
            return false;
        }
        *distance = t;
        return true;
    }
    float mZ;
};

TEST_F(OZActorTouchChooserTest, Mode1PicksTheNearestHitAndMode3TheOneFarthestAlongThePickRay)
{
    mScene.SetCamera(new LookingDownCamera());
    PlaneActor* high = new PlaneActor(10.0f);
    PlaneActor* low = new PlaneActor(-10.0f);
    // The low plane is added first, so the high one wins the first pick by distance and not by its
    // place in the walk.
    mScene.AddActor(low);
    mScene.AddActor(high);
    mScene.Activate();
    mScene.SetPickMode(OZScene::PickClosest3D);
    EXPECT_EQ(mScene.PickActor(Over()), high);
    EXPECT_EQ(mScene.GetLastPickPoint(), OZVector3(50.0f, 50.0f, 10.0f));
    // From 1000 units along the ray, looking back: the low plane is met first.
    mScene.SetPickMode(OZScene::PickFarthest3D);
    // The reversed ray starts at z = 100 - 1000 = -900 and looks up, so the low plane is 890 away
    // and the high one 910. The nearest hit from that side is the farthest along the original ray.
    EXPECT_EQ(mScene.PickActor(Over()), low);
    EXPECT_EQ(mScene.GetLastPickPoint(), OZVector3(50.0f, 50.0f, -10.0f));
}

} // namespace
