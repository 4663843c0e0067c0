#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZClassKey.h"

#include <array>
#include <string>
#include <type_traits>

namespace Json {
class Value;
}
class OZBaseInfoMgr;
class OZInfoSchema;
class OZInfoSchemaValueInfo;
class OZValue;
class OZVector2;

/// An array of values that owns its elements; slots may be null (a JSON null
/// element keeps its index). Not copyable: Clone makes the deep copy.
class OZValueArray : public OZArray<OZValue*> {
public:
    OZValueArray() = default;
    ~OZValueArray() override;
    OZValueArray(const OZValueArray&) = delete;
    OZValueArray& operator=(const OZValueArray&) = delete;

    /// A new array holding a clone of every element (null slots stay null).
    OZValueArray* Clone() const;
};

/// A dictionary of values by name (byte order) that owns its values. Not
/// copyable: Clone makes the deep copy.
class OZValueDictionary : public OZDictionary<OZString, OZValue*> {
public:
    OZValueDictionary() = default;
    ~OZValueDictionary() override;
    OZValueDictionary(const OZValueDictionary&) = delete;
    OZValueDictionary& operator=(const OZValueDictionary&) = delete;

    /// A new dictionary holding a clone of every value under the same key.
    OZValueDictionary* Clone() const;
};

/// The engine's one dynamic value: a tagged union that owns its payload. Values
/// are heap objects handed around by pointer; copy one with Clone. Object values
/// (type 9) hold an instance of a class registered with the value-type factory
/// (gpValueTypeFactory), which copies, compares and writes it; the factory must
/// outlive every object value. Each value frees its object by the object's own
/// class, so an object of a class the value-type factory does not know (an
/// actor, scene or view wrapped by its creator) is freed rightly too. Not locked.
class OZValue {
public:
    enum Type : int {
        TypeNone = 0,
        TypeInt = 1,
        TypeUInt = 2,
        TypeDouble = 3,
        TypeFloat = 4,
        TypeBool = 5,
        TypeString = 6,
        TypeArray = 7,
        TypeDictionary = 8,
        TypeObject = 9,
    };

    /// A none value (type 0, no payload).
    OZValue() = default;
    explicit OZValue(int value);
    /// Type 3: the float widened to double.
    explicit OZValue(float value);
    explicit OZValue(bool value);
    explicit OZValue(const OZString& text);
    explicit OZValue(const char* text);
    /// Take ownership of the payload (type 1, 4, 5, 7 and 8).
    explicit OZValue(int* payload);
    explicit OZValue(float* payload);
    explicit OZValue(bool* payload);
    explicit OZValue(OZValueArray* array);
    explicit OZValue(OZValueDictionary* dictionary);
    /// Type 9: takes ownership of an object of a registered value-type class T.
    template <typename T, typename = std::enable_if_t<std::is_class<T>::value>>
    explicit OZValue(T* object)
        : mType(TypeObject), mpPayload(object), mClassKey(OZClassKeyOf<T>()), mpFreeObject(&FreeObject<T>)
    {
        static_assert(!std::is_base_of<std::string, T>::value && !std::is_base_of<OZValue, T>::value &&
                          !std::is_base_of<OZValueArray, T>::value && !std::is_base_of<OZValueDictionary, T>::value,
                      "not a value-type class");
    }
    /// Type 9: holds a heap copy of an object of a registered value-type class.
    template <typename T,
              typename = std::enable_if_t<std::is_class<T>::value && !std::is_base_of<std::string, T>::value &&
                                          !std::is_base_of<OZValue, T>::value>>
    explicit OZValue(const T& object) : OZValue(new T(object))
    {
    }
    virtual ~OZValue();
    OZValue(const OZValue&) = delete;
    OZValue& operator=(const OZValue&) = delete;

    /// Type 2 (unsigned); no constructor makes one.
    static OZValue* CreateUInt(unsigned int value);
    /// Type 3 from a double.
    static OZValue* CreateDouble(double value);

    Type GetType() const { return static_cast<Type>(mType); }
    const OZHashKey& GetClassKey() const { return mClassKey; }

    /// Types 1 to 4.
    bool IsNumber() const { return mType >= TypeInt && mType <= TypeFloat; }
    /// Anything but arrays and dictionaries (objects count as scalar).
    bool IsScalar() const { return mType != TypeArray && mType != TypeDictionary; }
    /// True for type 0.
    bool IsNone() const { return mType == TypeNone; }

