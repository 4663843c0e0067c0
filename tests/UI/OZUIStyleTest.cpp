/*
 * Checks how a style set turns JSON tables into styles, and how those styles reach labels,
 * backgrounds and buttons. Tables are written first, because filing a set with the style manager
 * loads them. A test then looks a style up by view class and name, applies it by hand and reads
 * properties or layer colours back; views added under an attached root get their style from the
 * attach instead. Colour changes build on the colour a layer already has, so the expected numbers
 * depend on how often and in what order styles were applied.
 */
#include "Code/UI/OZUIStyle.h"

#include "Code/Core/OZNames.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZStretchView.h"
#include "Code/UI/OZUIStyleMgr.h"
#include "Code/UI/OZViewStyle.h"
#include "tests/UI/OZUITestSupport.h"

#include <limits>

namespace {

using oztest::UITest;

class OZUIStyleTest : public UITest {
protected:
    /// Files a set of the folder under "Default" (which loads it) and returns it.
    OZUIStyle* UseSet(const char* folder)
    {
        // The manager takes the set over. Filing another under the same key changes what the key
        // gives, but pointers returned earlier stay usable until the manager goes.
        return mpStyleMgr->AddStyle(new OZUIStyle(folder), OZStyleName::Default());
    }
    void PutTable(const std::string& folder, const std::string& table, const std::string& text)
    {
        // For "Chain" and "LabelStyles" this writes Info/ViewStyles/Chain/LabelStyles.json in the
        // temporary data folder, which is searched before the repository's data.
        PutFile("Info/ViewStyles/" + folder + "/" + table + ".json", text);
    }
    int FontSizeOf(const OZView& view)
    {
        // The result of the lookup is ignored; starting at -1 keeps a view without the property
        // from giving an indeterminate number.
        int size = -1;
        view.GetIntProperty(OZStyleKey::FontSize(), size);
        return size;
    }
};

TEST_F(OZUIStyleTest, MissingTablesGiveTheBuiltInStylesOnlyForLabelsAndButtons)
{
    OZUIStyle* set = UseSet("Empty");
    for (const char* name : {"Default", "Button", "Header", "MinorHeader", "Description"}) {
        OZViewStyle* style = set->FindStyle(OZClassKeyOf<OZLabel>(), OZHashKey(name));
        ASSERT_NE(style, nullptr) << name;
        // A null info marks a built-in style: there is no table entry behind it to copy from.
        EXPECT_EQ(style->GetStyleInfo(), nullptr);
    }
    EXPECT_NE(set->FindStyle(OZClassKeyOf<OZButtonControl>(), OZHashKey("TreeCell")), nullptr);
    EXPECT_EQ(set->FindStyle(OZClassKeyOf<OZBackgroundView>(), OZStyleName::Default()), nullptr);
    // "None" is never a style.
    EXPECT_EQ(set->FindStyle(OZClassKeyOf<OZLabel>(), OZStyleName::None()), nullptr);
    // A built-in style applies nothing.
    OZLabel label(OZRect::Unit, "x", OZStyleName::Default());
    // The size is compared with what the label had before, so the test does not depend on the
    // label's own default.
    const int before = FontSizeOf(label);
    set->FindStyle(OZClassKeyOf<OZLabel>(), OZStyleName::Default())->Apply(&label);
    EXPECT_EQ(FontSizeOf(label), before);

    // A table that exists but holds no entries stays empty.
    PutTable("Bare", "LabelStyles", "{}");
    // Built-in styles stand in for a missing file only. An empty table counts as present, so even
    // "Default" is not found.
    OZUIStyle* bare = UseSet("Bare");
    EXPECT_EQ(bare->FindStyle(OZClassKeyOf<OZLabel>(), OZStyleName::Default()), nullptr);
}

TEST_F(OZUIStyleTest, BaseStylesApplyFromTheRootOfTheChain)
{
    // Applying "A" follows D, B, A, so FontSize goes 10, 20, 30 and the most derived style wins.
    // FontName is set only by D and XAlignment only by B, so both survive the later styles.
    PutTable("Chain", "LabelStyles", R"({
        "D": {"FontSize": 10, "FontName": "Dee", "Color": [1, 1, 1]},
        "B": {"BaseStyle": "D", "FontSize": 20, "XAlignment": "Right"},
        "A": {"BaseStyle": "B", "FontSize": 30}
    })");
    OZUIStyle* set = UseSet("Chain");
    OZLabel label(OZRect::Unit, "x", OZHashKey("A"));
    // The label is not attached to a root, so its style name alone has no effect here and the
    // style is applied by hand.
    set->FindStyle(OZClassKeyOf<OZLabel>(), OZHashKey("A"))->Apply(&label);
    EXPECT_EQ(FontSizeOf(label), 30);
    OZString font;
    ASSERT_TRUE(label.GetStringProperty(OZStyleKey::FontName(), font));
    EXPECT_EQ(font, "Dee");
    int xAlignment = -1;
    ASSERT_TRUE(label.GetIntProperty(OZStyleKey::XAlignment(), xAlignment));
    EXPECT_EQ(xAlignment, OZLabel::Right);
    // Every key is copied, not only the declared ones.
    OZString base;
    EXPECT_TRUE(label.GetStringProperty(OZHashKey("BaseStyle"), base));
    // "B" wrote "D" under this key first, then "A" wrote "B" over it: the chain's own link is
    // treated like other values.
    EXPECT_EQ(base, "B");
}

