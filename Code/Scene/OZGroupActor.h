#pragma once

#include "Code/Core/OZRect.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZWalkList.h"

#include <memory>

/// Gathers the actors below it into a group switched on and off by the camera:
/// while its rectangle is off camera its members are neither updated nor
/// transformed and their actor animations stand still. An actor belongs to the
/// nearest group actor among itself and its ancestors, so a group belongs to
/// itself and a nested group is a group of its own. It starts hidden when it
/// enters a scene.
class OZGroupActor : public OZActor {
public:
    OZGroupActor();
    /// A copy for the class creator's Clone: the actor's copy and the bounds;
    /// no members and an empty animation registry of its own.
    OZGroupActor(const OZGroupActor& source);
    /// Deletes the members' actor animations, then the actor.
    ~OZGroupActor() override;

    /// The actor's keys, then "Bounds".
    void LoadFromInfo(OZActorInfo* info) override;
    /// Starts hidden, then as the actor.
    void OnAddedToScene(OZScene* scene) override;
    /// The camera test of the bounds about the world position; on a change the
    /// members are told they entered or left the view. Nothing without a parent.
    void UpdateVisibility() override;

    /// Relative to the world position.
    const OZRect& GetGroupBounds() const { return mBounds; }
    void SetGroupBounds(const OZRect& bounds) { mBounds = bounds; }
    /// The non-static members, updated instead of through the scene's list.
    OZWalkList<OZActor>& GetMemberUpdateActors() { return mMemberUpdateActors; }
    OZScene::ActorAnimationRegistry* GetAnimationRegistry() const { return mpAnimationRegistry.get(); }

private:
    OZRect mBounds;
    OZWalkList<OZActor> mMemberUpdateActors;
    std::unique_ptr<OZScene::ActorAnimationRegistry> mpAnimationRegistry;
};

template <> struct OZParentClassOf<OZGroupActor> {
    using Type = OZActor;
};
