// Writes the hazards of the desert's gauntlet level (world 3) into
// Data/Images/Desert/ (or the folder given as the first argument): a strip of
// thorns on the sand, a powder keg and the sandstone rubble it throws about,
// the sun eye a golden beam shines from, a stone serpent head that spits balls
// of hot pitch, a scarab that dives at the zubble, the spiked stone wheel that
// chases it, a shallow oasis pool and a brazier with its flames. Each is drawn
// from a few shapes and a fixed noise, so the same files come out of every run.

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
    uint32_t h = x * 2654435761u + y * 2246822519u + seed * 3266489917u;
    h = (h ^ (h >> 15)) * 668265263u;
    h ^= h >> 13;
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

/// A filled triangle with a soft edge (either winding).
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy)
{
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    const float sign = area >= 0.0f ? 1.0f : -1.0f;
    const auto edge = [&](float px, float py, float qx, float qy) {
        const float ex = qx - px;
        const float ey = qy - py;
        return sign * (ex * (y - py) - ey * (x - px)) / std::sqrt(ex * ex + ey * ey);
    };
    const float d = std::min({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
    return std::clamp(d + 0.5f, 0.0f, 1.0f);
}

const Color kSand{0.93f, 0.78f, 0.48f, 1.0f};
const Color kSandstone{0.80f, 0.56f, 0.32f, 1.0f};
const Color kSandstoneDark{0.55f, 0.35f, 0.18f, 1.0f};
const Color kBrass{0.86f, 0.66f, 0.24f, 1.0f};
const Color kBrassDark{0.52f, 0.36f, 0.10f, 1.0f};
const Color kThorn{0.42f, 0.30f, 0.14f, 1.0f};
const Color kThornTip{0.86f, 0.84f, 0.70f, 1.0f};
const Color kPitch{0.16f, 0.10f, 0.06f, 1.0f};
const Color kEmber{1.0f, 0.45f, 0.08f, 1.0f};
const Color kFlame{1.0f, 0.78f, 0.22f, 1.0f};

/// A row of pale-tipped thorns on a low mound of sand (it tiles along x).
Image Thorns(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float mound = std::clamp(py - fh * 0.72f + 0.5f, 0.0f, 1.0f);
        Over(image, x, y, Mix(kSand, kSandstone, Noise(x / 2, y / 2, 3) * 0.5f), mound);
        const float step = fw / 6.0f;
        for (int i = 0; i < 6; ++i) {
            const float cx = step * (static_cast<float>(i) + 0.5f);
            const float top = fh * (i % 2 == 0 ? 0.04f : 0.22f);
            const float t = Triangle(px, py, cx - step * 0.32f, fh * 0.8f, cx + step * 0.32f, fh * 0.8f, cx, top);
            const float shade = (py - top) / (fh * 0.8f - top);
            Over(image, x, y, Mix(kThornTip, kThorn, std::clamp(shade * 1.6f, 0.0f, 1.0f)), t);
        }
    });
    return image;
}

/// A squat wooden keg bound in brass with a short lit fuse.
Image PowderKeg(unsigned size)
{
    Image image(size, size);
    const float f = static_cast<float>(size);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float bulge = 1.0f - std::pow((py - f * 0.58f) / (f * 0.38f), 2.0f) * 0.18f;
        const float half = f * 0.34f * bulge;
        const float body = imagetool::RoundRect(px, py, f * 0.5f - half, f * 0.22f, f * 0.5f + half, f * 0.96f, 4.0f);
        Color wood = Mix(Color{0.62f, 0.36f, 0.16f, 1.0f}, Color{0.36f, 0.18f, 0.07f, 1.0f},
                         std::abs(px - f * 0.45f) / (f * 0.4f));
        if (static_cast<unsigned>(px) % 10 == 0) {
            wood = Mix(wood, kPitch, 0.4f);
        }
        if (std::abs(py - f * 0.36f) < 2.5f || std::abs(py - f * 0.82f) < 2.5f) {
            wood = kBrass;
        }
        Over(image, x, y, wood, body);
        Over(image, x, y, kPitch, imagetool::Segment(px, py, f * 0.5f, f * 0.22f, f * 0.62f, f * 0.08f, 2.5f));
        Over(image, x, y, kFlame, imagetool::Disc(px, py, f * 0.64f, f * 0.07f, f * 0.06f));
    });
    return image;
}

/// A broken chunk of sandstone, round enough to roll.
Image Rubble(unsigned size)
{
    Image image(size, size);
    const float f = static_cast<float>(size);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float ang = std::atan2(py - f * 0.5f, px - f * 0.5f);
        const float r = f * (0.40f + 0.06f * std::sin(ang * 5.0f + 1.0f));
        const float a = imagetool::Disc(px, py, f * 0.5f, f * 0.5f, r);
        const float lit = std::clamp((f - px - py) / (f * 1.2f) + 0.3f, 0.0f, 1.0f);
        Over(image, x, y, Mix(Mix(kSandstoneDark, kSandstone, lit), kSand, Noise(x / 3, y / 3, 11) * 0.3f), a);
    });
    return image;
}

