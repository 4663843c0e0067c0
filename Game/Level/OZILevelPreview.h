#pragma once

#include "Code/UI/OZIScreen.h"

/// What the preview mode asks of the level preview screen it shows. Main thread.
class OZILevelPreview : public OZIScreen {
public:
    /// Shows a countdown number over the preview (a label fading in and out).
    virtual void ShowCountdownLabel(int number) = 0;
};
