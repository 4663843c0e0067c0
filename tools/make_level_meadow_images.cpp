// Writes the pieces of the meadow levels (world 1) into Data/Images/Meadow/ (or
// the folder given as the first argument): the grassy ground and its raised
// ledges, the tall grass that slows a roll, the stone wall, the backdrop of sky
// and hills, the checkpoint flag, the exit rail's track and its finish arch,
// the bushes of the scenery, the brain, gem and loot pickups, the crate that
// breaks, the thorns at the bottom of a pit, the lever and the gate it
// opens, the hedge that covers a hidden nook, the butterfly and its soft
// trail, the straw hat the first enemies wear, the clouds of the far sky,
// a firefly's glow, a petal and the rails and posts of a fence. Each is drawn from a few
// shapes and a fixed noise, so the same files come out of every run.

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

const Color kSoil{0.47f, 0.31f, 0.17f, 1.0f};
const Color kSoilDark{0.33f, 0.21f, 0.11f, 1.0f};
const Color kGrass{0.36f, 0.72f, 0.22f, 1.0f};
const Color kGrassLight{0.58f, 0.86f, 0.32f, 1.0f};
const Color kStone{0.58f, 0.58f, 0.62f, 1.0f};
const Color kStoneDark{0.36f, 0.36f, 0.42f, 1.0f};
const Color kWood{0.62f, 0.42f, 0.22f, 1.0f};
const Color kWoodDark{0.40f, 0.26f, 0.12f, 1.0f};
const Color kGold{0.98f, 0.80f, 0.20f, 1.0f};

/// Grass over soil, opaque to its top edge (the top of the body): `grassRows`
/// rows of grass with darker blades drawn into it, then soil with pebbles.
/// Tiles side by side (the blades and pebbles repeat with the width).
Image Ground(unsigned w, unsigned h, unsigned grassRows)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float) {
        if (y < grassRows) {
            // Blades: darker strokes rising from the soil line.
            const float blade = 6.0f + 10.0f * Noise(x, 0, 7);
            const bool stroke = (x % 3) == 0 && static_cast<float>(grassRows - y) < blade;
            const float t = static_cast<float>(y) / static_cast<float>(grassRows);
            image.Set(x, y, stroke ? Mix(kGrass, kSoilDark, 0.25f) : Mix(kGrassLight, kGrass, t));
            return;
        }
        // Soil with a darker band and pebbles.
        const float depth = static_cast<float>(y - grassRows) / static_cast<float>(h - grassRows);
        Color soil = Mix(kSoil, kSoilDark, depth * 0.8f);
        const float n = Noise(x / 3, y / 3, 11);
        if (n > 0.93f) {
            soil = Mix(soil, kStone, 0.7f);
        } else if (n < 0.08f) {
            soil = Mix(soil, kSoilDark, 0.6f);
        }
        image.Set(x, y, soil);
    });
    return image;
}

/// Tall grass: thin blades of several greens on a transparent ground, bent a
/// little, the patch that slows a rolling zubble.
Image TallGrass(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fh = static_cast<float>(h);
    for (unsigned i = 0; i < w / 3; ++i) {
        const float x0 = static_cast<float>(i * 3) + 3.0f * Noise(i, 1, 31);
        const float height = fh * (0.55f + 0.45f * Noise(i, 2, 31));
        const float lean = (Noise(i, 3, 31) - 0.5f) * 10.0f;
        const Color c = Mix(Color{0.20f, 0.52f, 0.16f, 1.0f}, Color{0.62f, 0.84f, 0.30f, 1.0f}, Noise(i, 4, 31));
        Each(image, [&](unsigned x, unsigned y, float px, float py) {
            const float a = imagetool::Segment(px, py, x0, fh, x0 + lean, fh - height, 2.0f);
            Over(image, x, y, c, a);
        });
    }
    return image;
}

