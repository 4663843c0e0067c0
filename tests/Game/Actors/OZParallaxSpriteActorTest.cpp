/*
 * Checks where parallax layers stand and how large they are for given camera positions and zooms,
 * and which children a layer shows for the level's setting. Both tests play one scene, whose
 * layers differ in factor, centre, bounds and setting, then change the camera or the setting and
 * read the layers back. Camera changes are read at once, while a change of setting is given a
 * frame to take effect.
 */
#include "Code/Scene/OZCamera.h"
#include "Game/Actors/OZParallaxSpriteActor.h"
#include "Game/Core/OZGameEnums.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>

// Parallax layers in scenes played by the level mode, placed against the
// scene's camera as the test moves and zooms it.

namespace {

class OZParallaxSpriteActorTest : public oztest::LevelGameTestEnv {
protected:
    OZLevelScene* PlayLayers()
    {
        // The first three layers are measured from the world's origin. The two under Anchor are
        // measured from its position at (10, 5), and their FactorScale of [1, 0] applies the
        // factor across but not up. Bounded is Centred with limits added, so any difference
        // between them is the clamping.
        WriteScene(
            "Parallax",
            "\"Children\": ["
            "{ \"Key\": \"Glued\", \"Class\": \"OZParallaxSpriteActor\", \"Factor\": 0 },"
            "{ \"Key\": \"Fixed\", \"Class\": \"OZParallaxSpriteActor\", \"Factor\": 1 },"
            "{ \"Key\": \"Half\", \"Class\": \"OZParallaxSpriteActor\", \"Factor\": 0.5, \"ScaleWithZoom\": true },"
            "{ \"Key\": \"Anchor\", \"Class\": \"OZActor\", \"Position\": [10, 5], \"Children\": ["
            "  { \"Key\": \"Centred\", \"Class\": \"OZParallaxSpriteActor\", \"UseParentAsCenter\": true,"
            "    \"Factor\": 0.5, \"FactorScale\": [1, 0] },"
            "  { \"Key\": \"Bounded\", \"Class\": \"OZParallaxSpriteActor\", \"UseParentAsCenter\": true,"
            "    \"Factor\": 0.5, \"FactorScale\": [1, 0], \"UseOffsetBounds\": true,"
            "    \"OffsetMin\": [-1, -0.5], \"OffsetMax\": [1, 0.5] } ] },"
            "{ \"Key\": \"Indoors\", \"Class\": \"OZParallaxSpriteActor\", \"LevelSetting\": \"Inside\","
            "  \"Children\": [ { \"Key\": \"A\", \"Class\": \"OZActor\" }, { \"Key\": \"B\", \"Class\": \"OZActor\" } "
            "] "
            "} ]");
        return PlayScene("Parallax");
    }
    OZParallaxSpriteActor* Layer(OZLevelScene* scene, const char* path) const
    {
        return dynamic_cast<OZParallaxSpriteActor*>(scene->FindActorByPath(path));
    }
};

TEST_F(OZParallaxSpriteActorTest, LayersMoveByTheirFactorOfTheCamerasMotion)
{
    Start();
    OZLevelScene* scene = PlayLayers();
    ASSERT_NE(scene, nullptr);
    OZParallaxSpriteActor* glued = Layer(scene, "Glued");
    OZParallaxSpriteActor* fixed = Layer(scene, "Fixed");
    OZParallaxSpriteActor* half = Layer(scene, "Half");
    OZParallaxSpriteActor* centred = Layer(scene, "Anchor/Centred");
    OZParallaxSpriteActor* bounded = Layer(scene, "Anchor/Bounded");
    ASSERT_TRUE(glued != nullptr && fixed != nullptr && half != nullptr && centred != nullptr && bounded != nullptr);
    // A layer without a centre stands at the camera's position times this stored value, so Half
    // with 0.5 is at (7, 3.5) when the camera is at (14, 7).
    EXPECT_FLOAT_EQ(glued->GetFactor(), 1.0f) << "kept as 1 - factor";
    EXPECT_FLOAT_EQ(centred->GetFactor(), 0.5f) << "the centred mode keeps the factor";
    EXPECT_EQ(centred->GetCenter(), OZVector2(10, 5)) << "the parent's world position";

    // For the camera at (14, 7) the distance from the centre is (4, 2). Centred lags by half of
    // that across and by nothing up, giving (14 - 2, 7) = (12, 7). That is (2, 2) from the centre,
    // which Bounded clamps to (1, 0.5), giving (11, 5.5). The second row puts the camera on the
    // centre, where both offsets are 0, and the third tests the negative limits.
    const struct {
        OZVector2 mCamera, mGlued, mHalf, mCentred, mBounded;
    } cases[] = {
        {{14, 7}, {14, 7}, {7, 3.5f}, {12, 7}, {11, 5.5f}},
        {{10, 5}, {10, 5}, {5, 2.5f}, {10, 5}, {10, 5}},
        {{4, 3}, {4, 3}, {2, 1.5f}, {7, 3}, {9, 4.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mCamera.x);
        // No frame runs before the checks, so a layer has to be in its new place as soon as the
        // camera has moved.
        scene->GetCamera()->SetPosition(c.mCamera);
        EXPECT_EQ(glued->GetWorldPosition(), c.mGlued) << "factor 0 moves with the camera in full";
        EXPECT_EQ(fixed->GetWorldPosition(), OZVector2(0, 0)) << "factor 1 stays in the world";
        EXPECT_EQ(half->GetWorldPosition(), c.mHalf);
        EXPECT_EQ(centred->GetWorldPosition(), c.mCentred) << "half the way across, the whole way up";
        EXPECT_EQ(bounded->GetWorldPosition(), c.mBounded) << "the offset clamped";
    }

    scene->GetCamera()->SetZoom(0.5f);
    EXPECT_FLOAT_EQ(half->GetScale().x, 2.0f) << "a zoom of 0.5 doubles the layer";
    EXPECT_FLOAT_EQ(half->GetScale().y, 2.0f);
    EXPECT_FLOAT_EQ(glued->GetScale().x, 1.0f) << "only layers that scale with the zoom";
    // The scale is worked out afresh from the zoom: it returns from 2 to 1, and a negative zoom
    // does not shrink the layer below its own size.
    scene->GetCamera()->SetZoom(-0.5f);
    EXPECT_FLOAT_EQ(half->GetScale().x, 1.0f) << "zooming out leaves it at 1";
}

TEST_F(OZParallaxSpriteActorTest, ALayerOfOneSettingShowsItsChildrenOnlyThere)
{
    Start();
    OZLevelScene* scene = PlayLayers();
    ASSERT_NE(scene, nullptr);
    OZParallaxSpriteActor* indoors = Layer(scene, "Indoors");
    ASSERT_NE(indoors, nullptr);
    // The scene names no setting, and the checks below depend on its starting outside.
    ASSERT_EQ(scene->GetSetting(), OZLevelSetting::Outside);
    EXPECT_TRUE(indoors->GetChildren().IsEmpty()) << "outside, the inside layer is bare";
    // The layer keeps its hidden children in a list of its own, so they still exist although the
    // scene can no longer find them.
    ASSERT_EQ(indoors->GetHiddenChildren().Size(), 2u);
    EXPECT_EQ(scene->FindActorByPath("Indoors/A"), nullptr) << "hidden children are out of the scene";

    // The layer swaps its children by the next frame. Since their order is reversed on the way
    // back, code must not rely on a child's index across a change of setting.
    scene->SetSetting(OZLevelSetting::Inside);
    Frames(1);
    ASSERT_EQ(indoors->GetChildren().Size(), 2u);
    EXPECT_TRUE(indoors->GetHiddenChildren().IsEmpty());
    EXPECT_EQ(indoors->GetChildren()[0]->GetInfoKey(), "B") << "they come back in reverse order";
    EXPECT_NE(scene->FindActorByPath("Indoors/A"), nullptr);

    // Changing back shows that the swap can be repeated and that no child is lost on the way.
    scene->SetSetting(OZLevelSetting::Outside);
    Frames(1);
    EXPECT_TRUE(indoors->GetChildren().IsEmpty());
    EXPECT_EQ(indoors->GetHiddenChildren().Size(), 2u);
    // Leaving the level with the children hidden deletes them with the layer.
    gpMenuMode->ReturnToWorldSelect();
    // Gives the change of mode time to happen. The scene and the layer must not be touched after
    // this.
    Frames(3);
}

} // namespace
