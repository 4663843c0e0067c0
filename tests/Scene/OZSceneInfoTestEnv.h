#pragma once

// What actor-info, scene-info and save tests run against: the scene services of
// SceneEnv, a file manager over the sample bundle (Data/) and optionally a
// temporary folder searched first, a schema registry of their own, the engine's
// value types, and actor and scene factories with the engine's classes whose
// records take their schemas from the bundle. The global actor manager holds
// the bundle's "Actors" while the environment lives. Everything is put back.

#include "Code/Core/OZFileMgr.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZSceneTestSupport.h"
#include "tests/support/OZTestUtils.h"

#include <json/json.h>

#include <memory>
#include <string>

namespace oztest {

class SceneInfoEnv {
public:
    SceneInfoEnv()
    {
        OZRegisterValueTypes(mValues);
        mFileMgr.AddSearchPath(mExtra.Path());
        mFileMgr.AddSearchPath(OZ_TEST_DATA);
        mOldLookup = OZClassInfo::SetSchemaLookup(&OZInfoSchemaRegistry::GetSchema);
        // Registered now: the records link the bundle's schemas.
        OZRegisterActorClasses(mActors);
        OZRegisterSceneClasses(mScenes);
        OZActorMgr::Create("Actors");
    }
    ~SceneInfoEnv()
    {
        delete gpActorMgr;
        OZObject::ProcessDeferredReleases();
        OZClassInfo::SetSchemaLookup(mOldLookup);
    }
    SceneInfoEnv(const SceneInfoEnv&) = delete;
    SceneInfoEnv& operator=(const SceneInfoEnv&) = delete;

    /// Writes a file under the folder searched before the bundle ("Info/X.json").
    void Write(const std::string& relative, const std::string& text)
    {
        ASSERT_TRUE(WriteFile(mExtra / relative, text));
    }

    SceneEnv mScene;
    OZTypedFactory<void> mValues{OZHashKey::Null};
    ScopedGlobal<OZTypedFactory<void>> mSetValues{gpValueTypeFactory, &mValues};
    TempDir mExtra;
    OZFileMgr mFileMgr;
    ScopedGlobal<OZFileMgr> mSetFiles{gpFileMgr, &mFileMgr};
    OZInfoSchemaRegistry mSchemas;
    ScopedGlobal<OZInfoSchemaRegistry> mSetSchemas{gpInfoSchemaRegistry, &mSchemas};
    // Made after SceneEnv's actor factory, so that these are the ones filed.
    OZClassFactory<OZActor> mActors{OZClassKeyOf<OZActor>()};
    OZClassFactory<OZScene> mScenes{OZClassKeyOf<OZScene>()};

private:
    OZClassInfo::SchemaLookup mOldLookup = nullptr;
};

inline Json::Value ParseJson(const std::string& text)
{
    Json::Value root;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, root)) << text;
    return root;
}

/// The info keys of an actor's children, in order.
inline std::string ChildKeys(const OZActor& actor)
{
    std::string keys;
    for (const OZActor* child : actor.GetChildren()) {
        keys += (keys.empty() ? "" : " ") + std::string(child->GetInfoKey());
    }
    return keys;
}

} // namespace oztest
