// One POD load (our reader from memory, and the whole load through the mesh cache:
// file, reader and GL buffers), and one frame of a skinned mesh: every node's
// rotation set as an animation would, then the mesh drawn. The scene: a chain of
// 20 bones, each with its own skinned mesh of 25 x 25 vertices (a 0.6 MB file).
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZQuaternion.h"
#include "Code/System/OZGLContext.h"
#include "Code/System/OZPODReader.h"
#include "Code/System/OZPODScene.h"
#include "Code/System/OZPODSceneBuilder.h"
#include "Code/System/OZPODWriter.h"
#include "Code/Render/OZMeshCache.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZTextureCache.h"
#include "bench/OZBenchSupport.h"

#include <benchmark/benchmark.h>
#include <lodepng.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Nodes, and so the bone indices PoseBones uses, run 0 to 19. Each mesh is 25 x 25 = 625 vertices,
// so its highest index, 624, fits the 16-bit indices; a grid side over 256 would not.
constexpr int kBones = 20;
constexpr int kGrid = 25;

// Each bone is added with the one before it as parent (b - 1; -1 leaves the first without one), so
// the order of the loop is the order of the chain, and node 0 is its root.
OZPODScene BenchScene()
{
    OZPODScene scene;
    OZPODSceneBuilder build(scene);
    const int material = build.AddMaterial("Skin", build.AddTexture("white.png"));
    for (int b = 0; b < kBones; ++b) {
        std::vector<OZPODSceneBuilder::Vertex> vertices;
        std::vector<uint16_t> indices;
        for (int y = 0; y < kGrid; ++y) {
            for (int x = 0; x < kGrid; ++x) {
                const float u = static_cast<float>(x) / (kGrid - 1);
                const float v = static_cast<float>(y) / (kGrid - 1);
                vertices.push_back({4.0f * u, 4.0f * v, 0.0f, u, v});
                // The last row and column start no cell, which leaves 24 x 24 cells of two
                // triangles. The first cell gives 0, 1, 26 and 0, 26, 25.
                if (x + 1 < kGrid && y + 1 < kGrid) {
                    const uint16_t i = static_cast<uint16_t>(y * kGrid + x);
                    for (uint16_t k : {i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + kGrid + 1), i,
                                       static_cast<uint16_t>(i + kGrid + 1), static_cast<uint16_t>(i + kGrid)}) {
                        indices.push_back(k);
                    }
                }
            }
        }
        // The root stands at 10, 10; each later bone is one patch width (4) along x from its
        // parent.
        const float step[3] = {b == 0 ? 10.0f : 4.0f, b == 0 ? 10.0f : 0.0f, 0.0f};
        build.AddNode("Bone" + std::to_string(b), build.AddMesh(vertices, indices, true, true), material, b - 1, step);
    }
    return scene;
}

// What the benchmarks share: a temporary data folder, the engine's globals and, where a context
// can be made, GL. Without one the renderer and texture cache stay null and the benchmarks that
// need no drawing still run.
struct Fixture {
    Fixture()
    {
        ozbench::UseHeadlessGL();
        ozbench::SilenceLog();
        // mkdtemp writes the name into this array, so it can't be a string literal. The slash
        // added after it lets file names be appended directly.
        char folder[] = "/tmp/oz_mesh_bench_XXXXXX";
        mFolder = std::string(mkdtemp(folder)) + "/";
        mkdir((mFolder + "Images").c_str(), 0700);
        mkdir((mFolder + "Meshes").c_str(), 0700);
        const std::vector<unsigned char> white(4 * 4 * 4, 255);
        lodepng_encode32_file((mFolder + "Images/white.png").c_str(), white.data(), 4, 4);
        // The bytes stay in memory for BM_PodRead and also go to Bench.pod, so the reader and the
        // cache benchmarks load the same data.
        mBytes = OZPODWriter::Write(BenchScene());
        FILE* file = fopen((mFolder + "Meshes/Bench.pod").c_str(), "wb");
        fwrite(mBytes.Data(), 1, mBytes.Size(), file);
        fclose(file);

        gpFileMgr = &mFileMgr;
        mFileMgr.AddSearchPath(mFolder);
        mFileMgr.AddSearchPath(OZ_BENCH_DATA);
        gpMessageMgr = &mMessages;
        mpContext = OZGLContext::Create(256, 256);
        if (mpContext) {
            gpGLContext = mpContext.get();
            gPlatformSettings.mScreenWidth = 256;
            gPlatformSettings.mScreenHeight = 256;
            gPlatformSettings.mCachesFolder = mFolder + "Caches/";
            mpRenderer = ozbench::CreateRenderer();
            OZMatrix4 pixels;
            // Maps 0 to 256 onto -1 to 1 on both axes: x = 128 gives 128 * 2 / 256 - 1 = 0, the
            // middle of the drawable.
            pixels.m[0] = 2.0f / 256.0f;
            pixels.m[5] = 2.0f / 256.0f;
            pixels.m[10] = -0.1f;
            pixels.m[12] = -1.0f;
            pixels.m[13] = -1.0f;
            mpRenderer->SetMatrixMode(0);
            mpRenderer->LoadMatrix(pixels);
            mpRenderer->SetMatrixMode(1);
            mpRenderer->LoadMatrix(OZMatrix4());
            mpTextures.reset(new OZTextureCache());
            gpTextureCache = mpTextures.get();
        }
        gpMeshCache = &mMeshes;
    }
    // Takes things down in the reverse of their making: textures, then the renderer, then the
    // context, since GL objects can only be deleted while their context lives.
    ~Fixture()
    {
        gpMeshCache = nullptr;
        mpTextures.reset();
        gpTextureCache = nullptr;
        mpRenderer.reset();
        gpRenderer = nullptr;
        mpContext.reset();
        gpGLContext = nullptr;
        gpMessageMgr = nullptr;
        gpFileMgr = nullptr;
        // rmdir takes only empty folders, so the files go first and the parent folder last.
        remove((mFolder + "Images/white.png").c_str());
        remove((mFolder + "Meshes/Bench.pod").c_str());
        rmdir((mFolder + "Images").c_str());
        rmdir((mFolder + "Meshes").c_str());
        rmdir(mFolder.c_str());
    }

