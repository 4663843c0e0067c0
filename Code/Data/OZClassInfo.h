#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZClassKey.h"

#include <type_traits>
#include <utility>

class OZInfoSchema;
class OZValue;

/// The run-time record of a registered class: its name and parent, its size, how
/// two values of it compare, and the info schema that types its data. Each
/// record is filed by class key in one process-wide map when it is made; the map
/// does not own the records. Registration happens at start-up, one at a time,
/// and the map is only read afterwards: no lock.
class OZClassInfo {
public:
    /// Files this record under the key of `className`, replacing (not deleting)
    /// any record filed there. The schema is null until LinkSchema.
    explicit OZClassInfo(const OZString& className);
    /// Removes the record from the map if it is still the one filed there.
    virtual ~OZClassInfo();
    OZClassInfo(const OZClassInfo&) = delete;
    OZClassInfo& operator=(const OZClassInfo&) = delete;

    /// Whether two object values of this class are equal.
    virtual bool ValuesEqual(const OZValue& a, const OZValue& b) const = 0;
    /// "<class name> object".
    virtual OZString GetDescription() const = 0;
    virtual const OZHashKey& GetClassName() const = 0;
    /// The parent's key; OZHashKey::Null for root classes and value types.
    virtual const OZHashKey& GetParentClassName() const = 0;
    /// Bytes of one instance.
    virtual int GetInstanceSize() const = 0;

    /// Finds the class's schema: the schema registry's one of its name, else the
    /// parent's record's schema (taken now: register parents first), else none.
    void LinkSchema();
    OZInfoSchema* GetSchema() const { return mpSchema; }

    /// The schema for a class name: a registered class's linked schema (even
    /// null, without searching again); for other names the registry's schema.
    static OZInfoSchema* FindSchemaByClassName(const OZString& className);
    /// The record filed under a key, or null.
    static OZClassInfo* FindClassInfo(const OZHashKey& classKey);
    /// The process-wide map of records by class key.
    static OZDictionary<OZHashKey, OZClassInfo*>& GetClassInfos();

    /// How records reach the info schemas: by default the schema registry's
    /// schema of a class name (`OZInfoSchemaRegistry::GetSchema`, loading its
    /// file on demand). Tests may put another lookup in place (null: no class has
    /// a schema). Returns the previous lookup.
    using SchemaLookup = OZInfoSchema* (*)(const OZString& className);
    static SchemaLookup SetSchemaLookup(SchemaLookup lookup);

protected:
    OZInfoSchema* mpSchema = nullptr;

private:
    OZHashKey mFiledKey;
};

/// Names the registered parent of a class (its first base class). Specialise
/// it for each class that has one; value types and root classes have none.
template <typename T> struct OZParentClassOf {
    using Type = void;
};

/// The class record of class T.
template <typename T> class OZTypedClassInfo : public OZClassInfo {
public:
    /// `comparesContents`: whether two values of T may compare equal (true for
    /// value types; the actor, scene and view factories pass false).
    explicit OZTypedClassInfo(bool comparesContents = true)
        : OZClassInfo(OZClassNameOf<T>()), mComparesContents(comparesContents)
    {
    }

    /// Both values must carry T's key; then T's own exact == decides. Classes
    /// without one, and every class of the actor, scene and view factories,
    /// never compare equal, not even a value with itself.
    bool ValuesEqual(const OZValue& a, const OZValue& b) const override;
    OZString GetDescription() const override
    {
        OZString text;
        text.Format("%s object", OZClassNameOf<T>().c_str());
        return text;
    }
    const OZHashKey& GetClassName() const override { return OZClassKeyOf<T>(); }
    const OZHashKey& GetParentClassName() const override
    {
        using Parent = typename OZParentClassOf<T>::Type;
        if constexpr (std::is_void<Parent>::value) {
            return OZHashKey::Null;
        } else {
            return OZClassKeyOf<Parent>();
        }
    }
    int GetInstanceSize() const override { return static_cast<int>(sizeof(T)); }

private:
    bool mComparesContents;
};
