/*
 * Checks the boss helpers in two ways. The first three tests feed tables of plain values to static
 * functions that split codes, place a walking boss and turn an eye's direction into an animation
 * time. The others play a level through BossTestEnv, find or add actors in it, step frames and
 * read the results from the actors and from messages sent to the fixture itself. Play has to
 * succeed before an actor is looked up or added.
 */
#include "Code/Core/OZArea.h"
#include "Code/Scene/OZScene.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Characters/OZBossNode.h"
#include "Game/Characters/OZBossScheme.h"
#include "Game/Characters/OZHeadNode.h"
#include "Game/Characters/OZZubbleBhv.h"
#include "Game/Level/OZZubbleSceneActor.h"
#include "tests/Game/Characters/OZBossTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A code is split at underscores: the word, then a path, then an optional side. The side must read
// exactly "Left", so "left" and "Leftward" do not count. An empty path still takes its place,
// which is why "MoveBoss__Left" faces left with no path.
TEST(OZBossSchemeCodes, WordsMatchExactlyOrAsPrefixesAndCarryTheirPieces)
{
    struct Case {
        const char* mCode;
        const char* mWord;
        bool mExact;
        bool mPrefix;
        const char* mPath;
        bool mLeft;
    } cases[] = {
        {"MoveBoss_Nodes/A_Left", "MoveBoss", false, true, "Nodes/A", true},
        {"MoveBoss_A", "MoveBoss", false, true, "A", false},
        {"MoveBoss_A_left", "MoveBoss", false, true, "A", false},
        {"MoveBoss_A_Leftward", "MoveBoss", false, true, "A", false},
        {"MoveBossFast_A_Left", "MoveBoss", false, true, "A", true},
        {"MoveBoss", "MoveBoss", true, true, "", false},
        {"MoveBoss__Left", "MoveBoss", false, true, "", true},
        {"Move", "MoveBoss", false, false, "", false},
        {"BossDrop", "BossDrop", true, true, "", false},
        {"BossDrop2", "BossDrop", false, true, "", false},
        {"bossdrop", "BossDrop", false, false, "", false},
        {"", "BossDrop", false, false, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OZBossScheme::IsExactly(c.mCode, c.mWord), c.mExact) << c.mCode;
        // An exact match is a prefix match as well: "BossDrop" passes both questions and
        // "BossDrop2" just this one. Code that treats the two differently has to ask for the exact
        // word first.
        EXPECT_EQ(OZBossScheme::BeginsWith(c.mCode, c.mWord), c.mPrefix) << c.mCode;
        EXPECT_EQ(OZBossScheme::CodePiece(c.mCode, 1), c.mPath) << c.mCode;
        EXPECT_EQ(OZBossScheme::FacesLeft(c.mCode), c.mLeft) << c.mCode;
    }
    // The number is appended as it is, with no underscore or padding, so it stays part of the word
    // when the code is split.
    EXPECT_EQ(OZBossScheme::NumberedCode("BossStun", 3), "BossStun3");
    EXPECT_EQ(OZBossScheme::NumberedCode("BossHeadHit", 12), "BossHeadHit12");
}

