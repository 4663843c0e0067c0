#pragma once

// What tests of level play and level actors run against: the game started on
// the real engine with a copy of the bundle's data (GL ES 2.0 on Mesa through
// SDL's offscreen driver, 64 x 64 pixels), a test zubble creator, scene files
// written by the test and played through the level mode, and the window's
// pixels read back (the game is drawn where a test reads them).

#include "Code/App/OZGameModeMgr.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZObject.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/System/OZGLContext.h"
#include "Code/UI/OZView.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuMode.h"
#include "tests/App/OZGameTestSupport.h"
#include "tests/Game/Level/OZLevelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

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
    /// The game runs on these folders of the bundle's data (besides the shaders
    /// and strings).
    explicit LevelGameTestEnv(std::initializer_list<const char*> parts = {"Info", "Images", "Anims", "Meshes",
                                                                          "ParticleEffects"})
    {
        CopyBundle(parts);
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
    /// Updated frames of 1/64 s each. They are drawn only with mDrawFrames set:
    /// a test that reads the window draws the game once before (ReadWindow,
    /// DrawFrame).
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Step();
            mGame.Update();
            if (mDrawFrames) {
                mGame.Draw();
            }
        }
    }
    /// Draws the game as it stands, as the platform's draw after the last update.
    void DrawFrame() { mGame.Draw(); }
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
    /// Plays the level of that name from the menus (the preview first); the
    /// level mode runs afterwards.
    void PlayLevel(const char* name)
    {
        OZLevelInfo* level = gpLevelInfoMgr->FindInfo(name);
        ASSERT_NE(level, nullptr) << name;
        gpLevelMode->SetLevel(level);
        ASSERT_TRUE(SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        Frames(1);
        ASSERT_EQ(mGame.GetGameMode(OZGameModeMgr::NoRequest), gpLevelMode);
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
    /// The window's pixels of the game drawn as it stands, top row first, four bytes each.
    std::vector<uint8_t> ReadWindow()
    {
        DrawFrame();
        return OZGLContext::ReadPixelsTopDown(kSide, kSide);
    }
    /// The pixel at (x, y), y down from the top, of a ReadWindow answer.
    static OZColor PixelAt(const std::vector<uint8_t>& pixels, int x, int y)
    {
        const uint8_t* p = &pixels[static_cast<size_t>((y * kSide + x) * 4)];
        return OZColor(p[0], p[1], p[2], p[3]);
    }
    /// The window's side in pixels.
    static constexpr int kSide = 64;

    void TearDown() override
    {
        mGame.Shutdown();
        mpNoHUD.reset();
    }

    /// Set before Start: play shows the game's own HUDs.
    bool mWithHUD = false;
    /// Set by a test that needs every frame drawn (the draw's own effects, not a read).
    bool mDrawFrames = false;
    std::unique_ptr<ScopedNoHUD> mpNoHUD;

    ScopedZubbleCreator mCreator;
    LogCapture mLog;
    OZZubbleGame mGame;
};

} // namespace oztest
