/*
 * Clones one actor of each of six classes from a level scene, ends the level, and then destroys
 * the clones. The scene runs for one frame first so that the sources hold play state, which is
 * what a careless copy would share. Each clone is made by the creator that the actor factory finds
 * under its source's class key and passes to a unique_ptr in the test, so its lifetime does not
 * depend on the scene.
 */
#include "Code/Data/OZTypedFactory.h"
#include "Game/Actors/OZCoinsActor.h"
#include "Game/Actors/OZEdgedSpriteActor.h"
#include "Game/Actors/OZParallaxSpriteActor.h"
#include "Game/Actors/OZTrailActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The scenery actors cloned through the game's actor factory while their
// sources play in a level: each clone owns what it owns, so it outlives its
// source under the sanitizers.

namespace {

class OZSceneryClonesTest : public oztest::LevelGameTestEnv {};

TEST_F(OZSceneryClonesTest, ClonesOutliveTheirSources)
{
    Start();
    WriteScene("Clones", "\"Children\": ["
                         "{ \"Key\": \"Coins\", \"Class\": \"OZCoinsActor\", \"Children\": ["
                         "  { \"Key\": \"A\", \"Class\": \"OZActor\", \"Position\": [2, 2] } ] },"
                         "{ \"Key\": \"Mover\", \"Class\": \"OZLevelActor\", \"Children\": ["
                         "  { \"Key\": \"Trail\", \"Class\": \"OZTrailActor\" } ] },"
                         "{ \"Key\": \"Piece\", \"Class\": \"OZEdgedSpriteActor\", \"Size\": [4, 2], \"LeftSize\": 1,"
                         "  \"CenterTexture\": \"white\" },"
                         "{ \"Key\": \"Layer\", \"Class\": \"OZParallaxSpriteActor\", \"LevelSetting\": \"Inside\","
                         "  \"Children\": [ { \"Key\": \"Hidden\", \"Class\": \"OZActor\" } ] },"
                         "{ \"Key\": \"Gear\", \"Class\": \"OZGearActor\", \"Scalar\": 2 },"
                         "{ \"Key\": \"Move\", \"Class\": \"OZCameraMoveActor\", \"EaseTime\": 1 } ]");
    OZLevelScene* scene = PlayScene("Clones");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    // Moving the trail's parent before the frame gives the trail a path to sample; its clone is
    // expected to hold two points.
    scene->FindActorByPath("Mover")->SetWorldPosition(OZVector2(3, 3));
    Frames(1);

    OZClassFactory<OZActor>* factory = mGame.GetActorFactory();
    ASSERT_NE(factory, nullptr);
    std::vector<std::unique_ptr<OZActor>> clones;
    for (const char* path : {"Coins", "Mover/Trail", "Piece", "Layer", "Gear", "Move"}) {
        SCOPED_TRACE(path);
        OZActor* source = scene->FindActorByPath(path);
        ASSERT_NE(source, nullptr);
        auto* creator = factory->FindCreator(source->GetClassKey());
        ASSERT_NE(creator, nullptr);
        OZActor* clone = creator->Clone(source);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetClassKey(), source->GetClassKey());
        EXPECT_EQ(clone->GetParent(), nullptr);
        EXPECT_TRUE(clone->GetChildren().IsEmpty()) << "a clone starts without children";
        // Ownership passes here. The checks since the null test are EXPECTs, which do not return,
        // so a failing one cannot leak the clone.
        clones.emplace_back(clone);
    }
    // The indices follow the path list above, Coins at 0 to Move at 5, and static_cast does not
    // check them, so both must change together.
    EXPECT_TRUE(static_cast<OZCoinsActor*>(clones[0].get())->GetCoinIndices().IsEmpty());
    EXPECT_EQ(static_cast<OZTrailActor*>(clones[1].get())->GetSprite(), nullptr);
    EXPECT_EQ(static_cast<OZTrailActor*>(clones[1].get())->GetPoints().Size(), 2u) << "the samples are copied";
    EXPECT_TRUE(static_cast<OZEdgedSpriteActor*>(clones[2].get())->GetSprites().IsEmpty());
    EXPECT_TRUE(static_cast<OZParallaxSpriteActor*>(clones[3].get())->GetHiddenChildren().IsEmpty());

    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    // Cleared after the level has been left: a pointer into a source that a clone still used in
    // its destructor would dangle by now and show.
    clones.clear();
}

} // namespace
