/*
 * Builds effects from short JSON texts, advances them by chosen time steps and checks the
 * particles, spawn values and vertices that result. MakeEffect gets the keys of a single emitter,
 * which Emitter then returns; tests needing a certain name or several emitters write the file with
 * PutEffect. Time moves in two ways: Update reads the fixture's frame clock and can stop the
 * effect, while UpdateEmitters takes the step directly. A step of zero spawns what is due at once
 * and leaves its age at 0, which is how many tests look at fresh particles.
 */
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZParticle.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Render/OZParticleRandom.h"
#include "tests/Render/OZParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Emitters without drawing: when particles spawn and retire, the budget of each
// quality tier, how spawn values are read and picked, the two motions, and the
// effect's life from start to stop.

namespace {

using oztest::ParticleFileTest;

constexpr float kPi = 3.14159265f;

// Replaces the global frame clock with one of fixed step, so that a test's timing does not depend
// on how fast the machine runs.
class OZParticleEmitterTest : public ParticleFileTest {
protected:
    /// Steps the effect through the frame clock by `step` until `seconds` have
    /// passed; calls `each` after every update with the time reached.
    template <typename Each> void Run(OZParticleEffect& effect, float step, float seconds, Each each)
    {
        mClock.SetFixedDelta(step);
        // The division is cut to a whole number, so pick a step that divides the time: 2 s at 1/64
        // gives 128 updates. The time passed to the callback is i x step, which avoids adding up
        // rounding errors.
        const int updates = static_cast<int>(seconds / step);
        for (int i = 1; i <= updates; ++i) {
            effect.Update();
            each(static_cast<float>(i) * step);
        }
    }

    // Declared before mSetClock, so the clock exists when the global is pointed at it and outlives
    // the restoring of the old value.
    OZFrameClock mClock;
    oztest::ScopedGlobal<OZFrameClock> mSetClock{gpFrameClock, &mClock};
};

TEST_F(OZParticleEmitterTest, ATwoSecondEmitterOfFiveSpawnsThemATenthApartAndStopsOnceTheyHaveRetired)
{
    // The keys left out take their defaults: a delay of 0.1 s between spawns and a lifetime of 1
    // s. The cap of 10 live particles is above the 5 spawned, so it never holds a spawn back.
    auto effect = MakeEffect(R"("Duration": 2, "SpawnMax": 5)");
    OZParticleEmitter& emitter = Emitter(*effect);
    EXPECT_EQ(emitter.mBlendMode, OZParticleEmitter::kDefaultBlendMode);
    EXPECT_EQ(emitter.mOnScreenMax, 10u);
    EXPECT_FALSE(effect->IsRunning());
    effect->Start();

    std::vector<float> spawnTimes;
    float lastRetired = -1.0f;
    float stopped = -1.0f;
    // A power of two is exact in binary, so sums of steps carry no error and the last check can
    // ask for a stop exactly one step after the retirement.
    const float step = 1.0f / 64;
    Run(*effect, step, 2.0f, [&](float now) {
        // A loop rather than an if: when one update spawns several particles, each gets an entry
        // with that update's time.
        while (spawnTimes.size() < emitter.mSpawnCount) {
            spawnTimes.push_back(now);
        }
        // An empty list alone is not enough, as it is also empty before the first spawn. The
        // negative start value makes sure that the first such moment is kept.
        if (lastRetired < 0.0f && emitter.mSpawnCount == 5 && emitter.GetParticles().IsEmpty()) {
            lastRetired = now;
        }
        if (stopped < 0.0f && effect->IsStopped()) {
            stopped = now;
        }
    });
    // Due at 0, 0.1, ..., 0.4 s: each spawns in the first update reaching its time.
    ASSERT_EQ(spawnTimes.size(), 5u);
    // For example the spawn due at 0.1 s comes in the 7th update, at 7/64 = 0.109 s, inside the
    // allowed 0.1 to 0.1156.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_GE(spawnTimes[i], 0.1f * static_cast<float>(i)) << i;
        EXPECT_LE(spawnTimes[i], 0.1f * static_cast<float>(i) + step) << i;
    }
    // Each lives one second; the last retires at about 1.4 s, and the effect stops
    // in the update after that, before its two seconds are over.
    EXPECT_NEAR(lastRetired, spawnTimes[4] + 1.0f, step);
    EXPECT_FLOAT_EQ(stopped, lastRetired + step);
    // All five live at once, then wait in the pool.
    EXPECT_EQ(emitter.GetFreeParticles().Size(), 5u);
}

