// Writes the images of the level card and the result screen into the sample
// bundle's "Images/UI/": the bone medals (earned and empty), the empty special
// pickup slot, the zubble icon of the score sheet, the objective stamps (a ring
// with a tick, a dot, a bar or a star in the middle, one colour per objective),
// the failed stamp (a red ring with a cross, a mark no met stamp has) and the
// "NewBest" badge. Drawn pixel by pixel; no outside
// artwork is used.
//   make_result_images [folder]   (default: the repository's Data/Images/)

#include "image_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using imagetool::Disc;
using imagetool::Segment;

struct Color {
    float r, g, b;
};

/// An RGBA image drawn pixel by pixel, coverage blended over what is there.
struct Image {
    explicit Image(unsigned size) : w(size), h(size), rgba(size * size * 4, 0) {}
    void Blend(unsigned x, unsigned y, const Color& c, float coverage)
    {
        if (coverage <= 0.0f) {
            return;
        }
        unsigned char* p = &rgba[(y * w + x) * 4];
        const float a = std::clamp(coverage, 0.0f, 1.0f);
        const float old = p[3] / 255.0f;
        const float out = a + old * (1.0f - a);
        const float values[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            const float mixed = out > 0.0f ? (values[i] * a + p[i] / 255.0f * old * (1.0f - a)) / out : 0.0f;
            p[i] = static_cast<unsigned char>(std::lround(std::clamp(mixed, 0.0f, 1.0f) * 255.0f));
        }
        p[3] = static_cast<unsigned char>(std::lround(out * 255.0f));
    }
    unsigned w;
    unsigned h;
    std::vector<unsigned char> rgba;
};

bool WriteImage(const std::string& path, const Image& image)
{
    return imagetool::WritePng(path, image.rgba, image.w, image.h);
}

template <typename F> void Paint(Image& image, const Color& color, F coverage)
{
    for (unsigned y = 0; y < image.h; ++y) {
        for (unsigned x = 0; x < image.w; ++x) {
            image.Blend(x, y, color, coverage(x + 0.5f, y + 0.5f));
        }
    }
}

/// A medal: a ring, a filled face and a bone across it.
Image Medal(const Color& rim, const Color& face, const Color& bone)
{
    Image image(64);
    Paint(image, rim, [](float x, float y) { return Disc(x, y, 32, 32, 30); });
    Paint(image, face, [](float x, float y) { return Disc(x, y, 32, 32, 25); });
    Paint(image, bone, [](float x, float y) {
        return std::max({Segment(x, y, 20, 32, 44, 32, 7), Disc(x, y, 19, 28, 5), Disc(x, y, 19, 36, 5),
                         Disc(x, y, 45, 28, 5), Disc(x, y, 45, 36, 5)});
    });
    return image;
}

/// The marks inside a stamp's ring. A met objective's stamp shows one of the
/// first four; only the failed stamp shows the cross, so that met and failed
/// differ in shape, not only in colour.
enum class Mark { Tick, Dot, Bar, Star, Cross };

/// Coverage of a five-pointed star around (cx, cy), point up, with outer radius
/// `outer` and inner radius `inner`: 4 x 4 samples a pixel.
float Star(float x, float y, float cx, float cy, float outer, float inner)
{
    float px[10];
    float py[10];
    for (int i = 0; i < 10; ++i) {
        const float angle = -1.5707963f + i * 0.6283185f;
        const float r = i % 2 == 0 ? outer : inner;
        px[i] = cx + r * std::cos(angle);
        py[i] = cy + r * std::sin(angle);
    }
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            const float tx = x - 0.5f + (sx + 0.5f) / 4.0f;
            const float ty = y - 0.5f + (sy + 0.5f) / 4.0f;
            bool inside = false;
            for (int i = 0, j = 9; i < 10; j = i++) {
                if ((py[i] > ty) != (py[j] > ty) && tx < (px[j] - px[i]) * (ty - py[i]) / (py[j] - py[i]) + px[i]) {
                    inside = !inside;
                }
            }
            hits += inside;
        }
    }
    return hits / 16.0f;
}

