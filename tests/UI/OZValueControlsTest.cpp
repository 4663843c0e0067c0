// The value controls: the check box and the slider, with the icon button and
// icon label that screens build beside them.

#include "Code/App/OZGame.h"
#include "Code/Core/OZNames.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZCheckBox.h"
#include "Code/UI/OZIconButton.h"
#include "Code/UI/OZIconLabel.h"
#include "Code/UI/OZImageButton.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZSliderControl.h"
#include "Code/UI/OZStretchView.h"
#include "Code/UI/OZViewInfo.h"
#include "tests/UI/OZUITestSupport.h"

#include <memory>
#include <vector>

namespace {

using oztest::UIGLTest;

/// Counts the events of one id.
class Counter {
public:
    // The payload is ignored, because the tests care how often an event fires and not what it
    // carries.
    void OnEvent(const OZCallbackData*) { ++mCount; }
    int mCount = 0;
};

// Fixture that stands a root view up as the game's own, so that simulated touches travel the route
// of real input. The three images differ in colour and name, and the tests tell them apart by
// name.
class OZValueControlsTest : public UIGLTest {
protected:
    void SetUp() override
    {
        UIGLTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // again here before anything below uses what the base would have set up.
        if (IsSkipped()) {
            return;
        }
        PutPng("Images/CheckboxChecked.png", 4, 4, oztest::Rgba(0, 255, 0));
        PutPng("Images/Checkbox.png", 4, 4, oztest::Rgba(255, 0, 0));
        PutPng("Images/On.png", 4, 4, oztest::Rgba(0, 0, 255));
        mGame.mpRootView = MakeRoot();
    }
    void TearDown() override
    {
        // The game member lives as long as the fixture, so its pointer is cleared before the base
        // class tears its own objects down.
        mGame.mpRootView = nullptr;
        UIGLTest::TearDown();
    }
    void Listen(OZControl* control, int id, Counter& counter)
    {
        // The callback object goes to the control and is not deleted here. It holds a bare pointer
        // to the counter, so the counter has to be alive whenever the event fires.
        control->AddEventCallback(new OZTypedCallback<Counter>(&counter, &Counter::OnEvent), id);
    }
    // Goes through the check box's inner button to the texture on display. A texture is named
    // after its file without folder or extension, so Images/On.png reads as "On". A missing
    // texture gives "(none)", so a comparison fails with readable text instead of using a null
    // pointer.
    static OZString ShownImage(OZCheckBox* box)
    {
        OZTexture* texture = box->GetButton()->GetImageView()->GetTexture();
        return texture != nullptr ? texture->GetName() : OZString("(none)");
    }

    // The using-declaration makes the inherited root pointer public, so the fixture can set it
    // directly.
    struct TestGame : OZGame {
        using OZGame::mpRootView;
    } mGame;
};

TEST_F(OZValueControlsTest, ATapInsideFlipsTheCheckBoxOnce)
{
    // The frame spans 10 to 50 on both axes, so a tap at (30, 30) lands in its middle.
    OZCheckBox* box = new OZCheckBox(OZRect(10, 10, 40, 40), true);
    Counter changes;
    Listen(box, OZControlEvent::ValueChanged, changes);
    mGame.mpRootView->AddChild(box);
    EXPECT_EQ(ShownImage(box), "CheckboxChecked");
    Tap(30, 30);
    EXPECT_FALSE(box->mChecked);
    EXPECT_EQ(ShownImage(box), "Checkbox");
    EXPECT_EQ(changes.mCount, 1);
    Tap(30, 30);
    EXPECT_TRUE(box->mChecked);
    EXPECT_EQ(changes.mCount, 2);
    // Released outside the button: nothing flips.
    Touch(2, 30, 30, OZInputEvent::TouchBegan);
    Touch(2, 300, 300, OZInputEvent::TouchEnded);
    EXPECT_TRUE(box->mChecked);
    EXPECT_EQ(changes.mCount, 2);
}

TEST_F(OZValueControlsTest, CheckBoxImagesComeFromItsPropertiesAndItsInfo)
{
    OZCheckBox* box = new OZCheckBox(OZRect(10, 10, 40, 40), true);
    mGame.mpRootView->AddChild(box);
    // A changed property shows only at the next flip.
    box->SetProperty(OZStyleKey::TrueImage(), OZString("On"));
    EXPECT_EQ(ShownImage(box), "CheckboxChecked");
    // Two taps are needed: the first unchecks the box, the second checks it again and only then
    // looks up the new TrueImage.
    Tap(30, 30);
    Tap(30, 30);
    EXPECT_EQ(ShownImage(box), "On");
    // An empty name leaves the button without an image.
    box->SetProperty(OZStyleKey::FalseImage(), OZString());
    Tap(30, 30);
    EXPECT_EQ(box->GetButton()->GetImageView()->GetTexture(), nullptr);

    // In each of these files the one key matches the file name, which is also the name passed to
    // CreateView.
    PutFile("Info/Views/Unchecked.json",
            R"({"Unchecked": {"Class": "OZCheckBox", "LayoutFrame": [0, 0, 20, 20], "Value": false}})");
    PutFile("Info/Views/Plain.json", R"({"Plain": {"Class": "OZCheckBox", "LayoutFrame": [0, 0, 20, 20]}})");
    PutFile("Info/Views/Custom.json",
            R"({"Custom": {"Class": "OZCheckBox", "LayoutFrame": [0, 0, 20, 20], "TrueImage": "On"}})");
    std::unique_ptr<OZView> unchecked(mpViewMgr->CreateView("Unchecked"));
    OZCheckBox* first = dynamic_cast<OZCheckBox*>(unchecked.get());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->mChecked);
    EXPECT_EQ(ShownImage(first), "Checkbox");
    std::unique_ptr<OZView> plain(mpViewMgr->CreateView("Plain"));
    // With no "Value" in the info the box starts checked.
    EXPECT_TRUE(dynamic_cast<OZCheckBox*>(plain.get())->mChecked);
    std::unique_ptr<OZView> custom(mpViewMgr->CreateView("Custom"));
    // This info has no "Value" either, so the box starts checked and shows TrueImage at once, with
    // no flip needed.
    EXPECT_EQ(ShownImage(dynamic_cast<OZCheckBox*>(custom.get())), "On");
}

