/*
 * Plays one boss head on a floor in a level scene and checks how it answers switch codes, messages
 * and zubble contacts. The tests start from PlayHead, which builds the scene and hangs the zubble
 * at a chosen point, then send codes, let simulated time pass and read the head's state, forces
 * and mesh layers. Contacts are made by calling OnZubbleContact directly, so no collision has to
 * happen. The zubble's hit list records the harm done, and it is cleared before a contact that
 * must add nothing.
 */
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZScene.h"
#include "Game/Characters/OZBossNode.h"
#include "Game/Characters/OZCleopatra.h"
#include "tests/Game/Characters/OZBossTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class OZCleopatraTest : public oztest::BossTestEnv {
protected:
    /// The head at (6, 2.25) resting on a floor, the zubble hanging at the point.
    OZCleopatra* PlayHead(const OZVector2& zubble, const std::string& more = std::string())
    {
        // The floor's top is at 0.5 (centre 0.25, height 0.5), and half of the head's size of 3.5
        // above that gives its y of 2.25, so it starts at rest and does not drop. The comma before
        // the extra actors is added only when there are some. A failed Play gives null, which the
        // tests' ASSERT_NE catches before the head is used.
        if (Play("{ \"Key\": \"Head\", \"Class\": \"OZCleopatra\", \"Position\": [6, 2.25] }," +
                     Wall("Floor", 30.0f, 0.25f, 80.0f, 0.5f) + (more.empty() ? "" : "," + more),
                 {"Floor"}) == nullptr) {
            return nullptr;
        }
        PlaceZubble(zubble);
        return Find<OZCleopatra>("Head");
    }
    static OZAnimation* Playing(OZCleopatra* head) { return head->GetMesh()->GetAnimMgr()->GetCurrentAnimation(); }
    // Delivery is immediate, so the listeners have run when this returns and a test can check the
    // state on its next line.
    static void Post(const OZHashKey& message) { gpMessageMgr->PostMessage(message, nullptr, OZMessageMgr::Immediate); }
    void MakeGiant(float seconds)
    {
        Zubble()->StartPowerUp(OZZubbleActor::Giant, Zubble()->GetWorldPosition(), seconds);
        Frames(1);
    }
};

TEST_F(OZCleopatraTest, TheHeadIsHeavierWithOneEyeAndNoMoods)
{
    OZCleopatra* head = PlayHead(OZVector2(10.0f, 2.25f));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetState(), OZCleopatra::Idle);
    EXPECT_FLOAT_EQ(head->GetMaxSpeed(), 1.4f);
    EXPECT_EQ(head->GetBreakCategory(), 4u);
    ASSERT_NE(head->GetPhysicsObject(), nullptr);
    EXPECT_FLOAT_EQ(head->GetPhysicsObject()->GetFixtureDefs()[0].mDensity, 6.0f);
    EXPECT_FLOAT_EQ(head->GetPhysicsObject()->GetFixtureDefs()[0].mSize.x, 3.5f);
    ASSERT_NE(head->GetMesh(), nullptr);
    ASSERT_NE(head->GetMesh()->GetMeshActor()->GetMesh(), nullptr) << "Meshes/Cleopatra.pod loads";
    EXPECT_FLOAT_EQ(head->GetMesh()->GetScale().x, 1.3f);
    ASSERT_NE(head->GetEyeLook(), nullptr);
    EXPECT_EQ(head->GetMesh()->GetLayers().Size(), 1u + 1u) << "the base layer and the eye";

    // The giant power-up is heard and changes nothing.
    Post(OZGameMsg::GiantZubbleStart());
    Post(OZGameMsg::GiantZubbleStopped());
    EXPECT_EQ(head->GetState(), OZCleopatra::Idle);

    // The animation is remembered by pointer, so the later comparison shows that turning angry
    // started no other one.
    OZAnimation* before = Playing(head);
    Code("BossDrop");
    // The two waits bracket the change of state: still angry after 1.25 s, chasing by 1.875 s.
    Seconds(1.25f);
    EXPECT_EQ(head->GetState(), OZCleopatra::Angry);
    EXPECT_EQ(Playing(head), before) << "no mood animation";
    Seconds(0.625f);
    EXPECT_EQ(head->GetState(), OZCleopatra::Chase);
    Frames(1);
    // The zubble at x 10 is to the right of the head at 6, so the push points along positive x.
    EXPECT_EQ(head->GetPhysicsObject()->GetConstantForce(), OZVector2(15.0f, 0.0f));
}

