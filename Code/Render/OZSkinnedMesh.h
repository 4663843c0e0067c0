#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Render/OZMesh.h"

class OZMatrix4;

/// The kind of mesh the engine makes for every POD file (OZBaseDrawMgr::CreateSkinnedMesh).
/// It carries room for bone data that nothing fills, and parts whose vertices carry
/// bone weights are left out unless static drawing is asked for. Main thread only.
class OZSkinnedMesh : public OZMesh {
public:
    explicit OZSkinnedMesh(const OZString& fileName);
    ~OZSkinnedMesh() override;

    /// When set, parts with bone weights are drawn as they are in the file.
    void SetDrawStatic(bool drawStatic) { mDrawStatic = drawStatic; }
    bool GetDrawStatic() const { return mDrawStatic; }

protected:
    /// Leaves out a part with bone weights unless drawing static; else as a mesh.
    void DrawPart(int mesh, int uvSets) override;

private:
    bool mDrawStatic = false;
    /// Per node, bone and bind matrices (owned; null, nothing fills them).
    OZArray<OZMatrix4*> mBoneMatrices;
    OZArray<OZMatrix4*> mBindMatrices;
    /// Per mesh, skinned positions (owned; none are made).
    OZDictionary<int, float*> mSkinnedVertices;
};
