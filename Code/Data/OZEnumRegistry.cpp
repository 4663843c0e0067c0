/*
 * Keeps two dictionaries per enumeration, name to number and number to name; AddValue fills both
 * and creates them at an enumeration's first value. The registry owns the inner dictionaries and
 * the name strings.
 */
#include "Code/Data/OZEnumRegistry.h"

OZEnumRegistry* gpEnumRegistry = nullptr;

OZEnumRegistry::~OZEnumRegistry()
{
    mValuesByName.DeleteAll();
    // The names are separate heap strings, so they are freed before the dictionaries that hold
    // them.
    for (auto& entry : mNamesByValue) {
        entry.second->DeleteAll();
    }
    mNamesByValue.DeleteAll();
}

void OZEnumRegistry::AddValue(const OZString& enumName, const OZString& valueName, int value)
{
    OZDictionary<OZString, int>*& values = mValuesByName[enumName];
    if (values == nullptr) {
        values = new OZDictionary<OZString, int>();
    }
    values->Set(valueName, value);

    OZDictionary<int, OZString*>*& names = mNamesByValue[enumName];
    if (names == nullptr) {
        names = new OZDictionary<int, OZString*>();
    }
    OZString*& name = (*names)[value];
    // Null for a new number. If "A" and then "B" are added as 3, "A" is freed here, ending
    // pointers GetName gave out for 3.
    delete name;
    name = new OZString(valueName);
}

void OZEnumRegistry::EndEnum(const OZString& /*enumName*/, int /*valueCount*/) {}

int OZEnumRegistry::GetValue(const OZString& enumName, const OZString& valueName) const
{
    OZDictionary<OZString, int>* const* values = mValuesByName.FindValue(enumName);
    if (values == nullptr) {
        return 0;
    }
    return (*values)->Get(valueName, 0);
}

const OZString* OZEnumRegistry::GetName(const OZString& enumName, int value) const
{
    OZDictionary<int, OZString*>* const* names = mNamesByValue.FindValue(enumName);
    if (names == nullptr) {
        return nullptr;
    }
    return (*names)->Get(value, nullptr);
}
