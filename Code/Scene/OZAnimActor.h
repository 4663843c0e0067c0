#pragma once

#include "Code/Core/OZString.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZAnimMgr.h"

#include <cstdint>

class OZAnimation;

/// An actor whose look follows one animation, which it loops, or an animation
/// manager running a tree. It advances while its draw group is shown and hands
/// the animation shown to ApplyAnimation, which subclasses fill in (the
/// animated mesh actor drives its mesh's nodes there). With a manager whose
/// animations run out it falls back to the current node's "Idle".
class OZAnimActor : public OZActor, public OZAnimMgr::Delegate {
public:
    /// Shows the animation, owned from now on (null: none), without a manager.
    explicit OZAnimActor(OZAnimation* animation = nullptr);
    /// Shows what a new manager of the tree plays from the start node.
    OZAnimActor(const OZString& treeName, uint32_t startNode);
    /// A copy for the class creator's Clone: the actor's copy, and an animation
    /// of its own: with a manager, a new manager of the same tree from the
    /// source's current node; else a new animation of the same file, or none
    /// when the source's was built in code.
    OZAnimActor(const OZAnimActor& source);
    /// Deletes the manager (with its tree and animations), else the animation
    /// shown.
    ~OZAnimActor() override;

    /// Advances the animation while the draw group is shown, then the actor's update.
    void Update() override;
    /// The actor's, then ApplyAnimation: the animation shows at once.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;

    /// Steps the manager, or the animation by the gameplay step (restarting it
    /// with the overshoot at its end), then ApplyAnimation.
    virtual void UpdateAnimation();
    /// Writes the animation shown into the actor's drawing; nothing here.
    virtual void ApplyAnimation() {}
    /// Shows the animation (the one shown before is not deleted), then
    /// ApplyAnimation. Without a manager the actor owns the animation shown.
    virtual void SetAnimation(OZAnimation* animation);
    /// The manager ran out of animations: its current node's "Idle" is queued.
    virtual void OnAnimMgrFinished(OZAnimMgr* manager);

    // The manager's delegate.
    /// Shows the manager's new animation, then ApplyAnimation.
    void OnAnimationChanged(OZAnimation* animation) override;
    /// OnAnimMgrFinished.
    void OnAnimationFinished(OZAnimMgr* manager) override;

    /// The animation shown (with a manager, its current one), or null.
    OZAnimation* GetAnimation() const { return mpAnimation; }
    /// The manager (owned), or null.
    OZAnimMgr* GetAnimMgr() const { return mpAnimMgr.get(); }

protected:
    OZAnimation* mpAnimation = nullptr;
    std::unique_ptr<OZAnimMgr> mpAnimMgr;
};

template <> struct OZParentClassOf<OZAnimActor> {
    using Type = OZActor;
};
