// Writes the pieces of the cave levels (world 2) into Data/Images/Caves/ (or
// the folder given as the first argument): the rock floor and its ledges, the
// dark cave wall, the backdrop of stalactites, the underground water, the
// crystal spikes that hurt, the moss that holds a zubble, the bomb and the
// loose rocks a blast throws about, the boulder that chases the zubble, the
// laser's emitter, the cannon and the wheel it sits on, the bat that dives at
// a zubble, the lever that posts a switch code, the lantern checkpoint, the
// mine cart track of the exit rail and the timbered mine mouth at its end.
// Each is drawn from a few shapes and a fixed noise, so the same files come
// out of every run. The cannon wheel goes to the shared level folder
// (Data/Images/Level/CannonWheel.png), where the gun looks for it.

#include "image_tool.h"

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
    const float alpha = c.a * a;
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

const Color kRock{0.45f, 0.40f, 0.46f, 1.0f};
const Color kRockDark{0.24f, 0.21f, 0.27f, 1.0f};
const Color kRockLight{0.66f, 0.60f, 0.62f, 1.0f};
const Color kCrust{0.58f, 0.50f, 0.38f, 1.0f};
const Color kTimber{0.52f, 0.34f, 0.18f, 1.0f};
const Color kTimberDark{0.32f, 0.20f, 0.10f, 1.0f};
const Color kIron{0.30f, 0.32f, 0.36f, 1.0f};
const Color kIronLight{0.62f, 0.65f, 0.70f, 1.0f};
const Color kGold{0.98f, 0.80f, 0.20f, 1.0f};
const Color kCrystal{0.55f, 0.85f, 1.0f, 1.0f};
const Color kRed{0.90f, 0.20f, 0.16f, 1.0f};

/// Rock with a sandy crust on its top edge (the top of the body), veins and
/// specks; `tint` shades it. Tiles side by side.
Image Floor(unsigned w, unsigned h, unsigned crustRows, const Color& tint)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float) {
        const float edge = static_cast<float>(crustRows) * (0.7f + 0.3f * Noise(x / 8, 0, 3));
        if (static_cast<float>(y) < edge) {
            image.Set(x, y, Mix(kCrust, kRockLight, Noise(x / 2, y / 2, 5) * 0.4f));
            return;
        }
        const float depth = static_cast<float>(y) / static_cast<float>(h);
        Color rock = Mix(Mix(kRock, tint, 0.35f), kRockDark, depth * 0.7f);
        const float n = Noise(x / 4, y / 4, 11);
        if (n > 0.92f) {
            rock = Mix(rock, kRockLight, 0.6f);
        } else if (n < 0.07f) {
            rock = Mix(rock, kRockDark, 0.7f);
        }
        const float vein = std::fabs(std::sin((static_cast<float>(x) + static_cast<float>(y) * 0.6f) * 0.09f));
        if (vein < 0.04f) {
            rock = Mix(rock, kRockDark, 0.5f);
        }
        image.Set(x, y, rock);
    });
    return image;
}

/// Dark rough rock: the cave's walls.
Image Wall(unsigned w, unsigned h)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float) {
        const float n = Noise(x / 6, y / 6, 21) * 0.5f + Noise(x, y, 23) * 0.15f;
        image.Set(x, y, Mix(kRockDark, kRock, n));
    });
    return image;
}

/// A deep purple cave: darkness fading up, stalactites hanging from the top,
/// stalagmites rising at the bottom and a few glowing crystals.
Image Backdrop(unsigned w, unsigned h)
{
    Image image(w, h);
    const Color deep{0.08f, 0.06f, 0.12f, 1.0f};
    const Color low{0.22f, 0.18f, 0.28f, 1.0f};
    const Color stone{0.16f, 0.13f, 0.20f, 1.0f};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        image.Set(x, y, Mix(deep, low, py / fh));
        const unsigned column = x / 16;
        const float hang = fh * (0.10f + 0.30f * Noise(column, 1, 41));
        const float offset = std::fabs(px - (static_cast<float>(column) * 16.0f + 8.0f));
        if (py < hang * (1.0f - offset / 8.0f)) {
            Over(image, x, y, stone, 1.0f);
        }
        const float rise = fh * (0.08f + 0.22f * Noise(column, 2, 43));
        if (fh - py < rise * (1.0f - offset / 8.0f)) {
            Over(image, x, y, stone, 1.0f);
        }
        for (unsigned i = 0; i < 9; ++i) {
            const float cx = fw * Noise(i, 3, 47);
            const float cy = fh * (0.3f + 0.4f * Noise(i, 4, 47));
            Over(image, x, y, Color{0.45f, 0.75f, 0.95f, 0.5f}, imagetool::Disc(px, py, cx, cy, 2.5f));
        }
    });
    return image;
}

