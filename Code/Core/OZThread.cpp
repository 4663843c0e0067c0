#include "Code/Core/OZThread.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZThreadInternal.h"

#include <exception>

OZThread::OZThread(OZCallback* callback)
    : mpCallback(callback), mpData(nullptr), mStopRequested(false), mpInternal(new OZThreadInternal(this)),
      mActive(false), mStartCount(0)
{
}

OZThread::~OZThread()
{
    Stop();
    delete mpCallback;
    delete mpData;
    delete mpInternal;
}

void OZThread::Start()
{
    mStopRequested.store(false, std::memory_order_release);
    if (IsRunning()) {
        return;
    }
    // The previous run (if any) has returned from its callback; reap its
    // platform thread before starting the next one.
    mpInternal->Join();
    mActive.store(true, std::memory_order_release);
    ++mStartCount;
    try {
        mpInternal->Start();
    } catch (const std::exception& error) {
        mActive.store(false, std::memory_order_release);
        OZLogError("cannot start a thread: %s", error.what());
    }
}

void OZThread::Stop()
{
    mStopRequested.store(true, std::memory_order_release);
    mpInternal->Join();
}

void OZThread::Join()
{
    mpInternal->Join();
}

void OZThread::SetData(OZCallbackData* data)
{
    if (data != mpData) {
        delete mpData;
        mpData = data;
    }
}

void OZThread::Run()
{
    if (IsStopRequested() || mpCallback == nullptr) {
        return;
    }
    // The platform's autorelease scope would open and close around the call;
    // there is none here.
    try {
        mpCallback->Invoke(mpData);
    } catch (...) {
        // A thread body's failure ends the thread and nothing else.
    }
}
