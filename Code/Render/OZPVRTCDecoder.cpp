/*
 * Turns PVRTC data into RGBA 8888 texels on the CPU. Decompress checks its input against
 * GetDataSize, uses MortonIndex to bring the blocks into plain row order, and works out one blend
 * weight per texel of the padded image. It then visits the texels of the real image, interpolates
 * both colours between the four surrounding blocks and blends them by that weight. All weights
 * must be complete before colours are mixed, because some 2 bpp weights are averages of neighbours
 * that may lie in other blocks. No state outlives a call.
 */
#include "Code/Render/OZPVRTCDecoder.h"

#include <cstring>
#include <vector>

namespace {

// Zero needs its own test because 0 & (0 - 1) is 0 as well. 12 fails since 12 & 11 is 8.
bool IsPowerOfTwo(unsigned value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// A colour of a low-resolution image: red, green and blue in 5 bits, alpha in 4.
struct Colour {
    int r, g, b, a;
};

// Repeats the top bits at the bottom so that the full 5-bit range is reached: 7 becomes 28 | 3 =
// 31 and 4 becomes 16 | 2 = 18.
int Expand3To5(int v)
{
    return (v << 2) | (v >> 1);
}

int Expand4To5(int v)
{
    return (v << 1) | (v >> 3);
}

// Colour A is bits 1..15 of the colour word, colour B bits 16..31.
Colour ColourA(uint32_t word)
{
    // Bit 15 set means an opaque colour. Blue has one bit less than in colour B, because bit 0 of
    // the word is the modulation flag that Decompress reads.
    if (word & 0x8000u) {
        return {static_cast<int>((word >> 10) & 0x1f), static_cast<int>((word >> 5) & 0x1f),
                Expand4To5(static_cast<int>((word >> 1) & 0xf)), 0xf};
    }
    // The translucent form gives up colour bits for a 3-bit alpha. Doubling it yields even values
    // 0..14, so this form never reaches the opaque 15.
    return {Expand4To5(static_cast<int>((word >> 8) & 0xf)), Expand4To5(static_cast<int>((word >> 4) & 0xf)),
            Expand3To5(static_cast<int>((word >> 1) & 0x7)), static_cast<int>((word >> 12) & 0x7) << 1};
}

Colour ColourB(uint32_t word)
{
    if (word & 0x80000000u) {
        return {static_cast<int>((word >> 26) & 0x1f), static_cast<int>((word >> 21) & 0x1f),
                static_cast<int>((word >> 16) & 0x1f), 0xf};
    }
    return {Expand4To5(static_cast<int>((word >> 24) & 0xf)), Expand4To5(static_cast<int>((word >> 20) & 0xf)),
            Expand4To5(static_cast<int>((word >> 16) & 0xf)), static_cast<int>((word >> 28) & 0x7) << 1};
}

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters.
uint32_t ReadWord(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Modulation weights in eighths for every texel of the (padded) image, plus a
// punch-through flag (alpha forced to 0).
struct Modulation {
    std::vector<uint8_t> mWeight;
    std::vector<uint8_t> mPunch;
};

} // namespace

uint32_t OZPVRTCDecoder::MortonIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    const uint32_t minDim = blocksX <= blocksY ? blocksX : blocksY;
    uint32_t offset = 0;
    uint32_t shift = 0;
    // Interleaves the low bits that both coordinates have. In a 4 x 4 grid, block (3, 1) gives 3
    // from the first bit pair and 8 from the second, so index 11.
    for (uint32_t mask = 1; mask < minDim; mask <<= 1) {
        offset |= ((y & mask) | ((x & mask) << 1)) << shift;
        ++shift;
    }
    // The shorter side has no bits left above shift, so the OR yields just the longer coordinate's
    // rest, which numbers the square chunks. With 8 x 2 blocks, (5, 1) has 3 inside its chunk plus
    // chunk 2 times 4, so 11.
    offset |= ((x | y) >> shift) << (shift * 2);
    return offset;
}

uint64_t OZPVRTCDecoder::GetDataSize(unsigned width, unsigned height, bool twoBit)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) {
        return 0;
    }
    // Small images still occupy the minimum size: 4 x 4 texels at 4 bpp count as 8 x 8 and take 32
    // bytes. The 64-bit product keeps large sides from overflowing.
    const uint64_t w = width < (twoBit ? 16u : 8u) ? (twoBit ? 16u : 8u) : width;
    const uint64_t h = height < 8u ? 8u : height;
    return w * h / (twoBit ? 4 : 2);
}