TEST_F(OZParticleEmitterTest, AnEmitterWithoutSpawnMaxSpawnsWithoutLimit)
{
    // No "SpawnMax", or 0: no limit.
    for (const char* spawnMax : {"", R"(, "SpawnMax": 0)"}) {
        SCOPED_TRACE(spawnMax);
        auto effect = MakeEffect(std::string(R"("SpawnLifetime": 0.25, "SpawnDelay": 0.125)") + spawnMax);
        OZParticleEmitter& emitter = Emitter(*effect);
        EXPECT_EQ(emitter.mSpawnMax, 0u);
        effect->Start();
        Run(*effect, 0.125f, 10.0f, [](float) {});
        // Spawns fall due at 0, 0.125, ..., 10 s, which is 80 intervals and so 81 spawns in 80
        // updates; the first update spawns two. Both times are exact in binary, so the count is
        // too.
        EXPECT_EQ(emitter.mSpawnCount, 81u);
        EXPECT_TRUE(effect->IsRunning());
        // Retired particles are reused: two live at a time, never more made.
        EXPECT_LE(emitter.GetParticles().Size() + emitter.GetFreeParticles().Size(), 3u);
    }
}

TEST_F(OZParticleEmitterTest, TheBudgetOfEachQualityTierCapsLiveParticlesOfFilesLoadedFromThen)
{
    struct Case {
        int tier;
        const char* onScreenMax;
        unsigned expected;
    };
    // The smaller of the file's value and the tier's budget wins: at tier 0, 100 becomes 25 but 7
    // stays 7. A value of -1 asks for the whole budget, and tier 5 gets the same 1000 as tier 2.
    const Case cases[] = {
        {0, "100", 25}, {0, "-1", 25},     {0, "7", 7},     {1, "100", 50},
        {1, "-1", 50},  {2, "5000", 1000}, {2, "-1", 1000}, {5, "2000", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tier) + " " + c.onScreenMax);
        // The budget has to be set before the effect is made, because the cap is worked out while
        // its file is loaded.
        oztest::ScopedParticleBudget budget(c.tier);
        auto effect = MakeEffect(std::string(R"("SpawnDelay": 0, "OnScreenMax": )") + c.onScreenMax);
        OZParticleEmitter& emitter = Emitter(*effect);
        EXPECT_EQ(emitter.mOnScreenMax, c.expected);
        // With no delay, the first update fills the emitter to its cap at once.
        effect->Start();
        effect->UpdateEmitters(0.125f);
        EXPECT_EQ(emitter.GetParticles().Size(), c.expected);
    }

    // A prototype already cached keeps the value it was loaded with.
    PutEffect("Cached", R"({"Emitters": {"E": {"OnScreenMax": 100}}})");
    // This effect loads the prototype while the normal budget holds. The next one, made under a
    // budget of 25, is copied from the cache and so keeps 100.
    OZParticleEffect first("Cached", false, 0.0f);
    oztest::ScopedParticleBudget budget(0);
    OZParticleEffect second("Cached", false, 0.0f);
    EXPECT_EQ(Emitter(second).mOnScreenMax, 100u);
    EXPECT_EQ(OZParticleEmitter::GetParticleBudget(), 25u);
}

