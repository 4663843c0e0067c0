/*
 * Steps the animation an actor shows, in one of two ways. With a manager, mpAnimation only mirrors
 * the manager's current animation; without one, the actor owns mpAnimation and loops it itself.
 * Both ways lead to ApplyAnimation after a step, on entering a scene and on a change of animation.
 */
#include "Code/Scene/OZAnimActor.h"

#include "Code/Core/OZFrameClock.h"
#include "Code/Anim/OZAnimCacheInfo.h"
#include "Code/Anim/OZAnimation.h"

OZAnimActor::OZAnimActor(OZAnimation* animation) : mpAnimation(animation)
{
    mClassKey = OZClassKeyOf<OZAnimActor>();
}

OZAnimActor::OZAnimActor(const OZString& treeName, uint32_t startNode) : mpAnimMgr(new OZAnimMgr(treeName, startNode))
{
    mClassKey = OZClassKeyOf<OZAnimActor>();
    // The delegate is set once the manager exists, so the animation it starts with is fetched
    // directly instead of being awaited through OnAnimationChanged.
    mpAnimMgr->SetDelegate(this);
    mpAnimation = mpAnimMgr->GetCurrentAnimation();
}

OZAnimActor::OZAnimActor(const OZAnimActor& source) : OZActor(source)
{
    if (source.mpAnimMgr) {
        mpAnimMgr.reset(new OZAnimMgr(source.mpAnimMgr->GetTreeName(), source.mpAnimMgr->GetCurrentNode()));
        mpAnimMgr->SetDelegate(this);
        mpAnimation = mpAnimMgr->GetCurrentAnimation();
    } else if (source.mpAnimation != nullptr && source.mpAnimation->GetCacheInfo() != nullptr) {
        mpAnimation = new OZAnimation(source.mpAnimation->GetCacheInfo()->GetName());
    }
}

OZAnimActor::~OZAnimActor()
{
    // With a manager, mpAnimation points at an animation that goes with it, so deleting that one
    // as well would free it twice.
    if (mpAnimMgr) {
        mpAnimMgr.reset();
    } else {
        delete mpAnimation;
    }
    mpAnimation = nullptr;
}

void OZAnimActor::Update()
{
    if (IsDrawGroupShown()) {
        UpdateAnimation();
    }
    OZActor::Update();
}

void OZAnimActor::OnAddedToScene(OZScene* scene)
{
    OZActor::OnAddedToScene(scene);
    ApplyAnimation();
}

void OZAnimActor::OnRemovedFromScene(OZScene* scene)
{
    OZActor::OnRemovedFromScene(scene);
}

void OZAnimActor::UpdateAnimation()
{
    if (mpAnimMgr) {
        mpAnimMgr->Update();
        mpAnimation = mpAnimMgr->GetCurrentAnimation();
    } else if (mpAnimation != nullptr) {
        const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
        const float overshoot = mpAnimation->Update(dt);
        // A negative result means the end is not reached; otherwise it is the time past the end.
        // With 0.1 s left and a step of 0.25 s, the next pass starts 0.15 s in, so the loop keeps
        // time.
        if (overshoot >= 0.0f) {
            mpAnimation->Reset();
            mpAnimation->Update(overshoot);
        }
    }
    ApplyAnimation();
}

void OZAnimActor::SetAnimation(OZAnimation* animation)
{
    mpAnimation = animation;
    ApplyAnimation();
}

void OZAnimActor::OnAnimMgrFinished(OZAnimMgr* manager)
{
    if (manager != nullptr) {
        manager->QueueCurrentNode();
    }
}

void OZAnimActor::OnAnimationChanged(OZAnimation* animation)
{
    mpAnimation = animation;
    ApplyAnimation();
}

void OZAnimActor::OnAnimationFinished(OZAnimMgr* manager)
{
    OnAnimMgrFinished(manager);
}
