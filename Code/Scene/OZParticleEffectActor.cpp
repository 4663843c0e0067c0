/*
 * Runs a particle effect as an actor. The effect is either handed over ready-made or created from
 * a name when the actor enters a scene. Entry sets its depth, visibility and placement before any
 * pending start, and updates then advance it while it can be seen. On removal a named effect is
 * deleted, while a handed-over one is stopped and kept for the next entry. Start requests made
 * before the effect exists are remembered in the pending flag and seed time.
 */
#include "Code/Scene/OZParticleEffectActor.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEffectCacheInfo.h"
#include "Code/Scene/OZScene.h"

#include <cmath>

// The class key stays OZActor's, as the actor factory's records expect of
// actors made in code; the actor builder gives each actor the key it asked for.
OZParticleEffectActor::OZParticleEffectActor(OZParticleEffect* effect) : mpEffect(effect) {}

OZParticleEffectActor::OZParticleEffectActor(const OZString& effectName)
{
    if (!effectName.empty()) {
        mpEffectName.reset(new OZString(effectName));
    }
}

OZParticleEffectActor::OZParticleEffectActor(const OZParticleEffectActor& source)
    : OZActor(source), mRelative(source.mRelative),
      mpEffectName(source.mpEffectName ? new OZString(*source.mpEffectName) : nullptr),
      mStartPending(source.mStartPending), mStartSeedTime(source.mStartSeedTime)
{
    // A named copy makes its effect on entry. A handed-over effect is built anew from its cached
    // name and depth settings, without its running state; with no cache info the copy has no
    // effect.
    const OZParticleEffect* effect = source.mpEffect.get();
    if (!HasEffectName() && effect != nullptr && effect->GetCacheInfo() != nullptr) {
        mpEffect.reset(
            new OZParticleEffect(effect->GetCacheInfo()->GetName(), effect->GetUseDepthAsZ(), effect->GetDepth()));
    }
}

OZParticleEffectActor::~OZParticleEffectActor()
{
    // The actor leaves its scene in the base destructor, which only runs the
    // actor's own steps: the effect goes here, unregistering itself.
    mpEffect.reset();
    mpEffectName.reset();
}

void OZParticleEffectActor::LoadFromInfo(OZActorInfo* info)
{
    OZActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    OZString name;
    info->GetValue(name, "EffectName");
    mpEffectName.reset(new OZString(name));
    info->GetValue(mStartPending, "StartOnCreation");
    info->GetValue(mRelative, "Relative");
    info->GetValue(mStartSeedTime, "StartSeedTime");
    info->GetValue(mDepth, "Depth");
    SetBounds(OZVector2(1.0f, 1.0f), OZVector2());
}

void OZParticleEffectActor::Update()
{
    OZActor::Update();
    if (!mVisible || mpEffect == nullptr) {
        return;
    }
    // Group -1 passes without asking the scene. For another group, having no scene counts as not
    // shown.
    if (mDrawGroup != -1 && (mpScene == nullptr || !mpScene->IsDrawGroupShown(mDrawGroup))) {
        return;
    }
    mpEffect->Update();
}

void OZParticleEffectActor::OnAddedToScene(OZScene* scene)
{
    OZActor::OnAddedToScene(scene);
    OZDrawMgr* drawMgr = scene != nullptr ? scene->GetDrawMgr(mDrawGroup) : nullptr;
    if (drawMgr == nullptr) {
        return;
    }
    const bool depthAsZ = scene->GetParticleDepthAsZ();
    // An effect that already exists is registered again and takes the actor's present depth; a
    // named one is made by the draw manager with the same settings.
    if (mpEffect != nullptr) {
        mpEffect->SetDepth(mDepth);
        mpEffect->SetUseDepthAsZ(depthAsZ);
        drawMgr->AddDrawObject(mpEffect.get());
    } else if (HasEffectName()) {
        mpEffect.reset(drawMgr->CreateParticleEffect(*mpEffectName, depthAsZ, mDepth));
    } else {
        return;
    }
    mpEffect->SetVisible(mVisible);
    // A non-relative effect is drawn under the actor's transform. A relative one gets only a spawn
    // position and angle.
    if (!mRelative) {
        mpEffect->SetTransform(mpTransform);
    } else {
        // Before a start: the particles run ahead from the actor's place, not
        // from the file's, which the transform pass would correct only later.
        PlaceSpawn(mpTransform->GetWorldMatrix());
    }
    // The flag is not cleared here, so an actor that enters again starts its effect again from the
    // same seed time.
    if (mStartPending) {
        mpEffect->StartAtTime(mStartSeedTime);
    }
}

void OZParticleEffectActor::OnRemovedFromScene(OZScene* scene)
{
    if (mpEffect != nullptr) {
        // A named effect can be made again from its name, so it is not kept.
        if (HasEffectName()) {
            mpEffect.reset();
        } else {
            // Kept for the next entry, which registers it again.
            mpEffect->Stop();
            if (OZDrawMgr* drawMgr = scene != nullptr ? scene->GetDrawMgr(mDrawGroup) : nullptr) {
                drawMgr->RemoveDrawObject(mpEffect.get());
            }
        }
    }
    OZActor::OnRemovedFromScene(scene);
}

void OZParticleEffectActor::OnWorldTransformChanged(const OZMatrix4& world)
{
    OZActor::OnWorldTransformChanged(world);
    // A relative effect does not share the transform, so each change has to be handed to it.
    if (mRelative) {
        PlaceSpawn(world);
    }
}

void OZParticleEffectActor::PlaceSpawn(const OZMatrix4& world)
{
    if (mpEffect == nullptr) {
        return;
    }
    mpEffect->SetSpawnPosition(OZVector2(world[12], world[13]));
    // For a turn, elements 1 and 5 hold the sine and cosine: a quarter turn gives atan2(1, 0), 90
    // degrees. A uniform positive scale multiplies both and leaves the angle alone.
    mpEffect->SetSpawnAngle(OZAngle::FromRadians(std::atan2(world[1], world[5])));
}

void OZParticleEffectActor::OnVisibilityChanged()
{
    if (mpEffect != nullptr) {
        mpEffect->SetVisible(mVisible);
    }
}

void OZParticleEffectActor::StartAtTime(float seconds)
{
    // With an effect the start happens now and the pending values stay untouched; without one they
    // are stored for scene entry.
    if (mpEffect != nullptr) {
        mpEffect->StartAtTime(seconds);
        return;
    }
    mStartPending = true;
    mStartSeedTime = seconds;
}

void OZParticleEffectActor::Stop()
{
    if (mpEffect != nullptr) {
        mpEffect->Stop();
        return;
    }
    // Without an effect, stopping means cancelling the start that was waiting for scene entry.
    mStartPending = false;
}

OZParticleEffect* OZParticleEffectActor::Start()
{
    // Unlike StartAtTime, a call without an effect is not remembered; the caller gets null.
    if (mpEffect != nullptr) {
        mpEffect->Start();
    }
    return mpEffect.get();
}

OZParticleEffect* OZParticleEffectActor::StopSpawning()
{
    if (mpEffect != nullptr) {
        // Ends the spawning only, through a separate call from Stop, and returns null without an
        // effect.
        mpEffect->StopSpawning();
    }
    return mpEffect.get();
}