TEST_F(OZCleopatraTest, AGiantRamStunsItUntilACodeAndTheEyeStaysAway)
{
    OZCleopatra* head = PlayHead(
        OZVector2(14.0f, 2.25f),
        "{ \"Key\": \"Node\", \"Class\": \"OZBossNode\", \"Position\": [4, 2.25],"
        "  \"Velocity\": 2, \"Children\": [ { \"Key\": \"To\", \"Class\": \"OZActor\", \"Position\": [-1, 0] } ] }");
    ASSERT_NE(head, nullptr);
    MakeGiant(1.0f);
    EXPECT_EQ(head->GetState(), OZCleopatra::Idle) << "not frightened";
    head->OnZubbleContact(Zubble());
    EXPECT_EQ(head->GetState(), OZCleopatra::Stunned);
    EXPECT_FALSE(head->GetHitFlash().IsFinished());
    EXPECT_FALSE(head->IsEyeShown());
    EXPECT_EQ(head->GetMesh()->GetLayers().Size(), 1u) << "only the base layer";
    // Four seconds outlast the one-second power-up, so a stun tied to the giant's time would have
    // ended by now.
    Seconds(4.0f);
    EXPECT_EQ(head->GetState(), OZCleopatra::Stunned) << "no recovery, even once the power-up ended";
    EXPECT_FLOAT_EQ(head->GetCalmTimer(), 0.0f);
    Zubble()->mHits.clear();
    head->OnZubbleContact(Zubble());
    EXPECT_TRUE(Zubble()->mHits.empty()) << "a stunned head is harmless";

    // The move code ends the stun, and the node's "Velocity" of 2 replaces the starting top speed
    // of 1.4.
    Code("MoveBoss_Node");
    EXPECT_EQ(head->GetState(), OZCleopatra::Chase);
    EXPECT_FLOAT_EQ(head->GetMaxSpeed(), 2.0f);
    Frames(1);
    EXPECT_EQ(head->GetMesh()->GetLayers().Size(), 1u) << "the eye is not drawn again";
    head->OnZubbleContact(Zubble());
    ASSERT_EQ(Zubble()->mHits.size(), 1u);
    EXPECT_EQ(Zubble()->mHits[0].mDamage, 3);
}

TEST_F(OZCleopatraTest, AfterTheFinalFallTheHeadNeitherPushesNorHurts)
{
    OZCleopatra* head = PlayHead(OZVector2(12.0f, 2.25f));
    ASSERT_NE(head, nullptr);
    Code("BossChase");
    Frames(4);
    OZPhysicsObject* body = head->GetPhysicsObject();
    ASSERT_EQ(body->GetConstantForce(), OZVector2(15.0f, 0.0f));
    Code("BossFinalFall");
    EXPECT_EQ(head->GetState(), OZCleopatra::FinalFall);
    EXPECT_TRUE(head->IsFinalFall());
    Frames(1);
    EXPECT_EQ(body->GetConstantForce(), OZVector2()) << "the chase's push ends with the fall";

    // The rows run in order on one head that has already had its final fall, so each starts from
    // the state the row before it left. The state still follows the codes, while the lost push and
    // the harmless touch must outlast them all.
    struct Case {
        const char* mCode;
        int mState;
    } cases[] = {
        {"BossFinalFall", OZCleopatra::FinalFall},
        {"BossChase", OZCleopatra::Chase},
        {"MoveBoss_Nowhere", OZCleopatra::Chase},
        {"BossFall", OZCleopatra::Fall},
    };
    for (const Case& c : cases) {
        Code(c.mCode);
        Seconds(0.25f);
        EXPECT_EQ(head->GetState(), c.mState) << c.mCode;
        EXPECT_TRUE(head->IsFinalFall()) << c.mCode;
        EXPECT_EQ(body->GetConstantForce(), OZVector2()) << c.mCode << ": no force after the final fall";
        Zubble()->mHits.clear();
        head->OnZubbleContact(Zubble());
        EXPECT_TRUE(Zubble()->mHits.empty()) << c.mCode << ": the zubble is not hurt any more";
    }
}

TEST_F(OZCleopatraTest, TheEyeFollowsTheZubble)
{
    // At x 200 the zubble is about 194 away and only 0.25 higher, so its direction is level to
    // within a tenth of a degree and small movements of the head hardly change it.
    OZCleopatra* head = PlayHead(OZVector2(200.0f, 2.5f));
    ASSERT_NE(head, nullptr);
    Code("BossDrop");
    // This falls inside the angry spell, which the first test finds running at 1.25 s and over by
    // 1.875 s.
    Seconds(1.375f);
    ASSERT_EQ(head->GetState(), OZCleopatra::Angry);
    OZArray<OZAnimChannel*> channels;
    head->GetEyeLook()->GetChannels().GetValues(channels);
    ASSERT_FALSE(channels.IsEmpty());
    // Time over duration gives the eye's place in its animation whatever the length; a zubble
    // straight to the right belongs at the middle, 0.5.
    EXPECT_NEAR(channels[0]->GetTime() / channels[0]->GetDuration(), 0.5f, 0.01f);
}

} // namespace
