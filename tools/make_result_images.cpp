// Writes the images of the level card and the result screen into the sample
// bundle's "Images/UI/": the bone medals (earned and empty), the empty special
// pickup slot, the zubble icon of the score sheet, the objective stamps (a ring
// with a mark in the middle, one colour per objective), the failed stamp (a red
// ring with a cross) and the "NewBest" badge. Drawn pixel by pixel; no outside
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

/// A stamp: a thick ring and a mark made of strokes.
Image Stamp(const Color& color, int mark)
{
    Image image(64);
    Paint(image, color, [](float x, float y) { return Disc(x, y, 32, 32, 29) - Disc(x, y, 32, 32, 23); });
    Paint(image, color, [mark](float x, float y) {
        switch (mark % 4) {
        case 0: // a tick
            return std::max(Segment(x, y, 20, 33, 29, 42, 6), Segment(x, y, 29, 42, 45, 22, 6));
        case 1: // a dot
            return Disc(x, y, 32, 32, 10);
        case 2: // a bar
            return Segment(x, y, 20, 32, 44, 32, 8);
        default: // a star of two bars
            return std::max(Segment(x, y, 22, 22, 42, 42, 6), Segment(x, y, 22, 42, 42, 22, 6)) *
                   Disc(x, y, 32, 32, 12);
        }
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
        ok = WriteImage(folder + "UI/Stamps/" + objectives[i] + ".png", Stamp(inks[i % 4], i)) && ok;
    }
    Image failed = Stamp(Color{0.8f, 0.1f, 0.1f}, 3);
    ok = WriteImage(folder + "UI/Stamps/Failed.png", failed) && ok;
    Image best(64);
    Paint(best, Color{0.9f, 0.15f, 0.1f}, [](float x, float y) { return Disc(x, y, 32, 32, 30); });
    Paint(best, Color{1.0f, 0.85f, 0.2f}, [](float x, float y) { return Disc(x, y, 32, 32, 22); });
    ok = WriteImage(folder + "UI/Stamps/NewBest.png", best) && ok;
    printf("result screen images written to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
