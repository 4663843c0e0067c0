// A zubble's unlock as the player sees it: the game on the bundle, drawn on
// real GL ES 2.0, the fading announcement panel read back in pixels.

#include "Code/App/OZAnnouncementView.h"
#include "Code/System/OZGLContext.h"
#include "Code/UI/OZLabel.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <cstdlib>

namespace {

class OZUnlockAnnouncementTest : public oztest::FrontEndTest {
protected:
    /// The panel's place: x 0.2, y 0.05, width 0.6, height 0.1 of the screen.
    static constexpr int kLeft = kWidth / 5;
    static constexpr int kTop = kHeight / 20;
    static constexpr int kRight = kWidth - kWidth / 5;
    static constexpr int kBottom = kTop + kHeight / 10;

    std::vector<uint8_t> Read()
    {
        mpGame->Draw();
        return OZGLContext::ReadPixelsTopDown(kWidth, kHeight);
    }
    /// Pixels of the panel's place that differ by more than a little between two frames.
    static int ChangedInPanel(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int changed = 0;
        for (int y = kTop; y < kBottom; ++y) {
            for (int x = kLeft; x < kRight; ++x) {
                const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
                int worst = 0;
                for (int c = 0; c < 3; ++c) {
                    worst = std::max(worst, std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c])));
                }
                changed += worst > 24;
            }
        }
        return changed;
    }
    std::vector<OZAnnouncementView*> Panels() const
    {
        std::vector<OZAnnouncementView*> panels;
        Collect(mpGame->GetUILayerView(), panels);
        return panels;
    }
    /// Unlocks Frell as the collection does (counted, announced).
    void UnlockFrell()
    {
        ASSERT_NE(gpZubbleInfoMgr, nullptr);
        OZZubbleInfo* frell = static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfo("Frell"));
        ASSERT_NE(frell, nullptr);
        ASSERT_TRUE(frell->IsLocked());
        frell->Unlock(false, false);
        EXPECT_FALSE(frell->IsLocked());
    }
};

TEST_F(OZUnlockAnnouncementTest, AnUnlockShowsTheFadingPanelWithItsText)
{
    Start();
    Frames(4);
    const std::vector<uint8_t> before = Read();
    UnlockFrell();
    EXPECT_TRUE(mLog.Contains("Announcement: Frell has joined your zubbles!"));
    // 0.5 s on: the panel has faded in (full from 0.1 s to 1.6 s).
    Frames(32);
    const std::vector<OZAnnouncementView*> panels = Panels();
    ASSERT_EQ(panels.size(), 1u);
    ASSERT_NE(panels[0]->FindChildByName("Text"), nullptr);
    EXPECT_EQ(std::string(static_cast<OZLabel*>(panels[0]->FindChildByName("Text"))->GetText()),
              "Frell has joined your zubbles!");
    const std::vector<uint8_t> shown = Read();
    const int panelArea = (kRight - kLeft) * (kBottom - kTop);
    EXPECT_GT(ChangedInPanel(before, shown), panelArea / 3) << "the panel covers its place at the top";

    // 1.9 s after it began the panel is gone, and the place looks as before.
    Frames(128);
    EXPECT_TRUE(Panels().empty());
    EXPECT_LT(ChangedInPanel(before, Read()), panelArea / 50);
}

TEST_F(OZUnlockAnnouncementTest, WithAnnouncementsOffTheUnlockIsLoggedButNothingIsSeen)
{
    Start();
    mpGame->SetShowAnnouncements(false);
    Frames(4);
    const std::vector<uint8_t> before = Read();
    UnlockFrell();
    EXPECT_TRUE(mLog.Contains("Announcement: Frell has joined your zubbles!")) << "the log keeps every unlock";
    Frames(32);
    EXPECT_TRUE(Panels().empty());
    const int panelArea = (kRight - kLeft) * (kBottom - kTop);
    EXPECT_LT(ChangedInPanel(before, Read()), panelArea / 50);
}

} // namespace
