#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Characters/OZCleopatra.h"
#include "tests/Game/Characters/OZBossDrawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Cleopatra drawn in her level's frame: the real bundle's level "W3Level6"
// played by the level mode, the camera put on the sleeping head, the frame
// drawn headless and its pixels read where the head stands. Her figure shows
// her own texture (the sheet of Images/Bosses/CleopatraTex.png) the right way
// up: the golden crown at the top, her black hair at the sides, her red lips
// low in the middle, the desert behind the round face's clear corners.

namespace {

using oztest::Near;
using oztest::Rgb;
using oztest::Text;

class OZCleopatraDrawTest : public oztest::BossDrawTest {};

TEST_F(OZCleopatraDrawTest, TheHeadShowsHerOwnTextureTheRightWayUpInHerLevelsFrame)
{
    Start();
    PlayLevel("W3Level6");
    BeginPlay();
    Frames(2);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    OZCleopatra* head = dynamic_cast<OZCleopatra*>(scene->FindActorByPath("Cleopatra"));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->GetMesh(), nullptr);
    OZMeshActor* figure = head->GetMesh()->GetMeshActor();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetMesh(), nullptr) << "Meshes/Cleopatra.pod loads";
    ASSERT_EQ(head->GetState(), OZCleopatra::Idle) << "asleep on the ledge until the lever";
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
    // World offsets from the head's centre (the figure is scaled 1.3) and the
    // texture's colours there.
    ExpectLook(at,
               {
                   {"the golden crown over the top", 0.45f, 1.43f, {232, 182, 44}},
                   {"the black hair at her side", -1.4f, 0.0f, {22, 20, 28}},
                   {"the skin of her cheek", -0.45f, -0.35f, {204, 152, 100}},
                   {"the red lips under it", 0.0f, -0.99f, {176, 36, 44}},
               },
               10);
    // Upside down, the lips would lie at the top and the crown at the bottom.
    EXPECT_FALSE(Near(at(0.0f, 0.99f), {176, 36, 44}, 20)) << "no lips at the top";
    EXPECT_FALSE(Near(at(0.45f, -1.43f), {232, 182, 44}, 20)) << "no crown at the bottom";
    // The round face's clear corners show what lies behind: not the skin, not the clear colour.
    const OZColor corner = at(1.55f, 1.55f);
    EXPECT_FALSE(Near(corner, {232, 196, 158}, 30)) << "the corner is blended, not drawn solid: " << Text(corner);
    EXPECT_FALSE(Near(corner, {75, 75, 75}, 4)) << "the level is drawn behind the head: " << Text(corner);
}

} // namespace
