/*
 * Turns SDL events into game input in two steps. Translate reads an event and a view of the
 * window's state and appends actions, without changing the game; Apply then carries an action out
 * on the input manager or the text entry bridge. Life cycle actions are not carried out here:
 * Apply returns false and leaves them to its caller. Since Translate decides by the view's text
 * entry and active flags, the caller must keep the view up to date between events. Positions are
 * turned into pixels during translation, so Apply passes them on unscaled.
 */
#include "Code/Platform/OZSDLInput.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Input/OZTextInputListener.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace {

// Pairs a key position with the code the game receives for it; the up arrow, for one, is sent as
// 126.
struct KeyEntry {
    SDL_Scancode mScancode;
    int mKeyCode;
};

// SDL scancodes (key positions) to the desktop virtual key table, which also
// names keys by position.
const KeyEntry kKeyTable[] = {
    {SDL_SCANCODE_A, 0},      {SDL_SCANCODE_S, 1},          {SDL_SCANCODE_D, 2},
    {SDL_SCANCODE_F, 3},      {SDL_SCANCODE_H, 4},          {SDL_SCANCODE_G, 5},
    {SDL_SCANCODE_Z, 6},      {SDL_SCANCODE_X, 7},          {SDL_SCANCODE_C, 8},
    {SDL_SCANCODE_V, 9},      {SDL_SCANCODE_B, 11},         {SDL_SCANCODE_Q, 12},
    {SDL_SCANCODE_W, 13},     {SDL_SCANCODE_E, 14},         {SDL_SCANCODE_R, 15},
    {SDL_SCANCODE_Y, 16},     {SDL_SCANCODE_T, 17},         {SDL_SCANCODE_1, 18},
    {SDL_SCANCODE_2, 19},     {SDL_SCANCODE_3, 20},         {SDL_SCANCODE_4, 21},
    {SDL_SCANCODE_6, 22},     {SDL_SCANCODE_5, 23},         {SDL_SCANCODE_EQUALS, 24},
    {SDL_SCANCODE_9, 25},     {SDL_SCANCODE_7, 26},         {SDL_SCANCODE_MINUS, 27},
    {SDL_SCANCODE_8, 28},     {SDL_SCANCODE_0, 29},         {SDL_SCANCODE_RIGHTBRACKET, 30},
    {SDL_SCANCODE_O, 31},     {SDL_SCANCODE_U, 32},         {SDL_SCANCODE_LEFTBRACKET, 33},
    {SDL_SCANCODE_I, 34},     {SDL_SCANCODE_P, 35},         {SDL_SCANCODE_RETURN, 36},
    {SDL_SCANCODE_L, 37},     {SDL_SCANCODE_J, 38},         {SDL_SCANCODE_APOSTROPHE, 39},
    {SDL_SCANCODE_K, 40},     {SDL_SCANCODE_SEMICOLON, 41}, {SDL_SCANCODE_BACKSLASH, 42},
    {SDL_SCANCODE_COMMA, 43}, {SDL_SCANCODE_SLASH, 44},     {SDL_SCANCODE_N, 45},
    {SDL_SCANCODE_M, 46},     {SDL_SCANCODE_PERIOD, 47},    {SDL_SCANCODE_TAB, 48},
    {SDL_SCANCODE_SPACE, 49}, {SDL_SCANCODE_GRAVE, 50},     {SDL_SCANCODE_BACKSPACE, 51},
    {SDL_SCANCODE_LEFT, 123}, {SDL_SCANCODE_RIGHT, 124},    {SDL_SCANCODE_DOWN, 125},
    {SDL_SCANCODE_UP, 126},
};

// Sets the kind only; the other fields keep their defaults until the caller fills in those the
// kind uses.
OZSDLInputAction MakeAction(OZSDLInputAction::Kind kind)
{
    OZSDLInputAction action;
    action.mKind = kind;
    return action;
}

OZSDLInputAction MakeTouch(uint64_t touchId, int x, int y, int phase)
{
    OZSDLInputAction action = MakeAction(OZSDLInputAction::Touch);
    action.mTouchId = touchId;
    action.mX = x;
    action.mY = y;
    action.mPhase = phase;
    return action;
}

