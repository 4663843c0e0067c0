// Page views: pages centred on the screen, ScrollToPage at once and animated,
// flicks that turn one page, releases that glide to the nearest page, the page
// reports, the pages' visibility while they slide, and page views without pages.

#include "Code/UI/OZPageView.h"
#include "Code/UI/OZTableCell.h"
#include "tests/UI/OZScrollTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using oztest::ScrollTest;

/// Five pages of 320 x 480 in one row; records the page reports.
class Pages : public OZPageView::Delegate {
public:
    int NumberOfRows() override { return 1; }
    int NumberOfColumns() override { return mCount; }
    OZSize CellSize(OZTableIndex* index) override
    {
        (void)index;
        return OZSize(320, 480);
    }
    void PageChanged(int oldPage, int newPage) override { mChanged.emplace_back(oldPage, newPage); }
    void PageSettled(int page) override { mSettled.push_back(page); }

    int mCount = 5;
    std::vector<std::pair<int, int>> mChanged;
    std::vector<int> mSettled;
};

class OZPageViewTest : public ScrollTest {
protected:
    /// A page view filling the 640 x 480 screen, horizontal, attached.
    OZPageView* MakePages(Pages& pages, int initialPage = 0)
    {
        OZPageView* view = new OZPageView(OZRect(0, 0, 640, 480));
        view->mScrollAxes = OZScrollView::Horizontal;
        view->mInitialPage = initialPage;
        view->SetDelegate(&pages);
        view->SetPageDelegate(&pages);
        Root()->AddChild(view);
        return view;
    }
    /// Where page i is centred: (640 - 320) / 2 - 320 i.
    static float Offset(int page) { return 160.0f - 320.0f * static_cast<float>(page); }
    static float X(OZPageView* view) { return view->GetContentPosition().x; }
    /// Drags from the middle of the screen by `last` pixels in a final step of
    /// 1/64 s, then lifts the finger.
    void Flick(int last)
    {
        Touch(1, 400, 240, OZInputEvent::TouchBegan);
        Frame(1.0 / 64.0);
        Touch(1, 400 + last, 240, OZInputEvent::TouchMoved);
        Frame(1.0 / 64.0);
        Touch(1, 400 + last, 240, OZInputEvent::TouchEnded);
    }
};

TEST_F(OZPageViewTest, PagesAreCentredAndScrollToPageJumpsThereAtOnce)
{
    Pages pages;
    OZPageView* view = MakePages(pages);
    EXPECT_EQ(view->GetCellRects().Size(), 5u);
    EXPECT_EQ(view->GetCurrentPage(), 0);
    EXPECT_EQ(X(view), Offset(0));
    EXPECT_TRUE(view->IsSettled());
    EXPECT_EQ(pages.mChanged, (std::vector<std::pair<int, int>>{{-1, 0}}));
    EXPECT_EQ(view->GetScrollBar(), nullptr);
    EXPECT_EQ(view->mDragThreshold, 20.0f);
    EXPECT_FALSE(view->PassesDragThreshold(OZVector2(0, 0), OZVector2(19, 30)));
    EXPECT_TRUE(view->PassesDragThreshold(OZVector2(0, 0), OZVector2(-20, 0)));

    view->ScrollToPage(3, false);
    EXPECT_EQ(X(view), Offset(3));
    EXPECT_EQ(X(view), -800.0f);
    EXPECT_TRUE(view->IsSettled());
    EXPECT_EQ(pages.mChanged.back(), std::make_pair(0, 3));
    // Its cell is made at the next step.
    EXPECT_EQ(view->GetCurrentPageCell(), nullptr);
    Frames(4, 1.0 / 16.0);
    EXPECT_EQ(X(view), -800.0f);
    EXPECT_TRUE(pages.mSettled.empty());
    ASSERT_NE(view->GetCurrentPageCell(), nullptr);
    EXPECT_EQ(view->GetCurrentPageCell()->GetIndex(), 3);
    // Going to the page it is on tells nobody.
    view->ScrollToPage(3, false);
    EXPECT_EQ(pages.mChanged.size(), 2u);
}

