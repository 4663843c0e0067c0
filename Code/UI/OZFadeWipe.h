#pragma once

#include "Code/Core/OZColor.h"
#include "Code/UI/OZScreenWipe.h"

/// A wipe that fades a flat colour over the screen and away again (0.4 s each).
class OZFadeWipe : public OZScreenWipe {
public:
    /// The image in the colour, at alpha 0; `showLabel`: the "Loading" label shows
    /// once the screen is covered.
    OZFadeWipe(const OZColor& color, bool showLabel);
    /// The image's alpha becomes the progress.
    void DrawProgress(float progress) override;
};
