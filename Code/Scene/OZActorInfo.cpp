#include "Code/Scene/OZActorInfo.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorMgr.h"

namespace {

/// The infos whose actors are being built on this thread, outermost first.
thread_local OZArray<const OZActorInfo*> tBuilding;
/// The infos met again inside their own build: each yields no actor.
thread_local OZArray<const OZActorInfo*> tCycleEntries;
/// The actors made so far by the outermost build running on this thread.
thread_local int tActorsMade = 0;

/// Files an info as being built for the life of the guard.
class BuildingGuard {
public:
    explicit BuildingGuard(const OZActorInfo* info) { tBuilding.Append(info); }
    ~BuildingGuard() { tBuilding.PopBack(); }
    BuildingGuard(const BuildingGuard&) = delete;
    BuildingGuard& operator=(const BuildingGuard&) = delete;
};

OZValueDictionary* MakeValues(const char* key)
{
    OZValueDictionary* values = new OZValueDictionary();
    values->Set(OZInfoKey::Key(), new OZValue(key));
    values->Set(OZInfoKey::Class(), new OZValue(OZClassNameOf<OZActor>()));
    // Made by the value-type factory, which is also what frees it: without an
    // OZVector2 registered there the position is left to its default.
    OZTypedFactory<void>::Creator* vectors =
        gpValueTypeFactory != nullptr ? gpValueTypeFactory->FindCreator(OZClassKeyOf<OZVector2>()) : nullptr;
    if (vectors != nullptr) {
        if (OZValue* position = vectors->CreateValue()) {
            values->Set(OZInfoKey::Position(), position);
        }
    }
    return values;
}

/// The name of an info for log lines.
const char* NameOf(const OZActorInfo* info)
{
    return info->GetName().empty() ? "(no key)" : info->GetName().c_str();
}

/// Builds the actors of a list of child infos and appends them to the parent.
void AddChildActors(OZActor* parent, const OZArray<OZInfo*>& children, bool inherited)
{
    // By index: the list belongs to an info, which building never changes, but
    // an index walk does not care either way.
    for (size_t i = 0; i < children.Size(); ++i) {
        OZActorInfo* childInfo = dynamic_cast<OZActorInfo*>(children[i]);
        OZActor* child = OZActorInfo::CreateActor(childInfo);
        if (child == nullptr) {
            continue;
        }
        if (inherited) {
            child->MarkInherited();
        }
        parent->AddChild(child);
    }
}

} // namespace

OZValueDictionary* OZActorInfo::NewValues()
{
    return MakeValues("Root");
}

OZValueDictionary* OZActorInfo::NewChildValues()
{
    return MakeValues("Actor");
}

OZBaseInfoMgr* OZActorInfo::GetInfoMgr() const
{
    return gpActorMgr;
}

void OZActorInfo::SetValues(OZValueDictionary* values)
{
    OZInfo::SetValues(values);
    const OZValue* instanceOf = mpValues->Get(OZInfoKey::InstanceOf(), nullptr);
    if (instanceOf == nullptr || instanceOf->GetType() != OZValue::TypeString || mpPrototype != nullptr ||
        gpActorMgr == nullptr) {
        return;
    }
    // Asked again to tell the cases apart; the lookup does nothing new: a name
    // that named this info names it again, and while the manager reads a file
    // it has logged a failed lookup under the same keys.
    const OZString& name = *instanceOf->GetString();
    const OZInfo* found = gpActorMgr->FindInfoByName(name);
    if (found == this) {
        OZLogOnce(OZLogLevel::Error, "ActorInfo:cycle:" + name,
                  "The actor info %s names itself as its \"InstanceOf\" prototype; it is built without one",
                  name.c_str());
    } else if (found == nullptr && !gpActorMgr->IsReadingFile()) {
        OZLogOnce(OZLogLevel::Error, "ActorInfo:missing:" + name,
                  "The actor prototype \"%s\" (named by %s) is no actor info of Info/Actors.json; the actors "
                  "naming it are built without it",
                  name.c_str(), NameOf(this));
    }
}

OZActor* OZActorInfo::CreateActorOfClass(const OZHashKey& classKey)
{
    OZTypedFactory<OZActor>* factory = gpActorMgr != nullptr ? gpActorMgr->GetActorFactory() : nullptr;
    if (factory == nullptr) {
        factory = OZTypedFactory<OZActor>::FindFactory();
    }
    OZActor* actor = factory != nullptr ? factory->Create(classKey) : nullptr;
    if (actor != nullptr) {
        // Some classes keep a base class's key in their constructor; an actor
        // made by name carries the name it was made under.
        actor->SetClassKey(classKey);
    }
    return actor;
}

OZActor* OZActorInfo::CreateActor(OZActorInfo* info)
{
    if (info == nullptr) {
        return nullptr;
    }
    if (tBuilding.Contains(info)) {
        // The info's prototype (or a child of it) leads back to the info: the
        // build would never end. The info whose build this is gives no actor.
        OZLogOnce(OZLogLevel::Error, info->GetName() + ":prototype cycle",
                  "Actor info %s: its \"InstanceOf\" prototype leads back to it; it yields no actor", NameOf(info));
        if (!tCycleEntries.Contains(info)) {
            tCycleEntries.Append(info);
        }
        return nullptr;
    }
    if (tBuilding.IsEmpty()) {
        tActorsMade = 0;
    }
    if (tActorsMade >= kMaxBuildActors) {
        // Prototypes whose children are instances of other prototypes multiply:
        // a few lines of data can describe more actors than memory holds.
        OZLogOnce(OZLogLevel::Error, info->GetName() + ":build size",
                  "Actor info %s: its tree has more than %d actors; the rest are left out", NameOf(info),
                  kMaxBuildActors);
        return nullptr;
    }
    if (tBuilding.Size() >= static_cast<size_t>(kMaxBuildDepth)) {
        OZLogOnce(OZLogLevel::Error, info->GetName() + ":build depth",
                  "Actor info %s: actors nest deeper than %d levels; the deeper ones are left out", NameOf(info),
                  kMaxBuildDepth);
        return nullptr;
    }

    OZString className;
    info->GetValue(className, OZInfoKey::Class());
    if (className.empty()) {
        OZLogOnce(OZLogLevel::Error, info->GetName() + ":no class",
                  "Actor info %s has no \"Class\"; it and its children are left out", NameOf(info));
        return nullptr;
    }
    // By hash alone: a name from data that names no class is not interned.
    const OZHashKey classKey = OZHashKey::FromHash(OZHashBytes(className.data(), className.size()));
    OZActor* actor = CreateActorOfClass(classKey);
    if (actor == nullptr) {
        OZLogOnce(OZLogLevel::Error, className + ":unknown actor class",
                  "Actor info %s: no actor class is registered as \"%s\"; it and its children are left out",
                  NameOf(info), className.c_str());
        return nullptr;
    }
    ++tActorsMade;
    actor->LoadFromInfo(info);
    if (!actor->ShouldKeep()) {
        delete actor;
        return nullptr;
    }

    {
        BuildingGuard building(info);
        if (const OZInfo* prototype = info->GetPrototype()) {
            AddChildActors(actor, prototype->GetChildren(), true);
        }
        AddChildActors(actor, info->GetChildren(), false);
    }
    if (tCycleEntries.Remove(info)) {
        delete actor;
        return nullptr;
    }
    return actor;
}
