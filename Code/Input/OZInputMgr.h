#pragma once

#include "Code/Input/OZTextInputListener.h"
#include "Code/Core/OZDictionary.h"

#include <cstdint>
#include <functional>
#include <memory>

class OZInputEvent;
class OZIWindowHost;
class OZResponder;

/// The input manager: turns the platform's touches into input events, keeps the
/// live touches, and dispatches every event along the responder chain, from the
/// first responder (or, when there is none, the default responder) through each
/// responder's next one until one handles it. Controls take hold of a touch by
/// becoming the first responder; changing it cancels the old one's live touches.
/// Main thread only: the platform delivers input between frames.
class OZInputMgr {
public:
    /// Makes the window of an input manager (the host's backends hold one).
    using WindowHostMaker = std::function<std::unique_ptr<OZIWindowHost>(OZInputMgr& inputMgr)>;

    /// `ownerValue` is the integer the game hands on (0). Creates the window
    /// with `makeWindowHost` when it is set (the game object hands the one of
    /// the host's backends).
    explicit OZInputMgr(int ownerValue = 0, const WindowHostMaker& makeWindowHost = WindowHostMaker());
    /// Ends an open text entry, deletes the live touches (no event is sent), then
    /// the window and its GL context.
    ~OZInputMgr();
    OZInputMgr(const OZInputMgr&) = delete;
    OZInputMgr& operator=(const OZInputMgr&) = delete;

    /// One platform touch at (x, y) pixels from the top left. `action` is
    /// OZInputEvent::TouchBegan, TouchMoved or TouchEnded (a cancelled platform
    /// touch ends too); `touchValue` travels in the event (the view passes 1).
    /// While touches are live and the first responder refuses additional ones, a
    /// touch that is not live is ignored whatever its action. Moves and ends of
    /// unknown touches, a second began of a live touch, unknown actions and a
    /// second move to the same place are dropped without a message. An ended
    /// touch is removed and deleted after its dispatch.
    void HandleTouch(uint64_t touchId, int x, int y, int action, int touchValue);

    /// Walks the responder chain with the event (which records this manager)
    /// and resets the idle time. Without a first responder, the default
    /// responder (see SetDefaultResponder) stands in for this dispatch; a responder that takes the role
    /// during the walk keeps it. True when a responder handled the event.
    bool Dispatch(OZInputEvent* event);

    /// Makes `responder` (or null: none) the first responder. Asks the new one
    /// (CanBecomeFirstResponder) and the old one (CanResignFirstResponder,
    /// ResignFirstResponder); the old one then gets OnTouchCancelled once per live
    /// touch, in touch-id order, and the touches stay live. False leaves the
    /// previous state, except that a new responder refusing in
    /// BecomeFirstResponder after the old one resigned leaves none.
    bool SetFirstResponder(OZResponder* responder);
    OZResponder* GetFirstResponder() const { return mpFirstResponder; }

    /// The responder that stands in for the first responder while none holds
    /// the role, the same for every input manager of the process (the game
    /// object hands the application's default responder, which outlives it).
    /// Not owned; null (the start): none.
    static void SetDefaultResponder(OZResponder* responder);
    static OZResponder* GetDefaultResponder();

    /// Once per update: the idle time grows by the frame clock's gameplay step
    /// (the fixed step when set, else the measured step times the time scale).
    /// Nothing without a frame clock.
    void AddTime();
    /// Seconds since the last dispatched event.
    double GetIdleTime() const { return mIdleTime; }

    /// Dispatches a synthetic hardware-back event (type BackPressed, touch id all
    /// ones, every other field 0), unless a screen wipe is active.
    void SendBackEvent();

    /// Ends every live touch as the platform would (type TouchEnded at its last
    /// position, dispatched in touch-id order, then removed), so that no touch
    /// stays live when the platform stops delivering its end (the window lost the
    /// focus during a drag).
    void EndAllTouches();

    /// The live touch of an id, or null. The event is the one responders receive
    /// and stays the same object until the touch ends.
    OZInputEvent* FindTouch(uint64_t touchId) const;
    size_t GetTouchCount() const { return mTouches.Size(); }
    int GetOwnerValue() const { return mOwnerValue; }

    /// Makes the window key and visible; nothing without a window.
    void ShowWindow();
    /// The window made at construction (owned), or null.
    OZIWindowHost* GetWindowHost() const { return mpWindowHost.get(); }
    /// The keyboard bridge to the active text listener (the host feeds it).
    OZTextInputBridge& GetTextInputBridge() { return mTextInput; }

    /// How the back event learns that a screen wipe is running (the UI toolkit
    /// installs OZScreenWipe::IsActive); unset means no wipe is ever active.
    using ScreenWipeQuery = std::function<bool()>;
    void SetScreenWipeQuery(ScreenWipeQuery query) { mScreenWipeActive = std::move(query); }

private:
    int mOwnerValue;
    /// Live touches by touch id; the events are owned.
    OZDictionary<uint64_t, OZInputEvent*> mTouches;
    OZResponder* mpFirstResponder = nullptr;
    double mIdleTime = 0.0;
    ScreenWipeQuery mScreenWipeActive;
    std::unique_ptr<OZIWindowHost> mpWindowHost;
    /// Declared after the window, so that an open entry ends (and the keyboard
    /// hook runs) while the window still exists.
    OZTextInputBridge mTextInput;
};

/// The process-wide input manager, set by the game object (and by tests).
extern OZInputMgr* gpInputMgr;
