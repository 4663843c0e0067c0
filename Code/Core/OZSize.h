#pragma once

namespace Json {
class Value;
}

/// A float width and height (8 bytes, trivially copyable). Registered value type
/// "OZSize"; JSON form [width, height].
class OZSize {
public:
    constexpr OZSize() : width(0.0f), height(0.0f) {}
    constexpr OZSize(float inWidth, float inHeight) : width(inWidth), height(inHeight) {}

    bool operator==(const OZSize& o) const { return width == o.width && height == o.height; }
    bool operator!=(const OZSize& o) const { return !(*this == o); }

    /// Reads [width, height] (elements 0 and 1, any JSON numbers). Anything else
    /// leaves the size unchanged and returns false (logged unless the value is null).
    bool ReadJson(const Json::Value& value);
    /// Replaces `out` with [width, height] as reals.
    void WriteJson(Json::Value& out) const;

    float width;
    float height;
};

static_assert(sizeof(OZSize) == 8, "OZSize is copied as 8 bytes");
