/*
 * Notifies a job's owned callback on completion and deletes it on replacement or destruction.
 */
#include "Code/Core/OZJob.h"

#include "Code/Core/OZCallback.h"

OZJob::~OZJob()
{
    delete mpCallback;
}

void OZJob::Complete()
{
    if (mpCallback != nullptr) {
        OZCallbackData data(this);
        mpCallback->Invoke(&data);
    }
}

void OZJob::SetCallback(OZCallback* callback)
{
    // Setting the same callback again must not delete it.
    if (callback != mpCallback) {
        delete mpCallback;
        mpCallback = callback;
    }
}
