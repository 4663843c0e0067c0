// Writes the pieces of the sky levels (worlds 4 and 5) into Data/Images/Sky/ (or
// the folder given as the first argument): the backdrop of open sky, the cloud
// banks and floating stone islands the zubble lands on, the wooden crate that
// burns, the glass block that only a giant breaks, the charged crystal that
// electricity shatters, the six power-up pads (each its own colour and sign),
// the checkpoint pennant, the exit rail's track and its rainbow gate, the
// wind-vane gem and brain pickups, and what the enemies of the sky carry and
// wear: a club, a torch, a helmet, a gun, a wand, a laser gun and a bomb; and
// the mist that slows a roll. Each is drawn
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
    // Unsigned arithmetic wraps modulo 2^32 by definition, so the hash is the same on every
    // platform. Different odd factors keep x, y and the seed from standing in for one another: (1,
    // 2) and (2, 1) start from different sums.
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Only the low 16 bits are kept below, so the high half is folded into them first. The largest
    // result is 65535 / 65536, which keeps 1.0 out of the range.
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

/// Blends `c` over the pixel with coverage `a`.
void Over(Image& image, unsigned x, unsigned y, const Color& c, float a)
{
    // Nothing here checks x and y against the image size: they index rgba directly, so callers
    // must pass a pixel inside it. Each supplies only such pairs.
    if (a <= 0.0f) {
        return;
    }
    const unsigned char* p = &image.rgba[(y * image.w + x) * 4];
    const Color old{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    // Coverage above 1 is cut here, while zero and negative coverage has already returned, so the
    // shape functions' results can be passed on as they are.
    const float alpha = c.a * std::min(a, 1.0f);
    const float outA = alpha + old.a * (1.0f - alpha);
    // A colour with alpha 0 over an empty pixel gives outA = 0, and the division in mix needs it
    // above zero.
    if (outA <= 0.0f) {
        return;
    }
    // Colours are stored unmultiplied by alpha, so each side is weighted by its own alpha and the
    // sum divided by the total. White at alpha 0.5 over an empty pixel stays 1.0 with outA 0.5,
    // where a plain blend would darken it towards the empty pixel's colour.
    const auto mix = [&](float src, float dst) { return (src * alpha + dst * old.a * (1.0f - alpha)) / outA; };
    image.Set(x, y, mix(c.r, old.r), mix(c.g, old.g), mix(c.b, old.b), outA);
}

// Calls `paint` once per pixel, row by row, with the whole-number position for Set and Noise and
// the pixel's centre for measuring shapes. Centres keep shapes symmetric: in a 64 wide image,
// pixels 31 and 32 both lie 0.5 from the middle at 32. Layers are the order of calls inside one
// `paint`, since no pixel depends on another.
void Each(Image& image, const std::function<void(unsigned, unsigned, float, float)>& paint)
{
    for (unsigned y = 0; y < image.h; ++y) {
        for (unsigned x = 0; x < image.w; ++x) {
            paint(x, y, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        }
    }
}

// Components run from 0 to 1 as red, green, blue, alpha. These are all opaque, so coverage alone
// decides how strongly Over lays them down.
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kCloudShade{0.74f, 0.82f, 0.94f, 1.0f};
const Color kStone{0.60f, 0.58f, 0.66f, 1.0f};
const Color kStoneDark{0.36f, 0.34f, 0.44f, 1.0f};
const Color kMoss{0.40f, 0.74f, 0.46f, 1.0f};
const Color kWood{0.66f, 0.44f, 0.22f, 1.0f};
const Color kWoodDark{0.42f, 0.26f, 0.12f, 1.0f};
const Color kGold{0.98f, 0.80f, 0.20f, 1.0f};
const Color kIron{0.45f, 0.47f, 0.52f, 1.0f};
const Color kIronDark{0.24f, 0.25f, 0.30f, 1.0f};

/// Deep blue at the top to pale at the bottom, with far cloud banks.
Image Backdrop(unsigned w, unsigned h)
{
    Image image(w, h);
    const Color top{0.22f, 0.45f, 0.86f, 1.0f};
    const Color low{0.80f, 0.90f, 1.0f, 1.0f};
    const Color far{0.92f, 0.95f, 1.0f, 0.75f};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // Set replaces the pixel outright, so the gradient has to come before the Over calls;
        // placed later it would wipe out the clouds.
        image.Set(x, y, Mix(top, low, py / fh));
        // One full turn across the width. The sines below multiply it by whole numbers, so the
        // bank's outline ends on the right at the height where it began on the left.
        const float u = px / fw * 6.2831853f;
        // y grows downwards, so a larger sine lifts the bank. The two waves together move it by at
        // most 0.08, keeping its edge between 0.70 and 0.86 of the height.
        const float bank = fh * (0.78f - 0.05f * std::sin(u * 3.0f) - 0.03f * std::sin(u * 8.0f + 1.0f));
        if (py > bank) {
            // The first pixel row under the edge is covered only in part, which smooths the
            // outline. The alpha of 0.75 in `far` lets the gradient show through.
            Over(image, x, y, far, std::clamp(py - bank, 0.0f, 1.0f));
        }
        float puffs = 0.0f;
        // The noise takes the puff's number, not the pixel, so every pixel sees the same seven
        // puffs. The second argument 1, 2 or 3 picks separate values for the sideways shift, the
        // height and the radius. Centres start at 0.07 of the width and step by 0.14, up to 0.91
        // before the shift.
        for (unsigned i = 0; i < 7; ++i) {
            const float cx = fw * (0.07f + 0.14f * static_cast<float>(i)) + fw * 0.03f * Noise(i, 1, 3);
            const float cy = fh * (0.18f + 0.30f * Noise(i, 2, 3));
            const float r = fh * (0.04f + 0.03f * Noise(i, 3, 3));
            // A puff is one large disc with a smaller, lower one on either side. Taking the
            // maximum joins them into one shape.
            puffs = std::max({puffs, imagetool::Disc(px, py, cx, cy, r),
                              imagetool::Disc(px, py, cx + r, cy + r * 0.3f, r * 0.8f),
                              imagetool::Disc(px, py, cx - r, cy + r * 0.4f, r * 0.7f)});
        }
        // Blended once, after the loop. One Over call per disc would add up the alpha where discs
        // overlap and show their outlines.
        Over(image, x, y, Color{1.0f, 1.0f, 1.0f, 0.85f}, puffs);
    });
    return image;
}

