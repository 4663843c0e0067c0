#pragma once

namespace Poco {
class Mutex;
}

/// A recursive lock over the threading library's mutex: the thread holding it may
/// lock it again. Creating, locking and unlocking throw the library's
/// `Poco::SystemException` ("cannot create mutex", "cannot lock mutex", "cannot
/// unlock mutex") when the platform call fails; nothing in the engine catches it.
class OZMutex {
public:
    OZMutex();
    ~OZMutex();
    OZMutex(const OZMutex&) = delete;
    OZMutex& operator=(const OZMutex&) = delete;

    void Lock();
    void Unlock();

    /// Holds the lock for the life of the object.
    class ScopedLock {
    public:
        explicit ScopedLock(OZMutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
        ~ScopedLock() { mMutex.Unlock(); }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        OZMutex& mMutex;
    };

private:
    Poco::Mutex* mpMutex;
};
