#pragma once

#include "Code/Core/OZColor.h"
#include "Code/UI/OZScreenController.h"

/// The screen shown while the game starts: a full-screen background of the given
/// colour with the logo "UI/Logo" centred. Auto-delete, dismissed with fade wipe 0
/// (so the wipe covers the screen as it goes, until the next screen comes).
class OZSplashScreen : public OZScreenController {
public:
    explicit OZSplashScreen(const OZColor& background);

    /// The background and the logo (scaled by 0.75 on a screen of scale 3 with
    /// content scale 2).
    OZView* LoadView() override;

    const OZColor& GetBackground() const { return mBackground; }

private:
    OZColor mBackground;
};
