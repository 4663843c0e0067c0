#include "Code/Render/OZBaseDrawBatch.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZIndexBuffer.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "bench/SpriteBenchScene.h"
#include "tests/Render/OZTextureGLSupport.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// The sprite benchmark's scene on a real GL, 800 x 600: what it draws (a sample of
// sprites read back at their places, in every configuration the benchmark runs),
// and what a frame costs in GL calls: one draw call per batch, every buffer
// uploaded at most once, and more sprites of one state than 16-bit indices reach
// in one batch drawn through a second batch of the same key.

namespace {

using oztest::Near;
using oztest::Rgba;
using Scene = ozbench::SpriteScene;

class OZSpriteBenchSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness.reset(new oztest::GLHarness(800, 600));
        if (!mpHarness->Ok()) {
            GTEST_SKIP() << "no GL ES 2.0 context";
        }
    }

    void TearDown() override { mpHarness.reset(); }

    static Scene::Options Options(int sprites, int textures = 1, int layers = 1)
    {
        Scene::Options options;
        options.mSprites = sprites;
        options.mTextures = textures;
        options.mLayers = layers;
        return options;
    }

    /// Draws `frames` frames of the scene and reads the screen.
    void Run(Scene& scene, int frames)
    {
        scene.UsePixelProjection(mpHarness->Renderer());
        for (int i = 0; i < frames; ++i) {
            scene.Step();
            scene.Draw();
        }
        mpHarness->ReadScreen();
    }

    /// Where sprite i lies in the draw order: by layer, then by batch (one per
    /// texture, made in texture order within a layer), then by creation.
    static long DrawRank(const Scene& scene, size_t i)
    {
        const Scene::Placed& p = scene.GetPlaced()[i];
        const long sprites = static_cast<long>(scene.GetPlaced().size());
        return (static_cast<long>(p.mLayer) * scene.GetOptions().mTextures + p.mTexture) * sprites +
               static_cast<long>(i);
    }

    /// Checks the pixel at the centre of every `step`-th sprite against the colour
    /// of the sprite drawn last over it (cell colour times tint). Pixels near the
    /// edge of a covering sprite's opaque part are skipped (the filtered edge).
    /// Returns the number of pixels checked.
    int CheckSample(const Scene& scene, size_t step)
    {
        const std::vector<Scene::Placed>& placed = scene.GetPlaced();
        std::vector<size_t> order(placed.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(),
                  [&scene](size_t a, size_t b) { return DrawRank(scene, a) > DrawRank(scene, b); });
        int checked = 0;
        for (size_t s = 0; s < placed.size(); s += step) {
            const int px = static_cast<int>(std::floor(placed[s].mX + Scene::kSide / 2));
            const int py = static_cast<int>(std::floor(placed[s].mY + Scene::kSide / 2));
            const float cx = static_cast<float>(px) + 0.5f;
            const float cy = static_cast<float>(py) + 0.5f;
            const Scene::Placed* top = nullptr;
            bool ambiguous = false;
            for (size_t j : order) {
                const float dx = cx - placed[j].mX;
                const float dy = cy - placed[j].mY;
                if (dx < 0 || dy < 0 || dx >= Scene::kSide || dy >= Scene::kSide) {
                    continue;
                }
                const float inner = Scene::kMargin + 1.0f;
                if (dx > inner && dy > inner && dx < Scene::kSide - inner && dy < Scene::kSide - inner) {
                    top = &placed[j];
                } else {
                    ambiguous = true;
                }
                break;
            }
            if (ambiguous || top == nullptr) {
                continue;
            }
            uint8_t cell[3];
            Scene::CellColor(top->mTexture, top->mCell, cell);
            std::vector<int> expected;
            for (int c = 0; c < 3; ++c) {
                expected.push_back(static_cast<int>(std::lround(cell[c] * top->mTint[c] / 255.0)));
            }
            expected.push_back(255);
            EXPECT_TRUE(Near(mpHarness->PixelUp(px, py), {expected[0], expected[1], expected[2], expected[3]}, 2))
                << "sprite " << s << " at (" << px << ", " << py << ")";
            ++checked;
        }
        return checked;
    }

    std::unique_ptr<oztest::GLHarness> mpHarness;
};

TEST_F(OZSpriteBenchSceneTest, EverySceneOfTheBenchmarkDrawsItsSpritesAtTheirPlaces)
{
    const struct {
        const char* name;
        Scene::Options options;
        size_t step;
        int minChecked;
    } cases[] = {
        {"1,000 sprites of one atlas", Options(1000), 7, 40},
        {"5,000 sprites of one atlas", Options(5000), 13, 20},
        {"20,000 sprites of one state", Options(20000), 41, 20},
        {"8 textures in 4 layers", Options(5000, 8, 4), 13, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.options);
        Run(scene, 3);
        EXPECT_GE(CheckSample(scene, c.step), c.minChecked);
        // The corners no sprite reaches keep the clear colour.
        EXPECT_EQ(mpHarness->PixelUp(0, 0) >> 24, 255u);
    }
}

