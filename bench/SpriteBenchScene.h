#pragma once

// The scene of the sprite benchmark, shared with the test that reads its pixels
// back: N tinted 32 x 32 sprites, each showing one cell of an atlas texture
// (256 x 256 texels, 8 x 8 cells), bouncing off the edges of the screen at up to
// one pixel a frame as in SDL's own sprite test, and sampled nearest as there.
// Every sprite goes through the
// real draw manager (OZBaseDrawMgr::CreateSprite, one draw state per sprite) and
// is moved with OZSprite::SetQuadFrame; the manager draws one batch per texture
// and layer.
//
// The projection maps screen pixels with y up: (0, 0) is the bottom left corner.

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZObject.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZDrawLayer.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureFormat.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ozbench {

class SpriteScene {
public:
    static constexpr int kSide = 32;
    static constexpr int kAtlasSide = 256;
    static constexpr int kCells = kAtlasSide / kSide;
    /// Texels at the edge of every cell that are fully transparent.
    static constexpr int kMargin = 2;

    struct Options {
        int mSprites = 1000;
        int mTextures = 1;
        int mLayers = 1;
        float mWidth = 800.0f;
        float mHeight = 600.0f;
    };

    /// What one sprite shows and where it is.
    struct Placed {
        float mX = 0.0f;
        float mY = 0.0f;
        float mVX = 0.0f;
        float mVY = 0.0f;
        int mTexture = 0;
        int mLayer = 0;
        int mCell = 0;
        uint8_t mTint[3] = {255, 255, 255};
    };

    /// The RGB colour of the opaque part of a cell of texture t.
    static void CellColor(int texture, int cell, uint8_t rgb[3])
    {
        rgb[0] = static_cast<uint8_t>(40 + 70 * (cell % 4));
        rgb[1] = static_cast<uint8_t>(40 + 70 * ((cell / 4) % 4));
        rgb[2] = static_cast<uint8_t>(40 + 70 * ((cell / 16 + texture) % 4));
    }

    explicit SpriteScene(const Options& options) : mOptions(options), mManager(OZString("Sprites"))
    {
        for (int t = 0; t < options.mTextures; ++t) {
            mTextures.push_back(MakeAtlas(t));
        }
        // Every layer draws into the screen; only the first clears it.
        for (int l = 0; l < options.mLayers; ++l) {
            mLayerKeys.emplace_back(std::string("SpriteLayer") + std::to_string(l));
            if (options.mLayers > 1) {
                OZDrawLayer* layer = new OZDrawLayer(mLayerKeys.back(), nullptr);
                if (l > 0) {
                    layer->SetClearMode(-1);
                }
                mManager.AddDrawLayer(layer);
            }
        }
        if (options.mLayers > 1) {
            mManager.GetDefaultLayer()->SetClearMode(-1);
        }

        uint32_t random = 12345u;
        auto next = [&random](float low, float high) {
            random = random * 1664525u + 1013904223u;
            return low + (high - low) * static_cast<float>(random >> 8) / 16777216.0f;
        };
        static const uint8_t kTints[4][3] = {{255, 255, 255}, {255, 200, 150}, {150, 255, 200}, {200, 150, 255}};
        for (int i = 0; i < options.mSprites; ++i) {
            Placed p;
            p.mX = next(0.0f, options.mWidth - kSide);
            p.mY = next(0.0f, options.mHeight - kSide);
            p.mVX = next(0.25f, 1.0f) * (i % 2 == 0 ? 1.0f : -1.0f);
            p.mVY = next(0.25f, 1.0f) * (i % 3 == 0 ? 1.0f : -1.0f);
            p.mTexture = i % options.mTextures;
            p.mLayer = (i / options.mTextures) % options.mLayers;
            p.mCell = i % (kCells * kCells);
            for (int c = 0; c < 3; ++c) {
                p.mTint[c] = kTints[i % 4][c];
            }
            mSprites.emplace_back(MakeSprite(p));
            mPlaced.push_back(p);
        }
        OZObject::ProcessDeferredReleases();
        for (size_t i = 0; i < mSprites.size(); ++i) {
            WriteFrame(i);
        }
    }

    ~SpriteScene()
    {
        mSprites.clear();
        mManager.RemoveEmptyBatches(false);
        for (OZTexture* texture : mTextures) {
            texture->Release();
        }
        OZObject::ProcessDeferredReleases();
    }

    SpriteScene(const SpriteScene&) = delete;
    SpriteScene& operator=(const SpriteScene&) = delete;

    /// A projection of screen pixels, y up, and an identity model-view.
    void UsePixelProjection(OZRenderer& renderer) const
    {
        OZMatrix4 projection;
        projection.m[0] = 2.0f / mOptions.mWidth;
        projection.m[5] = 2.0f / mOptions.mHeight;
        projection.m[12] = -1.0f;
        projection.m[13] = -1.0f;
        renderer.SetMatrixMode(0);
        renderer.LoadMatrix(projection);
        renderer.SetMatrixMode(1);
        renderer.LoadMatrix(OZMatrix4());
    }

    /// Moves every sprite one step, bouncing off the edges.
    void Step()
    {
        const float maxX = mOptions.mWidth - kSide;
        const float maxY = mOptions.mHeight - kSide;
        for (size_t i = 0; i < mPlaced.size(); ++i) {
            Placed& p = mPlaced[i];
            p.mX += p.mVX;
            if (p.mX < 0.0f || p.mX >= maxX) {
                p.mVX = -p.mVX;
                p.mX += p.mVX;
            }
            p.mY += p.mVY;
            if (p.mY < 0.0f || p.mY >= maxY) {
                p.mVY = -p.mVY;
                p.mY += p.mVY;
            }
            WriteFrame(i);
        }
    }

    /// Deletes sprite i and makes it again through the manager, as it was.
    void ReplaceSprite(size_t i)
    {
        mSprites[i].reset();
        mSprites[i].reset(MakeSprite(mPlaced[i]));
        WriteFrame(i);
    }

    /// Deletes the sprites [first, first + count); the others go on moving.
    void RemoveSprites(size_t first, size_t count)
    {
        for (size_t i = first; i < first + count && i < mSprites.size(); ++i) {
            mSprites[i].reset();
        }
    }

    /// The manager's render, clearing colour and depth.
    void Draw() { mManager.Render(OZRenderer::ClearColorDepth); }

    OZDrawMgr& GetManager() { return mManager; }
    const std::vector<Placed>& GetPlaced() const { return mPlaced; }
    OZSprite& GetSprite(size_t i) { return *mSprites[i]; }
    const Options& GetOptions() const { return mOptions; }

private:
    /// An atlas of 8 x 8 cells, each an opaque square of its colour inside a
    /// transparent margin.
    static OZTexture* MakeAtlas(int t)
    {
        std::vector<uint32_t> texels(static_cast<size_t>(kAtlasSide) * kAtlasSide, 0u);
        for (int y = 0; y < kAtlasSide; ++y) {
            for (int x = 0; x < kAtlasSide; ++x) {
                const int cx = x % kSide;
                const int cy = y % kSide;
                if (cx < kMargin || cy < kMargin || cx >= kSide - kMargin || cy >= kSide - kMargin) {
                    continue;
                }
                uint8_t rgb[3];
                CellColor(t, (y / kSide) * kCells + x / kSide, rgb);
                texels[static_cast<size_t>(y) * kAtlasSide + x] = rgb[0] | rgb[1] << 8 | rgb[2] << 16 | 0xFFu << 24;
            }
        }
        OZTexture* texture = new OZTexture();
        texture->InitWithPixels(kAtlasSide, kAtlasSide, OZTextureFormat::RGBA8888,
                                OZString(("SpriteAtlas" + std::to_string(t)).c_str()), texels.data());
        // Sampled as testsprite2 samples its sprite (SDL's default scale quality
        // is nearest), so that both programs fill the same kind of pixels.
        texture->SetNearest(true);
        return texture;
    }

    /// A sprite over a new state of the placement's texture, in its layer,
    /// showing its cell in its tint.
    OZSprite* MakeSprite(const Placed& p)
    {
        const OZHashKey& layer = mOptions.mLayers > 1 ? mLayerKeys[p.mLayer] : OZDrawObject::DefaultLayer();
        OZSprite* sprite = mManager.CreateSprite(mTextures[p.mTexture], nullptr, true, layer, 0.0f);
        const float cell = static_cast<float>(kSide) / kAtlasSide;
        sprite->SetUVRect(OZRect(cell * (p.mCell % kCells), cell * (p.mCell / kCells), cell, cell), false, false);
        sprite->SetColor(p.mTint[0], p.mTint[1], p.mTint[2], 255, true);
        return sprite;
    }

    void WriteFrame(size_t i)
    {
        if (!mSprites[i]) {
            return;
        }
        const Placed& p = mPlaced[i];
        // Top left, bottom left, bottom right, top right: counter-clockwise with y up.
        mFrame[0] = OZVector2(p.mX, p.mY + kSide);
        mFrame[1] = OZVector2(p.mX, p.mY);
        mFrame[2] = OZVector2(p.mX + kSide, p.mY);
        mFrame[3] = OZVector2(p.mX + kSide, p.mY + kSide);
        mSprites[i]->SetQuadFrame(mFrame, 0);
    }

    Options mOptions;
    OZDrawMgr mManager;
    std::vector<OZHashKey> mLayerKeys;
    std::vector<OZTexture*> mTextures;
    std::vector<std::unique_ptr<OZSprite>> mSprites;
    std::vector<Placed> mPlaced;
    /// One frame reused for every sprite: moving a sprite allocates nothing.
    OZPolygon mFrame{OZVector2(), OZVector2(), OZVector2(), OZVector2()};
};

} // namespace ozbench
