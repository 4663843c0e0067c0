/*
 * Implements colour arithmetic on four 8-bit channels and their JSON form. Scaling, brightening
 * and blending compute in float and pass through ToChannel, which clamps and truncates;
 * subtraction skips it and wraps. Since each step drops the fraction, chained operations can drift
 * darker than a single combined one. Reading and writing JSON share one convention: a missing
 * alpha means 255.
 */
#include "Code/Core/OZColor.h"

#include "Code/Core/OZGeometryJson.h"
#include "Code/Core/OZVector3.h"

#include <json/value.h>

// The constructor is constexpr and its arguments are constants, so these are initialised before
// any dynamic initialiser runs and other static objects may use them.
const OZColor OZColor::White(255, 255, 255, 255);
const OZColor OZColor::Black(0, 0, 0, 255);
const OZColor OZColor::Red(255, 0, 0, 255);
const OZColor OZColor::Green(0, 255, 0, 255);
const OZColor OZColor::Blue(0, 0, 255, 255);
const OZColor OZColor::LightBlue(100, 100, 255, 255);
const OZColor OZColor::Yellow(255, 255, 0, 255);
const OZColor OZColor::Orange(255, 127, 0, 255);
const OZColor OZColor::LightGrey(190, 190, 190, 255);
const OZColor OZColor::Grey(127, 127, 127, 255);
const OZColor OZColor::DarkGrey(90, 90, 90, 255);
const OZColor OZColor::Clear(0, 0, 0, 0);

namespace {

// Truncates toward zero into a channel. Values outside 0..255 would make the
// conversion undefined, so they are clamped; NaN fails both tests and gives 0.
uint8_t ToChannel(float value)
{
    if (value >= 255.0f) {
        return 255;
    }
    if (value > 0.0f) {
        return static_cast<uint8_t>(value);
    }
    return 0;
}

} // namespace

OZColor::OZColor(const OZColor& color, float alphaFactor)
    : r(color.r), g(color.g), b(color.b), a(ToChannel(color.a * alphaFactor))
{
}

OZColor::OZColor(const OZVector3& rgb, float alpha)
    : r(ToChannel(rgb.x * 255.0f)), g(ToChannel(rgb.y * 255.0f)), b(ToChannel(rgb.z * 255.0f)),
      a(ToChannel(alpha * 255.0f))
{
}

void OZColor::Brighten(float amount)
{
    // One amount goes to all three channels, so clamping can shift the hue: (200, 100, 0) with
    // 0.25 adds 63.75 and gives (255, 163, 63). Darken does not undo this.
    float add = amount * 255.0f;
    r = ToChannel(r + add);
    g = ToChannel(g + add);
    b = ToChannel(b + add);
}

void OZColor::Darken(float factor)
{
    r = ToChannel(r * factor);
    g = ToChannel(g * factor);
    b = ToChannel(b * factor);
}

OZColor OZColor::Brightened(float amount) const
{
    OZColor copy(*this);
    copy.Brighten(amount);
    return copy;
}

OZColor OZColor::Darkened(float factor) const
{
    OZColor copy(*this);
    copy.Darken(factor);
    return copy;
}

OZColor OZColor::Lerp(const OZColor& from, const OZColor& to, float t)
{
    auto channel = [t](uint8_t x, uint8_t y) {
        // Floats let the difference go negative: 200 to 100 at t = 0.25 gives 175. A t outside 0
        // to 1 extrapolates until the clamp.
        return ToChannel(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return OZColor(channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a));
}

OZColor OZColor::operator-(const OZColor& o) const
{
    // The operands promote to int, and the cast wraps the result: 10 - 20 gives 246. Two equal
    // colours give alpha 0 too, not an opaque black.
    return OZColor(static_cast<uint8_t>(r - o.r), static_cast<uint8_t>(g - o.g), static_cast<uint8_t>(b - o.b),
                   static_cast<uint8_t>(a - o.a));
}

OZColor OZColor::operator*(float f) const
{
    // Unlike Darken, this scales alpha as well: White times 0.5 gives 127 in all four channels.
    return OZColor(ToChannel(r * f), ToChannel(g * f), ToChannel(b * f), ToChannel(a * f));
}

bool OZColor::ReadJson(const Json::Value& value)
{
    // Channels are collected here and copied to the members only at the end, so a failure on a
    // later element cannot leave the colour half changed.
    uint8_t channels[4] = {0, 0, 0, 255};
    bool ok = value.isArray() && value.size() >= 3;
    for (unsigned i = 0; ok && i < 3; ++i) {
        ok = OZGeometryJson::ReadByte(value[i], channels[i]);
    }
    if (ok && value.size() == 4) {
        ok = OZGeometryJson::ReadByte(value[3], channels[3]);
    }
    if (!ok) {
        OZGeometryJson::LogMalformed(value, "OZColor", "an array of 3 or 4 numbers");
        return false;
    }
    r = channels[0];
    g = channels[1];
    b = channels[2];
    a = channels[3];
    return true;
}

void OZColor::WriteJson(Json::Value& out) const
{
    out = Json::Value(Json::arrayValue);
    out.append(Json::Value(static_cast<Json::UInt>(r)));
    out.append(Json::Value(static_cast<Json::UInt>(g)));
    out.append(Json::Value(static_cast<Json::UInt>(b)));
    // Leaving out 255 loses nothing, because ReadJson starts alpha at that value; the two must
    // change together.
    if (a != 255) {
        out.append(Json::Value(static_cast<Json::UInt>(a)));
    }
}
