/*
 * Turns a tree of nodes into four-cornered corridors and finds the one closest to a point. Each
 * node works out its own zoom on entering the scene; the node directly under the scene's root then
 * walks the tree below it, filing the nodes in its mpGroups and giving each its corridor and start
 * values. Searches go to that first node, while progress, offset and zoom are then asked of the
 * node it returns. Corridors keep the world positions of that moment, so a node moved later does
 * not move its corridor.
 */
#include "Game/Actors/OZCameraNode.h"

#include "Code/Core/Math/OZMathUtils.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZScene.h"
#include "Game/Core/OZInfoValues.h"

#include <algorithm>

namespace {

/// The largest float: every corridor is closer than this.
constexpr float kFarAway = 3.4028235e38f;

} // namespace

OZCameraNode::OZCameraNode()
{
    mClassKey = OZClassKeyOf<OZCameraNode>();
}

// Written out because mpGroups owns its groups through unique_ptr and cannot be copied. The start
// offset is left out as well, since BuildGroups takes it from the parent node.
OZCameraNode::OZCameraNode(const OZCameraNode& source)
    : OZLevelActor(source), mTargetOffset(source.mTargetOffset), mZoomFactor(source.mZoomFactor),
      mStartZoom(source.mStartZoom), mZoom(source.mZoom), mFixedCamera(source.mFixedCamera),
      mFixedCamOffset(source.mFixedCamOffset)
{
}

OZCameraNode::~OZCameraNode() = default;

void OZCameraNode::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    OZInfoValues::ReadVector2(info, "TargetOffset", mTargetOffset);
    if (OZInfoValues::IsPresent(info, "FixedCamera")) {
        info->GetValue(mFixedCamera, "FixedCamera");
    }
    OZInfoValues::ReadVector2(info, "FixedCamOffset", mFixedCamOffset);
    if (OZInfoValues::IsPresent(info, "ZoomFactor")) {
        info->GetValue(mZoomFactor, "ZoomFactor");
    }
}

void OZCameraNode::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    ComputeZoom(scene);
    // The scene adds children before their parent, so every node below has its
    // zoom by the time the rail's first node lays out the corridors.
    if (scene != nullptr && GetParent() != nullptr && GetParent() == scene->GetRootActor()) {
        // Emptied first so that entering a scene again neither files a node twice nor keeps
        // pointers from the earlier walk.
        mpGroups.clear();
        BuildGroups(this, this);
    }
}

void OZCameraNode::ComputeZoom(OZScene* scene)
{
    OZCamera2D* camera = scene != nullptr ? dynamic_cast<OZCamera2D*>(scene->GetCamera()) : nullptr;
    // Without a 2D camera both zooms keep the values they had.
    if (camera == nullptr) {
        return;
    }
    const float base = camera->GetBaseWidth();
    const float minWidth = camera->GetMinZoomWidth();
    const float maxWidth = camera->GetMaxZoomWidth();
    // Widths below the base map to [-1, 0) and widths above it to (0, 1], each side scaled by its
    // own range. With base 10, minimum 5 and maximum 20, a factor of 1.25 wants 8 and gives -0.4,
    // while a factor of 0.5 wants 20 and gives 1. A side whose range is empty gives 0, which
    // avoids a division by zero.
    const float wanted = base / mZoomFactor;
    float zoom = 0.0f;
    if (wanted < base) {
        zoom = base != minWidth ? -(base - std::max(wanted, minWidth)) / (base - minWidth) : 0.0f;
    } else {
        zoom = maxWidth != base ? (std::min(wanted, maxWidth) - base) / (maxWidth - base) : 0.0f;
    }
    mZoom = zoom;
    // Stays in force only for a node without a camera-node parent, whose zoom is then constant;
    // BuildGroups later replaces it with the parent's zoom.
    mStartZoom = zoom;
}

