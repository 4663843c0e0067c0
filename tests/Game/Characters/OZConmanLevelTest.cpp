// The Conman's fight in his own level, the real bundle's "W4Level6" played by
// the level mode: the test zubble is put where a player's zubble goes (the
// rune strip, the foot of the parapet, the lever on its face) and the level's
// own actors drive the fight. The codes come in the fight's order, the Conman
// smashes the crates on his way and stops on the bridge, Cleopatra rolls into
// him, and his end detonates the court: the bridge drops, he falls dead, the
// victory music plays and the exit gate rises; the zubble behind the parapet
// is never hurt.

#include "Code/Scene/OZActorRef.h"
#include "Code/Scene/OZMusicTrack.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Characters/OZCleopatra.h"
#include "Game/Characters/OZConman.h"
#include "tests/Game/Characters/OZWalkingBossTestSupport.h"
#include "tests/Game/Level/OZLevelTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

class OZConmanLevelTest : public oztest::LevelGameTestEnv {
protected:
    /// The bundle's data with its sounds, so that the victory music plays.
    OZConmanLevelTest() : LevelGameTestEnv({"Info", "Images", "Anims", "Meshes", "ParticleEffects", "Audio"}) {}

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
    /// The index of the code's first arrival in the log, or -1.
    int IndexOf(const std::string& code) const
    {
        const auto found = std::find(mpLog->mCodes.begin(), mpLog->mCodes.end(), code);
        return found == mpLog->mCodes.end() ? -1 : static_cast<int>(found - mpLog->mCodes.begin());
    }

    std::unique_ptr<oztest::WalkingBossLog> mpLog;
};

TEST_F(OZConmanLevelTest, TheFightRunsFromTheWalkToTheFallAndOpensTheWayOut)
{
    Start();
    mpLog = std::make_unique<oztest::WalkingBossLog>();
    PlayLevel("W4Level6");
    BeginPlay();
    gpSoundMgr->Resume();
    Frames(2);
    OZConman* conman = dynamic_cast<OZConman*>(Find("Conman"));
    OZCleopatra* cleopatra = dynamic_cast<OZCleopatra*>(Find("Cleopatra"));
    // The crate goes away once broken: held by a reference that forgets it.
    OZActorRef<OZBreakableActor> crate(dynamic_cast<OZBreakableActor*>(Find("CrateLow")));
    OZActor* bridge = Find("Bridge");
    OZActor* gate = Find("ExitGate");
    ASSERT_NE(conman, nullptr);
    ASSERT_NE(cleopatra, nullptr);
    ASSERT_NE(crate.Get(), nullptr);
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(Zubble(), nullptr);
    // His pedestal turns him toward the way in at once; he waits.
    EXPECT_TRUE(mpLog->Heard("MoveConman_Stage_Left"));
    EXPECT_EQ(conman->GetFacing(), OZConman::Left);
    EXPECT_EQ(conman->GetState(), OZConman::Idle);
    const float courtTop = 7.0f;
    const float bridgeY = bridge->GetWorldPosition().y;
    const float gateY = gate->GetWorldPosition().y;

    // The rune strip where the zubble lands wakes him; the zubble waits at the
    // foot of the parapet.
    PlaceZubble(OZVector2(24.0f, 7.2f));
    Frames(2);
    EXPECT_TRUE(mpLog->Heard("ConmanWalk"));
    PlaceZubble(OZVector2(32.3f, 7.2f));
    ASSERT_TRUE(Until(16.0f, [&] { return conman->GetState() == OZConman::AttackWait; }))
        << "walks to the bridge's plate; state " << conman->GetState() << " at " << conman->GetWorldPosition().x;
    EXPECT_TRUE(crate.Get() == nullptr || crate->IsBreaking() || crate->IsDestroyed())
        << "he smashes the crates on his way";
    EXPECT_TRUE(mpLog->Heard("ConmanAttack"));
    EXPECT_GT(conman->GetWorldPosition().x, 34.0f) << "he stops on the bridge, east of the parapet";
    EXPECT_LT(conman->GetWorldPosition().x, 42.0f);
    EXPECT_EQ(cleopatra->GetState(), OZCleopatra::Idle) << "she waits behind her gate";
    EXPECT_FALSE(mpLog->Heard("GlobalDetonate"));
    EXPECT_EQ(gate->GetWorldPosition().y, gateY) << "the way out stays shut while he lives";

    // The lever on the parapet's face lifts her gate; she rolls into him.
    PlaceZubble(OZVector2(32.3f, 9.3f));
    Frames(2);
    EXPECT_TRUE(mpLog->Heard("ReleaseHead"));
    PlaceZubble(OZVector2(32.3f, 7.2f));
    ASSERT_TRUE(Until(8.0f, [&] { return conman->GetState() == OZConman::Dead; }))
        << "Cleopatra reaches him; she is at " << cleopatra->GetWorldPosition().x;
    Frames(2);
    EXPECT_GT(IndexOf("GlobalDetonate"), IndexOf("ReleaseHead"));
    EXPECT_EQ(IndexOf("ConmanWait"), -1) << "only his end detonates the court";
    ASSERT_NE(gpSoundMgr->GetMusic(), nullptr);
    EXPECT_EQ(gpSoundMgr->GetMusic()->GetName(), OZString("VictoryLoop"));

    // The detonation drops the bridge; he falls dead with it, and the gate rises.
    Frames(128);
    EXPECT_LT(bridge->GetWorldPosition().y, bridgeY - 10.0f);
    EXPECT_LT(conman->GetWorldPosition().y, courtTop - 3.0f) << "he falls from the court";
    EXPECT_GT(gate->GetWorldPosition().y, gateY + 3.0f);
    EXPECT_EQ(conman->GetState(), OZConman::Dead);
    EXPECT_TRUE(Zubble()->mHits.empty()) << "the parapet kept every star and the head from the zubble";
}

} // namespace