/// Stone blocks in a running bond with dark mortar.
Image Wall(unsigned w, unsigned h)
{
    Image image(w, h);
    const unsigned brickH = h / 4;
    const unsigned brickW = w / 2;
    Each(image, [&](unsigned x, unsigned y, float, float) {
        const unsigned row = y / brickH;
        const unsigned shifted = x + (row % 2) * (brickW / 2);
        const bool mortar = (y % brickH) < 2 || (shifted % brickW) < 2;
        if (mortar) {
            image.Set(x, y, kStoneDark);
            return;
        }
        const float n = Noise(shifted / brickW, row, 5) * 0.25f + Noise(x, y, 9) * 0.08f;
        image.Set(x, y, Mix(kStone, kStoneDark, n));
    });
    return image;
}

/// Sky fading to pale at the horizon, two rows of rolling hills and clouds.
Image Backdrop(unsigned w, unsigned h)
{
    Image image(w, h);
    const Color skyTop{0.35f, 0.62f, 0.93f, 1.0f};
    const Color skyLow{0.78f, 0.90f, 0.98f, 1.0f};
    const Color farHill{0.55f, 0.75f, 0.55f, 1.0f};
    const Color nearHill{0.42f, 0.68f, 0.35f, 1.0f};
    const Color cloud{1.0f, 1.0f, 1.0f, 0.92f};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        image.Set(x, y, Mix(skyTop, skyLow, py / fh));
        const float u = px / fw * 6.2831853f;
        const float far = fh * (0.55f - 0.08f * std::sin(u * 2.0f + 1.0f) - 0.05f * std::sin(u * 5.0f));
        if (py > far) {
            Over(image, x, y, farHill, std::clamp(py - far, 0.0f, 1.0f));
        }
        const float near = fh * (0.72f - 0.07f * std::sin(u * 3.0f + 2.5f) - 0.03f * std::sin(u * 7.0f));
        if (py > near) {
            Over(image, x, y, nearHill, std::clamp(py - near, 0.0f, 1.0f));
        }
        const float clouds = std::max({imagetool::Disc(px, py, fw * 0.18f, fh * 0.20f, fh * 0.07f),
                                       imagetool::Disc(px, py, fw * 0.23f, fh * 0.17f, fh * 0.09f),
                                       imagetool::Disc(px, py, fw * 0.28f, fh * 0.21f, fh * 0.06f),
                                       imagetool::Disc(px, py, fw * 0.66f, fh * 0.12f, fh * 0.06f),
                                       imagetool::Disc(px, py, fw * 0.70f, fh * 0.10f, fh * 0.08f),
                                       imagetool::Disc(px, py, fw * 0.75f, fh * 0.13f, fh * 0.05f)});
        Over(image, x, y, cloud, clouds);
    });
    return image;
}

/// A wooden pole with a red pennant and a yellow star: the checkpoint.
Image CheckpointFlag(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color red{0.90f, 0.18f, 0.16f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float pole = imagetool::RoundRect(px, py, fw * 0.12f, fh * 0.04f, fw * 0.24f, fh, 2.0f);
        Over(image, x, y, kWood, pole);
        Over(image, x, y, kGold, imagetool::Disc(px, py, fw * 0.18f, fh * 0.05f, fw * 0.10f));
        // The pennant: a triangle from the pole to the right, waving.
        const float top = fh * 0.08f;
        const float bottom = fh * 0.42f;
        const float tip = fw * 0.95f;
        const float t = (px - fw * 0.24f) / (tip - fw * 0.24f);
        const float wave = std::sin(t * 3.14159f) * fh * 0.03f;
        const float mid = (top + bottom) * 0.5f + wave;
        const float half = (bottom - top) * 0.5f * (1.0f - t);
        if (t >= 0.0f && t <= 1.0f && std::fabs(py - mid) <= half) {
            Over(image, x, y, red, std::clamp(half - std::fabs(py - mid) + 0.5f, 0.0f, 1.0f));
        }
        Over(image, x, y, kGold, imagetool::Disc(px, py, fw * 0.45f, (top + bottom) * 0.5f, fw * 0.08f));
    });
    return image;
}

