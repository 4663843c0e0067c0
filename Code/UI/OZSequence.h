#pragma once

#include "Code/Core/OZArray.h"

class OZCallback;
class OZCallbackData;

/// A timeline of callbacks, each fired once when its time is reached: step i
/// waits its own time after step i - 1. Started, it listens to "UpdateUI" and
/// advances by the gameplay step (which follows the time scale); several steps
/// may fire in one update, in order. After the last step it stops by itself, so a
/// later Start plays the whole timeline again. A step's callback may stop,
/// restart or delete the sequence. Main thread only.
class OZSequence {
public:
    OZSequence() = default;
    /// Stop, then the step callbacks are deleted.
    virtual ~OZSequence();
    OZSequence(const OZSequence&) = delete;
    OZSequence& operator=(const OZSequence&) = delete;

    /// Appends a step (callback owned from now on; null is refused) that fires
    /// `seconds` after the step before it (after the start for the first).
    void AddStep(OZCallback* callback, float seconds);
    /// When not running: listens to "UpdateUI" and runs.
    void Start();
    /// When running: stops listening, elapsed time and next step back to 0.
    void Stop();

    bool IsRunning() const { return mRunning; }
    float GetElapsed() const { return mElapsed; }
    int GetNextStep() const { return mNextStep; }
    size_t GetStepCount() const { return mStepCallbacks.Size(); }

    /// One "UpdateUI" step: the elapsed time grows by the gameplay step, and every
    /// step whose cumulative time has been reached fires in order, its callback
    /// given an OZCallbackData whose sender is the sequence.
    void OnUpdateUI(const OZCallbackData* data);

private:
    bool mRunning = false;
    float mElapsed = 0.0f;
    OZArray<float> mStepTimes;
    int mNextStep = 0;
    OZArray<OZCallback*> mStepCallbacks;
    /// Set by the destructor for a step callback that deletes the sequence.
    bool* mpDeleted = nullptr;
};
