#include "Code/Render/OZDrawBuffer.h"

#include "Code/Core/OZLog.h"
#include "Code/Render/OZRenderer.h"

#include <cstring>

OZDrawBuffer::OZDrawBuffer(int capacity, int elementSize, int kind) : mKind(kind), mElementSize(elementSize)
{
    const int64_t bytes = static_cast<int64_t>(capacity) * elementSize;
    if (capacity < 0 || elementSize <= 0 || bytes >= kMaxBytes) {
        OZLogError("A draw buffer of %d elements of %d bytes cannot be made", capacity, elementSize);
        mElementSize = elementSize > 0 ? elementSize : 1;
        capacity = 0;
    }
    mCapacity = capacity;
    mpData.reset(new uint8_t[static_cast<size_t>(mCapacity) * mElementSize]());
}

OZDrawBuffer::~OZDrawBuffer()
{
    if (mBufferName != 0 && gpRenderer != nullptr) {
        gpRenderer->DeleteBuffer(mBufferName);
        gpRenderer->RemoveRenderAsset(this);
    }
}

int OZDrawBuffer::Allocate(int count)
{
    if (count < 0) {
        OZLogError("A draw buffer cannot hand out a run of %d elements", count);
        return -1;
    }
    if (mCapacity - mUsed < count) {
        // A freed run of exactly this size, the one freed first.
        for (size_t i = 0; i < mFreeBlocks.Size(); ++i) {
            if (mFreeBlocks[i].mCount == count) {
                const int first = mFreeBlocks[i].mFirst;
                mFreeBlocks.Erase(i);
                mFreed -= count;
                return first;
            }
        }
        // Grow: more than double while requests are small against the capacity.
        const int64_t capacity =
            count < mCapacity ? 2 * (static_cast<int64_t>(mCapacity) + count) : static_cast<int64_t>(mCapacity) + count;
        if (capacity * mElementSize >= kMaxBytes) {
            OZLogError("A draw buffer of %d elements of %d bytes cannot grow by %d", mCapacity, mElementSize, count);
            return -1;
        }
        // The grown part is zeroed, like the first allocation.
        std::unique_ptr<uint8_t[]> data(new uint8_t[static_cast<size_t>(capacity) * mElementSize]());
        memcpy(data.get(), mpData.get(), static_cast<size_t>(mCapacity) * mElementSize);
        mpData = std::move(data);
        mCapacity = static_cast<int>(capacity);
    }
    const int first = mUsed;
    mUsed += count;
    return first;
}

void OZDrawBuffer::Free(int first, int count)
{
    if (count <= 0 || first < 0 || first > mUsed - count) {
        OZLogError("A draw buffer of %d used elements cannot take back %d elements at %d", mUsed, count, first);
        return;
    }
    FreeBlock block;
    block.mFirst = first;
    block.mCount = count;
    mFreeBlocks.Append(block);
    mFreed += count;
}

void OZDrawBuffer::ZeroFreedBlocks()
{
    if (mBufferName != 0 || mUsed == 0 || mUsed == mFreed) {
        return;
    }
    for (FreeBlock& block : mFreeBlocks) {
        if (!block.mZeroed) {
            block.mZeroed = true;
            memset(mpData.get() + static_cast<size_t>(block.mFirst) * mElementSize, 0,
                   static_cast<size_t>(block.mCount) * mElementSize);
        }
    }
}

void OZDrawBuffer::Recreate()
{
    if (gpRenderer == nullptr || (mKind != VertexData && mKind != IndexData)) {
        return;
    }
    // A second call replaces the buffer object rather than leaking it.
    if (mBufferName != 0) {
        gpRenderer->DeleteBuffer(mBufferName);
        mBufferName = 0;
    }
    const unsigned bytes = static_cast<unsigned>(mUsed) * static_cast<unsigned>(mElementSize);
    if (mKind == VertexData) {
        mBufferName = gpRenderer->CreateVertexBuffer(bytes, mpData.get());
        gpRenderer->SetArrayBuffer(0);
    } else {
        mBufferName = gpRenderer->CreateIndexBuffer(bytes, mpData.get());
        gpRenderer->SetElementBuffer(0);
    }
    mBufferElements = mUsed;
}

void OZDrawBuffer::Upload()
{
    if (mBufferName == 0 || gpRenderer == nullptr) {
        return;
    }
    if (mUsed > mBufferElements) {
        Recreate();
        return;
    }
    const unsigned bytes = static_cast<unsigned>(mUsed) * static_cast<unsigned>(mElementSize);
    if (mKind == VertexData) {
        gpRenderer->SetArrayBuffer(mBufferName);
        gpRenderer->UpdateVertexBuffer(0, bytes, mpData.get());
        gpRenderer->SetArrayBuffer(0);
    } else if (mKind == IndexData) {
        gpRenderer->SetElementBuffer(mBufferName);
        gpRenderer->UpdateIndexBuffer(0, bytes, mpData.get());
        gpRenderer->SetElementBuffer(0);
    }
}

void OZDrawBuffer::CoverUsedElements()
{
    if (mBufferName != 0 && mUsed > mBufferElements) {
        Recreate();
    }
}

void OZDrawBuffer::BindVertexArrays(int texCoordOffset, int colorOffset)
{
    if (gpRenderer == nullptr) {
        return;
    }
    CoverUsedElements();
    // With a buffer object the "pointers" are byte offsets into it.
    auto at = [this](int offset) -> const void* {
        if (mBufferName != 0) {
            return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
        }
        return mpData.get() + offset;
    };
    gpRenderer->SetArrayBuffer(mBufferName);
    gpRenderer->SetVertexArray(OZRenderer::Position3, mElementSize, at(0));
    gpRenderer->SetVertexArray(OZRenderer::TexCoords, mElementSize, at(texCoordOffset));
    gpRenderer->SetVertexArray(OZRenderer::Colors, mElementSize, at(colorOffset));
}
