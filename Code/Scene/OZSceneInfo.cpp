/*
 * Turns a scene record into a scene in two steps. SetValues takes the root dictionary out of the
 * values and has the info's own actor manager make a root info of it; CreateScene later builds the
 * actor tree from that info and puts it into a scene made by the scene factory. SaveJson writes
 * the root back beside the other values, and NewValues gives the smallest dictionary to start
 * from.
 */
#include "Code/Scene/OZSceneInfo.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZScene.h"

#include <json/value.h>

namespace {

const char* const kRootKey = "Root";
/// The actor prototypes a scene info's own actor manager loads.
const char* const kActorsFile = "Actors";

const char* NameOf(const OZInfo& info)
{
    return info.GetName().empty() ? "(no key)" : info.GetName().c_str();
}

} // namespace

OZSceneInfo::OZSceneInfo() = default;

OZSceneInfo::~OZSceneInfo()
{
    // The root infos go before the manager that made them.
    mpRootInfo.reset();
    mRetiredRootInfos.DeleteAll();
    mpActorMgr.reset();
}

void OZSceneInfo::SetValues(OZValueDictionary* values)
{
    OZInfo::SetValues(values);
    OZValue* root = mpValues->Remove(kRootKey);
    if (root == nullptr) {
        return;
    }
    if (root->GetType() == OZValue::TypeDictionary) {
        if (mpActorMgr == nullptr) {
            mpActorMgr.reset(new OZActorMgr());
            mpActorMgr->LoadFile(kActorsFile);
        }
        // The dictionary's pointer is read first, then Detach makes the value let go of it, so
        // that deleting the value at the end does not delete what CreateInfo was given.
        OZValueDictionary* rootValues = root->GetDictionary();
        root->Detach();
        OZInfo* made = mpActorMgr->CreateInfo(rootValues);
        // Resetting over the old root info would delete it; it is released into the retired list
        // instead, and only once the new one is made.
        if (mpRootInfo != nullptr) {
            mRetiredRootInfos.Append(mpRootInfo.release());
        }
        mpRootInfo.reset(static_cast<OZActorInfo*>(made));
    } else if (!root->IsNone()) {
        // A root of type None goes without a log line. In both cases a root info read earlier
        // stays.
        OZLogError("Scene info %s: \"Root\" is not an object; it is left out", NameOf(*this));
    }
    delete root;
}

void OZSceneInfo::SaveJson(Json::Value& json) const
{
    OZInfo::SaveJson(json);
    // Indexing with a key adds the member, which JsonCpp allows only on an object or a null value.
    if (mpRootInfo != nullptr && json.isObject()) {
        mpRootInfo->SaveJson(json[kRootKey]);
    }
}

OZValueDictionary* OZSceneInfo::NewValues()
{
    OZValueDictionary* root = new OZValueDictionary();
    root->Set(OZInfoKey::Key(), new OZValue(kRootKey));
    root->Set(OZInfoKey::Class(), new OZValue(OZScene::GetSceneActorClassName()));
    // Without a value factory, or a creator for vectors in it, the root simply has no position.
    OZTypedFactory<void>::Creator* vectors =
        gpValueTypeFactory != nullptr ? gpValueTypeFactory->FindCreator(OZClassKeyOf<OZVector2>()) : nullptr;
    if (vectors != nullptr) {
        if (OZValue* position = vectors->CreateValue()) {
            root->Set(OZInfoKey::Position(), position);
        }
    }
    OZValueDictionary* values = new OZValueDictionary();
    values->Set(OZInfoKey::Key(), new OZValue("Scene"));
    values->Set(kRootKey, new OZValue(root));
    return values;
}

OZScene* OZSceneInfo::CreateScene()
{
    OZString className;
    GetValue(className, OZInfoKey::Class());
    if (className.empty()) {
        className = OZScene::GetSceneClassName();
    }
    OZTypedFactory<OZScene>* factory =
        mpSceneFactory != nullptr ? mpSceneFactory : OZTypedFactory<OZScene>::FindFactory();
    // By hash alone: a name from data that names no class is not interned.
    const OZHashKey classKey = OZHashKey::FromHash(OZHashBytes(className.data(), className.size()));
    OZScene* scene = factory != nullptr ? factory->Create(classKey) : nullptr;
    if (scene == nullptr) {
        OZLogOnce(OZLogLevel::Error, className + ":unknown scene class",
                  "Scene info %s: no scene class is registered as \"%s\"; no scene is made", NameOf(*this),
                  className.c_str());
        return nullptr;
    }
    // The new root is built first: the default root stays unless there is one.
    OZActor* root = OZActorInfo::CreateActor(mpRootInfo.get());
    if (root != nullptr) {
        scene->SetRootActor(root);
    } else {
        OZLogError("Scene info %s: its root yields no actor; the scene keeps an empty root", NameOf(*this));
    }
    scene->CreateWorldBounds();
    return scene;
}
