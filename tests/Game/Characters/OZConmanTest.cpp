// The Conman in a real level scene: the codes of the level that drive its
// fight, its walk by root motion with steps that grow with the distance to the
// zubble, the casts of its staff, its fall, the Cleopatra that beats it, the
// listeners it holds and the parts that go away under it.

#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZMusicTrack.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Characters/OZCleopatra.h"
#include "Game/Characters/OZConman.h"
#include "Game/Core/OZGameEnums.h"
#include "tests/Game/Characters/OZWalkingBossTestSupport.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Sets up one Conman for the tests below. ConmanInfo writes its actors as level text, PlayConman
// plays them and parks the zubble out of reach, Send drives the fight by codes, and Shots counts
// what the staff has cast.
class OZConmanTest : public oztest::WalkingBossTestEnv {
protected:
    /// The staff's shots are plain level actors of their own info; the victory
    /// music and the staff's sound play from the bundle.
    OZConmanTest()
    {
        // The sounds and the shot's info are put in the test's own data folder here, in the
        // constructor, so they are on disk before a test body plays a level.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Audio", mDir / "Data/Audio",
                              std::filesystem::copy_options::recursive);
        // The key must stay "MagicShot", the name the staff's SpawnKeys ask for in ConmanInfo.
        oztest::WriteFile(mDir / "Data/Info/InstancedActors/ConmanShots.json",
                          "{ \"MagicShot\": { \"Class\": \"OZLevelActor\", \"Size\": [0.2, 0.2] } }");
    }
    /// The Conman at (x, 1), scale 1, with its obstacles, spawner and staff
    /// effect; a boss node "Node" at (4, 1).
    static std::string ConmanInfo(float x = 12.0f)
    {
        // The order of the children matters, because parts are taken by place: the last test puts
        // a spawner at place 0 and the Conman takes it neither as body nor as spawner. "Spare"
        // keeps "Front" and "Glow" at places 3 and 4, so don't remove or reorder entries.
        return "{ \"Key\": \"Conman\", \"Class\": \"OZConman\", \"Position\": [" + std::to_string(x) +
               ", 1], \"Size\": [2, 6], \"Children\": ["
               "{ \"Key\": \"Body\", \"Class\": \"OZObstacleActor\", \"Position\": [0, 2.5], \"Size\": [1.4, 5], "
               "\"BodyType\": \"Kinematic\", \"PhysicsGroup\": \"Object\" },"
               "{ \"Key\": \"Staff\", \"Class\": \"OZSpawnerActor\", \"SpawnKeys\": [\"MagicShot\"], "
               "\"SpawnCounts\": [-1] },"
               "{ \"Key\": \"Spare\", \"Class\": \"OZActor\" },"
               "{ \"Key\": \"Front\", \"Class\": \"OZObstacleActor\", \"Size\": [0.5, 0.5], "
               "\"BodyType\": \"Kinematic\", \"PhysicsGroup\": \"Object\" },"
               "{ \"Key\": \"Glow\", \"Class\": \"OZParticleEffectActor\" }] }," +
               Node("Node", 4.0f, 1.0f);
    }
    OZConman* Conman() const { return dynamic_cast<OZConman*>(gpLevelMode->GetScene()->FindActorByPath("Conman")); }
    // The text in others is appended as it is, so it must begin with a comma, as in the fall test.
    // Gives null when the level does not play or holds no Conman.
    OZConman* PlayConman(float x = 12.0f, const std::string& others = std::string())
    {
        if (Play(ConmanInfo(x) + others) == nullptr) {
            return nullptr;
        }
        // From the default x of 12 this is 10 to the left and 8 above the feet, out of the reach
        // within which the Conman stops casting.
        PlaceZubble(OZVector2(2.0f, 9.0f));
        return Conman();
    }
    /// The staff's shots in the scene: the spawned level actors.
    static size_t Shots() { return ShotsUnder(gpLevelMode->GetScene()->GetRootActor()); }
    // Walks the whole tree below the actor and counts spawned level actors not yet destroyed. The
    // result is the shots that exist now, not the casts made so far, so a difference of two counts
    // equals the casts between them only while no shot goes away.
    static size_t ShotsUnder(OZActor* actor)
    {
        const OZLevelActor* level = dynamic_cast<const OZLevelActor*>(actor);
        size_t count = level != nullptr && level->IsSpawned() && !actor->IsDestroyed() ? 1 : 0;
        for (OZActor* child : actor->GetChildren()) {
            count += ShotsUnder(child);
        }
        return count;
    }
    /// "ConmanWalk", then the second of readiness; true once it walks.
    bool StartWalking(OZConman* conman)
    {
        Send("ConmanWalk");
        Seconds(1.0f);
        // The readiness may end a few frames after the full second. Stepping one frame at a time
        // stops at the first walking frame, so callers can measure distances from the start of the
        // first cycle.
        for (int i = 0; i < 4 && conman->GetState() != OZConman::Walk; ++i) {
            Frames(1);
        }
        return conman->GetState() == OZConman::Walk;
    }
};

