// Writes the pieces of the desert levels (world 3) into Data/Images/Desert/ (or
// the folder given as the first argument): the sand over sandstone ground, the
// sandstone wall, the backdrop of dunes under an evening sky, cacti, the
// checkpoint banner, the stone wheel and the brass gear that turns with it, the
// welded slab, the sliding lift, the lever, the teleporter ring, the lamp, its
// glow and the shade of an overhang, the crate and the urn that break, the rope
// and its post, the trunk a zubble hides in (walls, lid, lock, closed and open
// looks) and the electric pad; for the boss level, the trapdoor of palm
// boards over Cleopatra's pit and the boss plate (a golden eye on a sandstone
// tablet) that only a boss presses. The skeleton arm of a hand and the mound it
// grows out of go one folder up (Data/Images/, or the second argument), where
// the hand's code looks for them. Each is drawn from a few shapes and a fixed
// noise, so the same files come out of every run.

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

constexpr float kPi = 3.14159265f;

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

/// A ring between radii r0 and r1 around (cx, cy).
float Ring(float x, float y, float cx, float cy, float r0, float r1)
{
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return std::clamp(std::min(r1 - d, d - r0) + 0.5f, 0.0f, 1.0f);
}

const Color kSand{0.93f, 0.78f, 0.48f, 1.0f};
const Color kSandLight{0.99f, 0.89f, 0.62f, 1.0f};
const Color kSandstone{0.80f, 0.56f, 0.32f, 1.0f};
const Color kSandstoneDark{0.55f, 0.35f, 0.18f, 1.0f};
const Color kBrass{0.86f, 0.66f, 0.24f, 1.0f};
const Color kBrassDark{0.52f, 0.36f, 0.10f, 1.0f};
const Color kIron{0.38f, 0.36f, 0.36f, 1.0f};
const Color kIronDark{0.20f, 0.19f, 0.20f, 1.0f};
const Color kWood{0.60f, 0.38f, 0.18f, 1.0f};
const Color kWoodDark{0.36f, 0.21f, 0.09f, 1.0f};
const Color kCactus{0.30f, 0.56f, 0.28f, 1.0f};
const Color kCactusDark{0.17f, 0.36f, 0.17f, 1.0f};
const Color kBone{0.95f, 0.92f, 0.82f, 1.0f};
const Color kBoneDark{0.62f, 0.56f, 0.44f, 1.0f};
const Color kMagic{0.35f, 0.75f, 1.0f, 1.0f};
const Color kMagicDeep{0.45f, 0.20f, 0.85f, 1.0f};
const Color kRed{0.80f, 0.20f, 0.16f, 1.0f};

/// Rippled sand over layered sandstone, opaque to its top edge. Tiles side by side.
Image Ground(unsigned w, unsigned h, unsigned sandRows)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    Each(image, [&](unsigned x, unsigned y, float px, float) {
        const float ripple = 3.0f * std::sin(px / fw * 2.0f * kPi * 4.0f);
        if (static_cast<float>(y) < static_cast<float>(sandRows) + ripple) {
            const float t = static_cast<float>(y) / static_cast<float>(sandRows);
            Color sand = Mix(kSandLight, kSand, t);
            if (Noise(x, y, 3) > 0.9f) {
                sand = Mix(sand, kSandstone, 0.3f);
            }
            image.Set(x, y, sand);
            return;
        }
        // Strata: bands of sandstone that wave gently.
        const float band = std::sin((static_cast<float>(y) + 4.0f * std::sin(px / fw * 2.0f * kPi)) * 0.35f);
        Color stone = Mix(kSandstone, kSandstoneDark, 0.25f + 0.25f * band);
        if (Noise(x / 3, y / 3, 17) > 0.94f) {
            stone = Mix(stone, kSandstoneDark, 0.7f);
        }
        image.Set(x, y, stone);
    });
    return image;
}

