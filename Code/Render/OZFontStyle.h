#pragma once

#include "Code/Core/OZString.h"

/// What the font manager asks of the UI style a font is made for. The UI's style
/// set implements it (its option 7 names the fonts whose labels are drawn in upper
/// case); a font made without a style answers false.
class OZFontStyle {
public:
    virtual ~OZFontStyle() = default;

    /// Whether labels drawn in fonts of this face name upper-case their text.
    virtual bool GetOption7(const OZString& fontName) const = 0;
};