/// Two wooden rails on sleepers with golden arrows pointing right: the exit
/// rail's track (the rail runs along the image's width).
Image ExitTrack(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        if ((x % 32) < 8) {
            Over(image, x, y, kWoodDark, imagetool::RoundRect(px, py, 0.0f, fh * 0.15f, 1e6f, fh * 0.85f, 0.0f));
        }
        const bool rail = std::fabs(py - fh * 0.3f) < fh * 0.07f || std::fabs(py - fh * 0.7f) < fh * 0.07f;
        if (rail) {
            Over(image, x, y, kWood, 1.0f);
        }
        // Arrows (chevrons) every 64 pixels.
        const float cx = std::fmod(px, 64.0f);
        const float arrow = std::max(imagetool::Segment(cx, py, 24.0f, fh * 0.3f, 40.0f, fh * 0.5f, fh * 0.14f),
                                     imagetool::Segment(cx, py, 24.0f, fh * 0.7f, 40.0f, fh * 0.5f, fh * 0.14f));
        Over(image, x, y, kGold, arrow);
    });
    return image;
}

/// A wooden arch with a chequered banner: where the exit rail ends.
Image FinishArch(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kWood, imagetool::RoundRect(px, py, fw * 0.04f, fh * 0.2f, fw * 0.16f, fh, 3.0f));
        Over(image, x, y, kWood, imagetool::RoundRect(px, py, fw * 0.84f, fh * 0.2f, fw * 0.96f, fh, 3.0f));
        const float banner = imagetool::RoundRect(px, py, 0.0f, fh * 0.04f, fw, fh * 0.30f, 4.0f);
        if (banner > 0.0f) {
            const bool dark = ((x / 12) + (y / 12)) % 2 == 0;
            Over(image, x, y, dark ? Color{0.1f, 0.1f, 0.1f, 1.0f} : Color{1.0f, 1.0f, 1.0f, 1.0f}, banner);
        }
    });
    return image;
}

/// A round bush with a few flowers.
Image Bush(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color leaf{0.24f, 0.55f, 0.20f, 1.0f};
    const Color leafLight{0.38f, 0.70f, 0.28f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float body = std::max({imagetool::Disc(px, py, fw * 0.30f, fh * 0.62f, fh * 0.36f),
                                     imagetool::Disc(px, py, fw * 0.55f, fh * 0.50f, fh * 0.45f),
                                     imagetool::Disc(px, py, fw * 0.76f, fh * 0.66f, fh * 0.32f)});
        Over(image, x, y, Mix(leaf, leafLight, Noise(x / 4, y / 4, 21) * 0.6f), body);
        const float flowers = std::max({imagetool::Disc(px, py, fw * 0.35f, fh * 0.45f, 3.0f),
                                        imagetool::Disc(px, py, fw * 0.62f, fh * 0.30f, 3.0f),
                                        imagetool::Disc(px, py, fw * 0.78f, fh * 0.60f, 3.0f)});
        Over(image, x, y, Color{1.0f, 0.85f, 0.95f, 1.0f}, flowers * body);
    });
    return image;
}

/// A pink brain: two lobes with darker folds, the health pickup.
Image Brain(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color pink{0.95f, 0.60f, 0.70f, 1.0f};
    const Color fold{0.70f, 0.30f, 0.42f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float body = std::max(imagetool::Disc(px, py, fw * 0.36f, fh * 0.52f, fw * 0.30f),
                                    imagetool::Disc(px, py, fw * 0.64f, fh * 0.52f, fw * 0.30f));
        Over(image, x, y, pink, body);
        // The middle line and a few curled folds.
        float folds = imagetool::Segment(px, py, fw * 0.5f, fh * 0.25f, fw * 0.5f, fh * 0.8f, 2.5f);
        for (int i = 0; i < 3; ++i) {
            const float yy = fh * (0.35f + 0.15f * static_cast<float>(i));
            folds = std::max(folds, imagetool::Segment(px, py, fw * 0.18f, yy, fw * 0.38f, yy + fh * 0.06f, 2.0f));
            folds = std::max(folds, imagetool::Segment(px, py, fw * 0.62f, yy + fh * 0.06f, fw * 0.82f, yy, 2.0f));
        }
        Over(image, x, y, fold, folds * body);
    });
    return image;
}

