#pragma once

#include "Code/Input/OZResponder.h"

/// Where the responder chain starts when nothing holds the first-responder
/// role: every event goes to the game's root view first (which offers it to its
/// children, topmost first), then to the current top-level game mode. One
/// instance lives for the whole process.
class OZDefaultResponder : public OZResponder {
public:
    /// The process-wide instance (never deleted).
    static OZDefaultResponder& Get();

    /// The game's root view's answer; false without a game or a root view.
    bool HandleInputEvent(OZInputEvent* event) override;
    /// The current top-level game mode, or null.
    OZResponder* GetNextResponder() override;
};
