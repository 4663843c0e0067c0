#pragma once

#include "Code/Render/OZBaseDrawBatch.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZDrawnArea.h"
#include "Code/Render/OZIndexBuffer.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZVertexBuffer.h"

/// A batch of vertices of type T (24 bytes: position, texture coordinates at
/// byte 12, colour at byte 20), starting with room for one quad (4 vertices, 6
/// indices). Draw applies the state, then draws every used index in one call.
/// Both buffers stream (OZDrawBuffer::SetStreaming): the draw reads GL buffer
/// objects, which take the changed elements in one upload each before it.
template <typename T> class OZTypedDrawBatch : public OZBaseDrawBatch {
public:
    explicit OZTypedDrawBatch(OZDrawState* state)
        : OZBaseDrawBatch(state), mVertices(4, kTexCoordOffset, kColorOffset), mIndices(6)
    {
        mVertices.SetStreaming(true);
        mIndices.SetStreaming(true);
    }
    /// The index buffer goes first, then the vertices, then the draw-object part.
    ~OZTypedDrawBatch() override = default;

    /// Begin of the state (when there is one), the vertex arrays, the indexed
    /// draw, the colour array off, End of the state.
    void Draw() override
    {
        OZDrawState* state = GetDrawState();
        if (state != nullptr) {
            state->Begin();
        }
        mVertices.Bind();
        if (gpRenderer != nullptr && gpRenderer->IsCollectingDrawnArea()) {
            GiveDrawBox();
        }
        // The index buffer's Bind issues the draw call itself.
        mIndices.Bind();
        if (gpRenderer != nullptr) {
            gpRenderer->DisableVertexArray(OZRenderer::Colors);
        }
        if (state != nullptr) {
            state->End();
        }
    }

    OZVertexBuffer<T>& GetVertexBuffer() { return mVertices; }
    OZDrawBuffer& GetVertexData() override { return mVertices; }
    const OZDrawBuffer& GetVertexData() const override { return mVertices; }
    OZIndexBuffer& GetIndexBuffer() override { return mIndices; }
    const OZIndexBuffer& GetIndexBuffer() const override { return mIndices; }

    static constexpr int kTexCoordOffset = 12;
    static constexpr int kColorOffset = 20;

private:
    static_assert(sizeof(T) == 24, "batch vertices are 24 bytes");

    /// Tells the renderer the box of the positions the used indices draw (read
    /// from the CPU copies, which leaves them unchanged).
    void GiveDrawBox()
    {
        const OZDrawBuffer& vertices = mVertices;
        const OZDrawBuffer& indices = mIndices;
        OZVector3 low;
        OZVector3 high;
        bool anyTriangle = false;
        if (OZDrawnArea::BoxOfTriangles(vertices.GetData(), static_cast<int>(sizeof(T)), vertices.GetUsed(),
                                        reinterpret_cast<const uint16_t*>(indices.GetData()), indices.GetUsed(), low,
                                        high, anyTriangle)) {
            gpRenderer->SetNextDrawTriangles(anyTriangle, low, high);
        }
    }

    // Declared in this order so that the indices are destroyed first.
    OZVertexBuffer<T> mVertices;
    OZIndexBuffer mIndices;
};
