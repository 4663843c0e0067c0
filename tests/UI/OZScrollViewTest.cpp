// Scroll views: the per-axis rule (drag, resistance, spring-back, braking),
// momentum after a release, auto-scroll, the drag threshold at which a scroll
// view takes a touch from a button, the scroll bar and its paging, the drag
// control, and the clipped content drawn on a real GL.

#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZDragControl.h"
#include "Code/UI/OZScrollBar.h"
#include "Code/UI/OZScrollView.h"
#include "tests/UI/OZScrollTestSupport.h"

#include <memory>

namespace {

using oztest::Finite;
using oztest::ScrollTest;

constexpr double kStep = 1.0 / 16.0;

/// Counts the events it hears.
class Counter {
public:
    void OnEvent(const OZCallbackData*) { ++mCount; }
    int mCount = 0;
};

class OZScrollViewTest : public ScrollTest {
protected:
    /// A scroll view of 200 x 100 at (100, 100) on the root, content 200 x h.
    OZScrollView* MakeScroll(float contentHeight, bool bar = false)
    {
        OZScrollView* view = new OZScrollView(OZRect(100, 100, 200, 100), true);
        view->mShowsScrollBar = bar;
        Root()->AddChild(view);
        view->SetContentSize(OZVector2(200, contentHeight));
        return view;
    }
    float Y(OZScrollView* view) const { return view->GetContentPosition().y; }
};

TEST_F(OZScrollViewTest, EachAxisFollowsTheRuleOfItsState)
{
    struct Case {
        const char* name;
        int hardEdges;
        float scale;
        bool dragging;
        float movement;
        float position;
        float velocity; // in
        float expected; // out
    };
    // Limits [-100, 0], a view 48 pixels long, steps of 1/16 s.
    const Case cases[] = {
        {"a drag sets the finger's speed", 0, 1, true, 10, -50, 0, 160},
        {"pulled down past the top: half resisted", 0, 1, true, 10, 24, 0, 80},
        {"pushed back from past the top: not resisted", 0, 1, true, -10, 24, 0, -160},
        {"pulled up past the bottom: a quarter resisted", 0, 1, true, -10, -112, 0, -120},
        {"pulled a whole view past: fully resisted", 0, 1, true, 10, 48, 0, 0},
        {"hard edges hold a drag past the top", 1, 1, true, 10, 5, 0, 0},
        {"hard edges let a drag inside", 1, 1, true, 10, -5, 0, 160},
        {"released exactly at the top", 0, 1, false, 0, 0, 300, 0},
        {"released exactly at the bottom", 0, 1, false, 0, -100, -300, 0},
        {"springs back from above", 0, 1, false, 0, 40, 0, -400},
        {"springs back from below", 0, 1, false, 0, -110, 0, 100},
        {"springs twice as fast at scale 2", 0, 2, false, 0, 40, 0, -800},
        {"brakes by 500 per second", 0, 1, false, 0, -50, 300, 268.75f},
        {"brakes a negative speed", 0, 1, false, 0, -50, -300, -268.75f},
        {"brakes to rest rather than past it", 0, 1, false, 0, -50, -20, 0},
        {"brakes twice as hard at scale 2", 0, 2, false, 0, -50, 300, 237.5f},
    };
    std::unique_ptr<OZScrollView> view(new OZScrollView(OZRect(0, 0, 48, 48), false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gPlatformSettings.mContentScale = c.scale;
        view->mHardEdges = c.hardEdges;
        float velocity = c.velocity;
        view->StepAxis(velocity, c.dragging, c.movement, c.position, -100, 0, 48, 1.0f / 16.0f);
        EXPECT_FLOAT_EQ(velocity, c.expected);
    }
    // A view of no size resists a pull past an edge completely instead of
    // dividing by its size.
    float velocity = 0;
    view->mHardEdges = 0;
    view->StepAxis(velocity, true, 10, 5, -100, 0, 0, 1.0f / 16.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST_F(OZScrollViewTest, LimitsAndTheBarFollowTheContentSize)
{
    OZScrollView* view = MakeScroll(100, true);
    OZVector2 lo;
    OZVector2 hi;
    // Exactly as tall as the view: no bar, both limits 0.
    view->GetScrollLimits(lo, hi);
    EXPECT_EQ(lo, OZVector2(0, 0));
    EXPECT_EQ(hi, OZVector2(0, 0));
    EXPECT_EQ(view->GetScrollBar(), nullptr);
    EXPECT_EQ(view->GetContentView()->GetFrame(), OZRect(0, 0, 200, 100));

    // Taller: the content leaves the bar's 12 pixels; the bar lies at the right edge.
    view->SetContentSize(OZVector2(200, 400));
    EXPECT_EQ(view->GetContentView()->GetFrame(), OZRect(0, 0, 188, 400));
    ASSERT_NE(view->GetScrollBar(), nullptr);
    EXPECT_EQ(view->GetScrollBar()->GetParent(), view);
    EXPECT_EQ(view->GetChildren().Size(), 2u);
    EXPECT_EQ(view->GetScrollBar()->GetFrame(), OZRect(188, 0, 12, 100));
    // The handle: 2W + (H - 4W) x V / C.
    EXPECT_FLOAT_EQ(view->GetScrollBar()->GetHandle()->GetFrame().height, 24 + 52 * 0.25f);
    view->GetScrollLimits(lo, hi);
    EXPECT_EQ(lo, OZVector2(0, -300));

    // Components of at most 1 are fractions of the view; a horizontal view has no bar.
    view->SetContentSize(OZVector2(1, 0.5f));
    EXPECT_EQ(view->GetContentView()->GetFrame(), OZRect(0, 0, 200, 50));
    EXPECT_EQ(view->GetScrollBar(), nullptr);
    view->mScrollAxes = OZScrollView::Horizontal;
    view->SetContentSize(OZVector2(400, 400));
    EXPECT_EQ(view->GetScrollBar(), nullptr);
    // Every attach makes the bar again.
    view->mScrollAxes = OZScrollView::Vertical;
    view->Detach();
    view->Attach();
    ASSERT_NE(view->GetScrollBar(), nullptr);
    EXPECT_EQ(view->GetChildren().Size(), 2u);
}

TEST_F(OZScrollViewTest, AReleasedDragKeepsItsLastSpeedAndBrakesToRest)
{
    OZScrollView* view = MakeScroll(1000);
    Touch(1, 150, 180, OZInputEvent::TouchBegan);
    EXPECT_TRUE(view->IsDragging());
    Frame(kStep);
    Touch(1, 150, 170, OZInputEvent::TouchMoved);
    Frame(kStep);
    Touch(1, 150, 150, OZInputEvent::TouchMoved);
    Frame(kStep);
    // The content follows the finger exactly while dragged.
    EXPECT_FLOAT_EQ(Y(view), -30);
    EXPECT_FLOAT_EQ(view->GetVelocity().y, -320);
    Touch(1, 150, 150, OZInputEvent::TouchEnded);
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(gpInputMgr->GetFirstResponder(), nullptr);

    // The fling's momentum is the last step's finger speed, braked by 500 px/s².
    float y = Y(view);
    for (int i = 1; i <= 10; ++i) {
        Frame(kStep);
        EXPECT_FLOAT_EQ(view->GetVelocity().y, -320 + 31.25f * i) << i;
        y += view->GetVelocity().y / 16;
        EXPECT_FLOAT_EQ(Y(view), y) << i;
    }
    Frame(kStep);
    EXPECT_EQ(view->GetVelocity().y, 0.0f);
    const float rest = Y(view);
    Frames(4, kStep);
    EXPECT_EQ(Y(view), rest);
}

TEST_F(OZScrollViewTest, ThreeHundredPixelsASecondComeToRestAfterSixTenthsOfASecond)
{
    OZScrollView* view = MakeScroll(1000);
    view->SetContentPosition(OZVector2(0, -100));
    view->SetVelocity(OZVector2(0, 300));
    Frames(38, 1.0 / 64.0);
    EXPECT_FLOAT_EQ(view->GetVelocity().y, 300 - 38 * 7.8125f);
    Frame(1.0 / 64.0);
    EXPECT_EQ(view->GetVelocity().y, 0.0f);
    EXPECT_GT(Y(view), -100);
    EXPECT_LT(Y(view), 0);
}

TEST_F(OZScrollViewTest, PastAnEdgeTheContentSpringsBackOrIsHeld)
{
    OZScrollView* view = MakeScroll(1000);
    view->SetContentPosition(OZVector2(0, 40));
    Frame(kStep);
    EXPECT_FLOAT_EQ(view->GetVelocity().y, -400);
    EXPECT_FLOAT_EQ(Y(view), 15);
    Frame(kStep);
    EXPECT_FLOAT_EQ(view->GetVelocity().y, -150);
    Frames(40, kStep);
    EXPECT_NEAR(Y(view), 0, 1e-3);
    EXPECT_GE(Y(view), 0);
    // Below the bottom it springs up again.
    view->SetContentPosition(OZVector2(0, -910));
    Frame(kStep);
    EXPECT_FLOAT_EQ(view->GetVelocity().y, 100);
    Frames(40, kStep);
    EXPECT_NEAR(Y(view), -900, 1e-3);

    // Hard edges clamp at once.
    view->mHardEdges = 1;
    view->SetContentPosition(OZVector2(0, 40));
    Frame(kStep);
    EXPECT_EQ(Y(view), 0.0f);
    view->SetContentPosition(OZVector2(0, -950));
    Frame(kStep);
    EXPECT_EQ(Y(view), -900.0f);

    // Content exactly as tall as the view springs back to 0 and rests there.
    OZScrollView* fitting = MakeScroll(100);
    fitting->SetContentPosition(OZVector2(0, -30));
    Frames(60, kStep);
    EXPECT_NEAR(fitting->GetContentPosition().y, 0, 1e-3);
    fitting->SetContentPosition(OZVector2(0, 0));
    fitting->SetVelocity(OZVector2(0, 0));
    Frames(3, kStep);
    EXPECT_EQ(fitting->GetVelocity(), OZVector2(0, 0));
    EXPECT_EQ(fitting->GetContentPosition(), OZVector2(0, 0));
}

TEST_F(OZScrollViewTest, AStepOfNoTimeKeepsEverythingFiniteAndTheMovementForLater)
{
    OZScrollView* view = MakeScroll(1000);
    view->mScrollAxes = OZScrollView::BothAxes;
    Touch(1, 150, 180, OZInputEvent::TouchBegan);
    Frame(kStep);
    Touch(1, 140, 160, OZInputEvent::TouchMoved);
    // Two updates in the same instant: a step of 0 s.
    Frame(0);
    Frame(0);
    EXPECT_TRUE(Finite(view->GetContentPosition()));
    EXPECT_TRUE(Finite(view->GetVelocity()));
    EXPECT_EQ(view->GetContentPosition(), OZVector2(0, 0));
    // The next real step takes the whole movement.
    Frame(kStep);
    EXPECT_FLOAT_EQ(view->GetContentPosition().x, -10);
    EXPECT_FLOAT_EQ(Y(view), -20);
    EXPECT_FLOAT_EQ(view->GetVelocity().y, -320);
    EXPECT_TRUE(Finite(view->GetContentPosition()));
    Touch(1, 140, 160, OZInputEvent::TouchEnded);
    Frame(0);
    Frames(30, kStep);
    EXPECT_TRUE(Finite(view->GetContentPosition()));
    EXPECT_TRUE(Finite(view->GetVelocity()));
}

TEST_F(OZScrollViewTest, AButtonKeepsItsTouchUntilTheThresholdThenTheContentFollows)
{
    struct Case {
        float scale;
        int below; // pixels that stay with the button
    };
    const Case cases[] = {{1, 11}, {2, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        gPlatformSettings.mContentScale = c.scale;
        OZScrollView* view = MakeScroll(1000);
        OZButtonControl* button = new OZButtonControl(OZRect(20, 10, 100, 40), OZStyleName::Default());
        Counter clicks;
        button->AddEventCallback(new OZTypedCallback<Counter>(&clicks, &Counter::OnEvent),
                                 OZControlEvent::TouchUpInside);
        view->GetContentView()->AddChild(button);

        // A tap clicks the button and leaves the content alone.
        Tap(150, 130);
        EXPECT_EQ(clicks.mCount, 1);
        Frame(kStep);
        EXPECT_EQ(Y(view), 0.0f);

        Touch(2, 150, 130, OZInputEvent::TouchBegan);
        EXPECT_EQ(gpInputMgr->GetFirstResponder(), button);
        EXPECT_EQ(button->GetState(), OZControl::Pressed);
        Frame(kStep);
        Touch(2, 150, 130 - c.below, OZInputEvent::TouchMoved);
        Frame(kStep);
        EXPECT_EQ(gpInputMgr->GetFirstResponder(), button);
        EXPECT_FALSE(view->IsDragging());
        EXPECT_EQ(Y(view), 0.0f);
        // One more pixel: the scroll view takes the touch, the button's is cancelled.
        Touch(2, 150, 129 - c.below, OZInputEvent::TouchMoved);
        EXPECT_EQ(gpInputMgr->GetFirstResponder(), view);
        EXPECT_TRUE(view->IsDragging());
        EXPECT_EQ(button->GetState(), OZControl::Normal);
        // No jump: the content moves only with the finger from here on.
        Frame(kStep);
        EXPECT_EQ(Y(view), 0.0f);
        Touch(2, 150, 119 - c.below, OZInputEvent::TouchMoved);
        Frame(kStep);
        EXPECT_FLOAT_EQ(Y(view), -10);
        Touch(2, 150, 119 - c.below, OZInputEvent::TouchEnded);
        EXPECT_EQ(clicks.mCount, 1);
        EXPECT_EQ(gpInputMgr->GetFirstResponder(), nullptr);
        view->RemoveFromParent();
        delete view;
    }
}

TEST_F(OZScrollViewTest, AutoScrollRollsToTheEndStopsThereAndYieldsToAFinger)
{
    // 15 pixels to roll at 30 px/s, in steps of 1/64 s: exactly 32 steps.
    OZScrollView* view = MakeScroll(115);
    view->mAutoScrollAxes = OZScrollView::Vertical;
    Frames(31, 1.0 / 64.0);
    EXPECT_FLOAT_EQ(Y(view), -14.53125f);
    Frame(1.0 / 64.0);
    EXPECT_EQ(Y(view), -15.0f);
    Frames(20, 1.0 / 64.0);
    EXPECT_EQ(Y(view), -15.0f);
    EXPECT_EQ(view->GetVelocity().y, 0.0f);

    // A finger holds the content; after the release it rolls on.
    Touch(1, 150, 150, OZInputEvent::TouchBegan);
    Frame(1.0 / 64.0);
    Touch(1, 150, 160, OZInputEvent::TouchMoved);
    Frames(8, 1.0 / 64.0);
    EXPECT_FLOAT_EQ(Y(view), -5);
    Touch(1, 150, 160, OZInputEvent::TouchEnded);
    Frame(1.0 / 64.0);
    // The release's speed was 0: braked to nothing, then the auto-scroll's.
    EXPECT_FLOAT_EQ(view->GetVelocity().y, -30);
    Frames(120, 1.0 / 64.0);
    EXPECT_NEAR(Y(view), -15, 1e-3);
    EXPECT_GE(Y(view), -15.5f);
}

TEST_F(OZScrollViewTest, TappingTheTrackPagesByTheBarHeightNeverPastTheEnd)
{
    // View 100 tall, content 250: the minimum is -150.
    OZScrollView* view = MakeScroll(250, true);
    OZScrollBar* bar = view->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    const float range = 100 - bar->GetHandle()->GetFrame().height;
    // Below the handle (bar x 294 on the screen).
    Tap(294, 190);
    EXPECT_FLOAT_EQ(bar->GetTrackTween().mDuration, 0.12f);
    Frames(7, 1.0 / 64.0);
    EXPECT_GT(Y(view), -100);
    EXPECT_LT(Y(view), 0);
    Frame(1.0 / 64.0);
    EXPECT_EQ(Y(view), -100.0f);
    // The handle follows at the next step.
    Frame(1.0 / 64.0);
    EXPECT_EQ(Y(view), -100.0f);
    EXPECT_FLOAT_EQ(bar->GetHandle()->GetPosition().y, 100.0f / 150.0f * range);
    // Again: stops at the minimum.
    Tap(294, 199);
    Frames(9, 1.0 / 64.0);
    EXPECT_EQ(Y(view), -150.0f);
    EXPECT_FLOAT_EQ(bar->GetHandle()->GetPosition().y, range);
    // Above the handle: a page up, never past the top.
    Tap(294, 101);
    Frames(8, 1.0 / 64.0);
    EXPECT_EQ(Y(view), -50.0f);
    Tap(294, 101);
    Frames(8, 1.0 / 64.0);
    EXPECT_EQ(Y(view), 0.0f);
    EXPECT_EQ(view->GetVelocity(), OZVector2(0, 0));
}

TEST_F(OZScrollViewTest, DraggingTheHandleMovesTheContentByItsShare)
{
    OZScrollView* view = MakeScroll(250, true);
    OZScrollBar* bar = view->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    const float handle = bar->GetHandle()->GetFrame().height;
    const float range = 100 - handle;
    view->SetVelocity(OZVector2(0, -200));
    // Grabbed 10 pixels below its top, moved down by 20.
    Touch(1, 294, 110, OZInputEvent::TouchBegan);
    EXPECT_EQ(gpInputMgr->GetFirstResponder(), bar->GetHandle());
    EXPECT_EQ(view->GetVelocity(), OZVector2(0, 0));
    Touch(1, 294, 130, OZInputEvent::TouchMoved);
    EXPECT_FLOAT_EQ(bar->GetHandle()->GetPosition().y, 20);
    EXPECT_FLOAT_EQ(Y(view), -150 * 20 / range);
    // The move stays with the bar: the scroll view does not take the touch.
    EXPECT_EQ(gpInputMgr->GetFirstResponder(), bar->GetHandle());
    EXPECT_FALSE(view->IsDragging());
    // Past the end the handle stops at the bottom.
    Touch(1, 294, 400, OZInputEvent::TouchMoved);
    EXPECT_FLOAT_EQ(bar->GetHandle()->GetPosition().y, range);
    EXPECT_FLOAT_EQ(Y(view), -150);
    Touch(1, 294, 0, OZInputEvent::TouchMoved);
    EXPECT_EQ(bar->GetHandle()->GetPosition().y, 0.0f);
    EXPECT_EQ(Y(view), 0.0f);
    Touch(1, 294, 0, OZInputEvent::TouchEnded);
}

TEST_F(OZScrollViewTest, ADragControlMovesWithTheFingerAndKeepsTheTouch)
{
    OZScrollView* view = MakeScroll(1000);
    OZDragControl* drag = new OZDragControl(OZRect(10, 10, 50, 50));
    view->GetContentView()->AddChild(drag);
    EXPECT_FALSE(drag->HasRelativeComponents());
    Counter moves;
    drag->AddEventCallback(new OZTypedCallback<Counter>(&moves, &Counter::OnEvent), OZControlEvent::DragInside);
    Touch(1, 120, 120, OZInputEvent::TouchBegan);
    EXPECT_EQ(gpInputMgr->GetFirstResponder(), drag);
    drag->mLastTouchPoint = OZVector2(120, 120);
    Touch(1, 150, 160, OZInputEvent::TouchMoved);
    EXPECT_EQ(drag->GetFrame(), OZRect(40, 50, 50, 50));
    Touch(1, 145, 200, OZInputEvent::TouchMoved);
    EXPECT_EQ(drag->GetFrame(), OZRect(35, 90, 50, 50));
    EXPECT_EQ(moves.mCount, 2);
    // Far past the threshold, the scroll view behind did not take the touch.
    EXPECT_EQ(gpInputMgr->GetFirstResponder(), drag);
    EXPECT_FALSE(view->IsDragging());
    Touch(1, 145, 200, OZInputEvent::TouchEnded);
    EXPECT_EQ(gpInputMgr->GetFirstResponder(), nullptr);
}

TEST_F(OZScrollViewTest, ADetachedOrDeletedScrollViewStopsListening)
{
    OZScrollView* view = MakeScroll(1000);
    const size_t listening = gpMessageMgr->GetListenerCount(OZMsg::UpdateUI());
    EXPECT_GE(listening, 1u);
    view->SetContentPosition(OZVector2(0, 50));
    view->RemoveFromParent();
    EXPECT_EQ(gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()), listening - 1);
    Frame(kStep);
    EXPECT_EQ(Y(view), 50.0f);
    Root()->AddChild(view);
    EXPECT_EQ(gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()), listening);
    // Deleted while attached: the listener goes with it.
    delete view;
    EXPECT_EQ(gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()), listening - 1);
    Frame(kStep);
}

class OZScrollViewGLTest : public oztest::ScrollFixture<oztest::UIGLTest> {};

TEST_F(OZScrollViewGLTest, TheContentIsClippedToTheViewAndDrawnAtItsPosition)
{
    OZScrollView* view = new OZScrollView(OZRect(16, 16, 64, 48), false);
    view->mShowsScrollBar = false;
    Root()->AddChild(view);
    view->SetContentSize(OZVector2(64, 128));
    view->GetContentView()->SetProperty(OZViewKey::BackgroundColor(), OZColor(255, 0, 0, 255));
    OZView* lower = new OZView(OZRect(0, 64, 64, 64));
    lower->SetProperty(OZViewKey::BackgroundColor(), OZColor(0, 255, 0, 255));
    view->GetContentView()->AddChild(lower);

    DrawUI(Root());
    EXPECT_TRUE(oztest::NearRGB(Pixel(40, 40), {255, 0, 0, 255}, 2));
    // The content runs on below the view, clipped.
    EXPECT_TRUE(oztest::NearRGB(Pixel(40, 70), {0, 0, 0, 255}, 2));
    EXPECT_TRUE(oztest::NearRGB(Pixel(40, 100), {0, 0, 0, 255}, 2));

    view->SetContentPosition(OZVector2(0, -64));
    DrawUI(Root());
    EXPECT_TRUE(oztest::NearRGB(Pixel(40, 20), {0, 255, 0, 255}, 2));
    EXPECT_TRUE(oztest::NearRGB(Pixel(40, 60), {0, 255, 0, 255}, 2));
    EXPECT_TRUE(oztest::NearRGB(Pixel(40, 70), {0, 0, 0, 255}, 2));
    EXPECT_TRUE(oztest::NearRGB(Pixel(40, 10), {0, 0, 0, 255}, 2));
}

} // namespace