TEST_F(OZPageViewTest, PagesOutOfRangeAreClampedToThePagesThereAre)
{
    struct Case {
        int asked;
        int page;
    };
    const Case cases[] = {{9, 4}, {5, 4}, {-2, 0}, {-1, 0}, {2, 2}};
    Pages pages;
    OZPageView* view = MakePages(pages);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        view->ScrollToPage(c.asked, false);
        EXPECT_EQ(view->GetCurrentPage(), c.page);
        EXPECT_EQ(X(view), Offset(c.page));
        EXPECT_EQ(pages.mChanged.back().second, c.page);
    }
    // An initial page past the end too.
    Pages more;
    OZPageView* late = MakePages(more, 7);
    EXPECT_EQ(late->GetCurrentPage(), 4);
    EXPECT_EQ(X(late), Offset(4));
    EXPECT_EQ(more.mChanged, (std::vector<std::pair<int, int>>{{-1, 4}}));
}

TEST_F(OZPageViewTest, AFlickTurnsOnePageAndASlowReleaseGlidesToTheNearest)
{
    struct Case {
        const char* name;
        int from;
        int last; // pixels in the last step of 1/64 s
        int page;
    };
    const Case cases[] = {
        {"-128 px/s turns to the next page", 2, -2, 3},
        {"-64 px/s glides back", 2, -1, 2},
        {"+128 px/s turns to the previous page", 2, 2, 1},
        {"no page before the first", 0, 2, 0},
        {"no page after the last", 4, -2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages pages;
        OZPageView* view = MakePages(pages);
        view->ScrollToPage(c.from, false);
        pages.mChanged.clear();
        Flick(c.last);
        EXPECT_EQ(view->GetCurrentPage(), c.page);
        EXPECT_FALSE(view->IsSettled());
        if (c.page != c.from) {
            EXPECT_EQ(pages.mChanged, (std::vector<std::pair<int, int>>{{c.from, c.page}}));
        } else {
            EXPECT_TRUE(pages.mChanged.empty());
        }
        Frames(80, 1.0 / 64.0);
        EXPECT_TRUE(view->IsSettled());
        EXPECT_NEAR(X(view), Offset(c.page), 0.2);
        EXPECT_EQ(pages.mSettled, std::vector<int>{c.page});
        view->RemoveFromParent();
        delete view;
    }
}

TEST_F(OZPageViewTest, AnAnimatedScrollGlidesThereAndSettlesOnce)
{
    Pages pages;
    OZPageView* view = MakePages(pages);
    view->ScrollToPage(2, false);
    // A step shows the cells around page 2.
    Frame(1.0 / 16.0);
    view->ScrollToPage(3, true);
    EXPECT_FALSE(view->IsSettled());
    EXPECT_EQ(X(view), Offset(2));
    OZTableCell* two = view->GetCells()[2];
    OZTableCell* three = view->GetCells()[3];
    ASSERT_NE(two, nullptr);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(view->GetPageVisibility(three), 0.0f);
    EXPECT_EQ(view->GetPageVisibility(two), 1.0f);
    // The speed is ten times the distance: 320 px away, 200 px in 1/16 s.
    Frame(1.0 / 16.0);
    EXPECT_FLOAT_EQ(X(view), -680);
    EXPECT_FLOAT_EQ(view->GetPageVisibility(three), 0.625f);
    EXPECT_FLOAT_EQ(view->GetPageVisibility(two), 0.375f);
    EXPECT_EQ(view->GetPageVisibility(view->GetCells()[4]), 0.0f);
    // Under 0.2 pixels away after eight steps: settled at the ninth.
    Frames(7, 1.0 / 16.0);
    EXPECT_FALSE(view->IsSettled());
    EXPECT_TRUE(pages.mSettled.empty());
    Frame(1.0 / 16.0);
    EXPECT_TRUE(view->IsSettled());
    EXPECT_EQ(pages.mSettled, std::vector<int>{3});
    EXPECT_EQ(view->GetVelocity().x, 0.0f);
    Frames(4, 1.0 / 16.0);
    EXPECT_EQ(pages.mSettled.size(), 1u);
    // At rest only the current page shows.
    EXPECT_EQ(view->GetPageVisibility(three), 1.0f);
    EXPECT_EQ(view->GetPageVisibility(view->GetCells()[2]), 0.0f);
    EXPECT_EQ(view->GetPageVisibility(nullptr), 0.0f);
}

TEST_F(OZPageViewTest, AReleaseWithNoPageInViewGoesToTheNearestOfAll)
{
    Pages pages;
    OZPageView* view = MakePages(pages);
    Touch(1, 400, 240, OZInputEvent::TouchBegan);
    Frame(1.0 / 64.0);
    view->SetContentPosition(OZVector2(-5000, 0));
    Frame(1.0 / 64.0);
    Touch(1, 400, 240, OZInputEvent::TouchEnded);
    EXPECT_EQ(view->GetCurrentPage(), 4);
    Frames(120, 1.0 / 64.0);
    EXPECT_TRUE(view->IsSettled());
    EXPECT_NEAR(X(view), Offset(4), 0.2);
}

TEST_F(OZPageViewTest, ATouchThatAChildKeepsEndsWithoutAPageChange)
{
    Pages pages;
    OZPageView* view = MakePages(pages);
    // A finger that never reached the page view: its end is not the page view's.
    OZInputEvent event = oztest::TouchEvent(OZInputEvent::TouchEnded, 400, 240);
    EXPECT_FALSE(view->OnTouchEnded(&event));
    EXPECT_TRUE(view->IsSettled());
    EXPECT_EQ(view->GetCurrentPage(), 0);
}

TEST_F(OZPageViewTest, APageViewDeletedByItsDelegateDuringAStepGoesAfterTheStep)
{
    // The screen that owns the pages closes when they come to rest.
    class Closing : public Pages {
    public:
        void PageSettled(int page) override
        {
            Pages::PageSettled(page);
            OZView::DeleteTree(mpView);
        }
        OZView* mpView = nullptr;
    } pages;
    OZPageView* view = MakePages(pages);
    pages.mpView = view;
    view->ScrollToPage(1, true);
    Frames(40, 1.0 / 16.0);
    EXPECT_EQ(pages.mSettled, std::vector<int>{1});
    EXPECT_TRUE(Root()->GetChildren().IsEmpty());
    EXPECT_EQ(OZView::GetPendingDeletionCount(), 0u);
    EXPECT_EQ(gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()), 0u);
}

