/*
 * Reads PVR files of both header generations into one description and expands single levels to
 * RGBA 8888. Parse takes the fields from whichever header it finds, maps the pixel type to a
 * texture format, checks the sides and then records where each level lies in the file.
 * DecodeLevelRGBA uses those records on the same file bytes, passing PVRTC levels to
 * OZPVRTCDecoder and unpacking the other formats itself. It does no range check on the bytes of
 * its own, so it depends on a successful Parse of that very buffer.
 */
#include "Code/Render/OZPVRTexture.h"

#include "Code/Core/OZLog.h"
#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZPVRTCDecoder.h"

#include <cstdlib>
#include <cstring>

namespace {

// The tags are compared with words loaded in host order, so these values match the file's
// characters on a little-endian machine.
const uint32_t kLegacyTag = 0x21525650u; // "PVR!"
const uint32_t kVersion3 = 0x03525650u;  // "PVR" 3
const size_t kHeaderSize = 52;
const unsigned kMaxLevels = 32;
// Legacy flag: the rows are stored bottom first.
const uint32_t kLegacyVerticalFlip = 0x10000u;
// Version 3 metadata: the records of the format's own keys carry this tag.
const uint32_t kMetaTag = 0x03525650u;
const uint32_t kMetaOrientation = 3;

// Copied rather than read through a cast pointer, because metadata records can start at odd
// offsets.
uint32_t Read32(const unsigned char* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

bool IsPowerOfTwo(unsigned v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

// The legacy pixel type of a version 3 pixel format (channel names in the low
// word, bits per channel in the high word); 0 when it is not one we take.
unsigned PixelTypeOfVersion3(uint64_t format)
{
    const uint32_t low = static_cast<uint32_t>(format);
    const uint32_t high = static_cast<uint32_t>(format >> 32);
    // With no channel widths in the high word, the low word is a format number instead of channel
    // names. Only 0 to 3 are taken, and each pair shares one PVRTC type.
    if (high == 0) {
        switch (low) {
        case 0:
        case 1:
            return 24;
        case 2:
        case 3:
            return 25;
        default:
            return 0;
        }
    }
    // Packs the names with the first in the lowest byte and leaves unused bytes zero: "rgb"
    // becomes 0x00626772. The order of the names therefore matters in the comparisons below.
    auto channels = [](const char* names) {
        uint32_t v = 0;
        for (int i = 0; i < 4 && names[i] != '\0'; ++i) {
            v |= static_cast<uint32_t>(static_cast<unsigned char>(names[i])) << (8 * i);
        }
        return v;
    };
    // Same byte order as the names, so 5, 6, 5, 0 packs to 0x00050605.
    auto bits = [](unsigned a, unsigned b, unsigned c, unsigned d) { return a | b << 8 | c << 16 | d << 24; };
    if (low == channels("rgba") && high == bits(8, 8, 8, 8)) {
        return 18;
    }
    if (low == channels("rgba") && high == bits(4, 4, 4, 4)) {
        return 16;
    }
    if (low == channels("rgb") && high == bits(5, 6, 5, 0)) {
        return 19;
    }
    if (low == channels("rgb") && high == bits(8, 8, 8, 0)) {
        return 21;
    }
    if (low == channels("a") && high == bits(8, 0, 0, 0)) {
        return 27;
    }
    return 0;
}

// Walks the version 3 metadata records (tag, key, length, data) inside `meta`;
// true when an orientation record says y increases upward. A record that runs
// past the block ends the walk: the texture itself does not depend on it.
bool Version3RowsBottomFirst(const unsigned char* meta, size_t size)
{
    size_t at = 0;
    // at never exceeds size, so the unsigned subtraction cannot wrap. The length test below keeps
    // it that way before at moves past the data.
    while (size - at >= 12) {
        const uint32_t tag = Read32(meta + at);
        const uint32_t key = Read32(meta + at + 4);
        const uint32_t length = Read32(meta + at + 8);
        at += 12;
        if (length > size - at) {
            return false;
        }
        // The y direction is the second data byte, hence the minimum length of 2. The first record
        // that qualifies decides and later ones are not looked at.
        if (tag == kMetaTag && key == kMetaOrientation && length >= 2) {
            return meta[at + 1] != 0;
        }
        at += length;
    }
    return false;
}

} // namespace

OZTextureFormat OZPVRTexture::FormatOfPixelType(unsigned pixelType)
{
    switch (pixelType) {
    case 12:
    case 24:
        return OZTextureFormat::PVRTC2;
    case 13:
    case 25:
        return OZTextureFormat::PVRTC4;
    case 16:
        return OZTextureFormat::RGBA4444;
    case 18:
        return OZTextureFormat::RGBA8888;
    case 19:
        return OZTextureFormat::RGB565;
    case 21:
        return OZTextureFormat::RGB888;
    case 27:
        return OZTextureFormat::Alpha8;
    default:
        return OZTextureFormat::Unknown;
    }
}

uint64_t OZPVRTexture::GetLevelSize(OZTextureFormat format, unsigned width, unsigned height)
{
    if (format == OZTextureFormat::PVRTC4 || format == OZTextureFormat::PVRTC2) {
        // Small mipmaps do not shrink below the padded minimum: a 1 x 1 level at 4 bpp still takes
        // 32 bytes. A side that is not a power of two gives 0, which Parse treats as a failure.
        return OZPVRTCDecoder::GetDataSize(width, height, format == OZTextureFormat::PVRTC2);
    }
    if (!OZTextureFormat::IsValid(format) || format == OZTextureFormat::Luminance8 ||
        format == OZTextureFormat::LuminanceAlpha88) {
        return 0;
    }
    return OZTextureFormat::GetByteSize(format, width, height);
}

bool OZPVRTexture::Parse(const unsigned char* bytes, size_t size, const OZString& name, OZPVRTexture& out)
{
    // This one test covers all the fixed header reads in both branches below.
    if (bytes == nullptr || size < kHeaderSize) {
        OZLogError("The PVR file %s is too short for a header", name.c_str());
        return false;
    }
    // Cleared first because the caller may pass in an object that was used before.
    out.mRowsBottomFirst = false;
    unsigned levelCount = 0;
    uint64_t dataStart = 0;
    uint64_t dataLength = 0;
    uint64_t levelStride = 1; // surfaces x faces of a version 3 file
    const uint32_t first = Read32(bytes);
    if (first == kVersion3) {
        uint64_t pixelFormat;
        memcpy(&pixelFormat, bytes + 8, 8);
        const uint32_t channelType = Read32(bytes + 20);
        out.mHeight = Read32(bytes + 24);
        out.mWidth = Read32(bytes + 28);
        const uint32_t depth = Read32(bytes + 32);
        const uint32_t surfaces = Read32(bytes + 36);
        const uint32_t faces = Read32(bytes + 40);
        levelCount = Read32(bytes + 44);
        const uint32_t metaSize = Read32(bytes + 48);
        out.mPixelType = PixelTypeOfVersion3(pixelFormat);
        // Float channels (12, 13) hold something else than these layouts.
        if (channelType == 12 || channelType == 13) {
            out.mPixelType = 0;
        }
        // Bounding both counts keeps levelStride at 6144 or less, so the 64-bit offsets in the
        // level loop have ample room.
        if (depth != 1 || surfaces == 0 || faces == 0 || surfaces > 1024 || faces > 6) {
            OZLogError("The PVR file %s is not a plain 2-D texture", name.c_str());
            return false;
        }
        levelStride = static_cast<uint64_t>(surfaces) * faces;
        // Added in 64 bits so that a huge metadata size cannot wrap. The test against size must
        // come before the subtraction and before the metadata is walked.
        dataStart = kHeaderSize + static_cast<uint64_t>(metaSize);
        if (dataStart > size) {
            OZLogError("The PVR file %s is shorter than its header", name.c_str());
            return false;
        }
        dataLength = size - dataStart;
        out.mRowsBottomFirst = Version3RowsBottomFirst(bytes + kHeaderSize, metaSize);
    } else {
        const uint32_t tag = Read32(bytes + 44);
        // A legacy file begins with its own header size, 52, and carries the tag near the end of
        // the header. Both must match.
        if (first != kHeaderSize || tag != kLegacyTag) {
            OZLogError("The file %s is not a PVR texture", name.c_str());
            return false;
        }
        out.mHeight = Read32(bytes + 4);
        out.mWidth = Read32(bytes + 8);
        const uint32_t mipmaps = Read32(bytes + 12);
        // The legacy count leaves out level 0, hence the + 1. Large counts become 33, which the
        // level check below rejects; adding 1 to 0xffffffff would wrap to 0.
        levelCount = mipmaps < kMaxLevels ? mipmaps + 1u : kMaxLevels + 1u;
        const uint32_t flags = Read32(bytes + 16);
        out.mPixelType = flags & 0xffu;
        out.mRowsBottomFirst = (flags & kLegacyVerticalFlip) != 0;
        dataLength = Read32(bytes + 20);
        dataStart = kHeaderSize;
        // Unlike version 3, this header states its own data length, and the levels must fit in
        // that length rather than in the rest of the file.
        if (dataLength > size - kHeaderSize) {
            OZLogError("The PVR file %s is shorter than its data length", name.c_str());
            return false;
        }
    }

    out.mFormat = FormatOfPixelType(out.mPixelType);
    if (out.mFormat == OZTextureFormat::Unknown) {
        OZLogError("The PVR file %s has a pixel type (%u) that is not supported", name.c_str(), out.mPixelType);
        return false;
    }
    const unsigned limit = OZImageDecoder::GetMaxTextureSide();
    if (out.mWidth == 0 || out.mHeight == 0 || out.mWidth > limit || out.mHeight > limit) {
        OZLogError("The PVR file %s has a size (%u x %u) outside 1..%u", name.c_str(), out.mWidth, out.mHeight, limit);
        return false;
    }
    // The loader may expand the texels to RGBA 8888 (PVRTC without the extension,
    // rows to turn over), so the cap counts four bytes a texel.
    if (!OZImageDecoder::CheckDecodedBytes(name, out.mWidth, out.mHeight, 4)) {
        return false;
    }
    // Checking level 0 is enough for the whole chain, since halving a power of two gives another
    // one until the side stays at 1.
    if (OZTextureFormat::IsCompressed(out.mFormat) && (!IsPowerOfTwo(out.mWidth) || !IsPowerOfTwo(out.mHeight))) {
        OZLogError("The PVRTC file %s has sides that are not powers of two", name.c_str());
        return false;
    }
    if (levelCount == 0 || levelCount > kMaxLevels) {
        OZLogError("The PVR file %s has %u levels", name.c_str(), levelCount);
        return false;
    }

    out.mLevels.Clear();
    uint64_t offset = 0;
    unsigned w = out.mWidth;
    unsigned h = out.mHeight;
    for (unsigned i = 0; i < levelCount; ++i) {
        const uint64_t levelSize = GetLevelSize(out.mFormat, w, h);
        // This guarantees that the recorded range lies inside the file, which DecodeLevelRGBA
        // takes for granted.
        if (levelSize == 0 || offset + levelSize > dataLength) {
            OZLogError("The PVR file %s is missing data for level %u", name.c_str(), i);
            return false;
        }
        Level level;
        level.mWidth = w;
        level.mHeight = h;
        level.mOffset = static_cast<size_t>(dataStart + offset);
        level.mSize = static_cast<size_t>(levelSize);
        out.mLevels.Append(level);
        // Skips the other surfaces and faces stored with this level. An 8 x 8 PVRTC 4 bpp level
        // has 32 bytes, so with six faces the next level starts at 192.
        offset += levelSize * levelStride;
        // Ends the chain at 1 x 1 even if the header claims more levels. An 8 x 2 texture yields 8
        // x 2, 4 x 1, 2 x 1 and 1 x 1.
        if (w == 1 && h == 1) {
            break;
        }
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return true;
}

unsigned char* OZPVRTexture::DecodeLevelRGBA(const unsigned char* bytes, size_t index) const
{
    // Null also results from a failed allocation or a failed decode. Otherwise the caller owns the
    // buffer and releases it with free().
    if (bytes == nullptr || index >= mLevels.Size()) {
        return nullptr;
    }
    const Level& level = mLevels[index];
    const size_t texels = static_cast<size_t>(level.mWidth) * level.mHeight;
    unsigned char* rgba = static_cast<unsigned char*>(malloc(texels * 4));
    if (rgba == nullptr) {
        return nullptr;
    }
    const unsigned char* in = bytes + level.mOffset;
    if (OZTextureFormat::IsCompressed(mFormat)) {
        if (!OZPVRTCDecoder::Decompress(in, level.mSize, level.mWidth, level.mHeight,
                                        mFormat == OZTextureFormat::PVRTC2, rgba)) {
            free(rgba);
            return nullptr;
        }
        return rgba;
    }
    unsigned char* o = rgba;
    for (size_t i = 0; i < texels; ++i, o += 4) {
        uint16_t word = 0;
        switch (static_cast<int>(mFormat)) {
        case OZTextureFormat::RGBA8888:
            memcpy(o, in + i * 4, 4);
            break;
        case OZTextureFormat::RGB888:
            memcpy(o, in + i * 3, 3);
            o[3] = 255;
            break;
        case OZTextureFormat::Alpha8:
            // The file has no colour for this format, so the texels become black with the stored
            // alpha.
            o[0] = o[1] = o[2] = 0;
            o[3] = in[i];
            break;
        case OZTextureFormat::RGBA4444:
            memcpy(&word, in + i * 2, 2);
            // Multiplying by 17 repeats the 4 bits in both halves of the byte, so 0xf gives 255
            // and 8 gives 136. Red sits in the top bits and alpha in the lowest.
            o[0] = static_cast<unsigned char>(((word >> 12) & 0xf) * 17);
            o[1] = static_cast<unsigned char>(((word >> 8) & 0xf) * 17);
            o[2] = static_cast<unsigned char>(((word >> 4) & 0xf) * 17);
            o[3] = static_cast<unsigned char>((word & 0xf) * 17);
            break;
        // Of the formats that Parse accepts, this is the only one left here.
        default: // RGB 565
            memcpy(&word, in + i * 2, 2);
            // Adding about half the divisor rounds to nearest: 16 gives 4095 / 31 = 132, and 31
            // gives exactly 255.
            o[0] = static_cast<unsigned char>((((word >> 11) & 0x1f) * 255 + 15) / 31);
            o[1] = static_cast<unsigned char>((((word >> 5) & 0x3f) * 255 + 31) / 63);
            o[2] = static_cast<unsigned char>(((word & 0x1f) * 255 + 15) / 31);
            o[3] = 255;
            break;
        }
    }
    return rgba;
}
