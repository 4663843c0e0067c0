#pragma once

#include "Code/UI/OZScreenController.h"

/// The death screen: a white view over the whole screen that fades in over one
/// second once presented. Main thread.
class OZLevelDeadScreen : public OZScreenController {
public:
    /// Seconds of the fade to white.
    static constexpr float kFadeTime = 1.0f;

    OZLevelDeadScreen();

    /// A view of the relative frame 0, 0, 1, 1 whose "BackgroundColor" is white.
    OZView* LoadView() override;
    /// The base behaviour, then the fade from alpha 0 to 1.
    void DidPresent(OZView* parent) override;
};
