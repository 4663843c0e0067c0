#include "Code/Scene/OZPhysicsInfoMgr.h"

#include "Code/Core/OZHashKey.h"

OZPhysicsInfoMgr* gpPhysicsInfoMgr = nullptr;

OZPhysicsInfoMgr::OZPhysicsInfoMgr() : OZTypedInfoMgr<OZPhysicsInfo>(OZHashKey("OZPhysics"))
{
    SetValueTypeMgr(true);
}
