#pragma once

#include <Poco/Runnable.h>

#include <memory>

namespace Poco {
class Thread;
}
class OZThread;

/// The runner of an `OZThread`: the threading library's runnable and the platform
/// thread it starts. Only OZThread.cpp uses it.
class OZThreadInternal : public Poco::Runnable {
public:
    explicit OZThreadInternal(OZThread* owner);
    ~OZThreadInternal() override;
    OZThreadInternal(const OZThreadInternal&) = delete;
    OZThreadInternal& operator=(const OZThreadInternal&) = delete;

    /// Starts a new platform thread; the previous one must have been joined.
    void Start();
    /// Waits for the platform thread, if one was started and not yet joined.
    void Join();

    /// The runnable's body, on the new thread: runs the owner's OZThread::Run.
    void run() override;

private:
    OZThread* mpOwner;
    // A fresh platform thread per run: the library's thread object is not
    // restarted, so no state of an ended run is read by the next start.
    std::unique_ptr<Poco::Thread> mpThread;
};