/// A tall stalagmite with a lighter ridge: scenery.
Image Stalagmite(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float half = fw * 0.45f * (py / fh);
        const float d = std::fabs(px - fw * 0.5f);
        if (d < half) {
            Over(image, x, y, Mix(kRock, kRockLight, d < half * 0.3f ? 0.5f : 0.1f), std::clamp(half - d, 0.0f, 1.0f));
        }
    });
    return image;
}

/// Blue water, paler at its rippled top, with a few bubbles.
Image Water(unsigned w, unsigned h)
{
    Image image(w, h);
    const Color top{0.45f, 0.75f, 0.95f, 0.85f};
    const Color deep{0.08f, 0.25f, 0.55f, 0.85f};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float wave = 3.0f + 2.0f * std::sin(px / fw * 6.2831853f * 3.0f);
        if (py < wave) {
            return;
        }
        image.Set(x, y, Mix(top, deep, py / fh));
        if (py < wave + 2.0f) {
            image.Set(x, y, Color{0.85f, 0.95f, 1.0f, 0.9f});
        }
        for (unsigned i = 0; i < 6; ++i) {
            Over(image, x, y, Color{0.9f, 0.97f, 1.0f, 0.6f},
                 imagetool::Disc(px, py, fw * Noise(i, 1, 51), fh * (0.3f + 0.6f * Noise(i, 2, 51)), 1.8f));
        }
    });
    return image;
}

/// A row of sharp blue crystals on a dark base: the spikes that hurt.
Image Spikes(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fh = static_cast<float>(h);
    const unsigned count = w / 16;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        for (unsigned i = 0; i < count; ++i) {
            const float cx = static_cast<float>(i) * 16.0f + 8.0f;
            const float height = fh * (0.65f + 0.35f * Noise(i, 1, 61));
            const float t = (fh - py) / height;
            if (t < 0.0f || t > 1.0f) {
                continue;
            }
            const float half = 7.0f * (1.0f - t);
            const float d = std::fabs(px - cx);
            if (d < half) {
                const Color c = Mix(kCrystal, Color{0.95f, 0.98f, 1.0f, 1.0f}, px < cx ? 0.5f : 0.0f);
                Over(image, x, y, c, std::clamp(half - d, 0.0f, 1.0f));
            }
        }
        if (fh - py < fh * 0.12f) {
            Over(image, x, y, kRockDark, 1.0f);
        }
    });
    return image;
}

/// Wet green moss in clumps: the patch that holds a zubble.
Image Moss(unsigned w, unsigned h)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float n = Noise(x / 5, y / 5, 71);
        const Color c = Mix(Color{0.18f, 0.45f, 0.16f, 0.95f}, Color{0.50f, 0.80f, 0.30f, 0.95f}, n);
        const float clump = 0.6f + 0.4f * std::sin(px * 0.3f) * std::sin(py * 0.35f);
        Over(image, x, y, c, clump > 0.35f ? 1.0f : 0.75f);
        if (Noise(x, y, 73) > 0.97f) {
            Over(image, x, y, Color{0.85f, 0.95f, 0.85f, 0.8f}, 1.0f);
        }
    });
    return image;
}

