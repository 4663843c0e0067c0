// Clothing worn by an enemy in a real level scene: knocked off and faded on
// the enemy's death, removed with it, bumped by the zubble, gone on respawn.

#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Game/Actors/OZClothingActor.h"
#include "Game/Level/OZLevelMode.h"
#include "tests/Game/Characters/OZEnemyTestSupport.h"

namespace {

// Items are reached through the enemy's clothing list, in the order of the scene's "Clothing" key.
// Knocking an item off clears its entry, so the tests fetch their pointers before they hit the
// enemy.
class OZClothingActorTest : public oztest::EnemyTestEnv {
protected:
    /// Kills the enemy through its head (a forced hit, no hitter) and runs the
    /// death and the shatter.
    void Kill(OZEnemyActor* enemy)
    {
        // The forced flag makes the hit kill whatever hit points are left; the other tests pass
        // false there to leave the enemy alive.
        enemy->GetHead()->ApplyHit(false, nullptr, true, 0.0f);
        Frames(3);
    }
    OZClothingActor* Item(OZEnemyActor* enemy, size_t index) const { return enemy->GetClothing()[index]; }
};

TEST_F(OZClothingActorTest, OnDeathAnItemDropsAndFadesAfterTheDebrisLifetimeOrGoesWithTheEnemy)
{
    // Each pair of times is tried on its own enemy, since a kill uses the enemy up. The first
    // helmet is gone before the second pair is set, so the two never mix.
    const struct {
        float mLifetime;
        float mFade;
    } tiers[] = {{10.0f, 1.0f}, {0.5f, 0.5f}};
    // These are statics shared by every level in the process, so the old values are put back at
    // the end for the tests that follow.
    const float oldLifetime = OZLevelMode::sDebrisLifetime;
    const float oldFade = OZLevelMode::sDebrisFadeTime;
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"AttackType\": \"None\", \"Clothing\": "
                             "[\"EnemyHelmet\", \"EnemyCrown\"]") +
                   "," +
                   EnemyInfo("\"Key\": \"Second\", \"Position\": [14, 1], \"EnemyType\": \"Stationary\", "
                             "\"AttackType\": \"None\", \"Clothing\": [\"EnemyHelmet\", \"EnemyCrown\"]")),
              nullptr);
    OZEnemyActor* enemies[] = {Enemy(), Enemy("Second")};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(tiers[i].mLifetime);
        // Must be set before the kill, because the helmet's fade timer starts from this value when
        // the item comes off.
        OZLevelMode::sDebrisLifetime = tiers[i].mLifetime;
        OZLevelMode::sDebrisFadeTime = tiers[i].mFade;
        OZEnemyActor* enemy = enemies[i];
        ASSERT_NE(enemy, nullptr);
        OZClothingActor* helmet = Item(enemy, 0);
        // The references turn null when their actor is destroyed, which the raw helmet pointer
        // can't show. That pointer is used only while the helmet must still exist; the final check
        // goes through the reference.
        OZActorRef<OZActor> helmetRef(helmet);
        OZActorRef<OZActor> crownRef(Item(enemy, 1));
        const OZVector2 worn = helmet->GetWorldPosition();
        Kill(enemy);
        EXPECT_EQ(crownRef.Get(), nullptr) << "an item removed on death goes with the enemy";
        ASSERT_NE(helmetRef.Get(), nullptr);
        EXPECT_TRUE(helmet->IsKnockedOff());
        EXPECT_EQ(helmet->GetParent(), gpLevelMode->GetScene()->GetRootActor()) << "it leaves into the level";
        EXPECT_NEAR(helmet->GetWorldPosition().x, worn.x, 0.1f) << "where it was worn";
        ASSERT_NE(helmet->GetPiece()->GetPhysicsObject(), nullptr);
        EXPECT_EQ(helmet->GetPiece()->GetPhysicsObject()->GetBodyType(), OZPhysicsObjectDef::Dynamic);
        // Kill has already run three frames, so up to 3/64 s may be gone from the timer.
        EXPECT_NEAR(helmet->GetFadeTimer(), tiers[i].mLifetime, 3.0f / 64.0f);
        // With the three frames of Kill this stops about 0.08 s before the lifetime ends. The next
        // 0.25 s crosses the end by about 0.17 s, which is still inside the shorter fade of 0.5 s.
        Seconds(tiers[i].mLifetime - 0.125f);
        EXPECT_EQ(helmet->FindAnimation(OZHashKey("Fadeout")), nullptr) << "no fade before the lifetime";
        Seconds(0.25f);
        EXPECT_NE(helmet->FindAnimation(OZHashKey("Fadeout")), nullptr) << "then the fade runs";
        // Adds a margin to the whole fade time, although part of the fade has already run.
        Seconds(tiers[i].mFade + 0.125f);
        EXPECT_EQ(helmetRef.Get(), nullptr) << "and the item is gone at its end";
    }
    OZLevelMode::sDebrisLifetime = oldLifetime;
    OZLevelMode::sDebrisFadeTime = oldFade;
}

