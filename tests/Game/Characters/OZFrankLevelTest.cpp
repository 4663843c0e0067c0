// Frank's fight in his own level, the real bundle's "W4Level7" played by the
// level mode: the test zubble is put where a player's zubble goes (the wake
// lever over the start, the electric pad, his head, the fire runes, the zap
// lever) and the level's own actors drive the fight: his pedestal turns him,
// the lever wakes him and he walks onto the wait plate; the electrified zubble
// on his head makes him charge through the crates onto the stop plate; the
// fire runes start his eye beams' sweep, and the zap lever blows pieces off
// him, ends the beams and opens the exit gate.

#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZLaserActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Characters/OZFrank.h"
#include "Game/Characters/OZHeadNode.h"
#include "tests/Game/Characters/OZWalkingBossTestSupport.h"
#include "tests/Game/Level/OZLevelTestSupport.h"

#include <memory>
#include <string>

namespace {

constexpr int kElectric = 5;

class OZFrankLevelTest : public oztest::LevelGameTestEnv {
protected:
    OZFrankLevelTest() : LevelGameTestEnv({"Info", "Images", "Anims", "Meshes", "ParticleEffects"}) {}

    OZActor* Find(const char* path) const { return gpLevelMode->GetScene()->FindActorByPath(path); }
    oztest::TestZubble* Zubble() const
    {
        return dynamic_cast<oztest::TestZubble*>(gpLevelMode->GetScene()->GetZubble(0));
    }
    /// Puts the zubble at the point, at rest (the test zubble hangs where it is put).
    void PlaceZubble(const OZVector2& point)
    {
        oztest::TestZubble* zubble = Zubble();
        zubble->SetWorldPosition(point);
        if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
            body->SetTransform(point, OZAngle());
            body->SetLinearVelocity(OZVector2());
        }
    }
    /// Frames of 1/64 s until the test holds or the seconds have passed; true when it held.
    template <typename Test> bool Until(float seconds, Test test)
    {
        for (int i = 0; i < static_cast<int>(seconds * 64.0f) && !test(); ++i) {
            Frames(1);
        }
        return test();
    }
    /// The scene's actors of the class, not yet destroyed.
    static size_t CountOf(const char* className)
    {
        return CountUnder(gpLevelMode->GetScene()->GetRootActor(), OZHashKey(className));
    }
    static size_t CountUnder(OZActor* actor, const OZHashKey& key)
    {
        if (actor == nullptr) {
            return 0;
        }
        size_t count = actor->IsKindOf(key) && !actor->IsDestroyed() ? 1 : 0;
        for (OZActor* child : actor->GetChildren()) {
            count += CountUnder(child, key);
        }
        return count;
    }

    std::unique_ptr<oztest::WalkingBossLog> mpLog;
};

