// Writes the rolling heads' assets of the sample bundle: the meshes
// "Meshes/Headmaster.pod" and "Meshes/Cleopatra.pod" (flat nodes, each a quad
// on the material "Skin"; the head centred on the origin, about the size of
// the bosses' bodies once scaled; the eyes on the nodes the bosses look
// through, a pupil beside each that the eye layers move round) and their
// textures "Images/Bosses/HeadmasterTex.png" and "CleopatraTex.png".
// Deterministic.
#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/System/OZPODWriter.h"

#include <lodepng.h>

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
// Cleopatra looks through node 2.
const std::vector<Node> kCleopatra = {
    {"head", 0.0f, 0.0f, 2.7f},
    {"crown", 0.0f, 1.1f, 1.0f},
    {"eye", 0.3f, 0.3f, 0.45f},
    {"pupil", 0.3f, 0.3f, 0.15f},
};

OZPODScene Head(const std::vector<Node>& nodes, const char* texture)
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int material = build.AddMaterial("Skin", build.AddTexture(texture));
    float z = 0.0f;
    for (const Node& node : nodes) {
        const float half = node.mSide * 0.5f;
        // Later nodes lie a little in front of the head.
        const int mesh = build.AddQuad(-half, -half, node.mSide, node.mSide, z);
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

/// A plain skin of the colour with a lighter band, so that the flash shows.
std::vector<unsigned char> Skin(unsigned side, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> rgba(side * side * 4);
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            unsigned char* p = &rgba[(y * side + x) * 4];
            const bool band = (y / (side / 4)) % 2 == 0;
            p[0] = band ? r : static_cast<unsigned char>(r * 4 / 5);
            p[1] = band ? g : static_cast<unsigned char>(g * 4 / 5);
            p[2] = band ? b : static_cast<unsigned char>(b * 4 / 5);
            p[3] = 255;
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
    bool ok = SaveBytes(meshes + "Headmaster.pod", OZPODWriter::Write(Head(kHeadmaster, "Bosses/HeadmasterTex.png"),
                                                                      OZPODWriter::Layout::Interleaved));
    ok = SaveBytes(meshes + "Cleopatra.pod",
                   OZPODWriter::Write(Head(kCleopatra, "Bosses/CleopatraTex.png"), OZPODWriter::Layout::Interleaved)) &&
         ok;
    ok = lodepng::encode(images + "Bosses/HeadmasterTex.png", Skin(64, 220, 200, 170), 64, 64) == 0 && ok;
    ok = lodepng::encode(images + "Bosses/CleopatraTex.png", Skin(64, 230, 190, 90), 64, 64) == 0 && ok;
    return ok ? 0 : 1;
}
