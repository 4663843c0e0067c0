/*
 * Checks that a weld holds its body up in a playing level and lets it fall once its switch code
 * arrives. Play writes a scene with one breakable weld and one without a code, loads it and begins
 * play; the tests then look the actors up by key. Codes are posted for immediate delivery, so the
 * pending flag can be read straight after a post, while the joint itself goes in the next frame's
 * update.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Actors/OZWeldActor.h"
#include "tests/Game/Actors/OZGadgetTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

// Welds in a level scene played on the real engine with a real Box2D world.

namespace {

class OZWeldActorTest : public oztest::GadgetTestEnv {
protected:
    OZLevelScene* Play()
    {
        Start();
        WriteScene("Welds", "\"Children\": ["
                            "{ \"Key\": \"Held\", \"Class\": \"OZWeldActor\", \"Position\": [4, 8], \"Size\": [1, 1],"
                            "  \"PhysicsMask\": 0, \"BreakCode\": \"Drop\" },"
                            "{ \"Key\": \"Fixed\", \"Class\": \"OZWeldActor\", \"Position\": [10, 8], \"Size\": [1, 1],"
                            "  \"PhysicsMask\": 0 } ]");
        OZLevelScene* scene = PlayScene("Welds");
        // A scene that fails to load is passed on as null, and the caller's ASSERT_NE ends the
        // test there.
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZWeldActor* Weld(const char* path) const { return Find<OZWeldActor>(path); }
};

TEST_F(OZWeldActorTest, TheBreakCodeArrivingTwiceBreaksTheWeldOnceAtTheNextUpdate)
{
    ASSERT_NE(Play(), nullptr);
    OZWeldActor* weld = Weld("Held");
    ASSERT_NE(weld, nullptr);
    ASSERT_NE(weld->GetJoint(), nullptr);
    EXPECT_EQ(weld->GetJoint()->GetType(), e_weldJoint);
    Frames(32);
    EXPECT_NEAR(weld->GetWorldPosition().y, 8.0f, 0.05f) << "held against gravity";

    OZSwitchCode::Post("Drop", OZMessageMgr::Immediate);
    EXPECT_TRUE(weld->IsBreakPending());
    EXPECT_NE(weld->GetJoint(), nullptr) << "never destroyed during the delivery";
    // Pending is a state and not a count, so the single update below settles both posts.
    OZSwitchCode::Post("Drop", OZMessageMgr::Immediate);
    EXPECT_TRUE(weld->IsBreakPending());
    Frames(1);
    EXPECT_EQ(weld->GetJoint(), nullptr);
    EXPECT_FALSE(weld->IsBreakPending());
    OZSwitchCode::Post("Drop", OZMessageMgr::Immediate);
    EXPECT_FALSE(weld->IsBreakPending()) << "nothing left to break";
    Frames(32);
    EXPECT_LT(weld->GetWorldPosition().y, 7.0f) << "falls free";
    EXPECT_NE(Weld("Fixed")->GetJoint(), nullptr) << "the other weld holds";
}

TEST_F(OZWeldActorTest, AWeldWithoutACodeNeverListensAndAGoneWeldHearsNothing)
{
    ASSERT_NE(Play(), nullptr);
    OZWeldActor* fixed = Weld("Fixed");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetBreakCode(), "None");
    EXPECT_FALSE(fixed->IsListening());
    // "None" stands for having no code, so even a real post of that text must not match.
    OZSwitchCode::Post("None", OZMessageMgr::Immediate);
    EXPECT_FALSE(fixed->IsBreakPending());

    OZWeldActor* held = Weld("Held");
    EXPECT_TRUE(held->IsListening());
    // The pointer is good only until the next frame, so the weld is looked up again by key.
    held->Destroy();
    Frames(1);
    EXPECT_EQ(Weld("Held"), nullptr);
    // The deleted weld's listener went with it.
    OZSwitchCode::Post("Drop", OZMessageMgr::Immediate);
    Frames(1);
}

} // namespace
