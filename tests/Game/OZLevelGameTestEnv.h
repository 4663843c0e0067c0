#pragma once

// What tests of level play and level actors run against: the game started on
// the real engine with a copy of the bundle's data (GL ES 2.0 on Mesa through
// SDL's offscreen driver, 64 x 64 pixels), a test zubble creator, and scene
// files written by the test and played through the level mode.

#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZObject.h"
#include "Code/Core/OZString.h"
#include "Code/UI/OZView.h"
#include "Game/Core/OZZubbleGame.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuMode.h"
#include "tests/App/OZGameTestSupport.h"
#include "tests/Game/Level/OZLevelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace oztest {

/// A view's "Text" property; empty for no view.
inline std::string ViewText(const OZView* view)
{
    OZString text;
    if (view != nullptr) {
        view->GetStringProperty(OZViewKey::Text(), text);
    }
    return text.c_str();
}

class LevelGameTestEnv : public GameTestEnv {
protected:
    LevelGameTestEnv()
    {
        for (const char* part : {"Info", "Images", "Anims", "Meshes", "ParticleEffects"}) {
            std::filesystem::copy(std::string(OZ_TEST_DATA) + part, mDir / ("Data/" + std::string(part)),
                                  std::filesystem::copy_options::recursive);
        }
    }

    /// Init, the loading poll until done, then OnLoadComplete, as the platform
    /// delegate runs them; the menus are running afterwards. Unless mWithHUD is
    /// set, play shows no HUD: the tests look at the scene, which the HUD's
    /// views would cover in the small window.
    void Start()
    {
        if (!mWithHUD && OZLevelPlayMode::GetHUDCreator() == nullptr) {
            mpNoHUD = std::make_unique<ScopedNoHUD>();
        }
        ASSERT_TRUE(StartGame(
            mGame, [&] { Step(); }, [&] { Frames(1); }));
        ASSERT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpMenuMode);
        ASSERT_TRUE(SettleScreens(mGame, [&] { Frames(1); }));
    }
    /// Updated and drawn frames of 1/64 s each.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Step();
            mGame.Update();
            mGame.Draw();
        }
    }
    /// Writes "Info/Scenes/<name>.json": a level scene whose root has the given
    /// members (the root's "Key", "Class" and "Size" are given).
    void WriteScene(const std::string& name, const std::string& rootMembers)
    {
        ASSERT_TRUE(WriteFile(mDir / ("Data/Info/Scenes/" + name + ".json"),
                              "{ \"Scene\": { \"Class\": \"OZLevelScene\", \"Root\": { \"Key\": \"Root\", "
                              "\"Class\": \"OZZubbleSceneActor\", \"Size\": [24, 12]" +
                                  (rootMembers.empty() ? std::string() : ", " + rootMembers) + " } } }"));
    }
    /// The scene file played by the level mode from its start (the preview
    /// first); the level scene, or null.
    OZLevelScene* PlayScene(const std::string& name)
    {
        gpLevelMode->SetLevelName(name);
        EXPECT_TRUE(SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        Frames(1);
        return gpLevelMode->GetScene();
    }
    /// Leaves the preview for play.
    void BeginPlay()
    {
        gpLevelMode->SetChildMode(OZLevelMode::Play);
        Frames(1);
    }
    int ChildModeId() const
    {
        const OZGameMode* child = gpLevelMode->GetChildMode();
        return child != nullptr ? child->GetId() : -1;
    }
    void TearDown() override
    {
        mGame.Shutdown();
        mpNoHUD.reset();
    }

    /// Set before Start: play shows the game's own HUDs.
    bool mWithHUD = false;
    std::unique_ptr<ScopedNoHUD> mpNoHUD;

    ScopedZubbleCreator mCreator;
    LogCapture mLog;
    OZZubbleGame mGame;
};

} // namespace oztest
