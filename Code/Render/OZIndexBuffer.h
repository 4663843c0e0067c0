#pragma once

#include "Code/Render/OZDrawBuffer.h"

#include <cstdint>

/// The indices of a batch: unsigned 16-bit, so one batch addresses at most
/// 65,536 vertices. Main thread only.
class OZIndexBuffer : public OZDrawBuffer {
public:
    /// Vertices that 16-bit indices reach.
    static constexpr int kMaxVertices = 65536;

    explicit OZIndexBuffer(int capacity) : OZDrawBuffer(capacity, sizeof(uint16_t), IndexData) {}
    ~OZIndexBuffer() override = default;

    uint16_t* GetIndices() { return reinterpret_cast<uint16_t*>(GetData()); }

    /// Issues the batch's draw call: binds the indices (the GL buffer object,
    /// else none) and draws every used index as triangles from the vertex
    /// arrays already set. Despite its name, this is the step that draws: call
    /// it once per draw, after the vertex buffer's Bind. Nothing without a
    /// renderer.
    void Bind();
};
