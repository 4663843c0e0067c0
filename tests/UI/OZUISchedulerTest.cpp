// The UI scheduler (timed callbacks on game time, auto-delete screens) and
// sequences of timed steps, with callbacks that change the lists they are on.

#include "Code/UI/OZUIScheduler.h"

#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZSequence.h"
#include "tests/UI/OZScreenTestSupport.h"

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using oztest::Call;
using oztest::LogLine;

// Tests add callbacks, move the hand-driven clock and call Update themselves; mLog records the
// order in which callbacks ran, so one comparison checks both order and count.
class OZUISchedulerTest : public oztest::ScreenTest {
protected:
    /// Game frames of 1/16 s (under the clock's 0.1 s limit) for `seconds`.
    void Run(double seconds)
    {
        // 0.0625 is exact in binary, so the sum does not drift: Run(0.25) is four frames. A length
        // between frames rounds up, as Run(0.2) also takes four.
        for (double t = 0.0; t < seconds; t += 0.0625) {
            // The clock moves before the update, so each update judges delays by the new time.
            Step(0.0625);
            mpScheduler->Update();
        }
    }
    Log mLog;
};

TEST_F(OZUISchedulerTest, ADelayOfZeroFiresAtTheNextUpdate)
{
    OZCallback* callback = mpScheduler->AddTimedCallback(LogLine(mLog, "now"), nullptr, 0.0f);
    EXPECT_TRUE(mpScheduler->HasTimedCallback(callback));
    // Adding does not call back at once, even with no delay: the caller holds the returned pointer
    // before the callback can run.
    EXPECT_TRUE(mLog.empty());
    Step(0.015625);
    mpScheduler->Update();
    EXPECT_EQ(mLog, (Log{"now"}));
    EXPECT_FALSE(mpScheduler->HasTimedCallback(callback));
}

TEST_F(OZUISchedulerTest, TheLaterAddedOfTwoDueCallbacksFiresFirst)
{
    mpScheduler->AddTimedCallback(LogLine(mLog, "half"), nullptr, 0.5f);
    mpScheduler->AddTimedCallback(LogLine(mLog, "fifth"), nullptr, 0.2f);
    Run(0.25);
    // The 0.2 s entry is passed on the fourth frame, at 0.25 s. "half" becomes due on the eighth,
    // when the time just equals its 0.5 s.
    EXPECT_EQ(mLog, (Log{"fifth"}));
    Run(0.25);
    EXPECT_EQ(mLog, (Log{"fifth", "half"}));

    // One frame covering both: last added first.
    mLog.clear();
    mpScheduler->AddTimedCallback(LogLine(mLog, "a"), nullptr, 0.05f);
    mpScheduler->AddTimedCallback(LogLine(mLog, "b"), nullptr, 0.02f);
    // A single step of 0.0625 s passes both 0.05 and 0.02, so one Update has to fire the two of
    // them.
    Step(0.0625);
    mpScheduler->Update();
    EXPECT_EQ(mLog, (Log{"b", "a"}));
}

TEST_F(OZUISchedulerTest, TimedCallbacksFollowTheTimeScaleAndGetTheirData)
{
    // Counts its own destruction through a pointer to the test's local, which can still be read
    // once the data is gone.
    struct Data : OZCallbackData {
        explicit Data(int* deleted) : mpDeleted(deleted) {}
        ~Data() override { ++*mpDeleted; }
        int* mpDeleted;
    };
    int deleted = 0;
    const OZCallbackData* seen = nullptr;
    Data* data = new Data(&deleted);
    mpScheduler->AddTimedCallback(Call([&](const OZCallbackData* d) { seen = d; }), data, 0.5f);
    mpClock->SetTimeScale(0.5f);
    // Twelve frames at half speed give 0.375 s of game time, short of 0.5. The six frames below
    // bring it to 0.5625, past the delay.
    Run(0.75);
    EXPECT_EQ(seen, nullptr) << "0.375 s of game time";
    Run(0.375);
    // Compares addresses only. The data has been deleted by now, so `seen` must not be
    // dereferenced here.
    EXPECT_EQ(seen, data);
    EXPECT_EQ(deleted, 1) << "the data goes with the entry";
    mpClock->SetTimeScale(1.0f);
}