TEST(OZBossSchemeWalk, RootMotionScalesFromTheCycleStartAndMirrorsOnlyAcross)
{
    // Each axis is start + motion x scale x factor, and mirroring flips the sign across only. The
    // first case gives x = 10 + 1 x 2 = 12 and y = 5 + 0.5 x 2 = 6; mirrored, x becomes 10 - 2 = 8
    // and y stays 6. Motion in depth is dropped.
    struct Case {
        OZVector3 mMotion;
        OZVector3 mScale;
        float mFactor;
        bool mMirrored;
        OZVector2 mExpected;
    } cases[] = {
        {OZVector3(1.0f, 0.5f, 3.0f), OZVector3(2.0f, 2.0f, 2.0f), 1.0f, false, OZVector2(12.0f, 6.0f)},
        {OZVector3(1.0f, 0.5f, 3.0f), OZVector3(2.0f, 2.0f, 2.0f), 1.0f, true, OZVector2(8.0f, 6.0f)},
        {OZVector3(1.0f, 0.25f, 0.0f), OZVector3(1.0f, 4.0f, 1.0f), 0.5f, false, OZVector2(10.5f, 5.5f)},
        {OZVector3(), OZVector3(1.0f, 1.0f, 1.0f), 2.0f, true, OZVector2(10.0f, 5.0f)},
    };
    for (const Case& c : cases) {
        const OZVector2 p =
            OZBossScheme::RootMotionPosition(OZVector2(10.0f, 5.0f), c.mMotion, c.mScale, c.mFactor, c.mMirrored);
        EXPECT_FLOAT_EQ(p.x, c.mExpected.x);
        EXPECT_FLOAT_EQ(p.y, c.mExpected.y);
    }
    EXPECT_NEAR(OZBossScheme::AimAngle(OZVector2(1.0f, 1.0f), OZVector2(2.0f, 2.0f)), 45.0f, 1e-4f);
    // Straight to the left may come out as 180 or -180 degrees, which are the same direction, so
    // the sign is ignored.
    EXPECT_NEAR(std::fabs(OZBossScheme::AimAngle(OZVector2(1.0f, 1.0f), OZVector2(-3.0f, 1.0f))), 180.0f, 1e-4f);
}

TEST(OZBossSchemeEyes, TheLookTurnsOnceRoundAgainstTheBodysAngle)
{
    // The time is 1 - angle / 360, where the angle is the look's minus the body's, brought into
    // one turn from 0 up to 360. The body's angle is in radians. Looking along +x with the body
    // turned by 90 degrees gives -90, then 270, then 0.25.
    struct Case {
        OZVector2 mEye;
        float mBodyAngle;
        float mExpected;
    } cases[] = {
        {OZVector2(1.0f, 0.0f), 0.0f, 1.0f},               // looking along +x: angle 0
        {OZVector2(0.0f, 1.0f), 0.0f, 0.75f},              // 90 degrees
        {OZVector2(-1.0f, 0.0f), 0.0f, 0.5f},              // 180 degrees
        {OZVector2(0.0f, -1.0f), 0.0f, 0.25f},             // 270 degrees
        {OZVector2(0.0f, 1.0f), 1.5707964f, 1.0f},         // the body turned with the look
        {OZVector2(1.0f, 0.0f), 1.5707964f, 0.25f},        // -90 degrees brought to 270
        {OZVector2(-1.0f, 0.0f), 4.0f * 3.1415927f, 0.5f}, // two whole turns
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(OZBossScheme::EyeLookTime(c.mEye, OZVector2(), c.mBodyAngle), c.mExpected, 1e-4f)
            << c.mEye.x << ", " << c.mEye.y << " at " << c.mBodyAngle;
    }
    // NaN cannot be brought into range by adding or taking away turns, so it needs a fixed answer
    // of its own.
    EXPECT_FLOAT_EQ(OZBossScheme::EyeLookTime(OZVector2(), OZVector2(), NAN), 0.7f) << "a broken angle rests";
}

// The fixture is its own message listener, so the handler is public for the tests to take its
// address.
class OZBossSchemeTest : public oztest::BossTestEnv {
public:
    // Records whether the node held a zubble at the moment of the message, which a check made
    // after the call could not show. The cast relies on this being registered just for the two
    // head node messages, whose sender is the node.
    void OnMessage(const OZCallbackData* data)
    {
        OZHeadNode* node = data != nullptr ? static_cast<OZHeadNode*>(data->mpSender) : nullptr;
        mSeated.push_back(node != nullptr && node->GetZubble() != nullptr);
    }

protected:
    std::vector<bool> mSeated;
};

