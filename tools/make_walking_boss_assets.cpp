// Writes the walking bosses' assets of the sample bundle: the figures
// "Meshes/Frank.pod" (50 nodes, model 2 x 6 with the feet at the origin; node
// 12 the head, nodes 27, 28, 35, 37, 45 and 46 the eyes, node 49 "root" carries
// the root motion) and "Meshes/AlCabone.pod" (30 nodes, model 2 x 4; node 9 the
// head, node 23 the aim point, node 24 the gun, node 29 "root"), each node a
// quad on a material that names no texture (the boss gives his figure his
// texture), and the textures "Images/Bosses/FrankTex.png" and
// "Images/Bosses/AlCaboneTex.png", and the Cabone's muzzle flash
// "Images/Particles/MuzzleFlash1.png". Each texture is a sheet of the boss's
// parts, each part a quad of his mesh cut from its own place on the sheet, the
// other nodes specks of its clear corner; the sheet's rows are written top
// first, as PNG keeps them, and the quads take v = 0 at their bottom edge, so
// he shows the right way up. Frank's sheet: the black hair over his green face
// with a bolt at each side, the coat, the legs and boots, an arm, the eyes'
// glow and a bolted plate (the pieces that zaps blow off). The Cabone's: the
// fedora over his face, the pinstriped suit, the legs, the tommy gun and the
// arm. The Conman's figure and sheet come from
// tools/make_level_sky_boss_images.cpp.
// Deterministic.
#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/System/OZPODWriter.h"

#include <lodepng.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Node {
    int mIndex;
    float mX, mY;
    float mSide;
};

// Frank's parts on his sheet (kFrankSheet square, y down), as the Cabone's
// below: by node, the node's place, the quad (its lower left corner from the
// node and its size) and the pixels of the sheet it shows. The head (node 12)
// is centred on its node, which carries the head obstacle and the head node;
// the eyes (27, 28, 35, 37, 45, 46) are glowing specks; the pieces that zaps
// blow off (23 to 47) are bolted plates on his coat. Nodes not listed show the
// sheet's clear corner.
constexpr unsigned kFrankSheet = 128;
struct SheetPart {
    int mNode;
    float mX, mY;
    float mQx0, mQy0, mW, mH;
    unsigned mX0, mY0, mX1, mY1;
};
std::vector<SheetPart> FrankParts()
{
    std::vector<SheetPart> parts = {
        // The legs in dark trousers and heavy black boots (the feet at 0).
        {2, 0.0f, 1.2f, -0.5f, -1.2f, 1.0f, 2.4f, 0, 64, 48, 128},
        // The coat, its lapels and its buttons.
        {1, 0.0f, 3.7f, -0.7f, -1.3f, 1.4f, 2.6f, 64, 0, 128, 64},
        // The arms hanging at his sides, the hands at the bottom.
        {3, -0.85f, 3.9f, -0.2f, -1.4f, 0.4f, 2.2f, 48, 64, 64, 96},
        {4, 0.85f, 3.9f, -0.2f, -1.4f, 0.4f, 2.2f, 48, 64, 64, 96},
        // The head: flat black hair over the green face, a bolt at each side.
        {12, 0.0f, 5.5f, -0.5f, -0.5f, 1.0f, 1.0f, 0, 0, 64, 64},
    };
    const int eyes[6] = {27, 28, 35, 37, 45, 46};
    const float eyeX[6] = {0.25f, -0.25f, 0.25f, -0.25f, -0.25f, 0.25f};
    const float eyeY[6] = {5.6f, 5.6f, 5.0f, 5.0f, 4.4f, 4.4f};
    for (int i = 0; i < 6; ++i) {
        parts.push_back({eyes[i], eyeX[i], eyeY[i], -0.05f, -0.05f, 0.1f, 0.1f, 72, 100, 88, 116});
    }
    // The plates that the zaps blow off: six for each platform, over the coat.
    const int pieces[17] = {23, 24, 29, 30, 31, 32, 33, 34, 36, 38, 39, 40, 41, 42, 43, 44, 47};
    for (int i = 0; i < 17; ++i) {
        const float x = (i % 2 == 0 ? -0.35f : 0.35f) + (i % 3 == 0 ? 0.05f : -0.05f);
        const float y = 2.6f + 0.28f * static_cast<float>(i / 2);
        parts.push_back({pieces[i], x, y, -0.15f, -0.15f, 0.3f, 0.3f, 96, 64, 128, 96});
    }
    return parts;
}

