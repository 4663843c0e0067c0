#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZMeshActor.h"
#include "Game/Actors/OZLaserActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Characters/OZFrank.h"
#include "tests/Game/Characters/OZBossDrawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

// Frank drawn in his level's frame: the real bundle's level "W4Level7" played
// by the level mode, the camera put on him where he stands on his pedestal,
// the frame drawn headless and its pixels read on his figure, first as his
// pedestal turns him (facing right, as his figure is authored) and then
// mirrored (facing left). It shows his own texture (the sheet of
// Images/Bosses/FrankTex.png) the right way up: the black hair on top, the
// green face under it, the dark coat and the trousers below.

namespace {

using oztest::Near;
using oztest::Rgb;
using oztest::Text;

class OZFrankDrawTest : public oztest::BossDrawTest {
protected:
    /// Draws the frame with the camera on Frank's middle and reads his figure
    /// at each case's offset from his feet (x toward his facing).
    void ExpectHisLook(OZFrank* frank)
    {
        OZLevelScene* scene = gpLevelMode->GetScene();
        OZCamera* camera = scene->GetCamera();
        ASSERT_NE(camera, nullptr);
        const OZVector2 feet = frank->GetWorldPosition();
        camera->SetPosition(feet + OZVector2(0.0f, 3.6f));
        scene->UpdateVisibility();
        OZMeshActor* figure = frank->GetMesh()->GetMeshActor();
        ASSERT_TRUE(figure->GetMesh()->IsVisible());
        const std::vector<uint8_t> pixels = ReadWindow();
        const float ahead = frank->GetFacing() == OZFrank::Right ? 1.0f : -1.0f;
        const auto at = [&](float dx, float dy) {
            return PixelAtWorld(pixels, *camera, feet.x + ahead * dx, feet.y + dy);
        };
        // World offsets from his feet (the figure has its authored size) and
        // the sheet's colours there.
        const Rgb hair{24, 24, 28};
        const Rgb skin{120, 178, 96};
        const Rgb coat{58, 52, 72};
        const Rgb trousers{46, 46, 52};
        ExpectLook(at,
                   {
                       {"the hair on top", 0.0f, 5.85f, hair},
                       {"the face under the hair", -0.1f, 5.4f, skin},
                       {"the coat below the head", -0.15f, 4.0f, coat},
                       {"the trousers under the coat", -0.3f, 1.5f, trousers},
                   },
                   24);
        // Upside down, the face would lie low on the figure and the trousers on top.
        EXPECT_FALSE(Near(at(-0.1f, 1.6f), skin, 30)) << "no face at the bottom";
        EXPECT_FALSE(Near(at(-0.3f, 5.4f), trousers, 20)) << "no trousers at the top";
    }
};

TEST_F(OZFrankDrawTest, HeShowsHisOwnTextureTheRightWayUpInHisLevelsFrameFacingEitherWay)
{
    Start();
    PlayLevel("W4Level7");
    BeginPlay();
    Frames(2);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    OZFrank* frank = dynamic_cast<OZFrank*>(scene->FindActorByPath("Frank"));
    ASSERT_NE(frank, nullptr);
    ASSERT_NE(frank->GetMesh(), nullptr);
    OZMeshActor* figure = frank->GetMesh()->GetMeshActor();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetMesh(), nullptr) << "Meshes/Frank.pod loads";
    ASSERT_EQ(frank->GetState(), OZFrank::Idle) << "standing until the zubble sits on his head";
    ASSERT_EQ(frank->GetFacing(), OZFrank::Right) << "his pedestal has turned him away from the island";
    ASSERT_FALSE(frank->IsMirrored()) << "the figure is authored facing right";
    {
        SCOPED_TRACE("facing right");
        ExpectHisLook(frank);
    }
    frank->SetFacing(OZFrank::Left);
    ASSERT_TRUE(frank->IsMirrored());
    {
        SCOPED_TRACE("facing left, mirrored");
        ExpectHisLook(frank);
    }
}

} // namespace
