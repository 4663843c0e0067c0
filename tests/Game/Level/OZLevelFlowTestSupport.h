#pragma once

// What tests of the level's screens run against when they start from the
// menus: the front end's game on a copy of the bundle's data in a hidden
// 1136 x 640 GL window, a level started from the level select by taps, and
// pixels read back from the window.

#include "Code/App/OZGameModeMgr.h"
#include "Code/UI/OZScreenWipe.h"
#include "Game/Play/OZLevelHUD.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Play/OZLevelPreview.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Game/Menus/OZLevelScreen.h"
#include "Game/Menus/OZWorldPage.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace oztest {

/// The preview screen of the current visit, or null.
inline OZLevelPreview* CurrentPreview()
{
    return gpLevelPreviewMode != nullptr ? dynamic_cast<OZLevelPreview*>(gpLevelPreviewMode->GetPreviewScreen())
                                         : nullptr;
}

/// The single-player HUD of the current visit, or null.
inline OZLevelHUD* CurrentHUD()
{
    return gpLevelPlayMode != nullptr ? dynamic_cast<OZLevelHUD*>(gpLevelPlayMode->GetHUD()) : nullptr;
}

class LevelFlowTest : public FrontEndTest {
protected:
    /// The window's pixel at (x, y), y down from the top, of the game drawn as it stands.
    std::array<int, 3> Pixel(int x, int y)
    {
        DrawFrame();
        unsigned char rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    /// The pixel at a point of a view (in its own frame units), through its transforms.
    std::array<int, 3> PixelOf(OZView* view, float x, float y)
    {
        const OZVector2 p = view->ConvertToScreen(OZVector2(x, y), true);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    /// Title, world select, the first world's level select, and a tap on level 1
    /// on Normal, until the level mode runs.
    void StartFirstLevel()
    {
        gpZubblePlayer->SetDifficulty(2);
        Frame();
        Tap(TitleView("PlayButton"));
        ASSERT_TRUE(FramesUntil([] {
            return WorldScreen()->IsPresented() && !OZScreenWipe::IsActive() &&
                   WorldScreen()->GetPageView()->IsSettled();
        }));
        Frames(8);
        std::vector<OZWorldPage*> pages;
        Collect(WorldScreen()->GetRootView(), pages);
        OZWorldPage* first = nullptr;
        for (OZWorldPage* page : pages) {
            if (page->GetIndex() == 0 && page->GetParent() != nullptr) {
                first = page;
            }
        }
        ASSERT_NE(first, nullptr);
        Tap(first);
        ASSERT_TRUE(FramesUntil([] { return WorldScreen()->GetLevelScreen() != nullptr; }));
        Frames(40);
        OZLevelScreen* levels = WorldScreen()->GetLevelScreen();
        ASSERT_NE(levels, nullptr);
        Tap(levels->GetRootView()->FindChildByName("Level1"));
        ASSERT_TRUE(FramesUntil([&] { return mpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode; }));
    }
    /// StartFirstLevel, then a tap on the preview's begin button once the wipe
    /// has uncovered it, until the HUD is up.
    void PlayFirstLevel()
    {
        StartFirstLevel();
        ASSERT_TRUE(FramesUntil([] { return CurrentPreview() != nullptr && CurrentPreview()->IsPresented(); }));
        ASSERT_TRUE(FramesUntil([] { return !OZScreenWipe::IsActive(); }));
        Frames(4);
        Tap(CurrentPreview()->GetBeginButton());
        ASSERT_TRUE(FramesUntil([] { return CurrentHUD() != nullptr && CurrentHUD()->IsPresented(); }));
        Frames(2);
    }
    static int LevelChild()
    {
        const OZGameMode* child = gpLevelMode != nullptr ? gpLevelMode->GetChildMode() : nullptr;
        return child != nullptr ? child->GetId() : -1;
    }
};

} // namespace oztest
