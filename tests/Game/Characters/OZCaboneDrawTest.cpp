#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZMeshActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Characters/OZCabone.h"
#include "tests/Game/Characters/OZBossDrawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// The Cabone drawn in his level's frame: the real bundle's level "W2Level6"
// played by the level mode, the camera put on him where he waits (facing
// right, so his figure, authored facing left, is mirrored), the frame drawn
// headless and its pixels read on his figure. It shows his own texture (the
// sheet of Images/Bosses/AlCaboneTex.png) the right way up: the grey fedora on
// top, his face under it, the pinstriped suit and the brown trousers below.

namespace {

using oztest::Near;
using oztest::Rgb;
using oztest::Text;

class OZCaboneDrawTest : public oztest::BossDrawTest {};

TEST_F(OZCaboneDrawTest, HeShowsHisOwnTextureTheRightWayUpInHisLevelsFrame)
{
    Start();
    PlayLevel("W2Level6");
    BeginPlay();
    Frames(2);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    OZCabone* cabone = dynamic_cast<OZCabone*>(scene->FindActorByPath("Fight/Cabone"));
    ASSERT_NE(cabone, nullptr);
    ASSERT_NE(cabone->GetMesh(), nullptr);
    OZMeshActor* figure = cabone->GetMesh()->GetMeshActor();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetMesh(), nullptr) << "Meshes/AlCabone.pod loads";
    ASSERT_EQ(cabone->GetState(), OZCabone::Idle) << "waiting until the zubble wakes him";
    ASSERT_EQ(cabone->GetFacing(), OZCabone::Right) << "until the zubble's plate turns him";
    ASSERT_TRUE(cabone->IsMirrored()) << "the figure is authored facing left";

    // The camera on his middle; the frame's visibility step, as the next frame runs it.
    OZCamera* camera = scene->GetCamera();
    ASSERT_NE(camera, nullptr);
    const OZVector2 feet = cabone->GetWorldPosition();
    camera->SetPosition(feet + OZVector2(0.0f, 2.4f));
    scene->UpdateVisibility();
    ASSERT_TRUE(figure->GetMesh()->IsVisible());
    const std::vector<uint8_t> pixels = ReadWindow();
    // Offsets are given as the figure is authored (facing left) and mirrored.
    const auto at = [&](float dx, float dy) { return PixelAtWorld(pixels, *camera, feet.x - dx, feet.y + dy); };
    // World offsets from his feet (the figure is scaled 1.2) and the sheet's
    // colours there.
    const Rgb fedora{150, 142, 130};
    const Rgb face{226, 184, 146};
    const Rgb suit{64, 66, 92};
    const Rgb trousers{92, 70, 58};
    ExpectLook(at,
               {
                   {"the fedora's crown on top", 0.0f, 4.6f, fedora},
                   {"the face under the brim", 0.0f, 4.05f, face},
                   {"the suit below the face", 0.35f, 2.3f, suit},
                   {"the trousers at the bottom", -0.35f, 1.1f, trousers},
               },
               24);
    // Upside down, the face would lie low on the figure and the trousers on top.
    EXPECT_FALSE(Near(at(0.0f, 1.1f), face, 30)) << "no face at the bottom";
    EXPECT_FALSE(Near(at(-0.35f, 4.05f), trousers, 20)) << "no trousers at the top";
}

} // namespace
