/*
 * Drives an OZInputMgr by hand and checks which responder gets each touch or back event, and in
 * what order. Recorders stand in for controls: each call goes into a log shared by the recorders
 * of a test, so comparing the whole log proves both the calls made and the calls left out. An
 * event starts at the first responder, or at the game's root view when there is none, and goes on
 * through GetNextResponder() until a handler returns true. Taking the first responder role writes
 * to the log as well, so tests often clear it after their setup.
 */
#include "Code/App/OZDefaultResponder.h"
#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Input/OZResponder.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/UI/OZView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

/// A responder that writes every call into a shared log ("name:began:7") and
/// answers as told.
class Recorder : public OZResponder {
public:
    // The log is held by reference, so it must outlive the recorder; sharing one log among several
    // recorders is what makes the order between them visible.
    Recorder(std::string name, Log& log) : mName(std::move(name)), mLog(log) {}

    bool CanBecomeFirstResponder() override { return mCanBecome; }
    bool BecomeFirstResponder() override
    {
        mLog.push_back(mName + ":become");
        return mBecome;
    }
    bool CanResignFirstResponder() override { return mCanResign; }
    bool ResignFirstResponder() override
    {
        mLog.push_back(mName + ":resign");
        return mResign;
    }
    OZResponder* GetNextResponder() override { return mpNext; }
    bool AcceptsAdditionalTouches() override { return mAcceptsMore; }
    bool OnTouchBegan(OZInputEvent* event) override { return Note("began", event); }
    bool OnTouchMoved(OZInputEvent* event) override { return Note("moved", event); }
    bool OnTouchEnded(OZInputEvent* event) override { return Note("ended", event); }
    bool OnTouchCancelled(OZInputEvent* event) override { return Note("cancelled", event); }
    bool OnBackPressed(OZInputEvent* event) override { return Note("back", event); }

    // The common end of all event handlers. It logs and saves the event before it runs the action,
    // so events that the action causes appear in the log after the one that caused them.
    bool Note(const char* what, OZInputEvent* event)
    {
        std::string line = mName + ":" + what;
        // Back events carry the synthetic id, so their line is just "root:back" without a number.
        if (event->mTouchId != OZInputEvent::SyntheticTouchId) {
            line += ":" + std::to_string(event->mTouchId);
        }
        mLog.push_back(line);
        // Saved by value, because the manager deletes a touch's event after its last dispatch and
        // the tests read the fields later.
        mLastEvent = *event;
        if (mAction) {
            mAction(event);
        }
        // Read after the action has run, so an action may still change the answer.
        return mHandles;
    }

    std::string mName;
    Log& mLog;
    // The first four flags answer the handover of the role, the next two the questions about
    // further touches and whether an event is handled. By default everything is agreed to, so a
    // test sets just the refusal it is about.
    bool mCanBecome = true;
    bool mBecome = true;
    bool mCanResign = true;
    bool mResign = true;
    bool mAcceptsMore = true;
    bool mHandles = true;
    // Null ends the chain: an event that this recorder does not handle then goes no further.
    OZResponder* mpNext = nullptr;
    OZInputEvent mLastEvent;
    std::function<void(OZInputEvent*)> mAction;
};

class OZInputMgrTest : public ::testing::Test {
protected:
    OZInputMgr mMgr;
    Log mLog;
};

} // namespace

TEST_F(OZInputMgrTest, SecondFingerRefusedByTheFirstResponderReachesNobody)
{
    Recorder control("control", mLog);
    control.mAcceptsMore = false;
    // Nor does it go on down the chain.
    Recorder next("next", mLog);
    control.mpNext = &next;
    ASSERT_TRUE(mMgr.SetFirstResponder(&control));
    mLog.clear();

    // Touch 1 is live when touch 2 begins, so the control is asked and refuses. The later move and
    // end of touch 2 belong to an id that was not taken in and are dropped as unknown, while touch
    // 1 goes on undisturbed between them.
    mMgr.HandleTouch(1, 10, 10, OZInputEvent::TouchBegan, 1);
    mMgr.HandleTouch(2, 50, 50, OZInputEvent::TouchBegan, 1);
    mMgr.HandleTouch(2, 60, 50, OZInputEvent::TouchMoved, 1);
    mMgr.HandleTouch(1, 12, 10, OZInputEvent::TouchMoved, 1);
    mMgr.HandleTouch(2, 60, 50, OZInputEvent::TouchEnded, 1);
    // Counts 1 and not 2: the refused touch was not stored, not merely left undelivered.
    EXPECT_EQ(mMgr.GetTouchCount(), 1u);
    mMgr.HandleTouch(1, 12, 10, OZInputEvent::TouchEnded, 1);
    EXPECT_EQ(mLog, (Log{"control:began:1", "control:moved:1", "control:ended:1"}));

    // With no touch live the rule no longer applies.
    mMgr.HandleTouch(3, 5, 5, OZInputEvent::TouchBegan, 1);
    EXPECT_EQ(mLog.back(), "control:began:3");
}

