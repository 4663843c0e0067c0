/*
 * Plays one fixed circuit scene and checks how a thrown zubble switches nodes and drives charges
 * along the wire. The fixture loads the scene, gathers the nodes and the zubble, and empties the
 * recorded codes before a test body starts. The tests then steer everything through landing,
 * leaving and the electric power-up time, and count frames to know where a charge must be. The
 * wire covers 10 units in 0.5 s, so at 64 frames a second its head or tail moves 0.3125 a frame.
 */
#include "Code/Core/OZColor.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZCircuitActor.h"
#include "tests/Game/Actors/OZRailTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Circuits in a level scene on the real engine: the player's zubble lands on
// usable nodes, an electric one starts a charge that runs along the wire and
// switches the nodes it covers on, and the nodes post their codes.

namespace {

using oztest::ExpectNear;

// Builds the JSON of one node. The extra text is pasted straight after the position, so it must be
// empty or begin with a comma.
std::string Node(const char* key, float x, float y, const std::string& extra = "")
{
    return "{ \"Key\": \"" + std::string(key) + "\", \"Class\": \"OZCircuitNode\", \"Position\": [" +
           std::to_string(x) + ", " + std::to_string(y) + "]" + extra + " }";
}

// A wire 10 long: 3, 4, a 0.05 stub, 2.95.
const std::string kScene =
    "{ \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [1, 10] },"
    "{ \"Key\": \"Wire\", \"Class\": \"OZCircuitActor\", \"Position\": [4, 4], \"ChargeTime\": 0.5, \"Children\": [" +
    Node("N0", 0, 0, ", \"Usable\": true, \"CodeOn\": \"N0On\", \"CodeOff\": \"N0Off\"") + "," +
    Node("N1", 3, 0, ", \"CodeOn\": \"N1On\", \"CodeOff\": \"N1Off\"") + "," + Node("N2", 7, 0) + "," +
    Node("Stub", 7.05f, 0) + "," +
    Node("N3", 10, 0, ", \"Usable\": true, \"CodeOn\": \"N3On\", \"CodeOff\": \"N3Off\"") + "] }";

// Tests address nodes by their index in the scene's child list: 0 is N0, 1 is N1, 2 is N2, 3 is
// the stub and 4 is N3.
class OZCircuitActorTest : public oztest::RealZubbleLevelTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies use the wire,
        // nodes and zubble without checking them again.
        ASSERT_NE(Play(kScene), nullptr);
        mpWire = Find<OZCircuitActor>("Wire");
        ASSERT_NE(mpWire, nullptr);
        ASSERT_EQ(mpWire->GetNodes().Size(), 5u);
        for (size_t i = 0; i < mpWire->GetNodes().Size(); ++i) {
            // The cast is unchecked and holds because the scene gives the wire only OZCircuitNode
            // children.
            mNodes.push_back(static_cast<OZCircuitNode*>(mpWire->GetNodes()[i]));
        }
        mpZubble = Zubble();
        ASSERT_NE(mpZubble, nullptr);
        // Drops whatever was posted while the level started, so the tests can compare the whole
        // list exactly.
        mCodes.mCodes.clear();
    }
    /// The zubble lands on the node (flying slowly into it).
    void Land(size_t node, float electric)
    {
        // The power-up is set before the throw, because the landing itself decides whether a
        // charge starts. A time of 0 means no electricity.
        mpZubble->SetPowerUpTime(OZZubbleActor::Electric, electric);
        Throw(mpZubble, mNodes[node]->GetWorldPosition(), OZVector2(0.0f, -0.5f));
        Frames(1);
    }
    void LeaveNode()
    {
        mpZubble->Launch(OZVector2(), OZVector2(0.0f, 6.0f));
        Frames(1);
    }
    bool Posted(const char* code) const
    {
        return std::find(mCodes.mCodes.begin(), mCodes.mCodes.end(), code) != mCodes.mCodes.end();
    }

    OZCircuitActor* mpWire = nullptr;
    std::vector<OZCircuitNode*> mNodes;
    oztest::PlayerZubble* mpZubble = nullptr;
};

