/*
 * Runs the whole game as an editor and changes a coin group's children while its level is open.
 * The fixture copies the game data to a temporary folder, so the test can add its own scene file
 * before switching to the level mode. The group holds indices into the scene's coin list. Removing
 * a child drops its index and the coin's sprite but leaves the coin's entry in that list, so the
 * other indices stay valid and a new child gets a fresh one.
 */
#include "Code/App/OZGameModeMgr.h"
#include "Code/Scene/OZActorInfo.h"
#include "Game/Actors/OZCoinsActor.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Menus/OZMenuMode.h"
#include "tests/App/OZGameTestSupport.h"
#include "tests/Game/Level/OZLevelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A coin group in the level editor: the game answers that it is the editor,
// and the group follows its children being added and removed.

namespace {

// This answer is what makes the group watch its children; the rest of the game is unchanged.
class EditorGame : public OZZubbleGame {
public:
    bool IsEditor() const override { return true; }
};

class OZCoinsActorEditorTest : public oztest::GameTestEnv {
protected:
    OZCoinsActorEditorTest()
    {
        // Copied rather than used in place, because the test writes a scene into the same tree.
        for (const char* part : {"Info", "Images"}) {
            std::filesystem::copy(std::string(OZ_TEST_DATA) + part, mDir / ("Data/" + std::string(part)),
                                  std::filesystem::copy_options::recursive);
        }
    }
    // Shuts the game down while the fixture's other members still exist.
    void TearDown() override { mGame.Shutdown(); }
    /// Updated frames; nothing here reads the window, so nothing is drawn.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Step();
            mGame.Update();
        }
    }
    // Once the start has succeeded, it also waits for the screens to settle, so the test can ask
    // for a mode switch straight away.
    void Start()
    {
        ASSERT_TRUE(oztest::StartGame(
            mGame, [&] { Step(); }, [&] { Frames(1); }));
        ASSERT_TRUE(oztest::SettleScreens(mGame, [&] { Frames(1); }));
    }

    // Declared before the game, so the creator and the log capture are destroyed after it.
    oztest::ScopedZubbleCreator mCreator;
    oztest::LogCapture mLog;
    EditorGame mGame;
};

TEST_F(OZCoinsActorEditorTest, RemovingAChildRemovesItsCoinAndAddingOneAddsACoin)
{
    Start();
    ASSERT_TRUE(
        oztest::WriteFile(mDir / "Data/Info/Scenes/Edit.json",
                          "{ \"Scene\": { \"Class\": \"OZLevelScene\", \"Root\": { \"Key\": \"Root\", \"Class\": "
                          "\"OZZubbleSceneActor\", \"Size\": [24, 12], \"Children\": ["
                          "{ \"Key\": \"Group\", \"Class\": \"OZCoinsActor\", \"Children\": ["
                          "  { \"Key\": \"C0\", \"Class\": \"OZActor\", \"Position\": [1, 1] },"
                          "  { \"Key\": \"C1\", \"Class\": \"OZActor\", \"Position\": [2, 1] },"
                          "  { \"Key\": \"C2\", \"Class\": \"OZActor\", \"Position\": [3, 1] },"
                          "  { \"Key\": \"C3\", \"Class\": \"OZActor\", \"Position\": [4, 1] },"
                          "  { \"Key\": \"C4\", \"Class\": \"OZActor\", \"Position\": [5, 1] } ] } ] } } }"));
    // The level mode loads the scene by this name, so it is set before the switch.
    gpLevelMode->SetLevelName("Edit");
    ASSERT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
    Frames(1);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    OZCoinsActor* group = dynamic_cast<OZCoinsActor*>(scene->FindActorByPath("Group"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetDelegate(), group) << "in the editor the group watches its children";
    ASSERT_EQ(group->GetCoinIndices().Size(), 5u);

    OZActor* third = scene->FindActorByPath("Group/C2");
    ASSERT_NE(third, nullptr);
    group->RemoveChild(third);
    ASSERT_EQ(group->GetCoinIndices().Size(), 4u);
    // Coin 2 belonged to the removed child. The gap shows that the group's list closes up while
    // the scene's numbering stays.
    const unsigned expected[] = {0, 1, 3, 4};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(group->GetCoinIndices()[i], expected[i]) << "the later indices move down one place";
    }
    EXPECT_EQ(scene->GetCoins()[2]->mpSprite, nullptr) << "the third coin's sprite is taken back";
    EXPECT_NE(scene->GetCoins()[3]->mpSprite, nullptr);

    // RemoveChild doesn't destroy the child, so it can be used again. It is moved before it is
    // added back, because the new coin takes its position at that moment.
    third->SetPosition(OZVector2(7, 2));
    group->AddChild(third);
    ASSERT_EQ(group->GetCoinIndices().Size(), 5u);
    // The scene still has its five entries 0 to 4, the removed one included, so the next coin is
    // number 5.
    EXPECT_EQ(group->GetCoinIndices()[4], 5u) << "a new coin for the new child";
    EXPECT_EQ(scene->GetCoins()[5]->mPosition, OZVector2(7, 2));

    // Leaving the scene takes every sprite back and forgets the coins.
    scene->GetRootActor()->RemoveChild(group);
    EXPECT_TRUE(group->GetCoinIndices().IsEmpty());
    for (unsigned index : expected) {
        EXPECT_EQ(scene->GetCoins()[index]->mpSprite, nullptr);
    }
    // Taken out of the scene, the group belongs to the test, which has to delete it. The third
    // child is back under the group and isn't deleted separately.
    delete group;
    // Goes back to the menu and runs a few frames there before TearDown shuts the game down.
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
}

} // namespace