/// A golden sun disc with a dark pupil set in a sandstone block: where the
/// beam comes from.
Image SunEye(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, Mix(kSandstone, kSandstoneDark, Noise(x / 4, y / 4, 5) * 0.5f),
             imagetool::RoundRect(px, py, 1.0f, 1.0f, fw - 1.0f, fh - 1.0f, 3.0f));
        const float cx = fw * 0.5f;
        const float cy = fh * 0.5f;
        const float ang = std::atan2(py - cy, px - cx);
        const float rays = fh * (0.36f + 0.07f * std::cos(ang * 8.0f));
        Over(image, x, y, kBrassDark, imagetool::Disc(px, py, cx, cy, rays));
        Over(image, x, y, kBrass, imagetool::Disc(px, py, cx, cy, fh * 0.3f));
        Over(image, x, y, Color{1.0f, 0.55f, 0.1f, 1.0f}, imagetool::Disc(px, py, cx, cy, fh * 0.12f));
    });
    return image;
}

/// A stone serpent's head with an open mouth to the right: it spits pitch.
Image Spitter(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float head = imagetool::RoundRect(px, py, fw * 0.08f, fh * 0.12f, fw * 0.92f, fh * 0.88f, fh * 0.3f);
        const float mouth = Triangle(px, py, fw * 0.98f, fh * 0.32f, fw * 0.98f, fh * 0.68f, fw * 0.6f, fh * 0.5f);
        Color stone = Mix(Color{0.36f, 0.52f, 0.42f, 1.0f}, Color{0.20f, 0.32f, 0.26f, 1.0f},
                          Noise(x / 3, y / 3, 17) * 0.4f + py / fh * 0.4f);
        if (static_cast<unsigned>(px + py) % 12 < 2) {
            stone = Mix(stone, kBrass, 0.5f);
        }
        Over(image, x, y, stone, head * (1.0f - mouth));
        Over(image, x, y, kPitch, mouth * head);
        Over(image, x, y, Color{1.0f, 0.3f, 0.05f, 1.0f}, imagetool::Disc(px, py, fw * 0.55f, fh * 0.3f, fh * 0.09f));
    });
    return image;
}

/// A ball of hot pitch with a glowing core.
Image Spit(unsigned size)
{
    Image image(size, size);
    const float f = static_cast<float>(size);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kPitch, imagetool::Disc(px, py, f * 0.5f, f * 0.5f, f * 0.46f));
        Over(image, x, y, kEmber, imagetool::Disc(px, py, f * 0.44f, f * 0.44f, f * 0.22f) * 0.9f);
        Over(image, x, y, kFlame, imagetool::Disc(px, py, f * 0.4f, f * 0.4f, f * 0.1f));
    });
    return image;
}

/// A scarab seen from above with its wings spread: blue-green shell, brass legs.
Image Scarab(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float cx = fw * 0.5f;
        const float wingL = Triangle(px, py, cx - 2.0f, fh * 0.35f, fw * 0.04f, fh * 0.1f, fw * 0.12f, fh * 0.7f);
        const float wingR = Triangle(px, py, cx + 2.0f, fh * 0.35f, fw * 0.96f, fh * 0.1f, fw * 0.88f, fh * 0.7f);
        Over(image, x, y, Color{0.75f, 0.86f, 0.9f, 0.6f}, std::max(wingL, wingR));
        for (int i = -1; i <= 1; ++i) {
            const float ly = fh * (0.55f + 0.14f * static_cast<float>(i));
            Over(image, x, y, kBrassDark,
                 imagetool::Segment(px, py, cx - fw * 0.3f, ly + 3.0f, cx + fw * 0.3f, ly - 3.0f, 2.0f));
        }
        const float ex = (px - cx) / (fw * 0.2f);
        const float ey = (py - fh * 0.58f) / (fh * 0.36f);
        const float shell = std::clamp((1.0f - (ex * ex + ey * ey)) * 8.0f, 0.0f, 1.0f);
        Color c = Mix(Color{0.10f, 0.55f, 0.52f, 1.0f}, Color{0.05f, 0.22f, 0.32f, 1.0f}, std::abs(ex));
        if (std::abs(px - cx) < 1.0f) {
            c = kPitch;
        }
        Over(image, x, y, c, shell);
        Over(image, x, y, Color{0.08f, 0.2f, 0.24f, 1.0f}, imagetool::Disc(px, py, cx, fh * 0.2f, fh * 0.12f));
        Over(image, x, y, Color{1.0f, 0.2f, 0.1f, 1.0f}, imagetool::Disc(px, py, cx - fh * 0.06f, fh * 0.17f, 1.6f));
        Over(image, x, y, Color{1.0f, 0.2f, 0.1f, 1.0f}, imagetool::Disc(px, py, cx + fh * 0.06f, fh * 0.17f, 1.6f));
    });
    return image;
}

