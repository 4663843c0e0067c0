/*
 * Computes tweened values: Start stores the start, change and duration, and Update adds the frame
 * clock's step to the elapsed time and calls the chosen curve until the duration is reached. Curve
 * and type index a table of functions; ChooseFunction looks the entry up through GetFunction and
 * keeps it in mpFunction, so frames do not repeat the lookup. The 2-vector table wraps the float
 * one, so both kinds of tween follow the same shapes. The curves divide by the duration without
 * checking it, and rely on Update to stop calling them at the end.
 */
#include "Code/Core/OZEase.h"

#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZVector2.h"

#include <cmath>

// Robert Penner's easing equations in float arithmetic. b = start, c = change,
// t = elapsed, d = duration, u = t / d, and v = t / (d / 2) in the in-out forms.
namespace {

using FloatCurve = float (*)(float, float, float, float);

constexpr float kPi = 3.14159265f;
constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve uses a larger overshoot, the same on every evaluation.
constexpr float kBackInOutOvershoot = 1.70158f * 1.525f;

float Pow2(float exponent)
{
    return std::pow(2.0f, exponent);
}

float Linear(float b, float c, float t, float d)
{
    float u = t / d;
    return c * u + b;
}

float SineIn(float b, float c, float t, float d)
{
    float u = t / d;
    // The cosine falls from 1 to 0 over a quarter turn, so about 0.29 of the change is done at u =
    // 0.5.
    return -c * std::cos(u * (kPi / 2)) + c + b;
}

float SineOut(float b, float c, float t, float d)
{
    float u = t / d;
    return c * std::sin(u * (kPi / 2)) + b;
}

float SineInOut(float b, float c, float t, float d)
{
    float u = t / d;
    return -c / 2 * (std::cos(kPi * u) - 1) + b;
}

float CircularIn(float b, float c, float t, float d)
{
    float u = t / d;
    // Needs u within -1..1, since the root of a negative number is NaN. At u = 0.6 the root is
    // 0.8, so 0.2 of the change is done.
    return -c * (std::sqrt(1 - u * u) - 1) + b;
}

float CircularOut(float b, float c, float t, float d)
{
    float w = t / d - 1;
    return c * std::sqrt(1 - w * w) + b;
}

float CircularInOut(float b, float c, float t, float d)
{
    float v = t / (d / 2);
    if (v < 1) {
        return -c / 2 * (std::sqrt(1 - v * v) - 1) + b;
    }
    // w runs from -1 to 0 over the second half. At v = 1 both branches give c / 2, so the halves
    // join without a jump.
    float w = v - 2;
    return c / 2 * (std::sqrt(1 - w * w) + 1) + b;
}

float QuadraticIn(float b, float c, float t, float d)
{
    float u = t / d;
    return c * u * u + b;
}

float QuadraticOut(float b, float c, float t, float d)
{
    float u = t / d;
    return -c * u * (u - 2) + b;
}

float QuadraticInOut(float b, float c, float t, float d)
{
    float v = t / (d / 2);
    if (v < 1) {
        return c / 2 * v * v + b;
    }
    // (v - 1) * (v - 3) equals (v - 2) squared minus 1. At v = 1.5 the bracket is -0.75 - 1 =
    // -1.75, which gives 0.875 of the change.
    return -c / 2 * ((v - 1) * (v - 3) - 1) + b;
}

float CubicIn(float b, float c, float t, float d)
{
    float u = t / d;
    return c * u * u * u + b;
}

float CubicOut(float b, float c, float t, float d)
{
    float w = t / d - 1;
    return c * (w * w * w + 1) + b;
}

float CubicInOut(float b, float c, float t, float d)
{
    float v = t / (d / 2);
    if (v < 1) {
        return c / 2 * v * v * v + b;
    }
    float w = v - 2;
    return c / 2 * (w * w * w + 2) + b;
}

float QuarticIn(float b, float c, float t, float d)
{
    float u = t / d;
    return c * u * u * u * u + b;
}

float QuarticOut(float b, float c, float t, float d)
{
    float w = t / d - 1;
    // An even power drops the sign of w, so the whole term is negated, unlike the cubic and
    // quintic forms: at half time -(0.0625 - 1) = 0.9375.
    return -c * (w * w * w * w - 1) + b;
}

float QuarticInOut(float b, float c, float t, float d)
{
    float v = t / (d / 2);
    if (v < 1) {
        return c / 2 * v * v * v * v + b;
    }
    float w = v - 2;
    return -c / 2 * (w * w * w * w - 2) + b;
}

float QuinticIn(float b, float c, float t, float d)
{
    float u = t / d;
    return c * u * u * u * u * u + b;
}

float QuinticOut(float b, float c, float t, float d)
{
    float w = t / d - 1;
    return c * (w * w * w * w * w + 1) + b;
}

float QuinticInOut(float b, float c, float t, float d)
{
    float v = t / (d / 2);
    if (v < 1) {
        return c / 2 * v * v * v * v * v + b;
    }
    float w = v - 2;
    return c / 2 * (w * w * w * w * w + 2) + b;
}

float ExponentialIn(float b, float c, float t, float d)
{
    // The power never reaches 0: at t = 0 it would still add 2^-10, about 0.001 of the change, so
    // the start is returned exactly.
    if (t == 0) {
        return b;
    }
    return c * Pow2(10 * (t / d - 1)) + b;
}

float ExponentialOut(float b, float c, float t, float d)
{
    // Mirror case of the start: the formula would stop about 0.001 of the change short.
    if (t == d) {
        return b + c;
    }
    return c * (1 - Pow2(-10 * (t / d))) + b;
}

float ExponentialInOut(float b, float c, float t, float d)
{
    if (t == 0) {
        return b;
    }
    if (t == d) {
        return b + c;
    }
    float v = t / (d / 2);
    if (v < 1) {
        return c / 2 * Pow2(10 * (v - 1)) + b;
    }
    return c / 2 * (2 - Pow2(-10 * (v - 1))) + b;
}

// The elastic amplitude is the change itself, so the phase shift is a quarter period.
float ElasticIn(float b, float c, float t, float d)
{
    if (t == 0) {
        return b;
    }
    float u = t / d;
    if (u == 1) {
        return b + c;
    }
    float p = d * 0.3f;
    float s = p / 4;
    float w = u - 1;
    // The exponential grows the swing towards the end. At w = 0 the sine is sin(-pi / 2) = -1, so
    // the formula itself arrives at b + c.
    return -(c * Pow2(10 * w) * std::sin((w * d - s) * (2 * kPi) / p)) + b;
}

float ElasticOut(float b, float c, float t, float d)
{
    if (t == 0) {
        return b;
    }
    float u = t / d;
    if (u == 1) {
        return b + c;
    }
    float p = d * 0.3f;
    float s = p / 4;
    return c * Pow2(-10 * u) * std::sin((u * d - s) * (2 * kPi) / p) + c + b;
}

float ElasticInOut(float b, float c, float t, float d)
{
    if (t == 0) {
        return b;
    }
    float v = t / (d / 2);
    if (v == 2) {
        return b + c;
    }
    float p = d * 0.45f;
    float s = p / 4;
    float w = v - 1;
    float a = (w * d - s) * (2 * kPi) / p;
    if (v < 1) {
        return -0.5f * c * Pow2(10 * w) * std::sin(a) + b;
    }
    // At w = 0 the sine is -1 in both branches, and each gives b + c / 2, so the halves meet.
    return 0.5f * c * Pow2(-10 * w) * std::sin(a) + c + b;
}

float BackIn(float b, float c, float t, float d)
{
    const float s = kBackOvershoot;
    float u = t / d;
    // The bracket is negative while u < s / (s + 1), about 0.63, so the value first moves
    // backwards: at u = 0.5 it is about -0.088 of the change.
    return c * u * u * ((s + 1) * u - s) + b;
}

float BackOut(float b, float c, float t, float d)
{
    const float s = kBackOvershoot;
    float w = t / d - 1;
    return c * (w * w * ((s + 1) * w + s) + 1) + b;
}

float BackInOut(float b, float c, float t, float d)
{
    const float s = kBackInOutOvershoot;
    float v = t / (d / 2);
    if (v < 1) {
        return c / 2 * (v * v * ((s + 1) * v - s)) + b;
    }
    float w = v - 2;
    return c / 2 * (w * w * ((s + 1) * w + s) + 2) + b;
}

// The bounce-out shape on [0, 1].
float BounceShape(float x)
{
    // Four parabolas of the same steepness, since 7.5625 is 2.75 squared. Each later one is
    // shifted to its own low point and raised so that neighbours meet at 1. For x = 0.5 the second
    // applies: the offset is about -0.045 and the result 0.015625 + 0.75 = 0.765625.
    if (x < 1 / 2.75f) {
        return 7.5625f * x * x;
    }
    if (x < 2 / 2.75f) {
        x -= 1.5f / 2.75f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        x -= 2.25f / 2.75f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return 7.5625f * x * x + 0.984375f;
}

// B(t) of the bounce curves: c times the shape at t / d.
float Bounce(float c, float t, float d)
{
    return c * BounceShape(t / d);
}

float BounceIn(float b, float c, float t, float d)
{
    // Bounce-out played backwards in time and value: at half time 1 - 0.765625 = 0.234375 of the
    // change.
    return c - Bounce(c, d - t, d) + b;
}

float BounceOut(float b, float c, float t, float d)
{
    return Bounce(c, t, d) + b;
}

float BounceInOut(float b, float c, float t, float d)
{
    if (t < d / 2) {
        // Each half plays a full bounce at double speed and half height. With d = 1, t = 0.25
        // gives about 0.117 of the change and t = 0.75 about 0.883.
        return (c - Bounce(c, d - 2 * t, d)) / 2 + b;
    }
    return Bounce(c, 2 * t - d, d) / 2 + c / 2 + b;
}

// [curve][type], curves in the order of OZEaseCurve, types in/out/in-out.
constexpr FloatCurve kFloatCurves[11][3] = {
    {Linear, Linear, Linear},
    {SineIn, SineOut, SineInOut},
    {CircularIn, CircularOut, CircularInOut},
    {CubicIn, CubicOut, CubicInOut},
    {ExponentialIn, ExponentialOut, ExponentialInOut},
    {QuadraticIn, QuadraticOut, QuadraticInOut},
    {QuarticIn, QuarticOut, QuarticInOut},
    {QuinticIn, QuinticOut, QuinticInOut},
    {ElasticIn, ElasticOut, ElasticInOut},
    {BackIn, BackOut, BackInOut},
    {BounceIn, BounceOut, BounceInOut},
};

// A 2-vector follows the float curve's factor (start 0, change 1) on both components.
template <int Curve, int Type> OZVector2 VectorCurve(OZVector2 b, OZVector2 c, float t, float d)
{
    float f = kFloatCurves[Curve][Type](0.0f, 1.0f, t, d);
    return OZVector2(b.x + c.x * f, b.y + c.y * f);
}

// Rows and columns must match kFloatCurves, because the template arguments index that table. The
// linear row repeats one instance, as its three float entries are the same function.
constexpr OZEase<OZVector2>::Function kVectorCurves[11][3] = {
    {VectorCurve<0, 0>, VectorCurve<0, 0>, VectorCurve<0, 0>},
    {VectorCurve<1, 0>, VectorCurve<1, 1>, VectorCurve<1, 2>},
    {VectorCurve<2, 0>, VectorCurve<2, 1>, VectorCurve<2, 2>},
    {VectorCurve<3, 0>, VectorCurve<3, 1>, VectorCurve<3, 2>},
    {VectorCurve<4, 0>, VectorCurve<4, 1>, VectorCurve<4, 2>},
    {VectorCurve<5, 0>, VectorCurve<5, 1>, VectorCurve<5, 2>},
    {VectorCurve<6, 0>, VectorCurve<6, 1>, VectorCurve<6, 2>},
    {VectorCurve<7, 0>, VectorCurve<7, 1>, VectorCurve<7, 2>},
    {VectorCurve<8, 0>, VectorCurve<8, 1>, VectorCurve<8, 2>},
    {VectorCurve<9, 0>, VectorCurve<9, 1>, VectorCurve<9, 2>},
    {VectorCurve<10, 0>, VectorCurve<10, 1>, VectorCurve<10, 2>},
};

// Left undefined for other types, and the indices are not checked here: GetFunction brings them
// into range first.
template <typename T> typename OZEase<T>::Function LookUp(int curve, int type);

template <> OZEase<float>::Function LookUp<float>(int curve, int type)
{
    return kFloatCurves[curve][type];
}

template <> OZEase<OZVector2>::Function LookUp<OZVector2>(int curve, int type)
{
    return kVectorCurves[curve][type];
}

} // namespace

template <typename T>
OZEase<T>::OZEase()
    : mElapsed(0.0f), mStart(), mChange(), mDuration(0.0f), mOvershoot(0.0f), mType(OZEaseType::EaseIn),
      mCurve(OZEaseCurve::Sine), mpFunction(nullptr)
{
    // EaseIn and Sine are a valid pair, so mpFunction is non-null after construction.
    ChooseFunction();
}

template <typename T> typename OZEase<T>::Function OZEase<T>::GetFunction(int32_t curve, int32_t type)
{
    if (type < OZEaseType::EaseIn || type > OZEaseType::EaseInOut) {
        return nullptr;
    }
    if (curve < OZEaseCurve::Sine || curve > OZEaseCurve::Bounce) {
        curve = OZEaseCurve::Linear;
    }
    return LookUp<T>(curve, type);
}

template <typename T> void OZEase<T>::ChooseFunction()
{
    Function function = GetFunction(mCurve, mType);
    // An invalid type keeps the previous function, so Update still has one to call.
    if (function != nullptr) {
        mpFunction = function;
    }
}

template <typename T> T OZEase<T>::Update(bool unscaled)
{
    float delta = 0.0f;
    if (gpFrameClock != nullptr) {
        delta = gpFrameClock->GetDeltaTime(unscaled ? OZFrameClock::Unscaled : OZFrameClock::Gameplay);
    }
    mElapsed += delta;
    // With duration 0 and elapsed at least 0 this fails, so no curve divides by zero.
    if (mElapsed < mDuration) {
        return mpFunction(mStart, mChange, mElapsed, mDuration);
    }
    // Must precede the reset of mDuration. With duration 1 and elapsed 1.02 this is 0.02; later
    // calls measure from 0 instead, so read it on the finishing update.
    mOvershoot = mElapsed - mDuration;
    mDuration = 0.0f;
    return mStart + mChange;
}

template <typename T> void OZEase<T>::Start(T start, T change, float duration)
{
    mStart = start;
    mChange = change;
    mDuration = duration;
    mElapsed = 0.0f;
    mOvershoot = 0.0f;
}

// The header declares these extern, so the member bodies are emitted here. Another value type
// needs a LookUp specialization and a line here.
template class OZEase<float>;
template class OZEase<OZVector2>;
