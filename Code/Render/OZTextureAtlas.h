#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZRect.h"
#include "Code/Render/OZTexture.h"

/// One rectangle handed out by an atlas, in texels. Owned by its atlas.
class OZTextureAtlasBlock {
public:
    OZRect mRect;
    bool mFree = false;
};

/// A texture of fixed size into which rectangles are packed by a skyline allocator,
/// keeping a one-texel border on every side (the glyph pages are atlases). Blocks
/// stay valid while the atlas lives. Main thread.
class OZTextureAtlas : public OZTexture {
public:
    /// One segment of the skyline: the top of the used area from x to x + width.
    struct SkylineInfo {
        int mX;
        int mY;
        int mWidth;
    };

    OZTextureAtlas() = default;
    ~OZTextureAtlas() override;

    /// An empty texture of width x height texels (made from no pixels) and one segment
    /// {1, 1, width - 2}.
    virtual void Init(unsigned width, unsigned height, OZTextureFormat format, const OZString& name);

    /// A block of at least width x height: a free block that is large enough (as it is),
    /// else the segment whose placement ends lowest (on a tie the narrower segment, then
    /// the earlier). Null when it fits nowhere.
    OZTextureAtlasBlock* AllocateBlock(unsigned width, unsigned height);
    /// The top at which a width x height block starting at segment `index` would sit,
    /// or -1 when it would pass the right or bottom border.
    int FitSkyline(unsigned index, int width, int height) const;

    /// Deletes the segments and the blocks, then cleans up as a texture made from pixels.
    void Cleanup() override;

    const OZArray<SkylineInfo*>& GetSkyline() const { return mSkyline; }
    const OZArray<OZTextureAtlasBlock*>& GetBlocks() const { return mBlocks; }

    /// Segments in increasing x (owned).
    OZArray<SkylineInfo*> mSkyline;
    /// Every block handed out (owned).
    OZArray<OZTextureAtlasBlock*> mBlocks;
    /// Blocks given back for reuse (also in mBlocks).
    OZArray<OZTextureAtlasBlock*> mFreeBlocks;

private:
    void Clear();
};
