#pragma once

#include "Code/Core/OZString.h"

/// A named log of one play session, kept by the session-log registry and told
/// when the application becomes active or inactive. The engine's log records
/// nothing; subclasses add what they keep.
class OZSessionLog {
public:
    explicit OZSessionLog(const OZString& name) : mName(name) {}
    virtual ~OZSessionLog() = default;
    OZSessionLog(const OZSessionLog&) = delete;
    OZSessionLog& operator=(const OZSessionLog&) = delete;

    const OZString& GetName() const { return mName; }
    /// The application became active; nothing in the base.
    virtual void OnBecomeActive() {}
    /// The application is about to become inactive; nothing in the base.
    virtual void OnResignActive() {}

private:
    OZString mName;
};