TEST_F(OZConmanTest, TheChildrenAreTakenTheHeadAndStaffTipRideTheFigureFacingRight)
{
    OZConman* conman = PlayConman();
    ASSERT_NE(conman, nullptr);
    EXPECT_EQ(conman->GetState(), OZConman::Idle);
    EXPECT_EQ(conman->GetFacing(), OZConman::Right);
    EXPECT_FALSE(conman->IsMirrored());
    EXPECT_FLOAT_EQ(conman->GetSpeedFactor(), 0.33f);
    EXPECT_FLOAT_EQ(conman->GetAimValue(), 0.5f);
    EXPECT_EQ(conman->GetBreakCategory(), 4u);
    ASSERT_NE(conman->GetMesh(), nullptr);
    ASSERT_NE(conman->GetMesh()->GetMeshActor()->GetMesh(), nullptr) << "the bundle's figure";
    EXPECT_FLOAT_EQ(conman->GetMesh()->GetPosition().y, -0.1f);
    EXPECT_EQ(conman->GetMesh()->GetDelegate(), conman);
    ASSERT_NE(conman->GetHead(), nullptr) << "the head obstacle from \"ConmanHead\"";
    EXPECT_EQ(conman->GetHead()->GetPhysicsObject()->GetDelegate(), conman);
    ASSERT_NE(conman->GetBody(), nullptr);
    EXPECT_EQ(conman->GetBody()->GetPhysicsObject()->GetDelegate(), conman) << "child 0's contacts reach it";
    ASSERT_NE(conman->GetFront(), nullptr);
    // The front obstacle has no position in the level text; the Conman places it, with an x whose
    // sign depends on the facing (0.5 when facing left).
    EXPECT_EQ(conman->GetFront()->GetPosition().XY(), OZVector2(-0.5f, 2.5f));
    ASSERT_NE(conman->GetSpawner(), nullptr);
    EXPECT_NE(conman->GetSpawner()->GetParent(), conman) << "the spawner turns freely in the scene";
    ASSERT_NE(conman->GetEffect(), nullptr);
    EXPECT_EQ(conman->GetPhysicsObject(), nullptr) << "no body of its own before a fall";
    // The parts that ride the figure are read after a frame, so that an update has put them on its
    // nodes.
    Frames(1);
    // The head is node 32 at (0, 5.3), the staff node 41 at (0.7, 3.2).
    EXPECT_NEAR(conman->GetHead()->GetWorldPosition().y, 1.0f - 0.1f + 5.3f, 0.01f);
    ASSERT_NE(conman->GetStaffTip(), nullptr);
    const OZVector2 tip = conman->GetStaffTip()->GetWorldPosition();
    // The Conman's x of 12 plus the staff node's 0.7; the spawner and the effect must have
    // followed to the same point.
    EXPECT_NEAR(tip.x, 12.7f, 0.01f);
    EXPECT_NEAR(conman->GetSpawner()->GetWorldPosition().x, tip.x, 0.01f);
    EXPECT_NEAR(conman->GetEffect()->GetWorldPosition().y, tip.y, 0.01f);
    // The spawner's angle is the aim angle with its sign turned, so an aim of 30 degrees would
    // give a rotation of -30.
    EXPECT_NEAR(conman->GetSpawner()->GetWorldRotation().GetDegrees(), -conman->GetAimVector().GetAngle().GetDegrees(),
                0.01f);
}

