#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Core/OZVolume.h"

#include <limits>

class OZActor;

/// Picks the actor under a touch while OZActor::FindActor walks a tree: it
/// keeps the best actor so far and accepts only an actor strictly better, so of
/// equally good actors the one met first in the walk (a parent before its
/// children, earlier siblings first) wins.
class OZIActorTouchChooser {
public:
    virtual ~OZIActorTouchChooser() = default;
    /// Whether the actor is now the best choice.
    virtual bool Consider(OZActor* actor) = 0;
};

/// Among touchable actors containing a world point, the one of largest depth.
class OZActorTouchChooserClosest2D : public OZIActorTouchChooser {
public:
    explicit OZActorTouchChooserClosest2D(const OZVector2& worldPoint) : mWorldPoint(worldPoint) {}
    bool Consider(OZActor* actor) override;

private:
    OZVector2 mWorldPoint;
    float mBestDepth = std::numeric_limits<float>::lowest();
};

/// Among touchable actors containing a world point, the one of smallest depth.
class OZActorTouchChooserFarthest2D : public OZIActorTouchChooser {
public:
    explicit OZActorTouchChooserFarthest2D(const OZVector2& worldPoint) : mWorldPoint(worldPoint) {}
    bool Consider(OZActor* actor) override;

private:
    OZVector2 mWorldPoint;
    float mBestDepth = std::numeric_limits<float>::max();
};

/// Among touchable actors the ray hits, the nearest hit; keeps the hit point.
class OZActorTouchChooserClosest3D : public OZIActorTouchChooser {
public:
    explicit OZActorTouchChooserClosest3D(const OZRay& ray) : mRay(ray) {}
    bool Consider(OZActor* actor) override;

    /// (0, 0, 0) until an actor is accepted.
    const OZVector3& GetHitPoint() const { return mHitPoint; }
    float GetBestDistance() const { return mBestDistance; }

private:
    OZVector3 mHitPoint;
    OZRay mRay;
    float mBestDistance = std::numeric_limits<float>::max();
};
