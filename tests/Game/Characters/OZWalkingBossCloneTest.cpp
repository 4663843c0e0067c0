// The walking bosses copied through the game's actor factory: a copy stands at
// the same step of the fight, owns none of the source's figure, head, sounds
// or listeners, tracks the same spawners and obstacles with references of its
// own, and either one can go first.

#include "Code/Core/OZArea.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZMeshActor.h"
#include "Game/Actors/OZLaserActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Characters/OZCabone.h"
#include "Game/Characters/OZConman.h"
#include "Game/Characters/OZFrank.h"
#include "tests/Game/Characters/OZWalkingBossTestSupport.h"

#include <memory>
#include <string>

namespace {

/// The three bosses at (12, 1) with the children each takes: the obstacle
/// "Body", the spawner "Gun" and the obstacle "Front" at the indices it reads.
std::string BossInfo(const char* className)
{
    // This is the tail of an object, closing brace included; each user puts the opening brace and
    // its own key in front.
    const std::string obstacle = "\"Class\": \"OZObstacleActor\", \"Size\": [0.5, 0.5], \"BodyType\": \"Kinematic\", "
                                 "\"PhysicsGroup\": \"Object\" }";
    const std::string body = "{ \"Key\": \"Body\", " + obstacle;
    const std::string front = "{ \"Key\": \"Front\", " + obstacle;
    const std::string gun = "{ \"Key\": \"Gun\", \"Class\": \"OZSpawnerActor\" }";
    const std::string spare = "{ \"Key\": \"Spare\", \"Class\": \"OZActor\" }";
    // A std::string makes the comparisons below compare text; comparing the raw pointers would
    // compare addresses.
    const std::string name(className);
    std::string children;
    // Order matters because each boss finds its children by index. OZConman gets Body at 0 and Gun
    // at 1, OZFrank gets Gun at 0 and Body at 2, and OZCabone gets Gun at 0 and Body at 1. Front
    // sits at 3 for all three, and where a boss has nothing else for slot 2, the plain actor
    // "Spare" fills it.
    if (name == "OZConman") {
        children = body + "," + gun + "," + spare + "," + front;
    } else if (name == "OZFrank") {
        children = gun + ", { \"Key\": \"Gun2\", \"Class\": \"OZSpawnerActor\" }," + body + "," + front;
    } else {
        children = gun + "," + body + "," + spare + "," + front;
    }
    // OZCabone is 2 by 4; the other two are 2 by 6.
    return "{ \"Key\": \"Boss\", \"Class\": \"" + name + "\", \"Position\": [12, 1], \"Size\": [2, " +
           (name == "OZCabone" ? "4" : "6") + "], \"Children\": [" + children + "] }";
}

// The parameter is a class name, used both in the level data and, hashed, as the factory key. The
// tests here work through the base class and need no concrete type.
class OZWalkingBossCloneTest : public oztest::WalkingBossTestEnv, public ::testing::WithParamInterface<const char*> {
protected:
    OZClassFactory<OZActor>::Creator* Creator() const
    {
        return mGame.GetActorFactory()->FindCreator(OZHashKey(GetParam()));
    }
    std::unique_ptr<OZWalkingBoss> CloneOf(OZWalkingBoss* source) const
    {
        // The cast relies on the parameter naming a walking boss. The returned pointer owns the
        // copy until a test resets it.
        return std::unique_ptr<OZWalkingBoss>(static_cast<OZWalkingBoss*>(Creator()->Clone(source)));
    }
    OZWalkingBoss* PlayBoss()
    {
        if (Play(BossInfo(GetParam())) == nullptr) {
            return nullptr;
        }
        // The boss stands at (12, 1), so the zubble is 10 units to its left and 8 above it when
        // play starts.
        PlaceZubble(OZVector2(2.0f, 9.0f));
        return dynamic_cast<OZWalkingBoss*>(gpLevelMode->GetScene()->FindActorByPath("Boss"));
    }
    static OZSpawnerActor* SpawnerOf(OZWalkingBoss* boss)
    {
        // The base class offers no common getter for the spawner, so the concrete type is probed.
        // The last cast is unchecked and holds only while the three instantiated classes are the
        // ones passed in; a fourth boss needs its own branch here and in BodyOf.
        if (OZConman* conman = dynamic_cast<OZConman*>(boss)) {
            return conman->GetSpawner();
        }
        if (OZFrank* frank = dynamic_cast<OZFrank*>(boss)) {
            return frank->GetFirstSpawner();
        }
        return static_cast<OZCabone*>(boss)->GetSpawner();
    }
    static OZObstacleActor* BodyOf(OZWalkingBoss* boss)
    {
        if (OZConman* conman = dynamic_cast<OZConman*>(boss)) {
            return conman->GetBody();
        }
        if (OZFrank* frank = dynamic_cast<OZFrank*>(boss)) {
            return frank->GetBody();
        }
        return static_cast<OZCabone*>(boss)->GetBody();
    }
    /// The live registrations of the messages the bosses hear.
    static size_t Listeners()
    {
        // The total covers every listener of these five messages, not just the boss's, so tests
        // compare it with an earlier count and never with a fixed number.
        size_t count = 0;
        for (const OZHashKey& key : {OZGameMsg::SwitchTriggered(), OZGameMsg::GamePaused(), OZGameMsg::GameResumed(),
                                     OZGameMsg::HeadNodeActive(), OZGameMsg::HeadNodeDeactivated()}) {
            count += gpMessageMgr->GetListenerCount(key);
        }
        return count;
    }
};

// The pair is compared without a scene, then deleted in both orders. The source goes back through
// the creator, while the copy is freed by its unique_ptr.
TEST_P(OZWalkingBossCloneTest, ACopyOfABossNeverAddedHasNoFigureLikeItsSource)
{
    Start();
    auto* creator = Creator();
    ASSERT_NE(creator, nullptr);
    for (bool sourceFirst : {true, false}) {
        OZWalkingBoss* source = dynamic_cast<OZWalkingBoss*>(creator->Create());
        ASSERT_NE(source, nullptr);
        // The source gets its class key before cloning, and the copy is then asked for its kind by
        // that same name.
        source->SetClassKey(OZHashKey(GetParam()));
        std::unique_ptr<OZWalkingBoss> copy = CloneOf(source);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsKindOf(OZHashKey(GetParam())));
        EXPECT_EQ(copy->GetMesh(), nullptr);
        EXPECT_EQ(copy->GetHead(), nullptr);
        EXPECT_EQ(copy->GetFacing(), source->GetFacing());
        EXPECT_FLOAT_EQ(copy->GetSpeedFactor(), source->GetSpeedFactor());
        EXPECT_EQ(copy->GetBreakCategory(), 4u);
        if (sourceFirst) {
            creator->Destroy(source);
            copy.reset();
        } else {
            copy.reset();
            creator->Destroy(source);
        }
    }
}

