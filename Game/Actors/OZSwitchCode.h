#pragma once

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZString.h"

/// The level's wiring: a switch, a circuit node or a boss posts
/// "SwitchTriggered" with a code text chosen by the level designer, and every
/// actor given the same text reacts. The payload's sender points at the code
/// (an OZString, read only); listeners compare it with their own codes byte for
/// byte. A code key whose value is "None" is not wired: its owner does not
/// listen. Main thread.
class OZSwitchCode {
public:
    /// The value of a code key that is not wired.
    static const OZString& None();
    /// The code every bomb explodes on.
    static const OZString& GlobalDetonate();

    /// Whether a code key's value is wired (anything but "None"; an empty code
    /// is wired and matches only the empty code).
    static bool IsWired(const OZString& code) { return code != None(); }
    /// Posts "SwitchTriggered" with the code, queued (delivered at the next
    /// flush) or Immediate. The payload carries its own copy of the text, so the
    /// poster may be gone before a queued message is delivered.
    static void Post(const OZString& code, int flags);
    /// The code of a "SwitchTriggered" payload; null for a payload without one.
    static const OZString* CodeOf(const OZCallbackData* data);
    /// Whether the payload's code is `code`, byte for byte.
    static bool Matches(const OZCallbackData* data, const OZString& code);
    /// Registers the callback (owned from now on) for "SwitchTriggered" when the
    /// code is wired and returns true; otherwise deletes it and returns false.
    static bool Listen(const OZString& code, OZCallback* callback);
    /// Removes one "SwitchTriggered" registration of the target.
    static void StopListening(const void* target);
};
