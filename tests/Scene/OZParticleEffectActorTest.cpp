/*
 * Runs particle-effect actors through scene entry, frames and removal, and compares snapshots of
 * their particles. Effect descriptions are stored by name first; an actor given a name has its
 * effect made when it enters an active scene, and a start asked for earlier takes hold then.
 * StateOf copies the particles' values, so states from different moments, or from two effects fed
 * the same random seed, can be compared. The default frame of 1/16 s is exact in binary, which
 * lets many checks use plain equality.
 */
#include "Code/Core/OZAngle.h"
#include "Code/Data/OZValue.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZParticle.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Render/OZParticleRandom.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZScene.h"
#include "tests/Render/OZParticleTestSupport.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// Particle-effect actors: effects made on entering a scene or handed over,
// started ahead of time, tied to the actor's transform or only their spawn
// point, frozen while hidden; and the scene's one-shot effects.

namespace {

/// What a particle is at one moment.
struct ParticleState {
    OZVector3 position;
    float age;
    float lifetime;
    bool operator==(const ParticleState& o) const
    {
        // Exact comparison is intended: a replay with the same seed, or a frozen effect, must
        // match to the last bit.
        return position == o.position && age == o.age && lifetime == o.lifetime;
    }
};

// Returns copies, since the particles themselves go on changing. The order is by emitter and then
// by the emitter's own list, oldest particle first, so two results can be compared index by index.
std::vector<ParticleState> StateOf(const OZParticleEffect& effect)
{
    std::vector<ParticleState> state;
    for (const auto& entry : effect.GetEmitters()) {
        for (const OZParticle* p : entry.second->GetParticles()) {
            state.push_back({p->mPosition, p->mAge, p->mLifetime});
        }
    }
    return state;
}

bool IsRegistered(OZDrawMgr& drawMgr, OZDrawObject* object)
{
    // Whether an effect is drawn as opaque or transparent does not matter here, so either list
    // counts.
    return drawMgr.GetOpaqueObjects().Contains(object) || drawMgr.GetTransparentObjects().Contains(object);
}

/// A spray with random lifetimes, speeds and directions, a puff every 0.25 s.
const char* kSpray = R"({"Emitters": {"E": {
    "SpawnDelay": 0.25, "SpawnLifetime": {"Min": 1, "Max": 3}, "SpawnSize": 4,
    "SpawnVelocity": {"Min": 10, "Max": 40}, "SpawnVelocityAngle": {"Min": 0, "Max": 360}}}})";

class OZParticleEffectActorTest : public oztest::ParticleFileTest {
protected:
    OZParticleEffectActorTest()
    {
        // The descriptions have to be in place before an actor enters a scene and looks its effect
        // up by name.
        PutEffect("Spray", kSpray);
        // Straight along x, one a tenth of a second.
        PutEffect("Line", R"({"Emitters": {"E": {"SpawnDelay": 0.1, "SpawnLifetime": 5, "SpawnVelocity": 10}}})");
        // One particle living a tenth of a second.
        PutEffect("Blip", R"({"Emitters": {"E": {"SpawnMax": 1, "SpawnLifetime": 0.1}}})");
        // With the scene already active, AddActor counts as entering, so effects exist as soon as
        // it returns.
        mScene.Activate();
    }

    /// An actor info of the JSON object's values.
    OZActorInfo* Info(const std::string& json)
    {
        Json::Value root;
        Json::Reader().parse(json, root);
        std::unique_ptr<OZValue> values(OZValue::FromJson(root));
        mInfos.emplace_back(new OZActorInfo());
        // The parsed values are freed when this function returns. The info stays owned by mInfos,
        // so the returned pointer is good until the fixture goes.
        mInfos.back()->Init(values.get());
        return mInfos.back().get();
    }

    void Frame(double seconds = 0.0625) { mEnv.Frame(mScene, seconds); }

    // Declared before the scene, and therefore destroyed after it.
    oztest::SceneEnv mEnv;
    OZScene mScene;
    std::vector<std::unique_ptr<OZActorInfo>> mInfos;
};