/// A cut gem: a cyan diamond with lighter upper facets and a white glint.
Image Gem(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color deep{0.10f, 0.55f, 0.85f, 1.0f};
    const Color light{0.55f, 0.90f, 1.0f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float u = (px - fw * 0.5f) / (fw * 0.45f);
        const float crown = fh * 0.38f;
        float inside = 0.0f;
        if (py >= fh * 0.12f && py <= crown) {
            const float t = (py - fh * 0.12f) / (crown - fh * 0.12f);
            inside = std::fabs(u) <= 0.6f + 0.4f * t ? 1.0f : 0.0f;
        } else if (py > crown && py <= fh * 0.92f) {
            const float t = (py - crown) / (fh * 0.92f - crown);
            inside = std::fabs(u) <= 1.0f - t ? 1.0f : 0.0f;
        }
        if (inside <= 0.0f) {
            return;
        }
        const bool upper = py <= crown;
        const bool facet = (static_cast<int>((u + 1.0f) * 3.0f) % 2) == 0;
        Color c = upper ? light : deep;
        if (facet) {
            c = Mix(c, Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.2f);
        }
        Over(image, x, y, c, 1.0f);
        Over(image, x, y, Color{1.0f, 1.0f, 1.0f, 1.0f}, imagetool::Disc(px, py, fw * 0.36f, fh * 0.24f, fw * 0.06f));
    });
    return image;
}

/// A tied sack of gold with a coin at its mouth: loot.
Image Loot(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color sack{0.72f, 0.50f, 0.25f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, sack, imagetool::Disc(px, py, fw * 0.5f, fh * 0.62f, fw * 0.34f));
        Over(image, x, y, sack, imagetool::RoundRect(px, py, fw * 0.38f, fh * 0.16f, fw * 0.62f, fh * 0.34f, 3.0f));
        Over(image, x, y, kWoodDark,
             imagetool::RoundRect(px, py, fw * 0.34f, fh * 0.30f, fw * 0.66f, fh * 0.36f, 1.5f));
        Over(image, x, y, kGold, imagetool::Disc(px, py, fw * 0.5f, fh * 0.14f, fw * 0.12f));
        Over(image, x, y, kGold, imagetool::Disc(px, py, fw * 0.5f, fh * 0.64f, fw * 0.10f));
    });
    return image;
}

/// A wooden crate: planks in a frame with a diagonal brace and nail heads,
/// the block that breaks when the zubble hits it hard.
Image Crate(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const float border = fw * 0.12f;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const unsigned plank = y / (h / 4);
        Color wood = Mix(kWood, kWoodDark, Noise(plank, x / 16, 41) * 0.3f + Noise(x, y, 43) * 0.1f);
        if ((y % (h / 4)) < 2) {
            wood = kWoodDark;
        }
        image.Set(x, y, wood);
        const bool frame = px < border || px > fw - border || py < border || py > fh - border;
        const float brace = imagetool::Segment(px, py, border, fh - border, fw - border, border, border * 0.9f);
        if (frame) {
            image.Set(x, y, Mix(kWoodDark, kWood, 0.3f));
        } else {
            Over(image, x, y, Mix(kWoodDark, kWood, 0.35f), brace);
        }
        for (const float cx : {border * 0.5f, fw - border * 0.5f}) {
            for (const float cy : {border * 0.5f, fh - border * 0.5f}) {
                Over(image, x, y, kStone, imagetool::Disc(px, py, cx, cy, 2.5f));
            }
        }
    });
    return image;
}

