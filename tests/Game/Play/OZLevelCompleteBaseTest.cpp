#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZScreenWipe.h"
#include "Game/Play/OZLevelComplete.h"
#include "Game/Play/OZLevelCompleteMulti.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What both result screens of a level do alike, each shown on the running game
// without a level played: they hear "UpdateUI" only while presented and never
// after they are gone, their buttons start hidden and disabled, and the skip
// control lies over the score area.

namespace {

struct ResultScreen {
    const char* mName;
    std::function<OZLevelCompleteBase*()> mMake;
    /// The view that holds the skip control.
    const char* mSkipHolder;
    std::vector<const char*> mButtons;
};

class OZLevelCompleteBaseTest : public oztest::LevelGameTestEnv {
protected:
    OZLevelCompleteBaseTest()
    {
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive);
    }
    /// The "UpdateUI" listeners beside the screen wipe's (the dismissal's iris
    /// wipe stays, covering, until a new mode wipes it out).
    static size_t Listeners()
    {
        return gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()) - (OZScreenWipe::IsActive() ? 1 : 0);
    }

    const std::vector<ResultScreen> mScreens = {
        {"one player", [] { return new OZLevelComplete(); }, "TopView", {"RetryButton", "MenuButton", "NextButton"}},
        {"two players", [] { return new OZLevelCompleteMulti(); }, "ScoreView", {"RetryButton", "MenuButton"}},
    };
};

TEST_F(OZLevelCompleteBaseTest, BothHearTheUpdatesOnlyWhilePresentedAndHoldTheirButtonsBack)
{
    Start();
    const size_t before = Listeners();
    for (const ResultScreen& kind : mScreens) {
        SCOPED_TRACE(kind.mName);
        for (const bool dismissFirst : {true, false}) {
            SCOPED_TRACE(dismissFirst ? "dismissed, then deleted" : "deleted while presented");
            OZLevelCompleteBase* screen = kind.mMake();
            EXPECT_TRUE(screen->IsModal());
            EXPECT_EQ(Listeners(), before) << "nothing heard before it is shown";
            screen->Show();
            ASSERT_NE(screen->GetRootView(), nullptr);
            for (const char* name : kind.mButtons) {
                SCOPED_TRACE(name);
                auto* button = dynamic_cast<OZButtonControl*>(screen->GetRootView()->FindChildByName(name));
                ASSERT_NE(button, nullptr);
                EXPECT_FALSE(button->IsEnabled(false)) << "waits for the counting";
                EXPECT_EQ(button->GetAlpha(), 0.0f);
            }

            Frames(2);
            EXPECT_EQ(Listeners(), before + 1);
            screen->Show(); // presented already: still one listener
            EXPECT_EQ(Listeners(), before + 1);

            OZControl* skip = screen->GetSkipControl();
            ASSERT_NE(skip, nullptr);
            EXPECT_EQ(skip->GetName(), "SkipControl");
            OZView* holder = screen->GetRootView()->FindChildByName(kind.mSkipHolder);
            EXPECT_EQ(skip->GetParent(), holder != nullptr ? holder : screen->GetRootView());
            if (dismissFirst) {
                screen->Dismiss(nullptr);
                Frames(40); // past the wipe
                EXPECT_FALSE(screen->IsPresented());
                EXPECT_EQ(Listeners(), before);
                Frames(2); // updates after the dismissal reach nothing
            }
            delete screen;
            EXPECT_EQ(Listeners(), before) << "nothing heard once it is gone";
            Frames(2);
        }
    }
}

} // namespace
