// The sample bundle's UI data: the "System" style set, the sample view infos and
// their layout file, built, laid out and drawn together.

#include "Code/Core/OZNames.h"
#include "Code/Render/OZFont.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZCheckBox.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZSliderControl.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZViewStyle.h"
#include "tests/UI/OZUITestSupport.h"

namespace {

using oztest::NearRGB;
using oztest::RGBA8;
using oztest::UIGLTest;

class OZSampleDataTest : public UIGLTest {
protected:
    OZSampleDataTest() : UIGLTest(960, 640) {}
};

TEST_F(OZSampleDataTest, TheSystemSetHasTheEngineStyles)
{
    OZUIStyle* system = mpStyleMgr->GetStyle(OZStyleName::System());
    ASSERT_NE(system, nullptr);
    for (const char* name : {"Default", "Button", "Header", "MinorHeader", "Description"}) {
        OZViewStyle* style = system->FindStyle(OZClassKeyOf<OZLabel>(), OZHashKey(name));
        ASSERT_NE(style, nullptr) << name;
        EXPECT_NE(style->GetStyleInfo(), nullptr) << name;
    }
    EXPECT_NE(system->FindStyle(OZClassKeyOf<OZButtonControl>(), OZHashKey("TreeCell")), nullptr);
    EXPECT_NE(system->FindStyle(OZClassKeyOf<OZTextButton>(), OZHashKey("Back")), nullptr);
    EXPECT_NE(system->FindStyle(OZClassKeyOf<OZBackgroundView>(), OZHashKey("Panel")), nullptr);
}

TEST_F(OZSampleDataTest, TheSampleScreenBuildsLaysOutAndDraws)
{
    oztest::LogCapture log;
    // As the game object does: a second "System" set filed as the default.
    mpStyleMgr->AddStyle(new OZUIStyle("System"), OZStyleName::Default());
    OZView* root = MakeRoot();
    OZView* screen = mpViewMgr->CreateView("SampleScreen");
    ASSERT_NE(screen, nullptr);
    screen->ApplyLayoutName("SampleScreen");
    root->AddChild(screen);
    EXPECT_EQ(screen->GetFrame(), OZRect(0, 0, 960, 640));
    // The layout file's numbers win over the view info's.
    EXPECT_EQ(screen->FindChildByName("Title")->GetFrame(), OZRect(120, 72, 720, 88));
    EXPECT_EQ(screen->FindChildByName("Play")->GetFrame(), OZRect(320, 472, 320, 88));
    // The option row's children come from its prototype.
    OZCheckBox* check = dynamic_cast<OZCheckBox*>(screen->FindChildByName("OptionCheck"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->IsFromPrototype());
    EXPECT_TRUE(check->mChecked);
    EXPECT_EQ(check->GetFrame(), OZRect(660, 0, 60, 60));
    // The styles reached the views.
    OZLabel* title = dynamic_cast<OZLabel*>(screen->FindChildByName("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetLayerColors().Size(), 2u);
    EXPECT_EQ(title->GetFont()->GetSize(), 36);
    OZTextButton* play = dynamic_cast<OZTextButton*>(screen->FindChildByName("Play"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetBackground()->GetLayerCount(), 1u);
    EXPECT_EQ(play->GetBackground()->GetLayerColor(0), OZColor(70, 110, 180, 255));
    OZBackgroundView* panel = dynamic_cast<OZBackgroundView*>(screen->FindChildByName("Panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetLayerCount(), 2u);
    EXPECT_NE(dynamic_cast<OZSliderControl*>(screen->FindChildByName("Volume")), nullptr);

    DrawUI(root);
    // The screen's own background, and the button's blue layer.
    EXPECT_TRUE(NearRGB(Pixel(5, 5), RGBA8{16, 24, 40, 0}, 1));
    EXPECT_TRUE(NearRGB(Pixel(340, 520), RGBA8{70, 110, 180, 0}, 2));
    for (const std::string& line : log.Lines()) {
        ADD_FAILURE() << line;
    }
}

} // namespace
