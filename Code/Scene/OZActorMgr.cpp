#include "Code/Scene/OZActorMgr.h"

#include "Code/Core/OZLog.h"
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

OZInfo* OZActorMgr::FindInfoByName(const OZString& name) const
{
    // An entry being filed is found here already (it is filed before its values
    // are set): a child naming the entry it stands in takes it as its prototype,
    // and building its actor reports the cycle.
    if (OZInfo* info = OZTypedInfoMgr<OZActorInfo>::FindInfoByName(name)) {
        return info;
    }
    if (!IsParsingFile()) {
        return nullptr;
    }
    if (IsFilingEntry(name)) {
        // Named while the entry's own members are read (the typing of a child
        // filed ahead of its turn looks prototypes up before the entry is filed).
        OZLogOnce(OZLogLevel::Error, "ActorInfo:cycle:" + name,
                  "The actor info %s leads back to itself through \"InstanceOf\"; that prototype is left out",
                  name.c_str());
        return nullptr;
    }
    if (mFilingDepth >= kMaxFilingDepth) {
        OZLogOnce(OZLogLevel::Error, "ActorInfo:filing depth:" + name,
                  "The actor prototype \"%s\" lies deeper than %d prototypes filed ahead of their turn; the actors "
                  "naming it are left without it",
                  name.c_str(), kMaxFilingDepth);
        return nullptr;
    }
    OZActorMgr* self = const_cast<OZActorMgr*>(this);
    ++mFilingDepth;
    OZInfo* info = self->AddEntryOfParsingFile(name);
    --mFilingDepth;
    if (info != nullptr) {
        return info;
    }
    OZLogOnce(OZLogLevel::Error, "ActorInfo:missing:" + name,
              "The actor prototype \"%s\" is no entry of the actor file being read; the actors naming it are left "
              "without it",
              name.c_str());
    return nullptr;
}

OZActorMgr* OZActorMgr::Create(const OZString& name)
{
    delete gpActorMgr;
    gpActorMgr = new OZActorMgr();
    gpActorMgr->LoadFile(name);
    return gpActorMgr;
}