/// Frank: his parts cut from his sheet (model 2 x 6, feet at the origin),
/// every other node a speck of the sheet's clear corner (node 0 the aim point,
/// node 49 "root").
OZPODScene Frank()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    // The material names no texture of its own: a mesh material keeps only the
    // file name of the texture a file names (no folder), and the boss gives
    // its figure "Bosses/FrankTex" itself.
    const int material = build.AddMaterial("Skin", -1);
    const float side = static_cast<float>(kFrankSheet);
    const std::vector<SheetPart> parts = FrankParts();
    const std::vector<Node> others = {{0, 0.4f, 4.6f, 0.02f}, {49, 0.0f, 0.0f, 0.02f}};
    for (int index = 0; index < 50; ++index) {
        SheetPart part{index,
                       -0.6f + 0.4f * static_cast<float>(index % 4),
                       0.5f + 4.5f * static_cast<float>(index) / 50.0f,
                       -0.01f,
                       -0.01f,
                       0.02f,
                       0.02f,
                       104,
                       104,
                       124,
                       124};
        for (const SheetPart& p : parts) {
            if (p.mNode == index) {
                part = p;
            }
        }
        for (const Node& n : others) {
            if (n.mIndex == index) {
                part.mX = n.mX;
                part.mY = n.mY;
            }
        }
        // v counts from the sheet's bottom row: the part's bottom edge is its
        // larger y in the sheet.
        const float u0 = static_cast<float>(part.mX0) / side;
        const float u1 = static_cast<float>(part.mX1) / side;
        const float v0 = 1.0f - static_cast<float>(part.mY1) / side;
        const float v1 = 1.0f - static_cast<float>(part.mY0) / side;
        const float x = part.mQx0;
        const float y = part.mQy0;
        const float z = 0.01f * static_cast<float>(index);
        const int mesh = build.AddMesh({{x, y, z, u0, v0},
                                        {x + part.mW, y, z, u1, v0},
                                        {x + part.mW, y + part.mH, z, u1, v1},
                                        {x, y + part.mH, z, u0, v1}},
                                       {0, 1, 2, 0, 2, 3}, true, false);
        const float position[3] = {part.mX, part.mY, 0.0f};
        const std::string name = index == 49 ? std::string("root") : "node" + std::to_string(index);
        build.AddNode(name.c_str(), mesh, material, -1, position);
    }
    return scene;
}

// The Cabone's parts on his sheet (kCaboneSheet square, y down): by node,
// the node's place, the quad (its lower left corner from the node and its
// size; the head's and the gun's are centred on their nodes, which carry the
// head obstacle and the gun point) and the pixels of the sheet it shows.
// Nodes not listed show the sheet's clear corner.
constexpr unsigned kCaboneSheet = 128;
struct CabonePart {
    int mNode;
    float mX, mY;
    float mQx0, mQy0, mW, mH;
    unsigned mX0, mY0, mX1, mY1;
};
const std::vector<CabonePart> kCaboneParts = {
    // The legs in dark trousers and two-tone shoes.
    {0, 0.0f, 0.8f, -0.5f, -0.8f, 1.0f, 1.6f, 0, 64, 48, 128},
    // The pinstriped suit with its red tie.
    {1, 0.0f, 2.35f, -0.7f, -0.85f, 1.4f, 1.7f, 64, 0, 128, 64},
    // The arm that holds the gun.
    {2, -0.3f, 2.3f, -0.5f, -0.2f, 0.8f, 0.4f, 48, 96, 96, 128},
    // The head: the fedora over the face, the nose toward -x.
    {9, 0.0f, 3.5f, -0.5f, -0.5f, 1.0f, 1.0f, 0, 0, 64, 64},
    // The tommy gun, its muzzle toward -x.
    {24, -0.5f, 2.0f, -0.65f, -0.225f, 1.3f, 0.45f, 48, 64, 128, 96},
};

