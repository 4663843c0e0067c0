#pragma once

#include "Code/Core/OZVector2.h"

class OZActor;
class OZCallbackData;
class OZIZubble;

/// What the level actors of this folder ask of the zubble beyond its face
/// towards them (OZIZubble): the zubble actor of the characters
/// installs these on start-up. Each one unset does nothing (or answers 0), so
/// the actors run without a zubble of the characters. Main thread.
struct OZZubbleHooks {
    /// Conceals the zubble (a zone with "ConcealZubble").
    inline static void (*sSetHidden)(OZIZubble* zubble, bool hidden) = nullptr;
    /// Keeps the zubble's mesh from rolling (a zone with "InhibitZubbleRoll").
    inline static void (*sSetRollInhibited)(OZIZubble* zubble, bool inhibited) = nullptr;
    /// Seconds during which the zubble's flight is damped (a force field).
    inline static void (*sSetDampingTime)(OZIZubble* zubble, float seconds) = nullptr;
    /// Crusher and blocker zone counts: inside both at once the zubble takes
    /// 3 damage and both counts reset.
    inline static void (*sEnterCrusherZone)(OZIZubble* zubble) = nullptr;
    inline static void (*sExitCrusherZone)(OZIZubble* zubble) = nullptr;
    inline static void (*sEnterBlockerZone)(OZIZubble* zubble) = nullptr;
    inline static void (*sExitBlockerZone)(OZIZubble* zubble) = nullptr;
    /// The zubble's count of crusher contacts (0 when unset).
    inline static int (*sGetCrusherContacts)(const OZIZubble* zubble) = nullptr;
    /// Starts a timed power-up (OZIZubble::PowerUp) at a world position
    /// for `seconds` (jump pads).
    inline static void (*sStartPowerUp)(OZIZubble* zubble, int powerUp, const OZVector2& position,
                                        float seconds) = nullptr;
    /// Sets the re-touch lock: seconds during which the zubble ignores new
    /// touches (springs).
    inline static void (*sSetRetouchLock)(OZIZubble* zubble, float seconds) = nullptr;
    /// The rail the zubble rides, or null (always null when unset).
    inline static OZActor* (*sGetRiddenRail)(const OZIZubble* zubble) = nullptr;
    /// The zubble's own blocking flag, which keeps springs from catching it.
    inline static bool (*sIsSpringBlocked)(const OZIZubble* zubble) = nullptr;

    /// Whether the zubble would take a hit now (alive, not giant, not
    /// hit-locked, not hidden, not ignoring hits). Unset, CanTakeHit answers
    /// from what the zubble shows: alive, not giant and not hidden.
    inline static bool (*sCanTakeHit)(const OZIZubble* zubble) = nullptr;

    /// The answer of sCanTakeHit, or the fallback; false for no zubble.
    static bool CanTakeHit(const OZIZubble* zubble);
};
