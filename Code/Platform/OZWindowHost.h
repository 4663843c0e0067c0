#pragma once

#include "Code/Input/OZIWindowHost.h"

#include <memory>

class OZGLContext;
class OZGLView;
class OZGLViewController;
class OZInputMgr;

/// The desktop window the input manager owns: an SDL window with its OpenGL ES
/// 2.0 context (RGBA 8888, 16-bit depth), the GL view and the GL view controller.
/// Visible on a display; on SDL's offscreen driver (the headless host, tests) the
/// window is never shown. The keyboard bridge of the input manager switches SDL's
/// text input on and off. Main thread.
class OZWindowHost : public OZIWindowHost {
public:
    struct Options {
        int mWidth = 1136; ///< pixels
        int mHeight = 640;
        /// Shown by Show (false: the headless host's hidden window).
        bool mVisible = false;
        bool mFullscreen = false;
        /// Asks for swaps in step with the display (which may be refused).
        bool mVsync = false;
        const char* mpTitle = "Zubble";
    };

    /// Opens the window and makes its context current. Without a context (the
    /// platform refused, logged) the host exists but HasGLContext is false.
    OZWindowHost(OZInputMgr& inputMgr, const Options& options);
    /// The controller and the view, then the context and the window.
    ~OZWindowHost() override;
    OZWindowHost(const OZWindowHost&) = delete;
    OZWindowHost& operator=(const OZWindowHost&) = delete;

    void Show() override;
    bool HasGLContext() const override { return mpContext != nullptr; }

    /// Presents the frame drawn.
    void SwapBuffers();
    /// True when the display takes swaps in step with its refresh.
    bool HasVsync() const { return mVsync; }

    OZInputMgr& GetInputMgr() const { return mInputMgr; }
    /// Null without a context.
    OZGLContext* GetContext() const { return mpContext.get(); }
    OZGLView* GetView() const { return mpView.get(); }
    OZGLViewController& GetViewController() const { return *mpViewController; }

private:
    OZInputMgr& mInputMgr;
    Options mOptions;
    std::unique_ptr<OZGLContext> mpContext;
    std::unique_ptr<OZGLView> mpView;
    std::unique_ptr<OZGLViewController> mpViewController;
    bool mVsync = false;
};
