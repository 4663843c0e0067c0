#pragma once

class OZResponder;

/// What the scenes ask of the game that runs them: where the responder chain
/// goes after a scene. The game object implements it and is the host
/// (gpSceneHost) while it lives. Main thread only.
class OZISceneHost {
public:
    virtual ~OZISceneHost() = default;

    /// The current top-level game mode, or null.
    virtual OZResponder* GetModeResponder() const = 0;
};

/// The game object while it lives, else null.
extern OZISceneHost* gpSceneHost;