TEST_F(OZUIStyleTest, ALoopingChainStopsWithALogLine)
{
    // From "A" the walk reaches B and then meets A again, so it ends with those two. "Self" meets
    // itself at once and is applied a single time.
    PutTable("Loop", "LabelStyles", R"({
        "A": {"BaseStyle": "B", "FontSize": 1},
        "B": {"BaseStyle": "A", "FontSize": 2},
        "Self": {"BaseStyle": "Self", "FontSize": 3}
    })");
    OZUIStyle* set = UseSet("Loop");
    // Started after the set is loaded and before the first Apply, so the two lines counted below
    // are one for each looping chain.
    oztest::LogCapture log;
    OZLabel label(OZRect::Unit, "x", OZHashKey("A"));
    set->FindStyle(OZClassKeyOf<OZLabel>(), OZHashKey("A"))->Apply(&label);
    // B applied first, then A over it.
    EXPECT_EQ(FontSizeOf(label), 1);
    set->FindStyle(OZClassKeyOf<OZLabel>(), OZHashKey("Self"))->Apply(&label);
    EXPECT_EQ(FontSizeOf(label), 3);
    EXPECT_TRUE(log.Contains("comes back to itself"));
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(OZUIStyleTest, ANoneBaseIsNoStyleEvenWithADefaultStyleThere)
{
    // "Default" is the trap: if a base of "None" or an unknown name fell back to it, FontSize
    // would become 99.
    PutTable("Bases", "LabelStyles", R"({
        "Default": {"FontSize": 99},
        "Plain": {"BaseStyle": "None", "Color": [5, 5, 5]},
        "Lost": {"BaseStyle": "Nowhere", "Color": [6, 6, 6]}
    })");
    OZUIStyle* set = UseSet("Bases");
    OZLabel label(OZRect::Unit, "x", OZHashKey("Plain"));
    const int before = FontSizeOf(label);
    set->FindStyle(OZClassKeyOf<OZLabel>(), OZHashKey("Plain"))->Apply(&label);
    // Applied to the same label after "Plain", so one size check covers both styles, while the
    // colour moves on from 5 to 6.
    set->FindStyle(OZClassKeyOf<OZLabel>(), OZHashKey("Lost"))->Apply(&label);
    EXPECT_EQ(FontSizeOf(label), before);
    OZColor color;
    ASSERT_TRUE(label.GetColorProperty(OZViewKey::Color(), color));
    // A colour given as three numbers gets an alpha of 255.
    EXPECT_EQ(color, OZColor(6, 6, 6, 255));
}