/// A cloud bank the zubble stands on: a lumpy white top (the body's top edge is
/// near the image's top), shaded blue below. Tiles side by side.
Image Cloud(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // One full turn across the width, multiplied only by whole numbers below, so both outlines
        // match at the left and right edges when copies stand side by side.
        const float u = px / fw * 6.2831853f;
        // The top edge stays within 0.01 to 0.15 of the height and the bottom within 0.82 to 0.94.
        // They cannot meet, so the division by bottom - top further down is never by zero.
        const float top = fh * (0.08f - 0.05f * std::sin(u * 2.0f) - 0.02f * std::sin(u * 4.0f + 1.0f));
        const float bottom = fh * (0.88f + 0.06f * std::sin(u * 3.0f + 0.5f));
        if (py < top || py > bottom) {
            return;
        }
        const float t = (py - top) / (bottom - top);
        // Squaring t holds the white longer near the top: halfway down, t = 0.5 gives only a
        // quarter of the shade.
        Color c = Mix(kWhite, kCloudShade, t * t);
        // Whole-number division gives each 4 x 4 block of pixels one noise value, so the mottling
        // shows as patches and not as grain.
        c = Mix(c, kWhite, 0.15f * Noise(x / 4, y / 4, 17));
        // The distance to the nearer outline serves as coverage until it reaches one pixel: a
        // centre 0.3 below the top edge is covered by 0.3.
        const float edge = std::min({py - top, bottom - py, 1.0f});
        Over(image, x, y, c, edge);
    });
    return image;
}

/// A floating island of stone with moss on top. Tiles side by side.
Image Island(unsigned w, unsigned h, unsigned mossRows)
{
    Image image(w, h);
    Each(image, [&](unsigned x, unsigned y, float, float) {
        // With mossRows at 0 this branch is never entered, so the division by it cannot happen.
        // With 16 rows, t runs from 0 to 15/16, from the lightened moss to the plain one.
        if (y < mossRows) {
            const float t = static_cast<float>(y) / static_cast<float>(mossRows);
            image.Set(x, y, Mix(Mix(kMoss, kWhite, 0.2f), kMoss, t));
            return;
        }
        // Reached only for mossRows <= y < h, so both unsigned differences are valid and the
        // divisor is above zero. For 128 rows with 16 of moss, depth runs from 0 to 111/112.
        const float depth = static_cast<float>(y - mossRows) / static_cast<float>(h - mossRows);
        Color stone = Mix(kStone, kStoneDark, depth * 0.7f);
        // One value for each block 6 wide and 5 high. Roughly a tenth of the blocks fall above 0.9
        // and turn darker, another tenth below 0.1 and turn lighter; the rest keep the depth
        // shading.
        const float n = Noise(x / 6, y / 5, 23);
        if (n > 0.9f) {
            stone = Mix(stone, kStoneDark, 0.6f);
        } else if (n < 0.1f) {
            stone = Mix(stone, kWhite, 0.2f);
        }
        image.Set(x, y, stone);
    });
    return image;
}

