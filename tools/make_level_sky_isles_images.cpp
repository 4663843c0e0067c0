// Writes the pieces of the sky's island levels into Data/Images/SkyIsles/ (or
// the folder given as the first argument): the spring on a marble base that
// throws the zubble from island to island, and the wind ring (a teleporter) of
// swirling pale air inside a gilded hoop, and the storm hawk that dives at a
// zubble that stops under it (a homing flyer). Each is drawn from a few shapes, so
// the same files come out of every run.

#include "image_tool.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using imagetool::Color;
using imagetool::Image;
using imagetool::Mix;

/// Blends `c` over the pixel with coverage `a`.
void Over(Image& image, unsigned x, unsigned y, const Color& c, float a)
{
    if (a <= 0.0f) {
        return;
    }
    unsigned char* p = &image.rgba[(y * image.w + x) * 4];
    const float da = p[3] / 255.0f;
    const float sa = c.a * std::clamp(a, 0.0f, 1.0f);
    const float oa = sa + da * (1.0f - sa);
    if (oa <= 0.0f) {
        return;
    }
    const float src[3] = {c.r, c.g, c.b};
    float out[3];
    for (int i = 0; i < 3; ++i) {
        out[i] = (src[i] * sa + p[i] / 255.0f * da * (1.0f - sa)) / oa;
    }
    image.Set(x, y, out[0], out[1], out[2], oa);
}

/// A coiled spring of pale steel on a marble base with a gold band; the top
/// plate is sky blue so that it reads as the thing to land on.
Image Spring(unsigned w, unsigned h)
{
    Image image(w, h);
    const Color marble = {0.93f, 0.93f, 0.97f, 1.0f};
    const Color vein = {0.70f, 0.74f, 0.86f, 1.0f};
    const Color gold = {0.95f, 0.78f, 0.30f, 1.0f};
    const Color steel = {0.72f, 0.80f, 0.90f, 1.0f};
    const Color steelDark = {0.38f, 0.46f, 0.60f, 1.0f};
    const Color plate = {0.45f, 0.70f, 0.98f, 1.0f};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            // The base: the lowest quarter.
            const float base = imagetool::RoundRect(px, py, fw * 0.08f, fh * 0.74f, fw * 0.92f, fh * 0.98f, fw * 0.05f);
            if (base > 0.0f) {
                const float v = 0.5f + 0.5f * std::sin(px * 0.21f + py * 0.37f + std::sin(px * 0.09f) * 3.0f);
                Over(image, x, y, Mix(marble, vein, v * v * 0.6f), base);
                const float band = imagetool::RoundRect(px, py, fw * 0.08f, fh * 0.74f, fw * 0.92f, fh * 0.80f, 1.0f);
                Over(image, x, y, gold, band);
            }
            // The coil: four turns between the base and the plate.
            for (int turn = 0; turn < 4; ++turn) {
                const float y0 = fh * (0.70f - turn * 0.12f);
                const float y1 = y0 - fh * 0.06f;
                const float front = imagetool::Segment(px, py, fw * 0.25f, y0, fw * 0.75f, y1, fw * 0.07f);
                const float back = imagetool::Segment(px, py, fw * 0.75f, y1, fw * 0.25f, y1 - fh * 0.06f, fw * 0.05f);
                Over(image, x, y, steelDark, back);
                Over(image, x, y, Mix(steel, steelDark, (px / fw) * 0.5f), front);
            }
            // The top plate.
            const float top = imagetool::RoundRect(px, py, fw * 0.12f, fh * 0.12f, fw * 0.88f, fh * 0.24f, fw * 0.05f);
            Over(image, x, y, Mix(plate, Color{1, 1, 1, 1}, py < fh * 0.16f ? 0.4f : 0.0f), top);
        }
    }
    return image;
}