TEST_F(OZUIStyleTest, AStyleFiledAgainKeepsItsObjectAndTakesTheNewEntry)
{
    OZUIStyle set("Manual");
    OZLabelStyle* first = new OZLabelStyle(nullptr);
    set.AddStyle(OZHashKey("Twice"), first);
    OZInfo entry;
    // The object filed first stays and takes over the entry of the second, so pointers to the
    // style that callers already hold remain valid and see the new values.
    set.AddStyle(OZHashKey("Twice"), new OZLabelStyle(&entry));
    EXPECT_EQ(set.FindStyle(OZClassKeyOf<OZLabel>(), OZHashKey("Twice")), first);
    EXPECT_EQ(first->GetStyleInfo(), &entry);
    EXPECT_EQ(first->GetOwner(), &set);
}

TEST_F(OZUIStyleTest, ReplacedStyleSetsStayUsableUntilShutdown)
{
    OZUIStyle* old = UseSet("One");
    OZView* root = MakeRoot();
    OZLabel* label = new OZLabel(OZRect::Unit, "x", OZStyleName::Default());
    root->AddChild(label);
    // The label took its set when it was added to the attached root. It holds a plain pointer, so
    // the manager has to keep a replaced set alive.
    EXPECT_EQ(label->GetUIStyle(), old);
    OZUIStyle* replacement = UseSet("Two");
    EXPECT_EQ(mpStyleMgr->GetStyle(OZStyleName::Default()), replacement);
    // The view still points to the first set, which still answers.
    EXPECT_EQ(label->GetUIStyle()->GetFontName(), "Vera");
    EXPECT_NE(old->FindStyle(OZClassKeyOf<OZLabel>(), OZStyleName::Default()), nullptr);
    // Filing the same set again under its key does not keep it twice.
    mpStyleMgr->AddStyle(replacement, OZStyleName::Default());
}