TEST_F(OZParticleEmitterTest, StartAtTimeRunsTenthSecondStepsWhileTimeIsLeft)
{
    struct Case {
        float seconds;
        unsigned spawned;
        float oldest;
    };
    // Two particles in the first step (due at 0 and 0.1 s), one more in each later one.
    for (const Case& c : {Case{0.25f, 4, 0.2f}, Case{0.05f, 2, 0.0f}, Case{0.0f, 0, 0.0f}}) {
        SCOPED_TRACE(c.seconds);
        auto effect = MakeEffect(R"("SpawnDelay": 0.1)");
        effect->StartAtTime(c.seconds);
        OZParticleEmitter& emitter = Emitter(*effect);
        EXPECT_EQ(emitter.mSpawnCount, c.spawned);
        EXPECT_TRUE(effect->IsRunning());
        if (c.spawned > 0) {
            EXPECT_NEAR(emitter.GetParticles()[0]->mAge, c.oldest, 1e-5);
        }
    }
    // A start far in the future runs a bounded number of steps.
    auto effect = MakeEffect(R"("SpawnDelay": 0.1, "SpawnLifetime": 0.05)");
    // In float, 1e30 - 0.1 is still 1e30, so counting the time down would never end; the step
    // limit does. The first step spawns two and each later one spawns one, hence the limit plus
    // one.
    effect->StartAtTime(1e30f);
    EXPECT_EQ(Emitter(*effect).mSpawnCount, OZParticleEffect::kMaxStartSteps + 1u);
}

TEST_F(OZParticleEmitterTest, StoppedSpawningStaysStoppedThroughStartAtTimeButStartSpawnsAgain)
{
    auto effect = MakeEffect(R"("SpawnDelay": 0.1)");
    effect->Start();
    effect->UpdateEmitters(0.125f);
    effect->StopSpawning();
    effect->StartAtTime(0.5f);
    // The start put the count of the earlier spawns back to 0, and none were added because
    // StopSpawning still holds. The plain Start below lifts it.
    EXPECT_EQ(Emitter(*effect).mSpawnCount, 0u);
    effect->Start();
    effect->UpdateEmitters(0.125f);
    EXPECT_GT(Emitter(*effect).mSpawnCount, 0u);
    effect->Stop();
    EXPECT_TRUE(effect->IsStopped());
    // Stop drops the pooled particles as well as the live ones, so a particle pointer taken
    // earlier must not be used after it.
    EXPECT_TRUE(Emitter(*effect).GetParticles().IsEmpty());
    EXPECT_TRUE(Emitter(*effect).GetFreeParticles().IsEmpty());
    // A stopped effect does not advance.
    effect->Update();
    EXPECT_EQ(Emitter(*effect).mSpawnCount, 0u);
}

TEST_F(OZParticleEmitterTest, UniformSpawnSpreadsLaunchAnglesEvenlyRoundTheCircle)
{
    auto effect = MakeEffect(R"("UniformSpawn": true, "OnScreenMax": 4, "SpawnDelay": 0, "SpawnVelocity": 2)");
    effect->Start();
    effect->UpdateEmitters(0.125f);
    const auto& particles = Emitter(*effect).GetParticles();
    ASSERT_EQ(particles.Size(), 4u);
    // Four particles share the circle, 360 / 4 = 90 degrees apart, and the first flies one step
    // round, at 90 degrees rather than 0. With a speed of 2 that is (0, 2).
    const float expected[4][2] = {{0, 2}, {-2, 0}, {0, -2}, {2, 0}}; // 90, 180, 270, 360 degrees
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(particles[i]->mStartVelocity.x, expected[i][0], 1e-5) << i;
        EXPECT_NEAR(particles[i]->mStartVelocity.y, expected[i][1], 1e-5) << i;
        EXPECT_EQ(particles[i]->mStartVelocity.z, 0.0f);
    }
}