/// A wooden crate with a dark frame and a cross brace: it burns.
Image Crate(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // The noise's x is fixed at 0, so four whole rows share one tone and read as grain running
        // across the planks.
        Color wood = Mix(kWood, kWoodDark, Noise(0, y / 4, 41) * 0.35f);
        // Taken from the width for all four sides: 64 gives 8, so columns 0-7 and 56-63 are frame,
        // and the same rows.
        const unsigned frame = w / 8;
        if (x < frame || y < frame || x >= w - frame || y >= h - frame) {
            wood = kWoodDark;
        }
        image.Set(x, y, wood);
        // Both diagonals use the width for their vertical ends too, so they run from corner to
        // corner only when w equals h, as in the 64 x 64 call.
        const float brace = std::max(imagetool::Segment(px, py, 0, 0, fw, fw, fw * 0.1f),
                                     imagetool::Segment(px, py, fw, 0, 0, fw, fw * 0.1f));
        Over(image, x, y, kWoodDark, brace);
    });
    return image;
}

/// A pale blue glass block with bright edges and a crack: only a giant breaks it.
Image Glass(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // px - py is constant along a falling diagonal, so this makes a slanted streak. At width
        // 64 it is brightest where the difference is 12.8 and fades to nothing 7.68 to either
        // side.
        const float shine = std::max(0.0f, 1.0f - std::fabs((px - py) - fw * 0.2f) / (fw * 0.12f));
        Color c = Mix(Color{0.62f, 0.84f, 0.96f, 0.85f}, Color{0.92f, 0.98f, 1.0f, 0.95f}, shine);
        // Whole-number division: a width of 64 gives a frame 5 pixels thick.
        const unsigned frame = w / 12;
        if (x < frame || y < frame || x >= w - frame || y >= h - frame) {
            c = Color{0.96f, 1.0f, 1.0f, 1.0f};
        }
        // Set stores the glass colour's own alpha, so the block is see-through within its opaque
        // frame. The crack goes on afterwards with Over.
        image.Set(x, y, c);
        // The two strokes share the point at the middle of the block, so the crack reads as one
        // bent line.
        Over(image, x, y, Color{0.35f, 0.55f, 0.72f, 1.0f},
             std::max(imagetool::Segment(px, py, fw * 0.3f, fh * 0.1f, fw * 0.5f, fh * 0.5f, 2.0f),
                      imagetool::Segment(px, py, fw * 0.5f, fh * 0.5f, fw * 0.45f, fh * 0.9f, 2.0f)));
    });
    return image;
}

/// A violet crystal block with a yellow lightning sign: electricity shatters it.
Image Crystal(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // Divides the block into facets a quarter of each side long, 16 pixels at 64, each with
        // one shade. Both w and h must be at least 4, or the divisor becomes zero.
        const float facet = Noise(x / (w / 4), y / (h / 4), 57);
        image.Set(x, y, Mix(Color{0.45f, 0.25f, 0.70f, 1.0f}, Color{0.70f, 0.50f, 0.95f, 1.0f}, facet));
        const Color bolt{1.0f, 0.92f, 0.25f, 1.0f};
        // Three strokes joined end to end: a slant down to the left, a bar to the right and a
        // second slant down. Each starts where the last one ends; moving one point means moving
        // its twin.
        Over(image, x, y, bolt,
             std::max({imagetool::Segment(px, py, fw * 0.6f, fh * 0.1f, fw * 0.35f, fh * 0.5f, fw * 0.1f),
                       imagetool::Segment(px, py, fw * 0.35f, fh * 0.5f, fw * 0.65f, fh * 0.5f, fw * 0.1f),
                       imagetool::Segment(px, py, fw * 0.65f, fh * 0.5f, fw * 0.4f, fh * 0.9f, fw * 0.1f)}));
    });
    return image;
}

