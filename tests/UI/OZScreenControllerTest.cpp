// View controllers and screen controllers: the order of presentations and
// dismissals (at once, after the hide animations, modal), edge transitions, the
// modal blocker and dim view, wipes played on dismissal, and what must neither
// crash nor hang: a double tap outside a popup, a re-presented auto-delete
// screen, a presentation during a wipe, a wipe callback that plays the next wipe,
// and a screen deleted before its dismissal.

#include "Code/UI/OZScreenController.h"

#include "Code/UI/OZControl.h"
#include "Code/UI/OZViewController.h"
#include "tests/UI/OZScreenTestSupport.h"

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using oztest::LogLine;

/// Logs the delegate's four notifications.
class LogDelegate : public OZViewController::Delegate {
public:
    // The log is held by reference and shared with the controller under test, so one vector shows
    // how the controller's own hooks and the delegate's calls interleave. It must outlive the
    // delegate.
    explicit LogDelegate(Log& log) : mLog(log) {}
    void ViewControllerWillPresent(OZViewController*) override { mLog.push_back("delegate:willPresent"); }
    void ViewControllerDidPresent(OZViewController*) override { mLog.push_back("delegate:didPresent"); }
    void ViewControllerWillDismiss(OZViewController*) override { mLog.push_back("delegate:willDismiss"); }
    void ViewControllerDidDismiss(OZViewController*) override { mLog.push_back("delegate:didDismiss"); }
    Log& mLog;
};

/// A plain controller that logs its hooks and whether its root is on screen then.
class LoggedController : public OZViewController {
public:
    // The base gets an empty string, and the view info name is set in the body because an
    // inherited member cannot stand in this class's initialiser list. A name without a file leads
    // to LoadView.
    LoggedController(Log& log, const OZString& viewInfo) : OZViewController(OZString()), mLog(log)
    {
        mViewInfoName = viewInfo;
    }
    void ViewDidLoad() override { mLog.push_back("viewDidLoad"); }
    // The line in the log tells the two ways to a root apart: it appears when the base falls back
    // to LoadView and is absent when the view info supplied the tree.
    OZView* LoadView() override
    {
        mLog.push_back("loadView");
        return OZViewController::LoadView();
    }
    // The attachment is read while the hook runs, so the log proves that the root is still outside
    // the tree here and already in it at DidPresent.
    void WillPresent(OZView*) override { mLog.push_back(std::string("willPresent attached=") + Attached()); }
    void DidPresent(OZView*) override { mLog.push_back(std::string("didPresent attached=") + Attached()); }
    void WillDismiss() override { mLog.push_back("willDismiss"); }
    // Logs the presented state as seen from inside the hook: by now it must already be 0, so that
    // code called from here may treat the controller as gone from the screen.
    void DidDismiss() override { mLog.push_back(std::string("didDismiss presented=") + (IsPresented() ? "1" : "0")); }
    // A root that does not exist yet counts as not attached, so the hooks can log at any stage.
    const char* Attached() const { return mpRootView != nullptr && mpRootView->IsAttached() ? "1" : "0"; }
    Log& mLog;
};

/// A screen whose root holds the named children given (each of a fixed frame), and
/// that logs its hooks.
class TestScreen : public OZScreenController {
public:
    // The names in edges decide which transitions the screen gets, for example "LeftView" or
    // "FadeView". No names means no edge animations, and so a dismissal that ends at once unless a
    // wipe is set.
    explicit TestScreen(Log& log, std::vector<std::string> edges = {})
        : OZScreenController(OZString(), OZStyleName::None()), mLog(log), mEdges(std::move(edges))
    {
    }
    // Writes to the log from the destructor, so the log has to outlive the screen. Tests that hand
    // a heap screen to the scheduler count this line to prove exactly one deletion.
    ~TestScreen() override { mLog.push_back("deleted"); }
    OZView* LoadView() override
    {
        OZView* root = new OZView(OZRect::Unit);
        float y = 20.0f;
        for (const std::string& name : mEdges) {
            // The children are stacked 60 pixels apart: the first is at (10, 20, 100, 50), the
            // second at y = 80, the third at y = 140. The expected edge offsets and the taps
            // outside the popup rely on the first frame.
            OZView* child = new OZView(OZRect(10.0f, y, 100.0f, 50.0f));
            child->SetName(name);
            root->AddChild(child);
            y += 60.0f;
        }
        return root;
    }
    // Logs before the base class does its part, while DidPresent and DidDismiss log after it. The
    // base call has to stay, or the screen would lose the base's own work in this hook.
    void WillPresent(OZView* parent) override
    {
        mLog.push_back("willPresent");
        OZScreenController::WillPresent(parent);
    }
    void DidPresent(OZView* parent) override
    {
        OZScreenController::DidPresent(parent);
        mLog.push_back("didPresent");
    }
    // Unlike the other three hooks, this one does not call the base class, so whatever the base
    // does in WillDismiss is not exercised through TestScreen.
    void WillDismiss() override { mLog.push_back("willDismiss"); }
    void DidDismiss() override
    {
        OZScreenController::DidDismiss();
        mLog.push_back("didDismiss");
    }
    // Needs a loaded root, so call it only after the first Show.
    OZView* Child(const std::string& name) const { return mpRootView->FindChildByName(name); }

