/*
 * Plays level scenes in which the zubble is set down on checkpoints, and checks the respawn point,
 * the saved statistics, the changed look and what happens to lids, bombs and pipes. Most tests
 * move the zubble into a checkpoint's area and run one frame, after which the touch has been
 * handled; others call the interaction directly. What the checkpoint asks of lids, bombs and pipes
 * goes through replaceable hooks, which the fixture swaps for recorders and puts back afterwards.
 * Respawns are triggered by an immediate message or by the scene itself.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "tests/Game/Actors/OZInteractingZubble.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checkpoints in level scenes played on the real engine, reached by a zubble
// that uses what its area touches.

namespace {

/// Counts "CheckpointActivated".
class ActivationCounter {
public:
    // The listener is registered with this object's address and removed by it, so the counter must
    // not be copied and must end before the message manager does. As a local variable of a test
    // body it is destroyed before the fixture is torn down.
    ActivationCounter()
    {
        gpMessageMgr->AddListener(OZGameMsg::CheckpointActivated(),
                                  OZMakeCallback(this, &ActivationCounter::OnActivated));
    }
    ~ActivationCounter() { gpMessageMgr->RemoveListener(OZGameMsg::CheckpointActivated(), this); }
    ActivationCounter(const ActivationCounter&) = delete;
    ActivationCounter& operator=(const ActivationCounter&) = delete;
    void OnActivated(const OZCallbackData* /*data*/) { ++mCount; }
    int mCount = 0;
};

/// Records what the checkpoint asks of lids, bombs and pipes.
struct HookLog {
    // Static because the recorders are plain functions without an object to write to. The list
    // therefore outlives a test and has to be cleared before each use.
    static inline std::vector<std::string> sCalls;
    static void Lid(OZActor& lid, float seconds)
    {
        // std::to_string writes six decimals; the tests build their expected text with the same
        // call, so the strings match exactly.
        sCalls.push_back("lid " + lid.GetInfoKey() + " " + std::to_string(seconds));
    }
    static void Bomb(OZActor& bomb, float seconds)
    {
        sCalls.push_back("bomb " + bomb.GetInfoKey() + " " + std::to_string(seconds));
    }
    static void Pipe(OZActor& pipe) { sCalls.push_back("pipe " + pipe.GetInfoKey()); }
};

class OZCheckpointActorTest : public oztest::LevelGameTestEnv {
protected:
    // The hooks are shared by all checkpoints, so the present ones are saved in the initializer,
    // before the body replaces them, and the destructor restores them.
    OZCheckpointActorTest() : mOldHooks(OZCheckpointActor::GetHooks())
    {
        OZCheckpointActor::Hooks hooks;
        hooks.mSetLidLifetime = &HookLog::Lid;
        hooks.mSetBombFuse = &HookLog::Bomb;
        hooks.mShowPipeExitEffect = &HookLog::Pipe;
        OZCheckpointActor::SetHooks(hooks);
        HookLog::sCalls.clear();
    }
    ~OZCheckpointActorTest() override { OZCheckpointActor::SetHooks(mOldHooks); }

