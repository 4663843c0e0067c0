// Writes the front end's images into the sample bundle's "Images/" folder: the
// title and world select backgrounds and spotlight, the world folder and the
// worlds' photos, the level select's form and cells, the small bone medal and
// the completed stamp, the level previews, the zubbles' icons, the language
// flags and the toolkit's controls (the check box, ticked and empty, the
// slider's bar and knob and the scroll bar's handle). Every image is drawn here
// from simple shapes; no outside picture is used.
//   make_menu_images [folder]   (default: the repository's Data/Images/)

#include "image_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using imagetool::Color;
using imagetool::Disc;
using imagetool::Image;
using imagetool::Mix;
using imagetool::RoundRect;
using imagetool::Segment;
using imagetool::WriteImage;

/// A vertical gradient from `top` to `bottom`, dithered (4 x 4 ordered) so that
/// the 16-bit colour opaque images are stored in shows no bands.
Image Gradient(unsigned w, unsigned h, const Color& top, const Color& bottom)
{
    static const float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    Image image(w, h);
    for (unsigned y = 0; y < h; ++y) {
        const Color c = Mix(top, bottom, (y + 0.5f) / h);
        for (unsigned x = 0; x < w; ++x) {
            // One step of a 5-bit channel, spread over the 16 thresholds.
            const float d = (kBayer[y % 4][x % 4] / 16.0f - 0.5f) / 31.0f;
            image.Set(x, y, {c.r + d, c.g + d * 0.5f, c.b + d, c.a});
        }
    }
    return image;
}

/// A soft white light fading out from the middle.
Image Spotlight()
{
    const unsigned side = 256;
    Image image(side, side);
    const float c = side / 2.0f;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const float d = std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c)) / c;
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            image.Set(x, y, {1.0f, 0.97f, 0.85f, a * a});
        }
    }
    return image;
}

/// A manila folder with a tab at the top left.
Image Folder()
{
    const unsigned w = 320;
    const unsigned h = 256;
    Image image(w, h);
    const Color paper{0.93f, 0.80f, 0.52f, 1.0f};
    const Color edge{0.62f, 0.47f, 0.24f, 1.0f};
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float body = RoundRect(px, py, 4, 28, w - 4, h - 4, 14);
            const float tab = RoundRect(px, py, 16, 4, 132, 48, 10);
            const float inner = RoundRect(px, py, 9, 33, w - 9, h - 9, 10);
            const float a = std::max(body, tab);
            const Color c = Mix(edge, paper, std::max(inner, tab * (py < 30 ? 0.8f : 0.0f)));
            image.Set(x, y, {c.r, c.g, c.b, a});
        }
    }
    return image;
}

/// A world's photo: sky over ground, with a sun or a moon and hills.
Image Photo(const Color& sky, const Color& ground, const Color& hill, bool night)
{
    const unsigned w = 256;
    const unsigned h = 160;
    Image image(w, h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            Color c = Mix(sky, Color{1, 1, 1, 1}, 0.35f * py / h);
            const float horizon = 100.0f + 14.0f * std::sin(px * 0.035f);
            const float far = 88.0f + 22.0f * std::sin(px * 0.02f + 1.3f);
            if (py > far) {
                c = Mix(c, hill, 0.8f);
            }
            if (py > horizon) {
                c = Mix(ground, Color{0, 0, 0, 1}, 0.3f * (py - horizon) / (h - horizon));
            }
            const float sun = Disc(px, py, 196.0f, 40.0f, 18.0f);
            const Color light = night ? Color{0.9f, 0.9f, 1.0f, 1.0f} : Color{1.0f, 0.92f, 0.45f, 1.0f};
            if (py < far) {
                c = Mix(c, light, sun);
            }
            // A white border, as on a print.
            const float frame = RoundRect(px, py, 6, 6, w - 6, h - 6, 2);
            c = Mix(Color{0.97f, 0.97f, 0.95f, 1.0f}, c, frame);
            image.Set(x, y, c);
        }
    }
    return image;
}