/// Sandstone blocks in a running bond with dark joints.
Image Wall(unsigned w, unsigned h)
{
    Image image(w, h);
    const unsigned brickH = h / 4;
    const unsigned brickW = w / 2;
    Each(image, [&](unsigned x, unsigned y, float, float) {
        const unsigned row = y / brickH;
        const unsigned shifted = x + (row % 2) * (brickW / 2);
        if ((y % brickH) < 2 || (shifted % brickW) < 2) {
            image.Set(x, y, kSandstoneDark);
            return;
        }
        const float n = Noise(shifted / brickW, row, 5) * 0.3f + Noise(x, y, 9) * 0.1f;
        image.Set(x, y, Mix(kSandstone, kSandstoneDark, n));
    });
    return image;
}

/// An evening sky over two rows of dunes, with a low sun.
Image Backdrop(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float t = py / fh;
        image.Set(x, y, Mix(Color{0.98f, 0.62f, 0.36f, 1.0f}, Color{0.99f, 0.88f, 0.62f, 1.0f}, t));
        Over(image, x, y, Color{1.0f, 0.97f, 0.80f, 1.0f}, imagetool::Disc(px, py, fw * 0.72f, fh * 0.42f, fh * 0.1f));
        const float far = fh * (0.62f + 0.06f * std::sin(px / fw * 2.0f * kPi * 3.0f + 1.0f));
        if (py > far) {
            Over(image, x, y, Color{0.90f, 0.62f, 0.38f, 1.0f}, 1.0f);
        }
        const float near = fh * (0.74f + 0.08f * std::sin(px / fw * 2.0f * kPi * 2.0f));
        if (py > near) {
            Over(image, x, y, Mix(Color{0.95f, 0.72f, 0.42f, 1.0f}, kSandstone, (py - near) / fh * 2.0f), 1.0f);
        }
    });
    return image;
}

/// A cactus with two arms, on a transparent ground.
Image Cactus(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float body = imagetool::Segment(px, py, fw * 0.5f, fh * 0.95f, fw * 0.5f, fh * 0.15f, fw * 0.3f);
        const float left =
            std::max(imagetool::Segment(px, py, fw * 0.5f, fh * 0.6f, fw * 0.18f, fh * 0.6f, fw * 0.16f),
                     imagetool::Segment(px, py, fw * 0.18f, fh * 0.6f, fw * 0.18f, fh * 0.35f, fw * 0.16f));
        const float right =
            std::max(imagetool::Segment(px, py, fw * 0.5f, fh * 0.45f, fw * 0.82f, fh * 0.45f, fw * 0.16f),
                     imagetool::Segment(px, py, fw * 0.82f, fh * 0.45f, fw * 0.82f, fh * 0.25f, fw * 0.16f));
        const float a = std::max(body, std::max(left, right));
        const bool rib = (x % 6) < 2;
        Over(image, x, y, rib ? kCactusDark : kCactus, a);
    });
    return image;
}

/// A pole with a red banner: where the level is saved.
Image Checkpoint(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kWoodDark, imagetool::Segment(px, py, fw * 0.2f, fh, fw * 0.2f, fh * 0.04f, 5.0f));
        const float wave = 3.0f * std::sin(py * 0.2f);
        if (px > fw * 0.22f && px < fw * 0.92f + wave && py > fh * 0.08f && py < fh * 0.4f - (px - fw * 0.2f) * 0.2f) {
            Over(image, x, y, Mix(kRed, kBrass, (py < fh * 0.14f) ? 0.6f : 0.0f), 1.0f);
        }
        Over(image, x, y, kBrass, imagetool::Disc(px, py, fw * 0.2f, fh * 0.04f, 4.0f));
    });
    return image;
}

