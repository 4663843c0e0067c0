/*
 * Chooses the starting values of new particles, as floats, vectors or colours, from the particles'
 * own generator. Pick goes through the overload for its type, which draws two numbers per
 * component and scales between the two ends, while an array spends one draw on an index. Recentre
 * moves a range to a new centre using the half width kept at construction. The number and order of
 * draws are part of the behaviour, since every pick moves on the one shared sequence.
 */
#include "Code/Render/OZParticleSpawnInfo.h"

#include "Code/Render/OZParticleRandom.h"

namespace {

/// A uniform number in [0, 1] from two draws of the particles' generator.
float Uniform()
{
    // Two statements fix which draw is a and which is b; inside one expression the compiler could
    // call them in either order.
    const float a = static_cast<float>(OZParticleRandom::Next());
    const float b = static_cast<float>(OZParticleRandom::Next());
    // A first draw of 1073741824 gives 0.5, and the second adds less than 2^-31. The largest draw
    // rounds to 2^31 as a float, so exactly 1 can come out.
    const float scale = 1.0f / 2147483648.0f;
    return a * scale + (b * scale) * scale;
}

float Between(float min, float max)
{
    // Equal ends give that value but still use up two draws.
    return min + (max - min) * Uniform();
}

float PickBetween(float min, float max)
{
    return Between(min, max);
}

OZVector3 PickBetween(const OZVector3& min, const OZVector3& max)
{
    // The components in order, each with its own two calls.
    const float x = Between(min.x, max.x);
    const float y = Between(min.y, max.y);
    const float z = Between(min.z, max.z);
    return OZVector3(x, y, z);
}

uint8_t ByteBetween(uint8_t min, uint8_t max)
{
    // The cast below truncates: from 10 to 20, a u of 0.55 gives 15.5 and so 15.
    const float value = Between(static_cast<float>(min), static_cast<float>(max));
    // Between two bytes, but kept in range whatever the rounding.
    return static_cast<uint8_t>(value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value));
}

OZColor PickBetween(const OZColor& min, const OZColor& max)
{
    // Locals keep the channel order fixed, as constructor arguments may be evaluated in any order.
    const uint8_t r = ByteBetween(min.r, max.r);
    const uint8_t g = ByteBetween(min.g, max.g);
    const uint8_t b = ByteBetween(min.b, max.b);
    const uint8_t a = ByteBetween(min.a, max.a);
    return OZColor(r, g, b, a);
}

float HalfRange(float min, float max)
{
    return (max - min) / 2.0f;
}

OZVector3 HalfRange(const OZVector3& min, const OZVector3& max)
{
    return (max - min) / 2.0f;
}

OZColor HalfRange(const OZColor& min, const OZColor& max)
{
    // Whole-number halves, whichever end is larger: 10 and 15 give 2.
    auto half = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a > b ? a - b : b - a) / 2); };
    return OZColor(half(min.r, max.r), half(min.g, max.g), half(min.b, max.b), half(min.a, max.a));
}

void Recentred(float centre, float half, float& min, float& max)
{
    min = centre - half;
    max = centre + half;
}

void Recentred(const OZVector3& centre, const OZVector3& half, OZVector3& min, OZVector3& max)
{
    min = centre - half;
    max = centre + half;
}

void Recentred(const OZColor& centre, const OZColor& half, OZColor& min, OZColor& max)
{
    // The sums are ints, so 250 + 10 stops at 255 instead of wrapping to 4.
    auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    min =
        OZColor(clamp(centre.r - half.r), clamp(centre.g - half.g), clamp(centre.b - half.b), clamp(centre.a - half.a));
    max =
        OZColor(clamp(centre.r + half.r), clamp(centre.g + half.g), clamp(centre.b + half.b), clamp(centre.a + half.a));
}

} // namespace

template <typename T>
OZParticleSpawnMinMax<T>::OZParticleSpawnMinMax(const T& min, const T& max)
    : mMin(min), mMax(max), mHalfRange(HalfRange(min, max))
{
}

template <typename T> T OZParticleSpawnMinMax<T>::Pick() const
{
    return PickBetween(mMin, mMax);
}

template <typename T> void OZParticleSpawnMinMax<T>::Recentre(const T& centre)
{
    Recentred(centre, mHalfRange, mMin, mMax);
}

template <typename T> T OZParticleSpawnArray<T>::Pick() const
{
    // Guards the remainder below against division by zero.
    if (mValues.IsEmpty()) {
        return T();
    }
    return mValues[static_cast<size_t>(OZParticleRandom::Next()) % mValues.Size()];
}

// The header declares these instantiations extern, so another T needs its lines here and its own
// overloads above.
template class OZParticleSpawnMinMax<float>;
template class OZParticleSpawnMinMax<OZVector3>;
template class OZParticleSpawnMinMax<OZColor>;
template class OZParticleSpawnArray<float>;
template class OZParticleSpawnArray<OZVector3>;
template class OZParticleSpawnArray<OZColor>;
