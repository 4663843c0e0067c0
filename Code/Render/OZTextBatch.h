#pragma once

#include "Code/Core/OZDictionary.h"

#include <cstdint>
#include <vector>

class OZColor;
class OZVector2;

/// The quads of the text drawn in one glyph-page texture during a frame's UI pass,
/// drawn in one call at its end (OZFontMgr::FlushTextBatches). The renderer owns one
/// batch per texture name (OZRenderer::mTextBatches). Room starts at 20 quads and
/// doubles when full, up to kMaxQuads, which 16-bit indices can reach. Main thread.
class OZTextBatch {
public:
    /// The 20-byte vertex: position, texture coordinates, colour bytes.
    struct Vertex {
        float x;
        float y;
        float u;
        float v;
        uint8_t r;
        uint8_t g;
        uint8_t b;
        uint8_t a;
    };
    static constexpr int kInitialRoom = 20;
    /// Quads whose vertices 16-bit indices can address (4 x 16384 = 65536).
    static constexpr int kMaxQuads = 16384;

    explicit OZTextBatch(unsigned texture);
    OZTextBatch(const OZTextBatch&) = delete;
    OZTextBatch& operator=(const OZTextBatch&) = delete;

    /// The renderer's batch of a texture name, made when absent; null without a renderer.
    static OZTextBatch* FindOrCreate(unsigned texture);
    /// Adds a white quad to the batch of the texture name. Corners and UVs in the
    /// quad order (top left, bottom left, top right, bottom right).
    static void AddQuadForTexture(unsigned texture, const OZVector2 corners[4], const OZVector2 uvs[4]);
    /// Deletes every batch of a map and empties it (the renderer's destructor).
    static void DeleteAll(OZDictionary<unsigned, OZTextBatch*>& batches);

    /// Appends a quad, doubling the room when it is full. False (logged once) when
    /// the batch already holds kMaxQuads.
    bool AddQuad(const OZVector2 corners[4], const OZVector2 uvs[4], const OZColor& color);
    /// Writes the indices of every quad of the room: quad k uses 4k, 4k+1, 4k+2,
    /// 4k+2, 4k+1, 4k+3.
    void FillIndices();
    /// Draws the quads through the renderer (blending is the caller's) and empties
    /// the batch; the room stays. Nothing is drawn for an empty batch.
    void Draw();

    unsigned GetTexture() const { return mTexture; }
    int GetQuadCount() const { return mQuadCount; }
    int GetRoom() const { return mRoom; }
    const Vertex* GetVertices() const { return mVertices.data(); }
    const uint16_t* GetIndices() const { return mIndices.data(); }

private:
    void Grow();

    unsigned mTexture;
    std::vector<Vertex> mVertices;
    std::vector<uint16_t> mIndices;
    int mQuadCount = 0;
    int mRoom = kInitialRoom;
};

static_assert(sizeof(OZTextBatch::Vertex) == 20, "text batch vertices are 20 bytes");