TEST_F(OZInputMgrTest, TouchLifeAndDroppedInput)
{
    Recorder root("r", mLog);
    ASSERT_TRUE(mMgr.SetFirstResponder(&root));
    mLog.clear();

    mMgr.HandleTouch(4, 5, 6, OZInputEvent::TouchMoved, 1); // unknown: dropped
    mMgr.HandleTouch(4, 5, 6, OZInputEvent::TouchEnded, 1); // unknown: dropped
    // The last argument differs from the 1 used elsewhere, so that the check on mTouchValue shows
    // that it was passed through.
    mMgr.HandleTouch(4, 5, 6, OZInputEvent::TouchBegan, 7);
    OZInputEvent* live = mMgr.FindTouch(4);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->mStartX, 5);
    EXPECT_EQ(live->mStartY, 6);
    EXPECT_EQ(live->mTouchValue, 7);
    EXPECT_EQ(live->mpInputMgr, &mMgr);

    mMgr.HandleTouch(4, 9, 9, OZInputEvent::TouchBegan, 1); // duplicate began: dropped
    mMgr.HandleTouch(4, 9, 9, 5, 1);                        // unknown action: dropped
    mMgr.HandleTouch(4, 5, 6, OZInputEvent::TouchMoved, 1); // first move: sent although in place
    mMgr.HandleTouch(4, 5, 6, OZInputEvent::TouchMoved, 1); // same place again: dropped
    mMgr.HandleTouch(4, 8, 6, OZInputEvent::TouchMoved, 1);
    EXPECT_EQ(mMgr.FindTouch(4), live); // one event object for the whole touch
    // A move updates the current place and leaves the start alone: the touch began at x 5 and is
    // now at 8.
    EXPECT_EQ(live->mX, 8);
    EXPECT_EQ(live->mStartX, 5);
    // A touch the platform cancels arrives as an ended one.
    mMgr.HandleTouch(4, 8, 7, OZInputEvent::TouchEnded, 1);
    EXPECT_EQ(mMgr.FindTouch(4), nullptr);
    // Nine calls after the clearing leave four lines: one began, two moves and one end. The others
    // were dropped without reaching the responder.
    EXPECT_EQ(mLog, (Log{"r:began:4", "r:moved:4", "r:moved:4", "r:ended:4"}));
    EXPECT_EQ(root.mLastEvent.mType, OZInputEvent::TouchEnded);
    EXPECT_EQ(root.mLastEvent.mY, 7);
}

TEST_F(OZInputMgrTest, FirstResponderChangeCancelsLiveTouchesInIdOrder)
{
    Recorder oldOne("old", mLog), newOne("new", mLog);
    ASSERT_TRUE(mMgr.SetFirstResponder(&oldOne));
    // The ids begin in the order 30, 7, 12 and are cancelled as 7, 12, 30, which tells order by id
    // apart from order of arrival.
    for (uint64_t id : {30u, 7u, 12u}) {
        mMgr.HandleTouch(id, 1, 1, OZInputEvent::TouchBegan, 1);
    }
    mLog.clear();

    ASSERT_TRUE(mMgr.SetFirstResponder(&newOne));
    // The old responder resigns first, then has its touches cancelled, and the new one takes the
    // role last, so it does not see the cancelling of touches it had no part in.
    EXPECT_EQ(mLog, (Log{"old:resign", "old:cancelled:7", "old:cancelled:12", "old:cancelled:30", "new:become"}));
    EXPECT_TRUE(newOne.IsFirstResponder(&mMgr));
    EXPECT_FALSE(oldOne.IsFirstResponder(&mMgr));
    EXPECT_FALSE(newOne.IsFirstResponder(nullptr));

    // The touches stay live and their later moves reach the new first responder.
    EXPECT_EQ(mMgr.GetTouchCount(), 3u);
    mLog.clear();
    // The x has to differ from the 1 the touch began at only for later moves, as a first move is
    // sent even in place; here it changes anyway.
    mMgr.HandleTouch(30, 2, 1, OZInputEvent::TouchMoved, 1);
    EXPECT_EQ(mLog, (Log{"new:moved:30"}));
}

