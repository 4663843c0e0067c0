/*
 * Tests spawner actors: which infos a spawner lists and with what counts, how a request or a
 * direct SpawnActor() call turns them into actors, and when those actors go again. The fixture
 * writes extra prototypes in its constructor, then Play() starts the game, writes the scene W1L1
 * and plays it, so each test works on its own spawners. RequestSpawn() releases the counted
 * entries together, while SpawnActor() makes one actor and also serves unlimited entries. The last
 * test drives a request from a physics contact, through a delegate that takes the place of the
 * body's own.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/Actors/OZGadgetTestSupport.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Spawners in a level scene played on the real engine with a real Box2D
// world. The test adds a few prototypes of its own to the bundle's copy.

namespace {

class OZSpawnerActorTest : public oztest::GadgetTestEnv {
protected:
    OZSpawnerActorTest()
    {
        // Runs before a test body can call Play(), so the game started there finds the extra
        // prototypes.
        const std::filesystem::path actors = mDir / "Data/Info/Actors.json";
        std::string text = oztest::ReadFile(actors.string());
        // Finds the top-level object's brace at the start of a line; the offset of 2 skips the
        // newline and the brace. The new entries thus become the first members, and the last one
        // ends in a comma because the bundle's own entries follow it.
        const size_t open = text.find("\n{");
        text.insert(open + 2,
                    "\"Ball\": { \"Class\": \"OZBreakableActor\", \"Size\": [0.5, 0.5], \"BodyType\": \"Dynamic\","
                    "  \"PhysicsShape\": \"Circle\", \"GravityScale\": 0, \"PhysicsMask\": 0 },"
                    "\"Box\": { \"Class\": \"OZBreakableActor\", \"Size\": [0.5, 0.5], \"BodyType\": \"Dynamic\","
                    "  \"GravityScale\": 0, \"PhysicsMask\": 0 },"
                    "\"Beam\": { \"Class\": \"OZLaserActor\", \"FadeTime\": 1 },"
                    "\"W1L1PickupA\": { \"Class\": \"OZLevelActor\", \"Size\": [0.5, 0.5] },"
                    "\"WoodBlockPieces\": { \"Class\": \"OZLevelActor\", \"Size\": [0.25, 0.25] },"
                    "\"WoodBlockPiecesBurned\": { \"Class\": \"OZLevelActor\", \"Size\": [0.25, 0.25] },");
        oztest::WriteFile(actors.string(), text);
    }
    // Returns null when the scene cannot be played, and play begins only otherwise, so a test
    // asserts on the result before it looks for actors.
    OZLevelScene* Play()
    {
        Start();
        // The scene's name matters: the key PickupA resolves to the info W1L1PickupA, which has
        // the level's name as prefix. Keys lists four keys but three counts, so Box is left
        // without one. Among the counts, -1 means unlimited and 0 is not released by a request.
        WriteScene(
            "W1L1",
            "\"Children\": ["
            "{ \"Key\": \"Keys\", \"Class\": \"OZSpawnerActor\", \"Position\": [2, 2],"
            "  \"SpawnKeys\": [\"Rubble\", \"PickupA\", \"Missing\", \"Box\"], \"SpawnCounts\": [2, 1, 1] },"
            "{ \"Key\": \"Two\", \"Class\": \"OZSpawnerActor\", \"Position\": [6, 6], \"Rotation\": 90,"
            "  \"SpawnVel\": 4, \"SpawnKeys\": [\"Ball\", \"Box\"], \"SpawnCounts\": [2, 1] },"
            "{ \"Key\": \"Fan\", \"Class\": \"OZSpawnerActor\", \"Position\": [12, 6], \"SpawnType\": \"Fan\","
            "  \"SpawnVel\": 2, \"VelVariance\": 1, \"DirVariance\": 60,"
            "  \"SpawnKeys\": [\"Ball\", \"Box\"], \"SpawnCounts\": [8, -1] },"
            "{ \"Key\": \"Mouth\", \"Class\": \"OZSpawnerActor\", \"Position\": [18, 6],"
            "  \"SpawnEffect\": \"Sparkles,Smoke\", \"SpawnKeys\": [\"Ball\"], \"SpawnCounts\": [0] },"
            "{ \"Key\": \"Faller\", \"Class\": \"OZBreakableActor\", \"Position\": [22, 9],"
            "  \"Size\": [0.5, 0.5], \"BodyType\": \"Dynamic\", \"PhysicsShape\": \"Circle\","
            "  \"PhysicsGroup\": \"Object\" },"
            "{ \"Key\": \"Floor\", \"Class\": \"OZObstacleActor\", \"Position\": [22, 8],"
            "  \"Size\": [4, 0.5] },"
            "{ \"Key\": \"Block\", \"InstanceOf\": \"WoodBlock\", \"Position\": [20, 2], \"BreakCode\": \"Crack\","
            "  \"Children\": [ { \"Key\": \"Pieces\", \"Class\": \"OZSpawnerActor\","
            "    \"SpawnKeys\": [\"WoodBlockPieces\"], \"SpawnCounts\": [3] } ] } ]");
        OZLevelScene* scene = PlayScene("W1L1");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZSpawnerActor* Spawner(const char* path) const { return Find<OZSpawnerActor>(path); }
    // Copies the list into a map sorted by name, which makes comparing easy but hides the list's
    // own order; the test of that order walks the iterators itself.
    static std::map<std::string, int> Names(const OZSpawnInfoCounts& infos)
    {
        std::map<std::string, int> names;
        for (auto it = infos.begin(); it != infos.end(); ++it) {
            names[it->first->GetName()] = it->second;
        }
        return names;
    }
};

TEST_F(OZSpawnerActorTest, PickupKeysNameTheLevelsOwnInfosAndUnknownKeysAreLeftOut)
{
    ASSERT_NE(Play(), nullptr);
    OZSpawnerActor* keys = Spawner("Keys");
    ASSERT_NE(keys, nullptr);
    // Rubble keeps 2 and PickupA 1. Missing has a count but no info, Box an info but no count;
    // each is dropped with a log entry.
    const std::map<std::string, int> expected = {{"Rubble", 2}, {"W1L1PickupA", 1}};
    EXPECT_EQ(Names(keys->GetSpawnInfos()), expected);
    EXPECT_TRUE(mLog.Contains("Missing")) << "an unknown info";
    EXPECT_TRUE(mLog.Contains("\"Box\" has no count"));

    // Setting a count adds Box though loading left it out. Replacing Rubble hands its 2 to Ball;
    // Loot is not listed, so Gem enters with 0.
    keys->SetSpawnCount("Box", 4);
    keys->ReplaceSpawnInfo("Rubble", "Ball");
    keys->ReplaceSpawnInfo("Loot", "Gem");
    const std::map<std::string, int> changed = {{"Ball", 2}, {"Box", 4}, {"W1L1PickupA", 1}, {"Gem", 0}};
    EXPECT_EQ(Names(keys->GetSpawnInfos()), changed) << "an unlisted info passes a count of 0";
}

TEST_F(OZSpawnerActorTest, InfosArePickedInNameOrderWhereverTheyWereAllocated)
{
    ASSERT_NE(Play(), nullptr);
    OZSpawnerActor* keys = Spawner("Keys");
    ASSERT_NE(keys, nullptr);
    // Infos filed in reverse name order (the bundle's are filed in name
    // order): two live ones whose addresses run against their names, as any
    // allocator may place them. A pick by index must follow the names.
    Json::Value entry(Json::objectValue);
    entry["Class"] = "OZLevelActor";
    std::vector<OZActorInfo*> infos;
    for (const char* name : {"SpareZ", "SpareY", "SpareX", "SpareW", "SpareV", "SpareU", "SpareT", "SpareS"}) {
        infos.push_back(dynamic_cast<OZActorInfo*>(gpActorMgr->AddEntryFromJson(entry, name)));
        ASSERT_NE(infos.back(), nullptr) << name;
    }
    OZActorInfo* low = nullptr;
    OZActorInfo* high = nullptr;
    for (OZActorInfo* a : infos) {
        for (OZActorInfo* b : infos) {
            // std::less gives pointers to separate objects a total order, which the built-in <
            // does not promise. The first pair found is kept: low has the earlier name and the
            // higher address, high the reverse.
            if (low == nullptr && a->GetName() < b->GetName() && std::less<OZActorInfo*>()(b, a)) {
                low = a;
                high = b;
            }
        }
    }
    ASSERT_NE(low, nullptr) << "no two infos lie against their name order";
    // The later name goes in first, so a list kept in insertion order would fail here as well as
    // one sorted by address.
    keys->SetSpawnCount(high->GetName(), 1);
    keys->SetSpawnCount(low->GetName(), 1);
    std::vector<std::string> order;
    for (auto it = keys->GetSpawnInfos().begin(); it != keys->GetSpawnInfos().end(); ++it) {
        order.push_back(it->first->GetName());
    }
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(order, sorted);
}

TEST_F(OZSpawnerActorTest, ARequestReleasesEveryCountedActorOnceAlongTheDirection)
{
    ASSERT_NE(Play(), nullptr);
    OZSpawnerActor* two = Spawner("Two");
    ASSERT_NE(two, nullptr);
    OZActor* target = Spawner("Keys");
    // The counts 2 for Ball and 1 for Box make three actors from one request.
    two->RequestSpawn(target);
    EXPECT_EQ(two->GetSpawnInfos().Size(), 0u) << "every count spent";
    const std::vector<OZActor*> spawned = two->GetSpawnedActors();
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(two->GetTarget(), target);
    int balls = 0;
    for (OZActor* actor : spawned) {
        OZLevelActor* level = dynamic_cast<OZLevelActor*>(actor);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(level->IsSpawned());
        EXPECT_FALSE(level->GetResetOnRespawn());
        EXPECT_TRUE(actor->GetInfoKey().empty()) << "no named scene object";
        // Read before a frame has run, so no physics step has changed the place or the speed yet.
        EXPECT_EQ(actor->GetWorldPosition(), OZVector2(6.0f, 6.0f));
        EXPECT_NEAR(actor->GetRotation().GetDegrees(), 90.0f, 1e-3f);
        ASSERT_NE(actor->GetPhysicsObject(), nullptr);
        // Along (cos, sin) of the world rotation, at the spawn speed.
        const OZVector2 v = actor->GetPhysicsObject()->GetLinearVelocity();
        // The spawner is turned by 90 degrees and has SpawnVel 4: (4 cos 90, 4 sin 90) = (0, 4).
        EXPECT_NEAR(v.x, 0.0f, 1e-4f);
        EXPECT_NEAR(v.y, 4.0f, 1e-4f);
        // Ball is declared as a circle and Box is not, so the shape tells them apart without
        // relying on the order of release.
        const bool ball = actor->GetPhysicsObject()->GetFixtureDefs()[0].mShape == OZFixtureDef::Circle;
        balls += ball ? 1 : 0;
    }
    EXPECT_EQ(balls, 2);
    two->RequestSpawn(nullptr);
    EXPECT_EQ(two->GetSpawnedActors().size(), 3u) << "a second request makes nothing";
    EXPECT_EQ(two->GetTarget(), target) << "null keeps the target";

    // Spawned actors go at the next respawn and are never restored.
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    Frames(1);
    // An empty list shows that the spawner drops its pointers when the actors go. The copies in
    // spawned must not be used from here on.
    EXPECT_EQ(two->GetSpawnedActors().size(), 0u);
}

TEST_F(OZSpawnerActorTest, AFanSpreadsItsCountedActorsAndLeavesTheUnlimitedOnes)
{
    ASSERT_NE(Play(), nullptr);
    OZSpawnerActor* fan = Spawner("Fan");
    ASSERT_NE(fan, nullptr);
    fan->RequestSpawn(nullptr);
    const std::vector<OZActor*> spawned = fan->GetSpawnedActors();
    ASSERT_EQ(spawned.size(), 8u) << "the unlimited entry is not released";
    for (OZActor* actor : spawned) {
        const float degrees = actor->GetRotation().GetDegrees();
        // DirVariance 60 is the full width of the fan, centred on the spawner's rotation of 0:
        // from -30 up to, but not including, 30.
        EXPECT_GE(degrees, -30.0f);
        EXPECT_LT(degrees, 30.0f);
        const float speed = actor->GetPhysicsObject()->GetLinearVelocity().Length();
        // VelVariance is a full width too: 2 minus and plus 0.5 gives 1.5 to 2.5. The small margin
        // absorbs rounding in the length.
        EXPECT_GE(speed, 1.5f - 1e-4f);
        EXPECT_LT(speed, 2.5f + 1e-4f);
    }
    // Ball's eight are spent and its entry is gone; Box keeps its -1.
    const std::map<std::string, int> left = {{"Box", -1}};
    EXPECT_EQ(Names(fan->GetSpawnInfos()), left);
    for (int i = 0; i < 3; ++i) {
        // With Ball gone, each call has to pick Box, whose count is still -1 after three of them.
        EXPECT_NE(fan->SpawnActor(OZAngle(45.0f, OZAngle::Degrees), true), nullptr);
    }
    EXPECT_EQ(Names(fan->GetSpawnInfos()), left) << "unlimited for direct callers";
    OZActor* last = fan->GetSpawnedActors().back();
    EXPECT_NEAR(last->GetRotation().GetDegrees(), -45.0f, 1e-3f) << "facing backwards";
}

TEST_F(OZSpawnerActorTest, ACountOfZeroTurnsUnlimitedAndTheMouthEffectsFollowTheSpawner)
{
    ASSERT_NE(Play(), nullptr);
    OZSpawnerActor* mouth = Spawner("Mouth");
    ASSERT_NE(mouth, nullptr);
    EXPECT_FALSE(mouth->IsStatic()) << "its effects follow it";
    mouth->RequestSpawn(nullptr);
    EXPECT_EQ(mouth->GetSpawnedActors().size(), 0u) << "a count of 0 is not released";
    // A direct call accepts the entry with count 0. That the second call succeeds and the entry
    // stays listed shows that the first did not use it up.
    ASSERT_NE(mouth->SpawnActor(OZAngle(), false), nullptr);
    ASSERT_NE(mouth->SpawnActor(OZAngle(), false), nullptr);
    EXPECT_EQ(mouth->GetSpawnInfos().Size(), 1u) << "0 became unlimited";
    const std::vector<OZParticleEffectActor*> effects = mouth->GetSpawnEffects();
    // Two names in SpawnEffect times two spawns; the first two effects follow the order of the
    // names.
    ASSERT_EQ(effects.size(), 4u) << "both effects at each spawn";
    EXPECT_EQ(effects[0]->GetEffectName(), "Sparkles");
    EXPECT_EQ(effects[1]->GetEffectName(), "Smoke");
    mouth->SetWorldPosition(OZVector2(18.0f, 8.0f));
    // Brings the transform up to date at once, so the effects can be checked without running a
    // frame.
    mouth->ApplyTransform(false);
    for (OZParticleEffectActor* effect : mouth->GetSpawnEffects()) {
        EXPECT_EQ(effect->GetWorldPosition(), OZVector2(18.0f, 8.0f)) << effect->GetEffectName();
    }
}

TEST_F(OZSpawnerActorTest, ABrokenBlockReleasesItsPiecesAndAGunsSpawnerTakesItsShotsAlong)
{
    ASSERT_NE(Play(), nullptr);
    OZSpawnerActor* pieces = Spawner("Block/Pieces");
    ASSERT_NE(pieces, nullptr);
    // Crack is the block's BreakCode. Sent Immediate, it arrives during this call, and the two
    // frames give the block time to break and leave the scene.
    OZSwitchCode::Post("Crack", OZMessageMgr::Immediate);
    Frames(2);
    EXPECT_EQ(Find<OZBreakableActor>("Block"), nullptr) << "broken";
    size_t released = 0;
    // The pieces hang under the scene's root rather than under the block, so they remain when it
    // goes. Spawned level actors of size 0.25 are counted, which fits both the plain and the
    // burned prototype.
    for (OZActor* child : gpLevelMode->GetScene()->GetRootActor()->GetChildren()) {
        const OZLevelActor* level = dynamic_cast<OZLevelActor*>(child);
        released += level != nullptr && level->IsSpawned() && level->GetSize() == OZVector2(0.25f, 0.25f) ? 1 : 0;
    }
    EXPECT_EQ(released, 3u) << "the pieces";

    OZSpawnerActor* two = Spawner("Two");
    two->SetDestroySpawnedOnRemoval(true);
    two->RequestSpawn(nullptr);
    ASSERT_EQ(two->GetSpawnedActors().size(), 3u);
    two->Destroy();
    // The spawner goes within this frame, so two must not be used after it.
    Frames(1);
    size_t left = 0;
    for (OZActor* child : gpLevelMode->GetScene()->GetRootActor()->GetChildren()) {
        left += child->GetInfoKey().empty() && dynamic_cast<OZLevelActor*>(child) != nullptr &&
                        static_cast<OZLevelActor*>(child)->IsSpawned() &&
                        child->GetWorldPosition() == OZVector2(6.0f, 6.0f)
                    ? 1
                    : 0;
    }
    EXPECT_EQ(left, 0u) << "its shots went with it";
}

TEST_F(OZSpawnerActorTest, ASpawnedLaserIsTurnedAgainstTheDirectionAndOtherActorsAlongIt)
{
    ASSERT_NE(Play(), nullptr);
    OZSpawnerActor* keys = Spawner("Keys");
    ASSERT_NE(keys, nullptr);
    // A laser asked for 30 degrees ends at -30 whether thrown backwards or not; Rubble ends at 30,
    // and at -30 only when backwards.
    const struct {
        const char* mInfo;
        bool mBackwards;
        float mDegrees;
    } cases[] = {{"Beam", false, -30.0f}, {"Beam", true, -30.0f}, {"Rubble", false, 30.0f}, {"Rubble", true, -30.0f}};
    for (const auto& c : cases) {
        // The list holds only counted entries: empty it, then list the one info.
        while (keys->GetSpawnInfos().Size() != 0) {
            // Picking spends the counts, on the first pass Rubble's 2 and W1L1PickupA's 1. An
            // unlimited entry would keep this loop running for ever.
            keys->PickSpawnInfo();
        }
        // As the sole entry, the info is certain to be the one SpawnActor() picks.
        keys->SetSpawnCount(c.mInfo, 1);
        OZActor* actor = keys->SpawnActor(OZAngle(30.0f, OZAngle::Degrees), c.mBackwards);
        ASSERT_NE(actor, nullptr) << c.mInfo;
        EXPECT_NEAR(actor->GetRotation().GetDegrees(), c.mDegrees, 1e-3f) << c.mInfo << " " << c.mBackwards;
    }
}

/// Asks a spawner to spawn from inside the physics step, when a contact begins.
struct ContactSpawn : OZPhysicsObject::Delegate {
    // Borrowed pointers, this and the world; both must be set before the delegate is installed,
    // since the first contact uses them unchecked.
    OZSpawnerActor* mpSpawner = nullptr;
    OZPhysicsWorld* mpWorld = nullptr;
    int mContacts = 0;
    bool mLocked = false;
    // Length of the spawner's list right after the request, while the world is still stepping.
    size_t mSpawnedAtOnce = 0;
    void OnBeginContact(b2Contact*, const OZVector2&, OZPhysicsObject*) override
    {
        // Later contacts are counted but ask for nothing, so the recorded values stay those of the
        // first.
        if (mContacts++ == 0) {
            // Box2D locks its world while it steps and reports contacts, and a locked world cannot
            // create bodies.
            mLocked = mpWorld->IsLocked();
            mpSpawner->RequestSpawn(nullptr);
            mSpawnedAtOnce = mpSpawner->GetSpawnedActors().size();
        }
    }
};

TEST_F(OZSpawnerActorTest, ARequestDuringThePhysicsStepIsCarriedOutJustAfterIt)
{
    ASSERT_NE(Play(), nullptr);
    OZBreakableActor* faller = Find<OZBreakableActor>("Faller");
    ASSERT_NE(faller, nullptr);
    OZPhysicsObject* body = faller->GetPhysicsObject();
    ASSERT_NE(body, nullptr);
    ContactSpawn spawn;
    spawn.mpSpawner = Spawner("Two");
    spawn.mpWorld = body->GetWorld();
    // The delegate lives on this stack frame and stands in for the faller, which gets its place
    // back after the loop.
    body->SetDelegate(&spawn);
    // Stops at the first contact; the limit of 64 frames keeps a ball that misses the floor from
    // hanging the test.
    for (int i = 0; i < 64 && spawn.mContacts == 0; ++i) {
        Frames(1);
    }
    // Restored before the ASSERT below, which can return early; the body would otherwise keep a
    // pointer to a dead local.
    body->SetDelegate(faller);
    ASSERT_GT(spawn.mContacts, 0) << "the ball reached the floor";
    EXPECT_TRUE(spawn.mLocked);
    EXPECT_EQ(spawn.mSpawnedAtOnce, 0u) << "no bodies are made inside the step";
    Frames(1);
    EXPECT_EQ(spawn.mpSpawner->GetSpawnedActors().size(), 3u) << "the next timed-callback pass";
}

} // namespace