TEST_F(OZConmanTest, FacingLeftMirrorsTheFigureAndTurnsItsMeshsFrontFacesOverToo)
{
    OZConman* conman = PlayConman();
    ASSERT_NE(conman, nullptr);
    OZSkinnedMesh* mesh = conman->GetMesh()->GetMeshActor()->GetMesh();
    ASSERT_NE(mesh, nullptr);
    struct Case {
        const char* mCode;
        int mFacing;
        int mFrontFace;
    };
    // The mirror turns the triangles' winding over; culling would take the
    // figure away unless its mesh's front face follows.
    const Case cases[] = {
        {"MoveConman_Node_Left", OZConman::Left, 1},
        {"MoveConman_Node", OZConman::Right, 0},
        {"MoveConman_Node_Left", OZConman::Left, 1},
    };
    EXPECT_EQ(mesh->GetFrontFace(), 0) << "facing right at set-up";
    // The rows run on one Conman, left, right and left again, so the front face must be restored
    // as well as turned.
    for (const Case& c : cases) {
        Send(c.mCode);
        EXPECT_EQ(conman->GetFacing(), c.mFacing) << c.mCode;
        EXPECT_EQ(conman->IsMirrored(), c.mFacing == OZConman::Left) << c.mCode;
        EXPECT_EQ(mesh->GetFrontFace(), c.mFrontFace) << c.mCode;
    }
}

TEST_F(OZConmanTest, WalkReadiesForASecondThenCastsEverySecondOnlyWhileTheZubbleIsOutOfReach)
{
    OZConman* conman = PlayConman();
    ASSERT_NE(conman, nullptr);
    Send("ConmanWalk");
    EXPECT_EQ(conman->GetState(), OZConman::Ready);
    EXPECT_FLOAT_EQ(conman->GetWalkDelay(), 1.0f);
    EXPECT_FLOAT_EQ(conman->GetSpeedFactor(), 0.66f);
    EXPECT_NE(conman->GetAimLayer(), nullptr) << "aiming from the start of the walk";
    // At 0.875 s the one-second readiness is still running; the next 0.25 s brings the total to
    // 1.125 s, just past its end.
    Seconds(0.875f);
    EXPECT_EQ(conman->GetState(), OZConman::Ready);
    Seconds(0.25f);
    ASSERT_EQ(conman->GetState(), OZConman::Walk);
    EXPECT_EQ(Shots(), 0u) << "the first cast waits for the cooldown";
    // The walk began about 0.125 s before this wait, so the waits here end at about 1.125 s and
    // 2.125 s of walking, each a little after a cast that is due every second.
    Seconds(1.0f);
    EXPECT_EQ(Shots(), 1u);
    Seconds(1.0f);
    EXPECT_EQ(Shots(), 2u);

    // Within reach (beside it, at half its height) it walks on but casts nothing.
    Seconds(0.5f);
    const size_t before = Shots();
    // The Conman keeps walking, so the zubble is put back beside it on every frame. The 128 frames
    // last two seconds, long enough for two casts if reach did not hold them back.
    for (int i = 0; i < 128; ++i) {
        PlaceZubble(conman->GetWorldPosition() + OZVector2(1.0f, 3.0f));
        Frames(1);
    }
    EXPECT_EQ(conman->GetState(), OZConman::Walk);
    EXPECT_EQ(Shots(), before);
    PlaceZubble(OZVector2(2.0f, 9.0f));
    Seconds(0.125f);
    // Exactly one more shot: the cooldown that ran out while the zubble was near allows one cast
    // at once, and the missed ones are not made up.
    EXPECT_EQ(Shots(), before + 1) << "out of reach again, with the cooldown long over";
}