TEST_F(OZParticleEffectActorTest, StartingOnCreationTwoSecondsAheadMatchesTwoSecondsRunInTenthSteps)
{
    OZParticleEffectActor* seeded = new OZParticleEffectActor();
    seeded->LoadFromInfo(Info(R"({"EffectName": "Spray", "StartOnCreation": true, "StartSeedTime": 2,
                                  "Relative": true, "Depth": 3})"));
    // Loading only records the wish to start; the effect itself is made on entering the scene.
    EXPECT_TRUE(seeded->IsStartPending());
    EXPECT_EQ(seeded->GetStartSeedTime(), 2.0f);
    EXPECT_TRUE(seeded->IsRelative());
    EXPECT_EQ(seeded->GetDepth(), 3.0f);
    ASSERT_NE(seeded->GetBounds(), nullptr);
    EXPECT_EQ(seeded->GetBounds()->GetSize(), OZVector3(1, 1, 0));
    // Seeded directly before AddActor, because the two seconds of pre-run happen inside that call
    // and draw the random numbers.
    OZParticleRandom::Seed(7);
    mScene.AddActor(seeded);
    ASSERT_NE(seeded->GetEffect(), nullptr);
    EXPECT_TRUE(seeded->GetEffect()->IsRunning());
    const std::vector<ParticleState> ahead = StateOf(*seeded->GetEffect());
    // A puff every 0.25 s with lifetimes of at least 1 s leaves the four puffs of the last second
    // alive.
    EXPECT_GE(ahead.size(), 4u);
    mScene.RemoveActor(seeded);
    // Once removed, the actor no longer belongs to the scene, so the test deletes it.
    delete seeded;

    OZScene other;
    other.Activate();
    OZParticleEffectActor* stepped = new OZParticleEffectActor("Spray");
    stepped->SetRelative(true);
    // A seed time of 0 starts the effect on entry without any pre-run.
    stepped->StartAtTime(0.0f);
    // The same seed again, so that this effect draws the same numbers as the pre-run one.
    OZParticleRandom::Seed(7);
    other.AddActor(stepped);
    // Twenty steps of 0.1 s make the same two seconds. The step length matters as much as the
    // total, because the states are compared exactly.
    for (int i = 0; i < 20; ++i) {
        mEnv.Frame(other, 0.1);
    }
    EXPECT_EQ(StateOf(*stepped->GetEffect()), ahead);
}

TEST_F(OZParticleEffectActorTest, ARelativeEffectStartedOnEnteringPreRunsFromTheActorsPlace)
{
    OZParticleEffectActor* seeded = new OZParticleEffectActor("Line");
    seeded->SetRelative(true);
    seeded->SetPosition(OZVector2(500.0f, 300.0f));
    seeded->StartAtTime(1.0f);
    mScene.AddActor(seeded);
    const std::vector<ParticleState> state = StateOf(*seeded->GetEffect());
    // One second at one particle every 0.1 s.
    ASSERT_EQ(state.size(), 10u);
    for (const ParticleState& particle : state) {
        // The oldest particle has travelled at most 10 units in that second, so x lies between 500
        // and 510. A pre-run done before the actor's place was applied would leave the particles
        // near 0.
        EXPECT_GE(particle.position.x, 500.0f);
        EXPECT_LE(particle.position.x, 510.0f);
        EXPECT_EQ(particle.position.y, 300.0f);
    }
}

TEST_F(OZParticleEffectActorTest, ARelativeEffectLeavesItsParticlesWhereTheyAreAndANonRelativeOneMovesWhole)
{
    OZParticleEffectActor* relative = new OZParticleEffectActor("Line");
    relative->SetRelative(true);
    relative->StartAtTime(0.0f);
    OZParticleEffectActor* whole = new OZParticleEffectActor("Line");
    whole->StartAtTime(0.0f);
    mScene.AddActor(relative);
    mScene.AddActor(whole);
    // Relative particles live in world coordinates and so have no transform; the other effect
    // shares the actor's own and moves with it.
    EXPECT_EQ(relative->GetEffect()->GetTransform(), nullptr);
    EXPECT_EQ(whole->GetEffect()->GetTransform(), whole->GetTransform());
    Frame();
    const std::vector<ParticleState> before = StateOf(*relative->GetEffect());
    // The first particle starts at once; after 0.0625 s the second, due at 0.1 s, is still to
    // come.
    ASSERT_EQ(before.size(), 1u);

    relative->SetPosition(OZVector2(100.0f, 0.0f));
    whole->SetPosition(OZVector2(100.0f, 0.0f));
    // The spawn point follows at the transform pass, after the updates: the
    // particle due at 0.1 s still starts at 0, the one due at 0.2 s at 100.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    const std::vector<ParticleState> after = StateOf(*relative->GetEffect());
    // Four frames make 0.25 s, enough for the particles due at 0, 0.1 and 0.2 s.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_NEAR(after[0].position.x, before[0].position.x + 10.0f * 0.1875f, 1e-4) << "it stayed in the world";
    // Started at 0 and 0.15 s old at a speed of 10, so x is about 1.5.
    EXPECT_NEAR(after[1].position.x, 0.0f, 2.0f);
    // Started at 100 and 0.05 s old, so x is about 100.5.
    EXPECT_NEAR(after[2].position.x, 100.0f, 1.0f);
    // The non-relative effect spawns at its own origin and is drawn under the actor.
    const std::vector<ParticleState> local = StateOf(*whole->GetEffect());
    ASSERT_EQ(local.size(), 3u);
    EXPECT_NEAR(local[2].position.x, 0.0f, 1.0f);

    // Turned, a relative effect launches its new particles the new way.
    relative->SetRotationDegrees(90.0f);
    // The time runs from 0.25 to 0.4375 s. The particle due at 0.3 s falls in the first of these
    // frames, before the turn reaches the spawn point; the one due at 0.4 s is launched the new
    // way.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    const OZParticleEmitter* emitter = relative->GetEffect()->FindEmitter("E");
    const OZParticle* last = emitter->GetParticles().Back();
    // The absolute value leaves open whether the turn points up or down.
    EXPECT_NEAR(std::fabs(last->mVelocity.y), 10.0f, 1e-3);
    EXPECT_NEAR(last->mVelocity.x, 0.0f, 1e-3);
}

