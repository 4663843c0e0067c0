/*
 * Turns level info values into vectors, rectangles, colours and flag words. The forms that take an
 * info and a name look the value up through one helper and hand the result to the form that takes
 * a value, which accepts null and answers false for it. Each reader tries the typed object before
 * the plain form and writes its output only on success.
 */
#include "Game/Core/OZInfoValues.h"

#include "Code/Core/OZFlags.h"
#include "Code/Core/OZSize.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZValue.h"

#include <algorithm>

namespace OZInfoValues {

namespace {

// A null info, an absent value and a none value all come back as null, so the readers need a
// single test.
const OZValue* Find(const OZInfo* info, const char* name)
{
    const OZValue* value = info != nullptr ? info->FindValue(name) : nullptr;
    return value != nullptr && !value->IsNone() ? value : nullptr;
}

bool IsArray(const OZValue* value)
{
    return value != nullptr && value->GetType() == OZValue::TypeArray;
}

// The class key must match before the cast, because the static_cast itself checks nothing.
template <typename T> const T* ObjectOf(const OZValue* value)
{
    if (value == nullptr || value->GetType() != OZValue::TypeObject || value->GetClassKey() != OZClassKeyOf<T>()) {
        return nullptr;
    }
    return static_cast<const T*>(value->GetObject());
}

uint8_t Byte(float channel)
{
    // Clamps first, since converting a float outside the range of uint8_t is undefined: 300 gives
    // 255, -5 gives 0, and 127.9 is cut to 127.
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 255.0f));
}

} // namespace

bool IsPresent(const OZInfo* info, const char* name)
{
    return Find(info, name) != nullptr;
}

bool ReadVector2(const OZValue* value, OZVector2& out)
{
    if (const OZVector2* vector = ObjectOf<OZVector2>(value)) {
        out = *vector;
        return true;
    }
    // A size is accepted as well, its width becoming x and its height y.
    if (const OZSize* size = ObjectOf<OZSize>(value)) {
        out = OZVector2(size->width, size->height);
        return true;
    }
    if (IsArray(value)) {
        out = value->AsVector2();
        return true;
    }
    return false;
}

bool ReadRect(const OZValue* value, OZRect& out)
{
    if (const OZRect* rect = ObjectOf<OZRect>(value)) {
        out = *rect;
        return true;
    }
    if (IsArray(value)) {
        const auto four = value->AsVector4();
        out = OZRect(four[0], four[1], four[2], four[3]);
        return true;
    }
    return false;
}

bool ReadColor(const OZValue* value, OZColor& out)
{
    if (const OZColor* color = ObjectOf<OZColor>(value)) {
        out = *color;
        return true;
    }
    if (IsArray(value)) {
        const auto four = value->AsVector4();
        // The element count decides, because a fourth component of 0 could be a given alpha: [255,
        // 128, 0] becomes opaque with alpha 255, while [255, 128, 0, 0] keeps alpha 0.
        const bool withAlpha = value->GetArray()->Size() >= 4;
        out = OZColor(Byte(four[0]), Byte(four[1]), Byte(four[2]), withAlpha ? Byte(four[3]) : 255);
        return true;
    }
    return false;
}

bool ReadFlags(const OZValue* value, uint32_t& out)
{
    if (const OZFlags* flags = ObjectOf<OZFlags>(value)) {
        out = flags->GetWord();
        return true;
    }
    if (value != nullptr && value->IsNumber()) {
        out = value->AsUInt();
        return true;
    }
    return false;
}

bool ReadVector2(const OZInfo* info, const char* name, OZVector2& out)
{
    return ReadVector2(Find(info, name), out);
}

bool ReadRect(const OZInfo* info, const char* name, OZRect& out)
{
    return ReadRect(Find(info, name), out);
}

bool ReadColor(const OZInfo* info, const char* name, OZColor& out)
{
    return ReadColor(Find(info, name), out);
}

bool ReadFlags(const OZInfo* info, const char* name, uint32_t& out)
{
    return ReadFlags(Find(info, name), out);
}

} // namespace OZInfoValues
