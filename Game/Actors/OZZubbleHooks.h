#pragma once

#include "Code/Core/OZVector2.h"

class OZActor;
class OZCallbackData;
class OZZubbleActor;

/// What the level actors of this folder ask of the zubble beyond the level
/// play's view of it (OZZubbleActor): the zubble actor of the characters
/// installs these on start-up. Each one unset does nothing (or answers 0), so
/// the actors run without a zubble of the characters. Main thread.
struct OZZubbleHooks {
    /// Conceals the zubble (a zone with "ConcealZubble").
    inline static void (*sSetHidden)(OZZubbleActor* zubble, bool hidden) = nullptr;
    /// Keeps the zubble's mesh from rolling (a zone with "InhibitZubbleRoll").
    inline static void (*sSetRollInhibited)(OZZubbleActor* zubble, bool inhibited) = nullptr;
    /// Seconds during which the zubble's flight is damped (a force field).
    inline static void (*sSetDampingTime)(OZZubbleActor* zubble, float seconds) = nullptr;
    /// Crusher and blocker zone counts: inside both at once the zubble takes
    /// 3 damage and both counts reset.
    inline static void (*sEnterCrusherZone)(OZZubbleActor* zubble) = nullptr;
    inline static void (*sExitCrusherZone)(OZZubbleActor* zubble) = nullptr;
    inline static void (*sEnterBlockerZone)(OZZubbleActor* zubble) = nullptr;
    inline static void (*sExitBlockerZone)(OZZubbleActor* zubble) = nullptr;
    /// The zubble's count of crusher contacts (0 when unset).
    inline static int (*sGetCrusherContacts)(const OZZubbleActor* zubble) = nullptr;
    /// Starts a timed power-up (OZZubbleActor::PowerUp) at a world position
    /// for `seconds` (jump pads).
    inline static void (*sStartPowerUp)(OZZubbleActor* zubble, int powerUp, const OZVector2& position,
                                        float seconds) = nullptr;
    /// Sets the re-touch lock: seconds during which the zubble ignores new
    /// touches (springs).
    inline static void (*sSetRetouchLock)(OZZubbleActor* zubble, float seconds) = nullptr;
    /// The rail the zubble rides, or null (always null when unset).
    inline static OZActor* (*sGetRiddenRail)(const OZZubbleActor* zubble) = nullptr;
    /// The zubble's own blocking flag, which keeps springs from catching it.
    inline static bool (*sIsSpringBlocked)(const OZZubbleActor* zubble) = nullptr;

    /// Whether the zubble would take a hit now (alive, not giant, not
    /// hit-locked, not hidden, not ignoring hits). Unset, CanTakeHit answers
    /// from what the zubble shows: alive, not giant and not hidden.
    inline static bool (*sCanTakeHit)(const OZZubbleActor* zubble) = nullptr;

    /// The answer of sCanTakeHit, or the fallback; false for no zubble.
    static bool CanTakeHit(const OZZubbleActor* zubble);
};
