#pragma once

#include "Code/Scene/OZEventBehavior.h"

class OZZubbleActor;

/// The base of the zubble's three behaviours ("ZubbleFly", "ZubbleUse",
/// "ZubbleDead"): it knows its zubble, which owns it through its behaviour
/// table. Main thread.
class OZZubbleBhv : public OZEventBehavior {
public:
    OZZubbleBhv(OZZubbleActor* zubble, const OZHashKey& key) : OZEventBehavior(key), mpZubble(zubble) {}

    /// The zubble's mesh finished an animation; nothing in the three behaviours.
    virtual void OnAnimationFinished() {}

    OZZubbleActor* GetZubble() const { return mpZubble; }

protected:
    OZZubbleActor* mpZubble;
};