TEST_F(OZCircuitActorTest, TheWireIsMeasuredAndDrawnWithoutItsStub)
{
    EXPECT_FLOAT_EQ(mpWire->GetLength(), 10.0f);
    // Five nodes make four segments, and the stub's gets no sprite. Its 0.05 still counts in the
    // length: 3 + 4 + 0.05 + 2.95 = 10.
    EXPECT_EQ(mpWire->GetInactiveSpriteCount(), 3u) << "no sprite for the 0.05 stub";
    EXPECT_TRUE(mNodes[0]->IsUsable());
    EXPECT_FALSE(mNodes[1]->IsUsable());
    EXPECT_FALSE(mNodes[1]->CanAttach(mpZubble)) << "only usable nodes hold the zubble";
    for (OZCircuitNode* node : mNodes) {
        EXPECT_EQ(node->GetCircuit(), mpWire);
        ASSERT_NE(node->GetJunction(), nullptr);
        EXPECT_EQ(node->GetJunction()->GetColor(), OZColor(255, 255, 255, 255)) << "never on: its own colour";
    }
}

TEST_F(OZCircuitActorTest, AZubbleWithoutElectricitySwitchesItsNodeOnAndOffButStartsNoCharge)
{
    Land(0, 0.0f);
    ASSERT_TRUE(IsUsing(mpZubble, mNodes[0]));
    EXPECT_TRUE(mpZubble->IsOnCircuitNode());
    ExpectNear(mpZubble->GetWorldPosition(), mNodes[0]->GetWorldPosition(), 1e-4f, "held at the node");
    EXPECT_FALSE(mNodes[0]->CanAttach(mpZubble)) << "one zubble at a time";
    Frames(2);
    EXPECT_TRUE(mNodes[0]->IsOn());
    EXPECT_TRUE(mpWire->GetCharges().IsEmpty());
    // Comparing the full list also proves that no other node posted anything.
    EXPECT_EQ(mCodes.mCodes, std::vector<std::string>{"N0On"});

    LeaveNode();
    Frames(2);
    EXPECT_FALSE(mNodes[0]->IsOn());
    EXPECT_EQ(mCodes.mCodes, (std::vector<std::string>{"N0On", "N0Off"}));
    EXPECT_EQ(mNodes[0]->GetJunction()->GetColor(), OZColor(100, 100, 100, 255)) << "grey once off";
}

