#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Characters/OZHeadMaster.h"
#include "tests/Game/Characters/OZBossDrawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// The Headmaster drawn in his level's frame: the real bundle's level "W1Level6"
// played by the level mode, the camera put on the sleeping head, the frame
// drawn headless and its pixels read where the head stands. His figure shows
// his own texture (the sheet of Images/Bosses/HeadmasterTex.png) the right way
// up: grey hair at the top, the mouth below, the sky behind the round face's
// clear corners.

namespace {

using oztest::Near;
using oztest::Rgb;
using oztest::Text;

class OZHeadMasterDrawTest : public oztest::BossDrawTest {};

TEST_F(OZHeadMasterDrawTest, TheHeadShowsItsOwnTextureTheRightWayUpInItsLevelsFrame)
{
    Start();
    PlayLevel("W1Level6");
    BeginPlay();
    Frames(2);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    OZHeadMaster* head = dynamic_cast<OZHeadMaster*>(scene->FindActorByPath("Headmaster"));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->GetMesh(), nullptr);
    OZMeshActor* figure = head->GetMesh()->GetMeshActor();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetMesh(), nullptr) << "Meshes/Headmaster.pod loads";
    ASSERT_EQ(head->GetState(), OZHeadMaster::Idle) << "asleep on the ledge until the lever";
    ASSERT_NEAR(head->GetPhysicsObject()->GetAngle(), 0.0f, 0.01f) << "resting upright";

    // The camera on the head; the frame's visibility step, as the next frame runs it.
    OZCamera* camera = scene->GetCamera();
    ASSERT_NE(camera, nullptr);
    const OZVector2 centre = head->GetWorldPosition();
    camera->SetPosition(centre);
    scene->UpdateVisibility();
    ASSERT_TRUE(figure->GetMesh()->IsVisible());
    const std::vector<uint8_t> pixels = ReadWindow();
    const auto at = [&](float dx, float dy) { return PixelAtWorld(pixels, *camera, centre.x + dx, centre.y + dy); };
    // World offsets from the head's centre (the figure is scaled 1.2) and the
    // texture's colours there.
    ExpectLook(at,
               {
                   {"the grey hair over the top", 0.0f, 1.3f, {96, 92, 88}},
                   {"the skin beside the nose", 0.5f, -0.1f, {232, 196, 158}},
                   {"the mouth under it", 0.0f, -1.15f, {120, 30, 36}},
               },
               10);
    // Upside down, the hair would lie at the bottom and the mouth at the top.
    EXPECT_FALSE(Near(at(0.0f, -1.3f), {96, 92, 88}, 20)) << "no hair at the bottom";
    EXPECT_FALSE(Near(at(0.0f, 1.15f), {120, 30, 36}, 20)) << "no mouth at the top";
    // The round face's clear corners show what lies behind: not the skin, not the clear colour.
    const OZColor corner = at(1.55f, 1.55f);
    EXPECT_FALSE(Near(corner, {232, 196, 158}, 30)) << "the corner is blended, not drawn solid: " << Text(corner);
    EXPECT_FALSE(Near(corner, {75, 75, 75}, 4)) << "the level is drawn behind the head: " << Text(corner);
}

} // namespace