/// A wind ring: a gilded hoop round a swirl of pale air that turns inward.
Image WindRing(unsigned w, unsigned h)
{
    Image image(w, h);
    const Color gold = {0.96f, 0.80f, 0.34f, 1.0f};
    const Color goldDark = {0.70f, 0.50f, 0.16f, 1.0f};
    const Color air = {0.80f, 0.92f, 1.0f, 1.0f};
    const Color deep = {0.36f, 0.58f, 0.92f, 1.0f};
    const float cx = w * 0.5f;
    const float cy = h * 0.5f;
    const float r = std::min(w, h) * 0.5f;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const float px = x + 0.5f - cx;
            const float py = y + 0.5f - cy;
            const float d = std::sqrt(px * px + py * py);
            const float angle = std::atan2(py, px);
            const float inside = imagetool::Disc(x + 0.5f, y + 0.5f, cx, cy, r * 0.80f);
            if (inside > 0.0f) {
                const float t = d / (r * 0.80f);
                const float swirl = 0.5f + 0.5f * std::sin(angle * 3.0f + t * 9.0f);
                Color c = Mix(deep, air, t * 0.6f + swirl * 0.4f);
                c.a = 0.55f + 0.45f * swirl;
                Over(image, x, y, c, inside);
            }
            const float hoop = imagetool::Disc(x + 0.5f, y + 0.5f, cx, cy, r * 0.97f) -
                               imagetool::Disc(x + 0.5f, y + 0.5f, cx, cy, r * 0.80f);
            if (hoop > 0.0f) {
                const float shine = 0.5f + 0.5f * std::cos(angle + 2.2f);
                Over(image, x, y, Mix(goldDark, gold, shine), hoop);
            }
        }
    }
    return image;
}

/// A storm hawk seen from the side, flying right (the way it faces unturned):
/// slate wings spread, a pale breast, a hooked yellow beak and a red eye.
Image Hawk(unsigned w, unsigned h)
{
    Image image(w, h);
    const Color slate = {0.30f, 0.34f, 0.46f, 1.0f};
    const Color slateLight = {0.52f, 0.58f, 0.72f, 1.0f};
    const Color breast = {0.92f, 0.90f, 0.84f, 1.0f};
    const Color beak = {0.98f, 0.80f, 0.20f, 1.0f};
    const Color eye = {0.90f, 0.15f, 0.12f, 1.0f};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            // Drawn facing left, mirrored.
            const float px = fw - (x + 0.5f);
            const float py = y + 0.5f;
            // The wings: two long strokes raised from the back.
            const float wingFar =
                imagetool::Segment(px, py, fw * 0.45f, fh * 0.55f, fw * 0.80f, fh * 0.08f, fh * 0.20f);
            const float wingNear =
                imagetool::Segment(px, py, fw * 0.50f, fh * 0.55f, fw * 0.95f, fh * 0.20f, fh * 0.26f);
            Over(image, x, y, slate, wingFar);
            // The tail and the body.
            const float tail = imagetool::Segment(px, py, fw * 0.60f, fh * 0.62f, fw * 0.92f, fh * 0.72f, fh * 0.16f);
            Over(image, x, y, slate, tail);
            const float body = imagetool::RoundRect(px, py, fw * 0.18f, fh * 0.40f, fw * 0.70f, fh * 0.80f, fh * 0.20f);
            Over(image, x, y, Mix(slateLight, breast, py > fh * 0.60f ? 1.0f : 0.0f), body);
            Over(image, x, y, Mix(slate, slateLight, px / fw), wingNear);
            const float head = imagetool::Disc(px, py, fw * 0.20f, fh * 0.45f, fh * 0.18f);
            Over(image, x, y, slateLight, head);
            const float bill = imagetool::Segment(px, py, fw * 0.12f, fh * 0.45f, fw * 0.04f, fh * 0.58f, fh * 0.09f);
            Over(image, x, y, beak, bill);
            Over(image, x, y, eye, imagetool::Disc(px, py, fw * 0.19f, fh * 0.40f, fh * 0.05f));
        }
    }
    return image;
}

struct Output {
    const char* mName;
    std::function<Image()> mDraw;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_SKY_ISLES_IMAGES);
    const Output outputs[] = {
        {"SkyIslesSpring", [] { return Spring(64, 64); }},
        {"SkyIslesWindRing", [] { return WindRing(64, 64); }},
        {"SkyIslesHawk", [] { return Hawk(64, 32); }},
    };
    for (const Output& output : outputs) {
        if (!imagetool::WriteImage(folder + output.mName + ".png", output.mDraw())) {
            return 1;
        }
    }
    std::printf("sky isles images written to %s\n", folder.c_str());
    return 0;
}
