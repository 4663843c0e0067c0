/*
 * Plays a small written scene, clones it through the scene factory and compares the two field by
 * field, then destroys the clone before the source and, in a second round, after the level has
 * been left.
 */
#include "Code/Data/OZTypedFactory.h"
#include "Game/Level/OZLevelScene.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <memory>

// A level scene copied through the game's scene factory while it plays: the
// copy carries the source's settings and coin records, owns its own root,
// camera and physics world, and either scene can be deleted first.

namespace {

class OZLevelSceneCloneTest : public oztest::LevelGameTestEnv {
protected:
    // The caller owns the result. A missing creator is recorded as a failure without stopping the
    // test and gives null, so callers assert on the pointer before using it.
    std::unique_ptr<OZLevelScene> CloneOf(OZLevelScene& source)
    {
        auto* creator = mGame.GetSceneFactory()->FindCreator(OZClassKeyOf<OZLevelScene>());
        EXPECT_NE(creator, nullptr);
        return std::unique_ptr<OZLevelScene>(creator != nullptr ? static_cast<OZLevelScene*>(creator->Clone(&source))
                                                                : nullptr);
    }
};

TEST_F(OZLevelSceneCloneTest, ACopyKeepsTheSettingsAndCoinsAndOwnsNoneOfTheSourcesParts)
{
    Start();
    WriteScene("Copied", "\"Children\": [ { \"Key\": \"Block\", \"Class\": \"OZLevelActor\", \"Position\": [4, 4] } ]");
    OZLevelScene* scene = PlayScene("Copied");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    scene->SetPickMode(2);
    scene->SetSetting(0);
    scene->AddCoin(OZVector2(3, 3), -1, 1.5f);
    scene->AddCoin(OZVector2(5, 3), -1, 2.0f);
    Frames(2);
    // Both coins must still be there after the two frames, or the comparisons below would prove
    // nothing.
    ASSERT_EQ(scene->GetCoins().Size(), 2u);

    std::unique_ptr<OZLevelScene> copy = CloneOf(*scene);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsActive());
    EXPECT_EQ(copy->GetPickMode(), 2);
    EXPECT_EQ(copy->GetSetting(), 0);
    // No frame runs between the cloning and this check, so the two times can be compared exactly.
    EXPECT_EQ(copy->GetLevelTime(), scene->GetLevelTime());
    EXPECT_EQ(copy->GetMaxPhysicsSprites(), scene->GetMaxPhysicsSprites());
    EXPECT_EQ(copy->GetLineOfSightGroups().Size(), scene->GetLineOfSightGroups().Size());
    // Stops the test on a wrong count, since the loop indexes both lists up to 1.
    ASSERT_EQ(copy->GetCoins().Size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(copy->GetCoins()[i]->mPosition, scene->GetCoins()[i]->mPosition);
        EXPECT_EQ(copy->GetCoins()[i]->mDepth, scene->GetCoins()[i]->mDepth);
        // Equal values in distinct records: the coins are copied, not shared.
        EXPECT_NE(copy->GetCoins()[i], scene->GetCoins()[i]);
        EXPECT_EQ(copy->GetCoins()[i]->mpSprite, nullptr) << "the sprites are the source's";
    }
    EXPECT_EQ(copy->GetZubbleCount(), 0u);
    EXPECT_NE(copy->GetRootActor(), scene->GetRootActor());
    EXPECT_EQ(copy->FindActorByPath("Block"), nullptr) << "no actor of the source";
    EXPECT_NE(copy->GetCamera(), scene->GetCamera());
    EXPECT_NE(copy->GetPhysicsWorld(), scene->GetPhysicsWorld());

    // The copy goes first; the level plays on.
    copy.reset();
    Frames(4);
    EXPECT_EQ(gpLevelMode->GetScene(), scene);
    EXPECT_NE(scene->FindActorByPath("Block"), nullptr);

    // A copy that outlives the level.
    copy = CloneOf(*scene);
    ASSERT_NE(copy, nullptr);
    // The three frames let the mode switch finish. Leaving the level drops its scene, so the
    // source pointer must not be used from here on.
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    copy.reset();
}

} // namespace
