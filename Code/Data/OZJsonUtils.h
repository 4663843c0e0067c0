#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector3.h"

class OZSize;
class OZVector2;

#include <json/value.h>

/// Typed getters (with defaults) and setters of the members of JSON objects. No
/// getter throws, whatever the JSON holds: a member of a type that does not suit
/// the getter gives the default, and a value that is not an object has no
/// members. An empty member name means the JSON value itself for the getters
/// and setters that say so; for the others it names the member "".
class OZJsonUtils {
public:
    /// The member's text; the default when it is absent or not a string.
    /// Empty name: the value itself.
    static OZString GetString(const Json::Value& value, const OZString& name,
                              const OZString& fallback = OZString::Empty());
    /// The member as a signed 32-bit integer (unsigned and 64-bit numbers keep
    /// their low 32 bits, reals are truncated toward zero and saturated, null is
    /// 0); the default when absent or not a number. Empty name: the value itself.
    static int GetInt(const Json::Value& value, const OZString& name, int fallback = 0);
    /// As GetInt, unsigned; negative reals give 0. Empty name: the value itself.
    static unsigned int GetUInt(const Json::Value& value, const OZString& name, unsigned int fallback = 0);
    /// A number rounded to float; beyond the float range it becomes an infinity of
    /// its sign rather than an out-of-range conversion.
    static float NarrowToFloat(double number);
    /// The member as a number rounded to float (as NarrowToFloat); null is 0; the
    /// default when absent or not a number.
    static float GetFloat(const Json::Value& value, const OZString& name, float fallback = 0.0f);
    /// The member as a double; null is 0; the default when absent or not a number.
    static double GetDouble(const Json::Value& value, const OZString& name, double fallback = 0.0);
    /// The member as a flag (numbers: non-zero); null is false; the default when
    /// absent or a text, array or object.
    static bool GetBool(const Json::Value& value, const OZString& name, bool fallback = false);
    /// The number that enumeration `enumName` gives the member's text (0 for a
    /// name it lacks, and with no registry); the default when the member is
    /// absent or not a string.
    static int GetEnum(const Json::Value& value, const OZString& name, const OZString& enumName, int fallback = 0);

    /// An array member (or null): elements 0 to 2 as numbers rounded to float, a
    /// missing or non-number element giving 0; present but not an array: (0, 0,
    /// 0); absent: the default.
    static OZVector3 GetVector3(const Json::Value& value, const OZString& name,
                                const OZVector3& fallback = OZVector3());

    /// Setters: replace the member (empty name: the value itself) with a JSON
    /// string, signed, unsigned, real (a float widened) or boolean. A value that
    /// is neither an object nor null is left alone (with a log line).
    static void SetString(Json::Value& value, const OZString& name, const OZString& text);
    static void SetInt(Json::Value& value, const OZString& name, int number);
    static void SetUInt(Json::Value& value, const OZString& name, unsigned int number);
    static void SetFloat(Json::Value& value, const OZString& name, float number);
    static void SetDouble(Json::Value& value, const OZString& name, double number);
    static void SetBool(Json::Value& value, const OZString& name, bool flag);

    /// Points as a JSON array of [x, y] pairs under the member (empty name: the
    /// value itself); no points give an empty array.
    static void SetPointArray(Json::Value& value, const OZString& name, const OZArray<OZVector2>& points);
    /// Appends the points of the member (empty name: the value itself) in
    /// order; absent, null or not an array adds nothing, and an element that is
    /// not an [x, y] point appends (0, 0).
    static void GetPointArray(const Json::Value& value, const OZString& name, OZArray<OZVector2>& points);
    /// The size as [width, height] under the member (empty name: the value itself).
    static void SetSize(Json::Value& value, const OZString& name, const OZSize& size);
    /// Reads the member into the size only when it is present.
    static void GetSize(const Json::Value& value, const OZString& name, OZSize& size);

    /// The member of that name, or null when absent (or the value is not an object).
    static const Json::Value* FindMember(const Json::Value& value, const OZString& name);
    /// The member for an empty-name-means-itself operation.
    static const Json::Value* FindMemberOrSelf(const Json::Value& value, const OZString& name);
    /// The member to fill: the value itself for an empty name when `selfWhenEmpty`.
    /// Null (logged) when the value is neither an object nor null.
    static Json::Value* MemberToSet(Json::Value& value, const OZString& name, bool selfWhenEmpty);

    /// Safe conversions of one JSON value. False (and `out` unchanged) for texts,
    /// arrays and objects; null reads as 0 or false.
    static bool ToInt(const Json::Value& value, int& out);
    static bool ToUInt(const Json::Value& value, unsigned int& out);
    static bool ToDouble(const Json::Value& value, double& out);
    static bool ToBool(const Json::Value& value, bool& out);

    /// Builds a JSON array of the elements (int: integers; unsigned and byte:
    /// unsigned integers; float: reals) and stores it as the member. Empty name:
    /// the value itself.
    template <typename T> static void SetArray(Json::Value& value, const OZString& name, const OZArray<T>& items)
    {
        Json::Value* target = MemberToSet(value, name, true);
        if (target == nullptr) {
            return;
        }
        Json::Value array(Json::arrayValue);
        for (const T& item : items) {
            array.append(ElementToJson(item));
        }
        *target = std::move(array);
    }

