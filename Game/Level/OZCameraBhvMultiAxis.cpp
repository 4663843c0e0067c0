/*
 * Overrides the x and y of the averaged framing point and leaves its z, while the base class does
 * the moving.
 */
#include "Game/Level/OZCameraBhvMultiAxis.h"

OZCameraBhvMultiAxis::OZCameraBhvMultiAxis(OZCamera* camera, float minSpeedX) : OZCameraBhvMulti(camera, minSpeedX)
{
    mZoomEaseTime = 1.0f;
}

OZVector3 OZCameraBhvMultiAxis::GetFramingPoint(const OZVector3& average) const
{
    OZVector3 point = average;
    point.x = mFixedX != 0.0f ? mFixedX : mOffsetX + average.x;
    point.y = mFixedY;
    return point;
}
