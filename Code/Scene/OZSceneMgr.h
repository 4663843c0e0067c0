#pragma once

#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Scene/OZSceneInfo.h"

class OZScene;
template <typename Base> class OZTypedFactory;

/// The manager of scene infos: scene files "Info/Scenes/" + name + ".json",
/// each holding the scene info "Scene". Entries have no default class;
/// "InstanceOf" names resolve in the global actor manager. Looks the scene
/// factory up once, when it is made, and hands it to its scene infos.
class OZSceneMgr : public OZTypedInfoMgr<OZSceneInfo> {
public:
    /// The folder of scene files under "Info/", and the entry of a file's scene.
    static constexpr const char* kSceneFolder = "Scenes/";
    static constexpr const char* kSceneInfoName = "Scene";

    OZSceneMgr();

    /// The global actor manager.
    OZBaseInfoMgr* GetPrototypeMgr() const override;
    /// The typed manager's, then the scene factory is handed to the new info.
    OZInfo* CreateInfo(OZValueDictionary* values) override;
    OZInfo* AddInfo(int id, const OZString& name, OZValue* value) override;

    /// Loads the scene file of the name ("Info/Scenes/" + name + ".json"). The
    /// "Scene" info of a file loaded before is no longer found from then on,
    /// but lives as long as the manager (scenes built from it point into it).
    /// False for a missing file and, logged, for a name that would lead out of
    /// the scene folder (OZBaseInfoMgr::IsSafeInfoName).
    bool LoadScene(const OZString& name);
    /// LoadScene, then the scene of its "Scene" info (OZSceneInfo::CreateScene);
    /// null when either fails. Owned by the caller.
    OZScene* CreateScene(const OZString& name);

    /// The scene factory filed under "OZScene" when the manager was made, or null.
    OZTypedFactory<OZScene>* GetSceneFactory() const { return mpSceneFactory; }

private:
    OZTypedFactory<OZScene>* mpSceneFactory;
};
