#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Render/OZIRenderAsset.h"

#include <cstdint>
#include <memory>

/// A growable array of fixed-size elements with a sub-allocator that hands out
/// and takes back runs of elements: the storage of a batch's vertices or indices.
///
/// Runs are taken from the end first, then from a freed run of exactly the
/// requested size (first freed, first reused), else the storage grows
/// (geometrically while requests are small). Freed runs are never merged or split
/// and the high-water mark never shrinks: a batch always draws all its used
/// elements, and freed runs are zeroed so that they draw nothing.
///
/// A plain buffer draws from its CPU copy; it has a GL buffer object only after
/// Recreate has been called on it directly, and that object then changes only
/// through Upload. A streaming buffer (SetStreaming, the batches' buffers) keeps
/// a GL buffer object of its whole capacity, made at its first draw, and copies
/// its used elements into it in one range before a draw that follows a change:
/// each buffer is uploaded at most once between two changes, however often it
/// draws. A change is anything that hands out the elements for writing (the
/// non-const GetData and the typed accessors built on it), an allocation, or
/// zeroing freed runs; so a writer takes its pointer anew after every draw, as it
/// already must after every allocation. The buffer never registers with the
/// renderer's render-asset list. Main thread only.
class OZDrawBuffer : public OZIRenderAsset {
public:
    /// What the elements are: vertex data (array buffer) or indices (element buffer).
    /// Any other kind never gets a GL buffer.
    enum Kind { IndexData = 0, VertexData = 1 };

    /// A freed run.
    struct FreeBlock {
        int mFirst = 0;
        int mCount = 0;
        /// Set once ZeroFreedBlocks has cleared the run.
        bool mZeroed = false;
    };

    /// The largest CPU copy in bytes (exclusive): sizes are signed 32-bit values.
    static constexpr int64_t kMaxBytes = int64_t(1) << 31;

    /// Room for `capacity` elements of `elementSize` bytes (zeroed), nothing used, no
    /// free runs, no GL buffer. A size the buffer cannot hold (negative, or 2^31
    /// bytes and more) gives an empty buffer (capacity 0), logged.
    OZDrawBuffer(int capacity, int elementSize, int kind);
    /// Deletes the GL buffer object when there is one, then frees the CPU copy.
    ~OZDrawBuffer() override;
    OZDrawBuffer(const OZDrawBuffer&) = delete;
    OZDrawBuffer& operator=(const OZDrawBuffer&) = delete;

    /// No limit on where a run may lie.
    static constexpr int kNoLimit = 0x7FFFFFFF;

    /// Reserves a run of `count` elements and returns its first element. The CPU
    /// copy may move: re-derive element addresses from GetData after every call.
    /// -1 (logged) for a negative count or when the buffer would reach 2^31 bytes.
    int Allocate(int count) { return Allocate(count, kNoLimit); }
    /// The same for a run that must end at or below `limit` elements (16-bit
    /// indices reach 65,536 vertices): the end is taken only when the run ends
    /// within the limit, else a freed run of exactly that size inside it, and the
    /// storage grows no further than the limit. -1 when no such run can be had.
    int Allocate(int count, int limit);
    /// Whether Allocate(count, limit) would succeed (the 2^31-byte bound aside).
    bool CanAllocate(int count, int limit) const;
    /// Gives back a run, which later Allocate calls of the same size reuse. A run
    /// outside the used elements, or of no element, is refused (logged). Freeing a
    /// run twice is not detected: callers free exactly the runs they allocated, once.
    void Free(int first, int count);
    /// Clears every freed run not cleared yet, once each. Nothing when the buffer
    /// draws from a GL buffer object, or when nothing or everything is freed.
    void ZeroFreedBlocks();

    /// Makes the GL buffer object from the used elements of the CPU copy (vertex
    /// data as an array buffer, indices as an element buffer), replacing an older
    /// one, and leaves no buffer bound. Other kinds do nothing.
    void Recreate() override;
    /// Nothing: a draw buffer is not a registered asset.
    void Invalidate() override {}
    void DebugReport() override {}

    /// Copies the used elements into the GL buffer object, re-making it when the
    /// used elements no longer fit. Nothing without a GL buffer object.
    void Upload();

    /// Streaming: the GL buffer object follows the CPU copy at every draw after a
    /// change (see the class). Off for a new buffer.
    void SetStreaming(bool streaming) { mStreaming = streaming; }
    bool IsStreaming() const { return mStreaming; }
    /// Whether the elements may have changed since the GL buffer object last took them.
    bool HasChanged() const { return mChanged; }

    /// The CPU copy for writing: marks the elements changed.
    uint8_t* GetData()
    {
        mChanged = true;
        return mpData.get();
    }
    const uint8_t* GetData() const { return mpData.get(); }
    int GetKind() const { return mKind; }
    int GetElementSize() const { return mElementSize; }
    int GetCapacity() const { return mCapacity; }
    /// High-water mark: elements [0, used) have been handed out at least once.
    int GetUsed() const { return mUsed; }
    /// Elements lying in freed runs.
    int GetFreed() const { return mFreed; }
    /// GL buffer object name; 0 when none.
    unsigned GetBufferName() const { return mBufferName; }
    const OZArray<FreeBlock>& GetFreeBlocks() const { return mFreeBlocks; }

protected:
    /// Makes sure the GL buffer object, when there is one, holds what a draw is
    /// about to read: a streaming buffer is made or refreshed after a change; a
    /// plain one that has grown since its upload is uploaded again.
    void CoverUsedElements();
    /// The vertex arrays of a vertex buffer whose elements hold the position at 0
    /// and the texture coordinates and colour at the given offsets.
    void BindVertexArrays(int texCoordOffset, int colorOffset);

    int mKind;
    std::unique_ptr<uint8_t[]> mpData;
    int mElementSize;
    int mCapacity = 0;
    int mUsed = 0;
    int mFreed = 0;
    unsigned mBufferName = 0;
    /// Elements held by the GL buffer object.
    int mBufferElements = 0;
    OZArray<FreeBlock> mFreeBlocks;
    bool mStreaming = false;
    /// Set by every change of the elements, cleared when a streaming buffer uploads.
    bool mChanged = true;

private:
    /// A streaming buffer's upload: the whole capacity into a new GL buffer object
    /// when there is none or it is too small, else the used elements in one range.
    void Stream();
};