TEST_F(OZInputMgrTest, RefusedChangesOfFirstResponder)
{
    struct Case {
        const char* mName;
        bool mNewCanBecome, mNewBecomes, mOldCanResign, mOldResigns;
        bool mResult;
        const char* mFirstAfter; // "old", "new" or "none"
        bool mCancelled;         // whether the old one got its touch cancelled
    };
    // The rows follow the order of the steps. While a refusal comes before the old responder has
    // resigned, nothing changes and its touch is not cancelled. In the last row it has already
    // resigned and lost its touch when the new one refuses, so the role ends up with nobody and is
    // not handed back.
    const Case cases[] = {
        {"accepted", true, true, true, true, true, "new", true},
        {"new cannot become", false, true, true, true, false, "old", false},
        {"old cannot resign", true, true, false, true, false, "old", false},
        {"old refuses to resign", true, true, true, false, false, "old", false},
        {"new refuses to become", true, false, true, true, false, "none", true},
    };
    for (const Case& c : cases) {
        // Each case gets its own log, manager and recorders, so a refused change cannot affect the
        // next row. The log comes first because the recorders refer to it and must be destroyed
        // before it.
        Log log;
        OZInputMgr mgr;
        Recorder oldOne("old", log), newOne("new", log);
        ASSERT_TRUE(mgr.SetFirstResponder(&oldOne));
        mgr.HandleTouch(1, 0, 0, OZInputEvent::TouchBegan, 1);
        oldOne.mCanResign = c.mOldCanResign;
        oldOne.mResign = c.mOldResigns;
        newOne.mCanBecome = c.mNewCanBecome;
        newOne.mBecome = c.mNewBecomes;
        log.clear();

        EXPECT_EQ(mgr.SetFirstResponder(&newOne), c.mResult) << c.mName;
        // The cast gives the nested conditional one common pointer type, to which the other
        // branches convert.
        OZResponder* expected = std::string(c.mFirstAfter) == "old"   ? static_cast<OZResponder*>(&oldOne)
                                : std::string(c.mFirstAfter) == "new" ? &newOne
                                                                      : nullptr;
        EXPECT_EQ(mgr.GetFirstResponder(), expected) << c.mName;
        bool cancelled = false;
        for (const std::string& line : log) {
            cancelled = cancelled || line == "old:cancelled:1";
        }
        EXPECT_EQ(cancelled, c.mCancelled) << c.mName;
        // The touch stays live whatever the outcome: cancelling tells the old responder but does
        // not remove the touch from the manager.
        EXPECT_EQ(mgr.GetTouchCount(), 1u) << c.mName;
    }

    // Setting the first responder again, or clearing it, always succeeds.
    Recorder one("one", mLog);
    ASSERT_TRUE(mMgr.SetFirstResponder(&one));
    // Setting the responder that already has the role returns true as well, so a caller need not
    // check for that first.
    EXPECT_TRUE(mMgr.SetFirstResponder(&one));
    EXPECT_TRUE(mMgr.SetFirstResponder(nullptr));
    EXPECT_EQ(mMgr.GetFirstResponder(), nullptr);
}

TEST_F(OZInputMgrTest, WalkGoesFromResponderToResponderUntilHandled)
{
    Recorder first("first", mLog), second("second", mLog), third("third", mLog);
    first.mHandles = false;
    first.mpNext = &second;
    second.mHandles = false;
    second.mpNext = &third;
    ASSERT_TRUE(mMgr.SetFirstResponder(&first));
    mLog.clear();
    // The first two recorders decline and the third handles the event, so the one touch appears
    // three times in the log, in the order of the links.
    mMgr.HandleTouch(1, 0, 0, OZInputEvent::TouchBegan, 1);
    EXPECT_EQ(mLog, (Log{"first:began:1", "second:began:1", "third:began:1"}));

    third.mHandles = false;
    // Built by hand and passed straight to Dispatch(), so its result can be read. With the third
    // recorder declining too, the chain runs out and the result is false.
    OZInputEvent event;
    event.mType = OZInputEvent::BackPressed;
    EXPECT_FALSE(mMgr.Dispatch(&event));
    // Unknown event types reach no handler.
    event.mType = 42;
    EXPECT_FALSE(mMgr.Dispatch(&event));
}

