#include "Code/Core/OZWorkerThread.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZJob.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMutex.h"

#include <exception>

OZWorkerThread* gpWorkerThread = nullptr;

OZWorkerThread::OZWorkerThread()
    : OZThread(new OZTypedCallback<OZWorkerThread>(this, &OZWorkerThread::ThreadBody)), mRunning(false),
      mpQueueMutex(new OZMutex), mpDoneMutex(new OZMutex)
{
}

OZWorkerThread::~OZWorkerThread()
{
    Stop();
    // The worker has ended: nothing else touches the lists now.
    mPendingJobs.DeleteAll();
    mDoneJobs.DeleteAll();
    delete mpQueueMutex;
    delete mpDoneMutex;
}

void OZWorkerThread::AddJob(OZJob* job)
{
    if (job == nullptr) {
        return;
    }
    bool start = false;
    {
        OZMutex::ScopedLock guard(*mpQueueMutex);
        mPendingJobs.Append(job);
        // Decided under the queue lock, as the worker decides to stop: either
        // the worker has not yet looked at the queue again (and will take the
        // job), or it has cleared mRunning and a new run is started here. A run
        // that ended without clearing it (stopped before its body began, or a
        // thread the platform refused) has left the thread idle: start anew.
        if (!mRunning || !IsRunning()) {
            mRunning = true;
            start = true;
        }
    }
    if (start) {
        // The previous run may still be returning from its body: wait for it,
        // then start anew.
        Join();
        Start();
    }
}

void OZWorkerThread::ThreadBody(const OZCallbackData*)
{
    OZArray<OZJob*> batch;
    OZArray<OZJob*> cancelled;
    for (;;) {
        {
            OZMutex::ScopedLock guard(*mpQueueMutex);
            // Stopped or out of work, the run ends here and the worker is idle:
            // the next AddJob starts a new run (jobs left pending by a stop run
            // then too).
            if (IsStopRequested() || mPendingJobs.IsEmpty()) {
                mRunning = false;
                return;
            }
            batch = mPendingJobs;
            mPendingJobs.Clear();
        }
        for (OZJob* job : batch) {
            if (job->IsCancelled()) {
                cancelled.Append(job);
                continue;
            }
            // A job that throws must not end the worker: the rest of the batch
            // would be lost and, with the worker still marked as running, no
            // later job would ever start. It is completed like any other, so its
            // owner hears back (with whatever the job left unset).
            try {
                job->Run();
            } catch (const std::exception& e) {
                OZLogError("Background job failed: %s", e.what());
            } catch (...) {
                OZLogError("Background job failed with an unknown exception");
            }
            OZMutex::ScopedLock guard(*mpDoneMutex);
            mDoneJobs.Append(job);
        }
        batch.Clear();
        cancelled.DeleteAll();
    }
}

void OZWorkerThread::ProcessCompletedJobs()
{
    OZArray<OZJob*> picked;
    {
        OZMutex::ScopedLock guard(*mpDoneMutex);
        size_t kept = 0;
        bool stop = false;
        for (size_t i = 0; i < mDoneJobs.Size(); ++i) {
            OZJob* job = mDoneJobs[i];
            bool take = false;
            if (!stop) {
                if (!job->GetCompleteAlone()) {
                    take = true;
                } else if (picked.IsEmpty()) {
                    take = true;
                    stop = true;
                }
            }
            if (take) {
                picked.Append(job);
            } else {
                mDoneJobs[kept++] = job;
            }
        }
        mDoneJobs.Resize(kept);
    }
    for (OZJob* job : picked) {
        if (!job->IsCancelled()) {
            job->Complete();
        }
    }
    picked.DeleteAll();
}

bool OZWorkerThread::IsWorking() const
{
    OZMutex::ScopedLock guard(*mpQueueMutex);
    return mRunning && IsRunning();
}

unsigned int OZWorkerThread::GetPendingCount() const
{
    OZMutex::ScopedLock guard(*mpQueueMutex);
    return static_cast<unsigned int>(mPendingJobs.Size());
}

unsigned int OZWorkerThread::GetDoneCount() const
{
    OZMutex::ScopedLock guard(*mpDoneMutex);
    return static_cast<unsigned int>(mDoneJobs.Size());
}