TEST_F(OZParticleEmitterTest, SpawnValuesOfEveryFormArePickedWithinTheirRanges)
{
    // The kind of value decides how an array is read: [1.5, 2.5] is two lifetimes to choose from,
    // but [255, 0, 0] is one colour, and a choice of vectors needs nested arrays. A missing bound
    // takes the default, so "EndSize" runs between 3 and 1, with the larger number as its "Min".
    auto effect = MakeEffect(R"("SpawnDelay": 0, "OnScreenMax": 50,
        "SpawnSize": {"Min": 2, "Max": 2}, "EndSize": {"Min": 3}, "SpawnLifetime": [1.5, 2.5],
        "SpawnColor": [255, 0, 0], "EndColor": {"Min": [0, 0, 0, 0], "Max": [100, 200, 50, 10]},
        "SpawnPosition": [[1, 2, 3], [4, 5, 6]], "SpawnVelocityAngle": {"Min": [10], "Max": 20},
        "Accel": {"Min": [0, -5, 0]})");
    OZParticleEmitter& emitter = Emitter(*effect);
    EXPECT_EQ(emitter.mpSpawnSize->GetType(), OZParticleEmitter::SpawnInfo<float>::MinMax);
    EXPECT_EQ(emitter.mpSpawnLifetime->GetType(), OZParticleEmitter::SpawnInfo<float>::Array);
    EXPECT_EQ(emitter.mpSpawnColor->GetType(), OZParticleEmitter::SpawnInfo<OZColor>::Single);
    EXPECT_EQ(emitter.mpSpawnPosition->GetType(), OZParticleEmitter::SpawnInfo<OZVector3>::Array);
    effect->Start();
    effect->UpdateEmitters(0.0f);
    ASSERT_EQ(emitter.GetParticles().Size(), 50u);
    // Both positions should turn up among 50 picks; with even odds, the chance that one is missing
    // is 2 in 2^50.
    bool sawFirst = false;
    bool sawSecond = false;
    for (OZParticle* p : emitter.GetParticles()) {
        EXPECT_EQ(p->mStartSize, 2.0f);
        EXPECT_GE(p->mEndSize, 1.0f); // between "Min" 3 and the default 1
        EXPECT_LE(p->mEndSize, 3.0f);
        EXPECT_TRUE(p->mLifetime == 1.5f || p->mLifetime == 2.5f);
        EXPECT_EQ(p->mStartColor, OZColor(255, 0, 0, 255));
        EXPECT_LE(p->mEndColor.g, 200);
        EXPECT_LE(p->mEndColor.a, 10);
        sawFirst = sawFirst || p->mOrigin == OZVector3(1, 2, 3);
        sawSecond = sawSecond || p->mOrigin == OZVector3(4, 5, 6);
        EXPECT_TRUE(p->mOrigin == OZVector3(1, 2, 3) || p->mOrigin == OZVector3(4, 5, 6));
        // The angle is recovered from the velocity, which works because the default speed is 1; a
        // zero velocity would have no direction.
        const float angle = std::atan2(p->mStartVelocity.y, p->mStartVelocity.x) * 180.0f / kPi;
        EXPECT_GE(angle, 10.0f - 1e-3f);
        EXPECT_LE(angle, 20.0f + 1e-3f);
        EXPECT_GE(p->mAccel.y, -5.0f);
        EXPECT_LE(p->mAccel.y, 0.0f);
    }
    EXPECT_TRUE(sawFirst && sawSecond);
}

TEST_F(OZParticleEmitterTest, SpawningAndNoiseDrawFromTheParticlesOwnGeneratorAndLeaveTheProgramsAlone)
{
    // What particles spawn follows the look (the character's effects, the
    // quality tier), so they must not move the sequence that play draws from.
    std::srand(5);
    std::vector<int> untouched;
    for (int i = 0; i < 8; ++i) {
        untouched.push_back(std::rand());
    }
    const std::string keys = R"("SpawnDelay": 0, "OnScreenMax": 20, "SpawnLifetime": [1, 2, 3],
        "SpawnSize": {"Min": 1, "Max": 4}, "SpawnPosition": {"Min": [0, 0, 0], "Max": [5, 5, 0]},
        "Modifiers": {"Jitter": {"Type": "Noise", "Value": [2, 2, 0]}})";
    const auto spawned = [&]() {
        auto effect = MakeEffect(keys);
        effect->Start();
        effect->UpdateEmitters(0.0f);
        // The noise modifier needs updates with time in them to draw its numbers, so spawning
        // alone would not test it. The run ends at 0.5 s, before the shortest lifetime of 1 s, so
        // the 20 particles are still there to read.
        Run(*effect, 0.1f, 0.5f, [](float) {});
        std::vector<float> values;
        for (OZParticle* p : Emitter(*effect).GetParticles()) {
            values.insert(values.end(), {p->mLifetime, p->mStartSize, p->mOrigin.x, p->mOrigin.y});
        }
        return values;
    };
    std::srand(5);
    // Seeds the particles' generator, which is separate from the one srand seeds.
    OZParticleRandom::Seed(9);
    const std::vector<float> first = spawned();
    ASSERT_EQ(first.size(), 20u * 4u);
    std::vector<int> after;
    for (int i = 0; i < 8; ++i) {
        after.push_back(std::rand());
    }
    EXPECT_EQ(after, untouched);
    // The same seed spawns the same particles; another seed others.
    OZParticleRandom::Seed(9);
    EXPECT_EQ(spawned(), first);
    OZParticleRandom::Seed(10);
    EXPECT_NE(spawned(), first);
}