TEST_F(OZInputMgrTest, WithoutFirstResponderTheChainStartsAtTheRootViewThenTheMode)
{
    // No game: nothing handles the event and no first responder is left behind.
    mMgr.HandleTouch(1, 0, 0, OZInputEvent::TouchBegan, 1);
    EXPECT_EQ(mMgr.GetFirstResponder(), nullptr);
    mMgr.HandleTouch(1, 0, 0, OZInputEvent::TouchEnded, 1);

    // The using declaration makes mpRootView accessible, so the test can put in a root view of its
    // own.
    struct TestGame : OZGame {
        using OZGame::mpRootView;
    } game;
    Recorder root("root", mLog);
    root.mHandles = false;
    // The game's root view, handing each event to the recorder.
    struct RootView : OZView {
        explicit RootView(Recorder& recorder) : mRecorder(recorder) {}
        bool HandleInputEvent(OZInputEvent* event) override { return mRecorder.HandleInputEvent(event); }
        Recorder& mRecorder;
    } rootView(root);
    game.mpRootView = &rootView;
    struct Mode : OZGameMode {
        explicit Mode(Log& log) : mLog(log) {}
        bool OnBackPressed(OZInputEvent*) override
        {
            mLog.push_back("mode:back");
            return true;
        }
        Log& mLog;
    };
    game.GetModeMgr()->AddMode(new Mode(mLog), 0);
    game.GetModeMgr()->RequestMode(0);
    // The default responder hands on to the game's current mode, which puts the mode behind the
    // root view in the chain.
    EXPECT_EQ(OZDefaultResponder::Get().GetNextResponder(), game.GetGameMode(OZGameModeMgr::NoRequest));

    mMgr.SendBackEvent();
    EXPECT_EQ(mLog, (Log{"root:back", "mode:back"}));
    EXPECT_EQ(mMgr.GetFirstResponder(), nullptr);

    // A responder that takes the role during the walk keeps it.
    Recorder control("control", mLog);
    // The event carries its manager, so a handler can claim the role without knowing the manager
    // in any other way.
    root.mAction = [&](OZInputEvent* event) { event->mpInputMgr->SetFirstResponder(&control); };
    root.mHandles = true;
    mMgr.HandleTouch(2, 0, 0, OZInputEvent::TouchBegan, 1);
    EXPECT_EQ(mMgr.GetFirstResponder(), &control);
    root.mAction = nullptr;
    mLog.clear();
    // The log now has the control's line alone: the walk starts at the new first responder, which
    // handles the move, so the root view is not reached.
    mMgr.HandleTouch(2, 3, 0, OZInputEvent::TouchMoved, 1);
    EXPECT_EQ(mLog, (Log{"control:moved:2"}));
    // Gives up the role while `control` still exists, since changing the first responder calls the
    // old one to resign and to cancel the touch that is live.
    EXPECT_TRUE(mMgr.SetFirstResponder(nullptr));
}

TEST_F(OZInputMgrTest, IdleTimeGrowsEachUpdateAndRestartsWithEveryEvent)
{
    double now = 1000.0;
    // The clock reads the time through this function, so the test moves it by changing `now` and
    // does not depend on real time.
    OZFrameClock clock([&] { return now; });
    clock.SetFixedDelta(0.25);
    OZFrameClock* old = gpFrameClock;
    // The manager reads the global clock, so it is replaced for the test and put back below,
    // before the local clock goes out of scope.
    gpFrameClock = &clock;

    Recorder root("root", mLog);
    ASSERT_TRUE(mMgr.SetFirstResponder(&root));
    mMgr.AddTime();
    mMgr.AddTime();
    // Two updates of 0.25 give 0.5. The steps in this test are sums of powers of two, so the
    // results are exact and can be compared for equality.
    EXPECT_EQ(mMgr.GetIdleTime(), 0.5);
    mMgr.HandleTouch(1, 0, 0, OZInputEvent::TouchBegan, 1);
    EXPECT_EQ(mMgr.GetIdleTime(), 0.0);
    // Without a fixed step: the measured step times the time scale.
    clock.SetFixedDelta(0.0);
    clock.SetTimeScale(0.5);
    // 0.0625 seconds pass at a time scale of 0.5, which gives 0.03125. Tick() has to come before
    // AddTime(), as it is what measures the step.
    now += 0.0625;
    clock.Tick();
    mMgr.AddTime();
    EXPECT_EQ(mMgr.GetIdleTime(), 0.03125);
    mMgr.SendBackEvent();
    EXPECT_EQ(mMgr.GetIdleTime(), 0.0);

    gpFrameClock = old;
    mMgr.AddTime(); // no clock: nothing
    EXPECT_EQ(mMgr.GetIdleTime(), 0.0);
}

