// Writes the pickup images of the sample bundle into Data/Images/Pickups/ (or
// the folder given as the first argument): "Coin", a 32 x 32 gold disc with a
// darker rim on a transparent ground, the texture every coin of a level is
// drawn with. Deterministic: the same file on every run.

#include "image_tool.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string folder = imagetool::OutputFolder(argc, argv, OZ_PICKUP_IMAGES);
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
    if (!imagetool::WritePng(folder + "Coin.png", rgba, side, side)) {
        return 1;
    }
    std::printf("pickup images written to %s\n", folder.c_str());
    return 0;
}