/// A round stone wheel with four spokes and a brass hub: it turns as the zubble rides it.
Image Wheel(unsigned size)
{
    Image image(size, size);
    const float c = static_cast<float>(size) * 0.5f;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, Mix(kSandstone, kSandstoneDark, Noise(x / 4, y / 4, 23) * 0.4f),
             Ring(px, py, c, c, c * 0.72f, c - 1.0f));
        for (int i = 0; i < 4; ++i) {
            const float a = static_cast<float>(i) * kPi * 0.25f;
            Over(image, x, y, kSandstoneDark,
                 imagetool::Segment(px, py, c - std::cos(a) * c * 0.75f, c - std::sin(a) * c * 0.75f,
                                    c + std::cos(a) * c * 0.75f, c + std::sin(a) * c * 0.75f, c * 0.12f));
        }
        Over(image, x, y, kBrass, imagetool::Disc(px, py, c, c, c * 0.18f));
        Over(image, x, y, kRed, imagetool::Disc(px, py, c, c * 0.3f, c * 0.08f));
    });
    return image;
}

/// A brass cog with twelve teeth and a dark axle hole.
Image Gear(unsigned size)
{
    Image image(size, size);
    const float c = static_cast<float>(size) * 0.5f;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float dx = px - c;
        const float dy = py - c;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float angle = std::atan2(dy, dx);
        const float tooth = std::cos(angle * 12.0f) > 0.2f ? c * 0.98f : c * 0.8f;
        const float a = std::clamp(tooth - d + 0.5f, 0.0f, 1.0f);
        Over(image, x, y, Mix(kBrass, kBrassDark, d / c * 0.5f), a);
        Over(image, x, y, kBrassDark, Ring(px, py, c, c, c * 0.5f, c * 0.58f));
        Over(image, x, y, kIronDark, imagetool::Disc(px, py, c, c, c * 0.16f));
    });
    return image;
}

/// A sandstone slab held by iron weld plates at its ends.
Image Slab(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        image.Set(x, y, Mix(kSandstone, kSandstoneDark, 0.15f + Noise(x / 3, y / 3, 29) * 0.3f));
        const bool plate = px < fh || px > fw - fh;
        if (plate) {
            image.Set(x, y, Mix(kIron, kIronDark, py / fh * 0.6f));
            const float cx = px < fh ? fh * 0.5f : fw - fh * 0.5f;
            Over(image, x, y, Color{1.0f, 0.6f, 0.2f, 1.0f}, imagetool::Disc(px, py, cx, fh * 0.5f, fh * 0.18f));
        }
        if (y < 2 || y >= h - 2) {
            image.Set(x, y, kSandstoneDark);
        }
    });
    return image;
}

/// A wooden lift deck between two iron rails with a brass stripe.
Image Lift(unsigned w, unsigned h)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float) {
        Color wood = Mix(kWood, kWoodDark, Noise(x / 16, 0, 31) * 0.4f);
        if (x % (w / 6) < 2) {
            wood = kWoodDark;
        }
        if (y < h / 5 || y >= h - h / 5) {
            wood = Mix(kIron, kIronDark, 0.3f);
        }
        if (y >= h / 2 - 1 && y <= h / 2 + 1) {
            wood = kBrass;
        }
        image.Set(x, y, wood);
    });
    return image;
}

/// A brass lever on a sandstone block, leaning left.
Image Lever(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kIronDark, imagetool::Segment(px, py, fw * 0.5f, fh * 0.7f, fw * 0.25f, fh * 0.15f, 4.0f));
        Over(image, x, y, kRed, imagetool::Disc(px, py, fw * 0.25f, fh * 0.15f, fw * 0.1f));
        const float block = imagetool::RoundRect(px, py, fw * 0.1f, fh * 0.62f, fw * 0.9f, fh, 3.0f);
        Over(image, x, y, Mix(kSandstone, kSandstoneDark, Noise(x / 4, y / 4, 71) * 0.5f), block);
    });
    return image;
}