/// A round millstone of dark sandstone with bronze spikes round its rim.
Image RollingStone(unsigned size)
{
    Image image(size, size);
    const float f = static_cast<float>(size);
    const float c = f * 0.5f;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float ang = std::atan2(py - c, px - c);
        const float spike = std::pow(std::max(0.0f, std::cos(ang * 6.0f)), 6.0f);
        Over(image, x, y, kBrassDark, imagetool::Disc(px, py, c, c, f * (0.38f + 0.11f * spike)));
        const float lit = std::clamp((f - px - py) / (f * 1.4f) + 0.4f, 0.0f, 1.0f);
        Color stone = Mix(Color{0.40f, 0.26f, 0.14f, 1.0f}, kSandstone, lit);
        stone = Mix(stone, kSandstoneDark, Noise(x / 4, y / 4, 29) * 0.35f);
        Over(image, x, y, stone, imagetool::Disc(px, py, c, c, f * 0.38f));
        Over(image, x, y, kSandstoneDark,
             std::clamp(1.5f - std::abs(std::sqrt((px - c) * (px - c) + (py - c) * (py - c)) - f * 0.24f), 0.0f, 1.0f));
        Over(image, x, y, kBrass, imagetool::Disc(px, py, c, c, f * 0.08f));
    });
    return image;
}

/// Shallow green-blue oasis water with a light rim (it tiles along x).
Image Oasis(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float, float py) {
        const float wave = std::sin(static_cast<float>(x) * 0.2f) * 1.2f;
        Color c = Mix(Color{0.35f, 0.78f, 0.76f, 0.8f}, Color{0.10f, 0.42f, 0.50f, 0.85f}, py / fh);
        if (py < 3.0f + wave) {
            c = Color{0.86f, 0.97f, 0.92f, 0.9f};
        }
        image.Set(x, y, c);
    });
    return image;
}

/// A bronze fire bowl on three short legs, coals glowing in it.
Image Brazier(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        for (int i = 0; i < 3; ++i) {
            const float lx = fw * (0.25f + 0.25f * static_cast<float>(i));
            Over(image, x, y, kBrassDark,
                 imagetool::Segment(px, py, lx, fh * 0.5f, lx + (i - 1) * 4.0f, fh - 1.0f, 4.0f));
        }
        const float bowl = std::clamp(std::min(fh * 0.62f - py, 0.0f) + 0.5f, 0.0f, 1.0f) *
                           imagetool::Disc(px, py, fw * 0.5f, fh * 0.05f, fw * 0.5f);
        Over(image, x, y, Mix(kBrass, kBrassDark, py / fh * 1.5f), bowl * std::clamp(py - fh * 0.28f, 0.0f, 1.0f));
        const float coals = imagetool::RoundRect(px, py, fw * 0.1f, fh * 0.22f, fw * 0.9f, fh * 0.34f, 3.0f);
        Over(image, x, y, Mix(kEmber, kPitch, Noise(x / 3, y / 3, 41) * 0.7f), coals);
    });
    return image;
}

/// Tongues of flame, yellow at the root, red at the tips.
Image Flames(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        float a = 0.0f;
        for (int i = 0; i < 4; ++i) {
            const float cx = fw * (0.14f + 0.24f * static_cast<float>(i));
            const float top = fh * (i % 2 == 0 ? 0.05f : 0.25f);
            a = std::max(
                a, Triangle(px, py, cx - fw * 0.16f, fh, cx + fw * 0.16f, fh, cx + (i % 2 == 0 ? 3.0f : -3.0f), top));
        }
        const float t = std::clamp(py / fh, 0.0f, 1.0f);
        Over(image, x, y, Mix(Color{0.95f, 0.22f, 0.05f, 0.9f}, kFlame, t), a);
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
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_DESERT_IMAGES);
    const Output outputs[] = {
        {"DesertThorns", [] { return Thorns(96, 32); }},   {"DesertPowderKeg", [] { return PowderKeg(64); }},
        {"DesertRubble", [] { return Rubble(32); }},       {"DesertSunEye", [] { return SunEye(64, 32); }},
        {"DesertSpitter", [] { return Spitter(96, 48); }}, {"DesertSpit", [] { return Spit(32); }},
        {"DesertScarab", [] { return Scarab(96, 48); }},   {"DesertRollingStone", [] { return RollingStone(128); }},
        {"DesertOasis", [] { return Oasis(64, 16); }},     {"DesertBrazier", [] { return Brazier(64, 48); }},
        {"DesertFlames", [] { return Flames(64, 64); }},
    };
    for (const Output& output : outputs) {
        if (!imagetool::WriteImage(folder + output.mName + ".png", output.mDraw())) {
            return 1;
        }
    }
    std::printf("desert hazard images written to %s\n", folder.c_str());
    return 0;
}