    using OZScreenController::mAutoDelete;
    using OZScreenController::mDismissWipeType;
    using OZScreenController::mModal;
    using OZScreenController::mTapOutsideDismisses;
    using OZScreenController::mWipeColor;
    Log& mLog;
    // Read by LoadView, so a change after the first presentation would not reach a tree that is
    // already built.
    std::vector<std::string> mEdges;
};

class OZScreenControllerTest : public oztest::ScreenTest {
protected:
    // Counts every animation in the list, also hide animations that still wait for a dismissal: a
    // screen just shown with two edge views gives 4, not 2.
    size_t RunningAnimations() const { return mAnimations.Size(); }
    // A member of the fixture outlives the locals of the test body, so screens on the stack can
    // still log their deletion.
    Log mLog;
};

TEST_F(OZScreenControllerTest, APresentationAndADismissalRunTheirHooksInOrder)
{
    PutFile("Info/Views/LoggedView.json", R"({"LoggedView": {"Class": "OZView"}})");
    LogDelegate delegate(mLog);
    LoggedController controller(mLog, "LoggedView");
    controller.SetDelegate(&delegate);
    controller.Present(ScreenLayer());
    // There is no "loadView" line because the tree came from the view info. At each stage the
    // controller's own hook runs before the delegate hears of it.
    EXPECT_EQ(mLog, (Log{"viewDidLoad", "willPresent attached=0", "delegate:willPresent", "didPresent attached=1",
                         "delegate:didPresent"}));
    EXPECT_EQ(controller.GetRootView()->GetController(), &controller);
    EXPECT_EQ(controller.GetNextResponder(), ScreenLayer());

    // Presenting again, anywhere, changes nothing and tells nobody.
    mLog.clear();
    // The other parent is deliberate: a presented controller must not be moved to a new layer by a
    // second call.
    controller.Present(Overlay());
    controller.Show();
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(controller.GetRootView()->GetParent(), ScreenLayer());

    // True means that the dismissal was over before the call returned. The completion comes last,
    // after the delegate's didDismiss.
    EXPECT_TRUE(controller.Dismiss(LogLine(mLog, "completion")));
    EXPECT_EQ(mLog, (Log{"willDismiss", "delegate:willDismiss", "didDismiss presented=0", "delegate:didDismiss",
                         "completion"}));
    // The root outlives the dismissal, but its link back to the controller is cut.
    EXPECT_EQ(controller.GetRootView()->GetController(), nullptr);

    // A second presentation keeps the tree: no second ViewDidLoad.
    mLog.clear();
    controller.Present(ScreenLayer());
    EXPECT_EQ(mLog.front(), "willPresent attached=0");
}

TEST_F(OZScreenControllerTest, AMissingViewInfoFallsBackToLoadView)
{
    LoggedController controller(mLog, "NoSuchView");
    controller.Show();
    EXPECT_EQ(mLog.front(), "loadView");
    ASSERT_TRUE(controller.IsPresented());
    // A plain controller shows in the game's root view.
    EXPECT_EQ(controller.GetRootView()->GetParent(), mpGame->GetRootView());
    EXPECT_EQ(controller.GetRootView()->GetFrame(), OZRect(0, 0, 640, 480));
}

