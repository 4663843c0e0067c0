/*
 * Checks text labels from two sides: the layout they report (lines, glyph boxes, layer colours,
 * draw objects grouped by page) and the pixels they leave on a small GL screen. The fixture builds
 * an attached root view, so adding a label to it attaches the label too, and the tests set most
 * properties beforehand. Layout tests then query the label directly, while pixel tests call DrawUI
 * first and read the screen back through Pixel or LitArea. Expected values come mostly from font
 * measurements taken in the same test, so they follow the font's real metrics.
 */
#include "Code/UI/OZLabel.h"

#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZValue.h"
#include "Code/Render/OZFont.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/UI/OZLabelOutlineInfo.h"
#include "Code/UI/OZUIDrawObject.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZUIStyleMgr.h"
#include "Code/UI/OZUIVertex.h"
#include "Code/UI/OZViewInfo.h"
#include "tests/UI/OZUITestSupport.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <memory>

namespace {

using oztest::NearRGB;
using oztest::RGBA8;
using oztest::UIGLTest;

// Holds the root view and the helpers for labels and pixels. Frames in the tests that draw must
// stay inside the 128 by 128 screen, or the lit area would be cut off.
class OZLabelTest : public UIGLTest {
protected:
    OZLabelTest() : UIGLTest(128, 128) {}