TEST_F(OZUISchedulerTest, ACallbackIsOffTheListWhileItRuns)
{
    // Declared before the call and captured by reference: the callback needs the pointer that
    // AddTimedCallback returns, and it runs after that assignment.
    OZCallback* self = nullptr;
    self = mpScheduler->AddTimedCallback(Call([&](const OZCallbackData*) {
                                             mLog.push_back("self");
                                             // Detached already: these find nothing of it.
                                             EXPECT_FALSE(mpScheduler->HasTimedCallback(self));
                                             // Neither call may free the running callback or queue
                                             // it again. Run(0.25) leaves three more frames after
                                             // the first, in which a requeued entry would log
                                             // "self" a second time.
                                             mpScheduler->RemoveTimedCallback(self);
                                             mpScheduler->SetTimedCallbackDelay(self, 0.0f);
                                         }),
                                         nullptr, 0.01f);
    Run(0.25);
    EXPECT_EQ(mLog, (Log{"self"}));
    EXPECT_EQ(mpScheduler->GetTimedCallbackCount(), 0u);
}

TEST_F(OZUISchedulerTest, CallbacksMayRemoveAndAddEntries)
{
    // Visited last to first: "first" runs before the earlier-added "later".
    OZCallback* later = mpScheduler->AddTimedCallback(LogLine(mLog, "later"), nullptr, 0.01f);
    mpScheduler->AddTimedCallback(Call([&](const OZCallbackData*) {
                                      mLog.push_back("first");
                                      // "later" is due in this same update, so its removal must
                                      // take effect while the list is still being walked.
                                      mpScheduler->RemoveTimedCallback(later);
                                      mpScheduler->AddTimedCallback(LogLine(mLog, "added"), nullptr, 0.0f);
                                  }),
                                  nullptr, 0.01f);
    Step(0.0625);
    mpScheduler->Update();
    EXPECT_EQ(mLog, (Log{"first"})) << "the removed entry is not visited; the added one waits";
    Step(0.0625);
    mpScheduler->Update();
    EXPECT_EQ(mLog, (Log{"first", "added"}));
}

TEST_F(OZUISchedulerTest, DelaysCanBeChangedAndUnknownCallbacksAreLeftAlone)
{
    OZCallback* callback = mpScheduler->AddTimedCallback(LogLine(mLog, "fired"), nullptr, 10.0f);
    // The new delay replaces the ten seconds, so a step of 1/64 s is enough to fire it.
    mpScheduler->SetTimedCallbackDelay(callback, 0.0f);
    Step(0.015625);
    mpScheduler->Update();
    EXPECT_EQ(mLog, (Log{"fired"}));
    // The scheduler is not given this one, so the test still owns it. If the removal below freed
    // it, the delete would free it twice.
    OZCallback* stranger = LogLine(mLog, "stranger");
    mpScheduler->RemoveTimedCallback(stranger);
    mpScheduler->SetTimedCallbackDelay(stranger, 1.0f);
    EXPECT_FALSE(mpScheduler->HasTimedCallback(stranger));
    delete stranger;
    // A null callback makes no entry, and the null result tells the caller so.
    EXPECT_EQ(mpScheduler->AddTimedCallback(nullptr, nullptr, 1.0f), nullptr);
}

/// A screen that says when it goes.
class NotedScreen : public OZScreenController {
public:
    // The flag is held by reference, so the test's bool must outlive the screen.
    explicit NotedScreen(bool& deleted) : OZScreenController(OZString(), OZStyleName::None()), mDeleted(deleted)
    {
        mAutoDelete = true;
    }
    ~NotedScreen() override { mDeleted = true; }
    bool& mDeleted;
};

TEST_F(OZUISchedulerTest, AutoDeleteScreensGoAtTheFirstUpdateAfterTheirRootLeft)
{
    bool deleted = false;
    NotedScreen* screen = new NotedScreen(deleted);
    screen->Show();
    EXPECT_TRUE(mpScheduler->IsAutoDeleteController(screen));
    mpScheduler->Update();
    EXPECT_FALSE(deleted);
    // Dismissing leaves the object alive until an update finds it without a root, which is why the
    // same pointer can be presented again on the overlay.
    screen->Dismiss(nullptr);
    // Presented again elsewhere before the update: it stays.
    screen->Present(Overlay());
    mpScheduler->Update();
    EXPECT_FALSE(deleted);
    screen->Dismiss(nullptr);
    mpScheduler->Update();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(mpScheduler->GetAutoDeleteControllers().IsEmpty());

    // One deleted by someone else leaves the list with it.
    bool other = false;
    NotedScreen* owned = new NotedScreen(other);
    owned->Show();
    // The screen is still shown when it is deleted. Its entry must go too, or the next update
    // would read a freed screen.
    delete owned;
    EXPECT_TRUE(mpScheduler->GetAutoDeleteControllers().IsEmpty());
}

