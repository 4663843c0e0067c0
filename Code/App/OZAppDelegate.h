#pragma once

#include <functional>

class OZGame;

/// The application delegate: the platform layer's side of the game object. It
/// gathers the platform settings, creates the game and runs it: each frame the
/// loading poll until loading has finished, then OnLoadComplete once, then the
/// game's updates of every later frame. It forwards the platform's life-cycle
/// notifications. Exceptions that escape the game's start-up, the loading poll,
/// an update or a draw are caught here, logged once per kind and counted, and the
/// next frame runs normally; the headless host fails its run when any was
/// counted. A host derives from it to gather its settings and pick the game.
/// Main thread.
class OZAppDelegate {
public:
    OZAppDelegate();
    /// Deletes the game when it still exists (after its Shutdown).
    virtual ~OZAppDelegate();
    OZAppDelegate(const OZAppDelegate&) = delete;
    OZAppDelegate& operator=(const OZAppDelegate&) = delete;

    /// The launch: the delegate becomes the process-wide one, then InitPlatform
    /// and, when it succeeds, InitGame. False when the platform could not be
    /// prepared (the host then ends the run).
    bool DidFinishLaunching();
    /// Gathers the platform settings; true in the base (tests set them directly).
    virtual bool InitPlatform() { return true; }
    /// Without a game: CreateGame, OZGame::Init, the GL view controller's delegate
    /// set to this, OZInputMgr::ShowWindow, and the loading poll from the next
    /// frame on. With one already: straight to the frame update.
    void InitGame();
    /// The game to run (owned by the delegate); a new OZGame constructed with 0.
    virtual OZGame* CreateGame();

    /// One frame's update: the loading poll, or the game's updates.
    void HandleUpdate();
    /// OZGame::UpdateLoading; when it returns true, OnLoadComplete and the frame
    /// update from the next frame on.
    void LoadUpdate();
    /// OZGame::Update as many times as the game's updates per frame (read again
    /// before every run).
    void Update();
    /// Runs the work, catching what escapes it (logged once per kind, counted).
    void RunGuarded(const char* what, const std::function<void()>& work);

    /// Life cycle, forwarded to the game (nothing without one).
    void WillResignActive();
    void DidBecomeActive();
    void WillTerminate();
    /// The end of the run: the game's Shutdown, then its deletion.
    void DestroyGame();

    OZGame* GetGame() const { return mpGame; }
    /// True until the loading poll has reported done.
    bool IsLoading() const { return mUpdateSelector == UpdateSelector::LoadUpdate; }
    /// Exceptions caught so far, and whether the loading thread failed.
    int GetErrorCount() const { return mErrorCount; }

private:
    enum class UpdateSelector { None, LoadUpdate, Update };

    OZGame* mpGame = nullptr;
    UpdateSelector mUpdateSelector = UpdateSelector::None;
    int mErrorCount = 0;
    bool mLoadFailureNoted = false;
};

/// The process-wide application delegate, set by DidFinishLaunching.
extern OZAppDelegate* gpAppDelegate;
