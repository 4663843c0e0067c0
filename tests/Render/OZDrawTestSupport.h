#pragma once

// Drawing on a real GL for the draw-object tests: the texture fixture with a
// "white" image in its data folder (and the same in pixel coordinates), textures
// made from pixels, and quads written into batches.

#include "Code/Core/OZCallback.h"
#include "Code/Render/OZIndexBuffer.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureFormat.h"
#include "Code/Render/OZVertex.h"
#include "Code/Render/OZVertexBuffer.h"
#include "tests/Render/OZTextureGLSupport.h"

#include <lodepng.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace oztest {

/// A draw callback (a custom draw object's) that runs a function.
class DrawCallback : public OZCallback {
public:
    explicit DrawCallback(std::function<void()> function) : mFunction(std::move(function)) {}
    void Invoke(const OZCallbackData* /*data*/) override { mFunction(); }

private:
    std::function<void()> mFunction;
};

class DrawGLTest : public TextureGLTest {
protected:
    void SetUp() override
    {
        TextureGLTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        PutPng("Images/white.png", 4, 4, {255, 255, 255, 255}, LCT_RGBA);
    }

    /// Writes a png of one colour (RGBA or RGB bytes) into the data folder.
    void PutPng(const std::string& relative, unsigned width, unsigned height, std::vector<unsigned char> texel,
                LodePNGColorType type)
    {
        const size_t channels = type == LCT_RGB ? 3 : 4;
        std::vector<unsigned char> pixels;
        for (unsigned i = 0; i < width * height; ++i) {
            pixels.insert(pixels.end(), texel.begin(), texel.begin() + static_cast<std::ptrdiff_t>(channels));
        }
        std::vector<unsigned char> png;
        ASSERT_EQ(lodepng::encode(png, pixels, width, height, type, 8), 0u);
        ASSERT_TRUE(WriteFile(mTemp / ("Data/" + relative), png));
    }

    /// A texture of one RGBA colour made from pixels (count 1, owned by the caller).
    static OZTexture* MakeSolidTexture(unsigned rgba, unsigned side = 4)
    {
        std::vector<uint32_t> texels(static_cast<size_t>(side) * side, rgba);
        OZTexture* texture = new OZTexture();
        texture->InitWithPixels(side, side, OZTextureFormat::RGBA8888, "solid", texels.data());
        return texture;
    }
};

/// A draw test drawing in pixels: the harness's pixel projection (origin bottom
/// left, y up) is set once the context is made.
class PixelDrawGLTest : public DrawGLTest {
protected:
    void SetUp() override
    {
        DrawGLTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        mpHarness->UsePixelProjection();
    }
};

/// Adds a quad (4 vertices, 6 indices) covering [x, x + w] x [y, y + h] (y up,
/// counter-clockwise) in one colour and the full texture; returns the first vertex.
inline int AddQuad(OZVertexBuffer<OZVertex>& vertices, OZIndexBuffer& indices, float x, float y, float w, float h,
                   unsigned rgba = 0xFFFFFFFFu, float z = 0.0f)
{
    const int first = vertices.Allocate(4);
    const int firstIndex = indices.Allocate(6);
    const float corners[4][4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x + w, y + h, 1, 1}, {x, y + h, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        OZVertex& v = vertices.GetVertices()[first + i];
        v.x = corners[i][0];
        v.y = corners[i][1];
        v.z = z;
        v.u = corners[i][2];
        v.v = corners[i][3];
        v.red = rgba & 0xFF;
        v.green = (rgba >> 8) & 0xFF;
        v.blue = (rgba >> 16) & 0xFF;
        v.alpha = rgba >> 24;
    }
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        indices.GetIndices()[firstIndex + i] = static_cast<uint16_t>(first + order[i]);
    }
    return first;
}

} // namespace oztest
