// Writes the rolling heads' assets of the sample bundle: the meshes
// "Meshes/Headmaster.pod" and "Meshes/Cleopatra.pod" (flat nodes, each a quad
// on the material "Skin"; the head centred on the origin, about the size of
// the bosses' bodies once scaled; the eyes on the nodes the bosses look
// through, a pupil beside each that the eye layers move round) and their
// textures "Images/Bosses/HeadmasterTex.png" and "CleopatraTex.png".
// The Headmaster's texture is a sheet of his parts (the face with its grey
// hair on top, an eye, a pupil, a brow, the nose and the mouth), each quad of
// his mesh cut from its own part; the sheet's rows are written top first, as
// PNG keeps them, and the quads take v = 0 at their bottom edge, so the
// figure shows the right way up. Cleopatra's texture is a sheet of her parts
// in the same way (the face framed by her black hair, the crown, the eye and
// the pupil). Deterministic.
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
    const char* mName;
    float mX, mY;
    float mSide;
};

// The index is the mesh node: the Headmaster looks through nodes 5 and 6.
const std::vector<Node> kHeadmaster = {
    {"head", 0.0f, 0.0f, 2.9f},       {"jaw", 0.0f, -0.9f, 1.2f},          {"nose", 0.0f, 0.0f, 0.4f},
    {"brow_left", -0.5f, 0.6f, 0.3f}, {"brow_right", 0.5f, 0.6f, 0.3f},    {"eye_left", -0.5f, 0.35f, 0.4f},
    {"eye_right", 0.5f, 0.35f, 0.4f}, {"pupil_left", -0.5f, 0.35f, 0.15f}, {"pupil_right", 0.5f, 0.35f, 0.15f},
};
/// A part of the Headmaster's sheet: the node's quad (w x h around the node)
/// and the pixels of the sheet it shows (x0, y0)-(x1, y1), y down.
struct Part {
    float mW, mH;
    unsigned mX0, mY0, mX1, mY1;
};
constexpr unsigned kSheet = 128;
// By node: head, jaw, nose, the brows, the eyes, the pupils.
const std::vector<Part> kHeadmasterParts = {
    {2.9f, 2.9f, 0, 0, 64, 64},    {1.2f, 0.6f, 64, 96, 128, 128}, {0.4f, 0.4f, 96, 64, 128, 96},
    {0.5f, 0.25f, 64, 64, 96, 80}, {0.5f, 0.25f, 64, 64, 96, 80},  {0.4f, 0.4f, 64, 0, 128, 64},
    {0.4f, 0.4f, 64, 0, 128, 64},  {0.15f, 0.15f, 0, 64, 64, 128}, {0.15f, 0.15f, 0, 64, 64, 128},
};
// Cleopatra looks through node 2.
const std::vector<Node> kCleopatra = {
    {"head", 0.0f, 0.0f, 2.7f},
    {"crown", 0.0f, 1.1f, 1.0f},
    {"eye", 0.3f, 0.3f, 0.45f},
    {"pupil", 0.3f, 0.3f, 0.15f},
};
// By node: head, crown, eye, pupil.
const std::vector<Part> kCleopatraParts = {
    {2.7f, 2.7f, 0, 0, 64, 64},
    {1.0f, 1.0f, 64, 0, 128, 64},
    {0.45f, 0.45f, 0, 64, 64, 128},
    {0.15f, 0.15f, 64, 64, 96, 96},
};

/// The Headmaster's nodes, each a quad of its own part of the sheet.
OZPODScene HeadmasterHead()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    // The material names no texture of its own: a mesh material keeps only the
    // file name of the texture a file names (no folder), and the boss gives
    // its figure "Bosses/HeadmasterTex" itself.
    const int material = build.AddMaterial("Skin", -1);
    const float side = static_cast<float>(kSheet);
    float z = 0.0f;
    for (size_t i = 0; i < kHeadmaster.size(); ++i) {
        const Node& node = kHeadmaster[i];
        const Part& part = kHeadmasterParts[i];
        const float x = -part.mW * 0.5f;
        const float y = -part.mH * 0.5f;
        // v counts from the sheet's bottom row: the part's bottom edge is its
        // larger y in the sheet.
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
        build.AddNode(node.mName, mesh, material, -1, position);
        z += 0.01f;
    }
    return scene;
}