TEST_F(OZScreenControllerTest, AScreenWithoutAnimationsDismissesAtOnce)
{
    LogDelegate delegate(mLog);
    TestScreen screen(mLog);
    screen.SetDelegate(&delegate);
    screen.Show();
    EXPECT_EQ(screen.GetRootView()->GetParent(), ScreenLayer());
    mLog.clear();
    // Without edge views or a wipe there is no hide animation to wait for, so the whole sequence
    // runs inside this call.
    EXPECT_TRUE(screen.Dismiss(LogLine(mLog, "completion")));
    EXPECT_EQ(mLog, (Log{"willDismiss", "delegate:willDismiss", "didDismiss", "delegate:didDismiss", "completion"}));
    EXPECT_FALSE(screen.IsAnimating());
}

TEST_F(OZScreenControllerTest, ADeferredDismissalEndsWithTheLastHideAnimation)
{
    LogDelegate delegate(mLog);
    TestScreen screen(mLog, {"LeftView", "TopView", "FadeView"});
    screen.SetDelegate(&delegate);
    screen.mModal = true;
    screen.mDismissWipeType = OZUIStyle::FadeWipe;
    screen.Show();
    // The hide animations are made when the screen is shown, one for each of these edge views, and
    // wait unplayed until Dismiss.
    EXPECT_EQ(screen.GetHideAnimations().Size(), 3u);
    Frames(0.5);
    mLog.clear();
    // False means deferred: the completion is kept until the last hide animation has ended.
    EXPECT_FALSE(screen.Dismiss(LogLine(mLog, "completion")));
    EXPECT_EQ(mLog, (Log{"willDismiss", "delegate:willDismiss"}));
    // Three edge animations and the wipe's; the dim view's fade does not count.
    EXPECT_EQ(screen.GetHideAnimations().Size(), 4u);
    EXPECT_TRUE(screen.IsAnimating());
    EXPECT_TRUE(OZScreenWipe::IsActive());
    // The slides end at 0.3 s; the wipe (0.4 s) is the last.
    Frames(0.34375);
    // At 0.34375 s the slides are over but the wipe is not, so the log still holds just the two
    // lines from the start of the dismissal.
    EXPECT_EQ(mLog.size(), 2u);
    EXPECT_TRUE(screen.IsPresented());
    // This brings the total to 0.4375 s, past the 0.4 s of the wipe.
    Frames(0.09375);
    EXPECT_EQ(mLog, (Log{"willDismiss", "delegate:willDismiss", "didDismiss", "delegate:didDismiss", "completion"}));
    EXPECT_FALSE(screen.IsPresented());
    EXPECT_FALSE(screen.IsAnimating());
    EXPECT_TRUE(screen.GetHideAnimations().IsEmpty());
    // The wipe stays, covering the screen, until the next presentation.
    EXPECT_TRUE(OZScreenWipe::IsActive());
    EXPECT_FLOAT_EQ(OZScreenWipe::GetCurrent()->GetProgress(), 1.0f);
}

