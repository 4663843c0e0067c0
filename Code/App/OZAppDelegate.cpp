/*
 * Drives the game from the platform's callbacks. DidFinishLaunching leads to InitGame, which
 * creates the game and selects the loading poll; HandleUpdate then runs whatever mUpdateSelector
 * names, and LoadUpdate switches it to the frame update once loading is done. Calls into the
 * game's start-up, updates, life cycle and shutdown go through RunGuarded, so an exception is
 * counted instead of ending the run.
 */
#include "Code/App/OZAppDelegate.h"

#include "Code/App/OZGLViewController.h"
#include "Code/App/OZGame.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZLog.h"

#include <exception>
#include <string>
#include <typeinfo>

OZAppDelegate* gpAppDelegate = nullptr;

OZAppDelegate::OZAppDelegate() = default;

OZAppDelegate::~OZAppDelegate()
{
    DestroyGame();
    if (gpAppDelegate == this) {
        gpAppDelegate = nullptr;
    }
}

bool OZAppDelegate::DidFinishLaunching()
{
    mpGame = nullptr;
    gpAppDelegate = this;
    if (!InitPlatform()) {
        return false;
    }
    InitGame();
    return true;
}

OZGame* OZAppDelegate::CreateGame()
{
    return new OZGame(0);
}

void OZAppDelegate::InitGame()
{
    if (mpGame != nullptr) {
        mUpdateSelector = UpdateSelector::Update;
        return;
    }
    RunGuarded("start-up", [this] {
        // mpGame is assigned before Init runs. If CreateGame throws, it stays null and InitGame
        // stops below; if Init throws, the game exists and the loading poll still starts.
        mpGame = CreateGame();
        mpGame->Init();
    });
    if (mpGame == nullptr) {
        return;
    }
    if (gpGLViewController != nullptr) {
        gpGLViewController->SetDelegate(this);
    }
    if (gpInputMgr != nullptr) {
        gpInputMgr->ShowWindow();
    }
    mUpdateSelector = UpdateSelector::LoadUpdate;
}

void OZAppDelegate::RunGuarded(const char* what, const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        ++mErrorCount;
        // The type name is part of the log key, so each exception type is logged once, while the
        // counter above rises every time.
        const std::string kind = typeid(e).name();
        OZLogOnce(OZLogLevel::Error, "Exception:" + kind, "An exception (%s) escaped the %s: %s; the game goes on",
                  kind.c_str(), what, e.what());
    } catch (...) {
        ++mErrorCount;
        OZLogOnce(OZLogLevel::Error, "Exception:unknown", "An exception that is not a std::exception escaped the %s",
                  what);
    }
}

void OZAppDelegate::HandleUpdate()
{
    switch (mUpdateSelector) {
    case UpdateSelector::LoadUpdate:
        LoadUpdate();
        break;
    case UpdateSelector::Update:
        Update();
        break;
    case UpdateSelector::None:
        break;
    }
}

void OZAppDelegate::LoadUpdate()
{
    if (mpGame == nullptr) {
        return;
    }
    if (mpGame->HasLoadingFailed() && !mLoadFailureNoted) {
        // The loading thread logged why; the game keeps showing its splash.
        mLoadFailureNoted = true;
        ++mErrorCount;
    }
    RunGuarded("loading poll", [this] {
        if (mpGame->UpdateLoading()) {
            // The frame update begins with the next frame even when the
            // completion throws: it runs once.
            mUpdateSelector = UpdateSelector::Update;
            mpGame->OnLoadComplete();
        }
    });
}

void OZAppDelegate::Update()
{
    if (mpGame == nullptr) {
        return;
    }
    for (unsigned i = 0; i < mpGame->GetUpdatesPerFrame(); ++i) {
        // The guard is inside the loop: an update that throws does not cancel the remaining ones
        // of the same frame.
        RunGuarded("frame update", [this] { mpGame->Update(); });
    }
}

void OZAppDelegate::WillResignActive()
{
    if (mpGame != nullptr) {
        RunGuarded("resign active", [this] { mpGame->OnAppWillResignActive(); });
    }
}

void OZAppDelegate::DidBecomeActive()
{
    if (mpGame != nullptr) {
        RunGuarded("become active", [this] { mpGame->OnAppDidBecomeActive(); });
    }
}

void OZAppDelegate::WillTerminate()
{
    if (mpGame != nullptr) {
        RunGuarded("termination", [this] { mpGame->OnAppWillTerminate(); });
    }
}

void OZAppDelegate::DestroyGame()
{
    if (mpGame == nullptr) {
        return;
    }
    if (gpGLViewController != nullptr) {
        gpGLViewController->SetDelegate(nullptr);
    }
    OZGame* game = mpGame;
    // The pointer and the selector are cleared before Shutdown, so a call that comes back to this
    // delegate meanwhile finds no game. The local copy keeps the game reachable for the deletion,
    // which happens even if Shutdown throws.
    mpGame = nullptr;
    mUpdateSelector = UpdateSelector::None;
    RunGuarded("shutdown", [game] { game->Shutdown(); });
    delete game;
}
