/*
 * Defines the prize manager's global pointer and gives the base the null class key.
 */
#include "Game/Core/OZSpinInfoMgr.h"

OZSpinInfoMgr* gpSpinInfoMgr = nullptr;

OZSpinInfoMgr::OZSpinInfoMgr() : OZTypedInfoMgr<OZSpinInfo>(OZHashKey::Null) {}
