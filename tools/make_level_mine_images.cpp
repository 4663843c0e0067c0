// Writes the pieces of the deep mine levels of the caves (world 2) into
// Data/Images/Mine/ (or the folder given as the first argument): the rock
// pillar tops the zubble lands on, the mud that stops a roll, the mine crate
// that burns, three power-up pads carved in stone (flame, magnet and speed,
// each its own glowing rune), and what the miners' skeletons carry and wear: a
// pick-handle club, a pitch torch, a miner's helmet with its lamp, a brass
// blunderbuss, a crystal staff and the staff's spark. Each is drawn from a few
// shapes and a fixed noise, so the same files come out of every run.

#include "image_tool.h"

#include <algorithm>
#include <cmath>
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

/// Blends `c` over the pixel with coverage `a`.
void Over(Image& image, unsigned x, unsigned y, const Color& c, float a)
{
    if (a <= 0.0f) {
        return;
    }
    const unsigned char* p = &image.rgba[(y * image.w + x) * 4];
    const Color old{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    const float alpha = c.a * std::min(a, 1.0f);
    const float outA = alpha + old.a * (1.0f - alpha);
    if (outA <= 0.0f) {
        return;
    }
    const auto mix = [&](float src, float dst) { return (src * alpha + dst * old.a * (1.0f - alpha)) / outA; };
    image.Set(x, y, mix(c.r, old.r), mix(c.g, old.g), mix(c.b, old.b), outA);
}

void Each(Image& image, const std::function<void(unsigned, unsigned, float, float)>& paint)
{
    for (unsigned y = 0; y < image.h; ++y) {
        for (unsigned x = 0; x < image.w; ++x) {
            paint(x, y, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        }
    }
}

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kRock{0.42f, 0.36f, 0.32f, 1.0f};
const Color kRockDark{0.20f, 0.17f, 0.16f, 1.0f};
const Color kOre{0.85f, 0.62f, 0.25f, 1.0f};
const Color kWood{0.60f, 0.40f, 0.20f, 1.0f};
const Color kWoodDark{0.34f, 0.21f, 0.10f, 1.0f};
const Color kBrass{0.86f, 0.66f, 0.28f, 1.0f};
const Color kIron{0.40f, 0.40f, 0.44f, 1.0f};
const Color kIronDark{0.18f, 0.18f, 0.22f, 1.0f};

/// The top of a rock pillar: a rim of pale worn stone with veins of ore in the
/// dark rock below. Tiles side by side.
Image Pillar(unsigned w, unsigned h, unsigned rimRows)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float) {
        if (y < rimRows) {
            const float t = static_cast<float>(y) / static_cast<float>(rimRows);
            image.Set(x, y, Mix(Mix(kRock, kWhite, 0.35f), kRock, t));
            return;
        }
        const float depth = static_cast<float>(y - rimRows) / static_cast<float>(h - rimRows);
        Color stone = Mix(kRock, kRockDark, depth * 0.8f);
        const float n = Noise(x / 5, y / 7, 31);
        if (n > 0.93f) {
            stone = Mix(stone, kOre, 0.7f);
        } else if (n < 0.12f) {
            stone = Mix(stone, kRockDark, 0.5f);
        }
        image.Set(x, y, stone);
    });
    return image;
}

/// A patch of wet brown mud with bubbles: it stops a roll.
Image Mud(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float u = px / fw * 6.2831853f;
        const float top = fh * (0.35f - 0.12f * std::sin(u * 2.0f) - 0.05f * std::sin(u * 5.0f + 1.0f));
        if (py < top) {
            return;
        }
        Color c = Mix(Color{0.45f, 0.30f, 0.16f, 0.9f}, Color{0.28f, 0.18f, 0.09f, 0.95f}, (py - top) / (fh - top));
        c = Mix(c, Color{0.55f, 0.40f, 0.22f, 0.9f}, 0.3f * Noise(x / 3, y / 3, 7));
        Over(image, x, y, c, std::min(py - top, 1.0f));
        for (unsigned i = 0; i < 4; ++i) {
            const float cx = fw * (0.15f + 0.22f * static_cast<float>(i));
            Over(image, x, y, Color{0.65f, 0.50f, 0.30f, 0.8f},
                 std::clamp(1.0f - std::fabs(std::hypot(px - cx, py - fh * 0.65f) - fh * 0.1f), 0.0f, 1.0f));
        }
    });
    return image;
}

/// A mine crate of rough planks bound with iron straps: it burns.
Image Crate(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float, float py) {
        const unsigned plank = y / (h / 4);
        Color wood = Mix(kWood, kWoodDark, Noise(x / 8, plank, 43) * 0.3f + 0.15f * static_cast<float>(plank % 2));
        if (y % (h / 4) == 0) {
            wood = kWoodDark;
        }
        image.Set(x, y, wood);
        const unsigned strap = w / 10;
        if (x < strap || x >= w - strap) {
            image.Set(x, y, kIronDark);
        }
        if ((x < strap || x >= w - strap) && std::fabs(std::fmod(py, fh / 4) - fh / 8) < 2.5f) {
            image.Set(x, y, kIron);
        }
    });
    return image;
}

