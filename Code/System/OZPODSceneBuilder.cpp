/*
 * Appends meshes, textures, materials and nodes to a scene owned by the caller, and hands back
 * each new record's index for use in later calls. The natural order is texture, material and mesh
 * first, then the node that ties them together. Nothing here checks an index, so the caller must
 * pass ones that exist, or -1 for none.
 */
#include "Code/System/OZPODSceneBuilder.h"

#include "Code/System/OZPODScene.h"

#include <cstring>

int OZPODSceneBuilder::AddMesh(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices, bool uvs,
                               bool bones)
{
    OZPODMesh mesh;
    mesh.mVertexCount = static_cast<uint32_t>(vertices.size());
    // Indices are expected in threes: 6 of them make 2 faces.
    mesh.mFaceCount = static_cast<uint32_t>(indices.size() / 3);
    mesh.mPositions = {OZPODDataType::Float, 3, 0};
    // The stride grows as elements are added, and its value before each step is that element's
    // offset. With both options on, texture coordinates start at 12, bone indices at 20 and
    // weights at 24, for a stride of 40; without texture coordinates the bone data starts at 12
    // and the stride is 32.
    uint32_t stride = 12;
    if (uvs) {
        mesh.mUVChannelCount = 1;
        mesh.mUVs = {OZPODDataType::Float, 2, stride};
        stride += 8;
    }
    if (bones) {
        mesh.mBoneIndices = {OZPODDataType::UnsignedByte, 4, stride};
        stride += 4;
        mesh.mBoneWeights = {OZPODDataType::Float, 4, stride};
        stride += 16;
        // One batch of one bone: the first node.
        mesh.mBoneBatchBoneMax = 1;
        mesh.mBoneBatches.Append(0);
        mesh.mBoneBatchBoneCounts.Append(1);
        mesh.mBoneBatchOffsets.Append(0);
    }
    mesh.mStride = stride;
    mesh.mInterleaved.Resize(vertices.size() * stride);
    for (size_t i = 0; i < vertices.size(); ++i) {
        uint8_t* p = mesh.mInterleaved.Data() + i * stride;
        const float position[3] = {vertices[i].x, vertices[i].y, vertices[i].z};
        std::memcpy(p, position, sizeof(position));
        if (uvs) {
            const float uv[2] = {vertices[i].u, vertices[i].v};
            std::memcpy(p + mesh.mUVs.mOffset, uv, sizeof(uv));
        }
        if (bones) {
            // The full weight goes to the first bone slot, so the vertex follows batch entry 0
            // alone.
            const float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
            std::memset(p + mesh.mBoneIndices.mOffset, 0, 4);
            std::memcpy(p + mesh.mBoneWeights.mOffset, weights, sizeof(weights));
        }
    }
    for (uint16_t index : indices) {
        mesh.mIndices.Append(index);
    }
    mScene.mMeshes.Append(mesh);
    return static_cast<int>(mScene.mMeshes.Size()) - 1;
}

int OZPODSceneBuilder::AddQuad(float x, float y, float w, float h, float z, bool uvs, bool bones)
{
    // Both triangles share the diagonal from (x, y) to (x + w, y + h). A negative w or h, but not
    // both, would reverse the winding.
    return AddMesh(
        {{x, y, z, 0.0f, 0.0f}, {x + w, y, z, 1.0f, 0.0f}, {x + w, y + h, z, 1.0f, 1.0f}, {x, y + h, z, 0.0f, 1.0f}},
        {0, 1, 2, 0, 2, 3}, uvs, bones);
}

int OZPODSceneBuilder::AddTexture(const OZString& name)
{
    OZPODTexture texture;
    texture.mName = name;
    mScene.mTextures.Append(texture);
    return static_cast<int>(mScene.mTextures.Size()) - 1;
}

int OZPODSceneBuilder::AddMaterial(const OZString& name, int diffuseTexture)
{
    OZPODMaterial material;
    material.mName = name;
    material.mDiffuseTexture = diffuseTexture;
    mScene.mMaterials.Append(material);
    return static_cast<int>(mScene.mMaterials.Size()) - 1;
}

int OZPODSceneBuilder::AddNode(const OZString& name, int mesh, int material, int parent, const float position[3],
                               const float rotation[4], const float scale[3])
{
    OZPODNode node;
    node.mName = name;
    node.mMeshIndex = mesh;
    node.mMaterialIndex = material;
    node.mParentIndex = parent;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float one[3] = {1.0f, 1.0f, 1.0f};
    const float* p = position != nullptr ? position : zero;
    const float* r = rotation != nullptr ? rotation : identity;
    const float* s = scale != nullptr ? scale : one;
    node.mPositions = {p[0], p[1], p[2]};
    node.mRotations = {r[0], r[1], r[2], r[3]};
    // GetScale steps through 7 floats per frame. With only the 3 scale factors stored, 3 / 7 would
    // give no frames and it would return null.
    node.mScales = {s[0], s[1], s[2], 0.0f, 0.0f, 0.0f, 1.0f};
    mScene.mNodes.Append(node);
    // Only the count changes and the node stays where it was appended, so the count describes the
    // front of the list only if mesh nodes come first.
    if (mesh != -1) {
        ++mScene.mMeshNodeCount;
    }
    return static_cast<int>(mScene.mNodes.Size()) - 1;
}
