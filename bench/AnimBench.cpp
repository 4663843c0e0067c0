// Evaluating 10,000 animation channels a frame: channels built in code with keys
// and easing of every curve (floats, 2-vectors, 3-vectors and quaternions), and
// channels of animations built from one cached file, sharing its keys. Looped as
// their owners loop them. Prints the time per channel. Then a scene frame of 500
// animated sprite actors, half cut from a grid sheet and half from rectangles
// (the sample "FrameSheet" and "Signal"), with their textures on a real GL
// (Mesa's llvmpipe on the offscreen driver): the update, which advances every
// animation and writes the frames into the quads. Prints the time per frame.
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZObject.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Anim/OZAnimCache.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Scene/OZAnimSpriteActor.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZScene.h"
#include "bench/OZBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kChannels = 10000;
constexpr float kFrame = 1.0f / 60;

/// Advances the animation a frame, looping it at its end.
void Step(OZAnimation& animation)
{
    const float overshoot = animation.Update(kFrame);
    if (overshoot >= 0.0f) {
        animation.Reset();
        animation.Update(overshoot);
    }
}

/// 100 animations of 100 channels, each channel 24 keys over one second.
std::vector<std::unique_ptr<OZAnimation>> BuildInCode()
{
    std::vector<std::unique_ptr<OZAnimation>> animations;
    int made = 0;
    for (int a = 0; a < 100; ++a) {
        auto animation = std::make_unique<OZAnimation>();
        for (int c = 0; c < kChannels / 100; ++c, ++made) {
            const int type = made % 4;
            const int components = OZAnimChannel::GetComponentCount(type);
            OZAnimKeyData* keys = new OZAnimKeyData();
            keys->mpValues.reset(new OZArray<float>());
            keys->mpTimes.reset(new OZArray<float>());
            for (int k = 0; k < 24; ++k) {
                keys->mpTimes->Append(static_cast<float>(k) / 23.0f);
                for (int i = 0; i < components; ++i) {
                    keys->mpValues->Append(static_cast<float>((k * 7 + i * 3) % 11) / 11.0f);
                }
            }
            animation->AddChannel(static_cast<uint32_t>(c + 1),
                                  new OZAnimChannel(type, keys, true, made % 11, (made / 11) % 3));
        }
        // Spread the start times so that the channels are not all in one segment.
        animation->SetTime(static_cast<float>(a) / 100.0f);
        animations.push_back(std::move(animation));
    }
    return animations;
}

void BM_EvaluateChannelsBuiltInCode(benchmark::State& state)
{
    auto animations = BuildInCode();
    for (auto _ : state) {
        for (auto& animation : animations) {
            Step(*animation);
        }
    }
    state.SetItemsProcessed(state.iterations() * kChannels);
    state.counters["channels"] = kChannels;
}
BENCHMARK(BM_EvaluateChannelsBuiltInCode)->Unit(benchmark::kMicrosecond);

