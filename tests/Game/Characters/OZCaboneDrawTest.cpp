#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZMeshActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Characters/OZCabone.h"
#include "tests/Game/OZLevelGameTestEnv.h"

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

struct Rgb {
    int r, g, b;
};

bool Near(const OZColor& c, const Rgb& want, int tolerance)
{
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

std::string Text(const OZColor& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class OZCaboneDrawTest : public oztest::LevelGameTestEnv {};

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
    const auto at = [&](float dx, float dy) {
        const OZVector3 p = camera->WorldToScreen(OZVector3(feet.x - dx, feet.y + dy, 0.0f));
        const int x = static_cast<int>(p.x);
        const int y = static_cast<int>(p.y);
        EXPECT_TRUE(x >= 0 && x < kSide && y >= 0 && y < kSide) << dx << ", " << dy << " is outside the window";
        return PixelAt(pixels, std::min(std::max(x, 0), kSide - 1), std::min(std::max(y, 0), kSide - 1));
    };
    // World offsets from his feet (the figure is scaled 1.2) and the sheet's
    // colours there.
    const Rgb fedora{150, 142, 130};
    const Rgb face{226, 184, 146};
    const Rgb suit{64, 66, 92};
    const Rgb trousers{92, 70, 58};
    struct Case {
        const char* mName;
        float mDx, mDy;
        Rgb mColor;
    };
    const Case cases[] = {
        {"the fedora's crown on top", 0.0f, 4.6f, fedora},
        {"the face under the brim", 0.0f, 4.05f, face},
        {"the suit below the face", 0.35f, 2.3f, suit},
        {"the trousers at the bottom", -0.35f, 1.1f, trousers},
    };
    for (const Case& c : cases) {
        const OZColor seen = at(c.mDx, c.mDy);
        EXPECT_TRUE(Near(seen, c.mColor, 24)) << c.mName << ": " << Text(seen);
    }
    // Upside down, the face would lie low on the figure and the trousers on top.
    EXPECT_FALSE(Near(at(0.0f, 1.1f), face, 30)) << "no face at the bottom";
    EXPECT_FALSE(Near(at(-0.35f, 4.05f), trousers, 20)) << "no trousers at the top";
}

} // namespace
