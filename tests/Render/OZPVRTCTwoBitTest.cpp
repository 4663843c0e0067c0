#include "Code/Render/OZPVRTCDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The 2 bpp modulation modes on hand-made words. Every word of a 16 x 8 image
// (2 x 2 blocks of 8 x 4 texels) has colour A opaque black and colour B opaque
// white, so a texel of modulation weight w (in eighths) reads 255 w / 8:
//   w    0   1   2   3    4    5    6    7    8
//   255w/8 0  31  63  95  127  159  191  223  255
// Stored texels form a checkerboard (x + y even), two bits each in row order:
// row 0 holds x = 0, 2, 4, 6 in bits 0..7, row 1 x = 1, 3, 5, 7 in bits 8..15,
// and so on. Values 0..3 weigh 0, 3, 5 and 8 eighths. The low bit of texel (0, 0)
// says whether the missing texels take the mean of their four neighbours (0) or
// of two; then the low bit of the centre texel (4, 2), bit 20, picks vertical (1)
// or horizontal (0). Both flagged texels keep one bit, their high bit, doubled.

namespace {

const uint32_t kBlackA = 0x8000u;
const uint32_t kWhiteB = 0x80000000u | 0x7fff0000u;
// Colour-word bit 0: the interpolated modes (clear: one bit per texel).
const uint32_t kInterpolated = 1u;

using Rows = std::vector<std::vector<int>>;

void PutWord(std::vector<unsigned char>& data, size_t index, uint32_t modulation, uint32_t colour)
{
    memcpy(&data[index * 8], &modulation, 4);
    memcpy(&data[index * 8 + 4], &colour, 4);
}

// Red of every texel of the 16 x 8 image, rows top first.
Rows Decode(const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> rgba(16 * 8 * 4);
    EXPECT_TRUE(OZPVRTCDecoder::Decompress(data.data(), data.size(), 16, 8, true, rgba.data()));
    Rows rows(8, std::vector<int>(16));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const unsigned char* texel = &rgba[(static_cast<size_t>(y) * 16 + x) * 4];
            EXPECT_EQ(texel[0], texel[1]);
            EXPECT_EQ(texel[0], texel[2]);
            EXPECT_EQ(texel[3], 255);
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = texel[0];
        }
    }
    return rows;
}

// The image of four equal blocks: each row of the block repeated over the image.
Rows Tiled(const Rows& block)
{
    Rows rows(8, std::vector<int>(16));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] =
                block[static_cast<size_t>(y % 4)][static_cast<size_t>(x % 8)];
        }
    }
    return rows;
}

std::vector<unsigned char> FourEqualWords(uint32_t modulation, uint32_t colour)
{
    std::vector<unsigned char> data(32);
    for (size_t i = 0; i < 4; ++i) {
        PutWord(data, i, modulation, colour);
    }
    return data;
}