/// The Cabone: his parts cut from his sheet, every other node a speck of the
/// sheet's clear corner (node 23 the aim point, node 29 "root").
OZPODScene AlCabone()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    // The material names no texture of its own: a mesh material keeps only the
    // file name of the texture a file names (no folder), and the boss gives
    // its figure "Bosses/AlCaboneTex" itself.
    const int material = build.AddMaterial("Skin", -1);
    const float side = static_cast<float>(kCaboneSheet);
    const std::vector<Node> others = {{23, -0.6f, 2.2f, 0.02f}, {29, 0.0f, 0.0f, 0.02f}};
    for (int index = 0; index < 30; ++index) {
        CabonePart part{
            index, 0.0f, 0.5f + 3.0f * static_cast<float>(index) / 30.0f, -0.01f, -0.01f, 0.02f, 0.02f, 100, 100,
            124,   124};
        for (const CabonePart& p : kCaboneParts) {
            if (p.mNode == index) {
                part = p;
            }
        }
        for (const Node& n : others) {
            if (n.mIndex == index) {
                part.mX = n.mX;
                part.mY = n.mY;
            }
        }
        // v counts from the sheet's bottom row: the part's bottom edge is its
        // larger y in the sheet.
        const float u0 = static_cast<float>(part.mX0) / side;
        const float u1 = static_cast<float>(part.mX1) / side;
        const float v0 = 1.0f - static_cast<float>(part.mY1) / side;
        const float v1 = 1.0f - static_cast<float>(part.mY0) / side;
        const float x = part.mQx0;
        const float y = part.mQy0;
        const float z = 0.01f * static_cast<float>(index);
        const int mesh = build.AddMesh({{x, y, z, u0, v0},
                                        {x + part.mW, y, z, u1, v0},
                                        {x + part.mW, y + part.mH, z, u1, v1},
                                        {x, y + part.mH, z, u0, v1}},
                                       {0, 1, 2, 0, 2, 3}, true, false);
        const float position[3] = {part.mX, part.mY, 0.0f};
        const std::string name = index == 29 ? std::string("root") : "node" + std::to_string(index);
        build.AddNode(name.c_str(), mesh, material, -1, position);
    }
    return scene;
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