void OZCameraNode::BuildGroups(OZCameraNode* node, OZCameraNode* owner)
{
    OZActor* parentActor = node->GetParent();
    auto entry = std::find_if(owner->mpGroups.begin(), owner->mpGroups.end(),
                              [parentActor](const auto& candidate) { return candidate.first == parentActor; });
    if (entry == owner->mpGroups.end()) {
        owner->mpGroups.emplace_back(parentActor, std::make_unique<Group>());
        // Looked up again because emplace_back may reallocate and invalidate the old iterator.
        entry = owner->mpGroups.end() - 1;
    }
    entry->second->Append(node);

    if (OZCameraNode* parent = node->GetParentNode()) {
        const OZVector2 p = parent->GetWorldPosition();
        const OZVector2 q = node->GetWorldPosition();
        // Copied from the parent before its children are visited, and also for a node that ends up
        // without a corridor.
        node->mStartTargetOffset = parent->mTargetOffset;
        node->mStartZoom = parent->mZoom;
        if (p == q) {
            // A corridor of no length would answer every point at distance 0
            // and capture the camera; the node is left without one.
            OZLogOnce(OZLogLevel::Warning, "CameraNode:" + node->GetKeyPath(),
                      "Camera node %s: at its parent's position, it has no corridor and is never the closest",
                      node->GetKeyPath().c_str());
        } else {
            const OZVector2 hp = GetHalfWidthNormal(parent);
            const OZVector2 hq = GetHalfWidthNormal(node);
            // The corner order matters: GetProgress measures along the side from corner 1 to
            // corner 2. For P (0,0) and Q (10,0) on a straight rail, both with Size.y 2, the
            // corners are (0,-1), (0,1), (10,1) and (10,-1). A node's edge is computed the same
            // way for the corridor that ends at it and for those that start there, so they join
            // without a gap.
            node->mCorridor = OZPolygon{p - hp, p + hp, q + hq, q - hq};
        }
    }

    // By index: the children are not changed here, but the walk must not
    // depend on it.
    const OZArray<OZActor*>& children = node->GetChildren();
    for (size_t i = 0; i < children.Size(); ++i) {
        if (OZCameraNode* child = dynamic_cast<OZCameraNode*>(children[i])) {
            BuildGroups(child, owner);
        }
    }
}

OZVector2 OZCameraNode::GetHalfWidthNormal(OZCameraNode* node)
{
    const OZVector2 here = node->GetWorldPosition();
    OZCameraNode* next = node->GetFirstChildNode();
    OZCameraNode* previous = node->GetParentNode();
    OZVector2 direction;
    // A last node accepts any parent actor here, not just a camera node, so a lone node under the
    // scene's root still gets a direction.
    if (next == nullptr) {
        OZActor* parent = node->GetParent();
        direction = parent != nullptr ? (here - parent->GetWorldPosition()).GetNormalized() : OZVector2();
    } else if (previous != nullptr) {
        const OZVector2 out = (next->GetWorldPosition() - here).GetNormalized();
        const OZVector2 in = (here - previous->GetWorldPosition()).GetNormalized();
        // Unit vectors are added so that the longer leg does not pull the bisector. Coming in
        // along (1,0) and leaving along (0,1) gives (0.707, 0.707).
        direction = (out + in).GetNormalized();
    } else {
        direction = (next->GetWorldPosition() - here).GetNormalized();
    }
    // A quarter turn of the direction: (1,0) becomes (0,1).
    return OZVector2(-direction.y, direction.x) * (node->GetSize().y / 2.0f);
}

OZCameraNode* OZCameraNode::GetParentNode() const
{
    return dynamic_cast<OZCameraNode*>(GetParent());
}

OZCameraNode* OZCameraNode::GetFirstChildNode() const
{
    for (OZActor* child : GetChildren()) {
        if (OZCameraNode* node = dynamic_cast<OZCameraNode*>(child)) {
            return node;
        }
    }
    return nullptr;
}

bool OZCameraNode::HasChildNode(const OZCameraNode* node) const
{
    for (OZActor* child : GetChildren()) {
        if (child == node) {
            return true;
        }
    }
    return false;
}