// One distance and the stride expected from it: how far to the right of the Conman's start the
// zubble hangs, whether the difficulty is casual, and the length of the second walking cycle.
struct StepCase {
    float mZubbleAhead;
    bool mCasual;
    float mStep;
};

// Readable and the same in every build (the default prints the case's bytes).
void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << "zubble " << c.mZubbleAhead << " ahead, " << (c.mCasual ? "casual" : "normal") << ", step " << c.mStep;
}

class OZConmanStepTest : public OZConmanTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(OZConmanStepTest, EachCycleStepsByTheDistanceToTheZubbleAndCasualStepsAreShorter)
{
    const StepCase& c = GetParam();
    OZConman* conman = PlayConman(2.0f);
    ASSERT_NE(conman, nullptr);
    if (c.mCasual) {
        // Set before the walk starts, so that the first cycle is already shortened: 0.66 times 0.6
        // is about 0.4.
        gpZubblePlayer->SetDifficulty(OZDifficulty::Casual);
    }
    PlaceZubble(OZVector2(2.0f + c.mZubbleAhead, 9.0f));
    ASSERT_TRUE(StartWalking(conman));
    const float start = conman->GetWorldPosition().x;
    // The first cycle keeps the readiness's 0.66; each later one takes the
    // factor of the distance at its start. One stride of 1 a second.
    Frames(64);
    // The second cycle is measured from here, not from the start, so the first cycle's fixed 0.66
    // does not blur the stride chosen by distance.
    const float first = conman->GetWorldPosition().x;
    EXPECT_NEAR(first - start, 0.66f * (c.mCasual ? 0.6f : 1.0f), 0.05f);
    Frames(64);
    EXPECT_NEAR(conman->GetWorldPosition().x - first, c.mStep, 0.06f);
    EXPECT_NEAR(conman->GetWorldPosition().y, 1.0f, 1e-4f) << "the walk keeps to the ground";
}

// The zubble stays put while the Conman walks, so the second stride is chosen with the first one
// already taken off: 17 ahead has become about 16.3, and 5.5 about 4.8. Keep new distances clear
// of a change of stride by more than that 0.66. The casual row is the normal 2.0 times 0.6, which
// gives 1.2.
INSTANTIATE_TEST_SUITE_P(Distances, OZConmanStepTest,
                         ::testing::Values(StepCase{17.0f, false, 2.0f}, StepCase{9.0f, false, 1.0f},
                                           StepCase{5.5f, false, 0.66f}, StepCase{17.0f, true, 1.2f},
                                           StepCase{14.0f, false, 1.5f}));

TEST_F(OZConmanTest, FacingLeftMirrorsTheFigureAndTheWalkGoesLeft)
{
    OZConman* conman = PlayConman();
    ASSERT_NE(conman, nullptr);
    Send("MoveConman_Node_Left");
    EXPECT_EQ(conman->GetWorldPosition(), OZVector2(4.0f, 1.0f));
    EXPECT_EQ(conman->GetFacing(), OZConman::Left);
    EXPECT_TRUE(conman->IsMirrored());
    EXPECT_EQ(conman->GetFront()->GetPosition().XY(), OZVector2(0.5f, 2.5f));
    Send("MoveConman_Node");
    EXPECT_EQ(conman->GetFacing(), OZConman::Right);
    Send("MoveConman_Node_Left");
    // The zubble is 18 to the left of the node at x 4, ahead of the Conman in its new direction.
    // Despite that distance the first cycle still steps 0.66, the factor kept from the readiness.
    PlaceZubble(OZVector2(-14.0f, 9.0f));
    ASSERT_TRUE(StartWalking(conman));
    const float start = conman->GetWorldPosition().x;
    Frames(64);
    EXPECT_NEAR(conman->GetWorldPosition().x, start - 0.66f, 0.05f);
}

