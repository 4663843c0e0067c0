// Writes the pieces of the caves' boss level (world 2) into Data/Images/Caves/
// (or the folder given as the first argument): the iron wrecking ball, the
// links of its chain, the ceiling hook and the latch that holds the ball up,
// the plank trapdoor over the mine shaft, the boss plate (red-striped iron)
// and the zubble's trip plate (brass), the spring on its rock base, the loot
// crate and the tommy-gun bullet. Drawn from a few shapes and a fixed noise,
// so the same files come out of every run. Rows are written top first, as
// PNG keeps them.

#include "image_tool.h"

#include <cstdint>
#include <functional>
#include <string>

namespace {

using imagetool::Color;
using imagetool::Image;
using imagetool::Mix;

float Noise(unsigned x, unsigned y, unsigned seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

const Color kIron{0.40f, 0.42f, 0.47f, 1.0f};
const Color kIronDark{0.16f, 0.17f, 0.21f, 1.0f};
const Color kIronLight{0.72f, 0.74f, 0.80f, 1.0f};
const Color kWood{0.62f, 0.42f, 0.22f, 1.0f};
const Color kWoodDark{0.34f, 0.21f, 0.10f, 1.0f};
const Color kRed{0.82f, 0.15f, 0.12f, 1.0f};
const Color kBrass{0.86f, 0.68f, 0.26f, 1.0f};
const Color kBrassDark{0.52f, 0.38f, 0.12f, 1.0f};
const Color kRock{0.42f, 0.36f, 0.32f, 1.0f};
const Color kGold{0.98f, 0.84f, 0.30f, 1.0f};

/// Lays colour c over the pixel with coverage a.
void Over(Image& image, unsigned x, unsigned y, Color c, float a)
{
    if (a <= 0.0f) {
        return;
    }
    unsigned char* p = &image.rgba[(y * image.w + x) * 4];
    const Color below{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    const float alpha = a * c.a;
    const float out = alpha + below.a * (1.0f - alpha);
    Color mixed = Mix(below, c, below.a > 0.0f ? alpha / std::max(out, 1e-4f) : 1.0f);
    mixed.a = out;
    image.Set(x, y, mixed);
}

/// Calls paint(x, y) with pixel centres for every pixel.
void Each(Image& image, const std::function<void(float, float, unsigned, unsigned)>& paint)
{
    for (unsigned y = 0; y < image.h; ++y) {
        for (unsigned x = 0; x < image.w; ++x) {
            paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, x, y);
        }
    }
}

/// A heavy iron ball, lit from the top left, with a ring of rivets where the
/// chain is fixed at its top.
Image Ball(unsigned side)
{
    Image image(side, side);
    const float r = side * 0.5f - 1.0f;
    const float c = side * 0.5f;
    Each(image, [&](float fx, float fy, unsigned x, unsigned y) {
        const float cover = imagetool::Disc(fx, fy, c, c, r);
        const float light = imagetool::Disc(fx, fy, c - r * 0.35f, c - r * 0.35f, r * 0.45f);
        Color col = Mix(kIronDark, kIron, 0.55f + 0.2f * Noise(x / 3, y / 3, 5));
        col = Mix(col, kIronLight, light * 0.6f);
        Over(image, x, y, col, cover);
        Over(image, x, y, kIronDark, imagetool::Disc(fx, fy, c, c - r * 0.8f, r * 0.16f));
    });
    return image;
}

/// One link of the chain, drawn along the image's height.
Image Chain(unsigned w, unsigned h)
{
    Image image(w, h);
    Each(image, [&](float fx, float fy, unsigned x, unsigned y) {
        const float outer = imagetool::RoundRect(fx, fy, 1.0f, 1.0f, w - 1.0f, h - 1.0f, w * 0.45f);
        const float inner = imagetool::RoundRect(fx, fy, w * 0.33f, h * 0.22f, w * 0.67f, h * 0.78f, w * 0.15f);
        Over(image, x, y, Mix(kIron, kIronLight, fx < w * 0.4f ? 0.5f : 0.0f), outer * (1.0f - inner));
    });
    return image;
}

/// An iron hook in a rock socket.
Image Hook(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](float fx, float fy, unsigned x, unsigned y) {
        Over(image, x, y, kRock, imagetool::RoundRect(fx, fy, 0.0f, 0.0f, s, s * 0.35f, 4.0f));
        const float ring = imagetool::Disc(fx, fy, s * 0.5f, s * 0.62f, s * 0.3f) *
                           (1.0f - imagetool::Disc(fx, fy, s * 0.5f, s * 0.62f, s * 0.17f));
        Over(image, x, y, kIron, ring);
        Over(image, x, y, kIronDark, imagetool::RoundRect(fx, fy, s * 0.42f, s * 0.2f, s * 0.58f, s * 0.4f, 2.0f));
    });
    return image;
}

