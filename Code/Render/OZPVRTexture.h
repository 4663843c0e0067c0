#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/Render/OZTextureFormat.h"

#include <cstddef>
#include <cstdint>

/// Our reader of PVR texture files, checked against the bytes: the legacy 52-byte
/// header (tag "PVR!") and the version 3 header ("PVR" 3). Only pixel types that
/// map to a texture format are accepted:
///   legacy 12, 24 PVRTC 2 bpp; 13, 25 PVRTC 4 bpp; 16 RGBA 4444; 18 RGBA 8888;
///   19 RGB 565; 21 RGB 888; 27 alpha 8 (version 3 files: the same layouts).
/// Of a file with several surfaces or faces the first is taken.
///
/// Rows: a PVR file holds its top row first unless it says otherwise (the legacy
/// vertical-flip flag 0x10000, or a version 3 orientation record, key 3, whose y
/// byte is non-zero: y increases upward). mRowsBottomFirst tells which; textures
/// want the bottom row first, so the loader reverses the others.
class OZPVRTexture {
public:
    struct Level {
        unsigned mWidth = 0;
        unsigned mHeight = 0;
        /// Offset of the level's data from the start of the file, and its length.
        size_t mOffset = 0;
        size_t mSize = 0;
    };

    /// Parses and checks a whole file: magic, header size, sides (1 to the texture
    /// side limit; powers of two for PVRTC), a listed pixel type and data enough for
    /// every level. False (logged with `name`) otherwise; `out` then unspecified.
    static bool Parse(const unsigned char* bytes, size_t size, const OZString& name, OZPVRTexture& out);

    /// The texture format of a legacy pixel type; -1 for unlisted types.
    static OZTextureFormat FormatOfPixelType(unsigned pixelType);
    /// Bytes of one level of a format (PVRTC levels padded to their minimum size);
    /// 0 for a format that PVR files cannot hold here.
    static uint64_t GetLevelSize(OZTextureFormat format, unsigned width, unsigned height);

    /// Decodes a level to RGBA 8888 (malloc'd, rows in the file's order): PVRTC in
    /// software, the uncompressed formats expanded. Null when the level does not exist.
    unsigned char* DecodeLevelRGBA(const unsigned char* bytes, size_t level) const;

    unsigned mWidth = 0;
    unsigned mHeight = 0;
    /// The header's pixel type in legacy numbering (version 3 files are mapped to it).
    unsigned mPixelType = 0;
    OZTextureFormat mFormat;
    /// True when the file's rows run bottom first (see above).
    bool mRowsBottomFirst = false;
    /// Level 0 first, then each mipmap present.
    OZArray<Level> mLevels;
};
