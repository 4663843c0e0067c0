/*
 * Holds one dynamically typed value as a type tag and an owned heap payload, and converts it to
 * and from JSON. The tag decides how the payload pointer is cast, so reading, copying, comparing,
 * writing and freeing all go by it. Arrays and dictionaries own their elements, which makes
 * cloning and deletion recurse through the tree. Objects of registered classes are handed to
 * gpValueTypeFactory by class key, and schemas are looked up through gSchemaHooks, so both must be
 * set before JSON that depends on them is read.
 */
#include "Code/Data/OZValue.h"

#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZTypedFactory.h"

#include <json/value.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Shared by all reads without a lock, so swap the hooks only while nothing is reading JSON. A hook
// may be null: it is tested before each call, and reading then falls back to the untyped form.
OZValue::SchemaHooks gSchemaHooks;

// The tolerance of real comparisons: the float 1e-4 (widened for doubles).
constexpr float kTolerance = 1e-4f;

int TruncateToInt(double number)
{
    // NaN fails both range tests below and would reach the cast.
    if (std::isnan(number)) {
        return 0;
    }
    if (number <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (number >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(number);
}

// Negative numbers clamp to 0 instead of wrapping, and 5e9 gives 4294967295.
unsigned int TruncateToUInt(double number)
{
    if (std::isnan(number) || number <= 0) {
        return 0;
    }
    if (number >= static_cast<double>(std::numeric_limits<unsigned int>::max())) {
        return std::numeric_limits<unsigned int>::max();
    }
    return static_cast<unsigned int>(number);
}

// A null slot equals only another null slot; against an empty value (TypeNone) it is unequal.
bool SlotsEqual(const OZValue* a, const OZValue* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->Equals(*b);
}

// The member of an object by name, or null; never throws for a non-object.
const Json::Value* FindMember(const Json::Value& object, const char* name)
{
    return object.isObject() ? object.find(name, name + strlen(name)) : nullptr;
}

// Picks the schema that types an object's members, or null when neither key leads to one; the
// members are then read untyped.
OZInfoSchema* ChooseSchema(const Json::Value& object, OZBaseInfoMgr* mgr)
{
    // The prototype's class goes before the object's own "Class".
    if (mgr != nullptr && gSchemaHooks.mpInstanceSchema != nullptr) {
        const Json::Value* instanceOf = FindMember(object, "InstanceOf");
        if (instanceOf != nullptr && instanceOf->isString()) {
            // A prototype without a schema does not end the search: the object's own "Class" is
            // tried next.
            if (OZInfoSchema* schema = gSchemaHooks.mpInstanceSchema(*mgr, OZString(instanceOf->asString()))) {
                return schema;
            }
        }
    }
    const Json::Value* className = FindMember(object, "Class");
    if (className != nullptr && className->isString()) {
        return OZClassInfo::FindSchemaByClassName(OZString(className->asString()));
    }
    return nullptr;
}

} // namespace

// The array owns its elements, so a value appended here must not be deleted elsewhere.
OZValueArray::~OZValueArray()
{
    DeleteAll();
}

OZValueArray* OZValueArray::Clone() const
{
    OZValueArray* copy = new OZValueArray();
    copy->Reserve(Size());
    for (const OZValue* element : *this) {
        // Null slots are copied as null so that every index stays the same. An object that cannot
        // be cloned also leaves a null slot.
        copy->Append(element != nullptr ? element->Clone() : nullptr);
    }
    return copy;
}

OZValueDictionary::~OZValueDictionary()
{
    DeleteAll();
}

OZValueDictionary* OZValueDictionary::Clone() const
{
    OZValueDictionary* copy = new OZValueDictionary();
    for (const auto& entry : *this) {
        // The key is kept even when its value is null or cannot be cloned, so the copy has the
        // same size.
        copy->Set(entry.first, entry.second != nullptr ? entry.second->Clone() : nullptr);
    }
    return copy;
}

OZValue::OZValue(int value) : mType(TypeInt), mpPayload(new int(value)) {}
// The float is widened and tagged TypeDouble; the float* constructor below is the one that gives
// TypeFloat.
OZValue::OZValue(float value) : mType(TypeDouble), mpPayload(new double(value)) {}
OZValue::OZValue(bool value) : mType(TypeBool), mpPayload(new bool(value)) {}
OZValue::OZValue(const OZString& text) : mType(TypeString), mpPayload(new OZString(text)) {}
OZValue::OZValue(const char* text) : mType(TypeString), mpPayload(new OZString(text != nullptr ? text : "")) {}
// From here on the constructors adopt the pointer instead of copying: it must come from new, and
// Clear deletes it.
OZValue::OZValue(int* payload) : mType(TypeInt), mpPayload(payload) {}
OZValue::OZValue(float* payload) : mType(TypeFloat), mpPayload(payload) {}
OZValue::OZValue(bool* payload) : mType(TypeBool), mpPayload(payload) {}
OZValue::OZValue(OZValueArray* array) : mType(TypeArray), mpPayload(array) {}
OZValue::OZValue(OZValueDictionary* dictionary) : mType(TypeDictionary), mpPayload(dictionary) {}

OZValue::~OZValue()
{
    Clear();
}

OZValue* OZValue::CreateUInt(unsigned int value)
{
    OZValue* result = new OZValue();
    result->mType = TypeUInt;
    result->mpPayload = new unsigned int(value);
    return result;
}

// Keeps full double precision, which the float constructor would lose: 0.1 passed through a float
// becomes about 0.1000000015.
OZValue* OZValue::CreateDouble(double value)
{
    OZValue* result = new OZValue();
    result->mType = TypeDouble;
    result->mpPayload = new double(value);
    return result;
}

// Reals are truncated and clamped, but an unsigned value keeps its bits: 4294967295 reads as -1.
// Other types give 0, and that includes a bool that is true.
int OZValue::AsInt() const
{
    switch (mType) {
    case TypeInt:
        return *static_cast<int*>(mpPayload);
    case TypeUInt:
        return static_cast<int>(*static_cast<unsigned int*>(mpPayload));
    case TypeDouble:
        return TruncateToInt(*static_cast<double*>(mpPayload));
    case TypeFloat:
        return TruncateToInt(*static_cast<float*>(mpPayload));
    default:
        return 0;
    }
}

unsigned int OZValue::AsUInt() const
{
    switch (mType) {
    case TypeInt:
        return static_cast<unsigned int>(*static_cast<int*>(mpPayload));
    case TypeUInt:
        return *static_cast<unsigned int*>(mpPayload);
    case TypeDouble:
        return TruncateToUInt(*static_cast<double*>(mpPayload));
    case TypeFloat:
        return TruncateToUInt(*static_cast<float*>(mpPayload));
    default:
        return 0;
    }
}

// Goes through AsDouble, so the only rounding is the last step; integers beyond 24 bits may
// change, as 16777217 becomes 16777216.
float OZValue::AsFloat() const
{
    return static_cast<float>(AsDouble());
}

double OZValue::AsDouble() const
{
    switch (mType) {
    case TypeInt:
        return *static_cast<int*>(mpPayload);
    case TypeUInt:
        return *static_cast<unsigned int*>(mpPayload);
    case TypeDouble:
        return *static_cast<double*>(mpPayload);
    case TypeFloat:
        return *static_cast<float*>(mpPayload);
    default:
        return 0;
    }
}

// Only bools and signed ints can be true; an unsigned 1 or a real 1.0 reads as false.
bool OZValue::AsBool() const
{
    switch (mType) {
    case TypeBool:
        return *static_cast<bool*>(mpPayload);
    case TypeInt:
        return *static_cast<int*>(mpPayload) != 0;
    default:
        return false;
    }
}

void OZValue::ReadString(OZString& out) const
{
    if (mType == TypeString) {
        out = *GetString();
    } else {
        out = OZString::Empty();
    }
}

// Missing elements and null slots stay 0 and elements past the fourth are ignored, so [3, 4] gives
// {3, 4, 0, 0}.
std::array<float, 4> OZValue::AsVector4() const
{
    std::array<float, 4> result = {0, 0, 0, 0};
    if (mType != TypeArray) {
        return result;
    }
    const OZValueArray& array = *GetArray();
    for (size_t i = 0; i < result.size() && i < array.Size(); ++i) {
        if (array[i] != nullptr) {
            result[i] = array[i]->AsFloat();
        }
    }
    return result;
}

OZVector2 OZValue::AsVector2() const
{
    const std::array<float, 4> four = AsVector4();
    return OZVector2(four[0], four[1]);
}

// Frees the payload by its real type, since deleting through a void pointer would run no
// destructor. Resetting the tag and pointers afterwards makes a second call, or the destructor
// after it, do nothing.
void OZValue::Clear()
{
    switch (mType) {
    case TypeInt:
        delete static_cast<int*>(mpPayload);
        break;
    case TypeUInt:
        delete static_cast<unsigned int*>(mpPayload);
        break;
    case TypeDouble:
        delete static_cast<double*>(mpPayload);
        break;
    case TypeFloat:
        delete static_cast<float*>(mpPayload);
        break;
    case TypeBool:
        delete static_cast<bool*>(mpPayload);
        break;
    case TypeString:
        delete static_cast<OZString*>(mpPayload);
        break;
    case TypeArray:
        delete static_cast<OZValueArray*>(mpPayload);
        break;
    case TypeDictionary:
        delete static_cast<OZValueDictionary*>(mpPayload);
        break;
    case TypeObject:
        // The value's own free function goes first; the factory, looked up by class key, serves
        // objects that carry none.
        if (mpPayload != nullptr && mpFreeObject != nullptr) {
            mpFreeObject(mpPayload);
        } else if (mpPayload != nullptr &&
                   (gpValueTypeFactory == nullptr || !gpValueTypeFactory->DestroyObject(mClassKey, mpPayload))) {
            OZLogError("OZValue: no value type \"%s\" is registered to free its object", mClassKey.GetName().c_str());
        }
        break;
    default:
        break;
    }
    mType = TypeNone;
    mpPayload = nullptr;
    mpFreeObject = nullptr;
}

// Gives up the payload without freeing it. Take the pointer before calling this, because ownership
// passes to whoever holds it and the value forgets it.
void OZValue::Detach()
{
    mType = TypeNone;
    mpPayload = nullptr;
    mpFreeObject = nullptr;
}

// Makes a deep copy owned by the caller. The result is null for an object when no value-type
// factory is set or its class has no creator, so callers must test it.
OZValue* OZValue::Clone() const
{
    switch (mType) {
    case TypeNone:
        return new OZValue();
    case TypeInt:
        return new OZValue(*static_cast<int*>(mpPayload));
    case TypeUInt:
        return CreateUInt(*static_cast<unsigned int*>(mpPayload));
    case TypeDouble:
        return CreateDouble(*static_cast<double*>(mpPayload));
    case TypeFloat:
        // Through the float constructor: the copy is a double.
        return new OZValue(*static_cast<float*>(mpPayload));
    case TypeBool:
        return new OZValue(*static_cast<bool*>(mpPayload));
    case TypeString:
        return new OZValue(*GetString());
    case TypeArray:
        return new OZValue(GetArray()->Clone());
    case TypeDictionary:
        return new OZValue(GetDictionary()->Clone());
    case TypeObject:
        return gpValueTypeFactory != nullptr ? gpValueTypeFactory->CloneValue(mClassKey, *this) : nullptr;
    default:
        return nullptr;
    }
}

bool OZValue::Equals(const OZValue& other) const
{
    // Types must match exactly: int 1 and double 1.0 differ, and so do a TypeFloat value and its
    // clone, which is a double.
    if (mType != other.mType) {
        return false;
    }
    switch (mType) {
    case TypeNone:
        return true;
    case TypeInt:
    case TypeUInt:
        // The tags already match, so comparing the raw 32 bits is exact for signed values too.
        return *static_cast<uint32_t*>(mpPayload) == *static_cast<uint32_t*>(other.mpPayload);
    case TypeDouble:
        // The tolerance is absolute and strict: 1.0 equals 1.00005 but not 1.0002. NaN is unequal
        // even to itself, and so is an infinity, since the difference of two equal infinities is
        // NaN.
        return std::fabs(*static_cast<double*>(mpPayload) - *static_cast<double*>(other.mpPayload)) <
               static_cast<double>(kTolerance);
    case TypeFloat:
        return std::fabs(*static_cast<float*>(mpPayload) - *static_cast<float*>(other.mpPayload)) < kTolerance;
    case TypeBool:
        return *static_cast<bool*>(mpPayload) == *static_cast<bool*>(other.mpPayload);
    case TypeString:
        return *GetString() == *other.GetString();
    case TypeArray: {
        const OZValueArray& a = *GetArray();
        const OZValueArray& b = *other.GetArray();
        if (a.Size() != b.Size()) {
            return false;
        }
        for (size_t i = 0; i < a.Size(); ++i) {
            if (!SlotsEqual(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    case TypeDictionary: {
        const OZValueDictionary& a = *GetDictionary();
        const OZValueDictionary& b = *other.GetDictionary();
        if (a.Size() != b.Size()) {
            return false;
        }
        // With equal sizes and unique keys, finding each key of one side in the other proves the
        // key sets are the same, so no reverse pass is needed.
        for (const auto& entry : a) {
            auto it = b.Find(entry.first);
            if (it == b.End() || !SlotsEqual(entry.second, it->second)) {
                return false;
            }
        }
        return true;
    }
    case TypeObject: {
        // Without a class record there is no way to compare contents, so the objects count as
        // different, even a value compared with itself.
        OZClassInfo* info = gpValueTypeFactory != nullptr ? gpValueTypeFactory->FindClassInfo(mClassKey) : nullptr;
        return info != nullptr && info->ValuesEqual(*this, other);
    }
    default:
        return false;
    }
}

// Builds a value tree owned by the caller, typing object members by schema where one is found.
// JSON null gives a null pointer here, whereas FromJsonTyped gives an empty value; the containers
// below treat the two differently.
OZValue* OZValue::FromJson(const Json::Value& json, OZBaseInfoMgr* mgr)
{
    switch (json.type()) {
    case Json::nullValue:
        return nullptr;
    case Json::intValue:
        // Keeps the low 32 bits instead of using asInt, which rejects numbers out of range:
        // 5000000000 becomes 705032704.
        return new OZValue(static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(json.asLargestInt()))));
    case Json::uintValue:
        // Unsigned numbers also become TypeInt, so 4294967295 is stored as -1; AsUInt gives the
        // original back.
        return new OZValue(static_cast<int>(static_cast<uint32_t>(json.asLargestUInt())));
    case Json::realValue:
        // Reals carry float precision.
        return new OZValue(static_cast<float>(json.asDouble()));
    case Json::stringValue:
        return new OZValue(OZString(json.asString()));
    case Json::booleanValue:
        return new OZValue(json.asBool());
    case Json::arrayValue: {
        OZValueArray* array = new OZValueArray();
        array->Reserve(json.size());
        for (const Json::Value& element : json) {
            // A JSON null is appended as a null slot, which keeps later elements at their index.
            array->Append(FromJson(element, mgr));
        }
        return new OZValue(array);
    }
    case Json::objectValue: {
        // Chosen once per object and used for its direct members only; a nested object read
        // untyped picks its own schema.
        OZInfoSchema* schema = ChooseSchema(json, mgr);
        OZValueDictionary* dictionary = new OZValueDictionary();
        for (auto it = json.begin(); it != json.end(); ++it) {
            const OZString name(it.name());
            const OZInfoSchemaValueInfo* info = nullptr;
            if (schema != nullptr && gSchemaHooks.mpFindValueInfo != nullptr) {
                info = gSchemaHooks.mpFindValueInfo(*schema, name);
            }
            OZValue* member = info != nullptr ? FromJsonTyped(*it, *info, mgr) : FromJson(*it, mgr);
            // Leaves out untyped nulls and objects of unregistered classes. A null member that the
            // schema knows arrives as an empty value and is kept.
            if (member != nullptr) {
                dictionary->Set(name, member);
            }
        }
        return new OZValue(dictionary);
    }
    }
    return nullptr;
}

OZValue* OZValue::FromJsonTyped(const Json::Value& json, const OZInfoSchemaValueInfo& info, OZBaseInfoMgr* mgr)
{
    if (gSchemaHooks.mpTypeName == nullptr) {
        // Without type names the member is read untyped, but null still becomes an empty value, as
        // on the typed path.
        return json.isNull() ? new OZValue() : FromJson(json, mgr);
    }
    const OZInfoSchemaValueInfo* subType = gSchemaHooks.mpSubType != nullptr ? gSchemaHooks.mpSubType(info) : nullptr;
    return FromJsonTypeName(json, gSchemaHooks.mpTypeName(info), subType, mgr);
}

// Reads JSON as the named type. A name that matches none of the cases falls through to FromJson,
// which goes by the JSON's own kind.
OZValue* OZValue::FromJsonTypeName(const Json::Value& json, const OZString& typeName,
                                   const OZInfoSchemaValueInfo* subType, OZBaseInfoMgr* mgr)
{
    // Tested before the type name, so null never creates a default object, an empty array or enum
    // value 0.
    if (json.isNull()) {
        return new OZValue();
    }
    if (typeName.StartsWith("OZ")) {
        // An unregistered class gives null: the member is dropped.
        return gpValueTypeFactory != nullptr ? gpValueTypeFactory->CreateValueFromJson(OZHashKey(typeName), json)
                                             : nullptr;
    }
    if (typeName == "LocalizedString") {
        // A copy made under the table's lock: info files are read on the loading thread.
        return new OZValue(OZLocalizeCopy(json.isString() ? OZString(json.asString()) : OZString()));
    }
    if (typeName == "Enum") {
        // The sub type's type name is the enum's name, so without it, the registry or a string to
        // look up, the value is 0.
        if (subType == nullptr || gSchemaHooks.mpTypeName == nullptr || !json.isString() || gpEnumRegistry == nullptr) {
            return new OZValue(0);
        }
        return new OZValue(gpEnumRegistry->GetValue(gSchemaHooks.mpTypeName(*subType), OZString(json.asString())));
    }
    if (typeName == "Array") {
        OZValueArray* array = new OZValueArray();
        // JSON that is not an array still gives an array value, an empty one, so readers can rely
        // on the type.
        if (json.isArray()) {
            array->Reserve(json.size());
            for (const Json::Value& element : json) {
                // Elements are read without the manager, so "InstanceOf" is not resolved inside
                // them, though "Class" still is.
                array->Append(subType != nullptr ? FromJsonTyped(element, *subType, nullptr)
                                                 : FromJson(element, nullptr));
            }
        }
        return new OZValue(array);
    }
    return FromJson(json, mgr);
}

// Null means that the object lacks the member, that the member is JSON null, or that the given
// value is no object. The caller owns the result.
OZValue* OZValue::FromJsonMember(const Json::Value& object, const OZString& name)
{
    if (!object.isObject()) {
        return nullptr;
    }
    const Json::Value* member = object.find(name.data(), name.data() + name.size());
    return member != nullptr ? FromJson(*member, nullptr) : nullptr;
}

// Scalars replace what json holds, while arrays append to an existing array and dictionaries merge
// into an existing object. An empty value leaves json as it was, so pass a fresh one for a clean
// result.
Json::Value& OZValue::WriteJson(const OZValue& value, Json::Value& json)
{
    switch (value.mType) {
    case TypeInt:
        json = Json::Value(*static_cast<int*>(value.mpPayload));
        break;
    case TypeUInt:
        json = Json::Value(*static_cast<unsigned int*>(value.mpPayload));
        break;
    case TypeDouble:
        json = Json::Value(*static_cast<double*>(value.mpPayload));
        break;
    case TypeFloat:
        json = Json::Value(static_cast<double>(*static_cast<float*>(value.mpPayload)));
        break;
    case TypeBool:
        json = Json::Value(*static_cast<bool*>(value.mpPayload));
        break;
    case TypeString:
        // The text up to its first zero byte.
        json = Json::Value(value.GetCString());
        break;
    case TypeArray:
        for (const OZValue* element : *value.GetArray()) {
            // Each element gets its own fresh value because of that merging; a null slot stays
            // JSON null and holds its index.
            Json::Value fresh;
            if (element != nullptr) {
                WriteJson(*element, fresh);
            }
            // Converted only once there is an element, so an empty array leaves a fresh json null.
            // Writing [3] into [1, 2] gives [1, 2, 3].
            if (!json.isArray()) {
                json = Json::Value(Json::arrayValue);
            }
            json.append(std::move(fresh));
        }
        break;
    case TypeDictionary:
        for (const auto& entry : *value.GetDictionary()) {
            // Null entries are left out, while an entry holding an empty value is written as a
            // null member.
            if (entry.second == nullptr) {
                continue;
            }
            Json::Value fresh;
            WriteJson(*entry.second, fresh);
            if (!json.isObject()) {
                json = Json::Value(Json::objectValue);
            }
            json[entry.first] = std::move(fresh);
        }
        break;
    case TypeObject: {
        // Starting fresh means that an object whose class has no creator writes null instead of
        // leaving older content in json.
        Json::Value fresh;
        if (gpValueTypeFactory != nullptr) {
            gpValueTypeFactory->WriteValueJson(value, fresh);
        }
        json = std::move(fresh);
        break;
    }
    default:
        break;
    }
    return json;
}

void OZValue::WriteJsonMember(Json::Value& object, const OZString& name, const OZValue& value)
{
    // An empty name stands for the object itself, so the value is written straight into it.
    if (name.empty()) {
        WriteJson(value, object);
        return;
    }
    // A null value is accepted because indexing it by name turns it into an object; indexing other
    // kinds by name is an error in the JSON library.
    if (!object.isObject() && !object.isNull()) {
        OZLogError("OZValue: cannot write member \"%s\" into a value that is not an object", name.c_str());
        return;
    }
    WriteJson(value, object[name]);
}

// Replaces all hooks at once and returns the old set, so that a caller can put them back.
OZValue::SchemaHooks OZValue::SetSchemaHooks(const SchemaHooks& hooks)
{
    SchemaHooks old = gSchemaHooks;
    gSchemaHooks = hooks;
    return old;
}
