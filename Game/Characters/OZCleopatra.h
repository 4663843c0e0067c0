#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Game/Characters/OZRollingHead.h"

/// The second rolling head, fighting as the Headmaster does (OZRollingHead)
/// with these differences: a heavier body (density 6), one eye, no mood
/// animations, no fright at the giant power-up, no recovery from a stun but by
/// a code, and a last state, the final fall ("BossFinalFall"), after which it
/// neither pushes nor hurts. It posts no codes. Main thread.
class OZCleopatra : public OZRollingHead {
public:
    enum State : int { Idle = 0, Drop = 1, Angry = 2, Chase = 3, Stunned = 5, Fall = 6, FinalFall = 7 };

    /// Mesh node of the eye.
    static constexpr int kEyeNode = 2;

    /// Idle; the speed cap from the player's difficulty; the body (density 6)
    /// and the circle area; break category Boss.
    OZCleopatra();
    /// A copy for the class creator's Clone (see OZRollingHead's).
    OZCleopatra(const OZCleopatra& source) = default;
    OZCleopatra& operator=(const OZCleopatra&) = delete;
    ~OZCleopatra() override;

    /// Whether the eye layer is a layer of the figure now.
    bool IsEyeShown() const { return AreEyesShown(); }
};

template <> struct OZParentClassOf<OZCleopatra> {
    using Type = OZLevelActor;
};
