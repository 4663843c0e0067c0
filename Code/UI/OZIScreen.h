#pragma once

class OZCallback;

/// What a game mode asks of the screen it shows while it is active (the UI
/// toolkit's screen controllers answer it). A mode owns its screen and deletes
/// it with itself. Main thread only.
class OZIScreen {
public:
    virtual ~OZIScreen() = default;

    /// Presents the screen; nothing when it is already presented.
    virtual void Show() = 0;
    /// Starts the dismissal (with the screen's hide animation, if any); the
    /// completion (owned from now on, may be null) runs once, when the dismissal
    /// has ended, which may be before Dismiss returns. True when it has ended
    /// before Dismiss returned.
    virtual bool Dismiss(OZCallback* completion) = 0;
    /// True while the screen is on screen (its view has a parent).
    virtual bool IsPresented() const = 0;
    /// True while the screen is dismissing or a hide animation plays.
    virtual bool IsAnimating() const = 0;
};
