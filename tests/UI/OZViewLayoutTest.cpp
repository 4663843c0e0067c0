/*
 * Checks how a view's final frame is worked out when it is attached. Two routes are covered:
 * frames whose components are fractions of the parent or the screen, and layout frames that an
 * autoresize mask stretches or moves from the parent size they were drawn for to the one they now
 * get. Views are set up before Attach, because attaching is what triggers the layout. One test
 * calls the autoresize computation directly, and another follows its result back into the view's
 * info.
 */
#include "Code/UI/OZView.h"

#include "Code/UI/OZViewInfo.h"
#include "tests/UI/OZUITestSupport.h"

#include <cmath>

namespace {

using oztest::UITest;

class OZViewLayoutTest : public UITest {};

::testing::AssertionResult SameRect(const OZRect& actual, const OZRect& expected)
{
    // Adds no tolerance: the expected frames are whole numbers because layout rounds its results.
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.width << ", "
                                         << actual.height << ") is not (" << expected.x << ", " << expected.y << ", "
                                         << expected.width << ", " << expected.height << ")";
}

TEST_F(OZViewLayoutTest, RelativeFramesTakeFractionsOfTheParent)
{
    struct Case {
        OZRect frame;
        OZSize parent;
        OZRect expected;
    };
    // In the first case x is 0.5 * 640 = 320 and the width 1 * 640, while the height of 200 is
    // taken as it stands. Under the odd parent size of 21, 0.5 and -0.5 give 10.5 and -10.5, hence
    // 11 and -11.
    const Case cases[] = {
        // A component of exactly 1 is the whole parent size; 0 stays absolute.
        {OZRect(0.5f, 0.0f, 1.0f, 200.0f), OZSize(640, 480), OZRect(320, 0, 640, 200)},
        // -0.5 is a fraction too; -2 and 2 are absolute.
        {OZRect(-0.5f, -2.0f, 2.0f, 0.25f), OZSize(640, 480), OZRect(-320, -2, 2, 120)},
        // Results are rounded half away from zero.
        {OZRect(0.5f, -0.5f, 1.0f, 1.0f), OZSize(21, 21), OZRect(11, -11, 21, 21)},
        // A unit frame fills the parent, whatever its size, zero included.
        {OZRect::Unit, OZSize(300, 70), OZRect(0, 0, 300, 70)},
        {OZRect::Unit, OZSize(0, 0), OZRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        OZView* parent = Keep(new OZView(OZRect(0, 0, c.parent.width, c.parent.height)));
        OZView* child = new OZView(c.frame);
        parent->AddChild(child);
        parent->Attach();
        EXPECT_TRUE(SameRect(child->GetFrame(), c.expected));
        // Still true once the frame is in pixels: the fractions are held apart from the result.
        EXPECT_TRUE(child->HasRelativeComponents());
        // Laid out again after a detach, it keeps its fractions.
        parent->Detach();
        // Detaching drops the computed pixels, and the frame reads as the unit frame until the
        // next attach.
        EXPECT_TRUE(SameRect(child->GetFrame(), OZRect::Unit));
        parent->Attach();
        EXPECT_TRUE(SameRect(child->GetFrame(), c.expected));
    }
}

TEST_F(OZViewLayoutTest, AViewWithoutParentTakesTheScreenAsItsReference)
{
    OZView* view = Keep(new OZView(OZRect(0.0f, 0.0f, 0.5f, 1.0f)));
    view->Attach();
    // Half the width and the full height of a 640 x 480 screen.
    EXPECT_TRUE(SameRect(view->GetFrame(), OZRect(0, 0, 320, 480)));
}

struct AutoresizeCase {
    const char* name;
    int mask;
    OZRect layout;
    // Size of the parent that the layout frame was drawn for.
    OZSize authored;
    // Size the parent has when the view is attached.
    OZSize reference;
    OZRect expected;
};

TEST_F(OZViewLayoutTest, AutoresizeTable)
{
    using V = OZView;
    // On each axis the fixed parts keep their size and the flexible ones share the rest in their
    // old proportions. Left margin and width: the right margin is 200 - 110 = 90, which leaves 400
    // - 90 = 310 for the old 10 + 100, so x is 310 * 10 / 110 = 28 and the width 310 * 100 / 110 =
    // 282. Both margins: 50 is half of the 100 free units, so x is half of the new 300; a left
    // margin of 0 is centred instead.
    const AutoresizeCase cases[] = {
        {"width", V::FlexibleWidth, OZRect(10, 20, 300, 40), OZSize(480, 320), OZSize(960, 640),
         OZRect(10, 20, 780, 40)},
        {"centred", V::FlexibleLeftMargin | V::FlexibleRightMargin, OZRect(0, 0, 100, 50), OZSize(200, 100),
         OZSize(400, 100), OZRect(150, 0, 100, 50)},
        {"both margins keep their ratio", V::FlexibleLeftMargin | V::FlexibleRightMargin, OZRect(50, 0, 100, 50),
         OZSize(200, 100), OZSize(400, 100), OZRect(150, 0, 100, 50)},
        {"everything scales", V::FlexibleLeftMargin | V::FlexibleWidth | V::FlexibleRightMargin, OZRect(10, 0, 100, 50),
         OZSize(200, 100), OZSize(400, 100), OZRect(20, 0, 200, 50)},
        {"left margin", V::FlexibleLeftMargin, OZRect(10, 0, 100, 50), OZSize(200, 100), OZSize(400, 100),
         OZRect(210, 0, 100, 50)},
        {"left margin and width", V::FlexibleLeftMargin | V::FlexibleWidth, OZRect(10, 0, 100, 50), OZSize(200, 100),
         OZSize(400, 100), OZRect(28, 0, 282, 50)},
        {"width and right margin", V::FlexibleWidth | V::FlexibleRightMargin, OZRect(10, 0, 100, 50), OZSize(200, 100),
         OZSize(400, 100), OZRect(10, 0, 205, 50)},
        {"right margin only moves nothing", V::FlexibleRightMargin, OZRect(10, 0, 100, 50), OZSize(200, 100),
         OZSize(400, 100), OZRect(10, 0, 100, 50)},
        {"height", V::FlexibleHeight, OZRect(0, 10, 50, 100), OZSize(100, 200), OZSize(100, 400),
         OZRect(0, 10, 50, 300)},
        {"top margin", V::FlexibleTopMargin, OZRect(0, 10, 50, 100), OZSize(100, 200), OZSize(100, 400),
         OZRect(0, 210, 50, 100)},
        {"vertically centred", V::FlexibleTopMargin | V::FlexibleBottomMargin, OZRect(0, 0, 50, 100), OZSize(100, 200),
         OZSize(100, 400), OZRect(0, 150, 50, 100)},
        {"top margin and height", V::FlexibleTopMargin | V::FlexibleHeight, OZRect(0, 10, 50, 100), OZSize(100, 200),
         OZSize(100, 400), OZRect(0, 28, 50, 282)},
        {"mask 0 keeps the layout frame, rounded", 0, OZRect(10.5f, -10.5f, 100.4f, 50.6f), OZSize(200, 100),
         OZSize(200, 100), OZRect(11, -11, 100, 51)},
        // A zero authored parent size scales nothing instead of dividing by zero.
        {"zero parent, all flexible", 63, OZRect(10, 20, 100, 50), OZSize(0, 0), OZSize(400, 300),
         OZRect(10, 20, 100, 50)},
        {"zero parent, both margins", V::FlexibleLeftMargin | V::FlexibleRightMargin, OZRect(10, 0, 100, 50),
         OZSize(0, 0), OZSize(400, 300), OZRect(-30, 0, 100, 50)},
        {"zero parent, left margin and width", V::FlexibleLeftMargin | V::FlexibleWidth, OZRect(0, 0, 0, 0),
         OZSize(0, 0), OZSize(400, 300), OZRect(0, 0, 0, 0)},
    };
    // In the zero-parent case with both margins the free width is 0 - 100 = -100, which can still
    // be divided by: x is 10 / -100 * (400 - 100) = -30.
    for (const AutoresizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        OZView* parent = Keep(new OZView(OZRect(0, 0, c.reference.width, c.reference.height)));
        // This frame plays no part in the expected results: the layout frame set below decides,
        // and it has to be there before Attach.
        OZView* child = new OZView(OZRect(1, 1, 1, 1));
        child->SetAutoResizeMask(c.mask);
        child->SetLayoutFrame(c.layout);
        child->SetLayoutParentSize(c.authored);
        parent->AddChild(child);
        parent->Attach();
        EXPECT_TRUE(SameRect(child->GetFrame(), c.expected));
    }
}

TEST_F(OZViewLayoutTest, EveryMaskGivesFiniteFramesForZeroAndDegenerateSizes)
{
    // These bring divisors to zero: a layout 100 wide in a parent 100 wide leaves no free width
    // for the margins, and with x = -100 and width 100 the left margin and the width add up to 0.
    const OZSize sizes[] = {OZSize(0, 0), OZSize(100, 50), OZSize(-20, 0)};
    const OZRect layouts[] = {OZRect(0, 0, 0, 0), OZRect(10, 5, 100, 50), OZRect(-100, 0, 100, 0)};
    // Six flags, so 0 to 63 covers each combination of them.
    for (int mask = 0; mask < 64; ++mask) {
        for (const OZSize& authored : sizes) {
            for (const OZSize& reference : sizes) {
                for (const OZRect& layout : layouts) {
                    OZView view(OZRect::Zero);
                    view.SetAutoResizeMask(mask);
                    view.SetLayoutFrame(layout);
                    view.SetLayoutParentSize(authored);
                    const OZRect frame = view.ComputeAutoresizeFrame(reference);
                    // ASSERT ends the test at the first bad frame instead of reporting up to 64 *
                    // 27 = 1728 of them.
                    ASSERT_TRUE(std::isfinite(frame.x) && std::isfinite(frame.y) && std::isfinite(frame.width) &&
                                std::isfinite(frame.height))
                        << "mask " << mask;
                }
            }
        }
    }
}

TEST_F(OZViewLayoutTest, ANewParentSizeBecomesTheAuthoredOneAndReachesTheInfo)
{
    PutFile("Info/Views/Resized.json", R"({"Resized": {"Class": "OZView", "LayoutFrame": [5, 10, 150, 20],
        "LayoutParentSize": [240, 160], "AutoResize": 2}})");
    OZViewInfo* info = mpViewMgr->FindViewInfo("Resized");
    ASSERT_NE(info, nullptr);
    OZView* parent = Keep(new OZView(OZRect(0, 0, 960, 640)));
    OZView* child = mpViewMgr->CreateViewFromInfo(info);
    ASSERT_NE(child, nullptr);
    parent->AddChild(child);
    parent->Attach();
    // Pixels: (10, 20, 300, 40) drawn for 480 x 320, now under 960 x 640.
    EXPECT_TRUE(SameRect(child->GetFrame(), OZRect(10, 20, 780, 40)));
    // The result replaces the layout frame, and the new parent size the authored one, so a later
    // resize starts from 780 under 960 and no longer from 300 under 480.
    EXPECT_TRUE(SameRect(child->GetLayoutFrame(), OZRect(10, 20, 780, 40)));
    EXPECT_EQ(child->GetLayoutParentSize(), OZSize(960, 640));
    OZRect written;
    // The info receives both values as well; a new frame beside the old parent size would be
    // stretched a second time.
    ASSERT_TRUE(info->GetValue(written, "LayoutFrame"));
    EXPECT_TRUE(SameRect(written, OZRect(10, 20, 780, 40)));
    OZSize writtenParent;
    ASSERT_TRUE(info->GetValue(writtenParent, "LayoutParentSize"));
    EXPECT_EQ(writtenParent, OZSize(960, 640));