    // Returns null when the scene could not be played, in which case play is not begun; callers
    // check for it.
    OZLevelScene* Play(const std::string& children)
    {
        WriteScene("Checkpoints", "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Checkpoints");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    oztest::InteractingZubble* Zubble() const
    {
        // The cast is unchecked. It relies on mZubbles, which is in force before any scene is
        // played.
        return static_cast<oztest::InteractingZubble*>(gpLevelMode->GetScene()->GetZubble(0));
    }
    OZCheckpointActor* Checkpoint(const char* path) const
    {
        return dynamic_cast<OZCheckpointActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    // The text in members is appended after a comma of its own, so it must not begin with one.
    // Each checkpoint stands at y = 3, so a zubble set to the same x and y is in the middle of its
    // area.
    static std::string CheckpointJson(const char* key, float x, const std::string& members = "")
    {
        return std::string("{ \"Key\": \"") + key +
               "\", \"Class\": \"OZCheckpointActor\", \"Size\": [1, 2], \"TexName\": \"white\", "
               "\"ActivationEffect\": \"Fountain\", \"Position\": [" +
               std::to_string(x) + ", 3]" + (members.empty() ? "" : ", " + members) + " }";
    }
    /// A gem collected by the zubble where it stands.
    void CollectGem()
    {
        OZActor* gem = OZActorInfo::CreateActor(gpActorMgr->FindInfo("Gem"));
        // A failed assertion leaves only this helper, not the test, so callers check the gem count
        // themselves.
        ASSERT_NE(gem, nullptr);
        gem->ClearInfoKeys();
        gem->SetPosition(Zubble()->GetWorldPosition());
        gpLevelMode->GetScene()->AddActor(gem);
        Frames(17);
    }
    /// A lid the checkpoint holds: a kinematic box the actor drives.
    static OZActor* AddLid(OZActor* holder, const char* key)
    {
        OZLevelActor* lid = new OZLevelActor();
        // The lid is a plain level actor that passes for an obstacle by its class key alone, which
        // is what the checkpoint goes by.
        lid->SetClassKey(OZHashKey("OZAdvObstacleActor"));
        lid->SetInfoKey(key);
        OZFixtureDef box;
        box.mShape = OZFixtureDef::Box;
        box.mSize = OZVector2(1.0f, 0.25f);
        box.mDensity = 1.0f;
        OZPhysicsObjectDef body;
        body.mBodyType = OZPhysicsObjectDef::Kinematic;
        body.mFixtureDefs.Append(box);
        lid->CreatePhysicsObject(body)->SetDelegate(lid);
        // While this flag is set the actor moves the body. A dropped lid must lose it, or it would
        // stay up instead of falling.
        lid->SetFlag(OZActor::DrivesBodyFlag, true);
        // Relative to the holder: above a checkpoint at y = 3 the lid hangs at y = 4.25.
        lid->SetPosition(OZVector2(0.0f, 1.25f));
        holder->AddChild(lid);
        return lid;
    }
    static int Effects(const char* name)
    {
        int count = 0;
        for (OZParticleEffectActor* effect : gpLevelMode->GetScene()->GetOneShotEffects()) {
            count += effect->GetEffectName() == name ? 1 : 0;
        }
        return count;
    }

    // Declared as a member so that it lasts for the whole test, including scenes the test plays
    // later.
    oztest::ScopedInteractingZubbles mZubbles;
    OZCheckpointActor::Hooks mOldHooks;
};

TEST_F(OZCheckpointActorTest, AReachedCheckpointIsTheRespawnPointAndKeepsTheStatisticsOfThatMoment)
{
    Start();
    gpZubblePlayer->SetDifficulty(OZDifficulty::Normal);
    OZLevelScene* scene = Play(CheckpointJson("First", 8.0f) + "," +
                               CheckpointJson("Second", 16.0f, "\"CheckpointLevelSetting\": \"Outside\""));
    ASSERT_NE(scene, nullptr);
    ActivationCounter activations;
    OZCheckpointActor* first = Checkpoint("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetOwner(), first);
    EXPECT_EQ(first->GetLevelSetting(), OZLevelSetting::Inside) << "without the key a zubble respawns inside";
    EXPECT_EQ(Checkpoint("Second")->GetLevelSetting(), OZLevelSetting::Outside);
    ASSERT_NE(first->GetDisplay(), nullptr);

    Zubble()->SetWorldPosition(OZVector2(3.0f, 3.0f));
    // Collected 5 units away from the first checkpoint, so the player's count rises while the
    // checkpoint copy still holds 0.
    CollectGem();
    ASSERT_EQ(gpLevelMode->GetPlayerData(0)->mGems, 1);
    EXPECT_EQ(gpLevelMode->GetCheckpointPlayerData(0)->mGems, 0);

    Zubble()->SetWorldPosition(OZVector2(8.0f, 3.0f));
    // One frame is enough for the zubble's area to touch the checkpoint and use it.
    Frames(1);
    EXPECT_EQ(scene->GetCheckpoint(), first) << "the respawn point";
    EXPECT_EQ(activations.mCount, 1);
    EXPECT_EQ(gpLevelMode->GetCheckpointPlayerData(0)->mGems, 1) << "the statistics' checkpoint copy";
    EXPECT_EQ(first->GetDisplay(), nullptr) << "the empty \"Activated\" display";
    EXPECT_EQ(first->GetDisplayKey(), OZCheckpointActor::ActivatedKey());
    EXPECT_EQ(Effects("Fountain"), 1);
    EXPECT_FALSE(first->CanInteract(Zubble()));
    Frames(4);
    EXPECT_EQ(activations.mCount, 1) << "touched again, activated once";

    // This second gem comes after the checkpoint, so the respawn takes it away again: the count
    // goes from 2 back to the saved 1.
    CollectGem();
    EXPECT_EQ(gpLevelMode->GetPlayerData(0)->mGems, 2);
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(gpLevelMode->GetPlayerData(0)->mGems, 1) << "back to what the checkpoint kept";
    EXPECT_EQ(scene->GetCheckpoint(), first);

    Zubble()->SetWorldPosition(OZVector2(16.0f, 3.0f));
    Frames(1);
    EXPECT_EQ(scene->GetCheckpoint(), Checkpoint("Second"));
    EXPECT_EQ(activations.mCount, 2);
}

TEST_F(OZCheckpointActorTest, ADummyNeverActivatesButStillDropsItsLids)
{
    Start();
    OZLevelScene* scene = Play(CheckpointJson("Dummy", 8.0f, "\"IsDummy\": true"));
    ASSERT_NE(scene, nullptr);
    ActivationCounter activations;
    OZCheckpointActor* dummy = Checkpoint("Dummy");
    ASSERT_NE(dummy, nullptr);
    OZActor* lid = AddLid(dummy, "Lid");
    // The lid's body is made in the physics world during this frame; without it the switch to a
    // falling body could not be observed.
    Frames(1);
    ASSERT_NE(lid->GetPhysicsObject()->GetBody(), nullptr);
    const OZActor* display = dummy->GetDisplay();
    ASSERT_NE(display, nullptr);
    const float lidStart = lid->GetWorldPosition().y;

    Zubble()->SetWorldPosition(OZVector2(8.0f, 3.0f));
    Frames(1);
    EXPECT_EQ(activations.mCount, 0);
    EXPECT_EQ(scene->GetCheckpoint(), nullptr);
    EXPECT_EQ(dummy->GetDisplay(), display) << "it keeps its look";
    EXPECT_EQ(Effects("Fountain"), 0);
    EXPECT_FALSE(dummy->CanInteract(Zubble()));
    // The recorder only notes the 3 seconds and sets no lifetime, so it is the respawn further
    // down that removes the lid.
    EXPECT_EQ(HookLog::sCalls, (std::vector<std::string>{"lid Lid " + std::to_string(3.0f)}));
    EXPECT_EQ(lid->GetPhysicsObject()->GetBodyType(), OZPhysicsObjectDef::Dynamic);
    EXPECT_FALSE(lid->TestFlag(OZActor::DrivesBodyFlag));

    Frames(32);
    EXPECT_LT(lid->GetWorldPosition().y, lidStart - 0.5f) << "the lid falls in the physics world";
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    // Destroyed actors stay readable until the coming frames remove them. After those frames the
    // lid pointer must not be used, so the loop below looks for its key among the children.
    EXPECT_TRUE(lid->IsDestroyed()) << "gone at the next respawn at the latest";
    Frames(2);
    // The const_cast only satisfies the parameter type of Contains; the display is not changed.
    EXPECT_TRUE(dummy->GetChildren().Contains(const_cast<OZActor*>(display)));
    for (OZActor* child : dummy->GetChildren()) {
        EXPECT_NE(child->GetInfoKey(), "Lid");
    }
    // A second respawn finds no lid.
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    Frames(1);
}

TEST_F(OZCheckpointActorTest, ALidThatRanOutBeforeTheRespawnIsNotTouchedAgain)
{
    Start();
    ASSERT_NE(Play(CheckpointJson("Cp", 8.0f)), nullptr);
    OZCheckpointActor* checkpoint = Checkpoint("Cp");
    ASSERT_NE(checkpoint, nullptr);
    OZActor* lid = AddLid(checkpoint, "Lid");
    Frames(1);
    // Called directly, without moving the zubble, so that the lid is dropped before the next line
    // ends it.
    checkpoint->OnInteract(Zubble());
    lid->Destroy();
    // These frames take the lid out of the tree before the respawn message arrives, so a
    // checkpoint still holding on to its pointer would reach for an actor that is gone.
    Frames(2);
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    Frames(1);
    for (OZActor* child : checkpoint->GetChildren()) {
        EXPECT_NE(child->GetInfoKey(), "Lid");
    }
}

TEST_F(OZCheckpointActorTest, WhereCheckpointsAreNotAllowedTheLookChangesButTheRespawnPointStays)
{
    Start();
    gpZubblePlayer->SetDifficulty(OZDifficulty::Hardcore);
    OZLevelScene* scene = Play(CheckpointJson("Cp", 8.0f));
    ASSERT_NE(scene, nullptr);
    // Hardcore is what forbids checkpoints here; without this condition the checks below would
    // test nothing.
    ASSERT_FALSE(gpLevelMode->AreCheckpointsAllowed());
    ActivationCounter activations;
    OZCheckpointActor* checkpoint = Checkpoint("Cp");
    ASSERT_NE(checkpoint, nullptr);
    Zubble()->SetWorldPosition(OZVector2(8.0f, 3.0f));
    Frames(1);
    EXPECT_EQ(activations.mCount, 0);
    EXPECT_EQ(scene->GetCheckpoint(), nullptr) << "the previous checkpoint is kept";
    EXPECT_EQ(Effects("Fountain"), 1) << "the effect still shows";
    EXPECT_EQ(checkpoint->GetDisplay(), nullptr) << "and the look is lost";
}

TEST_F(OZCheckpointActorTest, RailOwnersBombsAndPipesAreHandledThroughTheirKinds)
{
    Start();
    gpZubblePlayer->SetDifficulty(OZDifficulty::Normal);
    OZLevelScene* scene = Play(CheckpointJson("Template", 20.0f));
    ASSERT_NE(scene, nullptr);
    // The checkpoint in the scene only lends its class record, from which each case creates a
    // checkpoint of its own.
    OZActorInfo* info = Checkpoint("Template")->GetInfo();
    const struct {
        const char* mParentClass;
        // When true, the parent is the checkpoint's owner; otherwise the checkpoint owns itself.
        bool mOwnedByParent;
        bool mPipe;
    } cases[] = {{"OZRailActor", true, false}, {"OZPipeActor", true, true}, {"OZActor", false, false}};
    // A pipe is a rail (its class record says so): the pipe owns its checkpoint.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mParentClass);
        HookLog::sCalls.clear();
        OZActor* parent = new OZActor();
        // The parents and the bomb are plain actors told apart by class key alone, so the result
        // depends on the class records and not on C++ types.
        parent->SetClassKey(OZHashKey(c.mParentClass));
        parent->SetInfoKey(c.mParentClass);
        OZCheckpointActor* checkpoint = dynamic_cast<OZCheckpointActor*>(OZActorInfo::CreateActor(info));
        ASSERT_NE(checkpoint, nullptr);
        checkpoint->SetInfoKey("Cp");
        OZActor* bomb = new OZActor();
        bomb->SetClassKey(OZHashKey("OZBombActor"));
        bomb->SetInfoKey("Bomb");
        checkpoint->AddChild(bomb);
        parent->AddChild(checkpoint);
        // The whole branch is put together first and added once, so the checkpoint already has its
        // parent and its bomb when it enters the scene.
        scene->AddActor(parent);
        Frames(1);
        EXPECT_EQ(checkpoint->GetOwner(), c.mOwnedByParent ? parent : checkpoint);
        checkpoint->OnInteract(Zubble());
        EXPECT_EQ(scene->GetCheckpoint(), checkpoint);
        // The bomb is expected in all three cases, with a fuse of a thousandth of a second. The
        // pipe call comes after it, and comparing vectors checks that order too.
        std::vector<std::string> expected{"bomb Bomb " + std::to_string(0.001f)};
        if (c.mPipe) {
            expected.push_back("pipe OZPipeActor");
        }
        EXPECT_EQ(HookLog::sCalls, expected);
        // Removes the parent with its checkpoint and bomb before the next case adds its own.
        parent->Destroy();
        Frames(1);
    }
}

TEST_F(OZCheckpointActorTest, TheRespawnAtAReachedCheckpointTakesItsLevelSetting)
{
    Start();
    gpZubblePlayer->SetDifficulty(OZDifficulty::Normal);
    OZLevelScene* scene = Play(CheckpointJson("In", 8.0f, "\"CheckpointLevelSetting\": \"Inside\""));
    ASSERT_NE(scene, nullptr);
    const int start = scene->GetSetting();
    // If the level already began inside, the final check would pass without the respawn changing
    // anything.
    ASSERT_NE(start, OZLevelSetting::Inside) << "the level starts elsewhere";
    Zubble()->SetWorldPosition(OZVector2(8.0f, 3.0f));
    Frames(1);
    ASSERT_EQ(scene->GetCheckpoint(), Checkpoint("In"));

    // Put back to the starting value, so that only the respawn can account for the setting found
    // afterwards.
    scene->SetSetting(start);
    scene->RespawnZubble(0);
    EXPECT_EQ(scene->GetSetting(), OZLevelSetting::Inside) << "the zubble respawns in the checkpoint's setting";
}

} // namespace
