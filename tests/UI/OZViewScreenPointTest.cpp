// Points of views inside scrolled content whose ancestors scale or turn: each
// converts to the screen where it is drawn (pixels read back), a tap there hits
// the view, and the screen point converts back to the view's point.

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZPageView.h"
#include "Code/UI/OZTableCell.h"
#include "tests/UI/OZScrollTestSupport.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

/// A page that grows or turns about its middle while it is the current page
/// (as the world pages do), with a red 16 x 16 marker at (8, 8).
class TransformedPage : public OZTableCell {
public:
    TransformedPage(float scale, float degrees) : OZTableCell("Page"), mScale(scale), mDegrees(degrees)
    {
        SetPivotMode(PivotCenter);
        GetOrCreateTransform();
        mpMarker = new OZView(OZRect(8, 8, 16, 16));
        mpMarker->SetProperty(OZViewKey::BackgroundColor(), OZColor(255, 0, 0, 255));
        AddChild(mpMarker);
    }
    void RefreshContent() override
    {
        auto* pages = static_cast<OZPageView*>(GetTableView());
        const bool current = pages->GetCurrentPage() == GetIndex();
        SetUniformScale(current ? mScale : 1.0f);
        SetRotation(OZAngle(current ? mDegrees : 0.0f, OZAngle::Degrees));
    }

    OZView* mpMarker;
    float mScale;
    float mDegrees;
};

/// Four pages of 96 x 96.
class Pages : public OZPageView::Delegate {
public:
    Pages(float scale, float degrees) : mScale(scale), mDegrees(degrees) {}
    int NumberOfRows() override { return 1; }
    int NumberOfColumns() override { return 4; }
    OZSize CellSize(OZTableIndex* index) override
    {
        (void)index;
        return OZSize(96, 96);
    }
    OZTableCell* CellForIndex(OZTableIndex* index) override
    {
        (void)index;
        return new TransformedPage(mScale, mDegrees);
    }

    float mScale;
    float mDegrees;
};

class OZViewScreenPointTest : public oztest::ScrollFixture<oztest::UIGLTest> {
protected:
    bool RedAt(const OZVector2& p) const
    {
        return oztest::NearRGB(Pixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))),
                               {255, 0, 0, 255}, 8);
    }
};

TEST_F(OZViewScreenPointTest, APointOfAScrolledPageConvertsToWhereItIsDrawnAndATapThereHitsIt)
{
    struct Case {
        int page;
        float scale;
        float degrees;
        OZVector2 markerCentre; // where it is drawn, worked out by hand
    };
    // The page view's screen frame is (12, 12, 96, 96) and a current page is
    // centred on the screen, at (28, 12): its middle is (76, 60). The marker's
    // middle, (44, 28) unmoved, lies (-32, -32) from the page's middle.
    const Case cases[] = {
        {1, 1.0f, 0.0f, OZVector2(44, 28)},
        {1, 1.125f, 0.0f, OZVector2(40, 24)},
        {2, 0.75f, 0.0f, OZVector2(52, 36)},
        {1, 1.0f, -90.0f, OZVector2(44, 92)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.page << ", scale " << c.scale << ", " << c.degrees << " deg");
        Pages pages(c.scale, c.degrees);
        // Frames above the page view too, so that they are scaled and turned with the page.
        OZView* holder = new OZView(OZRect(8, 8, 112, 112));
        Root()->AddChild(holder);
        OZPageView* view = new OZPageView(OZRect(4, 4, 96, 96));
        view->mScrollAxes = OZScrollView::Horizontal;
        view->SetDelegate(&pages);
        view->SetPageDelegate(&pages);
        holder->AddChild(view);
        view->ScrollToPage(c.page, false);
        Frames(2, 1.0 / 16.0);
        auto* page = static_cast<TransformedPage*>(view->GetCurrentPageCell());
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->GetIndex(), c.page);
        ASSERT_NE(view->GetContentPosition().x, 0.0f) << "the content is scrolled";
        DrawUI(Root());

        OZView* marker = page->mpMarker;
        const OZVector2 centre = marker->ConvertToScreen(OZVector2(8, 8), true);
        EXPECT_NEAR(centre.x, c.markerCentre.x, 0.01f);
        EXPECT_NEAR(centre.y, c.markerCentre.y, 0.01f);
        EXPECT_TRUE(RedAt(centre));
        EXPECT_TRUE(marker->HitTest(centre, 0.0f));
        const OZVector2 back = marker->ConvertFromScreen(centre, true);
        EXPECT_NEAR(back.x, 8.0f, 0.01f);
        EXPECT_NEAR(back.y, 8.0f, 0.01f);
        // Just inside and just outside each side of the marker, as drawn.
        const std::vector<std::pair<OZVector2, bool>> probes = {
            {OZVector2(1, 8), true},   {OZVector2(15, 8), true},  {OZVector2(8, 1), true},   {OZVector2(8, 15), true},
            {OZVector2(-2, 8), false}, {OZVector2(18, 8), false}, {OZVector2(8, -2), false}, {OZVector2(8, 18), false},
        };
        for (const auto& probe : probes) {
            SCOPED_TRACE(::testing::Message() << "marker point " << probe.first.x << ", " << probe.first.y);
            const OZVector2 screen = marker->ConvertToScreen(probe.first, true);
            EXPECT_EQ(RedAt(screen), probe.second);
            EXPECT_EQ(marker->HitTest(screen, 0.0f), probe.second);
        }
        // The page's own middle is the page's place on the screen.
        const OZVector2 middle = page->ConvertToScreen(OZVector2(48, 48), true);
        EXPECT_NEAR(middle.x, 76.0f, 0.01f);
        EXPECT_NEAR(middle.y, 60.0f, 0.01f);
        // Without transforms: the frames only, the content's scroll left out.
        EXPECT_EQ(marker->ConvertToScreen(OZVector2(8, 8), false), marker->GetScreenOrigin(OZVector2(8, 8)));

        holder->RemoveFromParent();
        delete holder;
        OZView::DeletePendingTrees();
    }
}

} // namespace