bool OZPVRTCDecoder::Decompress(const unsigned char* data, size_t size, unsigned width, unsigned height, bool twoBit,
                                unsigned char* rgba)
{
    const uint64_t needed = GetDataSize(width, height, twoBit);
    // Sides that are not powers of two arrive here as needed == 0. Past this test every block
    // index times 8 stays inside data, and the remainders by paddedW and blocksX have non-zero
    // divisors.
    if (data == nullptr || rgba == nullptr || needed == 0 || size < needed) {
        return false;
    }
    const int blockW = twoBit ? 8 : 4;
    const int blockH = 4;
    const int paddedW = static_cast<int>(width < (twoBit ? 16u : 8u) ? (twoBit ? 16u : 8u) : width);
    const int paddedH = static_cast<int>(height < 8u ? 8u : height);
    const int blocksX = paddedW / blockW;
    const int blocksY = paddedH / blockH;

    // Both halves of each block are kept in row order, so the later passes can reach neighbouring
    // blocks without computing Morton indices again.
    std::vector<uint32_t> modWords(static_cast<size_t>(blocksX) * blocksY);
    std::vector<uint32_t> colourWords(modWords.size());
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx) {
            const size_t index = MortonIndex(static_cast<uint32_t>(bx), static_cast<uint32_t>(by),
                                             static_cast<uint32_t>(blocksX), static_cast<uint32_t>(blocksY));
            const unsigned char* word = data + index * 8;
            modWords[static_cast<size_t>(by) * blocksX + bx] = ReadWord(word);
            colourWords[static_cast<size_t>(by) * blocksX + bx] = ReadWord(word + 4);
        }
    }

    // Modulation weights of the padded image. 2 bpp interpolated modes fill the
    // texels without stored data in a second pass, once every neighbour is known.
    Modulation mod;
    mod.mWeight.assign(static_cast<size_t>(paddedW) * paddedH, 0);
    mod.mPunch.assign(mod.mWeight.size(), 0);
    // 0 stored, 1 mean of four neighbours, 2 horizontal mean, 3 vertical mean.
    std::vector<uint8_t> fill(mod.mWeight.size(), 0);
    // Indexed by the 2-bit value, in eighths of colour B: 0 is all A and 8 is all B. In the
    // punch-through table 1 and 2 both mean an even mix, but 2 also clears alpha.
    static const uint8_t kStandard[4] = {0, 3, 5, 8};
    static const uint8_t kPunch[4] = {0, 4, 4, 8};
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx) {
            uint32_t bits = modWords[static_cast<size_t>(by) * blocksX + bx];
            const bool flag = (colourWords[static_cast<size_t>(by) * blocksX + bx] & 1u) != 0;
            const int x0 = bx * blockW;
            const int y0 = by * blockH;
            if (!twoBit) {
                for (int y = 0; y < 4; ++y) {
                    for (int x = 0; x < 4; ++x) {
                        const unsigned value = bits & 3u;
                        bits >>= 2;
                        const size_t at = static_cast<size_t>(y0 + y) * paddedW + x0 + x;
                        mod.mWeight[at] = flag ? kPunch[value] : kStandard[value];
                        mod.mPunch[at] = flag && value == 2 ? 1 : 0;
                    }
                }
            } else if (!flag) {
                for (int y = 0; y < 4; ++y) {
                    for (int x = 0; x < 8; ++x) {
                        mod.mWeight[static_cast<size_t>(y0 + y) * paddedW + x0 + x] = (bits & 1u) ? 8 : 0;
                        bits >>= 1;
                    }
                }
            } else {
                const bool lineMode = (bits & 1u) != 0;
                // Bit 20 is the low bit of the stored texel at x = 4, y = 2 (number 10, two bits
                // each). It must be read here, before the loop shifts bits away.
                const uint8_t mode = !lineMode ? 1 : ((bits >> 20) & 1u) ? 3 : 2;
                for (int y = 0; y < 4; ++y) {
                    for (int x = 0; x < 8; ++x) {
                        const size_t at = static_cast<size_t>(y0 + y) * paddedW + x0 + x;
                        // Only the texels of a checkerboard are stored, 16 of 32 at two bits each.
                        // A skipped texel must not consume bits.
                        if (((x ^ y) & 1) != 0) {
                            fill[at] = mode;
                            continue;
                        }
                        unsigned value = bits & 3u;
                        bits >>= 2;
                        // Texels whose low bit is a flag hold one bit, doubled.
                        if ((x == 0 && y == 0) || (lineMode && x == 4 && y == 2)) {
                            value = (value & 2u) ? 3u : 0u;
                        }
                        // Stored values weigh 0, 3/8, 5/8 and 1 as in every
                        // non-punch-through mode; 2 bpp has no punch-through.
                        mod.mWeight[at] = kStandard[value];
                    }
                }
            }
        }
    }
    if (twoBit) {
        // Writing in place works because a texel to fill has odd x + y and its four neighbours
        // have even sums, so none of them is itself filled. The padded sides are even, which keeps
        // this true across the wrap.
        for (int y = 0; y < paddedH; ++y) {
            for (int x = 0; x < paddedW; ++x) {
                const size_t at = static_cast<size_t>(y) * paddedW + x;
                if (fill[at] == 0) {
                    continue;
                }
                const int left = mod.mWeight[static_cast<size_t>(y) * paddedW + (x + paddedW - 1) % paddedW];
                const int right = mod.mWeight[static_cast<size_t>(y) * paddedW + (x + 1) % paddedW];
                const int up = mod.mWeight[static_cast<size_t>((y + paddedH - 1) % paddedH) * paddedW + x];
                const int down = mod.mWeight[static_cast<size_t>((y + 1) % paddedH) * paddedW + x];
                int weight = 0;
                if (fill[at] == 1) {
                    // The added 2 rounds to nearest: neighbours 0, 3, 5 and 8 give 18 / 4 = 4.
                    weight = (left + right + up + down + 2) / 4;
                } else if (fill[at] == 2) {
                    weight = (left + right + 1) / 2;
                } else {
                    weight = (up + down + 1) / 2;
                }
                mod.mWeight[at] = static_cast<uint8_t>(weight);
            }
        }
    }

    // Colours: each block's samples sit at its centre; a texel mixes the four
    // nearest samples with weights summing to blockW x blockH.
    const int shiftRGB = twoBit ? 2 : 1; // 5.5 or 5.4 fixed point to 8 bits
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            // Shifting by half a block makes the block centre the origin, so rx and ry are
            // distances from the sample above and to the left.
            const int fx = static_cast<int>(x) - blockW / 2;
            const int fy = static_cast<int>(y) - blockH / 2;
            // Rounds down for negative values too, where plain division would round towards zero.
            // With 4-texel blocks, x = 0 gives fx = -2, lowX = -1 and rx = 2, halfway between the
            // last column and the first.
            const int lowX = fx >= 0 ? fx / blockW : -((-fx + blockW - 1) / blockW);
            const int lowY = fy >= 0 ? fy / blockH : -((-fy + blockH - 1) / blockH);
            const int rx = fx - lowX * blockW;
            const int ry = fy - lowY * blockH;
            // lowX is at least -1, so adding blocksX once is enough to keep the remainder
            // non-negative.
            const int x0 = (lowX + blocksX) % blocksX;
            const int x1 = (lowX + 1 + blocksX) % blocksX;
            const int y0 = (lowY + blocksY) % blocksY;
            const int y1 = (lowY + 1 + blocksY) % blocksY;
            const uint32_t w00 = colourWords[static_cast<size_t>(y0) * blocksX + x0];
            const uint32_t w10 = colourWords[static_cast<size_t>(y0) * blocksX + x1];
            const uint32_t w01 = colourWords[static_cast<size_t>(y1) * blocksX + x0];
            const uint32_t w11 = colourWords[static_cast<size_t>(y1) * blocksX + x1];
            const int k00 = (blockW - rx) * (blockH - ry);
            const int k10 = rx * (blockH - ry);
            const int k01 = (blockW - rx) * ry;
            const int k11 = rx * ry;
            const Colour a[4] = {ColourA(w00), ColourA(w10), ColourA(w01), ColourA(w11)};
            const Colour b[4] = {ColourB(w00), ColourB(w10), ColourB(w01), ColourB(w11)};
            auto mix = [&](const Colour* c, int Colour::*channel) {
                return c[0].*channel * k00 + c[1].*channel * k10 + c[2].*channel * k01 + c[3].*channel * k11;
            };
            // Scales the weighted sum to 8 bits and adds its top bits again, so that full
            // intensity reaches 255. At 4 bpp, 31 * 16 = 496 gives 248 + 7; at 2 bpp, 31 * 32 =
            // 992 gives the same.
            auto toByteRGB = [&](int v) { return (v >> shiftRGB) + (v >> (shiftRGB + 5)); };
            // Alpha has 4 bits, so its shifts differ: 15 * 16 = 240 gives 240 + 15 = 255 at 4 bpp.
            auto toByteAlpha = [&](int v) { return twoBit ? (v >> 1) + (v >> 5) : v + (v >> 4); };
            const int imageA[4] = {toByteRGB(mix(a, &Colour::r)), toByteRGB(mix(a, &Colour::g)),
                                   toByteRGB(mix(a, &Colour::b)), toByteAlpha(mix(a, &Colour::a))};
            const int imageB[4] = {toByteRGB(mix(b, &Colour::r)), toByteRGB(mix(b, &Colour::g)),
                                   toByteRGB(mix(b, &Colour::b)), toByteAlpha(mix(b, &Colour::a))};
            // Weights are laid out by the padded width but the output by the real one. The two
            // differ for images below the minimum size.
            const size_t at = static_cast<size_t>(y) * paddedW + x;
            const int weight = mod.mWeight[at];
            unsigned char* out = rgba + (static_cast<size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c) {
                out[c] = static_cast<unsigned char>((imageA[c] * (8 - weight) + imageB[c] * weight) / 8);
            }
            // Only alpha is cleared; the blended colour stays in the other three bytes.
            if (mod.mPunch[at]) {
                out[3] = 0;
            }
        }
    }
    return true;
}
