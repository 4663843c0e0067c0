// Screen wipes: the progress driven by "Percent", the "Loading" label, wiping in
// and out through the overlay layer, the iris's largest opening, and both wipes
// drawn on GL and read back (the iris leaving the frame's face culling on).

#include "Code/UI/OZScreenWipe.h"

#include "Code/Core/OZHashKey.h"
#include "Code/Render/OZRenderStateMgr.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZRenderer.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZFadeWipe.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZIrisWipe.h"
#include "Code/UI/OZLabel.h"
#include "tests/UI/OZScreenTestSupport.h"

#include <GLES2/gl2.h>

#include <cmath>

namespace {

using oztest::NearRGB;
using oztest::RGBA8;

// SetAnimatedProperty takes a hashed property key, so the name is hashed once here, at compile
// time, and the tests push progress in through the same entry an animation uses.
constexpr uint32_t kPercent = OZHashName(OZScreenWipe::kPercentProperty);

// Runs with the ScreenTest defaults, no GL and a 640 x 480 screen; the frames and focus points
// expected below are worked out from that size.
class OZScreenWipeTest : public oztest::ScreenTest {};

TEST_F(OZScreenWipeTest, StylesMakeTheWipesOfTheirTypes)
{
    OZUIStyle* style = mpStyleMgr->GetStyle(OZStyleName::Default());
    struct Case {
        int type;
        float duration;
        bool label;
        bool iris;
    };
    // The type number alone decides the class, the duration and the label. The image is as wide
    // and high as the larger side, 640, so its top is at (480 - 640) / 2 = -80.
    for (const Case c : {Case{0, 0.4f, false, false}, Case{1, 0.4f, true, false}, Case{2, 0.6f, true, true}}) {
        SCOPED_TRACE(c.type);
        OZScreenWipe* wipe = style->CreateScreenWipe(c.type, OZColor(0, 0, 0, 255));
        ASSERT_NE(wipe, nullptr);
        EXPECT_FLOAT_EQ(wipe->GetDuration(), c.duration);
        EXPECT_EQ(wipe->ShowsLoadingLabel(), c.label);
        EXPECT_EQ(dynamic_cast<OZIrisWipe*>(wipe) != nullptr, c.iris);
        EXPECT_EQ(wipe->GetState(), OZScreenWipe::Idle);
        EXPECT_TRUE(wipe->IsTouchable());
        // A square image of the larger side, centred on the 640 x 480 screen.
        EXPECT_EQ(wipe->GetImageView()->GetStoredFrame(), OZRect(0, -80, 640, 640));
        // These wipes are never passed to ReplaceCurrent, so the test has to delete them itself.
        delete wipe;
    }
    // A number outside 0 to 2 gives null rather than some default wipe, so callers have to check
    // the result.
    EXPECT_EQ(style->CreateScreenWipe(3, OZColor()), nullptr);
    EXPECT_EQ(style->CreateScreenWipe(-1, OZColor()), nullptr);
}

TEST_F(OZScreenWipeTest, APercentAnimationDrivesTheProgressAndTheLabelShowsNearlyCovered)
{
    OZFadeWipe* wipe = new OZFadeWipe(OZColor(0, 0, 0, 255), true);
    // From here the wipe is the current one, which TearDown disposes of through DeleteCurrent;
    // deleting it in the test as well would free it twice.
    OZScreenWipe::ReplaceCurrent(wipe);
    // Progress is clamped to 0..1. The wipe-in relies on this, as its keys run past 1.
    wipe->SetAnimatedProperty(kPercent, 1.7f);
    EXPECT_EQ(wipe->GetProgress(), 1.0f);
    wipe->SetAnimatedProperty(kPercent, -0.5f);
    EXPECT_EQ(wipe->GetProgress(), 0.0f);

    wipe->WipeIn();
    EXPECT_EQ(wipe->GetParent(), Overlay());
    EXPECT_EQ(wipe->GetState(), OZScreenWipe::WipingIn);
    EXPECT_TRUE(OZScreenWipe::IsActive());
    EXPECT_EQ(wipe->GetLoadingLabel()->GetAlpha(), 0.0f);
    // The keys run to 1.1 at 0.4 s, so the screen is covered before the end.
    bool labelBeforeEnd = false;
    // 25 frames of 1/64 s make 0.390625 s, so the loop stops just short of the 0.4 s duration.
    for (int frame = 0; frame < 25; ++frame) {
        Frame(1.0 / 64.0);
        if (wipe->GetProgress() <= 0.95f) {
            EXPECT_EQ(wipe->GetLoadingLabel()->GetAlpha(), 0.0f) << wipe->GetProgress();
        } else if (frame < 24) {
            // The last frame is left out, so the flag proves that the label was fully opaque
            // before the loop's end. One such frame is enough; the label need not be opaque in the
            // very frame that passes 0.95.
            labelBeforeEnd = labelBeforeEnd || wipe->GetLoadingLabel()->GetAlpha() == 1.0f;
        }
    }
    EXPECT_TRUE(labelBeforeEnd);
    EXPECT_EQ(wipe->GetProgress(), 1.0f);
    EXPECT_EQ(wipe->GetParent(), Overlay()) << "covered, it stays";

    wipe->WipeOut();
    EXPECT_EQ(wipe->GetLoadingLabel(), nullptr) << "wiping out deletes the label";
    EXPECT_EQ(wipe->GetState(), OZScreenWipe::WipingOut);
    // 0.4375 s is exactly 28 frames of 1/64 s, enough to outlast the 0.4 s duration. The finished
    // wipe leaves the overlay but is not deleted, which is why it can be started again below.
    Frames(0.4375);
    EXPECT_EQ(wipe->GetState(), OZScreenWipe::Idle);
    EXPECT_EQ(wipe->GetParent(), nullptr);
    EXPECT_FALSE(OZScreenWipe::IsActive());

    // Again: no label any more.
    wipe->WipeIn();
    Frames(0.4375);
    EXPECT_EQ(wipe->GetLoadingLabel(), nullptr);
    EXPECT_EQ(wipe->GetProgress(), 1.0f);
}

// After 0.375 s an even ramp to 1.1 would stand at 1.1 x 0.375 / 0.4 = 1.03, which the clamp turns
// into 1. Without the label flag the label object still exists but stays transparent, so
// GetLoadingLabel is not null here.
TEST_F(OZScreenWipeTest, ABlackFadeWithoutLabelCoversInFourTenths)
{
    OZFadeWipe* wipe = new OZFadeWipe(OZColor(0, 0, 0, 255), false);
    OZScreenWipe::ReplaceCurrent(wipe);
    EXPECT_EQ(wipe->GetImageView()->GetColor(), OZColor(0, 0, 0, 255));
    EXPECT_EQ(wipe->GetImageView()->GetAlpha(), 0.0f);
    wipe->WipeIn();
    Frames(0.375);
    EXPECT_EQ(wipe->GetProgress(), 1.0f) << "1.1 at 0.4 s passes 1 before";
    EXPECT_FLOAT_EQ(wipe->GetImageView()->GetAlpha(), 1.0f);
    EXPECT_EQ(wipe->GetLoadingLabel()->GetAlpha(), 0.0f);
}

TEST_F(OZScreenWipeTest, TheIrisOpensWidestForAFocusPointInACorner)
{
    // N = 512 at resolution scale 1; h is half the diagonal.
    struct Case {
        OZVector2 focus;
        float factor;
    };
    // The factor is 2 + d / h, with d the distance of the focus point from the screen's centre and
    // h = 400. For (480, 360), d is 200 and the factor 2.5; for a corner d is 400 and the factor
    // 3.
    for (const Case c : {Case{OZVector2(320, 240), 2.0f}, Case{OZVector2(0, 0), 3.0f}, Case{OZVector2(640, 480), 3.0f},
                         Case{OZVector2(480, 360), 2.5f}}) {
        OZScreenWipe::SetFocusPoint(c.focus);
        OZIrisWipe wipe("UI/IrisMask", "white", OZColor(), 1, 0.0f);
        EXPECT_EQ(wipe.GetTargetSize(), 512);
        EXPECT_NEAR(wipe.GetMaxIrisSize(), 512.0f * c.factor, 0.01f);
        EXPECT_FLOAT_EQ(wipe.GetIrisSize(0.5f), 0.5f * wipe.GetMaxIrisSize());
        // At 0.9999 the linear size would be about 0.1 to 0.15 texels, which is cut to exactly 0
        // so that no speck stays open.
        EXPECT_EQ(wipe.GetIrisSize(0.9999f), 0.0f) << "below a texel: nothing";
    }
}

TEST_F(OZScreenWipeTest, ATouchEndingInsideAControlMovesTheFocusPoint)
{
    OZControl* control = new OZControl(OZRect(100, 100, 40, 20));
    mpGame->GetScreenLayerView()->AddChild(control);
    // The sink is static, so it would outlive this test; it is cleared right after the tap to keep
    // later taps from moving the focus point.
    OZControl::SetFocusPointSink(&OZScreenWipe::SetFocusPoint);
    Tap(110, 105);
    OZControl::SetFocusPointSink(nullptr);
    // The focus point becomes the control's centre, (100 + 40 / 2, 100 + 20 / 2), and not the
    // touched point (110, 105).
    EXPECT_EQ(OZScreenWipe::GetFocusPoint(), OZVector2(120, 110));
    OZScreenWipe::ResetFocusPoint();
    EXPECT_EQ(OZScreenWipe::GetFocusPoint(), OZVector2(320, 240));
}

// ---- Drawn on GL ----

class OZScreenWipeGLTest : public oztest::ScreenTest {
protected:
    OZScreenWipeGLTest() : ScreenTest(true, 128, 128) {}

