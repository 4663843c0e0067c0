#include "Code/Render/OZParticleRandom.h"

#include <random>

namespace {

/// Particles are spawned and stepped on the main thread only.
std::minstd_rand& Generator()
{
    static std::minstd_rand generator;
    return generator;
}

} // namespace

namespace OZParticleRandom {

int Next()
{
    return static_cast<int>(Generator()());
}

void Seed(unsigned seed)
{
    Generator().seed(seed == 0 ? 1u : seed);
}

} // namespace OZParticleRandom
