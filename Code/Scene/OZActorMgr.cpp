#include "Code/Scene/OZActorMgr.h"

#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZActor.h"

OZActorMgr* gpActorMgr = nullptr;

OZActorMgr::OZActorMgr()
    : OZTypedInfoMgr<OZActorInfo>(OZHashKey::Null), mpActorFactory(OZTypedFactory<OZActor>::FindFactory())
{
}

OZActorMgr::~OZActorMgr()
{
    if (gpActorMgr == this) {
        gpActorMgr = nullptr;
    }
}

OZBaseInfoMgr* OZActorMgr::GetPrototypeMgr() const
{
    return gpActorMgr;
}

OZActorMgr* OZActorMgr::Create(const OZString& name)
{
    delete gpActorMgr;
    gpActorMgr = new OZActorMgr();
    gpActorMgr->LoadFile(name);
    return gpActorMgr;
}
