// A 1,000-particle effect per frame: the update of its emitters (ageing, motion,
// two modifiers and the quads written) and its draw (blend mode, texture and
// one batch draw) on a real GL, the bundle's "Fountain" at the top quality tier.
// Also prints each as a share of a 60 Hz frame.
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZObject.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEffectCache.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Anim/OZAnimCache.h"
#include "bench/OZBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Seconds, both the step handed to the emitters and the whole that main takes its percentages of.
constexpr float kFrame = 1.0f / 60;

// The engine services one effect needs, published through the engine's globals, and the effect
// itself. Without a GL context the constructor returns early and mpEffect stays null, which is
// what the benchmarks test before touching anything else.
struct Fixture {
    Fixture()
    {
        ozbench::UseHeadlessGL();
        // An array and not a pointer to a literal, since mkdtemp writes the final name into it.
        char folder[] = "/tmp/oz_particle_bench_XXXXXX";
        mFolder = std::string(mkdtemp(folder)) + "/";
        gPlatformSettings.mCachesFolder = mFolder;
        gPlatformSettings.mResolutionFolder = "100";
        ozbench::PrintLog(OZLogLevel::Error);
        mpContext = OZGLContext::Create(512, 512);
        if (!mpContext) {
            fprintf(stderr, "no GL ES 2.0 context\n");
            return;
        }
        gpGLContext = mpContext.get();
        mFiles.AddSearchPath(OZ_BENCH_DATA);
        gpFileMgr = &mFiles;
        gpMessageMgr = &mMessages;
        gpEnumRegistry = &mEnums;
        mpRenderer = ozbench::CreateRenderer();
        mpTextures.reset(new OZTextureCache());
        gpTextureCache = mpTextures.get();
        mpAnims.reset(new OZAnimCache());
        gpAnimCache = mpAnims.get();
        mpEffects.reset(new OZParticleEffectCache());
        gpParticleEffectCache = mpEffects.get();
        OZParticleEmitter::ApplyDeviceQuality(2);

        OZMatrix4 projection;
        // Two units of clip space over 512 pixels, so one world unit is one pixel. With the shift
        // of -1 in y, x from -256 to 256 and y from 0 to 512 fill the target: the origin lies at
        // the middle of the bottom edge, and y = 256 maps to 0, the centre.
        projection.m[0] = 2.0f / 512;
        projection.m[5] = 2.0f / 512;
        projection.m[13] = -1.0f;
        mpRenderer->SetMatrixMode(0);
        mpRenderer->LoadMatrix(projection);
        mpRenderer->SetMatrixMode(1);
        mpRenderer->LoadMatrix(OZMatrix4());
        mpRenderer->SetBlendPass(1);

        // Built last, once the file manager, renderer and caches are published through their
        // globals.
        mpEffect.reset(new OZParticleEffect("Fountain", false, 0.0f));
        // Past one lifetime the fountain holds its full thousand.
        mpEffect->StartAtTime(3.0f);
    }

    // Sums over the effect's emitters; needs a non-null mpEffect, so the benchmarks call it only
    // after their check.
    size_t LiveParticles() const
    {
        size_t live = 0;
        for (const auto& entry : mpEffect->GetEmitters()) {
            live += entry.second->GetParticles().Size();
        }
        return live;
    }

    std::string mFolder;
    std::unique_ptr<OZGLContext> mpContext;
    OZFileMgr mFiles;
    OZMessageMgr mMessages;
    OZEnumRegistry mEnums;
    std::unique_ptr<OZRenderer> mpRenderer;
    std::unique_ptr<OZTextureCache> mpTextures;
    std::unique_ptr<OZAnimCache> mpAnims;
    std::unique_ptr<OZParticleEffectCache> mpEffects;
    std::unique_ptr<OZParticleEffect> mpEffect;
};

Fixture& GetFixture()
{
    // Built on the first call, from inside a benchmark, and never deleted: no destructor runs at
    // exit, and the globals keep pointing at live objects. The benchmarks share this one effect,
    // so each starts from the particles the previous one left.
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void BM_ParticleUpdate(benchmark::State& state)
{
    Fixture& f = GetFixture();
    if (!f.mpEffect) {
        // The reporter records this as a failure, so the program ends with status 1 instead of
        // passing with nothing measured.
        state.SkipWithError("no GL");
        return;
    }
    for (auto _ : state) {
        // The effect is not restarted between passes or runs; it ages on by one frame each pass,
        // so the time is that of a running fountain.
        benchmark::DoNotOptimize(f.mpEffect->UpdateEmitters(kFrame));
    }
    // Counted after the loop, outside the timing, so it is the number alive after the last step.
    state.counters["particles"] = static_cast<double>(f.LiveParticles());
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

// Draws without updating, so each pass submits the same particles and the emitters' work stays out
// of the figure.
void BM_ParticleDraw(benchmark::State& state)
{
    Fixture& f = GetFixture();
    if (!f.mpEffect) {
        state.SkipWithError("no GL");
        return;
    }
    unsigned char pixel[4];
    for (auto _ : state) {
        // Drawing alone may only queue commands; the time would then miss the rendering itself.
        f.mpEffect->Draw();
        // Reading a pixel waits for the driver to finish the draw.
        f.mpRenderer->ReadPixels(256, 256, 1, 1, pixel);
    }
    benchmark::DoNotOptimize(pixel);
    state.counters["particles"] = static_cast<double>(f.LiveParticles());
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMicrosecond);

// Both halves in one pass, so that each draw follows freshly updated particles, which
// BM_ParticleDraw leaves out. The read-back is timed here too.
void BM_ParticleFrame(benchmark::State& state)
{
    Fixture& f = GetFixture();
    if (!f.mpEffect) {
        state.SkipWithError("no GL");
        return;
    }
    unsigned char pixel[4];
    for (auto _ : state) {
        f.mpEffect->UpdateEmitters(kFrame);
        f.mpEffect->Draw();
        f.mpRenderer->ReadPixels(256, 256, 1, 1, pixel);
    }
    benchmark::DoNotOptimize(pixel);
    state.counters["particles"] = static_cast<double>(f.LiveParticles());
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!ozbench::Initialize(&argc, argv)) {
        return 1;
    }
    ozbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The map is sorted by name, so the lines come in that order and not in the order of the runs;
    // a failed run has no entry and prints none.
    for (const auto& entry : reporter.Times()) {
        // Times are in seconds: 0.0005 prints as 0.500 ms and, over 1/60 s, as 3.0% of a frame.
        printf("%s: %.3f ms a frame, %.1f%% of a 60 Hz frame\n", entry.first.c_str(), entry.second * 1000.0,
               entry.second * 100.0 / kFrame);
    }
    return ozbench::ExitStatus(reporter);
}
