/*
 * Checks the life of a job: the main thread hands it to the worker, the worker's thread runs it
 * and puts it on a done list, and ProcessCompletedJobs completes and deletes it on the main
 * thread. Jobs write each step to a shared Journal, which the tests compare with the expected
 * order. Gates hold a job or a run at a known point, so that cancelling, adding and stopping
 * happen at a fixed moment instead of depending on timing. Journals and the gates that jobs use
 * are declared before the worker, because the worker's destructor may still delete jobs that write
 * to them.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZJob.h"
#include "Code/Core/OZWorkerThread.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// What happened to the jobs of a test, in order, from both threads.
struct Journal {
    std::mutex mLock;
    std::vector<std::string> mEvents;
    // Atomic because the worker's thread changes them while a test polls or reads them without the
    // lock.
    std::atomic<int> mRuns{0};
    std::atomic<int> mDeletes{0};
    int mCompletes = 0; // main thread only

    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mEvents.push_back(event);
    }
    // Returns a copy, so the caller can walk the events while the worker goes on adding to the
    // list.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mEvents;
    }
};

// A one-shot gate a job can wait at until the test opens it.
struct Gate {
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mOpen = false;
    bool mReached = false;

    void Open()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mOpen = true;
        // Both kinds of waiter share one condition variable, so all are woken and each checks its
        // own flag.
        mChanged.notify_all();
    }
    // Reports the arrival before it blocks, which is what WaitReached waits for. The gate never
    // closes again, so once it is open a later Pass goes straight through.
    void Pass()
    {
        std::unique_lock<std::mutex> guard(mLock);
        mReached = true;
        mChanged.notify_all();
        mChanged.wait(guard, [this] { return mOpen; });
    }
    void WaitReached()
    {
        std::unique_lock<std::mutex> guard(mLock);
        mChanged.wait(guard, [this] { return mReached; });
    }
};

class TestJob : public OZJob {
public:
    TestJob(std::string name, Journal& journal, bool alone = false, Gate* gate = nullptr)
        : mName(std::move(name)), mJournal(journal), mpGate(gate)
    {
        SetCompleteAlone(alone);
    }
    ~TestJob() override
    {
        // Logged from the destructor, so a deletion is seen whichever thread or owner causes it.
        mJournal.Add("delete " + mName);
        ++mJournal.mDeletes;
    }
    void Run() override
    {
        if (mpGate != nullptr) {
            mpGate->Pass();
        }
        mRunThread = std::this_thread::get_id();
        mJournal.Add("run " + mName);
        ++mJournal.mRuns;
    }
    void Complete() override
    {
        mJournal.Add("complete " + mName);
        ++mJournal.mCompletes;
        OZJob::Complete();
    }

    std::string mName;
    Journal& mJournal;
    Gate* mpGate;
    std::thread::id mRunThread;
};

// Waits (with a generous safety limit, not a timing check) until `done` holds.
template <typename Condition> bool WaitFor(Condition done)
{
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is called over and over and may do work of its own, as the test with many jobs
    // does by completing jobs inside it. Running out of time returns false, so a lost job fails
    // the test instead of hanging it.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// The done count covers jobs that have run but are not yet taken by ProcessCompletedJobs, so after
// such a pass the count expected here starts from zero again. The function returns void because
// ASSERT_TRUE needs that.
void RunToDone(OZWorkerThread& worker, unsigned int doneCount)
{
    ASSERT_TRUE(WaitFor([&] { return worker.GetDoneCount() >= doneCount && worker.GetPendingCount() == 0; }));
}

TEST(OZWorkerThread, RunsJobsInOrderAndCompletesThemOnTheMainThread)
{
    Journal journal;
    OZWorkerThread worker;
    EXPECT_FALSE(worker.IsWorking());
    worker.ProcessCompletedJobs(); // nothing done: nothing happens

    // The completion callback hears the job as the sender.
    struct Listener {
        void* mpSender = nullptr;
        void OnDone(const OZCallbackData* data) { mpSender = data->mpSender; }
    } listener;
    TestJob* first = new TestJob("a", journal);
    first->SetCallback(OZMakeCallback(&listener, &Listener::OnDone));
    worker.AddJob(first);
    worker.AddJob(new TestJob("b", journal));
    RunToDone(worker, 2);
    // Read the job before ProcessCompletedJobs, which deletes it. Afterwards only the pointer's
    // value is compared, never what it points to.
    EXPECT_NE(first->mRunThread, std::this_thread::get_id());
    EXPECT_EQ(journal.mCompletes, 0);
    worker.ProcessCompletedJobs();
    EXPECT_EQ(listener.mpSender, first);
    // A pass completes all of its jobs before it deletes the first, hence both completes come
    // ahead of both deletes.
    EXPECT_EQ(journal.Events(),
              (std::vector<std::string>{"run a", "run b", "complete a", "complete b", "delete a", "delete b"}));
    EXPECT_EQ(worker.GetDoneCount(), 0u);
}

TEST(OZWorkerThread, CompleteAloneJobsGetAPassOfTheirOwn)
{
    struct Case {
        std::vector<std::pair<const char*, bool>> jobs; // name, complete alone
        std::vector<std::vector<std::string>> passes;
    };
    // The first job on the done list decides the pass. If it completes alone, the pass ends with
    // it; if not, the pass takes every job that does not complete alone, even from behind one that
    // does. So A, B (alone), C gives A and C together, then B.
    const Case cases[] = {
        {{{"A", false}, {"B", true}, {"C", false}}, {{"A", "C"}, {"B"}}},
        {{{"B", true}, {"A", false}}, {{"B"}, {"A"}}},
        {{{"B", true}, {"D", true}, {"A", false}}, {{"B"}, {"D"}, {"A"}}},
    };
    for (const Case& c : cases) {
        Journal journal;
        OZWorkerThread worker;
        for (const auto& job : c.jobs) {
            worker.AddJob(new TestJob(job.first, journal, job.second));
        }
        RunToDone(worker, static_cast<unsigned int>(c.jobs.size()));
        for (const auto& pass : c.passes) {
            // Remembering the length leaves out the events of earlier passes.
            size_t before = journal.Events().size();
            worker.ProcessCompletedJobs();
            std::vector<std::string> events = journal.Events();
            std::vector<std::string> completed;
            for (size_t i = before; i < events.size(); ++i) {
                // Tests for the prefix only, as the search may start nowhere but at position 0;
                // substr(9) then drops the nine characters of "complete ".
                if (events[i].rfind("complete ", 0) == 0) {
                    completed.push_back(events[i].substr(9));
                }
            }
            EXPECT_EQ(completed, pass);
        }
        EXPECT_EQ(worker.GetDoneCount(), 0u);
    }
}

TEST(OZWorkerThread, CancelledJobsNeitherRunNorComplete)
{
    Journal journal;
    Gate gate;
    OZWorkerThread worker;
    // The first job holds the worker so that the second is cancelled while it waits.
    worker.AddJob(new TestJob("hold", journal, false, &gate));
    gate.WaitReached();
    TestJob* early = new TestJob("early", journal);
    worker.AddJob(early);
    // The pointer is still valid here, because the worker is held in the first job and cannot have
    // reached this one.
    early->Cancel();
    TestJob* late = new TestJob("late", journal);
    worker.AddJob(late);
    gate.Open();
    // The one deletion is "early", made by the worker itself while this thread only polls. A job
    // cancelled before its turn never joins the done list, so the two done jobs are "hold" and
    // "late".
    ASSERT_TRUE(WaitFor([&] { return journal.mDeletes.load() == 1 && worker.GetDoneCount() == 2; }));
    late->Cancel(); // after it ran: deleted uncompleted
    worker.ProcessCompletedJobs();
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"run hold", "run late", "delete early", "complete hold",
                                                          "delete hold", "delete late"}));
}

TEST(OZWorkerThread, JobsAddedDuringABatchRunInTheSameRun)
{
    Journal journal;
    Gate gate;
    OZWorkerThread worker;
    TestJob* first = new TestJob("first", journal, false, &gate);
    worker.AddJob(first);
    gate.WaitReached();
    TestJob* second = new TestJob("second", journal);
    worker.AddJob(second);
    EXPECT_TRUE(worker.IsWorking());
    gate.Open();
    RunToDone(worker, 2);
    // The second job was queued while the first was running, and the worker took it up without
    // being started again.
    EXPECT_EQ(worker.GetStartCount(), 1u);
    EXPECT_EQ(first->mRunThread, second->mRunThread);
    worker.ProcessCompletedJobs();

    // Idle again, a new job starts a new run.
    ASSERT_TRUE(WaitFor([&] { return !worker.IsWorking(); }));
    // Before the worker is idle this job could still join the first run, and the start count would
    // stay at 1.
    worker.AddJob(new TestJob("third", journal));
    RunToDone(worker, 1);
    EXPECT_EQ(worker.GetStartCount(), 2u);
    worker.ProcessCompletedJobs();
}

TEST(OZWorkerThread, DestructionDeletesJobsStillListed)
{
    Journal journal;
    Gate gate;
    {
        // The inner block destroys the worker before the journal is checked. By then "ran" and
        // "hold" are done but not completed, and "pending" has never run; all three must be
        // deleted.
        OZWorkerThread worker;
        worker.AddJob(new TestJob("ran", journal));
        RunToDone(worker, 1); // done, never completed
        worker.AddJob(new TestJob("hold", journal, false, &gate));
        gate.WaitReached();
        worker.AddJob(new TestJob("pending", journal));
        // Let the held job finish only once the stop has been asked for, so the
        // worker never goes on to the pending job, however the threads are scheduled.
        std::thread opener([&] {
            WaitFor([&] { return worker.IsStopRequested(); });
            gate.Open();
        });
        // Stop returns only when the run has ended, and the run is held at the gate, so another
        // thread has to open it.
        worker.Stop();
        opener.join();
    }
    EXPECT_EQ(journal.mDeletes.load(), 3);
    EXPECT_EQ(journal.mCompletes, 0);
    std::vector<std::string> events = journal.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "run pending"), 0);
}

TEST(OZWorkerThread, NoJobIsLostWhileTheWorkerKeepsGoingIdle)
{
    // Many small jobs with pauses that let the worker find its queue empty and
    // end its run between them: every job must run and complete exactly once.
    const int kJobs = 10000;
    Journal journal;
    OZWorkerThread worker;
    // A fixed seed gives the same sequence of pauses and passes each time, though thread timing
    // still varies.
    std::mt19937 random(7);
    for (int i = 0; i < kJobs; ++i) {
        worker.AddJob(new TestJob("", journal));
        switch (random() % 4) {
        case 0:
            std::this_thread::yield();
            break;
        case 1:
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 50));
            break;
        case 2:
            worker.ProcessCompletedJobs();
            break;
        default:
            break;
        }
    }
    // Keeps making passes while it waits, since jobs are completed only on this thread.
    ASSERT_TRUE(WaitFor([&] {
        worker.ProcessCompletedJobs();
        return journal.mCompletes == kJobs;
    }));
    EXPECT_EQ(journal.mRuns.load(), kJobs);
    EXPECT_EQ(journal.mDeletes.load(), kJobs);
    // More than one start shows that the worker did go idle in between; without that the restart
    // would not have been tested.
    EXPECT_GT(worker.GetStartCount(), 1u);
}

} // namespace

namespace {

class ThrowingJob : public TestJob {
public:
    using TestJob::TestJob;
    void Run() override
    {
        // Records the run first, so the journal counts a job that throws like any other.
        TestJob::Run();
        throw std::runtime_error("decode failed");
    }
};

} // namespace

// The exception is logged and goes no further: the job still reaches the done list and is
// completed and deleted, and the next job in the queue runs.
TEST(OZWorkerThread, AJobThatThrowsDoesNotStopTheWorker)
{
    Journal journal;
    oztest::LogCapture log;
    OZWorkerThread worker;
    worker.AddJob(new ThrowingJob("bad", journal));
    worker.AddJob(new TestJob("same batch", journal));
    RunToDone(worker, 2);
    worker.ProcessCompletedJobs();
    EXPECT_TRUE(log.Contains("decode failed"));

    // The worker went idle as usual, so a later job starts a new run.
    ASSERT_TRUE(WaitFor([&] { return !worker.IsWorking(); }));
    worker.AddJob(new TestJob("later", journal));
    RunToDone(worker, 1);
    worker.ProcessCompletedJobs();
    EXPECT_EQ(journal.mCompletes, 3);
    EXPECT_EQ(journal.mDeletes.load(), 3);
}

namespace {

// A worker whose platform thread waits at a gate before its run begins.
class GatedWorker : public OZWorkerThread {
public:
    // Stops here because mGate is destroyed before the base destructor runs, and the thread may
    // still be using it.
    ~GatedWorker() override { Stop(); }
    void Run() override
    {
        mGate.Pass();
        OZWorkerThread::Run();
    }
    Gate mGate;
};

} // namespace

TEST(OZWorkerThread, AJobAddedAfterStopRunsWithThoseTheStopLeftPending)
{
    Journal journal;
    Gate gate;
    OZWorkerThread worker;
    worker.AddJob(new TestJob("held", journal, false, &gate));
    gate.WaitReached();
    worker.AddJob(new TestJob("left pending", journal));
    // Stop while the held job runs: its batch ends, the pending job waits.
    std::thread opener([&] {
        WaitFor([&] { return worker.IsStopRequested(); });
        gate.Open();
    });
    worker.Stop();
    opener.join();
    // No waiting is needed, as the run is over once Stop returns.
    EXPECT_FALSE(worker.IsWorking());
    EXPECT_EQ(worker.GetPendingCount(), 1u);

    worker.AddJob(new TestJob("after stop", journal));
    // Three, because "held" is still on the done list from before the stop. The new run takes the
    // job left pending first and then the new one, so the order of adding survives a stop.
    RunToDone(worker, 3);
    worker.ProcessCompletedJobs();
    EXPECT_EQ(journal.mCompletes, 3);
    EXPECT_EQ(worker.GetStartCount(), 2u);
    const std::vector<std::string> events = journal.Events();
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
              (std::vector<std::string>{"run held", "run left pending", "run after stop"}));
}

TEST(OZWorkerThread, AJobAddedAfterAStopThatCameBeforeTheRunBeganRuns)
{
    Journal journal;
    GatedWorker worker;
    worker.AddJob(new TestJob("first", journal));
    worker.mGate.WaitReached();
    // The platform thread is up, its run not begun: it sees the stop and ends
    // without looking at the queue.
    std::thread opener([&] {
        WaitFor([&] { return worker.IsStopRequested(); });
        worker.mGate.Open();
    });
    worker.Stop();
    opener.join();
    // The stop came before the queue was looked at, so "first" is still waiting there.
    EXPECT_EQ(journal.mRuns.load(), 0);
    EXPECT_FALSE(worker.IsWorking());

    // Starts a second run, which passes the gate at once because it stays open, and which must not
    // be ended by the earlier stop.
    worker.AddJob(new TestJob("second", journal));
    RunToDone(worker, 2);
    worker.ProcessCompletedJobs();
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"run first", "run second", "complete first",
                                                          "complete second", "delete first", "delete second"}));
}