TEST_P(OZWalkingBossCloneTest, ACopyInPlayTracksTheSameChildrenOwnsNoneOfTheFigureAndEitherGoesFirst)
{
    OZWalkingBoss* boss = PlayBoss();
    ASSERT_NE(boss, nullptr);
    // Two frames pass before the figure and head are required, so the clone is taken from a boss
    // that is fully built and playing.
    Frames(2);
    ASSERT_NE(boss->GetMesh(), nullptr);
    ASSERT_NE(boss->GetHead(), nullptr);
    // This baseline is taken with the boss in play and before any copy exists; each later count is
    // measured against it.
    const size_t listening = Listeners();

    std::unique_ptr<OZWalkingBoss> copy = CloneOf(boss);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetMesh(), nullptr) << "the figure is the source's child";
    EXPECT_EQ(copy->GetHead(), nullptr) << "the head rides the source's figure";
    EXPECT_TRUE(copy->GetChildren().IsEmpty());
    EXPECT_EQ(copy->GetCycleStart(), boss->GetCycleStart());
    // The pointers are equal although the copy has no children: it refers to the source's actors
    // without owning them.
    EXPECT_EQ(SpawnerOf(copy.get()), SpawnerOf(boss));
    EXPECT_EQ(BodyOf(copy.get()), BodyOf(boss));
    EXPECT_EQ(Listeners(), listening) << "a copy listens to nothing";

    // A child of the source deleted: both references forget it, each through
    // its own registration.
    ASSERT_NE(SpawnerOf(boss), nullptr);
    // Destroying the actors does not require the references to be empty at once; they are checked
    // after two frames. The copy's pair must clear as well, or it would be left pointing at
    // deleted actors.
    SpawnerOf(boss)->Destroy();
    BodyOf(boss)->Destroy();
    Frames(2);
    EXPECT_EQ(SpawnerOf(boss), nullptr);
    EXPECT_EQ(SpawnerOf(copy.get()), nullptr);
    EXPECT_EQ(BodyOf(boss), nullptr);
    EXPECT_EQ(BodyOf(copy.get()), nullptr);

    // The copy goes first; the boss plays on with its figure.
    copy.reset();
    Frames(8);
    EXPECT_NE(boss->GetMesh(), nullptr);
    EXPECT_NE(boss->GetHead(), nullptr);
    // An unchanged count shows that deleting the copy removed none of the boss's registrations.
    EXPECT_EQ(Listeners(), listening);

    // The source goes first (the level ends); the copy is deleted afterwards
    // and frees nothing of the source's.
    copy = CloneOf(boss);
    // This second copy is taken after the spawner and the body have gone, so it starts from a boss
    // whose references to them are already null.
    ASSERT_NE(copy, nullptr);
    boss->Destroy();
    Frames(2);
    // Exactly three of the counted registrations end with the boss. The copy is still alive at
    // this point, so it cannot be holding any of them open.
    EXPECT_EQ(Listeners(), listening - 3);
    copy.reset();
    Frames(1);
}

