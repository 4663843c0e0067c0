#pragma once

#include "Code/Render/OZDrawObject.h"

class OZDrawBuffer;
class OZIndexBuffer;

/// A draw object holding the quads of one draw state as runs of vertices and
/// 16-bit indices, drawn with one indexed call. Sprites and particles hold runs
/// in it; its draw manager deletes it once it is empty. Main thread only.
class OZBaseDrawBatch : public OZDrawObject {
public:
    /// Retains the state (may be null); at the state's depth, 0 without a state.
    explicit OZBaseDrawBatch(OZDrawState* state);
    ~OZBaseDrawBatch() override = default;

    /// True when no index is used, or every used index has been freed.
    virtual bool IsEmpty() const;
    /// Zeroes the freed runs of the vertices, then of the indices, so they draw nothing.
    virtual void ZeroFreedSpace();
    /// Whether a run of `vertexCount` vertices can still be had where 16-bit
    /// indices reach it: at the end below 65,536, or in a freed run of that size.
    bool HasRoomFor(int vertexCount) const;

    virtual OZDrawBuffer& GetVertexData() = 0;
    virtual const OZDrawBuffer& GetVertexData() const = 0;
    virtual OZIndexBuffer& GetIndexBuffer() = 0;
    virtual const OZIndexBuffer& GetIndexBuffer() const = 0;
};