    bool HasGL() const { return mpRenderer != nullptr; }

    std::string mFolder;
    OZArray<uint8_t> mBytes;
    OZFileMgr mFileMgr;
    OZMessageMgr mMessages;
    std::unique_ptr<OZGLContext> mpContext;
    std::unique_ptr<OZRenderer> mpRenderer;
    std::unique_ptr<OZTextureCache> mpTextures;
    OZMeshCache mMeshes;
};

// Built at the first call and kept until exit. Benchmarks call it before their timed loop, so the
// setup is never counted.
Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_PodRead(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state) {
        // A fresh scene for each pass, so its allocation and release are part of the time.
        OZPODScene scene;
        const bool ok = OZPODReader::Read(f.mBytes.Data(), f.mBytes.Size(), "Bench", scene);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.mBytes.Size()));
}
BENCHMARK(BM_PodRead)->Unit(benchmark::kMicrosecond);

// File, reader and (with GL) the shared buffers: a mesh cache entry made and freed.
void BM_MeshCacheLoad(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state) {
        OZMeshCacheInfo* entry = f.mMeshes.Acquire("Bench");
        benchmark::DoNotOptimize(entry);
        // Released within the pass so that the next Acquire has to load again; an entry still held
        // elsewhere would turn this into a lookup.
        f.mMeshes.Release(entry);
    }
    state.SetLabel(f.HasGL() ? "with GL buffers" : "no GL: without buffers");
}
BENCHMARK(BM_MeshCacheLoad)->Unit(benchmark::kMicrosecond);

// The animated-mesh actor's pass: every bone's rotation, dirty marking once.
void PoseBones(OZMesh& mesh, int frame)
{
    // With marking deferred, the rotations below don't each mark their part of the chain; the
    // single mark on the root afterwards stands in for them.
    mesh.SetDeferDirty(true);
    for (int b = 0; b < kBones; ++b) {
        // Half the angle, as a quaternion takes it: 0 to 0.49, a turn of up to 0.98 radians about
        // z. Frame 1, bone 19 gives 0.20, a turn of 0.40; the offset by b keeps neighbouring bones
        // at different angles.
        const float half = 0.01f * static_cast<float>((frame + b) % 50);
        mesh.SetNodeRotation(b, OZQuaternion(0.0f, 0.0f, std::sin(half), std::cos(half)));
    }
    mesh.MarkNodeDirty(0);
}

void BM_SkinnedMeshUpdate(benchmark::State& state)
{
    // Called for its effects: the globals and the mesh file must be there before the mesh is made
    // by name.
    GetFixture();
    OZSkinnedMesh mesh("Bench");
    int frame = 0;
    for (auto _ : state) {
        PoseBones(mesh, ++frame);
        OZMatrix4 tip;
        // The last bone hangs from all the others, so its matrix depends on the whole chain's new
        // pose.
        mesh.GetNodeMatrix(kBones - 1, tip);
        benchmark::DoNotOptimize(tip);
    }
}
BENCHMARK(BM_SkinnedMeshUpdate)->Unit(benchmark::kMicrosecond);

void BM_SkinnedMeshUpdateAndDraw(benchmark::State& state)
{
    Fixture& f = GetFixture();
    if (!f.HasGL()) {
        // SkipWithError doesn't leave the function, so the return is needed before the null
        // renderer is used.
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    OZSkinnedMesh mesh("Bench");
    // The parts carry bone weights: drawn as posed.
    mesh.SetDrawStatic(true);
    OZRenderer& renderer = *f.mpRenderer;
    int frame = 0;
    for (auto _ : state) {
        PoseBones(mesh, ++frame);
        renderer.Clear(OZRenderer::ClearColorDepth);
        renderer.SetBlendPass(0);
        mesh.Draw();
        // Flushed inside the loop so that each pass pays for its own drawing. No swap follows, so
        // the time holds no wait for the display.
        renderer.Flush();
    }
}
BENCHMARK(BM_SkinnedMeshUpdateAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
