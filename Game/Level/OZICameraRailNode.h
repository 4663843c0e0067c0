#pragma once

#include "Code/Core/OZVector2.h"

class OZActor;

/// A camera node as the rail camera (OZCameraBhvRail) and the level scene see
/// it: the corridor closest to a point, the progress along a corridor and the
/// target offset and zoom blended by it. The camera node (OZCameraNode,
/// Game/Actors) implements it; the rail finds it on the nodes placed in the
/// level by a cast. Main thread.
class OZICameraRailNode {
public:
    /// The zoom of a corridor at a progress, with the values it blends.
    struct Zoom {
        float mValue = 0.0f;
        float mStart = 0.0f;
        float mDelta = 0.0f;
    };

    virtual ~OZICameraRailNode() = default;

    /// The node as an actor of the level.
    virtual OZActor* GetRailActor() = 0;

    /// On the first node of a rail: the node whose corridor is closest to
    /// `point`, among the nodes related to `filter` (a node this answered
    /// before) when one is given; `point` then holds the camera target. Null
    /// (and `point` untouched) when the node has no rail.
    virtual OZICameraRailNode* FindClosestRailNode(OZVector2& point, OZICameraRailNode* filter) = 0;
    /// How far along the corridor the point is, in [0, 1].
    virtual float GetProgress(const OZVector2& point) const = 0;
    /// The parent's target offset blended to this node's by the progress.
    virtual OZVector2 GetTargetOffsetAt(float t) const = 0;
    /// The parent's camera zoom blended to this node's by the progress.
    virtual Zoom GetZoomAt(float t) const = 0;
    /// The camera zoom in [-1, 1] of the node's zoom factor.
    virtual float GetZoom() const = 0;
    /// Whether the camera aims at a fixed point of the node.
    virtual bool IsFixedCamera() const = 0;
};
