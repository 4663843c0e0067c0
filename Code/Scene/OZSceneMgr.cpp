#include "Code/Scene/OZSceneMgr.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZScene.h"

OZSceneMgr::OZSceneMgr()
    : OZTypedInfoMgr<OZSceneInfo>(OZHashKey::Null), mpSceneFactory(OZTypedFactory<OZScene>::FindFactory())
{
}

OZBaseInfoMgr* OZSceneMgr::GetPrototypeMgr() const
{
    return gpActorMgr;
}

OZInfo* OZSceneMgr::CreateInfo(OZValueDictionary* values)
{
    OZInfo* info = OZTypedInfoMgr<OZSceneInfo>::CreateInfo(values);
    static_cast<OZSceneInfo*>(info)->SetSceneFactory(mpSceneFactory);
    return info;
}

OZInfo* OZSceneMgr::AddInfo(int id, const OZString& name, OZValue* value)
{
    OZInfo* info = OZTypedInfoMgr<OZSceneInfo>::AddInfo(id, name, value);
    static_cast<OZSceneInfo*>(info)->SetSceneFactory(mpSceneFactory);
    return info;
}

bool OZSceneMgr::LoadScene(const OZString& name)
{
    // Checked before the folder is put in front, which would hide a leading "/".
    if (!IsSafeInfoName(name)) {
        OZLogError("The scene file name \"%s\" leads out of the scene folder; it is not loaded", name.c_str());
        return false;
    }
    // Every scene file names its scene "Scene": the one of the file loaded
    // before leaves the indexes (alive for the scenes built from it), so that a
    // file without one is not taken to have the old one.
    if (OZInfo* previous = FindInfoByName(kSceneInfoName)) {
        RetireInfo(previous);
    }
    return LoadFile(kSceneFolder + name);
}

OZScene* OZSceneMgr::CreateScene(const OZString& name)
{
    if (!LoadScene(name)) {
        return nullptr;
    }
    OZSceneInfo* info = FindInfo(kSceneInfoName);
    if (info == nullptr) {
        OZLogError("The scene file %s has no \"%s\" entry", name.c_str(), kSceneInfoName);
        return nullptr;
    }
    return info->CreateScene();
}