/// A round pad of the colour with a white sign drawn by `sign` on it.
Image Pad(unsigned side, const Color& colour, const std::function<float(float, float, float)>& sign)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // The darkened disc goes first and the coloured one over it, so only a rim shows: 0.48
        // less 0.40 of the side, about 5 pixels at 64.
        Over(image, x, y, Mix(colour, Color{0.1f, 0.1f, 0.15f, 1.0f}, 0.45f),
             imagetool::Disc(px, py, s * 0.5f, s * 0.5f, s * 0.48f));
        // The light is centred a little up and left of the pad's middle and fades to nothing at
        // 0.45 of the side, which makes the pad look domed.
        const float glow = std::clamp(1.0f - std::hypot(px - s * 0.42f, py - s * 0.4f) / (s * 0.45f), 0.0f, 1.0f);
        Over(image, x, y, Mix(colour, kWhite, glow * 0.4f), imagetool::Disc(px, py, s * 0.5f, s * 0.5f, s * 0.40f));
        // The sign is handed the position as fractions of the side plus the side itself, and its
        // result is used as coverage. It comes last so that it lies over both discs.
        Over(image, x, y, kWhite, sign(px / s, py / s, s));
    });
    return image;
}

// A round body with a thick stroke rising from inside it and leaning right for the tip. Like the
// other signs, it turns the fractions back into pixels before measuring.
float FlameSign(float u, float v, float s)
{
    const float body = imagetool::Disc(u * s, v * s, s * 0.5f, s * 0.6f, s * 0.16f);
    const float tip = imagetool::Segment(u * s, v * s, s * 0.5f, s * 0.55f, s * 0.55f, s * 0.25f, s * 0.16f);
    return std::max(body, tip);
}

// Three discs growing in size and strength from left to right: radii 0.08, 0.12 and 0.16 of the
// side, with coverage 0.4, 0.7 and 1.0. The last two overlap, and the maximum lets the stronger
// one win there.
float TrailSign(float u, float v, float s)
{
    float a = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float r = s * (0.08f + 0.04f * static_cast<float>(i));
        const float cx = s * (0.28f + 0.2f * static_cast<float>(i));
        a = std::max(a, imagetool::Disc(u * s, v * s, cx, s * 0.5f, r) * (0.4f + 0.3f * static_cast<float>(i)));
    }
    return a;
}

float MagnetSign(float u, float v, float s)
{
    const float x = u * s;
    const float y = v * s;
    const float w = s * 0.1f;
    return std::max(
        {imagetool::Segment(x, y, s * 0.33f, s * 0.28f, s * 0.33f, s * 0.55f, w),
         imagetool::Segment(x, y, s * 0.67f, s * 0.28f, s * 0.67f, s * 0.55f, w),
         std::clamp(1.0f - std::fabs(std::hypot(x - s * 0.5f, y - s * 0.55f) - s * 0.17f) / (w * 0.5f), 0.0f, 1.0f) *
             (y >= s * 0.55f ? 1.0f : 0.0f)});
}

// Two chevrons pointing right, each of two strokes meeting at half height. The second is the first
// moved by 0.15 of the side, so the tips stand at 0.5 and 0.65.
float SpeedSign(float u, float v, float s)
{
    const float x = u * s;
    const float y = v * s;
    const float w = s * 0.09f;
    float a = 0.0f;
    for (int i = 0; i < 2; ++i) {
        const float ox = s * (0.15f * static_cast<float>(i));
        a = std::max({a, imagetool::Segment(x, y, s * 0.3f + ox, s * 0.3f, s * 0.5f + ox, s * 0.5f, w),
                      imagetool::Segment(x, y, s * 0.5f + ox, s * 0.5f, s * 0.3f + ox, s * 0.7f, w)});
    }
    return a;
}

// An arrow pointing up, as y = 0.25 is the upper end, standing on a bar: a shaft, two strokes
// spreading from its tip, and the base.
float GiantSign(float u, float v, float s)
{
    const float x = u * s;
    const float y = v * s;
    const float w = s * 0.09f;
    return std::max({imagetool::Segment(x, y, s * 0.5f, s * 0.25f, s * 0.5f, s * 0.75f, w),
                     imagetool::Segment(x, y, s * 0.5f, s * 0.25f, s * 0.35f, s * 0.42f, w),
                     imagetool::Segment(x, y, s * 0.5f, s * 0.25f, s * 0.65f, s * 0.42f, w),
                     imagetool::Segment(x, y, s * 0.3f, s * 0.75f, s * 0.7f, s * 0.75f, w)});
}

