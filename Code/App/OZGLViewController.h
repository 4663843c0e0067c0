#pragma once

class OZAppDelegate;

/// The GL view controller: every frame it runs the application delegate's
/// update (the loading poll or the game's updates) and then the draw, which
/// hands the screen's framebuffer to the renderer once, draws the game and
/// discards the depth attachment. It also answers the orientation rules. The
/// window owns it; a process-wide pointer names the one instance. Main thread.
class OZGLViewController {
public:
    /// Interface orientations, and the masks of the supported ones.
    enum Orientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
    static constexpr unsigned kLandscapeMask = 24;
    static constexpr unsigned kPortraitMask = 2;

    /// The GL view the controller draws through (the platform layer's).
    class View {
    public:
        virtual ~View() = default;
        /// Before drawing: the screen's framebuffer reaches the renderer (read on
        /// the first frame only), the screen is made the target and cleared.
        virtual void SetupRenderer() = 0;
        /// After drawing: the depth attachment's contents are dropped, where the
        /// GL offers it.
        virtual void DiscardDepthAttachment() = 0;
    };

    /// `view` is not owned and may be null (no drawing). Sets the process-wide pointer.
    explicit OZGLViewController(View* view);
    ~OZGLViewController();
    OZGLViewController(const OZGLViewController&) = delete;
    OZGLViewController& operator=(const OZGLViewController&) = delete;

    /// Not owned; null: frames draw without an update.
    void SetDelegate(OZAppDelegate* delegate) { mpDelegate = delegate; }
    OZAppDelegate* GetDelegate() const { return mpDelegate; }

    /// One frame: the delegate's HandleUpdate, then Draw.
    void DrawInRect();
    /// SetupRenderer, OZGame::Draw (exceptions caught by the delegate), the depth discard.
    void Draw();

    /// The orientation rules: with the landscape flag only the two landscape
    /// orientations; without it portrait, and on a tablet also upside down.
    static bool ShouldAutorotate(int orientation, bool landscape, bool tablet);
    static unsigned SupportedOrientations(bool landscape) { return landscape ? kLandscapeMask : kPortraitMask; }
    bool PrefersStatusBarHidden() const { return true; }
    bool IsFirstFrame() const { return mFirstFrame; }

private:
    View* mpView;
    OZAppDelegate* mpDelegate = nullptr;
    bool mFirstFrame = true;
};

/// The one GL view controller, or null.
extern OZGLViewController* gpGLViewController;
