#pragma once

/// The reference-counted base of shared render and scene objects (transforms,
/// textures, draw states, materials). The count is 1 when the object is made.
///
/// Retain and Release are for the main thread only (the count is a plain
/// integer). Other threads hand objects back through ReleaseLater, whose list
/// has its own lock and is emptied once per update by ProcessDeferredReleases.
class OZObject {
public:
    OZObject() = default;
    /// A copy is a new object: its count starts at 1, whatever the original's.
    OZObject(const OZObject&) : mRefCount(1) {}
    OZObject& operator=(const OZObject&) { return *this; }
    virtual ~OZObject() = default;

    /// Returns the object to its initial state; nothing in the base.
    virtual void Reset() {}
    /// Called once, just before deletion, when the count reaches 0; nothing in the base.
    virtual void Cleanup() {}

    /// Adds one reference.
    void Retain() { ++mRefCount; }
    /// Drops one reference; at 0 calls Cleanup and deletes the object.
    void Release();
    /// Queues one release for the end of the update. Callable from any thread.
    void ReleaseLater();
    int GetRefCount() const { return mRefCount; }

    /// Performs every queued release, in the order queued; releases queued by
    /// the destructors that run meanwhile are performed in the same pass. Main
    /// thread, once per update, at its end.
    static void ProcessDeferredReleases();
    /// Number of releases waiting (any thread).
    static unsigned int GetDeferredReleaseCount();

protected:
    int mRefCount = 1;
};
