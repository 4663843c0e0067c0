#include "Code/Platform/OZWindowHost.h"

#include "Code/App/OZGLViewController.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZGLContext.h"
#include "Code/Platform/OZGLView.h"

#include <SDL2/SDL.h>

OZWindowHost::OZWindowHost(OZInputMgr& inputMgr, const Options& options) : mInputMgr(inputMgr), mOptions(options)
{
    OZGLContext::Options contextOptions;
    contextOptions.mWidth = options.mWidth;
    contextOptions.mHeight = options.mHeight;
    // Shown later, by Show: the phone's window appears once the game is set up.
    contextOptions.mVisible = false;
    contextOptions.mFullscreen = options.mFullscreen;
    contextOptions.mpTitle = options.mpTitle;
    mpContext = OZGLContext::Create(contextOptions);
    if (mpContext != nullptr) {
        gpGLContext = mpContext.get();
        // Vsync may be refused (it is under Xvfb): the host paces the frames itself.
        mVsync = options.mVsync && SDL_GL_SetSwapInterval(1) == 0;
        if (!options.mVsync) {
            SDL_GL_SetSwapInterval(0);
        }
        mpView = std::make_unique<OZGLView>(*mpContext);
        // SDL opens text input with the video subsystem; the keyboard is shown
        // only while a text field asks for it.
        SDL_StopTextInput();
        inputMgr.GetTextInputBridge().SetKeyboardHook([](bool shown) {
            if (shown) {
                SDL_StartTextInput();
            } else {
                SDL_StopTextInput();
            }
        });
    }
    mpViewController = std::make_unique<OZGLViewController>(mpView.get());
}

OZWindowHost::~OZWindowHost()
{
    mInputMgr.GetTextInputBridge().SetKeyboardHook(nullptr);
    mpViewController.reset();
    mpView.reset();
    mpContext.reset();
}

void OZWindowHost::Show()
{
    if (mpContext == nullptr || !mOptions.mVisible) {
        return;
    }
    SDL_ShowWindow(mpContext->GetWindow());
    SDL_RaiseWindow(mpContext->GetWindow());
}

void OZWindowHost::SwapBuffers()
{
    if (mpContext != nullptr) {
        mpContext->SwapBuffers();
    }
}