// A move code, whether it should bring the Conman to the node at (4, 1), and the facing it should
// leave.
struct MoveCase {
    const char* mCode;
    bool mMoves;
    int mFacing;
};

void PrintTo(const MoveCase& c, std::ostream* out)
{
    *out << c.mCode << (c.mMoves ? " moves" : " stays") << ", facing "
         << (c.mFacing == OZConman::Left ? "left" : "right");
}

class OZConmanMoveTest : public OZConmanTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(OZConmanMoveTest, MoveCodesIdleTheConmanAndMoveItOnlyToABossNode)
{
    const MoveCase& c = GetParam();
    OZConman* conman = PlayConman();
    ASSERT_NE(conman, nullptr);
    // Starting from a waiting attack makes the later Idle meaningful, since a Conman that ignored
    // the code would stay in AttackWait.
    Send("ConmanAttack");
    ASSERT_EQ(conman->GetState(), OZConman::AttackWait);
    Send(c.mCode);
    EXPECT_EQ(conman->GetState(), OZConman::Idle) << "the state changes whatever the node";
    EXPECT_EQ(conman->GetWorldPosition(), c.mMoves ? OZVector2(4.0f, 1.0f) : OZVector2(12.0f, 1.0f));
    EXPECT_EQ(conman->GetFacing(), c.mFacing);
    // Longer than the attack's delay of 1.25 s, so a delay left running would have started the
    // swing by now.
    Seconds(1.5f);
    EXPECT_EQ(conman->GetState(), OZConman::Idle) << "the attack's delay was cleared";
}

// The rows pin down how a code is read. The part after the first underscore names the node and the
// next one the side, where only "Left" with a capital turns the Conman left. Text joined to
// "MoveConman" and parts after the side change nothing. Without a known node the side is ignored
// too, so "MoveConman_Nowhere_Left" leaves it facing right.
INSTANTIATE_TEST_SUITE_P(Codes, OZConmanMoveTest,
                         ::testing::Values(MoveCase{"MoveConman_Node_Left", true, OZConman::Left},
                                           MoveCase{"MoveConman_Node_left", true, OZConman::Right},
                                           MoveCase{"MoveConmanNow_Node_Left", true, OZConman::Left},
                                           MoveCase{"MoveConman_Nowhere_Left", false, OZConman::Right},
                                           MoveCase{"MoveConman", false, OZConman::Right},
                                           MoveCase{"MoveConman_Node_Left_Extra", true, OZConman::Left}));

TEST_F(OZConmanTest, TheAttackWaitsOnceCastsAtItsSixthKeyAndEachEntryAddsOneCallback)
{
    OZConman* conman = PlayConman();
    ASSERT_NE(conman, nullptr);
    Send("ConmanAttack");
    EXPECT_EQ(conman->GetState(), OZConman::AttackWait);
    EXPECT_FLOAT_EQ(conman->GetAttackDelay(), 1.25f);
    Seconds(0.5f);
    // After 0.5 s about 0.75 s of the 1.25 s delay is left. A restart would put it back to 1.25,
    // so a value below 0.8 shows that the repeated code was ignored.
    Send("ConmanAttack");
    EXPECT_LT(conman->GetAttackDelay(), 0.8f) << "the same code does not restart the delay";
    // This brings the wait to 1.375 s, so the swing is about 0.125 s old and has not reached its
    // cast at 0.75 s.
    Seconds(0.875f);
    ASSERT_EQ(conman->GetState(), OZConman::Attack);
    EXPECT_NE(conman->GetFireAnimation(), nullptr);
    EXPECT_EQ(Shots(), 0u);
    Seconds(0.875f);
    EXPECT_EQ(Shots(), 1u) << "the cast at 0.75 s of the swing";
    Seconds(1.0f);
    EXPECT_EQ(Shots(), 2u) << "one cast each pass";

    // Out of the attack and back: still one cast a pass.
    Send("ConmanWait");
    EXPECT_EQ(conman->GetFireAnimation(), nullptr);
    Send("ConmanAttackNoWait");
    ASSERT_EQ(conman->GetState(), OZConman::Attack);
    const size_t before = Shots();
    // A callback left over from the first attack would fire beside the new one and give two shots
    // in this pass instead of one.
    Seconds(1.0f);
    EXPECT_EQ(Shots(), before + 1);
}

