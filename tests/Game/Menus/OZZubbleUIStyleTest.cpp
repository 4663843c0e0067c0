/*
 * Checks the style set the game gives its views: the sound and fonts it answers with, the styles
 * it reads from JSON tables, what stands in when the tables are absent, and what a second read of
 * a table does to styles already handed out. UseSet registers a new set with the style manager,
 * and that call also loads it. A test with files of its own therefore writes them, or swaps the
 * global file manager, before it calls UseSet. Views built afterwards get their sound and font
 * from the registered set through their string properties.
 */
#include "Game/Menus/OZZubbleUIStyle.h"

#include "Code/Core/OZNames.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZIconButton.h"
#include "Code/UI/OZImageButton.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZUIStyleMgr.h"
#include "Code/UI/OZViewStyle.h"
#include "tests/UI/OZUITestSupport.h"

namespace {

using oztest::UITest;

class OZZubbleUIStyleTest : public UITest {
protected:
    /// The game's set filed under "Default" (which loads it).
    OZZubbleUIStyle* UseSet()
    {
        // The cast relies on AddStyle answering with the very set it was given; no test deletes
        // that set itself.
        return static_cast<OZZubbleUIStyle*>(mpStyleMgr->AddStyle(new OZZubbleUIStyle(), OZStyleName::Default()));
    }
    static OZString Sound(const OZView& button)
    {
        // The success flag of the property read is dropped. The string starts empty, so a button
        // that finds no sound shows up as a mismatch with the expected name.
        OZString sound;
        button.GetStringProperty(OZStyleKey::ButtonSound(), sound);
        return sound;
    }
};

TEST_F(OZZubbleUIStyleTest, TheSetAnswersWithTheGamesSoundFontAndPressedLook)
{
    OZZubbleUIStyle set;
    EXPECT_EQ(set.GetFolderName(), "Zubble");
    EXPECT_EQ(set.GetButtonSound(), "ButtonClick");
    EXPECT_EQ(set.GetFontName(), "Rockwell");
    EXPECT_EQ(set.GetSecondaryFontName(), "Vera");
    EXPECT_TRUE(set.ScalesPressedButtons());
    // The engine's base set, for comparison.
    OZUIStyle base("Zubble");
    // The base set is given the same folder name, so the differences below come from the game's
    // class and not from where the tables lie.
    EXPECT_EQ(base.GetButtonSound(), "");
    EXPECT_EQ(base.GetFontName(), "Vera");
    EXPECT_FALSE(base.ScalesPressedButtons());
}

TEST_F(OZZubbleUIStyleTest, TheBundlesSixTablesLoadWithTheFrontEndsStyles)
{
    OZZubbleUIStyle* set = UseSet();
    // Each table is there to read (the loaders answer true).
    OZZubbleUIStyle again;
    // This second set is never registered; its loaders are called directly to get their answers. A
    // loader takes the bare table name and adds the set's folder itself, so "ButtonStyles" is read
    // from Info/ViewStyles/Zubble/ButtonStyles.json.
    EXPECT_TRUE(again.LoadBackgroundStyles("BackgroundStyles"));
    EXPECT_TRUE(again.LoadLabelStyles("LabelStyles"));
    EXPECT_TRUE(again.LoadButtonStyles("ButtonStyles"));
    EXPECT_TRUE(again.LoadTextButtonStyles("TextButtonStyles"));
    EXPECT_TRUE(again.LoadIconButtonStyles("IconButtonStyles"));
    EXPECT_TRUE(again.LoadImageButtonStyles("ImageButtonStyles"));

    // Styles are looked up by view class and name together. "Title" is one style for labels and
    // another for text buttons, and "Default" appears under three classes, so a name alone would
    // not identify an entry.
    const struct {
        const OZHashKey& viewClass;
        const char* name;
    } styles[] = {
        {OZClassKeyOf<OZBackgroundView>(), "TitleButton"},
        {OZClassKeyOf<OZBackgroundView>(), "Dialog"},
        {OZClassKeyOf<OZLabel>(), "Default"},
        {OZClassKeyOf<OZLabel>(), "Title"},
        {OZClassKeyOf<OZLabel>(), "Header"},
        {OZClassKeyOf<OZButtonControl>(), "Counter"},
        {OZClassKeyOf<OZButtonControl>(), "TreeCell"},
        {OZClassKeyOf<OZTextButton>(), "Title"},
        {OZClassKeyOf<OZTextButton>(), "SideBack"},
        {OZClassKeyOf<OZIconButton>(), "Default"},
        {OZClassKeyOf<OZImageButton>(), "Default"},
    };
    for (const auto& entry : styles) {
        SCOPED_TRACE(entry.name);
        OZViewStyle* style = set->FindStyle(entry.viewClass, OZHashKey(entry.name));
        ASSERT_NE(style, nullptr);
        EXPECT_NE(style->GetStyleInfo(), nullptr) << "read from the table";
        EXPECT_EQ(style->GetOwner(), set);
    }
}

TEST_F(OZZubbleUIStyleTest, WithoutItsFolderTheBuiltInLabelAndButtonStylesStandIn)
{
    // A bundle with no style folder at all.
    oztest::TempDir empty;
    OZFileMgr files;
    files.AddSearchPath(empty / "Data/");
    // The swap must come before UseSet, because the tables are read while the set is being added.
    // The declaration order matters too: the global is put back before the file manager it pointed
    // to is destroyed.
    oztest::ScopedGlobal<OZFileMgr> useFiles(gpFileMgr, &files);
    OZZubbleUIStyle* set = UseSet();
    EXPECT_FALSE(set->LoadButtonStyles("ButtonStyles"));
    for (const char* name : {"Default", "Button", "Header", "MinorHeader", "Description"}) {
        SCOPED_TRACE(name);
        OZViewStyle* style = set->FindStyle(OZClassKeyOf<OZLabel>(), OZHashKey(name));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->GetStyleInfo(), nullptr) << "it applies nothing";
    }
    for (const char* name : {"Default", "TreeCell"}) {
        OZViewStyle* style = set->FindStyle(OZClassKeyOf<OZButtonControl>(), OZHashKey(name));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->GetStyleInfo(), nullptr);
    }
    EXPECT_EQ(set->FindStyle(OZClassKeyOf<OZTextButton>(), OZStyleName::Default()), nullptr) << "no defaults";

    // A label in the "Header" style still takes it, and the set's face.
    OZView* root = MakeRoot();
    OZLabel* label = new OZLabel(OZRect(0, 0, 100, 20), "Hello", OZHashKey("Header"));
    root->AddChild(label);
    OZString face;
    EXPECT_TRUE(label->GetStringProperty(OZStyleKey::FontName(), face));
    EXPECT_EQ(face, "Rockwell");
}

