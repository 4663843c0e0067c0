// Writes the pickup images of the sample bundle into Data/Images/Pickups/ (or
// the folder given as the first argument): "Coin", a 32 x 32 gold disc with a
// darker rim on a transparent ground, the texture every coin of a level is
// drawn with. Deterministic: the same file on every run.

#include <lodepng.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : OZ_PICKUP_IMAGES;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    const unsigned side = 32;
    std::vector<unsigned char> rgba(side * side * 4, 0);
    const double c = (side - 1) / 2.0;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const double r = std::hypot(x - c, y - c) / (side / 2.0);
            unsigned char* p = &rgba[(y * side + x) * 4];
            if (r > 1.0) {
                continue;
            }
            const bool rim = r > 0.8;
            p[0] = rim ? 200 : 255;
            p[1] = rim ? 140 : 200;
            p[2] = rim ? 20 : 40;
            p[3] = 255;
        }
    }
    const std::string path = folder + "Coin.png";
    const unsigned error = lodepng::encode(path, rgba, side, side, LCT_RGBA, 8);
    if (error != 0) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), lodepng_error_text(error));
        return 1;
    }
    std::printf("pickup images written to %s\n", folder.c_str());
    return 0;
}
