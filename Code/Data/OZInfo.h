#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZClassKey.h"

#include <memory>

namespace Json {
class Value;
}
class OZBaseInfoFactory;
class OZBaseInfoMgr;
class OZInfoSchema;
class OZValue;
class OZValueDictionary;

/// One data record of the engine: an entry of an info file (an actor kind, a
/// scene, a view, a sound, a level...), with an id, a name, typed values, an
/// optional prototype ("InstanceOf") whose values it took, the schema of its
/// "Class" (whose defaults the getters fall back to) and child records
/// ("Children"). Info classes derive from it. One thread at a time.
class OZInfo {
public:
    /// Id -1, empty name, no values, prototype, schema, parent or children.
    OZInfo();
    /// Deletes the values, the children and the factory.
    virtual ~OZInfo();
    OZInfo(const OZInfo&) = delete;
    OZInfo& operator=(const OZInfo&) = delete;

    /// Replaces the values from a value: the children are deleted; a dictionary
    /// value is taken over (and left empty, still the caller's to delete); null
    /// processes the current values again; any other value changes nothing more.
    virtual void Init(OZValue* value);
    /// Adopts the dictionary (null keeps the current values), then resolves the
    /// prototype (only with an info manager), the schema ("Class"), the name
    /// ("Key") and the children ("Children", which is then removed).
    virtual void SetValues(OZValueDictionary* values);
    virtual void SetIdAndName(int id, const OZString& name);
    /// Writes the own values back as JSON members: "InstanceOf" always, "Class"
    /// only without a prototype, others unless equal to the schema default or to
    /// the prototype's own value; "Enum" values as their names; then "Children".
    virtual void SaveJson(Json::Value& json) const;
    /// A new info of this info's class made from the dictionary (taken over;
    /// null gives NewChildValues); a non-empty name is stored as its "Key".
    virtual OZInfo* CreateChild(OZValueDictionary* values, const OZString& name);
    /// A new empty dictionary (owned by the caller).
    virtual OZValueDictionary* NewValues();
    virtual OZValueDictionary* NewChildValues();
    /// The manager in which "InstanceOf" names are looked up; null here, so a
    /// plain info keeps "InstanceOf" as a plain value.
    virtual OZBaseInfoMgr* GetInfoMgr() const { return nullptr; }

    /// The own value of the name, else the nearest schema default; null when
    /// neither exists. The prototype is not consulted (its values were copied).
    const OZValue* FindValue(const OZString& name) const;

    /// Writes the value of the name, converted, into `out` and returns true;
    /// leaves `out` unchanged and returns false when there is none, or when it
    /// cannot be read as T. Instances: OZString (a string or none value), int,
    /// unsigned, float, bool (number readers), and value-type classes (only an
    /// object value of that very class is copied).
    template <typename T> bool GetValue(T& out, const OZString& name) const;
    /// As GetValue, but writes `fallback` when there is no value.
    template <typename T> void GetValueOrDefault(T& out, const OZString& name, const T& fallback) const
    {
        if (!GetValue(out, name)) {
            out = fallback;
        }
    }
    void GetStringValue(OZString& out, const OZString& name, const OZString& fallback) const
    {
        GetValueOrDefault<OZString>(out, name, fallback);
    }
    /// The value converted (int: AsInt, bool: AsBool), or `fallback` when none.
    template <typename T> T Get(const OZString& name, T fallback) const;

    /// The own value; else a clone of the schema default, stored as an own value
    /// and returned; null when neither exists.
    OZValue* FindOrCopyDefaultValue(const OZString& name);
    /// Stores a clone of the value under the name (the replaced value is deleted
    /// after the clone is made). A null value changes nothing.
    void SetValue(const OZString& name, const OZValue* value);
    void SetValue(const OZString& name, bool value);

    /// A new plain info (no factory) holding the untyped values of a JSON object;
    /// no prototype, schema, name or children are resolved. Owned by the caller.
    static OZInfo* CreateFromJson(const Json::Value& json);
    /// The same from a named member; null when the member is absent.
    static OZInfo* CreateFromJson(const Json::Value& json, const OZString& member);
    /// A deep copy with the same id and name, children included (owned by the caller).
    OZInfo* Clone() const;
    /// Copies a clone of every prototype value whose name this info lacks, but
    /// for "Children" (the prototype's children are its child infos).
    void CopyPrototypeValues(const OZInfo* prototype);
    /// With an own "Class", takes the schema of that class name.
    void ReadClassSchema();

    int GetId() const { return mId; }
    const OZString& GetName() const { return mName; }
    /// Changes the name only (a tool renaming an info posts "InfoKeyChanged").
    void SetName(const OZString& name) { mName = name; }
    /// The own values, or null before values are first set. Owned by the info.
    OZValueDictionary* GetValues() const { return mpValues; }
    const OZInfo* GetPrototype() const { return mpPrototype; }
    const OZInfoSchema* GetSchema() const { return mpSchema; }
    OZInfo* GetParent() const { return mpParent; }
    /// The children in "Children" order, owned by this info.
    const OZArray<OZInfo*>& GetChildren() const { return mChildren; }
    /// Takes ownership of the factory that makes this info's children and copies.
    void SetFactory(OZBaseInfoFactory* factory);

protected:
    void DeleteChildren();
    /// The payload of the value of the name when it is an object value of the
    /// class; null otherwise.
    const void* FindObjectPayload(const OZString& name, const OZHashKey& classKey) const;

    std::unique_ptr<OZBaseInfoFactory> mpFactory;
    int mId;
    OZString mName;
    OZValueDictionary* mpValues;
    const OZInfo* mpPrototype;
    const OZInfoSchema* mpSchema;
    OZInfo* mpParent;
    OZArray<OZInfo*> mChildren;
};

/// Value-type classes (OZColor, OZVector2, OZRect, ...): copied whole from an
/// object value of that very class.
template <typename T> bool OZInfo::GetValue(T& out, const OZString& name) const
{
    const void* payload = FindObjectPayload(name, OZClassKeyOf<T>());
    if (payload == nullptr) {
        return false;
    }
    out = *static_cast<const T*>(payload);
    return true;
}

template <> bool OZInfo::GetValue<OZString>(OZString& out, const OZString& name) const;
template <> bool OZInfo::GetValue<int>(int& out, const OZString& name) const;
template <> bool OZInfo::GetValue<unsigned int>(unsigned int& out, const OZString& name) const;
template <> bool OZInfo::GetValue<float>(float& out, const OZString& name) const;
template <> bool OZInfo::GetValue<bool>(bool& out, const OZString& name) const;
template <> int OZInfo::Get<int>(const OZString& name, int fallback) const;
template <> bool OZInfo::Get<bool>(const OZString& name, bool fallback) const;