// Each name must match a registered class and have its child order in BossInfo; an unknown name
// would silently receive OZCabone's layout.
INSTANTIATE_TEST_SUITE_P(Bosses, OZWalkingBossCloneTest, ::testing::Values("OZConman", "OZFrank", "OZCabone"));

// These tests read getters that exist on one class only, so the helpers are templates on the
// concrete boss and the fixture takes no parameter.
class OZWalkingBossCopyTest : public oztest::WalkingBossTestEnv {
protected:
    template <typename T> T* PlayBoss()
    {
        // The class name comes from the type itself, so the level data and the cast at the end
        // cannot disagree.
        if (Play(BossInfo(OZClassNameOf<T>().c_str())) == nullptr) {
            return nullptr;
        }
        PlaceZubble(OZVector2(2.0f, 9.0f));
        return dynamic_cast<T*>(gpLevelMode->GetScene()->FindActorByPath("Boss"));
    }
    template <typename T> std::unique_ptr<T> CloneOf(T* source)
    {
        auto* creator = mGame.GetActorFactory()->FindCreator(OZClassKeyOf<T>());
        // A missing creator gives an empty pointer, which the tests catch with their ASSERT on the
        // copy.
        return std::unique_ptr<T>(creator != nullptr ? static_cast<T*>(creator->Clone(source)) : nullptr);
    }
};

TEST_F(OZWalkingBossCopyTest, AConmanCopyStandsAtTheSameStepAndBuildsItsOwnFigureWhenAdded)
{
    OZConman* conman = PlayBoss<OZConman>();
    ASSERT_NE(conman, nullptr);
    // Codes are posted immediately, so the two steps happen in this order before any frame runs.
    // The half second that follows is 32 frames of 1/64 s, and the boss is still in AttackWait
    // when it is cloned.
    Send("ConmanWait");
    Send("ConmanAttack");
    Seconds(0.5f);
    std::unique_ptr<OZConman> copy = CloneOf(conman);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetState(), OZConman::AttackWait);
    EXPECT_FLOAT_EQ(copy->GetAttackDelay(), conman->GetAttackDelay());
    EXPECT_FLOAT_EQ(copy->GetAimValue(), conman->GetAimValue());
    EXPECT_EQ(copy->GetSwitchCode(), OZString("GlobalDetonate"));
    // The text is equal but the buffers differ, so freeing one boss cannot take the code away from
    // the other.
    EXPECT_NE(copy->GetSwitchCode().c_str(), conman->GetSwitchCode().c_str()) << "a text of its own";
    EXPECT_EQ(copy->GetAimLayer(), nullptr) << "the aim layer is the source's figure's";
    EXPECT_EQ(copy->GetStaffTip(), nullptr);
    // The copy hears no code until it enters a scene.
    Send("ConmanWalk");
    // The two now stand at different steps, which shows that the code reached the source alone.
    EXPECT_EQ(conman->GetState(), OZConman::Ready);
    EXPECT_EQ(copy->GetState(), OZConman::AttackWait);

    // Entering the scene builds the copy's own figure and head and listens.
    OZConman* added = copy.release();
    gpLevelMode->GetScene()->AddActor(added);
    Frames(1);
    ASSERT_NE(added->GetMesh(), nullptr);
    ASSERT_NE(added->GetHead(), nullptr);
    EXPECT_NE(added->GetHead(), conman->GetHead());
    EXPECT_NE(added->GetMesh(), conman->GetMesh());
    Send("ConmanFall");
    // The copy was in AttackWait and the source in Ready; one code brings both to Fall, so both
    // are listening by now.
    EXPECT_EQ(added->GetState(), OZConman::Fall);
    EXPECT_EQ(conman->GetState(), OZConman::Fall);
}