/// A round black bomb with a shine, a metal cap and a burning fuse.
Image Bomb(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, Color{0.10f, 0.10f, 0.12f, 1.0f}, imagetool::Disc(px, py, fw * 0.5f, fh * 0.58f, fw * 0.38f));
        Over(image, x, y, Color{0.55f, 0.55f, 0.62f, 0.8f},
             imagetool::Disc(px, py, fw * 0.38f, fh * 0.46f, fw * 0.08f));
        Over(image, x, y, kIronLight,
             imagetool::RoundRect(px, py, fw * 0.40f, fh * 0.14f, fw * 0.60f, fh * 0.24f, 2.0f));
        Over(image, x, y, kTimber, imagetool::Segment(px, py, fw * 0.5f, fh * 0.15f, fw * 0.68f, fh * 0.05f, 3.0f));
        Over(image, x, y, Color{1.0f, 0.6f, 0.1f, 1.0f}, imagetool::Disc(px, py, fw * 0.70f, fh * 0.05f, fw * 0.06f));
    });
    return image;
}

/// A lumpy grey rock: loose debris, and the boulder that chases the zubble
/// when `cracks` is set (darker, with cracks and a red glare).
Image Rock(unsigned w, unsigned h, bool cracks)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float dx = px - fw * 0.5f;
        const float dy = py - fh * 0.5f;
        const float angle = std::atan2(dy, dx);
        const float r = fw * (0.43f + 0.04f * std::sin(angle * 5.0f) + 0.02f * std::sin(angle * 9.0f));
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d > r + 0.5f) {
            return;
        }
        const float shade = std::clamp(0.5f - (dx + dy) / fw, 0.0f, 1.0f);
        Color c = Mix(cracks ? kRockDark : kRock, kRockLight, shade * 0.6f);
        c = Mix(c, kRockDark, Noise(x / 3, y / 3, 81) * 0.3f);
        if (cracks) {
            const float crack = std::fabs(std::sin(angle * 3.0f + d * 0.15f));
            if (crack < 0.06f && d > r * 0.3f) {
                c = Color{0.08f, 0.06f, 0.08f, 1.0f};
            }
        }
        Over(image, x, y, c, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
        if (cracks) {
            Over(image, x, y, kRed, imagetool::Disc(px, py, fw * 0.38f, fh * 0.42f, fw * 0.05f));
            Over(image, x, y, kRed, imagetool::Disc(px, py, fw * 0.60f, fh * 0.42f, fw * 0.05f));
        }
    });
    return image;
}

/// A riveted iron box with a red lens on its right side: a laser's emitter.
Image Emitter(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kIron, imagetool::RoundRect(px, py, 1.0f, 1.0f, fw - 1.0f, fh - 1.0f, 4.0f));
        Over(image, x, y, kIronLight, imagetool::RoundRect(px, py, 4.0f, 4.0f, fw - 4.0f, fh * 0.3f, 2.0f) * 0.5f);
        for (const float cx : {fw * 0.2f, fw * 0.5f}) {
            for (const float cy : {fh * 0.25f, fh * 0.75f}) {
                Over(image, x, y, kIronLight, imagetool::Disc(px, py, cx, cy, 2.0f));
            }
        }
        Over(image, x, y, kRed, imagetool::Disc(px, py, fw * 0.78f, fh * 0.5f, fh * 0.2f));
        Over(image, x, y, Color{1.0f, 0.8f, 0.8f, 1.0f}, imagetool::Disc(px, py, fw * 0.75f, fh * 0.45f, fh * 0.06f));
    });
    return image;
}

/// An iron barrel with bands and a dark mouth on the right: the cannon.
Image Cannon(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float barrel = imagetool::RoundRect(px, py, 2.0f, fh * 0.18f, fw - 2.0f, fh * 0.82f, fh * 0.3f);
        const float shine = 1.0f - std::fabs(py - fh * 0.38f) / (fh * 0.5f);
        Over(image, x, y, Mix(kIron, kIronLight, std::clamp(shine, 0.0f, 1.0f) * 0.6f), barrel);
        for (const float bx : {fw * 0.25f, fw * 0.6f, fw * 0.88f}) {
            Over(image, x, y, kGold, imagetool::RoundRect(px, py, bx - 2.0f, fh * 0.16f, bx + 2.0f, fh * 0.84f, 1.0f));
        }
        Over(image, x, y, Color{0.05f, 0.05f, 0.06f, 1.0f},
             imagetool::RoundRect(px, py, fw - 5.0f, fh * 0.32f, fw - 1.0f, fh * 0.68f, 1.0f));
    });
    return image;
}

