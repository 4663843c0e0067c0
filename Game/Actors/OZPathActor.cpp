/*
 * Measures the rail nodes below an actor into a polyline and answers distance queries along it.
 * RebuildPath gathers the nodes and writes each segment's length, distances, direction and start
 * into the node that ends it; the queries read these values back, so they need a rebuild first and
 * don't notice a node moved since. In the editor the path makes itself the delegate of its
 * subtree, so additions and removals come back through OnChildAdded and OnChildRemoved and measure
 * it again.
 */
#include "Game/Actors/OZPathActor.h"

#include "Code/App/OZGame.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Game/Actors/OZRailNode.h"

namespace {

bool IsEditor()
{
    return gpGame != nullptr && gpGame->IsEditor();
}

} // namespace

OZActor* OZCreateActorNamed(const OZString& name)
{
    OZActorInfo* info = gpActorMgr != nullptr && !name.empty() ? gpActorMgr->FindInfo(name) : nullptr;
    OZActor* actor = info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
    if (actor == nullptr) {
        return nullptr;
    }
    actor->ClearInfoKeys();
    actor->MarkInherited();
    actor->SetPosition(OZVector2());
    return actor;
}

OZPathActor::OZPathActor()
{
    mClassKey = OZClassKeyOf<OZPathActor>();
}

OZPathActor::OZPathActor(const OZPathActor& source) : OZLevelActor(source), OZActorDelegate()
{
    // In the editor a path is its own delegate: the copy is its own, never the
    // source's, so a deleted source leaves the copy no dangling delegate.
    if (source.GetDelegate() == &source) {
        SetDelegate(this);
    }
}

OZPathActor::~OZPathActor() = default;

// Leaves `point` untouched when it returns false. On a path of length 10, -3 becomes 7; -12
// becomes -2, which lies before the start on the extended first segment.
bool OZPathActor::FindRailPoint(OZActor* rail, float distance, OZVector2* point)
{
    OZPathActor* path = dynamic_cast<OZPathActor*>(rail);
    if (path == nullptr || point == nullptr) {
        return false;
    }
    *point = path->GetPointAtDistance(distance < 0.0f ? path->GetLength() + distance : distance);
    return true;
}

void OZPathActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
}

void OZPathActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // Calls RebuildPath, not the virtual Rebuild, so a subclass that builds something from the
    // path must do so itself after this method returns.
    RebuildPath();
    if (IsEditor()) {
        AdoptSubtree(this);
    }
}

void OZPathActor::OnRemovedFromScene(OZScene* scene)
{
    OZLevelActor::OnRemovedFromScene(scene);
    // The nodes aren't owned and may be deleted after this, so the pointers must go; queries then
    // answer as for a path without nodes.
    mNodes.Clear();
}

void OZPathActor::DidAddChild(OZActor*, OZActor* child)
{
    OnChildAdded(child);
}

void OZPathActor::DidRemoveChild(OZActor*, OZActor* child)
{
    OnChildRemoved(child);
}

void OZPathActor::OnChildAdded(OZActor* child)
{
    Rebuild();
    if (child != nullptr) {
        // The child may arrive with children of its own, so the whole subtree is adopted.
        AdoptSubtree(child);
    }
    SetTransformDirty(true);
    ApplyTransform(false);
}

void OZPathActor::OnChildRemoved(OZActor*)
{
    Rebuild();
    SetTransformDirty(true);
    ApplyTransform(false);
}

void OZPathActor::Rebuild()
{
    RebuildPath();
}

void OZPathActor::AdoptSubtree(OZActor* actor)
{
    // Includes the starting actor: called with the path itself, this makes the path its own
    // delegate, the state the copy constructor looks for.
    actor->SetDelegate(this);
    for (size_t i = 0; i < actor->GetChildren().Size(); ++i) {
        AdoptSubtree(actor->GetChildren()[i]);
    }
}

