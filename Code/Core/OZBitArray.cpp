/*
 * Keeps a set of bits in a heap buffer owned by one object, so copying allocates a new buffer.
 * Writing a bit goes through Reserve, which swaps in a larger buffer when the index lies outside,
 * while reading and clearing leave the size alone. The allocation holds at least one byte even
 * when the byte count is 0, a state that ReadJson can produce and copies carry over. The JSON form
 * is the raw bytes, so a round trip keeps the size as well as the bits.
 */
#include "Code/Core/OZBitArray.h"

#include <json/value.h>

#include <cstring>
#include <vector>

OZBitArray::OZBitArray() : mpBytes(new uint8_t[1]()), mByteCount(1) {}

OZBitArray::OZBitArray(const OZBitArray& other)
    : mpBytes(new uint8_t[other.mByteCount > 0 ? other.mByteCount : 1]()), mByteCount(other.mByteCount)
{
    if (mByteCount > 0) {
        std::memcpy(mpBytes, other.mpBytes, mByteCount);
    }
}

OZBitArray& OZBitArray::operator=(const OZBitArray& other)
{
    if (this != &other) {
        // Allocated before the old buffer is freed, so a throwing new leaves this array as it was.
        uint8_t* bytes = new uint8_t[other.mByteCount > 0 ? other.mByteCount : 1]();
        if (other.mByteCount > 0) {
            std::memcpy(bytes, other.mpBytes, other.mByteCount);
        }
        delete[] mpBytes;
        mpBytes = bytes;
        mByteCount = other.mByteCount;
    }
    return *this;
}

OZBitArray::~OZBitArray()
{
    delete[] mpBytes;
}

bool OZBitArray::operator==(const OZBitArray& other) const
{
    return mByteCount == other.mByteCount && (mByteCount == 0 || std::memcmp(mpBytes, other.mpBytes, mByteCount) == 0);
}

void OZBitArray::Reserve(uint32_t index)
{
    if (index / 8 < mByteCount) {
        return;
    }
    // Growth is exact, with no spare room: index 17 gives 17 / 8 + 1 = 3 bytes. When filling
    // upwards, reserve the highest index first to avoid a reallocation at each new byte.
    uint32_t count = index / 8 + 1; // ceil((index + 1) / 8) without overflow
    uint8_t* bytes = new uint8_t[count]();
    if (mByteCount > 0) {
        std::memcpy(bytes, mpBytes, mByteCount);
    }
    delete[] mpBytes;
    mpBytes = bytes;
    mByteCount = count;
}

void OZBitArray::SetBit(uint32_t index)
{
    // Must come first, since it may replace mpBytes; pointers taken earlier from GetBytes then
    // dangle. Index 10 sets mask 4 in byte 1.
    Reserve(index);
    mpBytes[index / 8] = static_cast<uint8_t>(mpBytes[index / 8] | (1u << (index % 8)));
}

void OZBitArray::ClearBit(uint32_t index)
{
    // No growth is needed here, because a bit outside already reads as clear.
    if (index / 8 < mByteCount) {
        mpBytes[index / 8] = static_cast<uint8_t>(mpBytes[index / 8] & ~(1u << (index % 8)));
    }
}

void OZBitArray::ToggleBit(uint32_t index)
{
    if (TestBit(index)) {
        ClearBit(index);
    } else {
        SetBit(index);
    }
}

bool OZBitArray::TestBit(uint32_t index) const
{
    return index / 8 < mByteCount && (mpBytes[index / 8] & (1u << (index % 8))) != 0;
}

void OZBitArray::ClearAll()
{
    if (mByteCount > 0) {
        std::memset(mpBytes, 0, mByteCount);
    }
}

void OZBitArray::SetAll()
{
    if (mByteCount > 0) {
        std::memset(mpBytes, 0xFF, mByteCount);
    }
}

void OZBitArray::WriteJson(Json::Value& value) const
{
    value = Json::Value(Json::arrayValue);
    for (uint32_t i = 0; i < mByteCount; ++i) {
        // Bytes are written as unsigned integers, like every array of bytes, so a
        // save in the binary format holds them with the unsigned type byte.
        value.append(Json::Value(static_cast<Json::UInt>(mpBytes[i])));
    }
}

namespace {

uint8_t LowByte(const Json::Value& element)
{
    // Signed values are tried first, so -1 gives 255 and 300 gives 44; the unsigned test catches
    // those above the signed range.
    if (element.isInt64()) {
        return static_cast<uint8_t>(element.asInt64() & 0xFF);
    }
    if (element.isUInt64()) {
        return static_cast<uint8_t>(element.asUInt64() & 0xFF);
    }
    if (element.isDouble()) {
        // A whole number written with a fraction part ("12.0"); anything that
        // does not fit an integer counts as 0.
        double number = element.asDouble();
        // The bounds lie inside the int64_t range, which keeps the cast defined. NaN fails the
        // comparison and ends as 0, while 12.7 gives 12.
        if (number >= -9.0e18 && number <= 9.0e18) {
            return static_cast<uint8_t>(static_cast<int64_t>(number) & 0xFF);
        }
    }
    return 0;
}

} // namespace

void OZBitArray::ReadJson(const Json::Value& value)
{
    // Decoding into a vector first fixes the final size before the member buffer is replaced.
    std::vector<uint8_t> bytes;
    if (value.isArray()) {
        bytes.reserve(value.size());
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            bytes.push_back(LowByte(value[i]));
        }
    }
    delete[] mpBytes;
    // Keep a real buffer even for 0 bytes, so the pointer is never null.
    mpBytes = new uint8_t[bytes.empty() ? 1 : bytes.size()]();
    mByteCount = static_cast<uint32_t>(bytes.size());
    if (!bytes.empty()) {
        std::memcpy(mpBytes, bytes.data(), bytes.size());
    }
}
