// One scene frame at game scale: 2,000 actors of which 500 move, 200 of them
// sprites with bounds (some off camera, hiding and showing as they move), 100
// timed callbacks that reschedule themselves, and 50 actors destroyed (and 50
// made) every frame. Reports the update and the draw per frame on a real GL
// (Mesa's llvmpipe on the offscreen driver), and the cost of one deletion while
// 500 actor references listen for "ActorDeleted", beside the same deletion with
// no references, in the same run.
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZObject.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZGLCalls.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureFormat.h"
#include "Code/Scene/OZActorRef.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSpriteActor.h"
#include "bench/OZBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int kActors = 2000;
constexpr int kMoving = 500;
constexpr int kSprites = 200;
constexpr int kMovingSprites = 100;
constexpr int kCallbacks = 100;
constexpr int kDeletionsPerFrame = 50;
constexpr int kReferences = 500;
constexpr float kScreenWidth = 1136.0f;
constexpr float kScreenHeight = 640.0f;

/// A small deterministic generator, so every run builds the same scene.
struct Random {
    uint32_t mState = 12345u;
    float Next(float low, float high)
    {
        mState = mState * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(mState >> 8) / 16777216.0f;
    }
};

/// Moves back and forth along x, a step each frame.
template <typename Base> class Mover : public Base {
public:
    using Base::Base;
    void Update() override
    {
        Base::Update();
        mFrame = (mFrame + 1) % 64;
        this->Translate(OZVector2(mFrame < 32 ? 3.0f : -3.0f, 0.0f));
    }

private:
    int mFrame = 0;
};

/// The services of the scene: a GL context and renderer, files, messages and a
/// clock of fixed 1/60 s steps.
struct Services {
    Services()
    {
        ozbench::UseHeadlessGL();
        gPlatformSettings.mScreenWidth = kScreenWidth;
        gPlatformSettings.mScreenHeight = kScreenHeight;
        mFiles.AddSearchPath(OZ_BENCH_DATA);
        gpFileMgr = &mFiles;
        gpMessageMgr = &mMessages;
        mClock.SetFixedDelta(1.0 / 60.0);
        gpFrameClock = &mClock;
        mpContext = OZGLContext::Create(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
        if (mpContext) {
            mpRenderer = ozbench::CreateRenderer();
        }
        std::vector<uint32_t> texels(16, 0xFFFFFFFFu);
        mpTexture = new OZTexture();
        mpTexture->InitWithPixels(4, 4, OZTextureFormat::RGBA8888, "bench", texels.data());
    }

    OZFileMgr mFiles;
    OZMessageMgr mMessages;
    OZFrameClock mClock;
    std::unique_ptr<OZGLContext> mpContext;
    std::unique_ptr<OZRenderer> mpRenderer;
    OZTexture* mpTexture = nullptr;
};

Services& GetServices()
{
    static Services services;
    return services;
}

/// The scene of the frame benchmarks.
class BenchScene {
public:
    BenchScene()
    {
        Services& services = GetServices();
        Random random;
        for (int i = 0; i < kSprites; ++i) {
            OZSpriteActor* sprite = i < kMovingSprites ? new Mover<OZSpriteActor>(services.mpTexture, OZVector2(24, 24))
                                                       : new OZSpriteActor(services.mpTexture, OZVector2(24, 24));
            sprite->SetBounds(OZVector2(24.0f, 24.0f), OZVector2());
            // A quarter of the sprites start off camera.
            sprite->SetPosition(
                OZVector2(random.Next(-300.0f, kScreenWidth + 100.0f), random.Next(0.0f, kScreenHeight)));
            sprite->SetStatic(i >= kMovingSprites);
            mScene.AddActor(sprite);
        }
        for (int i = 0; i < kActors - kSprites; ++i) {
            const bool moving = i < kMoving - kMovingSprites;
            OZActor* actor = moving ? new Mover<OZActor>() : new OZActor();
            actor->SetPosition(OZVector2(random.Next(0.0f, 2000.0f), random.Next(0.0f, 2000.0f)));
            if (moving) {
                mScene.AddActor(actor);
            } else {
                actor->SetStatic(true);
                mScene.AddActor(actor);
                mStill.push_back(actor);
            }
        }
        mScene.Activate();
        for (int i = 0; i < kCallbacks; ++i) {
            Schedule(0.5f * static_cast<float>(i) / kCallbacks);
        }
    }

    /// One frame: 50 still actors destroyed and 50 made, then the update.
    void Frame()
    {
        for (int i = 0; i < kDeletionsPerFrame; ++i) {
            mStill.front()->Destroy();
            mStill.pop_front();
            OZActor* actor = new OZActor();
            actor->SetStatic(true);
            mScene.AddActor(actor);
            mStill.push_back(actor);
        }
        mScene.Update();
        // The end of the game's update: queued messages (and the compaction of
        // listener lists) and deferred releases.
        gpMessageMgr->Flush();
        OZObject::ProcessDeferredReleases();
    }

    void OnTimer(const OZCallbackData*)
    {
        ++mFired;
        Schedule(0.5f);
    }
    void Schedule(float delay)
    {
        mScene.ScheduleCallback(mScene.GetRootActor(), OZMakeCallback(this, &BenchScene::OnTimer), nullptr, delay);
    }

    OZScene mScene;
    std::deque<OZActor*> mStill;
    int mFired = 0;
};

void BM_SceneUpdate(benchmark::State& state)
{
    BenchScene scene;
    for (auto _ : state) {
        scene.Frame();
    }
    state.counters["actors"] = static_cast<double>(scene.mScene.GetRootActor()->GetChildren().Size());
    state.counters["callbacks"] = static_cast<double>(scene.mScene.GetTimedCallbackCount());
    state.counters["fired_per_frame"] =
        benchmark::Counter(static_cast<double>(scene.mFired), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SceneUpdate)->Unit(benchmark::kMicrosecond);

void BM_SceneDraw(benchmark::State& state)
{
    if (!GetServices().mpRenderer) {
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    BenchScene scene;
    scene.Frame();
    for (auto _ : state) {
        scene.mScene.Draw();
        glFinish();
    }
}
BENCHMARK(BM_SceneDraw)->Unit(benchmark::kMicrosecond);

/// The deletion of one actor of a 2,000-actor scene (its leaving the lists,
/// "ActorDeleted" to every listener, the destructor) while `references` actor
/// references to other actors are alive. Timed in batches of 100.
void BM_ActorDeletion(benchmark::State& state)
{
    constexpr int kBatch = 100;
    BenchScene scene;
    std::vector<OZActorRef<OZActor>> references;
    references.reserve(static_cast<size_t>(state.range(0)));
    for (int i = 0; i < state.range(0); ++i) {
        references.emplace_back(scene.mStill[static_cast<size_t>(i) % scene.mStill.size()]);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<OZActor*> doomed;
        for (int i = 0; i < kBatch; ++i) {
            OZActor* actor = new OZActor();
            actor->SetStatic(true);
            scene.mScene.AddActor(actor);
            doomed.push_back(actor);
        }
        gpMessageMgr->Flush();
        state.ResumeTiming();
        for (OZActor* actor : doomed) {
            actor->Destroy();
        }
        scene.mScene.DeleteQueuedActors();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["time_per_deletion"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBatch,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["listeners"] = static_cast<double>(GetServices().mMessages.GetListenerCount(OZMsg::ActorDeleted()));
}
BENCHMARK(BM_ActorDeletion)->Arg(0)->Arg(kReferences)->Unit(benchmark::kMicrosecond);

} // namespace
