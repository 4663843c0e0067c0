/*
 * Builds data records from dictionaries of typed values and writes them back as JSON. SetValues
 * resolves in a fixed order: prototype values are copied in, the schema of the class is found, the
 * name is read, and last the children are made through CreateChild, which leads back into
 * SetValues for a plain child. Getters look in the info's own values and then in the schema
 * defaults through FindValue. An info owns its values, children and factory, while prototype,
 * schema and parent are borrowed pointers. Two thread-local variables guard the recursion while
 * children nest.
 */
#include "Code/Data/OZInfo.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZBaseInfoMgr.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZInfoFactory.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZValue.h"

#include <json/json.h>

namespace {

/// Children nest through data; a schema whose default children name the same
/// class again would nest without end. Deeper children are not made.
const int kMaxChildDepth = 128;
// Shared by all infos on the thread: CreateChild raises it while a child is built, so it counts
// the levels now under construction.
thread_local int tChildDepth = 0;
/// The schema defaults of "Children" whose children are being made.
thread_local OZArray<const OZValue*> tExpandingDefaults;

// Anything but a string, null included, reads as the empty string. The result may refer into the
// value, so use it only while that value lives.
const OZString& TextOf(const OZValue* value)
{
    return value != nullptr && value->GetType() == OZValue::TypeString ? *value->GetString() : OZString::Empty();
}

} // namespace

OZInfo::OZInfo() : mId(-1), mpValues(nullptr), mpPrototype(nullptr), mpSchema(nullptr), mpParent(nullptr) {}

OZInfo::~OZInfo()
{
    delete mpValues;
    mpValues = nullptr;
    DeleteChildren();
}

void OZInfo::DeleteChildren()
{
    mChildren.DeleteAll();
}

// Deletes the factory held before. It has to be set before SetValues if the children made there
// are to come from it.
void OZInfo::SetFactory(OZBaseInfoFactory* factory)
{
    mpFactory.reset(factory);
}

void OZInfo::Init(OZValue* value)
{
    DeleteChildren();
    if (value == nullptr) {
        SetValues(nullptr);
    } else if (value->GetType() == OZValue::TypeDictionary) {
        OZValueDictionary* values = value->GetDictionary();
        value->Detach();
        SetValues(values);
    }
}

// Children made here are appended to those already present, which is why Init deletes the old ones
// first. Passing the dictionary the info already holds is allowed and does not delete it.
void OZInfo::SetValues(OZValueDictionary* values)
{
    if (values != nullptr) {
        if (values != mpValues) {
            delete mpValues;
            mpValues = values;
        }
    } else if (mpValues == nullptr) {
        mpValues = NewValues();
    }

    const OZValue* instanceOf = mpValues->Get(OZInfoKey::InstanceOf(), nullptr);
    OZBaseInfoMgr* manager = GetInfoMgr();
    if (instanceOf != nullptr && manager != nullptr) {
        const OZInfo* prototype = manager->FindInfoByName(TextOf(instanceOf));
        // An entry naming itself has no prototype to inherit from.
        mpPrototype = prototype != this ? prototype : nullptr;
        if (mpPrototype != nullptr) {
            // Copied before the schema and the name are read, so an entry without its own "Class"
            // or "Key" takes the prototype's.
            CopyPrototypeValues(mpPrototype);
        }
    }

    ReadClassSchema();
    GetValue<OZString>(mName, OZInfoKey::Key());

    // Children from a schema default that are of that schema's class again
    // would take the same default without end: a default already being expanded
    // further up is not expanded again.
    const OZValue* defaultChildren = nullptr;
    if (!mpValues->Contains(OZInfoKey::Children()) && mpSchema != nullptr) {
        defaultChildren = mpSchema->FindDefaultValue(OZInfoKey::Children());
    }
    // The list holds the schema's own value, not the clone that FindOrCopyDefaultValue stores, so
    // a lower level that reaches the same default meets the same pointer.
    if (defaultChildren != nullptr && tExpandingDefaults.Contains(defaultChildren)) {
        OZLogError("The default children of the info %s lead back to themselves; they are left out", mName.c_str());
    } else if (OZValue* children = FindOrCopyDefaultValue(OZInfoKey::Children())) {
        if (children->GetType() == OZValue::TypeArray) {
            if (defaultChildren != nullptr) {
                tExpandingDefaults.Append(defaultChildren);
            }
            OZValueArray* elements = children->GetArray();
            for (size_t i = 0; i < elements->Size(); ++i) {
                OZValue* element = (*elements)[i];
                if (element == nullptr || element->GetType() != OZValue::TypeDictionary) {
                    continue;
                }
                OZValueDictionary* childValues = element->GetDictionary();
                // The child takes over the dictionary, so the element must let go of it before the
                // "Children" value is deleted below.
                element->Detach();
                if (OZInfo* child = CreateChild(childValues, OZString::Empty())) {
                    mChildren.Append(child);
                }
            }
            if (defaultChildren != nullptr) {
                tExpandingDefaults.Remove(defaultChildren);
            }
        }
    }
    delete mpValues->Remove(OZInfoKey::Children());
}

