/*
 * Runs the life of a checkpoint: load its values, pick an owner on entering a scene, react to one
 * touch, and clean up on leaving. OnInteract is the centre: it asks the level scene to activate
 * the checkpoint, then walks the children for lids and bombs, then turns to the parent pipe. Lids,
 * bombs and pipes are recognised by class key and handled through the shared gHooks table, so
 * their own types are not needed here. Knocked-off lids are remembered in mLids, and one respawn
 * listener, tracked by mListensForLids, clears them.
 */
#include "Game/Actors/OZCheckpointActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelScene.h"

namespace {

// One table for all checkpoints. Its entries start null, and each step tests its entry before
// calling it.
OZCheckpointActor::Hooks gHooks;

// Leaves `out` untouched when the key is absent, so the value set at construction stays as the
// default.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

const OZHashKey& RailClass()
{
    static const OZHashKey key("OZRailActor");
    return key;
}

const OZHashKey& LidClass()
{
    static const OZHashKey key("OZAdvObstacleActor");
    return key;
}

const OZHashKey& BombClass()
{
    static const OZHashKey key("OZBombActor");
    return key;
}

const OZHashKey& PipeClass()
{
    static const OZHashKey key("OZPipeActor");
    return key;
}

} // namespace

// mLevelSetting has no initializer in the class, so each constructor has to set it.
OZCheckpointActor::OZCheckpointActor() : mLevelSetting(OZLevelSetting::Inside)
{
    mClassKey = OZClassKeyOf<OZCheckpointActor>();
    mFlags.SetBit(CanInteractFlag);
}

// The owner, the lid list and the listening flag are left at their initial values: a copy that
// took the flag over would remove a listener it had not added.
OZCheckpointActor::OZCheckpointActor(const OZCheckpointActor& source)
    : OZLevelActor(source), mActivationEffect(source.mActivationEffect), mLevelSetting(source.mLevelSetting),
      mDummy(source.mDummy)
{
}

OZCheckpointActor::~OZCheckpointActor()
{
    // After OnRemovedFromScene the flag is already false, so the listener is not removed twice.
    if (mListensForLids && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
    }
}

// Replaces the whole table: to install one answer and keep the others, start from a copy of
// GetHooks().
void OZCheckpointActor::SetHooks(const Hooks& hooks)
{
    gHooks = hooks;
}

const OZCheckpointActor::Hooks& OZCheckpointActor::GetHooks()
{
    return gHooks;
}

unsigned OZCheckpointActor::ActivatedKey()
{
    static const unsigned key = DisplayKeyOf("Activated");
    return key;
}

void OZCheckpointActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        ReadIfPresent(*info, "ActivationEffect", mActivationEffect);
        ReadIfPresent(*info, "IsDummy", mDummy);
        ReadIfPresent(*info, "CheckpointLevelSetting", mLevelSetting);
    }
    // Centred on the actor: a size of 2 by 1 gives a corner at (-1, -0.5).
    SetArea(new OZRectArea(OZVector2(-mSize.x * 0.5f, -mSize.y * 0.5f), OZSize(mSize.x, mSize.y)));
    // The look after activation is no look at all.
    *GetOrAddDisplayInfo(ActivatedKey()) = OZDisplayInfo();
}

void OZCheckpointActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // Checkpoints on the same rail share that rail as owner, so while the level reports the rail
    // as its checkpoint, touching another of them activates nothing.
    mpOwner = mpParent != nullptr && mpParent->IsKindOf(RailClass(), true) ? mpParent : this;
}

void OZCheckpointActor::OnRemovedFromScene(OZScene* scene)
{
    if (mListensForLids && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
    }
    mListensForLids = false;
    mLids.clear();
    mpOwner = nullptr;
    OZLevelActor::OnRemovedFromScene(scene);
}

void OZCheckpointActor::OnInteract(OZActor* /*other*/)
{
    // Cleared before anything else and not set again in this class, which is what limits the
    // reaction to one touch. The children and the pipe are still handled when the activation below
    // is skipped.
    mFlags.ClearBit(CanInteractFlag);
    if (!mDummy && mpLevelScene != nullptr && mpLevelScene->GetCheckpoint() != mpOwner) {
        // The effect and the new look show even when the level refuses the
        // checkpoint (Hardcore).
        mpLevelScene->ActivateCheckpoint(this);
        if (!mActivationEffect.empty() && mActivationEffect != "None") {
            const OZVector2 position = GetWorldPosition();
            mpLevelScene->SpawnParticleEffect(mActivationEffect, OZVector3(position.x, position.y, 0.0f), OZAngle(),
                                              false, mDepth);
        }
        CreateDisplay(ActivatedKey());
    }
    // By index: a lid or bomb may change the children while it is handled.
    for (size_t i = 0; i < mChildren.Size(); ++i) {
        OZActor* child = mChildren[i];
        if (child->IsKindOf(LidClass(), true)) {
            KnockOffLid(*child);
        } else if (child->IsKindOf(BombClass(), true)) {
            if (gHooks.mSetBombFuse != nullptr) {
                gHooks.mSetBombFuse(*child, kBombFuse);
            }
        }
    }
    if (mpParent != nullptr && mpParent->IsKindOf(PipeClass(), true) && gHooks.mShowPipeExitEffect != nullptr) {
        gHooks.mShowPipeExitEffect(*mpParent);
    }
}

void OZCheckpointActor::KnockOffLid(OZActor& lid)
{
    if (OZPhysicsObject* body = lid.GetPhysicsObject()) {
        body->SetBodyType(OZPhysicsObjectDef::Dynamic);
    }
    // Done for a lid without a body too, as are the lifetime and the respawn bookkeeping below.
    lid.SetFlag(DrivesBodyFlag, false);
    if (gHooks.mSetLidLifetime != nullptr) {
        gHooks.mSetLidLifetime(lid, kLidLifetime);
    }
    // The checkpoint, which holds the lid, takes it at the next respawn: a
    // listener of the lid's own would outlive a lid that ran out first.
    mLids.push_back(std::make_unique<OZActorRef<OZActor>>(&lid));
    // One listener serves the whole list: three lids knocked off in one touch add it once. It
    // stays until the checkpoint leaves the scene or is destroyed.
    if (!mListensForLids && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::ZubbleRespawn(),
                                  OZMakeCallback(this, &OZCheckpointActor::OnZubbleRespawnLids));
        mListensForLids = true;
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("PipeLid");
    }
}

void OZCheckpointActor::OnZubbleRespawnLids(const OZCallbackData* /*data*/)
{
    // The list is moved to a local first, so whatever Destroy sets off cannot change the vector
    // being walked, and mLids is empty for the next round.
    std::vector<std::unique_ptr<OZActorRef<OZActor>>> lids;
    std::swap(lids, mLids);
    for (const auto& lid : lids) {
        // The reference is null for a lid that was deleted earlier, and a lid already out of its
        // scene is left alone.
        if (OZActor* actor = lid->Get(); actor != nullptr && actor->GetScene() != nullptr) {
            actor->Destroy();
        }
    }
}
