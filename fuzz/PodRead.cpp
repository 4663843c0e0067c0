// POD files of any shape through our reader, then, when it accepts them, the
// promises it makes are checked (every index and offset inside its lists, every
// chain of parents ending at a root), and the same bytes are loaded as a mesh
// through the mesh cache: node matrices, overrides, volumes and a sprite cut from
// each mesh node. No renderer: nothing is drawn.
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZVector3.h"
#include "Code/System/OZPODReader.h"
#include "Code/System/OZPODScene.h"
#include "Code/Render/OZMeshCache.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTypedDrawBatch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each input is read twice: directly into a scene whose structure is checked, and from a file in
// this folder through the mesh cache. Setup makes the folder and installs the file manager and
// cache, which stay for the whole process. A broken promise aborts through Check, and both routes
// must agree on whether the input is readable. The mesh is exercised even when it has no scene.
std::string gFolder;

void Check(bool condition)
{
    if (!condition) {
        abort();
    }
}

void CheckElement(const OZPODMesh& mesh, const OZPODVertexElement& element)
{
    if (element.IsPresent()) {
        // The sum is taken in 64 bits so that a huge offset cannot wrap round and pass. An element
        // of 12 bytes at offset 12 fits a stride of 24 but not one of 20.
        Check(static_cast<uint64_t>(element.mOffset) + element.GetSize() <= mesh.mStride);
    }
}

// Requires one whole frame even when there are no indices. An index counts floats, not frames:
// with size 3 and 6 values, index 3 passes, while 4 fails because 4 + 3 is past the end.
void CheckFrames(const OZArray<float>& values, const OZArray<uint32_t>& indices, uint32_t size)
{
    Check(values.Size() >= size);
    for (uint32_t index : indices) {
        Check(static_cast<uint64_t>(index) + size <= values.Size());
    }
}

void CheckScene(const OZPODScene& scene)
{
    const size_t nodeCount = scene.mNodes.Size();
    Check(scene.mMeshNodeCount <= nodeCount);
    for (size_t i = 0; i < nodeCount; ++i) {
        const OZPODNode& node = scene.mNodes[i];
        Check(node.mMeshIndex >= -1 && node.mMeshIndex < static_cast<int64_t>(scene.mMeshes.Size()));
        // Nodes that refer to a mesh come first; from mMeshNodeCount on, none may.
        Check(i < scene.mMeshNodeCount || node.mMeshIndex == -1);
        Check(node.mMaterialIndex >= -1 && node.mMaterialIndex < static_cast<int64_t>(scene.mMaterials.Size()));
        size_t steps = 0;
        for (int32_t at = node.mParentIndex; at != -1; at = scene.mNodes[static_cast<size_t>(at)].mParentIndex) {
            Check(at >= 0 && static_cast<size_t>(at) < nodeCount);
            // A chain without a loop cannot have more steps than there are nodes, so with 3 nodes
            // a fourth step means a cycle. Without this limit the walk would never end. The range
            // check above must come first, because the loop's advance indexes the list with the
            // same value.
            Check(++steps <= nodeCount);
        }
        CheckFrames(node.mPositions, node.mPositionIndices, 3);
        CheckFrames(node.mRotations, node.mRotationIndices, 4);
        CheckFrames(node.mScales, node.mScaleIndices, 7);
    }
    for (const OZPODMaterial& material : scene.mMaterials) {
        Check(material.mDiffuseTexture >= -1 &&
              material.mDiffuseTexture < static_cast<int64_t>(scene.mTextures.Size()));
    }
    for (const OZPODMesh& mesh : scene.mMeshes) {
        Check(mesh.mVertexCount <= OZPODReader::kMaxVertices);
        Check(mesh.mInterleaved.Size() == static_cast<size_t>(mesh.mVertexCount) * mesh.mStride);
        CheckElement(mesh, mesh.mPositions);
        CheckElement(mesh, mesh.mUVs);
        CheckElement(mesh, mesh.mBoneIndices);
        CheckElement(mesh, mesh.mBoneWeights);
        Check(mesh.mIndices.Size() == static_cast<size_t>(mesh.mFaceCount) * 3);
        for (uint16_t index : mesh.mIndices) {
            // This also means that a mesh without vertices can have no indices.
            Check(index < mesh.mVertexCount);
        }
        float sum = 0.0f;
        // Reads every position through the accessor, so a wrong offset or stride is met as a real
        // memory access.
        for (uint32_t v = 0; v < mesh.mVertexCount; ++v) {
            float p[3];
            mesh.GetPosition(v, p);
            sum += p[0];
        }
        (void)sum;
    }
}

void Exercise(OZMesh& mesh)
{
    const int nodes = mesh.GetNodeCount();
    for (int n = 0; n < nodes; ++n) {
        OZMatrix4 matrix;
        mesh.GetNodeMatrix(n, matrix);
        OZVector3 centre;
        mesh.GetNodeVolumePosition(n, centre, true);
    }
    if (nodes > 0) {
        mesh.SetNodeTranslation(nodes - 1, OZVector3(1, 2, 3));
        // A zero x scale flattens the node, giving a matrix with no inverse. With a single node,
        // both overrides land on it.
        mesh.SetNodeScale(0, OZVector3(0, 1, 1));
        OZMatrix4 matrix;
        mesh.GetNodeMatrix(nodes - 1, matrix);
        mesh.SetNodeBit(nodes - 1, true);
        mesh.SetAllNodeBits(false);
    }
    // Sprites receive this batch's address, so it is declared outside the loop to outlive them.
    OZTypedDrawBatch<OZVertex> batch(nullptr);
    for (int n = 0; n < mesh.GetMeshNodeCount() && n < 8; ++n) {
        OZSprite sprite(0, &batch, mesh.GetScene(), n);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OZSetLogSink([](OZLogLevel, const std::string&) {});
    char folder[] = "/tmp/oz_fuzz_pod_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        abort();
    }
    gFolder = std::string(folder) + "/";
    mkdir((gFolder + "Meshes").c_str(), 0700);
    OZFileMgr* files = new OZFileMgr();
    files->AddSearchPath(gFolder);
    gpFileMgr = files;
    gpMeshCache = new OZMeshCache();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OZPODScene scene;
    const bool read = OZPODReader::Read(data, size, "fuzz", scene);
    if (read) {
        CheckScene(scene);
    }
    const std::string path = gFolder + "Meshes/Fuzz.pod";
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        abort();
    }
    fwrite(data, 1, size, file);
    fclose(file);
    {
        OZSkinnedMesh mesh("Fuzz");
        // The cache's route must accept exactly the inputs that the direct read accepted.
        Check(mesh.HasScene() == read);
        Exercise(mesh);
    }
    // The mesh must be gone by now, hence the block above: its release has to leave the cache
    // empty, so that the next input, under the same name, is loaded afresh.
    Check(gpMeshCache->GetEntryCount() == 0);
    return 0;
}
