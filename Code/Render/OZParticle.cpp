/*
 * Moves a particle either by integrating forces (UpdateLinear) or along a rotating path computed
 * from its age (UpdateRadial). Both leave the result in mPosition, which ApplyTransform uses to
 * place the sprite's four corners.
 */
#include "Code/Render/OZParticle.h"

#include "Code/Core/OZAngle.h"

#include <cmath>

OZParticle::OZParticle(int z, Batch* batch) : OZSprite(z, batch)
{
    SetColors(mStartColor, mEndColor);
}

void OZParticle::UpdateLinear(float dt)
{
    OZVector2 accel = mAccel;
    const OZVector3 offset = mPosition - mOrigin;
    if (offset.x != 0.0f && offset.y != 0.0f) {
        const float length = offset.Length();
        const float dx = offset.x / length;
        const float dy = offset.y / length;
        accel.x += dx * mRadialAccel - dy * mTangentAccel;
        accel.y += dy * mRadialAccel + dx * mTangentAccel;
    }
    // Velocity changes before position, so the new speed already counts in this step.
    mVelocity.x += accel.x * dt;
    mVelocity.y += accel.y * dt;
    mPosition += mVelocity * dt;
}

void OZParticle::UpdateRadial()
{
    const float t = GetLifeFraction();
    const OZVector3 p = mOrigin + (mEndOffset - mOrigin) * t;
    // With the signs below, a positive rate turns counter-clockwise when y points up: (10, 0)
    // after 90 degrees becomes (0, 10).
    const float b = -(mRotatePerSecond * mAge) * OZAngle::kDegreesToRadians;
    const float c = std::cos(b);
    const float s = std::sin(b);
    mPosition = mCenter + OZVector3(p.x * c + p.y * s, -p.x * s + p.y * c, p.z);
}

void OZParticle::ApplyTransform()
{
    OZVertex* vertices = GetVertices();
    if (vertices == nullptr) {
        return;
    }
    const float c = std::cos(mRotation);
    const float s = std::sin(mRotation);
    // Corners are overwritten in place, so they must hold the unrotated quad beforehand; a second
    // call would transform them again.
    for (int i = 0; i < 4; ++i) {
        const float x = vertices[i].x;
        const float y = vertices[i].y;
        vertices[i].x = x * c + y * s + mPosition.x;
        vertices[i].y = -x * s + y * c + mPosition.y;
    }
}

void OZParticle::SetColors(const OZColor& start, const OZColor& end)
{
    mStartColor = start;
    mEndColor = end;
    SetColor(start.r, start.g, start.b, start.a, true);
}
