#pragma once

#include "Code/Core/OZString.h"

#include <cstdint>
#include <vector>

struct OZPODScene;

/// Builds scene records by hand, for the fixture tool, tests and benchmarks: meshes
/// of interleaved vertices (position, then texture coordinates, then four bone
/// indices and four weights, each only when asked for), materials, textures and
/// nodes. Mesh nodes must be added before the other nodes.
class OZPODSceneBuilder {
public:
    struct Vertex {
        float x, y, z;
        float u = 0.0f, v = 0.0f;
    };

    explicit OZPODSceneBuilder(OZPODScene& scene) : mScene(scene) {}

    /// A mesh of the vertices and triangles; returns its index. `bones` vertices
    /// carry four bone indices (all 0) and four weights (1, 0, 0, 0).
    int AddMesh(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices, bool uvs, bool bones);
    /// Two triangles over [x, x + w] x [y, y + h] at z, counter-clockwise seen from
    /// +z, with the texture's (0, 0) at the corner (x, y).
    int AddQuad(float x, float y, float w, float h, float z, bool uvs = true, bool bones = false);
    int AddTexture(const OZString& name);
    int AddMaterial(const OZString& name, int diffuseTexture);
    /// A node with one frame; a mesh node when `mesh` is not -1 (counted in the
    /// scene's mesh nodes). Returns its index.
    int AddNode(const OZString& name, int mesh, int material, int parent, const float position[3] = nullptr,
                const float rotation[4] = nullptr, const float scale[3] = nullptr);

private:
    OZPODScene& mScene;
};
