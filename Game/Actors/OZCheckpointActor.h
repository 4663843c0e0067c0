#pragma once

#include "Code/Core/OZString.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Level/OZILevelCheckpoint.h"

#include <memory>
#include <vector>

/// The marker that makes the zubble's current place the level's respawn point.
/// Touched once, it activates itself in the level scene (which posts
/// "CheckpointActivated", keeps the statistics' checkpoint copy and makes it
/// the place the zubble respawns at), shows its activation effect and swaps
/// its look for the empty "Activated" display; it also knocks off the lids it
/// holds, sets off the bombs it holds and lets the pipe it sits in show its
/// exit effect. Its "CheckpointLevelSetting" is the setting a zubble respawning
/// here gets. Main thread.
class OZCheckpointActor : public OZLevelActor, public OZILevelCheckpoint {
public:
    /// What the checkpoint asks of the kinds it acts on. Lids, bombs and pipes
    /// install their answers; without one that step is left out.
    struct Hooks {
        /// A knocked-off lid (OZAdvObstacleActor) lives this many seconds more.
        void (*mSetLidLifetime)(OZActor& lid, float seconds) = nullptr;
        /// A bomb (OZBombActor) explodes after this fuse time.
        void (*mSetBombFuse)(OZActor& bomb, float seconds) = nullptr;
        /// The pipe (OZPipeActor) holding the checkpoint shows its exit effect.
        void (*mShowPipeExitEffect)(OZActor& pipe) = nullptr;
    };
    /// Seconds a knocked-off lid lives (at the latest until the next respawn).
    static constexpr float kLidLifetime = 3.0f;
    /// The fuse of a bomb set off by the checkpoint: it explodes at its next update.
    static constexpr float kBombFuse = 0.001f;

    /// Usable (CanInteractFlag), Inside, not a dummy.
    OZCheckpointActor();
    /// A copy for the class creator's Clone: the values; no owner, lids or scene.
    OZCheckpointActor(const OZCheckpointActor& source);
    /// Stops listening for the respawn that would take the lids.
    ~OZCheckpointActor() override;

    /// The level actor's keys, then "ActivationEffect", "IsDummy" and
    /// "CheckpointLevelSetting" (Inside without it); the touch rectangle of the
    /// size; an empty "Activated" display in place of any the info gave.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; the owner becomes the parent rail, else the checkpoint.
    void OnAddedToScene(OZScene* scene) override;
    /// Stops listening, then the level actor's.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The activation, once: see the class comment. A dummy only acts on its
    /// children and its pipe.
    void OnInteract(OZActor* other) override;

    static void SetHooks(const Hooks& hooks);
    static const Hooks& GetHooks();

    /// What the level scene's current checkpoint is compared with.
    OZActor* GetOwner() const { return mpOwner; }
    /// The LevelSetting of a zubble respawning here.
    int GetLevelSetting() const override { return mLevelSetting; }
    bool IsDummy() const { return mDummy; }
    const OZString& GetActivationEffect() const { return mActivationEffect; }
    /// The display key of "Activated".
    static unsigned ActivatedKey();

private:
    /// A lid child falls as a dynamic body for kLidLifetime, gone at the next respawn.
    void KnockOffLid(OZActor& lid);
    /// "ZubbleRespawn" after lids were knocked off: those still here go.
    void OnZubbleRespawnLids(const OZCallbackData* data);

    OZString mActivationEffect;
    /// The parent rail or this checkpoint; not owned.
    OZActor* mpOwner = nullptr;
    int mLevelSetting;
    bool mDummy = false;
    /// The lids knocked off since the last respawn (children, owned through the tree).
    std::vector<std::unique_ptr<OZActorRef<OZActor>>> mLids;
    bool mListensForLids = false;
};

template <> struct OZParentClassOf<OZCheckpointActor> {
    using Type = OZLevelActor;
};
