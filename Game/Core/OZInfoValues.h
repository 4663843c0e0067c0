#pragma once

#include "Code/Core/OZColor.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"

#include <cstdint>

class OZInfo;
class OZValue;

/// Readers of the geometry values of level infos. A value typed by its class
/// schema is an object of its value type; a value of an info without a schema
/// is a plain array of numbers. Both forms are read; anything else, a missing
/// value and a none value leave `out` unchanged and answer false.
namespace OZInfoValues {

/// Whether the info has a value of the name that is not a none value.
bool IsPresent(const OZInfo* info, const char* name);

bool ReadVector2(const OZValue* value, OZVector2& out);
bool ReadRect(const OZValue* value, OZRect& out);
bool ReadColor(const OZValue* value, OZColor& out);
/// An OZFlags object, or a number taken as its unsigned 32-bit word.
bool ReadFlags(const OZValue* value, uint32_t& out);

bool ReadVector2(const OZInfo* info, const char* name, OZVector2& out);
bool ReadRect(const OZInfo* info, const char* name, OZRect& out);
bool ReadColor(const OZInfo* info, const char* name, OZColor& out);
bool ReadFlags(const OZInfo* info, const char* name, uint32_t& out);

} // namespace OZInfoValues