TEST_F(OZClothingActorTest, ALooseItemLetsTheZubblePassAndIsPushedOnceInItsCooldown)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"AttackType\": \"None\", \"Hitpoints\": 3, "
                             "\"Clothing\": [\"EnemyHelmet\"]")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    OZClothingActor* helmet = Item(enemy, 0);
    // A head hit that leaves the head whole knocks the helmet off.
    PlaceZubble(OZVector2(3.0f, 5.0f));
    Frames(1);
    // Not forced, and the enemy has 3 hit points, so the head survives and only the helmet comes
    // off.
    enemy->GetHead()->ApplyHit(false, Zubble(), false, 0.0f);
    Frames(1);
    ASSERT_TRUE(helmet->IsKnockedOff());
    EXPECT_EQ(enemy->GetClothing()[0], nullptr) << "its entry is cleared";
    OZPhysicsObject* piece = helmet->GetPiece()->GetPhysicsObject();
    ASSERT_NE(piece, nullptr);
    // Without gravity and with its speed at zero, the piece can only get its velocity from the
    // bumps below.
    piece->SetGravityScale(0.0f);
    piece->SetLinearVelocity(OZVector2());
    // The push is 1.5 times this speed, so 2 gives the 3 that is expected below.
    Zubble()->GetPhysicsObject()->SetLinearVelocity(OZVector2(2.0f, 0.0f));

    OZActor stranger;
    // The result tells whether the bumping body may pass: false keeps the collision, true lets the
    // body through.
    EXPECT_FALSE(helmet->OnBump(&stranger)) << "other bodies collide with it";
    EXPECT_TRUE(helmet->OnBump(Zubble())) << "the zubble passes through";
    EXPECT_NEAR(piece->GetLinearVelocity().Length(), 3.0f, 1e-3f) << "1.5 times the zubble's speed";
    EXPECT_FLOAT_EQ(helmet->GetBumpCooldown(), OZClothingActor::kBumpCooldown);
    // Stopped again so that a second push would be visible; the speed must stay 0 while the
    // cooldown runs.
    piece->SetLinearVelocity(OZVector2());
    EXPECT_TRUE(helmet->OnBump(Zubble()));
    EXPECT_FLOAT_EQ(piece->GetLinearVelocity().Length(), 0.0f) << "not pushed again within 0.8 s";
    Seconds(1.0f);
    piece->SetLinearVelocity(OZVector2());
    EXPECT_TRUE(helmet->OnBump(Zubble()));
    // The zubble's own velocity isn't set back to 2 after the second of play, so only a lower
    // bound is checked.
    EXPECT_GT(piece->GetLinearVelocity().Length(), 2.9f) << "pushed again after the cooldown";
}

TEST_F(OZClothingActorTest, AKnockedOffItemGoesOnTheNextRespawnAndAWornOneStays)
{
    ASSERT_NE(Play(EnemyInfo("\"EnemyType\": \"Stationary\", \"AttackType\": \"None\", \"Hitpoints\": 3, "
                             "\"Clothing\": [\"EnemyHelmet\", \"EnemyHelmet\", \"EnemyPaint\"]")),
              nullptr);
    OZEnemyActor* enemy = Enemy();
    ASSERT_NE(enemy, nullptr);
    // Both helmets come from the same definition, so only their place in the list tells them
    // apart: the hit takes the first.
    OZActorRef<OZActor> loose(Item(enemy, 0));
    OZActorRef<OZActor> worn(Item(enemy, 1));
    OZClothingActor* paint = Item(enemy, 2);
    ASSERT_EQ(paint->GetChildren().Size(), 1u);
    // Copied before the hit, to show afterwards that the paint's child was left where it was.
    const OZVector3 stripe = paint->GetChildren()[0]->GetPosition();
    PlaceZubble(OZVector2(3.0f, 5.0f));
    Frames(1);
    enemy->GetHead()->ApplyHit(false, Zubble(), false, 0.0f);
    Frames(1);
    ASSERT_TRUE(static_cast<OZClothingActor*>(loose.Get())->IsKnockedOff());
    EXPECT_FALSE(static_cast<OZClothingActor*>(worn.Get())->IsKnockedOff()) << "one item a hit";
    EXPECT_EQ(paint->GetScene(), nullptr) << "a texture item never enters the scene";
    EXPECT_EQ(paint->GetChildren()[0]->GetPosition().x, stripe.x) << "nor touches its children";

    // Posted as immediate, followed by one frame for the removal to take effect.
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    Frames(1);
    EXPECT_EQ(loose.Get(), nullptr) << "the loose item goes on the respawn";
    EXPECT_NE(worn.Get(), nullptr) << "the worn one stays with its enemy";
}

} // namespace