TEST(OZPVRTCTwoBitTest, InterpolatedModesMatchTexelsWorkedOutByHand)
{
    const struct {
        const char* mode;
        uint32_t modulation;
        Rows block;
    } cases[] = {
        // Four neighbours. Texel (0, 0): flag 0, value 0. Every other stored texel
        // holds 1 (3/8). A missing texel: (3 + 3 + 3 + 3 + 2) / 4 = 3, or next to
        // a texel (0, 0), here or in the next block, (0 + 3 + 3 + 3 + 2) / 4 = 2.
        {"four neighbours",
         0x55555554u,
         {{0, 63, 95, 95, 95, 95, 95, 63},
          {63, 95, 95, 95, 95, 95, 95, 95},
          {95, 95, 95, 95, 95, 95, 95, 95},
          {63, 95, 95, 95, 95, 95, 95, 95}}},
        // Horizontal (bit 0 set, bit 20 clear). Stored weights:
        //   row 0: x0 8 (bit 1 doubled), x2 5, x4 3, x6 0      (0x1b)
        //   row 1: x1, x3, x5, x7 all 8                        (0xff)
        //   row 2: x0 0, x2 0, x4 8 (bit 21 doubled), x6 5     (0xa0)
        //   row 3: x1, x3, x5, x7 all 3                        (0x55)
        // A missing texel is (left + right + 1) / 2, wrapping into the next block:
        //   row 0: x1 (8+5+1)/2=7, x3 (5+3+1)/2=4, x5 (3+0+1)/2=2, x7 (0+8+1)/2=4
        //   row 1: 8 everywhere; row 2: x1 0, x3 4, x5 7, x7 (5+0+1)/2=3; row 3: 3.
        {"horizontal",
         0x55a0ff1bu,
         {{255, 223, 159, 127, 95, 63, 0, 127},
          {255, 255, 255, 255, 255, 255, 255, 255},
          {0, 0, 0, 127, 255, 223, 159, 95},
          {95, 95, 95, 95, 95, 95, 95, 95}}},
        // Vertical (bits 0 and 20 set). Stored weights:
        //   row 0: x0 0 (bit 1 clear), x2 8, x4 3, x6 5       (0x9d)
        //   row 1: x1 0, x3 3, x5 5, x7 8                      (0xe4)
        //   row 2: x0 8, x2 8, x4 0 (bit 21 clear), x6 3       (0x5f)
        //   row 3: x1, x3, x5, x7 all 5                        (0xaa)
        // A missing texel is (up + down + 1) / 2, row -1 being row 3 of the block
        // above and row 4 row 0 of the block below:
        //   row 0: x1 (5+0+1)/2=3, x3 (5+3+1)/2=4, x5 5, x7 (5+8+1)/2=7
        //   row 1: x0 (0+8+1)/2=4, x2 8, x4 (3+0+1)/2=2, x6 (5+3+1)/2=4
        //   row 2: x1 3, x3 4, x5 5, x7 7
        //   row 3: x0 (8+0+1)/2=4, x2 8, x4 (0+3+1)/2=2, x6 (3+5+1)/2=4
        {"vertical",
         0xaa5fe49du,
         {{0, 95, 255, 127, 95, 159, 159, 223},
          {127, 0, 255, 95, 63, 159, 127, 255},
          {255, 95, 255, 127, 0, 159, 95, 223},
          {127, 159, 255, 159, 63, 159, 127, 159}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Decode(FourEqualWords(c.modulation, kBlackA | kWhiteB | kInterpolated)), Tiled(c.block));
    }
}

TEST(OZPVRTCTwoBitTest, StoredValuesOneAndTwoWeighThreeAndFiveEighths)
{
    // Every stored texel 1 (bit 0 then reads as the four-neighbour flag, clear
    // only where it must be): the stored texels read 3/8, not the 4/8 of the
    // 4 bpp punch-through table; then every stored texel 2 reads 5/8.
    const Rows ones = Decode(FourEqualWords(0x55555554u, kBlackA | kWhiteB | kInterpolated));
    EXPECT_EQ(ones[0][2], 95);
    EXPECT_EQ(ones[1][1], 95);
    const Rows twos = Decode(FourEqualWords(0xaaaaaaaau, kBlackA | kWhiteB | kInterpolated));
    EXPECT_EQ(twos[0][2], 159);
    EXPECT_EQ(twos[1][1], 159);
    EXPECT_EQ(twos[2][4], 159);
    // Texel (0, 0) keeps its doubled high bit (1 here): weight 8.
    EXPECT_EQ(twos[0][0], 255);
    // A missing texel beside it: (8 + 5 + 5 + 5 + 2) / 4 = 6.
    EXPECT_EQ(twos[0][1], 191);
}

TEST(OZPVRTCTwoBitTest, MissingTexelsTakeNeighboursFromBlocksOfTheOtherMode)
{
    // Left blocks: horizontal mode, every stored texel 0. Right blocks: one bit per
    // texel, all set (weight 8). The left blocks' missing texels at their right
    // edge take (0 + 8 + 1) / 2 = 4 from the right block, and those at x = 0 take
    // it from the right block's last column across the wrap.
    std::vector<unsigned char> data(32);
    PutWord(data, OZPVRTCDecoder::MortonIndex(0, 0, 2, 2), 0x00000001u, kBlackA | kWhiteB | kInterpolated);
    PutWord(data, OZPVRTCDecoder::MortonIndex(0, 1, 2, 2), 0x00000001u, kBlackA | kWhiteB | kInterpolated);
    PutWord(data, OZPVRTCDecoder::MortonIndex(1, 0, 2, 2), 0xffffffffu, kBlackA | kWhiteB);
    PutWord(data, OZPVRTCDecoder::MortonIndex(1, 1, 2, 2), 0xffffffffu, kBlackA | kWhiteB);
    const Rows rows = Decode(data);
    const std::vector<int> even = {0, 0, 0, 0, 0, 0, 0, 127, 255, 255, 255, 255, 255, 255, 255, 255};
    const std::vector<int> odd = {127, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255};
    for (size_t y = 0; y < 8; ++y) {
        EXPECT_EQ(rows[y], y % 2 == 0 ? even : odd) << "row " << y;
    }
}

TEST(OZPVRTCTwoBitTest, DirectModeSelectsColourAOrBPerTexel)
{
    // One bit per texel in row order: 0x0f per row byte lights x = 0..3.
    const Rows rows = Decode(FourEqualWords(0x0f0f0f0fu, kBlackA | kWhiteB));
    EXPECT_EQ(rows, Tiled({{255, 255, 255, 255, 0, 0, 0, 0},
                           {255, 255, 255, 255, 0, 0, 0, 0},
                           {255, 255, 255, 255, 0, 0, 0, 0},
                           {255, 255, 255, 255, 0, 0, 0, 0}}));
}

} // namespace
