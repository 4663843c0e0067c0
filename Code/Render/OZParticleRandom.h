#pragma once

/// The random numbers particle effects draw. Particles keep a generator of
/// their own because what they spawn follows how things look (the character's
/// effects, the quality tier, what is on screen): drawing from the program's
/// rand() would let a change of look move the random sequence that play
/// draws from, so a level would play differently with another character.
namespace OZParticleRandom {

/// The largest number Next returns.
constexpr int kMax = 2147483646;

/// A uniform whole number in [1, kMax] (minimal-standard generator).
int Next();

/// Starts the sequence again from `seed` (0 counts as 1).
void Seed(unsigned seed);

} // namespace OZParticleRandom
