// Writes the enemies' assets of the sample bundle: the skeleton mesh
// "Meshes/Skeleton.pod" (the 30 nodes of the enemy node table, flat, each a
// small quad on the material "Skin"; the pelvis and the head larger, model
// size 1.54471 x 2.18306 with the feet at the origin; "root" carries the walk's
// root motion) and the base skin "Images/Enemies/Skin.png". Deterministic.
#include "Code/Platform/OZPODScene.h"
#include "Code/Platform/OZPODSceneBuilder.h"
#include "Code/Platform/OZPODWriter.h"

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

// In the order of the enemy node table (EnemyNode): the index is the node.
const Node kNodes[30] = {
    {"pelvis", 0.0f, 0.9f, 0.9f},
    {"thigh_right", 0.15f, 0.7f, 0.1f},
    {"knee_right", 0.15f, 0.45f, 0.1f},
    {"shin_right", 0.15f, 0.3f, 0.1f},
    {"foot_right", 0.15f, 0.05f, 0.1f},
    {"thigh_left", -0.15f, 0.7f, 0.1f},
    {"knee_left", -0.15f, 0.45f, 0.1f},
    {"shin_left", -0.15f, 0.3f, 0.1f},
    {"footfront_left", -0.25f, 0.05f, 0.1f},
    {"foot_left", -0.15f, 0.05f, 0.1f},
    {"spine1", 0.0f, 1.1f, 0.1f},
    {"spine2", 0.0f, 1.3f, 0.1f},
    {"ribcage", 0.0f, 1.4f, 0.1f},
    {"neck", 0.0f, 1.55f, 0.1f},
    {"zubble", 0.0f, 1.8f, 0.6f},
    {"arm_left", -0.35f, 1.4f, 0.1f},
    {"elbow_left", -0.45f, 1.2f, 0.1f},
    {"hand_left", -0.5f, 1.9f, 0.1f},
    {"forearm_left1", -0.5f, 1.1f, 0.1f},
    {"forearm_left2", -0.5f, 1.05f, 0.1f},
    {"arm_right", 0.35f, 1.4f, 0.1f},
    {"elbow_right", 0.45f, 1.2f, 0.1f},
    {"hand_right", -0.6f, 1.1f, 0.1f},
    {"weapon", -0.55f, 1.0f, 0.1f},
    {"forearm_right1", 0.5f, 1.1f, 0.1f},
    {"forearm_right2", 0.5f, 1.05f, 0.1f},
    {"root", 0.0f, 0.0f, 0.1f},
    {"hips", 0.0f, 0.85f, 0.1f},
    {"forearm_left", -0.5f, 1.1f, 0.1f},
    {"forearm_right", 0.5f, 1.1f, 0.1f},
};

OZPODScene Skeleton()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    // The material's own texture is plain white: the enemy adds the skin it
    // paints (from "Enemies/Skin") as a second texture over it.
    const int material = build.AddMaterial("Skin", build.AddTexture("white.png"));
    for (const Node& node : kNodes) {
        const float half = node.mSide * 0.5f;
        const int mesh = build.AddQuad(-half, -half, node.mSide, node.mSide, 0.0f);
        const float position[3] = {node.mX, node.mY, 0.0f};
        build.AddNode(node.mName, mesh, material, -1, position);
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

/// A light grey skin with a darker band, so that the tint shows.
std::vector<unsigned char> Skin(unsigned side)
{
    std::vector<unsigned char> rgba(side * side * 4);
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            unsigned char* p = &rgba[(y * side + x) * 4];
            const unsigned char v = (y / (side / 4)) % 2 == 0 ? 230 : 180;
            p[0] = p[1] = p[2] = v;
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
    mkdir((images + "Enemies").c_str(), 0755);
    bool ok = SaveBytes(meshes + "Skeleton.pod", OZPODWriter::Write(Skeleton(), OZPODWriter::Layout::Interleaved));
    ok = lodepng::encode(images + "Enemies/Skin.png", Skin(64), 64, 64) == 0 && ok;
    return ok ? 0 : 1;
}