// The same kind of three-stroke bolt as the Crystal's, but fitted within the pad's inner disc.
// Neighbouring strokes share their end points so the line does not break.
float ElectricSign(float u, float v, float s)
{
    const float x = u * s;
    const float y = v * s;
    const float w = s * 0.1f;
    return std::max({imagetool::Segment(x, y, s * 0.58f, s * 0.22f, s * 0.4f, s * 0.52f, w),
                     imagetool::Segment(x, y, s * 0.4f, s * 0.52f, s * 0.6f, s * 0.5f, w),
                     imagetool::Segment(x, y, s * 0.6f, s * 0.5f, s * 0.42f, s * 0.8f, w)});
}

/// A white pole with a sky-blue pennant and a gold ring: the checkpoint.
Image Checkpoint(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color blue{0.20f, 0.55f, 0.95f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // The pole runs to the very bottom of the image, so it meets whatever it stands on without
        // a gap.
        Over(image, x, y, Color{0.92f, 0.92f, 0.96f, 1.0f},
             imagetool::RoundRect(px, py, fw * 0.12f, fh * 0.04f, fw * 0.24f, fh, 2.0f));
        // Measures along the pennant: 0 at the pole's right edge and 1 at the tip, which is 15.36
        // to 60.16 pixels at width 64.
        const float t = (px - fw * 0.24f) / (fw * 0.7f);
        // Bends the centre line down by up to 0.03 of the height midway, and back to level at both
        // ends.
        const float mid = fh * 0.25f + std::sin(t * 3.14159f) * fh * 0.03f;
        // The half height shrinks evenly to zero at the tip. At height 128 it starts from 21.76
        // pixels.
        const float half = fh * 0.17f * (1.0f - t);
        // The range test on t matters on the left: there t is negative and `half` grows, so the
        // pennant would also spread out behind the pole.
        if (t >= 0.0f && t <= 1.0f && std::fabs(py - mid) <= half) {
            Over(image, x, y, blue, std::clamp(half - std::fabs(py - mid) + 0.5f, 0.0f, 1.0f));
        }
        // Drawn last, and centred on the pole's middle at 0.18 of the width, so it caps the pole's
        // upper end.
        Over(image, x, y, kGold, imagetool::Disc(px, py, fw * 0.18f, fh * 0.05f, fw * 0.10f));
    });
    return image;
}

/// A golden beam with white arrows pointing right: the exit rail's track.
Image ExitTrack(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, Mix(kGold, kWhite, 0.2f),
             imagetool::RoundRect(px, py, 0, fh * 0.3f, static_cast<float>(w), fh * 0.7f, 3.0f));
        // The arrows repeat every one and a half heights, 48 pixels at height 32. Within a cell
        // the arrow's points lie between 14.4 and 26.4, well clear of the ends, where fmod would
        // cut it.
        const float cell = fh * 1.5f;
        const float lx = std::fmod(px, cell);
        Over(image, x, y, kWhite,
             std::max(imagetool::Segment(lx, py, cell * 0.3f, fh * 0.35f, cell * 0.55f, fh * 0.5f, 3.0f),
                      imagetool::Segment(lx, py, cell * 0.55f, fh * 0.5f, cell * 0.3f, fh * 0.65f, 3.0f)));
    });
    return image;
}

/// A rainbow arch over two cloud feet: the finish.
Image RainbowGate(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const Color bands[6] = {{0.92f, 0.20f, 0.20f, 1.0f}, {0.98f, 0.58f, 0.15f, 1.0f}, {0.98f, 0.90f, 0.25f, 1.0f},
                            {0.30f, 0.80f, 0.35f, 1.0f}, {0.25f, 0.50f, 0.95f, 1.0f}, {0.55f, 0.30f, 0.85f, 1.0f}};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // Distance from a centre low in the image, at 0.85 of the height; the arch is the upper
        // half of the rings around it.
        const float d = std::hypot(px - fw * 0.5f, py - fh * 0.85f);
        const float outer = fw * 0.48f;
        const float band = fw * 0.045f;
        // Six bands fill the ring inwards from `outer`. At width 128 that is from 61.44 down to
        // 26.88, each band 5.76 wide.
        if (py < fh * 0.85f && d < outer && d > outer - 6.0f * band) {
            // Band 0 is the outermost. A distance of 50 gives 11.44 / 5.76 = 1.98, so band 1, the
            // orange. The clamp keeps the index inside the array should rounding at the inner edge
            // give 6.
            const int i = std::clamp(static_cast<int>((outer - d) / band), 0, 5);
            // Only the arch's outer and inner rims are softened over a pixel; neighbouring bands
            // meet with a hard line.
            Over(image, x, y, bands[i], std::min({outer - d, d - (outer - 6.0f * band), 1.0f}));
        }
        // The cloud feet come after the arch because they cover the flat ends where it is cut off
        // at 0.85 of the height.
        Over(image, x, y, kWhite,
             std::max({imagetool::Disc(px, py, fw * 0.12f, fh * 0.85f, fw * 0.10f),
                       imagetool::Disc(px, py, fw * 0.20f, fh * 0.88f, fw * 0.08f),
                       imagetool::Disc(px, py, fw * 0.88f, fh * 0.85f, fw * 0.10f),
                       imagetool::Disc(px, py, fw * 0.80f, fh * 0.88f, fw * 0.08f)}));
    });
    return image;
}

