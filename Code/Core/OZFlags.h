#pragma once

#include <cstdint>

namespace Json {
class Value;
}

/// A value type holding one unsigned 32-bit word of flags (class key "OZFlags"
/// in the value-type factory). Saved as the JSON number itself.
class OZFlags {
public:
    OZFlags() = default;
    explicit OZFlags(uint32_t word) : mFlags(word) {}

    bool operator==(const OZFlags& other) const { return mFlags == other.mFlags; }
    bool operator!=(const OZFlags& other) const { return mFlags != other.mFlags; }

    uint32_t GetWord() const { return mFlags; }
    void SetWord(uint32_t word) { mFlags = word; }
    /// Sets, clears and tests the bits of a mask.
    void Set(uint32_t mask) { mFlags |= mask; }
    void Clear(uint32_t mask) { mFlags &= ~mask; }
    /// True when any bit of the mask is set.
    bool Test(uint32_t mask) const { return (mFlags & mask) != 0; }

    /// Reads the word from the JSON value itself: unsigned numbers up to
    /// 0xFFFFFFFF, negative ones as the word of their 32 bits (a word saved as a
    /// signed number); 0 for null or anything that is not such a number.
    void ReadJson(const Json::Value& value);
    /// Writes the word into the JSON value itself, as an unsigned integer.
    void WriteJson(Json::Value& value) const;

private:
    uint32_t mFlags = 0;
};
