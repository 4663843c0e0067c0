/*
 * Drives breakable blocks through whole level scenes: each test writes a scene as JSON text, plays
 * it, then hits, burns, blasts or collides with the blocks and looks at what is left. A break is
 * first scheduled and carried out in a later frame, so tests check the breaking state straight
 * after the hit and the block's disappearance after advancing frames. Effects on the surroundings
 * are seen through recorders for delegate calls, messages, piece releases and camera shakes.
 * Several of these recorders keep static state, which has to be cleared or unhooked between tests.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZActorRef.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelCameraBehavior.h"
#include "tests/Game/Actors/OZEffectTestSupport.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Breakable blocks in level scenes played on the real engine, with a real
// Box2D world; the test zubble stands for the player's zubble.

namespace {

/// Notes what a breakable tells its owner.
class RecordingDelegate : public OZBreakableActor::Delegate {
public:
    // A null breaker is stored too, so the list's size gives the number of calls even when nobody
    // is known to have broken the block.
    void OnBreakableBroken(OZActor* breaker) override { mBroken.push_back(breaker); }
    void OnBreakableHit(OZActor* breaker) override { mHits.push_back(breaker); }
    std::vector<OZActor*> mBroken;
    std::vector<OZActor*> mHits;
};

/// Counts the messages of one key while it lives.
class MessageCounter {
public:
    // The callback is bound to this object's address, which is why copying is deleted and why the
    // destructor has to unregister. The message manager must exist both when the counter is made
    // and when it goes.
    explicit MessageCounter(const OZHashKey& key) : mKey(key)
    {
        gpMessageMgr->AddListener(mKey, OZMakeCallback(this, &MessageCounter::OnMessage));
    }
    ~MessageCounter() { gpMessageMgr->RemoveListener(mKey, this); }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    // A message without data still adds an entry, a null one, so the size of the list stays the
    // number of messages received.
    void OnMessage(const OZCallbackData* data) { mSenders.push_back(data != nullptr ? data->mpSender : nullptr); }
    std::vector<void*> mSenders;

private:
    OZHashKey mKey;
};

/// The hooks of the neighbours, noted.
struct HookLog {
    // The hooks are installed as plain function addresses with no object to carry state, so the
    // log has to be static. It outlives each test and is cleared by the fixture's constructor.
    static std::vector<std::string>& Releases()
    {
        static std::vector<std::string> releases;
        return releases;
    }
    // Writes the child's key, with ":burned" added for a burning break, so one string comparison
    // checks which child was released, in which order and whether it burned.
    static void Release(OZActor* child, OZActor* /*breaker*/, bool burned)
    {
        Releases().push_back(child->GetInfoKey() + (burned ? ":burned" : ""));
    }
    // Unpacks a blast from the message's sender pointer, which the tests aim at an OZVector3: x
    // and y are the centre, z is the radius. With a null sender it returns false and leaves both
    // outputs untouched. The cast is unchecked, so a blast message posted here must carry exactly
    // that type.
    static bool ReadBlast(const OZCallbackData* data, OZVector2* centre, float* radius)
    {
        const OZVector3* blast = static_cast<const OZVector3*>(data->mpSender);
        if (blast == nullptr) {
            return false;
        }
        *centre = OZVector2(blast->x, blast->y);
        *radius = blast->z;
        return true;
    }
    // Answers with whatever number the test has set, so a test can pretend that a crusher touches
    // the zubble without building one.
    static int CrusherContacts(const OZIZubble* /*zubble*/) { return sCrusherContacts; }
    static inline int sCrusherContacts = 0;
};