/// A panel of paper with a darker rim.
Image Panel(unsigned w, unsigned h, const Color& paper, const Color& rim, float radius)
{
    Image image(w, h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float outer = RoundRect(px, py, 1, 1, w - 1, h - 1, radius);
            const float inner = RoundRect(px, py, 5, 5, w - 5, h - 5, std::max(1.0f, radius - 4));
            const Color c = Mix(rim, paper, inner);
            image.Set(x, y, {c.r, c.g, c.b, outer});
        }
    }
    return image;
}

/// A small bone: two knobs at each end of a bar.
Image Bone()
{
    const unsigned side = 32;
    Image image(side, side);
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            float a = RoundRect(px, py, 8, 13, 24, 19, 2);
            for (float cx : {7.0f, 25.0f}) {
                for (float cy : {12.0f, 20.0f}) {
                    a = std::max(a, Disc(px, py, cx, cy, 4.5f));
                }
            }
            image.Set(x, y, {0.98f, 0.95f, 0.86f, a});
        }
    }
    return image;
}

/// A red ink stamp: a ring around a tick.
Image Stamp()
{
    const unsigned side = 64;
    Image image(side, side);
    const float c = side / 2.0f;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float ring = Disc(px, py, c, c, 29.0f) - Disc(px, py, c, c, 24.0f);
            // The tick: two strokes.
            const float tick = std::max(Segment(px, py, 19, 33, 28, 43, 8), Segment(px, py, 28, 43, 46, 21, 8));
            image.Set(x, y, {0.8f, 0.1f, 0.1f, std::max(ring, tick) * 0.9f});
        }
    }
    return image;
}

/// A zubble's face: a bubble of its colour with two eyes.
Image ZubbleIcon(const Color& color)
{
    const unsigned side = 64;
    Image image(side, side);
    const float c = side / 2.0f;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float body = Disc(px, py, c, c + 2, 28.0f);
            Color col = Mix(color, Color{1, 1, 1, 1}, 0.35f * Disc(px, py, c - 10, c - 10, 9.0f));
            for (float ex : {c - 9.0f, c + 9.0f}) {
                col = Mix(col, Color{1, 1, 1, 1}, Disc(px, py, ex, c, 6.0f));
                col = Mix(col, Color{0.05f, 0.05f, 0.1f, 1}, Disc(px, py, ex + 1.5f, c + 1.0f, 3.0f));
            }
            image.Set(x, y, {col.r, col.g, col.b, body});
        }
    }
    return image;
}

/// A language's flag: three bands of colour (across, or side by side), with a
/// thin dark frame.
Image Flag(const Color (&bands)[3], bool vertical)
{
    const unsigned w = 64;
    const unsigned h = 44;
    Image image(w, h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const unsigned band = vertical ? x * 3 / w : y * 3 / h;
            const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            image.Set(x, y, frame ? Color{0.1f, 0.1f, 0.1f, 1} : bands[band]);
        }
    }
    return image;
}

/// A check box: a white rounded box with a dark rim, and when `checked` a bold
/// green tick over it (so the two states differ in shape, not only colour).
Image CheckBox(bool checked)
{
    const unsigned side = 64;
    Image image(side, side);
    const Color rim{0.25f, 0.22f, 0.30f, 1};
    const Color paper{0.98f, 0.97f, 0.94f, 1};
    const Color tick{0.10f, 0.60f, 0.20f, 1};
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float outer = RoundRect(px, py, 4, 4, 60, 60, 10);
            const float inner = RoundRect(px, py, 10, 10, 54, 54, 5);
            Color c = Mix(rim, paper, inner);
            c.a = outer;
            if (checked) {
                const float mark = std::max(Segment(px, py, 16, 33, 28, 46, 10), Segment(px, py, 28, 46, 52, 14, 10));
                c = Mix(c, tick, mark);
                c.a = std::max(outer, mark);
            }
            image.Set(x, y, c);
        }
    }
    return image;
}