TEST_F(OZZubbleUIStyleTest, AStyleReadAgainKeepsItsObjectWithTheNewRecord)
{
    PutFile("Info/ViewStyles/Zubble/ButtonStyles.json",
            R"({"Big": {"HandleHardwareBack": true}, "Small": {"HandleHardwareBack": false}})");
    OZZubbleUIStyle* set = UseSet();
    OZViewStyle* big = set->FindStyle(OZClassKeyOf<OZButtonControl>(), OZHashKey("Big"));
    ASSERT_NE(big, nullptr);
    bool handles = false;
    ASSERT_TRUE(big->GetStyleInfo()->GetValue(handles, "HandleHardwareBack"));
    EXPECT_TRUE(handles);

    // The table again, "Big" named alike with another record.
    PutFile("Info/ViewStyles/Zubble/ButtonStyles.json", R"({"Big": {"HandleHardwareBack": false}})");
    // Reading a table again merges it into the styles already there. "Big" goes from true to false
    // inside the same object, so pointers taken before the read stay valid and see the new record.
    // "Small" is missing from the second file and still remains, since a read does not remove
    // styles.
    ASSERT_TRUE(set->LoadButtonStyles("ButtonStyles"));
    EXPECT_EQ(set->FindStyle(OZClassKeyOf<OZButtonControl>(), OZHashKey("Big")), big) << "the first object stays";
    ASSERT_TRUE(big->GetStyleInfo()->GetValue(handles, "HandleHardwareBack"));
    EXPECT_FALSE(handles) << "holding the later record";
    EXPECT_NE(set->FindStyle(OZClassKeyOf<OZButtonControl>(), OZHashKey("Small")), nullptr);
}

TEST_F(OZZubbleUIStyleTest, ButtonsWithoutASoundOfTheirOwnClick)
{
    UseSet();
    OZView* root = MakeRoot();
    const struct {
        const char* own;
        const char* expected;
    } cases[] = {
        {"", "ButtonClick"},
        {"DrawerOpen", "DrawerOpen"},
        {"PaperShuffle", "PaperShuffle"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.own);
        OZButtonControl* button = new OZButtonControl(OZRect(0, 0, 40, 40), OZStyleName::Default());
        // An empty sound counts as none: "" falls back to the set's "ButtonClick", while
        // "DrawerOpen" is kept as it is.
        button->SetProperty(OZStyleKey::ButtonSound(), OZString(entry.own));
        root->AddChild(button);
        EXPECT_EQ(Sound(*button), entry.expected);
    }
    // Text buttons too.
    OZTextButton* text = new OZTextButton(OZRect(0, 0, 80, 30), "Go", OZHashKey("Title"));
    root->AddChild(text);
    EXPECT_EQ(Sound(*text), "ButtonClick");
}

} // namespace