/// A bed of thorns at the bottom of a pit: a tangle of dark brambles with
/// tall sharp spikes pointing up, pale at their tips, and a few red berries.
/// Its shape (spikes) tells it from the rounded bushes and the soft tall grass.
Image Thorns(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color bramble{0.22f, 0.16f, 0.20f, 1.0f};
    const Color spike{0.36f, 0.26f, 0.30f, 1.0f};
    const Color tipColour{0.92f, 0.88f, 0.80f, 1.0f};
    const Color berry{0.80f, 0.08f, 0.10f, 1.0f};
    const unsigned spikes = w / 10;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // The tangle along the bottom: two wavy bands of stems.
        for (int band = 0; band < 2; ++band) {
            const float cy = fh * (0.78f + 0.1f * static_cast<float>(band)) +
                             std::sin(px * (0.21f + 0.07f * static_cast<float>(band))) * fh * 0.06f;
            Over(image, x, y, bramble, std::clamp(fh * 0.09f - std::fabs(py - cy) + 0.5f, 0.0f, 1.0f));
        }
        // The spikes: narrow triangles standing on the tangle, of several heights.
        for (unsigned i = 0; i < spikes; ++i) {
            const float cx =
                (static_cast<float>(i) + 0.5f) * fw / static_cast<float>(spikes) + (Noise(i, 1, 61) - 0.5f) * 4.0f;
            const float base = fh * 0.82f;
            const float apex = fh * (0.04f + 0.35f * Noise(i, 2, 61));
            const float halfBase = 3.5f + 1.5f * Noise(i, 3, 61);
            if (py < apex || py > base) {
                continue;
            }
            const float t = (py - apex) / (base - apex);
            const float half = halfBase * t;
            const float a = std::clamp(half - std::fabs(px - cx) + 0.5f, 0.0f, 1.0f);
            Over(image, x, y, Mix(tipColour, spike, std::min(1.0f, t * 2.5f)), a);
        }
        for (unsigned i = 0; i < spikes / 3; ++i) {
            const float bx = fw * Noise(i, 4, 61);
            Over(image, x, y, berry, imagetool::Disc(px, py, bx, fh * 0.76f, 2.2f));
        }
    });
    return image;
}

/// A wooden lever on a stone block, leaning left: the switch that opens a gate.
Image Switch(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kWoodDark, imagetool::Segment(px, py, fw * 0.5f, fh * 0.7f, fw * 0.25f, fh * 0.15f, 4.0f));
        Over(image, x, y, kGold, imagetool::Disc(px, py, fw * 0.25f, fh * 0.15f, fw * 0.1f));
        const float block = imagetool::RoundRect(px, py, fw * 0.1f, fh * 0.62f, fw * 0.9f, fh, 3.0f);
        Over(image, x, y, Mix(kStone, kStoneDark, Noise(x / 4, y / 4, 71) * 0.5f), block);
    });
    return image;
}

/// A gate of dark upright planks held by two iron bands: the door a switch opens.
Image Gate(unsigned w, unsigned h)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float) {
        Color wood = Mix(kWood, kWoodDark, 0.5f + Noise(x / 8, 0, 73) * 0.3f);
        if (x % (w / 4) < 2) {
            wood = kWoodDark;
        }
        const unsigned band = h / 5;
        if ((y > band && y < band + 6) || (y > h - band - 6 && y < h - band)) {
            wood = kStoneDark;
        }
        image.Set(x, y, wood);
    });
    return image;
}

/// A thick hedge of dark leaves, opaque all over: the cover of a hidden nook,
/// faded away when the zubble comes in.
Image Hedge(unsigned w, unsigned h)
{
    Image image(w, h);
    const Color leaf{0.16f, 0.40f, 0.15f, 1.0f};
    const Color leafLight{0.30f, 0.58f, 0.22f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float, float) {
        Color c = Mix(leaf, leafLight, Noise(x / 5, y / 5, 81) * 0.8f);
        if (Noise(x / 2, y / 2, 82) > 0.93f) {
            c = Color{0.55f, 0.80f, 0.35f, 1.0f};
        }
        image.Set(x, y, c);
    });
    return image;
}

