#pragma once

#include <atomic>

class OZCallback;
class OZCallbackData;
class OZThreadInternal;

/// A platform thread that runs one callback. The callback runs inside a fresh
/// autorelease scope (empty on this platform); any exception it raises is
/// swallowed and the thread simply ends. Start, Stop and the destructor are
/// called from one controlling thread (the main thread). A subclass that
/// overrides Run must Stop in its own destructor, before its members go.
class OZThread {
public:
    /// Takes ownership of `callback`; the thread does not run yet.
    explicit OZThread(OZCallback* callback);
    /// Stop, then deletes the callback, the data and the runner.
    virtual ~OZThread();
    OZThread(const OZThread&) = delete;
    OZThread& operator=(const OZThread&) = delete;

    /// Clears the stop flag and starts the platform thread unless it is running.
    /// A previous run that has ended is joined first. A thread the platform
    /// refuses to create is logged and not running.
    void Start();
    /// Sets the stop flag and, when the platform thread was started, waits for it
    /// to end. Returns at once for a thread that was never started.
    void Stop();
    /// Waits for the current run, if any, to end (without setting the stop flag).
    void Join();
    /// True from Start until the callback has returned.
    bool IsRunning() const { return mActive.load(std::memory_order_acquire); }
    bool IsStopRequested() const { return mStopRequested.load(std::memory_order_acquire); }

    /// Hands `data` (owned from now on, may be null) to the callback; replaces
    /// and deletes the previous payload. Call only while the thread is not running.
    void SetData(OZCallbackData* data);
    /// How many platform threads Start has started so far.
    unsigned int GetStartCount() const { return mStartCount; }

    /// On the new thread: returns at once when the stop flag is set; otherwise
    /// invokes the callback with the payload, swallowing any exception.
    virtual void Run();

private:
    friend class OZThreadInternal;

    OZCallback* mpCallback;
    OZCallbackData* mpData;
    std::atomic<bool> mStopRequested;
    OZThreadInternal* mpInternal;
    std::atomic<bool> mActive;
    unsigned int mStartCount;
};