// Keys have two meanings, chosen by whether text entry is open. In text entry only the editing
// keys act here, as typed characters arrive separately as SDL_TEXTINPUT events; otherwise a key
// becomes a Back action or a press and release pair from the key table.
void TranslateKey(const SDL_KeyboardEvent& key, const OZSDLInputView& view, OZArray<OZSDLInputAction>& actions)
{
    const bool down = key.type == SDL_KEYDOWN;
    const SDL_Scancode scancode = key.keysym.scancode;
    if (view.mTextEntryActive) {
        // The keyboard has the keys while text entry is open; Escape puts it away.
        if (!down) {
            return;
        }
        if (scancode == SDL_SCANCODE_ESCAPE) {
            // Closing happens once per press, while Backspace below takes repeats too, so holding
            // it keeps deleting.
            if (key.repeat == 0) {
                actions.Append(MakeAction(OZSDLInputAction::EndTextEntry));
            }
        } else if (scancode == SDL_SCANCODE_BACKSPACE) {
            actions.Append(MakeAction(OZSDLInputAction::DeleteBackward));
        } else if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) {
            // SDL sends no text event for Return, so the line break is made here, once per press.
            if (key.repeat == 0) {
                OZSDLInputAction action = MakeAction(OZSDLInputAction::InsertText);
                action.mText = "\n";
                actions.Append(action);
            }
        }
        return;
    }
    // A held key is one press: key repeats would toggle the game's shortcuts.
    if (key.repeat != 0) {
        return;
    }
    // Back has no release: it is sent on the way down, and the key going up is swallowed here
    // before it reaches the table.
    if (scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_AC_BACK) {
        if (down) {
            actions.Append(MakeAction(OZSDLInputAction::Back));
        }
        return;
    }
    const int code = OZSDLInput::KeyCodeForScancode(scancode);
    // The test is for a negative code because 0 is a real one, that of the A key. Keys missing
    // from the table, such as the keypad's Enter, are dropped.
    if (code < 0) {
        return;
    }
    OZSDLInputAction action = MakeAction(OZSDLInputAction::Key);
    // For a key action the phase field carries the event type, which Apply copies into the event
    // unchanged.
    action.mPhase = down ? OZInputEvent::KeyDown : OZInputEvent::KeyUp;
    action.mKeyCode = code;
    actions.Append(action);
}

void TranslateWindow(const SDL_WindowEvent& window, const OZSDLInputView& view, OZArray<OZSDLInputAction>& actions)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        // The button or finger going up may never arrive now: end what is live.
        actions.Append(MakeAction(OZSDLInputAction::EndTouches));
        // Minimizing a window can bring a focus loss as well. The active flag keeps the second
        // event from resigning again, provided the caller has updated the view after the first.
        // Touches are ended first, and in either case, so that none is still held when the game
        // goes inactive.
        if (view.mActive) {
            actions.Append(MakeAction(OZSDLInputAction::ResignActive));
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        // Restoring and regaining focus often come together too; the same flag lets only the first
        // of them activate the game.
        if (!view.mActive) {
            actions.Append(MakeAction(OZSDLInputAction::BecomeActive));
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        actions.Append(MakeAction(OZSDLInputAction::Quit));
        break;
    default:
        break;
    }
}

} // namespace

int OZSDLInput::PointsToPixels(float points, float scale)
{
    // The cast drops the fraction: 10.5 points at scale 1.5 are 15.75, which gives pixel 15.
    return static_cast<int>(points * scale);
}

int OZSDLInput::KeyCodeForScancode(int scancode)
{
    for (const KeyEntry& entry : kKeyTable) {
        if (entry.mScancode == scancode) {
            return entry.mKeyCode;
        }
    }
    // -1 can mean "no such key" because the codes in the table start at 0.
    return -1;
}

uint64_t OZSDLInput::FingerTouchId(int64_t touchDevice, int64_t finger)
{
    // Fingers of different devices stay apart; the top bit stays clear, so no
    // finger meets the mouse or the id of synthetic events.
    const uint64_t id = (static_cast<uint64_t>(touchDevice) << 32) ^ static_cast<uint64_t>(finger);
    return id & ~kMouseTouchId;
}

