#pragma once

#include <cstdint>

class OZVector3;
namespace Json {
class Value;
}

/// An 8-bit RGBA colour (4 bytes, trivially copyable). Registered value type
/// "OZColor"; JSON form [r, g, b] or [r, g, b, a] of unsigned integers.
/// Default: opaque black.
///
/// Arithmetic that leaves 0..255 (factors outside [0, 1], negative brightening)
/// clamps each channel to 0..255; NaN gives 0.
class OZColor {
public:
    constexpr OZColor() : r(0), g(0), b(0), a(255) {}
    constexpr OZColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    /// r, g, b copied; a = a x alphaFactor, truncated toward zero.
    OZColor(const OZColor& color, float alphaFactor);
    /// Each of rgb.x, rgb.y, rgb.z and alpha (0..1) times 255, truncated toward zero.
    OZColor(const OZVector3& rgb, float alpha);
    OZColor(const OZColor&) = default;
    OZColor& operator=(const OZColor&) = default;

    /// r, g, b += amount x 255, capped at 255 (then truncated). Alpha unchanged.
    void Brighten(float amount);
    /// r, g, b *= factor, truncated (negative results give 0). Alpha unchanged.
    void Darken(float factor);
    /// A brightened copy.
    OZColor Brightened(float amount) const;
    /// A darkened copy.
    OZColor Darkened(float factor) const;

    /// Per channel, alpha included: from + (to - from) t in float, clamped to
    /// [0, 255] and truncated.
    static OZColor Lerp(const OZColor& from, const OZColor& to, float t);

    /// Per-channel byte difference modulo 256, alpha included.
    OZColor operator-(const OZColor& other) const;
    /// Every channel, alpha included, times f, truncated toward zero.
    OZColor operator*(float f) const;

    bool operator==(const OZColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const OZColor& o) const { return !(*this == o); }

    /// Reads an array of at least 3 numbers as unsigned integers, keeping their low
    /// 8 bits: r, g, b from elements 0..2; a from element 3 only when the array has
    /// exactly 4 elements, else 255. Anything else leaves the colour unchanged and
    /// returns false (logged unless the value is null).
    bool ReadJson(const Json::Value& value);
    /// Replaces `out` with [r, g, b, a], a left out when it is 255.
    void WriteJson(Json::Value& out) const;

    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;

    static const OZColor White;
    static const OZColor Black;
    static const OZColor Red;
    static const OZColor Green;
    static const OZColor Blue;
    static const OZColor LightBlue;
    static const OZColor Yellow;
    static const OZColor Orange;
    static const OZColor LightGrey;
    static const OZColor Grey;
    static const OZColor DarkGrey;
    /// Transparent black (0, 0, 0, 0).
    static const OZColor Clear;
};

static_assert(sizeof(OZColor) == 4, "OZColor is copied as 4 bytes");
