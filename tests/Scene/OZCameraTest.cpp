/*
 * Feeds a 2-D camera world rectangles and pixel viewports and checks the numbers that come back,
 * then checks how a scene's camera actor tracks the camera. The fixture holds the scene services,
 * and each test's cameras and scenes are locals of its body, so they are gone before the services
 * are. Comparisons are exact where the result is an exact float and allow 1e-3 where rounding can
 * creep in.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZCameraActor.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

// The 2-D camera: matrices, zoom, the visible rectangle, screen and world
// points, "CameraTransformModified", and the camera actor that follows it.

namespace {

// Counts the camera messages while it lives and keeps the last sender. It registers its own
// address, so it must stay in place and be destroyed before the message manager; the destructor
// unregisters with the same address.
struct MessageCounter {
    MessageCounter()
    {
        gpMessageMgr->AddListener(OZMsg::CameraTransformModified(), OZMakeCallback(this, &MessageCounter::On));
    }
    ~MessageCounter() { gpMessageMgr->RemoveListener(OZMsg::CameraTransformModified(), this); }
    void On(const OZCallbackData* data)
    {
        ++count;
        sender = data->mpSender;
    }
    int count = 0;
    void* sender = nullptr;
};

class OZCameraTest : public ::testing::Test {
protected:
    oztest::SceneEnv mEnv;
};

TEST_F(OZCameraTest, ZoomIsClampedAndReachesTheRangesWidthsExactly)
{
    OZCamera2D camera(OZRect(0.0f, 0.0f, 400.0f, 200.0f), OZRect(0.0f, 0.0f, 400.0f, 200.0f));
    // The first argument is the width at zoom -1, the second the width at zoom +1, and zoom 0
    // keeps the constructed 400. Each side is interpolated on its own: 0.5 gives 400 + 0.5 * (100
    // - 400) = 250, and -0.5 gives 400 + 0.5 * (800 - 400) = 600.
    camera.SetZoomRange(800.0f, 100.0f);
    struct Case {
        float zoom;
        float stored;
        float width;
    };
    const Case cases[] = {{2.5f, 1.0f, 100.0f},
                          {-7.0f, -1.0f, 800.0f},
                          {0.0f, 0.0f, 400.0f},
                          {0.5f, 0.5f, 250.0f},
                          {-0.5f, -0.5f, 600.0f}};
    for (const Case& c : cases) {
        camera.SetZoom(c.zoom);
        EXPECT_EQ(camera.GetZoom(), c.stored) << c.zoom;
        EXPECT_EQ(camera.GetViewSize().width, c.width) << c.zoom;
        EXPECT_EQ(camera.GetViewSize().height, c.width / 2.0f) << "the viewport's aspect, zoom " << c.zoom;
    }
}

TEST_F(OZCameraTest, AfterConstructionZoomPlusOneIsAsWideAsTheViewWasHighAlsoWithYUp)
{
    for (float height : {300.0f, -300.0f}) {
        OZCamera2D camera(OZRect(0.0f, height < 0.0f ? 300.0f : 0.0f, 600.0f, height),
                          OZRect(0.0f, 0.0f, 600.0f, 300.0f));
        // The limit is the magnitude of the height. With -300 as the limit the width would run
        // from 600 to -300 and pass zero at zoom 2/3; with 300 it is 600 - 300 * zoom, for example
        // 450 at 0.5.
        EXPECT_EQ(camera.GetMaxZoomWidth(), 300.0f);
        // Every zoom on the way keeps a positive width: the view never mirrors.
        for (float zoom = 0.0f; zoom <= 1.0f; zoom += 0.125f) {
            // Steps of 0.125 are exact in binary, so the loop ends on zoom 1 itself, the state
            // that the two checks after it read.
            camera.SetZoom(zoom);
            const OZRect& visible = camera.GetVisibleRect();
            EXPECT_GT(visible.width, 0.0f) << height << " " << zoom;
            EXPECT_GT(camera.GetProjectionMatrix()->m[0], 0.0f) << "x keeps its direction, zoom " << zoom;
        }
        EXPECT_EQ(camera.GetViewSize().width, 300.0f);
        EXPECT_EQ(camera.GetViewSize().height, 150.0f);
    }
}

TEST_F(OZCameraTest, TheDefaultCameraMapsWorldPointsToPixelsWithYUp)
{
    OZScene scene;
    scene.Activate();
    OZCamera* camera = scene.GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetProjectionType(), 1);
    EXPECT_EQ(camera->GetPosition(), OZVector3(568.0f, 320.0f, 0.0f));
    // Pixels are y down from the top of the screen.
    EXPECT_EQ(camera->ScreenToWorld(OZVector3(0.0f, 0.0f, 3.0f)), OZVector3(0.0f, 640.0f, 3.0f));
    const OZVector3 world = camera->ScreenToWorld(OZVector3(200.0f, 540.0f, 0.0f));
    EXPECT_NEAR(world.x, 200.0f, 1e-3f);
    EXPECT_EQ(world.y, 100.0f);
    const OZVector3 screen = camera->WorldToScreen(OZVector3(200.0f, 100.0f, 0.0f));
    EXPECT_NEAR(screen.x, 200.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 540.0f, 1e-3f);
    const OZRect& visible = static_cast<OZCamera2D*>(camera)->GetVisibleRect();
    EXPECT_EQ(visible, OZRect(0.0f, 0.0f, 1136.0f, 640.0f)) << "normalised although the height is negative";
}

TEST_F(OZCameraTest, ScreenToWorldAccountsForTheViewportOffset)
{
    // Shows x from -50 to 50 and y from 100 down to 0 across 200 pixels each way, so a pixel is
    // half a unit. Pixel (120, 110) lies (100, 100) inside the viewport, which gives (-50 + 50,
    // 100 - 50) = (0, 50); z passes through.
    OZCamera2D camera(OZRect(-50.0f, 100.0f, 100.0f, -100.0f), OZRect(20.0f, 10.0f, 200.0f, 200.0f));
    struct Case {
        OZVector3 pixels;
        OZVector3 world;
    };
    const Case cases[] = {{{20.0f, 10.0f, 0.0f}, {-50.0f, 100.0f, 0.0f}},
                          {{220.0f, 210.0f, 0.0f}, {50.0f, 0.0f, 0.0f}},
                          {{120.0f, 110.0f, 5.0f}, {0.0f, 50.0f, 5.0f}}};
    for (const Case& c : cases) {
        EXPECT_EQ(camera.ScreenToWorld(c.pixels), c.world) << c.pixels.x << ", " << c.pixels.y;
        const OZVector3 back = camera.WorldToScreen(c.world);
        EXPECT_NEAR(back.x, c.pixels.x, 1e-3f);
        EXPECT_NEAR(back.y, c.pixels.y, 1e-3f);
    }
}

TEST_F(OZCameraTest, TheViewMatrixIsIdentityUnlessRotatedOrLifted)
{
    OZCamera2D camera(OZRect(0.0f, 0.0f, 100.0f, 100.0f), OZRect(0.0f, 0.0f, 100.0f, 100.0f));
    camera.SetPosition(OZVector2(300.0f, -40.0f));
    // A position in the plane leaves this matrix untouched even far from the origin, so code that
    // needs the pan must not look for it here.
    EXPECT_EQ(*camera.GetViewMatrix(), OZMatrix4());
    camera.SetRotation(OZAngle::FromDegrees(90.0f));
    EXPECT_NE(*camera.GetViewMatrix(), OZMatrix4());
    // The rotation turns about the camera position.
    OZVector3 centre(300.0f, -40.0f, 0.0f);
    centre.TransformPoint(*camera.GetViewMatrix());
    EXPECT_NEAR(centre.x, 300.0f, 1e-3f);
    EXPECT_NEAR(centre.y, -40.0f, 1e-3f);
    camera.SetRotation(OZAngle());
    camera.SetPosition3D(OZVector3(300.0f, -40.0f, 1.0f));
    EXPECT_EQ(camera.GetViewMatrix()->m[0], 2.0f) << "a lift of 1 scales by 2";
}

TEST_F(OZCameraTest, TheUnitSquareCameraIsTheProjectionOfFullScreenQuads)
{
    // The projection the draw targets build by hand for their full-screen quads.
    OZCamera2D camera(OZRect(0.0f, 0.0f, 1.0f, 1.0f), OZRect(0.0f, 0.0f, 64.0f, 64.0f));
    // Maps x to 2x - 1 and y to 1 - 2y: (0, 0) lands at (-1, 1), the top left of clip space, and
    // (1, 1) at (1, -1). Elements 12 and 13 hold the translation.
    const OZMatrix4& p = *camera.GetProjectionMatrix();
    EXPECT_EQ(p[0], 2.0f);
    EXPECT_EQ(p[5], -2.0f);
    EXPECT_EQ(p[12], -1.0f);
    EXPECT_EQ(p[13], 1.0f);
    EXPECT_EQ(p[10], -0.0001f);
    EXPECT_EQ(p[15], 1.0f);
}

TEST_F(OZCameraTest, EverySetterPostsTheMessageEvenWithoutAChange)
{
    // Listening starts before the camera exists, so a count of 1 after the first setter also shows
    // that construction posts nothing.
    MessageCounter counter;
    OZCamera2D camera(OZRect(0.0f, 0.0f, 100.0f, 100.0f), OZRect(0.0f, 0.0f, 100.0f, 100.0f));
    camera.SetPosition(OZVector2(50.0f, 50.0f));
    EXPECT_EQ(counter.count, 1);
    // The sender is the address of the OZCamera base. The cast goes through that type before void*
    // because a base can sit at another address than the whole object.
    EXPECT_EQ(counter.sender, static_cast<void*>(static_cast<OZCamera*>(&camera)));
    camera.SetPosition3D(OZVector3(50.0f, 50.0f, 0.0f));
    camera.SetZoom(0.0f);
    camera.SetRotation(OZAngle());
    EXPECT_EQ(counter.count, 4);
}

TEST_F(OZCameraTest, TheTargetFollowsThePositionUnlessToldOtherwise)
{
    OZCamera2D camera(OZRect(0.0f, 0.0f, 100.0f, 100.0f), OZRect(0.0f, 0.0f, 100.0f, 100.0f));
    camera.SetTarget(OZVector3(0.0f, 0.0f, -10.0f));
    // The target takes the new x and y and keeps its own z, so (0, 0, -10) becomes (5, 6, -10); it
    // is not shifted by the distance moved.
    camera.SetPosition(OZVector2(5.0f, 6.0f));
    EXPECT_EQ(camera.GetTarget(), OZVector3(5.0f, 6.0f, -10.0f));
    OZVector3 direction;
    float distance = 0.0f;
    camera.GetViewDirection(direction, distance);
    EXPECT_EQ(distance, 10.0f);
    EXPECT_EQ(direction, OZVector3(0.0f, 0.0f, -1.0f));
    camera.SetTarget(camera.GetPosition());
    camera.GetViewDirection(direction, distance);
    EXPECT_EQ(distance, 0.0f);
    EXPECT_EQ(direction, OZVector3()) << "no direction when the target is the position";
    camera.SetTargetFollowsPosition(false);
    camera.SetPosition(OZVector2(9.0f, 9.0f));
    EXPECT_EQ(camera.GetTarget(), OZVector3(5.0f, 6.0f, 0.0f));
}

TEST_F(OZCameraTest, BoxesTouchingTheVisibleRectangleAreVisible)
{
    OZCamera2D camera(OZRect(0.0f, 0.0f, 100.0f, 100.0f), OZRect(0.0f, 0.0f, 100.0f, 100.0f));
    struct Case {
        OZVector3 low;
        OZVector3 high;
        bool visible;
    };
    // Edges count as inside: a low x of 100 is visible, 100.01 is not. The last box covers the
    // whole view with no corner inside it, so a test of corners alone would miss it.
    const Case cases[] = {
        {{10.0f, 10.0f, 0.0f}, {20.0f, 20.0f, 0.0f}, true},    {{100.0f, 0.0f, 0.0f}, {110.0f, 10.0f, 0.0f}, true},
        {{100.01f, 0.0f, 0.0f}, {110.0f, 10.0f, 0.0f}, false}, {{-10.0f, -10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true},
        {{-10.0f, 50.0f, 0.0f}, {-0.01f, 60.0f, 0.0f}, false}, {{-10.0f, -10.0f, 0.0f}, {200.0f, 200.0f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(camera.IsBoxVisible(OZBoxVolume(c.low, c.high)), c.visible) << c.low.x << ", " << c.low.y;
    }
    EXPECT_TRUE(camera.IsPointVisible(OZVector3(50.0f, 50.0f, 0.0f)));
    EXPECT_FALSE(camera.IsPointVisible(OZVector3(150.0f, 50.0f, 0.0f)));
}

TEST_F(OZCameraTest, TheCameraActorFollowsItsCameraAndCarriesItsChildren)
{
    OZScene scene;
    OZActor* hud = new OZActor();
    scene.Activate();
    OZCameraActor* carrier = scene.GetCameraActor();
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->GetPosition(), scene.GetCamera()->GetPosition());
    hud->SetPosition(OZVector2(10.0f, 0.0f));
    carrier->AddChild(hud);
    scene.GetCamera()->SetPosition(OZVector2(1000.0f, 20.0f));
    // At once, without waiting for the scene's transform pass.
    EXPECT_FALSE(carrier->IsTransformDirty());
    EXPECT_FALSE(hud->IsTransformDirty());
    EXPECT_EQ(hud->GetWorldPosition(), OZVector2(1010.0f, 20.0f));

    // Another camera's message does not move it.
    OZCamera2D other(OZRect(0.0f, 0.0f, 10.0f, 10.0f), OZRect(0.0f, 0.0f, 10.0f, 10.0f));
    other.SetPosition(OZVector2(-5.0f, -5.0f));
    EXPECT_EQ(carrier->GetWorldPosition(), OZVector2(1000.0f, 20.0f));
}

TEST_F(OZCameraTest, ReplacingTheSceneCameraLeavesNoCameraActorPointingAtTheOldOne)
{
    OZScene scene;
    scene.Activate();
    // The swap happens in an active scene. The camera actor's camera becomes null, and the next
    // activation gives it the new one, at (5, 5), the centre of the 10 x 10 rectangle.
    scene.SetCamera(new OZCamera2D(OZRect(0.0f, 0.0f, 10.0f, 10.0f), OZRect(0.0f, 0.0f, 10.0f, 10.0f)));
    EXPECT_EQ(scene.GetCameraActor()->GetCamera(), nullptr);
    scene.Deactivate();
    scene.Activate();
    EXPECT_EQ(static_cast<OZCamera*>(scene.GetCameraActor()->GetCamera()), scene.GetCamera());
    EXPECT_EQ(scene.GetCameraActor()->GetPosition(), OZVector3(5.0f, 5.0f, 0.0f));
}

} // namespace
