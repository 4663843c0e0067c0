// The title screen as the player sees it: the game drawn on real GL ES 2.0
// (Mesa, SDL's offscreen driver) on the bundle's data, its pixels read back.

#include "Code/System/OZGLContext.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

class OZTitleScreenDrawTest : public oztest::FrontEndTest {
protected:
    struct RGB {
        int r, g, b;
    };
    /// Draws a frame and reads the screen back.
    void Read()
    {
        mpGame->Draw();
        mPixels = OZGLContext::ReadPixelsTopDown(kWidth, kHeight);
        ASSERT_EQ(mPixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    }
    RGB At(int x, int y) const
    {
        const uint8_t* p = &mPixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool Near(const RGB& a, const RGB& b, int tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    /// The view's frame on screen, in pixels.
    static OZRect ScreenRect(OZView* view)
    {
        const OZVector2 origin = view->GetScreenOrigin();
        const OZRect frame = view->GetFrame();
        return OZRect(origin.x, origin.y, frame.width, frame.height);
    }
    /// Pixels within the rectangle near the colour.
    int Count(const OZRect& rect, const RGB& color, int tolerance) const
    {
        int count = 0;
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) {
                count += Near(At(x, y), color, tolerance);
            }
        }
        return count;
    }

    std::vector<uint8_t> mPixels;
};

TEST_F(OZTitleScreenDrawTest, TheTitleShowsItsButtonsLabelsAndImages)
{
    Start();
    Frames(8);
    Read();

    // The play buttons: orange ("TitleButton" background) with white text in the slab face.
    const RGB orange{240, 140, 40};
    for (const char* name : {"PlayButton", "MultiplayButton"}) {
        SCOPED_TRACE(name);
        OZView* button = TitleView(name);
        ASSERT_NE(button, nullptr);
        const OZRect rect = ScreenRect(button);
        EXPECT_GT(rect.width, 300.0f) << "layout units are two pixels each";
        EXPECT_TRUE(Near(At(static_cast<int>(rect.x + 14), static_cast<int>(rect.y + rect.height / 2)), orange, 8));
        const int white = Count(rect, {255, 255, 255}, 40);
        EXPECT_GT(white, 100) << "the label's glyphs";
        EXPECT_LT(white, static_cast<int>(rect.width * rect.height / 3));
    }
    OZTextButton* play = dynamic_cast<OZTextButton*>(TitleView("PlayButton"));
    ASSERT_NE(play, nullptr);
    OZString face;
    ASSERT_TRUE(play->GetLabel()->GetStringProperty(OZStyleKey::FontName(), face));
    EXPECT_EQ(face, "Rockwell") << "labels without a face of their own take the set's";

    // The side buttons are purple.
    const RGB purple{110, 70, 160};
    for (const char* name : {"OptionsButton", "AchievementsButton", "InfoButton", "TwitterButton"}) {
        SCOPED_TRACE(name);
        const OZRect rect = ScreenRect(TitleView(name));
        EXPECT_TRUE(Near(At(static_cast<int>(rect.x + 8), static_cast<int>(rect.y + rect.height / 2)), purple, 8));
    }
    // The hidden buttons draw nothing: where the spin button would be is background.
    const OZRect spin = ScreenRect(TitleView("SpinButton"));
    EXPECT_EQ(Count(spin, purple, 12), 0);

    // The logo's bubble is blue; the background a dark purple, lit around the spotlight.
    const OZRect logo = ScreenRect(TitleView("Logo"));
    const RGB bubble = At(static_cast<int>(logo.x + logo.width / 2), static_cast<int>(logo.y + logo.height / 2 + 20));
    EXPECT_GT(bubble.b, bubble.r + 60);
    const RGB corner = At(40, 300);
    EXPECT_GT(corner.b, corner.g);
    EXPECT_GT(corner.r, corner.g);
    EXPECT_LT(corner.g, 120);
    // No image is missing (the texture cache's default is magenta).
    EXPECT_EQ(Count(OZRect(0, 0, kWidth, kHeight), {255, 0, 255}, 10), 0);
}

TEST_F(OZTitleScreenDrawTest, APressedPlayButtonShrinksItsContent)
{
    Start();
    Frames(4);
    OZView* play = TitleView("PlayButton");
    const OZRect rect = ScreenRect(play);
    const int x = static_cast<int>(rect.x + rect.width / 2);
    const int y = static_cast<int>(rect.y + rect.height / 2);
    Read();
    const int before = Count(rect, {240, 140, 40}, 10);
    gpInputMgr->HandleTouch(5, x, y, OZInputEvent::TouchBegan, 1);
    Frames(30);
    Read();
    // The pressed look darkens the orange, and the set shrinks the pressed content.
    EXPECT_LT(Count(rect, {240, 140, 40}, 10), before / 4);
    gpInputMgr->HandleTouch(5, -100, -100, OZInputEvent::TouchEnded, 1);
    Frames(30);
    Read();
    EXPECT_GT(Count(rect, {240, 140, 40}, 10), before * 3 / 4);
    EXPECT_EQ(MenuChild(), OZMenuMode::Title) << "released outside: no click";
}

} // namespace
