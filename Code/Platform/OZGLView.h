#pragma once

#include "Code/App/OZGLViewController.h"
#include "Code/Core/OZArray.h"
#include "Code/Platform/OZSDLInput.h"

union SDL_Event;
class OZGLContext;
class OZInputMgr;
class OZTextInputBridge;

/// The GL view of the desktop window: hands the screen's framebuffer to the
/// renderer on the first frame, makes the screen the target and clears it before
/// each frame (a fresh drawable, as the phone's view gives; when a game draws the
/// frame the clear is deferred, and left out when the frame's own first use of
/// the screen is a whole clear), drops the depth attachment after each frame
/// where GL_EXT_discard_framebuffer is offered (the deferred clear made first
/// when still waiting), and
/// turns the window's SDL events into touches, keys and scrolls for the input
/// manager. Main thread, with the view's context current.
class OZGLView : public OZGLViewController::View {
public:
    /// `context` is not owned and outlives the view.
    explicit OZGLView(OZGLContext& context);

    void SetupRenderer() override;
    void DiscardDepthAttachment() override;

    /// Translates one SDL event for this window and applies the input it carries
    /// (touches in pixels, keys, scrolls, typed text through the bridge, which
    /// may be null); the life-cycle requests (resign, become active, quit) are
    /// appended to `hostActions` for the host.
    void HandleEvent(const SDL_Event& event, OZInputMgr& inputMgr, OZTextInputBridge* bridge, bool active,
                     OZArray<OZSDLInputAction>& hostActions) const;
    /// The window's size in points and its pixels per point.
    OZSDLInputView GetInputView(bool active, bool textEntryActive) const;

    /// GL framebuffer names as read on the first frame (-1 until read).
    int GetFrameBufferIndex() const { return mFrameBufferIndex; }
    int GetDefaultFrameBufferIndex() const { return mDefaultFrameBufferIndex; }
    /// Whether the GL lists GL_EXT_discard_framebuffer (known after the first discard).
    bool CanDiscard() const { return mCanDiscard; }

private:
    OZGLContext& mContext;
    int mFrameBufferIndex = -1;
    int mDefaultFrameBufferIndex = -1;
    bool mDiscardChecked = false;
    bool mCanDiscard = false;
    void* mpDiscardFunction = nullptr;
};
