#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Characters/OZCleopatra.h"
#include "tests/Game/OZLevelGameTestEnv.h"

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

class OZCleopatraDrawTest : public oztest::LevelGameTestEnv {};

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
    const auto at = [&](float dx, float dy) {
        const OZVector3 p = camera->WorldToScreen(OZVector3(centre.x + dx, centre.y + dy, 0.0f));
        const int x = static_cast<int>(p.x);
        const int y = static_cast<int>(p.y);
        EXPECT_TRUE(x >= 0 && x < kSide && y >= 0 && y < kSide) << dx << ", " << dy << " is outside the window";
        return PixelAt(pixels, std::min(std::max(x, 0), kSide - 1), std::min(std::max(y, 0), kSide - 1));
    };
    // World offsets from the head's centre (the figure is scaled 1.3) and the
    // texture's colours there.
    struct Case {
        const char* mName;
        float mDx, mDy;
        Rgb mColor;
    };
    const Case cases[] = {
        {"the golden crown over the top", 0.45f, 1.43f, {232, 182, 44}},
        {"the black hair at her side", -1.4f, 0.0f, {22, 20, 28}},
        {"the skin of her cheek", -0.45f, -0.35f, {204, 152, 100}},
        {"the red lips under it", 0.0f, -0.99f, {176, 36, 44}},
    };
    for (const Case& c : cases) {
        const OZColor seen = at(c.mDx, c.mDy);
        EXPECT_TRUE(Near(seen, c.mColor, 10)) << c.mName << ": " << Text(seen);
    }
    // Upside down, the lips would lie at the top and the crown at the bottom.
    EXPECT_FALSE(Near(at(0.0f, 0.99f), {176, 36, 44}, 20)) << "no lips at the top";
    EXPECT_FALSE(Near(at(0.45f, -1.43f), {232, 182, 44}, 20)) << "no crown at the bottom";
    // The round face's clear corners show what lies behind: not the skin, not the clear colour.
    const OZColor corner = at(1.55f, 1.55f);
    EXPECT_FALSE(Near(corner, {232, 196, 158}, 30)) << "the corner is blended, not drawn solid: " << Text(corner);
    EXPECT_FALSE(Near(corner, {75, 75, 75}, 4)) << "the level is drawn behind the head: " << Text(corner);
}

} // namespace
