// The loading screen: its views, the spinner's turn, the cancel button, and the
// one global loading screen that Hide dismisses.

#include "Code/UI/OZLoadingScreen.h"

#include "Code/Core/OZAngle.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "tests/UI/OZScreenTestSupport.h"

#include <cmath>

namespace {

class OZLoadingScreenTest : public oztest::ScreenTest {};

TEST_F(OZLoadingScreenTest, WithoutACallbackItShowsTheTextAndTheSpinnerOnly)
{
    OZLoadingScreen* screen = OZLoadingScreen::Show(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(OZLoadingScreen::GetCurrent(), screen);
    OZView* root = screen->GetRootView();
    EXPECT_EQ(root->GetParent(), ScreenLayer());
    EXPECT_TRUE(root->IsTouchable());
    OZColor backdrop;
    ASSERT_TRUE(root->GetColorProperty(OZViewKey::BackgroundColor(), backdrop));
    // Black but not opaque, so what lies below still shows through.
    EXPECT_EQ(backdrop, OZColor(0, 0, 0, 175));
    EXPECT_NE(dynamic_cast<OZLabel*>(root->FindChildByName("LoadingLabel")), nullptr);
    OZImageView* spinner = dynamic_cast<OZImageView*>(root->FindChildByName("Spinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->GetContentMode(), OZView::Center);
    // The button exists only when there is a callback for it to call.
    EXPECT_EQ(root->FindChildByName("CancelButton"), nullptr);
    // The layout "LoadingScreen" places the spinner (48 units square at scale 1: 96 pixels).
    EXPECT_EQ(spinner->GetFrame().width, 96.0f);

    // One turn every 4 s: a quarter after 1 s.
    Frames(1.0);
    // The spinner turns in the negative direction, so the sign is flipped to get a positive angle.
    const float turned = -spinner->GetTransform()->GetRotation().GetRadians();
    // fmod keeps the sign of its argument, so a full turn is added first: an angle reported as
    // -4.712 becomes 1.571, the expected quarter turn.
    EXPECT_NEAR(std::fmod(turned + 6.2831853f, 6.2831853f), 1.5707963f, 0.02f);

    OZLoadingScreen::Hide();
    EXPECT_EQ(OZLoadingScreen::GetCurrent(), nullptr);
    // The screen may be read only until the next frame, when the scheduler deletes it.
    EXPECT_FALSE(screen->IsPresented());
    Frame(0.0625);
    EXPECT_TRUE(mpScheduler->GetAutoDeleteControllers().IsEmpty()) << "auto-delete: gone";
    // Hiding again with no current screen must do nothing.
    OZLoadingScreen::Hide();
}

TEST_F(OZLoadingScreenTest, CancelCallsTheCallbackOnceAndDismisses)
{
    int cancels = 0;
    OZLoadingScreen* screen = OZLoadingScreen::Show(oztest::Call([&](const OZCallbackData* data) {
        EXPECT_EQ(data, nullptr);
        ++cancels;
    }));
    ASSERT_NE(screen, nullptr);
    OZTextButton* cancel = dynamic_cast<OZTextButton*>(screen->GetRootView()->FindChildByName("CancelButton"));
    ASSERT_NE(cancel, nullptr);
    Frames(0.125);
    const OZRect f = cancel->GetFrame();
    // Turns the middle of the button from its own coordinates into the screen coordinates that Tap
    // expects.
    const OZVector2 centre = cancel->GetScreenOrigin(OZVector2(f.width / 2.0f, f.height / 2.0f));
    Tap(static_cast<int>(centre.x), static_cast<int>(centre.y));
    // The second tap comes after the dismissal and must not reach the callback again.
    Tap(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(screen->IsPresented());
    EXPECT_EQ(OZLoadingScreen::GetCurrent(), nullptr);
    // Neither hiding afterwards nor the frame that follows may count as another cancel.
    OZLoadingScreen::Hide();
    Frame(0.0625);
    EXPECT_EQ(cancels, 1);
}

TEST_F(OZLoadingScreenTest, AnyDismissalForgetsTheGlobalScreen)
{
    OZLoadingScreen* screen = OZLoadingScreen::Show(nullptr);
    // Dismissed directly rather than through Hide, the screen must still clear the global pointer;
    // otherwise GetCurrent would return a deleted screen after the next frame.
    screen->Dismiss(nullptr);
    EXPECT_EQ(OZLoadingScreen::GetCurrent(), nullptr);
    Frame(0.0625);
    // Shown while nothing can show it: not kept.
    mpGame.reset();
    EXPECT_EQ(OZLoadingScreen::Show(nullptr), nullptr);
    EXPECT_EQ(OZLoadingScreen::GetCurrent(), nullptr);
}

} // namespace