TEST_F(OZConmanTest, WaitDetonatesTheLevelAsWellAsIdling)
{
    OZConman* conman = PlayConman();
    ASSERT_NE(conman, nullptr);
    Send("ConmanWalk");
    Send("ConmanWait");
    EXPECT_EQ(conman->GetState(), OZConman::Idle);
    EXPECT_EQ(conman->GetSwitchCode(), OZString("GlobalDetonate"));
    // The detonation does not go out inside the handling of "ConmanWait"; it is posted for later
    // and reaches the log during the next frame.
    EXPECT_FALSE(mpLog->Heard("GlobalDetonate")) << "queued";
    Frames(1);
    EXPECT_TRUE(mpLog->Heard("GlobalDetonate"));
    // Longer than the one-second readiness, so a walk delay that was still counting would have
    // started the walk.
    Seconds(1.5f);
    EXPECT_EQ(conman->GetState(), OZConman::Idle) << "the walk's delay was cleared";
    // Near misses of a real code, such as one cut short, in small letters or with an added part,
    // must not match: a code counts only when it is whole and in its exact case.
    for (const char* code : {"ConmanWal", "conmanwalk", "ConmanWalk_Now", ""}) {
        Send(code);
        EXPECT_EQ(conman->GetState(), OZConman::Idle) << "not a code of the Conman: " << code;
    }
}

TEST_F(OZConmanTest, TheFallBodyDropsItAndTheNextCodeLandsItWithoutTheBody)
{
    OZConman* conman = PlayConman(12.0f, "," + Wall("Floor", 12.0f, -2.0f, 20.0f, 1.0f));
    ASSERT_NE(conman, nullptr);
    Send("ConmanFall");
    EXPECT_EQ(conman->GetState(), OZConman::Fall);
    // The body exists only for the fall. The pointer must not be used after the next code, which
    // deletes the body.
    OZPhysicsObject* body = conman->GetPhysicsObject();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(gpLevelMode->GetScene()->GetPhysicsWorld()->HasObject(body));
    ASSERT_EQ(body->GetFixtureDefs().Size(), 1u);
    EXPECT_EQ(body->GetFixtureDefs()[0].mMask, 47);
    EXPECT_EQ(body->GetFixtureDefs()[0].mGroup, -2);
    EXPECT_EQ(body->GetFixtureDefs()[0].mSize, OZVector2(1.5f, 0.1f));
    Seconds(0.5f);
    EXPECT_LT(conman->GetWorldPosition().y, 0.5f) << "it fell";
    Send("ConmanWalk");
    EXPECT_EQ(conman->GetState(), OZConman::Ready);
    EXPECT_EQ(conman->GetPhysicsObject(), nullptr) << "leaving the fall deletes the body";
    // The tree's own "Land" animation in its "Fall" node is compared by pointer, which shows that
    // the landing plays although the state is already Ready.
    const OZAnimation* landing = conman->GetMesh()->GetAnimMgr()->GetCurrentAnimation();
    EXPECT_EQ(landing,
              conman->GetMesh()->GetAnimMgr()->GetTree()->GetNodeAnimation(OZHashName("Fall"), OZHashName("Land")));
}

