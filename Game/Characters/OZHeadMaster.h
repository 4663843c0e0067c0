#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Game/Characters/OZRollingHead.h"

/// The first rolling head (see OZRollingHead for the shared fight). Its figure
/// plays moods ("Angry", "Scared", "StunnedLoop"), it has two eyes, and the
/// giant power-up frightens it: it turns upright and stands still until the
/// power-up ends, and a stun ends 2 s after that. Main thread.
class OZHeadMaster : public OZRollingHead {
public:
    enum State : int { Idle = 0, Drop = 1, Angry = 2, Chase = 3, Scared = 4, Stunned = 5, Fall = 6 };

    /// Mesh nodes of the two eyes.
    static constexpr int kEyeNode = 5;
    static constexpr int kFarEyeNode = 6;

    /// Idle; the speed cap from the player's difficulty; the body (density 1)
    /// and the circle area; break category Boss.
    OZHeadMaster();
    /// A copy for the class creator's Clone (see OZRollingHead's).
    OZHeadMaster(const OZHeadMaster& source) = default;
    OZHeadMaster& operator=(const OZHeadMaster&) = delete;
    ~OZHeadMaster() override;

    /// Scared in any state; the body's angle, brought into [-pi, pi], eases
    /// to 0 over 1 s; "Scared" plays, "ScaredLoop" queued.
    void OnGiantZubbleStart(const OZCallbackData* data) override;
    /// Stunned, with the calm time of 2 s, in any state but Idle.
    void OnGiantZubbleStopped(const OZCallbackData* data) override;
};

template <> struct OZParentClassOf<OZHeadMaster> {
    using Type = OZLevelActor;
};