void OZSDLInput::Translate(const SDL_Event& event, const OZSDLInputView& view, OZArray<OZSDLInputAction>& actions)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can also report a finger as a mouse. Those copies are dropped here, or one tap would
        // arrive twice; buttons other than the left one never make a touch.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        actions.Append(
            MakeTouch(kMouseTouchId, PointsToPixels(static_cast<float>(event.button.x), view.mScale),
                      PointsToPixels(static_cast<float>(event.button.y), view.mScale),
                      event.type == SDL_MOUSEBUTTONDOWN ? OZInputEvent::TouchBegan : OZInputEvent::TouchEnded));
        return;
    case SDL_MOUSEMOTION:
        // The mouse touches only while its left button is held, so plain hovering sends nothing.
        if (event.motion.which == SDL_TOUCH_MOUSEID || (event.motion.state & SDL_BUTTON_LMASK) == 0) {
            return;
        }
        actions.Append(MakeTouch(kMouseTouchId, PointsToPixels(static_cast<float>(event.motion.x), view.mScale),
                                 PointsToPixels(static_cast<float>(event.motion.y), view.mScale),
                                 OZInputEvent::TouchMoved));
        return;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID || (event.wheel.x == 0 && event.wheel.y == 0)) {
            return;
        }
        // With a flipped wheel SDL reports the opposite sign, and the factor turns it back: a y of
        // 1 becomes -1. Both axes are flipped together.
        const int flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        OZSDLInputAction action = MakeAction(OZSDLInputAction::Scroll);
        // A scroll happens at the pointer, so its position is scaled to pixels like a touch; the
        // wheel amounts are steps and stay unscaled.
        action.mX = PointsToPixels(static_cast<float>(event.wheel.mouseX), view.mScale);
        action.mY = PointsToPixels(static_cast<float>(event.wheel.mouseY), view.mScale);
        action.mScrollX = event.wheel.x * flip;
        action.mScrollY = event.wheel.y * flip;
        actions.Append(action);
        return;
    }
    // A finger at x 0.5 in a window 800 points wide at scale 2 lands on 0.5 x 800 x 2 = pixel 800.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The reverse of the mouse check above: touches that SDL makes out of mouse events are
        // dropped, as the mouse events themselves are already handled.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            return;
        }
        const int phase = event.type == SDL_FINGERDOWN ? OZInputEvent::TouchBegan
                          : event.type == SDL_FINGERUP ? OZInputEvent::TouchEnded
                                                       : OZInputEvent::TouchMoved;
        // Finger positions are fractions of the window.
        actions.Append(MakeTouch(FingerTouchId(event.tfinger.touchId, event.tfinger.fingerId),
                                 PointsToPixels(event.tfinger.x * view.mWidth, view.mScale),
                                 PointsToPixels(event.tfinger.y * view.mHeight, view.mScale), phase));
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, view, actions);
        return;
    case SDL_TEXTINPUT:
        // Text that arrives while no entry is open is ignored, so letters used as game keys do not
        // end up in a field.
        if (view.mTextEntryActive && event.text.text[0] != '\0') {
            OZSDLInputAction action = MakeAction(OZSDLInputAction::InsertText);
            // SDL ends the text within its buffer; a bounded copy all the same.
            const char* text = event.text.text;
            action.mText.assign(text, std::find(text, text + sizeof(event.text.text), '\0'));
            actions.Append(action);
        }
        return;
    case SDL_WINDOWEVENT:
        TranslateWindow(event.window, view, actions);
        return;
    // Closing the last window usually brings this event besides the window's own close event, so
    // the caller may receive Quit twice.
    case SDL_QUIT:
        actions.Append(MakeAction(OZSDLInputAction::Quit));
        return;
    default:
        return;
    }
}

// The result tells whether the action was dealt with here. Text actions count as dealt with even
// without a bridge, when they have no effect.
bool OZSDLInput::Apply(const OZSDLInputAction& action, OZInputMgr& inputMgr, OZTextInputBridge* bridge)
{
    switch (action.mKind) {
    case OZSDLInputAction::Touch:
        inputMgr.HandleTouch(action.mTouchId, action.mX, action.mY, action.mPhase, kTouchValue);
        return true;
    case OZSDLInputAction::Back:
        inputMgr.SendBackEvent();
        return true;
    case OZSDLInputAction::Key: {
        OZInputEvent event;
        // The phase already holds KeyDown or KeyUp from TranslateKey, so it serves as the type
        // directly.
        event.mType = action.mPhase;
        event.mIntValue1 = action.mKeyCode;
        inputMgr.Dispatch(&event);
        return true;
    }
    case OZSDLInputAction::Scroll: {
        OZInputEvent event;
        event.mType = OZInputEvent::Scroll;
        // A scroll has no path of its own, so its start and its current position are both the
        // pointer's.
        event.mStartX = event.mX = action.mX;
        event.mStartY = event.mY = action.mY;
        // The vertical amount goes into the first value and the horizontal one into the second,
        // the reverse of the usual x, y order.
        event.mIntValue1 = action.mScrollY;
        event.mIntValue2 = action.mScrollX;
        inputMgr.Dispatch(&event);
        return true;
    }
    case OZSDLInputAction::InsertText:
        if (bridge != nullptr) {
            bridge->InsertText(action.mText);
        }
        return true;
    case OZSDLInputAction::DeleteBackward:
        if (bridge != nullptr) {
            bridge->DeleteBackward();
        }
        return true;
    case OZSDLInputAction::EndTextEntry:
        if (bridge != nullptr) {
            bridge->KeyboardWillHide();
        }
        return true;
    case OZSDLInputAction::EndTouches:
        inputMgr.EndAllTouches();
        return true;
    // These concern the run as a whole and not its input, so false asks the caller to act on them.
    case OZSDLInputAction::ResignActive:
    case OZSDLInputAction::BecomeActive:
    case OZSDLInputAction::Quit:
        return false;
    }
    // Reached only by a kind that no case names; it is reported as not dealt with.
    return false;
}
