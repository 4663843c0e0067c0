/*
 * Answers from the two buffers alone whether a batch still draws anything and can take another
 * run, and blanks its freed runs.
 */
#include "Code/Render/OZBaseDrawBatch.h"

#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZIndexBuffer.h"

OZBaseDrawBatch::OZBaseDrawBatch(OZDrawState* state) : OZDrawObject(state, state != nullptr ? state->GetDepth() : 0.0f)
{
}

bool OZBaseDrawBatch::IsEmpty() const
{
    const OZIndexBuffer& indices = GetIndexBuffer();
    // Used includes freed: 12 used and 12 freed is empty.
    return indices.GetUsed() == 0 || indices.GetUsed() == indices.GetFreed();
}

void OZBaseDrawBatch::ZeroFreedSpace()
{
    GetVertexData().ZeroFreedBlocks();
    GetIndexBuffer().ZeroFreedBlocks();
}

bool OZBaseDrawBatch::HasRoomFor(int vertexCount) const
{
    return GetVertexData().CanAllocate(vertexCount, OZIndexBuffer::kMaxVertices);
}
