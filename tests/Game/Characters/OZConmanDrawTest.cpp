#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Characters/OZConman.h"
#include "Game/Characters/OZZubbleActor.h"
#include "tests/Game/Characters/OZBossDrawTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The Conman drawn in his level's frame: the real bundle's level "W4Level6"
// played by the level mode, the camera put on each part of the standing figure
// in turn, the frame drawn headless and the pixel read at the window's centre.
// His figure shows his own texture (the sheet of Images/Bosses/TutanConmanTex.png)
// the right way up: the gold of the headdress at the top, the face under it,
// the lapis robe at the bottom, the sky beside him.

namespace {

using oztest::Near;
using oztest::Rgb;
using oztest::Text;

class OZConmanDrawTest : public oztest::BossDrawTest {};

TEST_F(OZConmanDrawTest, TheFigureShowsItsOwnTextureTheRightWayUpInItsLevelsFrame)
{
    Start();
    PlayLevel("W4Level6");
    BeginPlay();
    Frames(2);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    OZConman* conman = dynamic_cast<OZConman*>(scene->FindActorByPath("Conman"));
    ASSERT_NE(conman, nullptr);
    ASSERT_NE(conman->GetMesh(), nullptr);
    OZMeshActor* figure = conman->GetMesh()->GetMeshActor();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetMesh(), nullptr) << "Meshes/TutanConman.pod loads";
    ASSERT_EQ(conman->GetState(), OZConman::Idle) << "standing on his pedestal until the zubble comes";

    // The zubble put down on the court beside him, so that the camera
    // follows it there and the figure is in view while the frames run (a
    // figure out of view keeps only its root going).
    OZZubbleActor* zubble = scene->GetZubble(0);
    ASSERT_NE(zubble, nullptr);
    const OZVector2 feet = conman->GetWorldPosition();
    const OZVector2 place(feet.x - 1.5f, feet.y + 0.2f);
    zubble->SetWorldPosition(place);
    if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
        body->SetTransform(place, OZAngle());
        body->SetLinearVelocity(OZVector2());
    }
    Frames(120);
    ASSERT_EQ(conman->GetState(), OZConman::Idle);
    ASSERT_EQ(conman->GetFacing(), OZConman::Left) << "his pedestal turned him toward the way in";
    ASSERT_TRUE(conman->IsMirrored());
    OZCamera* camera = scene->GetCamera();
    ASSERT_NE(camera, nullptr);
    // The camera on the point; the frame's visibility step, as the next frame
    // runs it; the pixel drawn at the point.
    const auto at = [&](float dx, float dy) {
        const OZVector2 point(feet.x + dx, feet.y + dy);
        camera->SetPosition(point);
        scene->UpdateVisibility();
        EXPECT_TRUE(figure->GetMesh()->IsVisible());
        const std::vector<uint8_t> pixels = ReadWindow();
        const OZVector3 p = camera->WorldToScreen(OZVector3(point.x, point.y, 0.0f));
        const int x = std::min(std::max(static_cast<int>(p.x), 0), kSide - 1);
        const int y = std::min(std::max(static_cast<int>(p.y), 0), kSide - 1);
        return PixelAt(pixels, x, y);
    };
    // Offsets from his feet (the figure is scaled 1 and drawn 0.1 low) that
    // look the same whichever way he faces, and the sheet's colours there.
    ExpectLook(at,
               {
                   {"the gold band of the headdress over the brow", 0.4f, 5.75f, {232, 186, 64}},
                   {"the skin of the face beside the mouth", 0.18f, 4.95f, {196, 140, 96}},
                   {"the lapis robe over the legs", -0.5f, 0.9f, {32, 58, 148}},
               },
               14);
    // Upside down, the robe would lie at the top and the headdress at the bottom.
    EXPECT_FALSE(Near(at(0.4f, 5.75f), {32, 58, 148}, 30)) << "no robe at the top";
    EXPECT_FALSE(Near(at(-0.5f, 0.9f), {232, 186, 64}, 30)) << "no headdress at the bottom";
    // Facing left he is mirrored: the staff's violet orb is on his left, at
    // the front, and not where it is when he faces right.
    const auto orb = [](const OZColor& c) { return c.b > 180 && c.r > c.g + 20; };
    const OZColor front = at(-0.72f, 3.1f);
    EXPECT_TRUE(orb(front)) << "the orb in front of him: " << Text(front);
    const OZColor back = at(0.72f, 3.1f);
    EXPECT_FALSE(orb(back)) << "no orb behind him: " << Text(back);
    // Beside the robe the sky shows: not the missing-image placeholder, not a flat rectangle.
    const OZColor beside = at(-0.95f, 0.9f);
    EXPECT_FALSE(Near(beside, {32, 58, 148}, 30)) << "the robe is drawn in its own outline: " << Text(beside);
    EXPECT_FALSE(Near(beside, {255, 0, 255}, 30)) << "no placeholder: " << Text(beside);
}

} // namespace
