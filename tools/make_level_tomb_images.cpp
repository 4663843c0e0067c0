// Writes the pieces of the desert's sentry and tomb levels (world 3) into
// Data/Images/Tomb/ (or the folder given as the first argument): two power-up
// pads cut in sandstone tablets (the after-image pad with a turquoise ring and
// a row of fading eyes, the giant pad with a red ring and a large and a small
// disc), what the tomb's skeleton sentries wear and carry (a striped headdress,
// a golden staff with a ruby at its tip that fires the laser, a clay pot bomb
// with a lit fuse), the pale cracked sandstone that only a giant breaks, the
// tomb's inner wall with bands of carved signs, and the shaft of sunlight that
// falls through a crack in the tomb's roof. Each is drawn from a few shapes and
// a fixed noise, so the same files come out of every run.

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

/// A ring between radii r0 and r1 around (cx, cy).
float Ring(float x, float y, float cx, float cy, float r0, float r1)
{
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return std::clamp(std::min(r1 - d, d - r0) + 0.5f, 0.0f, 1.0f);
}

const Color kSandstone{0.80f, 0.56f, 0.32f, 1.0f};
const Color kSandstoneDark{0.55f, 0.35f, 0.18f, 1.0f};
const Color kSandstonePale{0.95f, 0.84f, 0.64f, 1.0f};
const Color kGold{0.96f, 0.78f, 0.26f, 1.0f};
const Color kGoldDark{0.60f, 0.42f, 0.10f, 1.0f};
const Color kTurquoise{0.20f, 0.78f, 0.76f, 1.0f};
const Color kLapis{0.14f, 0.26f, 0.66f, 1.0f};
const Color kRuby{0.88f, 0.10f, 0.20f, 1.0f};
const Color kClay{0.66f, 0.34f, 0.20f, 1.0f};
const Color kClayDark{0.40f, 0.18f, 0.10f, 1.0f};
const Color kSoot{0.16f, 0.12f, 0.10f, 1.0f};

/// A round sandstone tablet with a coloured ring and a sign inside it.
Image Pad(unsigned side, const Color& ring, const std::function<float(float, float)>& sign)
{
    Image image(side, side);
    const float c = static_cast<float>(side) * 0.5f;
    const float r = c - 1.5f;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float shade = 0.15f * (py / static_cast<float>(side)) + 0.15f * Noise(x / 2, y / 2, 21);
        Over(image, x, y, Mix(kSandstone, kSandstoneDark, shade), imagetool::Disc(px, py, c, c, r));
        Over(image, x, y, kSandstoneDark, Ring(px, py, c, c, r - 2.0f, r));
        Over(image, x, y, ring, Ring(px, py, c, c, r * 0.72f, r * 0.86f));
        Over(image, x, y, ring, sign((px - c) / r, (py - c) / r));
    });
    return image;
}

/// Three eyes in a row, fading to the left: the trail the zubble leaves.
float TrailSign(float u, float v)
{
    float a = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float cx = 0.28f - 0.28f * static_cast<float>(i);
        const float fade = 1.0f - 0.3f * static_cast<float>(i);
        const float d = std::sqrt((u - cx) * (u - cx) * 1.0f + v * v * 4.0f);
        const float eye = std::clamp((0.14f - d) * 40.0f, 0.0f, 1.0f);
        a = std::max(a, eye * fade);
    }
    return a;
}

/// A large disc over a small one: the zubble grown.
float GiantSign(float u, float v)
{
    const float big =
        std::clamp((0.36f - std::sqrt((u + 0.08f) * (u + 0.08f) + (v + 0.06f) * (v + 0.06f))) * 40.0f, 0.0f, 1.0f);
    const float small =
        std::clamp((0.13f - std::sqrt((u - 0.36f) * (u - 0.36f) + (v - 0.34f) * (v - 0.34f))) * 40.0f, 0.0f, 1.0f);
    return std::max(big, small);
}

