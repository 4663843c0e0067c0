#include "Code/Platform/OZGLView.h"

#include "Code/App/OZGame.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZRenderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL2/SDL.h>

#include <cstring>

namespace {

/// True when the space-separated extension list names the extension exactly.
bool HasExtension(const char* list, const char* name)
{
    if (list == nullptr) {
        return false;
    }
    const size_t length = strlen(name);
    for (const char* at = strstr(list, name); at != nullptr; at = strstr(at + 1, name)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

} // namespace

OZGLView::OZGLView(OZGLContext& context) : mContext(context) {}

void OZGLView::SetupRenderer()
{
    if (gpRenderer == nullptr) {
        return;
    }
    if (mDefaultFrameBufferIndex < 0) {
        // Read once: the renderer learns the screen's framebuffer on the first frame.
        GLint binding = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
        mDefaultFrameBufferIndex = binding;
        mFrameBufferIndex = binding;
        gpRenderer->mScreenFramebuffer = static_cast<unsigned>(binding);
    }
    OZDrawTarget* screen = OZDrawTarget::GetScreenTarget();
    screen->Begin();
    if (gpGame != nullptr) {
        // The game draws the frame next: the clear waits for its first use, and
        // a scene that clears the screen itself first makes it needless. It is
        // made by the frame's end at the latest (DiscardDepthAttachment).
        OZDrawTarget::DeferClear(screen, OZRenderer::ClearColorDepth);
    } else {
        OZDrawTarget::Clear(screen, OZRenderer::ClearColorDepth);
    }
}

void OZGLView::DiscardDepthAttachment()
{
    if (gpRenderer != nullptr) {
        // A frame that drew nothing into the screen still shows a cleared one.
        gpRenderer->ResolveDeferredClear();
    }
    if (!mDiscardChecked) {
        mDiscardChecked = true;
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        mCanDiscard = HasExtension(extensions, "GL_EXT_discard_framebuffer");
        if (mCanDiscard) {
            mpDiscardFunction = SDL_GL_GetProcAddress("glDiscardFramebufferEXT");
            mCanDiscard = mpDiscardFunction != nullptr;
        }
    }
    if (!mCanDiscard || mFrameBufferIndex < 0) {
        return;
    }
    // The window's own framebuffer names its depth buffer GL_DEPTH_EXT; a
    // framebuffer object names the attachment.
    const GLenum attachment = mFrameBufferIndex == 0 ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (bound != mFrameBufferIndex) {
        return;
    }
    reinterpret_cast<PFNGLDISCARDFRAMEBUFFEREXTPROC>(mpDiscardFunction)(GL_FRAMEBUFFER, 1, &attachment);
}

OZSDLInputView OZGLView::GetInputView(bool active, bool textEntryActive) const
{
    OZSDLInputView view;
    view.mActive = active;
    view.mTextEntryActive = textEntryActive;
    SDL_Window* window = mContext.GetWindow();
    if (window == nullptr) {
        return view;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    view.mWidth = static_cast<float>(width);
    view.mHeight = static_cast<float>(height);
    int pixelsWide = 0;
    int pixelsHigh = 0;
    SDL_GL_GetDrawableSize(window, &pixelsWide, &pixelsHigh);
    view.mScale = width > 0 && pixelsWide > 0 ? static_cast<float>(pixelsWide) / static_cast<float>(width) : 1.0f;
    return view;
}

void OZGLView::HandleEvent(const SDL_Event& event, OZInputMgr& inputMgr, OZTextInputBridge* bridge, bool active,
                           OZArray<OZSDLInputAction>& hostActions) const
{
    OZArray<OZSDLInputAction> actions;
    OZSDLInput::Translate(event, GetInputView(active, bridge != nullptr && bridge->IsActive()), actions);
    for (const OZSDLInputAction& action : actions) {
        if (!OZSDLInput::Apply(action, inputMgr, bridge)) {
            hostActions.Append(action);
        }
    }
}
