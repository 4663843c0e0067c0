/*
 * Runs an OZThread's body on a Poco thread, using a new thread object for each run, which Join
 * waits for and then frees.
 */
#include "Code/Core/OZThreadInternal.h"

#include "Code/Core/OZThread.h"

#include <Poco/Thread.h>

OZThreadInternal::OZThreadInternal(OZThread* owner) : mpOwner(owner) {}

OZThreadInternal::~OZThreadInternal()
{
    Join();
}

void OZThreadInternal::Start()
{
    mpThread.reset(new Poco::Thread);
    mpThread->start(*this);
}

void OZThreadInternal::Join()
{
    if (mpThread) {
        mpThread->join();
        mpThread.reset();
    }
}

void OZThreadInternal::run()
{
    mpOwner->Run();
    // Cleared last, so IsRunning stays true until Run has returned.
    mpOwner->mActive.store(false, std::memory_order_release);
}