/// A headdress of lapis and gold stripes that hangs down both sides.
Image Headdress(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // A dome over the crown and two lappets down the sides.
        const float dome = imagetool::RoundRect(px, py, fw * 0.12f, fh * 0.05f, fw * 0.88f, fh * 0.62f, fh * 0.28f);
        const float left = imagetool::RoundRect(px, py, fw * 0.04f, fh * 0.30f, fw * 0.22f, fh * 0.98f, 3.0f);
        const float right = imagetool::RoundRect(px, py, fw * 0.78f, fh * 0.30f, fw * 0.96f, fh * 0.98f, 3.0f);
        const float cover = std::max(dome, std::max(left, right));
        const bool gold = (static_cast<unsigned>(py / fh * 8.0f) % 2) == 0;
        Over(image, x, y, gold ? kGold : kLapis, cover);
        // A gold band over the brow with a ruby.
        Over(image, x, y, kGoldDark, imagetool::Segment(px, py, fw * 0.14f, fh * 0.58f, fw * 0.86f, fh * 0.58f, 3.0f));
        Over(image, x, y, kRuby, imagetool::Disc(px, py, fw * 0.5f, fh * 0.5f, fh * 0.1f));
    });
    return image;
}

/// A golden staff with a ruby at its left end, where the beam leaves it.
Image Staff(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kGoldDark, imagetool::Segment(px, py, fw * 0.18f, fh * 0.5f, fw * 0.96f, fh * 0.5f, 7.0f));
        Over(image, x, y, kGold, imagetool::Segment(px, py, fw * 0.18f, fh * 0.44f, fw * 0.96f, fh * 0.44f, 3.0f));
        // Rings along the shaft.
        for (int i = 0; i < 3; ++i) {
            const float rx = fw * (0.45f + 0.16f * static_cast<float>(i));
            Over(image, x, y, kLapis, imagetool::Segment(px, py, rx, fh * 0.3f, rx, fh * 0.7f, 3.0f));
        }
        // The gem in a gold claw, and its glint.
        Over(image, x, y, kGoldDark, imagetool::Disc(px, py, fw * 0.14f, fh * 0.5f, fh * 0.36f));
        Over(image, x, y, kRuby, imagetool::Disc(px, py, fw * 0.14f, fh * 0.5f, fh * 0.27f));
        Over(image, x, y, Color{1.0f, 0.85f, 0.85f, 1.0f}, imagetool::Disc(px, py, fw * 0.11f, fh * 0.38f, fh * 0.07f));
    });
    return image;
}

/// A round clay pot with a dark band, a fuse out of its neck and a spark.
Image PotBomb(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float body = imagetool::Disc(px, py, s * 0.5f, s * 0.6f, s * 0.34f);
        const float light = std::clamp(
            1.0f - std::sqrt((px - s * 0.4f) * (px - s * 0.4f) + (py - s * 0.5f) * (py - s * 0.5f)) / (s * 0.4f), 0.0f,
            1.0f);
        Over(image, x, y, Mix(kClayDark, kClay, light), body);
        Over(image, x, y, kClayDark, body * imagetool::Segment(px, py, 0.0f, s * 0.62f, s, s * 0.62f, s * 0.07f));
        Over(image, x, y, kClay, imagetool::RoundRect(px, py, s * 0.4f, s * 0.2f, s * 0.6f, s * 0.32f, 2.0f));
        Over(image, x, y, kSoot, imagetool::Segment(px, py, s * 0.5f, s * 0.22f, s * 0.64f, s * 0.08f, 2.5f));
        Over(image, x, y, Color{1.0f, 0.85f, 0.3f, 1.0f}, imagetool::Disc(px, py, s * 0.66f, s * 0.07f, s * 0.06f));
        Over(image, x, y, Color{1.0f, 0.5f, 0.1f, 0.8f}, Ring(px, py, s * 0.66f, s * 0.07f, s * 0.06f, s * 0.09f));
    });
    return image;
}

/// Pale sandstone, cracked right through: a block only a giant's weight breaks.
Image Brittle(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float n = Noise(x / 3, y / 3, 41) * 0.18f + Noise(x, y, 43) * 0.06f;
        Color stone = Mix(kSandstonePale, kSandstone, n);
        image.Set(x, y, stone);
        // Dark rim and cracks from one point.
        const float rim = (px < 2.0f || py < 2.0f || px > s - 2.0f || py > s - 2.0f) ? 1.0f : 0.0f;
        Over(image, x, y, kSandstoneDark, rim);
        const float cracks = std::max({imagetool::Segment(px, py, s * 0.45f, s * 0.4f, s * 0.1f, s * 0.15f, 2.0f),
                                       imagetool::Segment(px, py, s * 0.45f, s * 0.4f, s * 0.9f, s * 0.25f, 2.0f),
                                       imagetool::Segment(px, py, s * 0.45f, s * 0.4f, s * 0.55f, s * 0.75f, 2.0f),
                                       imagetool::Segment(px, py, s * 0.55f, s * 0.75f, s * 0.3f, s * 0.95f, 2.0f),
                                       imagetool::Segment(px, py, s * 0.55f, s * 0.75f, s * 0.85f, s * 0.9f, 1.5f)});
        Over(image, x, y, kSandstoneDark, cracks);
    });
    return image;
}

