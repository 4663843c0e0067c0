// Writes the pieces of the sky's speed and later levels into Data/Images/SkyRun/
// (or the folder given as the first argument): the thunderhead that rolls after
// the zubble (a dark storm cloud with a lightning bolt in its belly), the far
// clouds that drift by behind the islands, the weather-vane lever whose touch
// wakes the storm or lifts a gate, the gate (a pillar of bound storm cloud
// on an iron frame) and the porcelain vase that shatters at a touch. Each is drawn from a few shapes and a fixed noise,
// so the same files come out of every run.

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

/// Coverage of a puffy cloud: a few discs around the centre, `s` the size.
float Puffs(float px, float py, float cx, float cy, float s)
{
    return std::max({imagetool::Disc(px, py, cx, cy, s * 0.42f),
                     imagetool::Disc(px, py, cx - s * 0.28f, cy + s * 0.10f, s * 0.30f),
                     imagetool::Disc(px, py, cx + s * 0.27f, cy + s * 0.08f, s * 0.32f),
                     imagetool::Disc(px, py, cx - s * 0.08f, cy - s * 0.22f, s * 0.30f),
                     imagetool::Disc(px, py, cx + s * 0.16f, cy - s * 0.18f, s * 0.26f)});
}

/// The storm that chases the zubble: a round slate-grey thunderhead, darker
/// below, with a yellow bolt across it and two angry white eyes.
Image Thunderhead(unsigned size)
{
    Image image(size, size);
    const float s = static_cast<float>(size);
    const Color top{0.52f, 0.54f, 0.64f, 1.0f};
    const Color belly{0.18f, 0.18f, 0.26f, 1.0f};
    const Color bolt{1.0f, 0.88f, 0.20f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float cover = Puffs(px, py, s * 0.5f, s * 0.52f, s * 0.98f);
        if (cover <= 0.0f) {
            return;
        }
        Color c = Mix(top, belly, std::clamp(py / s, 0.0f, 1.0f));
        c = Mix(c, Color{0.75f, 0.76f, 0.84f, 1.0f}, 0.25f * Noise(x / 5, y / 5, 41));
        Over(image, x, y, c, cover);
        const float zig = std::max({imagetool::Segment(px, py, s * 0.58f, s * 0.30f, s * 0.42f, s * 0.56f, s * 0.07f),
                                    imagetool::Segment(px, py, s * 0.42f, s * 0.56f, s * 0.58f, s * 0.58f, s * 0.07f),
                                    imagetool::Segment(px, py, s * 0.58f, s * 0.58f, s * 0.44f, s * 0.86f, s * 0.06f)});
        Over(image, x, y, bolt, zig * cover);
        const float eyes = std::max(imagetool::Disc(px, py, s * 0.34f, s * 0.40f, s * 0.06f),
                                    imagetool::Disc(px, py, s * 0.70f, s * 0.40f, s * 0.06f));
        Over(image, x, y, Color{1.0f, 1.0f, 1.0f, 1.0f}, eyes);
        const float brows = std::max(imagetool::Segment(px, py, s * 0.26f, s * 0.30f, s * 0.41f, s * 0.35f, s * 0.03f),
                                     imagetool::Segment(px, py, s * 0.78f, s * 0.30f, s * 0.63f, s * 0.35f, s * 0.03f));
        Over(image, x, y, belly, brows);
    });
    return image;
}

/// A pale far cloud, half see-through, drawn behind the islands.
Image FarCloud(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float cover = std::max(Puffs(px, py, fw * 0.36f, fh * 0.58f, fh * 0.95f),
                                     Puffs(px, py, fw * 0.64f, fh * 0.62f, fh * 0.85f));
        const Color c = Mix(Color{1.0f, 1.0f, 1.0f, 0.8f}, Color{0.82f, 0.88f, 0.98f, 0.8f}, py / fh);
        Over(image, x, y, c, cover);
    });
    return image;
}