// Descends through actors that aren't rail nodes too, so nodes below a grouping actor still count.
// A with a child B, followed by a sibling C, gives A, B, C.
void OZPathActor::CollectNodes(OZActor* actor)
{
    if (actor != this) {
        if (OZRailNode* node = dynamic_cast<OZRailNode*>(actor)) {
            mNodes.Append(node);
        }
    }
    for (size_t i = 0; i < actor->GetChildren().Size(); ++i) {
        CollectNodes(actor->GetChildren()[i]);
    }
}

// Each segment starts at the distance where the one before it ends. Nodes at (0, 0), (3, 4) and
// (3, 10), with the first ending at 0, give segments 0 to 5 and 5 to 11, and a length of 11.
void OZPathActor::RebuildPath()
{
    mNodes.Clear();
    // Reset before the early returns, so a path that has lost its nodes has length 0.
    mLength = 0.0f;
    if (GetChildren().Size() == 0) {
        return;
    }
    CollectNodes(this);
    if (mNodes.Size() == 0) {
        return;
    }
    const OZVector2 origin = GetWorldPosition();
    // The first node ends no segment, but it may have done so before the last change of order.
    mNodes[0]->ClearSegment();
    OZVector2 previous = mNodes[0]->GetWorldPosition();
    for (size_t i = 1; i < mNodes.Size(); ++i) {
        OZRailNode* node = mNodes[i];
        const OZVector2 position = node->GetWorldPosition();
        const OZVector2 delta = position - previous;
        node->mSegmentLength = delta.Length();
        node->mStartDistance = mNodes[i - 1]->mEndDistance;
        node->mEndDistance = node->mStartDistance + node->mSegmentLength;
        // Two nodes at one place make a segment of no length and no direction.
        node->mDirection = delta.GetNormalized();
        node->mSegmentStart = previous - origin;
        previous = position;
    }
    mLength = mNodes[mNodes.Size() - 1]->mEndDistance;
}

// Node 0 is passed over because it ends no segment. With end distances 0, 5 and 11, a distance of
// 5 gives index 1, 5.1 gives 2, 20 gives 2 and -1 gives 1; a single node gives 0.
int OZPathActor::GetNodeIndexAtDistance(float d) const
{
    if (mNodes.Size() == 0) {
        return -1;
    }
    for (size_t i = 1; i < mNodes.Size(); ++i) {
        if (mNodes[i]->mEndDistance >= d) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(mNodes.Size() - 1);
}

OZRailNode* OZPathActor::GetNodeAtDistance(float d) const
{
    const int index = GetNodeIndexAtDistance(d);
    return index >= 0 ? mNodes[static_cast<size_t>(index)] : nullptr;
}

OZVector2 OZPathActor::GetPointAtDistance(float d, bool local)
{
    if (mNodes.Size() == 0) {
        return local ? OZVector2() : GetWorldPosition();
    }
    if (d > mLength) {
        // Past the end: the last node, in the frame asked for.
        const OZVector2 last = mNodes[mNodes.Size() - 1]->GetWorldPosition();
        return local ? last - GetWorldPosition() : last;
    }
    OZRailNode* node = GetNodeAtDistance(d);
    // With nodes at (0, 0), (3, 4) and (3, 10) and the path at the origin, d = 7 falls in the
    // second segment: (3, 4) plus 2 along (0, 1) is (3, 6).
    OZVector2 point = node->mSegmentStart + node->mDirection * (d - node->mStartDistance);
    if (mNodes.Size() == 1) {
        // A single node: every point of the path is that node.
        point = node->GetWorldPosition() - GetWorldPosition();
    }
    return local ? point : point + GetWorldPosition();
}

OZVector2 OZPathActor::GetDirectionAtDistance(float d) const
{
    const OZRailNode* node = GetNodeAtDistance(d);
    return node != nullptr ? node->mDirection : OZVector2();
}

OZVector2 OZPathActor::GetFirstNodePosition()
{
    return mNodes.Size() != 0 ? mNodes[0]->GetWorldPosition() : GetWorldPosition();
}