TEST_F(OZBossSchemeTest, ABossNodeLeadsTowardItsFirstChildAtItsSpeed)
{
    ASSERT_NE(Play("{ \"Key\": \"Node\", \"Class\": \"OZBossNode\", \"Position\": [2, 3], \"Velocity\": 13,"
                   "  \"Children\": [ { \"Key\": \"To\", \"Class\": \"OZActor\", \"Position\": [3, 4] } ] },"
                   "{ \"Key\": \"Plain\", \"Class\": \"OZBossNode\", \"Position\": [5, 3] },"
                   "{ \"Key\": \"Still\", \"Class\": \"OZBossNode\", \"Position\": [8, 3],"
                   "  \"Children\": [ { \"Key\": \"To\", \"Class\": \"OZActor\", \"Position\": [0, 0] } ] }"),
              nullptr);
    OZBossNode* node = Find<OZBossNode>("Node");
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->GetSpeed(), 13.0f);
    // The child 12 units deep: the direction's length counts the depth.
    node->GetChildren()[0]->SetPosition3D(OZVector3(3.0f, 4.0f, 12.0f));
    // The offset (3, 4, 12) has length 13, so at speed 13 the velocity across the level is exactly
    // (3, 4). Measured without the depth it would be (7.8, 10.4).
    const OZVector2 velocity = node->GetVelocity();
    EXPECT_NEAR(velocity.x, 3.0f, 1e-5f);
    EXPECT_NEAR(velocity.y, 4.0f, 1e-5f);

    OZBossNode* plain = Find<OZBossNode>("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->GetSpeed(), 4.0f) << "the schema's default";
    EXPECT_EQ(plain->GetVelocity(), OZVector2()) << "no child, no direction";
    OZBossNode* still = Find<OZBossNode>("Still");
    ASSERT_NE(still, nullptr);
    // A zero offset has no length to divide by; the result must be a plain zero, not NaN.
    EXPECT_EQ(still->GetVelocity(), OZVector2()) << "a child on the node gives no direction";

    // Move codes find nodes by piece 1 and refuse everything else.
    EXPECT_EQ(OZBossScheme::FindNode(Scene(), "MoveBoss_Node"), node);
    EXPECT_EQ(OZBossScheme::FindNode(Scene(), "MoveBossNow_Node_Left"), node);
    // The path does lead to an actor, but one of another class, so the lookup has to check the
    // type as well as the name.
    EXPECT_EQ(OZBossScheme::FindNode(Scene(), "MoveBoss_Node/To"), nullptr) << "not a boss node";
    EXPECT_EQ(OZBossScheme::FindNode(Scene(), "MoveBoss_Missing"), nullptr);
    EXPECT_EQ(OZBossScheme::FindNode(Scene(), "MoveBoss"), nullptr);
}