struct Files {
    Files()
    {
        char folder[] = "/tmp/oz_anim_bench_XXXXXX";
        mFolder = std::string(mkdtemp(folder)) + "/";
        mkdir((mFolder + "Anims").c_str(), 0700);
        // Ten frame-based float channels of 24 keys and a "Frame" channel of 24 frames.
        std::string json = R"({"Channels": {)";
        for (int c = 0; c < 9; ++c) {
            json += (c > 0 ? "," : "") + std::string("\"C") + std::to_string(c) + R"(": {"KeyData": {"Values": [)";
            for (int k = 0; k < 24; ++k) {
                json += (k > 0 ? "," : "") + std::to_string((k * 5 + c) % 13);
            }
            json += "]}}";
        }
        json += R"(}, "ExtraInfo": {"FrameRange": [0, 23], "FrameRate": 24}})";
        FILE* file = fopen((mFolder + "Anims/Bench.json").c_str(), "wb");
        fwrite(json.data(), 1, json.size(), file);
        fclose(file);
        mFiles.AddSearchPath(mFolder);
    }
    ~Files()
    {
        unlink((mFolder + "Anims/Bench.json").c_str());
        rmdir((mFolder + "Anims").c_str());
        rmdir(mFolder.c_str());
    }
    std::string mFolder;
    OZFileMgr mFiles;
};

void BM_EvaluateChannelsOfCachedFiles(benchmark::State& state)
{
    static Files files;
    gpFileMgr = &files.mFiles;
    OZAnimCache cache;
    gpAnimCache = &cache;
    {
        std::vector<std::unique_ptr<OZAnimation>> animations;
        for (int a = 0; a < kChannels / 10; ++a) {
            animations.emplace_back(new OZAnimation("Bench"));
            animations.back()->SetTime(static_cast<float>(a % 24) / 24.0f);
        }
        for (auto _ : state) {
            for (auto& animation : animations) {
                Step(*animation);
            }
        }
    }
    gpAnimCache = nullptr;
    gpFileMgr = nullptr;
    state.SetItemsProcessed(state.iterations() * kChannels);
    state.counters["channels"] = kChannels;
}
BENCHMARK(BM_EvaluateChannelsOfCachedFiles)->Unit(benchmark::kMicrosecond);

constexpr int kSpriteActors = 500;

/// A GL context and renderer, the sample data, messages, a fixed 1/60 s clock,
/// and the texture and animation caches.
struct SpriteServices {
    SpriteServices()
    {
        ozbench::UseHeadlessGL();
        ozbench::SilenceLog();
        gPlatformSettings.mScreenWidth = 1136.0f;
        gPlatformSettings.mScreenHeight = 640.0f;
        gPlatformSettings.mResolutionFolder = "100";
        gPlatformSettings.mResolutionScale = 1.0f;
        mFiles.AddSearchPath(OZ_BENCH_DATA);
        gpFileMgr = &mFiles;
        gpMessageMgr = &mMessages;
        mClock.SetFixedDelta(1.0 / 60.0);
        gpFrameClock = &mClock;
        mpContext = OZGLContext::Create(1136, 640);
        if (mpContext) {
            mpRenderer = ozbench::CreateRenderer();
        }
        gpTextureCache = &mTextures;
        gpAnimCache = &mAnims;
    }

    OZFileMgr mFiles;
    OZMessageMgr mMessages;
    OZFrameClock mClock;
    std::unique_ptr<OZGLContext> mpContext;
    std::unique_ptr<OZRenderer> mpRenderer;
    OZTextureCache mTextures;
    OZAnimCache mAnims;
};

void BM_SceneFrameOf500AnimatedSprites(benchmark::State& state)
{
    static SpriteServices* services = new SpriteServices();
    if (!services->mpContext) {
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    {
        OZScene scene;
        for (int i = 0; i < kSpriteActors; ++i) {
            OZAnimSpriteActor* actor =
                new OZAnimSpriteActor(new OZAnimation(i % 2 == 0 ? "FrameSheet" : "Signal"), OZVector2(32, 32));
            actor->SetPosition(
                OZVector2(static_cast<float>(i % 25) * 44.0f + 20.0f, static_cast<float>(i / 25) * 30.0f));
            // Spread over the passes, so that frames change on different updates.
            actor->SetFrame(i % 4);
            scene.AddActor(actor);
        }
        scene.Activate();
        for (auto _ : state) {
            services->mClock.Tick();
            scene.Update();
            OZObject::ProcessDeferredReleases();
        }
    }
    OZObject::ProcessDeferredReleases();
    state.counters["actors"] = kSpriteActors;
}
BENCHMARK(BM_SceneFrameOf500AnimatedSprites)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!ozbench::Initialize(&argc, argv)) {
        return 1;
    }
    ozbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& entry : reporter.Times()) {
        if (entry.first.find("Sprites") != std::string::npos) {
            printf("%s: %.3f ms a frame for %d animated sprite actors, %.2f us an actor, %.1f%% of a 60 Hz frame\n",
                   entry.first.c_str(), entry.second * 1000.0, kSpriteActors, entry.second * 1e6 / kSpriteActors,
                   entry.second * 100.0 / kFrame);
            continue;
        }
        printf("%s: %.3f ms a frame for %d channels, %.1f ns a channel, %.1f%% of a 60 Hz frame\n", entry.first.c_str(),
               entry.second * 1000.0, kChannels, entry.second * 1e9 / kChannels, entry.second * 100.0 / kFrame);
    }
    return ozbench::ExitStatus(reporter);
}