/// A cyan diamond with a bright facet: the sky's gem.
Image Gem(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // The sum of the two scaled distances is 1 along a diamond's outline: at side 64 it
        // reaches 26.88 pixels sideways and 29.44 up and down from the middle.
        const float d = std::fabs(px - s * 0.5f) / (s * 0.42f) + std::fabs(py - s * 0.5f) / (s * 0.46f);
        if (d > 1.0f) {
            return;
        }
        // Light on the left half and dark on the right, with the top whitened below, so the flat
        // shape shows four facets.
        const Color c = px < s * 0.5f ? Color{0.40f, 0.90f, 0.95f, 1.0f} : Color{0.15f, 0.60f, 0.80f, 1.0f};
        // Coverage climbs from 0 at the outline to 1 a little way inside: at side 64 it is full
        // once d falls to about 0.95.
        Over(image, x, y, py < s * 0.4f ? Mix(c, kWhite, 0.4f) : c, std::clamp((1.0f - d) * s * 0.3f, 0.0f, 1.0f));
    });
    return image;
}

/// A pink brain with darker folds: health.
Image Brain(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    const Color pink{0.94f, 0.60f, 0.70f, 1.0f};
    const Color fold{0.72f, 0.36f, 0.48f, 1.0f};
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float a = std::max(imagetool::Disc(px, py, s * 0.38f, s * 0.5f, s * 0.3f),
                                 imagetool::Disc(px, py, s * 0.62f, s * 0.5f, s * 0.3f));
        Over(image, x, y, pink, a);
        // Shifts the folds up and down by 0.04 of the side, 2.56 pixels at 64, over nearly three
        // waves across.
        const float wave = std::sin(px / s * 18.0f) * s * 0.04f;
        // One straight fold between the halves and two wavy ones. The wave is added in one and
        // taken away in the other, so they mirror each other; they start 0.18 of the side apart
        // and move by 0.04 each, so they never cross.
        const float folds = std::max({imagetool::Segment(px, py, s * 0.5f, s * 0.22f, s * 0.5f, s * 0.78f, 2.0f),
                                      std::clamp(1.5f - std::fabs(py - s * 0.42f - wave), 0.0f, 1.0f),
                                      std::clamp(1.5f - std::fabs(py - s * 0.6f + wave), 0.0f, 1.0f)});
        // Multiplying by the brain's own coverage keeps the folds from running out past its
        // outline.
        Over(image, x, y, fold, folds * a);
    });
    return image;
}

/// A wooden club, handle at the bottom (the weapon node), thick at the top.
Image Club(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        const float a = imagetool::Segment(px, py, fw * 0.5f, fh * 0.95f, fw * 0.5f, fh * 0.25f, fw * 0.35f);
        const float head = imagetool::Disc(px, py, fw * 0.5f, fh * 0.18f, fw * 0.45f);
        // Handle and head are joined before blending, so no seam shows between them. The noise
        // ignores x, which gives bands of six rows across the wood.
        Over(image, x, y, Mix(kWood, kWoodDark, Noise(0, y / 6, 3) * 0.4f), std::max(a, head));
        Over(image, x, y, kIronDark, imagetool::Disc(px, py, fw * 0.35f, fh * 0.14f, fw * 0.08f));
        Over(image, x, y, kIronDark, imagetool::Disc(px, py, fw * 0.65f, fh * 0.24f, fw * 0.08f));
    });
    return image;
}