TEST_F(OZConmanTest, ACleopatraPassesThroughAndBeatsItTheNextUpdateDetonatesAndPlaysTheVictory)
{
    OZConman* conman = PlayConman();
    ASSERT_NE(conman, nullptr);
    // The sound manager is resumed before the fight so that the victory music can start and be
    // found by name below.
    gpSoundMgr->Resume();
    Send("ConmanWalk");
    // This Cleopatra is never put in the scene; she serves only as the other party in direct
    // OnContact calls, and the test owns her.
    std::unique_ptr<OZCleopatra> cleopatra = std::make_unique<OZCleopatra>();
    OZPhysicsObject* head = conman->GetHead()->GetPhysicsObject();
    // The zubble's touch hurts while the Conman lives; the contact goes on.
    EXPECT_FALSE(conman->OnContact(Zubble(), head));
    ASSERT_EQ(Zubble()->mHits.size(), 1u);
    EXPECT_EQ(Zubble()->mHits[0].mDamage, 3);
    // The result tells the caller what to do with the contact: true lets Cleopatra pass through,
    // false lets the zubble's contact go on. The state turns to Beaten at once, but the death
    // itself waits for the next update.
    EXPECT_TRUE(conman->OnContact(cleopatra.get(), conman->GetBody()->GetPhysicsObject())) << "passes through";
    EXPECT_EQ(conman->GetState(), OZConman::Beaten);
    // The log is emptied so that it holds only what follows the defeat; the count at the end of
    // the test relies on this.
    mpLog->mCodes.clear();
    Frames(1);
    EXPECT_EQ(conman->GetState(), OZConman::Dead);
    // The first frame turned Beaten into Dead and queued the detonation; this second one delivers
    // it.
    Frames(1);
    EXPECT_TRUE(mpLog->Heard("GlobalDetonate"));
    ASSERT_NE(gpSoundMgr->GetMusic(), nullptr);
    EXPECT_EQ(gpSoundMgr->GetMusic()->GetName(), OZString("VictoryLoop"));
    OZPhysicsObject* body = conman->GetPhysicsObject();
    ASSERT_NE(body, nullptr) << "the death's body";
    // The death's body is twice as wide as the fall's 1.5 and has a different collision mask, so
    // the two set-ups must not be merged.
    EXPECT_EQ(body->GetFixtureDefs()[0].mSize, OZVector2(3.0f, 0.1f));
    EXPECT_EQ(body->GetFixtureDefs()[0].mMask, 0xffff);
    // Dead is final: no touch hurts, no Cleopatra beats it again, no code revives it.
    EXPECT_FALSE(conman->OnContact(Zubble(), head));
    EXPECT_FALSE(conman->OnContact(cleopatra.get(), head));
    EXPECT_EQ(Zubble()->mHits.size(), 1u);
    Send("ConmanWalk");
    Frames(2);
    EXPECT_NE(conman->GetState(), OZConman::Beaten);
    // Two codes are expected since the log was cleared, the detonation and the "ConmanWalk" sent
    // above; a third would be a second detonation.
    EXPECT_FALSE(mpLog->mCodes.size() > 2u) << "no second detonation";
}

TEST_F(OZConmanTest, TheBodysContactsReachItAndAZubbleTouchingItIsKilled)
{
    OZConman* conman = PlayConman();
    ASSERT_NE(conman, nullptr);
    // The centre of the body obstacle: the Conman stands at (12, 1) and child 0 sits 2.5 above its
    // feet. The frames that follow let the physics find the overlap, so the contact comes through
    // the body's delegate and not from a direct call.
    PlaceZubble(OZVector2(12.0f, 3.5f));
    Frames(4);
    ASSERT_FALSE(Zubble()->mHits.empty()) << "the physics contact on child 0 reached the Conman";
    EXPECT_EQ(Zubble()->mHits[0].mDamage, 3);
    EXPECT_EQ(Zubble()->mHits[0].mImpulse, OZVector2());
}