TEST_F(OZParticleEmitterTest, SpawnValuesTooShortOrOfTheWrongFormFallBackToTheDefault)
{
    struct Case {
        const char* keys;
        const char* logged;
    };
    // Some cases spoil two keys at once, but one message is looked for in each. An array with no
    // readable element counts as no value, so the default is used rather than a pick from an empty
    // list.
    const Case cases[] = {
        {R"("SpawnPosition": [1, 2])", "too few numbers"},
        {R"("SpawnPosition": 5)", "not a value of its kind"},
        {R"("SpawnPosition": [])", "empty array"},
        {R"("SpawnPosition": {"Min": [1], "Max": [2, 2]})", "\"Min\" or \"Max\""},
        {R"("SpawnPosition": [[1, 2], "x"])", "left out"},
        {R"("SpawnColor": [], "EndColor": [9])", "empty array"},
        {R"("SpawnColor": [[255], [1, 2, "3"]])", "left out"},
        {R"("SpawnSize": [], "SpawnLifetime": [])", "empty array"},
        {R"("SpawnSize": {"Min": [], "Max": "big"})", "\"Min\" or \"Max\""},
        {R"("SpawnVelocity": "fast", "SpawnLifetime": true)", "not a value of its kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Cleared for each case so that a message from an earlier one cannot satisfy the check.
        mLog.Clear();
        auto effect = MakeEffect(std::string(R"("SpawnDelay": 0, "OnScreenMax": 3, )") + c.keys);
        OZParticleEmitter& emitter = Emitter(*effect);
        effect->Start();
        effect->UpdateEmitters(0.0f);
        ASSERT_EQ(emitter.GetParticles().Size(), 3u);
        for (OZParticle* p : emitter.GetParticles()) {
            // The same checks serve for each case because a refused value and a missing key both
            // give the default: the zero position, white, size 1, one second, and a speed of 1
            // along x.
            EXPECT_EQ(p->mOrigin, OZVector3());
            EXPECT_EQ(p->mStartColor, OZColor(255, 255, 255, 255));
            EXPECT_EQ(p->mEndColor, OZColor(255, 255, 255, 255));
            EXPECT_EQ(p->mStartSize, 1.0f);
            EXPECT_EQ(p->mLifetime, 1.0f);
            EXPECT_NEAR(p->mStartVelocity.x, 1.0f, 1e-6);
        }
        EXPECT_TRUE(mLog.Contains(c.logged));
    }
}

TEST_F(OZParticleEmitterTest, ArraysKeepTheElementsThatCanBeRead)
{
    auto effect = MakeEffect(R"("SpawnSize": [2, "x", 2], "SpawnColor": [[1, 2], [9, 8, 7]])");
    OZParticleEmitter& emitter = Emitter(*effect);
    ASSERT_EQ(emitter.mpSpawnSize->GetType(), OZParticleEmitter::SpawnInfo<float>::Array);
    // The cast is unchecked and relies on the type asserted just above.
    EXPECT_EQ(static_cast<OZParticleEmitter::SpawnArray<float>*>(emitter.mpSpawnSize.get())->mValues.Size(), 2u);
    // Repeated because Pick is random: had the unreadable element been kept as some other value,
    // ten picks would very likely show it.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(emitter.mpSpawnSize->Pick(), 2.0f);
        EXPECT_EQ(emitter.mpSpawnColor->Pick(), OZColor(9, 8, 7, 255));
    }
    EXPECT_TRUE(mLog.Contains("\"SpawnSize\" has elements that cannot be read; they are left out"));
}

