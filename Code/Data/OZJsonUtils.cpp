/*
 * Reads and writes typed values in JSON trees without letting a wrong type reach a jsoncpp call
 * that would throw. Getters find a member, then convert it by its stored type, and use the
 * caller's fallback where there is nothing suitable. Setters build the new value first and then
 * ask MemberToSet for its place, so a refused target is left as it was. The number converters
 * return false with their output untouched when a type has no conversion, and the getters depend
 * on that to keep the fallback.
 */
#include "Code/Data/OZJsonUtils.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZEnumRegistry.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

/// The member converted by `convert`, or the fallback where there is no member
/// or it does not convert (a conversion that fails leaves its output alone).
template <typename T> T Converted(const Json::Value* member, T fallback, bool (*convert)(const Json::Value&, T&))
{
    T out = fallback;
    if (member != nullptr) {
        convert(*member, out);
    }
    return out;
}

/// Sets the member (the value itself where the name is empty) to `made`.
void Assign(Json::Value& value, const OZString& name, Json::Value&& made)
{
    if (Json::Value* target = OZJsonUtils::MemberToSet(value, name, true)) {
        *target = std::move(made);
    }
}

} // namespace

// Converts by stored type. A JSON null counts as a value and gives 0, so a getter returns its
// fallback for a missing member but 0 for a null one. Text, arrays and objects do not convert.
bool OZJsonUtils::ToInt(const Json::Value& value, int& out)
{
    switch (value.type()) {
    case Json::nullValue:
        out = 0;
        return true;
    case Json::intValue:
        // Whole numbers keep their low 32 bits instead of being clamped: 4294967297 gives 1 and
        // 3000000000 gives -1294967296. Going through unsigned types makes the cut well defined.
        out = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value.asLargestInt())));
        return true;
    case Json::uintValue:
        out = static_cast<int>(static_cast<uint32_t>(value.asLargestUInt()));
        return true;
    case Json::realValue: {
        const double number = value.asDouble();
        // NaN fails every comparison, so without this test it would reach the final cast, which is
        // undefined for it.
        if (std::isnan(number)) {
            out = 0;
        } else if (number <= static_cast<double>(std::numeric_limits<int>::min())) {
            out = std::numeric_limits<int>::min();
        } else if (number >= static_cast<double>(std::numeric_limits<int>::max())) {
            out = std::numeric_limits<int>::max();
        } else {
            out = static_cast<int>(number);
        }
        return true;
    }
    case Json::booleanValue:
        out = value.asBool() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool OZJsonUtils::ToUInt(const Json::Value& value, unsigned int& out)
{
    switch (value.type()) {
    case Json::nullValue:
        out = 0;
        return true;
    case Json::intValue:
        // A negative whole number wraps, so -1 gives 4294967295, while the real number -1.0 is
        // clamped to 0 below.
        out = static_cast<uint32_t>(static_cast<uint64_t>(value.asLargestInt()));
        return true;
    case Json::uintValue:
        out = static_cast<uint32_t>(value.asLargestUInt());
        return true;
    case Json::realValue: {
        const double number = value.asDouble();
        if (std::isnan(number) || number <= 0) {
            out = 0;
        } else if (number >= static_cast<double>(std::numeric_limits<unsigned int>::max())) {
            out = std::numeric_limits<unsigned int>::max();
        } else {
            out = static_cast<unsigned int>(number);
        }
        return true;
    }
    case Json::booleanValue:
        out = value.asBool() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool OZJsonUtils::ToDouble(const Json::Value& value, double& out)
{
    switch (value.type()) {
    case Json::nullValue:
        out = 0;
        return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        // A double holds whole numbers exactly up to 2 to the power 53; larger 64-bit integers may
        // be rounded.
        out = value.asDouble();
        return true;
    case Json::booleanValue:
        out = value.asBool() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool OZJsonUtils::ToBool(const Json::Value& value, bool& out)
{
    switch (value.type()) {
    case Json::nullValue:
        out = false;
        return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::booleanValue:
        // Any non-zero number is true, so 0.5 gives true although ToInt would make it 0. The text
        // "true" is not converted.
        out = value.asBool();
        return true;
    default:
        return false;
    }
}

const Json::Value* OZJsonUtils::FindMember(const Json::Value& value, const OZString& name)
{
    // jsoncpp's find accepts only objects and nulls, so arrays and plain values are turned away
    // here. The result points into the tree and is valid only while that member exists.
    if (!value.isObject()) {
        return nullptr;
    }
    // Passing both ends of the name keeps any zero byte inside it as part of the key.
    return value.find(name.data(), name.data() + name.size());
}

const Json::Value* OZJsonUtils::FindMemberOrSelf(const Json::Value& value, const OZString& name)
{
    return name.empty() ? &value : FindMember(value, name);
}

Json::Value* OZJsonUtils::MemberToSet(Json::Value& value, const OZString& name, bool selfWhenEmpty)
{
    if (selfWhenEmpty && name.empty()) {
        return &value;
    }
    // A null may become an object, which is how a fresh root gets its first member. Any other type
    // is refused, because indexing it by name would throw.
    if (!value.isObject() && !value.isNull()) {
        OZLogError("JSON: cannot set member \"%s\" of a value that is not an object", name.c_str());
        return nullptr;
    }
    // Indexing creates a missing member as null, so the caller is expected to assign it.
    return &value[name];
}

OZString OZJsonUtils::GetString(const Json::Value& value, const OZString& name, const OZString& fallback)
{
    const Json::Value* member = FindMemberOrSelf(value, name);
    // Only text is accepted, with no conversion: the number 5 or a null gives the fallback.
    if (member == nullptr || !member->isString()) {
        return fallback;
    }
    return OZString(member->asString());
}

int OZJsonUtils::GetInt(const Json::Value& value, const OZString& name, int fallback)
{
    return Converted<int>(FindMemberOrSelf(value, name), fallback, &ToInt);
}

unsigned int OZJsonUtils::GetUInt(const Json::Value& value, const OZString& name, unsigned int fallback)
{
    return Converted<unsigned int>(FindMemberOrSelf(value, name), fallback, &ToUInt);
}

float OZJsonUtils::NarrowToFloat(double number)
{
    // Converting a double beyond float's range is undefined, so such numbers become infinity by
    // hand: 1e39 gives infinity and -1e39 its negative. NaN fails both tests and passes through
    // the cast as NaN.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (number > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (number < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(number);
}

float OZJsonUtils::GetFloat(const Json::Value& value, const OZString& name, float fallback)
{
    // The fallback also travels through double, which is exact for a float, so it comes back
    // unchanged. An empty name here looks for a member with an empty key, whereas GetInt reads the
    // value itself.
    return NarrowToFloat(Converted<double>(FindMember(value, name), fallback, &ToDouble));
}

double OZJsonUtils::GetDouble(const Json::Value& value, const OZString& name, double fallback)
{
    return Converted<double>(FindMember(value, name), fallback, &ToDouble);
}

bool OZJsonUtils::GetBool(const Json::Value& value, const OZString& name, bool fallback)
{
    return Converted<bool>(FindMember(value, name), fallback, &ToBool);
}

int OZJsonUtils::GetEnum(const Json::Value& value, const OZString& name, const OZString& enumName, int fallback)
{
    const Json::Value* member = FindMember(value, name);
    // Only text is looked up in the registry; a number stored in the member gives the fallback.
    if (member == nullptr || !member->isString()) {
        return fallback;
    }
    if (gpEnumRegistry == nullptr) {
        return 0;
    }
    return gpEnumRegistry->GetValue(enumName, OZString(member->asString()));
}

OZVector3 OZJsonUtils::GetVector3(const Json::Value& value, const OZString& name, const OZVector3& fallback)
{
    const Json::Value* member = FindMember(value, name);
    if (member == nullptr) {
        return fallback;
    }
    // The fallback serves only a missing member. One that is present but not an array gives the
    // zero vector, [1, 2] gives (1, 2, 0), and entries after the third are ignored. An entry that
    // does not convert stays 0.
    double xyz[3] = {0, 0, 0};
    if (member->isArray()) {
        for (Json::ArrayIndex i = 0; i < 3 && i < member->size(); ++i) {
            ToDouble((*member)[i], xyz[i]);
        }
    }
    return OZVector3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
}

void OZJsonUtils::SetString(Json::Value& value, const OZString& name, const OZString& text)
{
    Assign(value, name, Json::Value(text));
}

void OZJsonUtils::SetInt(Json::Value& value, const OZString& name, int number)
{
    Assign(value, name, Json::Value(number));
}

void OZJsonUtils::SetUInt(Json::Value& value, const OZString& name, unsigned int number)
{
    Assign(value, name, Json::Value(number));
}

void OZJsonUtils::SetFloat(Json::Value& value, const OZString& name, float number)
{
    // Widening to double is exact, so 0.1f is stored as about 0.100000001 and GetFloat narrows it
    // back to the same float.
    Assign(value, name, Json::Value(static_cast<double>(number)));
}

void OZJsonUtils::SetDouble(Json::Value& value, const OZString& name, double number)
{
    Assign(value, name, Json::Value(number));
}

void OZJsonUtils::SetBool(Json::Value& value, const OZString& name, bool flag)
{
    Assign(value, name, Json::Value(flag));
}

void OZJsonUtils::SetIntDictionary(Json::Value& value, const OZString& name, const OZDictionary<OZString, int>& items)
{
    // An empty name is an ordinary key here, matching GetIntDictionary, which also looks only for
    // a member.
    Json::Value* target = MemberToSet(value, name, false);
    if (target == nullptr) {
        return;
    }
    // Building apart from the target drops entries of the old member that are not in the new
    // items. With no items the result stays null instead of an empty object; GetIntDictionary then
    // reads nothing from it.
    Json::Value built;
    for (const auto& entry : items) {
        built[entry.first] = entry.second;
    }
    *target = std::move(built);
}

void OZJsonUtils::GetIntDictionary(const Json::Value& value, const OZString& name, OZDictionary<OZString, int>& items)
{
    const Json::Value* object = FindMember(value, name);
    if (object == nullptr || !object->isObject()) {
        return;
    }
    for (auto it = object->begin(); it != object->end(); ++it) {
        int number = 0;
        // The type test keeps out nulls, which ToInt would accept as 0. Entries are merged: keys
        // already in the dictionary stay unless the JSON has a number for them.
        if (it->isNumeric() && ToInt(*it, number)) {
            items.Set(OZString(it.name()), number);
        }
    }
}

void OZJsonUtils::SetPointArray(Json::Value& value, const OZString& name, const OZArray<OZVector2>& points)
{
    // Starting as an array makes an empty list come out as [] and not as null.
    Json::Value made(Json::arrayValue);
    for (const OZVector2& point : points) {
        Json::Value element;
        point.WriteJson(element);
        made.append(element);
    }
    if (Json::Value* target = MemberToSet(value, name, true)) {
        *target = std::move(made);
    }
}

void OZJsonUtils::GetPointArray(const Json::Value& value, const OZString& name, OZArray<OZVector2>& points)
{
    const Json::Value* member = FindMemberOrSelf(value, name);
    if (member == nullptr || !member->isArray()) {
        return;
    }
    for (const Json::Value& element : *member) {
        OZVector2 point;
        // A failed read may have filled part of the point, so it is reset. It is still appended,
        // which keeps later points at their positions: a bad second element of three still gives
        // three points.
        if (!point.ReadJson(element)) {
            point = OZVector2();
        }
        points.Append(point);
    }
}

void OZJsonUtils::SetSize(Json::Value& value, const OZString& name, const OZSize& size)
{
    Json::Value made;
    size.WriteJson(made);
    if (Json::Value* target = MemberToSet(value, name, true)) {
        *target = std::move(made);
    }
}

void OZJsonUtils::GetSize(const Json::Value& value, const OZString& name, OZSize& size)
{
    // Without the member the size keeps what the caller put in it, so defaults can be set before
    // the call.
    if (const Json::Value* member = FindMember(value, name)) {
        size.ReadJson(*member);
    }
}
