/*
 * Checks what the class creator's Clone carries over from a level actor in play and what it leaves
 * behind. PlaySource plays a one-crate scene and moves the crate away from its starting state;
 * CopyOf then clones it and makes the test the owner of the copy. One test compares copy and
 * source setting by setting, the other deletes them in both orders. The source stays with the
 * running level, so PlaySource has to come before CopyOf.
 */
#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Core/OZGameEnums.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <memory>

// The level-actor layer of a copy made by the class creator while its source
// plays: the settings and the current display type as they stand, display
// descriptions of its own under the same display types, none of the source's
// display, shadow or body; either one can be deleted first.

namespace {

class OZLevelActorCopyTest : public oztest::LevelGameTestEnv {
protected:
    /// A level actor with settings away from the defaults, two displays (the
    /// second one shown) and a body, playing in a level.
    OZLevelActor* PlaySource()
    {
        Start();
        // The crate is marked Normal and the difficulty filter drops objects above the player's
        // setting, so Hardcore lets it in. It also keeps the two values apart: a copy that took
        // the player's difficulty would not read Normal.
        gpZubblePlayer->SetDifficulty(OZDifficulty::Hardcore);
        WriteScene("Copies", "\"Children\": ["
                             "{ \"Key\": \"Crate\", \"Class\": \"OZLevelActor\", \"Position\": [3, 3],"
                             "  \"Difficulty\": \"Normal\", \"ResetOnRespawn\": true, \"Alpha\": 0.5,"
                             "  \"Size\": [2, 1], \"Flip\": [-1, 1], \"Tile\": true, \"TileDims\": [4, 8],"
                             "  \"BodyType\": \"Static\", \"BreakCategory\": 5, \"DepthOffset\": 0.25, \"Display\": {"
                             "  \"Idle\": { \"Type\": \"Sprite\", \"Name\": \"white\" },"
                             "  \"Broken\": { \"Type\": \"Sprite\", \"Name\": \"black\" } } } ]");
        // A failure comes back as null because gtest's ASSERT macros need a function returning
        // void; the tests assert on the result instead.
        if (PlayScene("Copies") == nullptr) {
            return nullptr;
        }
        OZLevelActor* crate = dynamic_cast<OZLevelActor*>(gpLevelMode->GetScene()->FindActorByPath("Crate"));
        if (crate != nullptr) {
            // A plain level actor builds no body by itself and shows "Idle" first. These two calls
            // give the source a body for the copy to leave out, and a current display type other
            // than the first one.
            crate->RecreatePhysicsBody();
            crate->CreateDisplay(OZLevelActor::DisplayKeyOf("Broken"));
        }
        return crate;
    }
    std::unique_ptr<OZLevelActor> CopyOf(OZLevelActor* source)
    {
        auto* creator = mGame.GetActorFactory()->FindCreator(OZClassKeyOf<OZLevelActor>());
        EXPECT_NE(creator, nullptr);
        return std::unique_ptr<OZLevelActor>(creator != nullptr ? static_cast<OZLevelActor*>(creator->Clone(source))
                                                                : nullptr);
    }
};

TEST_F(OZLevelActorCopyTest, ACopyKeepsTheLayersSettingsAndHoldsDisplaysOfItsOwnUnderTheSameTypes)
{
    OZLevelActor* source = PlaySource();
    ASSERT_NE(source, nullptr);
    // The source must have a body and a display here, or their absence from the copy would prove
    // nothing.
    ASSERT_NE(source->GetPhysicsObject(), nullptr);
    ASSERT_NE(source->GetDisplay(), nullptr);
    const unsigned broken = OZLevelActor::DisplayKeyOf("Broken");
    const unsigned idle = OZLevelActor::DisplayKeyOf("Idle");
    ASSERT_EQ(source->GetDisplayKey(), broken);

    std::unique_ptr<OZLevelActor> copy = CopyOf(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDifficulty(), source->GetDifficulty());
    // The fixed value backs up the comparison above, which would also pass if both actors had lost
    // the setting.
    EXPECT_EQ(copy->GetDifficulty(), static_cast<int>(OZDifficulty::Normal));
    EXPECT_TRUE(copy->GetResetOnRespawn());
    EXPECT_FLOAT_EQ(copy->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(copy->GetDepthOffset(), 0.25f);
    EXPECT_TRUE(copy->GetTile());
    EXPECT_EQ(copy->GetSize(), OZVector2(2.0f, 1.0f));
    EXPECT_EQ(copy->GetFlip(), OZVector2(-1.0f, 1.0f));
    EXPECT_EQ(copy->GetTileDims(), OZVector2(4.0f, 8.0f));
    EXPECT_EQ(copy->GetBreakCategory(), 5u);
    EXPECT_EQ(copy->GetDrawOptimization(), source->GetDrawOptimization());
    EXPECT_EQ(copy->GetDisplayKey(), broken) << "the current display type";

    for (unsigned key : {idle, broken}) {
        OZDisplayInfo* mine = copy->FindDisplayInfo(key);
        OZDisplayInfo* theirs = source->FindDisplayInfo(key);
        ASSERT_NE(mine, nullptr) << key;
        ASSERT_NE(theirs, nullptr) << key;
        EXPECT_NE(mine, theirs) << "descriptions of its own";
        EXPECT_EQ(mine->mType, theirs->mType);
        EXPECT_EQ(mine->mName, theirs->mName);
    }
    EXPECT_EQ(copy->GetDisplayInfo(), copy->FindDisplayInfo(broken))
        << "the current description is the copy's own under the current type";
    // A write through the copy followed by a read from the source shows that the two do not share
    // the name.
    copy->FindDisplayInfo(broken)->mName = "changed";
    EXPECT_EQ(source->FindDisplayInfo(broken)->mName, OZString("black"));

    // None of the source's display, shadow or body.
    EXPECT_EQ(copy->GetDisplay(), nullptr);
    EXPECT_EQ(copy->GetShadow(), nullptr);
    EXPECT_EQ(copy->GetLevelScene(), nullptr) << "in no level until it enters one";
    EXPECT_NE(copy->GetPhysicsObject(), source->GetPhysicsObject());
}

TEST_F(OZLevelActorCopyTest, DeletingACopyOrItsSourceFirstLeavesTheOtherWhole)
{
    OZLevelActor* source = PlaySource();
    ASSERT_NE(source, nullptr);
    // These addresses are taken before the copy exists, so the checks after its deletion can tell
    // an untouched part from one rebuilt in its place.
    OZActor* display = source->GetDisplay();
    OZPhysicsObject* body = source->GetPhysicsObject();
    OZDisplayInfo* current = source->GetDisplayInfo();
    const size_t children = source->GetChildren().Size();

    // The copy goes first: the source plays on with all its parts.
    CopyOf(source).reset();
    Frames(4);
    EXPECT_EQ(source->GetDisplay(), display);
    EXPECT_EQ(source->GetPhysicsObject(), body);
    EXPECT_NE(body->GetWorld(), nullptr);
    EXPECT_EQ(source->GetDisplayInfo(), current);
    EXPECT_EQ(current->mName, OZString("black"));
    EXPECT_EQ(source->GetChildren().Size(), children);
    EXPECT_EQ(display->GetParent(), source);

    // A copy outlives its source and the level it came from.
    std::unique_ptr<OZLevelActor> copy = CopyOf(source);
    ASSERT_NE(copy, nullptr);
    // The source goes first, then the level itself is left, so the name read from the copy
    // afterwards cannot depend on either still being in play.
    source->Destroy();
    Frames(2);
    EXPECT_EQ(gpLevelMode->GetScene()->FindActorByPath("Crate"), nullptr);
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    ASSERT_NE(copy->FindDisplayInfo(OZLevelActor::DisplayKeyOf("Broken")), nullptr);
    EXPECT_EQ(copy->FindDisplayInfo(OZLevelActor::DisplayKeyOf("Broken"))->mName, OZString("black"));
    copy.reset();
}

} // namespace