TEST_F(OZScreenControllerTest, AModalScreenPutsItsBlockerAndADimViewBelowItsRoot)
{
    TestScreen screen(mLog, {"PopupView"});
    screen.mModal = true;
    OZView* below = new OZView(OZRect::Unit);
    ScreenLayer()->AddChild(below);
    screen.Show();
    const OZArray<OZView*>& children = ScreenLayer()->GetChildren();
    // From bottom to top: the view that was there before, the blocker, the dim view and the root.
    // The order matters, since the blocker must lie over the older view but under the popup.
    ASSERT_EQ(children.Size(), 4u);
    EXPECT_EQ(children[1], screen.GetModalBlocker());
    EXPECT_EQ(children[2], screen.GetDimView());
    EXPECT_EQ(children[3], screen.GetRootView());
    OZView* blocker = screen.GetModalBlocker();
    OZView* firstDim = screen.GetDimView();
    OZColor dim;
    ASSERT_TRUE(firstDim->GetColorProperty(OZViewKey::BackgroundColor(), dim));
    EXPECT_EQ(dim, OZColor(0, 0, 0, 150));
    // A touch on the screen goes no further than the blocker.
    OZInputEvent touch = oztest::TouchEvent(OZInputEvent::TouchBegan, 300, 300);
    EXPECT_TRUE(ScreenLayer()->HandleInputEvent(&touch));

    // A popup has no hide animation and the dim view's fade is not waited for, so even this modal
    // screen is dismissed at once.
    EXPECT_TRUE(screen.Dismiss(nullptr));
    EXPECT_EQ(ScreenLayer()->GetChildren().Size(), 1u);
    EXPECT_EQ(screen.GetDimView(), nullptr);
    EXPECT_EQ(screen.GetModalBlocker(), blocker) << "kept for the next presentation";

    // The second presentation must put the kept blocker back in its old place and supply a dim
    // view again, since the first one was dropped.
    screen.Show();
    EXPECT_EQ(screen.GetModalBlocker(), blocker);
    EXPECT_NE(screen.GetDimView(), nullptr);
    EXPECT_EQ(ScreenLayer()->GetChildren()[1], blocker);
    EXPECT_EQ(ScreenLayer()->GetChildren()[2], screen.GetDimView());
}

