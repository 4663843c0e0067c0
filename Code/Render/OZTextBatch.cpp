/*
 * Collects textured, coloured quads per texture name and draws each texture's quads in a single
 * indexed call. FindOrCreate looks the batch up in the renderer's map, AddQuad writes four
 * vertices at the position given by mQuadCount, and Draw passes the arrays to the renderer from
 * client memory and resets the count. The index pattern does not depend on the quads' content, so
 * it is rewritten here only when the room changes. Slots at or beyond mQuadCount hold defaults or
 * an earlier frame's vertices and are not drawn.
 */
#include "Code/Render/OZTextBatch.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZRenderer.h"

#include <cstddef>
#include <string>

namespace {

void FillVertices(std::vector<OZTextBatch::Vertex>& vertices, size_t from)
{
    for (size_t i = from; i < vertices.size(); ++i) {
        vertices[i] = OZTextBatch::Vertex{0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 255};
    }
}

} // namespace

OZTextBatch::OZTextBatch(unsigned texture)
    : mTexture(texture), mVertices(static_cast<size_t>(kInitialRoom) * 4),
      mIndices(static_cast<size_t>(kInitialRoom) * 6)
{
    FillVertices(mVertices, 0);
    FillIndices();
}

OZTextBatch* OZTextBatch::FindOrCreate(unsigned texture)
{
    if (gpRenderer == nullptr) {
        return nullptr;
    }
    // The reference is to the map's own slot, so storing the new batch through it also registers
    // it with the renderer.
    OZTextBatch*& batch = gpRenderer->mTextBatches[texture];
    if (batch == nullptr) {
        batch = new OZTextBatch(texture);
    }
    return batch;
}

void OZTextBatch::AddQuadForTexture(unsigned texture, const OZVector2 corners[4], const OZVector2 uvs[4])
{
    if (OZTextBatch* batch = FindOrCreate(texture)) {
        batch->AddQuad(corners, uvs, OZColor(255, 255, 255, 255));
    }
}

void OZTextBatch::DeleteAll(OZDictionary<unsigned, OZTextBatch*>& batches)
{
    batches.DeleteAll();
}

void OZTextBatch::FillIndices()
{
    mIndices.resize(static_cast<size_t>(mRoom) * 6);
    for (int k = 0; k < mRoom; ++k) {
        // The cast does not wrap: the last possible quad, k = 16383, starts at 65532 and ends at
        // 65535.
        const uint16_t first = static_cast<uint16_t>(4 * k);
        uint16_t* quad = &mIndices[static_cast<size_t>(k) * 6];
        quad[0] = first;
        quad[1] = static_cast<uint16_t>(first + 1);
        quad[2] = static_cast<uint16_t>(first + 2);
        quad[3] = static_cast<uint16_t>(first + 2);
        quad[4] = static_cast<uint16_t>(first + 1);
        quad[5] = static_cast<uint16_t>(first + 3);
    }
}

void OZTextBatch::Grow()
{
    // Doubling from 20 reaches 10240; the next step would be 20480, so the cap makes it 16384.
    const int room = mRoom * 2 < kMaxQuads ? mRoom * 2 : kMaxQuads;
    const size_t old = mVertices.size();
    mRoom = room;
    mVertices.resize(static_cast<size_t>(room) * 4);
    // Only the added slots get defaults; quads already collected this frame stay as they are.
    FillVertices(mVertices, old);
    FillIndices();
}

bool OZTextBatch::AddQuad(const OZVector2 corners[4], const OZVector2 uvs[4], const OZColor& color)
{
    if (mQuadCount >= mRoom) {
        // Past 16384 quads the indices would wrap round onto other quads' vertices.
        if (mRoom >= kMaxQuads) {
            OZLogOnce(OZLogLevel::Warning, "TextBatch:" + std::to_string(mTexture) + ":full",
                      "Text batch of texture %u: more than %d glyphs in one frame; the rest are not drawn", mTexture,
                      kMaxQuads);
            return false;
        }
        Grow();
    }
    // Taken after Grow, whose resize can move the storage.
    Vertex* vertex = &mVertices[static_cast<size_t>(mQuadCount) * 4];
    for (int i = 0; i < 4; ++i) {
        vertex[i] = Vertex{corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, color.r, color.g, color.b, color.a};
    }
    ++mQuadCount;
    return true;
}

void OZTextBatch::Draw()
{
    if (mQuadCount == 0 || gpRenderer == nullptr) {
        // Without a renderer the quads are dropped, so they do not pile up into the next frame.
        mQuadCount = 0;
        return;
    }
    const char* base = reinterpret_cast<const char*>(mVertices.data());
    gpRenderer->BindTexture(mTexture, OZTextureFormat::Alpha8);
    // Client memory: no vertex or index buffer may stay bound.
    gpRenderer->SetArrayBuffer(0);
    gpRenderer->SetElementBuffer(0);
    gpRenderer->SetVertexArray(OZRenderer::Position2, sizeof(Vertex), base + offsetof(Vertex, x));
    gpRenderer->SetVertexArray(OZRenderer::TexCoords, sizeof(Vertex), base + offsetof(Vertex, u));
    gpRenderer->SetVertexArray(OZRenderer::Colors, sizeof(Vertex), base + offsetof(Vertex, r));
    gpRenderer->DrawElements(OZRenderer::Triangles, mQuadCount * 6, mIndices.data());
    gpRenderer->DisableVertexArray(OZRenderer::Colors);
    mQuadCount = 0;
}