/// A weather vane on a short post: a brass arrow over a stone foot.
Image Lever(unsigned size)
{
    Image image(size, size);
    const float s = static_cast<float>(size);
    const Color brass{0.95f, 0.72f, 0.22f, 1.0f};
    const Color brassDark{0.60f, 0.40f, 0.10f, 1.0f};
    const Color stone{0.58f, 0.56f, 0.64f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, stone, imagetool::RoundRect(px, py, s * 0.30f, s * 0.80f, s * 0.70f, s * 0.98f, s * 0.05f));
        Over(image, x, y, brassDark, imagetool::Segment(px, py, s * 0.5f, s * 0.82f, s * 0.5f, s * 0.30f, s * 0.07f));
        const float arrow =
            std::max({imagetool::Segment(px, py, s * 0.14f, s * 0.30f, s * 0.80f, s * 0.30f, s * 0.06f),
                      imagetool::Segment(px, py, s * 0.80f, s * 0.30f, s * 0.66f, s * 0.18f, s * 0.06f),
                      imagetool::Segment(px, py, s * 0.80f, s * 0.30f, s * 0.66f, s * 0.42f, s * 0.06f),
                      imagetool::Segment(px, py, s * 0.14f, s * 0.30f, s * 0.08f, s * 0.20f, s * 0.05f),
                      imagetool::Segment(px, py, s * 0.14f, s * 0.30f, s * 0.08f, s * 0.40f, s * 0.05f)});
        Over(image, x, y, brass, arrow);
        Over(image, x, y, brassDark, imagetool::Disc(px, py, s * 0.5f, s * 0.30f, s * 0.06f));
    });
    return image;
}

/// A gate pillar: an iron frame round a column of dark, swirling storm cloud
/// with sparks in it.
Image Gate(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color iron{0.30f, 0.31f, 0.38f, 1.0f};
    const Color ironLight{0.55f, 0.57f, 0.66f, 1.0f};
    const Color storm{0.28f, 0.30f, 0.44f, 1.0f};
    const Color stormLight{0.58f, 0.62f, 0.80f, 1.0f};
    const Color spark{1.0f, 0.90f, 0.30f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float swirl = 0.5f + 0.5f * std::sin(py / fh * 18.0f + std::sin(px / fw * 6.0f) * 2.0f);
        Color c = Mix(storm, stormLight, swirl * 0.6f + 0.2f * Noise(x / 3, y / 3, 53));
        image.Set(x, y, c);
        const float frame = std::max({px < fw * 0.18f ? 1.0f : 0.0f, px > fw * 0.82f ? 1.0f : 0.0f,
                                      std::fmod(py, fh / 6.0f) < fh * 0.025f ? 1.0f : 0.0f});
        Over(image, x, y, Mix(iron, ironLight, 0.3f * Noise(x, y / 4, 59)), frame);
        if (Noise(x / 3, y / 3, 61) > 0.985f && frame <= 0.0f) {
            Over(image, x, y, spark, 1.0f);
        }
    });
    return image;
}

/// A blue-and-white porcelain vase: a round belly, a narrow neck, a lip, a
/// band of blue waves round its middle.
Image Vase(unsigned size)
{
    Image image(size, size);
    const float s = static_cast<float>(size);
    const Color glaze{0.96f, 0.97f, 1.0f, 1.0f};
    const Color shade{0.74f, 0.80f, 0.92f, 1.0f};
    const Color blue{0.16f, 0.32f, 0.78f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float cover =
            std::max({imagetool::Disc(px, py, s * 0.5f, s * 0.62f, s * 0.34f),
                      imagetool::RoundRect(px, py, s * 0.38f, s * 0.12f, s * 0.62f, s * 0.40f, s * 0.04f),
                      imagetool::RoundRect(px, py, s * 0.30f, s * 0.06f, s * 0.70f, s * 0.16f, s * 0.04f)});
        if (cover <= 0.0f) {
            return;
        }
        const float light = std::clamp((px - s * 0.30f) / (s * 0.5f), 0.0f, 1.0f);
        Over(image, x, y, Mix(glaze, shade, light * light), cover);
        const float wave = s * (0.60f + 0.04f * std::sin(px / s * 25.0f));
        if (std::fabs(py - wave) < s * 0.05f || std::fabs(py - s * 0.11f) < s * 0.02f) {
            Over(image, x, y, blue, cover);
        }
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
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_SKY_RUN_IMAGES);
    const Output outputs[] = {
        {"SkyRunThunderhead", [] { return Thunderhead(128); }},
        {"SkyRunFarCloud", [] { return FarCloud(128, 64); }},
        {"SkyRunLever", [] { return Lever(64); }},
        {"SkyRunGate", [] { return Gate(32, 192); }},
        {"SkyRunVase", [] { return Vase(64); }},
    };
    for (const Output& output : outputs) {
        if (!imagetool::WriteImage(folder + output.mName + ".png", output.mDraw())) {
            return 1;
        }
    }
    std::printf("sky run images written to %s\n", folder.c_str());
    return 0;
}
