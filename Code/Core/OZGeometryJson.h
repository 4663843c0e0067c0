#pragma once

#include <cstdint>

namespace Json {
class Value;
}

/// The JSON array forms shared by the geometry and colour value types. Every
/// reader checks types before it converts, so malformed JSON never throws.
namespace OZGeometryJson {

/// Reads elements 0..count-1 of a JSON array of numbers (integer or real) as floats;
/// later elements are ignored. When the value is not such an array, `out` is left
/// untouched and the result is false; a value that is not null is also logged,
/// with `typeName`.
bool ReadFloats(const Json::Value& value, float* out, unsigned count, const char* typeName);

/// Replaces `out` with an array of the values, written as reals.
void WriteFloats(Json::Value& out, const float* values, unsigned count);

/// The low 8 bits of a JSON number taken as an unsigned integer (a fraction is
/// truncated); false for anything that is not a number.
bool ReadByte(const Json::Value& value, uint8_t& out);

/// Logs that a non-null value is not in the form the type reads.
void LogMalformed(const Json::Value& value, const char* typeName, const char* expected);

} // namespace OZGeometryJson