TEST_F(OZWalkingBossCopyTest, AFrankCopyHasAFrontAreaOfItsOwnAndNoHeadNode)
{
    OZFrank* frank = PlayBoss<OZFrank>();
    ASSERT_NE(frank, nullptr);
    Send("MoveBoss_BossPlatform4");
    Send("BossWake");
    // The head node is required only after two frames have followed the wake code. Without it on
    // the source, the null check on the copy would prove nothing.
    Frames(2);
    ASSERT_NE(frank->GetHeadNode(), nullptr);
    std::unique_ptr<OZFrank> copy = CloneOf(frank);
    ASSERT_NE(copy, nullptr);
    // Platforms are held as an index: the code ending in 4 gives 3 here.
    EXPECT_EQ(copy->GetPlatform(), 3);
    EXPECT_FLOAT_EQ(copy->GetWakeTimer(), frank->GetWakeTimer());
    EXPECT_EQ(copy->GetHeadNode(), nullptr) << "the head node hangs on the source's figure";
    EXPECT_EQ(copy->GetFirstBeam(), nullptr);
    ASSERT_NE(copy->GetFrontArea(), nullptr);
    // Different pointers with equal sizes mean the area was duplicated. A shared one would be lost
    // to the source once the copy is deleted.
    EXPECT_NE(copy->GetFrontArea(), frank->GetFrontArea());
    EXPECT_EQ(copy->GetFrontArea()->GetRect().GetSize(), frank->GetFrontArea()->GetRect().GetSize());
    // The source goes on using its own area after the copy is gone.
    copy.reset();
    Seconds(0.25f);
    EXPECT_NE(frank->GetFrontArea(), nullptr);
}

TEST_F(OZWalkingBossCopyTest, ACaboneCopyKeepsItsCountsAndFlashButNotTheSourcesGunLoopOrMuzzleFlash)
{
    OZCabone* cabone = PlayBoss<OZCabone>();
    ASSERT_NE(cabone, nullptr);
    // The loot, platform and attack codes each change a different field, so the copy is compared
    // against values that are no longer the starting ones.
    Send("ReleaseLoot");
    Send("MoveBoss_BossPlatform5");
    Send("BossAttackNoWait");
    Frames(1);
    std::unique_ptr<OZCabone> copy = CloneOf(cabone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetState(), OZCabone::Attack);
    EXPECT_TRUE(copy->IsLootReleased());
    // The index is not simply the code's number less one: for this boss the code ending in 5 gives
    // 2, whereas OZFrank's code ending in 4 gives 3.
    EXPECT_EQ(copy->GetPlatform(), 2);
    EXPECT_EQ(copy->GetSwitchCode(), OZString("CaboneBegin"));
    EXPECT_EQ(copy->GetGunLoopSound(), 0u) << "the loop plays for the source";
    EXPECT_EQ(copy->GetMuzzleFlash(), nullptr);
    // Leaving the attack in the copy ends nothing of the source's burst.
    copy->SetState(OZCabone::Idle);
    ASSERT_NE(cabone->GetMuzzleFlash(), nullptr);
    EXPECT_EQ(cabone->GetMuzzleFlash()->GetParent(), cabone->GetSpawner());
    copy.reset();
    Send("BossFall");
    // The flash goes as soon as the source itself leaves the attack, with no frame in between, so
    // the source had kept its own hold on it.
    EXPECT_EQ(cabone->GetMuzzleFlash(), nullptr);
}

TEST_F(OZWalkingBossCopyTest, CloneValueOfAFrankIsAValueOfANewFrankAndLeavesTheGivenOneAlone)
{
    // The value owns its Frank and frees it as a Frank; its copy holds a Frank
    // of its own.
    Start();
    auto* creator = mGame.GetActorFactory()->FindCreator(OZClassKeyOf<OZFrank>());
    ASSERT_NE(creator, nullptr);
    OZFrank* frank = static_cast<OZFrank*>(creator->Create());
    frank->SetClassKey(OZClassKeyOf<OZFrank>());
    // From here the value owns the Frank, so the test must not delete it or return it to the
    // creator.
    OZValue value(frank);
    // CloneValue returns a new value that the test owns. Since each value frees its own object,
    // two values sharing one Frank would free it twice at the end of the test.
    std::unique_ptr<OZValue> copy(creator->CloneValue(value));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), OZValue::TypeObject);
    EXPECT_EQ(copy->GetClassKey(), OZClassKeyOf<OZFrank>());
    ASSERT_NE(copy->GetObject(), nullptr);
    EXPECT_NE(copy->GetObject(), frank);
    EXPECT_EQ(static_cast<OZFrank*>(copy->GetObject())->GetState(), OZFrank::Idle);
    // The given value must still hold the very same object, unchanged in key and state; cloning
    // reads from it and takes nothing.
    EXPECT_EQ(value.GetObject(), frank);
    EXPECT_EQ(value.GetClassKey(), OZClassKeyOf<OZFrank>());
    EXPECT_EQ(frank->GetState(), OZFrank::Idle);
}

} // namespace