/// A torch: a wooden stick with a burning head.
Image Torch(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, kWood, imagetool::Segment(px, py, fw * 0.5f, fh * 0.97f, fw * 0.5f, fh * 0.3f, fw * 0.28f));
        // The flame is two layers, a wide orange disc and then a smaller yellow one inside it. In
        // the other order the orange would hide the yellow.
        Over(image, x, y, Color{0.95f, 0.45f, 0.10f, 1.0f}, imagetool::Disc(px, py, fw * 0.5f, fh * 0.2f, fw * 0.42f));
        Over(image, x, y, Color{1.0f, 0.85f, 0.25f, 1.0f}, imagetool::Disc(px, py, fw * 0.5f, fh * 0.22f, fw * 0.22f));
    });
    return image;
}

/// A round iron helmet with a rim and a rivet.
Image Helmet(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // The disc's centre lies on this cut, so just its upper half is painted, as a dome.
        if (py < fh * 0.8f) {
            // The lightening is strongest at the top and gone from 0.4 of the height down; max
            // stops it from turning negative below that.
            Over(image, x, y, Mix(kIron, kWhite, std::max(0.0f, 0.4f - py / fh)),
                 imagetool::Disc(px, py, fw * 0.5f, fh * 0.8f, fw * 0.42f));
        }
        // The rim spans 0.72 to 0.95 of the height and so covers the dome's flat cut at 0.8. It
        // has to be drawn after the dome.
        Over(image, x, y, kIronDark,
             imagetool::RoundRect(px, py, fw * 0.02f, fh * 0.72f, fw * 0.98f, fh * 0.95f, 3.0f));
        Over(image, x, y, kGold, imagetool::Disc(px, py, fw * 0.5f, fh * 0.5f, fw * 0.06f));
    });
    return image;
}

/// A dark gun: barrel to the left (where the enemy faces), grip below.
Image Gun(unsigned w, unsigned h, const Color& accent)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        // The body and the grip overlap between 0.4 and 0.55 of the height and share a colour, so
        // they read as one piece. The accent strip lies within the body and is all that differs
        // between the two guns in main.
        Over(image, x, y, kIronDark, imagetool::RoundRect(px, py, 0, fh * 0.2f, fw, fh * 0.55f, 3.0f));
        Over(image, x, y, kIronDark, imagetool::RoundRect(px, py, fw * 0.62f, fh * 0.4f, fw * 0.85f, fh, 3.0f));
        Over(image, x, y, accent, imagetool::RoundRect(px, py, fw * 0.05f, fh * 0.28f, fw * 0.55f, fh * 0.4f, 2.0f));
    });
    return image;
}

/// A wand: a thin dark stick with a glowing star on its tip.
Image Wand(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, Color{0.30f, 0.18f, 0.40f, 1.0f},
             imagetool::Segment(px, py, fw * 0.5f, fh * 0.97f, fw * 0.5f, fh * 0.25f, fw * 0.2f));
        const float a = std::atan2(py - fh * 0.16f, px - fw * 0.5f);
        // The star's outline as a radius for each direction: the cosine peaks five times a turn,
        // giving five points. At width 24 the radius swings between 2.88 and 10.56 pixels. A whole
        // number of points is needed, or the outline would jump where atan2 wraps round.
        const float r = fw * (0.28f + 0.16f * std::cos(a * 5.0f));
        Over(image, x, y, Color{0.80f, 0.55f, 1.0f, 1.0f},
             std::clamp(r - std::hypot(px - fw * 0.5f, py - fh * 0.16f) + 0.5f, 0.0f, 1.0f));
    });
    return image;
}

/// A black bomb with a shine and a lit fuse: what a bomber carries.
Image Bomb(unsigned side)
{
    Image image(side, side);
    const float s = static_cast<float>(side);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        Over(image, x, y, Color{0.12f, 0.12f, 0.16f, 1.0f}, imagetool::Disc(px, py, s * 0.5f, s * 0.58f, s * 0.38f));
        Over(image, x, y, Color{0.55f, 0.55f, 0.65f, 1.0f}, imagetool::Disc(px, py, s * 0.38f, s * 0.46f, s * 0.08f));
        // The fuse starts just inside the body and ends beside the spark, which is drawn after it
        // and covers its tip.
        Over(image, x, y, kWoodDark, imagetool::Segment(px, py, s * 0.55f, s * 0.22f, s * 0.7f, s * 0.1f, s * 0.06f));
        Over(image, x, y, Color{1.0f, 0.75f, 0.2f, 1.0f}, imagetool::Disc(px, py, s * 0.72f, s * 0.08f, s * 0.07f));
    });
    return image;
}

