/*
 * Converts one actor's save record to and from a JSON object. Reading resets the record, then
 * takes each member on its own, so a bad one does not spoil the others. Faults gather in one
 * string, which decides both the log line and the result.
 */
#include "Code/Scene/OZActorSaveData.h"

#include "Code/Core/OZLog.h"

#include <json/value.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

const char* const kTypeKey = "Type";
const char* const kInfoKeyKey = "InfoKey";
const char* const kPositionKey = "Posn";

/// A JSON number that fits a float, as one; false for anything else.
bool ReadFiniteFloat(const Json::Value& value, float& out)
{
    if (!value.isNumeric()) {
        return false;
    }
    // 1e39 is finite as a double but above the float maximum of about 3.4e38, so the range is
    // checked before narrowing.
    const double number = value.asDouble();
    // Beyond a float's range the conversion itself would be undefined.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

void AddFault(std::string& faults, const char* fault)
{
    if (!faults.empty()) {
        faults += ", ";
    }
    faults += fault;
}

} // namespace

void OZActorSaveData::WriteJson(Json::Value& json) const
{
    // jsoncpp's operator[] with a string key accepts only an object or null. Other members of an
    // existing object are left alone.
    if (!json.isObject()) {
        json = Json::Value(Json::objectValue);
    }
    json[kTypeKey] = mType;
    json[kInfoKeyKey] = mInfoKey;
    mPosition.WriteJson(json[kPositionKey]);
}

bool OZActorSaveData::ReadJson(const Json::Value& json)
{
    *this = OZActorSaveData();
    if (!json.isObject()) {
        if (!json.isNull()) {
            OZLogError("Save record: not an object; it is read as type -1 at (0, 0, 0)");
        }
        return json.isNull();
    }
    std::string faults;
    const Json::Value* type = json.find(kTypeKey, kTypeKey + std::char_traits<char>::length(kTypeKey));
    if (type != nullptr && !type->isNull()) {
        // The range is checked before asInt, which jsoncpp makes fail for a number that an int
        // cannot hold, such as 3000000000.
        if (type->isNumeric() && type->isConvertibleTo(Json::intValue)) {
            mType = type->asInt();
        } else {
            AddFault(faults, "\"Type\" is not a whole number");
        }
    }
    const Json::Value* infoKey = json.find(kInfoKeyKey, kInfoKeyKey + std::char_traits<char>::length(kInfoKeyKey));
    if (infoKey != nullptr && !infoKey->isNull()) {
        if (infoKey->isString()) {
            mInfoKey = infoKey->asString();
        } else {
            AddFault(faults, "\"InfoKey\" is not a string");
        }
    }
    const Json::Value* position = json.find(kPositionKey, kPositionKey + std::char_traits<char>::length(kPositionKey));
    if (position != nullptr && !position->isNull()) {
        // Gathered aside so that a bad component leaves no half-read position: [1, 2, "x"] keeps
        // (0, 0, 0). Elements past the third are ignored.
        float components[3] = {0.0f, 0.0f, 0.0f};
        bool ok = position->isArray() && position->size() >= 3;
        for (Json::ArrayIndex i = 0; ok && i < 3; ++i) {
            ok = ReadFiniteFloat((*position)[i], components[i]);
        }
        if (ok) {
            mPosition = OZVector3(components[0], components[1], components[2]);
        } else {
            AddFault(faults, "\"Posn\" is not an array of three numbers");
        }
    }
    if (faults.empty()) {
        return true;
    }
    // The info key has been read by now, so it can name the record; it is empty when that member
    // was absent or faulty.
    OZLogError("Save record of \"%s\": %s; the defaults are used for them", mInfoKey.c_str(), faults.c_str());
    return false;
}
