#pragma once

#include "Game/Level/OZCameraBhvMulti.h"

/// The multi camera with a fixed height: it frames its targets horizontally
/// (at a fixed x when one is set, else their average x plus an offset) and
/// keeps its y at the fixed y. Main thread.
class OZCameraBhvMultiAxis : public OZCameraBhvMulti {
public:
    OZCameraBhvMultiAxis(OZCamera* camera, float minSpeedX);

    /// Added to the targets' average x (when no fixed x is set).
    void SetOffsetX(float offsetX) { mOffsetX = offsetX; }
    /// The x to frame; 0 for none (the targets' average x then counts).
    void SetFixedX(float fixedX) { mFixedX = fixedX; }
    /// The y to frame.
    void SetFixedY(float fixedY) { mFixedY = fixedY; }

protected:
    OZVector3 GetFramingPoint(const OZVector3& average) const override;

private:
    float mOffsetX = 0.0f;
    float mFixedX = 0.0f;
    float mFixedY = 0.0f;
};