    /// Appends every element of the array member converted to T (a byte takes
    /// the low 8 bits of its integer; a non-number element gives 0); the array
    /// is not cleared first. Nothing when the member is missing, null or not an
    /// array. Empty name: the value itself.
    template <typename T> static void GetArray(const Json::Value& value, const OZString& name, OZArray<T>& items)
    {
        const Json::Value* array = FindMemberOrSelf(value, name);
        if (array == nullptr || !array->isArray()) {
            return;
        }
        for (const Json::Value& element : *array) {
            T item{};
            ElementFromJson(element, item);
            items.Append(item);
        }
    }

    /// Stores a JSON array with one element per object, each written by the
    /// object's writer into a fresh value.
    template <typename T>
    static void SetObjectArray(Json::Value& value, const OZString& name, const OZArray<T*>& objects,
                               void (T::*writer)(Json::Value&) const = &T::WriteJson)
    {
        Json::Value* target = MemberToSet(value, name, false);
        if (target == nullptr) {
            return;
        }
        Json::Value array(Json::arrayValue);
        for (const T* object : objects) {
            Json::Value element;
            if (object != nullptr) {
                (object->*writer)(element);
            }
            array.append(std::move(element));
        }
        *target = std::move(array);
    }

    /// Appends one new object per element of the array member, each read by the
    /// object's reader. Nothing when the member is absent or not an array.
    template <typename T>
    static void GetObjectArray(const Json::Value& value, const OZString& name, OZArray<T*>& objects,
                               void (T::*reader)(const Json::Value&) = &T::ReadJson)
    {
        const Json::Value* array = FindMember(value, name);
        if (array == nullptr || !array->isArray()) {
            return;
        }
        for (const Json::Value& element : *array) {
            T* object = new T();
            (object->*reader)(element);
            objects.Append(object);
        }
    }

    /// Stores a fresh JSON value filled by the object's writer as the member.
    template <typename T>
    static void SetObject(Json::Value& value, const OZString& name, const T& object,
                          void (T::*writer)(Json::Value&) const = &T::WriteJson)
    {
        Json::Value* target = MemberToSet(value, name, false);
        if (target == nullptr) {
            return;
        }
        Json::Value fresh;
        (object.*writer)(fresh);
        *target = std::move(fresh);
    }

    /// Lets the object's reader read the member when it is present; otherwise
    /// the object is left unchanged.
    template <typename T>
    static void GetObject(const Json::Value& value, const OZString& name, T& object,
                          void (T::*reader)(const Json::Value&) = &T::ReadJson)
    {
        const Json::Value* member = FindMember(value, name);
        if (member != nullptr) {
            (object.*reader)(*member);
        }
    }

    /// For every member of the object member, in member order: a new T read by
    /// its reader, filed under the member name (an earlier entry of that name is
    /// deleted and replaced). Empty name: the value itself.
    template <typename T>
    static void GetObjectDictionary(const Json::Value& value, const OZString& name, OZDictionary<OZString, T*>& objects,
                                    void (T::*reader)(const Json::Value&) = &T::ReadJson)
    {
        const Json::Value* object = FindMemberOrSelf(value, name);
        if (object == nullptr || !object->isObject()) {
            return;
        }
        for (auto it = object->begin(); it != object->end(); ++it) {
            T* item = new T();
            (item->*reader)(*it);
            T*& slot = objects[OZString(it.name())];
            delete slot;
            slot = item;
        }
    }

    /// Stores the counters as an object member of name: integer, in name order;
    /// an empty dictionary stores null.
    static void SetIntDictionary(Json::Value& value, const OZString& name, const OZDictionary<OZString, int>& items);
    /// Files every member of the object member under its name, read as an
    /// integer, replacing entries of the same name and keeping the others. A null
    /// or missing member adds nothing; members that are not numbers are skipped.
    static void GetIntDictionary(const Json::Value& value, const OZString& name, OZDictionary<OZString, int>& items);

    /// Stores the objects as an object member: each entry, in name order, written
    /// by the object's writer into a fresh value under its name; an empty
    /// dictionary stores null.
    template <typename T>
    static void SetObjectDictionary(Json::Value& value, const OZString& name, const OZDictionary<OZString, T*>& objects,
                                    void (T::*writer)(Json::Value&) const = &T::WriteJson)
    {
        Json::Value* target = MemberToSet(value, name, false);
        if (target == nullptr) {
            return;
        }
        Json::Value built;
        for (const auto& entry : objects) {
            Json::Value fresh;
            if (entry.second != nullptr) {
                (entry.second->*writer)(fresh);
            }
            built[entry.first] = std::move(fresh);
        }
        *target = std::move(built);
    }

private:
    static Json::Value ElementToJson(int item) { return Json::Value(item); }
    static Json::Value ElementToJson(unsigned int item) { return Json::Value(item); }
    static Json::Value ElementToJson(unsigned char item) { return Json::Value(static_cast<unsigned int>(item)); }
    static Json::Value ElementToJson(float item) { return Json::Value(static_cast<double>(item)); }
    static Json::Value ElementToJson(double item) { return Json::Value(item); }
    static void ElementFromJson(const Json::Value& element, int& item) { ToInt(element, item); }
    static void ElementFromJson(const Json::Value& element, unsigned int& item) { ToUInt(element, item); }
    static void ElementFromJson(const Json::Value& element, unsigned char& item)
    {
        int number = 0;
        ToInt(element, number);
        item = static_cast<unsigned char>(number & 0xFF);
    }
    static void ElementFromJson(const Json::Value& element, float& item)
    {
        double number = 0;
        ToDouble(element, number);
        item = NarrowToFloat(number);
    }
    static void ElementFromJson(const Json::Value& element, double& item) { ToDouble(element, item); }
};