/// A stamp: a thick ring and a mark in the middle.
Image Stamp(const Color& color, Mark mark)
{
    Image image(64);
    Paint(image, color, [](float x, float y) { return Disc(x, y, 32, 32, 29) - Disc(x, y, 32, 32, 23); });
    Paint(image, color, [mark](float x, float y) {
        switch (mark) {
        case Mark::Tick:
            return std::max(Segment(x, y, 20, 33, 29, 42, 6), Segment(x, y, 29, 42, 45, 22, 6));
        case Mark::Dot:
            return Disc(x, y, 32, 32, 10);
        case Mark::Bar:
            return Segment(x, y, 20, 32, 44, 32, 8);
        case Mark::Star:
            return Star(x, y, 32, 33, 15, 6.5f);
        case Mark::Cross:
            break;
        }
        return std::max(Segment(x, y, 21, 21, 43, 43, 7), Segment(x, y, 21, 43, 43, 21, 7));
    });
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = imagetool::OutputFolder(argc, argv, OZ_BUNDLE_IMAGES);
    const Color gold{0.95f, 0.75f, 0.15f};
    const Color darkGold{0.65f, 0.45f, 0.05f};
    const Color ivory{1.0f, 0.97f, 0.88f};
    const Color grey{0.35f, 0.35f, 0.38f};
    const Color darkGrey{0.22f, 0.22f, 0.25f};
    bool ok = WriteImage(folder + "UI/Icons/BoneMedalLarge.png", Medal(darkGold, gold, ivory));
    ok = WriteImage(folder + "UI/Icons/BoneMedalEmpty.png", Medal(darkGrey, grey, darkGrey)) && ok;
    Image slot(64);
    Paint(slot, grey, [](float x, float y) { return Disc(x, y, 32, 32, 28) - Disc(x, y, 32, 32, 24); });
    ok = WriteImage(folder + "UI/Icons/AssetEmpty.png", slot) && ok;
    Image zubble(64);
    Paint(zubble, Color{0.45f, 0.85f, 0.35f}, [](float x, float y) { return Disc(x, y, 32, 34, 26); });
    Paint(zubble, Color{1.0f, 1.0f, 1.0f},
          [](float x, float y) { return std::max(Disc(x, y, 24, 28, 6), Disc(x, y, 40, 28, 6)); });
    ok = WriteImage(folder + "UI/Icons/ZubbleIcon.png", zubble) && ok;

    const char* const objectives[] = {"CoinCollector", "BrainPower",   "BoneGrinder",        "AllPickups",
                                      "BeatTheClock",  "CrownJewels",  "UnderworldExplorer", "HighFive",
                                      "SpringFever",   "ZubblesAfire", "SkulkKing",          "CleanRun",
                                      "DemolitionMan", "ZubbleCracker"};
    const Color inks[] = {{0.1f, 0.55f, 0.2f}, {0.15f, 0.35f, 0.75f}, {0.5f, 0.2f, 0.6f}, {0.8f, 0.5f, 0.1f}};
    for (int i = 0; i < 14; ++i) {
        ok = WriteImage(folder + "UI/Stamps/" + objectives[i] + ".png", Stamp(inks[i % 4], static_cast<Mark>(i % 4))) &&
             ok;
    }
    Image failed = Stamp(Color{0.8f, 0.1f, 0.1f}, Mark::Cross);
    ok = WriteImage(folder + "UI/Stamps/Failed.png", failed) && ok;
    Image best(64);
    Paint(best, Color{0.9f, 0.15f, 0.1f}, [](float x, float y) { return Disc(x, y, 32, 32, 30); });
    Paint(best, Color{1.0f, 0.85f, 0.2f}, [](float x, float y) { return Disc(x, y, 32, 32, 22); });
    ok = WriteImage(folder + "UI/Stamps/NewBest.png", best) && ok;
    printf("result screen images written to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