TEST_F(OZUIStyleTest, BackgroundLayersAreMadeOnceThenRecoloured)
{
    // A "ColorMod" below zero scales the colour the layer has, one above zero adds that share of
    // 255, and zero or none sets "Color" itself. Fractions are dropped.
    PutTable("Layers", "BackgroundStyles", R"({
        "Dark": {"Layer": {"TexName": "white", "Color": [200, 100, 50], "ColorMod": -0.5}},
        "Fixed": {"Layer": {"Color": [1, 2, 3, 4], "ColorMod": 0}},
        "Light": {"Layer": {"ColorMod": 0.1}},
        "Three": {"Layers": [{"Color": [10, 0, 0]}, {"Color": [0, 20, 0], "BorderSize": [4, 4]},
                             {"Color": [0, 0, 30], "CornerRadius": 6}]}
    })");
    OZUIStyle* set = UseSet("Layers");
    OZBackgroundView background(OZRect::Unit, OZHashKey("Dark"));
    OZViewStyle* dark = set->FindStyle(OZClassKeyOf<OZBackgroundView>(), OZHashKey("Dark"));
    ASSERT_NE(dark, nullptr);
    dark->Apply(&background);
    ASSERT_EQ(background.GetLayerCount(), 1u);
    // The first application makes the layer in "Color", not darkened.
    EXPECT_EQ(background.GetLayerColor(0), OZColor(200, 100, 50, 255));
    EXPECT_EQ(background.GetLayer(0)->GetColor(), OZColor(200, 100, 50, 255));
    EXPECT_EQ(dynamic_cast<OZStretchView*>(background.GetLayer(0)), nullptr);
    // Each later application darkens the recorded colour again.
    dark->Apply(&background);
    // Scaled by 1 - 0.5: 200, 100, 50 become 100, 50, 25. The next application gives 50, 25 and
    // 12, from 12.5.
    EXPECT_EQ(background.GetLayerColor(0), OZColor(100, 50, 25, 255));
    dark->Apply(&background);
    EXPECT_EQ(background.GetLayerColor(0), OZColor(50, 25, 12, 255));
    set->FindStyle(OZClassKeyOf<OZBackgroundView>(), OZHashKey("Light"))->Apply(&background);
    // 0.1 of 255 is 25.5, so 50, 25, 12 become 75, 50, 37. This entry has no "Color" and depends
    // on a layer being there already.
    EXPECT_EQ(background.GetLayerColor(0), OZColor(75, 50, 37, 255));
    set->FindStyle(OZClassKeyOf<OZBackgroundView>(), OZHashKey("Fixed"))->Apply(&background);
    // With a "ColorMod" of 0 the earlier changes no longer matter, and the fourth number is taken
    // as the alpha.
    EXPECT_EQ(background.GetLayerColor(0), OZColor(1, 2, 3, 4));
    EXPECT_EQ(background.GetLayerCount(), 1u);

    OZBackgroundView three(OZRect::Unit, OZHashKey("Three"));
    OZViewStyle* layers = set->FindStyle(OZClassKeyOf<OZBackgroundView>(), OZHashKey("Three"));
    layers->Apply(&three);
    ASSERT_EQ(three.GetLayerCount(), 3u);
    EXPECT_EQ(three.GetLayerColor(0), OZColor(10, 0, 0, 255));
    EXPECT_EQ(dynamic_cast<OZStretchView*>(three.GetLayer(0)), nullptr);
    // "BorderSize" is what makes a layer a stretch view; the layer before it has none and is a
    // plain one.
    EXPECT_NE(dynamic_cast<OZStretchView*>(three.GetLayer(1)), nullptr);
    EXPECT_EQ(three.GetLayer(2)->GetCornerRadius(), 6u);
    // Applied again, it recolours layers 0, 1 and 2 in place.
    three.SetLayerColor(OZColor(9, 9, 9, 255), -1);
    // The index of -1 reached the last layer too, so the colours read after the next Apply must
    // come from the style.
    EXPECT_EQ(three.GetLayerColor(2), OZColor(9, 9, 9, 255));
    layers->Apply(&three);
    EXPECT_EQ(three.GetLayerCount(), 3u);
    EXPECT_EQ(three.GetLayerColor(1), OZColor(0, 20, 0, 255));
    // The layers fill the background view through the unit frame.
    OZView* root = MakeRoot();
    OZBackgroundView* attached = new OZBackgroundView(OZRect(10, 10, 60, 30), OZHashKey("Three"));
    root->AddChild(attached);
    ASSERT_EQ(attached->GetLayerCount(), 3u);
    // The frame is relative to the background view, so it starts at 0, 0 although the view itself
    // sits at 10, 10.
    EXPECT_EQ(attached->GetLayer(1)->GetFrame(), OZRect(0, 0, 60, 30));
}

class ScalingStyle : public OZUIStyle {
public:
    using OZUIStyle::OZUIStyle;
    // Turns on the one choice that makes a button style build a content view; the rest is
    // inherited.
    bool ScalesPressedButtons() const override { return true; }
};