    /// A white screen under the overlay.
    void WhiteScreen()
    {
        OZView* white = new OZView(OZRect::Unit);
        white->SetProperty(OZViewKey::BackgroundColor(), OZColor(255, 255, 255, 255));
        ScreenLayer()->AddChild(white);
    }
    /// The wipe at a progress, its frame drawn ("UpdateUI"), then the UI.
    void DrawAt(OZScreenWipe* wipe, float progress)
    {
        // The order matters: the message is delivered immediately, so the wipe has handled the new
        // progress before the UI is drawn. No clock step or animation update runs here that could
        // change the progress.
        wipe->SetAnimatedProperty(kPercent, progress);
        gpMessageMgr->PostMessage(OZMsg::UpdateUI(), nullptr, OZMessageMgr::Immediate);
        DrawUI(mpGame->GetRootView());
    }
};

TEST_F(OZScreenWipeGLTest, AFadeWipeHalfWayReadsHalfTheColour)
{
    OZFadeWipe* wipe = new OZFadeWipe(OZColor(255, 255, 255, 255), false);
    OZScreenWipe::ReplaceCurrent(wipe);
    // Added to the overlay by hand instead of through WipeIn, which would start an animation of
    // the progress.
    Overlay()->AddChild(wipe);
    DrawAt(wipe, 0.5f);
    // Nothing white lies underneath, so half of 255 over black reads about 127. The second pixel,
    // near a corner, shows that the fade covers the whole screen.
    EXPECT_TRUE(NearRGB(Pixel(64, 64), RGBA8{127, 127, 127, 0}, 2));
    EXPECT_TRUE(NearRGB(Pixel(2, 125), RGBA8{127, 127, 127, 0}, 2));
    DrawAt(wipe, 0.0f);
    EXPECT_TRUE(NearRGB(Pixel(64, 64), RGBA8{0, 0, 0, 0}, 1));
    DrawAt(wipe, 1.0f);
    EXPECT_TRUE(NearRGB(Pixel(64, 64), RGBA8{255, 255, 255, 0}, 1));
}

TEST_F(OZScreenWipeGLTest, AnIrisHalfWayLeavesACircleOpenAroundTheCentre)
{
    WhiteScreen();
    OZScreenWipe::ResetFocusPoint();
    OZIrisWipe* wipe = new OZIrisWipe("UI/IrisMask", "white", OZColor(255, 0, 0, 255), 1, 0.0f);
    OZScreenWipe::ReplaceCurrent(wipe);
    Overlay()->AddChild(wipe);
    // Largest opening 2N: half way the disc just fills the square of the screen.
    DrawAt(wipe, 0.5f);
    // The disc is 128 pixels across, radius 64. (64, 20) is 44 from the centre and open; (2, 2) is
    // about 88 away and closed. Covered pixels are expected black although the iris is given red.
    EXPECT_TRUE(NearRGB(Pixel(64, 64), RGBA8{255, 255, 255, 0}, 2)) << "open at the centre";
    EXPECT_TRUE(NearRGB(Pixel(64, 20), RGBA8{255, 255, 255, 0}, 2));
    EXPECT_TRUE(NearRGB(Pixel(2, 2), RGBA8{0, 0, 0, 0}, 2)) << "closed in the corners";
    EXPECT_TRUE(NearRGB(Pixel(125, 125), RGBA8{0, 0, 0, 0}, 2));
    // The target's quads draw with culling off; the frame's culling comes back.
    EXPECT_EQ(gpRenderer->mpStates->GetState(OZRenderState::CullFace), 1u);
    // Asks GL itself as well as the state manager, since a cached value that differs from the real
    // state would make later state changes go wrong.
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    // Closed: all black; open: nothing covered.
    DrawAt(wipe, 1.0f);
    EXPECT_TRUE(NearRGB(Pixel(64, 64), RGBA8{0, 0, 0, 0}, 2));
    // At progress 0 the opening is 256 pixels across; its radius of 128 reaches past the corners,
    // about 90 from the centre.
    DrawAt(wipe, 0.0f);
    EXPECT_TRUE(NearRGB(Pixel(2, 2), RGBA8{255, 255, 255, 0}, 2));
}

TEST_F(OZScreenWipeGLTest, TheIrisClosesAroundTheFocusPoint)
{
    WhiteScreen();
    // (32, 32) lies halfway from the centre to a corner, which gives the factor 2 + 0.5.
    OZScreenWipe::SetFocusPoint(OZVector2(32, 32));
    OZIrisWipe* wipe = new OZIrisWipe("UI/IrisMask", "white", OZColor(), 1, 0.0f);
    OZScreenWipe::ReplaceCurrent(wipe);
    Overlay()->AddChild(wipe);
    // Largest opening 2.5N; at 0.75 a disc of 0.625 x 128 = 80 pixels across.
    DrawAt(wipe, 0.75f);
    EXPECT_TRUE(NearRGB(Pixel(32, 32), RGBA8{255, 255, 255, 0}, 2));
    EXPECT_TRUE(NearRGB(Pixel(32, 60), RGBA8{255, 255, 255, 0}, 2));
    EXPECT_TRUE(NearRGB(Pixel(60, 32), RGBA8{255, 255, 255, 0}, 2));
    // With a radius of 40, the points 28 away are open and those 64 away are closed. An image
    // flipped vertically would open around (32, 96) and a mirrored one around (96, 32), so these
    // two pixels also check the orientation.
    EXPECT_TRUE(NearRGB(Pixel(32, 96), RGBA8{0, 0, 0, 0}, 2)) << "below the opening";
    EXPECT_TRUE(NearRGB(Pixel(96, 32), RGBA8{0, 0, 0, 0}, 2));
    EXPECT_TRUE(NearRGB(Pixel(100, 100), RGBA8{0, 0, 0, 0}, 2));
}

} // namespace
