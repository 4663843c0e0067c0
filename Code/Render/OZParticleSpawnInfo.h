#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZVector3.h"

/// How an emitter picks one spawn value of type T (float, OZVector3, OZColor) for
/// each new particle: a single value, uniformly between a minimum and a maximum,
/// or one element of an array at random. Picks draw from the platform's `rand`.
template <typename T> class OZParticleSpawnInfo {
public:
    /// Forms, as GetType answers.
    enum Type { Single = 0, MinMax = 1, Array = 2 };

    virtual int GetType() const = 0;
    virtual ~OZParticleSpawnInfo() = default;
    /// One value for a new particle.
    virtual T Pick() const = 0;
    /// A new copy (owned by the caller).
    virtual OZParticleSpawnInfo* Clone() const = 0;
};

/// Always the value.
template <typename T> class OZParticleSpawnValue : public OZParticleSpawnInfo<T> {
public:
    explicit OZParticleSpawnValue(const T& value) : mValue(value) {}
    int GetType() const override { return OZParticleSpawnInfo<T>::Single; }
    T Pick() const override { return mValue; }
    OZParticleSpawnInfo<T>* Clone() const override { return new OZParticleSpawnValue(mValue); }

    T mValue;
};

/// Uniformly between Min and Max, each component on its own: two `rand` calls per
/// component, u = a 2^-31 + b 2^-62 in single precision, Min + (Max - Min) u
/// (colours truncated to bytes). Keeps half the range, (Max - Min) / 2, for
/// recentring on a new point.
template <typename T> class OZParticleSpawnMinMax : public OZParticleSpawnInfo<T> {
public:
    OZParticleSpawnMinMax(const T& min, const T& max);
    int GetType() const override { return OZParticleSpawnInfo<T>::MinMax; }
    T Pick() const override;
    OZParticleSpawnInfo<T>* Clone() const override { return new OZParticleSpawnMinMax(mMin, mMax); }
    /// Min and Max become centre -/+ the kept half range.
    void Recentre(const T& centre);

    T mMin;
    T mMax;
    /// (Max - Min) / 2 per component; for colours the magnitude, unused.
    T mHalfRange;
};

/// One element at random (`rand` % count). Never empty: readers give the key's
/// default single value instead of an empty array.
template <typename T> class OZParticleSpawnArray : public OZParticleSpawnInfo<T> {
public:
    explicit OZParticleSpawnArray(const OZArray<T>& values) : mValues(values) {}
    int GetType() const override { return OZParticleSpawnInfo<T>::Array; }
    T Pick() const override;
    OZParticleSpawnInfo<T>* Clone() const override { return new OZParticleSpawnArray(mValues); }

    OZArray<T> mValues;
};

extern template class OZParticleSpawnMinMax<float>;
extern template class OZParticleSpawnMinMax<OZVector3>;
extern template class OZParticleSpawnMinMax<OZColor>;
extern template class OZParticleSpawnArray<float>;
extern template class OZParticleSpawnArray<OZVector3>;
extern template class OZParticleSpawnArray<OZColor>;
