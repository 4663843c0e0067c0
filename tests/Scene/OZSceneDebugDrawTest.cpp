// The scene's debug-draw flags: the physics world's shapes are drawn over the
// scene only while bit 0 is set; the other bits are plain flags the debug menu
// toggles.

#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZScene.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/Scene/OZPhysicsTestSupport.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// A scene with physics, as a level scene makes it.
class PhysicsScene : public OZScene {
public:
    // The world is made in the constructor, so it is already there when the box joins the scene.
    PhysicsScene() { CreatePhysicsWorld(); }
};

class BoxActor : public OZActor {
public:
    // A static body stays where it is, so the three counts in the drawing test differ only through
    // the flag.
    void MakeBody() { CreatePhysicsObject(oztest::BodyDef(OZPhysicsObjectDef::Static, oztest::BoxFixture({6, 6}))); }
};

TEST(OZSceneDebugDrawTest, TheFlagsStartClearAndToggleOneByOne)
{
    oztest::SceneEnv env;
    OZScene scene;
    for (uint32_t bit : {OZScene::DebugDrawPhysics, OZScene::DebugDrawTouchAreas, OZScene::DebugDrawCollisionAreas,
                         OZScene::DebugDrawVolumes}) {
        // Bits toggled earlier stay set, so a later bit that still tests false shows that each
        // toggle changed its own bit alone.
        EXPECT_FALSE(scene.GetDebugDrawFlags().TestBit(bit));
        scene.GetDebugDrawFlags().ToggleBit(bit);
        EXPECT_TRUE(scene.GetDebugDrawFlags().TestBit(bit));
    }
}

TEST(OZSceneDebugDrawTest, PhysicsShapesAreDrawnOverTheSceneWhileBitZeroIsSet)
{
    constexpr int kSize = 96;
    oztest::GLHarness gl(kSize, kSize);
    if (!gl.Ok()) {
        // Leaves the test here and reports it as skipped, so a machine without a context does not
        // count as a failure.
        GTEST_SKIP() << "no GL ES 2.0 context";
    }
    oztest::SceneEnv env(kSize, kSize);
    PhysicsScene scene;
    BoxActor* box = new BoxActor();
    box->MakeBody();
    scene.AddActor(box);
    scene.Activate();
    auto drawnPixels = [&] {
        env.Frame(scene);
        scene.Draw();
        gl.ReadScreen();
        // The corner pixel stands for the empty screen, so the count only works while the box's
        // outline stays clear of that corner.
        const unsigned background = gl.Pixel(0, 0);
        int differing = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                differing += gl.Pixel(x, y) != background ? 1 : 0;
            }
        }
        return differing;
    };
    EXPECT_EQ(drawnPixels(), 0);
    scene.GetDebugDrawFlags().SetBit(OZScene::DebugDrawPhysics);
    EXPECT_GT(drawnPixels(), 0) << "the box's outline";
    // The third count shows that the shapes are gone once the bit is cleared and that no pixels
    // linger from the frame before.
    scene.GetDebugDrawFlags().ClearBit(OZScene::DebugDrawPhysics);
    EXPECT_EQ(drawnPixels(), 0);
}

} // namespace