TEST_F(OZScreenControllerTest, EdgeViewsStartAwayAndComeHome)
{
    struct Case {
        const char* name;
        OZVector2 away; // for the frame (10, 20, 100, 50) on a 480 pixel high screen
    };
    // Left and right views move by their own width, 100. The top view moves up by 20 + 50 = 70,
    // until its lower edge meets the top of the screen; the bottom view moves down by 480 - 20 =
    // 460, until its upper edge meets the bottom.
    const Case cases[] = {
        {"LeftView", OZVector2(-100, 0)},
        {"RightView", OZVector2(100, 0)},
        {"TopView", OZVector2(0, -70)},
        {"BottomView", OZVector2(0, 460)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScreen screen(mLog, {c.name});
        screen.Show();
        OZView* edge = screen.Child(c.name);
        // Checked before any frame has run: the view must already be away when first drawn, or it
        // would flash at its home position.
        EXPECT_EQ(edge->GetPosition(), c.away);
        Frames(0.3125);
        EXPECT_EQ(edge->GetPosition(), OZVector2(0, 0));
        ASSERT_EQ(screen.GetHideAnimations().Size(), 1u);
        EXPECT_FALSE(screen.Dismiss(nullptr));
        // Half of 0.3125 s: the slide of 0.3 s is still under way, so the screen has to stay
        // presented.
        Frames(0.15625);
        EXPECT_TRUE(screen.IsPresented());
        Frames(0.15625);
        EXPECT_FALSE(screen.IsPresented());
        // The tree survives the dismissal, so the child can still be looked at, and it rests where
        // its hide animation left it.
        EXPECT_EQ(edge->GetPosition(), c.away);
    }
}

TEST_F(OZScreenControllerTest, FadeAndPopupViews)
{
    TestScreen screen(mLog, {"FadeView", "PopupView"});
    screen.Show();
    OZView* fade = screen.Child("FadeView");
    OZView* popup = screen.Child("PopupView");
    EXPECT_EQ(fade->GetAlpha(), 0.0f);
    EXPECT_EQ(popup->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(popup->GetScale().x, 0.6f);
    // At 0.125 s the popup is just past its peak at 0.1 s and still larger than its final size.
    Frames(0.125);
    EXPECT_GT(popup->GetScale().x, 1.0f) << "overshoots towards 1.15 at 0.1 s";
    Frames(0.1875);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(popup->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(popup->GetScale().x, 1.0f);
    // Only the fade view has a hide animation: 1 to 0 in 0.15 s.
    EXPECT_EQ(screen.GetHideAnimations().Size(), 1u);
    EXPECT_FALSE(screen.Dismiss(nullptr));
    Frames(0.15625);
    EXPECT_FALSE(screen.IsPresented());
    EXPECT_EQ(fade->GetAlpha(), 0.0f);
}

TEST_F(OZScreenControllerTest, AScreenWithOnlyAPopupDisappearsAtOnce)
{
    TestScreen screen(mLog, {"PopupView"});
    screen.Show();
    EXPECT_TRUE(screen.GetHideAnimations().IsEmpty());
    EXPECT_TRUE(screen.Dismiss(nullptr));
    EXPECT_FALSE(screen.IsPresented());
}

TEST_F(OZScreenControllerTest, ADoubleShowLeavesOneScreen)
{
    LogDelegate delegate(mLog);
    TestScreen screen(mLog, {"LeftView"});
    screen.SetDelegate(&delegate);
    // This screen lives on the stack, so the scheduler must never delete it.
    screen.mAutoDelete = false;
    screen.Show();
    screen.Show();
    EXPECT_EQ(ScreenLayer()->GetChildren().Size(), 1u);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "delegate:didPresent"), 1);
    // A second Show that built its transitions again would leave two hide animations here.
    EXPECT_EQ(screen.GetHideAnimations().Size(), 1u);
}

TEST_F(OZScreenControllerTest, ThePresentationOfAScreenUncoversAWipeUnlessItGoesIntoTheOverlay)
{
    TestScreen first(mLog);
    first.Show();
    first.PlayWipe(OZUIStyle::FadeWipe, OZColor(0, 0, 0, 255), nullptr);
    Frames(0.5);
    OZScreenWipe* wipe = OZScreenWipe::GetCurrent();
    ASSERT_NE(wipe, nullptr);
    EXPECT_EQ(wipe->GetParent(), Overlay());
    EXPECT_FLOAT_EQ(wipe->GetProgress(), 1.0f);

    TestScreen overOverlay(mLog);
    overOverlay.Present(Overlay());
    // A wipe that fully covers the screen stays in the WipingIn state. A presentation into the
    // overlay, where the wipe itself lives, leaves it covering.
    EXPECT_EQ(wipe->GetState(), OZScreenWipe::WipingIn);

    TestScreen next(mLog);
    // A presentation into the screen layer is what turns the waiting wipe round and uncovers the
    // screen.
    next.Show();
    EXPECT_EQ(wipe->GetState(), OZScreenWipe::WipingOut);
    Frames(0.5);
    EXPECT_EQ(wipe->GetState(), OZScreenWipe::Idle);
    EXPECT_FALSE(OZScreenWipe::IsActive());
    EXPECT_EQ(OZScreenWipe::GetCurrent(), wipe) << "the wipe stays current until the next one";
}

TEST_F(OZScreenControllerTest, StyleSetsResolveToDefaultWhenEveryKeyIsNone)
{
    TestScreen screen(mLog, {"LeftView"});
    screen.Show();
    EXPECT_EQ(OZView::ResolveUIStyle(screen.Child("LeftView")), mpStyleMgr->GetStyle(OZStyleName::Default()));
    // The key is set on the controller, not on the view: the child finds it when its style is
    // resolved, without a new presentation.
    screen.SetUIStyleKey(OZStyleName::System());
    EXPECT_EQ(OZView::ResolveUIStyle(screen.Child("LeftView")), mpStyleMgr->GetStyle(OZStyleName::System()));
}

// ---- What must neither crash nor hang ----

TEST_F(OZScreenControllerTest, AScreenDeletedBeforeItsDismissalFreesItsUnplayedHideAnimations)
{
    Log log;
    TestScreen* screen = new TestScreen(log, {"LeftView", "FadeView"});
    screen->Show();
    // Two in-animations playing, two hide animations waiting.
    EXPECT_EQ(RunningAnimations(), 4u);
    delete screen;
    // Nobody else would ever play or free the two waiting hide animations, so the screen's
    // destructor has to remove them. The two in-animations are already playing and stay until the
    // next update notices that their views are gone.
    EXPECT_EQ(RunningAnimations(), 2u) << "the unplayed hide animations went with the screen";
    Frame(0.0625);
    EXPECT_EQ(RunningAnimations(), 0u) << "the in-animations lost their views";
    EXPECT_EQ(ScreenLayer()->GetChildren().Size(), 0u);
}

TEST_F(OZScreenControllerTest, AScreenDeletedWhileDismissingLeavesNoAnimationReportingToIt)
{
    Log log;
    TestScreen* screen = new TestScreen(log, {"LeftView"});
    screen->mDismissWipeType = OZUIStyle::FadeWipe;
    screen->Show();
    Frames(0.5);
    EXPECT_FALSE(screen->Dismiss(LogLine(log, "completion")));
    // At 0.125 s both the slide and the wipe are still playing, so the deletion falls in the
    // middle of the dismissal.
    Frames(0.125);
    delete screen;
    // The wipe's animation goes on and reports to nobody.
    Frames(0.5);
    // The completion is dropped with the screen, not run late.
    EXPECT_EQ(std::count(log.begin(), log.end(), "completion"), 0);
    EXPECT_TRUE(OZScreenWipe::IsActive());
}

TEST_F(OZScreenControllerTest, ADoubleTapOutsideAPopupDismissesItOnce)
{
    // The two edges cover two cases: the popup screen is dismissed at once, while the fade screen
    // takes 0.15 s to go and can be tapped again meanwhile.
    for (const char* edge : {"PopupView", "FadeView"}) {
        SCOPED_TRACE(edge);
        Log log;
        TestScreen* screen = new TestScreen(log, {edge});
        screen->mModal = true;
        screen->mTapOutsideDismisses = true;
        screen->mAutoDelete = true;
        screen->Show();
        Frames(0.3125);
        // Outside the popup: the blocker's click dismisses the screen.
        Tap(600, 460);
        Tap(600, 460);
        // Long enough for the fade and for the scheduler's deletion. From here on the screen
        // pointer may dangle, so only the log and the layer are looked at.
        Frames(0.25);
        EXPECT_EQ(std::count(log.begin(), log.end(), "willDismiss"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "didDismiss"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "deleted"), 1) << "the scheduler deleted it";
        EXPECT_TRUE(ScreenLayer()->GetChildren().IsEmpty());
    }
}

TEST_F(OZScreenControllerTest, ADismissDuringADismissalJoinsIt)
{
    TestScreen screen(mLog, {"FadeView"});
    screen.Show();
    Frames(0.25);
    mLog.clear();
    EXPECT_FALSE(screen.Dismiss(LogLine(mLog, "first")));
    // The second call starts no new dismissal and sends no second willDismiss; its completion is
    // queued behind the first one.
    EXPECT_FALSE(screen.Dismiss(LogLine(mLog, "second")));
    Frames(0.25);
    EXPECT_EQ(mLog, (Log{"willDismiss", "didDismiss", "first", "second"}));
}

TEST_F(OZScreenControllerTest, AReshownAutoDeleteScreenIsDeletedOnce)
{
    Log log;
    TestScreen* screen = new TestScreen(log);
    screen->mAutoDelete = true;
    screen->Show();
    // The dismissal is complete, but the deletion waits for the scheduler's update, so the pointer
    // may still be used for the next Show.
    EXPECT_TRUE(screen->Dismiss(nullptr));
    // Presented again before the scheduler's update: it stays.
    screen->Show();
    Frame(0.0625);
    EXPECT_TRUE(log.empty() || log.back() != "deleted");
    // Showing the screen twice must not file it twice, or it would be deleted twice.
    EXPECT_EQ(mpScheduler->GetAutoDeleteControllers().Size(), 1u);
    EXPECT_TRUE(screen->Dismiss(nullptr));
    Frame(0.0625);
    Frame(0.0625);
    EXPECT_EQ(std::count(log.begin(), log.end(), "deleted"), 1);
    EXPECT_TRUE(mpScheduler->GetAutoDeleteControllers().IsEmpty());
}

TEST_F(OZScreenControllerTest, APresentationDuringADismissalWipeEndsTheDismissal)
{
    TestScreen leaving(mLog);
    // With no edge views the wipe is the only hide animation, so the dismissal depends on it
    // alone.
    leaving.mDismissWipeType = OZUIStyle::FadeWipe;
    leaving.Show();
    EXPECT_FALSE(leaving.Dismiss(LogLine(mLog, "left")));
    Frames(0.125);
    // The next screen comes while the wipe is still closing.
    TestScreen next(mLog);
    next.Show();
    EXPECT_EQ(OZScreenWipe::GetCurrent()->GetState(), OZScreenWipe::WipingOut);
    EXPECT_FALSE(leaving.IsPresented()) << "the cut-short wipe counts as finished";
    // The completion has already run inside next.Show(), with no frame in between.
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "left"), 1);
    Frames(0.5);
    EXPECT_FALSE(OZScreenWipe::IsActive());
    EXPECT_TRUE(next.IsPresented());
}