TEST_F(OZParticleEmitterTest, SpawnPositionAndAngleMoveSingleValuesAndRecentreRanges)
{
    PutEffect("Two", R"({"Emitters": {
        "Range": {"SpawnPosition": {"Min": [-1, -1, 0], "Max": [1, 1, 2]}, "SpawnVelocityAngle": {"Min": 0, "Max": 30}},
        "Single": {"SpawnPosition": [7, 7, 7], "SpawnVelocityAngle": 5},
        "Array": {"SpawnPosition": [[1, 1, 1], [2, 2, 2]]}}})");
    OZParticleEffect effect("Two", false, 0.0f);
    effect.SetSpawnPosition(OZVector2(5, 5));
    // The angle is given in radians here but kept in degrees, like the values in the file.
    effect.SetSpawnAngle(OZAngle::FromRadians(kPi / 2));
    using MinMax3 = OZParticleEmitter::SpawnMinMax<OZVector3>;
    // Spawn values are fetched after the calls above, because setting a position can replace the
    // object: "Array" has become a Single by now, and a pointer taken earlier would dangle.
    auto* range = static_cast<MinMax3*>(effect.FindEmitter("Range")->mpSpawnPosition.get());
    // The range keeps its width and gets a new centre: half-extents of (1, 1, 1) around (5, 5, 0).
    // The two-dimensional position has no z, so z is centred on 0 and its range of 0 to 2 becomes
    // -1 to 1.
    EXPECT_EQ(range->mMin, OZVector3(4, 4, -1));
    EXPECT_EQ(range->mMax, OZVector3(6, 6, 1));
    auto* angles =
        static_cast<OZParticleEmitter::SpawnMinMax<float>*>(effect.FindEmitter("Range")->mpSpawnVelocityAngle.get());
    // The half-width of 0 to 30 is 15, so around 90 degrees it gives 75 to 105.
    EXPECT_NEAR(angles->mMin, 75.0f, 1e-4);
    EXPECT_NEAR(angles->mMax, 105.0f, 1e-4);
    OZParticleEmitter* single = effect.FindEmitter("Single");
    EXPECT_EQ(single->mpSpawnPosition->Pick(), OZVector3(5, 5, 0));
    EXPECT_NEAR(single->mpSpawnVelocityAngle->Pick(), 90.0f, 1e-4);
    OZParticleEmitter* array = effect.FindEmitter("Array");
    EXPECT_EQ(array->mpSpawnPosition->GetType(), OZParticleEmitter::SpawnInfo<OZVector3>::Single);
    EXPECT_EQ(array->mpSpawnPosition->Pick(), OZVector3(5, 5, 0));
    // A second call replaces the first angle instead of adding to it: 45, not 135.
    effect.SetSpawnAngle(OZAngle::FromDegrees(45));
    EXPECT_NEAR(single->mpSpawnVelocityAngle->Pick(), 45.0f, 1e-5);
    EXPECT_EQ(effect.FindEmitter("Missing"), nullptr);
}

TEST_F(OZParticleEmitterTest, LinearMotionAcceleratesThenMovesAndRadialMotionTurnsTheOffset)
{
    auto linear = MakeEffect(R"("SpawnVelocity": 0, "Accel": [0, -10, 0], "SpawnLifetime": 5)");
    linear->Start();
    linear->UpdateEmitters(0.0f);
    OZParticle* p = Emitter(*linear).GetParticles()[0];
    for (int i = 0; i < 4; ++i) {
        linear->UpdateEmitters(0.25f);
    }
    EXPECT_FLOAT_EQ(p->mVelocity.y, -10.0f);
    // Each step changes the velocity before it moves the particle, so the fall is longer than the
    // exact 10 x 1 / 2 = 5. Swapping the two would give -3.75.
    EXPECT_FLOAT_EQ(p->mPosition.y, -6.25f); // 0.0625 x -10 x (1 + 2 + 3 + 4)

    // Radial acceleration pushes away from the origin, tangential turns across it.
    OZParticle free(0, &Emitter(*linear).GetBatch());
    free.mOrigin = OZVector3(0, 0, 0);
    free.mPosition = OZVector3(3, 4, 0);
    free.mRadialAccel = 5.0f;
    free.mTangentAccel = 10.0f;
    free.UpdateLinear(0.5f);
    // The offset (3, 4) has length 5, so outward is (0.6, 0.8) and across is (-0.8, 0.6). Half a
    // second gives (3 - 8) x 0.5 = -2.5 in x and (4 + 6) x 0.5 = 5 in y.
    EXPECT_FLOAT_EQ(free.mVelocity.x, (0.6f * 5 - 0.8f * 10) * 0.5f);
    EXPECT_FLOAT_EQ(free.mVelocity.y, (0.8f * 5 + 0.6f * 10) * 0.5f);

    auto radial = MakeEffect(R"("Radial": true, "MaxRadius": 10, "MinRadius": 0, "SpawnVelocityAngle": 0,
                                "SpawnPosition": [5, 5, 1], "RotatePerSecond": 90, "SpawnLifetime": 1)");
    radial->Start();
    radial->UpdateEmitters(0.0f);
    OZParticle* r = Emitter(*radial).GetParticles()[0];
    // In radial motion mOrigin holds the offset from the centre, and the spawn position goes to
    // mCenter. The centre is not added to mPosition until the first move.
    EXPECT_EQ(r->mOrigin, OZVector3(-10, 0, 0));
    EXPECT_EQ(r->mCenter, OZVector3(5, 5, 1));
    EXPECT_EQ(r->mPosition, OZVector3(-10, 0, 0)); // before its first move
    radial->UpdateEmitters(0.5f);
    // Halfway in, turned back by 45 degrees.
    EXPECT_NEAR(r->mPosition.x, 5 - 5 * std::cos(kPi / 4), 1e-4);
    EXPECT_NEAR(r->mPosition.y, 5 - 5 * std::sin(kPi / 4), 1e-4);
    EXPECT_EQ(r->mPosition.z, 1.0f);
}

