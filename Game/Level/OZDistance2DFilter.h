#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Scene/OZActorFilter.h"

/// Accepts the actors whose world position lies within a radius of a centre
/// (squared 2-D distance <= squared radius).
class OZDistance2DFilter : public OZActorFilter {
public:
    OZDistance2DFilter(const OZVector2& centre, float radius2) : mCenter(centre), mRadius2(radius2) {}

    bool Accept(OZActor* actor) override;

    const OZVector2& GetCenter() const { return mCenter; }
    float GetRadius2() const { return mRadius2; }

private:
    OZVector2 mCenter;
    float mRadius2;
};