TEST_F(OZScreenControllerTest, PlayWipesCallbackRunsOnceCoveredAndMayPlayTheNextWipe)
{
    TestScreen screen(mLog);
    screen.Show();
    int covered = 0;
    screen.PlayWipe(OZUIStyle::FadeWipe, OZColor(0, 0, 0, 255), oztest::Call([&](const OZCallbackData* data) {
                        ++covered;
                        EXPECT_EQ(data->mpSender, &screen);
                        // The next wipe from inside the callback: the running
                        // callback must survive its own replacement.
                        screen.PlayWipe(OZUIStyle::IrisWipe, OZColor(0, 0, 0, 255), LogLine(mLog, "second"));
                    }));
    // The wipe takes 0.4 s: at 0.375 s the callback must not have run, and at 0.4375 s it must
    // have run once.
    Frames(0.375);
    EXPECT_EQ(covered, 0);
    Frames(0.0625);
    EXPECT_EQ(covered, 1);
    Frames(0.75);
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "second"), 1);
}

TEST_F(OZScreenControllerTest, PlayWipesCallbackSurvivesAPresentationDuringTheWipe)
{
    TestScreen screen(mLog);
    screen.Show();
    screen.PlayWipe(OZUIStyle::FadeWipe, OZColor(0, 0, 0, 255), LogLine(mLog, "covered"));
    Frames(0.125);
    TestScreen next(mLog);
    next.Show();
    // The presentation cuts the wipe short, and the callback runs at that moment instead of being
    // lost. The later count shows that it does not run again.
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "covered"), 1);
    Frames(0.5);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "covered"), 1);
    EXPECT_FALSE(OZScreenWipe::IsActive());
}