TEST_F(OZValueControlsTest, TheSliderSendsOneEventPerChange)
{
    // 241 wide with a 41 wide knob leaves 200 units of travel, which keeps the expected positions
    // whole numbers.
    OZSliderControl* slider = new OZSliderControl(OZRect(0, 0, 241, 100), 0.25f);
    Counter changes;
    Listen(slider, OZControlEvent::ValueChanged, changes);
    // Set while detached: stored, no event.
    slider->SetValue(0.5f);
    EXPECT_EQ(changes.mCount, 0);
    mGame.mpRootView->AddChild(slider);
    slider->SetValue(0.75f);
    // Setting the value it already has sends nothing, so the count stays at one.
    slider->SetValue(0.75f);
    EXPECT_EQ(changes.mCount, 1);
    slider->SetValue(2.0f);
    EXPECT_EQ(slider->GetValue(), 1.0f);
    // Values are clamped before they are compared: 2.0 became 1.0 and counted as a change, while
    // 3.0 also becomes 1.0 and so changes nothing.
    slider->SetValue(3.0f);
    EXPECT_EQ(changes.mCount, 2);
    // The knob (41 wide) sits at (W - k) x value; the fill reaches its right edge.
    EXPECT_EQ(slider->GetKnob()->GetPosition(), OZVector2(200, 0));
    // At value 1 the fill is 200 + 41 = 241 wide, the same as the background. Both bars are 48
    // high and centred: (100 - 48) / 2 = 26.
    EXPECT_EQ(slider->GetFillBar()->GetFrame(), OZRect(0, 26, 241, 48));
    EXPECT_EQ(slider->GetBackgroundBar()->GetFrame(), OZRect(0, 26, 241, 48));
    // The knob's frame stays at x = 0 because its travel is held in its position, checked above as
    // 200. Its height of 82 is centred: (100 - 82) / 2 = 9.
    EXPECT_EQ(slider->GetKnob()->GetFrame(), OZRect(0, 9, 41, 82));
}

TEST_F(OZValueControlsTest, TheKnobFollowsTheFinger)
{
    OZSliderControl* slider = new OZSliderControl(OZRect(20, 0, 241, 100), 0.5f);
    Counter changes;
    Listen(slider, OZControlEvent::ValueChanged, changes);
    mGame.mpRootView->AddChild(slider);
    // At the left edge the value is 0.
    Touch(1, 20, 50, OZInputEvent::TouchBegan);
    // The slider starts at x = 20, so the touch is at 0 in its own space. (0 - 20.5) / 200 is
    // negative and is clamped to 0.
    EXPECT_EQ(slider->GetValue(), 0.0f);
    // The knob's centre follows the finger: half a knob from the right edge it is 1.
    Touch(1, 20 + 220, 50, OZInputEvent::TouchMoved);
    EXPECT_FLOAT_EQ(slider->GetValue(), (220.0f - 20.5f) / 200.0f);
    Touch(1, 20 + 221, 50, OZInputEvent::TouchMoved);
    // (221 - 20.5) / 200 is 1.0025, clamped to 1. The end of the travel is at 220.5, half a knob
    // in from the right edge.
    EXPECT_EQ(slider->GetValue(), 1.0f);
    // Moves past the end change nothing more and send nothing.
    const int sent = changes.mCount;
    Touch(1, 400, 50, OZInputEvent::TouchMoved);
    EXPECT_EQ(changes.mCount, sent);
    Touch(1, 400, 50, OZInputEvent::TouchEnded);
    // One event each for the changes to 0, to 0.9975 and to 1; lifting the finger adds none.
    EXPECT_EQ(changes.mCount, 3);
}

