#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector3.h"

namespace Json {
class Value;
}

/// One actor of a scene's save record: its save type, the name of the info it
/// was built from and its save position. JSON form {"Type": int, "InfoKey":
/// string, "Posn": [x, y, z]}.
class OZActorSaveData {
public:
    /// Type -1 (not saved), no info key, position (0, 0, 0).
    OZActorSaveData() = default;
    OZActorSaveData(int type, const OZString& infoKey, const OZVector3& position)
        : mType(type), mInfoKey(infoKey), mPosition(position)
    {
    }

    /// Writes the three members into the JSON object (a value that is not an
    /// object becomes one).
    void WriteJson(Json::Value& json) const;
    /// Reads a record, starting from the defaults: an absent or null member
    /// keeps its default. A member of the wrong form ("Type" not a whole number
    /// in range, "InfoKey" not a string, "Posn" not an array of three finite
    /// numbers), or a record that is not an object, keeps the default too and
    /// is named in one log line; the result is then false. Never throws.
    bool ReadJson(const Json::Value& json);

    int mType = -1;
    OZString mInfoKey;
    OZVector3 mPosition;
};
