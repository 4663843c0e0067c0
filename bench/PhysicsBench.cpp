// One step of a pyramid of 400 boxes through the engine's physics world (its
// contact listener, pre- and post-solve callbacks, constant forces and pose
// interpolation) beside the same bodies in a bare Box2D world, in the same run;
// and one step of a scene of 200 actors, each following its body, beside the
// same 200 bodies in a bare world. Prints how much more our step costs; the
// limit is 1.15 times the bare step. The scene's whole frame (actor updates and
// transforms as well) is timed too, for information.
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "bench/OZBenchSupport.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBoxes = 400;
constexpr int kRows = 28;
constexpr int kActors = 200;
constexpr int kActorRows = 20;
constexpr float kDensity = 5.0f;
/// Steps run before timing, so that both pyramids have settled.
constexpr int kSettleSteps = 200;

/// The centres of `boxes` unit boxes in `rows` rows, each row half a box in.
std::vector<b2Vec2> PyramidPositions(int boxes = kBoxes, int rows = kRows)
{
    std::vector<b2Vec2> positions;
    b2Vec2 rowStart(-0.5f * static_cast<float>(rows), 0.5f);
    for (int row = 0; row < rows && static_cast<int>(positions.size()) < boxes; ++row) {
        b2Vec2 at = rowStart;
        for (int i = row; i < rows && static_cast<int>(positions.size()) < boxes; ++i) {
            positions.push_back(at);
            at.x += 1.0f;
        }
        rowStart += b2Vec2(0.5f, 1.0f);
    }
    return positions;
}

/// The static ground, 80 x 1; placed at y = -0.5 its top is at y = 0.
OZPhysicsObjectDef GroundDef()
{
    OZPhysicsObjectDef groundDef;
    groundDef.mBodyType = OZPhysicsObjectDef::Static;
    OZFixtureDef ground;
    ground.mShape = OZFixtureDef::Box;
    ground.mSize = OZVector2(80, 1);
    groundDef.mFixtureDefs.Append(ground);
    return groundDef;
}

/// A dynamic unit box of kDensity that never sleeps.
OZPhysicsObjectDef BoxDef()
{
    OZPhysicsObjectDef boxDef;
    boxDef.mAllowSleep = false;
    OZFixtureDef box;
    box.mShape = OZFixtureDef::Box;
    box.mSize = OZVector2(1, 1);
    box.mDensity = kDensity;
    boxDef.mFixtureDefs.Append(box);
    return boxDef;
}

/// The pyramid in the engine's world, stepped one fixed step per frame.
struct OurPyramid {
    OZFrameClock mClock{[] { return 0.0; }};
    OZPhysicsWorld mWorld;
    std::vector<std::unique_ptr<OZPhysicsObject>> mObjects;

    OurPyramid()
    {
        mClock.SetFixedDelta(OZPhysicsWorld::kStep);
        gpFrameClock = &mClock;
        Add(GroundDef(), OZVector2(0, -0.5f));
        const OZPhysicsObjectDef boxDef = BoxDef();
        for (const b2Vec2& p : PyramidPositions()) {
            Add(boxDef, OZVector2(p.x, p.y));
        }
        for (int i = 0; i < kSettleSteps; ++i) {
            mWorld.Step();
        }
    }
    ~OurPyramid() { gpFrameClock = nullptr; }
    void Add(const OZPhysicsObjectDef& def, const OZVector2& position)
    {
        mObjects.push_back(std::make_unique<OZPhysicsObject>(def));
        mWorld.AddObject(mObjects.back().get(), position, OZAngle());
    }
};

/// A scene with physics.
class PhysicsScene : public OZScene {
public:
    PhysicsScene() { CreatePhysicsWorld(); }
};

/// A pyramid of 200 actors, each the delegate of its body and following it.
struct ActorPyramid {
    OZFrameClock mClock{[] { return 0.0; }};
    OZMessageMgr mMessages;
    PhysicsScene mScene;

    ActorPyramid()
    {
        mClock.SetFixedDelta(OZPhysicsWorld::kStep);
        gpFrameClock = &mClock;
        gpMessageMgr = &mMessages;
        Add(GroundDef(), OZVector2(0, -0.5f));
        const OZPhysicsObjectDef boxDef = BoxDef();
        for (const b2Vec2& p : PyramidPositions(kActors, kActorRows)) {
            Add(boxDef, OZVector2(p.x, p.y));
        }
        mScene.Activate();
        for (int i = 0; i < kSettleSteps; ++i) {
            mScene.Update();
        }
    }
    ~ActorPyramid()
    {
        mScene.Deactivate();
        gpFrameClock = nullptr;
        gpMessageMgr = nullptr;
    }
    void Add(const OZPhysicsObjectDef& def, const OZVector2& position)
    {
        OZActor* actor = new OZActor();
        actor->SetPosition(position);
        actor->CreatePhysicsObject(def)->SetDelegate(actor);
        mScene.AddActor(actor);
    }
};

/// The same bodies in a Box2D world with no listener.
struct BarePyramid {
    b2World mWorld{b2Vec2(0.0f, OZPhysicsWorld::kGravityY)};

