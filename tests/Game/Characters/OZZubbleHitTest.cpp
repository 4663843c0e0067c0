/*
 * Plays a level on the real engine and checks what hits do to its zubble: hit points, coins,
 * flash, hit lock, debris pieces, death and respawn. The fixture prepares the data and hooks,
 * enters a small test scene and hangs the zubbles so that they do not fall during a test. TakeHit
 * pushes at once but leaves the rest to the scene timer, so most tests call it, step a frame and
 * then read the zubble's state and the counted messages. Frames last 1/64 s, and further hits wait
 * until the 0.3 s lock has run out, usually by stepping 20 frames.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZMesh.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZSprite.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZActorRef.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Game/Actors/OZBombActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Characters/OZBoneActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Registration/OZGameHooks.h"
#include "tests/Game/Characters/OZPieceRig.h"
#include "tests/Game/Characters/OZZubbleLevelTestSupport.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <box2d/b2_world_callbacks.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The zubble's hits, damage, healing and death in a level played on the real
// engine: the deferred hit with its flash, coin loss and hit lock, the hit
// points of each difficulty, the damage and death pieces, the hand-over to
// the dead child mode and the respawn that clears the pieces.

namespace {

class OZZubbleHitTest : public oztest::RealZubbleLevelTest {
protected:
    OZZubbleHitTest()
    {
        // Fonts and rig are written into the test's own data directory here because Play starts
        // the game later, and both must be there by then.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
        // The first character's mesh becomes a skeleton of 18 parts.
        EXPECT_TRUE(oztest::WritePieceRig(mDir / "Data", "Tobb"));
        OZInstallGameHooks(OZGameHookSet::Actors);
    }

    /// A level of the bundle played from the scene "Test" (with a start node in
    /// its middle), in play; its zubble hangs still at the start node.
    OZZubbleActor* Play(const char* levelName = "W1Level2", int difficulty = OZDifficulty::Normal)
    {
        Start();
        // Only the inner members of a scene object. The middle node is at (12, 6), with one node 2
        // units to each side.
        const std::string scene =
            "\"AllowRespawn\": true, \"Children\": [ { \"Key\": \"StartNode\", \"Class\": "
            "\"OZActor\", \"Position\": [12, 6] }, { \"Key\": \"StartNode1\", \"Class\": \"OZActor\", "
            "\"Position\": [10, 6] }, { \"Key\": \"StartNode2\", \"Class\": \"OZActor\", "
            "\"Position\": [14, 6] } ]";
        // The five message types are those the tests later ask Count about. A failed entry gives
        // null, which each caller asserts against before going on.
        if (EnterTestLevel(scene, levelName, difficulty,
                           {OZGameMsg::ZubbleHit(), OZGameMsg::ZubbleDamaged(), OZGameMsg::ZubbleHealed(),
                            OZGameMsg::ZubbleDied(), OZGameMsg::ZubbleRespawn()}) == nullptr) {
            return nullptr;
        }
        // Each zubble is hung, not just the returned one, since a two-player level has a second.
        for (size_t i = 0; i < mpScene->GetZubbleCount(); ++i) {
            Hang(mpScene->GetZubble(i));
        }
        return mpScene->GetZubble(0);
    }
    /// Keeps the zubble from falling out of the level.
    static void Hang(OZZubbleActor* zubble) { oztest::HangZubble(zubble); }
    /// The live bone pieces in the scene.
    std::vector<OZBoneActor*> Pieces() const
    {
        std::vector<OZBoneActor*> pieces;
        for (OZActor* child : mpScene->GetRootActor()->GetChildren()) {
            // The cast gives null for children that are not bone pieces. A piece already destroyed
            // can still be listed under the root, so it is filtered out to keep the counts right.
            auto* bone = dynamic_cast<OZBoneActor*>(child);
            if (bone != nullptr && !bone->IsDestroyed()) {
                pieces.push_back(bone);
            }
        }
        return pieces;
    }
    static OZMesh* MeshOf(OZZubbleActor* zubble)
    {
        // Null if the zubble has no mesh or the mesh has no mesh actor, so a test can assert on
        // the result before using it.
        return zubble->GetMesh() != nullptr && zubble->GetMesh()->GetMeshActor() != nullptr
                   ? zubble->GetMesh()->GetMeshActor()->GetMesh()
                   : nullptr;
    }
    /// Lets the zubble drop from just above the level's bottom for a second.
    void FallOntoTheBottom(OZZubbleActor* zubble)
    {
        // Play left the zubble hanging, so gravity is turned on again before it is placed. The 64
        // frames make up the second.
        zubble->GetPhysicsObject()->SetGravityScale(1.0f);
        zubble->SetWorldPosition(OZVector2(12, 0.6f));
        Frames(64);
    }
    static int Coins(int player = 0) { return gpLevelMode->GetPlayerData(static_cast<unsigned>(player))->mCoins; }
};

TEST_F(OZZubbleHitTest, HitPointsFollowTheDifficulty)
{
    struct Case {
        int mDifficulty;
        int mHitPoints;
    };
    const Case cases[] = {
        {OZDifficulty::None, 3}, {OZDifficulty::Casual, 3}, {OZDifficulty::Normal, 3}, {OZDifficulty::Hardcore, 1}};
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mDifficulty);
        // The difficulty is read when a zubble is constructed, so each case sets it first and then
        // makes a new one. That zubble never enters the scene and is freed by the pointer at the
        // end of the pass.
        gpZubblePlayer->SetDifficulty(c.mDifficulty);
        std::unique_ptr<OZZubbleActor> made(new OZZubbleActor(0));
        EXPECT_EQ(made->GetHitPoints(), c.mHitPoints);
    }
}

TEST_F(OZZubbleHitTest, AHitIsAppliedFromTheSceneTimerWithItsMessagesPiecesAndLock)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    ASSERT_EQ(zubble->GetHitPoints(), 3);
    // Later counts are compared with this number, so pieces that were already in the scene do not
    // matter.
    const size_t before = Pieces().size();
    zubble->TakeHit(OZVector2(), 2);
    EXPECT_EQ(zubble->GetHitPoints(), 3) << "nothing until the scene timer fires";
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 0);
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 1);
    // One message per point lost: a hit of 2 gives two of these but a single ZubbleHit, and 3 - 2
    // leaves 1 point.
    EXPECT_EQ(Count(OZGameMsg::ZubbleDamaged()), 2);
    EXPECT_EQ(zubble->GetHitPoints(), 1);
    EXPECT_EQ(Pieces().size(), before + 2) << "one debris piece per point lost";
    for (OZBoneActor* piece : Pieces()) {
        EXPECT_EQ(piece->GetNode(), 1);
        EXPECT_EQ(piece->GetDepth(), 81.0f);
        ASSERT_NE(piece->GetMaterial(), nullptr);
        ASSERT_EQ(piece->GetMaterial()->GetColors().Size(), 1u);
        EXPECT_EQ(piece->GetMaterial()->GetColors()[0], OZColor(127, 127, 127, 255)) << "grey debris";
    }
    // The lock starts at 0.3 and the update of the same frame already takes off 1/64, leaving
    // 0.284375.
    EXPECT_FLOAT_EQ(zubble->GetHitLock(), 0.3f - 1.0f / 64.0f);
    EXPECT_TRUE(zubble->IsAlive());
    // The damage pieces last a moment and fade.
    Frames(80);
    EXPECT_EQ(Pieces().size(), before);
}

TEST_F(OZZubbleHitTest, TheHitLockBlinksTheMeshAndRefusesHitsButNotPushes)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    OZMesh* mesh = MeshOf(zubble);
    ASSERT_NE(mesh, nullptr);
    zubble->TakeHit(OZVector2(), 1);
    // Applied at the start of the next frame, whose update already counts the
    // 0.3 s lock down. Each update that passes a 0.05 s step toggles the mesh,
    // hidden first: with 1/64 s frames the lock passes 0.3, 0.25, 0.2 in frames
    // 1, 4 and 7.
    std::vector<bool> hidden;
    // After n frames the lock is 0.3 - n/64: 0.284 after the first, 0.253 after the third and
    // 0.238 after the fourth, which is past 0.25 and shows the mesh again. The sixth leaves 0.206
    // and the seventh 0.191, past 0.2, hiding it once more.
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        if (i == 0) {
            EXPECT_FLOAT_EQ(zubble->GetHitLock(), 0.3f - 1.0f / 64.0f);
        }
        hidden.push_back(mesh->IsNodeHidden(0));
    }
    EXPECT_EQ(hidden, (std::vector<bool>{true, true, true, false, false, false, true, true}));
    EXPECT_GT(zubble->GetFlashCount(), 0);

    // Hit-locked: a second hit costs nothing, its push still applies.
    zubble->TakeHit(OZVector2(0, 1), 1);
    // Read before a frame is stepped: the push belongs to the call itself and does not wait for
    // the timer.
    EXPECT_GT(zubble->GetPhysicsObject()->GetLinearVelocity().y, 0.0f) << "pushed";
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 1);
    EXPECT_EQ(zubble->GetHitPoints(), 2);
    // Stops the zubble again after the push, so that it stays in place for the rest of the test.
    Hang(zubble);

    Frames(12); // 21 frames: past 0.3 s
    // The refused hit must not restart the lock. Started anew in the ninth frame, it would still
    // be running here; from the first hit, 21 / 64 = 0.328 s have passed.
    EXPECT_EQ(zubble->GetHitLock(), 0.0f);
    EXPECT_EQ(zubble->GetFlashCount(), 0);
    EXPECT_FALSE(mesh->IsNodeHidden(0)) << "shown again at the lock's end";
    zubble->TakeHit(OZVector2(), 1);
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 2);
    EXPECT_EQ(zubble->GetHitPoints(), 1);
}

TEST_F(OZZubbleHitTest, TheFlashIsRedForLostPointsWhiteOtherwiseAndFades)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    Frames(2);
    auto corner = [this] {
        const std::vector<uint8_t> pixels = ReadWindow();
        // The window is read as rows of 64 pixels with 4 bytes each, so this is the pixel in
        // column 2 of row 2, at byte (2 * 64 + 2) * 4 = 520. A corner is enough because the flash
        // covers the whole screen.
        const uint8_t* p = &pixels[(2 * 64 + 2) * 4];
        return OZColor(p[0], p[1], p[2], p[3]);
    };
    // The reference colour has to be taken before the hit; the later colours are judged against
    // it.
    const OZColor plain = corner();
    zubble->TakeHit(OZVector2(), 1);
    Frames(1);
    ASSERT_NE(zubble->GetFlashSprite(), nullptr);
    const OZColor red = corner();
    EXPECT_GT(red.r, plain.r + 20) << "a red veil over the screen";
    EXPECT_LT(red.g, plain.g);
    EXPECT_EQ(zubble->GetFlashSprite()->GetVertices()[0].red, 150);
    EXPECT_EQ(zubble->GetFlashSprite()->GetVertices()[0].green, 0);
    // The alpha is kept from the first frame of the flash, as the fade is proved by comparing two
    // moments and not by an exact value.
    const int early = zubble->GetFlashSprite()->GetVertices()[0].alpha;
    EXPECT_LE(early, 127);
    Frames(12);
    ASSERT_NE(zubble->GetFlashSprite(), nullptr);
    EXPECT_LT(zubble->GetFlashSprite()->GetVertices()[0].alpha, early) << "fading";
    // Together 1 + 12 + 14 = 27 frames, or 0.42 s. That is also longer than the 0.3 s hit lock, so
    // the next hit is accepted.
    Frames(14); // past 0.4 s
    EXPECT_EQ(zubble->GetFlashSprite(), nullptr);
    const OZColor after = corner();
    EXPECT_NEAR(after.r, plain.r, 3);

    // A harmless hit flashes white.
    zubble->TakeHit(OZVector2(), 0);
    Frames(1);
    ASSERT_NE(zubble->GetFlashSprite(), nullptr);
    EXPECT_EQ(zubble->GetFlashSprite()->GetVertices()[0].green, 255);
    // With a damage of 0 the points stay at the 2 left by the first hit. ZubbleHit goes up to 2
    // while ZubbleDamaged stays at 1.
    EXPECT_EQ(zubble->GetHitPoints(), 2);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 2);
    EXPECT_EQ(Count(OZGameMsg::ZubbleDamaged()), 1);
    EXPECT_FLOAT_EQ(zubble->GetHitLock(), 0.3f - 1.0f / 64.0f) << "a harmless hit locks too";
}

TEST_F(OZZubbleHitTest, AHitCostsAtMostTenCoinsAndNeverMoreThanHeld)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    struct Case {
        int mCoins;
        int mLeft;
    };
    // The coins a hit throws out can be picked up again once their collect delay
    // is over, and where they fly is a random draw (seeded from the clock): each
    // case first clears those of the case before, so that only its own hit moves
    // the count.
    OZActorInfo* coinInfo = gpActorMgr->FindInfo("PhysicsCoinZubbleHit");
    ASSERT_NE(coinInfo, nullptr);
    const auto thrownCoins = [&] {
        std::vector<OZActor*> coins;
        for (OZActor* child : mpScene->GetRootActor()->GetChildren()) {
            // Coins are told apart by their info pointer, so other pickups in the level are not
            // counted.
            if (child->GetInfo() == coinInfo && !child->IsDestroyed()) {
                coins.push_back(child);
            }
        }
        return coins;
    };
    // The loss is the smaller of 10 and the coins held: 5 leaves 0, 25 leaves 15 and 10 leaves 0.
    // With none held the hit throws nothing.
    for (const Case& c : {Case{0, 0}, Case{5, 0}, Case{25, 15}, Case{10, 0}}) {
        SCOPED_TRACE(c.mCoins);
        for (OZActor* coin : thrownCoins()) {
            coin->Destroy();
        }
        // 20 frames are 0.3125 s, just over the lock of 0.3 s. They also give the destroyed coins
        // time to go.
        Frames(20); // the lock runs out
        ASSERT_TRUE(thrownCoins().empty());
        // Adds the difference to the wanted count, which may be negative: 15 coins are left from
        // the third case, so the fourth adds -5 to reach 10.
        gpLevelMode->AddCoins(0, c.mCoins - Coins());
        ASSERT_EQ(Coins(), c.mCoins);
        // A damage of 0 still costs coins but no hit points, so the zubble survives all the cases.
        zubble->TakeHit(OZVector2(), 0);
        Frames(1);
        EXPECT_EQ(Coins(), c.mLeft);
        EXPECT_EQ(thrownCoins().size(), static_cast<size_t>(c.mCoins - c.mLeft));
    }
}

TEST_F(OZZubbleHitTest, TheLostCoinsAreThrownOutOfASpawnerThatGoesAfterASecond)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    OZActorInfo* coinInfo = gpActorMgr->FindInfo("PhysicsCoinZubbleHit");
    ASSERT_NE(coinInfo, nullptr) << "the bundle names the thrown coin";
    const auto thrown = [&] {
        std::vector<OZPickupActor*> coins;
        for (OZActor* child : mpScene->GetRootActor()->GetChildren()) {
            auto* coin = dynamic_cast<OZPickupActor*>(child);
            if (coin != nullptr && !coin->IsDestroyed() && coin->GetInfo() == coinInfo) {
                coins.push_back(coin);
            }
        }
        return coins;
    };
    const auto spawners = [&] {
        int count = 0;
        for (OZActor* child : mpScene->GetRootActor()->GetChildren()) {
            // Adds 1 for a child that is a spawner and is not destroyed, and 0 for any other.
            count += dynamic_cast<OZSpawnerActor*>(child) != nullptr && !child->IsDestroyed() ? 1 : 0;
        }
        return count;
    };
    // Brings the count to exactly 25, whatever the player holds, so that the limit of ten applies
    // and 15 must be left.
    gpLevelMode->AddCoins(0, 25 - Coins());
    zubble->TakeHit(OZVector2(), 0);
    Frames(1);
    EXPECT_EQ(Coins(), 15);
    const std::vector<OZPickupActor*> coins = thrown();
    ASSERT_EQ(coins.size(), 10u) << "one coin thrown out per coin lost";
    for (OZPickupActor* coin : coins) {
        ASSERT_NE(coin->GetPhysicsObject(), nullptr);
        EXPECT_GT(coin->GetPhysicsObject()->GetLinearVelocity().Length(), 0.0f) << "thrown, not dropped";
    }
    EXPECT_EQ(spawners(), 1);
    // With the frame above this makes 67 frames, a little over one second.
    Frames(66);
    EXPECT_EQ(spawners(), 0) << "the spawner goes after a second";
}

TEST_F(OZZubbleHitTest, TwoHitsBeforeTheTimerApplyTheLaterDamageOnce)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    zubble->TakeHit(OZVector2(), 2);
    zubble->TakeHit(OZVector2(), 1);
    // The second call replaces the waiting damage instead of adding to it. A sum of 3 would kill
    // the zubble; 1 leaves it with 2 points.
    EXPECT_EQ(zubble->GetPendingDamage(), 1);
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleDamaged()), 1);
    EXPECT_EQ(zubble->GetHitPoints(), 2);
}

TEST_F(OZZubbleHitTest, HealingStopsAtTheMaximumAndNeverRaisesTheDead)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    EXPECT_FALSE(zubble->Heal(1)) << "full";
    zubble->TakeHit(OZVector2(), 2);
    Frames(1);
    ASSERT_EQ(zubble->GetHitPoints(), 1);
    struct Case {
        int mAmount;
        bool mHealed;
        int mAfter;
    };
    // The cases build on each other from 1 point. Amounts of 0 and -2 are refused, 1 gives 2, and
    // 5 is cut off at the maximum of 3 but still counts as healed. The last is refused because the
    // zubble is full, so two messages are expected from five calls.
    for (const Case& c :
         {Case{0, false, 1}, Case{-2, false, 1}, Case{1, true, 2}, Case{5, true, 3}, Case{1, false, 3}}) {
        SCOPED_TRACE(c.mAmount);
        EXPECT_EQ(zubble->Heal(c.mAmount), c.mHealed);
        EXPECT_EQ(zubble->GetHitPoints(), c.mAfter);
    }
    EXPECT_EQ(Count(OZGameMsg::ZubbleHealed()), 2);
    // A brain heals through the pickup's hook.
    zubble->TakeHit(OZVector2(), 0);
    // Waits out any hit lock; otherwise the next hit would be refused and the zubble would still
    // have 2 points only by luck of the numbers.
    Frames(20);
    zubble->TakeHit(OZVector2(), 1);
    Frames(1);
    ASSERT_EQ(zubble->GetHitPoints(), 2);
    // The pickup reaches the zubble through this table of functions and not by calling it
    // directly. The heal function is checked first because calling a null pointer would end the
    // test run.
    const OZPickupActor::ZubbleHealth& health = OZPickupActor::GetZubbleHealth();
    ASSERT_NE(health.mHeal, nullptr);
    EXPECT_EQ(health.mGetHitPoints(*zubble), 2);
    health.mHeal(*zubble, 1);
    EXPECT_EQ(zubble->GetHitPoints(), 3);

    Frames(20);
    // All 3 points go at once. Healing is then refused although the zubble is below its maximum,
    // so being dead is a condition of its own.
    zubble->TakeHit(OZVector2(), 3);
    Frames(1);
    ASSERT_FALSE(zubble->IsAlive());
    EXPECT_FALSE(zubble->Heal(1)) << "dead";
    EXPECT_EQ(zubble->GetHitPoints(), 0);
}

TEST_F(OZZubbleHitTest, OnHardcoreAnyDamageKills)
{
    // Hardcore gives a single hit point, so the smallest damaging hit is already the last one.
    OZZubbleActor* zubble = Play("W1Level2", OZDifficulty::Hardcore);
    ASSERT_NE(zubble, nullptr);
    ASSERT_EQ(zubble->GetHitPoints(), 1);
    zubble->TakeHit(OZVector2(), 1);
    Frames(1);
    EXPECT_FALSE(zubble->IsAlive());
    EXPECT_EQ(Count(OZGameMsg::ZubbleDied()), 1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleDamaged()), 0) << "death stops before the damage messages";
}

TEST_F(OZZubbleHitTest, DeathShattersTheZubbleAndHandsOverToTheDeadModeWhichRespawns)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    // The zubble moves sideways at 1 when it dies. The brain's horizontal speed, checked below to
    // within 0.2 of zero, shows that it does not take this motion over.
    zubble->GetPhysicsObject()->SetLinearVelocity(OZVector2(1, 2));
    // Tracked: the respawn deletes the dead zubble.
    const OZActorRef<OZZubbleActor> dead(zubble);
    const size_t before = Pieces().size();
    zubble->TakeHit(OZVector2(), 3);
    Frames(1);
    EXPECT_FALSE(zubble->IsAlive());
    EXPECT_EQ(Count(OZGameMsg::ZubbleDied()), 1);
    // The first frame applies the hit and marks the death; the effects below, from the mode switch
    // to the pieces, are checked after a second one.
    Frames(1);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Dead) << "the level switched to its dead child mode";
    EXPECT_TRUE(zubble->IsInBehavior(OZZubbleBhvName::Dead()));
    EXPECT_FALSE(mpScene->HasActiveCollider(zubble));
    EXPECT_EQ(mpScene->GetCamBhv(), 0);
    EXPECT_TRUE(MeshOf(zubble)->IsNodeHidden(0));
    // Every node with a part but 3, 4, 5, 7 and 8.
    const std::vector<OZBoneActor*> pieces = Pieces();
    // With the 18 parts of the rig this makes 18 - 5 = 13 new pieces.
    ASSERT_EQ(pieces.size(), before + oztest::kPieceRigNodes - 5);
    for (OZBoneActor* piece : pieces) {
        const int node = piece->GetNode();
        EXPECT_TRUE(node != 3 && node != 4 && node != 5 && node != 7 && node != 8) << node;
        // Each piece gets its own depth from its node number: node 2 lies at 78 and node 6 at 74.
        // The brain, node 1, is the exception at 81, the same depth as the debris of a hit.
        EXPECT_EQ(piece->GetDepth(), node == 1 ? 81.0f : 80.0f - static_cast<float>(node)) << node;
        EXPECT_FLOAT_EQ(piece->GetPhysicsObject()->GetGravityScale(), 0.666f);
        // An empty colour list leaves the material untinted, unlike the grey set on the pieces of
        // a hit that does not kill.
        EXPECT_TRUE(piece->GetMaterial()->GetColors().IsEmpty()) << "the skin's own colours";
        const OZVector2 v = piece->GetPhysicsObject()->GetLinearVelocity();
        if (node == 1) {
            EXPECT_NEAR(v.x, 0.0f, 0.2f) << "the brain flies straight up";
            EXPECT_GT(v.y, 5.5f);
        } else {
            EXPECT_LE(std::fabs(v.x), 6.1f) << node;
        }
    }
    // A dead zubble takes no more hits.
    zubble->TakeHit(OZVector2(), 1);
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 1);

    // The dead mode respawns a new zubble after 2 s; the respawn clears the pieces.
    Frames(140);
    // 140 frames are about 2.19 s, enough for the delay of 2 s to run out.
    EXPECT_GE(Count(OZGameMsg::ZubbleRespawn()), 1);
    // Makes sure the scene pointer still is the level's current scene before anything is read
    // through it.
    ASSERT_EQ(mpScene, gpLevelMode->GetScene());
    ASSERT_GT(mpScene->GetZubbleCount(), 0u);
    EXPECT_EQ(dead.Get(), nullptr) << "the dead zubble is gone";
    EXPECT_TRUE(mpScene->GetZubble(0)->IsAlive()) << "a new one";
    EXPECT_TRUE(Pieces().empty());
}

TEST_F(OZZubbleHitTest, FallingOntoTheLevelsBottomKillsInSinglePlayerPlay)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    // The zubble has its full 3 points here, so the bottom kills outright and does not merely take
    // a point.
    FallOntoTheBottom(zubble);
    EXPECT_FALSE(zubble->IsAlive());
    EXPECT_EQ(Count(OZGameMsg::ZubbleDied()), 1);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Dead);
}

TEST_F(OZZubbleHitTest, TheLevelsBottomKillsWhateverItsLengthRoundsTheNormalTo)
{
    // Box2D's normal of a bottom edge 55 long is (0, 0.99999994), one 24 long
    // gives (0, 1): both are the bottom. A side edge and the top are not.
    struct Case {
        float mNormalY;
        bool mKills;
    };
    // The killing normal comes last, since the zubble is dead afterwards. 0.99999994 is the
    // largest float below 1, so a comparison for equality with 1 would miss it.
    const Case cases[] = {{0.0f, false}, {-1.0f, false}, {0.99999994f, true}};
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mNormalY);
        // The contact is made up by hand and given straight to the handler, with the level's
        // ground object as the other side. The result must be true just for the normal that kills.
        OZPreSolveInfo info;
        info.mpSelf = zubble->GetPhysicsObject();
        info.mpOther = mpScene->GetPhysicsWorld()->GetGroundObject();
        info.mNormal = OZVector2(0.0f, c.mNormalY);
        EXPECT_EQ(zubble->OnPreSolve(info), c.mKills);
        // The death is not immediate: the hit goes through the scene timer, so frames have to pass
        // before IsAlive can tell.
        Frames(2);
        EXPECT_EQ(zubble->IsAlive(), !c.mKills);
    }
    EXPECT_EQ(Count(OZGameMsg::ZubbleDied()), 1);
}

TEST_F(OZZubbleHitTest, InTwoPlayerPlayTheZubbleLandsOnTheLevelsBottom)
{
    OZZubbleActor* zubble = Play("MPMeadow");
    ASSERT_NE(zubble, nullptr);
    // The same drop that kills in single-player play. The body's own size keeps its centre above
    // 0, while the limit of 0.5 shows that it really came down from 0.6.
    FallOntoTheBottom(zubble);
    EXPECT_TRUE(zubble->IsAlive());
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 0);
    EXPECT_GT(zubble->GetWorldPosition().y, 0.0f) << "resting on the bottom";
    EXPECT_LT(zubble->GetWorldPosition().y, 0.5f);
}

TEST_F(OZZubbleHitTest, InTwoPlayerPlayHitsFlashPushAndCostCoinsButNoPoints)
{
    OZZubbleActor* zubble = Play("MPMeadow");
    ASSERT_NE(zubble, nullptr);
    ASSERT_EQ(mpScene->GetZubbleCount(), 2u);
    // Twelve coins are more than a hit can take, so 12 - 10 = 2 must be left.
    gpLevelMode->AddCoins(0, 12);
    zubble->TakeHit(OZVector2(0, 1), 3);
    EXPECT_GT(zubble->GetPhysicsObject()->GetLinearVelocity().y, 0.0f);
    Frames(1);
    EXPECT_TRUE(zubble->IsAlive());
    // The damage of 3 would be fatal in single-player play on Normal; here the points do not
    // change and no ZubbleDamaged is sent.
    EXPECT_EQ(zubble->GetHitPoints(), 3);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleDamaged()), 0);
    ASSERT_NE(zubble->GetFlashSprite(), nullptr);
    EXPECT_EQ(zubble->GetFlashSprite()->GetVertices()[0].green, 255) << "white: nothing lost";
    EXPECT_EQ(Coins(0), 2);
}

TEST_F(OZZubbleHitTest, ACrusherAndABlockerAtOnceKillAndResetBothCounts)
{
    struct Case {
        const char* mName;
        std::vector<int> mSteps; // 1 enter crusher, 2 enter blocker, -1 exit crusher, -2 exit blocker
        bool mKilled;
        int mCrusher;
        int mBlocker;
    };
    const Case cases[] = {
        {"crusher then blocker", {1, 2}, true, 0, 0},
        {"blocker then crusher", {2, 1}, true, 0, 0},
        {"two crushers", {1, 1}, false, 2, 0},
        {"crusher left first", {1, -1, 2}, false, 0, 1},
        {"exits never go below zero", {-1, -2, -2}, false, 0, 0},
    };
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The hooks take off one contact at a time, so they are repeated until both counts are
        // back at 0 and the case starts from a known state.
        while (zubble->GetCrusherContacts() > 0) {
            OZZubbleHooks::sExitCrusherZone(zubble);
        }
        while (zubble->GetBlockerContacts() > 0) {
            OZZubbleHooks::sExitBlockerZone(zubble);
        }
        for (int step : c.mSteps) {
            switch (step) {
            case 1:
                OZZubbleHooks::sEnterCrusherZone(zubble);
                break;
            case 2:
                OZZubbleHooks::sEnterBlockerZone(zubble);
                break;
            case -1:
                OZZubbleHooks::sExitCrusherZone(zubble);
                break;
            default:
                OZZubbleHooks::sExitBlockerZone(zubble);
                break;
            }
        }
        // The counts are read before a frame is stepped. For the steps {1, 2} the crusher count
        // goes to 1, and entering the blocker then clears both at once, while the death shows only
        // after the frame.
        EXPECT_EQ(zubble->GetCrusherContacts(), c.mCrusher);
        EXPECT_EQ(zubble->GetBlockerContacts(), c.mBlocker);
        EXPECT_EQ(OZZubbleHooks::sGetCrusherContacts(zubble), c.mCrusher);
        Frames(1);
        EXPECT_EQ(zubble->IsAlive(), !c.mKilled);
        if (!zubble->IsAlive()) {
            break;
        }
    }
}

TEST_F(OZZubbleHitTest, ACrushingContactKillsAndAnExplosionPushesAndHurtsUnlessCasual)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    b2ContactImpulse soft = {};
    soft.count = 1;
    // An impulse of 19 is harmless and the 21 used at the end kills, so the limit lies between
    // them. With count at 1, only this first entry is valid.
    soft.normalImpulses[0] = 19.0f;
    zubble->OnPostSolve(nullptr, &soft, nullptr);
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 0);

    // Explosions: a reader for a payload of the test's own.
    struct Blast : OZCallbackData {
        OZZubbleActor::Explosion mExplosion;
    };
    // The reader turns a message's payload into an Explosion. The cast is right only for payloads
    // of type Blast, so nothing else may be posted as BombExplosion while it is installed.
    // Returning true reports that the payload was read.
    OZZubbleActor::SetExplosionReader([](const OZCallbackData* data, OZZubbleActor::Explosion* out) {
        *out = static_cast<const Blast*>(data)->mExplosion;
        return true;
    });
    struct Case {
        int mDifficulty;
        OZVector2 mOffset; // of the centre from the zubble
        int mDamage;
        int mHits;
        int mPoints;
    };
    // The hits are running totals over all the cases, not the hits of one case. With a radius of
    // 2, a centre 5 away is out of range and one 1 away is inside. The Casual blast counts as a
    // hit but leaves 3 points; on Normal a damage of 2 costs a single point.
    const Case cases[] = {
        {OZDifficulty::Normal, OZVector2(-5, 0), 1, 0, 3}, // out of range
        {OZDifficulty::Normal, OZVector2(-1, 0), 0, 0, 3}, // no damage
        {OZDifficulty::Casual, OZVector2(-1, 0), 2, 1, 3}, // harmless on Casual
        {OZDifficulty::Normal, OZVector2(-1, 0), 2, 2, 2}, // always 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mHits);
        gpZubblePlayer->SetDifficulty(c.mDifficulty);
        // Earlier blasts push the zubble, so it is stilled again before the centre is worked out
        // from its position.
        Hang(zubble);
        Blast blast;
        blast.mExplosion.mCentre = zubble->GetWorldPosition() + c.mOffset;
        blast.mExplosion.mPower = 10.0f;
        blast.mExplosion.mRadius = 2.0f;
        blast.mExplosion.mDamage = c.mDamage;
        // The message gets a heap copy of the payload, as the local one ends with this pass of the
        // loop.
        gpMessageMgr->PostMessage(OZGameMsg::BombExplosion(), new Blast(blast), OZMessageMgr::Immediate);
        Frames(1);
        EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), c.mHits);
        EXPECT_EQ(zubble->GetHitPoints(), c.mPoints);
        Frames(20);
    }
    // The reader is shared by all zubbles and would outlive the test, so it is taken out again.
    OZZubbleActor::SetExplosionReader(nullptr);

    b2ContactImpulse hard = soft;
    hard.normalImpulses[0] = 21.0f;
    zubble->OnPostSolve(nullptr, &hard, nullptr);
    Frames(1);
    EXPECT_FALSE(zubble->IsAlive());
}

TEST_F(OZZubbleHitTest, ABombsExplosionHurtsTheZubbleThroughTheInstalledReaderAndTheHitTestFollowsTheLock)
{
    // The game's start installs the bomb's payload reader and the zubble's
    // answer to "would it take a hit now": no test reader here.
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    EXPECT_TRUE(OZZubbleHooks::CanTakeHit(zubble));
    // The centre is 5 units away and the radius is 2, so the blast must not reach the zubble. The
    // message gets its own copy of this payload.
    const OZExplosionData far(zubble->GetWorldPosition() + OZVector2(-5.0f, 0.0f), 10.0f, 2.0f, 1, nullptr);
    gpMessageMgr->PostMessage(OZGameMsg::BombExplosion(), new OZExplosionData(far), OZMessageMgr::Immediate);
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 0) << "out of the blast's reach";
    EXPECT_EQ(zubble->GetHitPoints(), 3);

    const OZExplosionData near(zubble->GetWorldPosition() + OZVector2(-1.0f, 0.0f), 10.0f, 2.0f, 1, nullptr);
    gpMessageMgr->PostMessage(OZGameMsg::BombExplosion(), new OZExplosionData(near), OZMessageMgr::Immediate);
    Frames(1);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 1);
    EXPECT_EQ(zubble->GetHitPoints(), 2);
    EXPECT_GT(zubble->GetHitLock(), 0.0f);
    // The same question was answered with true before the blast; only the lock left by the hit has
    // changed the answer.
    EXPECT_FALSE(OZZubbleHooks::CanTakeHit(zubble)) << "the hit lock keeps lasers and damage volumes off";
}

TEST_F(OZZubbleHitTest, TheHooksOfSpringsAndPadsReachTheZubble)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    // The hooks are function pointers that are filled in at installation. Each is asserted first,
    // because calling an empty one would crash the run instead of failing the test.
    ASSERT_NE(OZZubbleHooks::sStartPowerUp, nullptr);
    OZZubbleHooks::sStartPowerUp(zubble, OZZubbleActor::Magnet, zubble->GetWorldPosition(), 2.0f);
    // No frame is stepped between the call and the check, so the full 2 seconds are still there.
    EXPECT_FLOAT_EQ(zubble->GetPowerUpTime(OZZubbleActor::Magnet), 2.0f) << "a pad's timed power-up";
    ASSERT_NE(OZZubbleHooks::sSetRetouchLock, nullptr);
    OZZubbleHooks::sSetRetouchLock(zubble, 0.5f);
    EXPECT_FLOAT_EQ(zubble->GetRetouchLock(), 0.5f);
    ASSERT_NE(OZZubbleHooks::sGetRiddenRail, nullptr);
    EXPECT_EQ(OZZubbleHooks::sGetRiddenRail(zubble), nullptr) << "hanging at its start, it rides no rail";
}

// The level's bottom against a zubble it cannot hurt: the zubble rests on it
// (it never sinks out of the level) and takes the hit there once it can be hurt.
class OZZubbleBottomTest : public OZZubbleHitTest {
protected:
    /// The zubble let go with gravity (on both its bodies) at `height` above
    /// the level's bottom.
    static void DropAt(OZZubbleActor* zubble, float height)
    {
        // Gravity goes to both bodies because the zubble changes from one to the other when it
        // shrinks; the small body must be able to fall as well.
        zubble->GetNormalBody()->SetGravityScale(1.0f);
        zubble->GetGiantBody()->SetGravityScale(1.0f);
        zubble->GetPhysicsObject()->SetLinearVelocity(OZVector2());
        zubble->SetWorldPosition(OZVector2(12, height));
    }
    /// Steps `count` frames; the lowest the zubble's body centre came.
    float LowestOver(OZZubbleActor* zubble, int count)
    {
        // The physics position is used because the actor's shown pose can lag behind the body. It
        // is checked after each frame, so a short dip through the bottom is not missed.
        float lowest = zubble->GetPhysicsObject()->GetPosition().y;
        for (int i = 0; i < count; ++i) {
            Frames(1);
            lowest = std::min(lowest, zubble->GetPhysicsObject()->GetPosition().y);
        }
        return lowest;
    }
};

TEST_F(OZZubbleBottomTest, AGiantZubbleRestsOnTheBottomAndDiesThereWhenItShrinks)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    zubble->StartPowerUp(OZZubbleActor::Giant, zubble->GetWorldPosition(), 3.0f);
    // One frame lets the power-up take hold before the drop, so that the giant body is the one
    // that falls.
    Frames(1);
    ASSERT_TRUE(zubble->IsGiant());
    DropAt(zubble, 1.5f);
    // 128 frames are 2 s; with the frame above, about 1 s of the power-up is left.
    const float lowest = LowestOver(zubble, 128);
    ASSERT_TRUE(zubble->IsGiant()) << "two seconds of the three";
    EXPECT_GT(lowest, 0.5f) << "the giant body (radius 0.81) rests on the bottom, never sinks through it";
    EXPECT_TRUE(zubble->IsAlive());
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 0);
    EXPECT_EQ(ChildModeId(), OZLevelMode::Play) << "the level goes on";

    // The power-up ends on the bottom: the small body falls onto it and dies.
    for (int i = 0; i < 192 && zubble->IsAlive(); ++i) {
        // Stops as soon as the zubble dies. The limit of 192 frames, or 3 s, is well beyond the
        // rest of the power-up and keeps the loop from running forever.
        Frames(1);
    }
    EXPECT_FALSE(zubble->IsGiant());
    EXPECT_FALSE(zubble->IsAlive()) << "hurt by the bottom once it can be";
    EXPECT_EQ(Count(OZGameMsg::ZubbleDied()), 1);
}

TEST_F(OZZubbleBottomTest, AHitLockedZubbleRestsOnTheBottomAndDiesThereWhenTheLockEnds)
{
    OZZubbleActor* zubble = Play();
    ASSERT_NE(zubble, nullptr);
    // This hit is here for its lock: it costs one point, so the zubble lives on with 2 and cannot
    // be hurt for 0.3 s.
    zubble->TakeHit(OZVector2(), 1);
    Frames(1);
    ASSERT_EQ(zubble->GetHitPoints(), 2);
    ASSERT_GT(zubble->GetHitLock(), 0.25f);
    // The body's radius is 0.18, so from 0.2 it touches the bottom almost at once, well within the
    // lock.
    DropAt(zubble, 0.2f);
    // 13 frames have passed since the hit, or 0.203 s, so about 0.097 s of the lock is left.
    const float lowest = LowestOver(zubble, 12);
    ASSERT_GT(zubble->GetHitLock(), 0.0f) << "still locked";
    EXPECT_GT(lowest, 0.1f) << "resting on the bottom (body radius 0.18)";
    EXPECT_TRUE(zubble->IsAlive());
    EXPECT_EQ(zubble->GetHitPoints(), 2);
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 1) << "only the first hit";

    // The lock runs out while it lies there: the bottom's hit follows.
    Frames(12);
    // 25 frames, or 0.39 s, after the first hit its lock is over. The value of 0 also shows that
    // the killing hit starts no lock of its own, which would still be running here.
    EXPECT_EQ(zubble->GetHitLock(), 0.0f);
    EXPECT_FALSE(zubble->IsAlive());
    EXPECT_EQ(Count(OZGameMsg::ZubbleHit()), 2);
    EXPECT_EQ(Count(OZGameMsg::ZubbleDied()), 1);
}

} // namespace
