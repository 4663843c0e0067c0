#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

class OZPasteboardObject;

/// A small registry of named objects (owned) kept by the game object beside its
/// other managers. Main thread.
class OZPasteboard : public OZDictionary<OZString, OZPasteboardObject*> {
public:
    OZPasteboard() = default;
    /// Deletes every object.
    ~OZPasteboard() override;
    OZPasteboard(const OZPasteboard&) = delete;
    OZPasteboard& operator=(const OZPasteboard&) = delete;

    /// Stores `object` (owned from now on) under `name`, deleting one it replaces.
    void Put(const OZString& name, OZPasteboardObject* object);
};

/// The process-wide pasteboard, set by the game object (and by tests).
extern OZPasteboard* gpPasteboard;