// Leaves the "Key" value alone, and SaveJson writes that value rather than mName.
void OZInfo::SetIdAndName(int id, const OZString& name)
{
    mId = id;
    mName = name;
}

// Takes ownership of the dictionary on every path and deletes it when the depth limit refuses the
// child, so callers must test for null and leave the dictionary alone afterwards.
OZInfo* OZInfo::CreateChild(OZValueDictionary* values, const OZString& name)
{
    if (values == nullptr) {
        values = NewChildValues();
    }
    if (!name.empty()) {
        // Built before the old key is deleted, since the name passed in may be that key's own
        // string.
        OZValue* key = new OZValue(name);
        delete values->Remove(OZInfoKey::Key());
        values->Set(OZInfoKey::Key(), key);
    }
    // With the counter at 127 a child is still made and is built at 128; that child's own children
    // are then refused.
    if (tChildDepth >= kMaxChildDepth) {
        OZLogError("Children of the info %s nest deeper than %d levels; the deeper ones are left out", mName.c_str(),
                   kMaxChildDepth);
        delete values;
        return nullptr;
    }
    ++tChildDepth;
    OZInfo* child = nullptr;
    if (mpFactory != nullptr) {
        child = mpFactory->CreateInfo(values);
    } else {
        child = new OZInfo;
        child->SetValues(values);
    }
    --tChildDepth;
    // Set only after the child is built, so code that runs while its values are resolved cannot
    // rely on GetParent. The factory must return an info, as the result is used untested.
    child->mpParent = this;
    return child;
}

OZValueDictionary* OZInfo::NewValues()
{
    return new OZValueDictionary;
}

OZValueDictionary* OZInfo::NewChildValues()
{
    return new OZValueDictionary;
}

const OZValue* OZInfo::FindValue(const OZString& name) const
{
    if (mpValues != nullptr) {
        if (const OZValue* value = mpValues->Get(name, nullptr)) {
            return value;
        }
    }
    return mpSchema != nullptr ? mpSchema->FindDefaultValue(name) : nullptr;
}

// The class key must be equal, so a derived class does not count: GetValue casts the untyped
// pointer to exactly that class. The payload stays owned by the value.
const void* OZInfo::FindObjectPayload(const OZString& name, const OZHashKey& classKey) const
{
    const OZValue* value = FindValue(name);
    if (value == nullptr || value->GetType() != OZValue::TypeObject || value->GetClassKey() != classKey) {
        return nullptr;
    }
    return value->GetObject();
}

template <> bool OZInfo::GetValue<OZString>(OZString& out, const OZString& name) const
{
    const OZValue* value = FindValue(name);
    if (value == nullptr || (value->GetType() != OZValue::TypeString && value->GetType() != OZValue::TypeNone)) {
        return false;
    }
    value->ReadString(out);
    return true;
}

// True says only that a value was found; conversion is left to ReadInt. GetValueOrDefault
// therefore uses its fallback for a missing name, not for a value of another type. The unsigned,
// float and bool readers below work the same way.
template <> bool OZInfo::GetValue<int>(int& out, const OZString& name) const
{
    const OZValue* value = FindValue(name);
    if (value == nullptr) {
        return false;
    }
    value->ReadInt(out);
    return true;
}

