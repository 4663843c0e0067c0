#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActor.h"

/// One vertex of a path: its world position is the vertex. The path that
/// collects it measures the segment from the previous vertex to this one and
/// stores it here; the first vertex of a path has no incoming segment and keeps
/// the zero values. Main thread.
class OZRailNode : public OZActor {
public:
    OZRailNode();
    OZRailNode(const OZRailNode& source) = default;
    ~OZRailNode() override;

    /// The actor's keys, then "StopDrawing".
    void LoadFromInfo(OZActorInfo* info) override;

    /// Back to the values of a node without an incoming segment.
    void ClearSegment();

    /// Length of the segment that ends here.
    float mSegmentLength = 0.0f;
    /// Path distance where that segment starts (the previous node's end).
    float mStartDistance = 0.0f;
    /// Path distance of this node.
    float mEndDistance = 0.0f;
    /// The previous node's world position minus the path's world position.
    OZVector2 mSegmentStart;
    /// Unit vector from the previous node to this one.
    OZVector2 mDirection;
    /// Drawn kinds stop building pieces at such a node.
    bool mStopDrawing = false;
};

template <> struct OZParentClassOf<OZRailNode> {
    using Type = OZActor;
};
