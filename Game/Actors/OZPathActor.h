#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorDelegate.h"
#include "Game/Actors/OZLevelActor.h"

class OZRailNode;
class OZString;

/// The actor tree of the actor info of that name in the global actor manager,
/// its info keys cleared and marked inherited (never saved with the scene),
/// placed at (0, 0); null when no actor info has that name. Owned by the caller.
OZActor* OZCreateActorNamed(const OZString& name);

/// A polyline through the rail nodes placed below it (in child order, depth
/// first, a node before its own children). It is measured when it enters the
/// scene and on Rebuild; node positions are read then and kept as offsets from
/// the path's world position (not turned or scaled with the path). It answers
/// which point lies at a distance along it and which segment holds that
/// distance. Main thread.
class OZPathActor : public OZLevelActor, public OZActorDelegate {
public:
    OZPathActor();
    /// The values; no nodes (they belong to the tree in a scene).
    OZPathActor(const OZPathActor& source);
    ~OZPathActor() override;

    /// The level actor's keys; the path reads none of its own.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's, then the path is measured; in the editor the path
    /// follows its nodes' additions and removals.
    void OnAddedToScene(OZScene* scene) override;
    /// The level actor's; the node list emptied.
    void OnRemovedFromScene(OZScene* scene) override;

    // Actor delegate (editor only): additions and removals below the path.
    void WillAddChild(OZActor*, OZActor*) override {}
    void DidAddChild(OZActor* parent, OZActor* child) override;
    void WillRemoveChild(OZActor*, OZActor*) override {}
    void DidRemoveChild(OZActor* parent, OZActor* child) override;
    void DidUpdateTransform(OZActor*) override {}

    /// Editor: the path is measured again and adopts the new subtree.
    virtual void OnChildAdded(OZActor* child);
    /// Editor: the path is measured again.
    virtual void OnChildRemoved(OZActor* child);
    /// Measures the path again (RebuildPath); kinds rebuild what they made of it.
    virtual void Rebuild();

    /// The point at path distance `d`: past the length the last node
    /// position; otherwise on the segment holding d (a negative d extends the
    /// first segment backwards), in world units or, with `local`, relative to
    /// the path. The path's own position without nodes.
    OZVector2 GetPointAtDistance(float d, bool local = false);
    /// The zubble's rail point (OZZubbleActor::SetRailPoint, installed by the
    /// game's hooks): the world point of a path at `distance` from its start
    /// (a negative distance counts back from its end); false for any other actor.
    static bool FindRailPoint(OZActor* rail, float distance, OZVector2* point);
    /// The direction of the segment holding d; zero without nodes.
    OZVector2 GetDirectionAtDistance(float d) const;
    /// The node ending the segment that holds d: the first from index 1 whose
    /// end distance is at least d, else the last; null without nodes.
    OZRailNode* GetNodeAtDistance(float d) const;
    /// The index of that node; -1 without nodes.
    int GetNodeIndexAtDistance(float d) const;
    /// The first node's world position (the path's own without nodes).
    OZVector2 GetFirstNodePosition();

    const OZArray<OZRailNode*>& GetNodes() const { return mNodes; }
    float GetLength() const { return mLength; }

protected:
    /// Collects and measures the nodes.
    void RebuildPath();

    /// Not owned (scene actors below the path), in path order.
    OZArray<OZRailNode*> mNodes;
    float mLength = 0.0f;

private:
    void CollectNodes(OZActor* actor);
    void AdoptSubtree(OZActor* actor);
};

template <> struct OZParentClassOf<OZPathActor> {
    using Type = OZLevelActor;
};