TEST_F(OZFrankLevelTest, TheFightRunsFromTheWakeToTheZapAndOpensTheWayOut)
{
    Start();
    mpLog = std::make_unique<oztest::WalkingBossLog>();
    PlayLevel("W4Level7");
    BeginPlay();
    Frames(2);
    OZFrank* frank = dynamic_cast<OZFrank*>(Find("Frank"));
    // The crate goes away once broken: held by a reference that forgets it.
    OZActorRef<OZBreakableActor> crate(dynamic_cast<OZBreakableActor*>(Find("CrateLow")));
    OZActor* gate = Find("ExitGate");
    ASSERT_NE(frank, nullptr);
    ASSERT_NE(frank->GetHeadNode(), nullptr);
    ASSERT_NE(crate.Get(), nullptr);
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(Zubble(), nullptr);
    const float gateY = gate->GetWorldPosition().y;
    const float startX = frank->GetWorldPosition().x;

    // His pedestal turns him away from the island at once; he stands.
    EXPECT_TRUE(mpLog->Heard("MoveBoss_Start_Right"));
    EXPECT_EQ(frank->GetFacing(), OZFrank::Right);
    EXPECT_EQ(frank->GetState(), OZFrank::Idle);

    // The lever over the start wakes him; he walks east onto the wait plate.
    PlaceZubble(OZVector2(2.5f, 16.3f));
    Frames(2);
    EXPECT_TRUE(mpLog->Heard("BossWake"));
    EXPECT_GT(frank->GetWakeTimer(), 0.0f);
    PlaceZubble(OZVector2(2.5f, 13.3f));
    ASSERT_TRUE(Until(6.0f, [&] { return frank->GetState() == OZFrank::Walk; })) << "the wake-up ends in a walk";
    ASSERT_TRUE(Until(6.0f, [&] { return mpLog->Heard("BossWait"); }))
        << "walks to the wait plate; at " << frank->GetWorldPosition().x;
    EXPECT_EQ(frank->GetState(), OZFrank::Idle);
    EXPECT_GT(frank->GetWorldPosition().x, startX + 0.3f);

    // The electric pad charges the zubble; on his head it makes him charge.
    PlaceZubble(OZVector2(17.0f, 13.3f));
    Frames(2);
    ASSERT_GT(Zubble()->GetPowerUpTime(kElectric), 0.0f) << "the pad electrifies the zubble";
    PlaceZubble(frank->GetHeadNode()->GetWorldPosition());
    ASSERT_TRUE(Until(1.0f, [&] { return frank->GetHeadNode()->GetZubble() != nullptr; })) << "it sits on his head";
    EXPECT_EQ(frank->GetState(), OZFrank::Charge);
    ASSERT_TRUE(Until(8.0f, [&] { return mpLog->Heard("StopBoss"); }))
        << "charges to the stop plate; at " << frank->GetWorldPosition().x;
    EXPECT_EQ(frank->GetState(), OZFrank::Stop);
    EXPECT_TRUE(crate.Get() == nullptr || crate->IsBreaking() || crate->IsDestroyed())
        << "he smashes the crates on his way";
    EXPECT_FLOAT_EQ(Zubble()->GetPowerUpTime(kElectric), 0.0f) << "the stop ends the zubble's charge";
    EXPECT_TRUE(Zubble()->mHits.empty()) << "riding his head does not hurt";

    // Off his head onto the fire runes: his eyes sweep with two beams.
    Zubble()->Launch(OZVector2(1.0f, 0.5f), OZVector2());
    Frames(2);
    EXPECT_EQ(frank->GetHeadNode()->GetZubble(), nullptr);
    PlaceZubble(OZVector2(46.0f, 7.3f));
    Frames(2);
    EXPECT_TRUE(mpLog->Heard("BossFire"));
    ASSERT_TRUE(Until(1.0f, [&] { return frank->GetState() == OZFrank::Laser; }));
    ASSERT_NE(frank->GetFirstBeam(), nullptr);
    ASSERT_NE(frank->GetSecondBeam(), nullptr);
    Frames(64);
    EXPECT_GT(frank->GetLaserTime(), 0.9f) << "the sweep runs";
    EXPECT_EQ(gate->GetWorldPosition().y, gateY) << "the way out stays shut until the zap";

    // The zap lever blows pieces off him, ends the beams and lifts the gate.
    const size_t pieces = CountOf("OZBoneActor");
    PlaceZubble(OZVector2(46.6f, 11.2f));
    Frames(2);
    EXPECT_TRUE(mpLog->Heard("LastBossZap"));
    EXPECT_EQ(frank->GetState(), OZFrank::Zapped);
    EXPECT_TRUE(frank->IsLastZap());
    EXPECT_EQ(CountOf("OZBoneActor"), pieces + 6) << "six pieces fly off";
    EXPECT_EQ(frank->GetFirstBeam(), nullptr);
    EXPECT_EQ(frank->GetSecondBeam(), nullptr);
    PlaceZubble(OZVector2(46.6f, 7.3f));
    Frames(96);
    EXPECT_GT(gate->GetWorldPosition().y, gateY + 2.5f) << "the gate rises";
    EXPECT_EQ(Zubble()->GetHitPoints(), 3) << "the beams never reached the zubble behind the runes";
}

} // namespace