/// A glowing ring with a swirl inside: touch it to be carried to its partner.
Image Teleporter(unsigned size)
{
    Image image(size, size);
    const float c = static_cast<float>(size) * 0.5f;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float dx = px - c;
        const float dy = py - c;
        const float d = std::sqrt(dx * dx + dy * dy) / c;
        if (d < 0.95f) {
            const float swirl = 0.5f + 0.5f * std::sin(std::atan2(dy, dx) * 3.0f + d * 9.0f);
            Over(image, x, y, Mix(kMagicDeep, kMagic, swirl), 0.55f * (1.0f - d) + 0.2f);
        }
        Over(image, x, y, kMagic, Ring(px, py, c, c, c * 0.78f, c * 0.95f));
        Over(image, x, y, Color{1.0f, 1.0f, 1.0f, 1.0f}, Ring(px, py, c, c, c * 0.84f, c * 0.88f));
    });
    return image;
}

/// A soft round glow, bright in the middle and black at its rim: the lamp's
/// light.
Image Glow(unsigned size, const Color& color)
{
    Image image(size, size);
    const float c = static_cast<float>(size) * 0.5f;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float d = std::sqrt((px - c) * (px - c) + (py - c) * (py - c)) / c;
        const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        // Dark where it fades: the light is drawn screened over the scene.
        image.Set(x, y, color.r * a * a, color.g * a * a, color.b * a * a, a * a);
    });
    return image;
}

/// The shadow under an overhang: a dark, see-through patch whose edges fade.
Image Shade(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float edge = std::min(std::min(px, fw - px) / (fw * 0.12f), std::min(py, fh - py) / (fh * 0.12f));
        const float a = std::clamp(edge, 0.0f, 1.0f) * 0.5f;
        image.Set(x, y, 0.16f, 0.08f, 0.03f, a);
    });
    return image;
}

/// A hanging brass lamp with a flame: where the light comes from.
Image Lamp(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kIronDark, imagetool::Segment(px, py, fw * 0.5f, 0.0f, fw * 0.5f, fh * 0.35f, 2.0f));
        Over(image, x, y, kBrass, imagetool::RoundRect(px, py, fw * 0.25f, fh * 0.35f, fw * 0.75f, fh * 0.85f, 6.0f));
        Over(image, x, y, Color{1.0f, 0.85f, 0.3f, 1.0f},
             imagetool::RoundRect(px, py, fw * 0.35f, fh * 0.45f, fw * 0.65f, fh * 0.78f, 4.0f));
        Over(image, x, y, Color{1.0f, 0.5f, 0.1f, 1.0f}, imagetool::Disc(px, py, fw * 0.5f, fh * 0.66f, fw * 0.08f));
        Over(image, x, y, kBrassDark, imagetool::Segment(px, py, fw * 0.2f, fh * 0.88f, fw * 0.8f, fh * 0.88f, 4.0f));
    });
    return image;
}

/// A crate of sun-bleached planks with dark corner irons: it breaks when the
/// zubble hits it hard.
Image WoodBlock(unsigned size)
{
    Image image(size, size);
    const float f = static_cast<float>(size);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Color wood = Mix(Color{0.78f, 0.62f, 0.40f, 1.0f}, kWood, Noise(y / 16, 0, 37) * 0.5f);
        if (y % (size / 4) < 2) {
            wood = kWoodDark;
        }
        if (x < 5 || y < 5 || x >= size - 5 || y >= size - 5) {
            wood = Mix(kWood, kWoodDark, 0.5f);
        }
        image.Set(x, y, wood);
        Over(image, x, y, kWoodDark, imagetool::Segment(px, py, 5.0f, 5.0f, f - 5.0f, f - 5.0f, 4.0f));
        const bool corner = (x < 9 || x >= size - 9) && (y < 9 || y >= size - 9);
        if (corner) {
            image.Set(x, y, kIronDark);
        }
    });
    return image;
}

