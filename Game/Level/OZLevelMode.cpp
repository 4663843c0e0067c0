#include "Game/Level/OZLevelMode.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Level/OZLevelInfo.h"

OZLevelMode* gpLevelMode = nullptr;

OZLevelMode::OZLevelMode()
{
    gpLevelMode = this;
}

OZLevelMode::~OZLevelMode()
{
    if (gpLevelMode == this) {
        gpLevelMode = nullptr;
    }
}

OZLevelInfo* OZLevelMode::GetLevelInfo() const
{
    return gpLevelInfoMgr != nullptr && !mLevelName.empty() ? gpLevelInfoMgr->FindInfo(mLevelName) : nullptr;
}

void OZLevelMode::SetPlayerFinished(int player)
{
    if (player >= 0 && player < kMaxPlayers) {
        mFinished[player] = true;
    }
}

bool OZLevelMode::IsPlayerFinished(int player) const
{
    return player >= 0 && player < kMaxPlayers && mFinished[player];
}

void OZLevelMode::PrintPlayerReport(int player) const
{
    OZLogInfo("Level %s, player %d: no level statistics are kept yet", mLevelName.c_str(), player);
}