// Installs the hooks before each test and takes them out afterwards. They are global to the
// process, so one left in place would still be called in tests of other fixtures.
class OZBreakableActorTest : public oztest::LevelGameTestEnv {
protected:
    OZBreakableActorTest()
    {
        OZBreakableActor::SetPieceRelease(&HookLog::Release);
        OZBreakableActor::SetBlastReader(&HookLog::ReadBlast);
        OZZubbleHooks::sGetCrusherContacts = &HookLog::CrusherContacts;
        // Both values are static and keep what the previous test left; without the reset, an exact
        // comparison of the releases would depend on the order of the tests.
        HookLog::Releases().clear();
        HookLog::sCrusherContacts = 0;
    }
    ~OZBreakableActorTest() override
    {
        OZBreakableActor::SetPieceRelease(nullptr);
        OZBreakableActor::SetBlastReader(nullptr);
        OZZubbleHooks::sGetCrusherContacts = nullptr;
    }
    /// Plays a scene of the given children and starts play.
    OZLevelScene* Play(const std::string& children)
    {
        // The steps depend on each other: the environment has to be started before a scene is
        // written, and the scene must exist before it can be played. A scene that fails to load
        // comes back as null without play being started, so callers assert on the result before
        // they look up a block.
        Start();
        // The children come as JSON objects joined by commas, without the surrounding brackets.
        WriteScene("Blocks", "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Blocks");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    // Looks the block up afresh on each call and gives null when the path finds nothing or an
    // actor of another class. Tests use that null as proof that a block is gone, and call this
    // again after advancing frames instead of keeping a pointer that may have died.
    OZBreakableActor* Block(const char* path) const
    {
        return dynamic_cast<OZBreakableActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    oztest::TestZubble* Zubble() const
    {
        return dynamic_cast<oztest::TestZubble*>(gpLevelMode->GetScene()->GetZubble(0));
    }
};

/// A block of the class with the members given.
std::string BlockInfo(const std::string& key, const std::string& members)
{
    // The members are raw JSON put in after the class, and the comma is added only when there are
    // some. BlockInfo("A", "\"Hitpoints\": 3") gives { "Key": "A", "Class": "OZBreakableActor",
    // "Hitpoints": 3 }.
    return "{ \"Key\": \"" + key + "\", \"Class\": \"OZBreakableActor\"" + (members.empty() ? "" : ", " + members) +
           " }";
}

TEST_F(OZBreakableActorTest, TheInfoGivesTheBlockItsValuesBodyAndArea)
{
    ASSERT_NE(Play(BlockInfo("Box", "\"Position\": [4, 4], \"Size\": [2, 1], \"Hitpoints\": 3, \"BreakMask\": 5,"
                                    "\"ImpactVelocity\": 2.5, \"ChainDelay\": 0.25, \"Chainable\": true,"
                                    "\"BreakCode\": \"Open\", \"BodyType\": \"Dynamic\"") +
                   "," + BlockInfo("Ball", "\"Position\": [8, 4], \"Size\": [2, 2], \"PhysicsShape\": \"Circle\"")),
              nullptr);
    OZBreakableActor* box = Block("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetHitPoints(), 3);
    EXPECT_EQ(box->GetBreakMask(), 5u);
    EXPECT_FLOAT_EQ(box->GetImpactVelocity(), 2.5f);
    EXPECT_FLOAT_EQ(box->GetChainDelay(), 0.25f);
    EXPECT_TRUE(box->IsChainable());
    EXPECT_EQ(box->GetBreakCode(), "Open");
    ASSERT_NE(box->GetPhysicsObject(), nullptr) << "a breakable builds its body";
    EXPECT_FALSE(box->IsStatic()) << "a body that is not static clears the static flag";
    const OZRectArea* rect = dynamic_cast<const OZRectArea*>(box->GetOverlapArea());
    ASSERT_NE(rect, nullptr);
    // The overlap area is larger than the body so that it reaches neighbours that merely touch: a
    // size of 2 by 1 becomes 2.2 by 1.1, a tenth more on each axis.
    EXPECT_FLOAT_EQ(rect->GetRect().width, 2.2f);
    EXPECT_FLOAT_EQ(rect->GetRect().height, 1.1f);

    OZBreakableActor* ball = Block("Ball");
    ASSERT_NE(ball, nullptr);
    const OZCircleArea* circle = dynamic_cast<const OZCircleArea*>(ball->GetOverlapArea());
    ASSERT_NE(circle, nullptr) << "a circle body gets a circle area";
    // The circle grows by a different amount than the rectangle: a size of 2 means a radius of 1,
    // and the area is expected at 1.2.
    EXPECT_FLOAT_EQ(circle->GetRadius(), 1.2f);
    EXPECT_EQ(ball->GetInteractCooldown() > 0.0f, true) << "the interaction cooldown starts at 1 s";
}

// Two equal blocks take three hits in the same frame. With a delegate the first hit counts, 3 to
// 2, and the cooldown swallows the other two; without one all three count, 3 to 0, and the block
// breaks.
TEST_F(OZBreakableActorTest, HitsWithinTheCooldownCountOnceOnlyWithADelegate)
{
    ASSERT_NE(Play(BlockInfo("WithDelegate", "\"Hitpoints\": 3") + "," + BlockInfo("Alone", "\"Hitpoints\": 3")),
              nullptr);
    RecordingDelegate delegate;
    Block("WithDelegate")->SetDelegate(&delegate);
    const struct {
        const char* mPath;
        int mLeft;
        bool mBroken;
    } cases[] = {{"WithDelegate", 2, false}, {"Alone", 0, true}};
    for (const auto& c : cases) {
        OZBreakableActor* block = Block(c.mPath);
        ASSERT_NE(block, nullptr);
        bool scheduled = false;
        for (int i = 0; i < 3; ++i) {
            // The hit stands to the left of the || on purpose: the other way round, a hit that had
            // already scheduled the break would short-circuit the ones after it.
            scheduled = block->ApplyHit(false, nullptr, false, 0.0f) || scheduled;
        }
        EXPECT_EQ(block->GetHitPoints(), c.mLeft) << c.mPath;
        EXPECT_EQ(scheduled, c.mBroken) << c.mPath;
        EXPECT_EQ(block->IsBreaking(), c.mBroken) << c.mPath;
    }
    EXPECT_EQ(delegate.mHits.size(), 1u);
    // Ten frames are enough both for the cooldown to run out and for the scheduled break of the
    // other block to be carried out.
    Frames(10);
    ASSERT_NE(Block("WithDelegate"), nullptr);
    // The result tells whether a break was scheduled, not whether the hit counted. This hit takes
    // the block from 2 to 1, so it returns false and the next line shows that it counted.
    EXPECT_TRUE(Block("WithDelegate")->ApplyHit(false, nullptr, false, 0.0f) == false)
        << "after the cooldown a hit counts again";
    EXPECT_EQ(Block("WithDelegate")->GetHitPoints(), 1);
    EXPECT_EQ(Block("Alone"), nullptr) << "the broken block is gone";
    EXPECT_TRUE(delegate.mBroken.empty());
}

TEST_F(OZBreakableActorTest, AFastBodyBreaksTheBlockAndPassesThroughUnlessItRebounds)
{
    // Two lanes: a plain wall at y 3, a rebounding one at y 8.
    const std::string wall = "\"Size\": [0.5, 2], \"Hitpoints\": 1, \"BreakMask\": 1, \"ImpactVelocity\": 2, ";
    // Without gravity the two bodies keep to their lanes. Their BreakCategory of 1 matches the
    // walls' BreakMask of 1, and the text ends in a comma so that a position can be appended.
    const std::string crate =
        "\"Class\": \"OZBreakableActor\", \"Size\": [0.5, 0.5], \"BodyType\": \"Dynamic\","
        "\"GravityScale\": 0, \"BreakCategory\": 1, \"Restitution\": 0.5, \"PhysicsGroup\": \"Object\", ";
    ASSERT_NE(Play(BlockInfo("Wall", wall + "\"Position\": [12, 3]") + "," +
                   BlockInfo("Bouncy", wall + "\"Position\": [12, 8], \"Rebound\": true") + ", { \"Key\": \"Crate\", " +
                   crate +
                   "\"Position\": [10, 3] }"
                   ", { \"Key\": \"Ball\", " +
                   crate + "\"Position\": [10, 8] }"),
              nullptr);
    RecordingDelegate delegate;
    Block("Wall")->SetDelegate(&delegate);
    Block("Bouncy")->SetDelegate(&delegate);
    OZBreakableActor* crateActor = Block("Crate");
    OZBreakableActor* ball = Block("Ball");
    ASSERT_NE(crateActor, nullptr);
    ASSERT_NE(ball, nullptr);
    // A speed of 8 is well over the walls' ImpactVelocity of 2. The crate's front starts at 10.25
    // and the wall's near face is at 11.75, so it has 1.5 units to travel before contact.
    crateActor->GetPhysicsObject()->SetLinearVelocity(OZVector2(8.0f, 0.0f));
    ball->GetPhysicsObject()->SetLinearVelocity(OZVector2(8.0f, 0.0f));
    Frames(32);
    EXPECT_EQ(Block("Wall"), nullptr) << "the wall broke";
    EXPECT_EQ(Block("Bouncy"), nullptr) << "the rebounding wall broke too";
    // Nothing here fixes which wall breaks first, so the breakers are searched for in the list
    // rather than compared by position.
    ASSERT_EQ(delegate.mBroken.size(), 2u);
    EXPECT_NE(std::find(delegate.mBroken.begin(), delegate.mBroken.end(), crateActor), delegate.mBroken.end())
        << "the delegate hears each breaker";
    EXPECT_NE(std::find(delegate.mBroken.begin(), delegate.mBroken.end(), ball), delegate.mBroken.end());
    // The wall's far side was at 12.25, so a centre beyond 12.5 means the crate is out on the
    // other side. Keeping more than 7 of its speed of 8 shows that the contact was dropped and not
    // resolved as a collision.
    EXPECT_GT(crateActor->GetWorldPosition().x, 12.5f) << "the crate went through";
    EXPECT_GT(crateActor->GetPhysicsObject()->GetLinearVelocity().x, 7.0f);
    EXPECT_LT(ball->GetPhysicsObject()->GetLinearVelocity().x, 0.0f) << "a rebound block sends the ball back";
}

// Each wall fails exactly one condition. "Wall" accepts category 1 but needs a speed of 20 where 8
// arrives; "Other" needs only a speed of 1, but its mask 2 shares no bit with category 1.
TEST_F(OZBreakableActorTest, ASlowBodyOrAForeignCategoryLeavesTheBlock)
{
    ASSERT_NE(
        Play(BlockInfo("Wall", "\"Position\": [12, 3], \"Size\": [0.5, 4], \"Hitpoints\": 1, \"BreakMask\": 1,"
                               "\"ImpactVelocity\": 20") +
             "," +
             BlockInfo("Other", "\"Position\": [12, 9], \"Size\": [0.5, 4], \"Hitpoints\": 1, \"BreakMask\": 2,"
                                "\"ImpactVelocity\": 1") +
             ", { \"Key\": \"A\", \"Class\": \"OZBreakableActor\", \"Position\": [10, 3], \"Size\": [0.5, 0.5],"
             "\"BodyType\": \"Dynamic\", \"GravityScale\": 0, \"BreakCategory\": 1, \"PhysicsGroup\": \"Object\" }"
             ", { \"Key\": \"B\", \"Class\": \"OZBreakableActor\", \"Position\": [10, 9], \"Size\": [0.5, 0.5],"
             "\"BodyType\": \"Dynamic\", \"GravityScale\": 0, \"BreakCategory\": 1, \"PhysicsGroup\": \"Object\" }"),
        nullptr);
    Block("A")->GetPhysicsObject()->SetLinearVelocity(OZVector2(8.0f, 0.0f));
    Block("B")->GetPhysicsObject()->SetLinearVelocity(OZVector2(8.0f, 0.0f));
    Frames(32);
    ASSERT_NE(Block("Wall"), nullptr) << "too slow";
    EXPECT_EQ(Block("Wall")->GetHitPoints(), 1);
    ASSERT_NE(Block("Other"), nullptr) << "the mask does not take the category";
    EXPECT_EQ(Block("Other")->GetHitPoints(), 1);
    // The crate has to stay on the near side of the wall's centre, which shows that a refused
    // break still leaves an ordinary solid contact.
    EXPECT_LT(Block("A")->GetWorldPosition().x, 12.0f) << "an unbroken block stops what hits it";
}

// Contacts are fed in directly, so that only the power-up differs from one step to the next. The
// blocks need an impact of 50 and most contacts bring 1, so an ordinary impact cannot be what
// breaks them. The result of OnContact tells whether the body passes through.
TEST_F(OZBreakableActorTest, ZubblePowerUpsDecideTheContact)
{
    ASSERT_NE(Play(BlockInfo("Plain", "\"Hitpoints\": 5, \"BreakMask\": 1, \"ImpactVelocity\": 50") + "," +
                   BlockInfo("Wood", "\"Hitpoints\": 5, \"BreakMask\": 1, \"ImpactVelocity\": 50, \"Burnable\": true") +
                   "," +
                   BlockInfo("Live", "\"Hitpoints\": 2, \"BreakMask\": 1, \"ImpactVelocity\": 50, "
                                     "\"Electrifiable\": true")),
              nullptr);
    oztest::TestZubble* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    const OZVector2 velocity(3.0f, -4.0f);

    // Flame: only burnable blocks burn; the others are left to the impact.
    zubble->SetPowerUpTime(OZZubbleActor::Flame, 1.0f);
    // The flame neither burns nor damages a block that is not burnable: it keeps its 5 hit points
    // and stays solid.
    EXPECT_FALSE(Block("Plain")->OnContact(zubble, 1, 1.0f, velocity));
    EXPECT_EQ(Block("Plain")->GetHitPoints(), 5);
    EXPECT_TRUE(Block("Wood")->OnContact(zubble, 1, 1.0f, velocity)) << "a flaming zubble passes through";
    EXPECT_TRUE(Block("Wood")->IsBreaking());
    EXPECT_TRUE(Block("Wood")->IsBurning());
    // Power-ups are switched off before the next step, since a leftover one could decide the
    // following contact.
    zubble->SetPowerUpTime(OZZubbleActor::Flame, 0.0f);

    // A shock for a zubble without the electric power-up.
    EXPECT_FALSE(Block("Live")->OnContact(zubble, 1, 1.0f, velocity));
    // The shock throws the zubble back against its motion: the velocity (3, -4) times -0.4 gives
    // (-1.2, 1.6), with no damage.
    ASSERT_EQ(zubble->mHits.size(), 1u);
    EXPECT_FLOAT_EQ(zubble->mHits[0].mImpulse.x, -1.2f);
    EXPECT_FLOAT_EQ(zubble->mHits[0].mImpulse.y, 1.6f);
    EXPECT_EQ(zubble->mHits[0].mDamage, 0);
    // The same contact is repeated with one crusher contact reported, so the difference in the
    // second recorded hit comes from the crusher alone: no push, and a damage of 3 instead of 0.
    HookLog::sCrusherContacts = 1;
    EXPECT_FALSE(Block("Live")->OnContact(zubble, 1, 1.0f, velocity));
    ASSERT_EQ(zubble->mHits.size(), 2u);
    EXPECT_EQ(zubble->mHits[1].mImpulse, OZVector2()) << "against a crusher the shock crushes";
    EXPECT_EQ(zubble->mHits[1].mDamage, 3);
    EXPECT_EQ(Block("Live")->GetHitPoints(), 2) << "a shock is no hit";
    // With the electric power-up the zubble is not shocked; the block loses a point instead, from
    // 2 to 1. It survives, and the contact stays solid.
    zubble->SetPowerUpTime(OZZubbleActor::Electric, 1.0f);
    EXPECT_FALSE(Block("Live")->OnContact(zubble, 1, 1.0f, velocity)) << "an electric hit does not pass through";
    EXPECT_EQ(Block("Live")->GetHitPoints(), 1);
    zubble->SetPowerUpTime(OZZubbleActor::Electric, 0.0f);

    // Giant: any block the mask allows, whatever its hit points and speed.
    EXPECT_FALSE(Block("Plain")->OnContact(zubble, 2, 1.0f, velocity)) << "the mask refuses category 2";
    zubble->SetPowerUpTime(OZZubbleActor::Giant, 1.0f);
    // Even a giant zubble is bound by the mask: category 2 and mask 1 have no bit in common.
    EXPECT_FALSE(Block("Plain")->OnContact(zubble, 2, 1.0f, velocity));
    // With category 1 the giant breaks a block that still has all 5 hit points, at a speed of 1
    // where 50 is asked for.
    EXPECT_TRUE(Block("Plain")->OnContact(zubble, 1, 1.0f, velocity));
    EXPECT_TRUE(Block("Plain")->IsBreaking());
    // A null actor, category 0 and no speed would fail any other test, so the breaking state alone
    // must decide this contact.
    EXPECT_TRUE(Block("Plain")->OnContact(nullptr, 0, 0.0f, velocity)) << "everything passes a breaking block";

    // Everything else now favours a break: one hit point is left, the mask fits, the speed of 100
    // exceeds 50 and the giant power-up is still on. Only the invulnerable flag can hold the
    // block.
    Block("Live")->SetInvulnerable(true);
    EXPECT_FALSE(Block("Live")->OnContact(zubble, 1, 100.0f, velocity));
    EXPECT_FALSE(Block("Live")->IsBreaking()) << "an invulnerable block takes no contact";
    Frames(2);
    EXPECT_EQ(Block("Plain"), nullptr);
    EXPECT_EQ(Block("Wood"), nullptr);
}

TEST_F(OZBreakableActorTest, AChainReachesTouchingChainableBlocks)
{
    // A row of touching blocks: First breaks and chains into its neighbours.
    const std::string common = "\"Size\": [1, 1], \"Chainable\": true, \"ChainDelay\": 0.25, ";
    // "Tough", "Loose" and "Fixed" each share an edge with "First", whose sides are at 3.5 and 4.5
    // on both axes. "Far" begins at x 8.5, four units away. "Fixed" touches but lacks Chainable,
    // so contact and flag are tested apart.
    ASSERT_NE(Play(BlockInfo("First", common + "\"Position\": [4, 4], \"Hitpoints\": 1") + "," +
                   BlockInfo("Tough", common + "\"Position\": [5, 4], \"Hitpoints\": 2") + "," +
                   BlockInfo("Loose", common + "\"Position\": [4, 5], \"Hitpoints\": 1") + "," +
                   BlockInfo("Fixed", "\"Size\": [1, 1], \"Position\": [3, 4], \"Hitpoints\": 1") + "," +
                   BlockInfo("Far", common + "\"Position\": [9, 4], \"Hitpoints\": 1")),
              nullptr);
    // The first argument makes this a chain hit and the last is the delay before the break; with 0
    // the block breaks and reaches its neighbours in the next frame.
    EXPECT_TRUE(Block("First")->ApplyHit(true, nullptr, false, 0.0f));
    Frames(1);
    EXPECT_EQ(Block("First"), nullptr);
    ASSERT_NE(Block("Tough"), nullptr);
    EXPECT_EQ(Block("Tough")->GetHitPoints(), 1) << "a chain takes one hit point";
    ASSERT_NE(Block("Loose"), nullptr);
    EXPECT_TRUE(Block("Loose")->IsBreaking()) << "scheduled after the chain delay";
    EXPECT_FALSE(Block("Fixed")->IsBreaking()) << "not chainable";
    EXPECT_FALSE(Block("Far")->IsBreaking()) << "not touching";
    // These frames outlast the chain delay of 0.25, so "Loose" breaks too. "Tough" went from 2 to
    // 1 and stays, as nothing hits it again.
    Frames(20);
    EXPECT_EQ(Block("Loose"), nullptr);
    EXPECT_NE(Block("Tough"), nullptr) << "the chain ends at a block that survives";
}

TEST_F(OZBreakableActorTest, ABurningChainOnlyReachesBurnableBlocksAndBurnsThePieces)
{
    const std::string common = "\"Size\": [1, 1], \"Chainable\": true, \"Hitpoints\": 1, ";
    // "Wood" and "Stone" both touch the fire, are chainable and have one hit point; they differ in
    // Burnable alone, so that is what separates their fates. The two plain child actors are there
    // to be released.
    ASSERT_NE(Play("{ \"Key\": \"Fire\", \"Class\": \"OZBreakableActor\", \"Size\": [1, 1], \"Chainable\": true,"
                   "\"Hitpoints\": 1, \"Position\": [4, 4], \"Burnable\": true, \"Children\": ["
                   "{ \"Key\": \"Pieces\", \"Class\": \"OZActor\" }, { \"Key\": \"Dust\", \"Class\": \"OZActor\" } ] },"
                   "" +
                   BlockInfo("Wood", common + "\"Position\": [5, 4], \"Burnable\": true") + "," +
                   BlockInfo("Stone", common + "\"Position\": [3, 4]")),
              nullptr);
    EXPECT_TRUE(Block("Fire")->Burn(nullptr, true, 0.0f));
    Frames(1);
    EXPECT_EQ(Block("Fire"), nullptr);
    // The comparison covers order as well as content: "Dust" is listed after "Pieces" in the scene
    // and is released before it.
    EXPECT_EQ(HookLog::Releases(), (std::vector<std::string>{"Dust:burned", "Pieces:burned"}))
        << "children release their load, the last first";
    ASSERT_NE(Block("Wood"), nullptr);
    EXPECT_TRUE(Block("Wood")->IsBreaking());
    EXPECT_TRUE(Block("Wood")->IsBurning()) << "the fire spreads";
    ASSERT_NE(Block("Stone"), nullptr);
    EXPECT_FALSE(Block("Stone")->IsBreaking()) << "a burning chain skips blocks that do not burn";
}

TEST_F(OZBreakableActorTest, CodesAndBlastsBreakBlocksByForce)
{
    ASSERT_NE(Play(BlockInfo("Coded", "\"Hitpoints\": 9, \"BreakCode\": \"Gate\", \"Position\": [2, 2]") + "," +
                   BlockInfo("Near", "\"Hitpoints\": 9, \"BreakMask\": 1, \"Position\": [10, 2]") + "," +
                   BlockInfo("Edge", "\"Hitpoints\": 9, \"BreakMask\": 1, \"Position\": [13, 2]") + "," +
                   BlockInfo("Maskless", "\"Hitpoints\": 9, \"Position\": [10, 3]")),
              nullptr);
    // The messages carry pointers to these locals. Immediate delivery runs the listeners inside
    // PostMessage, so the strings are still alive when read and the block's state can be checked
    // on the next line.
    OZString wrong("Door");
    OZString right("Gate");
    gpMessageMgr->PostMessage(OZGameMsg::SwitchTriggered(), new OZMessageData(&wrong), OZMessageMgr::Immediate);
    EXPECT_FALSE(Block("Coded")->IsBreaking());
    gpMessageMgr->PostMessage(OZGameMsg::SwitchTriggered(), new OZMessageData(&right), OZMessageMgr::Immediate);
    EXPECT_TRUE(Block("Coded")->IsBreaking()) << "its code breaks it whatever its hit points";

    // The centre is (10, 2) and the radius 3. "Near" lies at distance 0, "Edge" at exactly 3,
    // which does not count, and "Maskless" at 1, well inside, so only its missing mask can spare
    // it.
    OZVector3 blast(10.0f, 2.0f, 3.0f);
    gpMessageMgr->PostMessage(OZGameMsg::BombExplosion(), new OZMessageData(&blast), OZMessageMgr::Immediate);
    EXPECT_TRUE(Block("Near")->IsBreaking());
    EXPECT_FALSE(Block("Edge")->IsBreaking()) << "exactly at the radius is out of range";
    EXPECT_FALSE(Block("Maskless")->IsBreaking()) << "a block without a mask ignores blasts";
    Frames(2);
    EXPECT_EQ(Block("Coded"), nullptr);
    EXPECT_EQ(Block("Near"), nullptr);
}

// All three blocks break, but only "Wood1" meets both conditions. "Wood2" is wood without a
// breaker, and "Stone" is broken by the zubble but is no instance of WoodBlock.
TEST_F(OZBreakableActorTest, BlockBrokenIsPostedForWoodBlocksBrokenByAZubble)
{
    ASSERT_NE(Play("{ \"Key\": \"Wood1\", \"InstanceOf\": \"WoodBlock\", \"Position\": [2, 2] },"
                   "{ \"Key\": \"Wood2\", \"InstanceOf\": \"WoodBlock\", \"Position\": [6, 2] }," +
                   BlockInfo("Stone", "\"Hitpoints\": 1, \"Position\": [10, 2]")),
              nullptr);
    ASSERT_NE(Block("Wood1"), nullptr);
    MessageCounter broken(OZGameMsg::BlockBroken());
    EXPECT_TRUE(Block("Wood1")->ApplyHit(false, Zubble(), true, 0.0f));
    EXPECT_TRUE(Block("Wood2")->ApplyHit(false, nullptr, true, 0.0f));
    EXPECT_TRUE(Block("Stone")->ApplyHit(false, Zubble(), true, 0.0f));
    // The list is still empty right after the hits, because the message arrives only once frames
    // have run. A listener must not expect it within ApplyHit.
    EXPECT_TRUE(broken.mSenders.empty()) << "queued";
    Frames(2);
    ASSERT_EQ(broken.mSenders.size(), 1u);
    // The sender is an untyped pointer, so the address has to match exactly. Going through
    // OZActor* first matters because the address of a base can differ from that of the derived
    // object.
    EXPECT_EQ(broken.mSenders[0], static_cast<void*>(static_cast<OZActor*>(Zubble())));
}

} // namespace

namespace {

using oztest::EffectsSince;

TEST_F(OZBreakableActorTest, TheBreakEffectIsTheBlocksOwnElseTheChainsOnAChain)
{
    // All three blocks name a chain effect, so "Plain", hit without a chain, shows that it is not
    // used as a general fallback when there is no break effect.
    const std::string common = "\"Hitpoints\": 1, \"Size\": [1, 1], \"PEChain\": \"Smoke\", ";
    ASSERT_NE(Play(BlockInfo("Own", common + "\"PEBreak\": \"Sparks\", \"Position\": [2, 2]") + "," +
                   BlockInfo("Chained", common + "\"PEBreak\": \"None\", \"Position\": [6, 2]") + "," +
                   BlockInfo("Plain", common + "\"PEBreak\": \"None\", \"Position\": [10, 2]")),
              nullptr);
    OZLevelScene* scene = gpLevelMode->GetScene();
    const struct {
        const char* mPath;
        bool mChain;
        size_t mEffects;
    } cases[] = {{"Own", false, 1}, {"Chained", true, 1}, {"Plain", false, 0}};
    for (const auto& c : cases) {
        // The count is taken before the hit so that only effects added by this block are looked
        // at; those of earlier cases may still be in the scene's list.
        const size_t before = scene->GetOneShotEffects().Size();
        ASSERT_NE(Block(c.mPath), nullptr);
        EXPECT_TRUE(Block(c.mPath)->ApplyHit(c.mChain, nullptr, false, 0.0f));
        Frames(1);
        EXPECT_EQ(Block(c.mPath), nullptr);
        const std::vector<OZParticleEffectActor*> effects = EffectsSince(*scene, before);
        EXPECT_EQ(effects.size(), c.mEffects) << c.mPath;
        // The size check above does not stop the test when it fails, so the list is tested again
        // before its first element is read.
        if (c.mEffects == 1 && !effects.empty()) {
            EXPECT_NEAR(effects[0]->GetWorldPosition().y, 2.0f, 1e-4f);
        }
    }
}

} // namespace

namespace {

TEST_F(OZBreakableActorTest, ABreakerDeletedBeforeTheBreakIsForgotten)
{
    ASSERT_NE(Play(BlockInfo("Block", "\"Hitpoints\": 1, \"Position\": [4, 4]") + "," +
                   BlockInfo("Crate", "\"Hitpoints\": 1, \"Position\": [10, 4]")),
              nullptr);
    RecordingDelegate delegate;
    Block("Block")->SetDelegate(&delegate);
    OZBreakableActor* crate = Block("Crate");
    // The delay of 0.25 keeps the block waiting with its breaker noted, which leaves time to
    // delete the crate before the break happens.
    EXPECT_TRUE(Block("Block")->ApplyHit(false, crate, false, 0.25f));
    EXPECT_EQ(Block("Block")->GetBreaker(), crate);
    crate->Destroy();
    Frames(1);
    ASSERT_EQ(Block("Crate"), nullptr);
    // The block is still standing here, so the reference was dropped when the crate went and not
    // as part of the break.
    EXPECT_EQ(Block("Block")->GetBreaker(), nullptr);
    Frames(20);
    EXPECT_EQ(Block("Block"), nullptr);
    // Exactly one entry, and a null one: the delegate is still told of the break although its
    // breaker no longer exists.
    EXPECT_EQ(delegate.mBroken, (std::vector<OZActor*>{nullptr})) << "no dangling breaker reaches the delegate";
}

} // namespace

namespace {

/// A camera behaviour that notes its shakes.
class ShakeCounter : public OZLevelCameraBehavior {
public:
    ShakeCounter(OZCamera* camera, const char* name) : OZLevelCameraBehavior(camera, OZHashKey(name)), mName(name) {}
    void RestartShake() override { Shakes().push_back(mName); }
    // The list is shared by all the counters, and each adds its own name, so a test sees which
    // behaviour was shaken and that no other was.
    static std::vector<std::string>& Shakes()
    {
        static std::vector<std::string> shakes;
        return shakes;
    }
    std::string mName;
};

// Registers one counter under each name. It has to be a free function, since the scene class is
// given it as a plain function address.
void MakeShakeCounters(OZLevelScene& scene, OZCamera* camera)
{
    for (const char* name : {"Rail", "Chase", "Multi", "MultiAxis"}) {
        scene.AddCameraBehavior(new ShakeCounter(camera, name), OZHashKey(name));
    }
}

TEST_F(OZBreakableActorTest, ABreakShakesTheCameraOfEveryBehaviourThatShakes)
{
    ShakeCounter::Shakes().clear();
    // The maker has to be in place before Play, which creates the scene that uses it. It is taken
    // out right after, ahead of the assertion, so that a failed load cannot leave it behind for
    // other tests.
    OZLevelScene::SetCameraBehaviorMaker(&MakeShakeCounters);
    OZLevelScene* scene = Play(BlockInfo("Quiet", "\"Hitpoints\": 1, \"Position\": [2, 2]") + "," +
                               BlockInfo("B0", "\"Hitpoints\": 1, \"Position\": [4, 2], \"CameraShake\": true") + "," +
                               BlockInfo("B1", "\"Hitpoints\": 1, \"Position\": [6, 2], \"CameraShake\": true") + "," +
                               BlockInfo("B2", "\"Hitpoints\": 1, \"Position\": [8, 2], \"CameraShake\": true") + "," +
                               BlockInfo("B3", "\"Hitpoints\": 1, \"Position\": [10, 2], \"CameraShake\": true"));
    OZLevelScene::SetCameraBehaviorMaker(nullptr);
    ASSERT_NE(scene, nullptr);
    scene->SetCamBhv(OZCamBhv::Chase);
    Block("Quiet")->ApplyHit(false, nullptr, true, 0.0f);
    Frames(1);
    EXPECT_TRUE(ShakeCounter::Shakes().empty()) << "a block without camera shake";
    // Each case needs its own block because a break uses it up. "MultiAxis" has a counter
    // registered and still expects no shake, so the silence is a rule for that behaviour and not a
    // missing one; with None there is no behaviour to shake.
    const struct {
        const char* mPath;
        int mCamBhv;
        const char* mShaken;
    } cases[] = {
        {"B0", OZCamBhv::Chase, "Chase"},
        {"B1", OZCamBhv::Multi, "Multi"},
        {"B2", OZCamBhv::MultiAxis, nullptr},
        {"B3", OZCamBhv::None, nullptr},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since the comparison below is with the whole list.
        ShakeCounter::Shakes().clear();
        scene->SetCamBhv(c.mCamBhv);
        ASSERT_NE(Block(c.mPath), nullptr);
        Block(c.mPath)->ApplyHit(false, nullptr, true, 0.0f);
        Frames(1);
        EXPECT_EQ(Block(c.mPath), nullptr);
        EXPECT_EQ(ShakeCounter::Shakes(),
                  c.mShaken != nullptr ? std::vector<std::string>{c.mShaken} : std::vector<std::string>{})
            << c.mPath;
    }
}

TEST_F(OZBreakableActorTest, ACopyOfAnInvulnerableBlockCannotBeBroken)
{
    ASSERT_NE(Play(BlockInfo("Shield", "\"Position\": [4, 4], \"Hitpoints\": 1, \"BreakMask\": 1, "
                                       "\"ImpactVelocity\": 2") +
                   "," + BlockInfo("Crate", "\"Position\": [10, 4], \"BreakCategory\": 1")),
              nullptr);
    OZBreakableActor* shield = Block("Shield");
    OZBreakableActor* crate = Block("Crate");
    ASSERT_NE(shield, nullptr);
    ASSERT_NE(crate, nullptr);
    shield->SetInvulnerable(true);
    // The copy is made by the factory's creator for the class, so the test covers what cloning
    // carries over. SetInvulnerable has to come before Clone, as the flag is set at run time and
    // is not in the scene text.
    auto* creator = mGame.GetActorFactory()->FindCreator(OZClassKeyOf<OZBreakableActor>());
    ASSERT_NE(creator, nullptr);
    auto* copy = static_cast<OZBreakableActor*>(creator->Clone(shield));
    ASSERT_NE(copy, nullptr);
    // The reference is taken before play goes on, so that a destroyed copy would later show up as
    // null instead of a dangling pointer.
    OZActorRef<OZBreakableActor> copyRef(copy);
    gpLevelMode->GetScene()->GetRootActor()->AddChild(copy);
    EXPECT_TRUE(copy->IsInvulnerable());
    // The contact would break an ordinary block: category 1 fits the mask, 100 is far above the
    // ImpactVelocity of 2, and there is only one hit point.
    EXPECT_FALSE(copy->OnContact(crate, 1, 100.0f, OZVector2(100.0f, 0.0f))) << "a fast crate does not break it";
    EXPECT_FALSE(copy->IsBreaking());
    Frames(4);
    ASSERT_NE(copyRef.Get(), nullptr) << "the copy stands";
    EXPECT_EQ(copyRef.Get()->GetHitPoints(), 1);
}

} // namespace
