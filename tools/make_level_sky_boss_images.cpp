// Writes what the sky's boss level shows of its own: into Data/Images/SkyBoss/
// the Conman's bursting star, the boss plate, the rune strip that wakes him,
// the lever on the parapet, the stone gate holding Cleopatra on her ramp, the
// court's bridge, the charges under it, the exit gate and the gilded crate;
// and the Conman's figure, "Meshes/TutanConman.pod" (45 nodes, model 2 x 6
// with the feet at the origin; node 32 the head, node 41 the staff's orb,
// node 43 "root"), each node a quad cut from its own part of the sheet
// "Images/Bosses/TutanConmanTex.png": the striped headdress framing the face,
// the robe, the gold collar, an arm, the staff, its orb, a sandal, the beard
// and the robe's gems. The sheet's rows are written top first, as PNG keeps
// them, and each quad takes v = 0 at its bottom edge, so the figure shows the
// right way up. The mesh's material names no texture: the boss gives its
// figure "Bosses/TutanConmanTex" itself. Each piece is drawn from a few shapes
// and a fixed noise, so the same files come out of every run.

#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/System/OZPODWriter.h"
#include "image_tool.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using imagetool::Color;
using imagetool::Image;
using imagetool::Mix;

float Noise(unsigned x, unsigned y, unsigned seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

Color Rgb(int r, int g, int b, float a = 1.0f)
{
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

/// Blends `c` over the pixel with coverage `a`.
void Over(Image& image, unsigned x, unsigned y, const Color& c, float a)
{
    if (a <= 0.0f || x >= image.w || y >= image.h) {
        return;
    }
    unsigned char* p = &image.rgba[(y * image.w + x) * 4];
    const float k = std::clamp(a * c.a, 0.0f, 1.0f);
    const float dstA = static_cast<float>(p[3]) / 255.0f;
    const float outA = k + dstA * (1.0f - k);
    const auto channel = [&](int i, float src) {
        const float dst = static_cast<float>(p[i]) / 255.0f;
        return outA > 0.0f ? (src * k + dst * dstA * (1.0f - k)) / outA : 0.0f;
    };
    image.Set(x, y, channel(0, c.r), channel(1, c.g), channel(2, c.b), outA);
}

/// Paints every pixel of the rectangle (x0, y0)-(x1, y1) of the image through
/// `paint` (pixel centre, coverage out, colour out).
void Paint(Image& image, unsigned x0, unsigned y0, unsigned x1, unsigned y1,
           const std::function<void(float, float, float&, Color&)>& paint)
{
    for (unsigned y = y0; y < y1; ++y) {
        for (unsigned x = x0; x < x1; ++x) {
            float a = 0.0f;
            Color c{0, 0, 0, 0};
            paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, a, c);
            Over(image, x, y, c, a);
        }
    }
}

const Color kGold = Rgb(232, 186, 64);
const Color kGoldDark = Rgb(170, 120, 30);
const Color kLapis = Rgb(36, 64, 160);
const Color kLapisDark = Rgb(22, 36, 100);
const Color kSkin = Rgb(196, 140, 96);
const Color kKohl = Rgb(24, 20, 30);
const Color kStone = Rgb(206, 180, 138);
const Color kWood = Rgb(150, 96, 52);

// ---- The Conman's sheet -------------------------------------------------------

constexpr unsigned kSheet = 128;

/// A part of the sheet: the node's quad (w x h around the node) and the
/// pixels it shows (x0, y0)-(x1, y1), y down.
struct Part {
    float mW, mH;
    unsigned mX0, mY0, mX1, mY1;
};
const Part kHead = {1.3f, 1.4f, 0, 0, 64, 64};
const Part kRobe = {1.3f, 3.0f, 64, 0, 104, 92};
const Part kCollar = {1.2f, 1.4f, 0, 64, 48, 120};
const Part kArm = {0.3f, 1.1f, 104, 0, 116, 48};
const Part kStaff = {0.12f, 2.9f, 116, 0, 124, 64};
const Part kOrb = {0.5f, 0.5f, 48, 64, 80, 96};
const Part kSandal = {0.45f, 0.2f, 80, 96, 104, 108};
const Part kBeard = {0.26f, 0.42f, 48, 96, 64, 124};
const Part kGem = {0.18f, 0.18f, 104, 64, 120, 80};

Image ConmanSheet()
{
    Image sheet(kSheet, kSheet);
    // The head: the headdress of gold and lapis stripes falls to the
    // shoulders around a face with kohl-lined eyes; a gold cobra on the brow.
    Paint(sheet, 0, 0, 64, 64, [](float x, float y, float& a, Color& c) {
        const float cloth = imagetool::RoundRect(x, y, 2, 4, 62, 63, 10);
        const float face = imagetool::RoundRect(x, y, 18, 16, 46, 52, 8);
        if (face > 0.0f) {
            c = kSkin;
            a = 1.0f;
            if (imagetool::Disc(x, y, 25, 30, 3.2f) > 0.5f || imagetool::Disc(x, y, 39, 30, 3.2f) > 0.5f) {
                c = kKohl;
            } else if (imagetool::Segment(x, y, 21, 27, 29, 27, 1.5f) > 0.5f ||
                       imagetool::Segment(x, y, 35, 27, 43, 27, 1.5f) > 0.5f) {
                c = kKohl;
            } else if (imagetool::Segment(x, y, 27, 43, 37, 43, 2.0f) > 0.5f) {
                c = Rgb(130, 60, 50);
            }
            return;
        }
        a = cloth;
        const int band = static_cast<int>(y / 5.0f);
        c = band % 2 == 0 ? kGold : kLapis;
        if (y < 14.0f) {
            c = kGold;
        }
        if (imagetool::Disc(x, y, 32, 9, 4.0f) > 0.5f) {
            c = Rgb(40, 150, 90);
        }
    });
    // The robe: lapis with a gold hem and a gold stripe down its front.
    Paint(sheet, 64, 0, 104, 92, [](float x, float y, float& a, Color& c) {
        const float lx = x - 64.0f;
        const float half = 14.0f + 6.0f * (y / 92.0f);
        a = std::clamp(half - std::fabs(lx - 20.0f) + 0.5f, 0.0f, 1.0f);
        c = Mix(kLapis, kLapisDark, 0.3f * Noise(static_cast<unsigned>(x), static_cast<unsigned>(y), 3));
        if (y > 82.0f || std::fabs(lx - 20.0f) < 2.5f) {
            c = kGold;
        }
    });
    // The broad collar: rows of gold and lapis beads over the chest.
    Paint(sheet, 0, 64, 48, 120, [](float x, float y, float& a, Color& c) {
        const float lx = x;
        const float ly = y - 64.0f;
        a = imagetool::RoundRect(lx, ly, 1, 0, 47, 56, 12);
        const float r = std::sqrt((lx - 24.0f) * (lx - 24.0f) + (ly + 6.0f) * (ly + 6.0f));
        c = kLapis;
        if (r < 34.0f) {
            c = static_cast<int>(r / 5.0f) % 2 == 0 ? kGold : Rgb(60, 120, 190);
        }
        if (r < 12.0f) {
            c = kSkin;
        }
    });
    // The arm: skin with a gold band at the wrist.
    Paint(sheet, 104, 0, 116, 48, [](float x, float y, float& a, Color& c) {
        a = imagetool::RoundRect(x - 104.0f, y, 1, 0, 11, 48, 4);
        c = y > 36.0f && y < 42.0f ? kGold : kSkin;
    });
    // The staff: dark wood bound with gold.
    Paint(sheet, 116, 0, 124, 64, [](float x, float y, float& a, Color& c) {
        a = imagetool::RoundRect(x - 116.0f, y, 1, 0, 7, 64, 2);
        c = static_cast<int>(y / 8.0f) % 3 == 0 ? kGold : Mix(kWood, Rgb(70, 40, 20), 0.4f);
    });
    // The orb: a violet sun with a gold ring, glowing.
    Paint(sheet, 48, 64, 80, 96, [](float x, float y, float& a, Color& c) {
        const float lx = x - 48.0f;
        const float ly = y - 64.0f;
        a = imagetool::Disc(lx, ly, 16, 16, 15.0f);
        const float d = std::sqrt((lx - 16.0f) * (lx - 16.0f) + (ly - 16.0f) * (ly - 16.0f));
        c = d > 12.0f ? kGold : Mix(Rgb(250, 220, 255), Rgb(150, 60, 220), d / 12.0f);
    });
    // The sandal.
    Paint(sheet, 80, 96, 104, 108, [](float x, float y, float& a, Color& c) {
        a = imagetool::RoundRect(x - 80.0f, y - 96.0f, 0, 2, 24, 12, 4);
        c = y < 101.0f ? kGold : Rgb(110, 70, 40);
    });
    // The braided beard.
    Paint(sheet, 48, 96, 64, 124, [](float x, float y, float& a, Color& c) {
        a = imagetool::RoundRect(x - 48.0f, y - 96.0f, 3, 0, 13, 28, 4);
        c = static_cast<int>((y - 96.0f) / 4.0f) % 2 == 0 ? kGold : kGoldDark;
    });
    // A gem of the robe: lapis set in gold.
    Paint(sheet, 104, 64, 120, 80, [](float x, float y, float& a, Color& c) {
        const float lx = x - 104.0f;
        const float ly = y - 64.0f;
        const float d = std::fabs(lx - 8.0f) + std::fabs(ly - 8.0f);
        a = std::clamp(8.0f - d + 0.5f, 0.0f, 1.0f);
        c = d > 5.0f ? kGold : Rgb(60, 140, 220);
    });
    return sheet;
}

struct FigureNode {
    int mIndex;
    float mX, mY;
    const Part* mPart;
};

OZPODScene ConmanFigure()
{
    // Placed nodes: the rest are gems spread over the robe.
    const std::vector<FigureNode> placed = {
        {0, 0.0f, 1.6f, &kRobe},  {1, 0.0f, 3.7f, &kCollar},  {2, -0.3f, 0.1f, &kSandal}, {3, 0.3f, 0.1f, &kSandal},
        {4, -0.6f, 3.4f, &kArm},  {5, 0.72f, 1.75f, &kStaff}, {6, 0.52f, 3.15f, &kArm},   {7, 0.0f, 4.55f, &kBeard},
        {32, 0.0f, 5.3f, &kHead}, {41, 0.7f, 3.2f, &kOrb},    {43, 0.0f, 0.0f, &kGem},
    };
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int material = build.AddMaterial("Skin", -1);
    const float side = static_cast<float>(kSheet);
    int gem = 0;
    for (int index = 0; index < 45; ++index) {
        FigureNode node{index, 0.0f, 0.0f, &kGem};
        bool found = false;
        for (const FigureNode& p : placed) {
            if (p.mIndex == index) {
                node = p;
                found = true;
            }
        }
        if (!found) {
            // Two columns of gems down the robe, either side of its stripe.
            node.mX = gem % 2 == 0 ? -0.3f : 0.3f;
            node.mY = 0.55f + 0.16f * static_cast<float>(gem / 2);
            ++gem;
        }
        const Part& part = *node.mPart;
        const float x = -part.mW * 0.5f;
        const float y = -part.mH * 0.5f;
        const float z = 0.01f * static_cast<float>(index);
        const float u0 = static_cast<float>(part.mX0) / side;
        const float u1 = static_cast<float>(part.mX1) / side;
        const float v0 = 1.0f - static_cast<float>(part.mY1) / side;
        const float v1 = 1.0f - static_cast<float>(part.mY0) / side;
        const int mesh = build.AddMesh({{x, y, z, u0, v0},
                                        {x + part.mW, y, z, u1, v0},
                                        {x + part.mW, y + part.mH, z, u1, v1},
                                        {x, y + part.mH, z, u0, v1}},
                                       {0, 1, 2, 0, 2, 3}, true, false);
        const float position[3] = {node.mX, node.mY, 0.0f};
        const std::string name = index == 43 ? std::string("root") : "node" + std::to_string(index);
        build.AddNode(name.c_str(), mesh, material, -1, position);
    }
    return scene;
}

// ---- The level's pieces ------------------------------------------------------

Image Star()
{
    Image image(32, 32);
    Paint(image, 0, 0, 32, 32, [](float x, float y, float& a, Color& c) {
        const float dx = x - 16.0f;
        const float dy = y - 16.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float angle = std::atan2(dy, dx);
        const float spike = 8.0f + 6.0f * std::pow(std::fabs(std::cos(angle * 2.5f)), 6.0f);
        a = std::clamp(spike - r + 0.5f, 0.0f, 1.0f);
        c = Mix(Rgb(255, 240, 255), Rgb(170, 70, 230), std::clamp(r / 12.0f, 0.0f, 1.0f));
    });
    return image;
}

Image Plate()
{
    Image image(64, 24);
    Paint(image, 0, 0, 64, 24, [](float x, float y, float& a, Color& c) {
        a = imagetool::RoundRect(x, y, 1, 4, 63, 23, 5);
        c = y < 8.0f ? Rgb(250, 214, 110) : kGold;
        if (imagetool::Disc(x, y, 32, 14, 5.0f) > 0.5f) {
            c = kLapisDark;
        }
        if (imagetool::Disc(x, y, 32, 14, 2.0f) > 0.5f) {
            c = kGold;
        }
    });
    return image;
}

Image Runes()
{
    Image image(256, 16);
    Paint(image, 0, 0, 256, 16, [](float x, float y, float& a, Color& c) {
        a = imagetool::RoundRect(x, y, 0, 2, 256, 14, 5) * 0.8f;
        c = Rgb(40, 30, 90);
        // A glyph every 16 pixels: bars and rings that glow cyan.
        const int glyph = static_cast<int>(x / 16.0f);
        const float gx = std::fmod(x, 16.0f);
        const float mark = glyph % 3 == 0 ? imagetool::Segment(gx, y, 8, 4, 8, 12, 1.5f)
                           : glyph % 3 == 1
                               ? std::fabs(imagetool::Disc(gx, y, 8, 8, 4.0f) - imagetool::Disc(gx, y, 8, 8, 2.5f))
                               : imagetool::Segment(gx, y, 4, 12, 12, 4, 1.5f);
        if (mark > 0.3f) {
            c = Rgb(120, 240, 255);
            a = 1.0f;
        }
    });
    return image;
}

Image Lever()
{
    Image image(64, 64);
    Paint(image, 0, 0, 64, 64, [](float x, float y, float& a, Color& c) {
        const float mount = imagetool::RoundRect(x, y, 20, 36, 44, 60, 4);
        const float handle = imagetool::Segment(x, y, 32, 48, 44, 14, 5.0f);
        const float knob = imagetool::Disc(x, y, 45, 12, 7.0f);
        a = std::max(mount, std::max(handle, knob));
        c = knob > 0.5f ? Rgb(210, 40, 40) : handle > 0.5f ? kGold : Mix(kStone, Rgb(120, 100, 80), 0.4f);
    });
    return image;
}

Image Dam()
{
    Image image(32, 192);
    Paint(image, 0, 0, 32, 192, [](float x, float y, float& a, Color& c) {
        a = imagetool::RoundRect(x, y, 1, 0, 31, 192, 4);
        const float n = Noise(static_cast<unsigned>(x), static_cast<unsigned>(y), 11);
        c = Mix(kStone, Rgb(150, 124, 90), 0.35f * n);
        if (std::fmod(y, 32.0f) < 3.0f) {
            c = Rgb(140, 110, 76);
        }
        if (std::fmod(y + 16.0f, 32.0f) < 8.0f && std::fabs(x - 16.0f) < 4.0f) {
            c = kLapis;
        }
    });
    return image;
}

Image Bridge()
{
    Image image(256, 32);
    Paint(image, 0, 0, 256, 32, [](float x, float y, float& a, Color& c) {
        a = imagetool::RoundRect(x, y, 0, 0, 256, 32, 4);
        const float n = Noise(static_cast<unsigned>(x / 3.0f), static_cast<unsigned>(y), 5);
        c = Mix(kWood, Rgb(110, 66, 34), 0.4f * n);
        if (std::fmod(x, 32.0f) < 2.0f) {
            c = Rgb(80, 48, 24);
        }
        if (y < 5.0f || y > 27.0f) {
            c = kGold;
        }
        if (imagetool::Disc(std::fmod(x, 32.0f), y, 16, 16, 2.5f) > 0.5f) {
            c = kGold;
        }
    });
    return image;
}

Image Gate()
{
    Image image(32, 160);
    Paint(image, 0, 0, 32, 160, [](float x, float y, float& a, Color& c) {
        const float bars =
            std::max(imagetool::RoundRect(x, y, 3, 6, 11, 160, 3), imagetool::RoundRect(x, y, 21, 6, 29, 160, 3));
        const float cross =
            std::max(imagetool::RoundRect(x, y, 1, 40, 31, 48, 2), imagetool::RoundRect(x, y, 1, 110, 31, 118, 2));
        const float tips = std::max(imagetool::Disc(x, y, 7, 6, 5.0f), imagetool::Disc(x, y, 25, 6, 5.0f));
        a = std::max(bars, std::max(cross, tips));
        c = tips > 0.5f || cross > 0.5f ? kGold : Rgb(70, 70, 90);
    });
    return image;
}

Image Charge()
{
    Image image(64, 64);
    Paint(image, 0, 0, 64, 64, [](float x, float y, float& a, Color& c) {
        const float body = imagetool::Disc(x, y, 32, 36, 24.0f);
        const float fuse = imagetool::Segment(x, y, 32, 12, 40, 4, 3.0f);
        a = std::max(body, fuse);
        c = fuse > 0.5f && body < 0.5f ? kGold : Mix(Rgb(180, 30, 40), Rgb(90, 10, 20), (y - 12.0f) / 48.0f);
        if (std::fabs(y - 36.0f) < 3.0f && body > 0.5f) {
            c = kGold;
        }
    });
    return image;
}

Image Crate()
{
    Image image(64, 64);
    Paint(image, 0, 0, 64, 64, [](float x, float y, float& a, Color& c) {
        a = 1.0f;
        const float n = Noise(static_cast<unsigned>(x), static_cast<unsigned>(y / 4.0f), 9);
        c = Mix(kWood, Rgb(120, 76, 40), 0.4f * n);
        if (std::fmod(y, 16.0f) < 1.5f) {
            c = Rgb(90, 56, 28);
        }
        const bool edge = x < 6.0f || x > 58.0f || y < 6.0f || y > 58.0f;
        if (edge || imagetool::Segment(x, y, 8, 8, 56, 56, 3.0f) > 0.5f) {
            c = kGold;
        }
    });
    return image;
}

bool SaveBytes(const std::string& path, const OZArray<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.Data(), 1, bytes.Size(), file) == bytes.Size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main()
{
    const std::string images = OZ_DATA_IMAGES;
    const std::string meshes = OZ_DATA_MESHES;
    const std::string folder = images + "SkyBoss/";
    bool ok = imagetool::WriteImage(folder + "SkyConmanStar.png", Star());
    ok = imagetool::WriteImage(folder + "SkyBossPlate.png", Plate()) && ok;
    ok = imagetool::WriteImage(folder + "SkyBossRunes.png", Runes()) && ok;
    ok = imagetool::WriteImage(folder + "SkyBossLever.png", Lever()) && ok;
    ok = imagetool::WriteImage(folder + "SkyBossDam.png", Dam()) && ok;
    ok = imagetool::WriteImage(folder + "SkyBossBridge.png", Bridge()) && ok;
    ok = imagetool::WriteImage(folder + "SkyBossGate.png", Gate()) && ok;
    ok = imagetool::WriteImage(folder + "SkyBossCharge.png", Charge()) && ok;
    ok = imagetool::WriteImage(folder + "SkyBossCrate.png", Crate()) && ok;
    ok = imagetool::WriteImage(images + "Bosses/TutanConmanTex.png", ConmanSheet()) && ok;
    ok = SaveBytes(meshes + "TutanConman.pod", OZPODWriter::Write(ConmanFigure(), OZPODWriter::Layout::Interleaved)) &&
         ok;
    return ok ? 0 : 1;
}
