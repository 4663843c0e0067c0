/*
 * Packs rectangles into one texture by tracking a skyline, the lower edge of the used area as y
 * grows downward. Init creates the texture and a single flat segment; AllocateBlock asks
 * FitSkyline for the position at each segment, takes the best one, then raises the skyline there.
 * Segments stay sorted by x and adjoin one another, which both the fitting and the merging rely
 * on. Only positions are managed here; no texels are written.
 */
#include "Code/Render/OZTextureAtlas.h"

#include <climits>

OZTextureAtlas::~OZTextureAtlas()
{
    Clear();
}

void OZTextureAtlas::Init(unsigned width, unsigned height, OZTextureFormat format, const OZString& name)
{
    Clear();
    OZTexture::InitWithPixels(width, height, format, name, nullptr);
    // GetWidth is the rounded side: asking for 100 gives 128 and a segment of 126, from x = 1 to
    // 126.
    mSkyline.Append(new SkylineInfo{1, 1, static_cast<int>(GetWidth()) - 2});
}

int OZTextureAtlas::FitSkyline(unsigned index, int width, int height) const
{
    const int atlasWidth = static_cast<int>(GetWidth());
    const int atlasHeight = static_cast<int>(GetHeight());
    if (index >= mSkyline.Size()) {
        return -1;
    }
    const SkylineInfo* first = mSkyline[index];
    // Keeps the last column free: in a 128-texel atlas a block at x = 1 may be 126 wide, not 127.
    if (first->mX + width > atlasWidth - 1) {
        return -1;
    }
    int y = first->mY;
    int remaining = width;
    for (size_t i = index; i < mSkyline.Size(); ++i) {
        const SkylineInfo* segment = mSkyline[i];
        // The block rests on the deepest segment it spans. With {1, 11, 10} and {11, 1, 116}, a
        // width of 20 from the first segment gives y = 11.
        if (segment->mY > y) {
            y = segment->mY;
        }
        if (y + height > atlasHeight - 1) {
            return -1;
        }
        remaining -= segment->mWidth;
        if (remaining < 1) {
            return y;
        }
    }
    // The segments ran out before the width was covered: the right border is reached
    // (the first test keeps this from happening while the segments span the width).
    return -1;
}

OZTextureAtlasBlock* OZTextureAtlas::AllocateBlock(unsigned width, unsigned height)
{
    for (size_t i = 0; i < mFreeBlocks.Size(); ++i) {
        OZTextureAtlasBlock* block = mFreeBlocks[i];
        if (static_cast<float>(width) <= block->mRect.width && static_cast<float>(height) <= block->mRect.height) {
            // The block stays in mBlocks and keeps its full size, so its rectangle may be larger
            // than the request.
            mFreeBlocks.Erase(i);
            block->mFree = false;
            return block;
        }
    }
    // Keeps the conversions to int and the sums in FitSkyline in range.
    if (width > INT_MAX / 2 || height > INT_MAX / 2) {
        return nullptr;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);

    int bestIndex = -1;
    int bestBottom = INT_MAX;
    int bestWidth = INT_MAX;
    int bestY = 0;
    for (size_t i = 0; i < mSkyline.Size(); ++i) {
        const int y = FitSkyline(static_cast<unsigned>(i), w, h);
        if (y < 0) {
            continue;
        }
        const int bottom = y + h;
        const int segmentWidth = mSkyline[i]->mWidth;
        if (bottom < bestBottom || (bottom == bestBottom && segmentWidth < bestWidth)) {
            bestIndex = static_cast<int>(i);
            bestBottom = bottom;
            bestWidth = segmentWidth;
            bestY = y;
        }
    }
    if (bestIndex < 0) {
        return nullptr;
    }

    const int x = mSkyline[static_cast<size_t>(bestIndex)]->mX;
    mSkyline.Insert(static_cast<size_t>(bestIndex), new SkylineInfo{x, bestY + h, w});

    // The segments under the new one lose what it covers.
    const size_t placed = static_cast<size_t>(bestIndex);
    // A segment wholly covered is deleted and the next one examined; one partly covered is
    // shortened and ends the loop. A 10 x 10 block on {1, 1, 126} inserts {1, 11, 10} and leaves
    // {11, 1, 116}.
    while (placed + 1 < mSkyline.Size()) {
        SkylineInfo* next = mSkyline[placed + 1];
        const int right = mSkyline[placed]->mX + mSkyline[placed]->mWidth;
        if (next->mX >= right) {
            break;
        }
        const int cut = right - next->mX;
        next->mX += cut;
        next->mWidth -= cut;
        if (next->mWidth > 0) {
            break;
        }
        delete next;
        mSkyline.Erase(placed + 1);
    }

    // Neighbours at one height become one segment.
    for (size_t i = 0; i + 1 < mSkyline.Size();) {
        SkylineInfo* current = mSkyline[i];
        SkylineInfo* next = mSkyline[i + 1];
        if (current->mY == next->mY) {
            // The index stays put after a merge, so a third neighbour at the same height is joined
            // too.
            current->mWidth += next->mWidth;
            delete next;
            mSkyline.Erase(i + 1);
        } else {
            ++i;
        }
    }

    OZTextureAtlasBlock* block = new OZTextureAtlasBlock();
    block->mRect =
        OZRect(static_cast<float>(x), static_cast<float>(bestY), static_cast<float>(w), static_cast<float>(h));
    block->mFree = false;
    mBlocks.Append(block);
    return block;
}

void OZTextureAtlas::Clear()
{
    mSkyline.DeleteAll();
    // Only emptied: these pointers are also in mBlocks, and deleting them here would free them
    // twice.
    mFreeBlocks.Clear();
    mBlocks.DeleteAll();
}

void OZTextureAtlas::Cleanup()
{
    Clear();
    OZTexture::Cleanup();
}
