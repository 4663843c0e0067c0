// Writes the pieces of the two-player levels into Data/Images/MP/ (or the
// folder given as the first argument): the start pads in the two players'
// colours, and the caves' rock (ground and ledges), its backdrop of dark rock
// and glowing crystals, the stalactites of the ceiling, the glowing mushrooms
// that slow a roll, the crystal pickup and the rock arch over the exit. The
// meadow's two-player level uses the meadow's own art besides the pads. Each
// piece is drawn from a few shapes and a fixed noise, so the same files come
// out of every run.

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

const Color kRock{0.36f, 0.32f, 0.42f, 1.0f};
const Color kRockDark{0.20f, 0.17f, 0.26f, 1.0f};
const Color kRockRim{0.55f, 0.50f, 0.62f, 1.0f};
const Color kCrystal{0.45f, 0.85f, 0.95f, 1.0f};
const Color kCrystalDeep{0.30f, 0.35f, 0.90f, 1.0f};
const Color kGlow{0.60f, 1.0f, 0.55f, 1.0f};
/// The players' colours of the two-player HUD.
const Color kPlayer1{33 / 255.0f, 66 / 255.0f, 1.0f, 1.0f};
const Color kPlayer2{1.0f, 33 / 255.0f, 36 / 255.0f, 1.0f};

/// Cave rock, opaque: a pale rim on top (the walking surface), then layered
/// dark stone with cracks and a few crystal flecks. Tiles side by side.
Image CaveRock(unsigned w, unsigned h, unsigned rimRows)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float py) {
        if (y < rimRows) {
            const float t = static_cast<float>(y) / static_cast<float>(rimRows);
            image.Set(x, y, Mix(kRockRim, kRock, t * (0.6f + 0.4f * Noise(x / 4, 0, 3))));
            return;
        }
        const float band = 0.5f + 0.5f * std::sin(py * 0.21f + 1.7f * std::sin(static_cast<float>(x) * 0.049f));
        Color rock = Mix(kRock, kRockDark, 0.35f + 0.4f * band);
        const float n = Noise(x / 3, y / 3, 5);
        if (n > 0.965f) {
            rock = Mix(rock, kCrystal, 0.8f);
        } else if (n < 0.06f) {
            rock = Mix(rock, kRockDark, 0.7f);
        }
        image.Set(x, y, rock);
    });
    return image;
}

/// The cave's far wall: dark purple rock darkening upward, columns of
/// stalagmites, and glowing crystal clusters.
Image CaveBackdrop(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color top{0.07f, 0.05f, 0.11f, 1.0f};
    const Color low{0.22f, 0.17f, 0.28f, 1.0f};
    const Color column{0.15f, 0.12f, 0.20f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        image.Set(x, y, Mix(top, low, py / fh));
        const float u = px / fw * 6.2831853f;
        const float floor = fh * (0.78f - 0.05f * std::sin(u * 3.0f) - 0.03f * std::sin(u * 8.0f + 1.0f));
        // Stalagmites: narrow cones rising from the floor line.
        for (unsigned i = 0; i < 9; ++i) {
            const float cx = fw * (0.05f + 0.11f * static_cast<float>(i)) + 10.0f * Noise(i, 1, 17);
            const float height = fh * (0.18f + 0.2f * Noise(i, 2, 17));
            const float half = 10.0f + 8.0f * Noise(i, 3, 17);
            const float t = (floor - py) / height;
            if (t >= 0.0f && t <= 1.0f && std::fabs(px - cx) < half * (1.0f - t)) {
                Over(image, x, y, column, 1.0f);
            }
        }
        if (py > floor) {
            Over(image, x, y, column, std::clamp(py - floor, 0.0f, 1.0f));
        }
        // Crystal clusters with a soft glow.
        for (unsigned i = 0; i < 7; ++i) {
            const float cx = fw * (0.08f + 0.14f * static_cast<float>(i)) + 14.0f * Noise(i, 4, 19);
            const float cy = fh * (0.25f + 0.45f * Noise(i, 5, 19));
            const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
            Over(image, x, y, Color{kCrystal.r, kCrystal.g, kCrystal.b, 0.35f},
                 std::clamp(1.0f - d / 26.0f, 0.0f, 1.0f));
            for (int k = -1; k <= 1; ++k) {
                const float tipX = cx + 7.0f * static_cast<float>(k);
                const float tipY = cy - 12.0f + 4.0f * std::fabs(static_cast<float>(k));
                Over(image, x, y, Mix(kCrystalDeep, kCrystal, 0.6f),
                     imagetool::Segment(px, py, cx + 2.0f * static_cast<float>(k), cy + 4.0f, tipX, tipY, 4.0f));
            }
        }
    });
    return image;
}

/// Stalactites hanging from a rock band along the top edge; transparent below.
Image Stalactites(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        if (py < fh * 0.22f) {
            image.Set(x, y, Mix(kRockDark, kRock, Noise(x / 4, y / 4, 23) * 0.5f));
            return;
        }
        const unsigned spikes = w / 24;
        for (unsigned i = 0; i < spikes; ++i) {
            const float cx = (static_cast<float>(i) + 0.5f) * static_cast<float>(w) / static_cast<float>(spikes) +
                             6.0f * (Noise(i, 1, 29) - 0.5f);
            const float length = fh * (0.45f + 0.55f * Noise(i, 2, 29));
            const float t = (py - fh * 0.2f) / length;
            const float half = 9.0f * (1.0f - t);
            if (t >= 0.0f && t <= 1.0f && std::fabs(px - cx) < half) {
                const float shade = std::fabs(px - cx) / std::max(half, 0.5f);
                Over(image, x, y, Mix(kRock, kRockDark, shade), 1.0f);
            }
        }
    });
    return image;
}