TEST_F(OZValueControlsTest, AShortSliderCentresNothingAndFitsTheKnob)
{
    OZSliderControl* slider = new OZSliderControl(OZRect(0, 0, 100, 40), 0.0f);
    mGame.mpRootView->AddChild(slider);
    // The bar keeps its height of 48 in a slider only 40 high. Centring would put it at -4, so it
    // stays at 0 and reaches below the slider.
    EXPECT_EQ(slider->GetBackgroundBar()->GetFrame(), OZRect(0, 0, 100, 48));
    // The knob, unlike the bar, is cut to the slider's height: 40 instead of 82.
    EXPECT_EQ(slider->GetKnob()->GetFrame(), OZRect(0, 0, 41, 40));
}

TEST_F(OZValueControlsTest, IconLabelsPlaceTheIconByTheirLayout)
{
    // The icon is a square whose side is the size times the label's height of 60, so 0.5 gives 30.
    // On the left it is centred at (60 - 30) / 2 = 15 and the text starts 5 after it, at 35. On
    // the right there is no gap: the text ends at 140, where the icon begins. On top the icon is
    // centred at (200 - 30) / 2 = 85 and the text takes the height below it.
    struct Case {
        int layout;
        float size;
        OZRect icon;
        OZRect label;
        int alignment;
    };
    const Case cases[] = {
        {OZIconLabel::IconLeft, 0.5f, OZRect(0, 15, 30, 30), OZRect(35, 0, 165, 60), OZLabel::Left},
        {OZIconLabel::IconRight, 1.0f, OZRect(140, 0, 60, 60), OZRect(0, 0, 140, 60), OZLabel::Right},
        {OZIconLabel::IconTop, 0.5f, OZRect(85, 0, 30, 30), OZRect(0, 30, 200, 30), OZLabel::CenterX},
        // The size is clamped to [0.1, 1].
        {OZIconLabel::IconLeft, 2.0f, OZRect(0, 0, 60, 60), OZRect(65, 0, 135, 60), OZLabel::Left},
        {OZIconLabel::IconLeft, 0.01f, OZRect(0, 27, 6, 6), OZRect(11, 0, 189, 60), OZLabel::Left},
    };
    for (const Case& c : cases) {
        // Several cases share a layout, so the size is added to tell them apart in a failure
        // message.
        SCOPED_TRACE(c.layout * 10 + c.size);
        OZIconLabel* label = new OZIconLabel(OZRect(0, 0, 200, 60), "On", "Text");
        // Both properties are set before the label joins the tree, so the layout made on attaching
        // already uses them.
        label->SetProperty(OZStyleKey::IconLabelLayout(), c.layout);
        label->SetProperty(OZStyleKey::IconSize(), c.size);
        mGame.mpRootView->AddChild(label);
        EXPECT_EQ(label->GetIconView()->GetFrame(), c.icon);
        EXPECT_EQ(label->GetLabel()->GetFrame(), c.label);
        int alignment = -1;
        label->GetLabel()->GetIntProperty(OZStyleKey::XAlignment(), alignment);
        EXPECT_EQ(alignment, c.alignment);
        label->RemoveFromParent();
        delete label;
    }
}

TEST_F(OZValueControlsTest, AnIconButtonInsetsItsIconLabelByItsMargin)
{
    OZIconButton* button = new OZIconButton(OZRect(0, 0, 200, 60), "On", "Go");
    mGame.mpRootView->AddChild(button);
    // The default margin is 12 on every side: 200 - 24 = 176 and 60 - 24 = 36.
    EXPECT_EQ(button->GetIconLabel()->GetFrame(), OZRect(12, 12, 176, 36));
    button->SetProperty(OZStyleKey::Margin(), OZVector2(4, 6));
    // The inner label is laid out when the button attaches, so the button is detached and attached
    // again to take up the new margin: 200 - 8 = 192 and 60 - 12 = 48.
    button->Detach();
    button->Attach();
    EXPECT_EQ(button->GetIconLabel()->GetFrame(), OZRect(4, 6, 192, 48));
    EXPECT_EQ(button->GetIconLabel()->GetLabel()->GetText(), "Go");
    EXPECT_EQ(button->GetIconLabel()->GetIconView()->GetContentMode(), OZView::AspectFit);
}

} // namespace
