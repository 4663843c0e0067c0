#pragma once

#include <cstdint>

namespace Json {
class Value;
}

/// A growable bit set: bit i lives in byte i / 8 at bit position i % 8 (bit 0 is
/// the lowest bit of byte 0). Saved as a JSON array of byte values, byte 0 first.
/// An index is inside the array when it is below GetByteCount() * 8; bits
/// outside read as clear.
class OZBitArray {
public:
    /// One byte, all bits clear.
    OZBitArray();
    OZBitArray(const OZBitArray& other);
    OZBitArray& operator=(const OZBitArray& other);
    virtual ~OZBitArray();

    /// Equal when the byte counts and every byte are equal (a grown but clear
    /// high byte makes two arrays differ).
    bool operator==(const OZBitArray& other) const;
    bool operator!=(const OZBitArray& other) const { return !(*this == other); }

    /// Grows so that `index` is inside; never shrinks. New bytes are clear.
    void Reserve(uint32_t index);
    /// Sets a bit, growing first when the index is outside.
    void SetBit(uint32_t index);
    /// Clears a bit; an index outside is ignored.
    void ClearBit(uint32_t index);
    /// Clears the bit when it is inside and set, otherwise sets it (growing).
    void ToggleBit(uint32_t index);
    /// True when the index is inside and the bit is set.
    bool TestBit(uint32_t index) const;
    /// Every byte 0.
    void ClearAll();
    /// Every byte 0xFF: every bit of the current size is set, none is added.
    void SetAll();

    uint32_t GetByteCount() const { return mByteCount; }
    const uint8_t* GetBytes() const { return mpBytes; }

    /// Writes the bytes into `value` as an array of integers 0 to 255.
    virtual void WriteJson(Json::Value& value) const;
    /// Replaces the bytes with those of `value`, an array of integers, each cut
    /// to its low 8 bits (an element that is not a number counts as 0). A null
    /// or non-array value gives no bytes.
    virtual void ReadJson(const Json::Value& value);

private:
    uint8_t* mpBytes;
    uint32_t mByteCount;
};
