// Writes the walking bosses' assets of the sample bundle: the figures
// "Meshes/Frank.pod" (50 nodes, model 2 x 6 with the feet at the origin; node
// 12 the head, nodes 27, 28, 35, 37, 45 and 46 the eyes, node 49 "root" carries
// the root motion) and "Meshes/AlCabone.pod" (30 nodes, model 2 x 4; node 9 the
// head, node 23 the aim point, node 24 the gun, node 29 "root"), each node a
// small quad on the material of the boss's texture, and the textures
// "Images/Bosses/FrankTex.png" and "Images/Bosses/AlCaboneTex.png", and the
// Cabone's muzzle flash "Images/Particles/MuzzleFlash1.png". The Conman's
// figure and sheet come from tools/make_level_sky_boss_images.cpp.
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
    int mIndex;
    float mX, mY;
    float mSide;
};

/// A figure of `count` nodes: the listed ones where given, every other one a
/// small quad spread over the body so that each node has a part of its own.
OZPODScene Figure(const char* texture, int count, const std::vector<Node>& placed, float height, int root)
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int material = build.AddMaterial("Skin", build.AddTexture(texture));
    for (int index = 0; index < count; ++index) {
        Node node{index, 0.0f, 0.0f, 0.3f};
        bool found = false;
        for (const Node& p : placed) {
            if (p.mIndex == index) {
                node = p;
                found = true;
            }
        }
        if (!found) {
            // Spread over the body: four columns rising with the index.
            node.mX = -0.6f + 0.4f * static_cast<float>(index % 4);
            node.mY = 0.5f + (height - 1.5f) * static_cast<float>(index) / static_cast<float>(count);
        }
        const float half = node.mSide * 0.5f;
        const int mesh = build.AddQuad(-half, -half, node.mSide, node.mSide, 0.0f);
        const float position[3] = {node.mX, node.mY, 0.0f};
        const std::string name = index == root ? std::string("root") : "node" + std::to_string(index);
        build.AddNode(name.c_str(), mesh, material, -1, position);
    }
    return scene;
}

OZPODScene Frank()
{
    return Figure("Bosses/FrankTex.png", 50,
                  {{0, 0.4f, 4.6f, 0.4f},
                   {12, 0.0f, 5.5f, 1.0f},
                   {27, 0.25f, 5.6f, 0.1f},
                   {28, -0.25f, 5.6f, 0.1f},
                   {35, 0.25f, 5.0f, 0.1f},
                   {37, -0.25f, 5.0f, 0.1f},
                   {45, -0.25f, 4.4f, 0.1f},
                   {46, 0.25f, 4.4f, 0.1f},
                   {49, 0.0f, 0.0f, 0.05f}},
                  6.0f, 49);
}

OZPODScene AlCabone()
{
    return Figure("Bosses/AlCaboneTex.png", 30,
                  {{9, 0.0f, 3.5f, 0.8f}, {23, -0.6f, 2.2f, 0.2f}, {24, -0.5f, 2.0f, 0.3f}, {29, 0.0f, 0.0f, 0.05f}},
                  4.0f, 29);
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

} // namespace

int main()
{
    const std::string meshes = OZ_DATA_MESHES;
    const std::string images = OZ_DATA_IMAGES;
    mkdir((images + "Bosses").c_str(), 0755);
    bool ok = SaveBytes(meshes + "Frank.pod", OZPODWriter::Write(Frank(), OZPODWriter::Layout::Interleaved));
    ok = SaveBytes(meshes + "AlCabone.pod", OZPODWriter::Write(AlCabone(), OZPODWriter::Layout::Interleaved)) && ok;
    ok = lodepng::encode(images + "Bosses/FrankTex.png", Skin(16, 90, 200, 90), 16, 16) == 0 && ok;
    ok = lodepng::encode(images + "Bosses/AlCaboneTex.png", Skin(16, 200, 90, 60), 16, 16) == 0 && ok;
    mkdir((images + "Particles").c_str(), 0755);
    ok = lodepng::encode(images + "Particles/MuzzleFlash1.png", Skin(8, 255, 230, 120), 8, 8) == 0 && ok;
    return ok ? 0 : 1;
}