TEST_F(OZPageViewTest, APageViewWithoutPagesHasNoCurrentPage)
{
    Pages pages;
    pages.mCount = 0;
    OZPageView* view = MakePages(pages);
    EXPECT_EQ(view->GetCurrentPage(), -1);
    EXPECT_EQ(view->GetCurrentPageCell(), nullptr);
    EXPECT_EQ(X(view), 0.0f);
    EXPECT_TRUE(pages.mChanged.empty());
    view->ScrollToPage(2, true);
    Frames(10, 1.0 / 16.0);
    EXPECT_EQ(view->GetCurrentPage(), -1);
    EXPECT_TRUE(view->IsSettled());
    Flick(-30);
    Frames(10, 1.0 / 16.0);
    EXPECT_EQ(view->GetCurrentPage(), -1);
    EXPECT_TRUE(view->IsSettled());
    EXPECT_NEAR(X(view), 0.0f, 0.2f);

    // Pages that go away leave no current page behind.
    pages.mCount = 3;
    view->ReloadData(false);
    view->ScrollToPage(1, false);
    EXPECT_EQ(view->GetCurrentPage(), 1);
    pages.mCount = 0;
    view->ReloadData(false);
    view->ScrollToPage(1, false);
    EXPECT_EQ(view->GetCurrentPage(), -1);
    EXPECT_EQ(pages.mChanged.back(), std::make_pair(1, -1));
    EXPECT_EQ(view->GetCurrentPageCell(), nullptr);
}

} // namespace
