/*
 * Derives an achievement's texts from its identifier and keeps its unlocked state outside the
 * record, in the current player's flags. Each flag access starts at Player(), so a change of
 * player changes what IsUnlocked answers at once. Unlock builds on SetUnlockedFlag and adds the
 * report to the game service.
 */
#include "Code/App/OZAchievementInfo.h"

#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Data/OZPlayerInfo.h"

OZPlayerInfo* gpCurrentPlayerInfo = nullptr;

void OZAchievementInfo::SetValues(OZValueDictionary* values)
{
    OZInfo::SetValues(values);
    GetStringValue(mIconName, "IconName", OZString());
    GetStringValue(mGPlayID, "GPlayID", OZString());
}

OZString OZAchievementInfo::GetName() const
{
    return OZLocalize(GetIdentifier() + "Name");
}

OZString OZAchievementInfo::GetLockedText() const
{
    return OZLocalize(GetIdentifier() + "Locked");
}

OZString OZAchievementInfo::GetUnlockedText() const
{
    return OZLocalize(GetIdentifier() + "Unlocked");
}

OZPlayerInfo* OZAchievementInfo::Player() const
{
    // A negative id stops here because the callers cast it to unsigned, where -1 would become a
    // huge bit index.
    return GetId() >= 0 ? gpCurrentPlayerInfo : nullptr;
}

bool OZAchievementInfo::IsUnlocked() const
{
    OZPlayerInfo* player = Player();
    return player != nullptr && player->TestFlag(FlagArrayName(), static_cast<unsigned int>(GetId()));
}

void OZAchievementInfo::SetUnlockedFlag()
{
    OZPlayerInfo* player = Player();
    if (player != nullptr && !IsUnlocked()) {
        player->SetFlag(FlagArrayName(), static_cast<unsigned int>(GetId()));
    }
}

void OZAchievementInfo::Relock()
{
    OZPlayerInfo* player = Player();
    if (player != nullptr && IsUnlocked()) {
        player->ClearFlag(FlagArrayName(), static_cast<unsigned int>(GetId()));
    }
}

bool OZAchievementInfo::Unlock()
{
    // Tested before the bit is set, since afterwards a first unlock could not be told from a
    // repeat.
    if (Player() == nullptr || IsUnlocked()) {
        return false;
    }
    SetUnlockedFlag();
    if (gpSocialMgr != nullptr) {
        gpSocialMgr->ReportAchievement(GetIdentifier(), true);
    }
    return true;
}
