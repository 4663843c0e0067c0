#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

#include <cstdint>

union SDL_Event;
class OZInputMgr;
class OZTextInputBridge;

/// One thing an SDL event asks of the game.
struct OZSDLInputAction {
    enum Kind {
        Touch,          ///< OZInputMgr::HandleTouch(mTouchId, mX, mY, mPhase, 1)
        Back,           ///< OZInputMgr::SendBackEvent (Escape)
        Key,            ///< an event of type mPhase (KeyDown, KeyUp) with key code mKeyCode
        Scroll,         ///< a scroll event at (mX, mY): mScrollY up positive, mScrollX right positive
        InsertText,     ///< OZTextInputBridge::InsertText(mText) ("\n" for the return key)
        DeleteBackward, ///< OZTextInputBridge::DeleteBackward
        EndTextEntry,   ///< OZTextInputBridge::KeyboardWillHide (Escape while typing)
        EndTouches,     ///< OZInputMgr::EndAllTouches (the window lost the focus)
        ResignActive,   ///< the application resigns active (the host's life cycle)
        BecomeActive,   ///< the application becomes active again
        Quit,           ///< the window was closed: termination
    };

    Kind mKind = Touch;
    uint64_t mTouchId = 0;
    /// Pixels from the top left of the view (touches and scrolls).
    int mX = 0;
    int mY = 0;
    /// Touch: OZInputEvent::TouchBegan, TouchMoved or TouchEnded. Key:
    /// OZInputEvent::KeyDown or KeyUp.
    int mPhase = 0;
    int mKeyCode = 0;
    int mScrollX = 0;
    int mScrollY = 0;
    OZString mText;
};

/// What the translation needs to know of the window and the host.
struct OZSDLInputView {
    /// The window's size in points (SDL's window coordinates).
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    /// Pixels per point (the drawable size over the window size).
    float mScale = 1.0f;
    /// Whether text entry is open (the bridge is active): the delete and return
    /// keys and typed text then go to it instead of the game.
    bool mTextEntryActive = false;
    /// Whether the application is active now, so that resigning and becoming
    /// active are asked for once per change.
    bool mActive = true;
};

/// Translates SDL2 events into the calls a phone's platform layer makes: the
/// left mouse button and every finger are touches (SDL's mouse events made from
/// touches and its touches made from the mouse are dropped, so nothing arrives
/// twice), the wheel scrolls, Escape is the hardware back, other keys carry the
/// desktop virtual key codes the game expects, typed text feeds the keyboard
/// bridge, and focus or minimising drives the life cycle. Positions are points
/// times the scale, truncated toward zero.
class OZSDLInput {
public:
    /// The touch id of the mouse; finger ids never have the top bit set.
    static constexpr uint64_t kMouseTouchId = uint64_t(1) << 63;
    /// The value every touch carries (the phone's view passes 1).
    static constexpr int kTouchValue = 1;

    /// Appends what `event` asks for; nothing for an event of no interest.
    /// Depends on nothing but its arguments.
    static void Translate(const SDL_Event& event, const OZSDLInputView& view, OZArray<OZSDLInputAction>& actions);

    /// Carries out an input action on the input manager and the keyboard bridge
    /// (may be null). Returns false for the life-cycle kinds (ResignActive,
    /// BecomeActive, Quit), which are the host's.
    static bool Apply(const OZSDLInputAction& action, OZInputMgr& inputMgr, OZTextInputBridge* bridge);

    /// A position in points as whole pixels: points times scale, toward zero.
    static int PointsToPixels(float points, float scale);
    /// The desktop virtual key code of an SDL scancode (7 X, 8 C, 17 T, 45 N, 51
    /// Delete, ...); -1 for a key without one.
    static int KeyCodeForScancode(int scancode);
    /// The touch id of an SDL finger of a touch device.
    static uint64_t FingerTouchId(int64_t touchDevice, int64_t finger);
};
