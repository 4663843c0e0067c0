// Writes the images of the sample bundle's "Images/" folder: "white", the
// texture draw states use when given none, "missing", the texture cache's
// default (magenta, so that an image that is not there shows), and the engine's
// UI images under "UI/": the splash logo, the iris wipe's mask, the loading
// spinner and the announcement banner's panel and shadow; and the enemies'
// alert mark under "Enemies/".
//   make_bundle_images [folder]   (default: the repository's Data/Images/)

#include "image_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using imagetool::Disc;
using imagetool::Image;
using imagetool::WriteImage;
using imagetool::WritePng;

std::vector<unsigned char> Solid(unsigned w, unsigned h, std::vector<unsigned char> pixel)
{
    std::vector<unsigned char> pixels;
    for (unsigned i = 0; i < w * h; ++i) {
        pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    }
    return pixels;
}

/// A bubble: a translucent blue disc with a dark rim and a white highlight.
Image Logo()
{
    const unsigned side = 192;
    Image image(side, side);
    const float c = side / 2.0f;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float outer = Disc(px, py, c, c, 88.0f);
            const float inner = Disc(px, py, c, c, 80.0f);
            const float shine = Disc(px, py, c - 30.0f, c - 34.0f, 18.0f);
            // Lighter towards the top left.
            const float t = std::clamp((px + py) / (2.0f * side), 0.0f, 1.0f);
            float r = 0.25f + 0.2f * (1.0f - t);
            float g = 0.55f + 0.25f * (1.0f - t);
            float b = 0.95f;
            float a = inner * 0.9f + (outer - inner);
            if (outer > inner) {
                // The rim.
                const float rim = outer - inner;
                r = r * (1.0f - rim) + 0.1f * rim;
                g = g * (1.0f - rim) + 0.2f * rim;
                b = b * (1.0f - rim) + 0.45f * rim;
            }
            r = r * (1.0f - shine) + shine;
            g = g * (1.0f - shine) + shine;
            b = b * (1.0f - shine) + shine;
            a = std::max(a, shine);
            image.Set(x, y, r, g, b, a);
        }
    }
    return image;
}

/// The iris opening: an opaque black disc filling the square, transparent around it.
Image IrisMask()
{
    const unsigned side = 256;
    Image image(side, side);
    const float c = side / 2.0f;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            image.Set(x, y, 0.0f, 0.0f, 0.0f, Disc(x + 0.5f, y + 0.5f, c, c, c - 2.0f));
        }
    }
    return image;
}

/// Eight white dots round a circle, fading one after another.
Image Spinner()
{
    const unsigned side = 64;
    Image image(side, side);
    const float c = side / 2.0f;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            float a = 0.0f;
            for (int i = 0; i < 8; ++i) {
                const float angle = static_cast<float>(i) * 0.785398163f;
                const float dot =
                    Disc(x + 0.5f, y + 0.5f, c + 22.0f * std::cos(angle), c + 22.0f * std::sin(angle), 6.0f);
                a = std::max(a, dot * (0.2f + 0.1f * static_cast<float>(i)));
            }
            image.Set(x, y, 1.0f, 1.0f, 1.0f, a);
        }
    }
    return image;
}

/// A light wooden board: warm stripes across.
Image Woodbase()
{
    const unsigned w = 64;
    const unsigned h = 32;
    Image image(w, h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const float grain = 0.05f * std::sin(y * 1.3f + std::sin(x * 0.2f) * 2.0f);
            image.Set(x, y, 0.78f + grain, 0.6f + grain, 0.38f + grain, 1.0f);
        }
    }
    return image;
}

/// A soft shadow for a nine-part image: black, fading out over the outer 32 texels.
Image Dropshadow()
{
    const unsigned side = 96;
    Image image(side, side);
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const float dx = std::max(0.0f, std::max(32.0f - (x + 0.5f), (x + 0.5f) - (side - 32.0f)));
            const float dy = std::max(0.0f, std::max(32.0f - (y + 0.5f), (y + 0.5f) - (side - 32.0f)));
            const float d = std::sqrt(dx * dx + dy * dy) / 32.0f;
            image.Set(x, y, 0.0f, 0.0f, 0.0f, 0.5f * std::clamp(1.0f - d, 0.0f, 1.0f));
        }
    }
    return image;
}

/// The alert mark of enemies: a red exclamation mark on a yellow disc.
Image EnemyAlert()
{
    const unsigned side = 32;
    Image image(side, side);
    const float c = side / 2.0f;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float disc = Disc(px, py, c, c, 14.0f);
            const bool bar = std::fabs(px - c) < 2.5f && py > 6.0f && py < 20.0f;
            const float dot = Disc(px, py, c, 25.0f, 2.5f);
            const float mark = std::max(bar ? 1.0f : 0.0f, dot);
            image.Set(x, y, 1.0f, 0.85f * (1.0f - mark) + 0.1f * mark, 0.1f, disc);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = imagetool::OutputFolder(argc, argv, OZ_BUNDLE_IMAGES);
    bool ok = WritePng(folder + "white.png", Solid(2, 2, {255, 255, 255, 255}), 2, 2, LCT_RGBA);
    // Opaque: decoded to RGB 565, which the decoded-pixel cache keeps.
    ok = WritePng(folder + "missing.png", Solid(2, 2, {255, 0, 255}), 2, 2, LCT_RGB) && ok;
    ok = WriteImage(folder + "UI/Logo.png", Logo()) && ok;
    ok = WriteImage(folder + "UI/IrisMask.png", IrisMask()) && ok;
    ok = WriteImage(folder + "UI/LoadingSpinner.png", Spinner()) && ok;
    ok = WriteImage(folder + "UI/WoodbaseLight.png", Woodbase()) && ok;
    ok = WriteImage(folder + "UI/ThinDropshadow.png", Dropshadow()) && ok;
    ok = WriteImage(folder + "Enemies/EnemyAlert.png", EnemyAlert()) && ok;
    printf("bundle images written to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
