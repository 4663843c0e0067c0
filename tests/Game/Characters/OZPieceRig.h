#pragma once

// A skeleton mesh for the tests of bones and the zubble's pieces: nodes 0 to
// 17, each a 0.2 x 0.2 quad about its origin on the material "Skin" (texture
// "Zubbles/Tobb.png"), node i placed at (0.1 i, 0.05 i) from the mesh origin,
// so that the centre of node i's part is (0.1 i, 0.05 i). Written with our own
// POD writer into a test's data folder.

#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/System/OZPODWriter.h"
#include "tests/support/OZTestUtils.h"

#include <filesystem>
#include <string>

namespace oztest {

constexpr int kPieceRigNodes = 18;

/// Writes "Meshes/<name>.pod" under the data folder; false when it cannot.
inline bool WritePieceRig(const std::filesystem::path& dataDir, const std::string& name)
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int quad = build.AddQuad(-0.1f, -0.1f, 0.2f, 0.2f, 0.0f);
    const int skin = build.AddMaterial("Skin", build.AddTexture("Zubbles/Tobb.png"));
    for (int i = 0; i < kPieceRigNodes; ++i) {
        const float position[3] = {0.1f * static_cast<float>(i), 0.05f * static_cast<float>(i), 0.0f};
        build.AddNode(("Node" + std::to_string(i)).c_str(), quad, skin, -1, position);
    }
    const OZArray<uint8_t> bytes = OZPODWriter::Write(scene);
    std::filesystem::create_directories(dataDir / "Meshes");
    return WriteFile((dataDir / ("Meshes/" + name + ".pod")).string(),
                     std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()));
}

} // namespace oztest
