#pragma once

#include "Code/Input/OZResponder.h"

/// A scene as the game mode that owns it sees it: activated when the mode
/// enters (or when it is added to an active mode), updated and drawn once per
/// frame while its enabled flag is set, offered beginning touches (its responder
/// operation HandleInputEvent: true when one of its actors took the touch), and
/// deactivated when the mode's exit completes. The scene class implements it.
/// Main thread only.
class OZIModeScene : public OZResponder {
public:
    /// Prepares the scene to run.
    virtual void Activate() = 0;
    /// Ends the scene's run.
    virtual void Deactivate() = 0;
    /// One scene frame.
    virtual void Update() = 0;
    /// Draws the scene with its camera.
    virtual void Draw() = 0;
    /// The mode updates, draws and offers input only to enabled scenes (a new
    /// scene is enabled).
    virtual bool IsEnabled() const = 0;
};