/// A yellow butterfly seen from above: two pairs of round wings on a dark body.
Image Butterfly(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color wing{0.98f, 0.84f, 0.22f, 1.0f};
    const Color spot{0.90f, 0.45f, 0.10f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        for (float side : {-1.0f, 1.0f}) {
            const float cx = fw * 0.5f + side * fw * 0.24f;
            Over(image, x, y, wing, imagetool::Disc(px, py, cx, fh * 0.35f, fw * 0.22f));
            Over(image, x, y, wing, imagetool::Disc(px, py, fw * 0.5f + side * fw * 0.17f, fh * 0.72f, fw * 0.15f));
            Over(image, x, y, spot, imagetool::Disc(px, py, cx + side * fw * 0.05f, fh * 0.32f, fw * 0.07f));
        }
        Over(image, x, y, kSoilDark, imagetool::Segment(px, py, fw * 0.5f, fh * 0.15f, fw * 0.5f, fh * 0.9f, 3.0f));
    });
    return image;
}

/// A soft ribbon: white, fading to nothing toward both long edges (a trail).
Image Trail(unsigned w, unsigned h)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float py) {
        const float v = std::fabs(py / static_cast<float>(h) * 2.0f - 1.0f);
        image.Set(x, y, Color{1.0f, 0.98f, 0.85f, (1.0f - v * v)});
    });
    return image;
}

/// A straw hat with a red band, the first enemies' clothing.
Image StrawHat(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color straw{0.93f, 0.80f, 0.45f, 1.0f};
    const Color strawDark{0.74f, 0.58f, 0.28f, 1.0f};
    const Color band{0.80f, 0.16f, 0.14f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const Color weave = Mix(straw, strawDark, ((x + y) / 3) % 2 == 0 ? 0.0f : 0.35f);
        Over(image, x, y, weave,
             imagetool::RoundRect(px, py, fw * 0.02f, fh * 0.66f, fw * 0.98f, fh * 0.9f, fh * 0.1f));
        Over(image, x, y, weave,
             imagetool::RoundRect(px, py, fw * 0.25f, fh * 0.12f, fw * 0.75f, fh * 0.72f, fh * 0.16f));
        Over(image, x, y, band, imagetool::RoundRect(px, py, fw * 0.25f, fh * 0.5f, fw * 0.75f, fh * 0.64f, 1.0f));
    });
    return image;
}

/// A white cloud of three puffs with a grey-blue belly: the far layer of sky.
Image Cloud(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color white{1.0f, 1.0f, 1.0f, 0.95f};
    const Color belly{0.80f, 0.86f, 0.94f, 0.95f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float body =
            std::max({imagetool::Disc(px, py, fw * 0.28f, fh * 0.62f, fh * 0.30f),
                      imagetool::Disc(px, py, fw * 0.50f, fh * 0.45f, fh * 0.40f),
                      imagetool::Disc(px, py, fw * 0.72f, fh * 0.60f, fh * 0.30f),
                      imagetool::RoundRect(px, py, fw * 0.2f, fh * 0.55f, fw * 0.8f, fh * 0.9f, fh * 0.15f)});
        Over(image, x, y, Mix(white, belly, std::clamp((py / fh - 0.5f) * 2.0f, 0.0f, 1.0f)), body);
    });
    return image;
}

/// A firefly's glow: a warm yellow point in a soft halo.
Image Firefly(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float dx = (px - fw * 0.5f) / (fw * 0.5f);
        const float dy = (py - fh * 0.5f) / (fh * 0.5f);
        const float halo = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        Over(image, x, y, Color{1.0f, 0.92f, 0.40f, 1.0f}, halo * halo);
        Over(image, x, y, Color{1.0f, 1.0f, 0.85f, 1.0f}, imagetool::Disc(px, py, fw * 0.5f, fh * 0.5f, fw * 0.12f));
    });
    return image;
}