TEST_F(OZScreenControllerTest, ASecondPlayWipeReplacesThePendingCallbackAndTheWipe)
{
    TestScreen screen(mLog);
    screen.Show();
    mLog.clear();
    screen.PlayWipe(OZUIStyle::FadeWipe, OZColor(0, 0, 0, 255), LogLine(mLog, "first"));
    // The first wipe is marked by name; once replaced it is gone, so only the
    // current wipe's own state is looked at.
    ASSERT_NE(OZScreenWipe::GetCurrent(), nullptr);
    // A name is used as the mark because a new wipe could be allocated at the old one's address,
    // so comparing pointers would prove nothing.
    OZScreenWipe::GetCurrent()->SetName("FirstWipe");
    Frames(0.125);
    EXPECT_GT(OZScreenWipe::GetCurrent()->GetProgress(), 0.0f);
    screen.PlayWipe(OZUIStyle::FadeWipe, OZColor(0, 0, 0, 255), LogLine(mLog, "second"));
    ASSERT_NE(OZScreenWipe::GetCurrent(), nullptr);
    EXPECT_NE(OZScreenWipe::GetCurrent()->GetName(), "FirstWipe") << "a new wipe";
    EXPECT_EQ(OZScreenWipe::GetCurrent()->GetProgress(), 0.0f) << "from its start";
    Frames(0.5);
    // A replaced callback is dropped without being run, unlike one whose wipe is cut short by a
    // presentation.
    EXPECT_EQ(mLog, (Log{"second"}));
}

TEST_F(OZScreenControllerTest, TheGameTreeGoingFirstLeavesItsScreensWithoutRoots)
{
    Log log;
    TestScreen* screen = new TestScreen(log, {"LeftView"});
    screen->mModal = true;
    screen->Show();
    // Destroys the view tree while the screen is still presented. The screen must forget its root,
    // blocker and dim view, or its own destructor would touch views that are already gone.
    mpGame.reset();
    EXPECT_EQ(screen->GetRootView(), nullptr);
    EXPECT_EQ(screen->GetModalBlocker(), nullptr);
    EXPECT_EQ(screen->GetDimView(), nullptr);
    EXPECT_FALSE(screen->IsPresented());
    delete screen;
    // One more update after the deletion shows that nothing left behind still refers to the screen
    // or its views.
    Frame(0.0625);
}

} // namespace
