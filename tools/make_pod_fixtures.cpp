// Writes the POD test fixtures into tests/fixtures/meshes/ and the sample mesh
// into Data/Meshes/, through our own POD writer, with a copy of each among the
// seeds of the fuzz target PodRead. Each scene is small and drawn in
// pixels (1 unit = 1 pixel under the tests' projection); the tests state what
// they expect of each.
#include "Code/Core/OZArray.h"
#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/System/OZPODWriter.h"

#include <cstdio>
#include <sys/stat.h>
#include <string>

namespace {

bool SaveBytes(const std::string& path, const OZArray<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = fwrite(bytes.Data(), 1, bytes.Size(), file) == bytes.Size();
    fclose(file);
    printf("%s: %zu bytes\n", path.c_str(), bytes.Size());
    return ok;
}

// The file under its name, and a copy among the POD reader's fuzz seeds.
bool Save(const std::string& path, const OZPODScene& scene,
          OZPODWriter::Layout layout = OZPODWriter::Layout::Interleaved)
{
    const OZArray<uint8_t> bytes = OZPODWriter::Write(scene, layout);
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return SaveBytes(path, bytes) && SaveBytes(std::string(OZ_FUZZ_POD_SEEDS) + name, bytes);
}

// Root at (10, 10), Arm 20 to its right, Hand 20 to the right of that, each an
// 8 x 8 red quad at its origin; Tip, a plain node 5 to the right of Hand.
OZPODScene ParentChain()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int quad = build.AddQuad(0, 0, 8, 8, 0);
    const int red = build.AddMaterial("Red", build.AddTexture("red.png"));
    const float root[3] = {10, 10, 0};
    const float step[3] = {20, 0, 0};
    const float tip[3] = {5, 0, 0};
    build.AddNode("Root", quad, red, -1, root);
    build.AddNode("Arm", quad, red, 0, step);
    build.AddNode("Hand", quad, red, 1, step);
    build.AddNode("Tip", -1, -1, 2, tip);
    return scene;
}

// Material 0 names no diffuse texture, material 1 names "green.png". Node Plain
// (material 0) at x 10, node Leaf (material 1) at x 40: Leaf must be green.
OZPODScene MaterialWithoutTexture()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int quad = build.AddQuad(0, 0, 16, 16, 0);
    const int green = build.AddTexture("Textures/green.png");
    const int plain = build.AddMaterial("Plain", -1);
    const int leaf = build.AddMaterial("Leaf", green);
    const float left[3] = {10, 10, 0};
    const float right[3] = {40, 10, 0};
    build.AddNode("Plain", quad, plain, -1, left);
    build.AddNode("Leaf", quad, leaf, -1, right);
    return scene;
}

// Both nodes use the green material; Bare's mesh has no texture coordinates and
// is drawn untextured (white), Coated's has them.
OZPODScene MeshWithoutUVs()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int bare = build.AddQuad(0, 0, 16, 16, 0, false);
    const int coated = build.AddQuad(0, 0, 16, 16, 0, true);
    const int green = build.AddMaterial("Green", build.AddTexture("green.png"));
    const float left[3] = {10, 10, 0};
    const float right[3] = {40, 10, 0};
    build.AddNode("Bare", bare, green, -1, left);
    build.AddNode("Coated", coated, green, -1, right);
    return scene;
}

// Skin (bone weights, x 10) and Static (x 40), both red, and the plain node Bone
// that the skin's one bone batch names.
OZPODScene Skinned()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int skin = build.AddQuad(0, 0, 16, 16, 0, true, true);
    const int plain = build.AddQuad(0, 0, 16, 16, 0, true, false);
    const int red = build.AddMaterial("Red", build.AddTexture("red.png"));
    const float left[3] = {10, 10, 0};
    const float right[3] = {40, 10, 0};
    build.AddNode("Skin", skin, red, -1, left);
    build.AddNode("Static", plain, red, -1, right);
    build.AddNode("Bone", -1, -1, -1);
    // The batch names node 2, the bone.
    scene.mMeshes[static_cast<size_t>(skin)].mBoneBatches[0] = 2;
    return scene;
}

