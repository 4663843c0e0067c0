// The enemy's skin painted into its render target on GL ES 2.0 (Mesa,
// offscreen), read back: the tinted base texture and the texture items at
// their node's point; the painting leaves the frame's face culling as it was.

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Render/OZRenderStateMgr.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRenderer.h"
#include "tests/Game/Characters/OZEnemyTestSupport.h"

#include <GLES2/gl2.h>

#include <cstdlib>

namespace {

class OZEnemySkinTest : public oztest::EnemyTestEnv {};

struct Pixel {
    int r, g, b, a;
};

Pixel At(const unsigned char* pixels, unsigned side, unsigned x, unsigned yFromTop)
{
    const unsigned char* p = pixels + (static_cast<size_t>(side - 1 - yFromTop) * side + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(OZEnemySkinTest, TheSkinIsTheTintedBaseWithTextureItemsAtTheirNodePoints)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"AttackType\": \"None\", \"Color\": [255, 0, 0, 255], "
                             "\"EnemyTexture\": \"white\", \"Clothing\": [\"EnemyPaint\"]")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    OZRenderTarget* skin = enemy->GetSkinTarget();
    ASSERT_NE(skin, nullptr);
    const unsigned side = skin->GetWidth();
    EXPECT_EQ(side, static_cast<unsigned>(256.0f * gPlatformSettings.mContentScale));
    EXPECT_EQ(skin->GetHeight(), side);
    unsigned char* pixels = skin->ReadBack();
    ASSERT_NE(pixels, nullptr);
    const Pixel corner = At(pixels, side, 2, 2);
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 0) << "the base is tinted by the colour";
    EXPECT_EQ(corner.a, 255);
    const OZVector2 point = OZEnemyActor::GetSkinPoint(12) * gPlatformSettings.mContentScale;
    const Pixel stripe = At(pixels, side, static_cast<unsigned>(point.x), static_cast<unsigned>(point.y));
    EXPECT_EQ(stripe.r, 255);
    EXPECT_EQ(stripe.g, 255) << "the ribcage item's texture at its node point";
    EXPECT_EQ(stripe.b, 255);
    const Pixel beside = At(pixels, side, static_cast<unsigned>(point.x + 20.0f), static_cast<unsigned>(point.y));
    EXPECT_EQ(beside.g, 0) << "only within the item's quad";
    std::free(pixels);
}

TEST_F(OZEnemySkinTest, PaintingTheSkinLeavesBackFacesCulled)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"AttackType\": \"None\", \"EnemyTexture\": \"white\", "
                             "\"Clothing\": [\"EnemyPaint\"]")),
              nullptr);
    ASSERT_NE(Enemy(), nullptr);
    ASSERT_NE(gpRenderer, nullptr);
    // Painted on entering the scene, and again as after a death; culling is on
    // from the renderer's reset.
    for (int paint = 0; paint < 2; ++paint) {
        SCOPED_TRACE(paint);
        if (paint == 1) {
            Enemy()->PaintSkin();
        }
        EXPECT_EQ(gpRenderer->mpStates->GetState(OZRenderState::CullFace), 1u);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE) << "the meshes drawn next leave out their back faces";
    }
}

} // namespace
