#pragma once

#include "Code/Scene/OZActorRef.h"
#include "Game/Characters/OZZubbleBhv.h"

#include <vector>

class OZActor;

/// The zubble attached to a usable level actor (a rail, a hand, a circuit
/// node, a head node or any actor that accepts attachment): the body is held
/// kinematic while the used actor steers the zubble. On leaving an actor with a
/// re-attach delay the zubble may not attach to it again until the delay has
/// passed.
class OZZubbleBhvUse : public OZZubbleBhv {
public:
    explicit OZZubbleBhvUse(OZZubbleActor* zubble);
    ~OZZubbleBhvUse() override;

    /// The used actor's OnAttach; the body becomes kinematic and still at the
    /// zubble's world position.
    void Begin() override;
    /// The used actor's UpdateAttached; without it (deleted meanwhile) the
    /// zubble flies.
    void Update() override;
    /// The body becomes dynamic at the zubble's world position; the used
    /// actor's OnDetach; its re-attach delay, when positive, is filed.
    void End() override;

    /// True without an entry for the actor or once its time has passed (the
    /// entry is then removed); false while it lies in the future.
    bool CanReattach(OZActor* actor);
    /// True with no used actor; on a hand or a circuit node; on a head node
    /// whose boss is not charging. Never on a rail or another actor.
    bool CanAimFrom() const;

    OZActor* GetUsedActor() const { return mpUsedActor.Get(); }
    /// Set before switching to the behaviour.
    void SetUsedActor(OZActor* actor) { mpUsedActor = actor; }
    /// The frame-clock time before which the zubble may not attach to the actor
    /// again; 0 without an entry.
    double GetReattachTime(OZActor* actor) const;
    /// The entries of actors that still exist (a deleted actor's is forgotten).
    size_t GetReattachCount() const;

private:
    /// Tracked: a used actor deleted while in use lets the zubble fly.
    OZActorRef<OZActor> mpUsedActor;
    /// An actor and the time before which it may not be used again. The actor
    /// is tracked: once it is deleted its entry matches no actor, not even a
    /// new one made at the same address.
    struct ReattachTime {
        OZActorRef<OZActor> mActor;
        double mTime = 0.0;
    };
    /// The index of a live actor's entry; the entry count without one.
    size_t IndexOfReattachTime(const OZActor* actor) const;
    /// Drops the entries of deleted actors.
    void ForgetDeletedActors();

    std::vector<ReattachTime> mReattachTimes;
};
