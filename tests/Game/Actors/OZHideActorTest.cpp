/*
 * Checks trunks that catch a zubble, throw it out again and give up loot when their lock breaks.
 * Play() builds two of them, Trunk and Blocked, from the same set of walls, looks, lock and zone,
 * and the tests find the parts through the trunk's getters. Some tests move the zubble and let the
 * zone notice it over frames of 1/64 s; others call ThrowOut(), OnPreSolve() or the zone callbacks
 * directly, so that one rule can be tried without the physics leading up to it. What is observed
 * is which walls collide, which look is opaque, and the tip and shake animations.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZHideActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/Actors/OZGadgetTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>

// Hiding places in a level scene played on the real engine with a real Box2D
// world and the test zubble, which hangs where it is placed.

namespace {

// The text ends in a comma, so a wall can never be the last entry of a Children list.
std::string Wall(const char* key, float x, float y, float w, float h)
{
    return std::string("{ \"Key\": \"") + key + "\", \"Class\": \"OZObstacleActor\", \"Position\": [" +
           std::to_string(x) + ", " + std::to_string(y) + "], \"Size\": [" + std::to_string(w) + ", " +
           std::to_string(h) + "], \"PhysicsMask\": 0 },";
}

// Builds a trunk at height 4 whose children are placed relative to it. The text in more must be
// empty or begin with a comma. The lock's BreakCode is the key followed by "Open", so each trunk
// has a code of its own and breaking one lock leaves the other alone.
std::string Trunk(const char* key, float x, const std::string& more)
{
    return std::string("{ \"Key\": \"") + key + "\", \"Class\": \"OZHideActor\", \"Position\": [" + std::to_string(x) +
           ", 4], \"Size\": [2, 1.5]" + more + ", \"Children\": [" + Wall("Left", -1, 0, 0.2f, 1.5f) +
           Wall("Right", 1, 0, 0.2f, 1.5f) + Wall("Cover", 0, 0.75f, 2, 0.2f) + Wall("Left2", -0.9f, 0, 0.2f, 1.5f) +
           Wall("Right2", 0.9f, 0, 0.2f, 1.5f) +
           "{ \"Key\": \"Lock\", \"InstanceOf\": \"WoodBlock\", \"Position\": [0, 0.9], \"BreakCode\": \"" + key +
           "Open\" },"
           "{ \"Key\": \"Loot\", \"Class\": \"OZSpawnerActor\", \"SpawnKeys\": [\"Rubble\"], \"SpawnCounts\": [2] },"
           "{ \"Key\": \"Closed\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\", \"Size\": [2, 1.5] },"
           "{ \"Key\": \"Open\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\", \"Size\": [2, 1.5] },"
           "{ \"Key\": \"Inside\", \"Class\": \"OZZoneActor\", \"Size\": [1.5, 1], \"Children\": ["
           "  { \"Key\": \"Hint\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\" } ] } ] }";
}

class OZHideActorTest : public oztest::GadgetTestEnv {
protected:
    OZLevelScene* Play()
    {
        Start();
        WriteScene("Trunks", "\"Children\": [" + Trunk("Trunk", 6, ", \"ResetOnRespawn\": true") + "," +
                                 Trunk("Blocked", 14, ", \"BlockedRight\": true") + "]");
        OZLevelScene* scene = PlayScene("Trunks");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZHideActor* Hide(const char* path) const { return Find<OZHideActor>(path); }
    // Gives -1 when the display is not a sprite. No real alpha has that value, so the comparisons
    // with 0 and 1 then fail instead of passing by chance.
    static float Alpha(OZLevelActor* look)
    {
        OZSpriteActor* sprite = dynamic_cast<OZSpriteActor*>(look->GetDisplay());
        return sprite != nullptr ? sprite->GetAlpha() : -1.0f;
    }
    /// Whether the wall's fixture still has a collision category.
    static bool Collides(OZObstacleActor* wall)
    {
        // Box2D pairs two fixtures when each one's category is in the other's mask, so a category
        // of 0 matches nothing. Only the first fixture of the body is looked at.
        const b2Fixture* fixture = wall->GetPhysicsObject()->GetBody()->GetFixtureList();
        return fixture != nullptr && fixture->GetFilterData().categoryBits != 0;
    }
};

TEST_F(OZHideActorTest, TheChildrenTakeTheirPartsAndTheOpenLookStartsHidden)
{
    ASSERT_NE(Play(), nullptr);
    OZHideActor* trunk = Hide("Trunk");
    ASSERT_NE(trunk, nullptr);
    // The order is that of GetWall(): 0 left, 1 right, 2 cover, 3 and 4 the second left and right
    // walls. The tables in the later tests use these numbers.
    const char* walls[] = {"Trunk/Left", "Trunk/Right", "Trunk/Cover", "Trunk/Left2", "Trunk/Right2"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(trunk->GetWall(i), Find<OZObstacleActor>(walls[i])) << walls[i];
        // The trunk has several base classes, so its delegate part may lie at another address than
        // the trunk itself; the cast gives the pointer that was registered.
        EXPECT_EQ(trunk->GetWall(i)->GetPhysicsObject()->GetDelegate(), static_cast<OZPhysicsObject::Delegate*>(trunk))
            << walls[i];
    }
    ASSERT_NE(trunk->GetLock(), nullptr);
    ASSERT_NE(trunk->GetClosedLook(), nullptr);
    ASSERT_NE(trunk->GetOpenLook(), nullptr);
    EXPECT_EQ(trunk->GetClosedLook()->GetInfoKey(), "Closed");
    EXPECT_EQ(trunk->GetOpenLook()->GetInfoKey(), "Open");
    EXPECT_EQ(Alpha(trunk->GetOpenLook()), 0.0f);
    EXPECT_EQ(Alpha(trunk->GetClosedLook()), 1.0f);
    ASSERT_NE(trunk->GetZone(), nullptr);
    EXPECT_EQ(trunk->GetZone()->GetZoneDelegate(), trunk);
    EXPECT_EQ(trunk->GetZoneChild(), Find<OZLevelActor>("Trunk/Inside/Hint"));
}

TEST_F(OZHideActorTest, AZubbleFlyingInIsCaughtAndLeavingOpensTheTrunk)
{
    ASSERT_NE(Play(), nullptr);
    OZHideActor* trunk = Hide("Trunk");
    ASSERT_NE(trunk, nullptr);
    // Immediate delivery lets the next line check the effect without a frame in between.
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleLaunched(), new OZMessageData(Zubble()), OZMessageMgr::Immediate);
    EXPECT_EQ(trunk->FindAnimation("ThrowZubbleOut"), nullptr) << "an empty trunk ignores launches";
    // Starts in the middle of the trunk but moving, so that a velocity of zero later on can only
    // come from the catch.
    PlaceZubble(OZVector2(6.0f, 4.0f), OZVector2(3.0f, 1.0f));
    // 12 frames are 0.19 s, so the wobble of 0.3 s is still under way when its values are read;
    // the 32 after that bring it to 0.69 s.
    Frames(12);
    ASSERT_EQ(trunk->GetZubbleInside(), Zubble()) << "the zone saw it";
    EXPECT_EQ(Zubble()->GetPhysicsObject()->GetLinearVelocity(), OZVector2()) << "caught";
    EXPECT_EQ(Alpha(trunk->GetClosedLook()), 1.0f);
    EXPECT_EQ(Alpha(trunk->GetOpenLook()), 0.0f);
    EXPECT_FLOAT_EQ(trunk->GetShake().mStart, 20.0f);
    EXPECT_LE(trunk->GetShake().mElapsed, 0.3f);
    Frames(32);
    EXPECT_TRUE(trunk->GetShake().IsFinished()) << "a 0.3 s wobble";

    // The message names the trunk in place of the zubble, so it must not set off a throw although
    // a zubble is inside.
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleLaunched(), new OZMessageData(trunk), OZMessageMgr::Immediate);
    EXPECT_EQ(trunk->FindAnimation("ThrowZubbleOut"), nullptr) << "only the zubble inside counts";
    trunk->ThrowOut(OZVector2(-1.0f, 0.0f));
    EXPECT_FALSE(Collides(trunk->GetWall(0))) << "the left wall opens for the throw";
    // Takes the zubble out of the zone. Its leaving is what swaps the looks, empties the trunk and
    // shows the zone's child, and both side walls must be solid again by then.
    PlaceZubble(OZVector2(1.0f, 10.0f));
    Frames(12);
    EXPECT_EQ(trunk->GetZubbleInside(), nullptr);
    EXPECT_TRUE(Collides(trunk->GetWall(0)));
    EXPECT_TRUE(Collides(trunk->GetWall(1)));
    EXPECT_EQ(Alpha(trunk->GetOpenLook()), 1.0f);
    EXPECT_EQ(Alpha(trunk->GetClosedLook()), 0.0f);
    EXPECT_EQ(Alpha(trunk->GetZoneChild()), 1.0f);
}

TEST_F(OZHideActorTest, ALaunchTipsTheTrunkTowardItsSideUnlessThatSideIsBlocked)
{
    ASSERT_NE(Play(), nullptr);
    // Columns: trunk, drag, whether the throw plays, tip pivot, peak angle in degrees and the wall
    // that opens, -1 for none. A sideways drag opens the wall on its side; the blocked trunk still
    // opens it and moves its pivot but does not tip. Straight up plays without tipping, while a
    // downward or zero drag does nothing.
    const struct {
        const char* mTrunk;
        OZVector2 mDrag;
        bool mPlays;
        OZVector2 mPivot;
        float mPeak;
        int mOpenWall;
    } cases[] = {
        {"Trunk", OZVector2(3.0f, 0.0f), true, OZVector2(0.5f, -0.25f), 88.2f, 1},
        {"Trunk", OZVector2(-3.0f, 0.0f), true, OZVector2(-0.5f, -0.25f), -88.2f, 0},
        {"Blocked", OZVector2(3.0f, 0.0f), true, OZVector2(0.5f, -0.25f), 0.0f, 1},
        {"Trunk", OZVector2(0.0f, 2.0f), true, OZVector2(), 0.0f, -1},
        {"Trunk", OZVector2(0.1f, -1.0f), false, OZVector2(), 0.0f, -1},
        {"Trunk", OZVector2(), false, OZVector2(), 0.0f, -1},
    };
    for (const auto& c : cases) {
        OZHideActor* trunk = Hide(c.mTrunk);
        ASSERT_NE(trunk, nullptr);
        trunk->ThrowOut(c.mDrag);
        OZActorAnimation* tip = trunk->FindAnimation("ThrowZubbleOut");
        EXPECT_EQ(tip != nullptr, c.mPlays) << c.mTrunk << " " << c.mDrag.x << "," << c.mDrag.y;
        EXPECT_EQ(trunk->GetTipPivot(), c.mPivot) << c.mDrag.x;
        // With mOpenWall at -1 the comparison holds for both walls, so both must still collide.
        for (int wall : {0, 1}) {
            EXPECT_EQ(Collides(trunk->GetWall(wall)), wall != c.mOpenWall) << c.mDrag.x << " wall " << wall;
        }
        if (c.mPlays && c.mOpenWall >= 0) {
            // The peak at 0.147 s: nine frames of 1/64 s reach 0.1406 s of it.
            Frames(9);
            // The tip is taken as growing evenly to its peak: 88.2 x 0.1406 / 0.147 is about 84.4
            // degrees. The blocked trunk's peak of 0 makes this a check that it stays upright.
            EXPECT_NEAR(trunk->GetRotation().GetDegrees(), c.mPeak * 0.1406f / 0.147f, 2.0f) << c.mDrag.x;
        }
        // 40 frames alone are 0.63 s, so the throw is over even in the rows that skipped the 9
        // frames above.
        Frames(40);
        EXPECT_EQ(trunk->FindAnimation("ThrowZubbleOut"), nullptr) << "over by 0.49 s";
        EXPECT_EQ(trunk->GetTipPivot(), OZVector2()) << "the pivot goes back";
        Frames(24);
        // Makes both side walls solid by hand, so the next row starts from the same state whatever
        // this throw opened.
        for (int wall : {0, 1}) {
            trunk->GetWall(wall)->GetPhysicsObject()->SetCollisionsDisabled(false);
        }
    }
}

TEST_F(OZHideActorTest, TheWallsLetFastBodiesInWhileEmptyAndShieldTheZubbleInside)
{
    ASSERT_NE(Play(), nullptr);
    OZHideActor* trunk = Hide("Trunk");
    // The other trunk's cover merely stands for a body that is not the zubble. The two never
    // touch; the contacts below are filled in by hand.
    OZPhysicsObject* other = Find<OZObstacleActor>("Blocked/Cover")->GetPhysicsObject();
    OZPhysicsObject* zubbleBody = Zubble()->GetPhysicsObject();
    // Columns: wall, normal x, speed of the other body, zubble inside, contact made by the zubble,
    // contact dropped. While the trunk is empty, left walls let a body through on a normal of -1
    // and the right wall on +1, at a speed of 3 but not of 2; the cover lets it through even at
    // rest. With a zubble inside, other bodies are stopped by the walls, while the zubble itself
    // still passes the cover.
    const struct {
        int mWall;
        float mNormalX;
        float mSpeed;
        bool mInside;
        bool mZubble;
        bool mDisabled;
    } cases[] = {
        {0, -1.0f, 3.0f, false, false, true},  {0, 1.0f, 3.0f, false, false, false},
        {3, -1.0f, 3.0f, false, false, true},  {1, 1.0f, 3.0f, false, false, true},
        {4, -1.0f, 3.0f, false, false, false}, {0, -1.0f, 2.0f, false, false, false},
        {2, 1.0f, 0.0f, false, false, true},   {2, 1.0f, 0.0f, true, true, true},
        {2, 1.0f, 0.0f, true, false, false},   {0, -1.0f, 3.0f, true, false, false},
    };
    for (const auto& c : cases) {
        // The zone callbacks set the state directly, with no frames run. Rows may repeat a state,
        // so an exit can reach a trunk that is already empty and an entry one that already holds
        // this zubble.
        if (c.mInside) {
            trunk->OnZoneEntered(Zubble());
        } else {
            trunk->OnZoneExited(Zubble());
        }
        OZPhysicsObject* body = c.mZubble ? zubbleBody : other;
        other->SetBodyType(0);
        other->SetLinearVelocity(OZVector2(c.mSpeed, 0.0f));
        OZPreSolveInfo info;
        info.mpSelf = trunk->GetWall(c.mWall)->GetPhysicsObject();
        info.mpOther = body;
        info.mNormal = OZVector2(c.mNormalX, 0.0f);
        EXPECT_EQ(trunk->OnPreSolve(info), c.mDisabled)
            << "wall " << c.mWall << " normal " << c.mNormalX << " speed " << c.mSpeed << " inside " << c.mInside;
    }
}

TEST_F(OZHideActorTest, BreakingTheLockReleasesTheLootAndKeepsTheTrunkAtLaterRespawns)
{
    ASSERT_NE(Play(), nullptr);
    OZHideActor* trunk = Hide("Trunk");
    OZSpawnerActor* loot = Find<OZSpawnerActor>("Trunk/Loot");
    ASSERT_NE(loot, nullptr);
    // A checkpoint passed before the lock breaks must not keep the trunk, so the same message is
    // sent twice: here with the lock whole and again once it is broken.
    gpMessageMgr->PostMessage(OZGameMsg::CheckpointActivated(), nullptr, OZMessageMgr::Immediate);
    EXPECT_FALSE(trunk->IsExemptFromReset()) << "the lock still stands";
    // Matches the BreakCode that Trunk() built from the key "Trunk", so the lock breaks without
    // being hit.
    OZSwitchCode::Post("TrunkOpen", OZMessageMgr::Immediate);
    Frames(2);
    EXPECT_EQ(Find<OZBreakableActor>("Trunk/Lock"), nullptr);
    // Both pieces of the loot's SpawnCounts come out at once.
    EXPECT_EQ(loot->GetSpawnedActors().size(), 2u);
    EXPECT_EQ(Alpha(trunk->GetOpenLook()), 1.0f);
    EXPECT_EQ(Alpha(trunk->GetClosedLook()), 0.0f);
    // Half the start value of 20 that a caught zubble gives, so the two wobbles can be told apart.
    EXPECT_FLOAT_EQ(trunk->GetShake().mStart, 10.0f);
    gpMessageMgr->PostMessage(OZGameMsg::CheckpointActivated(), nullptr, OZMessageMgr::Immediate);
    EXPECT_TRUE(trunk->IsExemptFromReset());
    EXPECT_FALSE(Hide("Blocked")->IsExemptFromReset()) << "nothing to mark without a resetting ancestor";
}

} // namespace