/// A painted clay urn: it shatters at a touch.
Image Urn(unsigned size)
{
    Image image(size, size);
    const float f = static_cast<float>(size);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float belly = imagetool::Disc(px, py, f * 0.5f, f * 0.6f, f * 0.36f);
        const float neck = imagetool::RoundRect(px, py, f * 0.34f, f * 0.08f, f * 0.66f, f * 0.4f, 3.0f);
        const float a = std::max(belly, neck);
        Color clay = Mix(Color{0.78f, 0.42f, 0.24f, 1.0f}, Color{0.52f, 0.26f, 0.14f, 1.0f}, px / f * 0.6f);
        if (std::abs(py - f * 0.55f) < 3.0f) {
            clay = Color{0.15f, 0.25f, 0.45f, 1.0f};
        }
        Over(image, x, y, clay, a);
    });
    return image;
}

/// Twisted rope: diagonal strands across its length (it tiles along x).
Image Rope(unsigned w, unsigned h)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float) {
        const bool strand = ((x + y) % 8) < 4;
        image.Set(x, y, strand ? Color{0.76f, 0.62f, 0.38f, 1.0f} : Color{0.55f, 0.42f, 0.22f, 1.0f});
    });
    return image;
}

/// An iron ring on a wooden beam: what a rope hangs from.
Image RopePost(unsigned size)
{
    Image image(size, size);
    const float f = static_cast<float>(size);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, Mix(kWood, kWoodDark, Noise(x / 4, 0, 43) * 0.5f),
             imagetool::RoundRect(px, py, 0.0f, 0.0f, f, f * 0.55f, 3.0f));
        Over(image, x, y, kIron, Ring(px, py, f * 0.5f, f * 0.72f, f * 0.12f, f * 0.22f));
    });
    return image;
}

/// Planks of the trunk: its walls and its lid.
Image Planks(unsigned w, unsigned h, bool across)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float) {
        const unsigned along = across ? y : x;
        const unsigned size = across ? h : w;
        Color wood = Mix(kWood, kWoodDark, 0.2f + Noise(along / (size / 3 + 1), 0, 47) * 0.4f);
        if (along % (size / 3 + 1) < 2) {
            wood = kWoodDark;
        }
        if ((across ? x : y) < 3 || (across ? x : y) >= (across ? w : h) - 3) {
            wood = kIronDark;
        }
        image.Set(x, y, wood);
    });
    return image;
}

/// The trunk, seen from the front: closed (its lid down, iron bands) or open
/// (the lid thrown back and the dark inside showing).
Image Trunk(unsigned w, unsigned h, bool open)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float box = imagetool::RoundRect(px, py, fw * 0.02f, fh * 0.3f, fw * 0.98f, fh, 4.0f);
        Color wood = Mix(kWood, kWoodDark, Noise(x / 12, 0, 53) * 0.4f);
        if (std::abs(px - fw * 0.2f) < 3.0f || std::abs(px - fw * 0.8f) < 3.0f) {
            wood = kIronDark;
        }
        if (open && py < fh * 0.55f && px > fw * 0.08f && px < fw * 0.92f) {
            wood = Color{0.12f, 0.07f, 0.04f, 1.0f};
        }
        Over(image, x, y, wood, box);
        if (open) {
            const float lid = imagetool::RoundRect(px, py, fw * 0.02f, 0.0f, fw * 0.98f, fh * 0.28f, 4.0f);
            Over(image, x, y, Mix(kWoodDark, kWood, py / fh * 2.0f), lid);
        } else {
            const float lid = imagetool::RoundRect(px, py, fw * 0.0f, fh * 0.14f, fw, fh * 0.36f, 6.0f);
            Over(image, x, y, Mix(kWood, kWoodDark, 0.4f), lid);
        }
    });
    return image;
}