/// A wooden block bound in iron, a red catch on it: what holds the ball up.
Image Latch(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](float fx, float fy, unsigned x, unsigned y) {
        Over(image, x, y, Mix(kWood, kWoodDark, 0.4f * Noise(x / 4, y, 3)),
             imagetool::RoundRect(fx, fy, 2.0f, 2.0f, s - 2.0f, s - 2.0f, 4.0f));
        const bool band = fy < s * 0.2f || fy > s * 0.8f;
        if (band) {
            Over(image, x, y, kIronDark, imagetool::RoundRect(fx, fy, 1.0f, 1.0f, s - 1.0f, s - 1.0f, 4.0f));
        }
        Over(image, x, y, kRed, imagetool::Disc(fx, fy, s * 0.5f, s * 0.5f, s * 0.16f));
    });
    return image;
}

/// Planks laid across the shaft with dark seams and an iron strap.
Image BossFloor(unsigned w, unsigned h)
{
    Image image(w, h);
    const unsigned plank = w / 10;
    Each(image, [&](float, float, unsigned x, unsigned y) {
        Color c = Mix(kWood, kWoodDark, 0.15f + 0.35f * Noise(x / 6, y, 17 + x / plank));
        if (x % plank < 2) {
            c = kWoodDark;
        }
        if (y < h / 6 || y >= h - 2) {
            c = kIronDark;
        }
        image.Set(x, y, c);
    });
    return image;
}

/// A low plate on a dark base: red-striped iron (`boss`) or brass.
Image Plate(unsigned w, unsigned h, bool boss)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](float fx, float fy, unsigned x, unsigned y) {
        Over(image, x, y, kIronDark, imagetool::RoundRect(fx, fy, 1.0f, fh * 0.65f, fw - 1.0f, fh, 2.0f));
        const float top = imagetool::RoundRect(fx, fy, 5.0f, fh * 0.3f, fw - 5.0f, fh * 0.75f, 3.0f);
        Color c = boss ? kIron : kBrass;
        if (boss && static_cast<unsigned>(fx / 8.0f) % 2 == 0) {
            c = kRed;
        }
        if (!boss && fy < fh * 0.42f) {
            c = Mix(kBrass, kGold, 0.6f);
        }
        Over(image, x, y, c, top);
        if (!boss) {
            Over(image, x, y, kBrassDark, imagetool::Disc(fx, fy, fw * 0.5f, fh * 0.52f, fh * 0.1f));
        }
    });
    return image;
}

/// A coiled spring with a brass cap on a rock base.
Image Spring(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](float fx, float fy, unsigned x, unsigned y) {
        Over(image, x, y, kRock, imagetool::RoundRect(fx, fy, s * 0.1f, s * 0.78f, s * 0.9f, s, 4.0f));
        if (fy > s * 0.3f && fy < s * 0.8f && fx > s * 0.28f && fx < s * 0.72f) {
            const float phase = std::fmod(fy - s * 0.3f, s * 0.1f) / (s * 0.1f);
            if (phase < 0.45f) {
                Over(image, x, y, Mix(kIron, kIronLight, fx < s * 0.45f ? 0.5f : 0.0f), 1.0f);
            }
        }
        Over(image, x, y, kBrass, imagetool::RoundRect(fx, fy, s * 0.18f, s * 0.18f, s * 0.82f, s * 0.32f, 4.0f));
    });
    return image;
}

/// A wooden crate bound in iron with a gold coin stamped on it: the loot.
Image LootCrate(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](float fx, float fy, unsigned x, unsigned y) {
        Color c = Mix(kWood, kWoodDark, 0.2f + 0.3f * Noise(x / 5, y, 23));
        if (fx < 5.0f || fx > s - 5.0f || fy < 5.0f || fy > s - 5.0f) {
            c = kIronDark;
        }
        image.Set(x, y, c);
        Over(image, x, y, kGold, imagetool::Disc(fx, fy, s * 0.5f, s * 0.5f, s * 0.2f));
        Over(image, x, y, kBrassDark, imagetool::Disc(fx, fy, s * 0.5f, s * 0.5f, s * 0.09f));
    });
    return image;
}

/// A brass bullet with a bright glint.
Image Bullet(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](float fx, float fy, unsigned x, unsigned y) {
        Over(image, x, y, kBrass, imagetool::Disc(fx, fy, s * 0.5f, s * 0.5f, s * 0.42f));
        Over(image, x, y, kGold, imagetool::Disc(fx, fy, s * 0.4f, s * 0.4f, s * 0.15f));
    });
    return image;
}

struct Output {
    const char* mName;
    std::function<Image()> mMake;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_CAVES_IMAGES);
    const Output outputs[] = {
        {"CaveWreckingBall", [] { return Ball(128); }},
        {"CaveChain", [] { return Chain(16, 32); }},
        {"CaveHook", [] { return Hook(64); }},
        {"CaveLatch", [] { return Latch(64); }},
        {"CaveBossFloor", [] { return BossFloor(256, 32); }},
        {"CaveBossPlate", [] { return Plate(96, 32, true); }},
        {"CaveTripPlate", [] { return Plate(96, 32, false); }},
        {"CaveSpring", [] { return Spring(64); }},
        {"CaveLootCrate", [] { return LootCrate(64); }},
        {"CaveBullet", [] { return Bullet(16); }},
    };
    bool ok = true;
    for (const Output& output : outputs) {
        ok = imagetool::WriteImage(folder + output.mName + ".png", output.mMake()) && ok;
    }
    return ok ? 0 : 1;
}