// Three overlapping half-transparent quads over (20, 20)-(60, 60), in file order
// at z -1 (red), 3 (green) and 0 (blue): drawn back to front, red, blue, green.
OZPODScene ThreeTransparentParts()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int quad = build.AddQuad(0, 0, 40, 40, 0);
    const int red = build.AddMaterial("Red", build.AddTexture("red_half.png"));
    const int green = build.AddMaterial("Green", build.AddTexture("green_half.png"));
    const int blue = build.AddMaterial("Blue", build.AddTexture("blue_half.png"));
    const float back[3] = {20, 20, -1};
    const float front[3] = {20, 20, 3};
    const float middle[3] = {20, 20, 0};
    build.AddNode("Back", quad, red, -1, back);
    build.AddNode("Front", quad, green, -1, front);
    build.AddNode("Middle", quad, blue, -1, middle);
    return scene;
}

// A three-node rig for the animated mesh actor: Root at (10, 10), Body 20 to
// its right, Arm 20 to the right of Body, each an 8 x 8 green quad at its
// origin. The animations of the tests drive the nodes by their names.
OZPODScene ThreeNodeRig()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int quad = build.AddQuad(0, 0, 8, 8, 0);
    const int green = build.AddMaterial("Green", build.AddTexture("green.png"));
    const float root[3] = {10, 10, 0};
    const float step[3] = {20, 0, 0};
    build.AddNode("Root", quad, green, -1, root);
    build.AddNode("Body", quad, green, 0, step);
    build.AddNode("Arm", quad, green, 1, step);
    return scene;
}

// A unit cube centred on the origin, each face its own four vertices with the
// whole texture, on "white".
OZPODScene SampleCube()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    std::vector<OZPODSceneBuilder::Vertex> vertices;
    std::vector<uint16_t> indices;
    // Per face: the outward axis (0 x, 1 y, 2 z), its sign, then two in-face axes.
    const int faces[6][4] = {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}};
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& face : faces) {
        const uint16_t first = static_cast<uint16_t>(vertices.size());
        for (const auto& corner : corners) {
            float p[3];
            p[face[0]] = 0.5f * static_cast<float>(face[1]);
            p[face[2]] = corner[0];
            p[face[3]] = corner[1];
            vertices.push_back({p[0], p[1], p[2], corner[0] + 0.5f, corner[1] + 0.5f});
        }
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<uint16_t>(first + i));
        }
    }
    const int cube = build.AddMesh(vertices, indices, true, false);
    build.AddNode("Cube", cube, build.AddMaterial("White", build.AddTexture("white.png")), -1);
    return scene;
}

} // namespace

int main()
{
    const std::string fixtures = OZ_FIXTURE_MESHES;
    const std::string data = OZ_DATA_MESHES;
    mkdir(OZ_FUZZ_POD_SEEDS, 0755);
    bool ok = Save(fixtures + "parent_chain.pod", ParentChain());
    ok = Save(fixtures + "material_without_texture.pod", MaterialWithoutTexture()) && ok;
    ok = Save(fixtures + "mesh_without_uvs.pod", MeshWithoutUVs()) && ok;
    ok = Save(fixtures + "skinned.pod", Skinned()) && ok;
    ok = Save(fixtures + "three_transparent_parts.pod", ThreeTransparentParts()) && ok;
    // The same chain with separate vertex arrays, as exporters without interleaving write it.
    ok = Save(fixtures + "parent_chain_separate.pod", ParentChain(), OZPODWriter::Layout::SeparateArrays) && ok;
    ok = Save(fixtures + "three_node_rig.pod", ThreeNodeRig()) && ok;
    ok = Save(data + "SampleCube.pod", SampleCube()) && ok;
    return ok ? 0 : 1;
}