TEST_F(OZParticleEffectActorTest, AHiddenActorOrDrawGroupFreezesItsEffect)
{
    // Gives the scene a view of 200 by 100, against which the bounds of the draw group are judged.
    mScene.SetCamera(new OZCamera2D(OZRect(0.0f, 100.0f, 200.0f, -100.0f), OZRect(0.0f, 0.0f, 200.0f, 100.0f)));
    OZParticleEffectActor* hidden = new OZParticleEffectActor("Line");
    hidden->StartAtTime(0.0f);
    OZParticleEffectActor* grouped = new OZParticleEffectActor("Line");
    grouped->StartAtTime(0.0f);
    grouped->SetDrawGroup(1);
    mScene.SetDrawGroupBounds(1, OZRect(0.0f, 0.0f, 100.0f, 100.0f));
    mScene.AddActor(hidden);
    mScene.AddActor(grouped);
    EXPECT_TRUE(IsRegistered(*mScene.GetDrawMgr(1), grouped->GetEffect())) << "in its draw group's manager";
    Frame();
    hidden->SetVisible(false);
    EXPECT_FALSE(hidden->GetEffect()->IsVisible()) << "not drawn";
    // Far outside the camera's view, so the group counts as hidden although its actor is still set
    // visible.
    mScene.SetDrawGroupBounds(1, OZRect(5000.0f, 5000.0f, 10.0f, 10.0f));
    // Taken at once, because hiding the actor directly must already stop the next frame from
    // ageing its particles.
    const std::vector<ParticleState> hiddenBefore = StateOf(*hidden->GetEffect());
    Frame();
    // Taken one frame later than the other snapshot, after a frame has run with the group's new
    // bounds.
    const std::vector<ParticleState> groupedBefore = StateOf(*grouped->GetEffect());
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(StateOf(*hidden->GetEffect()), hiddenBefore);
    EXPECT_EQ(StateOf(*grouped->GetEffect()), groupedBefore);

    hidden->SetVisible(true);
    mScene.SetDrawGroupBounds(1, OZRect(0.0f, 0.0f, 100.0f, 100.0f));
    Frame();
    // Five frames passed while it was hidden, yet the particle is just one frame older: the time
    // missed is not made up.
    EXPECT_EQ(StateOf(*hidden->GetEffect())[0].age, hiddenBefore[0].age + 0.0625f);
    EXPECT_EQ(StateOf(*grouped->GetEffect())[0].age, groupedBefore[0].age + 0.0625f);
}