/// The slider's bar, white so that the slider tints it (grey for the track,
/// red-brown for the fill): a pill with a darker rim and a light upper half. The
/// slider draws it 48 pixels high with 24-pixel caps, so the pill is drawn on a
/// 48-row design whose middle row is repeated over the image's middle rows.
Image SliderBar()
{
    const unsigned side = 64;
    const unsigned cap = 24;
    Image image(side, side);
    for (unsigned y = 0; y < side; ++y) {
        // Rows of the top cap, the repeated middle row, rows of the bottom cap.
        const float dy = y < cap ? y + 0.5f : (y >= side - cap ? y - (side - 2 * cap) + 0.5f : cap + 0.0f);
        for (unsigned x = 0; x < side; ++x) {
            const float px = x + 0.5f;
            const float outer = RoundRect(px, dy, 2, 6, 62, 42, 18);
            const float inner = RoundRect(px, dy, 6, 10, 58, 38, 14);
            const float light = dy < 24 ? 1.0f : 0.88f;
            const Color c = Mix(Color{0.55f, 0.55f, 0.55f, 1}, Color{light, light, light, 1}, inner);
            image.Set(x, y, {c.r, c.g, c.b, outer});
        }
    }
    return image;
}

/// The slider's knob: an upright cream capsule with an orange rim and three grip
/// lines across its middle.
Image SliderKnob()
{
    const unsigned w = 64;
    const unsigned h = 128;
    Image image(w, h);
    const Color rim{0.75f, 0.40f, 0.10f, 1};
    const Color face{1.00f, 0.95f, 0.80f, 1};
    const Color grip{0.55f, 0.35f, 0.15f, 1};
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float outer = RoundRect(px, py, 6, 6, 58, 122, 24);
            const float inner = RoundRect(px, py, 13, 13, 51, 115, 17);
            Color c = Mix(rim, face, inner);
            for (float gy : {52.0f, 64.0f, 76.0f}) {
                c = Mix(c, grip, Segment(px, py, 22, gy, 42, gy, 4) * inner);
            }
            image.Set(x, y, {c.r, c.g, c.b, outer});
        }
    }
    return image;
}