/// A brass padlock: the trunk's lock that a hit breaks.
Image Lock(unsigned size)
{
    Image image(size, size);
    const float f = static_cast<float>(size);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kIron, Ring(px, py, f * 0.5f, f * 0.4f, f * 0.16f, f * 0.26f));
        Over(image, x, y, kBrass, imagetool::RoundRect(px, py, f * 0.18f, f * 0.42f, f * 0.82f, f * 0.95f, 4.0f));
        Over(image, x, y, kIronDark, imagetool::Disc(px, py, f * 0.5f, f * 0.65f, f * 0.07f));
    });
    return image;
}

/// A pad of copper coils that sparks: rolling over it makes the zubble electric.
Image ElectricPad(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kIronDark, imagetool::RoundRect(px, py, 0.0f, fh * 0.45f, fw, fh, 4.0f));
        for (int i = 0; i < 4; ++i) {
            const float cx = fw * (0.15f + 0.233f * static_cast<float>(i));
            Over(image, x, y, Color{0.85f, 0.50f, 0.25f, 1.0f}, Ring(px, py, cx, fh * 0.6f, fh * 0.14f, fh * 0.24f));
        }
        const float zig = std::abs(std::fmod(px / fw * 8.0f, 2.0f) - 1.0f);
        Over(image, x, y, kMagic, imagetool::Disc(px, py, px, fh * (0.1f + 0.25f * zig), 1.6f));
    });
    return image;
}

/// A skeleton forearm and hand rising out of the sand: bones with knuckles,
/// the fingers open to catch.
Image SkeletonArm(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // Two forearm bones from the bottom to the wrist.
        Over(image, x, y, kBoneDark, imagetool::Segment(px, py, fw * 0.42f, fh, fw * 0.44f, fh * 0.5f, fw * 0.1f));
        Over(image, x, y, kBone, imagetool::Segment(px, py, fw * 0.58f, fh, fw * 0.56f, fh * 0.5f, fw * 0.11f));
        // The palm and four fingers spread upward, the thumb to the side.
        Over(image, x, y, kBone, imagetool::Disc(px, py, fw * 0.5f, fh * 0.44f, fw * 0.14f));
        for (int i = 0; i < 4; ++i) {
            const float fx = fw * (0.32f + 0.12f * static_cast<float>(i));
            const float tip = fh * (0.08f + 0.05f * std::abs(1.5f - static_cast<float>(i)));
            Over(image, x, y, kBone, imagetool::Segment(px, py, fw * 0.5f, fh * 0.42f, fx, tip, fw * 0.07f));
            Over(image, x, y, kBoneDark,
                 imagetool::Disc(px, py, (fw * 0.5f + fx) * 0.5f, (fh * 0.42f + tip) * 0.5f, fw * 0.035f));
        }
        Over(image, x, y, kBone, imagetool::Segment(px, py, fw * 0.5f, fh * 0.45f, fw * 0.12f, fh * 0.3f, fw * 0.07f));
    });
    return image;
}

/// The mound of sand and rubble the skeleton arm breaks through.
Image SkeletonMound(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float dx = (px - fw * 0.5f) / (fw * 0.5f);
        const float top = fh * (0.45f + 0.5f * dx * dx);
        if (py > top) {
            Color sand = Mix(kSand, kSandstoneDark, (py - top) / fh * 1.5f);
            if (Noise(x / 3, y / 3, 59) > 0.85f) {
                sand = Mix(sand, kSandstoneDark, 0.6f);
            }
            Over(image, x, y, sand, std::clamp(py - top, 0.0f, 1.0f));
        }
    });
    return image;
}

struct Output {
    const char* mName;
    std::function<Image()> mDraw;
};