template <> bool OZInfo::GetValue<unsigned int>(unsigned int& out, const OZString& name) const
{
    const OZValue* value = FindValue(name);
    if (value == nullptr) {
        return false;
    }
    value->ReadUInt(out);
    return true;
}

template <> bool OZInfo::GetValue<float>(float& out, const OZString& name) const
{
    const OZValue* value = FindValue(name);
    if (value == nullptr) {
        return false;
    }
    value->ReadFloat(out);
    return true;
}

template <> bool OZInfo::GetValue<bool>(bool& out, const OZString& name) const
{
    const OZValue* value = FindValue(name);
    if (value == nullptr) {
        return false;
    }
    value->ReadBool(out);
    return true;
}

template <> int OZInfo::Get<int>(const OZString& name, int fallback) const
{
    const OZValue* value = FindValue(name);
    return value != nullptr ? value->AsInt() : fallback;
}

template <> bool OZInfo::Get<bool>(const OZString& name, bool fallback) const
{
    const OZValue* value = FindValue(name);
    return value != nullptr ? value->AsBool() : fallback;
}

OZValue* OZInfo::FindOrCopyDefaultValue(const OZString& name)
{
    if (mpValues != nullptr) {
        if (OZValue* value = mpValues->Get(name, nullptr)) {
            return value;
        }
    }
    const OZValue* fallback = mpSchema != nullptr ? mpSchema->FindDefaultValue(name) : nullptr;
    if (fallback == nullptr) {
        return nullptr;
    }
    // Cloned because the caller may change the result, and the default belongs to the schema. From
    // now on the clone is an own value and is found first.
    OZValue* copy = fallback->Clone();
    if (copy == nullptr) {
        return nullptr;
    }
    if (mpValues == nullptr) {
        mpValues = NewValues();
    }
    mpValues->Set(name, copy);
    return copy;
}

// Only the stored value changes: setting "Class", "InstanceOf" or "Children" here finds no new
// schema or prototype and makes no children.
void OZInfo::SetValue(const OZString& name, const OZValue* value)
{
    if (value == nullptr) {
        return;
    }
    // Clone first: the value may be the one it replaces.
    OZValue* copy = value->Clone();
    if (copy == nullptr) {
        return;
    }
    if (mpValues == nullptr) {
        mpValues = NewValues();
    }
    OZValue* old = mpValues->Remove(name);
    mpValues->Set(name, copy);
    delete old;
}

void OZInfo::SetValue(const OZString& name, bool value)
{
    OZValue flag(value);
    SetValue(name, &flag);
}

// Gives an info even for JSON that is not an object, with GetValues then null. The dictionary is
// assigned directly, since SetValues would start resolving it.
OZInfo* OZInfo::CreateFromJson(const Json::Value& json)
{
    OZInfo* info = new OZInfo;
    OZValue* value = OZValue::FromJson(json, nullptr);
    if (value != nullptr && value->GetType() == OZValue::TypeDictionary) {
        info->mpValues = value->GetDictionary();
        value->Detach();
    }
    delete value;
    return info;
}

OZInfo* OZInfo::CreateFromJson(const Json::Value& json, const OZString& member)
{
    // isObject comes first because jsoncpp does not accept isMember on arrays or numbers. A member
    // that is present but null still gives an info.
    if (!json.isObject() || !json.isMember(member)) {
        return nullptr;
    }
    return CreateFromJson(json[member]);
}

OZInfo* OZInfo::Clone() const
{
    OZValueDictionary* values = mpValues != nullptr ? mpValues->Clone() : nullptr;
    OZInfo* copy = nullptr;
    if (mpFactory != nullptr) {
        copy = mpFactory->CreateInfo(values);
    } else {
        // A plain info: the values are copied as they stand, nothing is resolved.
        copy = new OZInfo;
        copy->mpValues = values;
        copy->mpPrototype = mpPrototype;
        copy->mpSchema = mpSchema;
    }
    // Set after the factory has run, since SetName may have given this info a name that differs
    // from its "Key".
    copy->mId = mId;
    copy->mName = mName;
    // Setting the values made the schema's default children again; the copy's
    // children are the copies of this info's own, as they stand now.
    copy->DeleteChildren();
    for (const OZInfo* child : mChildren) {
        OZInfo* childCopy = child->Clone();
        childCopy->mpParent = copy;
        copy->mChildren.Append(childCopy);
    }
    return copy;
}