TEST_F(OZCircuitActorTest, AnElectricZubbleSendsAChargeThatSwitchesTheNodesItCovers)
{
    Land(0, 1.0f);
    ASSERT_TRUE(IsUsing(mpZubble, mNodes[0]));
    ASSERT_EQ(mpWire->GetCharges().Size(), 1u);
    // The pointer is read across many frames, but only while the charge is still in the wire's
    // list. Nothing below uses it once that list is empty.
    const OZCircuitActor::Charge* charge = mpWire->GetCharges()[0];
    EXPECT_TRUE(charge->mCharging);
    EXPECT_FLOAT_EQ(charge->mStart, 0.01f);
    // 10 units in 0.5 s: 0.3125 a frame; node 1 at 3 is reached in the tenth frame.
    Frames(9);
    // The landing frame adds no length, so nine frames give 2.8125. With the start at 0.01 the
    // head is at 2.8225, just short of node 1; the next frame takes it to 3.135.
    EXPECT_FLOAT_EQ(charge->mLength, 9.0f * 0.3125f);
    EXPECT_FALSE(mNodes[1]->IsOn());
    Frames(1);
    EXPECT_TRUE(mNodes[1]->IsOn()) << "about 0.15 s after landing";
    // The code is looked for one frame after the node turned on, as with N1Off below.
    Frames(1);
    EXPECT_TRUE(Posted("N1On"));
    // Sprites are keyed by the node at the far end of their segment: node 1 stands for 0 to 3,
    // node 2 for 3 to 7.
    const OZActorRef<OZSpriteActor>* first = charge->mSprites.FindValue(mNodes[1]);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->Get()->GetScale().x, 1.0f) << "a passed segment is fully lit";
    const OZActorRef<OZSpriteActor>* head = charge->mSprites.FindValue(mNodes[2]);
    ASSERT_NE(head, nullptr);
    // After eleven frames the head is at 3.4475, which is 0.4475 into a segment 4 long, so the
    // scale is about 0.112.
    EXPECT_NEAR(head->Get()->GetScale().x, (0.01f + 11.0f * 0.3125f - 3.0f) / 4.0f, 1e-4f) << "the head segment";

    // The power-up runs out on the node: the stretch drains from its tail.
    mpZubble->SetPowerUpTime(OZZubbleActor::Electric, 0.0f);
    Frames(1);
    EXPECT_FALSE(charge->mCharging);
    EXPECT_TRUE(mNodes[0]->IsOn()) << "the node still holds the zubble";
    const float lit = charge->mLength;
    // The tail needs ten frames to get from 0.01 past 3, so 20 is ample. The 60 below likewise
    // covers the 32 or so frames that the tail takes for the whole wire.
    ASSERT_TRUE(FramesUntil([&] { return !mNodes[1]->IsOn(); }, 20));
    EXPECT_GT(charge->mStart, 3.0f);
    EXPECT_FLOAT_EQ(charge->mLength, lit) << "draining keeps the stretch's length";
    Frames(1);
    EXPECT_TRUE(Posted("N1Off"));
    ASSERT_TRUE(FramesUntil([&] { return mpWire->GetCharges().IsEmpty(); }, 60)) << "gone once its tail left";
    EXPECT_TRUE(mNodes[0]->IsOn());
    EXPECT_FALSE(mNodes[2]->IsOn());
    EXPECT_EQ(mNodes[2]->GetJunction()->GetColor(), OZColor(100, 100, 100, 255)) << "recoloured without codes";
    // Node 2 was switched on and off without having any codes, so an empty string would show up
    // here if one were posted.
    for (const std::string& code : mCodes.mCodes) {
        EXPECT_FALSE(code.empty()) << "an empty code posts nothing";
    }
}

TEST_F(OZCircuitActorTest, TheLastNodeStartsNoChargeAndTwoLandingsGiveTwoCharges)
{
    Land(4, 1.0f);
    ASSERT_TRUE(IsUsing(mpZubble, mNodes[4]));
    EXPECT_TRUE(mpWire->GetCharges().IsEmpty()) << "nothing beyond the last node";
    LeaveNode();
    Frames(24);

    Land(0, 1.0f);
    ASSERT_EQ(mpWire->GetCharges().Size(), 1u);
    // May be 0 when no loop sound was started, in which case the last check of this test is
    // skipped.
    const uint32_t firstLoop = mpWire->GetChargeLoopId();
    LeaveNode();
    EXPECT_FALSE(mpWire->GetCharges()[0]->mCharging) << "leaving the node stops the charge";
    EXPECT_EQ(mpWire->GetChargeLoopId(), 0u);
    // Short enough that the first charge is still there: by the end of the next landing its tail
    // has covered less than 7 of the 10 units.
    Frames(20);
    Land(0, 1.0f);
    ASSERT_TRUE(IsUsing(mpZubble, mNodes[0]));
    EXPECT_EQ(mpWire->GetCharges().Size(), 2u) << "the first still drains";
    EXPECT_TRUE(mpWire->GetCharges()[1]->mCharging);
    if (firstLoop != 0) {
        EXPECT_NE(mpWire->GetChargeLoopId(), 0u) << "the new charge has its own loop";
    }
}

} // namespace
