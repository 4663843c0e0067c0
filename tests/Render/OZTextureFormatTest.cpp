/*
 * Checks the byte size, validity and compression of texture formats by their plain numbers,
 * including numbers just outside the range.
 */
#include "Code/Render/OZTextureFormat.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    int format;
    unsigned width;
    unsigned height;
    // 64 bits wide because the last case, 65536 x 65536 at 4 bytes, gives 2^34, which 32 bits
    // cannot hold.
    uint64_t bytes;
};

TEST(OZTextureFormatTest, ByteSizeOfEachFormat)
{
    const SizeCase cases[] = {
        {0, 64, 32, 2048},
        {1, 64, 32, 2048},
        {2, 64, 32, 4096},
        {3, 64, 32, 8192},
        {4, 64, 32, 4096},
        {5, 64, 32, 6144},
        {6, 64, 64, 8192},
        {7, 64, 32, 1024},
        {8, 64, 32, 512},
        {-1, 64, 32, 0},
        {9, 64, 32, 0},
        {3, 0, 32, 0},
        {3, 65536, 65536, 17179869184ull},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(OZTextureFormat::GetByteSize(c.format, c.width, c.height), c.bytes)
            << "format " << c.format << " " << c.width << "x" << c.height;
    }
}

TEST(OZTextureFormatTest, ValidAndCompressed)
{
    // Goes two past each end of the valid range 0 to 8.
    for (int f = -2; f <= 10; ++f) {
        EXPECT_EQ(OZTextureFormat::IsValid(f), f >= 0 && f <= 8) << f;
        EXPECT_EQ(OZTextureFormat::IsCompressed(f), f == 7 || f == 8) << f;
    }
    // A format not yet set is -1, which counts as invalid.
    EXPECT_EQ(static_cast<int>(OZTextureFormat()), -1);
}

} // namespace
