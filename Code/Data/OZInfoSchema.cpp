/*
 * Turns JSON descriptions of info classes into schema objects and keeps them in a registry that
 * owns them. A lookup runs from GetSchema to the current registry, which returns a filed schema or
 * reads its file; reading a schema calls GetSchema again for its super class before its own values
 * are read. Super-class pointers are borrowed from the registry, so a schema must not outlive it.
 * Value reading and class records come in through function hooks installed during static
 * initialisation, and they follow whichever registry is current at the time of the call.
 */
#include "Code/Data/OZInfoSchema.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZBaseInfoMgr.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Data/OZValue.h"

#include <json/json.h>

OZInfoSchemaRegistry* gpInfoSchemaRegistry = nullptr;

namespace {

// A flag as the JSON getters read one: any non-zero number is set; a text, array
// or object gives false. Never throws, whatever the number's size.
bool ReadFlag(const Json::Value& json, const char* name)
{
    return OZJsonUtils::GetBool(json, name, false);
}

/// Class names come from data and become part of a file path.
bool IsSafeSchemaName(const OZString& name)
{
    // Refuses separators and parent steps wherever they stand: "../Save" fails, while "Base.Item"
    // passes because a single dot is harmless to the folder. A zero byte would end the path early
    // once it is used as a C string.
    return name.find('/') == OZString::npos && name.find('\\') == OZString::npos && name.find("..") == OZString::npos &&
           name.find('\0') == OZString::npos;
}

// The hooks are plain function pointers, and a member function's address has a different type, so
// these small functions do the forwarding.
const OZString& HookTypeName(const OZInfoSchemaValueInfo& info)
{
    return info.GetType();
}

const OZInfoSchemaValueInfo* HookSubType(const OZInfoSchemaValueInfo& info)
{
    return info.GetSubType();
}

const OZInfoSchemaValueInfo* HookFindValueInfo(const OZInfoSchema& schema, const OZString& name)
{
    return schema.FindValueInfo(name);
}

/// The schema of a prototype's class: its "Class" value, own or by default.
OZInfoSchema* HookInstanceSchema(OZBaseInfoMgr& mgr, const OZString& infoName)
{
    const OZInfo* prototype = mgr.FindInfoByName(infoName);
    if (prototype == nullptr) {
        return nullptr;
    }
    const OZValue* className = prototype->FindValue(OZInfoKey::Class());
    // A prototype without a usable class name gives no schema; stopping here keeps a lookup from
    // being made with an empty name.
    if (className == nullptr || className->IsNone()) {
        return nullptr;
    }
    OZString name;
    className->ReadString(name);
    return OZClassInfo::FindSchemaByClassName(name);
}

// Values and class records reach the schemas through these hooks; they are in
// place before any code runs that reads values.
const bool sHooksInstalled = (OZInfoSchemaRegistry::InstallHooks(), true);

} // namespace

// -- OZInfoSchemaEditControl --

OZInfoSchemaEditControl::OZInfoSchemaEditControl() = default;
// Defined here because the header only forward-declares OZValue, and unique_ptr needs the full
// type to delete it.
OZInfoSchemaEditControl::~OZInfoSchemaEditControl() = default;

void OZInfoSchemaEditControl::Load(const Json::Value& json)
{
    // jsoncpp's lookup by name fails on a value that is neither an object nor null, so other types
    // must leave before the first member is read.
    if (!json.isObject()) {
        return;
    }
    const Json::Value& type = json["Type"];
    mType = type.isString() ? OZString(type.asString()) : OZString();
    mpValues.reset(OZValue::FromJsonMember(json, "Values"));
    const Json::Value& limits = json["Limits"];
    if (limits.isArray()) {
        for (const Json::Value& limit : limits) {
            if (limit.isNumeric()) {
                // The round trip through float drops the extra digits: 0.1 is kept as about
                // 0.100000001. Limits are appended, so a second Load adds to the earlier ones.
                mLimits.Append(static_cast<double>(static_cast<float>(limit.asDouble())));
            }
        }
    }
}