/// The scroll bar's handle: a dark grey rounded bar with a lighter middle. It is
/// drawn with caps of 6 x 8 pixels, so the rounding lies inside them and the
/// middle rows and columns are plain.
Image ScrollBarHandle()
{
    const unsigned w = 16;
    const unsigned h = 32;
    Image image(w, h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float outer = RoundRect(px, py, 1, 1, 15, 31, 5);
            const float inner = RoundRect(px, py, 3, 3, 13, 29, 3);
            const Color c = Mix(Color{0.22f, 0.22f, 0.26f, 1}, Color{0.42f, 0.42f, 0.48f, 1}, inner);
            image.Set(x, y, {c.r, c.g, c.b, outer});
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = imagetool::OutputFolder(argc, argv, OZ_BUNDLE_IMAGES);
    bool ok = true;
    ok = WriteImage(folder + "UI/TitleBackground.png",
                    Gradient(64, 256, {0.16f, 0.12f, 0.35f, 1}, {0.45f, 0.22f, 0.42f, 1})) &&
         ok;
    ok = WriteImage(folder + "UI/WorldSelectBackground.png",
                    Gradient(64, 256, {0.22f, 0.15f, 0.10f, 1}, {0.42f, 0.28f, 0.16f, 1})) &&
         ok;
    ok = WriteImage(folder + "UI/Spotlight.png", Spotlight()) && ok;
    ok = WriteImage(folder + "UI/WorldSelectFolder.png", Folder()) && ok;
    // The worlds: meadow, caves, desert, sky, castle.
    const struct {
        Color sky, ground, hill;
        bool night;
    } worlds[] = {
        {{0.45f, 0.70f, 0.95f, 1}, {0.30f, 0.65f, 0.25f, 1}, {0.40f, 0.72f, 0.35f, 1}, false},
        {{0.12f, 0.10f, 0.16f, 1}, {0.35f, 0.28f, 0.22f, 1}, {0.25f, 0.22f, 0.26f, 1}, true},
        {{0.95f, 0.70f, 0.40f, 1}, {0.90f, 0.75f, 0.45f, 1}, {0.85f, 0.62f, 0.38f, 1}, false},
        {{0.55f, 0.80f, 1.00f, 1}, {0.95f, 0.97f, 1.00f, 1}, {0.80f, 0.90f, 1.00f, 1}, false},
        {{0.18f, 0.16f, 0.30f, 1}, {0.40f, 0.40f, 0.45f, 1}, {0.30f, 0.30f, 0.36f, 1}, true},
    };
    for (int i = 0; i < 5; ++i) {
        ok = WriteImage(folder + "UI/WorldSelectPhotos/" + std::to_string(i + 1) + ".png",
                        Photo(worlds[i].sky, worlds[i].ground, worlds[i].hill, worlds[i].night)) &&
             ok;
    }
    ok = WriteImage(folder + "UI/LevelSelectForm.png",
                    Panel(512, 384, {0.96f, 0.93f, 0.84f, 1}, {0.60f, 0.50f, 0.35f, 1}, 18)) &&
         ok;
    ok = WriteImage(folder + "UI/LevelSelectActive.png",
                    Panel(128, 128, {1.00f, 0.98f, 0.90f, 1}, {0.85f, 0.55f, 0.20f, 1}, 12)) &&
         ok;
    ok = WriteImage(folder + "UI/LevelSelectInactive.png",
                    Panel(128, 128, {0.70f, 0.70f, 0.70f, 1}, {0.45f, 0.45f, 0.45f, 1}, 12)) &&
         ok;
    ok = WriteImage(folder + "UI/Icons/BoneMedalCompleteSmall.png", Bone()) && ok;
    ok = WriteImage(folder + "UI/Stamps/Complete.png", Stamp()) && ok;
    // Level previews ("<level name>Preview"), in the colours of their worlds.
    const struct {
        const char* name;
        int world;
    } levels[] = {
        {"W1Level1", 0}, {"W1Level2", 0}, {"W1Level3", 0}, {"W1Speed", 0},  {"W2Level1", 1},
        {"W2Level2", 1}, {"W2Speed", 1},  {"W2Level3", 1}, {"W3Level1", 2}, {"W3Bash", 2},
        {"W4Level1", 3}, {"W5Level1", 4}, {"MPMeadow", 0}, {"MPCaves", 1},
    };
    for (const auto& level : levels) {
        const auto& w = worlds[level.world];
        ok = WriteImage(folder + std::string(level.name) + "Preview.png",
                        Photo(Mix(w.sky, w.hill, 0.3f), w.ground, w.hill, w.night)) &&
             ok;
    }
    const struct {
        const char* name;
        Color color;
    } zubbles[] = {
        {"Tobb", {0.30f, 0.60f, 0.95f, 1}}, {"Frell", {0.95f, 0.45f, 0.30f, 1}}, {"Gim", {0.40f, 0.80f, 0.35f, 1}},
        {"Orla", {0.85f, 0.40f, 0.85f, 1}}, {"Pim", {0.95f, 0.85f, 0.30f, 1}},
    };
    for (const auto& zubble : zubbles) {
        ok = WriteImage(folder + "ZubbleIcons/" + zubble.name + ".png", ZubbleIcon(zubble.color)) && ok;
    }
    // The chest game's chest, shut, open and its front half, and the bones a lost chest spills.
    ok =
        WriteImage(folder + "Chest.png", Panel(128, 112, {0.55f, 0.33f, 0.15f, 1}, {0.85f, 0.70f, 0.20f, 1}, 10)) && ok;
    ok =
        WriteImage(folder + "ChestOpen.png", Panel(128, 112, {0.20f, 0.12f, 0.06f, 1}, {0.85f, 0.70f, 0.20f, 1}, 10)) &&
        ok;
    ok = WriteImage(folder + "ChestFront.png",
                    Panel(128, 112, {0.60f, 0.36f, 0.16f, 1}, {0.85f, 0.70f, 0.20f, 1}, 10)) &&
         ok;
    for (const char* piece : {"MummyArm", "MummyForearm", "MummyHand", "SkeletonArm", "SkeletonForearm"}) {
        ok = WriteImage(folder + "EnemyDecals/" + piece + ".png", Bone()) && ok;
    }
    ok =
        WriteImage(folder + "UI/LockedZubble.png", Panel(64, 64, {0.25f, 0.25f, 0.30f, 1}, {0.9f, 0.9f, 0.9f, 1}, 8)) &&
        ok;
    // The language screen's flags ("Flags/<code>"), simple bands of colour.
    const Color red{0.85f, 0.15f, 0.15f, 1}, white{0.97f, 0.97f, 0.97f, 1}, blue{0.15f, 0.25f, 0.70f, 1},
        green{0.10f, 0.60f, 0.30f, 1}, yellow{0.98f, 0.80f, 0.10f, 1}, black{0.12f, 0.12f, 0.12f, 1};
    const struct {
        const char* code;
        Color bands[3];
        bool vertical;
    } flags[] = {
        {"en", {blue, white, red}, false},   {"es", {red, yellow, red}, false}, {"it", {green, white, red}, true},
        {"fr", {blue, white, red}, true},    {"pt", {green, green, red}, true}, {"zh", {red, red, yellow}, false},
        {"de", {black, red, yellow}, false}, {"ko", {white, red, blue}, false}, {"ja", {white, red, white}, true},
        {"ru", {white, blue, red}, false},
    };
    for (const auto& flag : flags) {
        ok = WriteImage(folder + "Flags/" + flag.code + ".png", Flag(flag.bands, flag.vertical)) && ok;
    }
    // The asset screen: the shelf board, a lamp and its beam, three dirt smears
    // and the three special pickups of a level.
    ok = WriteImage(folder + "UI/AssetScreen/Shelf.png",
                    Panel(256, 16, {0.55f, 0.36f, 0.20f, 1}, {0.35f, 0.22f, 0.12f, 1}, 3)) &&
         ok;
    ok = WriteImage(folder + "UI/AssetScreen/Light.png",
                    Panel(32, 12, {1.00f, 0.95f, 0.70f, 1}, {0.50f, 0.45f, 0.30f, 1}, 4)) &&
         ok;
    ok = WriteImage(folder + "UI/AssetScreen/Beam.png", Spotlight()) && ok;
    for (int i = 1; i <= 3; ++i) {
        ok = WriteImage(folder + "UI/AssetScreen/Grime" + std::to_string(i) + ".png",
                        Panel(32 + 8 * i, 12, {0.25f, 0.20f, 0.12f, 0.6f}, {0.25f, 0.20f, 0.12f, 0.3f}, 5)) &&
             ok;
    }
    const Color assets[] = {{0.85f, 0.70f, 0.20f, 1}, {0.30f, 0.60f, 0.85f, 1}, {0.75f, 0.25f, 0.35f, 1}};
    for (int i = 0; i < 3; ++i) {
        ok = WriteImage(folder + "UI/AssetScreen/Asset" + std::to_string(i + 1) + ".png", ZubbleIcon(assets[i])) && ok;
    }
    // The achievements' badges ("IconName" of the achievement records).
    for (const char* badge : {"World1", "World2", "World3", "Collect1", "Collect5", "Collect10"}) {
        ok = WriteImage(folder + "Achievements/" + badge + ".png", Stamp()) && ok;
    }
    // The toolkit's controls ("Checkbox" and "CheckboxChecked" are the check
    // box's default images).
    ok = WriteImage(folder + "Checkbox.png", CheckBox(false)) && ok;
    ok = WriteImage(folder + "CheckboxChecked.png", CheckBox(true)) && ok;
    ok = WriteImage(folder + "UI/SliderBar.png", SliderBar()) && ok;
    ok = WriteImage(folder + "UI/SliderKnob.png", SliderKnob()) && ok;
    ok = WriteImage(folder + "ScrollBarHandle.png", ScrollBarHandle()) && ok;
    printf("menu images written to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