TEST_F(OZSpriteBenchSceneTest, AFrameMakesOneDrawCallPerBatchAndUploadsOnlyWhatChangedOnce)
{
    const struct {
        const char* name;
        Scene::Options options;
        size_t batches;
    } cases[] = {
        {"one atlas", Options(5000), 1},
        {"16,384 quads fill one batch", Options(16384), 1},
        {"20,000 sprites of one state", Options(20000), 2},
        {"8 textures in 4 layers", Options(2000, 8, 4), 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.options);
        Run(scene, 1);
        EXPECT_EQ(scene.GetManager().GetBatchCount(), c.batches);

        // Every sprite moves: each batch draws once and uploads its vertices once,
        // into the buffer objects made by the first frame; the indices stay.
        OZGLCallCounter::Reset();
        scene.Step();
        scene.Draw();
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DrawElements), c.batches);
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DrawArrays), 0u);
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::BufferSubData), c.batches);
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::BufferData), 0u);
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::GenBuffers), 0u);

        // Nothing moves: nothing is uploaded.
        OZGLCallCounter::Reset();
        scene.Draw();
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DrawElements), c.batches);
        EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::BufferSubData) + OZGLCallCounter::Get(OZGLCall::BufferData), 0u);
    }
}

TEST_F(OZSpriteBenchSceneTest, ABatchDrawnInTwoLayersUploadsOnce)
{
    Scene scene(Options(100));
    scene.UsePixelProjection(mpHarness->Renderer());
    OZDrawMgr& mgr = scene.GetManager();
    // A second layer drawing into the screen without clearing it, and the
    // batch's state in both layers.
    OZDrawLayer* layer = new OZDrawLayer("Second", nullptr);
    layer->SetClearMode(-1);
    mgr.AddDrawLayer(layer);
    ASSERT_EQ(mgr.GetBatchCount(), 1u);
    mgr.GetBatches().begin()->second->GetDrawState()->AddLayerKey("Second");
    scene.Draw();

    OZGLCallCounter::Reset();
    scene.Step();
    scene.Draw();
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::DrawElements), 2u);
    EXPECT_EQ(OZGLCallCounter::Get(OZGLCall::BufferSubData) + OZGLCallCounter::Get(OZGLCall::BufferData), 1u);
}

TEST_F(OZSpriteBenchSceneTest, SpritesBeyondWhatOneBatchIndexesGoToAnotherBatchOfTheKeyWhichTakesOverItsEntry)
{
    Scene scene(Options(20000));
    const size_t perBatch = OZIndexBuffer::kMaxVertices / 4;
    OZDrawMgr& mgr = scene.GetManager();
    ASSERT_EQ(mgr.GetBatches().Size(), 1u);
    ASSERT_EQ(mgr.GetUnfiledBatches().Size(), 1u);
    OZBaseDrawBatch* filed = mgr.GetBatches().begin()->second;
    OZBaseDrawBatch* further = mgr.GetUnfiledBatches()[0];
    EXPECT_EQ(filed->GetDrawState()->GetHash(), further->GetDrawState()->GetHash());
    for (size_t i = 0; i < 20000; ++i) {
        OZSprite& sprite = scene.GetSprite(i);
        ASSERT_EQ(sprite.GetVertexCount(), 4) << i;
        ASSERT_EQ(sprite.GetBatch(), i < perBatch ? filed : further) << i;
    }
    EXPECT_EQ(filed->GetIndexBuffer().GetUsed(), static_cast<int>(6 * perBatch));
    EXPECT_EQ(further->GetIndexBuffer().GetUsed(), static_cast<int>(6 * (20000 - perBatch)));
    // The full batch grew no further than its indices reach.
    EXPECT_EQ(filed->GetVertexData().GetCapacity(), OZIndexBuffer::kMaxVertices);

    // A sprite in the full batch gives its run back: the next sprite of the key
    // takes it rather than a third batch.
    const int freedFirst = scene.GetSprite(5).GetFirstVertex();
    scene.ReplaceSprite(5);
    EXPECT_EQ(scene.GetSprite(5).GetBatch(), filed);
    EXPECT_EQ(scene.GetSprite(5).GetFirstVertex(), freedFirst);
    EXPECT_EQ(mgr.GetBatchCount(), 2u);

    // Emptied, the filed batch goes at the next render and the further batch
    // takes its entry; its sprites still draw.
    scene.RemoveSprites(0, perBatch);
    Run(scene, 1);
    ASSERT_EQ(mgr.GetBatches().Size(), 1u);
    EXPECT_EQ(mgr.GetBatches().begin()->second, further);
    EXPECT_TRUE(mgr.GetUnfiledBatches().IsEmpty());
    EXPECT_EQ(mgr.GetTransparentObjects().Size(), 1u);
}

} // namespace
