/*
 * Converts the flag word to and from a JSON number, keeping all 32 bits.
 */
#include "Code/Core/OZFlags.h"

#include <json/value.h>

void OZFlags::ReadJson(const Json::Value& value)
{
    if (value.isUInt()) {
        mFlags = value.asUInt();
    } else if (value.isInt()) {
        // -1 becomes 0xFFFFFFFF.
        mFlags = static_cast<uint32_t>(value.asInt());
    } else {
        mFlags = 0;
    }
}

void OZFlags::WriteJson(Json::Value& value) const
{
    value = Json::Value(static_cast<Json::UInt>(mFlags));
}
