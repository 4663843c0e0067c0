#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

class OZSessionLog;

/// The game's registry of named session logs (owned), told of the application's
/// activation and deactivation by the game object. Main thread.
class OZSessionLogRegistry : public OZDictionary<OZString, OZSessionLog*> {
public:
    OZSessionLogRegistry() = default;
    /// Deletes every log.
    ~OZSessionLogRegistry() override;
    OZSessionLogRegistry(const OZSessionLogRegistry&) = delete;
    OZSessionLogRegistry& operator=(const OZSessionLogRegistry&) = delete;

    /// Files `log` (owned from now on) under its name, deleting a log it replaces.
    void AddLog(OZSessionLog* log);
    /// Tells every log, in name order.
    void OnBecomeActive();
    void OnResignActive();
};

/// The process-wide session-log registry, set by the game object (and by tests).
extern OZSessionLogRegistry* gpSessionLogRegistry;