/// The tomb's inner wall: dim sandstone courses with two bands of carved
/// signs (eyes, reeds and suns) picked out in faded paint. Tiles side by side.
Image BackWall(unsigned w, unsigned h)
{
    Image image(w, h);
    const Color dim = Mix(kSandstoneDark, Color{0.18f, 0.12f, 0.09f, 1.0f}, 0.45f);
    const Color dimDark = Mix(kSandstoneDark, Color{0.10f, 0.07f, 0.05f, 1.0f}, 0.7f);
    const float fh = static_cast<float>(h);
    const unsigned course = h / 8;
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const unsigned row = y / course;
        const unsigned shifted = x + (row % 2) * (course * 2);
        Color c = Mix(dim, dimDark, Noise(shifted / (course * 4), row, 7) * 0.4f + Noise(x, y, 8) * 0.08f);
        if (y % course < 2 || shifted % (course * 4) < 2) {
            c = dimDark;
        }
        image.Set(x, y, c);
        // Two bands of signs, every 32 pixels a sign.
        for (int band = 0; band < 2; ++band) {
            const float cy = fh * (band == 0 ? 0.3f : 0.7f);
            const float cell = std::floor(px / 32.0f);
            const float cx = cell * 32.0f + 16.0f;
            const int kind = static_cast<int>(cell + static_cast<float>(band)) % 3;
            float a = 0.0f;
            Color paint = kTurquoise;
            if (kind == 0) {
                a = std::max(Ring(px, py, cx, cy, 4.0f, 7.0f), imagetool::Disc(px, py, cx, cy, 2.5f));
                paint = kLapis;
            } else if (kind == 1) {
                a = std::max(imagetool::Segment(px, py, cx, cy - 9.0f, cx, cy + 9.0f, 2.5f),
                             imagetool::Segment(px, py, cx, cy - 9.0f, cx + 5.0f, cy - 4.0f, 2.5f));
                paint = kTurquoise;
            } else {
                a = imagetool::Disc(px, py, cx, cy, 6.0f);
                paint = Mix(kGold, kRuby, 0.3f);
            }
            Over(image, x, y, Mix(paint, dim, 0.35f), a * 0.8f);
            Over(image, x, y, dimDark,
                 imagetool::Segment(px, py, 0.0f, cy - 13.0f, static_cast<float>(w), cy - 13.0f, 1.5f));
            Over(image, x, y, dimDark,
                 imagetool::Segment(px, py, 0.0f, cy + 13.0f, static_cast<float>(w), cy + 13.0f, 1.5f));
        }
    });
    return image;
}

/// A shaft of sunlight: bright under the crack at the top, spreading and
/// fading as it falls, soft at its sides, with drifting motes of dust.
Image LightShaft(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float t = py / fh;
        const float half = fw * (0.22f + 0.26f * t);
        const float side = std::clamp((half - std::fabs(px - fw * 0.5f)) / (fw * 0.12f), 0.0f, 1.0f);
        const float fall = 0.9f * (1.0f - t) + 0.15f;
        const Color warm{1.0f, 0.93f, 0.70f, 1.0f};
        image.Set(x, y, warm.r, warm.g, warm.b, side * fall);
        if (Noise(x / 2, y / 2, 61) > 0.985f) {
            Over(image, x, y, Color{1.0f, 1.0f, 0.9f, 1.0f}, side * 0.8f);
        }
    });
    return image;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef OZ_TOMB_IMAGES
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_TOMB_IMAGES);
#else
    const std::string folder = imagetool::OutputFolder(argc, argv, "Data/Images/Tomb/");
#endif
    struct Piece {
        const char* name;
        std::function<Image()> draw;
    };
    const Piece pieces[] = {
        {"TombPadTrail", [] { return Pad(64, kTurquoise, TrailSign); }},
        {"TombPadGiant", [] { return Pad(64, kRuby, GiantSign); }},
        {"TombHeaddress", [] { return Headdress(64, 32); }},
        {"TombStaff", [] { return Staff(64, 32); }},
        {"TombPotBomb", [] { return PotBomb(64); }},
        {"TombBrittle", [] { return Brittle(64); }},
        {"TombBackWall", [] { return BackWall(256, 128); }},
        {"TombLightShaft", [] { return LightShaft(64, 256); }},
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
