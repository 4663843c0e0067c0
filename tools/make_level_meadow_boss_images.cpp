// Writes the pieces of the meadow's boss level (world 1) into
// Data/Images/Meadow/ (or the folder given as the first argument): the
// trapdoor of boards over the boss's pit, and the iron plate that only a boss
// is heavy enough to press. Drawn from a few shapes and a fixed noise, so the
// same files come out of every run. Rows are written top first, as PNG keeps
// them.

#include "image_tool.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using imagetool::Color;
using imagetool::Image;
using imagetool::Mix;

/// A fixed hash noise in [0, 1) of a pixel and a seed.
float Noise(unsigned x, unsigned y, unsigned seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

const Color kWood{0.66f, 0.45f, 0.24f, 1.0f};
const Color kWoodDark{0.38f, 0.24f, 0.11f, 1.0f};
const Color kIron{0.42f, 0.44f, 0.50f, 1.0f};
const Color kIronDark{0.22f, 0.23f, 0.28f, 1.0f};
const Color kRed{0.80f, 0.16f, 0.12f, 1.0f};
const Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

/// Boards laid across the pit: planks side by side with dark seams, a grain
/// of the noise, a dark iron hinge strap along the top and nail heads.
Image Trapdoor(unsigned w, unsigned h)
{
    Image image(w, h);
    const unsigned plank = w / 8;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            Color c = Mix(kWood, kWoodDark, 0.15f + 0.35f * Noise(x / 6, y, 11 + x / plank));
            if (x % plank < 2) {
                c = kWoodDark;
            }
            if (y < h / 6 || y >= h - 2) {
                c = kIronDark;
            }
            const unsigned nx = x % plank;
            if (y >= h / 6 + 3 && y < h / 6 + 6 && (nx == plank / 2 || nx == plank / 2 + 1)) {
                c = kIron;
            }
            image.Set(x, y, c);
        }
    }
    return image;
}

/// A low iron plate on a dark base, a red stripe across it: a press that is
/// not for the zubble. Clear above the plate.
Image BossPlate(unsigned w, unsigned h)
{
    Image image(w, h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const float fx = static_cast<float>(x) + 0.5f;
            const float fy = static_cast<float>(y) + 0.5f;
            const float top = imagetool::RoundRect(fx, fy, 6.0f, static_cast<float>(h) * 0.35f,
                                                   static_cast<float>(w) - 6.0f, static_cast<float>(h) * 0.75f, 3.0f);
            const float base = imagetool::RoundRect(fx, fy, 1.0f, static_cast<float>(h) * 0.7f,
                                                    static_cast<float>(w) - 1.0f, static_cast<float>(h), 2.0f);
            Color c = kClear;
            if (base > 0.0f) {
                c = kIronDark;
                c.a = base;
            }
            if (top > 0.0f) {
                const bool stripe = fy > static_cast<float>(h) * 0.47f && fy < static_cast<float>(h) * 0.62f;
                Color plate = stripe ? kRed : Mix(kIron, kIronDark, 0.2f * Noise(x, y, 5));
                plate.a = std::max(top, c.a);
                c = plate;
            }
            image.Set(x, y, c);
        }
    }
    return image;
}

struct Output {
    const char* mName;
    std::function<Image()> mDraw;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_MEADOW_IMAGES);
    const Output outputs[] = {
        {"MeadowTrapdoor", [] { return Trapdoor(256, 32); }},
        {"MeadowBossPlate", [] { return BossPlate(96, 32); }},
    };
    for (const Output& output : outputs) {
        if (!imagetool::WriteImage(folder + output.mName + ".png", output.mDraw())) {
            return 1;
        }
    }
    std::printf("meadow boss images written to %s\n", folder.c_str());
    return 0;
}
