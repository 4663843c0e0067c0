#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Level/OZICameraRailNode.h"

#include <memory>
#include <utility>
#include <vector>

/// A point of the rail that the rail camera follows. A node placed directly
/// under the level's root starts a rail; nodes chained below it as children,
/// grandchildren and so on continue it, each making a corridor from its parent
/// node to itself as wide as its own Size.y. The camera asks the rail's first
/// node which corridor is closest to the zubble, aims at that point clamped
/// into the corridor (or at a fixed point), and blends a target offset and a
/// zoom from the parent node's values to the node's own by how far along the
/// corridor the point is. Corridors are laid out once, when the rail's first
/// node enters the scene. Main thread.
class OZCameraNode : public OZLevelActor, public OZICameraRailNode {
public:
    /// The zoom of a corridor at a progress, with the values it blends.
    using Zoom = OZICameraRailNode::Zoom;

    OZCameraNode();
    /// A copy for the class creator's Clone: the values read from the info; no
    /// corridor and no registry (they belong to the tree in a scene).
    OZCameraNode(const OZCameraNode& source);
    ~OZCameraNode() override;

    /// The level actor's keys, then "TargetOffset", "FixedCamera",
    /// "FixedCamOffset" and "ZoomFactor".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; the camera zoom of the zoom factor; and on the first
    /// node of a rail (a child of the scene's root) the rail's corridors and
    /// registry, built anew from the nodes' world positions of now.
    void OnAddedToScene(OZScene* scene) override;

    /// On the first node of a rail: the node whose corridor is closest to
    /// `point` (strictly closer wins; the first of equals), among the nodes
    /// related to `filter` when one is given (see the .cpp). On return `point`
    /// holds the camera target: the point clamped into that corridor, or the
    /// node's position + "FixedCamOffset" for a fixed camera. Without any
    /// candidate the answer is the registry's first node, aimed at its own
    /// position. Null (and `point` untouched) when the node has no registry.
    OZCameraNode* FindClosestNode(OZVector2& point, OZCameraNode* filter);
    /// The rail camera's view of the node (OZICameraRailNode): the node itself
    /// and FindClosestNode, whose filter is a node of this rail.
    OZActor* GetRailActor() override { return this; }
    OZICameraRailNode* FindClosestRailNode(OZVector2& point, OZICameraRailNode* filter) override;
    /// How far along the corridor the point is, in [0, 1]: its projection on
    /// the corridor's side from the parent's end to this node's. 1 without a
    /// corridor, 0 for a corridor of no length.
    float GetProgress(const OZVector2& point) const override;
    /// The parent's target offset blended to this node's by the progress.
    OZVector2 GetTargetOffsetAt(float t) const override;
    /// The parent's camera zoom blended to this node's by the progress.
    Zoom GetZoomAt(float t) const override;

    /// Values of the info keys; they count for corridors laid out (and, for
    /// the zoom factor, zooms computed) after the change.
    void SetTargetOffset(const OZVector2& offset) { mTargetOffset = offset; }
    void SetZoomFactor(float factor) { mZoomFactor = factor; }
    void SetFixedCamera(bool fixed, const OZVector2& offset)
    {
        mFixedCamera = fixed;
        mFixedCamOffset = offset;
    }

    const OZPolygon& GetCorridor() const { return mCorridor; }
    const OZVector2& GetStartTargetOffset() const { return mStartTargetOffset; }
    const OZVector2& GetTargetOffset() const { return mTargetOffset; }
    float GetZoomFactor() const { return mZoomFactor; }
    float GetStartZoom() const { return mStartZoom; }
    /// The camera zoom in [-1, 1] that shows the base view width divided by
    /// the zoom factor (0 for a factor of 1), clamped to the camera's range.
    float GetZoom() const override { return mZoom; }
    bool IsFixedCamera() const override { return mFixedCamera; }
    const OZVector2& GetFixedCamOffset() const { return mFixedCamOffset; }
    /// The nodes filed under a parent actor in this node's registry, or null.
    const OZArray<OZCameraNode*>* GetGroup(OZActor* parent) const;
    size_t GetGroupCount() const { return mpGroups.size(); }

private:
    using Group = OZArray<OZCameraNode*>;

    /// Files the node under its parent in the owner's registry, lays out its
    /// corridor from a camera-node parent, then does the same for its
    /// camera-node children in order.
    static void BuildGroups(OZCameraNode* node, OZCameraNode* owner);
    /// Half the node's width (Size.y) along the normal of its direction: from
    /// its parent for a last node, the bisector of the way in and out for a
    /// node between two, towards its first child for a rail's first node.
    static OZVector2 GetHalfWidthNormal(OZCameraNode* node);
    /// The camera-node parent, or null.
    OZCameraNode* GetParentNode() const;
    /// The first camera-node child, or null.
    OZCameraNode* GetFirstChildNode() const;
    bool HasChildNodes() const { return GetFirstChildNode() != nullptr; }
    bool HasChildNode(const OZCameraNode* node) const;
    /// Whether `node` may answer when `filter` is the current node: both are
    /// last nodes, or the filter is the node's parent, one of its children or
    /// one of its parent's children.
    static bool IsRelated(OZCameraNode* node, OZCameraNode* filter);
    void ComputeZoom(OZScene* scene);

    /// For each parent actor, its camera-node children in tree order; the
    /// parents in the order their first node was met (never by address: ties
    /// in FindClosestNode go to the first). Filled only on the first node of a
    /// rail.
    std::vector<std::pair<OZActor*, std::unique_ptr<Group>>> mpGroups;
    /// P - hp, P + hp, Q + hq, Q - hq from the parent node P to this node Q;
    /// empty without a camera-node parent.
    OZPolygon mCorridor;
    OZVector2 mStartTargetOffset;
    OZVector2 mTargetOffset;
    float mZoomFactor = 1.0f;
    float mStartZoom = 1.0f;
    float mZoom = 1.0f;
    bool mFixedCamera = false;
    OZVector2 mFixedCamOffset;
};

template <> struct OZParentClassOf<OZCameraNode> {
    using Type = OZLevelActor;
};
