#pragma once

#include "Code/Core/OZString.h"
#include "Code/Data/OZInfo.h"

class OZPlayerInfo;

/// One achievement, an entry of the info file "Achievements". Its info name is
/// its game-service identifier and the prefix of its three localized texts; its
/// id is its bit in the current player's flag array "Achievement", the local
/// record of whether it is unlocked. Main thread only.
class OZAchievementInfo : public OZInfo {
public:
    /// The name of the player's flag array.
    static const char* FlagArrayName() { return "Achievement"; }

    /// The base's values, then "IconName" and "GPlayID".
    void SetValues(OZValueDictionary* values) override;

    /// The localized text of "<name>Name". (The info name itself is GetIdentifier.)
    OZString GetName() const;
    /// The localized text of "<name>Locked".
    OZString GetLockedText() const;
    /// The localized text of "<name>Unlocked".
    OZString GetUnlockedText() const;
    /// The game-service identifier: the info name.
    const OZString& GetIdentifier() const { return OZInfo::GetName(); }
    const OZString& GetIconName() const { return mIconName; }
    /// Another store's identifier; kept, not used.
    const OZString& GetGPlayID() const { return mGPlayID; }

    /// The current player's bit; false without a current player or with a negative id.
    bool IsUnlocked() const;
    /// Sets the bit when it is not set (the profile saves itself). No report.
    void SetUnlockedFlag();
    /// Clears the bit when it is set (the profile saves itself).
    void Relock();
    /// False when already unlocked, or without a current player (nothing is
    /// kept then). Otherwise sets the bit, reports the achievement with the
    /// banner on, and returns true.
    bool Unlock();

private:
    /// The current player, when the record has a usable bit.
    OZPlayerInfo* Player() const;

    OZString mIconName;
    OZString mGPlayID;
};

/// The engine's current player profile, whose flags hold the unlocked
/// achievements; set by the game object on every player switch. Not owned; null
/// when there is none.
extern OZPlayerInfo* gpCurrentPlayerInfo;
