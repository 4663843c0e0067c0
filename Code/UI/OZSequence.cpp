/*
 * Calls a list of callbacks one after another at set times, counted in gameplay time while it
 * runs. Each update adds the frame's step to the elapsed time and runs the steps that have come
 * due, several in one update if need be. After the last it stops itself and is ready to start
 * again from the first.
 */
#include "Code/UI/OZSequence.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"

OZSequence::~OZSequence()
{
    Stop();
    if (mpDeleted != nullptr) {
        *mpDeleted = true;
    }
    for (OZCallback* callback : mStepCallbacks) {
        delete callback;
    }
}

void OZSequence::AddStep(OZCallback* callback, float seconds)
{
    if (callback == nullptr) {
        return;
    }
    // The time counts from the step before: steps of 1 and 2 seconds run at 1 and 3. The callback
    // is owned from here on.
    mStepTimes.Append(seconds);
    mStepCallbacks.Append(callback);
}

void OZSequence::Start()
{
    if (mRunning) {
        return;
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZMsg::UpdateUI(), OZMakeCallback(this, &OZSequence::OnUpdateUI));
    }
    mRunning = true;
}

void OZSequence::Stop()
{
    if (!mRunning) {
        return;
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
    mRunning = false;
    mElapsed = 0.0f;
    mNextStep = 0;
}

void OZSequence::OnUpdateUI(const OZCallbackData* /*data*/)
{
    if (!mRunning) {
        return;
    }
    mElapsed += gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    bool deleted = false;
    bool* outerDeleted = mpDeleted;
    // The destructor sets this flag, so the loop can leave without touching members when a step
    // deletes the sequence. The outer flag passes the news to an enclosing update.
    mpDeleted = &deleted;
    // By index, read afresh: a step may stop the sequence (resetting the next
    // step) or add steps.
    float cumulative = 0.0f;
    for (size_t i = 0; i < mStepTimes.Size(); ++i) {
        cumulative += mStepTimes[i];
        if (cumulative > mElapsed) {
            break;
        }
        // Steps already run are skipped, but their times still count in the sum.
        if (static_cast<int>(i) != mNextStep) {
            continue;
        }
        ++mNextStep;
        OZCallbackData data(this);
        mStepCallbacks[i]->Invoke(&data);
        if (deleted) {
            if (outerDeleted != nullptr) {
                *outerDeleted = true;
            }
            return;
        }
        if (!mRunning) {
            break;
        }
    }
    mpDeleted = outerDeleted;
    if (mRunning && mNextStep >= static_cast<int>(mStepCallbacks.Size())) {
        Stop();
    }
}
