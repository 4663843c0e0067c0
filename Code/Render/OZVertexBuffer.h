#pragma once

#include "Code/Render/OZDrawBuffer.h"

/// The vertices of a batch, elements of type T, with the byte offsets of the
/// texture coordinates and of the colour inside T (position at 0).
template <typename T> class OZVertexBuffer : public OZDrawBuffer {
public:
    OZVertexBuffer(int capacity, int texCoordOffset, int colorOffset)
        : OZDrawBuffer(capacity, static_cast<int>(sizeof(T)), VertexData), mTexCoordOffset(texCoordOffset),
          mColorOffset(colorOffset)
    {
    }
    ~OZVertexBuffer() override = default;

    T* GetVertices() { return reinterpret_cast<T*>(GetData()); }
    int GetTexCoordOffset() const { return mTexCoordOffset; }
    int GetColorOffset() const { return mColorOffset; }

    /// Sets the position (three floats), texture-coordinate (two floats) and
    /// colour (four bytes) arrays, from the GL buffer object when there is one,
    /// else from the CPU copy.
    void Bind() { BindVertexArrays(mTexCoordOffset, mColorOffset); }

private:
    int mTexCoordOffset;
    int mColorOffset;
};
