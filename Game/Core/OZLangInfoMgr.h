#pragma once

#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Core/OZLangInfo.h"

/// The languages of the info file "Languages"; made with no class key.
class OZLangInfoMgr : public OZTypedInfoMgr<OZLangInfo> {
public:
    OZLangInfoMgr();
};

/// The language manager, made by the game; null before and after.
extern OZLangInfoMgr* gpLangInfoMgr;