    /// int: unsigned bits read as signed, reals truncated (saturated), others 0.
    int AsInt() const;
    /// unsigned: int bits read as unsigned, reals truncated (negative give 0), others 0.
    unsigned int AsUInt() const;
    float AsFloat() const;
    double AsDouble() const;
    /// Type 5 its flag, type 1 non-zero; everything else false.
    bool AsBool() const;
    void ReadInt(int& out) const { out = AsInt(); }
    void ReadUInt(unsigned int& out) const { out = AsUInt(); }
    void ReadFloat(float& out) const { out = AsFloat(); }
    void ReadBool(bool& out) const { out = AsBool(); }
    /// The text of a string value; empty for every other type.
    void ReadString(OZString& out) const;
    /// Elements 0 to 3 of an array value as by AsFloat; missing elements and
    /// non-arrays give 0.
    std::array<float, 4> AsVector4() const;
    /// Elements 0 and 1 as by AsFloat; missing ones 0.
    OZVector2 AsVector2() const;

    /// The payload without a type check: test the type first.
    OZString* GetString() const { return static_cast<OZString*>(mpPayload); }
    const char* GetCString() const { return static_cast<OZString*>(mpPayload)->c_str(); }
    OZValueArray* GetArray() const { return static_cast<OZValueArray*>(mpPayload); }
    OZValueDictionary* GetDictionary() const { return static_cast<OZValueDictionary*>(mpPayload); }
    void* GetObject() const { return mpPayload; }

    /// Frees the payload and leaves a none value; the class key is kept.
    void Clear();
    /// Leaves a none value without freeing: the payload has a new owner.
    void Detach();
    /// A deep copy: a float copies as a double; an object through the factory
    /// (null when its class is not registered).
    OZValue* Clone() const;
    /// Value equality: same type, then by type (reals within 1e-4, objects by
    /// their class record).
    bool Equals(const OZValue& other) const;

    /// A new value tree from JSON; null for a JSON null. Objects are typed by the
    /// schema of their "InstanceOf" prototype's class (looked up in `mgr`) or of
    /// their "Class"; reals carry float precision; unsigned numbers are type 1.
    static OZValue* FromJson(const Json::Value& json, OZBaseInfoMgr* mgr = nullptr);
    /// A value read as a schema description types it; a JSON null gives a none
    /// value; null when an object type cannot be made.
    static OZValue* FromJsonTyped(const Json::Value& json, const OZInfoSchemaValueInfo& info,
                                  OZBaseInfoMgr* mgr = nullptr);
    /// The same by type name, with the sub-type description (may be null).
    static OZValue* FromJsonTypeName(const Json::Value& json, const OZString& typeName,
                                     const OZInfoSchemaValueInfo* subType, OZBaseInfoMgr* mgr = nullptr);
    /// FromJson of a member (no manager); null when absent.
    static OZValue* FromJsonMember(const Json::Value& object, const OZString& name);
    /// Writes the value into `json` (empty arrays, dictionaries and none values
    /// leave it unchanged); returns `json`.
    static Json::Value& WriteJson(const OZValue& value, Json::Value& json);
    /// WriteJson into the named member, or into the object itself for an empty name.
    static void WriteJsonMember(Json::Value& object, const OZString& name, const OZValue& value);

    /// What typed reading needs of the info schema layer, which installs it at
    /// start-up. Without it (null members) objects read untyped and typed reading
    /// knows no descriptions.
    struct SchemaHooks {
        /// The type name of a description ("Enum", "Array", "OZColor", ...).
        const OZString& (*mpTypeName)(const OZInfoSchemaValueInfo& info) = nullptr;
        /// The description's "SubType", or null.
        const OZInfoSchemaValueInfo* (*mpSubType)(const OZInfoSchemaValueInfo& info) = nullptr;
        /// The description of a value name in a schema or up its super-classes, or null.
        const OZInfoSchemaValueInfo* (*mpFindValueInfo)(const OZInfoSchema& schema, const OZString& name) = nullptr;
        /// The schema of the class of the info named `infoName` in the manager
        /// (by its "Class" value, own or default), or null.
        OZInfoSchema* (*mpInstanceSchema)(OZBaseInfoMgr& mgr, const OZString& infoName) = nullptr;
    };
    /// Installs the hooks; returns the previous ones.
    static SchemaHooks SetSchemaHooks(const SchemaHooks& hooks);

private:
    template <typename T> static void FreeObject(void* object) { delete static_cast<T*>(object); }

    int mType = TypeNone;
    void* mpPayload = nullptr;
    OZHashKey mClassKey;
    /// Frees the type-9 payload by the class it was made as; null for other types.
    void (*mpFreeObject)(void*) = nullptr;
};
