#pragma once

#include "Code/Core/OZRect.h"

class OZColor;
class OZUIDrawBatch;
struct OZUIVertex;

/// A view's block of vertices and indices inside a shared UI batch: written once
/// when the view's look changes, drawn by the batch every frame. Owned by the view
/// (or label, image view) that asked for it; deleting it gives the ranges back,
/// and they are zeroed before the next draw so they draw nothing.
///
/// The batch outlives its draw objects: a batch is deleted only once it holds
/// none. Should the batch's manager be deleted first, the batch cuts its objects
/// loose and they hold nothing from then on. Main thread only.
class OZUIDrawObject {
public:
    /// Takes `vertexCount` vertices and `indexCount` indices from the batch (none
    /// for a null batch or a count that cannot be had, logged). With exactly 4
    /// vertices the texture coordinates of a quad are written from `uvRect`: vertex
    /// 0 (u, v + h), 1 (u, v), 2 (u + w, v + h), 3 (u + w, v). z of every vertex is
    /// the local depth. With 6 indices or more, count / 6 quads of indices b, b + 1,
    /// b + 2, b + 2, b + 1, b + 3 (b = first vertex + 4k) are written.
    OZUIDrawObject(OZUIDrawBatch* batch, int vertexCount, int indexCount, float localDepth, const OZRect& uvRect);
    /// Gives the index range, then the vertex range, back to the batch.
    virtual ~OZUIDrawObject();
    OZUIDrawObject(const OZUIDrawObject&) = delete;
    OZUIDrawObject& operator=(const OZUIDrawObject&) = delete;

    /// Positions of a 4-vertex quad: (x, y), (x, y + h), (x + w, y), (x + w, y + h).
    void SetQuadRect(const OZRect& rect);
    /// Positions of quad `q` (of several) in the same order.
    void SetQuadRect(const OZRect& rect, int q);
    /// Texture coordinates of a 4-vertex quad: (u, v + h), (u, v), (u + w, v + h), (u + w, v).
    void SetQuadUVRect(const OZRect& rect);
    /// The colour of every vertex.
    void SetColor(const OZColor& color);

    /// The first vertex of the object's range (valid until the next allocation in
    /// the batch); null when the object holds no vertices.
    OZUIVertex* GetVertices();
    /// The first index of the object's range, or null.
    uint16_t* GetIndices();

    OZUIDrawBatch* GetBatch() const { return mpBatch; }
    int GetFirstVertex() const { return mFirstVertex; }
    int GetFirstIndex() const { return mFirstIndex; }
    int GetVertexCount() const { return mVertexCount; }
    int GetIndexCount() const { return mIndexCount; }
    float GetLocalDepth() const { return mLocalDepth; }

    /// Called by a batch deleted before its objects: the object holds nothing.
    void DetachFromBatch();

private:
    float mLocalDepth;
    OZUIDrawBatch* mpBatch = nullptr;
    int mFirstVertex = 0;
    int mFirstIndex = 0;
    int mVertexCount = 0;
    int mIndexCount = 0;
};