/// A soft wisp of mist, thick in the middle: the patch that slows a roll.
Image Mist(unsigned w, unsigned h)
{
    Image image(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    Each(image, [&](unsigned x, unsigned y, float px, float py) {
        float a = 0.0f;
        // Six discs in a row, centred from 0.1 to 0.9 of the width, with radii of 0.35 to 0.55 of
        // the height. Their centres lie at 0.75 of the height, so even the smallest reaches past
        // the bottom edge and the wisp ends flat there.
        for (unsigned i = 0; i < 6; ++i) {
            const float cx = fw * (0.1f + 0.16f * static_cast<float>(i));
            const float r = fh * (0.35f + 0.2f * Noise(i, 5, 61));
            a = std::max(a, imagetool::Disc(px, py, cx, fh * 0.75f, r));
        }
        // One blend of the joined shape holds the mist at 0.7 alpha at most, even where discs
        // overlap.
        Over(image, x, y, Color{0.95f, 0.97f, 1.0f, 0.7f}, a);
    });
    return image;
}

// Pairs a file name, without folder or extension, with the call that draws it. The drawing runs
// only when main reaches the entry, so the table itself holds no images.
struct Output {
    const char* mName;
    std::function<Image()> mDraw;
};

} // namespace

// Draws and writes the table's images in order and stops at the first one that cannot be written,
// with exit code 1. Files written before that stay in place.
int main(int argc, char** argv)
{
    const std::string folder = imagetool::OutputFolder(argc, argv, OZ_SKY_IMAGES);
    // The sizes are fixed here, and some drawings depend on them: Crate's braces need a square,
    // and Crystal needs sides of at least 4.
    const Output outputs[] = {
        {"SkyBackdrop", [] { return Backdrop(512, 256); }},
        {"SkyCloud", [] { return Cloud(128, 64); }},
        {"SkyIsland", [] { return Island(128, 128, 16); }},
        {"SkyCrate", [] { return Crate(64, 64); }},
        {"SkyGlass", [] { return Glass(64, 64); }},
        {"SkyCrystal", [] { return Crystal(64, 64); }},
        {"SkyPadFlame",
         [] {
             return Pad(64, Color{0.95f, 0.40f, 0.10f, 1.0f}, FlameSign);
         }},
        {"SkyPadTrail",
         [] {
             return Pad(64, Color{0.55f, 0.85f, 0.95f, 1.0f}, TrailSign);
         }},
        {"SkyPadMagnet",
         [] {
             return Pad(64, Color{0.90f, 0.20f, 0.25f, 1.0f}, MagnetSign);
         }},
        {"SkyPadSpeed",
         [] {
             return Pad(64, Color{0.30f, 0.80f, 0.30f, 1.0f}, SpeedSign);
         }},
        {"SkyPadGiant",
         [] {
             return Pad(64, Color{0.60f, 0.35f, 0.20f, 1.0f}, GiantSign);
         }},
        {"SkyPadElectric",
         [] {
             return Pad(64, Color{0.20f, 0.50f, 0.95f, 1.0f}, ElectricSign);
         }},
        {"SkyCheckpoint", [] { return Checkpoint(64, 128); }},
        {"SkyExitTrack", [] { return ExitTrack(256, 32); }},
        {"SkyRainbowGate", [] { return RainbowGate(128, 128); }},
        {"SkyGem", [] { return Gem(64); }},
        {"SkyBrain", [] { return Brain(64); }},
        {"SkyClub", [] { return Club(24, 96); }},
        {"SkyTorch", [] { return Torch(24, 96); }},
        {"SkyHelmet", [] { return Helmet(64, 32); }},
        {"SkyGun",
         [] {
             return Gun(64, 32, Color{0.95f, 0.75f, 0.20f, 1.0f});
         }},
        {"SkyLaserGun",
         [] {
             return Gun(64, 32, Color{0.95f, 0.20f, 0.30f, 1.0f});
         }},
        {"SkyWand", [] { return Wand(24, 96); }},
        {"SkyBomb", [] { return Bomb(64); }},
        {"SkyMist", [] { return Mist(128, 48); }},
    };
    for (const Output& output : outputs) {
        // The folder and the name are joined as they are, so the folder must already end in a
        // separator.
        if (!imagetool::WriteImage(folder + output.mName + ".png", output.mDraw())) {
            return 1;
        }
    }
    // Reached only when every image was written, so this line on the output means a complete set.
    std::printf("sky images written to %s\n", folder.c_str());
    return 0;
}
