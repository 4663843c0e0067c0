#pragma once

#include "Code/Registration/OZRegisterEnums.h"

#include <cstddef>

class OZEnumRegistry;

/// The game's enumerations in registration order (each value in its order), in
/// the engine's form: the name, the values, and whether the definition is closed
/// with EndEnum after them.
const OZEnumDef* OZGameEnums(size_t& count);

/// Registers every game enumeration into the registry, value by value in order,
/// closing the closed ones. The game calls it from its RegisterEnums after the
/// engine's enumerations, before any info file is read. Loading thread.
void OZRegisterGameEnums(OZEnumRegistry& registry);
