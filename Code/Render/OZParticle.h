#pragma once

#include "Code/Core/OZColor.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Render/OZSprite.h"

/// One particle of an emitter: a one-quad sprite in the emitter's batch with its
/// age, lifetime, motion and the start and end of its size, rotation and colour.
/// The emitter fills these at spawn and writes the quad every visible update;
/// modifiers change them in between. A plain record: its values are public.
/// Main thread only.
class OZParticle : public OZSprite {
public:
    /// One quad at z in the batch; age 0, lifetime 1, both colours opaque black,
    /// every other value 0.
    OZParticle(int z, Batch* batch);
    ~OZParticle() override = default;

    /// Linear motion over `dt` seconds: the acceleration plus the radial and
    /// tangential parts about the origin (when the position lies off both of its
    /// axes) changes the velocity, then the new velocity moves the position.
    virtual void UpdateLinear(float dt);
    /// Radial motion: the offset from the centre runs from the origin (start
    /// offset) to the end offset over the life, turned by the rotate-per-second
    /// rate times the age.
    virtual void UpdateRadial();

    /// Rotates the quad's corners by the rotation and moves them to the position.
    void ApplyTransform();
    /// Keeps both colours and writes the start colour into the four vertices.
    void SetColors(const OZColor& start, const OZColor& end);
    /// The part of the life gone by, age / lifetime; 1 for a lifetime of 0 or less.
    float GetLifeFraction() const { return mLifetime > 0.0f ? mAge / mLifetime : 1.0f; }

    float mAge = 0.0f;           ///< seconds since spawn
    float mLifetime = 1.0f;      ///< seconds
    float mStartRotation = 0.0f; ///< radians
    float mEndRotation = 0.0f;   ///< radians
    /// The spawn point; in radial mode the start offset from the centre.
    OZVector3 mOrigin;
    OZVector3 mStartVelocity;
    float mRotation = 0.0f; ///< radians
    OZVector3 mPosition;
    OZVector3 mVelocity;
    OZColor mStartColor{0, 0, 0, 255};
    OZColor mEndColor{0, 0, 0, 255};
    float mStartSize = 0.0f; ///< side of the quad at birth
    float mEndSize = 0.0f;   ///< side of the quad at death
    OZVector2 mAccel;
    float mRadialAccel = 0.0f;
    float mTangentAccel = 0.0f;
    float mRotatePerSecond = 0.0f; ///< degrees
    /// Radial mode: the offset from the centre at death, and the centre.
    OZVector3 mEndOffset;
    OZVector3 mCenter;
};
