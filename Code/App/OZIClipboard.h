#pragma once

#include "Code/Core/OZString.h"

/// The desktop's clipboard, where a shared text goes. Main thread.
class OZIClipboard {
public:
    virtual ~OZIClipboard() = default;
    /// Replaces the clipboard's text (UTF-8); false when the platform refused.
    virtual bool SetText(const OZString& text) = 0;
};
