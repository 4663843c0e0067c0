#pragma once

#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Core/OZSpinInfo.h"

/// The chest game's prizes, loaded from "SpinItems"; made with no class key.
class OZSpinInfoMgr : public OZTypedInfoMgr<OZSpinInfo> {
public:
    OZSpinInfoMgr();
};

/// The prize manager, made by the game; null before and after.
extern OZSpinInfoMgr* gpSpinInfoMgr;