// -- OZInfoSchemaValueInfo --

OZInfoSchemaValueInfo::OZInfoSchemaValueInfo() : mHidden(false), mInstanceReadOnly(false), mUseWidget(false) {}

OZInfoSchemaValueInfo::~OZInfoSchemaValueInfo() = default;

void OZInfoSchemaValueInfo::Load(const Json::Value& json)
{
    if (!json.isObject()) {
        return;
    }
    // The order matters: the default is typed by the type and sub-type.
    const Json::Value& type = json["Type"];
    mType = type.isString() ? OZString(type.asString()) : OZString();
    // Recursion goes one level down for each nested "SubType" and ends at the first description
    // without one. An array of arrays of "OZColor" therefore gives two linked sub-descriptions
    // under the outer one.
    mpSubType.reset(Create(json, "SubType"));
    if (json.isMember("DefaultValue")) {
        mpDefaultValue.reset(OZValue::FromJsonTyped(json["DefaultValue"], *this, nullptr));
    }
    if (json.isMember("EditControl")) {
        mpEditControl.reset(new OZInfoSchemaEditControl);
        mpEditControl->Load(json["EditControl"]);
    }
    mHidden = ReadFlag(json, "Hidden");
    mInstanceReadOnly = ReadFlag(json, "InstanceReadOnly");
    mUseWidget = ReadFlag(json, "UseWidget");
}

OZInfoSchemaValueInfo* OZInfoSchemaValueInfo::Create(const Json::Value& json, const OZString& member)
{
    if (!json.isObject() || !json.isMember(member)) {
        return nullptr;
    }
    // A member that is present but not an object still gives a description, with an empty type and
    // all flags false; null is kept for an absent member.
    OZInfoSchemaValueInfo* info = new OZInfoSchemaValueInfo;
    info->Load(json[member]);
    return info;
}

// -- OZInfoSchema --

OZInfoSchema::OZInfoSchema() : mpSuperClass(nullptr) {}

OZInfoSchema::~OZInfoSchema()
{
    // The dictionary holds raw pointers, so they are deleted by hand. The super class is left
    // alone because the registry owns it.
    mValueInfos.DeleteAll();
}

bool OZInfoSchema::LoadFile(const OZString& fullPath)
{
    Json::Value root;
    if (gpFileMgr == nullptr || !gpFileMgr->LoadJson(fullPath, root)) {
        return false;
    }
    Load(root);
    return true;
}

void OZInfoSchema::Load(const Json::Value& json)
{
    if (!json.isObject()) {
        return;
    }
    if (json.isMember("SuperClass")) {
        const Json::Value& superClass = json["SuperClass"];
        OZString name = superClass.isString() ? OZString(superClass.asString()) : OZString();
        // While this file is being read its name is marked as loading, which cuts loops. If A
        // names B and B names A, asking for A first loads B, whose request for A gives null; B is
        // then filed without a super class and A with B above it. FindValueInfo relies on this to
        // reach the end of the chain.
        mpSuperClass = OZInfoSchemaRegistry::GetSchema(name);
    }
    LoadValueInfos(json, "Values");
}

void OZInfoSchema::LoadValueInfos(const Json::Value& json, const OZString& memberName)
{
    // An empty member name means the descriptions are members of the passed value itself. With a
    // name, the passed value must be an object or null, as jsoncpp refuses the lookup on other
    // types.
    const Json::Value& values = memberName.empty() ? json : json[memberName];
    if (!values.isObject()) {
        return;
    }
    for (const std::string& name : values.getMemberNames()) {
        OZInfoSchemaValueInfo* info = new OZInfoSchemaValueInfo;
        info->Load(values[name]);
        // Set would only overwrite the pointer, so the earlier description is taken out and
        // deleted first. Pointers that callers got from FindValueInfo for this name are dangling
        // afterwards.
        delete mValueInfos.Remove(name);
        mValueInfos.Set(name, info);
    }
}

