// Writes the texture sheet of the sample sprite animations into Data/Images/ (or
// the folder given as the first argument): "FrameSheet", 128 x 128 texels in
// four 64 x 64 frames, each one colour with a dark one-texel rim, so that a
// frame drawn can be told by the colour at its centre. In the image, top row
// first: red, green, then blue, yellow. Deterministic: the same file on every run.

#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : OZ_DATA_IMAGES;
    const unsigned side = 128;
    const unsigned frame = 64;
    const unsigned char colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    std::vector<unsigned char> rgba(side * side * 4);
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const unsigned index = (y / frame) * 2 + x / frame;
            const bool rim = x % frame == 0 || y % frame == 0 || x % frame == frame - 1 || y % frame == frame - 1;
            unsigned char* p = &rgba[(y * side + x) * 4];
            for (int c = 0; c < 3; ++c) {
                p[c] = rim ? colours[index][c] / 4 : colours[index][c];
            }
            p[3] = 255;
        }
    }
    std::vector<unsigned char> png;
    const std::string path = folder + "FrameSheet.png";
    if (lodepng::encode(png, rgba, side, side, LCT_RGBA, 8) != 0 || lodepng::save_file(png, path) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), png.size());
    return 0;
}
