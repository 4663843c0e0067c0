#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"

class OZActor;
class OZView;
class OZViewAnimation;

/// The pieces the one- and two-player level HUDs share: screen placement of
/// world points, content-scaled frames and the pickup's flight to its slot.
class OZHUDFlight {
public:
    static constexpr int kEaseSine = 1;
    static constexpr int kEaseInOut = 2;

    /// The user-interface content scale of the platform settings.
    static float ContentScale();
    /// A frame in points, scaled by the content scale times `factor`.
    static OZRect Scaled(float x, float y, float w, float h, float factor = 1.0f);
    static OZVector2 ScreenCentre();
    /// The screen position of a world point by the level scene's camera; the
    /// screen's centre when there is no level scene or camera.
    static OZVector2 ToScreen(float x, float y);
    /// The image name of an actor's "Idle" display; empty for none.
    static OZString IdleImage(OZActor* actor);
    /// A new, unplayed animation of `view` (given a transform) under `key`.
    static OZViewAnimation* NewAnimation(OZView* view, const OZHashKey& key, int curve = kEaseSine,
                                         int type = kEaseInOut);
    /// Adds to `root` a spinning pickup image that swells at `from`, rests at
    /// the screen's centre and lands on `to`. The animation is returned
    /// unplayed: the caller chooses whether the view outlives it.
    static OZViewAnimation* AddPickupFlight(OZView* root, OZActor* pickup, const OZVector2& from, const OZVector2& to,
                                            const OZHashKey& key);
};