/// A round stone pad with a worn rim and a rune that glows in the colour.
Image Pad(unsigned side, const Color& colour, const std::function<float(float, float, float)>& sign)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, Mix(kRock, kRockDark, 0.3f * Noise(x / 4, y / 4, 13)),
             imagetool::Disc(px, py, s * 0.5f, s * 0.5f, s * 0.48f));
        const float glow = std::clamp(1.0f - std::hypot(px - s * 0.5f, py - s * 0.5f) / (s * 0.42f), 0.0f, 1.0f);
        Over(image, x, y, Mix(colour, kRockDark, 0.55f), imagetool::Disc(px, py, s * 0.5f, s * 0.5f, s * 0.38f));
        Over(image, x, y, Color{colour.r, colour.g, colour.b, 0.5f}, glow * glow);
        Over(image, x, y, Mix(colour, kWhite, 0.6f), sign(px / s, py / s, s));
    });
    return image;
}

float FlameSign(float u, float v, float s)
{
    const float x = u * s;
    const float y = v * s;
    return std::max({imagetool::Disc(x, y, s * 0.5f, s * 0.62f, s * 0.15f),
                     imagetool::Segment(x, y, s * 0.5f, s * 0.58f, s * 0.46f, s * 0.24f, s * 0.14f),
                     imagetool::Segment(x, y, s * 0.38f, s * 0.62f, s * 0.33f, s * 0.40f, s * 0.07f),
                     imagetool::Segment(x, y, s * 0.62f, s * 0.62f, s * 0.67f, s * 0.42f, s * 0.07f)});
}

float MagnetSign(float u, float v, float s)
{
    const float x = u * s;
    const float y = v * s;
    const float w = s * 0.11f;
    const float arc =
        std::clamp(1.0f - std::fabs(std::hypot(x - s * 0.5f, y - s * 0.45f) - s * 0.18f) / (w * 0.5f), 0.0f, 1.0f) *
        (y <= s * 0.45f ? 1.0f : 0.0f);
    return std::max({arc, imagetool::Segment(x, y, s * 0.32f, s * 0.45f, s * 0.32f, s * 0.72f, w),
                     imagetool::Segment(x, y, s * 0.68f, s * 0.45f, s * 0.68f, s * 0.72f, w)});
}

float SpeedSign(float u, float v, float s)
{
    const float x = u * s;
    const float y = v * s;
    const float w = s * 0.08f;
    float a = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float ox = s * (0.13f * static_cast<float>(i));
        a = std::max({a, imagetool::Segment(x, y, s * 0.26f + ox, s * 0.32f, s * 0.44f + ox, s * 0.5f, w),
                      imagetool::Segment(x, y, s * 0.44f + ox, s * 0.5f, s * 0.26f + ox, s * 0.68f, w)});
    }
    return a;
}

/// A pick handle with an iron-bound knob: the club.
Image Club(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float shaft = imagetool::Segment(px, py, fw * 0.5f, fh * 0.96f, fw * 0.5f, fh * 0.22f, fw * 0.3f);
        const float knob = imagetool::Disc(px, py, fw * 0.5f, fh * 0.16f, fw * 0.46f);
        Over(image, x, y, Mix(kWood, kWoodDark, Noise(0, y / 5, 5) * 0.5f), std::max(shaft, knob));
        Over(image, x, y, kIron, imagetool::RoundRect(px, py, fw * 0.08f, fh * 0.26f, fw * 0.92f, fh * 0.31f, 1.0f));
        Over(image, x, y, kIronDark, imagetool::Disc(px, py, fw * 0.5f, fh * 0.12f, fw * 0.12f));
    });
    return image;
}

/// A pitch torch: a dark stick wrapped in rag with a tall flame.
Image Torch(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kWoodDark,
             imagetool::Segment(px, py, fw * 0.5f, fh * 0.97f, fw * 0.5f, fh * 0.32f, fw * 0.24f));
        Over(image, x, y, Color{0.55f, 0.50f, 0.40f, 1.0f},
             imagetool::RoundRect(px, py, fw * 0.22f, fh * 0.28f, fw * 0.78f, fh * 0.38f, 2.0f));
        Over(image, x, y, Color{0.90f, 0.30f, 0.08f, 1.0f},
             std::max(imagetool::Disc(px, py, fw * 0.5f, fh * 0.22f, fw * 0.4f),
                      imagetool::Segment(px, py, fw * 0.5f, fh * 0.22f, fw * 0.5f, fh * 0.03f, fw * 0.2f)));
        Over(image, x, y, Color{1.0f, 0.88f, 0.35f, 1.0f}, imagetool::Disc(px, py, fw * 0.5f, fh * 0.23f, fw * 0.2f));
    });
    return image;
}