/// Glowing mushrooms on stalks, the patch that slows a rolling zubble.
Image Mushrooms(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fh = static_cast<float>(h);
    const Color stalk{0.80f, 0.78f, 0.70f, 1.0f};
    for (unsigned i = 0; i < w / 14; ++i) {
        const float cx = static_cast<float>(i * 14) + 7.0f + 4.0f * (Noise(i, 1, 37) - 0.5f);
        const float height = fh * (0.45f + 0.45f * Noise(i, 2, 37));
        const float cap = 5.0f + 3.0f * Noise(i, 3, 37);
        const Color capColor = Mix(kGlow, kCrystal, Noise(i, 4, 37));
        Each(image, [&](unsigned x, unsigned y, float px, float py) {
            Over(image, x, y, stalk, imagetool::Segment(px, py, cx, fh, cx, fh - height, 2.5f));
            const float dx = (px - cx) / cap;
            const float dy = (py - (fh - height)) / (cap * 0.6f);
            if (dy <= 0.2f && dx * dx + dy * dy <= 1.0f) {
                Over(image, x, y, capColor, 1.0f);
            }
        });
    }
    return image;
}

/// A cut crystal standing on its point: the caves' gem.
Image Crystal(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float u = std::fabs(px - fw * 0.5f) / (fw * 0.42f);
        const float v = py / fh;
        // A hexagon long in y: widest between 0.3 and 0.6 of the height.
        const float width = v < 0.3f ? v / 0.3f : v < 0.6f ? 1.0f : (1.0f - v) / 0.4f;
        if (u <= width && v >= 0.04f && v <= 0.98f) {
            const Color face = px < fw * 0.5f ? kCrystal : kCrystalDeep;
            image.Set(x, y, Mix(face, Color{1.0f, 1.0f, 1.0f, 1.0f}, v < 0.3f ? 0.3f * (1.0f - v / 0.3f) : 0.0f));
        }
    });
    return image;
}

/// A rock arch over a glowing doorway: the exit of the caves' arena.
Image CaveArch(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const float cx = fw * 0.5f;
    const float cy = fh * 0.55f;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
        if (d < fw * 0.30f || (py > cy && std::fabs(px - cx) < fw * 0.30f)) {
            Over(image, x, y, Color{kGlow.r, kGlow.g, kGlow.b, 0.55f}, 1.0f);
        }
        const bool ring = d >= fw * 0.30f && d < fw * 0.46f && py <= cy;
        const bool legs = py > cy && std::fabs(px - cx) >= fw * 0.30f && std::fabs(px - cx) < fw * 0.46f;
        if (ring || legs) {
            image.Set(x, y, Mix(kRockRim, kRockDark, Noise(x / 5, y / 5, 41) * 0.8f));
        }
    });
    return image;
}

/// A round start pad in a player's colour with a white ring and a notch
/// pointing where the player's zubble faces.
Image StartPad(unsigned w, unsigned h, const Color& color, bool facesLeft)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float dx = (px - fw * 0.5f) / (fw * 0.48f);
        const float dy = (py - fh * 0.5f) / (fh * 0.45f);
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r <= 1.0f) {
            image.Set(x, y, r > 0.8f ? Color{1.0f, 1.0f, 1.0f, 1.0f} : Mix(color, Color{0, 0, 0, 1.0f}, r * 0.3f));
        }
        const float tip = facesLeft ? fw * 0.18f : fw * 0.82f;
        const float base = facesLeft ? fw * 0.42f : fw * 0.58f;
        Over(image, x, y, Color{1.0f, 1.0f, 1.0f, 1.0f},
             std::max(imagetool::Segment(px, py, base, fh * 0.3f, tip, fh * 0.5f, 4.0f),
                      imagetool::Segment(px, py, base, fh * 0.7f, tip, fh * 0.5f, 4.0f)));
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
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_MP_IMAGES);
    const Output outputs[] = {
        {"MPStartPad1", [] { return StartPad(64, 32, kPlayer1, false); }},
        {"MPStartPad2", [] { return StartPad(64, 32, kPlayer2, true); }},
        {"MPCaveRock", [] { return CaveRock(128, 128, 14); }},
        {"MPCaveBackdrop", [] { return CaveBackdrop(512, 256); }},
        {"MPCaveStalactites", [] { return Stalactites(256, 64); }},
        {"MPCaveMushrooms", [] { return Mushrooms(128, 48); }},
        {"MPCaveCrystal", [] { return Crystal(48, 64); }},
        {"MPCaveArch", [] { return CaveArch(128, 128); }},
    };
    for (const Output& output : outputs) {
        if (!imagetool::WriteImage(folder + output.mName + ".png", output.mDraw())) {
            return 1;
        }
    }
    std::printf("two-player level images written to %s\n", folder.c_str());
    return 0;
}