TEST_F(OZParticleEmitterTest, AVisibleUpdateWritesSizeRotationAndColourFromTheAge)
{
    auto effect = MakeEffect(R"("SpawnVelocity": 0, "SpawnPosition": [10, 20, 0], "SpawnSize": 2, "EndSize": 4,
        "SpawnAngle": 0, "EndAngle": 180, "SpawnColor": [0, 0, 0, 255], "EndColor": [200, 100, 0, 55])");
    effect->Start();
    effect->UpdateEmitters(0.0f);
    OZParticle* p = Emitter(*effect).GetParticles()[0];
    effect->UpdateEmitters(0.5f);
    // Half of the default one-second life has passed, so each value is midway: size 3, 90 degrees,
    // and alpha (255 + 55) / 2 = 155. Angles are degrees in the file but radians in mRotation.
    EXPECT_NEAR(p->mRotation, kPi / 2, 1e-5);
    const OZVertex* v = p->GetVertices();
    // Corners of half-side 1.5 turned a quarter: (x, y) becomes (y, -x).
    const float expected[4][2] = {{-1.5f, 1.5f}, {1.5f, 1.5f}, {-1.5f, -1.5f}, {1.5f, -1.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, 10 + expected[i][0], 1e-5) << i;
        EXPECT_NEAR(v[i].y, 20 + expected[i][1], 1e-5) << i;
        EXPECT_EQ(v[i].red, 100);
        EXPECT_EQ(v[i].green, 50);
        EXPECT_EQ(v[i].alpha, 155);
    }
}

TEST_F(OZParticleEmitterTest, AParticleShorterThanAFrameRetiresAtItsFirstUpdateAndCollapses)
{
    auto effect = MakeEffect(R"("SpawnLifetime": 0.01, "SpawnMax": 1, "SpawnSize": 8)");
    effect->Start();
    // The first update spawns the particle but does not age it, so it survives a step of 0.0156 s
    // although its life is 0.01 s.
    effect->UpdateEmitters(1.0f / 64);
    OZParticleEmitter& emitter = Emitter(*effect);
    ASSERT_EQ(emitter.GetParticles().Size(), 1u);
    OZParticle* p = emitter.GetParticles()[0];
    EXPECT_EQ(p->GetVertices()[3].x, 4.0f); // drawn once, at its spawn point
    // Still true in the update that retires the last particle; the next returns false, as the
    // single spawn is used up and nothing lives. This is why an effect stops one update late.
    EXPECT_TRUE(effect->UpdateEmitters(1.0f / 64));
    EXPECT_TRUE(emitter.GetParticles().IsEmpty());
    ASSERT_EQ(emitter.GetFreeParticles().Size(), 1u);
    // The pointer is still good because the particle moved to the pool. Its corners are all put at
    // one point, so the quad has no area if the batch is drawn.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p->GetVertices()[i].x, 0.0f);
        EXPECT_EQ(p->GetVertices()[i].y, 0.0f);
    }
    EXPECT_FALSE(effect->UpdateEmitters(1.0f / 64));
}