    // Under the size it now holds, nothing is written back: the frame stays.
    parent->Detach();
    // A marker unlike the view's frame: a write-back would overwrite it, and a view that read its
    // info again on attaching would take it over.
    info->SetRectValue("LayoutFrame", OZRect(1, 2, 3, 4));
    parent->Attach();
    EXPECT_TRUE(SameRect(child->GetFrame(), OZRect(10, 20, 780, 40)));
    ASSERT_TRUE(info->GetValue(written, "LayoutFrame"));
    EXPECT_TRUE(SameRect(written, OZRect(1, 2, 3, 4)));
}

TEST_F(OZViewLayoutTest, FrameChangesOfAnAttachedViewRebuildIt)
{
    OZView* root = MakeRoot();
    OZView* child = new OZView(OZRect(10, 10, 100, 100));
    root->AddChild(child);
    ASSERT_TRUE(child->IsAttached());
    // On an attached view the fractions are resolved at once, against 640 x 480: x is 0.5 * 640 =
    // 320 and the height 0.25 * 480 = 120.
    child->SetFrame(OZRect(0.5f, 0.5f, 0.25f, 0.25f));
    EXPECT_TRUE(child->IsAttached());
    EXPECT_TRUE(SameRect(child->GetFrame(), OZRect(320, 240, 160, 120)));
}

} // namespace
