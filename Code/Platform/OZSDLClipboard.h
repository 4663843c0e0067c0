#pragma once

#include "Code/App/OZIClipboard.h"

/// The desktop's clipboard through SDL (the window's video subsystem must be up).
class OZSDLClipboard : public OZIClipboard {
public:
    bool SetText(const OZString& text) override;
};
