/*
 * Converts between JSON numbers and plain floats or bytes for value types that supply their own
 * name for the log. The readers check the JSON type before they convert and report failure by
 * their result; a null value fails without a log line, so an absent member stays quiet.
 */
#include "Code/Core/OZGeometryJson.h"

#include "Code/Core/OZLog.h"

#include <json/value.h>

#include <cmath>

namespace OZGeometryJson {

bool ReadFloats(const Json::Value& value, float* out, unsigned count, const char* typeName)
{
    bool ok = value.isArray() && value.size() >= count;
    // All elements are checked before the first one is stored, so a bad last element cannot leave
    // out half written.
    for (unsigned i = 0; ok && i < count; ++i) {
        ok = value[i].isNumeric();
    }
    if (!ok) {
        if (!value.isNull()) {
            OZLogError("%s: JSON value is not an array of %u numbers; value left unchanged", typeName, count);
        }
        return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        out[i] = static_cast<float>(value[i].asDouble());
    }
    return true;
}

void WriteFloats(Json::Value& out, const float* values, unsigned count)
{
    // Assigning an array first drops old content and makes a count of 0 give an empty array, not
    // null.
    out = Json::Value(Json::arrayValue);
    for (unsigned i = 0; i < count; ++i) {
        out.append(Json::Value(static_cast<double>(values[i])));
    }
}

bool ReadByte(const Json::Value& value, uint8_t& out)
{
    if (!value.isNumeric()) {
        return false;
    }
    // Integers wrap to their low byte: 300 gives 44, and -1 gives 255 through the signed branch.
    if (value.isUInt64()) {
        out = static_cast<uint8_t>(value.asUInt64() & 0xFFu);
    } else if (value.isInt64()) {
        out = static_cast<uint8_t>(static_cast<uint64_t>(value.asInt64()) & 0xFFu);
    } else {
        // A real with a fraction, or one beyond 64 bits: truncate where the integer
        // part is representable, else take 0 (the conversion would be undefined).
        double real = std::trunc(value.asDouble());
        // The bound lies just below 2^63, about 9.22e18, so the cast to int64_t is defined; going
        // through the signed type also allows negatives, so -1.5 gives 255.
        if (std::isfinite(real) && std::fabs(real) < 9.0e18) {
            out = static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(real)) & 0xFFu);
        } else {
            out = 0;
        }
    }
    return true;
}

void LogMalformed(const Json::Value& value, const char* typeName, const char* expected)
{
    if (!value.isNull()) {
        OZLogError("%s: JSON value is not %s; value left unchanged", typeName, expected);
    }
}

} // namespace OZGeometryJson
