#pragma once

#include "Code/Core/OZVector2.h"

#include <cstdint>

/// Ease types, as the enumeration "EaseType" names them.
namespace OZEaseType {
enum : int32_t { EaseIn = 0, EaseOut = 1, EaseInOut = 2 };
}

/// Ease curves, as the enumeration "EaseCurve" names them. 0 and every value outside
/// 1..10 mean Linear.
namespace OZEaseCurve {
enum : int32_t {
    Linear = 0,
    Sine = 1,
    Circular = 2,
    Cubic = 3,
    Exponential = 4,
    Quadratic = 5,
    Quartic = 6,
    Quintic = 7,
    Elastic = 8,
    Back = 9,
    Bounce = 10,
};
}

/// A tween of a float (OZEase<float>) or of a 2-vector (OZEase<OZVector2>) from a
/// start to start + change over a duration, along one of Penner's easing curves.
/// A plain value member of its owner, main thread only.
///
/// Owners set mStart, mChange and mDuration directly and mElapsed = 0 to (re)start;
/// a finished tween has mDuration 0. After changing mType or mCurve, call
/// ChooseFunction.
template <typename T> class OZEase {
public:
    /// A curve: (start, change, elapsed seconds, duration seconds) -> value.
    using Function = T (*)(T start, T change, float elapsed, float duration);

    /// Everything 0, type EaseIn, curve Sine, its function chosen.
    OZEase();

    /// The function of a curve and type: curves outside 1..10 give Linear; null
    /// for a type other than 0, 1 or 2.
    static Function GetFunction(int32_t curve, int32_t type);

    /// Sets mpFunction from mCurve and mType; a type other than 0, 1 or 2 leaves it
    /// unchanged.
    void ChooseFunction();

    /// Advances by the frame clock's step (unscaled when the flag is set, else scaled
    /// by the time scale) and returns the current value. At or past the end: sets
    /// mOvershoot to the time past the end, mDuration to 0 and returns start + change
    /// (and so on every later update). Without a frame clock the step is 0.
    T Update(bool unscaled);

    /// Restarts: start and change as given, elapsed and overshoot 0.
    void Start(T start, T change, float duration);
    /// True once the tween has reached its end (mDuration is 0).
    bool IsFinished() const { return mDuration == 0.0f; }

    float mElapsed;      ///< seconds since the start
    T mStart;            ///< value at the start
    T mChange;           ///< end minus start
    float mDuration;     ///< seconds; 0 once finished
    float mOvershoot;    ///< seconds by which the last step ran past the end
    int32_t mType;       ///< OZEaseType
    int32_t mCurve;      ///< OZEaseCurve
    Function mpFunction; ///< the curve chosen for mType and mCurve
};

extern template class OZEase<float>;
extern template class OZEase<OZVector2>;