/// Palm boards bound by two iron bands: the trapdoor over the boss's pit.
Image Trapdoor(unsigned w, unsigned h)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float) {
        Color wood = Mix(kWood, kWoodDark, 0.1f + Noise(x / 2, y / 6, 83) * 0.35f);
        if (x % (w / 8) < 2 || y < 2 || y >= h - 2) {
            wood = kWoodDark;
        }
        const unsigned band = w / 5;
        if ((x >= band && x < band + 5) || (x >= w - band - 5 && x < w - band)) {
            wood = Mix(kIron, kIronDark, static_cast<float>(y) / static_cast<float>(h) * 0.6f);
        }
        image.Set(x, y, wood);
    });
    return image;
}

/// A low sandstone tablet with a golden eye on it: a plate only a boss presses.
Image BossPlate(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float tablet = imagetool::RoundRect(px, py, 1.0f, fh * 0.3f, fw - 1.0f, fh, 4.0f);
        Over(image, x, y, Mix(kSandstone, kSandstoneDark, Noise(x / 3, y / 3, 89) * 0.5f), tablet);
        const float ex = (px - fw * 0.5f) / (fw * 0.22f);
        const float ey = (py - fh * 0.64f) / (fh * 0.24f);
        const float eye = std::clamp((1.0f - (ex * ex + ey * ey)) * 6.0f, 0.0f, 1.0f);
        Over(image, x, y, kBrass, eye);
        Over(image, x, y, kIronDark, imagetool::Disc(px, py, fw * 0.5f, fh * 0.64f, fh * 0.14f));
    });
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_DESERT_IMAGES);
    const std::string bundle = argc > 2 ? imagetool::OutputFolder(argc - 1, argv + 1, "") : OZ_BUNDLE_IMAGES;
    const Output outputs[] = {
        {"DesertGround", [] { return Ground(128, 128, 22); }},
        {"DesertWall", [] { return Wall(64, 64); }},
        {"DesertBackdrop", [] { return Backdrop(512, 256); }},
        {"DesertCactus", [] { return Cactus(64, 128); }},
        {"DesertCheckpoint", [] { return Checkpoint(64, 128); }},
        {"DesertWheel", [] { return Wheel(128); }},
        {"DesertGear", [] { return Gear(128); }},
        {"DesertSlab", [] { return Slab(192, 32); }},
        {"DesertLift", [] { return Lift(128, 32); }},
        {"DesertLever", [] { return Lever(64, 64); }},
        {"DesertTeleporter", [] { return Teleporter(64); }},
        {"DesertLampGlow",
         [] {
             return Glow(128, Color{1.0f, 0.85f, 0.55f, 1.0f});
         }},
        {"DesertLamp", [] { return Lamp(32, 64); }},
        {"DesertShade", [] { return Shade(128, 96); }},
        {"DesertUrn", [] { return Urn(64); }},
        {"DesertWoodBlock", [] { return WoodBlock(64); }},
        {"DesertRope", [] { return Rope(64, 16); }},
        {"DesertRopePost", [] { return RopePost(32); }},
        {"DesertTrunkWall", [] { return Planks(16, 64, false); }},
        {"DesertTrunkLid", [] { return Planks(128, 16, true); }},
        {"DesertTrunkClosed", [] { return Trunk(128, 96, false); }},
        {"DesertTrunkOpen", [] { return Trunk(128, 96, true); }},
        {"DesertLock", [] { return Lock(32); }},
        {"DesertElectricPad", [] { return ElectricPad(128, 32); }},
        {"DesertTrapdoor", [] { return Trapdoor(160, 16); }},
        {"DesertBossPlate", [] { return BossPlate(64, 24); }},
    };
    for (const Output& output : outputs) {
        if (!imagetool::WriteImage(folder + output.mName + ".png", output.mDraw())) {
            return 1;
        }
    }
    if (!imagetool::WriteImage(bundle + "SkeletonArmEarth.png", SkeletonArm(64, 72)) ||
        !imagetool::WriteImage(bundle + "SkeletonArmEarthBack.png", SkeletonMound(80, 64))) {
        return 1;
    }
    std::printf("desert images written to %s and %s\n", folder.c_str(), bundle.c_str());
    return 0;
}