    explicit BarePyramid(int boxes = kBoxes, int rows = kRows)
    {
        b2BodyDef groundDef;
        b2PolygonShape ground;
        ground.SetAsBox(40.0f, 0.5f);
        groundDef.position.Set(0.0f, -0.5f);
        mWorld.CreateBody(&groundDef)->CreateFixture(&ground, 0.0f);

        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (const b2Vec2& p : PyramidPositions(boxes, rows)) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.allowSleep = false;
            def.position = p;
            mWorld.CreateBody(&def)->CreateFixture(&box, kDensity);
        }
        for (int i = 0; i < kSettleSteps; ++i) {
            Step();
        }
    }
    void Step() { mWorld.Step(OZPhysicsWorld::kStep, 8, 3); }
};

void BM_PyramidOurWorld(benchmark::State& state)
{
    OurPyramid pyramid;
    if (pyramid.mWorld.GetObjects().Size() != kBoxes + 1) {
        state.SkipWithError("the pyramid was not built");
    }
    for (auto _ : state) {
        pyramid.mWorld.Step();
    }
    state.counters["contacts"] = pyramid.mWorld.GetB2World()->GetContactCount();
}
BENCHMARK(BM_PyramidOurWorld)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PyramidBareWorld(benchmark::State& state)
{
    BarePyramid pyramid;
    for (auto _ : state) {
        pyramid.Step();
    }
    state.counters["contacts"] = pyramid.mWorld.GetContactCount();
}
BENCHMARK(BM_PyramidBareWorld)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ActorSceneStep(benchmark::State& state)
{
    ActorPyramid pyramid;
    if (pyramid.mScene.GetPhysicsWorld()->GetObjects().Size() != kActors + 1) {
        state.SkipWithError("the actor pyramid was not built");
    }
    for (auto _ : state) {
        pyramid.mScene.GetPhysicsWorld()->Step();
    }
}
BENCHMARK(BM_ActorSceneStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ActorSceneFrame(benchmark::State& state)
{
    ActorPyramid pyramid;
    for (auto _ : state) {
        pyramid.mScene.Update();
    }
}
BENCHMARK(BM_ActorSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ActorSceneBareWorld(benchmark::State& state)
{
    BarePyramid pyramid(kActors, kActorRows);
    for (auto _ : state) {
        pyramid.Step();
    }
}
BENCHMARK(BM_ActorSceneBareWorld)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

/// Ours and the bare world stepped in turns, 50 steps each, so that the
/// machine's load falls on both alike: the median of the rounds' ratios.
template <typename Ours> double InterleavedRatio(Ours& ours, BarePyramid& bare, int rounds)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 50; ++i) {
            ours.Step();
        }
        const Clock::time_point middle = Clock::now();
        for (int i = 0; i < 50; ++i) {
            bare.Step();
        }
        const Clock::time_point end = Clock::now();
        ratios.push_back(std::chrono::duration<double>(middle - start).count() /
                         std::chrono::duration<double>(end - middle).count());
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!ozbench::Initialize(&argc, argv)) {
        return 1;
    }
    ozbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.Time("BM_PyramidOurWorld/min_time:2.000");
    const double bare = reporter.Time("BM_PyramidBareWorld/min_time:2.000");
    if (ours > 0 && bare > 0) {
        printf("pyramid of %d boxes, separate runs: our step costs %.3fx the bare Box2D step\n", kBoxes, ours / bare);
    }
    const double sceneStep = reporter.Time("BM_ActorSceneStep/min_time:2.000");
    const double sceneBare = reporter.Time("BM_ActorSceneBareWorld/min_time:2.000");
    const double sceneFrame = reporter.Time("BM_ActorSceneFrame/min_time:2.000");
    if (sceneStep > 0 && sceneBare > 0) {
        printf("scene of %d actors, separate runs: our step costs %.3fx the bare Box2D step; the whole frame %.3fx\n",
               kActors, sceneStep / sceneBare, sceneFrame / sceneBare);
    }

    bool within = true;
    {
        struct Ours {
            OurPyramid mPyramid;
            void Step() { mPyramid.mWorld.Step(); }
        } ours;
        BarePyramid bare;
        const double ratio = InterleavedRatio(ours, bare, 40);
        within = within && ratio <= 1.15;
        printf("pyramid of %d boxes, in turns: our step costs %.3fx the bare Box2D step (limit 1.15x): %s\n", kBoxes,
               ratio, ratio <= 1.15 ? "within" : "OVER");
    }
    {
        struct Ours {
            ActorPyramid mPyramid;
            void Step() { mPyramid.mScene.GetPhysicsWorld()->Step(); }
        } ours;
        BarePyramid bare(kActors, kActorRows);
        const double ratio = InterleavedRatio(ours, bare, 40);
        within = within && ratio <= 1.15;
        printf("scene of %d actors, in turns: our step costs %.3fx the bare Box2D step (limit 1.15x): %s\n", kActors,
               ratio, ratio <= 1.15 ? "within" : "OVER");
    }
    return ozbench::ExitStatus(reporter, within);
}
