#pragma once

template <typename Base> class OZTypedFactory;

/// Registers the engine's value types into the value-type factory, in the
/// engine's order (each key replaces an earlier registration of it). The game
/// object calls it right after making the factory; a game adds its own after.
void OZRegisterValueTypes(OZTypedFactory<void>& factory);