/// A yellow miner's helmet with a brim and a lamp on its front.
Image Helmet(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color yellow{0.95f, 0.78f, 0.15f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        if (py < fh * 0.8f) {
            Over(image, x, y, Mix(yellow, kWhite, std::max(0.0f, 0.35f - py / fh)),
                 imagetool::Disc(px, py, fw * 0.5f, fh * 0.8f, fw * 0.4f));
        }
        Over(image, x, y, Mix(yellow, kWoodDark, 0.35f),
             imagetool::RoundRect(px, py, fw * 0.02f, fh * 0.74f, fw * 0.98f, fh * 0.96f, 3.0f));
        Over(image, x, y, kIronDark, imagetool::Disc(px, py, fw * 0.22f, fh * 0.52f, fw * 0.11f));
        Over(image, x, y, Color{1.0f, 1.0f, 0.8f, 1.0f}, imagetool::Disc(px, py, fw * 0.22f, fh * 0.52f, fw * 0.07f));
    });
    return image;
}

/// A brass blunderbuss: a flared barrel to the left (where the enemy faces),
/// a wooden stock to the right.
Image Gun(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float flare = fh * (0.12f + 0.16f * std::max(0.0f, 1.0f - px / (fw * 0.2f)));
        if (px < fw * 0.6f && std::fabs(py - fh * 0.38f) < flare) {
            Over(image, x, y, Mix(kBrass, kWhite, py < fh * 0.32f ? 0.3f : 0.0f), 1.0f);
        }
        Over(image, x, y, kWood, imagetool::RoundRect(px, py, fw * 0.55f, fh * 0.25f, fw, fh * 0.55f, 3.0f));
        Over(image, x, y, kWoodDark, imagetool::RoundRect(px, py, fw * 0.72f, fh * 0.45f, fw * 0.92f, fh, 3.0f));
    });
    return image;
}

/// A crystal staff: a knotted stick with a glowing green crystal on its tip.
Image Staff(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color crystal{0.35f, 0.95f, 0.60f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kWoodDark,
             imagetool::Segment(px, py, fw * 0.5f, fh * 0.97f, fw * 0.45f, fh * 0.28f, fw * 0.2f));
        Over(image, x, y, kWood, imagetool::Disc(px, py, fw * 0.48f, fh * 0.6f, fw * 0.16f));
        const float dx = std::fabs(px - fw * 0.5f);
        const float dy = std::fabs(py - fh * 0.15f);
        const float diamond = std::clamp(fw * 0.42f - (dx + dy * 0.45f) + 0.5f, 0.0f, 1.0f);
        Over(image, x, y, Mix(crystal, kWhite, std::max(0.0f, 0.5f - dx / fw)), diamond);
    });
    return image;
}

/// The staff's spark: a green ball of light with a bright core.
Image Spark(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float r = std::hypot(px - s * 0.5f, py - s * 0.5f) / (s * 0.5f);
        Over(image, x, y, Color{0.30f, 0.90f, 0.55f, 1.0f}, std::clamp(1.0f - r, 0.0f, 1.0f) * 1.6f);
        Over(image, x, y, kWhite, std::clamp(1.0f - r * 2.5f, 0.0f, 1.0f) * 1.5f);
    });
    return image;
}

struct Output {
    const char* mName;
    std::function<Image()> mDraw;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_MINE_IMAGES);
    const Output outputs[] = {
        {"MinePillar", [] { return Pillar(128, 128, 14); }},
        {"MineMud", [] { return Mud(128, 48); }},
        {"MineCrate", [] { return Crate(64, 64); }},
        {"MinePadFlame",
         [] {
             return Pad(64, Color{1.0f, 0.45f, 0.10f, 1.0f}, FlameSign);
         }},
        {"MinePadMagnet",
         [] {
             return Pad(64, Color{0.95f, 0.25f, 0.35f, 1.0f}, MagnetSign);
         }},
        {"MinePadSpeed",
         [] {
             return Pad(64, Color{0.35f, 0.95f, 0.85f, 1.0f}, SpeedSign);
         }},
        {"MineClub", [] { return Club(24, 96); }},
        {"MineTorch", [] { return Torch(24, 96); }},
        {"MineHelmet", [] { return Helmet(64, 32); }},
        {"MineGun", [] { return Gun(64, 32); }},
        {"MineStaff", [] { return Staff(24, 96); }},
        {"MineSpark", [] { return Spark(32); }},
    };
    for (const Output& output : outputs) {
        if (!imagetool::WriteImage(folder + output.mName + ".png", output.mDraw())) {
            return 1;
        }
    }
    std::printf("mine images written to %s\n", folder.c_str());
    return 0;
}