TEST_F(OZInputMgrTest, BackEventIsSyntheticAndWaitsForNoScreenWipe)
{
    Recorder root("root", mLog);
    ASSERT_TRUE(mMgr.SetFirstResponder(&root));
    mLog.clear();
    bool wipe = true;
    // The query holds `wipe` by reference and is asked at each back event, so changing the
    // variable is enough to end the wipe.
    mMgr.SetScreenWipeQuery([&] { return wipe; });
    mMgr.SendBackEvent();
    EXPECT_TRUE(mLog.empty());

    wipe = false;
    mMgr.SendBackEvent();
    // One line and not two: the back event sent during the wipe was dropped, not kept for later.
    EXPECT_EQ(mLog, (Log{"root:back"}));
    // A back event has no place and no text, so the fields a touch would fill are zero or empty;
    // the manager is set all the same, as handlers may use it.
    const OZInputEvent& event = root.mLastEvent;
    EXPECT_EQ(event.mType, OZInputEvent::BackPressed);
    EXPECT_EQ(event.mTouchId, OZInputEvent::SyntheticTouchId);
    EXPECT_EQ(event.mX, 0);
    EXPECT_EQ(event.mStartY, 0);
    EXPECT_EQ(event.mIntValue1, 0);
    EXPECT_TRUE(event.mText.empty());
    EXPECT_EQ(event.mpInputMgr, &mMgr);
}

TEST_F(OZInputMgrTest, EndingAllTouchesLeavesNoneStuck)
{
    Recorder root("root", mLog);
    ASSERT_TRUE(mMgr.SetFirstResponder(&root));
    mMgr.HandleTouch(9, 1, 2, OZInputEvent::TouchBegan, 1);
    mMgr.HandleTouch(3, 4, 5, OZInputEvent::TouchBegan, 1);
    mMgr.HandleTouch(9, 7, 2, OZInputEvent::TouchMoved, 1);
    mLog.clear();

    mMgr.EndAllTouches();
    // Ended in order of id, 3 before 9, although 9 began first.
    EXPECT_EQ(mLog, (Log{"root:ended:3", "root:ended:9"}));
    // The last event seen is that of touch 9, which began at x 1 and moved to 7. EndAllTouches()
    // takes no place, so the end uses the last known one.
    EXPECT_EQ(root.mLastEvent.mX, 7); // where the touch was last
    EXPECT_EQ(mMgr.GetTouchCount(), 0u);
    // The platform's late end of the touch is an unknown touch now.
    mMgr.HandleTouch(9, 7, 2, OZInputEvent::TouchEnded, 1);
    EXPECT_EQ(mLog.size(), 2u);
}

TEST_F(OZInputMgrTest, ResponderMayEndTouchesFromInsideItsCalls)
{
    Recorder root("root", mLog);
    ASSERT_TRUE(mMgr.SetFirstResponder(&root));
    for (uint64_t id : {1u, 2u, 3u}) {
        mMgr.HandleTouch(id, 0, 0, OZInputEvent::TouchBegan, 1);
    }
    // Ending its own touch while it moves, and every touch (itself included)
    // while one ends: each event is deleted once, after its last dispatch.
    bool endAll = true;
    root.mAction = [&](OZInputEvent* event) {
        if (event->mType == OZInputEvent::TouchMoved) {
            mMgr.HandleTouch(event->mTouchId, 1, 1, OZInputEvent::TouchEnded, 1);
        } else if (event->mTouchId == 2 && endAll) {
            endAll = false;
            mMgr.EndAllTouches();
        }
    };
    // The move reaches the action, which ends touch 1 before the move has returned. The touch must
    // be gone afterwards, and the outer call must cope with that.
    mMgr.HandleTouch(1, 5, 5, OZInputEvent::TouchMoved, 1);
    EXPECT_EQ(mMgr.FindTouch(1), nullptr);
    mLog.clear();
    mMgr.HandleTouch(2, 5, 5, OZInputEvent::TouchEnded, 1);
    // Touch 2 is still live while its end is being sent, so the nested EndAllTouches() sends it
    // another end, then one to touch 3. Touch 1 is already gone and does not appear.
    EXPECT_EQ(mLog, (Log{"root:ended:2", "root:ended:2", "root:ended:3"}));
    EXPECT_EQ(mMgr.GetTouchCount(), 0u);
}
