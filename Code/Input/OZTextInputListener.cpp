/*
 * Passes typed text and keys from the host to one listener at a time and keeps the platform
 * keyboard shown while an entry is open. BeginTextEntry starts an entry; the return key, the
 * keyboard's hiding, a second begin and the destructor close it through EndTextEntry. Listener
 * calls may re-enter the bridge, so mpListener is cleared or compared again around them.
 */
#include "Code/Input/OZTextInputListener.h"

OZTextInputBridge::~OZTextInputBridge()
{
    EndTextEntry();
}

void OZTextInputBridge::BeginTextEntry(OZTextInputListener* listener, int returnType)
{
    if (IsActive()) {
        EndTextEntry();
    }
    if (listener == nullptr) {
        return;
    }
    mpListener = listener;
    mReturnKeyType = returnType == SearchReturnKey ? SearchReturnKey
                     : returnType == SendReturnKey ? SendReturnKey
                                                   : DefaultReturnKey;
    mKeyboardShown = true;
    if (mKeyboard) {
        mKeyboard(true);
    }
}

void OZTextInputBridge::InsertText(const OZString& text)
{
    if (mpListener == nullptr) {
        return;
    }
    if (text == "\n") {
        OZTextInputListener* listener = mpListener;
        listener->ReturnPressed();
        // Unless the listener already ended the entry (or opened another).
        if (mpListener == listener) {
            EndTextEntry();
        }
        return;
    }
    mpListener->InsertText(text);
}

void OZTextInputBridge::DeleteBackward()
{
    if (mpListener != nullptr) {
        mpListener->DeleteBackward();
    }
}

void OZTextInputBridge::KeyboardWillHide()
{
    EndTextEntry();
}

void OZTextInputBridge::EndTextEntry()
{
    // Forgotten before the call: the listener may open a new entry from it.
    if (OZTextInputListener* listener = mpListener) {
        mpListener = nullptr;
        listener->EndEditing();
    }
    // A listener that opened a new entry from EndEditing has set mpListener again, and its
    // keyboard stays up.
    if (mKeyboardShown && mpListener == nullptr) {
        mKeyboardShown = false;
        if (mKeyboard) {
            mKeyboard(false);
        }
    }
}
