/*
 * Builds the shape manager with OZShape's class key and turns on value-type reading.
 */
#include "Game/Core/OZShapeInfoMgr.h"

#include "Code/Data/OZClassKey.h"
#include "Game/Core/OZShape.h"

OZShapeInfoMgr* gpShapeInfoMgr = nullptr;

OZShapeInfoMgr::OZShapeInfoMgr() : OZTypedInfoMgr<OZShapeInfo>(OZClassKeyOf<OZShape>())
{
    SetValueTypeMgr(true);
}