TEST_F(OZUIStyleTest, ButtonsTakeTheNormalLookFirstWhileTheirBackgroundHasNoLayers)
{
    // "Picked" has no colour of its own, so a button selected from the start needs "Base" to make
    // the layer before there is anything to brighten.
    PutTable("Buttons", "BackgroundStyles", R"({
        "Base": {"Layer": {"Color": [100, 100, 100]}},
        "Picked": {"Layer": {"ColorMod": 0.2}}
    })");
    // The outer "Default" is the style's name, the inner one the look for the normal state.
    PutTable("Buttons", "ButtonStyles", R"({
        "Default": {"Default": {"Background": "Base"}, "Selected": {"Background": "Picked"},
                    "ButtonSound": "Beep"}
    })");
    OZView* root = MakeRoot();
    UseSet("Buttons");
    OZButtonControl* button = new OZButtonControl(OZRect(0, 0, 100, 40), OZStyleName::Default());
    button->SetState(OZControl::Selected);
    root->AddChild(button);
    // Selected without layers: the normal look made the layer, the selected one
    // brightened it; the attach's state refresh brightened it once more.
    ASSERT_EQ(button->GetBackground()->GetLayerCount(), 1u);
    // 0.2 of 255 is 51, added twice to the base: 100, 151, 202.
    EXPECT_EQ(button->GetBackground()->GetLayerColor(0), OZColor(202, 202, 202, 255));
    OZString sound;
    ASSERT_TRUE(button->GetStringProperty(OZStyleKey::ButtonSound(), sound));
    EXPECT_EQ(sound, "Beep");
    // The normal look sets its fixed colour; with the layer there, only the
    // selected look is applied.
    button->SetState(OZControl::Normal);
    EXPECT_EQ(button->GetBackground()->GetLayerColor(0), OZColor(100, 100, 100, 255));
    button->SetState(OZControl::Selected);
    // Only one step this time, 100 + 51, because going back to normal had reset the colour.
    EXPECT_EQ(button->GetBackground()->GetLayerColor(0), OZColor(151, 151, 151, 255));
}

TEST_F(OZUIStyleTest, AButtonWithoutStateGetsNoLookButItsContentViewWhenTheSetScalesPressedButtons)
{
    PutTable("Scaling", "BackgroundStyles", R"({"Base": {"Layer": {"Color": [100, 100, 100]}}})");
    PutTable("Scaling", "ButtonStyles", R"({"Default": {"Default": {"Background": "Base"}}})");
    OZUIStyle* set = mpStyleMgr->AddStyle(new ScalingStyle("Scaling"), OZStyleName::Default());
    OZButtonControl button(OZRect(0, 0, 100, 40), OZStyleName::Default());
    ASSERT_EQ(button.GetState(), OZControl::NoState);
    set->FindStyle(OZClassKeyOf<OZButtonControl>(), OZStyleName::Default())->Apply(&button);
    // A button in NoState matches no look, so its background gets no layer although the table has
    // one for the normal state.
    EXPECT_EQ(button.GetBackground()->GetLayerCount(), 0u);
    ASSERT_NE(button.GetContentViewIfMade(), nullptr);
    // Every earlier child moved into the content view.
    EXPECT_EQ(button.GetBackground()->GetParent(), button.GetContentViewIfMade());
    // The content view is the one direct child left; the background now hangs below it.
    EXPECT_EQ(button.GetChildren().Size(), 1u);
}

TEST_F(OZUIStyleTest, DurationsAndNumbers)
{
    OZUIStyle set("System");
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds are rounded up first, so 59.2 becomes 60 and gives "1m 0s", and the two largest
    // units are shown: 90061 is 1d 1h 1m 1s, cut to "1d 1h". Negative input gives "0s". The text
    // for 1e300 equals exactly 9e15 seconds, so huge values are capped before they can overflow an
    // integer.
    const Case cases[] = {
        {59.2, "1m 0s"}, {0, "0s"},        {90061, "1d 1h"},  {3600, "1h 0m"}, {59, "59s"},
        {61, "1m 1s"},   {86400, "1d 0h"}, {3599.5, "1h 0m"}, {-0.5, "0s"},    {1e300, "104166666666d 16h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set.FormatDuration(c.seconds), c.text) << c.seconds;
    }
    // NaN compares false with everything, so it needs its own way to "0s" and must not reach the
    // conversion to whole seconds.
    EXPECT_EQ(set.FormatDuration(std::numeric_limits<double>::quiet_NaN()), "0s");
    EXPECT_EQ(set.FormatNumber(1234567.9), "1,234,567");
    // Numbers drop their fraction towards zero, unlike durations: -42.7 gives -42 and 1234567.9
    // keeps its last digit 7.
    EXPECT_EQ(set.FormatNumber(-42.7), "-42");
    EXPECT_FALSE(set.GetOption7("Vera"));
    EXPECT_EQ(set.GetFontName(), "Vera");
    EXPECT_EQ(set.GetButtonSound(), "");
}

} // namespace
