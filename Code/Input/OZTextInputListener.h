#pragma once

#include "Code/Core/OZString.h"

#include <functional>

/// Receives the text typed while text entry is open (a text field). Main thread.
class OZTextInputListener {
public:
    virtual ~OZTextInputListener() = default;
    /// Typed text, UTF-8 (never "\n": the return key arrives as ReturnPressed).
    virtual void InsertText(const OZString& text) = 0;
    /// The delete key: remove the character before the caret.
    virtual void DeleteBackward() = 0;
    /// Text entry has ended; the listener is forgotten after this call.
    virtual void EndEditing() = 0;
    /// The return key; text entry ends right after this call.
    virtual void ReturnPressed() = 0;
};

/// The keyboard bridge: forwards what the platform's keyboard types to the
/// active text listener. On the desktop the keyboard is the window's text input,
/// which the host switches on and off through the keyboard hook; the host hands
/// the bridge the typed text, the delete and return keys, and the keyboard's
/// hiding. Main thread.
class OZTextInputBridge {
public:
    /// The keyboard's return key.
    enum ReturnKeyType {
        DefaultReturnKey = 0,
        SearchReturnKey = 1,
        SendReturnKey = 2,
    };
    /// Shows (true) or hides (false) the platform keyboard.
    using KeyboardHook = std::function<void(bool shown)>;

    OZTextInputBridge() = default;
    /// Ends an open text entry.
    ~OZTextInputBridge();
    OZTextInputBridge(const OZTextInputBridge&) = delete;
    OZTextInputBridge& operator=(const OZTextInputBridge&) = delete;

    void SetKeyboardHook(KeyboardHook hook) { mKeyboard = std::move(hook); }

    /// Opens text entry for the listener (not owned; it must stay alive until its
    /// EndEditing) and shows the keyboard; an entry already open ends first.
    /// `returnType` 1 gives a Search key, 2 a Send key, anything else the default.
    void BeginTextEntry(OZTextInputListener* listener, int returnType);
    /// "\n" is the return key: ReturnPressed, then the entry ends. Any other text
    /// goes to InsertText. Nothing without an open entry.
    void InsertText(const OZString& text);
    void DeleteBackward();
    /// The keyboard went away (Escape, focus elsewhere): the entry ends.
    void KeyboardWillHide();
    /// The listener, when set, gets EndEditing and is forgotten; the keyboard
    /// is hidden.
    void EndTextEntry();

    bool IsActive() const { return mpListener != nullptr; }
    OZTextInputListener* GetListener() const { return mpListener; }
    ReturnKeyType GetReturnKeyType() const { return mReturnKeyType; }
    /// Like the phone's keyboard responder: it may take the role, and it never
    /// reports text of its own.
    bool CanBecomeFirstResponder() const { return true; }
    bool HasText() const { return false; }

private:
    OZTextInputListener* mpListener = nullptr;
    ReturnKeyType mReturnKeyType = DefaultReturnKey;
    bool mKeyboardShown = false;
    KeyboardHook mKeyboard;
};
