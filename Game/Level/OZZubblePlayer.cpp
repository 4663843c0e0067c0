/*
 * Keeps a player's settings and progress as named integers in the engine profile. A getter reads
 * its name with a default, and the matching setter passes the same default to SetValue. The two
 * defaults must agree, because SetValue compares the new value with what the getter would read and
 * skips the write when they are equal. Names for a single player or world are built from a format
 * and its number.
 */
#include "Game/Level/OZZubblePlayer.h"

#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelInfo.h"

OZZubblePlayer* gpZubblePlayer = nullptr;

namespace {

constexpr int kFirstWorld = 1;
constexpr int kFirstMPLevel = 10001;

OZString PlayerZubbleKey(int player)
{
    OZString key;
    key.Format(OZProfileKey::PlayerZubbleIndexFormat().c_str(), player);
    return key;
}

OZString WorldUnlockedKey(int world)
{
    OZString key;
    key.Format(OZProfileKey::WorldUnlockedFormat().c_str(), world);
    return key;
}

} // namespace

OZZubblePlayer::OZZubblePlayer(int slot) : OZPlayerInfo(slot) {}

void OZZubblePlayer::Reset()
{
    OZPlayerInfo::Reset();
    // Without a level manager only the profile's own values are reset.
    if (gpLevelInfoMgr == nullptr) {
        return;
    }
    // A copy: each reset saves, and nothing it reaches changes the list.
    const OZArray<OZLevelInfo*> levels = gpLevelInfoMgr->GetInfos();
    for (OZLevelInfo* level : levels) {
        level->ResetObjectives();
    }
}

// The default matters most for 0. Player 1's zubble reads as 1 until set, so setting it to 0
// differs from the value read, finds no stored name and takes the direct store at the end.
void OZZubblePlayer::SetValue(const OZString& name, int value, int fallback)
{
    if (GetStat(name, fallback) == value) {
        return;
    }
    if (value != 0 || mStats.Contains(name)) {
        SetStat(name, value);
        return;
    }
    // SetStat takes a name never set for 0 and would keep the default.
    mStats.Set(name, value);
    // The direct store bypasses SetStat, so the save and the message are done here.
    Save();
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZMsg::StatUpdate(), nullptr, OZMessageMgr::Queued);
    }
}

int OZZubblePlayer::GetDifficulty() const
{
    return GetStat(OZProfileKey::Difficulty(), OZDifficulty::None);
}

void OZZubblePlayer::SetDifficulty(int difficulty)
{
    // SetValue does not report whether it stored anything, so equality is tested here too;
    // otherwise "DifficultyChanged" would be queued for an unchanged difficulty.
    if (difficulty == GetDifficulty()) {
        return;
    }
    SetValue(OZProfileKey::Difficulty(), difficulty, OZDifficulty::None);
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::DifficultyChanged(), nullptr, OZMessageMgr::Queued);
    }
}

int OZZubblePlayer::GetCurrentWorld() const
{
    return GetStat(OZProfileKey::CurrentWorld(), kFirstWorld);
}

void OZZubblePlayer::SetCurrentWorld(int world)
{
    SetValue(OZProfileKey::CurrentWorld(), world, kFirstWorld);
}

int OZZubblePlayer::GetZubbleIndex() const
{
    return GetStat(OZProfileKey::ZubbleIndex(), 0);
}

void OZZubblePlayer::SetZubbleIndex(int index)
{
    SetValue(OZProfileKey::ZubbleIndex(), index, 0);
}

int OZZubblePlayer::GetPlayerZubbleIndex(int player) const
{
    return GetStat(PlayerZubbleKey(player), player == 0 ? 0 : 1);
}

void OZZubblePlayer::SetPlayerZubbleIndex(int player, int index)
{
    SetValue(PlayerZubbleKey(player), index, player == 0 ? 0 : 1);
}

int OZZubblePlayer::GetMPLevelIndex() const
{
    return GetStat(OZProfileKey::MPLevelIndex(), kFirstMPLevel);
}

void OZZubblePlayer::SetMPLevelIndex(int levelId)
{
    SetValue(OZProfileKey::MPLevelIndex(), levelId, kFirstMPLevel);
}

bool OZZubblePlayer::IsWorldUnlocked(int world) const
{
    // World 1 needs no stored flag; any other world needs a stored value of exactly 1.
    return world == kFirstWorld || GetStat(WorldUnlockedKey(world), 0) == 1;
}

void OZZubblePlayer::SetWorldUnlocked(int world)
{
    SetValue(WorldUnlockedKey(world), 1, 0);
}

bool OZZubblePlayer::IsReviewDialogShown() const
{
    return GetStat(OZProfileKey::ReviewDialogShown(), 0) == 1;
}

void OZZubblePlayer::SetReviewDialogShown()
{
    SetValue(OZProfileKey::ReviewDialogShown(), 1, 0);
}
