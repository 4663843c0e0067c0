#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZThread.h"

class OZCallbackData;
class OZJob;
class OZMutex;

/// The one background worker. Jobs are queued from the main thread, run on the
/// worker in the order added, and completed back on the main thread once per
/// update. The platform thread exists only while there is work: AddJob starts
/// it, and it ends when it finds the queue empty.
///
/// The queue lock guards the pending list (and the running flag), the done lock
/// the done list; the two are never held together, and jobs run and complete
/// outside both.
class OZWorkerThread : public OZThread {
public:
    OZWorkerThread();
    /// Stops the worker and waits for it, then deletes every job still listed
    /// (pending or done), uncompleted.
    ~OZWorkerThread() override;

    /// Main thread: queues `job` (owned from now on) and starts the worker when
    /// it is idle. A job added while the worker is finishing its run still runs,
    /// and so does one added after Stop (with the jobs the stop left pending).
    void AddJob(OZJob* job);
    /// Main thread, once per update: completes and deletes the finished jobs. A
    /// job marked to complete alone is completed in a pass of its own, first in
    /// its pass; ordinary jobs behind it are not held up.
    void ProcessCompletedJobs();

    /// True from a start request until the worker finds its queue empty.
    bool IsWorking() const;
    /// Jobs waiting to run, and jobs run and waiting for completion.
    unsigned int GetPendingCount() const;
    unsigned int GetDoneCount() const;

private:
    void ThreadBody(const OZCallbackData* data);

    bool mRunning;
    OZMutex* mpQueueMutex;
    OZMutex* mpDoneMutex;
    OZArray<OZJob*> mPendingJobs;
    OZArray<OZJob*> mDoneJobs;
};

/// The process-wide worker, set by the game object (and by tests).
extern OZWorkerThread* gpWorkerThread;
