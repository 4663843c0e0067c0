/*
 * Draws as its base mesh does, except that parts with bone weights are skipped unless static
 * drawing is set.
 */
#include "Code/Render/OZSkinnedMesh.h"

#include "Code/Core/OZMatrix4.h"
#include "Code/System/OZPODScene.h"

OZSkinnedMesh::OZSkinnedMesh(const OZString& fileName) : OZMesh(fileName)
{
    mBoneMatrices.Resize(static_cast<size_t>(GetNodeCount()), nullptr);
    mBindMatrices.Resize(static_cast<size_t>(GetNodeCount()), nullptr);
}

OZSkinnedMesh::~OZSkinnedMesh()
{
    mBoneMatrices.DeleteAll();
    mBindMatrices.DeleteAll();
    // These values are arrays, so each needs delete[] before the map forgets it.
    for (auto& entry : mSkinnedVertices) {
        delete[] entry.second;
    }
    mSkinnedVertices.Clear();
}

void OZSkinnedMesh::DrawPart(int mesh, int uvSets)
{
    if (mPod.mMeshes[static_cast<size_t>(mesh)].HasBoneWeights() && !mDrawStatic) {
        return;
    }
    OZMesh::DrawPart(mesh, uvSets);
}
