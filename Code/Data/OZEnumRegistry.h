#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

/// The named enumerations of the data files: each maps value names to numbers
/// and numbers back to names. Filled at start-up (on the loading thread), read
/// afterwards; no lock.
class OZEnumRegistry {
public:
    OZEnumRegistry() = default;
    ~OZEnumRegistry();
    OZEnumRegistry(const OZEnumRegistry&) = delete;
    OZEnumRegistry& operator=(const OZEnumRegistry&) = delete;

    /// Files the pair both ways. A name registered again takes its new number; a
    /// number registered again answers GetName with the name registered last.
    void AddValue(const OZString& enumName, const OZString& valueName, int value);
    /// Marks the end of an enumeration's definition; changes nothing.
    void EndEnum(const OZString& enumName, int valueCount = 0);

    /// The number of a value name; 0 when the enumeration or the name is unknown.
    int GetValue(const OZString& enumName, const OZString& valueName) const;
    /// The name of a number (owned by the registry); null when unknown.
    const OZString* GetName(const OZString& enumName, int value) const;

private:
    OZDictionary<OZString, OZDictionary<OZString, int>*> mValuesByName;
    OZDictionary<OZString, OZDictionary<int, OZString*>*> mNamesByValue;
};

/// The process-wide registry, set by the game object (and by tests); may be null.
extern OZEnumRegistry* gpEnumRegistry;