TEST_F(OZParticleEmitterTest, EffectsWithoutAFileOrEmittersDrawNothingAndStopAtTheirFirstUpdate)
{
    mClock.SetFixedDelta(0.125);
    const char* const files[] = {"{\"Emitters\": ", "[]", R"({"Emitters": [1]})", R"({"Emitters": {"E": 3}})"};
    int i = 0;
    for (const char* text : files) {
        SCOPED_TRACE(text);
        mLog.Clear();
        // Each text gets its own name, since a repeated one could be answered from the cache
        // without reading the new file.
        const std::string name = "Bad" + std::to_string(i++);
        PutEffect(name, text);
        OZParticleEffect effect(name, false, 0.0f);
        EXPECT_TRUE(effect.GetEmitters().IsEmpty());
        EXPECT_FALSE(mLog.Lines().empty());
        effect.Start();
        effect.Update();
        EXPECT_TRUE(effect.IsStopped());
        // Nothing is checked after this call: the test is that drawing an effect with no emitters
        // does not crash.
        effect.Draw();
    }
    mLog.Clear();
    OZParticleEffect missing("NoSuchEffect", false, 0.0f);
    EXPECT_TRUE(missing.GetEmitters().IsEmpty());
    EXPECT_TRUE(mLog.Contains("NoSuchEffect"));
}

TEST_F(OZParticleEmitterTest, BlendFactorsOutsideGLsAreRefusedAndTheNormalBlendIsKept)
{
    auto additive = MakeEffect(R"("BlendFuncSource": 770, "BlendFuncDest": 1)");
    // Both factors are packed into one number: 770 is 0x302 in the low 16 bits, the 1 is shifted
    // up by 16, and the top bit is set as well.
    EXPECT_EQ(Emitter(*additive).mBlendMode, 0x80010302u);
    auto bad = MakeEffect(R"("BlendFuncSource": 4294967295, "BlendFuncDest": 1)");
    // One bad factor drops the pair: the valid destination of 1 is not kept, and the whole default
    // mode is used.
    EXPECT_EQ(Emitter(*bad).mBlendMode, OZParticleEmitter::kDefaultBlendMode);
    EXPECT_TRUE(mLog.Contains("not GL blend factors"));
}

TEST_F(OZParticleEmitterTest, CopiesShareThePrototypesModifiersAndTakeTheirOwnDepth)
{
    PutEffect("Shared", R"({"Emitters": {"E": {"Modifiers": {"Spin": {"Type": "Spin", "Value": 90}}}}})");
    OZParticleEffect a("Shared", true, 3.0f);
    OZParticleEffect b("Shared", false, 5.0f);
    EXPECT_EQ(a.GetCacheInfo(), b.GetCacheInfo());
    EXPECT_EQ(mEffects.GetEntryCount(), 1u);
    OZParticleEmitter& ea = Emitter(a);
    OZParticleEmitter& eb = Emitter(b);
    // Copies point at the prototype's modifiers and do not own them, so a change to a modifier
    // would show in both effects. Spawn values are separate objects for each copy, which lets one
    // effect's position be set without moving the other's.
    EXPECT_FALSE(ea.mOwnsShared);
    EXPECT_EQ(ea.GetModifiers().Get("Spin", nullptr), eb.GetModifiers().Get("Spin", nullptr));
    EXPECT_NE(ea.mpSpawnLifetime.get(), eb.mpSpawnLifetime.get());
    EXPECT_EQ(ea.mDepth, 3.0f);
    EXPECT_TRUE(ea.mUseDepthAsZ);
    b.SetDepth(7.5f);
    EXPECT_EQ(eb.mDepth, 7.5f);
    EXPECT_EQ(b.GetDepth(), 7.5f);
    a.Start();
    a.UpdateEmitters(0.0f);
    // With depth used as z, the effect's depth of 3 is written to the vertices in place of the
    // default spawn position's z of 0.
    EXPECT_EQ(ea.GetParticles()[0]->GetVertices()[0].z, 3.0f);
    EXPECT_EQ(ea.GetParticles()[0]->GetZ(), 3.0f);
}

} // namespace
