/*
 * Clones a zubble, enemies and clothing items out of a running level and compares each copy with
 * its source. CloneOf asks the game's actor factory for the creator of the type and hands the copy
 * to the test as a unique_ptr, outside any scene. The checks separate what is copied by value,
 * what the copy builds anew and what stays with the source. The tests then destroy copy and source
 * in different orders and run frames between, so that a pointer still shared between them would
 * show.
 */
#include "Code/Core/OZArea.h"
#include "Code/Data/OZTypedFactory.h"
#include "Game/Actors/OZClothingActor.h"
#include "Game/Characters/OZEnemyActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "tests/Game/Characters/OZEnemyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// The zubble and the enemies copied through the game's actor factory in play:
// the copy owns its bodies, areas, behaviours and skin, keeps none of the
// source's tree, and either one can go first.

namespace {

class OZCharactersCloneTest : public oztest::EnemyTestEnv {
protected:
    // The source must really be a T, as the cast from the clone is unchecked. The caller owns the
    // copy. A missing creator is reported and gives null, so callers assert the result.
    template <typename T> std::unique_ptr<T> CloneOf(OZActor* source)
    {
        auto* creator = mGame.GetActorFactory()->FindCreator(OZClassKeyOf<T>());
        EXPECT_NE(creator, nullptr);
        return std::unique_ptr<T>(creator != nullptr ? static_cast<T*>(creator->Clone(source)) : nullptr);
    }
};

TEST_F(OZCharactersCloneTest, AZubbleCopyOwnsItsBodiesAimDotsAndBehavioursAndKeepsItsState)
{
    ASSERT_NE(Play(Wall("Floor", 12, 0, 24, 1), {"Floor"}), nullptr);
    OZZubbleActor* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    // The zubble plays a few frames first, so it is copied in the middle of play and not in its
    // fresh state.
    Frames(4);
    std::unique_ptr<OZZubbleActor> copy = CloneOf<OZZubbleActor>(zubble);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetHitPoints(), zubble->GetHitPoints());
    EXPECT_EQ(copy->GetPlayerIndex(), zubble->GetPlayerIndex());
    ASSERT_NE(copy->GetNormalBody(), nullptr);
    EXPECT_NE(copy->GetNormalBody(), zubble->GetNormalBody());
    EXPECT_NE(copy->GetGiantBody(), zubble->GetGiantBody());
    EXPECT_EQ(copy->GetNormalBody()->GetWorld(), nullptr) << "the copy joins no world until it enters a scene";
    ASSERT_EQ(copy->GetAimDots().Size(), zubble->GetAimDots().Size());
    for (size_t i = 0; i < copy->GetAimDots().Size(); ++i) {
        // A dot still attached to the source would move with the wrong zubble and go when that one
        // goes.
        EXPECT_EQ(copy->GetAimDots()[i]->GetParent(), copy.get());
    }
    EXPECT_NE(copy->GetFlyBehavior(), nullptr);
    EXPECT_NE(copy->GetFlyBehavior(), zubble->GetFlyBehavior());
    EXPECT_EQ(copy->GetCurrentBehavior(), nullptr) << "no behaviour has begun";
    EXPECT_EQ(copy->GetMesh(), nullptr) << "the mesh is the source's child";
    EXPECT_EQ(copy->GetSpeedTrail(), nullptr);
    // The copy goes first; the zubble plays on.
    copy.reset();
    // Frames after the copy's end would bring out anything it had released that the zubble still
    // uses, such as its mesh or body.
    Frames(8);
    EXPECT_NE(zubble->GetMesh(), nullptr);
    EXPECT_NE(zubble->GetNormalBody()->GetWorld(), nullptr);

    // A copy that outlives the level it was taken from.
    copy = CloneOf<OZZubbleActor>(zubble);
    ASSERT_NE(copy, nullptr);
    // Leaving the level ends the source as well, so zubble must not be used from here on. The
    // frames let the change of mode take place before the copy is destroyed.
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    copy.reset();
}

TEST_F(OZCharactersCloneTest, AnEnemyCopyHasAreasAndASkinOfItsOwnAndNoneOfTheSourcesTree)
{
    ASSERT_NE(
        Play(EnemyInfo("\"AttackType\": \"Club\", \"Hitpoints\": 3, \"Clothing\": [\"EnemyHelmet\", \"EnemyPaint\"]")),
        nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->GetReachCircle(), nullptr);
    std::unique_ptr<OZEnemyActor> copy = CloneOf<OZEnemyActor>(enemy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAttackType(), enemy->GetAttackType());
    ASSERT_NE(copy->GetReachCircle(), nullptr);
    EXPECT_NE(copy->GetReachCircle(), enemy->GetReachCircle());
    // Equal radius but a different object: the setting is copied, the area is not shared.
    EXPECT_EQ(copy->GetReachCircle()->GetRadius(), enemy->GetReachCircle()->GetRadius());
    EXPECT_NE(copy->GetSkinTarget(), enemy->GetSkinTarget()) << "a skin of its own, or none";
    EXPECT_NE(copy->GetAlertBehavior(), nullptr);
    EXPECT_NE(copy->GetAlertBehavior(), enemy->GetAlertBehavior());
    EXPECT_TRUE(copy->GetClothing().IsEmpty()) << "the items are parts of the source";
    EXPECT_EQ(copy->GetHead(), nullptr);
    EXPECT_EQ(copy->GetSkeleton(), nullptr);
    // The source still has both items, so the copy's empty list did not come from moving them
    // over. They keep the scene's order, helmet at 0 and paint at 1.
    ASSERT_EQ(enemy->GetClothing().Size(), 2u);

    // Clothing items copy their settings and carry no piece of the source's.
    OZClothingActor* helmet = enemy->GetClothing()[0];
    std::unique_ptr<OZClothingActor> item = CloneOf<OZClothingActor>(helmet);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetNode(), helmet->GetNode());
    EXPECT_EQ(item->GetClothingType(), helmet->GetClothingType());
    EXPECT_EQ(item->GetPiece(), nullptr);
    std::unique_ptr<OZClothingActor> paint = CloneOf<OZClothingActor>(enemy->GetClothing()[1]);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->GetClothingType(), OZClothingActor::TextureUpdate);

    // The source goes first, with its head, skeleton and texture clothing; the
    // copies stay whole.
    enemy->Destroy();
    // The enemy is gone after these frames, so enemy and helmet are dangling from here; only the
    // copies are read.
    Frames(4);
    EXPECT_EQ(Enemy(), nullptr);
    // Reading the radius now shows that the copy's circle did not go with its source.
    EXPECT_EQ(copy->GetReachCircle()->GetRadius() > 0.0f, true);
    copy.reset();
    item.reset();
    paint.reset();
}

TEST_F(OZCharactersCloneTest, AnEnemyCopyKeepsItsHitPoints)
{
    ASSERT_NE(Play(EnemyInfo("\"AttackType\": \"Club\", \"Hitpoints\": 150")), nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    // The source is checked first, so that the copy is measured against the 150 set in the scene
    // and not against a default.
    ASSERT_EQ(enemy->GetHitpoints(), 150);
    std::unique_ptr<OZEnemyActor> copy = CloneOf<OZEnemyActor>(enemy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetHitpoints(), 150) << "a copy is as strong as its source";
    copy.reset();
}

} // namespace
