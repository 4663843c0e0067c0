/*
 * Builds tagged values for event parameters, compares them, and picks the client that receives the
 * events. Each Make function starts from a default value and sets the kind and the one field that
 * belongs to it, so the other fields keep their defaults. The client chosen from the settings is
 * returned to the caller and not stored in the global pointer.
 */
#include "Code/System/OZAnalyticsClient.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/System/OZFileAnalyticsClient.h"

OZAnalyticsClient* gpAnalyticsClient = nullptr;

OZAnalyticsValue OZAnalyticsValue::MakeInt(int32_t value)
{
    OZAnalyticsValue result;
    result.mKind = Kind::Int;
    result.mInt = value;
    return result;
}

OZAnalyticsValue OZAnalyticsValue::MakeUInt(uint32_t value)
{
    OZAnalyticsValue result;
    result.mKind = Kind::UInt;
    result.mUInt = value;
    return result;
}

OZAnalyticsValue OZAnalyticsValue::MakeDouble(double value)
{
    OZAnalyticsValue result;
    result.mKind = Kind::Double;
    result.mDouble = value;
    return result;
}

OZAnalyticsValue OZAnalyticsValue::MakeFloat(float value)
{
    OZAnalyticsValue result;
    result.mKind = Kind::Float;
    result.mFloat = value;
    return result;
}

OZAnalyticsValue OZAnalyticsValue::MakeBool(bool value)
{
    OZAnalyticsValue result;
    result.mKind = Kind::Bool;
    result.mBool = value;
    return result;
}

OZAnalyticsValue OZAnalyticsValue::MakeString(const OZString& value)
{
    OZAnalyticsValue result;
    result.mKind = Kind::String;
    result.mString = value;
    return result;
}

// Compares the kinds first and then just the field that the kind selects, so MakeInt(1) and
// MakeUInt(1) differ although both hold 1. Doubles and floats use plain ==, so a NaN is unequal
// even to itself.
bool OZAnalyticsValue::operator==(const OZAnalyticsValue& other) const
{
    if (mKind != other.mKind) {
        return false;
    }
    switch (mKind) {
    case Kind::Int:
        return mInt == other.mInt;
    case Kind::UInt:
        return mUInt == other.mUInt;
    case Kind::Double:
        return mDouble == other.mDouble;
    case Kind::Float:
        return mFloat == other.mFloat;
    case Kind::Bool:
        return mBool == other.mBool;
    case Kind::String:
        return mString == other.mString;
    }
    return false;
}

OZAnalyticsClient::~OZAnalyticsClient() = default;

OZAnalyticsClient* OZAnalyticsClient::CreateForSettings(const OZPlatformSettings& settings)
{
    if (!settings.mAnalyticsFile.empty()) {
        return new OZFileAnalyticsClient(settings.mAnalyticsFile);
    }
    return new OZNullAnalyticsClient;
}