/// Two wooden rails of a fence, tiling side by side: the middle of the fence.
Image FenceRails(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float, float py) {
        for (float cy : {fh * 0.3f, fh * 0.65f}) {
            const float a = std::clamp(fh * 0.08f - std::fabs(py - cy) + 0.5f, 0.0f, 1.0f);
            Over(image, x, y, Mix(kWood, kWoodDark, Noise(x / 6, 0, 93) * 0.4f + (py > cy ? 0.3f : 0.0f)), a);
        }
    });
    return image;
}

/// A fence post with a pointed top: the ends of the fence.
Image FencePost(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float top = fh * 0.05f + std::fabs(px - fw * 0.5f) * 0.6f;
        if (py < top || px < fw * 0.15f || px > fw * 0.85f) {
            return;
        }
        Over(image, x, y, Mix(kWood, kWoodDark, px / fw * 0.6f), 1.0f);
    });
    return image;
}

/// A pink petal: a soft ellipse with a lighter middle, blown off the bushes.
Image Petal(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float dx = (px - fw * 0.5f) / (fw * 0.45f);
        const float dy = (py - fh * 0.5f) / (fh * 0.3f);
        const float body = std::clamp((1.0f - (dx * dx + dy * dy)) * 4.0f, 0.0f, 1.0f);
        Over(image, x, y, Mix(Color{1.0f, 0.72f, 0.85f, 1.0f}, Color{1.0f, 0.92f, 0.96f, 1.0f}, 1.0f - std::fabs(dy)),
             body);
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
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_MEADOW_IMAGES);
    const Output outputs[] = {
        {"MeadowGround", [] { return Ground(128, 128, 20); }},
        {"MeadowLedge", [] { return Ground(128, 128, 20); }},
        {"MeadowTallGrass", [] { return TallGrass(128, 48); }},
        {"MeadowWall", [] { return Wall(64, 64); }},
        {"MeadowBackdrop", [] { return Backdrop(512, 256); }},
        {"MeadowCheckpoint", [] { return CheckpointFlag(64, 128); }},
        {"MeadowExitTrack", [] { return ExitTrack(256, 32); }},
        {"MeadowFinishArch", [] { return FinishArch(128, 128); }},
        {"MeadowBush", [] { return Bush(128, 64); }},
        {"MeadowBrain", [] { return Brain(64, 64); }},
        {"MeadowGem", [] { return Gem(64, 64); }},
        {"MeadowLoot", [] { return Loot(64, 64); }},
        {"MeadowCrate", [] { return Crate(64, 64); }},
        {"MeadowThorns", [] { return Thorns(128, 48); }},
        {"MeadowSwitch", [] { return Switch(64, 64); }},
        {"MeadowGate", [] { return Gate(64, 192); }},
        {"MeadowHedge", [] { return Hedge(128, 96); }},
        {"MeadowButterfly", [] { return Butterfly(64, 64); }},
        {"MeadowTrail", [] { return Trail(32, 32); }},
        {"MeadowStrawHat", [] { return StrawHat(64, 32); }},
        {"MeadowCloud", [] { return Cloud(256, 128); }},
        {"MeadowFirefly", [] { return Firefly(32, 32); }},
        {"MeadowPetal", [] { return Petal(32, 32); }},
        {"MeadowFenceRails", [] { return FenceRails(64, 64); }},
        {"MeadowFencePost", [] { return FencePost(16, 64); }},
    };
    for (const Output& output : outputs) {
        if (!imagetool::WriteImage(folder + output.mName + ".png", output.mDraw())) {
            return 1;
        }
    }
    std::printf("meadow images written to %s\n", folder.c_str());
    return 0;
}
