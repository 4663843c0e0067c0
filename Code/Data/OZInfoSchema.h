#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZSet.h"
#include "Code/Core/OZString.h"

#include <memory>

namespace Json {
class Value;
}
class OZValue;

/// Editing-tool hints of one schema value: kept, not acted on by the engine.
class OZInfoSchemaEditControl {
public:
    OZInfoSchemaEditControl();
    ~OZInfoSchemaEditControl();
    OZInfoSchemaEditControl(const OZInfoSchemaEditControl&) = delete;
    OZInfoSchemaEditControl& operator=(const OZInfoSchemaEditControl&) = delete;

    /// Reads "Type", "Values" (untyped) and "Limits" (numbers rounded to float).
    void Load(const Json::Value& json);

    const OZString& GetType() const { return mType; }
    /// Null when the description had no "Values".
    const OZValue* GetValues() const { return mpValues.get(); }
    const OZArray<double>& GetLimits() const { return mLimits; }

private:
    OZString mType;
    std::unique_ptr<OZValue> mpValues;
    OZArray<double> mLimits;
};

/// The description of one value of an info class: its type name, the element
/// description of an "Array" (or, for an "Enum", a description whose type names
/// the enumeration), its default, already typed, and editing hints.
class OZInfoSchemaValueInfo {
public:
    OZInfoSchemaValueInfo();
    ~OZInfoSchemaValueInfo();
    OZInfoSchemaValueInfo(const OZInfoSchemaValueInfo&) = delete;
    OZInfoSchemaValueInfo& operator=(const OZInfoSchemaValueInfo&) = delete;

    /// Reads a description object: "Type", then "SubType" (recursively), then
    /// "DefaultValue" typed by the two, then "EditControl" and the three flags.
    /// A value that is not an object leaves the defaults.
    void Load(const Json::Value& json);
    /// A new description read from the named member of a JSON object; null when
    /// the member is absent.
    static OZInfoSchemaValueInfo* Create(const Json::Value& json, const OZString& member);

    /// The type name: "Enum", "Array", "LocalizedString", a value-type class
    /// ("OZColor"), or a plain JSON type; empty when not given.
    const OZString& GetType() const { return mType; }
    /// Null when the description had no "SubType".
    const OZInfoSchemaValueInfo* GetSubType() const { return mpSubType.get(); }
    /// The default, typed like a value; null when none was given (or it could
    /// not be made). Owned by the description.
    const OZValue* GetDefaultValue() const { return mpDefaultValue.get(); }
    const OZInfoSchemaEditControl* GetEditControl() const { return mpEditControl.get(); }
    bool IsHidden() const { return mHidden; }
    bool IsInstanceReadOnly() const { return mInstanceReadOnly; }
    bool UsesWidget() const { return mUseWidget; }

private:
    OZString mType;
    std::unique_ptr<OZInfoSchemaValueInfo> mpSubType;
    std::unique_ptr<OZValue> mpDefaultValue;
    std::unique_ptr<OZInfoSchemaEditControl> mpEditControl;
    bool mHidden;
    bool mInstanceReadOnly;
    bool mUseWidget;
};

/// The schema of an info class ("Info/Schema/" + class + ".json"): value
/// descriptions by name and an optional super-class schema. Lookups walk up the
/// super-class chain; the nearest schema that describes a name answers alone.
class OZInfoSchema {
public:
    OZInfoSchema();
    /// Deletes every description.
    ~OZInfoSchema();
    OZInfoSchema(const OZInfoSchema&) = delete;
    OZInfoSchema& operator=(const OZInfoSchema&) = delete;

    /// Reads the file through the file manager (a ".ozbin" sibling first), then
    /// Load; false when the file cannot be read.
    bool LoadFile(const OZString& fullPath);
    /// Reads "SuperClass" (fetched from the current registry first) and "Values".
    void Load(const Json::Value& json);
    /// Reads every member of the object member `memberName` as a description,
    /// filed by member name (replacing).
    void LoadValueInfos(const Json::Value& json, const OZString& memberName);

    /// True when this schema or one up its super-class chain describes the name.
    bool HasValue(const OZString& name) const;
    /// The nearest description of the name up the chain; null when none.
    const OZInfoSchemaValueInfo* FindValueInfo(const OZString& name) const;
    /// The default of the nearest description of the name; null when none
    /// describes it or when that description has no default (a super-class
    /// default is then not consulted).
    const OZValue* FindDefaultValue(const OZString& name) const;

    /// The super-class schema (owned by the registry), or null.
    const OZInfoSchema* GetSuperClass() const { return mpSuperClass; }
    /// This schema's own descriptions by name (owned).
    const OZDictionary<OZString, OZInfoSchemaValueInfo*>& GetValueInfos() const { return mValueInfos; }

private:
    OZDictionary<OZString, OZInfoSchemaValueInfo*> mValueInfos;
    OZInfoSchema* mpSuperClass;
};

/// The schemas of the process by class name, loaded on demand from
/// "Info/Schema/" + name + ".json" in the file manager's search folders and kept
/// (owned) until the registry is destroyed. Names without a file are not
/// remembered. Not locked: one thread at a time loads schemas.
class OZInfoSchemaRegistry {
public:
    OZInfoSchemaRegistry();
    /// Deletes every schema.
    ~OZInfoSchemaRegistry();
    OZInfoSchemaRegistry(const OZInfoSchemaRegistry&) = delete;
    OZInfoSchemaRegistry& operator=(const OZInfoSchemaRegistry&) = delete;

    /// The schema of a class name in the current registry (see Current), loaded
    /// on a miss; null when there is no file. A name that cannot be part of a
    /// path (holding "/", "\", ".." or a zero byte) is refused with a log line.
    /// A name asked for while its own schema is being read (a super-class chain
    /// or a default that leads back to it) gives null with a log line, so
    /// schemas never form a loop. A file that exists but cannot be read gives a
    /// new empty schema that is kept by the registry but not filed, so the next
    /// lookup tries the file again.
    static OZInfoSchema* GetSchema(const OZString& name);
    /// The registry that GetSchema uses: `gpInfoSchemaRegistry`, made on first
    /// use when unset.
    static OZInfoSchemaRegistry& Current();
    /// Connects typed value reading and the class records to the schemas. Done
    /// at static initialisation; may be called again (it changes nothing then).
    static void InstallHooks();

    /// The filed schema of a name, or null; never loads.
    OZInfoSchema* FindLoaded(const OZString& name) const { return mSchemas.Get(name, nullptr); }
    size_t GetSchemaCount() const { return mSchemas.Size(); }

private:
    OZInfoSchema* Load(const OZString& name);

    OZDictionary<OZString, OZInfoSchema*> mSchemas;
    OZArray<OZInfoSchema*> mUnreadable;
    OZSet<OZString> mLoading;
};

/// The process-wide schema registry. Tests point it at a registry of their own
/// and restore it; when unset, the first lookup makes one that lives until exit.
extern OZInfoSchemaRegistry* gpInfoSchemaRegistry;
