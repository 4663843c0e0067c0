/*
 * Hands out runs of elements from one zeroed CPU array and brings them to a GL buffer object for
 * drawing. Allocate raises mUsed, reuses a freed run or grows the array; Free only records a run,
 * so mUsed never falls. mChanged links the two halves: allocating or clearing runs sets it, and
 * Stream resets it. BindVertexArrays first refreshes the buffer object through CoverUsedElements,
 * then points the vertex arrays at it or at the CPU array.
 */
#include "Code/Render/OZDrawBuffer.h"

#include "Code/Core/OZLog.h"
#include "Code/Render/OZRenderer.h"

#include <cstring>

OZDrawBuffer::OZDrawBuffer(int capacity, int elementSize, int kind) : mKind(kind), mElementSize(elementSize)
{
    // Multiplied in 64 bits because the product may not fit an int: 70,000 elements of 40,000
    // bytes make 2,800,000,000 bytes.
    const int64_t bytes = static_cast<int64_t>(capacity) * elementSize;
    if (capacity < 0 || elementSize <= 0 || bytes >= kMaxBytes) {
        OZLogError("A draw buffer of %d elements of %d bytes cannot be made", capacity, elementSize);
        // An element size of at least 1 lets a later Allocate still grow the empty buffer.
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

int OZDrawBuffer::Allocate(int count, int limit)
{
    if (count < 0) {
        OZLogError("A draw buffer cannot hand out a run of %d elements", count);
        return -1;
    }
    const bool endFits = static_cast<int64_t>(mUsed) + count <= limit;
    // Freed runs are searched only when the end cannot serve, because of the limit or a full
    // array, so reuse comes before growing.
    if (!endFits || mCapacity - mUsed < count) {
        // A freed run of exactly this size inside the limit, the one freed first.
        for (size_t i = 0; i < mFreeBlocks.Size(); ++i) {
            const FreeBlock& block = mFreeBlocks[i];
            if (block.mCount == count && static_cast<int64_t>(block.mFirst) + count <= limit) {
                // Copied out first, because block refers into the array that Erase changes.
                const int first = block.mFirst;
                mFreeBlocks.Erase(i);
                mFreed -= count;
                mChanged = true;
                return first;
            }
        }
        // Growing cannot help a run that would end past the limit. Reaching a caller's own limit
        // is an ordinary result and is not logged.
        if (!endFits) {
            if (limit == kNoLimit) {
                OZLogError("A draw buffer of %d elements cannot grow by %d", mCapacity, count);
            }
            return -1;
        }
        // Grow: more than double while requests are small against the capacity,
        // but never past the limit.
        int64_t capacity =
            count < mCapacity ? 2 * (static_cast<int64_t>(mCapacity) + count) : static_cast<int64_t>(mCapacity) + count;
        // With 100 elements, all used, a request for 10 grows to 220 and one for 150 to 250; under
        // a limit of 200 the first gives 200. The cut still leaves room, since endFits has shown
        // that mUsed + count lies within the limit.
        if (limit != kNoLimit && capacity > limit) {
            capacity = limit;
        }
        if (capacity * mElementSize >= kMaxBytes) {
            OZLogError("A draw buffer of %d elements of %d bytes cannot grow by %d", mCapacity, mElementSize, count);
            return -1;
        }
        // The grown part is zeroed, like the first allocation.
        std::unique_ptr<uint8_t[]> data(new uint8_t[static_cast<size_t>(capacity) * mElementSize]());
        memcpy(data.get(), mpData.get(), static_cast<size_t>(mCapacity) * mElementSize);
        // The old array is freed here, so element addresses taken earlier dangle.
        mpData = std::move(data);
        mCapacity = static_cast<int>(capacity);
    }
    mChanged = true;
    const int first = mUsed;
    mUsed += count;
    return first;
}

bool OZDrawBuffer::CanAllocate(int count, int limit) const
{
    if (count < 0) {
        return false;
    }
    // Spare capacity is not tested, since Allocate grows the array for a run that ends within the
    // limit.
    if (static_cast<int64_t>(mUsed) + count <= limit) {
        return true;
    }
    for (const FreeBlock& block : mFreeBlocks) {
        if (block.mCount == count && static_cast<int64_t>(block.mFirst) + count <= limit) {
            return true;
        }
    }
    return false;
}

void OZDrawBuffer::Free(int first, int count)
{
    // Comparing with mUsed - count avoids overflow in first + count. With 10 used elements, a run
    // of 4 may start at 6 but not at 7.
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
    // A plain buffer's GL buffer object does not follow the CPU copy, so its runs
    // are left as drawn; a streaming buffer uploads the zeroes.
    if ((mBufferName != 0 && !mStreaming) || mUsed == 0 || mUsed == mFreed) {
        return;
    }
    for (FreeBlock& block : mFreeBlocks) {
        // The flag keeps a later call from marking the buffer changed again, which would cost a
        // streaming buffer another upload.
        if (!block.mZeroed) {
            block.mZeroed = true;
            mChanged = true;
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
    // An update in place needs an object that holds the whole used range. Recreate fills the new
    // one from the CPU copy, so nothing is left to send.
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
    if (mStreaming) {
        Stream();
    } else if (mBufferName != 0 && mUsed > mBufferElements) {
        Recreate();
    }
}

void OZDrawBuffer::Stream()
{
    if (gpRenderer == nullptr || (mKind != VertexData && mKind != IndexData)) {
        return;
    }
    const bool vertices = mKind == VertexData;
    if (mBufferName == 0 || mBufferElements < mCapacity) {
        if (mBufferName != 0) {
            gpRenderer->DeleteBuffer(mBufferName);
        }
        // The whole capacity, so that the object is made again only when the CPU copy grows.
        const unsigned bytes = static_cast<unsigned>(mCapacity) * static_cast<unsigned>(mElementSize);
        mBufferName = vertices ? gpRenderer->CreateVertexBuffer(bytes, mpData.get())
                               : gpRenderer->CreateIndexBuffer(bytes, mpData.get());
        mBufferElements = mCapacity;
        mChanged = false;
        return;
    }
    if (!mChanged) {
        return;
    }
    // Reset even when nothing is used: there is nothing to send, and the next Allocate sets it
    // again.
    mChanged = false;
    if (mUsed == 0) {
        return;
    }
    const unsigned bytes = static_cast<unsigned>(mUsed) * static_cast<unsigned>(mElementSize);
    if (vertices) {
        // The data is read through mpData, because the non-const GetData would set mChanged and
        // cause an upload at every draw. The buffer stays bound, unlike after Upload.
        gpRenderer->SetArrayBuffer(mBufferName);
        gpRenderer->UpdateVertexBuffer(0, bytes, mpData.get());
    } else {
        gpRenderer->SetElementBuffer(mBufferName);
        gpRenderer->UpdateIndexBuffer(0, bytes, mpData.get());
    }
}

void OZDrawBuffer::BindVertexArrays(int texCoordOffset, int colorOffset)
{
    if (gpRenderer == nullptr) {
        return;
    }
    // Must come before the addresses are formed: it may create the buffer object, and mBufferName
    // decides whether they are offsets or client addresses.
    CoverUsedElements();
    // With a buffer object the "pointers" are byte offsets into it.
    auto at = [this](int offset) -> const void* {
        if (mBufferName != 0) {
            return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
        }
        return mpData.get() + offset;
    };
    // Bound before the arrays are set, because GL ties each array to the buffer bound at that
    // moment; name 0 selects client memory.
    gpRenderer->SetArrayBuffer(mBufferName);
    gpRenderer->SetVertexArray(OZRenderer::Position3, mElementSize, at(0));
    gpRenderer->SetVertexArray(OZRenderer::TexCoords, mElementSize, at(texCoordOffset));
    gpRenderer->SetVertexArray(OZRenderer::Colors, mElementSize, at(colorOffset));
}