/// A head's nodes, each a quad of its own part of its sheet.
OZPODScene PartedHead(const std::vector<Node>& nodes, const std::vector<Part>& parts)
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    // As for the Headmaster: the boss gives the figure its texture itself.
    const int material = build.AddMaterial("Skin", -1);
    const float side = static_cast<float>(kSheet);
    float z = 0.0f;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        const Part& part = parts[i];
        const float x = -part.mW * 0.5f;
        const float y = -part.mH * 0.5f;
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
        build.AddNode(node.mName, mesh, material, -1, position);
        z += 0.01f;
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

struct Rgb {
    unsigned char r, g, b;
};
const Rgb kHair{96, 92, 88};
const Rgb kSkinTone{232, 196, 158};
const Rgb kCheek{226, 150, 130};
const Rgb kEyeWhite{246, 246, 238};
const Rgb kRim{70, 50, 40};
const Rgb kPupil{28, 28, 40};
const Rgb kBrow{64, 46, 34};
const Rgb kNose{204, 156, 120};
const Rgb kMouth{120, 30, 36};
const Rgb kTeeth{250, 248, 236};

/// The Headmaster's sheet (kSheet square, rows top first): the face top left
/// (a round skin face under a cap of grey hair, rosy cheeks, clear outside the
/// round), the eye top right (white with a dark rim), the pupil bottom left,
/// and bottom right the brow, the nose and the mouth with its teeth.
std::vector<unsigned char> HeadmasterSheet()
{
    std::vector<unsigned char> rgba(kSheet * kSheet * 4, 0);
    const auto set = [&](unsigned x, unsigned y, const Rgb& c, unsigned char a) {
        unsigned char* p = &rgba[(y * kSheet + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = a;
    };
    const auto inDisc = [](float x, float y, float cx, float cy, float r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    for (unsigned y = 0; y < kSheet; ++y) {
        for (unsigned x = 0; x < kSheet; ++x) {
            const float fx = static_cast<float>(x) + 0.5f;
            const float fy = static_cast<float>(y) + 0.5f;
            if (x < 64 && y < 64) {
                // The face: clear outside the round; grey hair over its top
                // third, skin below, a cheek on each side.
                if (!inDisc(fx, fy, 32.0f, 32.0f, 31.0f)) {
                    set(x, y, kSkinTone, 0);
                } else if (fy < 20.0f) {
                    set(x, y, kHair, 255);
                } else if (inDisc(fx, fy, 16.0f, 42.0f, 6.0f) || inDisc(fx, fy, 48.0f, 42.0f, 6.0f)) {
                    set(x, y, kCheek, 255);
                } else {
                    set(x, y, kSkinTone, 255);
                }
            } else if (y < 64) {
                // The eye.
                const float cx = 96.0f;
                if (inDisc(fx, fy, cx, 32.0f, 26.0f)) {
                    set(x, y, kEyeWhite, 255);
                } else if (inDisc(fx, fy, cx, 32.0f, 31.0f)) {
                    set(x, y, kRim, 255);
                } else {
                    set(x, y, kEyeWhite, 0);
                }
            } else if (x < 64) {
                // The pupil.
                set(x, y, kPupil, inDisc(fx, fy, 32.0f, 96.0f, 31.0f) ? 255 : 0);
            } else if (y < 96 && x < 96) {
                // The brow: a dark bar, clear at its ends' corners.
                set(x, y, kBrow, y >= 66 && y < 78 ? 255 : 0);
            } else if (y < 96) {
                // The nose.
                set(x, y, kNose, inDisc(fx, fy, 112.0f, 80.0f, 15.0f) ? 255 : 0);
            } else {
                // The mouth: dark, a row of teeth along its top.
                const bool mouth = fx > 68.0f && fx < 124.0f && fy > 100.0f && fy < 124.0f;
                set(x, y, fy < 106.0f ? kTeeth : kMouth, mouth ? 255 : 0);
            }
        }
    }
    return rgba;
}

const Rgb kCleoHair{22, 20, 28};
const Rgb kCleoSkin{204, 152, 100};
const Rgb kCleoLips{176, 36, 44};
const Rgb kGold{232, 182, 44};
const Rgb kLapis{36, 70, 170};
const Rgb kKohl{16, 14, 20};

/// Cleopatra's sheet (kSheet square, rows top first): the face top left (a
/// round skin face framed by a black bob with a golden band across the brow,
/// red lips, clear outside the round), the crown top right (a golden shield
/// with a lapis gem at its heart, clear outside), the eye bottom left (an
/// almond of white in a black kohl line) and the pupil beside it.
std::vector<unsigned char> CleopatraSheet()
{
    std::vector<unsigned char> rgba(kSheet * kSheet * 4, 0);
    const auto set = [&](unsigned x, unsigned y, const Rgb& c, unsigned char a) {
        unsigned char* p = &rgba[(y * kSheet + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = a;
    };
    const auto inDisc = [](float x, float y, float cx, float cy, float r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    for (unsigned y = 0; y < kSheet; ++y) {
        for (unsigned x = 0; x < kSheet; ++x) {
            const float fx = static_cast<float>(x) + 0.5f;
            const float fy = static_cast<float>(y) + 0.5f;
            if (x < 64 && y < 64) {
                // The face: the bob over the top and down the sides, the
                // golden band across the brow, the lips low in the middle.
                if (!inDisc(fx, fy, 32.0f, 32.0f, 31.0f)) {
                    set(x, y, kCleoSkin, 0);
                } else if (fy < 14.0f || (std::abs(fx - 32.0f) > 20.0f && fy < 54.0f)) {
                    set(x, y, kCleoHair, 255);
                } else if (fy < 19.0f) {
                    set(x, y, kGold, 255);
                } else if (inDisc(fx, fy, 32.0f, 50.0f, 5.0f)) {
                    set(x, y, kCleoLips, 255);
                } else {
                    set(x, y, kCleoSkin, 255);
                }
            } else if (y < 64) {
                // The crown.
                if (inDisc(fx, fy, 96.0f, 32.0f, 8.0f)) {
                    set(x, y, kLapis, 255);
                } else {
                    set(x, y, kGold, inDisc(fx, fy, 96.0f, 32.0f, 28.0f) ? 255 : 0);
                }
            } else if (x < 64) {
                // The eye: an almond, its white inside the kohl line.
                const float ex = (fx - 32.0f) / 31.0f;
                const float ey = (fy - 96.0f) / 18.0f;
                const float d = ex * ex + ey * ey;
                if (d <= 0.6f) {
                    set(x, y, kEyeWhite, 255);
                } else {
                    set(x, y, kKohl, d <= 1.0f ? 255 : 0);
                }
            } else if (x < 96 && y < 96) {
                // The pupil.
                set(x, y, kKohl, inDisc(fx, fy, 80.0f, 80.0f, 15.0f) ? 255 : 0);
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
    bool ok =
        SaveBytes(meshes + "Headmaster.pod", OZPODWriter::Write(HeadmasterHead(), OZPODWriter::Layout::Interleaved));
    ok = SaveBytes(meshes + "Cleopatra.pod",
                   OZPODWriter::Write(PartedHead(kCleopatra, kCleopatraParts), OZPODWriter::Layout::Interleaved)) &&
         ok;
    ok = lodepng::encode(images + "Bosses/HeadmasterTex.png", HeadmasterSheet(), kSheet, kSheet) == 0 && ok;
    ok = lodepng::encode(images + "Bosses/CleopatraTex.png", CleopatraSheet(), kSheet, kSheet) == 0 && ok;
    return ok ? 0 : 1;
}
