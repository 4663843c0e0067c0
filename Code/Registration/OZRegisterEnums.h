#pragma once

#include <cstddef>

class OZEnumRegistry;

/// One named value of an engine enumeration.
struct OZEnumValueDef {
    const char* mName;
    int mValue;
};

/// One engine enumeration: its values in registration order, and whether its
/// definition is closed (EndEnum with the value count) after them.
struct OZEnumDef {
    const char* mName;
    const OZEnumValueDef* mValues;
    size_t mValueCount;
    bool mClosed;
};

/// The engine's enumerations in registration order.
const OZEnumDef* OZEngineEnums(size_t& count);

/// Registers every engine enumeration into the registry, value by value in
/// order, closing the closed ones. The game object calls it from RegisterEnums;
/// a game registers its own after.
void OZRegisterEngineEnums(OZEnumRegistry& registry);
