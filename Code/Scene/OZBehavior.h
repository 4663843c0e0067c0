#pragma once

#include "Code/Core/OZHashKey.h"

class OZVector2;

/// A state of an actor: an actor files behaviours under keys and has at most
/// one current behaviour, which is updated once a frame and receives the
/// actor's touches in world coordinates. A locked current behaviour refuses to
/// be switched away; one that may not restart refuses to be made current again.
/// Owned by the actor while it is filed there. Main thread only.
class OZBehavior {
public:
    explicit OZBehavior(const OZHashKey& key = OZHashKey::Null) : mKey(key) {}
    virtual ~OZBehavior() = default;
    OZBehavior(const OZBehavior&) = delete;
    OZBehavior& operator=(const OZBehavior&) = delete;

    /// Called when the behaviour becomes current.
    virtual void Begin() {}
    /// Called when the behaviour stops being current.
    virtual void End() {}
    /// Called once a frame while current, from the actor's update.
    virtual void Update() {}
    /// A touch began at a world point; true takes it (default false).
    virtual bool OnTouchBegan(const OZVector2& worldPoint);
    /// The taken touch moved; default false.
    virtual bool OnTouchMoved(const OZVector2& worldPoint);
    /// The taken touch ended (or was cancelled); default true.
    virtual bool OnTouchEnded(const OZVector2& worldPoint);
    virtual void SetLocked(bool locked) { mLocked = locked; }
    virtual bool IsLocked() { return mLocked; }
    /// Whether making the current behaviour current again ends and begins it
    /// (default false: it does nothing).
    virtual bool CanRestart() { return false; }

    /// The key it is filed under (set by OZActor::AddBehavior).
    const OZHashKey& GetKey() const { return mKey; }
    void SetKey(const OZHashKey& key) { mKey = key; }

protected:
    OZHashKey mKey;
    bool mLocked = false;
};
