// Feeds arbitrary bytes through the scene builder as an actor info file and a
// scene file: the bytes before the first zero byte become "Info/Actors.json"
// (the actor prototypes), the rest "Info/Scenes/Fuzz.json". The engine's
// actor and scene classes are registered with the bundle's schemas, as the
// game registers them. The scene of the file is built (OZSceneMgr::CreateScene),
// run for a frame, its save record written and read back into a scene that
// rebuilds saved actors from their prototypes, and the scene file itself read
// as a save record; the scene info is saved and each prototype built alone.

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZObject.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSceneInfo.h"
#include "Code/Scene/OZSceneMgr.h"
#include "fuzz/OZFuzzSupport.h"

#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

/// A scene that rebuilds a saved actor from the prototype its record names.
class RestoringScene : public OZScene {
public:
    OZActor* CreateSavedActor(int, const OZString& infoKey) override
    {
        return gpActorMgr != nullptr ? OZActorInfo::CreateActor(gpActorMgr->FindInfo(infoKey)) : nullptr;
    }
};

struct Environment {
    std::string mFolder;
    OZFileMgr mFileMgr;
    OZMessageMgr mMessages;
    double mNow = 100.0;
    OZFrameClock mClock{[this] { return mNow; }};
    OZTypedFactory<void> mValues{OZHashKey::Null};
    OZInfoSchemaRegistry mSchemas;
    OZClassFactory<OZActor> mActors{OZClassKeyOf<OZActor>()};
    OZClassFactory<OZScene> mScenes{OZClassKeyOf<OZScene>()};

    Environment()
    {
        mFolder = ozfuzz::MakeFolder("scene", {"Info", "Info/Scenes"});
        // The fuzzed files first; the bundle's schemas behind them.
        mFileMgr.AddSearchPath(mFolder);
        mFileMgr.AddSearchPath(OZ_FUZZ_DATA);
        gpFileMgr = &mFileMgr;
        gpMessageMgr = &mMessages;
        gpFrameClock = &mClock;
        gPlatformSettings.mScreenWidth = 1136.0f;
        gPlatformSettings.mScreenHeight = 640.0f;
        gpInfoSchemaRegistry = &mSchemas;
        OZClassInfo::SetSchemaLookup(&OZInfoSchemaRegistry::GetSchema);
        OZRegisterValueTypes(mValues);
        gpValueTypeFactory = &mValues;
        OZRegisterActorClasses(mActors);
        OZRegisterSceneClasses(mScenes);
        ozfuzz::SilenceLog();
    }
};

Environment& Env()
{
    static Environment* environment = new Environment;
    return *environment;
}

void RunScene(OZScene& scene, Environment& env)
{
    scene.Activate();
    env.mNow += 0.0625;
    env.mClock.Tick();
    scene.Update();
    Json::Value save;
    scene.WriteJson(save);
    scene.Deactivate();

    RestoringScene restored;
    restored.ReadJson(save);
    restored.Activate();
    restored.Update();
    restored.Deactivate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Environment& env = Env();
    const uint8_t* split = static_cast<const uint8_t*>(memchr(data, 0, size));
    const size_t actorsSize = split != nullptr ? static_cast<size_t>(split - data) : 0;
    const uint8_t* scene = split != nullptr ? split + 1 : data;
    const size_t sceneSize = split != nullptr ? size - actorsSize - 1 : size;
    ozfuzz::WriteBytes(env.mFolder + "Info/Actors.json", data, actorsSize);
    ozfuzz::WriteBytes(env.mFolder + "Info/Scenes/Fuzz.json", scene, sceneSize);

    OZActorMgr::Create("Actors");
    {
        OZSceneMgr scenes;
        std::unique_ptr<OZScene> built(scenes.CreateScene("Fuzz"));
        if (built != nullptr) {
            RunScene(*built, env);
        }
        if (OZSceneInfo* info = scenes.FindInfo(OZSceneMgr::kSceneInfoName)) {
            Json::Value saved;
            info->SaveJson(saved);
        }
        // The scene file read as a save record.
        Json::Value root;
        Json::Reader reader;
        try {
            const std::string text(reinterpret_cast<const char*>(scene), sceneSize);
            if (reader.parse(text, root)) {
                RestoringScene restored;
                restored.ReadJson(root);
                if (root.isObject()) {
                    for (const std::string& name : root.getMemberNames()) {
                        restored.ReadJson(root[name]);
                    }
                }
            }
        } catch (const std::exception&) {
            // The JSON reader's own failure on hostile text, not the scene's.
        }
        // Every prototype on its own.
        for (OZActorInfo* info : gpActorMgr->GetInfos()) {
            delete OZActorInfo::CreateActor(info);
        }
    }
    delete gpActorMgr;
    OZObject::ProcessDeferredReleases();
    OZResetLogOnce();
    return 0;
}