    void SetUp() override
    {
        UIGLTest::SetUp();
        // A skip inside the base SetUp only leaves that function, so it has to be asked for here
        // before the root is built. A skipped test never runs its body, so mpRoot may stay null
        // then.
        if (IsSkipped()) {
            return;
        }
        mpRoot = MakeRoot();
    }
    // The label comes back without a parent. The caller adds it to mpRoot, and a test that takes
    // it out again has to delete it. Mode and size are set before attaching, so the first attached
    // layout already uses them.
    OZLabel* MakeLabel(const OZRect& frame, const OZString& text, int mode = OZLabel::NoOverflow, int size = 24)
    {
        OZLabel* label = new OZLabel(frame, text, OZStyleName::Default());
        label->SetProperty(OZStyleKey::OverflowMode(), mode);
        label->SetProperty(OZStyleKey::FontSize(), size);
        return label;
    }
    /// The union of the text layer's glyph boxes on the screen.
    OZRect TextBounds(OZLabel* label)
    {
        // Needs at least one glyph, because the union starts from the first box; do not call it
        // for a label with an empty text.
        const OZArray<OZRect>& bounds = label->GetGlyphBounds();
        OZRect all = bounds[0];
        for (const OZRect& b : bounds) {
            all.Union(b);
        }
        // Glyph boxes are relative to the label. Shifting the finished union once gives the same
        // result as shifting each box.
        const OZVector2 origin = label->GetScreenOrigin();
        all.x += origin.x;
        all.y += origin.y;
        return all;
    }
    /// Lit (red channel above 128) columns and rows of the read screen.
    OZRect LitArea(int threshold = 128)
    {
        // The minima start past the screen and the maxima before it, so the first lit pixel sets
        // all four. A maxX still at -1 therefore means that nothing was lit.
        int minX = mWidth, minY = mHeight, maxX = -1, maxY = -1;
        for (int y = 0; y < mHeight; ++y) {
            for (int x = 0; x < mWidth; ++x) {
                // Red is the low byte of a pixel. The comparison is strict, so dim antialiased
                // edges at or below the threshold do not widen the area.
                if (static_cast<int>(Pixel(x, y) & 0xFF) > threshold) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        // Both ends are lit pixels, hence the + 1: columns 10 to 19 give a width of 10. A dark
        // screen gives a default rectangle.
        return maxX < 0 ? OZRect() : OZRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
    }

    // Null until SetUp has passed its skip check.
    OZView* mpRoot = nullptr;
};

TEST_F(OZLabelTest, WordWrapTable)
{
    // The widths below are measured with the same font that wraps the text, so each case sits
    // exactly on its limit whatever the glyph metrics are.
    OZFont* font = mpFontMgr->GetFont("Vera", nullptr, 24);
    const float a = font->MeasureString("Hello").width;
    const float b = font->MeasureString("World").width;
    const float space = font->MeasureString(" ").width;
    struct Case {
        const char* name;
        OZString text;
        float width;
        std::vector<std::string> lines;
    };
    // Rows with a width of 1000 have room for the whole text, so only the words can break a line
    // there: the lone "\n" does, while the doubled space merely folds into one.
    const Case cases[] = {
        {"both fit", "Hello World", a + space + b, {"Hello World"}},
        // The space counts before the fit test: exactly the two words without it is too narrow.
        {"the space decides", "Hello World", a + b, {"Hello", "World"}},
        {"only the first fits", "Hello World", std::max(a, b) + 1, {"Hello", "World"}},
        {"a line feed word ends its line unseen", "Hello \n World", 1000, {"Hello", "World"}},
        {"adjacent spaces", "Hello  World", 1000, {"Hello World"}},
        {"empty", "", 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OZArray<OZString> lines;
        OZLabel::WrapText(*font, c.text, c.width, lines);
        // The count must be right before the loop indexes the expected lines by the same i.
        ASSERT_EQ(lines.Size(), c.lines.size());
        for (size_t i = 0; i < lines.Size(); ++i) {
            EXPECT_EQ(lines[i], c.lines[i]);
        }
    }
    // A word too wide for a line is cut into the longest pieces that fit.
    OZArray<OZString> pieces;
    // Exactly two W's wide, so five are cut into "WW", "WW" and "W"; a piece that just equals the
    // width still fits.
    const float two = font->MeasureString("WW").width;
    OZLabel::WrapText(*font, "WWWWW", two, pieces);
    ASSERT_EQ(pieces.Size(), 3u);
    EXPECT_EQ(pieces[0], "WW");
    EXPECT_EQ(pieces[2], "W");
    // When not one character fits, the rest of the word is dropped.
    OZArray<OZString> none;
    // An "i" is narrower than a "W", so no piece of "WWW" can be placed. Only the W's are checked;
    // what becomes of "Hi" is left open.
    OZLabel::WrapText(*font, "Hi WWW", font->MeasureString("i").width, none);
    for (size_t i = 0; i < none.Size(); ++i) {
        EXPECT_EQ(none[i].find('W'), OZString::npos);
    }
    // Cut on code points: a character of several bytes stays whole.
    OZArray<OZString> utf8;
    // Six bytes, three characters of two bytes each, and room for one character per line. A cut on
    // bytes would leave half a character in a line.
    OZLabel::WrapText(*font, "\xC3\xA9\xC3\xA9\xC3\xA9", font->MeasureString("\xC3\xA9").width, utf8);
    ASSERT_EQ(utf8.Size(), 3u);
    EXPECT_EQ(utf8[1], "\xC3\xA9");
}

TEST_F(OZLabelTest, WrappedLinesAreStackedByTheFontSize)
{
    OZLabel* label = MakeLabel(OZRect(4, 4, 90, 120), "Hello World", OZLabel::WordWrap);
    label->SetProperty(OZStyleKey::YAlignment(), static_cast<int>(OZLabel::Top));
    mpRoot->AddChild(label);
    EXPECT_EQ(label->GetLineCount(), 2);
    ASSERT_NE(label->GetFont(), nullptr);
    // The second line's glyphs lie one font size below the first's.
    const OZArray<OZRect>& bounds = label->GetGlyphBounds();
    // "Hello World" has eleven characters but ten boxes: the space gets none. Box 0 is therefore
    // the "H" and box 5 the "W", two capitals whose tops can be compared directly.
    ASSERT_EQ(bounds.Size(), 10u);
    EXPECT_FLOAT_EQ(bounds[5].y - bounds[0].y, static_cast<float>(label->GetFont()->GetSize()));
    DrawUI(mpRoot);
    const OZRect lit = LitArea();
    // One line of capitals and small letters cannot light one and a half font sizes, so this
    // height proves that both lines were drawn.
    EXPECT_GT(lit.height, 1.5f * static_cast<float>(label->GetFont()->GetSize()));
    // The right edge of the frame: 4 + 90.
    EXPECT_LE(lit.GetMaxX(), 94.0f);
}

TEST_F(OZLabelTest, AlignmentPlacesTheTextInItsBox)
{
    struct Case {
        int x;
        int y;
    };
    const Case cases[] = {{OZLabel::Left, OZLabel::Top},
                          {OZLabel::CenterX, OZLabel::Middle},
                          {OZLabel::Right, OZLabel::Bottom},
                          {OZLabel::Right, OZLabel::Top},
                          {OZLabel::Left, OZLabel::Bottom}};
    // Right edge 110, bottom edge 90 and centre (60, 50) are the positions the cases below compare
    // with.
    const OZRect box(10, 10, 100, 80);
    for (const Case& c : cases) {
        // Packs both alignments into one number, so a failure names its case.
        SCOPED_TRACE(c.x * 10 + c.y);
        // Only capitals, with no descenders, so the lit height can be compared with the cap
        // height.
        OZLabel* label = MakeLabel(box, "TIT");
        label->SetProperty(OZStyleKey::XAlignment(), c.x);
        label->SetProperty(OZStyleKey::YAlignment(), c.y);
        mpRoot->AddChild(label);
        DrawUI(mpRoot);
        const OZRect lit = LitArea();
        // LitArea gives an empty rectangle for a dark screen; stopping here keeps the position
        // checks from comparing against nothing.
        ASSERT_GT(lit.width, 0.0f);
        const float capHeight = label->GetFont()->GetCapHeight();
        // The capitals' height is what is aligned vertically.
        EXPECT_NEAR(lit.height, capHeight, 2.0f);
        if (c.x == OZLabel::Left) {
            // The horizontal tolerance is wider than the vertical one because a glyph may keep a
            // small gap at its side.
            EXPECT_NEAR(lit.x, box.x, 3.0f);
        } else if (c.x == OZLabel::Right) {
            EXPECT_NEAR(lit.GetMaxX(), box.GetMaxX(), 3.0f);
        } else {
            EXPECT_NEAR(lit.x + lit.width / 2, box.x + box.width / 2, 2.0f);
        }
        if (c.y == OZLabel::Top) {
            EXPECT_NEAR(lit.y, box.y, 2.0f);
        } else if (c.y == OZLabel::Bottom) {
            EXPECT_NEAR(lit.GetMaxY(), box.GetMaxY(), 2.0f);
        } else {
            EXPECT_NEAR(lit.y + lit.height / 2, box.y + box.height / 2, 2.0f);
        }
        // The label has to leave the root before the next case draws, or both texts would count in
        // one lit area. Once removed it belongs to the test.
        label->RemoveFromParent();
        delete label;
    }
}

TEST_F(OZLabelTest, AnOutlineDrawsARingUnderTheText)
{
    // A single upright stem: any row through it crosses outline, text and outline in that order.
    OZLabel* label = MakeLabel(OZRect(20, 20, 80, 80), "I");
    label->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
    label->SetProperty(OZViewKey::Color(), OZColor(255, 255, 255, 255));
    OZValueArray* outlines = new OZValueArray();
    outlines->Append(new OZValue(OZLabelOutlineInfo(3, OZColor(0, 0, 255, 255))));
    label->SetProperty(OZStyleKey::Outline(), outlines);
    mpRoot->AddChild(label);
    DrawUI(mpRoot);
    // The white stem, blue beside it, black further out.
    const OZRect stem = TextBounds(label);
    // Half way up the stem, away from the outline's top and bottom parts.
    const int middleY = static_cast<int>(stem.y + stem.height / 2);
    int whiteLeft = -1;
    for (int x = 0; x < mWidth && whiteLeft < 0; ++x) {
        // The small tolerance passes over edge pixels that blend white with blue, so whiteLeft is
        // the first column of full text colour.
        if (NearRGB(Pixel(x, middleY), RGBA8{255, 255, 255, 0}, 8)) {
            whiteLeft = x;
        }
    }
    ASSERT_GT(whiteLeft, 3);
    // The outline is 3 wide, so 2 pixels left of the stem is still inside it, with slack for soft
    // edges, and 8 pixels left is well past it, where the background must be exactly black.
    EXPECT_TRUE(NearRGB(Pixel(whiteLeft - 2, middleY), RGBA8{0, 0, 255, 0}, 40));
    EXPECT_TRUE(NearRGB(Pixel(whiteLeft - 8, middleY), RGBA8{0, 0, 0, 0}, 0));
    // Two layers: the outline at depth 0 in its colour, the text at depth 1.
    ASSERT_EQ(label->GetLayerColors().Size(), 2u);
    int depths[2] = {0, 0};
    for (const auto& page : label->GetDrawObjectsByPage()) {
        for (OZUIDrawObject* object : *page.second) {
            const int depth = static_cast<int>(object->GetLocalDepth());
            ++depths[depth];
            // White and blue both have full blue, so red alone tells the layers apart: 0 in the
            // outline, 255 in the text.
            const OZUIVertex& v = object->GetVertices()[0];
            EXPECT_EQ(v.blue, 255);
            EXPECT_EQ(v.red, depth == 0 ? 0 : 255);
        }
    }
    // One letter gives one draw object in each layer.
    EXPECT_EQ(depths[0], 1);
    EXPECT_EQ(depths[1], 1);
}

TEST_F(OZLabelTest, TwoOutlinesGiveThreeLayersTheFirstLowest)
{
    // The red values 1, 2 and 3 mark the layers. The first outline has 1 and lies at depth 0, the
    // second has 2 at depth 1, and the text has 3 at depth 2, so red is depth + 1.
    OZLabel* label = MakeLabel(OZRect(0, 0, 100, 40), "A");
    OZValueArray* outlines = new OZValueArray();
    outlines->Append(new OZValue(OZLabelOutlineInfo(4, OZColor(1, 0, 0, 255))));
    outlines->Append(new OZValue(OZLabelOutlineInfo(2, OZColor(2, 0, 0, 255))));
    label->SetProperty(OZStyleKey::Outline(), outlines);
    label->SetProperty(OZViewKey::Color(), OZColor(3, 0, 0, 255));
    mpRoot->AddChild(label);
    for (const auto& page : label->GetDrawObjectsByPage()) {
        for (OZUIDrawObject* object : *page.second) {
            const int depth = static_cast<int>(object->GetLocalDepth());
            EXPECT_EQ(object->GetVertices()[0].red, depth + 1);
        }
    }
    // The colour list runs opposite to the depths: index 0 is the text and the last index is the
    // first outline. Code that maps a depth to a colour has to turn the order around.
    EXPECT_EQ(label->GetLayerColors()[0], OZColor(3, 0, 0, 255));
    EXPECT_EQ(label->GetLayerColors()[1], OZColor(2, 0, 0, 255));
    EXPECT_EQ(label->GetLayerColors()[2], OZColor(1, 0, 0, 255));
}

TEST_F(OZLabelTest, ReducingTheFontSizeKeepsAFittingSizeAndShrinksALongText)
{
    OZLabel* fits = MakeLabel(OZRect(0, 0, 120, 40), "Hi", OZLabel::ReduceFontSize, 24);
    mpRoot->AddChild(fits);
    EXPECT_EQ(fits->GetFont()->GetSize(), 24);
    // The frame is 100 wide, which is the limit the two width checks below use.
    OZLabel* longer = MakeLabel(OZRect(0, 50, 100, 40), "A longer text", OZLabel::ReduceFontSize, 24);
    mpRoot->AddChild(longer);
    EXPECT_LT(longer->GetFont()->GetSize(), 24);
    EXPECT_LE(longer->GetFont()->MeasureString("A longer text").width, 100.0f);
    // The next larger size would not have fitted.
    OZFont* larger = mpFontMgr->GetFont("Vera", nullptr, 24);
    // Measured at the requested size of 24, this proves that the text really needed shrinking.
    EXPECT_GT(larger->MeasureString("A longer text").width, 100.0f);
}

TEST_F(OZLabelTest, ColourChangesRecolourWhileFontChangesLayOutAgain)
{
    OZLabel* label = MakeLabel(OZRect(0, 0, 100, 40), "Go");
    mpRoot->AddChild(label);
    // Kept only to compare addresses: the same object after a colour change means its vertices
    // were recoloured in place. It is not used after the font size changes, since a new layout may
    // replace the objects.
    const OZUIDrawObject* first = label->GetDrawObjectsByPage().begin()->second->operator[](0);
    label->SetProperty(OZViewKey::Color(), OZColor(10, 20, 30, 255));
    EXPECT_EQ(label->GetDrawObjectsByPage().begin()->second->operator[](0), first);
    EXPECT_EQ(label->GetDrawObjectsByPage().begin()->second->operator[](0)->GetVertices()[1].green, 20);
    label->SetProperty(OZStyleKey::FontSize(), 32);
    EXPECT_TRUE(label->IsAttached());
    EXPECT_EQ(label->GetFont()->GetSize(), 32);
    label->SetText("Gone");
    // One box per letter of "Gone", so the new text was laid out without detaching the label.
    EXPECT_EQ(label->GetGlyphBounds().Size(), 4u);
    // An empty text lays out nothing; an unknown mode draws no text.
    label->SetText("");
    EXPECT_TRUE(label->GetGlyphBounds().IsEmpty());
    label->SetText("Back");
    label->SetProperty(OZStyleKey::OverflowMode(), 7);
    // Setting another text asks for a layout under the unknown mode 7, which must leave neither
    // boxes nor pages from "Back".
    label->SetText("Back again");
    EXPECT_TRUE(label->GetGlyphBounds().IsEmpty());
    EXPECT_EQ(label->GetDrawObjectsByPage().Size(), 0u);
}

TEST_F(OZLabelTest, ABentLineKeepsItsMiddleAndLiftsItsEnds)
{
    // Both labels share frame, text and alignment, so any difference in height comes from the
    // curve alone. With five equal letters, index 2 is the exact middle.
    OZLabel* straight = MakeLabel(OZRect(0, 0, 120, 40), "MMMMM");
    straight->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
    mpRoot->AddChild(straight);
    EXPECT_FALSE(straight->HasCurve());
    OZLabel* bent = MakeLabel(OZRect(0, 0, 120, 40), "MMMMM");
    bent->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
    bent->SetCurveAngle(OZAngle(20.0f, OZAngle::Degrees));
    mpRoot->AddChild(bent);
    EXPECT_TRUE(bent->HasCurve());
    auto glyphY = [](OZLabel* label, int index) {
        // Vertices of the text layer's glyphs, in the order the text lays them out.
        for (const auto& page : label->GetDrawObjectsByPage()) {
            int seen = 0;
            for (OZUIDrawObject* object : *page.second) {
                // The depth is tested first, so seen counts only objects at depth 0. Without
                // outlines that is the text layer itself.
                if (static_cast<int>(object->GetLocalDepth()) == 0 && seen++ == index) {
                    const OZUIVertex* v = object->GetVertices();
                    return (v[0].y + v[3].y) / 2.0f;
                }
            }
        }
        return 0.0f;
    };
    EXPECT_NEAR(glyphY(bent, 2), glyphY(straight, 2), 1.0f);
    // The absolute value accepts a shift either way; only its size, more than 2 pixels, is
    // checked.
    EXPECT_GT(std::fabs(glyphY(bent, 0) - glyphY(straight, 0)), 2.0f);
}

// Answers true for every name, which is what makes the font chosen through this style report
// IsUpperCase.
class UpperCaseStyle : public OZUIStyle {
public:
    using OZUIStyle::OZUIStyle;
    bool GetOption7(const OZString&) const override { return true; }
};

TEST_F(OZLabelTest, UpperCasingNeverTouchesTheBytesOfOtherCharacters)
{
    // Registered under the default style name, the one MakeLabel gives its labels, so the label
    // below picks it up.
    mpStyleMgr->AddStyle(new UpperCaseStyle("Upper"), OZStyleName::Default());
    // Whatever locale the process runs in, only ASCII letters change.
    const char* oldLocale = setlocale(LC_CTYPE, nullptr);
    // The string setlocale returns may be overwritten by the next call, so it is copied before the
    // locale changes.
    const std::string kept = oldLocale != nullptr ? oldLocale : "C";
    setlocale(LC_CTYPE, "C.UTF-8");
    // 26: a size the font list does not preload (a font keeps the set it was first made for).
    OZLabel* label =
        MakeLabel(OZRect(0, 0, 120, 40), "h\xC3\xA9llo w\xC3\xB6rld \xE2\x82\xAC", OZLabel::NoOverflow, 26);
    mpRoot->AddChild(label);
    // Restored before the first assertion, so a failing one cannot leave the changed locale to
    // later tests.
    setlocale(LC_CTYPE, kept.c_str());
    ASSERT_NE(label->GetUIStyle(), nullptr);
    EXPECT_EQ(label->GetUIStyle()->GetFolderName(), "Upper");
    ASSERT_TRUE(label->GetFont()->IsUpperCase());
    // "h" becomes "H", but the bytes C3 A9 stay as they are: a full Unicode conversion would have
    // made them C3 89.
    EXPECT_EQ(label->GetText(), "H\xC3\xA9LLO W\xC3\xB6RLD \xE2\x82\xAC");
}

TEST_F(OZLabelTest, AViewInfoTextIsLocalised)
{
    PutFile("Strings/en/StringTable.json", R"({"GREETING": "Hello there"})");
    OZLoadStringTable(mTemp / "Data/Strings/en/StringTable.json");
    PutFile("Info/Views/Sign.json", R"({"Sign": {"Class": "OZLabel", "Text": "GREETING",
        "LayoutFrame": [0, 0, 50, 20], "XAlignment": "Center", "OverflowMode": "WordWrap"},
        "Raw": {"Class": "OZLabel", "Text": "NOT_A_KEY", "LayoutFrame": [0, 0, 50, 20]}})");
    // This view never joins the root, so the unique_ptr deletes it.
    std::unique_ptr<OZView> sign(mpViewMgr->CreateViewFromInfo(mpViewMgr->FindViewInfo("Sign")));
    OZLabel* label = dynamic_cast<OZLabel*>(sign.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Hello there");
    int alignment = -1;
    ASSERT_TRUE(label->GetIntProperty(OZStyleKey::XAlignment(), alignment));
    // The info file holds words, "Center" and "WordWrap"; the properties must hold the matching
    // enum numbers.
    EXPECT_EQ(alignment, OZLabel::CenterX);
    int mode = -1;
    ASSERT_TRUE(label->GetIntProperty(OZStyleKey::OverflowMode(), mode));
    EXPECT_EQ(mode, OZLabel::WordWrap);
    std::unique_ptr<OZView> raw(mpViewMgr->CreateViewFromInfo(mpViewMgr->FindViewInfo("Raw")));
    // A text that is no key in the string table is shown as written.
    EXPECT_EQ(dynamic_cast<OZLabel*>(raw.get())->GetText(), "NOT_A_KEY");
    OZLoadStringTable("");
}

TEST_F(OZLabelTest, EqualizingFontSizesTakesTheSmallest)
{
    OZLabel* big = MakeLabel(OZRect(0, 0, 120, 40), "Big", OZLabel::NoOverflow, 32);
    OZLabel* small = MakeLabel(OZRect(0, 50, 120, 40), "Small", OZLabel::NoOverflow, 20);
    mpRoot->AddChild(big);
    mpRoot->AddChild(small);
    OZArray<OZLabel*> labels;
    labels.Append(big);
    // With a single label its own size is the smallest, so 32 stays. Adding the label of size 20
    // brings both down to 20.
    OZLabel::EqualizeFontSizes(labels);
    EXPECT_EQ(big->GetFont()->GetSize(), 32);
    labels.Append(small);
    OZLabel::EqualizeFontSizes(labels);
    EXPECT_EQ(big->GetFont()->GetSize(), 20);
    EXPECT_EQ(small->GetFont()->GetSize(), 20);
    big->PreloadOutlineGlyphs(2);
    // Read from the font the label has after equalizing, so the level must reach the size 20 font.
    EXPECT_EQ(big->GetFont()->GetPreloadLevel(0), 2);
}

} // namespace