// Limits a search to one step along the rail. On a chain A, B, C, D with filter B, nodes B and C
// may answer but D may not. Both arguments must be non-null.
bool OZCameraNode::IsRelated(OZCameraNode* node, OZCameraNode* filter)
{
    if (!node->HasChildNodes() && !filter->HasChildNodes()) {
        return true;
    }
    OZCameraNode* parent = node->GetParentNode();
    if (filter == parent || node->HasChildNode(filter)) {
        return true;
    }
    // A sibling, or the node itself.
    return filter->GetParent() == node->GetParent();
}

OZCameraNode* OZCameraNode::FindClosestNode(OZVector2& point, OZCameraNode* filter)
{
    // The fallback is the first node filed, which BuildGroups makes the rail's first node itself.
    OZCameraNode* answer = nullptr;
    for (const auto& entry : mpGroups) {
        if (entry.second && !entry.second->IsEmpty()) {
            answer = (*entry.second)[0];
            break;
        }
    }
    if (answer == nullptr) {
        return nullptr;
    }
    OZVector2 target = answer->GetWorldPosition();
    float best = kFarAway;
    for (const auto& entry : mpGroups) {
        // The rail's first nodes, filed under the scene root, have no corridor.
        if (dynamic_cast<OZCameraNode*>(entry.first) == nullptr || !entry.second) {
            continue;
        }
        const Group& group = *entry.second;
        for (size_t i = 0; i < group.Size(); ++i) {
            OZCameraNode* candidate = group[i];
            if (candidate->mCorridor.Size() == 0 || (filter != nullptr && !IsRelated(candidate, filter))) {
                continue;
            }
            const OZVector2 closest = candidate->mCorridor.GetClosestPoint(point);
            // Squared lengths order the same as lengths, so no root is needed.
            const float distance = (point - closest).LengthSquared();
            if (distance < best) {
                best = distance;
                answer = candidate;
                target = closest;
            }
        }
    }
    // Applied after the choice, so a fixed camera changes the target but not which corridor wins.
    point = answer->mFixedCamera ? answer->GetWorldPosition() + answer->mFixedCamOffset : target;
    return answer;
}

OZICameraRailNode* OZCameraNode::FindClosestRailNode(OZVector2& point, OZICameraRailNode* filter)
{
    // A null filter, or one that is not an OZCameraNode, casts to null and leaves every corridor
    // open to the search.
    return FindClosestNode(point, dynamic_cast<OZCameraNode*>(filter));
}

float OZCameraNode::GetProgress(const OZVector2& point) const
{
    if (mCorridor.Size() < 3) {
        return 1.0f;
    }
    const OZVector2& a = mCorridor[1];
    const OZVector2& b = mCorridor[2];
    const float length = (b - a).Length();
    if (length == 0.0f) {
        return 0.0f;
    }
    // With the side from (0,1) to (10,1), the point (4,5) projects to (4,1) and gives 0.4; points
    // before the start give 0 and points past the end give 1. The minimum below catches rounding
    // just above 1.
    const OZVector2 closest = OZMathUtils::GetClosestPointOnSegment(a, b, point);
    return std::min(1.0f, (closest - a).Length() / length);
}

OZVector2 OZCameraNode::GetTargetOffsetAt(float t) const
{
    return mStartTargetOffset + (mTargetOffset - mStartTargetOffset) * t;
}

OZCameraNode::Zoom OZCameraNode::GetZoomAt(float t) const
{
    Zoom zoom;
    zoom.mStart = mStartZoom;
    zoom.mDelta = mZoom - mStartZoom;
    // From a start of 0 to a zoom of -0.4, a progress of 0.5 gives -0.2.
    zoom.mValue = mStartZoom + zoom.mDelta * t;
    return zoom;
}

const OZArray<OZCameraNode*>* OZCameraNode::GetGroup(OZActor* parent) const
{
    const auto it =
        std::find_if(mpGroups.begin(), mpGroups.end(), [parent](const auto& entry) { return entry.first == parent; });
    // The registry owns the group, so the pointer dies when the corridors are laid out again.
    return it != mpGroups.end() ? it->second.get() : nullptr;
}
