#pragma once

#include "Code/Core/OZPasteboardObject.h"
#include "Code/Core/OZString.h"

/// A text kept in the game's pasteboard: what the share sheet put on the clipboard.
class OZPasteboardText : public OZPasteboardObject {
public:
    explicit OZPasteboardText(const OZString& text) : mText(text) {}
    OZString mText;
};
