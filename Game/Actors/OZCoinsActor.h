#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorDelegate.h"
#include "Game/Actors/OZLevelActor.h"

/// A group of plain coins placed in a level. Its children only mark where the
/// coins lie: when the group enters the level scene each child's world position
/// becomes one of the scene's coins, which the scene draws as bare sprites and
/// collects. The group keeps the scene's index of each of its coins, child for
/// child, so that a group that resets on respawn can put its coins back, until
/// a checkpoint is reached after one of them was collected. In the editor the
/// group follows its children being added and removed. Main thread.
class OZCoinsActor : public OZLevelActor, public OZActorDelegate {
public:
    /// No coins yet; in the editor the group is its own delegate.
    OZCoinsActor();
    /// A copy for the class creator's Clone: the level actor's copy, without
    /// coins (the copy places its own when it enters a scene).
    OZCoinsActor(const OZCoinsActor& source);
    ~OZCoinsActor() override;

    /// The level actor's keys.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; then one coin per child at its world position, at
    /// the group's depth, in child order.
    void OnAddedToScene(OZScene* scene) override;
    /// In the editor every coin's sprite is taken back first; then the level
    /// actor's.
    void OnRemovedFromScene(OZScene* scene) override;
    /// A group that resets on respawn (and is not exempt) moves each coin back
    /// to its child's world position and clears it; the group itself stays.
    void OnZubbleRespawn(const OZCallbackData* data) override;
    /// A group that resets on respawn becomes exempt once one of its coins was
    /// collected: later respawns leave its coins as they are.
    void OnCheckpointActivated(const OZCallbackData* data) override;

    // Actor delegate (the editor's).
    void WillAddChild(OZActor* parent, OZActor* child) override;
    /// In a scene: a coin for the new child.
    void DidAddChild(OZActor* parent, OZActor* child) override;
    /// The coin of the child's position loses its sprite and its entry.
    void WillRemoveChild(OZActor* parent, OZActor* child) override;
    void DidRemoveChild(OZActor* parent, OZActor* child) override;
    void DidUpdateTransform(OZActor* actor) override;

    /// The level scene's coin index of each child, in child order.
    const OZArray<unsigned>& GetCoinIndices() const { return mCoinIndices; }

private:
    /// A coin of the level scene at the child's world position; its index is
    /// appended. Nothing outside a level scene.
    void AddCoinFor(OZActor* child);
    OZLevelScene* CoinScene() const;

    OZArray<unsigned> mCoinIndices;
};

template <> struct OZParentClassOf<OZCoinsActor> {
    using Type = OZLevelActor;
};
