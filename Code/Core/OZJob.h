#pragma once

#include <atomic>

class OZCallback;

/// A unit of background work. Made on the main thread and handed to the worker
/// (`OZWorkerThread::AddJob`), which owns it from then on: Run runs on the worker
/// thread, Complete later on the main thread, and then the job is deleted. A job
/// cancelled before it runs is never run nor completed; one cancelled after it
/// ran is deleted uncompleted.
class OZJob {
public:
    OZJob() = default;
    /// Deletes the completion callback.
    virtual ~OZJob();
    OZJob(const OZJob&) = delete;
    OZJob& operator=(const OZJob&) = delete;

    /// The work, on the worker thread.
    virtual void Run() = 0;
    /// On the main thread once the job has run: tells the completion callback,
    /// if any, with a payload whose sender is the job.
    virtual void Complete();

    /// Main thread: the job will not run, or, when it already has, not complete.
    void Cancel() { mCancelled.store(true, std::memory_order_release); }
    bool IsCancelled() const { return mCancelled.load(std::memory_order_acquire); }
    /// A job that must not share its completion frame with other completions
    /// (an expensive upload) sets this before it is queued.
    void SetCompleteAlone(bool alone) { mCompleteAlone = alone; }
    bool GetCompleteAlone() const { return mCompleteAlone; }
    /// Told when the job completes; owned from now on (replaces and deletes the old one).
    void SetCallback(OZCallback* callback);

protected:
    std::atomic<bool> mCancelled{false};
    bool mCompleteAlone = false;
    OZCallback* mpCallback = nullptr;
};
