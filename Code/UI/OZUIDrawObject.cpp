/*
 * Reserves a range of vertices and indices in a shared batch, fills in the parts that do not
 * change, and lets the owner rewrite positions, texture coordinates and colours in place.
 * Construction either gets both ranges and registers with the batch, or leaves the object empty.
 * An empty object is valid: its accessors return null and its setters do nothing. Destruction
 * gives the ranges back, unless the batch went first and detached the object.
 */
#include "Code/UI/OZUIDrawObject.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZLog.h"
#include "Code/UI/OZUIDrawBatch.h"
#include "Code/UI/OZUIVertex.h"

namespace {

/// Vertices one batch can address with 16-bit indices.
constexpr int kMaxBatchVertices = 65536;

} // namespace

OZUIDrawObject::OZUIDrawObject(OZUIDrawBatch* batch, int vertexCount, int indexCount, float localDepth,
                               const OZRect& uvRect)
    : mLocalDepth(localDepth)
{
    if (batch == nullptr) {
        return;
    }
    if (vertexCount < 0 || indexCount < 0 || vertexCount > kMaxBatchVertices) {
        OZLogError("A UI draw object of %d vertices and %d indices cannot be made", vertexCount, indexCount);
        return;
    }
    OZVertexBuffer<OZUIVertex>& vertices = batch->GetVertexBuffer();
    // Counts live vertices only, as freed ranges can be used again: 65,532 live plus 4 just fits,
    // plus 5 is refused.
    if (vertices.GetUsed() - vertices.GetFreed() + vertexCount > kMaxBatchVertices) {
        OZLogOnce(OZLogLevel::Error, "UIDrawObject:batch-full",
                  "A UI batch holds more vertices than 16-bit indices reach; a draw object is left out");
        return;
    }
    int firstVertex = 0;
    if (vertexCount > 0) {
        firstVertex = vertices.Allocate(vertexCount);
        if (firstVertex < 0) {
            return;
        }
    }
    int firstIndex = 0;
    if (indexCount > 0) {
        firstIndex = batch->GetIndexBuffer().Allocate(indexCount);
        if (firstIndex < 0) {
            // Gives the vertices back, as the object stays empty and its destructor would not free
            // them.
            if (vertexCount > 0) {
                vertices.Free(firstVertex, vertexCount);
            }
            return;
        }
    }
    // Set only once both ranges are held, so a refused object never registers and cannot keep the
    // batch from counting as empty.
    mpBatch = batch;
    mFirstVertex = firstVertex;
    mFirstIndex = firstIndex;
    mVertexCount = vertexCount;
    mIndexCount = indexCount;
    batch->AddObject(this);

    if (OZUIVertex* v = GetVertices()) {
        // Objects of several quads get no texture coordinates here; their owner writes them
        // through GetVertices.
        if (vertexCount == 4) {
            SetQuadUVRect(uvRect);
        }
        for (int i = 0; i < vertexCount; ++i) {
            v[i].z = localDepth;
        }
    }
    if (uint16_t* indices = GetIndices()) {
        // Two triangles per quad, sharing the edge b + 1 to b + 2. With firstVertex 8, quad 1 has
        // b = 12 and indices 12, 13, 14, 14, 13, 15. Indices left over after the last full six are
        // not written.
        for (int k = 0; k < indexCount / 6; ++k) {
            // 16 bits: positions past 65,535 wrap, as the batch's indices do.
            const uint16_t b = static_cast<uint16_t>(firstVertex + 4 * k);
            uint16_t* quad = indices + 6 * k;
            quad[0] = b;
            quad[1] = static_cast<uint16_t>(b + 1);
            quad[2] = static_cast<uint16_t>(b + 2);
            quad[3] = static_cast<uint16_t>(b + 2);
            quad[4] = static_cast<uint16_t>(b + 1);
            quad[5] = static_cast<uint16_t>(b + 3);
        }
    }
}

OZUIDrawObject::~OZUIDrawObject()
{
    if (mpBatch == nullptr) {
        return;
    }
    if (mIndexCount > 0) {
        mpBatch->GetIndexBuffer().Free(mFirstIndex, mIndexCount);
    }
    if (mVertexCount > 0) {
        mpBatch->GetVertexBuffer().Free(mFirstVertex, mVertexCount);
    }
    // Last, because the batch may count as empty from here on and both ranges must be back by
    // then.
    mpBatch->RemoveObject(this);
    mpBatch = nullptr;
}

void OZUIDrawObject::DetachFromBatch()
{
    // Nothing is freed, since the buffers go with the batch. The zero counts keep later calls away
    // from them.
    mpBatch = nullptr;
    mVertexCount = 0;
    mIndexCount = 0;
}

OZUIVertex* OZUIDrawObject::GetVertices()
{
    if (mpBatch == nullptr || mVertexCount == 0) {
        return nullptr;
    }
    // Worked out on each call, because an allocation by another object may move the buffer.
    return mpBatch->GetVertexBuffer().GetVertices() + mFirstVertex;
}

uint16_t* OZUIDrawObject::GetIndices()
{
    if (mpBatch == nullptr || mIndexCount == 0) {
        return nullptr;
    }
    return mpBatch->GetIndexBuffer().GetIndices() + mFirstIndex;
}

void OZUIDrawObject::SetQuadRect(const OZRect& rect)
{
    SetQuadRect(rect, 0);
}

void OZUIDrawObject::SetQuadRect(const OZRect& rect, int q)
{
    OZUIVertex* v = GetVertices();
    // The whole quad must lie in the range: with 8 vertices, q = 1 needs 8 and passes, q = 2 needs
    // 12 and is ignored.
    if (v == nullptr || q < 0 || 4 * (q + 1) > mVertexCount) {
        return;
    }
    v += 4 * q;
    v[0].x = rect.x;
    v[0].y = rect.y;
    v[1].x = rect.x;
    v[1].y = rect.y + rect.height;
    v[2].x = rect.x + rect.width;
    v[2].y = rect.y;
    v[3].x = rect.x + rect.width;
    v[3].y = rect.y + rect.height;
}

void OZUIDrawObject::SetQuadUVRect(const OZRect& rect)
{
    OZUIVertex* v = GetVertices();
    if (v == nullptr || mVertexCount < 4) {
        return;
    }
    // v runs against y: for the unit rectangle, vertex 0 at the smaller y gets v = 1 and vertex 1
    // gets v = 0.
    v[0].u = rect.x;
    v[0].v = rect.y + rect.height;
    v[1].u = rect.x;
    v[1].v = rect.y;
    v[2].u = rect.x + rect.width;
    v[2].v = rect.y + rect.height;
    v[3].u = rect.x + rect.width;
    v[3].v = rect.y;
}

void OZUIDrawObject::SetColor(const OZColor& color)
{
    OZUIVertex* v = GetVertices();
    for (int i = 0; v != nullptr && i < mVertexCount; ++i) {
        v[i].red = color.r;
        v[i].green = color.g;
        v[i].blue = color.b;
        v[i].alpha = color.a;
    }
}