TEST_F(OZParticleEffectActorTest, ANamedEffectIsMadeAgainOnEachEntryAHandedOverOneIsKept)
{
    OZParticleEffectActor* named = new OZParticleEffectActor("Line");
    named->StartAtTime(0.5f);
    mScene.AddActor(named);
    EXPECT_FALSE(StateOf(*named->GetEffect()).empty());
    mScene.RemoveActor(named);
    EXPECT_EQ(named->GetEffect(), nullptr) << "deleted on leaving";
    // There is no effect to stop at this point; what the call ends is the start request left by
    // StartAtTime.
    named->Stop();
    mScene.AddActor(named);
    ASSERT_NE(named->GetEffect(), nullptr);
    EXPECT_TRUE(StateOf(*named->GetEffect()).empty()) << "a new, empty effect";
    EXPECT_FALSE(named->GetEffect()->IsRunning()) << "the stop cancelled the pending start";

    OZParticleEffect* effect = new OZParticleEffect("Line", false, 0.0f);
    OZParticleEffectActor* handed = new OZParticleEffectActor(effect);
    handed->SetDepth(2.0f);
    EXPECT_EQ(handed->GetEffectName(), "");
    mScene.AddActor(handed);
    EXPECT_TRUE(IsRegistered(*mScene.GetDrawMgr(), effect));
    // The scene's depth setting is passed to the effect on entry, even to one made elsewhere.
    EXPECT_EQ(effect->GetUseDepthAsZ(), mScene.GetParticleDepthAsZ());
    EXPECT_EQ(handed->Start(), effect);
    Frame();
    EXPECT_FALSE(StateOf(*effect).empty());
    mScene.RemoveActor(handed);
    EXPECT_EQ(handed->GetEffect(), effect);
    EXPECT_FALSE(IsRegistered(*mScene.GetDrawMgr(), effect));
    // Leaving the scene stops and empties a handed-over effect but keeps the object, since there
    // is no name to make it again from.
    EXPECT_TRUE(effect->IsStopped());
    EXPECT_TRUE(StateOf(*effect).empty());
    mScene.AddActor(handed);
    EXPECT_EQ(handed->GetEffect(), effect);
    EXPECT_TRUE(IsRegistered(*mScene.GetDrawMgr(), effect));
    EXPECT_EQ(handed->StopSpawning(), effect);

    // Neither an effect nor a name: nothing happens anywhere.
    OZParticleEffectActor* empty = new OZParticleEffectActor();
    empty->LoadFromInfo(Info("{}"));
    empty->SetRelative(true);
    mScene.AddActor(empty);
    // Moving, hiding and updating would each reach for the effect, so each must cope with there
    // being none.
    empty->SetPosition(OZVector2(5.0f, 5.0f));
    empty->SetVisible(false);
    Frame();
    EXPECT_EQ(empty->GetEffect(), nullptr);
    EXPECT_EQ(empty->Start(), nullptr);
    mScene.RemoveActor(empty);
    delete empty;
}

TEST_F(OZParticleEffectActorTest, AOneShotEffectIsDeletedAtStepFourOfTheFrameAfterItStops)
{
    // Counted beforehand, so that the check at the end does not depend on what else the root
    // holds.
    const size_t children = mScene.GetRootActor()->GetChildren().Size();
    OZParticleEffectActor* shot =
        mScene.SpawnParticleEffect("Blip", OZVector3(10, 20, 3), OZAngle::FromDegrees(45.0f), true, 4.0f);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetPosition(), OZVector3(10, 20, 3));
    EXPECT_FLOAT_EQ(shot->GetRotation().GetDegrees(), 45.0f);
    EXPECT_TRUE(shot->IsRelative());
    EXPECT_EQ(shot->GetDepth(), 4.0f);
    EXPECT_EQ(shot->GetParent(), mScene.GetRootActor());
    EXPECT_EQ(mScene.GetOneShotEffects(), (OZArray<OZParticleEffectActor*>{shot}));
    ASSERT_NE(shot->GetEffect(), nullptr);
    EXPECT_TRUE(shot->GetEffect()->IsRunning()) << "started at seed time 0";

    // Its one particle lives a tenth of a second: the effect stops, and the
    // actor goes in the frame after.
    int frames = 0;
    // A life of 0.1 s ends between the first frame (0.0625 s) and the second (0.125 s). The cap of
    // ten keeps the test from hanging if the effect does not stop.
    while (!shot->GetEffect()->IsStopped() && frames < 10) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(shot->GetEffect()->IsStopped());
    // In the frame in which the effect stops, the actor is still filed, so the pointer is good up
    // to here; the next frame deletes it.
    EXPECT_EQ(mScene.GetOneShotEffects().Size(), 1u);
    Frame();
    EXPECT_TRUE(mScene.GetOneShotEffects().IsEmpty());
    EXPECT_EQ(mScene.GetRootActor()->GetChildren().Size(), children);

    // In a scene that is not active the effect is never made, and the actor stays.
    OZScene idle;
    OZParticleEffectActor* waiting = idle.SpawnParticleEffect("Blip", OZVector3(), OZAngle(), false, 0.0f);
    EXPECT_EQ(waiting->GetEffect(), nullptr);
    EXPECT_TRUE(waiting->IsStartPending());
    EXPECT_TRUE(idle.GetOneShotEffects().IsEmpty()) << "filed only for a scene it is in";
}

} // namespace
