/*
 * Defines the language manager's global pointer and gives the base the null class key.
 */
#include "Game/Core/OZLangInfoMgr.h"

OZLangInfoMgr* gpLangInfoMgr = nullptr;

OZLangInfoMgr::OZLangInfoMgr() : OZTypedInfoMgr<OZLangInfo>(OZHashKey::Null) {}
