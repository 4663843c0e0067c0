// Writes the pieces of the desert's last dunes (world 3) into Data/Images/Dunes/
// (or the folder given as the first argument): the clay fire jar with a blue
// band and a burning fuse, and the dune guard's hood, striped in indigo and
// sand with a blue band over the brow. Each is drawn from a few shapes and a
// fixed noise, so the same files come out of every run.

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

const Color kClay{0.74f, 0.40f, 0.22f, 1.0f};
const Color kClayDark{0.42f, 0.20f, 0.10f, 1.0f};
const Color kIndigo{0.16f, 0.20f, 0.52f, 1.0f};
const Color kSky{0.30f, 0.62f, 0.90f, 1.0f};
const Color kSand{0.93f, 0.82f, 0.58f, 1.0f};
const Color kFlame{1.0f, 0.70f, 0.16f, 1.0f};
const Color kFlameCore{1.0f, 0.96f, 0.70f, 1.0f};
const Color kCord{0.30f, 0.22f, 0.14f, 1.0f};

/// A round clay jar with a narrow neck, a sky-blue band with indigo dots, and a
/// fuse from its mouth burning at the tip.
Image FireJar(unsigned size)
{
    Image image(size, size);
    const float s = static_cast<float>(size);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float body = imagetool::Disc(px, py, s * 0.5f, s * 0.62f, s * 0.34f);
        const float neck = imagetool::RoundRect(px, py, s * 0.38f, s * 0.2f, s * 0.62f, s * 0.4f, 3.0f);
        const float jar = std::max(body, neck);
        // Light from the upper left, darker clay below and to the right.
        const float shade = std::clamp((px - s * 0.35f + py - s * 0.45f) / (s * 0.8f), 0.0f, 1.0f);
        Color clay = imagetool::Mix(kClay, kClayDark, shade * 0.8f);
        clay = imagetool::Mix(clay, kClayDark, Noise(x, y, 7) * 0.15f);
        Over(image, x, y, clay, jar);
        const float band = jar * std::clamp(1.0f - std::fabs(py - s * 0.6f) / (s * 0.07f), 0.0f, 1.0f) * 1.6f;
        Over(image, x, y, kSky, std::min(band, jar));
        for (int i = 0; i < 4; ++i) {
            const float cx = s * (0.28f + 0.145f * static_cast<float>(i));
            Over(image, x, y, kIndigo, imagetool::Disc(px, py, cx, s * 0.6f, s * 0.03f) * jar);
        }
        Over(image, x, y, kClayDark, imagetool::RoundRect(px, py, s * 0.35f, s * 0.17f, s * 0.65f, s * 0.23f, 2.0f));
        // The fuse and its flame.
        Over(image, x, y, kCord, imagetool::Segment(px, py, s * 0.5f, s * 0.2f, s * 0.62f, s * 0.08f, 2.5f));
        Over(image, x, y, kFlame, imagetool::Disc(px, py, s * 0.66f, s * 0.07f, s * 0.07f));
        Over(image, x, y, kFlameCore, imagetool::Disc(px, py, s * 0.66f, s * 0.075f, s * 0.03f));
    });
    return image;
}

/// A rounded hood over the crown with lappets, striped indigo and sand, a
/// sky-blue band over the brow.
Image GuardHood(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float dome = imagetool::RoundRect(px, py, fw * 0.1f, fh * 0.04f, fw * 0.9f, fh * 0.66f, fh * 0.3f);
        const float left = imagetool::RoundRect(px, py, fw * 0.03f, fh * 0.32f, fw * 0.2f, fh * 0.98f, 3.0f);
        const float right = imagetool::RoundRect(px, py, fw * 0.8f, fh * 0.32f, fw * 0.97f, fh * 0.98f, 3.0f);
        const float cover = std::max(dome, std::max(left, right));
        const bool dark = (static_cast<unsigned>(px / fw * 10.0f) % 2) == 0;
        Color cloth = dark ? kIndigo : kSand;
        cloth = imagetool::Mix(cloth, Color{0.0f, 0.0f, 0.0f, 1.0f}, Noise(x, y, 3) * 0.12f);
        Over(image, x, y, cloth, cover);
        Over(image, x, y, kSky, imagetool::Segment(px, py, fw * 0.12f, fh * 0.6f, fw * 0.88f, fh * 0.6f, 4.0f));
    });
    return image;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef OZ_DUNES_IMAGES
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_DUNES_IMAGES);
#else
    const std::string folder = imagetool::OutputFolder(argc, argv, "Data/Images/Dunes/");
#endif
    struct Piece {
        const char* name;
        std::function<Image()> draw;
    };
    const Piece pieces[] = {
        {"DuneFireJar", [] { return FireJar(64); }},
        {"DuneGuardHood", [] { return GuardHood(64, 32); }},
    };
    for (const Piece& piece : pieces) {
        const std::string path = folder + piece.name + ".png";
        if (!imagetool::WriteImage(path, piece.draw())) {
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