/// A wooden cart wheel with spokes and an iron rim: what a cannon sits on.
Image Wheel(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float c = fw * 0.5f;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float outer = imagetool::Disc(px, py, c, c, fw * 0.46f);
        const float inner = imagetool::Disc(px, py, c, c, fw * 0.36f);
        Over(image, x, y, kIron, outer * (1.0f - inner));
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 3.0f;
            Over(image, x, y, kTimber,
                 imagetool::Segment(px, py, c, c, c + std::cos(a) * fw * 0.38f, c + std::sin(a) * fw * 0.38f, 4.0f));
        }
        Over(image, x, y, kTimberDark, imagetool::Disc(px, py, c, c, fw * 0.1f));
    });
    return image;
}

/// A black iron ball with a shine: a cannon's shot.
Image Shot(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, Color{0.12f, 0.12f, 0.15f, 1.0f}, imagetool::Disc(px, py, fw * 0.5f, fh * 0.5f, fw * 0.44f));
        Over(image, x, y, Color{1.0f, 0.55f, 0.15f, 1.0f}, imagetool::Disc(px, py, fw * 0.5f, fh * 0.5f, fw * 0.2f));
        Over(image, x, y, Color{0.8f, 0.8f, 0.9f, 0.8f}, imagetool::Disc(px, py, fw * 0.35f, fh * 0.33f, fw * 0.08f));
    });
    return image;
}

/// A purple bat with spread wings, big ears and yellow eyes: the diver.
Image Bat(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color body{0.35f, 0.18f, 0.42f, 1.0f};
    const Color wing{0.25f, 0.12f, 0.32f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float u = std::fabs(px - fw * 0.5f) / (fw * 0.5f);
        const float topEdge = fh * (0.25f + 0.15f * u);
        const float scallop = fh * (0.62f - 0.12f * std::fabs(std::sin(u * 3.14159265f * 2.0f)));
        if (u < 1.0f && py > topEdge && py < scallop) {
            Over(image, x, y, wing, 1.0f);
        }
        Over(image, x, y, body, imagetool::Disc(px, py, fw * 0.5f, fh * 0.5f, fw * 0.16f));
        Over(image, x, y, body, imagetool::Segment(px, py, fw * 0.42f, fh * 0.38f, fw * 0.38f, fh * 0.2f, 5.0f));
        Over(image, x, y, body, imagetool::Segment(px, py, fw * 0.58f, fh * 0.38f, fw * 0.62f, fh * 0.2f, 5.0f));
        Over(image, x, y, kGold, imagetool::Disc(px, py, fw * 0.45f, fh * 0.46f, fw * 0.04f));
        Over(image, x, y, kGold, imagetool::Disc(px, py, fw * 0.55f, fh * 0.46f, fw * 0.04f));
    });
    return image;
}

/// An iron lever with a red knob on a rock block: the switch.
Image Lever(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kIronLight, imagetool::Segment(px, py, fw * 0.5f, fh * 0.7f, fw * 0.78f, fh * 0.15f, 4.0f));
        Over(image, x, y, kRed, imagetool::Disc(px, py, fw * 0.78f, fh * 0.15f, fw * 0.1f));
        const float block = imagetool::RoundRect(px, py, fw * 0.1f, fh * 0.62f, fw * 0.9f, fh, 3.0f);
        Over(image, x, y, Mix(kRock, kRockDark, Noise(x / 4, y / 4, 91) * 0.5f), block);
    });
    return image;
}

/// A miner's lantern glowing on a post: the checkpoint.
Image Lantern(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kTimber, imagetool::RoundRect(px, py, fw * 0.42f, fh * 0.3f, fw * 0.58f, fh, 2.0f));
        Over(image, x, y, Color{1.0f, 0.85f, 0.4f, 0.35f}, imagetool::Disc(px, py, fw * 0.5f, fh * 0.2f, fw * 0.45f));
        Over(image, x, y, kIron, imagetool::RoundRect(px, py, fw * 0.25f, fh * 0.08f, fw * 0.75f, fh * 0.32f, 3.0f));
        Over(image, x, y, Color{1.0f, 0.9f, 0.5f, 1.0f},
             imagetool::RoundRect(px, py, fw * 0.32f, fh * 0.12f, fw * 0.68f, fh * 0.28f, 2.0f));
        Over(image, x, y, kIron, imagetool::Segment(px, py, fw * 0.3f, fh * 0.08f, fw * 0.5f, fh * 0.02f, 2.0f));
        Over(image, x, y, kIron, imagetool::Segment(px, py, fw * 0.7f, fh * 0.08f, fw * 0.5f, fh * 0.02f, 2.0f));
    });
    return image;
}