TEST_F(OZBossSchemeTest, TheZubbleSitsOnAHeadNodeAndMayNotSitAgainForAWhile)
{
    ASSERT_NE(Play(""), nullptr);
    // Registered before the node exists, so that the message sent while the zubble attaches is not
    // missed.
    gpMessageMgr->AddListener(OZGameMsg::HeadNodeActive(), OZMakeCallback(this, &OZBossSchemeTest::OnMessage));
    gpMessageMgr->AddListener(OZGameMsg::HeadNodeDeactivated(), OZMakeCallback(this, &OZBossSchemeTest::OnMessage));
    OZHeadNode* node = new OZHeadNode();
    EXPECT_TRUE(node->IsKindOf(OZHashKey("OZHeadNode")));
    node->SetWorldPosition(OZVector2(12.0f, 6.0f));
    Scene()->GetLevelRoot()->AddChild(node);
    oztest::TestZubble* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    // About 0.36 units off the node: close enough to touch, yet far enough to show below that the
    // zubble is moved onto the node's own position.
    PlaceZubble(OZVector2(12.3f, 6.2f));
    Frames(2);
    ASSERT_TRUE(zubble->IsInBehavior(OZZubbleBhvName::Use())) << "touching the node seats the zubble";
    EXPECT_EQ(node->GetZubble(), zubble);
    ASSERT_EQ(mSeated, std::vector<bool>{true}) << "\"HeadNodeActive\" arrives during the attach";
    // The lock starts at 0.5 s and may already have run down for part of the two frames, so a
    // range is checked.
    EXPECT_GT(zubble->GetRetouchLock(), 0.4f);
    EXPECT_LE(zubble->GetRetouchLock(), 0.5f);
    EXPECT_FLOAT_EQ(zubble->GetWorldPosition().x, 12.0f);

    // The node moves with its boss; the zubble rides along.
    node->SetWorldPosition(OZVector2(14.0f, 7.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(zubble->GetWorldPosition().x, 14.0f);
    EXPECT_FLOAT_EQ(zubble->GetWorldPosition().y, 7.0f);

    // Leaving: told at once, and the node refuses the zubble for 0.3 s.
    zubble->SetBehaviorByKey(OZZubbleBhvName::Fly());
    // No frame has been stepped since the behavior changed, so the message must have been sent
    // within that call.
    ASSERT_EQ(mSeated.size(), 2u);
    EXPECT_FALSE(mSeated[1]) << "\"HeadNodeDeactivated\" after the zubble was let go";
    EXPECT_EQ(node->GetZubble(), nullptr);
    EXPECT_FALSE(node->CanAttach(zubble));
    Seconds(0.25f);
    EXPECT_FALSE(node->CanAttach(zubble));
    // Brings the wait to 0.375 s, past the 0.3 s refusal; the check at 0.25 s was still inside it.
    Seconds(0.125f);
    EXPECT_TRUE(node->CanAttach(zubble));
    // The message manager holds a pointer to this fixture, which is destroyed after the test.
    gpMessageMgr->RemoveListener(OZGameMsg::HeadNodeActive(), this);
    gpMessageMgr->RemoveListener(OZGameMsg::HeadNodeDeactivated(), this);
}

TEST_F(OZBossSchemeTest, AWalkingBossBreaksWhatItOverlapsButNotTheBossesOwnPieces)
{
    ASSERT_NE(Play("{ \"Key\": \"Near\", \"Class\": \"OZBreakableActor\", \"Position\": [10, 3], \"Size\": [1, 1],"
                   "  \"Hitpoints\": 5, \"Chainable\": true },"
                   "{ \"Key\": \"Own\", \"Class\": \"OZBreakableActor\", \"Position\": [11, 3], \"Size\": [1, 1],"
                   "  \"Hitpoints\": 5, \"PhysicsGroup\": \"Boss\" },"
                   "{ \"Key\": \"Far\", \"Class\": \"OZBreakableActor\", \"Position\": [20, 3], \"Size\": [1, 1],"
                   "  \"Hitpoints\": 5 },"
                   "{ \"Key\": \"Boss\", \"Class\": \"OZLevelActor\", \"Position\": [10.5, 1] }"),
              nullptr);
    OZLevelActor* boss = Find<OZLevelActor>("Boss");
    ASSERT_NE(boss, nullptr);
    // Around the boss at x 10.5 the area reaches the blocks at 10 and 11 but not the one at 20, so
    // only the physics group can explain why one of the two near blocks survives.
    boss->SetArea(new OZRectArea(OZRect(-2.0f, 0.0f, 4.0f, 5.0f)), OZVector2(0.0f, 2.5f));
    boss->SetWorldPosition(OZVector2(10.5f, 0.5f));
    Frames(1);
    OZBreakableActor* near = Find<OZBreakableActor>("Near");
    OZBreakableActor* own = Find<OZBreakableActor>("Own");
    OZBreakableActor* far = Find<OZBreakableActor>("Far");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(own->GetPhysicsObject(), nullptr);
    // Makes sure that the group named in the scene data reached the fixture; otherwise the check
    // that this block stays would not be testing the group.
    ASSERT_EQ(own->GetPhysicsObject()->GetFixtureDefs()[0].mGroup, OZBossScheme::kPhysicsGroup);
    // The result is the number of blocks newly broken. Two blocks overlap the boss, and the one in
    // the bosses' group is left out of the count.
    EXPECT_EQ(OZBossScheme::BreakThroughLevel(boss, OZBossScheme::OwnChainable), 1);
    EXPECT_TRUE(near->IsBreaking()) << "forced: all five hit points at once";
    EXPECT_FALSE(own->IsBreaking()) << "a piece in the bosses' group stays";
    EXPECT_FALSE(far->IsBreaking()) << "out of reach";
    EXPECT_EQ(OZBossScheme::BreakThroughLevel(boss, OZBossScheme::NoChain), 0) << "a breaking block is not hit again";
    Frames(2);
    // Looked up by key again, because the pointer fetched earlier may be stale once the break has
    // run.
    EXPECT_EQ(Find<OZBreakableActor>("Near"), nullptr) << "the break runs from the scene timer";
}

} // namespace
