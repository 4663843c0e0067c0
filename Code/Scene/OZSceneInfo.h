#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Data/OZInfo.h"

#include <memory>

class OZActorInfo;
class OZActorMgr;
class OZScene;
template <typename Base> class OZTypedFactory;

/// The info record of a scene file's scene: its "Class" (a scene class; none
/// means the scene class name of OZScene::GetSceneClassName) and "Root", the
/// actor info of the scene's root with the whole tree under it. CreateScene
/// builds the scene through the scene factory. Main thread.
class OZSceneInfo : public OZInfo {
public:
    OZSceneInfo();
    /// Deletes the root info (and the roots it replaced), then its actor manager.
    ~OZSceneInfo() override;

    /// The info's values; then a "Root" dictionary becomes the root info, made
    /// by the info's own actor manager (made on first need, with "Actors"
    /// loaded into it), and leaves the values. A root that is not a dictionary
    /// is dropped with a log line. A root replaced by a new one stays alive
    /// until the info is deleted: actors built from it still point to its infos.
    void SetValues(OZValueDictionary* values) override;
    /// The info's JSON, then "Root" as the root info's JSON.
    void SaveJson(Json::Value& json) const override;
    /// "Key" "Scene" and "Root" {"Key": "Root", "Class": the scene-actor class
    /// name, "Position": (0, 0)}.
    OZValueDictionary* NewValues() override;

    /// A new scene of the info's class made by the scene factory (the one its
    /// scene manager kept, else the one filed under "OZScene"), whose default
    /// root is replaced by the root info's actor tree when that tree is built
    /// (a root info that yields no actor leaves the default root, logged);
    /// then OZScene::CreateWorldBounds. Not active yet; owned by the caller.
    /// Null, logged, when no scene class of that name is registered.
    OZScene* CreateScene();

    /// The root's actor info, or null (owned by the scene info).
    OZActorInfo* GetRootInfo() const { return mpRootInfo.get(); }
    /// The scene info's own actor manager, or null before a root was read.
    OZActorMgr* GetActorMgr() const { return mpActorMgr.get(); }
    /// The scene factory CreateScene uses (not owned; null: the filed one).
    void SetSceneFactory(OZTypedFactory<OZScene>* factory) { mpSceneFactory = factory; }

private:
    std::unique_ptr<OZActorMgr> mpActorMgr;
    std::unique_ptr<OZActorInfo> mpRootInfo;
    /// Roots replaced by a reload, kept for the actors built from them.
    OZArray<OZActorInfo*> mRetiredRootInfos;
    OZTypedFactory<OZScene>* mpSceneFactory = nullptr;
};