// One step serves a chain of prototypes, since a prototype's values already include those it
// copied itself. The copies are clones, so a later change in the prototype does not reach this
// info.
void OZInfo::CopyPrototypeValues(const OZInfo* prototype)
{
    if (prototype == nullptr || prototype == this || prototype->mpValues == nullptr) {
        return;
    }
    if (mpValues == nullptr) {
        mpValues = NewValues();
    }
    for (const auto& entry : *prototype->mpValues) {
        if (entry.second == nullptr || mpValues->Contains(entry.first)) {
            continue;
        }
        // A prototype's children are its child infos, never copied values. A
        // prototype still holds "Children" only while its own children are being
        // made: one of them naming it would copy its brothers in again, each of
        // which would copy them again, without end.
        if (entry.first == OZInfoKey::Children()) {
            continue;
        }
        if (OZValue* copy = entry.second->Clone()) {
            mpValues->Set(entry.first, copy);
        }
    }
}

void OZInfo::ReadClassSchema()
{
    if (mpValues == nullptr) {
        return;
    }
    const OZValue* className = mpValues->Get(OZInfoKey::Class(), nullptr);
    if (className != nullptr) {
        mpSchema = OZClassInfo::FindSchemaByClassName(TextOf(className));
    }
}

void OZInfo::SaveJson(Json::Value& json) const
{
    // Null is accepted because jsoncpp turns a null value into an object on the first member
    // access; the child elements below start out that way.
    if (!json.isNull() && !json.isObject()) {
        OZLogError("The info %s can only be written into a JSON object", mName.c_str());
        return;
    }
    if (mpValues != nullptr) {
        for (const auto& entry : *mpValues) {
            const OZString& name = entry.first;
            const OZValue* value = entry.second;
            if (value == nullptr) {
                continue;
            }
            const OZInfoSchemaValueInfo* description = nullptr;
            if (name == OZInfoKey::Class()) {
                if (mpPrototype != nullptr) {
                    continue;
                }
            } else if (name != OZInfoKey::InstanceOf()) {
                description = mpSchema != nullptr ? mpSchema->FindValueInfo(name) : nullptr;
                if (description != nullptr && description->GetDefaultValue() != nullptr &&
                    value->Equals(*description->GetDefaultValue())) {
                    continue;
                }
                if (mpPrototype != nullptr && mpPrototype->mpValues != nullptr) {
                    const OZValue* inherited = mpPrototype->mpValues->Get(name, nullptr);
                    // If the prototype holds 5 under this name, an own 5 is left out and an own 7
                    // is written. Only the prototype's stored values count here, not its schema
                    // defaults.
                    if (inherited != nullptr && value->Equals(*inherited)) {
                        continue;
                    }
                }
            }
            // Written into the member itself: an empty name is a member named "",
            // never the object as a whole.
            Json::Value& member = json[name];
            if (description != nullptr && description->GetType() == "Enum" && value->IsNumber()) {
                const OZString* enumName = nullptr;
                if (description->GetSubType() != nullptr && gpEnumRegistry != nullptr) {
                    enumName = gpEnumRegistry->GetName(description->GetSubType()->GetType(), value->AsInt());
                }
                // A number without a registered name is written as a number, so the member still
                // carries it.
                if (enumName != nullptr) {
                    member = *enumName;
                } else {
                    member = value->AsInt();
                }
                continue;
            }
            OZValue::WriteJson(*value, member);
        }
    }
    if (!mChildren.IsEmpty()) {
        Json::Value children(Json::arrayValue);
        for (const OZInfo* child : mChildren) {
            Json::Value element;
            child->SaveJson(element);
            children.append(element);
        }
        json[OZInfoKey::Children()] = children;
    }
}