// ---- Sequences ----

class OZSequenceTest : public OZUISchedulerTest {
protected:
    /// "UpdateUI" frames of 1/16 s.
    void RunUI(double seconds)
    {
        for (double t = 0.0; t < seconds; t += 0.0625) {
            Step(0.0625);
            // Sequences are driven by this message and not by the scheduler's Update. Immediate
            // delivery runs the due steps before the loop goes on, so the log can be checked right
            // after.
            gpMessageMgr->PostMessage(OZMsg::UpdateUI(), nullptr, OZMessageMgr::Immediate);
        }
    }
};

TEST_F(OZSequenceTest, StepsOneZeroTwoFireTwiceAtOneSecondThenAtThree)
{
    // Delays count from the step before: 1, then 1 + 0, then 1 + 2 = 3 seconds. In frames, fifteen
    // pass silently, the sixteenth fires "1" and "2" together, and the forty-eighth fires "3".
    OZSequence sequence;
    const void* sender = nullptr;
    sequence.AddStep(Call([&](const OZCallbackData* d) {
                         sender = d->mpSender;
                         mLog.push_back("1");
                     }),
                     1.0f);
    sequence.AddStep(LogLine(mLog, "2"), 0.0f);
    sequence.AddStep(LogLine(mLog, "3"), 2.0f);
    sequence.Start();
    // A running sequence listens for UpdateUI; the count of 0 further down shows that it lets go
    // by itself after its last step.
    EXPECT_EQ(gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()), 1u);
    RunUI(0.9375);
    EXPECT_TRUE(mLog.empty());
    RunUI(0.0625);
    EXPECT_EQ(mLog, (Log{"1", "2"}));
    EXPECT_EQ(sender, &sequence);
    RunUI(1.9375);
    EXPECT_EQ(mLog.size(), 2u);
    RunUI(0.0625);
    EXPECT_EQ(mLog, (Log{"1", "2", "3"}));
    EXPECT_FALSE(sequence.IsRunning());
    // The index is back at the first step, so a new Start plays the whole list.
    EXPECT_EQ(sequence.GetNextStep(), 0);
    EXPECT_EQ(gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()), 0u);

    // Started again, it plays again.
    mLog.clear();
    sequence.Start();
    RunUI(3.0);
    EXPECT_EQ(mLog, (Log{"1", "2", "3"}));
}

TEST_F(OZSequenceTest, AnEmptySequenceStopsAtItsFirstUpdate)
{
    OZSequence sequence;
    sequence.Start();
    EXPECT_TRUE(sequence.IsRunning());
    RunUI(0.0625);
    EXPECT_FALSE(sequence.IsRunning());
}

TEST_F(OZSequenceTest, AStepMayStopOrDeleteItsSequence)
{
    OZSequence stopping;
    // The next step has no delay and would follow in the same frame, so the sequence must notice
    // the stop as soon as this callback returns.
    stopping.AddStep(Call([&](const OZCallbackData*) { stopping.Stop(); }), 0.0625f);
    stopping.AddStep(LogLine(mLog, "never"), 0.0f);
    stopping.Start();
    RunUI(0.125);
    EXPECT_FALSE(stopping.IsRunning());
    EXPECT_TRUE(mLog.empty());

    OZSequence* doomed = new OZSequence();
    // The sequence is destroyed while its own step runs, so its update must not touch a member
    // afterwards. The remaining frames and the listener count show that no message still reaches
    // it.
    doomed->AddStep(Call([&](const OZCallbackData*) {
                        mLog.push_back("last words");
                        delete doomed;
                    }),
                    0.0625f);
    doomed->AddStep(LogLine(mLog, "never"), 0.0f);
    doomed->Start();
    RunUI(0.25);
    EXPECT_EQ(mLog, (Log{"last words"}));
    EXPECT_EQ(gpMessageMgr->GetListenerCount(OZMsg::UpdateUI()), 0u);
}

} // namespace