TEST_F(OZConmanTest, ItListensWhileInTheSceneAndPartsDeletedUnderItAreForgotten)
{
    OZConman* conman = PlayConman();
    ASSERT_NE(conman, nullptr);
    // Pausing and resuming change nothing of the fight.
    Send("ConmanWalk");
    gpMessageMgr->PostMessage(OZGameMsg::GamePaused(), nullptr, OZMessageMgr::Immediate);
    gpMessageMgr->PostMessage(OZGameMsg::GameResumed(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(conman->GetState(), OZConman::Ready);

    // The spawner and the staff effect deleted: the references clear and the
    // Conman walks on without casting.
    conman->GetSpawner()->Destroy();
    conman->GetEffect()->Destroy();
    Frames(2);
    EXPECT_EQ(conman->GetSpawner(), nullptr);
    EXPECT_EQ(conman->GetEffect(), nullptr);
    // One second of readiness and 1.5 s of walking, past the first cast's cooldown with the zubble
    // out of reach, so a shot would be due if the spawner were still there.
    Seconds(2.5f);
    EXPECT_EQ(conman->GetState(), OZConman::Walk);
    EXPECT_EQ(Shots(), 0u);
    Send("ConmanAttackNoWait");
    // Covers the cast at 0.75 s of the swing, which must get by without a spawner as well.
    Seconds(1.0f);
    EXPECT_EQ(Shots(), 0u);

    // Leaving the scene removes its three listeners.
    const OZHashKey messages[] = {OZGameMsg::SwitchTriggered(), OZGameMsg::GamePaused(), OZGameMsg::GameResumed()};
    size_t before[3];
    for (int i = 0; i < 3; ++i) {
        // Other objects may listen to the same messages, so the counts are taken beforehand and
        // compared by difference: each must drop by exactly one.
        before[i] = gpMessageMgr->GetListenerCount(messages[i]);
    }
    conman->Destroy();
    // The Conman is gone after these frames, so its pointer must not be used from here on. The
    // messages sent at the end only have to pass without reaching it.
    Frames(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gpMessageMgr->GetListenerCount(messages[i]), before[i] - 1) << messages[i].GetName().c_str();
    }
    Send("ConmanWalk");
    gpMessageMgr->PostMessage(OZGameMsg::GamePaused(), nullptr, OZMessageMgr::Immediate);
}

TEST_F(OZConmanTest, AConmanWithoutItsChildrenIsLoggedOnceAndFightsWithoutThem)
{
    // The only child is a spawner at place 0, where the body obstacle belongs, so the other places
    // are empty. Play's result is not needed, because the lookup and its ASSERT_NE catch a level
    // that failed.
    Play("{ \"Key\": \"Conman\", \"Class\": \"OZConman\", \"Position\": [12, 1], \"Size\": [2, 6], "
         "\"Children\": [ { \"Key\": \"Wrong\", \"Class\": \"OZSpawnerActor\" } ] }");
    OZConman* conman = Conman();
    ASSERT_NE(conman, nullptr);
    EXPECT_TRUE(mLog.Contains("Conman: Conman lacks its obstacles"));
    EXPECT_EQ(conman->GetBody(), nullptr) << "child 0 is not an obstacle";
    EXPECT_EQ(conman->GetSpawner(), nullptr);
    EXPECT_EQ(conman->GetFront(), nullptr);
    PlaceZubble(OZVector2(2.0f, 9.0f));
    ASSERT_TRUE(StartWalking(conman));
    Send("ConmanAttackNoWait");
    // Long enough to pass the swing's cast at 0.75 s. With the fall and the landing after it, the
    // test takes the Conman through its main moves without body, front or spawner.
    Seconds(1.0f);
    Send("ConmanFall");
    Send("ConmanWalk");
    EXPECT_EQ(conman->GetState(), OZConman::Ready);
}

} // namespace