/// A flat skin of the colour, so that the figure shows in a frame read back.
std::vector<unsigned char> Skin(unsigned side, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> rgba(side * side * 4);
    for (unsigned i = 0; i < side * side; ++i) {
        rgba[i * 4 + 0] = r;
        rgba[i * 4 + 1] = g;
        rgba[i * 4 + 2] = b;
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

struct Rgb {
    unsigned char r, g, b;
};
const Rgb kFedora{150, 142, 130};
const Rgb kHatBand{150, 24, 28};
const Rgb kFace{226, 184, 146};
const Rgb kStubble{170, 130, 104};
const Rgb kSuit{64, 66, 92};
const Rgb kPinstripe{150, 152, 176};
const Rgb kShirt{236, 232, 220};
const Rgb kTie{190, 30, 34};
const Rgb kTrousers{92, 70, 58};
const Rgb kShoe{236, 232, 220};
const Rgb kShoeTip{30, 24, 22};
const Rgb kGunWood{120, 72, 34};
const Rgb kGunMetal{40, 42, 48};

/// The Cabone's sheet (kCaboneSheet square, rows top first): top left the
/// head (a grey fedora with a red band over his face, the nose toward -x),
/// top right the pinstriped suit with the red tie, bottom left the legs, and
/// the gun (its drum and barrel toward -x) and the arm on the right; the
/// corner at the bottom right is clear.
std::vector<unsigned char> CaboneSheet()
{
    const unsigned n = kCaboneSheet;
    std::vector<unsigned char> rgba(n * n * 4, 0);
    const auto set = [&](unsigned x, unsigned y, const Rgb& c, unsigned char a) {
        unsigned char* p = &rgba[(y * n + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = a;
    };
    const auto inDisc = [](float x, float y, float cx, float cy, float r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    for (unsigned y = 0; y < n; ++y) {
        for (unsigned x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x) + 0.5f;
            const float fy = static_cast<float>(y) + 0.5f;
            if (x < 64 && y < 64) {
                // The head: the hat's crown and brim over the top, its band,
                // the face below (the nose pokes out on the left).
                if (fy < 18.0f && fx > 12.0f && fx < 52.0f) {
                    set(x, y, kFedora, 255);
                } else if (fy < 23.0f && fx > 12.0f && fx < 52.0f) {
                    set(x, y, kHatBand, 255);
                } else if (fy < 28.0f && fx > 2.0f && fx < 62.0f) {
                    set(x, y, kFedora, 255);
                } else if (inDisc(fx, fy, 32.0f, 40.0f, 20.0f) || inDisc(fx, fy, 11.0f, 42.0f, 5.0f)) {
                    set(x, y, fy > 52.0f ? kStubble : kFace, 255);
                } else {
                    set(x, y, kFace, 0);
                }
            } else if (y < 64) {
                // The suit: dark with light pinstripes, the shirt's V and the tie.
                const float mid = 96.0f;
                const float v = std::fabs(fx - mid);
                if (v < 12.0f - fy * 0.15f && fy < 40.0f) {
                    set(x, y, v < 4.0f && fy > 6.0f ? kTie : kShirt, 255);
                } else {
                    set(x, y, (x % 8) == 0 ? kPinstripe : kSuit, 255);
                }
            } else if (x < 48) {
                // The legs and the shoes.
                const bool gap = fx > 21.0f && fx < 27.0f && fy < 118.0f;
                if (gap) {
                    set(x, y, kTrousers, 0);
                } else if (fy >= 116.0f) {
                    set(x, y, fx < 8.0f || (fx > 27.0f && fx < 32.0f) ? kShoeTip : kShoe, 255);
                } else {
                    set(x, y, kTrousers, 255);
                }
            } else if (y < 96) {
                // The gun: a barrel on the left, the drum, the wooden stock.
                if (fx < 80.0f && fy > 74.0f && fy < 82.0f) {
                    set(x, y, kGunMetal, 255);
                } else if (inDisc(fx, fy, 90.0f, 84.0f, 9.0f)) {
                    set(x, y, kGunMetal, 255);
                } else if (fx >= 96.0f && fy > 72.0f && fy < 90.0f) {
                    set(x, y, kGunWood, 255);
                } else {
                    set(x, y, kGunMetal, 0);
                }
            } else if (x < 96) {
                // The sleeve and the hand.
                set(x, y, fx < 60.0f ? kFace : kSuit, 255);
            } else {
                set(x, y, kSuit, 0);
            }
        }
    }
    return rgba;
}

const Rgb kFrankHair{24, 24, 28};
const Rgb kFrankSkin{120, 178, 96};
const Rgb kFrankScar{60, 90, 50};
const Rgb kBolt{170, 172, 180};
const Rgb kFrankCoat{58, 52, 72};
const Rgb kLapel{88, 80, 104};
const Rgb kFrankTrousers{46, 46, 52};
const Rgb kBoot{14, 14, 16};
const Rgb kEyeGlow{250, 236, 90};
const Rgb kPlate{120, 124, 134};

/// Frank's sheet (kFrankSheet square, rows top first): top left the head
/// (flat black hair over the green face with dark eyes and a stitched scar,
/// a bolt at each side), top right the coat with its lapels and buttons,
/// bottom left the legs and boots, next to them an arm (the sleeve, the green
/// hand at its bottom), the eyes' glow, a bolted plate; the corner at the
/// bottom right is clear.
std::vector<unsigned char> FrankSheet()
{
    const unsigned n = kFrankSheet;
    std::vector<unsigned char> rgba(n * n * 4, 0);
    const auto set = [&](unsigned x, unsigned y, const Rgb& c, unsigned char a) {
        unsigned char* p = &rgba[(y * n + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = a;
    };
    for (unsigned y = 0; y < n; ++y) {
        for (unsigned x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x) + 0.5f;
            const float fy = static_cast<float>(y) + 0.5f;
            if (x < 64 && y < 64) {
                // The head: hair over the top, the face, the bolts on the sides.
                const bool bolt = fy > 36.0f && fy < 46.0f && (fx < 6.0f || fx > 58.0f);
                if (bolt) {
                    set(x, y, kBolt, 255);
                } else if (fx < 6.0f || fx > 58.0f) {
                    set(x, y, kFrankSkin, 0);
                } else if (fy < 18.0f) {
                    set(x, y, kFrankHair, 255);
                } else if (fy > 28.0f && fy < 34.0f && ((fx > 16.0f && fx < 26.0f) || (fx > 38.0f && fx < 48.0f))) {
                    set(x, y, kFrankHair, 255);
                } else if ((fy > 22.0f && fy < 24.0f && fx > 20.0f && fx < 44.0f) ||
                           (fy > 50.0f && fy < 53.0f && fx > 20.0f && fx < 44.0f)) {
                    set(x, y, kFrankScar, 255);
                } else {
                    set(x, y, kFrankSkin, 255);
                }
            } else if (y < 64) {
                // The coat: lapels down the middle, a row of buttons.
                const float v = std::fabs(fx - 96.0f);
                if (v < 3.0f && static_cast<unsigned>(fy) % 12 < 5) {
                    set(x, y, kBolt, 255);
                } else if (v > 6.0f && v < 14.0f && fy < 30.0f) {
                    set(x, y, kLapel, 255);
                } else {
                    set(x, y, kFrankCoat, 255);
                }
            } else if (x < 48) {
                // The legs and the boots, a gap between the legs.
                const bool gap = fx > 21.0f && fx < 27.0f && fy < 110.0f;
                if (gap) {
                    set(x, y, kFrankTrousers, 0);
                } else if (fy >= 110.0f) {
                    set(x, y, kBoot, 255);
                } else {
                    set(x, y, kFrankTrousers, 255);
                }
            } else if (x < 64 && y < 96) {
                // The arm: the sleeve, the hand at the bottom.
                set(x, y, fy > 88.0f ? kFrankSkin : kFrankCoat, 255);
            } else if (x >= 96 && y < 96) {
                // A bolted plate: grey with a bolt in each corner.
                const bool corner = (fx < 102.0f || fx > 122.0f) && (fy < 70.0f || fy > 90.0f);
                set(x, y, corner ? kBolt : kPlate, 255);
            } else if (x >= 72 && x < 88 && y >= 100 && y < 116) {
                set(x, y, kEyeGlow, 255);
            } else {
                set(x, y, kFrankCoat, 0);
            }
        }
    }
    return rgba;
}

} // namespace

int main()
{
    const std::string meshes = OZ_DATA_MESHES;
    const std::string images = OZ_DATA_IMAGES;
    mkdir((images + "Bosses").c_str(), 0755);
    bool ok = SaveBytes(meshes + "Frank.pod", OZPODWriter::Write(Frank(), OZPODWriter::Layout::Interleaved));
    ok = SaveBytes(meshes + "AlCabone.pod", OZPODWriter::Write(AlCabone(), OZPODWriter::Layout::Interleaved)) && ok;
    ok = lodepng::encode(images + "Bosses/FrankTex.png", FrankSheet(), kFrankSheet, kFrankSheet) == 0 && ok;
    ok = lodepng::encode(images + "Bosses/AlCaboneTex.png", CaboneSheet(), kCaboneSheet, kCaboneSheet) == 0 && ok;
    mkdir((images + "Particles").c_str(), 0755);
    ok = lodepng::encode(images + "Particles/MuzzleFlash1.png", Skin(8, 255, 230, 120), 8, 8) == 0 && ok;
    return ok ? 0 : 1;
}
