#pragma once

/// The window the input manager creates in its constructor (the platform layer's
/// window with its GL view controller, or none in tests). The input manager owns
/// it; the window and its GL context therefore live from the game object's
/// construction until the input manager is deleted at shutdown. Main thread.
class OZIWindowHost {
public:
    virtual ~OZIWindowHost() = default;
    /// Makes the window key and visible; nothing for a window that is never shown
    /// (the headless host).
    virtual void Show() = 0;
    /// True when an OpenGL ES 2.0 context is current on the main thread, so that
    /// the game object can make the renderer.
    virtual bool HasGLContext() const = 0;
};