/// Two iron rails on timber sleepers with golden arrows pointing right: the
/// exit rail's track (the rail runs along the image's width).
Image Track(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        if (x % 24 < 8) {
            Over(image, x, y, kTimberDark, py > fh * 0.15f && py < fh * 0.85f ? 1.0f : 0.0f);
        }
        if (std::fabs(py - fh * 0.3f) < 2.0f || std::fabs(py - fh * 0.7f) < 2.0f) {
            Over(image, x, y, kIronLight, 1.0f);
        }
        const float cell = std::fmod(px, 48.0f);
        const float arrow = std::fabs(py - fh * 0.5f) - (cell - 30.0f);
        if (cell > 20.0f && cell < 40.0f && arrow < 0.0f && arrow > -4.0f) {
            Over(image, x, y, kGold, 1.0f);
        }
    });
    return image;
}

/// A mine mouth framed by two timber posts and a beam with a lamp: where the
/// level ends.
Image MineMouth(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, Color{0.02f, 0.02f, 0.03f, 0.85f},
             imagetool::RoundRect(px, py, fw * 0.15f, fh * 0.15f, fw * 0.85f, fh, 10.0f));
        Over(image, x, y, kTimber, imagetool::RoundRect(px, py, fw * 0.08f, fh * 0.12f, fw * 0.2f, fh, 2.0f));
        Over(image, x, y, kTimber, imagetool::RoundRect(px, py, fw * 0.8f, fh * 0.12f, fw * 0.92f, fh, 2.0f));
        Over(image, x, y, kTimberDark,
             imagetool::RoundRect(px, py, fw * 0.02f, fh * 0.05f, fw * 0.98f, fh * 0.17f, 2.0f));
        Over(image, x, y, kGold, imagetool::Disc(px, py, fw * 0.5f, fh * 0.25f, fw * 0.06f));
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
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_CAVES_IMAGES);
    const Output outputs[] = {
        {"CaveGround",
         [] {
             return Floor(128, 128, 10, Color{0.50f, 0.42f, 0.36f, 1.0f});
         }},
        {"CaveLedge",
         [] {
             return Floor(128, 128, 10, Color{0.36f, 0.34f, 0.48f, 1.0f});
         }},
        {"CaveWall", [] { return Wall(64, 64); }},
        {"CaveBackdrop", [] { return Backdrop(512, 256); }},
        {"CaveStalagmite", [] { return Stalagmite(64, 128); }},
        {"CaveWater", [] { return Water(128, 64); }},
        {"CaveSpikes", [] { return Spikes(128, 32); }},
        {"CaveMoss", [] { return Moss(64, 64); }},
        {"CaveBomb", [] { return Bomb(64, 64); }},
        {"CaveRock", [] { return Rock(64, 64, false); }},
        {"CaveBoulder", [] { return Rock(128, 128, true); }},
        {"CaveEmitter", [] { return Emitter(64, 32); }},
        {"CaveCannon", [] { return Cannon(128, 64); }},
        {"CaveShot", [] { return Shot(32, 32); }},
        {"CaveBat", [] { return Bat(128, 64); }},
        {"CaveLever", [] { return Lever(64, 64); }},
        {"CaveLantern", [] { return Lantern(64, 128); }},
        {"CaveTrack", [] { return Track(256, 32); }},
        {"CaveMineMouth", [] { return MineMouth(128, 128); }},
        {"../Level/CannonWheel", [] { return Wheel(64, 64); }},
    };
    for (const Output& output : outputs) {
        if (!imagetool::WriteImage(folder + output.mName + ".png", output.mDraw())) {
            return 1;
        }
    }
    std::printf("cave images written to %s\n", folder.c_str());
    return 0;
}