bool OZInfoSchema::HasValue(const OZString& name) const
{
    return FindValueInfo(name) != nullptr;
}

const OZInfoSchemaValueInfo* OZInfoSchema::FindValueInfo(const OZString& name) const
{
    for (const OZInfoSchema* schema = this; schema != nullptr; schema = schema->mpSuperClass) {
        if (const OZInfoSchemaValueInfo* info = schema->mValueInfos.Get(name, nullptr)) {
            return info;
        }
    }
    return nullptr;
}

const OZValue* OZInfoSchema::FindDefaultValue(const OZString& name) const
{
    const OZInfoSchemaValueInfo* info = FindValueInfo(name);
    return info != nullptr ? info->GetDefaultValue() : nullptr;
}

// -- OZInfoSchemaRegistry --

OZInfoSchemaRegistry::OZInfoSchemaRegistry() = default;

OZInfoSchemaRegistry::~OZInfoSchemaRegistry()
{
    mSchemas.DeleteAll();
    mUnreadable.DeleteAll();
    // Only the current registry clears the global pointer, so destroying a temporary one leaves
    // another registry in use.
    if (gpInfoSchemaRegistry == this) {
        gpInfoSchemaRegistry = nullptr;
    }
}

void OZInfoSchemaRegistry::InstallHooks()
{
    OZValue::SchemaHooks hooks;
    hooks.mpTypeName = &HookTypeName;
    hooks.mpSubType = &HookSubType;
    hooks.mpFindValueInfo = &HookFindValueInfo;
    hooks.mpInstanceSchema = &HookInstanceSchema;
    OZValue::SetSchemaHooks(hooks);
    // GetSchema asks for the current registry on each call, so pointing the global at another
    // registry redirects the hooks without installing them again.
    OZClassInfo::SetSchemaLookup(&OZInfoSchemaRegistry::GetSchema);
}

OZInfoSchemaRegistry& OZInfoSchemaRegistry::Current()
{
    if (gpInfoSchemaRegistry == nullptr) {
        gpInfoSchemaRegistry = new OZInfoSchemaRegistry;
    }
    return *gpInfoSchemaRegistry;
}

OZInfoSchema* OZInfoSchemaRegistry::GetSchema(const OZString& name)
{
    return Current().Load(name);
}

OZInfoSchema* OZInfoSchemaRegistry::Load(const OZString& name)
{
    if (OZInfoSchema* schema = mSchemas.Get(name, nullptr)) {
        return schema;
    }
    if (!IsSafeSchemaName(name)) {
        OZLogError("Refused the schema name \"%s\": it is not a plain class name", name.c_str());
        return nullptr;
    }
    // The name is not filed until its read has finished, so a nested request misses the lookup
    // above and is caught here.
    if (mLoading.Contains(name)) {
        OZLogError("The schema %s leads back to itself; the loop is cut there", name.c_str());
        return nullptr;
    }
    OZString fullPath;
    if (gpFileMgr == nullptr ||
        !gpFileMgr->FindFile(OZInfoKey::SchemaFolder() + name + OZInfoKey::JsonExtension(), fullPath)) {
        return nullptr;
    }
    OZInfoSchema* schema = new OZInfoSchema;
    // The mark must be removed on every way out of the read; a name left in the set would be
    // refused from then on.
    mLoading.Insert(name);
    bool loaded = schema->LoadFile(fullPath);
    mLoading.Remove(name);
    if (!loaded) {
        OZLogError("Could not read the schema %s", fullPath.c_str());
        // Callers get an empty schema instead of null and may keep the pointer, even as a super
        // class, so it lives as long as the registry. Each failed retry adds one more to this
        // list.
        mUnreadable.Append(schema);
        return schema;
    }
    // Filing comes last, so a lookup by name cannot return a half-read schema.
    mSchemas.Set(name, schema);
    return schema;
}
